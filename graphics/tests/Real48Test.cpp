/*
 * Checks a six-byte floating-point value by converting doubles into it and comparing what comes
 * back, both as a double and as stored bytes. The byte tests compare with the already rounded
 * value and not with the original double, so they rest on the rounding and range limits tested
 * before them.
 */
#include "graphics/Real48.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

using Bytes = std::array<std::uint8_t, 6>;

TEST(Real48, RoundsToFortySignificantBitsHalfToEven)
{
    EXPECT_EQ(double(Real48(std::numbers::pi)), graphics::kReal48Pi);
    EXPECT_EQ(double(Real48(1e20)), graphics::kReal48E20);
    EXPECT_EQ(double(Real48(2 * std::numbers::pi)), graphics::kReal48TwoPi);
    EXPECT_EQ(double(Real48(graphics::kReal48Pi)), graphics::kReal48Pi);

    // Forty significant bits are the leading one and 39 below it, so neighbours just above 1.0 lie
    // 2^-39 apart.
    const double ulpAtOne = std::ldexp(1.0, -39);
    EXPECT_EQ(double(Real48(1.0 + ulpAtOne / 2)), 1.0);                    // tie, down to the even mantissa
    EXPECT_EQ(double(Real48(1.0 + 3 * ulpAtOne / 2)), 1.0 + 2 * ulpAtOne); // tie, up to the even mantissa
    EXPECT_EQ(double(Real48(1.0 + 0.6 * ulpAtOne)), 1.0 + ulpAtOne);
    EXPECT_EQ(double(Real48(-1.0 - 0.6 * ulpAtOne)), -1.0 - ulpAtOne);
    // Near 1.1 million the spacing is 2^-19, about 1.9e-6, so rounding moves the value by at most
    // 0.95e-6, just inside the limit.
    EXPECT_NEAR(double(Real48(-1100000.123456789)), -1100000.123456789, 1e-6);
}

TEST(Real48, OutOfRangeValuesFlushOrSaturate)
{
    EXPECT_EQ(double(Real48(1e-40)), 0.0);
    EXPECT_EQ(double(Real48(std::nan(""))), 0.0);
    const double largest = Real48(1e39);
    EXPECT_GT(largest, 1.7e38);
    EXPECT_EQ(double(Real48(INFINITY)), largest);
    EXPECT_EQ(double(Real48(-1e300)), -largest);
    EXPECT_EQ(Real48(1e39).ToBytes()[0], 0xFF);
}

TEST(Real48, StoredFormMatchesThePlatformLayout)
{
    struct Row
    {
        const char* name;
        double value;
        Bytes bytes;
    };
    const Row rows[] = {
        {"zero", 0.0, {0, 0, 0, 0, 0, 0}},
        {"one", 1.0, {0x81, 0, 0, 0, 0, 0}},
        {"minus_one", -1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {"half", 0.5, {0x80, 0, 0, 0, 0, 0}},
        {"pi", std::numbers::pi, {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
        {"e20", 1e20, {0xC3, 0xAC, 0xC5, 0xEB, 0x78, 0x2D}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Real48(row.value).ToBytes(), row.bytes);
        // pi and 1e20 need more than 40 bits, so the bytes give back the rounded value, not the
        // double in the row.
        EXPECT_EQ(double(Real48::FromBytes(row.bytes)), double(Real48(row.value)));
    }
}

TEST(Real48, StoredFormRoundTrips)
{
    for (const double value : {-1100000.25, 0.1, 1e-30, -3.0e30, 12345.678901})
    {
        SCOPED_TRACE(value);
        const Real48 r = value;
        EXPECT_EQ(double(Real48::FromBytes(r.ToBytes())), double(r));
    }
    // An exponent byte of 0 is the value 0 whatever the mantissa bytes hold.
    EXPECT_EQ(double(Real48::FromBytes({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0.0);
}
