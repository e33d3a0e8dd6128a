#pragma once

#include <cstdint>

/**
 * Colour numbers, the small integers in which map objects carry their colour (as the Dunel block format stores
 * them), and their conversion to Windows colour values 0x00BBGGRR (red in the low byte).
 *
 * A colour number 0..32767 indexes the system palette (graphics/TColorPalette.h); −1..−32767 is a packed 15-bit
 * code −(R5·1024 + G5·32 + B5) of the top five bits of each component. Black packs to 0, which reads as palette
 * index 0, so a code cannot express black; −32768 is no code at all. Numbers outside the 16-bit range and the
 * code −32768 raise ERangeError (graphics/ColorErrors.h).
 */
namespace graphics {

/// The Windows colour value of the three components.
constexpr std::int32_t RgbColor(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

constexpr int RedOf(std::int32_t color)
{
    return color & 0xFF;
}
constexpr int GreenOf(std::int32_t color)
{
    return (color >> 8) & 0xFF;
}
constexpr int BlueOf(std::int32_t color)
{
    return (color >> 16) & 0xFF;
}

} // namespace graphics

/// The colour of a packed code: a code ≥ 0 gives black; otherwise each 5-bit component times 8, with 248 taken as
/// 255 so that the brightest code is white. Codes below −32767 raise ERangeError.
std::int32_t DunelWtoWinColor(std::int32_t code);

/// The packed code of a colour (its top five bits per component), −32767..0; black gives 0. Bits above the
/// blue byte are ignored.
std::int16_t WinColorToDunelW(std::int32_t color);

/// The Windows colour of a colour number: a code (bit 15 set) through DunelWtoWinColor, else the colour of that
/// entry of the system palette, black past its last entry or without a system palette. Numbers outside
/// −32768..32767 with bit 15 set, and negative numbers without it, raise ERangeError.
std::int32_t DejBarvicku(std::int32_t number);

/// The packed code of a colour number: a code (bit 15 set) as it is, else the code of the palette colour (0 past
/// the last entry). Range errors as DejBarvicku.
std::int16_t DejBarvickuDunelW(std::int32_t number);

/// The palette index of a colour number: an index as it is; a packed code (bit 15 set) the index of the system
/// palette's entry nearest to its colour (the first of equals), or the code itself without a palette to choose
/// from. Range errors as DejBarvicku.
std::int32_t PaletteNumber(std::int32_t number);
