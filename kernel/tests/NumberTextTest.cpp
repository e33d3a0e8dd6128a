/*
 * Checks the conversions between numbers and text: reals with a decimal comma or point, whole
 * numbers, booleans, and padded or grouped output. Most tests run a table of rows through one
 * function, with a trace that names the failing row. The decimal separator is a global that
 * several of these functions obey, so a test that depends on it sets it through a scope object,
 * which puts the old value back for the tests that follow.
 */
#include "kernel/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

/** Sets the decimal separator for one test and puts the old one back. */
class ScopedDecimalSeparator
{
public:
    // The old value is saved in the initializer, before the body overwrites the global.
    explicit ScopedDecimalSeparator(char separator) : m_old(kernel::DecimalSeparator)
    {
        kernel::DecimalSeparator = separator;
    }
    // Scopes in one function end in reverse order, so each puts back the value it found and the
    // outermost restores the first.
    ~ScopedDecimalSeparator() { kernel::DecimalSeparator = m_old; }

private:
    char m_old;
};

} // namespace

TEST(NumberText, DecimalCommaIsTheDefault)
{
    // Reads the global as it stands, so it holds only while the other tests restore what they set.
    EXPECT_EQ(kernel::DecimalSeparator, ',');
}

TEST(NumberText, StrToExtendedReadsEitherSeparatorUnderEitherSetting)
{
    struct Row
    {
        const char* name;
        std::string text;
        bool isFloat;
        double value;
    };
    // Either separator may mark the decimals, but a second one makes the text no number, and
    // refused or overflowing text reads as 0. Blanks are allowed around the number, not inside it.
    // Reading stops after 63 characters: "1.5" and 60 blanks fill them, so the "x" goes unseen,
    // and "1" with 70 zeros is cut to 1 and 62 zeros, which is 1e62.
    const Row rows[] = {
        {"point", "1.5", true, 1.5},
        {"comma", "1,5", true, 1.5},
        {"both_separators", "1.000,5", false, 0},
        {"two_commas", "1,000,5", false, 0},
        {"blanks_around", "  2,25 ", true, 2.25},
        {"sign_and_exponent", "-3.5e2", true, -350},
        {"plus_and_capital_exponent", "+4,5E-1", true, 0.45},
        {"leading_separator", ",5", true, 0.5},
        {"trailing_separator", "5.", true, 5},
        {"integer", "42", true, 42},
        {"letters", "abc", false, 0},
        {"trailing_garbage", "1,5x", false, 0},
        {"blank_inside", "1 000", false, 0},
        {"exponent_without_digits", "1e", false, 0},
        {"sign_only", "-", false, 0},
        {"empty", "", false, 0},
        {"overflow", "1e999", false, 0},
        {"tab_is_no_blank", "\t1", false, 0},
        {"first_63_characters_only", "1.5" + std::string(60, ' ') + "x", true, 1.5},
        {"long_number_cut_at_63", "1" + std::string(70, '0'), true, 1e62},
    };
    for (char separator : {',', '.'})
    {
        ScopedDecimalSeparator scoped(separator);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + " with " + separator);
            // Tells a refused text from a real zero, which StrToExtended alone cannot do.
            EXPECT_EQ(kernel::StringIsFloat(row.text), row.isFloat);
            EXPECT_DOUBLE_EQ(kernel::StrToExtended(row.text), row.value);
        }
    }
}

TEST(NumberText, TryStrToFloatTakesOnlyTheSetSeparator)
{
    // The value is shared by the calls below, so each check sees what the call before left in it.
    double value = 7;
    {
        ScopedDecimalSeparator scoped(',');
        EXPECT_TRUE(kernel::TryStrToFloat("1,5", value));
        EXPECT_EQ(value, 1.5);
        EXPECT_FALSE(kernel::TryStrToFloat("1.5", value));
        // A refused text writes 0 over the 1.5 left by the call before.
        EXPECT_EQ(value, 0);
    }
    ScopedDecimalSeparator scoped('.');
    EXPECT_TRUE(kernel::TryStrToFloat("1.5", value));
    EXPECT_FALSE(kernel::TryStrToFloat("1,5", value));
}

