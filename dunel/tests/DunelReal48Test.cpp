/*
 * Checks the conversion between double and the six-byte Real48 with fixed byte vectors and at the
 * edges of its range. The first byte is the exponent plus 129, and the top bit of the last byte is
 * the sign. The remaining 39 bits are the fraction after an implied leading one, lowest byte
 * first. Values too large throw, and values too small become zero.
 */
#include "dunel/DunelReal48.h"
#include "dunel/DunelErrors.h"
#include "testsupport/dunel/DunelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dunel::DecodeReal48;
using dunel::EncodeReal48;
using dunel::test::Hex;

namespace {

// The text must hold no more than six bytes, or the copy would run past the array; with fewer, the
// rest stays zero.
std::array<std::uint8_t, 6> Six(const std::string& text)
{
    const std::vector<std::uint8_t> bytes = Hex(text);
    std::array<std::uint8_t, 6> six{};
    std::copy(bytes.begin(), bytes.end(), six.begin());
    return six;
}

double Decode(const std::string& text)
{
    return DecodeReal48(Six(text));
}

} // namespace

TEST(DunelReal48, KnownByteVectorsBothWays)
{
    struct Row
    {
        const char* name;
        double value;
        const char* bytes;
    };
    // For example, -2.5 is -1.25 * 2^1: the exponent byte is 129 + 1 = 0x82, and the last byte
    // joins the sign 0x80 with the fraction 0.25 as 0x20, giving A0.
    const Row rows[] = {
        {"zero", 0.0, "00 00 00 00 00 00"},
        {"one", 1.0, "81 00 00 00 00 00"},
        {"minus_two_and_half", -2.5, "82 00 00 00 00 A0"},
        {"half", 0.5, "80 00 00 00 00 00"},
        {"six_hundred_thousand", 600000.0, "94 00 00 00 7C 12"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EncodeReal48(row.value), Six(row.bytes));
        EXPECT_EQ(Decode(row.bytes), row.value);
    }
}

TEST(DunelReal48, ZeroExponentReadsAsZeroWhateverFollows)
{
    // An exponent byte of 0 means zero even when fraction and sign bits are set.
    EXPECT_EQ(Decode("00 FF FF FF FF FF"), 0.0);
    EXPECT_EQ(Decode("00 01 00 00 00 80"), 0.0);
}

TEST(DunelReal48, LargestValueRoundTripsAndOverflowIsAnError)
{
    // Exponent byte FF stands for 2^126 and a full fraction for 2 - 2^-39, and their product is
    // 2^127 - 2^87.
    const double largest = std::ldexp(1.0, 127) - std::ldexp(1.0, 87);
    EXPECT_EQ(EncodeReal48(largest), Six("FF FF FF FF FF 7F"));
    EXPECT_EQ(Decode("FF FF FF FF FF 7F"), largest);
    EXPECT_EQ(Decode("FF FF FF FF FF FF"), -largest);

    const double overflowing[] = {std::ldexp(1.0, 127),
                                  -std::ldexp(1.0, 127),
                                  std::ldexp(1.0, 127) - std::ldexp(1.0, 86), // rounds up to 2^127
                                  1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (double value : overflowing)
    {
        SCOPED_TRACE(value);
        EXPECT_THROW(EncodeReal48(value), EDunelFile);
    }
    // Just below the halfway point rounds down to the largest value, which is stored.
    EXPECT_EQ(EncodeReal48(std::nextafter(std::ldexp(1.0, 127) - std::ldexp(1.0, 86), 0.0)), Six("FF FF FF FF FF 7F"));
}

TEST(DunelReal48, UnderflowStoresZero)
{
    // Exponent byte 1 stands for 2^-128, the smallest power that fits, because 0 is kept for zero.
    const double smallest = std::ldexp(1.0, -128);
    EXPECT_EQ(EncodeReal48(smallest), Six("01 00 00 00 00 00"));
    EXPECT_EQ(Decode("01 00 00 00 00 00"), smallest);
    EXPECT_EQ(EncodeReal48(std::ldexp(1.0, -140)), Six("00 00 00 00 00 00"));
    // The sign is dropped as well: the bytes are the same as for positive zero.
    EXPECT_EQ(EncodeReal48(-std::ldexp(1.0, -140)), Six("00 00 00 00 00 00"));
}

TEST(DunelReal48, RoundsToNearestWithTiesToEven)
{
    // 1 + 2^-39 is the next Real48 above 1; halfway between rounds to the even fraction.
    const double ulp = std::ldexp(1.0, -39);
    EXPECT_EQ(EncodeReal48(1.0 + ulp / 2), Six("81 00 00 00 00 00"));
    // One and a half steps lie halfway between fractions 1 and 2, and the even 2 wins; in the line
    // above, half a step goes down to 0.
    EXPECT_EQ(EncodeReal48(1.0 + ulp * 1.5), Six("81 02 00 00 00 00"));
    EXPECT_EQ(EncodeReal48(1.0 + ulp * 0.75), Six("81 01 00 00 00 00"));
    // A value that rounds up past its binade carries into the exponent.
    EXPECT_EQ(EncodeReal48(2.0 - ulp / 4), Six("82 00 00 00 00 00"));
}
