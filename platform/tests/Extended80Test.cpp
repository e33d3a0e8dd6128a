/*
 * Checks the conversion between double and the 80-bit extended format in both directions. Fixed
 * tables pin known encodings, rounding edges and invalid patterns, and seeded random loops cover
 * the ground between them. Results are mostly compared as raw bits through Bits. Where the
 * compiler's long double is the x87 format, two further tests take the processor's own conversions
 * as the expected answer.
 */
#include "platform/Extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using platform::Extended80;
using platform::ToDouble;
using platform::ToExtended80;

namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself; == on doubles does neither.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// value = significand * 2^(power - 63), with the integer bit set: a normal extended of that binary exponent.
Extended80 Normal(bool negative, int power, std::uint64_t significand)
{
    // The exponent is stored with a bias of 16383, so power 0 gives 0x3FFF. The power must stay
    // within -16382 to 16383, or the sum leaves the range of normal exponents and may run into the
    // sign bit.
    return Extended80::FromParts(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (power + 16383)), significand);
}

} // namespace

TEST(Extended80, DoublesWidenToTheBytesFreePascalWrites)
{
    // The byte strings come from the committed fixture that Free Pascal's TWriter wrote (tests/fixtures).
    struct Row
    {
        const char* name;
        double value;
        std::uint16_t signExponent;
        std::uint64_t significand;
    };
    // A double's 53-bit significand moves up 11 places to fill 64 bits: 0.1 has 0x1999999999999A,
    // which becomes 0xCCCCCCCCCCCCD000. Denormal doubles become normal here, because the wider
    // exponent reaches them: 2^-1074 is stored with exponent 16383 - 1074 = 0x3BCD.
    const Row kRows[] = {
        {"zero", 0.0, 0x0000, 0},
        {"negative_zero", -0.0, 0x8000, 0},
        {"one", 1.0, 0x3FFF, 0x8000000000000000},
        {"tenth", 0.1, 0x3FFB, 0xCCCCCCCCCCCCD000},
        {"minus_two_and_half", -2.5, 0xC000, 0xA000000000000000},
        {"max_double", DBL_MAX, 0x43FE, 0xFFFFFFFFFFFFF800},
        {"smallest_normal", DBL_MIN, 0x3C01, 0x8000000000000000},
        {"smallest_denormal", std::bit_cast<double>(std::uint64_t{1}), 0x3BCD, 0x8000000000000000},
        {"largest_denormal", std::bit_cast<double>((std::uint64_t{1} << 52) - 1), 0x3C00, 0xFFFFFFFFFFFFF000},
        {"infinity", INFINITY, 0x7FFF, 0x8000000000000000},
        {"negative_infinity", -INFINITY, 0xFFFF, 0x8000000000000000},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        const Extended80 wide = ToExtended80(row.value);
        EXPECT_EQ(wide.SignExponent(), row.signExponent);
        EXPECT_EQ(wide.Significand(), row.significand);
        EXPECT_EQ(Bits(ToDouble(wide)), Bits(row.value));
    }
}

TEST(Extended80, EveryDoubleComesBackBitForBit)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(80);
    for (int i = 0; i < 200000; ++i)
    {
        // Raw 64-bit draws spread evenly over the exponent field, so denormals and NaNs each turn
        // up about once in 2048 draws.
        const std::uint64_t bits = random();
        const double value = std::bit_cast<double>(bits);
        const double back = ToDouble(ToExtended80(value));
        if (std::isnan(value))
        {
            // A NaN keeps its sign and payload and comes back quiet.
            EXPECT_EQ(Bits(back), bits | (std::uint64_t{1} << 51)) << std::hex << bits;
        }
        else
        {
            EXPECT_EQ(Bits(back), bits) << std::hex << bits;
        }
    }
}