TEST(NumberText, FloatToStrWritesTheShortestTextOfFifteenDigits)
{
    ScopedDecimalSeparator scoped(',');
    struct Row
    {
        const char* name;
        double value;
        const char* text;
    };
    // Fifteen significant digits are kept, so 0.1 + 0.2 loses its binary noise, and
    // 9.9999999999999982 carries over to 10. Up to fifteen integer digits are written out, while
    // 1e15 has sixteen and takes an exponent. On the small side 1e-5 is still written out and
    // 1.5e-6 is not. Negative zero loses its sign.
    const Row rows[] = {
        {"half", 1.5, "1,5"},
        {"integer", 100, "100"},
        {"binary_noise_dropped", 0.1 + 0.2, "0,3"},
        {"third", 1.0 / 3.0, "0,333333333333333"},
        {"negative", -2.5, "-2,5"},
        {"zero", 0.0, "0"},
        {"negative_zero", -0.0, "0"},
        {"fifteen_integer_digits", 123456789012345.0, "123456789012345"},
        {"sixteen_integer_digits", 1e15, "1E15"},
        {"large", 1.25e100, "1,25E100"},
        {"smallest_fixed", 1e-5, "0,00001"},
        {"small", 1.5e-6, "1,5E-6"},
        {"rounds_up_a_digit", 9.9999999999999982, "10"},
        {"coordinate", -1050538.64, "-1050538,64"},
        {"nan", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"infinity", std::numeric_limits<double>::infinity(), "INF"},
        {"minus_infinity", -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kernel::FloatToStr(row.value), row.text);
    }
}

// The values have at most fifteen significant digits, so FloatToStr drops nothing that reading
// back would miss.
TEST(NumberText, FloatTextReadsBackUnderEitherSeparator)
{
    for (double value : {1.5, -1050538.64, 568991.0, 1e-7, 6.02214076e23, 0.1, 123456.789012345})
    {
        SCOPED_TRACE(value);
        std::string written;
        {
            ScopedDecimalSeparator comma(',');
            written = kernel::FloatToStr(value);
        }
        // The text written with a comma is now read while the point is set.
        ScopedDecimalSeparator point('.');
        EXPECT_DOUBLE_EQ(kernel::StrToExtended(written), value);
        EXPECT_DOUBLE_EQ(kernel::StrToExtended(kernel::FloatToStr(value)), value);
    }
}

TEST(NumberText, StringToIntegerTakesTheFirstRunOfDigits)
{
    struct Row
    {
        const char* text;
        int value;
    };
    // The sign is not part of the run, so "-5" gives 5. The run ends at the first other character:
    // "abc123de45" gives 123. A run above the int range gives 0, the same as no digits, but
    // leading zeros do not count towards its size.
    const Row rows[] = {{"abc123de45", 123},
                        {"ab007cd12", 7},
                        {"-5", 5},
                        {"xyz", 0},
                        {"", 0},
                        {"2147483647", 2147483647},
                        {"2147483648", 0},
                        {"00000000000000000009", 9},
                        {"99999999999x1", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kernel::StringToInteger(row.text), row.value);
    }
}

TEST(NumberText, StrToLongIntReadsSignedDecimalAndHexadecimal)
{
    struct Row
    {
        const char* text;
        int value;
    };
    // Both "$" and "0x" start hexadecimal digits, and the sign stands before the prefix: "-$10" is
    // -16. Blanks around the number are accepted, a blank after the sign is not. 2147483648 is one
    // too many for an int and gives 0, while -2147483648 just fits.
    const Row rows[] = {{"", 0},
                        {" -42 ", -42},
                        {"+7", 7},
                        {"$FF", 255},
                        {"0x10", 16},
                        {"-$10", -16},
                        {"12a", 0},
                        {"1.5", 0},
                        {"2147483647", 2147483647},
                        {"2147483648", 0},
                        {"-2147483648", std::numeric_limits<int>::min()},
                        {"$", 0},
                        {"0x", 0},
                        {"- 5", 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kernel::StrToLongInt(row.text), row.value);
    }
}

