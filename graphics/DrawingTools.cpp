#include "graphics/DrawingTools.h"

#include <cmath>

namespace graphics {

// Both conversions round halves away from zero, as the platform's multiply-divide does.

std::int32_t Font::GetSize() const
{
    if (pixelsPerInch == 0)
        return 0;
    return -static_cast<std::int32_t>(std::lround(static_cast<double>(height) * 72.0 / pixelsPerInch));
}

void Font::SetSize(std::int32_t size)
{
    height = -static_cast<std::int32_t>(std::lround(static_cast<double>(size) * pixelsPerInch / 72.0));
}

} // namespace graphics
