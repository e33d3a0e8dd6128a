/*
 * Sets an exclusive-or pen for a device and, in a separate call, traces a rectangle as one move
 * and four connected lines that end at the starting corner; without a device no outline is drawn.
 */
#include "shell/RubberRectangle.h"

#include "device/TDevice.h"
#include "shell/GraphicWindowSupport.h"

namespace shell {

namespace {
constexpr graphics::Color kRubberColor = 0x008000; // green
constexpr std::int32_t kRubberWidth = 3;
} // namespace

void SetRubberPen(TDevice* device)
{
    SetPen(device, static_cast<int>(graphics::PenMode::pmXor), kRubberColor, kRubberWidth);
}

void DrawPixelRectangle(TDevice* device, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    if (!device)
        return;
    device->MoveToDevice(x1, y1);
    device->LineToDevice(x2, y1);
    device->LineToDevice(x2, y2);
    device->LineToDevice(x1, y2);
    device->LineToDevice(x1, y1);
}

} // namespace shell
