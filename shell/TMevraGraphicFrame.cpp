/*
 * Draws an input element on the bitmap of a Qt image and keeps the picture in step with size, view
 * and input changes. Construction wires a chain: the interpret draws on the device, and the device
 * writes to the bitmap inside the frame's image. Most changes arrive as queued messages that the
 * tool posts to itself, so a setter usually returns before the redraw. Drawing and resizing pump
 * messages, so handlers can be re-entered, and the tool or the frame may be gone afterwards. The
 * interpret's busy state therefore decides whether an old input is freed at once or kept until the
 * drawing ends.
 */
#include "shell/TMevraGraphicFrame.h"

#include "device/TBitmapDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"
#include "platform/qt/QtApplication.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TMevraImage.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

using F = TMevraGraphicFrame;

// The write-only rows act as commands: assigning NewThematic or BreakReView, for instance, posts a
// message or stops the drawing, and there is no value to read back.
constexpr kernel::PropInfo kGraphicFrameProperties[] = {
    kernel::Property<&F::GetActiveToolName, &F::SetActiveToolName>("ActiveToolName"),
    kernel::Property<&F::GetActiveToolClassName, &F::SetActiveToolClassName>("ActiveToolClassName"),
    kernel::WriteOnly<&F::SetNewThematic>("NewThematic"),
    kernel::Property<&F::GetPageColor, &F::SetPageColor>("PageColor"),
    kernel::ReadOnly<&F::GetProjection>("Projection"),
    kernel::Property<&F::GetInterpretScript, &F::SetInterpretScript>("InterpretScript"),
    kernel::WriteOnly<&F::SetBreakReView>("BreakReView"),
    kernel::WriteOnly<&F::SetElementForReView>("ElementForReView"),
    kernel::WriteOnly<&F::SetElementForKillReView>("ElementForKillReView"),
    kernel::WriteOnly<&F::SetElementForProjection>("ElementForProjection"),
    kernel::WriteOnly<&F::SetElementForPattern>("ElementForPattern"),
    kernel::WriteOnly<&F::SetReViewByElement>("ReViewByElement"),
    kernel::WriteOnly<&F::SetShiftView>("ShiftView"),
    kernel::WriteOnly<&F::SetZoom>("Zoom"),
    kernel::WriteOnly<&F::SetViewAll>("ViewAll"),
    kernel::Property<&F::GetMinScale, &F::SetMinScale>("MinScale"),
};

constexpr int kInitialWidth = 320;
constexpr int kInitialHeight = 240;

bool IsBusy(TInterpret* interpret)
{
    // A missing interpret counts as not busy, so a true answer also proves that the pointer may be
    // used.
    return interpret && interpret->GetBusy();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraGraphicFrame, TMevraFrame, kGraphicFrameProperties);

// --- The Qt frame ---

TMevraGraphic_Frame::TMevraGraphic_Frame(QWidget* parent) : TMevra_Frame(parent)
{
    setObjectName(QStringLiteral("MevraGraphic_Frame"));
    auto* layout = new QVBoxLayout(this);
    // Without margins the image covers the whole layout area, so the bitmap gets the full size of
    // the frame.
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new TMevraImage(this);
    m_image->setObjectName(QStringLiteral("Image"));
    layout->addWidget(m_image);
    resize(kInitialWidth, kInitialHeight);
    // The relay asks for the tool at the time of use, since the tool is bound only after this
    // constructor has run.
    m_relay.Bind(*m_image, [this] { return GetTool(); });
}

TMevraGraphic_Frame::~TMevraGraphic_Frame()
{
    // The image is a child widget and is deleted later, by the base destructor. The device must
    // drop its pointer to the bitmap while both still exist.
    if (auto* tool = dynamic_cast<TMevraGraphicFrame*>(GetTool()))
        tool->ReleaseBitmap();
}

void TMevraGraphic_Frame::resizeEvent(QResizeEvent* event)
{
    TMevra_Frame::resizeEvent(event);
    FrameResize();
}

void TMevraGraphic_Frame::showEvent(QShowEvent* event)
{
    TMevra_Frame::showEvent(event);
    // Sizes are ignored while the frame is hidden, so the first show has to catch up on them.
    FrameResize();
}

