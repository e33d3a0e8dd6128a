/*
 * Runs the tools for rounding, today's date and palette colours through their text properties, and
 * compares the text they answer. The surroundings are fixed first: the decimal separator for
 * rounding, a fake clock for the date, and the global palette for the colours, which the test
 * itself has to free.
 */
#include "ScriptToolScene.h"

#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/TTypeElement.h"
#include "platform/Clock.h"
#include "shell/scripttools/NumberTools.h"

#include <gtest/gtest.h>

#include <string>

using scripttools_test::MakeElement;
using scripttools_test::ScopedDecimalSeparator;
using scripttools_test::ScriptToolScene;

namespace {

TEST(TRoundTo, RoundsTheValueByDigitsTakenAsASigned8BitNumber)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    struct Row
    {
        const char* value;
        const char* digit;
        const char* expected;
    };
    // The digit is the power of ten to round to: -2 keeps hundredths and 2 rounds to hundreds.
    // Only its low eight bits count, read as signed, so 254 means -2 and 258 means 2. Halves go
    // away from zero, as -2,5 gives -3.
    const Row rows[] = {
        {"12,345", "-2", "12,35"}, {"12,345", "254", "12,35"}, {"1234,5", "2", "1200"}, {"-2,5", "0", "-3"},
        {"2,5", "0", "3"},         {"1234,5", "258", "1200"},  {"7,77", "-1", "7,8"},
    };
    for (const Row& row : rows)
    {
        auto tool = MakeElement<TRoundTo>();
        tool->SetPropertyNumber(0, row.value);
        tool->SetPropertyNumber(1, row.digit);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected) << row.value << " by " << row.digit;
    }
}

TEST(TRoundTo, RoundsAFloatElementInputInPlaceAndNumbersItsDigitFirst)
{
    ScriptToolScene scene;
    ScopedDecimalSeparator czech(',');
    auto element = MakeElement<TFloatElement>();
    element->SetValue(3.14159);
    auto tool = MakeElement<TRoundTo>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "aValue");
    // With an input the value is no longer a numbered property, so aDigit moves from 1 to 0. The
    // input must be set before properties are set by number.
    tool->SetInput(element.get());
    EXPECT_EQ(tool->NumberToPropertyName(0), "aDigit");
    EXPECT_EQ(tool->NumberToPropertyName(1), "");
    tool->SetPropertyNumber(0, "-3");
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "3,142");
    EXPECT_DOUBLE_EQ(element->GetValue(), 3.142);
    EXPECT_DOUBLE_EQ(tool->GetAValue(), 3.14159) << "aValue keeps the input's value before rounding";
}

TEST(TNow, WritesTheClocksDateWithoutLeadingZeros)
{
    ScriptToolScene scene;
    struct Row
    {
        platform::LocalDateTime local;
        const char* expected;
    };
    // Times just before and just after midnight make sure the date does not slip to a neighbouring
    // day.
    const Row rows[] = {
        {{2024, 3, 5, 12, 0, 0, 0}, "5.3.2024"},
        {{2026, 12, 31, 23, 59, 59, 0}, "31.12.2026"},
        {{2025, 1, 1, 0, 0, 1, 0}, "1.1.2025"},
    };
    for (const Row& row : rows)
    {
        platform::ScopedFakeClock clock(*platform::FromLocalDateTime(row.local));
        auto tool = MakeElement<TNow>();
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected);
    }
}

TEST(TPaletteColorToRGB, GivesWindowsColoursOrSignedDunelCodes)
{
    ScriptToolScene scene;
    InitSystemColorPalette();
    struct Row
    {
        std::int32_t color;
        bool dunel;
        const char* expected;
    };
    // Numbers outside the signed 16 bit range, 40000 and -40000, give an empty text. -32768 is
    // inside it but gets an answer only when the second property is true.
    const Row rows[] = {
        {0, false, "16777215"}, {1, false, "8388608"}, {16, false, "0"},    {-31, false, "16711680"}, {-5, true, "-5"},
        {0, true, "-32767"},    {1, true, "-16"},      {13, true, "0"},     {-32767, true, "-32767"}, {-1, true, "-1"},
        {40000, false, ""},     {-40000, true, ""},    {-32768, false, ""}, {-32768, true, "-32768"},
    };
    for (const Row& row : rows)
    {
        auto tool = MakeElement<TPaletteColorToRGB>();
        tool->SetPropertyNumber(0, std::to_string(row.color));
        tool->SetPropertyNumber(1, row.dunel ? "True" : "False");
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), row.expected) << row.color << (row.dunel ? " Dunel" : "");
    }
    // The palette and its file name are globals, so they are cleared here to keep them from
    // reaching later tests.
    kernel::Free(SystemColorPalette);
    PaletFile.clear();
}

} // namespace
