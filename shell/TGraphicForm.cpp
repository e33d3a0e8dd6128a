/*
 * Shows an element tree in a form: the input is wrapped in an envelope, the view is fitted to it,
 * and a universal interpret draws it through a device onto the bitmap of the form's image. Changes
 * of view, size and input do not draw directly; they post requests that come back as messages, and
 * Redraw does the drawing. The idle state, set around menu changes, holds redraws back. Form,
 * device and interpret must exist before they are bound to each other, and the form can go before
 * the tool does, so its users check for null.
 */
#include "shell/TGraphicForm.h"

#include "device/TBitmapDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/CancelRequest.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"

#include <QCursor>


namespace {

// Write-only entries act on assignment: BreakReView ignores the element it is given and breaks the
// drawing, and NextTool has an empty virtual setter for derived windows to fill.
constexpr kernel::PropInfo kGraphicFormProperties[] = {
    kernel::WriteOnly<&TGraphicForm::SetNextTool>("NextTool"),
    kernel::Property<&TGraphicForm::GetActiveToolName, &TGraphicForm::SetActiveToolName>("ActiveToolName"),
    kernel::Property<&TGraphicForm::GetActiveToolClassName, &TGraphicForm::SetActiveToolClassName>(
        "ActiveToolClassName"),
    kernel::Property<&TGraphicForm::GetPageColor, &TGraphicForm::SetPageColor>("PageColor"),
    kernel::ReadOnly<&TGraphicForm::GetProjection>("Projection"),
    kernel::Property<&TGraphicForm::GetInterpretScript, &TGraphicForm::SetInterpretScript>("InterpretScript"),
    kernel::WriteOnly<&TGraphicForm::SetBreakReView>("BreakReView"),
    kernel::WriteOnly<&TGraphicForm::SetElementForReView>("ElementForReView"),
    kernel::WriteOnly<&TGraphicForm::SetElementForKillReView>("ElementForKillReView"),
    kernel::WriteOnly<&TGraphicForm::SetElementForProjection>("ElementForProjection"),
    kernel::WriteOnly<&TGraphicForm::SetElementForPattern>("ElementForPattern"),
    kernel::WriteOnly<&TGraphicForm::SetReViewByElement>("ReViewByElement"),
    kernel::WriteOnly<&TGraphicForm::SetShiftView>("ShiftView"),
    kernel::WriteOnly<&TGraphicForm::SetZoom>("Zoom"),
    kernel::WriteOnly<&TGraphicForm::SetViewAll>("ViewAll"),
    kernel::WriteOnly<&TGraphicForm::SetFreeForm>("FreeForm"),
    kernel::Property<&TGraphicForm::GetMinScale, &TGraphicForm::SetMinScale>("MinScale"),
    kernel::Property<&TGraphicForm::GetText2, &TGraphicForm::SetText2>("Text2"),
    kernel::ReadOnly<&TGraphicForm::GetDevice>("Device"),
};

} // namespace

// TExtendedFormTool is named as the parent although the C++ base is TViewProperties around it. The
// base calls below are qualified with TExtendedFormTool too, so they pass the template layer by:
// an override added there would not run from them.
QUORDA_DEFINE_ELEMENT_CLASS(TGraphicForm, TExtendedFormTool, kGraphicFormProperties);

// --- Construction ---

void TGraphicForm::Create()
{
    // The order matters: BindBitmap needs the form and the device, BindInterpret the interpret and
    // the device. Each binding quietly does nothing when one of its parts is absent.
    TExtendedFormTool::Create();
    CreateDevice();
    BindBitmap();
    CreateInterpret();
    BindInterpret();
    AfterCreate();
}

void TGraphicForm::Destroy()
{
    FreeTheForm();
    TExtendedFormTool::Destroy();
}

void TGraphicForm::CreateForm()
{
    auto* form = new TGraphic_Form();
    AdoptForm(form);
    form->SetTool(this);
    form->SetAllowClose(false);
}

TGraphic_Form* TGraphicForm::GetGraphicForm() const
{
    // Null both when there is no form and when the form is of another kind.
    return dynamic_cast<TGraphic_Form*>(GetForm());
}

void TGraphicForm::CreateDevice()
{
    SetDevice(kernel::NewElement<TImageCanvasDevice>());
}

void TGraphicForm::BindBitmap()
{
    // The device gets the address of the image's own bitmap, not a copy, so FreeTheForm has to
    // take it back before the image dies. A device that is no bitmap device is left unbound.
    auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
    if (TGraphic_Form* form = GetGraphicForm(); form && device)
        device->SetBitmap(&form->GetImage()->GetBitmap());
}

