#pragma once

#include "graphics/DrawingTools.h"

#include <cstdint>

// The drawing tools of a device's surface. The plain values (colour, pen, brush, font and their styles) live in
// graphics/, where spatial elements keep them too; devices know them by their device:: names. The picture a
// device can draw is the devices' own.

namespace device {

using graphics::Brush;
using graphics::BrushStyle;
using graphics::clBlack;
using graphics::clWhite;
using graphics::Color;
using graphics::Font;
using graphics::FontPitch;
using graphics::FontStyle;
using graphics::FontStyles;
using graphics::kBrushStyleIds;
using graphics::kDefaultCharset;
using graphics::kFontPitchIds;
using graphics::kFontStyleIds;
using graphics::kPenModeIds;
using graphics::kPenStyleIds;
using graphics::Pen;
using graphics::PenMode;
using graphics::PenStyle;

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
