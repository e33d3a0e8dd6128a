/*
 * Runs a graphic window by joining its image, a device drawing on the image's bitmap, an interpret
 * using that device, and tools of which one is active and sees most messages first. Create builds
 * these in a fixed order, and since the window can go before the manager does, the methods test
 * m_form. Much of the work is posted instead of done on the spot: a new scale or size posts a
 * redraw request, and the end of a drawing can post a print. A pumped message may free the
 * manager, so code that goes on after pumping checks a kernel::Alive guard. The end of a print
 * lets a window set to close after printing quit.
 */
#include "shell/TFormToolManager.h"

#include "device/FileImage.h"
#include "device/TBitmapDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/CaughtError.h"
#include "kernel/HandlerFailures.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/WriteFailure.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraImage.h"
#include "shell/TPrint.h"
#include "shell/TStandardImageForm.h"
#include "shell/TViewer.h"
#include "shell/Tf_SetScale.h"
#include "shell/ViewReadOut.h"
#include "shell/WindowPlacement.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <cerrno>
#include <cmath>
#include <cstdio>

namespace {

/// What a folder must take before an unattended print into it starts: about what a map sheet's PDF needs.
constexpr std::size_t kPrintProbeBytes = 1 << 20;

// Several of the write-only names are commands and not values: writing PrintIt prints during the
// write, and FreeForm set to true takes the window away.
constexpr kernel::PropInfo kFormToolManagerProperties[] = {
    kernel::WriteOnly<&TFormToolManager::SetSimpleMenu>("SimpleMenu"),
    kernel::WriteOnly<&TFormToolManager::SetNextTool>("NextTool"),
    kernel::Property<&TFormToolManager::GetActiveToolName, &TFormToolManager::SetActiveToolName>("ActiveToolName"),
    kernel::Property<&TFormToolManager::GetActiveToolClassName, &TFormToolManager::SetActiveToolClassName>(
        "ActiveToolClassName"),
    kernel::Property<&TFormToolManager::GetPageColor, &TFormToolManager::SetPageColor>("PageColor"),
    kernel::ReadOnly<&TFormToolManager::GetProjection>("Projection"),
    kernel::Property<&TFormToolManager::GetInterpretScript, &TFormToolManager::SetInterpretScript>("InterpretScript"),
    kernel::Property<&TFormToolManager::GetLeft, &TFormToolManager::SetLeft>("Left"),
    kernel::Property<&TFormToolManager::GetTop, &TFormToolManager::SetTop>("Top"),
    kernel::Property<&TFormToolManager::GetWidth, &TFormToolManager::SetWidth>("Width"),
    kernel::Property<&TFormToolManager::GetHeight, &TFormToolManager::SetHeight>("Height"),
    kernel::Property<&TFormToolManager::GetCaption, &TFormToolManager::SetCaption>("Caption"),
    kernel::WriteOnly<&TFormToolManager::SetBreakReView>("BreakReView"),
    kernel::WriteOnly<&TFormToolManager::SetElementForReView>("ElementForReView"),
    kernel::WriteOnly<&TFormToolManager::SetElementForKillReView>("ElementForKillReView"),
    kernel::WriteOnly<&TFormToolManager::SetFreeForm>("FreeForm"),
    kernel::WriteOnly<&TFormToolManager::SetLoadFromFile>("LoadFromFile"),
    kernel::WriteOnly<&TFormToolManager::SetSaveToFile>("SaveToFile"),
    kernel::Property<&TFormToolManager::GetQuickView, &TFormToolManager::SetQuickView>("QuickView"),
    kernel::Property<&TFormToolManager::GetPrintToFileName, &TFormToolManager::SetPrintToFileName>("PrintToFileName"),
    kernel::Property<&TFormToolManager::GetCloseAfterPrinting, &TFormToolManager::SetCloseAfterPrinting>(
        "CloseAfterPrinting"),
    kernel::WriteOnly<&TFormToolManager::SetPrintIt>("PrintIt"),
    kernel::Property<&TFormToolManager::GetSilentMode, &TFormToolManager::SetSilentMode>("SilentMode"),
    kernel::Property<&TFormToolManager::GetPaperFromSheet, &TFormToolManager::SetPaperFromSheet>("PaperFromSheet"),
    kernel::Property<&TFormToolManager::GetTile, &TFormToolManager::SetTile>("Tile"),
    kernel::Property<&TFormToolManager::GetOnPrinterChangedScript, &TFormToolManager::SetOnPrinterChangedScript>(
        "OnPrinterChangedScript"),
    kernel::WriteOnly<&TFormToolManager::SetPrinterChanged>("PrinterChanged"),
    kernel::Property<&TFormToolManager::GetOnPrintedScript, &TFormToolManager::SetOnPrintedScript>(
        "OnPrintedScript"),
    kernel::ReadOnly<&TFormToolManager::GetPrintErrorText>("PrintErrorText"),
};

constexpr std::uint8_t kRightButton = 1;
constexpr const char* kTransparencyScript = "$SCRIPT\\FormTool_CheckTransparency.zarvo";
// The caption is also the key by which GetTile and SetTile find the menu item, so the item's text
// and this constant must change together.
constexpr const char* kTileItem = "Tisknout jako bitmapu";

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFormToolManager, TInterfaceTool, kFormToolManagerProperties);

