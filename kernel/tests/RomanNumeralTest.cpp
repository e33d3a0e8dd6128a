/*
 * Checks conversion between integers and Roman numerals in both directions, first on chosen rows,
 * then as a round trip from 1 to 5000, and last at the 32-bit limit.
 */
#include "kernel/RomanNumeral.h"

#include <gtest/gtest.h>

#include <string>

TEST(RomanNumeral, IntegerToRomeUsesTheSystemsPairs)
{
    struct Row
    {
        int value;
        const char* numeral;
    };
    // XD counts as a pair worth 490, so 499 is XD and IX, and 495 is XD and V. Zero and negative
    // values give an empty string.
    const Row rows[] = {{1, "I"},       {3, "III"},  {4, "IV"},         {9, "IX"},        {14, "XIV"},
                        {40, "XL"},     {90, "XC"},  {400, "CD"},       {490, "XD"},      {499, "XDIX"},
                        {495, "XDV"},   {900, "CM"}, {1999, "MCMXCIX"}, {2024, "MMXXIV"}, {3999, "MMMCMXCIX"},
                        {4000, "MMMM"}, {0, ""},     {-5, ""}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(kernel::IntegerToRome(row.value), row.numeral);
    }
}

TEST(RomanNumeral, RomeToIntegerReadsFromTheRight)
{
    struct Row
    {
        const char* numeral;
        int value;
    };
    // In IIX both I's stand left of the larger X and are subtracted: 10 - 1 - 1 = 8. Case and
    // outer spaces are ignored, while a foreign character or inner space gives 0.
    const Row rows[] = {{"XD", 490},    {"xd", 490},   {"MCMXCIX", 1999}, {"IIX", 8}, {"", 0},    {" XIV ", 14},
                        {"MMMM", 4000}, {"CDXC", 490}, {"IM", 999},       {"X1", 0},  {"ABC", 0}, {"X I", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.numeral);
        EXPECT_EQ(kernel::RomeToInteger(row.numeral), row.value);
    }
}

TEST(RomanNumeral, EveryWrittenNumeralReadsBack)
{
    for (int value = 1; value <= 5000; ++value)
        ASSERT_EQ(kernel::RomeToInteger(kernel::IntegerToRome(value)), value) << kernel::IntegerToRome(value);
}

TEST(RomanNumeral, ValuesBeyondThirtyTwoBitsReadAsZero)
{
    // 2147483 M's make 2147483000 and DCXLVII adds 647, exactly the largest 32-bit value. One more
    // M in place of that tail passes it by 353.
    EXPECT_EQ(kernel::RomeToInteger(std::string(2147483, 'M') + "DCXLVII"), 2147483647);
    EXPECT_EQ(kernel::RomeToInteger(std::string(2147484, 'M')), 0);
}