void TGraphicForm::CreateInterpret()
{
    SetInterpret(kernel::NewElement<TUniversalInterpret>());
}

void TGraphicForm::BindInterpret()
{
    if (TInterpret* interpret = GetInterpret())
        interpret->SetDevice(GetDevice());
}

void TGraphicForm::FreeTheForm()
{
    // The bitmap is taken back only when it is this image's; a device meanwhile set to another
    // bitmap keeps that one.
    TGraphic_Form* form = GetGraphicForm();
    if (!form)
        return;
    // The device draws on the image's bitmap, which goes with the form.
    if (auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
        device && device->GetBitmap() == &form->GetImage()->GetBitmap())
        device->SetBitmap(nullptr);
    delete form;
}

// --- Caption, texts, cursor ---

std::string TGraphicForm::GetWindowCaption()
{
    TMevraForm* form = GetForm();
    return form ? form->windowTitle().toStdString() : std::string();
}

void TGraphicForm::SetWindowCaption(const std::string& caption)
{
    if (TMevraForm* form = GetForm())
        form->setWindowTitle(QString::fromStdString(caption));
}

void TGraphicForm::SetFreeForm(bool free)
{
    // Only true acts. The tool itself lives on without a window, and the text, caption and cursor
    // accessors then answer empty or 0 and ignore writes.
    if (free)
        FreeTheForm();
}

std::string TGraphicForm::GetText()
{
    // Text, Text1 and Text2 are the form's panels 0, 1 and 2.
    TGraphic_Form* form = GetGraphicForm();
    return form ? form->GetPanelText(0) : std::string();
}

void TGraphicForm::SetText(const std::string& text)
{
    if (TGraphic_Form* form = GetGraphicForm())
        form->SetPanelText(0, text);
}

std::string TGraphicForm::GetText1()
{
    TGraphic_Form* form = GetGraphicForm();
    return form ? form->GetPanelText(1) : std::string();
}

void TGraphicForm::SetText1(const std::string& text)
{
    if (TGraphic_Form* form = GetGraphicForm())
        form->SetPanelText(1, text);
}

std::string TGraphicForm::GetText2()
{
    TGraphic_Form* form = GetGraphicForm();
    return form ? form->GetPanelText(2) : std::string();
}

void TGraphicForm::SetText2(const std::string& text)
{
    if (TGraphic_Form* form = GetGraphicForm())
        form->SetPanelText(2, text);
}

std::int32_t TGraphicForm::GetCursor()
{
    TGraphic_Form* form = GetGraphicForm();
    return form ? form->GetImage()->GetCursorNumber() : 0;
}

void TGraphicForm::SetCursor(std::int32_t cursor)
{
    TGraphic_Form* form = GetGraphicForm();
    if (!form)
        return;
    // During a drag the number goes to the drag cursor and the image's ordinary cursor number is
    // not set.
    if (form->GetImage()->IsDragging())
        form->GetImage()->SetDragCursorNumber(cursor);
    else
        form->GetImage()->SetCursorNumber(cursor);
}

void TGraphicForm::on_tm_CursorChange(TMevraMessage*& msg, bool&)
{
    // A message of another kind is ignored, and `handled` keeps the value it came with.
    if (auto* event = dynamic_cast<TMevraCursorEvent*>(msg))
        SetCursor(event->GetCursor());
}

// --- Messages ---

void TGraphicForm::on_tm_RefreshImage(TMevraMessage*&, bool& handled)
{
    handled = true;
    // repaint() paints the widget at once, without waiting for the event loop, and the interpret
    // is not run.
    if (TGraphic_Form* form = GetGraphicForm())
        form->GetImage()->repaint();
}

void TGraphicForm::on_tm_ViewAll(TMevraMessage*&, bool& handled)
{
    // The fit and the notice of the new projection happen even while idle; only the redraw request
    // is held back.
    handled = true;
    shell::FitViewTo(GetDevice(), GetInput());
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReViewRequest);
    // The whole map is a view the user can come back to.
    shell::PostProjectionChanged(*this);
}

void TGraphicForm::on_tm_PrintingFinished(TMevraMessage*&, bool& handled)
{
    handled = true;
}

void TGraphicForm::on_tm_Resize(bool& handled)
{
    handled = true;
    // The page is set up first, because a fit depends on its size. While idle both still happen,
    // but no redraw is asked for.
    SetUpPage();
    FitAnUnfittedView();
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReViewRequest);
}

void TGraphicForm::FitAnUnfittedView()
{
    // A scale above 0 means the view has been fitted or set already and must not be moved. The
    // scale is read again after the fit, since a window still without a size can leave it at 0;
    // then nothing is announced and a later resize or redraw tries again.
    TPageProjection* projection = GetProjection();
    if (!projection || projection->GetScale() > 0.0 || !GetInput())
        return;
    shell::FitViewTo(GetDevice(), GetInput());
    if (projection->GetScale() > 0.0)
        shell::PostProjectionChanged(*this);
}

