/*
 * Runs one tool bar of a window: it turns tools, tool models and script commands into actions with
 * buttons. SetForm comes first, since it creates the bar, the action list and the image list and
 * attaches them to m_actions, which does the work behind most accessors. An action is described in
 * steps: one call creates it, then the Actual* setters fill it in. Pressing a tool's button posts
 * tm_SelectTool to the group's owners, and messages that reach the group itself are passed on to
 * the owners as well.
 */
#include "shell/TExtendedToolGroup.h"

#include "kernel/TElementModel.h"
#include "kernel/TStringListElement.h"
#include "outside/toolbars/TMenuBar.h"
#include "shell/ControlWidgets.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraFrame.h"


namespace {

// The names under which the accessors are published. The write-only entries are commands: writing
// the property carries out the step, so writing "|" to NewSeparator adds a divider.
constexpr kernel::PropInfo kExtendedToolGroupProperties[] = {
    kernel::Property<&TExtendedToolGroup::GetFlat, &TExtendedToolGroup::SetFlat>("Flat"),
    kernel::Property<&TExtendedToolGroup::GetButtonHeight, &TExtendedToolGroup::SetButtonHeight>("ButtonHeight"),
    kernel::Property<&TExtendedToolGroup::GetButtonWidth, &TExtendedToolGroup::SetButtonWidth>("ButtonWidth"),
    kernel::Property<&TExtendedToolGroup::GetWrapable, &TExtendedToolGroup::SetWrapable>("Wrapable"),
    kernel::Property<&TExtendedToolGroup::GetShowCaptions, &TExtendedToolGroup::SetShowCaptions>("ShowCaptions"),
    kernel::Property<&TExtendedToolGroup::GetImageHeight, &TExtendedToolGroup::SetImageHeight>("ImageHeight"),
    kernel::Property<&TExtendedToolGroup::GetImageWidth, &TExtendedToolGroup::SetImageWidth>("ImageWidth"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewImage>("NewImage"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewScriptAction>("NewScriptAction"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewToolAction>("NewToolAction"),
    kernel::WriteOnly<&TExtendedToolGroup::SetNewSeparator>("NewSeparator"),
    kernel::WriteOnly<&TExtendedToolGroup::SetFindActionName>("FindActionName"),
    kernel::Property<&TExtendedToolGroup::GetActualVisible, &TExtendedToolGroup::SetActualVisible>("ActualVisible"),
    kernel::Property<&TExtendedToolGroup::GetActualScript, &TExtendedToolGroup::SetActualScript>("ActualScript"),
    kernel::Property<&TExtendedToolGroup::GetActualTool, &TExtendedToolGroup::SetActualTool>("ActualTool"),
    kernel::Property<&TExtendedToolGroup::GetActualImageIndex, &TExtendedToolGroup::SetActualImageIndex>(
        "ActualImageIndex"),
    kernel::Property<&TExtendedToolGroup::GetActualCaption, &TExtendedToolGroup::SetActualCaption>("ActualCaption"),
    kernel::Property<&TExtendedToolGroup::GetActualHint, &TExtendedToolGroup::SetActualHint>("ActualHint"),
    kernel::Property<&TExtendedToolGroup::GetActualShortCut, &TExtendedToolGroup::SetActualShortCut>("ActualShortCut"),
    kernel::Property<&TExtendedToolGroup::GetAutoDock, &TExtendedToolGroup::SetAutoDock>("AutoDock"),
};

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExtendedToolGroup, TControlTool, kExtendedToolGroupProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMenuGroup, TExtendedToolGroup);

// --- The form and the bar ---

void TExtendedToolGroup::Create()
{
    TControlTool::Create();
    SetActiveToolIndex(-1);
}

void TExtendedToolGroup::SetForm(TExtendedMevra_Form* form)
{
    // Stored even when null, which only detaches the group: the control set by an earlier call
    // stays. As a QPointer, the field also turns null by itself when the form is destroyed.
    m_form = form;
    if (!form)
        return;
    // The object names are made from the group's name at this moment, so the name has to be set
    // before the call. A group named "Edit" gets al_Edit, img_Edit and tb_Edit.
    const QString name = FromUtf8(GetName());
    auto* actions = new QObject(form);
    actions->setObjectName("al_" + name);
    auto* images = new TImageList(form);
    images->setObjectName("img_" + name);
    auto* bar = new TMevraToolBar(form);
    bar->setObjectName("tb_" + name);
    bar->setWindowTitle(name);
    bar->setCursor(Qt::SizeAllCursor);
    bar->setContentsMargins(2, 0, 0, 0);
    bar->SetShowCaptions(false);
    SetControl(bar);
    m_actions.Attach(actions, images, bar);
    form->PutIntoBar(bar, 1);
    // Keeps the record in step with the top bar just used, so a later SetAlign to the same place
    // finds nothing to do.
    m_alignment = 1;
}

TMevraToolBar* TExtendedToolGroup::GetToolBar() const
{
    // Null when the control is missing or is a widget of another type, so callers test the result
    // before using it.
    return dynamic_cast<TMevraToolBar*>(GetControl());
}

std::int32_t TExtendedToolGroup::GetLeft()
{
    return TControlTool::GetLeft();
}

std::int32_t TExtendedToolGroup::GetTop()
{
    return TControlTool::GetTop();
}

void TExtendedToolGroup::SetAlign(TAlign align)
{
    if (static_cast<std::uint8_t>(align) == m_alignment)
        return;
    auto* bar = dynamic_cast<QToolBar*>(GetControl());
    // Only the values from alTop to alRight name a docking area; PutIntoBar takes them as 1 to 4.
    if (m_form && bar && align >= alTop && align <= alRight)
        m_form->PutIntoBar(bar, align);
    // A bar whose parent is the form is placed by the form's tool bar areas, so only its
    // orientation is set here. A bar in another parent is aligned by the control tool instead.
    if (bar && bar->parentWidget() != m_form)
        TControlTool::SetAlign(align);
    else if (bar)
        bar->setOrientation(align == alLeft || align == alRight ? Qt::Vertical : Qt::Horizontal);
    // Recorded even when there is no bar yet, but SetForm resets it to 1, so an alignment meant to
    // last is set after the form.
    m_alignment = static_cast<std::uint8_t>(align);
}

void TExtendedToolGroup::AddTool(TTool* tool)
{
    TTechnology::AddTool(tool);
    auto* control = dynamic_cast<TControlTool*>(tool);
    // Only a tool whose control exists by now gets into the bar. addWidget makes the bar the
    // widget's parent, so the widget is then destroyed with the bar.
    if (TMevraToolBar* bar = GetToolBar(); bar && control && control->GetControl())
        bar->addWidget(control->GetControl());
}

void TExtendedToolGroup::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // An earlier answer is dropped, so what the sender gets back is what the owners decide.
    handled = false;
    OwnersHandleMessage(msg, handled);
}

// --- Actions ---

void TExtendedToolGroup::SetNewToolAction(bool)
{
    // Executing posts the selection of the action's tool to the group's owners (the window).
    kernel::Ref<TExtendedToolGroup> self(this);
    // The callback keeps a Ref to the group and does nothing when it yields null. The tool is read
    // from the action when the button is pressed, so a tool set by SetActualTool after this call
    // still counts.
    m_actions.NewToolAction([self](TToolAction* action) {
        if (TExtendedToolGroup* group = self.Get())
            group->PostMsgToOwners(tm_SelectTool, action->GetTool());
    });
}

// As with NewToolAction, the bool is not looked at: writing either value creates an action.
void TExtendedToolGroup::SetNewScriptAction(bool)
{
    m_actions.NewScriptAction();
}

void TExtendedToolGroup::SetNewSeparator(const std::string& text)
{
    TMevraToolBar* bar = GetToolBar();
    if (!bar)
        return;
    // Only "|" gives a drawn divider; other texts, "." included, give an empty gap 10 pixels wide.
    if (text == "|")
    {
        bar->addSeparator()->setObjectName(QStringLiteral("divider"));
        return;
    }
    auto* gap = new QWidget(bar);
    gap->setFixedWidth(10);
    // The name goes to the action that addWidget returns, as with the divider, and not to the gap
    // widget.
    bar->addWidget(gap)->setObjectName(QStringLiteral("separator"));
}

void TExtendedToolGroup::SetFindActionName(const std::string& name)
{
    m_actions.FindActionName(name);
}

// --- Images ---

void TExtendedToolGroup::SetNewImage(const std::string& path)
{
    m_actions.NewImage(path);
}

// --- Building from technologies and models ---

void TExtendedToolGroup::FillFromTechnology(TTechnology* technology)
{
    if (!technology || technology->GetNoTools() || !technology->GetSelfModel())
        return;
    // The images come before the actions, which refer to them by index.
    m_actions.NewModelImages(technology->GetSelfModel());
    // Adding a tool here does not take it out of the technology: walk a copy of the list.
    std::vector<TTool*> tools;
    for (int i = 0; i < technology->ToolsCount(); ++i)
        if (TTool* tool = technology->GetTool(i))
            tools.push_back(tool);
    for (TTool* tool : tools)
        AddToolAction(tool);
}

void TExtendedToolGroup::AddToolAction(TTool* tool)
{
    if (!tool)
        return;
    // Done before the model is looked at, so a tool without a model still joins the group, only
    // without an action.
    AddTool(tool);
    TToolModel* model = tool->GetSelfModel();
    if (!model)
        return;
    // The new action becomes the actual one and the setters below all write to it. Creating or
    // finding another action in between would send the rest of the description to the wrong
    // button.
    SetNewToolAction(true);
    SetActualTool(tool);
    SetActualCaption(model->GetName());
    SetActualHint(model->GetComment());
    SetActualImageIndex(model->GetImageIndex());
    SetActualShortCut(model->GetShortCut());
}

void TExtendedToolGroup::CreateSelfByModel()
{
    TToolModel* model = GetSelfModel();
    if (!model)
        return;
    TControlTool::CreateSelfByModel();
    m_actions.NewModelImages(model);
}

TTool* TExtendedToolGroup::CreateToolByModel(TToolModel* model)
{
    if (!model)
        return nullptr;
    const std::string name = model->GetName();
    // Separators are known by the model's name alone and yield null, so for a caller null need not
    // mean that creating a tool failed.
    if (name == "." || name == "|")
    {
        SetNewSeparator(name);
        return nullptr;
    }
    TTool* tool = TControlTool::CreateToolByModel(model);
    // A control tool shows its own widget and needs no button; a null from the base class is
    // handed on as it is.
    if (!tool || dynamic_cast<TControlTool*>(tool))
        return tool;
    if (auto* frame = dynamic_cast<TMevraFrame*>(tool))
    {
        // Instead of an action, a frame tool gets the device of the window found among the owners.
        // With no such owner it is returned with its device left alone.
        if (auto* window = FindClassInOwners<TExtendedFormTool>())
            frame->SetDevice(window->GetDevice());
        return tool;
    }
    SetNewToolAction(true);
    SetActualTool(tool);
    SetActualCaption(model->GetName());
    SetActualHint(model->GetComment());
    SetActualImageIndex(model->GetImageIndex());
    return tool;
}

// --- Clearing ---

void TExtendedToolGroup::Clear()
{
    // The actions go first, so that none is left pointing to a tool freed below.
    m_actions.Clear();
    // Frees from the end and asks for the count anew each time. The loop ends only because
    // FreeTool takes the tool off the list.
    while (ToolsCount() > 0)
        FreeTool(GetTool(ToolsCount() - 1));
    SetActiveToolIndex(-1);
}

// --- The bar's properties and the actual action ---

bool TExtendedToolGroup::GetFlat() const
{
    // This pair and those below, down to the shortcut, keep no state in the group: the values live
    // in m_actions.
    return m_actions.GetFlat();
}

void TExtendedToolGroup::SetFlat(bool flat)
{
    m_actions.SetFlat(flat);
}

std::int32_t TExtendedToolGroup::GetButtonHeight() const
{
    return m_actions.GetButtonHeight();
}

void TExtendedToolGroup::SetButtonHeight(std::int32_t height)
{
    m_actions.SetButtonHeight(height);
}

std::int32_t TExtendedToolGroup::GetButtonWidth() const
{
    return m_actions.GetButtonWidth();
}

void TExtendedToolGroup::SetButtonWidth(std::int32_t width)
{
    m_actions.SetButtonWidth(width);
}

bool TExtendedToolGroup::GetShowCaptions() const
{
    return m_actions.GetShowCaptions();
}

void TExtendedToolGroup::SetShowCaptions(bool show)
{
    m_actions.SetShowCaptions(show);
}

std::int32_t TExtendedToolGroup::GetImageHeight() const
{
    return m_actions.GetImageHeight();
}

void TExtendedToolGroup::SetImageHeight(std::int32_t height)
{
    m_actions.SetImageHeight(height);
}

std::int32_t TExtendedToolGroup::GetImageWidth() const
{
    return m_actions.GetImageWidth();
}

void TExtendedToolGroup::SetImageWidth(std::int32_t width)
{
    m_actions.SetImageWidth(width);
}

bool TExtendedToolGroup::GetActualVisible() const
{
    return m_actions.GetActualVisible();
}

void TExtendedToolGroup::SetActualVisible(bool visible)
{
    m_actions.SetActualVisible(visible);
}

std::string TExtendedToolGroup::GetActualScript() const
{
    return m_actions.GetActualScript();
}

void TExtendedToolGroup::SetActualScript(const std::string& script)
{
    m_actions.SetActualScript(script);
}

TTool* TExtendedToolGroup::GetActualTool() const
{
    return m_actions.GetActualTool();
}

void TExtendedToolGroup::SetActualTool(TTool* tool)
{
    m_actions.SetActualTool(tool);
}

std::int32_t TExtendedToolGroup::GetActualImageIndex() const
{
    return m_actions.GetActualImageIndex();
}

void TExtendedToolGroup::SetActualImageIndex(std::int32_t index)
{
    m_actions.SetActualImageIndex(index);
}

std::string TExtendedToolGroup::GetActualCaption() const
{
    return m_actions.GetActualCaption();
}

void TExtendedToolGroup::SetActualCaption(const std::string& caption)
{
    m_actions.SetActualCaption(caption);
}

std::string TExtendedToolGroup::GetActualHint() const
{
    return m_actions.GetActualHint();
}

void TExtendedToolGroup::SetActualHint(const std::string& hint)
{
    m_actions.SetActualHint(hint);
}

std::string TExtendedToolGroup::GetActualShortCut() const
{
    return m_actions.GetActualShortCut();
}

void TExtendedToolGroup::SetActualShortCut(const std::string& shortCut)
{
    m_actions.SetActualShortCut(shortCut);
}

bool TExtendedToolGroup::GetWrapable() const
{
    TMevraToolBar* bar = GetToolBar();
    // Without a tool bar the answer is false, and the setter then does nothing.
    return bar && bar->GetWrapable();
}

void TExtendedToolGroup::SetWrapable(bool wrapable)
{
    if (TMevraToolBar* bar = GetToolBar())
        bar->SetWrapable(wrapable);
}

bool TExtendedToolGroup::GetAutoDock() const
{
    auto* bar = dynamic_cast<QToolBar*>(GetControl());
    // Both flags are needed: a bar that can be moved but not floated counts as not docking. The
    // setter writes the two together, so they agree after it.
    return bar && bar->isMovable() && bar->isFloatable();
}

void TExtendedToolGroup::SetAutoDock(bool autoDock)
{
    if (auto* bar = dynamic_cast<QToolBar*>(GetControl()))
    {
        bar->setMovable(autoDock);
        bar->setFloatable(autoDock);
    }
}

// --- The menu group ---

void TMenuGroup::SetForm(TExtendedMevra_Form* form)
{
    // Passes over the inherited SetForm, which would create a bar and lists of the group's own.
    // The menu bar already exists in the form and is only wrapped; with a null form the earlier
    // control stays.
    SetFormOnly(form);
    if (form)
        SetControl(form->GetMenuBar());
}
