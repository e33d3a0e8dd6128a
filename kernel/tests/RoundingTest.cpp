/*
 * Checks rounding to a power of ten, where the digit argument is the exponent: -2 means hundredths
 * and 2 means hundreds. Ordinary values, extreme ones and the starting state of the kernel
 * switches each have a test.
 */
#include "kernel/Rounding.h"
#include "kernel/KernelSwitches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Simple_RoundTo, RoundsHalvesAwayFromZeroToPowersOfTen)
{
    struct Row
    {
        const char* name;
        double value;
        int digit;
        double expected;
    };
    // For 1250 and digit 2 the quotient 12.5 rounds to 13, giving 1300. The two offset rows show
    // that slightly more than a half is added: 0.4999999995 reaches 1 while 0.4999999985 stays at
    // 0.
    const Row rows[] = {
        {"hundredths", 2.345, -2, 2.35},
        {"negative_hundredths", -2.345, -2, -2.35},
        {"hundreds_half", 1250, 2, 1300},
        {"hundreds_below_half", 1249.9, 2, 1200},
        {"negative_hundreds_half", -1250, 2, -1300},
        {"half_to_one", 0.5, 0, 1},
        {"negative_half", -0.5, 0, -1},
        {"two_and_a_half", 2.5, 0, 3},
        {"zero", 0, 0, 0},
        {"whole", 123.456, 0, 123},
        {"ten_thousandths", 1.23456, -4, 1.2346},
        {"offset_above_half", 0.4999999995, 0, 1},
        {"just_below_offset", 0.4999999985, 0, 0},
        {"hectares", 12345.6789 / 10000, -4, 1.2346},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The comparison allows a few units in the last place, since results such as 1.2346 have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(kernel::Simple_RoundTo(row.value, static_cast<std::int8_t>(row.digit)), row.expected);
    }
}

TEST(Simple_RoundTo, ValuesBeyond64BitMultiplesComeBackUnchanged)
{
    EXPECT_EQ(kernel::Simple_RoundTo(1e300, -2), 1e300);
    // A multiple of 1e19 exceeds the signed 64-bit limit of about 9.22e18, so the value is
    // returned as it came.
    EXPECT_EQ(kernel::Simple_RoundTo(-1e19, 0), -1e19);
    EXPECT_EQ(kernel::Simple_RoundTo(1.0, -128), 1.0);
    EXPECT_EQ(kernel::Simple_RoundTo(1e100, 127), 0.0);
    // 5e126 is half of 1e127 and rounds up to one whole multiple.
    EXPECT_EQ(kernel::Simple_RoundTo(5e126, 127), 1e127);
    EXPECT_TRUE(std::isnan(kernel::Simple_RoundTo(std::numeric_limits<double>::quiet_NaN(), 0)));
    EXPECT_EQ(kernel::Simple_RoundTo(std::numeric_limits<double>::infinity(), 0),
              std::numeric_limits<double>::infinity());
}

TEST(KernelSwitches, StartFalse)
{
    // This holds only if nothing earlier in the same process has set the switches.
    EXPECT_FALSE(kernel::NoBDE);
    EXPECT_FALSE(kernel::BinRas_Bitmap);
    EXPECT_FALSE(kernel::SHPasDunel);
}