// --- Input ---

void TGraphicForm::SetInput(TElement* input)
{
    // A null input clears the window's input without asking for a redraw.
    ReplaceInput(input);
    // The window shows its new input at once: a script that only sets it (the editor's data script) would leave
    // the old picture, and the read-out's old scale, until the next zoom.
    if (input && !GetIdle())
        ViewChanged();
}

void TGraphicForm::ReplaceInput(TElement* input)
{
    // The old envelope is freed only while it is among this window's own elements. It is detached
    // from the base first, so that the base does not hold a freed element.
    if (TElement* envelope = GetInput(); envelope && IndexOf(envelope) >= 0)
    {
        TExtendedFormTool::SetInput(nullptr);
        FreeElement(envelope);
    }
    if (!input)
    {
        TExtendedFormTool::SetInput(nullptr);
        return;
    }
    // The view is fitted to the bare element, but the base receives the envelope, so GetInput
    // answers the envelope and not the element passed in.
    TRectEntity* envelope = shell::WrapInEnvelope(input, *this);
    shell::FitViewTo(GetDevice(), input);
    TExtendedFormTool::SetInput(envelope);
}

void TGraphicForm::on_tm_NewInput(TMevraMessage*& msg, bool& handled)
{
    handled = true;
    // Centre and scale are read before ReplaceInput, because that fits the view to the new input
    // and overwrites them. They are put back only when both centre coordinates differ from 0.
    TPageProjection* projection = GetProjection();
    const double centerX = projection ? projection->GetCenter_X() : 0.0;
    const double centerY = projection ? projection->GetCenter_Y() : 0.0;
    const double scale = projection ? projection->GetScale() : 0.0;
    ReplaceInput(msg->GetData());
    projection = GetProjection();
    if (centerX != 0.0 && centerY != 0.0 && projection)
    {
        // The view stays where the user left it.
        try
        {
            projection->SetCenterPoint({centerX, centerY});
            projection->SetScale(scale);
        }
        catch (...)
        {
            // The view goes where the new input puts it; the protocol says why the old one could not stay.
            kernel::ProtocolCaughtError("Okno " + GetName() + ": pohled nelze zachovat", this);
        }
        return;
    }
    // Reached only when no earlier view was put back, so the fitted one is new to the monitors.
    shell::PostProjectionChanged(*this);
}

// --- Redraw and its completion ---

void TGraphicForm::Redraw(TMevraMessage*& msg, bool& handled, bool byElement)
{
    // Idle is tested first, so an idle window does not even break a running drawing. When
    // DrawAgainOnceDrawn answers true, the redraw is left to the end of the current one.
    if (GetIdle() || DrawAgainOnceDrawn())
        return;
    FitAnUnfittedView();
    shell::SetCopyPen(GetDevice());
    // Drawing and pumping messages can run code that frees this window, so `self` is asked after
    // each of them before a member is touched.
    kernel::Alive self(this);
    if (byElement)
        TExtendedFormTool::on_tm_ReViewByElement(msg, handled);
    else
        TExtendedFormTool::on_tm_ReView(msg, handled);
    if (!self)
        return;
    // The active tool gets its own redraw as a posted message after the base's drawing call has
    // returned. A redraw by element leaves it out.
    if (!byElement)
        if (TTool* active = GetActiveTool())
            kernel::NewElement<TMevraMessage>(tm_ReView, this, active, nullptr, false)->Post();
    // Pumping comes between the active tool's message and the report to the main tool, so waiting
    // messages get their turn before the redraw is reported done.
    kernel::PumpMessages();
    if (!self)
        return;
    shell::PostDoneToMainTool(*this);
}

void TGraphicForm::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    Redraw(msg, handled, false);
}

void TGraphicForm::on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    Redraw(msg, handled, true);
}

void TGraphicForm::CloseNow(TMevraMessage*& msg, bool& handled)
{
    // The form goes while the tool is still whole; the quit comes last, as nothing here may rely
    // on the tool after it.
    FreeTheForm();
    TExtendedFormTool::on_tm_QuitTask(msg, handled);
}

void TGraphicForm::DoIt()
{
    // Showing comes first because it also sets up the page to draw on. The redraw is posted, so
    // DoIt returns before the picture is drawn.
    SetVisible(true);
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReView);
}

