/*
 * Gives a tool a top-level window and lets properties, messages and window events drive it. Create
 * makes the window through the virtual CreateForm, which ties the window's events to the tool's
 * virtual Form... methods; four of the five post a stored script name. Caption, bounds and looks
 * are not stored in the tool: their accessors pass through to the window. The pointer to it turns
 * null when the window is deleted, so each accessor tests it first. Messages take the inherited
 * routing before the show, hide and drop handlers see them.
 */
#include "shell/TFormTool.h"

#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "shell/TControlTool.h"
#include "shell/TMevraForm.h"
#include "shell/WindowPlacement.h"

namespace {

// Pairs each published name with its accessors. ModalResult is write-only, as the form tool has no
// reader for it.
constexpr kernel::PropInfo kFormToolProperties[] = {
    kernel::Property<&TFormTool::GetCaption, &TFormTool::SetCaption>("Caption"),
    kernel::Property<&TFormTool::GetLeft, &TFormTool::SetLeft>("Left"),
    kernel::Property<&TFormTool::GetTop, &TFormTool::SetTop>("Top"),
    kernel::Property<&TFormTool::GetWidth, &TFormTool::SetWidth>("Width"),
    kernel::Property<&TFormTool::GetHeight, &TFormTool::SetHeight>("Height"),
    kernel::Property<&TFormTool::GetAutosize, &TFormTool::SetAutosize>("Autosize"),
    kernel::Property<&TFormTool::GetVisible, &TFormTool::SetVisible>("Visible"),
    kernel::Property<&TFormTool::GetAcceptDropFiles, &TFormTool::SetAcceptDropFiles>("AcceptDropFiles"),
    kernel::Property<&TFormTool::GetStayOnTop, &TFormTool::SetStayOnTop>("StayOnTop"),
    kernel::Property<&TFormTool::GetManualSetting, &TFormTool::SetManualSetting>("ManualSetting"),
    kernel::Property<&TFormTool::GetOnCreateScript, &TFormTool::SetOnCreateScript>("OnCreateScript"),
    kernel::Property<&TFormTool::GetOnCloseScript, &TFormTool::SetOnCloseScript>("OnCloseScript"),
    kernel::Property<&TFormTool::GetOnShowScript, &TFormTool::SetOnShowScript>("OnShowScript"),
    kernel::Property<&TFormTool::GetOnResizeScript, &TFormTool::SetOnResizeScript>("OnResizeScript"),
    kernel::Property<&TFormTool::GetOnConstrainedResizeScript, &TFormTool::SetOnConstrainedResizeScript>(
        "OnConstrainedResizeScript"),
    kernel::Property<&TFormTool::GetColor, &TFormTool::SetColor>("Color"),
    kernel::Property<&TFormTool::GetAlphaBlend, &TFormTool::SetAlphaBlend>("AlphaBlend"),
    kernel::Property<&TFormTool::GetAlphaBlendValue, &TFormTool::SetAlphaBlendValue>("AlphaBlendValue"),
    kernel::Property<&TFormTool::GetTransparentColor, &TFormTool::SetTransparentColor>("TransparentColor"),
    kernel::Property<&TFormTool::GetTransparentColorValue, &TFormTool::SetTransparentColorValue>(
        "TransparentColorValue"),
    kernel::WriteOnly<&TFormTool::SetModalResult>("ModalResult"),
};

QString FromUtf8(const std::string& text)
{
    // The length is passed along, so text with an embedded null character is not cut off there.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFormTool, TInterfaceTool, kFormToolProperties);

// --- Life ---

void TFormTool::Create()
{
    // The interface tool's body (cursors, CursorIndex -1) is skipped on purpose.
    TDeviceTool::Create();
    // The call is virtual: a derived tool that overrides CreateForm gets its own window here,
    // without a plain one being made first.
    CreateForm();
}

void TFormTool::Destroy()
{
    // The window goes while the tool is still whole, before the inherited Destroy. Qt deletes the
    // widgets that are still its children along with it; deleting a null pointer does nothing.
    delete m_form.data();
    m_form = nullptr;
    TInterfaceTool::Destroy();
}

void TFormTool::AdoptForm(TMevraForm* form)
{
    // Adopting the window already held must not delete it, hence the comparison.
    if (m_form && m_form != form)
        delete m_form.data();
    m_form = form;
}

void TFormTool::CreateForm()
{
    // Made without a parent, so Qt never frees it on its own: the tool owns it until AdoptForm
    // replaces it or Destroy runs.
    auto* form = new TMevraForm();
    AdoptForm(form);
    form->SetKeyPreview(true);
    // The form may outlive a tool only between the tool's Destroy and the form's deletion: the handlers check.
    kernel::Ref<TFormTool> self(this);
    // The handlers hold a checked reference instead of a bare `this`. If the tool is gone,
    // canClose keeps the value the window passed in.
    form->SetOnCloseQuery([self, form](bool& canClose) {
        if (TFormTool* tool = self.Get())
            tool->FormCloseQuery(form, canClose);
    });
    form->SetOnCanResize([self, form](int& width, int& height, bool& resize) {
        if (TFormTool* tool = self.Get())
            tool->FormCanResize(form, width, height, resize);
    });
    form->SetOnConstrainedResize([self, form](int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
        if (TFormTool* tool = self.Get())
            tool->FormConstrainedResize(form, minWidth, minHeight, maxWidth, maxHeight);
    });
    form->SetOnResize([self, form] {
        if (TFormTool* tool = self.Get())
            tool->FormResize(form);
    });
    form->SetOnShow([self, form] {
        if (TFormTool* tool = self.Get())
            tool->FormShow(form);
    });
}

void TFormTool::AddTool(TTool* tool)
{
    // The tool is added first and its widget moved second. Where a central widget exists the
    // widget goes into that one, since a direct child of the window would not lie in the client
    // area.
    TInterfaceTool::AddTool(tool);
    if (TMevraForm* form = m_form.data())
        TControlTool::MoveIntoContainer(tool, form->centralWidget() ? form->centralWidget() : form);
}

// --- Messages ---

void TFormTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TInterfaceTool::HandleMessage(msg, handled);
    // The routing gets the message pointer by reference and may clear it, so it is tested again
    // before GetMessage. The three handlers below leave `handled` as it is.
    if (handled || !msg)
        return;
    switch (msg->GetMessage())
    {
    case tm_ShowForm:
        on_tm_ShowForm(msg, handled);
        break;
    case tm_HideForm:
        on_tm_HideForm(msg, handled);
        break;
    case tm_DropFile:
        on_tm_DropFile(msg, handled);
        break;
    default:
        break;
    }
}

void TFormTool::on_tm_DropFile(TMevraMessage*&, bool&)
{
}

void TFormTool::on_tm_ShowForm(TMevraMessage*&, bool&)
{
    SetVisible(true);
}

void TFormTool::on_tm_HideForm(TMevraMessage*&, bool&)
{
    SetVisible(false);
}

// --- Form events and script hooks ---

void TFormTool::PostScript(const std::string& script, bool pump)
{
    if (script.empty())
        return;
    PostTextMsg(tm_RunScript, script);
    // Pumping runs whatever else is waiting too, possibly something that frees this tool. The
    // callers that pump therefore do it as their last step; keep it so.
    if (pump)
        kernel::PumpMessages();
}

void TFormTool::FormCanResize(TMevraForm*, int&, int&, bool& resize)
{
    // Each new size is accepted as proposed; a derived tool can change the two numbers or refuse.
    resize = true;
}

void TFormTool::FormConstrainedResize(TMevraForm*, int&, int&, int&, int&)
{
    // The limits stay as the window passed them; only the script is told.
    PostScript(m_onConstrainedResizeScript, true);
}

void TFormTool::FormResize(TMevraForm*)
{
    PostScript(m_onResizeScript, true);
}

void TFormTool::FormCloseQuery(TMevraForm*, bool& canClose)
{
    // The script is queued but not pumped, so it runs after this answer is given and cannot veto
    // the closing.
    canClose = true;
    PostScript(m_onCloseScript, false);
}

void TFormTool::FormShow(TMevraForm*)
{
    PostScript(m_onShowScript, true);
}

void TFormTool::SetOnCreateScript(const std::string& script)
{
    // Writing the same text again posts nothing: setting one name twice in a row runs its script
    // once.
    if (script == m_onCreateScript)
        return;
    // Stored before posting, so a script that reads the property back sees the new name.
    m_onCreateScript = script;
    if (!kernel::IsLoadingModel())
        PostScript(script, true);
}

// --- The form's properties ---

void TFormTool::SetVisible(bool visible)
{
    if (m_form)
        m_form->setVisible(visible);
}

bool TFormTool::GetVisible() const
{
    return m_form && m_form->isVisible();
}

std::string TFormTool::GetCaption() const
{
    // toStdString gives UTF-8 and SetCaption reads UTF-8, so accented captions come back
    // unchanged.
    return m_form ? m_form->windowTitle().toStdString() : std::string();
}

void TFormTool::SetCaption(const std::string& caption)
{
    if (m_form)
        m_form->setWindowTitle(FromUtf8(caption));
}

std::int32_t TFormTool::GetLeft() const
{
    // 0 is also the answer for a window at the left edge, so a caller cannot tell the two cases
    // apart.
    return m_form ? m_form->x() : 0;
}

void TFormTool::SetLeft(std::int32_t left)
{
    if (m_form)
    {
        // Only one coordinate changes: Left 100 on a window at (20, 30) moves it to (100, 30).
        m_form->move(left, m_form->y());
        shell::KeepWherePut(*m_form);
    }
}

std::int32_t TFormTool::GetTop() const
{
    return m_form ? m_form->y() : 0;
}

void TFormTool::SetTop(std::int32_t top)
{
    if (m_form)
    {
        m_form->move(m_form->x(), top);
        shell::KeepWherePut(*m_form);
    }
}

std::int32_t TFormTool::GetWidth() const
{
    return m_form ? m_form->width() : 0;
}

void TFormTool::SetWidth(std::int32_t width)
{
    // Qt's width and height leave out the window frame, while x() and y() give the frame's corner.
    if (m_form)
        m_form->resize(width, m_form->height());
}

std::int32_t TFormTool::GetHeight() const
{
    return m_form ? m_form->height() : 0;
}

void TFormTool::SetHeight(std::int32_t height)
{
    if (m_form)
        m_form->resize(m_form->width(), height);
}

bool TFormTool::GetAutosize() const
{
    return m_form && m_form->GetAutoSize();
}

void TFormTool::SetAutosize(bool autosize)
{
    if (m_form)
        m_form->SetAutoSize(autosize);
}

bool TFormTool::GetAcceptDropFiles() const
{
    return m_form && m_form->GetAcceptDropFiles();
}

void TFormTool::SetAcceptDropFiles(bool accept)
{
    if (m_form)
        m_form->SetAcceptDropFiles(accept);
}

bool TFormTool::GetStayOnTop() const
{
    return m_form && m_form->GetStayOnTop();
}

void TFormTool::SetStayOnTop(bool stayOnTop)
{
    if (m_form)
        m_form->SetStayOnTop(stayOnTop);
}

std::int32_t TFormTool::GetColor() const
{
    return m_form ? m_form->GetColor() : 0;
}

void TFormTool::SetColor(std::int32_t color)
{
    if (m_form)
        m_form->SetColor(color);
}

bool TFormTool::GetAlphaBlend() const
{
    return m_form && m_form->GetAlphaBlend();
}

void TFormTool::SetAlphaBlend(bool value)
{
    if (m_form)
        m_form->SetAlphaBlend(value);
}

std::int32_t TFormTool::GetAlphaBlendValue() const
{
    return m_form ? m_form->GetAlphaBlendValue() : 0;
}

void TFormTool::SetAlphaBlendValue(std::int32_t value)
{
    if (m_form)
        m_form->SetAlphaBlendValue(value);
}

bool TFormTool::GetTransparentColor() const
{
    return m_form && m_form->GetTransparentColor();
}

void TFormTool::SetTransparentColor(bool value)
{
    if (m_form)
        m_form->SetTransparentColor(value);
}

std::int32_t TFormTool::GetTransparentColorValue() const
{
    return m_form ? m_form->GetTransparentColorValue() : 0;
}

void TFormTool::SetTransparentColorValue(std::int32_t value)
{
    if (m_form)
        m_form->SetTransparentColorValue(value);
}

void TFormTool::SetModalResult(std::int32_t result)
{
    // As with the other pass-through writes, a value set while there is no window is lost, not
    // kept for a later one.
    if (m_form)
        m_form->SetModalResult(result);
}
