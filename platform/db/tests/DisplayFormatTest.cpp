#include "platform/db/DisplayFormat.h"

#include <gtest/gtest.h>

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
    const Row rows[] = {
        {"decimal_comma", Value(12.5), FieldType::ftFloat, "12,5"},
        {"whole_real", Value(3.0), FieldType::ftFloat, "3"},
        {"fifteen_digits", Value(1.0 / 3.0), FieldType::ftFloat, "0,333333333333333"},
        {"large_real", Value(1e20), FieldType::ftFloat, "1E20"},
        {"small_real", Value(1.5e-7), FieldType::ftFloat, "1,5E-7"},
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
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DisplayText(row.value, row.type), row.expected);
    }
}

TEST(DisplayFormat, ParsesTextsAsFieldValues)
{
    EXPECT_EQ(ParseText("12,5", FieldType::ftFloat), Value(12.5));
    EXPECT_EQ(ParseText("12.5", FieldType::ftFloat), Value(12.5));
    EXPECT_EQ(ParseText(" 42 ", FieldType::ftInteger), Value(42));
    EXPECT_EQ(ParseText("4.5.1996", FieldType::ftDate), Value::FromYmd(1996, 5, 4));
    EXPECT_EQ(ParseText("1996-05-04", FieldType::ftDate), Value::FromYmd(1996, 5, 4));
    EXPECT_EQ(ParseText("true", FieldType::ftBoolean), Value(true));
    EXPECT_EQ(ParseText("", FieldType::ftInteger), Value());
    EXPECT_FALSE(ParseText("31.2.2001", FieldType::ftDate));
    EXPECT_FALSE(ParseText("12a", FieldType::ftInteger));
    EXPECT_FALSE(ParseText("snad", FieldType::ftBoolean));
    EXPECT_FALSE(ParseText("25:00", FieldType::ftTime));
}

TEST(DisplayFormat, DayNumbersFollowTheCalendar)
{
    EXPECT_EQ(DayNumberFromYmd(1, 1, 1), 1);
    EXPECT_EQ(DayNumberFromYmd(1996, 5, 4), 728783);
    for (int day : {1, 59, 60, 366, 728783, 730000, 3652059})
    {
        const CalendarDate date = YmdFromDayNumber(day);
        EXPECT_EQ(DayNumberFromYmd(date.year, date.month, date.day), day);
    }
}
