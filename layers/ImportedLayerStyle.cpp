#include "layers/ImportedLayerStyle.h"

#include "graphics/ColorNumbers.h"

namespace lumaro {

namespace {

/// Znacka of an area: filled in its colour (a hatch code from 1000 on would hatch it).
constexpr std::int32_t kFilledArea = 1;
/// Znacka of a line or point: a thin solid line, a cross of 11 pixels.
constexpr std::int32_t kPlain = 0;

std::int32_t Code(int red, int green, int blue)
{
    return WinColorToDunelW(graphics::RgbColor(red, green, blue));
}

} // namespace

ImportedStyle DefaultImportedStyle(ImportedShape shape)
{
    switch (shape)
    {
    case ImportedShape::Area:
        return {Code(0, 255, 255), kFilledArea};
    case ImportedShape::Line:
        return {Code(255, 0, 0), kPlain};
    case ImportedShape::Point:
        break;
    }
    return {Code(255, 0, 255), kPlain};
}

} // namespace lumaro