void TMevraGraphic_Frame::FrameResize()
{
    try
    {
        // The stored size starts at 0 x 0, so the first show passes. Once the tool has taken 320 x
        // 240, showing the frame again at that size returns here.
        if (!isVisible() || (m_image->width() == m_lastWidth && m_image->height() == m_lastHeight))
            return;
        m_image->SizeBitmapToControl();
        auto* tool = dynamic_cast<TTool*>(GetTool());
        // The bitmap already has the new size, but the size is not stored, so the next resize or
        // show event tries again to tell the tool.
        if (!tool || tool->GetIdle())
            return;
        kernel::NewElement<TMevraMessage>(tm_Resize, tool, tool, nullptr, false)->Post();
        // A message processed below may delete this frame; the guarded pointer then turns null and
        // no member may be touched.
        QPointer<TMevraGraphic_Frame> self(this);
        // Only the program's own messages: Qt may be walking the children of a window it shows.
        platform::Queue().ProcessMessages();
        if (!self)
            return;
        m_lastWidth = m_image->width();
        m_lastHeight = m_image->height();
    }
    catch (...)
    {
        // A size that cannot be taken is tried again at the next resize. Not reported: this runs inside Qt's
        // resize event, at every step of a drag, and the next step takes the size anew.
    }
}

// --- Construction ---

void TMevraGraphicFrame::Create()
{
    // The order matters: the base call makes the frame through CreateFrame, BindInterpret needs
    // the device and the interpret, and BindBitmap needs the device and the frame. AfterCreate
    // finds everything connected.
    TMevraFrame::Create();
    CreateDevice();
    CreateInterpret();
    BindInterpret();
    BindBitmap();
    AfterCreate();
}

void TMevraGraphicFrame::Destroy()
{
    // Retired envelopes were removed from the tool's elements, so they have to be freed here
    // explicitly.
    FreeRetired();
    ReleaseBitmap();
    TMevraFrame::Destroy();
}

void TMevraGraphicFrame::CreateFrame()
{
    // The base version is not called, as it would create a second, plain frame.
    auto* frame = new TMevraGraphic_Frame();
    frame->SetTool(this);
    SetFrame(frame);
    // Until a dialog or control takes it, the application keeps it, so it goes at exit at the latest.
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(frame);
}

TMevraGraphic_Frame* TMevraGraphicFrame::GetGraphicFrame() const
{
    // Gives null when there is no frame or when SetFrame was given a widget of another kind, so
    // callers test the result.
    return dynamic_cast<TMevraGraphic_Frame*>(GetFrame());
}

void TMevraGraphicFrame::CreateDevice()
{
    SetDevice(kernel::NewElement<TImageCanvasDevice>());
}

void TMevraGraphicFrame::BindBitmap()
{
    // A derived tool may create a device that is not a bitmap device; then nothing is bound.
    auto* device = dynamic_cast<TBitmapDevice*>(GetDevice());
    if (TMevraGraphic_Frame* frame = GetGraphicFrame(); frame && device)
        device->SetBitmap(&frame->GetImage()->GetBitmap());
}

void TMevraGraphicFrame::ReleaseBitmap()
{
    // Runs both from the frame's destructor and from Destroy, whichever comes first; a repeated
    // call just sets null again.
    if (auto* device = dynamic_cast<TBitmapDevice*>(GetDevice()))
        device->SetBitmap(nullptr);
}

void TMevraGraphicFrame::CreateInterpret()
{
    SetInterpret(kernel::NewElement<TUniversalInterpret>());
}

void TMevraGraphicFrame::BindInterpret()
{
    if (TInterpret* interpret = GetInterpret())
        interpret->SetDevice(GetDevice());
}

// --- Messages ---

void TMevraGraphicFrame::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The shared view handling goes first and may consume the message or clear the pointer, hence
    // the test of both below.
    TViewProperties::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    if (msg->GetMessage() == tm_SelectTool)
        SelectTool(msg, handled);
    else if (msg->GetMessage() == tm_ViewChanged)
        handled = true;
}

void TMevraGraphicFrame::SelectTool(TMevraMessage*& msg, bool& handled)
{
    // Set before the checks, so a request for an unsuitable tool is consumed too and changes
    // nothing.
    handled = true;
    auto* tool = dynamic_cast<TTool*>(msg->GetData());
    // Only a tool among this frame's own elements can become active; a message without data fails
    // the cast and ends here as well.
    if (!tool || IndexOf(tool) < 0)
        return;
    // The old tool is deactivated before the new one takes its place. Choosing the tool that is
    // already active skips this but activates it again.
    if (auto* current = dynamic_cast<TInterfaceTool*>(GetActiveTool()); current && current != tool)
        current->Deactivate();
    SetActiveTool(tool);
    if (auto* chosen = dynamic_cast<TInterfaceTool*>(tool))
        chosen->Activate();
}

