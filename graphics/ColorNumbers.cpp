/*
 * Converts between palette indices, packed codes and Windows colours. Functions that accept either
 * kind of number first call IsCode, which rejects bad values and selects the branch. Codes are
 * unpacked arithmetically; an index is looked up in the shared SystemColorPalette, which may be
 * null, only where its colour is needed.
 */
#include "graphics/ColorNumbers.h"

#include "graphics/TColorPalette.h"
#include "platform/Exceptions.h"

namespace {

constexpr std::int32_t kCodeBit = 0x8000;

// A number with bit 15 set is a code and must fit 16 bits; one without it is a palette index and must not be
// negative (it would index before the first entry).
bool IsCode(std::int32_t number)
{
    if ((number & kCodeBit) != 0)
    {
        // Bit 15 alone does not prove a 16-bit value: 40000 has it set too, so the range is
        // checked separately.
        if (number < -32768 || number > 32767)
            throw ERangeError();
        return true;
    }
    if (number < 0)
        throw ERangeError();
    return false;
}

std::int32_t PaletteColor(std::int32_t index)
{
    const TColorPalette* palette = SystemColorPalette;
    if (!palette || index >= palette->ElementsCount())
        return 0;
    return palette->GetColor(index);
}

int Expand5Bits(std::int32_t bits)
{
    // The mask removes the higher components that the caller's shift leaves in place.
    const int component = (bits & 31) * 8;
    return component == 248 ? 255 : component;
}

} // namespace

std::int32_t DunelWtoWinColor(std::int32_t code)
{
    if (code < -32767)
        throw ERangeError();
    if (code >= 0)
        return 0;
    const std::int32_t v = -code;
    return graphics::RgbColor(Expand5Bits(v >> 10), Expand5Bits(v >> 5), Expand5Bits(v));
}

std::int16_t WinColorToDunelW(std::int32_t color)
{
    const int r = (graphics::RedOf(color) & 0xF8) >> 3;
    const int g = (graphics::GreenOf(color) & 0xF8) >> 3;
    const int b = (graphics::BlueOf(color) & 0xF8) >> 3;
    // The largest sum is 31·1024 + 31·32 + 31 = 32767, so the negated value fits 16 bits; pure red
    // 255 gives −31744.
    return static_cast<std::int16_t>(-(r * 1024 + g * 32 + b));
}

std::int32_t DejBarvicku(std::int32_t number)
{
    if (IsCode(number))
        return DunelWtoWinColor(number);
    return PaletteColor(number);
}

std::int16_t DejBarvickuDunelW(std::int32_t number)
{
    if (IsCode(number))
        return static_cast<std::int16_t>(number);
    return WinColorToDunelW(PaletteColor(number));
}

std::int32_t PaletteNumber(std::int32_t number)
{
    if (!IsCode(number))
        return number;
    const TColorPalette* palette = SystemColorPalette;
    const std::int32_t colour = DunelWtoWinColor(number);
    std::int32_t nearest = number;
    long best = -1;
    for (int i = 0; palette && i < palette->ElementsCount(); ++i)
    {
        // Entries for which ColorAt yields nothing never compete; if all are skipped, the code
        // itself is returned.
        if (!palette->ColorAt(i))
            continue;
        const std::int32_t entry = palette->GetColor(i);
        const long dr = graphics::RedOf(entry) - graphics::RedOf(colour);
        const long dg = graphics::GreenOf(entry) - graphics::GreenOf(colour);
        const long db = graphics::BlueOf(entry) - graphics::BlueOf(colour);
        const long distance = dr * dr + dg * dg + db * db;
        // A negative best means no candidate yet, since squared distances start at 0.
        if (best < 0 || distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