TEST(Extended80, RoundsToNearestDoubleTiesToEven)
{
    const double smallestDenormal = std::bit_cast<double>(std::uint64_t{1});
    struct Row
    {
        const char* name;
        Extended80 value;
        double expected;
    };
    // For a normal result the low 11 bits are dropped, so bit 10 alone is exactly half a unit.
    // From 1.0, half a unit ties down to the even 1.0, and 3 << 10 is one and a half units, which
    // ties up to two, 1.0 + 2^-51. Denormal results drop more bits: 0xA000000000000000 at power
    // -1073 is 2.5 times the smallest denormal and goes to 2, while 0xE000000000000000 is 3.5
    // times and goes to 4.
    const Row kRows[] = {
        {"tie_down_to_even", Normal(false, 0, kIntegerBit | (1ull << 10)), 1.0},
        {"above_tie_rounds_up", Normal(false, 0, kIntegerBit | (1ull << 10) | 1), 1.0 + 0x1p-52},
        {"below_tie_rounds_down", Normal(false, 0, kIntegerBit | ((1ull << 10) - 1)), 1.0},
        {"tie_up_to_even", Normal(false, 0, kIntegerBit | (3ull << 10)), 1.0 + 0x1p-51},
        {"negative_tie_up_to_even", Normal(true, 0, kIntegerBit | (3ull << 10)), -(1.0 + 0x1p-51)},
        {"carry_into_next_power", Normal(false, 0, ~0ull), 2.0},
        {"third", Normal(false, -2, 0xAAAAAAAAAAAAAAAB), 1.0 / 3.0},
        {"max_double_exact", Normal(false, 1023, 0xFFFFFFFFFFFFF800), DBL_MAX},
        {"below_overflow_tie", Normal(false, 1023, 0xFFFFFFFFFFFFFBFF), DBL_MAX},
        {"overflow_tie_to_infinity", Normal(false, 1023, 0xFFFFFFFFFFFFFC00), INFINITY},
        {"two_to_1024", Normal(false, 1024, kIntegerBit), INFINITY},
        {"huge_negative", Normal(true, 13000, kIntegerBit), -INFINITY},
        {"smallest_normal", Normal(false, -1022, kIntegerBit), DBL_MIN},
        {"denormal_exact", Normal(false, -1030, kIntegerBit), 0x1p-1030},
        {"denormal_tie_to_even", Normal(false, -1073, 0xA000000000000000), 2 * smallestDenormal},
        {"denormal_tie_up_to_even", Normal(false, -1073, 0xE000000000000000), 4 * smallestDenormal},
        {"just_below_smallest_normal", Normal(false, -1023, ~0ull), DBL_MIN},
        {"smallest_denormal", Normal(false, -1074, kIntegerBit), smallestDenormal},
        {"half_smallest_denormal_to_zero", Normal(false, -1075, kIntegerBit), 0.0},
        {"above_half_smallest_denormal", Normal(false, -1075, kIntegerBit | 1), smallestDenormal},
        {"three_quarters_smallest_denormal", Normal(false, -1075, 0xC000000000000000), smallestDenormal},
        {"far_below_doubles", Normal(false, -5000, kIntegerBit), 0.0},
        {"negative_underflow_keeps_sign", Normal(true, -5000, kIntegerBit), -0.0},
        {"extended_denormal", Extended80::FromParts(0, 1), 0.0},
        {"negative_extended_denormal", Extended80::FromParts(0x8000, 0x4000000000000000), -0.0},
        {"pseudo_denormal", Extended80::FromParts(0, kIntegerBit), 0.0},
        {"negative_zero", Extended80::FromParts(0x8000, 0), -0.0},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Bits(ToDouble(row.value)), Bits(row.expected)) << ToDouble(row.value);
    }
}

