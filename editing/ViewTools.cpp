/*
 * Turns mouse and key messages into changes of a graphic window's projection. The zoom tool keeps
 * two pixel corners, shows them as a rubber rectangle during the drag and fits the view to them at
 * the end; the pan tool shifts a copy of the picture and moves the projection centre on the drop.
 * Both announce the change through PostViewChanged and give the window back with
 * HandBackToFlashTool. Waiting messages run inside several handlers and may end the tool, hence
 * the kernel::Alive guards.
 */
#include "editing/ViewTools.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/TBitmapDevice.h"
#include "device/TDevice.h"
#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/MessagePump.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/RubberRectangle.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kLeftButton = 0;
constexpr std::uint16_t kKeyEscape = 27;
constexpr std::uint16_t kKeyF5 = 116;
constexpr std::uint16_t kKeyF6 = 117;

TImageCanvasDevice* ImageDevice(TInterfaceTool& tool)
{
    return dynamic_cast<TImageCanvasDevice*>(tool.GetDevice());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TStandardViewer, TInterfaceTool);
QUORDA_DEFINE_ELEMENT_CLASS(TShiftImage, TInterfaceTool);

namespace editing {

void HandBackToFlashTool(TInterfaceTool& tool)
{
    if (!tool.GetCanBeFlash() || !tool.GetFlashTool())
        return;
    // The guard is taken before the pump, since a waiting message may delete the tool. The partner
    // is fetched again afterwards because the same messages may have replaced or cleared it.
    kernel::Alive self(&tool);
    kernel::PumpMessages();
    if (!self)
        return;
    if (TInterfaceTool* partner = tool.GetFlashTool())
        tool.PostMsgToOwners(tm_SelectTool, partner);
}

void PostViewChanged(TInterfaceTool& tool, TElement* data)
{
    tool.PostMsgToOwners(tm_ReViewRequest, data);
    TDevice* device = tool.GetDevice();
    tool.PostMsgToOwners(tm_ViewChanged, device ? device->GetProjection() : nullptr);
}

} // namespace editing

// --- Zoom ---

void TStandardViewer::RegisterCursors()
{
    SetNextCursorName("WAIT");
}

// Works as a toggle under the rubber pen: drawing the same corners a second time takes the
// rectangle off. Callers set that pen first and change the corners only after the old rectangle is
// erased.
void TStandardViewer::DrawRectangle()
{
    shell::DrawPixelRectangle(GetDevice(), m_x1, m_y1, m_x2, m_y2);
    PostMsgToOwners(tm_RefreshImage);
}

void TStandardViewer::on_tm_KeyDown(TMevraMessage*& msg, bool& handled)
{
    auto* key = dynamic_cast<TMevraKeyEvent*>(msg);
    if (!key)
        return;
    switch (key->GetKey())
    {
    case kKeyEscape:
        PostMsgToOwners(tm_Break);
        break;
    case kKeyF5:
    case kKeyF6:
        // The scale is a denominator: from 1000, F5 goes to 500 and shows less ground in more
        // detail, F6 goes to 2000. A scale of zero or below is left as it is.
        if (GetDevice() && GetDeviceScale() > 0)
            SetDeviceScale(key->GetKey() == kKeyF5 ? GetDeviceScale() / 2.0 : GetDeviceScale() * 2.0);
        editing::PostViewChanged(*this);
        break;
    default:
        return;
    }
    handled = true;
}

void TStandardViewer::on_tm_MouseDown(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    const bool left = mouse && mouse->GetButton() == kLeftButton;
    // The press corner is taken before pending messages run: the drag that follows may already wait among them.
    if (left)
    {
        m_x1 = m_x2 = mouse->GetX();
        m_y1 = m_y2 = mouse->GetY();
        m_shown = false;
    }
    kernel::Alive self(this);
    kernel::PumpMessages();
    if (!self)
        return;
    PostMsgToOwners(tm_Break);
    handled = left;
}

void TStandardViewer::on_tm_StartDrag(TMevraMessage*&, bool& handled)
{
    kernel::PumpMessages();
    handled = true;
}

void TStandardViewer::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    handled = true;
    if (!mouse)
        return;
    shell::SetRubberPen(GetDevice());
    // With the press at (10, 10), a move to (40, 30) draws the first rectangle. The next move to
    // (50, 35) draws 10, 10, 40, 30 again to erase it, and only then stores the new corner.
    if (m_shown)
        DrawRectangle();
    m_x2 = mouse->GetX();
    m_y2 = mouse->GetY();
    DrawRectangle();
    m_shown = true;
}

void TStandardViewer::on_tm_EndDrag(TMevraMessage*&, bool& handled)
{
    handled = true;
    // A drag that never moved drew no rectangle: its release centres the view instead (the window sends it).
    if (!m_shown)
        return;
    kernel::Alive self(this);
    shell::SetRubberPen(GetDevice());
    // Erased before the pump: if a waiting message repainted the picture, this second drawing
    // would add a rectangle instead of removing one.
    DrawRectangle();
    m_shown = false;
    kernel::PumpMessages();
    if (!self)
        return;
    TDevice* device = GetDevice();
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmCopy), graphics::clBlack, 1);
    if (TPageProjection* projection = device ? device->GetProjection() : nullptr)
    {
        // The drag may run in any direction: from (80, 60) to (20, 10) gives left 20, top 10,
        // right 80, bottom 60.
        const std::int32_t left = std::min(m_x1, m_x2);
        const std::int32_t right = std::max(m_x1, m_x2);
        const std::int32_t top = std::min(m_y1, m_y2);
        const std::int32_t bottom = std::max(m_y1, m_y2);
        // A rectangle without width or height has no view to fit: the view stays.
        if (right > left && bottom > top)
            projection->SetModelView(projection->GetModelRect(left, top, right, bottom));
    }
    editing::PostViewChanged(*this);
    // Comes last, as the tool may be gone when this returns.
    editing::HandBackToFlashTool(*this);
}