void TMevraGraphicFrame::on_tm_RefreshImage(TMevraMessage*&, bool& handled)
{
    handled = true;
    if (TMevraGraphic_Frame* frame = GetGraphicFrame())
        frame->GetImage()->repaint();
}

void TMevraGraphicFrame::on_tm_ViewAll(TMevraMessage*&, bool& handled)
{
    handled = true;
    shell::FitViewTo(GetDevice(), GetInput());
    // Idle holds back only the redraw; the view has been fitted either way.
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReViewRequest);
}

void TMevraGraphicFrame::on_tm_Resize(bool& handled)
{
    handled = true;
    SetUpPage();
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReViewRequest);
}

// --- Input ---

void TMevraGraphicFrame::SetInput(TElement* input)
{
    // Only an envelope found among this tool's own elements is freed or retired; an input that
    // belongs elsewhere is merely replaced.
    if (TElement* envelope = GetInput(); envelope && IndexOf(envelope) >= 0)
    {
        // The input is cleared first, so the tool no longer refers to the envelope when it is
        // freed.
        TMevraFrame::SetInput(nullptr);
        if (TInterpret* interpret = GetInterpret(); IsBusy(interpret))
        {
            // The interpret is walking the old envelope (a new input can arrive while it pumps messages): it
            // goes once the drawing has ended, and the new input is drawn then.
            RemoveElement(envelope);
            m_retired.push_back(envelope);
            IncludeStatus(st_BREAK_AND_DOIT);
            interpret->SetBreak(true);
        }
        else
            FreeElement(envelope);
    }
    if (!input)
    {
        TMevraFrame::SetInput(nullptr);
        return;
    }
    TRectEntity* envelope = shell::WrapInEnvelope(input, *this);
    // The view is fitted to the element itself before its envelope becomes the input.
    shell::FitViewTo(GetDevice(), input);
    TMevraFrame::SetInput(envelope);
}

void TMevraGraphicFrame::on_tm_NewInput(TMevraMessage*& msg, bool& handled)
{
    handled = true;
    // The view is read before SetInput, which fits it to the new element and so overwrites centre
    // and scale.
    TPageProjection* projection = GetProjection();
    const double centerX = projection ? projection->GetCenter_X() : 0.0;
    const double centerY = projection ? projection->GetCenter_Y() : 0.0;
    const double scale = projection ? projection->GetScale() : 0.0;
    SetInput(msg->GetData());
    if (auto* active = dynamic_cast<TInterfaceTool*>(GetActiveTool()); active && active->GetShareInput())
    {
        try
        {
            // The active tool gets the bare element, not the envelope this window puts around it.
            active->SetInput(msg->GetData());
        }
        catch (...)
        {
            // The window shows its new input all the same; the protocol says why the active tool did not take it.
            kernel::ProtocolCaughtError("Aktivní nástroj nepřevzal nový vstup okna", this);
        }
    }
    // Fetched again, because taking the new input may have replaced the projection.
    projection = GetProjection();
    // A zero in either coordinate counts as no earlier view. A centre of (150, 200) is restored
    // with its scale; with (0, 200) the fitted view stays and the change of projection is
    // announced.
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
            // The view shows the new input where it fell; the protocol says why the old place was lost.
            kernel::ProtocolCaughtError("Pohled nelze vrátit na původní místo", this);
        }
        return;
    }
    shell::PostProjectionChanged(*this);
}

void TMevraGraphicFrame::SetNewThematic(TElement* element)
{
    shell::PostToSelf(*this, tm_NewInput, element);
    // Pumping here lets the queued input be taken before the property write returns.
    kernel::PumpMessages();
}

// --- Redraw and its completion ---

void TMevraGraphicFrame::DoIt()
{
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReView);
}