// --- Construction ---

void TFormToolManager::Create()
{
    TInterfaceTool::Create();
    // Kept as a replaceable function so the dialog can be answered without being shown.
    // on_tm_SetScale takes a result of 1 as accepted.
    runScaleDialog = [](Tf_SetScale& dialog) { return dialog.exec(); };
    // The order matters: BindBitmap needs the form and the device, BindInterpret needs the
    // interpret and the device, and CreateViewer needs the device to hand on and the form's tool
    // list for its item.
    CreateForm();
    CreateDevice();
    BindBitmap();
    CreateInterpret();
    BindInterpret();
    CreateViewer();
}

void TFormToolManager::Destroy()
{
    // Done before the inherited Destroy, because detaching the bitmap still needs the device.
    FreeTheForm();
    TInterfaceTool::Destroy();
}

TStandardImageForm* TFormToolManager::GetForm() const
{
    return m_form.data();
}

void TFormToolManager::CreateForm()
{
    // The form has no other owner here; FreeTheForm is what lets it go.
    m_form = new TStandardImageForm(this);
}

void TFormToolManager::CreateDevice()
{
    SetDevice(kernel::NewElement<TImageCanvasDevice>());
}

void TFormToolManager::BindBitmap()
{
    // A device of another kind, as a derived manager may create, is left without a bitmap.
    auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
    if (device && m_form)
        device->SetBitmap(&m_form->Image->GetBitmap());
}

void TFormToolManager::CreateInterpret()
{
    SetInterpret(kernel::NewElement<TUniversalInterpret>());
}

void TFormToolManager::BindInterpret()
{
    if (TInterpret* interpret = GetInterpret())
        interpret->SetDevice(GetDevice());
}

void TFormToolManager::CreateViewer()
{
    // Going through SetNextTool gives the viewer its device and its item and makes it the active
    // tool in one step.
    SetNextTool(kernel::NewElement<TViewer>());
}

void TFormToolManager::FreeTheForm()
{
    // A second call finds no form and returns, so both a quit and the later Destroy may come here.
    TStandardImageForm* form = m_form.data();
    if (!form)
        return;
    // The device draws on the image's bitmap, which goes with the form.
    auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
    // Only this form's bitmap is taken from the device; one that has since been given another
    // bitmap keeps it.
    if (device && device->GetBitmap() == &form->Image->GetBitmap())
        device->SetBitmap(nullptr);
    // The quit that frees the form may come from a message pumped inside the form's own Qt event handling (a
    // resize, a layout pass): deleting it there leaves Qt's frames below working on a freed window. It is hidden
    // now and deleted once control is back in the event loop.
    m_form = nullptr;
    // m_form is already null, so whatever the hiding sets off finds a manager without a window.
    form->hide();
    form->deleteLater();
}

// --- Tools ---

void TFormToolManager::SetNextTool(TElement* element)
{
    // Null and elements that are not interface tools are ignored, and the active tool stays.
    auto* tool = dynamic_cast<TInterfaceTool*>(element);
    if (!tool)
        return;
    // The tool has its device before it is added and made active. Unlike on_tm_SelectTool, this
    // path calls neither Activate nor Deactivate.
    tool->SetDevice(GetDevice());
    AddTool(tool);
    SetActiveTool(tool);
    CheckToolItem(tool);
}