void TStandardViewer::on_tm_MouseUp(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    if (!mouse || mouse->GetButton() != kLeftButton)
        return;
    handled = true;
    TDevice* device = GetDevice();
    shell::SetPen(device, static_cast<int>(graphics::PenMode::pmCopy), graphics::clBlack, 1);
    if (TPageProjection* projection = device ? device->GetProjection() : nullptr)
        projection->SetCenterPoint(projection->GetModelPoint(mouse->GetX(), mouse->GetY()));
    editing::PostViewChanged(*this);
    editing::HandBackToFlashTool(*this);
}

// --- Pan ---

TShiftImage::TShiftImage() = default;
// Defined here, where device::Bitmap is complete: the header only declares it, and unique_ptr
// needs the full type to delete the copy.
TShiftImage::~TShiftImage() = default;

void TShiftImage::RegisterCursors()
{
    SetNextCursorName("HANDFLAT");
    SetNextCursorName("HANDGRAB");
}

void TShiftImage::on_tm_StartDrag(TMevraMessage*&, bool& handled)
{
    handled = true;
    // Cleared before the device check, so a drag that cannot start keeps no older copy, and
    // on_tm_DragOver returns early for it.
    m_picture.reset();
    m_firstMove = true;
    TImageCanvasDevice* device = ImageDevice(*this);
    if (!device || !device->GetBitmap())
        return;
    const device::Bitmap* source = device->GetBitmap();
    // The moves paint over the device's own picture, so each of them draws from this untouched
    // copy.
    m_picture = std::make_unique<device::Bitmap>(source->GetWidth(), source->GetHeight());
    m_picture->GetCanvas().Draw(0, 0, source);
    SetCursorIndex(1);
}

void TShiftImage::on_tm_DragOver(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    handled = true;
    TImageCanvasDevice* device = ImageDevice(*this);
    if (!mouse || !device || !m_picture || !device->GetCanvas())
        return;
    const std::int32_t x = mouse->GetX();
    const std::int32_t y = mouse->GetY();
    // The pan is measured from the first move, not from the press; nothing is painted until the
    // second.
    if (m_firstMove)
    {
        m_startX = x;
        m_startY = y;
        m_firstMove = false;
    }
    else
    {
        device::Canvas& canvas = *device->GetCanvas();
        const TRect clip = canvas.GetClipRect();
        graphics::Brush brush;
        brush.color = device->GetPage() ? device->GetPage()->GetColor() : graphics::clWhite;
        brush.style = graphics::BrushStyle::bsSolid;
        canvas.SetBrush(brush);
        // Only the strips that this step uncovered: the rest is either still page colour or picture.
        if (m_startX < x)
        {
            // With start 100, last position 110 and now 130, the picture begins at column 30;
            // columns 0 to 10 were filled by the step before, and the strip covers 10 to 30. On a
            // step back to 120 the max gives a strip of no width, and the picture itself covers
            // the ground again.
            const std::int32_t right = x - m_startX;
            canvas.FillRect(TRect{right - std::max(x - m_lastX, 0), 0, right, clip.Bottom});
        }
        else
        {
            const std::int32_t left = clip.Right + x - m_startX;
            canvas.FillRect(TRect{left, 0, left + std::max(m_lastX - x, 0), clip.Bottom});
        }
        if (m_startY < y)
        {
            const std::int32_t bottom = y - m_startY;
            canvas.FillRect(TRect{0, bottom - std::max(y - m_lastY, 0), clip.Right, bottom});
        }
        else
        {
            const std::int32_t top = clip.Bottom + y - m_startY;
            canvas.FillRect(TRect{0, top, clip.Right, top + std::max(m_lastY - y, 0)});
        }
        canvas.Draw(x - m_startX, y - m_startY, m_picture.get());
        PostMsgToOwners(tm_RefreshImage);
    }
    m_lastX = x;
    m_lastY = y;
}

void TShiftImage::on_tm_DragDrop(TMevraMessage*& msg, bool& handled)
{
    auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg);
    handled = true;
    TImageCanvasDevice* device = ImageDevice(*this);
    if (!mouse || !device)
        return;
    TPageProjection* projection = device->GetProjection();
    if (projection && !m_firstMove)
    {
        // A drop 40 pixels right and 10 down at 2 model units per pixel gives dx 80 and dy 20, so
        // a centre of (1000, 1000) becomes (920, 1020): the centre moves against the drag.
        const double dx = projection->GetModelLength(mouse->GetX() - m_startX);
        const double dy = projection->GetModelLength(mouse->GetY() - m_startY);
        // Window rows grow downward, model y upward.
        const double centerX = projection->GetCenter_X() - dx;
        const double centerY = projection->GetCenter_Y() + dy;
        projection->SetCenterX(centerX);
        projection->SetCenterY(centerY);
    }
    if (GetCanBeFlash())
        if (TInterfaceTool* partner = GetFlashTool())
            partner->FlashViewChanged();
    editing::PostViewChanged(*this, GetInput());
}

void TShiftImage::on_tm_EndDrag(TMevraMessage*&, bool& handled)
{
    handled = true;
    m_picture.reset();
    SetCursorIndex(0);
    editing::HandBackToFlashTool(*this);
}
