/*
 * Checks the conversions between Windows colours, packed negative colour codes and palette
 * indexes. A code is minus (red * 1024 + green * 32 + blue) with levels from 0 to 31, while a
 * number from 0 up is an index into SystemColorPalette. The first tests need no palette; later
 * ones install one for their own scope, and two require that none is installed, so no test may
 * leave one behind.
 */
#include "graphics/ColorNumbers.h"

#include "PaletteSupport.h"

#include "graphics/TColorPalette.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

using graphics::RgbColor;

namespace {

struct CodeRow
{
    const char* name;
    std::int32_t code;
    std::int32_t color;
};

// Levels grow in steps of 8, so 1 gives 8 and 16 gives 128, but the highest level, 31, gives 255
// and not 248, which makes -32767 pure white.
const CodeRow kCodeRows[] = {
    {"brightest_is_white", -32767, 0xFFFFFF},
    {"blue_only", -31, RgbColor(0, 0, 255)},
    {"lowest_red_step", -1024, RgbColor(8, 0, 0)},
    {"lowest_green_step", -32, RgbColor(0, 8, 0)},
    {"lowest_blue_step", -1, RgbColor(0, 0, 8)},
    {"middle_grey", -(16 * 1024 + 16 * 32 + 16), RgbColor(128, 128, 128)},
    {"zero_is_black", 0, 0},
    {"positive_is_black", 5, 0},
};

} // namespace

TEST(ColorNumbers, CodesExpandToWindowsColours)
{
    for (const CodeRow& row : kCodeRows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DunelWtoWinColor(row.code), row.color);
    }
    // The code just below white: its magnitude, 32768, no longer fits the three five-bit levels.
    EXPECT_THROW(DunelWtoWinColor(-32768), ERangeError);
}

TEST(ColorNumbers, ColoursPackToTheirTopFiveBits)
{
    // Each channel loses its low three bits: 167 becomes 20, 15 becomes 1 and 250 becomes 31. The
    // byte above blue takes no part.
    const CodeRow rows[] = {
        {"white", -32767, 0xFFFFFF},
        {"black", 0, 0},
        {"blue", -31, RgbColor(0, 0, 255)},
        {"red_step", -1024, RgbColor(8, 0, 0)},
        {"below_one_step_is_black", 0, RgbColor(7, 7, 7)},
        {"low_bits_dropped", -(20 * 1024 + 1 * 32 + 31), RgbColor(167, 15, 250)},
        {"bits_above_blue_ignored", -32767, static_cast<std::int32_t>(0x02FFFFFF)},
    };
    for (const CodeRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinColorToDunelW(row.color), row.code);
    }
}

TEST(ColorNumbers, EveryCodeSurvivesTheWayThroughAColour)
{
    // Zero and positive codes are left out, since positive ones all give black and could not come
    // back. The assertion stops at the first failure instead of reporting thousands.
    for (std::int32_t code = -32767; code <= -1; ++code)
        ASSERT_EQ(WinColorToDunelW(DunelWtoWinColor(code)), code) << code;
}

TEST(ColorNumbers, NumbersIndexTheSystemPaletteOrCarryACode)
{
    palettes::ScopedSystemPalette palette;
    // 65536 must give black, not the white of entry 0 that its low sixteen bits would select.
    const CodeRow rows[] = {
        {"first_entry_white", 0, 0xFFFFFF},      {"entry_1", 1, 0x800000},
        {"last_entry_silver", 15, 0xC0C0C0},     {"past_the_last_entry_black", 16, 0},
        {"far_past_the_end_black", 65536, 0},    {"code_white", -32767, 0xFFFFFF},
        {"code_blue", -31, RgbColor(0, 0, 255)}, {"code_red_step", -1024, RgbColor(8, 0, 0)},
    };
    for (const CodeRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DejBarvicku(row.code), row.color);
    }
    palette->PutColor(15, RgbColor(1, 2, 3));
    EXPECT_EQ(DejBarvicku(15), RgbColor(1, 2, 3)) << "the palette is read at each call";
}

TEST(ColorNumbers, NumbersGiveTheirPackedCodes)
{
    palettes::ScopedSystemPalette palette;
    EXPECT_EQ(DejBarvickuDunelW(-5), -5);
    EXPECT_EQ(DejBarvickuDunelW(-32767), -32767);
    EXPECT_EQ(DejBarvickuDunelW(0), -32767) << "white";
    EXPECT_EQ(DejBarvickuDunelW(1), -16) << "0x800000 is blue 128";
    EXPECT_EQ(DejBarvickuDunelW(13), 0) << "black";
    EXPECT_EQ(DejBarvickuDunelW(16), 0) << "past the last entry";
}

TEST(ColorNumbers, NumbersOutsideTheSixteenBitRangeAreRefused)
{
    palettes::ScopedSystemPalette palette;
    // Being above 32767 is not enough to be refused: 65536 gives black in the palette test above.
    for (std::int32_t number : {32768, 40000, -32768, -32769, -65536, -100000})
    {
        SCOPED_TRACE(number);
        EXPECT_THROW(DejBarvicku(number), ERangeError);
        if (number != -32768)
            EXPECT_THROW(DejBarvickuDunelW(number), ERangeError);
    }
    EXPECT_EQ(DejBarvickuDunelW(-32768), -32768) << "a code is handed on as it is";
}

TEST(ColorNumbers, WithoutASystemPaletteIndexesAreBlack)
{
    // Codes carry their own colour and still work without a palette; only indexes fall back to
    // black.
    ASSERT_EQ(SystemColorPalette, nullptr);
    EXPECT_EQ(DejBarvicku(0), 0);
    EXPECT_EQ(DejBarvickuDunelW(0), 0);
    EXPECT_EQ(DejBarvicku(-31), RgbColor(0, 0, 255));
}

TEST(ColorNumbers, PackedCodesGiveTheNearestPaletteEntry)
{
    palettes::ScopedSystemPalette palette;
    // Only negative codes are matched by colour. Code -15 expands to blue 120, which is 8 away
    // from entry 1's blue 128 and 135 away from entry 8's 255.
    const struct
    {
        const char* name;
        std::int32_t number;
        std::int32_t index;
    } rows[] = {
        {"an_index_stays", 9, 9},
        {"past_the_last_entry_stays", 40, 40},
        {"code_white_is_entry_0", -32767, 0},
        {"code_blue_is_entry_8", -31, 8},                       // 0xFF0000 is blue 255
        {"code_near_navy_is_entry_1", -15, 1},                  // blue 120 beside 0x800000
        {"code_red_is_entry_11", WinColorToDunelW(0x0000FF), 11},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PaletteNumber(row.number), row.index);
    }
    palette->PutColor(3, RgbColor(0, 0, 255));
    EXPECT_EQ(PaletteNumber(-31), 3) << "of equally near entries the first";
}

TEST(ColorNumbers, WithoutAPaletteAPackedCodeStays)
{
    ASSERT_EQ(SystemColorPalette, nullptr);
    EXPECT_EQ(PaletteNumber(-31), -31);
    // The range is checked even when there is no palette to search.
    EXPECT_THROW(PaletteNumber(-70000), ERangeError);
}
