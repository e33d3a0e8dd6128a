#include "kernel/NumberText.h"
#include "kernel/PictureFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class FormatFloat : public ::testing::Test
{
protected:
    void SetUp() override { kernel::DecimalSeparator = ','; }
    void TearDown() override { kernel::DecimalSeparator = saved; }

    char saved = kernel::DecimalSeparator;
};

TEST_F(FormatFloat, PicturesShowValuesAsTheirSectionsSay)
{
    struct Case
    {
        const char* picture;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        // Digits: "0" always, "#" when it counts; the fraction trimmed to its last "0".
        {"0.000", 12.3456, "12,346"},
        {"0.000", 0.5, "0,500"},
        {"0.####", 1.5, "1,5"},
        {"0.####", 2.0, "2"},
        {"0.####", 0.12345, "0,1235"},
        {"#.##", 0.5, ",5"},
        {"000", 7, "007"},
        {"0.0#", 3.14159, "3,14"},
        {"0.0#", 3, "3,0"},
        {"0", 1234567.8, "1234568"},
        // Halves away from zero, on the decimal text of the value.
        {"0.00", 2.675, "2,68"},
        {"0.00", 1.005, "1,01"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 9.995, "10,00"},
        // Sections: positive; negative without sign; zero.
        {"0.000;;Neni co měřit", 0, "Neni co měřit"},
        {"0.000;;Neni co měřit", 12.3456, "12,346"},
        {"0.000;;Neni co měřit", -1.5, "-1,500"},
        {"0.000;;Neni co měřit", 0.0001, "Neni co měřit"},
        {"0.0;(0.0);nula", -4.25, "(4,3)"},
        {"0.0;(0.0);nula", -0.01, "nula"},
        {"0.0;(0.0)", 0, "0,0"},
        {"0.0;", -3, "-3,0"},
        {"0.0;;", 0, "0,0"},
        // Negative zero and values that round to zero show no sign.
        {"0.00", -0.0, "0,00"},
        {"0.00", -0.001, "0,00"},
        // Quoted literals and plain text around the number; ";" inside quotes splits nothing.
        {"'Délka: '0.00' m'", 3.5, "Délka: 3,50 m"},
        {"\"a;b\" 0", 4, "a;b 4"},
        {"0.0 ha", 1.25, "1,3 ha"},
        {"+0.0;-0.0;0", 1, "+1,0"},
        {"+0.0;-0.0;0", -1, "-1,0"},
        {"+0.0;-0.0;0", 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kernel::FormatFloat(c.picture, c.value), c.expected) << c.picture << " of " << c.value;
}

TEST_F(FormatFloat, TheSeparatorIsTheProgramsOne)
{
    kernel::DecimalSeparator = '.';
    EXPECT_EQ(kernel::FormatFloat("0.##", 12.345), "12.35");
}

TEST_F(FormatFloat, SpecialValuesAreShownAsFloatToStrShowsThem)
{
    EXPECT_EQ(kernel::FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(kernel::FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(kernel::FormatFloat("0", 1e20), "100000000000000000000");
}

} // namespace