void TGraphicForm::SetVisible(bool visible)
{
    // Without a form the base is not called either. With one, the page is set up again on hiding
    // as well as on showing, and an exception from either step ends in the protocol instead of
    // reaching the caller.
    if (!GetForm())
        return;
    try
    {
        TExtendedFormTool::SetVisible(visible);
        if (TDevice* device = GetDevice())
            device->SetupPage(nullptr);
    }
    catch (...)
    {
        // A window that cannot show keeps its page; the protocol says why.
        kernel::ProtocolCaughtError("Okno " + GetName() + ": stránku nelze nastavit", this);
    }
}

// --- Menu changes ---

void TGraphicForm::BeforeMenuChange()
{
    TExtendedFormTool::BeforeMenuChange();
    // Idle keeps resizes during the menu change from asking for redraws; the image's size is kept
    // so that AfterMenuChange can tell whether one is due.
    SetIdle(true);
    if (TGraphic_Form* form = GetGraphicForm())
    {
        m_rememberedWidth = form->GetImage()->width();
        m_rememberedHeight = form->GetImage()->height();
    }
}

void TGraphicForm::AfterMenuChange()
{
    TExtendedFormTool::AfterMenuChange();
    // Idle ends before the resize is posted, since the resize handler asks for a redraw only when
    // not idle. An image of 800 by 600 that comes back as 800 by 580 posts one; an unchanged size
    // posts nothing.
    SetIdle(false);
    TGraphic_Form* form = GetGraphicForm();
    if (form && (form->GetImage()->width() != m_rememberedWidth || form->GetImage()->height() != m_rememberedHeight))
        shell::PostToSelf(*this, tm_Resize);
}

// --- Keys and wheel ---

void TGraphicForm::on_tm_KeyDown(TMevraMessage*& msg, bool&)
{
    // `handled` is left alone for every key, so the caller cannot tell from it that a key was used
    // here. While idle even Escape does nothing.
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key || GetIdle())
        return;
    switch (key->GetKey())
    {
    case shell::kKeyEscape:
        // The redraw breaks; work that honours the cancel request (a script the window started) stops too.
        platform::RequestCancel();
        shell::PostToSelf(*this, tm_Break);
        break;
    // F5 and F6 undo each other, as 0.5 times 2.0 is 1. With Ctrl, F5 shows the whole input
    // instead.
    case shell::kKeyF5:
        if (key->GetShift() & shell::kShiftCtrl)
            SetViewAll(true);
        else
            ScaleView(0.5);
        break;
    case shell::kKeyF6:
        ScaleView(2.0);
        break;
    case shell::kKeyF7: {
        TGraphic_Form* form = GetGraphicForm();
        TPageProjection* projection = GetProjection();
        if (!form || !projection)
            break;
        // The model point under the mouse becomes the centre. With the image's corner at screen
        // point (100, 50) and the mouse at (400, 250), the pixel asked for is (300, 200); a mouse
        // outside the image gives pixels beyond its edges.
        const QPoint point = form->GetImage()->mapFromGlobal(QCursor::pos());
        try
        {
            projection->SetCenterPoint(projection->GetModelPoint(point.x(), point.y()));
        }
        catch (...)
        {
            // The view stays; the protocol says why.
            kernel::ProtocolCaughtError("Okno " + GetName() + ": pohled nelze posunout", this);
        }
        // Runs after a caught error too, so a redraw follows even when the centre did not move.
        ViewChanged();
        break;
    }
    default:
        break;
    }
}

void TGraphicForm::on_tm_WheelUp(TMevraMessage*&, bool& handled)
{
    handled = true;
    // Unlike the keys, the wheel does not test for idle. Its factors are no inverses: 1.5 times
    // 0.75 is 1.125, so one step up and one down do not end at the starting scale.
    ScaleView(1.5);
}

void TGraphicForm::on_tm_WheelDown(TMevraMessage*&, bool& handled)
{
    handled = true;
    ScaleView(0.75);
}

// --- Active tool ---

void TGraphicForm::SetActiveToolIndex(std::int32_t index)
{
    // Choosing the tool that is already active stops here, so the base does not go through the
    // switch again.
    if (index == GetActiveToolIndex())
        return;
    TExtendedFormTool::SetActiveToolIndex(index);
}

// --- Redraw properties ---

void TGraphicForm::SetBreakReView(TElement*)
{
    // The element is ignored; assigning any value, null included, breaks the drawing.
    BreakDrawing();
}

void TGraphicForm::SetElementForReView(TElement* element)
{
    // The element travels as the message's data, and Redraw hands that message on to the base.
    // While idle the request is dropped, not kept for later.
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReView, element);
}

void TGraphicForm::SetElementForKillReView(TElement* element)
{
    if (!GetIdle())
        shell::PostElementReView(*this, element, true);
}