QAction* TFormToolManager::ToolItem(const TTool* tool) const
{
    if (!m_form || !tool)
        return nullptr;
    // Items are matched by the tool's handle and not by name, so two tools of the same name keep
    // separate items.
    for (QAction* item : m_form->Tools->actions())
        if (item->data().toLongLong() == kernel::HandleOf(const_cast<TTool*>(tool)))
            return item;
    return nullptr;
}

void TFormToolManager::CheckToolItem(const TTool* tool)
{
    if (!m_form)
        return;
    // For a null or unlisted tool ToolItem gives null, which equals no item, and so all of them
    // end up unchecked.
    for (QAction* item : m_form->Tools->actions())
        item->setChecked(item == ToolItem(tool));
}

void TFormToolManager::AddTool(TTool* tool)
{
    TInterfaceTool::AddTool(tool);
    if (!m_form || !tool)
        return;
    // The caption is the tool's name at this moment; a later change of name does not reach the
    // item from here.
    QAction* item = m_form->Tools->addAction(QString::fromStdString(tool->GetName()));
    item->setObjectName(QString::fromStdString(tool->ClassName()));
    item->setCheckable(true);
    item->setData(QVariant::fromValue<qlonglong>(kernel::HandleOf(tool)));
    // The item holds a checked reference, so a click that comes after the tool is gone does
    // nothing. A valid click only posts tm_SelectTool; the switch happens when that message is
    // handled.
    kernel::Ref<TTool> held(tool);
    QObject::connect(item, &QAction::triggered, item, [held] {
        if (TTool* chosen = held.Get())
            chosen->PostMsgToOwners(tm_SelectTool, chosen);
    });
}

void TFormToolManager::RemoveTool(TTool* tool)
{
    // Deleting the action also takes it out of the tool list. Without an item the pointer is null
    // and the delete does nothing.
    delete ToolItem(tool);
    TInterfaceTool::RemoveTool(tool);
}

void TFormToolManager::FreeTool(TTool* tool)
{
    // The item must go first: finding it needs the tool's handle, and the tool may not be touched
    // after the inherited call.
    delete ToolItem(tool);
    TInterfaceTool::FreeTool(tool);
}

void TFormToolManager::SetActiveToolIndex(std::int32_t index)
{
    // Choosing the index that is already active does nothing further.
    if (index == GetActiveToolIndex())
        return;
    TInterfaceTool::SetActiveToolIndex(index);
}

void TFormToolManager::on_tm_SelectTool(TMevraMessage*& msg, bool& handled)
{
    // Data that is no interface tool leaves the message unhandled and the current tool active.
    auto* tool = dynamic_cast<TInterfaceTool*>(msg->GetData());
    if (!tool)
        return;
    // The old tool is deactivated while it is still the active one, before the new one takes its
    // place.
    if (auto* current = dynamic_cast<TInterfaceTool*>(GetActiveTool()))
        current->Deactivate();
    SetActiveTool(tool);
    // Device and input are set before Activate, so the tool can use both as it starts.
    tool->SetDevice(GetDevice());
    tool->SetInput(GetInput());
    tool->Activate();
    handled = true;
    CheckToolItem(tool);
    SetCursor(tool->GetCursor());
}

// --- Form properties ---

std::int32_t TFormToolManager::GetLeft()
{
    return m_form ? m_form->x() : 0;
}

std::int32_t TFormToolManager::GetTop()
{
    return m_form ? m_form->y() : 0;
}

std::int32_t TFormToolManager::GetWidth()
{
    return m_form ? m_form->width() : 0;
}

std::int32_t TFormToolManager::GetHeight()
{
    return m_form ? m_form->height() : 0;
}

void TFormToolManager::SetLeft(std::int32_t value)
{
    if (m_form)
    {
        // The other coordinate is kept: Left 50 on a window at (10, 40) gives (50, 40).
        m_form->move(value, m_form->y());
        shell::KeepWherePut(*m_form);
    }
}

void TFormToolManager::SetTop(std::int32_t value)
{
    if (m_form)
    {
        m_form->move(m_form->x(), value);
        shell::KeepWherePut(*m_form);
    }
}

void TFormToolManager::SetWidth(std::int32_t value)
{
    if (m_form)
        m_form->resize(value, m_form->height());
}

