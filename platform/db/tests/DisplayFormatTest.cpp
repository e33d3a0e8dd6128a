/*
 * Checks the conversion between field values and Czech-style text in both directions, and the
 * mapping between day numbers and calendar dates. A fixed table pins the display text for each
 * kind of value, then a generated sweep compares reals with an expected text that PrintfText
 * builds independently from the C library. The parsing test goes the other way and includes inputs
 * that have to be refused. The tests share no state, so they can run alone or in any order.
 */
#include "platform/db/DisplayFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace platform::db;

TEST(DisplayFormat, EngineDisplayTextsInCzechConventions)
{
    struct Row
    {
        const char* name;
        Value value;
        FieldType type;
        const char* expected;
    };
    // For reals, the choice between plain and exponent form depends on the exponent after rounding
    // to fifteen digits. So 999999999999999.5 becomes 1E15, while 123456789012345.6 still fits as
    // fifteen whole digits. Value::Time takes milliseconds since midnight: 13 * 60 + 5 is 785
    // minutes, times 60000 plus 9000 gives 47109000, shown as 13:05:09.
    const Row rows[] = {
        {"decimal_comma", Value(12.5), FieldType::ftFloat, "12,5"},
        {"whole_real", Value(3.0), FieldType::ftFloat, "3"},
        {"fifteen_digits", Value(1.0 / 3.0), FieldType::ftFloat, "0,333333333333333"},
        {"large_real", Value(1e20), FieldType::ftFloat, "1E20"},
        {"small_real", Value(1.5e-7), FieldType::ftFloat, "1,5E-7"},
        // Where fifteen digits switch to an exponent, and rounding that carries into one.
        {"fifteen_whole_digits", Value(1e14), FieldType::ftFloat, "100000000000000"},
        {"sixteen_whole_digits", Value(1e15), FieldType::ftFloat, "1E15"},
        {"rounded_to_fifteen_digits", Value(123456789012345.6), FieldType::ftFloat, "123456789012346"},
        {"rounding_reaches_sixteen_digits", Value(999999999999999.5), FieldType::ftFloat, "1E15"},
        {"ten_thousandth", Value(0.0001), FieldType::ftFloat, "0,0001"},
        {"rounding_reaches_ten_thousandth", Value(9.9999999999999995e-5), FieldType::ftFloat, "0,0001"},
        {"hundred_thousandth", Value(0.00001), FieldType::ftFloat, "1E-5"},
        {"negative_zero", Value(-0.0), FieldType::ftFloat, "-0"},
        {"smallest_subnormal", Value(5e-324), FieldType::ftFloat, "4,94065645841247E-324"},
        {"largest_real", Value(1.7976931348623157e308), FieldType::ftFloat, "1,79769313486232E308"},
        {"binary_noise_rounded_away", Value(0.1 + 0.2), FieldType::ftFloat, "0,3"},
        {"negative_small_real", Value(-2.5e-10), FieldType::ftFloat, "-2,5E-10"},
        {"negative", Value(-0.25), FieldType::ftCurrency, "-0,25"},
        {"integer", Value(-42), FieldType::ftInteger, "-42"},
        {"short_date", Value::FromYmd(1996, 5, 4), FieldType::ftDate, "4.5.1996"},
        {"date_time", Value::FromYmdHms(2001, 12, 31, 8, 5, 0), FieldType::ftDateTime, "31.12.2001 8:05:00"},
        {"midnight_drops_time", Value::FromYmdHms(2001, 12, 31, 0, 0, 0), FieldType::ftDateTime, "31.12.2001"},
        {"time", Value::Time(((13 * 60) + 5) * 60000 + 9000), FieldType::ftTime, "13:05:09"},
        {"true", Value(true), FieldType::ftBoolean, "True"},
        {"null", Value(), FieldType::ftFloat, ""},
        {"text", Value("Smrk ztepilý"), FieldType::ftString, "Smrk ztepilý"},
        {"blob", Value::Bytes("x"), FieldType::ftBlob, "(Blob)"},
    };
    for (const Row& row : rows)
    {
        // Every row fails at the same source line, so the row's name has to be added to the
        // message to tell which one it was.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DisplayText(row.value, row.type), row.expected);
    }
}

