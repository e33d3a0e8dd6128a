/*
 * Checks the conversions between calendar fields, a day count held in a double, Czech text and
 * platform wall time. Most cases go through DecodeDateTime, which rounds to the millisecond, so
 * results can be compared field by field.
 */
#include "kernel/DateTimeText.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::LocalDateTime;

TEST(DateTimeText, DaysCountFrom30December1899)
{
    struct Row
    {
        LocalDateTime local;
        double dateTime;
    };
    // The whole part counts days and the fraction is the time of day, 18:00 being 0.75. Before day
    // zero the fraction still grows away from zero: 29 December 1899 is day -1, and 6:00 makes it
    // -1.25, not -0.75.
    const Row rows[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},    {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2024, 3, 5, 12, 0, 0, 0}, 45356.5}, {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.dateTime);
        EXPECT_DOUBLE_EQ(kernel::EncodeDateTime(row.local), row.dateTime);
        EXPECT_EQ(kernel::DecodeDateTime(row.dateTime), row.local);
    }
    // The nearest millisecond, carried into the next day.
    EXPECT_EQ(kernel::DecodeDateTime(45356.9999999999), (LocalDateTime{2024, 3, 6, 0, 0, 0, 0}));
}

TEST(DateTimeText, TextInTheCzechShortFormat)
{
    EXPECT_EQ(kernel::DateTimeToStr(45356.5), "5.3.2024 12:00:00");
    EXPECT_EQ(kernel::DateTimeToStr(45356.0), "5.3.2024");
    EXPECT_EQ(kernel::DateTimeToStr(kernel::EncodeDateTime({2024, 11, 25, 8, 5, 9, 999})), "25.11.2024 8:05:09");
    EXPECT_EQ(kernel::DateTimeToStr(0), "30.12.1899");
}

TEST(DateTimeText, ReadingAcceptsDatesTimesAndBoth)
{
    struct Row
    {
        const char* text;
        bool ok;
        LocalDateTime local;
    };
    // Two-digit years fall in different centuries: 24 is read as 2024 and 99 as 1999. A time alone
    // lands on day zero, 30 December 1899.
    const Row rows[] = {
        {"5.3.2024 14:07:09", true, {2024, 3, 5, 14, 7, 9, 0}},
        {"5. 3. 2024", true, {2024, 3, 5, 0, 0, 0, 0}},
        {"5.3.24", true, {2024, 3, 5, 0, 0, 0, 0}},
        {"5.3.99 8:30", true, {1999, 3, 5, 8, 30, 0, 0}},
        {"14:30", true, {1899, 12, 30, 14, 30, 0, 0}},
        {"1.1.2000 0:00:01.250", true, {2000, 1, 1, 0, 0, 1, 250}},
        {"29.2.2024", true, {2024, 2, 29, 0, 0, 0, 0}},
        {"29.2.2023", false, {}},
        {"31.4.2024", false, {}},
        {"5.3.2024 25:00", false, {}},
        {"5.3.2024 x", false, {}},
        {"zítra", false, {}},
        {"", false, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // A value no row produces, which shows that a failed read leaves the output untouched.
        double value = -7;
        EXPECT_EQ(kernel::TryStrToDateTime(row.text, value), row.ok);
        if (row.ok)
            EXPECT_EQ(kernel::DecodeDateTime(value), row.local);
        else
            EXPECT_EQ(value, -7);
    }
}

TEST(DateTimeText, WallTimesRoundTrip)
{
    const auto instant = platform::FromLocalDateTime({2023, 7, 14, 16, 45, 30, 125});
    ASSERT_TRUE(instant);
    const double dateTime = kernel::DateTimeFromWallTime(*instant);
    EXPECT_EQ(kernel::DecodeDateTime(dateTime), (LocalDateTime{2023, 7, 14, 16, 45, 30, 125}));
    // The instant returns exactly: near day 45,000 a double steps by less than a microsecond, so
    // rounding recovers the 125 milliseconds.
    EXPECT_EQ(kernel::WallTimeFromDateTime(dateTime), instant);
    // Neither NaN nor a day count billions of years away has a wall time, so the result is empty.
    EXPECT_FALSE(kernel::WallTimeFromDateTime(std::nan("")));
    EXPECT_FALSE(kernel::WallTimeFromDateTime(1e12));
}
