/*
 * Draws crosses and labels on a device in page pixels. XorCross and PointCross hold a ScopedPen
 * while Lines draws, whereas PointLabel saves and restores the font itself. CrossHair relies on
 * XOR: a second drawing at the same place erases the first, so its drawn flag must match the
 * screen, and Forget has to follow a redraw of the window.
 */
#include "devices/tools/DeviceDrawing.h"

#include "device/TDevice.h"
#include "kernel/TElement.h"
#include "kernel/TMevraMessage.h"

namespace devices::tools::drawing {

namespace {

/** Sets a pen on the device for its lifetime and puts the old one back. */
class ScopedPen
{
public:
    ScopedPen(TDevice& device, graphics::Pen pen) : m_device(device)
    {
        // A copy is kept, since SetPen may change what the pointer refers to. Without a current
        // pen, a default one is put back.
        if (const graphics::Pen* current = device.GetPen())
            m_previous = *current;
        device.SetPen(pen);
    }
    ~ScopedPen() { m_device.SetPen(m_previous); }
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    TDevice& m_device;
    graphics::Pen m_previous;
};

void Lines(TDevice& device, std::int32_t x, std::int32_t y, std::int32_t from, std::int32_t to)
{
    device.MoveToDevice(x + from, y);
    device.LineToDevice(x + to, y);
    device.MoveToDevice(x, y + from);
    device.LineToDevice(x, y + to);
}

} // namespace

void XorCross(TDevice& device, std::int32_t x, std::int32_t y, std::int32_t reach)
{
    ScopedPen pen(device, {clSilver, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmXor});
    Lines(device, x, y, -reach, reach + 1);
}

void PointCross(TDevice& device, std::int32_t x, std::int32_t y)
{
    ScopedPen pen(device, {graphics::clBlack, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    Lines(device, x, y, -10, 10);
}

void PointLabel(TDevice& device, std::int32_t x, std::int32_t y, const std::string& text)
{
    graphics::Font previous;
    if (const graphics::Font* current = device.GetFont())
        previous = *current;
    graphics::Font font = previous;
    font.name = "Arial";
    font.color = clRed;
    font.SetSize(20);
    device.SetFont(font);
    device.TextOutDevice(x + 5, y, text);
    device.SetFont(previous);
}

void CrossHair::Toggle(TDevice* device, TElement& tool)
{
    // Without a device the flag stays as it is, because nothing on the screen changed.
    if (!device)
        return;
    XorCross(*device, m_x, m_y, m_reach);
    m_drawn = !m_drawn;
    tool.PostMsgToOwners(tm_RefreshImage);
}

void CrossHair::MoveTo(TDevice* device, TElement& tool, std::int32_t x, std::int32_t y)
{
    // The old cross must go before the position changes; XOR at the new place could not erase it.
    if (m_drawn)
        Toggle(device, tool);
    m_x = x;
    m_y = y;
    Toggle(device, tool);
}

} // namespace devices::tools::drawing
