#pragma once

#include "graphics/GeometryTypes.h"

#include <cstdint>

class TDevice;

/**
 * Between a graphic window's pixels and the map: interactive tools get mouse positions in window pixels and give
 * tolerances and feedback sizes in pixels, and turn both into model values through the device's page projection
 * when they use them.
 */
namespace editing {

/// The model point under the pixel (x, y); a turned view's point is turned back, as the device turns every point
/// it draws. (0, 0) without a device or projection.
TDoubleCoord ModelPointOfPixel(const TDevice* device, std::int32_t x, std::int32_t y);

/// The model length of `pixels` window pixels (the larger of the two model-per-pixel factors); 0 without a device
/// or projection.
double ModelLengthOfPixels(const TDevice* device, double pixels);

} // namespace editing