TEST(Extended80, InvalidEncodingsAndNaNsReadAsNaN)
{
    struct Row
    {
        const char* name;
        Extended80 value;
    };
    // A nonzero exponent needs the integer bit set; the last four rows leave it clear and must
    // read as NaN, even with all other significand bits zero. With exponent 0x7FFF and the integer
    // bit set, any further significand bit makes a NaN rather than an infinity.
    const Row kRows[] = {
        {"quiet_nan", Extended80::FromParts(0x7FFF, 0xC000000000000000)},
        {"signalling_nan", Extended80::FromParts(0x7FFF, 0x8000000000000001)},
        {"negative_nan", Extended80::FromParts(0xFFFF, 0xC000000000000123)},
        {"unnormal", Extended80::FromParts(0x3FFF, 0x4000000000000000)},
        {"unnormal_zero", Extended80::FromParts(0x3FFF, 0)},
        {"pseudo_infinity", Extended80::FromParts(0x7FFF, 0)},
        {"pseudo_nan", Extended80::FromParts(0x7FFF, 0x4000000000000000)},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(std::isnan(ToDouble(row.value)));
    }
    // A NaN keeps the top of its payload.
    const double nan = ToDouble(Extended80::FromParts(0x7FFF, 0xC000000000000000 | (0x123ull << 11)));
    // Narrowing drops the low 11 bits, so 0x123 placed at bit 11 lands at bit 0, and the quiet bit
    // moves from 62 to 51.
    EXPECT_EQ(Bits(nan), 0x7FF8000000000123ull);
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// On x86 the C++ long double is this very format, and the FPU's conversions are the reference.
TEST(Extended80, AgreesWithTheFpuOnRandomEncodings)
{
    std::mt19937_64 random(1980);
    // Mostly exponents around the doubles' range and its edges, some anywhere.
    std::uniform_int_distribution<int> nearDoubles(16383 - 1100, 16383 + 1100);
    for (int i = 0; i < 300000; ++i)
    {
        const std::uint64_t draw = random();
        std::uint16_t exponent =
            (i % 4 == 0) ? static_cast<std::uint16_t>(draw & 0x7FFF) : static_cast<std::uint16_t>(nearDoubles(random));
        // This overrides the exponent chosen above: multiples of 100 get 0, for zeros and extended
        // denormals, and the other multiples of 50 get 0x7FFF, for infinities and NaNs. Random
        // draws would rarely hit either.
        if (i % 50 == 0)
            exponent = (i % 100 == 0) ? 0 : 0x7FFF;
        std::uint64_t significand = random();
        // Short significands make exact ties and exact doubles common.
        if (i % 3 == 0)
            significand &= ~0ull << (draw % 64);
        // One draw in seven keeps its integer bit as it came, so encodings with a clear integer
        // bit are tested too.
        if (i % 7 != 0)
            significand |= kIntegerBit;
        // The sign comes from the top bit of draw, apart from the low bits used for the exponent
        // and the shift.
        const std::uint16_t signExponent = static_cast<std::uint16_t>(exponent | ((draw >> 63) << 15));
        const Extended80 value = Extended80::FromParts(signExponent, significand);

        // long double takes more storage than its ten value bytes, so it starts at zero and only
        // the encoding's bytes are copied in.
        long double hardware = 0;
        std::memcpy(&hardware, value.bytes.data(), value.bytes.size());
        const double expected = static_cast<double>(hardware);
        const double actual = ToDouble(value);
        EXPECT_EQ(Bits(actual), Bits(expected))
            << std::hex << "exponent " << signExponent << " significand " << significand;
    }
}

TEST(Extended80, WidensAsTheFpuDoes)
{
    std::mt19937_64 random(64);
    for (int i = 0; i < 100000; ++i)
    {
        const double value = std::bit_cast<double>(random());
        // Widening is exact for finite values, so no rounding mode can affect the expected bytes.
        const long double hardware = value;
        Extended80 expected;
        // Copying only the value bytes leaves the padding of long double out of the comparison, as
        // its contents are unspecified.
        std::memcpy(expected.bytes.data(), &hardware, expected.bytes.size());
        EXPECT_EQ(ToExtended80(value), expected) << std::hex << Bits(value);
    }
}
#endif
