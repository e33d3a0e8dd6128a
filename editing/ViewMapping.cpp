/*
 * Converts window pixels into map points and lengths through the device's page projection, with
 * zeros when there is none.
 */
#include "editing/ViewMapping.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"

namespace editing {

TDoubleCoord ModelPointOfPixel(const TDevice* device, std::int32_t x, std::int32_t y)
{
    const TPageProjection* projection = device ? device->GetProjection() : nullptr;
    if (!projection)
        return {0.0, 0.0};
    TDoubleCoord point = projection->GetModelPoint(x, y);
    // Changes both coordinates in place, so it must follow the projection step.
    device->TransformOut(point.X, point.Y);
    return point;
}

double ModelLengthOfPixels(const TDevice* device, double pixels)
{
    const TPageProjection* projection = device ? device->GetProjection() : nullptr;
    return projection ? projection->GetModelLength(pixels) : 0.0;
}

} // namespace editing