TEST(NumberText, TryReadWholeNumberTellsNoNumberFromZeroAndKeepsToItsBounds)
{
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    struct Row
    {
        const char* text;
        std::int64_t minimum;
        std::int64_t maximum;
        bool ok;
        std::int64_t value;
    };
    // Both bounds belong to the range: "-10" passes a minimum of -10 and "-11" does not.
    // Hexadecimal is read here too, so " $a " gives 10. The last rows go beyond 32 bits and then
    // one past the 64-bit maximum, which must be refused rather than wrap round.
    const Row rows[] = {{"0", -10, 10, true, 0},
                        {"-0", 0, 10, true, 0},
                        {"", -10, 10, false, 0},
                        {"-", -10, 10, false, 0},
                        {"x", -10, 10, false, 0},
                        {" $a ", -10, 10, true, 10},
                        {"11", -10, 10, false, 0},
                        {"-10", -10, 10, true, -10},
                        {"-11", -10, 10, false, 0},
                        {"-1", 0, 10, false, 0},
                        {"5", 6, 10, false, 0},
                        {"4294967296", -4294967296, 4294967296, true, 4294967296},
                        {"-9223372036854775808", kLeast, kMost, true, kLeast},
                        {"9223372036854775808", kLeast, kMost, false, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // Starts at 99 to show that a refused text sets the value to 0 instead of leaving it
        // alone.
        std::int64_t value = 99;
        EXPECT_EQ(kernel::TryReadWholeNumber(row.text, row.minimum, row.maximum, value), row.ok);
        EXPECT_EQ(value, row.value);
    }
}

TEST(NumberText, BooleansAsText)
{
    EXPECT_EQ(kernel::BoolToStr(true), "TRUE");
    EXPECT_EQ(kernel::BoolToStr(false), "FALSE");
    // The first character decides, T or t, so "Tak" is true, while " true" with its leading blank
    // is false.
    for (const char* yes : {"true", "T", "t", "TRUE", "Tak"})
        EXPECT_TRUE(kernel::StrToBool(yes)) << yes;
    for (const char* no : {"yes", "", "False", " true", "1", "ANO"})
        EXPECT_FALSE(kernel::StrToBool(no)) << no;
}

TEST(NumberText, IntToStrZPadsWithZerosOrBlanks)
{
    struct Row
    {
        int value;
        int width;
        bool zeros;
        const char* text;
    };
    // Zeros fill up the digits and the sign comes on top, so -7 in width 3 gives "-007"; with
    // blanks the sign counts towards the width and gives " -7". A negative width pads with blanks
    // on the right, even when zeros are asked for. A number wider than the width is not cut.
    const Row rows[] = {{7, 3, true, "007"},     {7, 3, false, "  7"},
                        {-7, 3, true, "-007"},   {-7, 3, false, " -7"},
                        {1234, 2, true, "1234"}, {0, 2, true, "00"},
                        {7, -3, false, "7  "},   {7, -3, true, "7  "},
                        {7, 0, true, "7"},       {std::numeric_limits<int>::min(), 0, false, "-2147483648"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.value) + "/" + std::to_string(row.width) + (row.zeros ? "/zeros" : ""));
        EXPECT_EQ(kernel::IntToStrZ(row.value, row.width, row.zeros), row.text);
    }
}

TEST(NumberText, IntToPrezStrGroupsByThree)
{
    struct Row
    {
        std::int64_t value;
        const char* text;
    };
    // Groups are counted from the right and the sign joins no group. The smallest 64-bit value has
    // no positive counterpart in its type, so a plain negation would overflow there.
    const Row rows[] = {{1234567, "1 234 567"},
                        {1000, "1 000"},
                        {999, "999"},
                        {0, "0"},
                        {1000001, "1 000 001"},
                        {-1234, "-1 234"},
                        {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(kernel::IntToPrezStr(row.value), row.text);
    }
}

TEST(NumberText, DoubleToStrFormatsFixedWidthAndDecimals)
{
    ScopedDecimalSeparator scoped(',');
    EXPECT_EQ(kernel::DoubleToStr(3.14159, 6, 2), "  3,14");
    EXPECT_EQ(kernel::DoubleToStr(1234.5678, 10, 1), "    1234,6");
    // "-0,500" takes 6 places, and the negative width puts the seventh, a blank, on the right.
    EXPECT_EQ(kernel::DoubleToStr(-0.5, -7, 3), "-0,500 ");
    // A negative number of decimals stands for six.
    EXPECT_EQ(kernel::DoubleToStr(1, 0, -1), "1,000000");
    EXPECT_EQ(kernel::DoubleToStr(12.7, 2, 0), "13");
    // 1e300 has 301 integer digits; the separator and two decimals make 304.
    EXPECT_EQ(kernel::DoubleToStr(1e300, 0, 2).size(), 304u);
    EXPECT_EQ(kernel::DoubleToStr(std::numeric_limits<double>::quiet_NaN(), 5, 2), "  NAN");
    // Takes over from the comma until the end of the test.
    ScopedDecimalSeparator point('.');
    EXPECT_EQ(kernel::DoubleToStr(2.25, 6, 2), "  2.25");
}