void TFormToolManager::SetHeight(std::int32_t value)
{
    if (m_form)
        m_form->resize(m_form->width(), value);
}

std::string TFormToolManager::GetCaption()
{
    return m_form ? m_form->windowTitle().toStdString() : std::string();
}

void TFormToolManager::SetCaption(const std::string& caption)
{
    if (m_form)
        m_form->setWindowTitle(QString::fromStdString(caption));
}

bool TFormToolManager::GetVisible()
{
    return m_form && m_form->isVisible();
}

void TFormToolManager::SetVisible(bool visible)
{
    if (!m_form)
        return;
    m_form->setVisible(visible);
    // Runs after hiding as well as after showing, but not when there is no window.
    SetUpPage();
}

QMenu* TFormToolManager::GetMainMenu()
{
    // Callers must cope with null: a graphic window offers no main menu through this method.
    return nullptr;
}

std::int32_t TFormToolManager::GetCursor()
{
    return m_form ? m_form->Image->GetCursorNumber() : 0;
}

void TFormToolManager::SetCursor(std::int32_t cursor)
{
    if (m_form)
        m_form->Image->SetCursorNumber(cursor);
}

// Writing false does nothing; the window cannot be brought back this way either.
void TFormToolManager::SetFreeForm(bool free)
{
    if (free)
        FreeTheForm();
}

void TFormToolManager::SetScaleText(const std::string& text)
{
    if (m_form)
        m_form->l_M->setText(QString::fromStdString(text));
}

void TFormToolManager::ShowScale()
{
    try
    {
        if (TPageProjection* projection = GetProjection())
            SetScaleText(shell::ScaleText(projection->GetScale()));
    }
    catch (...)
    {
        // The scale shown stays; the protocol says why.
        kernel::ProtocolCaughtError("Okno " + GetName() + ": měřítko nelze zjistit", this);
    }
}

// --- Files ---

void TFormToolManager::SetLoadFromFile(const std::string& path)
{
    if (!m_form)
        return;
    std::unique_ptr<device::FileImage> picture;
    try
    {
        picture = device::FileImage::Read(path);
    }
    catch (...)
    {
        // A file that cannot be read is told below, as no picture.
    }
    if (!picture)
    {
        platform::Notify().ShowError("Do souboru " + path + " nejde uložit bitmapa");
        return;
    }
    device::Bitmap& bitmap = m_form->Image->GetBitmap();
    // The bitmap takes the picture's size first, so drawing at (0, 0) covers it exactly: an 800 by
    // 600 picture gives an 800 by 600 bitmap.
    bitmap.SetSize(picture->GetWidth(), picture->GetHeight());
    bitmap.GetCanvas().Draw(0, 0, picture.get());
    m_form->Image->update();
}

void TFormToolManager::SetSaveToFile(const std::string& path)
{
    if (!m_form)
        return;
    // Qt chooses the format by the suffix of the file name, so an unknown suffix fails like an
    // unwritable path and is told the same way.
    if (!m_form->Image->GetBitmap().GetImage().save(QString::fromStdString(path)))
        platform::Notify().ShowError("Do souboru " + path + " nejde uložit bitmapa");
}

// --- Messages ---

void TFormToolManager::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    handled = false;
    if (!msg)
        return;
    TTool* active = GetActiveTool();
    // The manager's own task messages (start, end, quit, done) are not the tool's: handed on, a quit of the window
    // would end its viewer.
    const bool ownTaskMessage = msg->GetMessage() >= tm_StartTask && msg->GetMessage() <= tm_Done;
    // tm_ReView is held back because on_tm_ReView posts one to the active tool itself, after the
    // window's own drawing. The comparison with `this` prevents endless recursion if the manager
    // is its own active tool.
    if (active && msg->GetMessage() != tm_ReView && !ownTaskMessage && active != this)
    {
        try
        {
            active->HandleMessage(msg, handled);
        }
        catch (...)
        {
            // A tool that fails leaves the message to the window; its error is shown as the program shows the failure
            // of any handler.
            kernel::ShowHandlerFailure(msg ? msg->GetMessage() : -1, kernel::CaughtErrorText());
        }
        // The tool gets the pointer by reference and may have cleared it, so both conditions end
        // the routing.
        if (handled || !msg)
            return;
    }
    TViewProperties::HandleMessage(msg, handled);
    // Selecting a tool comes last: the active tool and the inherited routing have both had the
    // chance to take the message.
    if (!handled && msg && msg->GetMessage() == tm_SelectTool)
        on_tm_SelectTool(msg, handled);
}

