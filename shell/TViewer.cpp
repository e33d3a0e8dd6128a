/*
 * Turns mouse and key messages into changes of the device's view and scale. A left press fixes one
 * corner and draws the first outline, moves redraw it, and the release erases it, changes the
 * projection and asks the owners for a new view. The handlers share the corner fields and
 * m_rubberShown; since drawing is a toggle, the corners may change only while the outline is off
 * the image.
 */
#include "shell/TViewer.h"

#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TTypeElement.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/RubberRectangle.h"

namespace {

/// A rectangle no larger than this each way is a click.
constexpr std::int32_t kClickSize = 2;
constexpr std::uint8_t kLeftButton = 0;
constexpr std::uint8_t kLeftButtonHeld = 1u << 3;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TViewer, TInterfaceTool);

void TViewer::Create()
{
    TInterfaceTool::Create();
    SetName(kName);
}

void TViewer::RegisterCursors()
{
    GetCursorList()->AddElement(kernel::NewElement<TIntegerElement>(std::string(kName), kCursor));
}

void TViewer::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key)
        return;
    switch (key->GetKey())
    {
    case shell::kKeyEscape:
        shell::PostToSelf(*this, tm_Break);
        break;
    case shell::kKeyF5:
        SetDeviceScale(GetDeviceScale() / 2.0);
        shell::PostToSelf(*this, tm_ReViewRequest);
        break;
    case shell::kKeyF6:
        SetDeviceScale(GetDeviceScale() * 2.0);
        shell::PostToSelf(*this, tm_ReViewRequest);
        break;
    default:
        break;
    }
    // The window applies the key as well.
    handled = false;
}

void TViewer::DrawRubber()
{
    // Without a device the flag is not flipped, so after a press it stays false and the moves that
    // follow draw nothing.
    TDevice* device = GetDevice();
    if (!device)
        return;
    shell::DrawPixelRectangle(device, m_left, m_top, m_right, m_bottom);
    m_rubberShown = !m_rubberShown;
    PostMsgToOwners(tm_RefreshImage);
}

void TViewer::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    // The pumped messages may destroy this tool, so self is tested before any member is used
    // again.
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    // Posted for a press of any button, before the left button is singled out.
    PostMsgToOwners(tm_Break);
    if (!mouse || mouse->GetButton() != kLeftButton)
        return;
    handled = true;
    // The click that activates the window starts no rectangle: its release would not take it away.
    if (!mouse->GetWindowActive())
        return;
    shell::SetRubberPen(GetDevice());
    m_left = m_right = mouse->GetX();
    m_top = m_bottom = mouse->GetY();
    m_rubberShown = false;
    DrawRubber();
}

void TViewer::on_tm_MouseMove(TMevraMessage*& msg, bool&)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || !mouse->GetWindowActive() || !(mouse->GetShift() & kLeftButtonHeld) || !m_rubberShown)
        return;
    // Erases with the old corners first; changing them before this call would leave the old
    // outline on the image.
    DrawRubber();
    m_right = mouse->GetX();
    m_bottom = mouse->GetY();
    DrawRubber();
}

void TViewer::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || mouse->GetButton() != kLeftButton)
    {
        handled = false;
        return;
    }
    handled = true;
    if (!mouse->GetWindowActive())
        return;
    if (m_rubberShown)
        DrawRubber();
    // Ends the exclusive-or pen set at the press, so that later drawing does not invert the image.
    shell::SetPen(GetDevice(), static_cast<int>(graphics::PenMode::pmCopy), graphics::clBlack, 1);
    TDevice* device = GetDevice();
    TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (projection)
    {
        try
        {
            // One side over 2 is enough: from (100, 100) to (103, 101) zooms, to (102, 102)
            // centres. The zoom takes the corner of the last move, the centring the release
            // position.
            if (m_right - m_left > kClickSize || m_bottom - m_top > kClickSize)
                projection->SetModelView(projection->GetModelRect(m_left, m_top, m_right, m_bottom));
            else
                projection->SetCenterPoint(projection->GetModelPoint(mouse->GetX(), mouse->GetY()));
        }
        catch (...)
        {
            // The view stays; the protocol says why.
            kernel::ProtocolCaughtError("Nástroj " + GetName() + ": pohled nelze změnit", this);
        }
    }
    // Posted even when the projection is missing or refused the change.
    PostMsgToOwners(tm_ReViewRequest);
}