namespace {

/// What the engine shows for a real: printf's "%.15G" with a decimal comma and the exponent's sign and leading
/// zeros dropped ("1,5E-7").
std::string PrintfText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text(buffer);
    std::replace(text.begin(), text.end(), '.', ',');
    const std::size_t e = text.find('E');
    if (e == std::string::npos)
        return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    // printf always writes a sign after the E, so one character can be dropped without looking:
    // "+20" becomes "20" and "-07" becomes "07".
    exponent.erase(0, 1);
    // Strips leading zeros but keeps at least one digit. For "07" the first nonzero is at index 1,
    // leaving "7"; for all zeros the search gives npos and the size limit wins.
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

} // namespace

TEST(DisplayFormat, RealsShowAsPrintfShowsThemWithFifteenDigits)
{
    // Decimals as tables hold them (read from their text), their binary neighbours, and reals of every magnitude
    // with all their bits in use, on both sides of where fifteen digits turn to an exponent.
    std::vector<double> values;
    // The constant seed makes the generator repeat its sequence, so a failing value turns up again
    // on the next run.
    std::mt19937_64 random(20261216);
    const char* const shapes[] = {"%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.6f", "%.9f"};
    for (int exponent = -7; exponent <= 16; ++exponent)
        for (int i = 0; i < 400; ++i)
        {
            const double base = std::pow(10.0, exponent) * std::uniform_real_distribution<double>(1.0, 10.0)(random);
            char text[64];
            // Cycles through the seven shapes. Small magnitudes with few decimals print as zero,
            // for example 0.00 for anything near 1e-7, so zero, negative zero and the smallest
            // subnormal also enter the sweep.
            std::snprintf(text, sizeof text, shapes[i % std::size(shapes)], base);
            const double decimal = std::strtod(text, nullptr);
            values.insert(values.end(),
                          {decimal, std::nextafter(decimal, 0.0), std::nextafter(decimal, 1e300), base, -decimal});
        }
    // The neighbours matter most at the thresholds: the double just below 0.0001 still rounds to
    // 0,0001 at fifteen digits and must not switch to an exponent.
    for (const double exact : {1.0, 0.0001, 0.001, 0.5, 12.0, 5026.55, 0.1 + 0.2, 99999999999999.9, 999999999999999.0,
                               123456789012345.0, 1e14, 0.00012345678901234, 9.5, 0.30000000000000004})
        values.insert(values.end(), {exact, -exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300)});
    // Neighbouring doubles often print alike in decimal, so a failure shows the value in
    // hexadecimal, which is exact.
    for (const double value : values)
        EXPECT_EQ(DisplayText(Value(value), FieldType::ftFloat), PrintfText(value)) << std::hexfloat << value;
}

TEST(DisplayFormat, ParsesTextsAsFieldValues)
{
    // Comma and point are both accepted as the decimal mark, although DisplayText writes only the
    // comma.
    EXPECT_EQ(ParseText("12,5", FieldType::ftFloat), Value(12.5));
    EXPECT_EQ(ParseText("12.5", FieldType::ftFloat), Value(12.5));
    EXPECT_EQ(ParseText(" 42 ", FieldType::ftInteger), Value(42));
    EXPECT_EQ(ParseText("4.5.1996", FieldType::ftDate), Value::FromYmd(1996, 5, 4));
    EXPECT_EQ(ParseText("1996-05-04", FieldType::ftDate), Value::FromYmd(1996, 5, 4));
    EXPECT_EQ(ParseText("true", FieldType::ftBoolean), Value(true));
    EXPECT_EQ(ParseText("", FieldType::ftInteger), Value());
    // Refused text gives a result that tests false. 31.2.2001 has the right shape but names no
    // real day, and 12a starts with a valid number, so a partial match is not enough.
    EXPECT_FALSE(ParseText("31.2.2001", FieldType::ftDate));
    EXPECT_FALSE(ParseText("12a", FieldType::ftInteger));
    EXPECT_FALSE(ParseText("snad", FieldType::ftBoolean));
    EXPECT_FALSE(ParseText("25:00", FieldType::ftTime));
}

TEST(DisplayFormat, DayNumbersFollowTheCalendar)
{
    EXPECT_EQ(DayNumberFromYmd(1, 1, 1), 1);
    EXPECT_EQ(DayNumberFromYmd(1996, 5, 4), 728783);
    // In year 1, which is no leap year, 59 is 28 February and 60 is 1 March; 366 is the first day
    // of year 2, and 3652059 is 31 December 9999.
    for (int day : {1, 59, 60, 366, 728783, 730000, 3652059})
    {
        const CalendarDate date = YmdFromDayNumber(day);
        EXPECT_EQ(DayNumberFromYmd(date.year, date.month, date.day), day);
    }
}