void TFormToolManager::ChangeScaleBy(double factor)
{
    // Only the scale changes here; the drawing follows when the posted request is handled.
    SetDeviceScale(GetDeviceScale() * factor);
    shell::PostToSelf(*this, tm_ReViewRequest);
}

void TFormToolManager::on_tm_KeyDown(TMevraMessage*& msg, bool&)
{
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key)
        return;
    // The message is not marked as handled for any key, including the three acted on.
    switch (key->GetKey())
    {
    case shell::kKeyEscape:
        shell::PostToSelf(*this, tm_Break);
        break;
    case shell::kKeyF5:
        // A scale of 1000 becomes 500 with F5 and 2000 with F6, so one undoes the other.
        ChangeScaleBy(0.5);
        break;
    case shell::kKeyF6:
        ChangeScaleBy(2.0);
        break;
    default:
        break;
    }
}

void TFormToolManager::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!m_form || !mouse)
        return;
    // Each release over an existing window counts as handled, whichever button it was; only the
    // right one opens the menu.
    handled = true;
    // The event's position is relative to the image, while popup wants screen coordinates. popup
    // returns at once and does not wait for a choice.
    if (mouse->GetButton() == kRightButton)
        m_form->ImagePopup->popup(m_form->Image->mapToGlobal(QPoint(mouse->GetX(), mouse->GetY())));
}

void TFormToolManager::on_tm_MouseMove(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!m_form || !mouse)
        return;
    handled = true;
    TPageProjection* projection = GetProjection();
    if (!projection)
        return;
    // Turns the pixel under the mouse into model coordinates for the two labels. Without a
    // projection they keep their last text, though the move still counts as handled.
    const TDoubleCoord point = projection->GetModelPoint(mouse->GetX(), mouse->GetY());
    m_form->l_x->setText(QString::fromStdString(shell::CoordinateText(point.X)));
    m_form->l_y->setText(QString::fromStdString(shell::CoordinateText(point.Y)));
}

void TFormToolManager::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    if (DrawAgainOnceDrawn())
        return;
    shell::SetCopyPen(GetDevice());
    // The guard is made before the inherited drawing, since the manager may be freed during it;
    // after that no member may be touched.
    kernel::Alive self(this);
    TInterfaceTool::on_tm_ReView(msg, handled);
    if (!self)
        return;
    ShowScale();
    // The active tool gets its own redraw message only now, so what it draws comes on top of the
    // finished picture.
    if (TTool* active = GetActiveTool())
        kernel::NewElement<TMevraMessage>(tm_ReView, this, active, nullptr, false)->Post();
    // Pumped so that the tool's redraw is handled before the main tool is told the work is done.
    // This too can free the manager, hence the second check.
    kernel::PumpMessages();
    if (!self)
        return;
    shell::PostDoneToMainTool(*this);
}

void TFormToolManager::on_tm_Resize(bool& handled)
{
    handled = true;
    // The break is posted and pumped before the page is set up again, so that a drawing still
    // running hears of it before the size under it changes.
    shell::PostToSelf(*this, tm_Break);
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    SetUpPage();
    shell::PostToSelf(*this, tm_ReViewRequest);
}

void TFormToolManager::OnQuietDrawingEnd()
{
    // The print draws through the interpret too, and that drawing reports its end as well: printing once drawn
    // must not print again at the end of its own print.
    if (m_closeAfterPrinting && !m_printOnceDrawnAsked)
    {
        // Set before posting, so that a further end of drawing finds the request already made.
        m_printOnceDrawnAsked = true;
        shell::PostToSelf(*this, shell::kPrint);
    }
}

void TFormToolManager::CloseNow(TMevraMessage*& msg, bool& handled)
{
    // The window goes first, as the manager may not survive the inherited quit.
    FreeTheForm();
    TInterfaceTool::on_tm_QuitTask(msg, handled);
}