void TMevraGraphicFrame::Redraw(TMevraMessage*& msg, bool& handled, bool byElement)
{
    // While an earlier drawing runs, DrawAgainOnceDrawn arranges the repeat and this request ends.
    // Idle is tested first, so an idle tool arranges none.
    if (GetIdle() || DrawAgainOnceDrawn())
        return;
    shell::SetCopyPen(GetDevice());
    // Drawing and pumping both process messages, and one of them may free this tool. The guard is
    // therefore tested after each, before any member is used.
    kernel::Alive self(this);
    if (byElement)
        TMevraFrame::on_tm_ReViewByElement(msg, handled);
    else
        TMevraFrame::on_tm_ReView(msg, handled);
    if (!self)
        return;
    // After a full redraw the active tool has to draw its own content over the fresh picture.
    // Redrawing a single element leaves that out.
    if (!byElement)
        if (auto* active = dynamic_cast<TInterfaceTool*>(GetActiveTool()))
            kernel::NewElement<TMevraMessage>(tm_ReView, this, active, nullptr, false)->Post();
    if (TMevraGraphic_Frame* frame = GetGraphicFrame())
        frame->GetImage()->update();
    kernel::PumpMessages();
    if (!self)
        return;
    // Completion is reported last, after the pump has given the active tool's redraw its turn.
    shell::PostDoneToMainTool(*this);
}

void TMevraGraphicFrame::on_tm_ReView(TMevraMessage*& msg, bool& handled)
{
    Redraw(msg, handled, false);
}

void TMevraGraphicFrame::on_tm_ReViewByElement(TMevraMessage*& msg, bool& handled)
{
    Redraw(msg, handled, true);
}

void TMevraGraphicFrame::OnDrawingEnd(TInterpret& interpret)
{
    // An end can be reported while the interpret is still busy; the envelopes then wait for a
    // later end.
    if (!interpret.GetBusy())
        FreeRetired();
}

void TMevraGraphicFrame::FreeRetired()
{
    std::vector<TElement*> retired;
    // The list is emptied before anything is freed, so a nested call cannot free the same envelope
    // twice.
    retired.swap(m_retired);
    for (TElement* envelope : retired)
        kernel::Free(envelope);
}

void TMevraGraphicFrame::CloseNow(TMevraMessage*& msg, bool& handled)
{
    // Naming the base keeps this from entering an overriding quit handler again.
    TMevraFrame::on_tm_QuitTask(msg, handled);
}

// --- Cursor and keys ---

std::int32_t TMevraGraphicFrame::GetCursor()
{
    TMevraGraphic_Frame* frame = GetGraphicFrame();
    return frame ? frame->GetImage()->GetCursorNumber() : 0;
}

void TMevraGraphicFrame::SetCursor(std::int32_t cursor)
{
    TMevraGraphic_Frame* frame = GetGraphicFrame();
    if (!frame)
        return;
    // During a drag only the drag cursor changes. GetCursor reads the normal cursor number in
    // either case.
    if (frame->GetImage()->IsDragging())
        frame->GetImage()->SetDragCursorNumber(cursor);
    else
        frame->GetImage()->SetCursorNumber(cursor);
}

void TMevraGraphicFrame::on_tm_CursorChange(TMevraMessage*& msg, bool&)
{
    // The handled flag is left alone, here and in on_tm_KeyDown, so these handlers do not mark the
    // message as consumed.
    if (auto* event = dynamic_cast<TMevraCursorEvent*>(msg))
        SetCursor(event->GetCursor());
}

void TMevraGraphicFrame::on_tm_KeyDown(TMevraMessage*& msg, bool&)
{
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key || GetIdle())
        return;
    switch (key->GetKey())
    {
    case shell::kKeyEscape:
        // The break goes through the message queue, whereas SetBreakReView calls BreakDrawing
        // directly.
        shell::PostToSelf(*this, tm_Break);
        break;
    case shell::kKeyF5:
        // F5 and F6 pass opposite factors: 0.5 x 2.0 = 1.
        ScaleView(0.5);
        break;
    case shell::kKeyF6:
        ScaleView(2.0);
        break;
    default:
        break;
    }
}

// --- Redraw properties ---

void TMevraGraphicFrame::SetBreakReView(bool)
{
    // The assigned value is ignored, so writing false breaks the drawing too, and idle is not
    // consulted.
    BreakDrawing();
}

void TMevraGraphicFrame::SetElementForReView(TElement* element)
{
    // The element travels as the data of the redraw message, while DoIt posts the same message
    // without data.
    if (!GetIdle())
        shell::PostToSelf(*this, tm_ReView, element);
}

void TMevraGraphicFrame::SetElementForKillReView(TElement* element)
{
    if (!GetIdle())
        shell::PostElementReView(*this, element, true);
}
