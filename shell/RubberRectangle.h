#pragma once

#include <cstdint>

class TDevice;

namespace shell {

/// The zoom rectangle's pen: exclusive-or, green, 3 pixels, so drawing the same rectangle again takes it away.
void SetRubberPen(TDevice* device);

/// The outline of the pixel rectangle with corners (x1, y1) and (x2, y2), drawn with the device's current pen.
void DrawPixelRectangle(TDevice* device, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

} // namespace shell