void TFormToolManager::DoIt()
{
    // An unattended print to a file happens only after the window has drawn, when the script that asked for it has
    // ended: a disk that has no room for the file is told now, while the script can still say it, and the window
    // goes without printing. A folder that cannot be written at all the print itself refuses and says.
    if (m_closeAfterPrinting && !m_printToFileName.empty())
        if (const std::error_code error = platform::TryWriteBeside(m_printToFileName, kPrintProbeBytes);
            error == std::errc::no_space_on_device || error.value() == EDQUOT)
        {
            // The probe tries 1 << 20 = 1048576 bytes. Error and text are stored before the quit,
            // which is posted and not called, so DoIt returns to its caller with both still
            // readable.
            SetError(TPrint::kPrintFailed);
            m_printErrorText = "Soubor " + m_printToFileName + " nelze zapsat: " + platform::WriteFailureText(error);
            shell::PostToSelf(*this, tm_QuitTask);
            return;
        }
    // Showing also sets up the page, so this comes before the redraw is posted.
    SetVisible(true);
    shell::PostToSelf(*this, tm_ReView);
}

// --- Input ---

void TFormToolManager::SetInput(TElement* input)
{
    // Only an envelope the manager itself holds among its elements is freed; an input that belongs
    // elsewhere is left alone.
    if (TElement* envelope = GetInput(); envelope && IndexOf(envelope) >= 0)
    {
        // The input is cleared before the element is freed, so that it never points at a freed
        // one.
        TInterfaceTool::SetInput(nullptr);
        FreeElement(envelope);
    }
    // Clearing the input ends here: no view is fitted and no script runs.
    if (!input)
    {
        TInterfaceTool::SetInput(nullptr);
        return;
    }
    TRectEntity* envelope = shell::WrapInEnvelope(input, *this);
    // The view is fitted to the given input, while the envelope around it is what becomes the
    // manager's input.
    shell::FitViewTo(GetDevice(), input);
    TInterfaceTool::SetInput(envelope);
    PostTextMsg(tm_RunScript, kTransparencyScript);
    // Lets the posted script run before SetInput returns. It stays the last step because the
    // manager may be gone afterwards.
    kernel::PumpMessages();
}

// --- Printing ---

bool TFormToolManager::GetTile()
{
    // The check mark of the menu item is the stored state, so without a window or item the answer
    // is false.
    QAction* item = m_form ? m_form->FindItem(QString::fromUtf8(kTileItem)) : nullptr;
    return item && item->isChecked();
}

void TFormToolManager::SetTile(bool tile)
{
    if (QAction* item = m_form ? m_form->FindItem(QString::fromUtf8(kTileItem)) : nullptr)
        item->setChecked(tile);
    // The interpret is told even when there is no window. GetTile still answers false then,
    // because it reads the item only.
    if (auto* universal = dynamic_cast<TUniversalInterpret*>(GetInterpret()))
    {
        universal->SetTile(tile);
        universal->SetTilePart(tile);
    }
}

void TFormToolManager::on_tm_Print(TMevraMessage*&, bool& handled)
{
    handled = true;
    auto* universal = dynamic_cast<TUniversalInterpret*>(GetInterpret());
    // The item can differ from the interpret's own setting, so the setting is changed for the
    // print and put back after it. With the item checked and the interpret untiled, it becomes
    // true for the print and false again.
    const bool wasTiled = universal && universal->GetTile();
    const bool tiled = GetTile();
    if (universal && wasTiled != tiled)
        universal->SetTile(tiled);
    // The interpret may be freed while the print runs, so it is reached through a checked
    // reference afterwards.
    kernel::Ref<TUniversalInterpret> held(universal);
    {
        // The block limits the print's life: its error and text must be copied out before the
        // closing brace releases it.
        auto print = kernel::MakeElement<TPrint>();
        print->SetInput(GetInterpret());
        print->SetFileName(m_printToFileName);
        print->SetSilent(m_silentMode);
        print->SetPaperFromSheet(m_paperFromSheet);
        print->DoIt();
        SetError(print->GetError());
        m_printErrorText = print->GetErrorText();
    }
    if (TUniversalInterpret* still = held.Get())
        still->SetTile(wasTiled);
    // Posted after the print's end (18), which the print posted while it ran: the script runs before a window that
    // closes after printing is freed, so it can still read the result from its ScriptSender.
    if (!m_onPrintedScript.empty())
        PostTextMsg(tm_RunScript, m_onPrintedScript);
}

