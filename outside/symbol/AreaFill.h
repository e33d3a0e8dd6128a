#pragma once

#include "graphics/DrawingTools.h"
#include "kernel/TElement.h"

#include <cstdint>

class TAreaElement;
class TDevice;
class TPlosneZnacky;

/**
 * The drawing of an area map object by its symbol number, shared by every interpret that draws areas: symbols from
 * kFirstHatchCode up are hatches of the hatch library, smaller positive ones a fill in the object's colour with a
 * black outline, 0 and below nothing. An override colour fills every area without outline, whatever its symbol.
 */
namespace symbol {

inline constexpr std::int32_t kFirstHatchCode = 1000;

/// What one area is drawn with.
struct AreaLook
{
    bool useColor = false;        ///< fill with `color` and no outline
    graphics::Color color = 0;    ///< a colour value, not a colour number
    std::int32_t symbol = 0;      ///< the symbol number in force (the object's or an override)
    std::int32_t colorNumber = 0; ///< the object's colour number (palette)
};

/// The hatch library of the symbol folder ("Srafy.txt"), drawing on `device`. A missing or broken file gives an
/// empty library (and the library's protocol line).
kernel::ElementPtr<TPlosneZnacky> LoadAreaHatches(TDevice* device);

/// Hatches the rings of `area` (its holes cut out) with hatch `code` in `color`. Nothing for an area that is itself
/// a hole, nor without a library or a hatch of that code.
void HatchArea(TDevice& device, TPlosneZnacky* hatches, TAreaElement& area, std::int32_t code, graphics::Color color);

/**
 * Draws one area (not a multi-area: its parts one by one) by its look; `hatches` may be null. An area pieced of
 * line chains is drawn through a plain copy of its rings, made for the drawing and freed after it, and never gets
 * an outline: its lines are drawn on their own. Failures of the drawing reach the caller.
 */
void DrawAreaByLook(TDevice& device, TPlosneZnacky* hatches, TAreaElement& area, const AreaLook& look);

} // namespace symbol
