/*
 * Converts date-times between three forms: calendar fields, a real number of days, and Czech text.
 * Both numeric directions pass through a whole day count from 1970, shifted by kUnixEpochDay, with
 * the time of day handled apart in milliseconds. Writing text decodes the number first and prints
 * its fields; reading runs a Scanner over the text, tries a date and then a time, and joins the
 * two under the sign rule that EncodeDateTime also follows.
 */
#include "kernel/DateTimeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kernel {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1 January 1970 back to 30 December 1899, the zero of date-times.
constexpr std::int64_t kUnixEpochDay = 25'569;

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's civil-days algorithm).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // The counted year starts on 1 March, so January and February belong to the year before and a
    // leap day falls at its very end, where it shifts no other month.
    year -= month <= 2 ? 1 : 0;
    // Integer division truncates toward zero, so negative years are moved down first to round
    // toward the earlier era: year -1 gives era -1 and yearOfEra 399, never a negative remainder.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0 the formula gives the days before each month: 2 / 5 = 0 for March, 155
    // / 5 = 31 for April, 308 / 5 = 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil; both must keep the same March-based year and the same 719468
// shift, or dates would not survive a round trip.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The corrections take out the leap days before dividing by 365. On the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399; the plain division would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, since it indexes the table unchecked; ScanDate tests it before
    // calling.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A cursor over the text that reads unsigned numbers with blanks around them.
struct Scanner
{
    std::string_view text;
    std::size_t pos = 0;

    void SkipBlanks()
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return pos == text.size();
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (pos < text.size() && text[pos] == c)
        {
            ++pos;
            return true;
        }
        return false;
    }
    // Up to `maxDigits` digits; `digits` tells how many were read.
    bool Number(int& value, int maxDigits, int* digits = nullptr)
    {
        SkipBlanks();
        int count = 0;
        value = 0;
        // Digits beyond the limit stay in the text for the next step to refuse: in "123.4.2024"
        // the day takes "12" and the following Take('.') meets "3". The limit also keeps the value
        // from overflowing.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && count < maxDigits)
        {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        if (digits)
            *digits = count;
        return count > 0;
    }
};

// "d.M.yyyy", "d.M.yy" or "d.M." (this year).
bool ScanDate(Scanner& scan, double& date)
{
    int day = 0;
    int month = 0;
    int year = 0;
    int yearDigits = 0;
    if (!scan.Number(day, 2) || !scan.Take('.') || !scan.Number(month, 2) || !scan.Take('.'))
        return false;
    // The number of digits typed, not the value, decides about the century: "24" becomes 2024,
    // "50" becomes 1950, while "0024" stays year 24.
    if (!scan.Number(year, 4, &yearDigits))
        year = platform::CurrentClock().LocalNow().year;
    else if (yearDigits <= 2)
        year += year < 50 ? 2000 : 1900; // two-digit years: the nearer century, as the old program's window
    // The month range is tested before DaysInMonth is reached, which relies on it. The year must
    // already be final here, as 29 February depends on it.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = EncodeDateTime({year, month, day, 0, 0, 0, 0});
    return true;
}

// "H:mm", "H:mm:ss" or "H:mm:ss.zzz".
bool ScanTime(Scanner& scan, double& time)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    if (!scan.Number(hour, 2) || !scan.Take(':') || !scan.Number(minute, 2))
        return false;
    if (scan.Take(':'))
    {
        if (!scan.Number(second, 2))
            return false;
        // The milliseconds are optional, but a point with no digits after it makes the whole time
        // invalid.
        if (scan.Take('.') && !scan.Number(millisecond, 3))
            return false;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // The largest sum is 86,399,999, which fits an int and keeps the result below 1. For 14:30 it
    // is 52,200,000 / 86,400,000, about 0.604.
    time = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMsPerDay;
    return true;
}

} // namespace

double EncodeDateTime(const platform::LocalDateTime& local)
{
    const std::int64_t days =
        DaysFromCivil(local.year, static_cast<unsigned>(local.month), static_cast<unsigned>(local.day)) + kUnixEpochDay;
    const std::int64_t ms =
        ((static_cast<std::int64_t>(local.hour) * 60 + local.minute) * 60 + local.second) * 1000 + local.millisecond;
    // The fraction is always a distance from midnight, so 28 December 1899, 18:00, becomes -2 -
    // 0.75 = -2.75. Raw values before the zero day therefore do not grow with time within a day.
    const double fraction = static_cast<double>(ms) / kMsPerDay;
    // Before the zero day the fraction still counts forward from the day's midnight.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

platform::LocalDateTime DecodeDateTime(double dateTime)
{
    platform::LocalDateTime local;
    // Such values yield a default-constructed result. The bound also keeps the conversion to an
    // integer defined and the year within an int.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e9)
        return local;
    // Whole part and fraction are split by truncation and the fraction loses its sign, mirroring
    // the encoder: -2.75 gives day -2 and 0.75, not day -3.
    std::int64_t days = static_cast<std::int64_t>(std::trunc(dateTime));
    std::int64_t ms = std::llround(std::fabs(dateTime - std::trunc(dateTime)) * kMsPerDay);
    // Rounding can reach a full day: 1.999999999999 gives 86,400,000 ms, which must become
    // midnight of day 2 rather than hour 24.
    if (ms >= kMsPerDay)
    {
        ms -= kMsPerDay;
        ++days;
    }
    CivilFromDays(days - kUnixEpochDay, local.year, local.month, local.day);
    local.hour = static_cast<int>(ms / 3'600'000);
    local.minute = static_cast<int>(ms / 60'000 % 60);
    local.second = static_cast<int>(ms / 1000 % 60);
    local.millisecond = static_cast<int>(ms % 1000);
    return local;
}

double DateTimeFromWallTime(platform::WallTime time)
{
    return EncodeDateTime(platform::ToLocalDateTime(time));
}

std::optional<platform::WallTime> WallTimeFromDateTime(double dateTime)
{
    // Year 1 to 9999, the range of the old date-time type.
    if (!std::isfinite(dateTime) || dateTime < -693593.0 || dateTime >= 2958466.0)
        return std::nullopt;
    return platform::FromLocalDateTime(DecodeDateTime(dateTime));
}

std::string DateTimeToStr(double dateTime)
{
    const platform::LocalDateTime local = DecodeDateTime(dateTime);
    char text[64];
    // Milliseconds count in this test though they are not printed, so half a second past midnight
    // still shows "0:00:00".
    if (local.hour == 0 && local.minute == 0 && local.second == 0 && local.millisecond == 0)
        std::snprintf(text, sizeof text, "%d.%d.%04d", local.day, local.month, local.year);
    else
        std::snprintf(text, sizeof text, "%d.%d.%04d %d:%02d:%02d", local.day, local.month, local.year, local.hour,
                      local.minute, local.second);
    return text;
}

bool TryStrToDateTime(std::string_view text, double& dateTime)
{
    Scanner scan{text};
    double date = 0;
    double time = 0;
    if (ScanDate(scan, date))
    {
        if (!scan.AtEnd() && !ScanTime(scan, time))
            return false;
    }
    else
    {
        // The failed date attempt has already moved the cursor, as with "14:30", where "14" was
        // taken for a day, so the time is read from the beginning again.
        scan = Scanner{text};
        if (!ScanTime(scan, time))
            return false;
    }
    if (!scan.AtEnd())
        return false;
    // The output is written only after the whole text has been accepted. For a time alone the date
    // is still 0, so the result is just the fraction.
    dateTime = date >= 0 ? date + time : date - time;
    return true;
}

} // namespace kernel