void TFormToolManager::SetPrintIt(bool)
{
    // on_tm_Print does not look at the message, so a null one will do. The value written is not
    // looked at either: any write prints.
    TMevraMessage* none = nullptr;
    bool handled = false;
    on_tm_Print(none, handled);
}

void TFormToolManager::on_tm_PrintingFinished(TMevraMessage*& msg, bool& handled)
{
    // A window that is not to close after printing takes the message and does nothing more.
    handled = true;
    if (!m_closeAfterPrinting)
        return;
    // The owners are told before the quit, because the manager may not live on after it.
    PostMsgToOwners(tm_PrintingFinished);
    on_tm_QuitTask(msg, handled);
}

void TFormToolManager::SetPrinterChanged(bool changed)
{
    // Writing false, or having no script name, posts nothing and does not pump.
    if (!changed || m_onPrinterChangedScript.empty())
        return;
    PostTextMsg(tm_RunScript, m_onPrinterChangedScript);
    // The script runs before the write returns; nothing may follow, as it could free the manager.
    kernel::PumpMessages();
}

// --- View ---

void TFormToolManager::on_tm_QuickView(TMevraMessage*&, bool& handled)
{
    handled = true;
    SetQuickView(!m_quickView);
}

void TFormToolManager::SetQuickView(bool quickView)
{
    if (!m_form)
        return;
    // Without a window the value is not stored, so the toggle above has no effect either.
    m_quickView = quickView;
    m_form->b_QuickView->setChecked(quickView);
}

void TFormToolManager::on_tm_RefreshImage(TMevraMessage*&, bool& handled)
{
    handled = true;
    // repaint paints at once, where update would wait for the event loop. It shows the bitmap as
    // it stands and draws no element anew.
    if (m_form)
        m_form->Image->repaint();
}

void TFormToolManager::on_tm_SetScale(TMevraMessage*&, bool& handled)
{
    try
    {
        Tf_SetScale dialog(m_form.data());
        dialog.setWindowTitle(QStringLiteral("Nastavení měřítka"));
        // The scale is offered as a whole number: 999.6 appears as 1000, and accepting it
        // untouched sets 1000.
        dialog.Combo->setCurrentText(QString::number(std::llround(GetDeviceScale())));
        if (runScaleDialog(dialog) != 1)
            return;
        bool number = false;
        // Both decimal signs are accepted: " 2,5 " is trimmed, becomes "2.5" and reads as 2.5.
        // Text that is no number leaves the view as it was.
        const double scale = dialog.Combo->currentText().trimmed().replace(',', '.').toDouble(&number);
        if (!number)
            return;
        if (scale > 0.0)
        {
            SetDeviceScale(scale);
            shell::PostToSelf(*this, tm_ReViewRequest);
            handled = true;
        }
        else
            shell::FitViewTo(GetDevice(), GetInput());
    }
    catch (...)
    {
        // The view stays; the protocol says why.
        kernel::ProtocolCaughtError("Okno " + GetName() + ": měřítko nelze nastavit", this);
    }
}

void TFormToolManager::on_tm_ViewAll(TMevraMessage*&, bool& handled)
{
    // Fitting only changes the view; the picture follows with the posted request.
    shell::FitViewTo(GetDevice(), GetInput());
    shell::PostToSelf(*this, tm_ReViewRequest);
    handled = true;
}

void TFormToolManager::SetBreakReView(TElement*)
{
    // The element given is not looked at: the call concerns the drawing as a whole.
    BreakDrawing();
}

void TFormToolManager::SetElementForReView(TElement* element)
{
    shell::PostToSelf(*this, tm_ReView, element);
}

void TFormToolManager::SetElementForKillReView(TElement* element)
{
    // Differs from SetElementForReView only in the last argument, the flag that travels with the
    // posted message.
    shell::PostToSelf(*this, tm_ReView, element, true);
}

void TFormToolManager::SetSimpleMenu(bool simple)
{
    // The captions must match the menu texts, including the & marks. One that is not found is
    // skipped, and false shows the items again.
    if (m_form)
        for (const char* caption : {"&Soubor", "&Struktura", "Objekty z Exploreru", "&Nástroje", "&Storno", "&Model"})
            if (QAction* item = m_form->FindItem(QString::fromUtf8(caption)))
                item->setVisible(!simple);
    // Runs whatever `simple` says and even without a window: each write makes the viewer the
    // active tool.
    SetActiveToolName(TViewer::kName);
}
