#pragma once

#include "graphics/DrawingTools.h"

#include <cstdint>

// The drawing tools of a device's surface. The plain values (colour, pen, brush, font and their styles) live in
// graphics/, where spatial elements keep them too, and are named there (graphics::Pen, graphics::Color); the
// picture a device can draw is the devices' own.

namespace device {

/**
 * A picture a device can draw (a bitmap, an image read from a file). The devices that draw pictures know the
 * concrete kinds; the drawing operations only pass it on and never take ownership.
 */
class Graphic
{
public:
    virtual ~Graphic() = default;
    /// The picture's size in its own pixels.
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
};

} // namespace device
