/*
 * Builds the date, time and byte values, reads them back, and converts between calendar dates and
 * day numbers. Dates, times and dates with time share one 64-bit integer slot, so only the kind
 * tells them apart. The plain getters look at what is stored and answer zero, false or empty on a
 * mismatch, while the As... conversions choose by kind and parse texts.
 */
#include "platform/db/Value.h"

#include "platform/db/DisplayFormat.h"

#include <cmath>

namespace platform::db {

namespace {

// Days from 1970-01-01 to a civil date, valid for the whole proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so a leap day is the last day of its year. For 29 February 2000, y
    // becomes 1999, era 4, yoe 399, doy 365 and doe 146096, which gives 584388 + 146096 - 719468 =
    // 11016 days after 1970-01-01.
    y -= m <= 2;
    // Rounds down for negative years too: -1 belongs to era -1, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Day number of 1970-01-01 when 0001-01-01 is day 1.
constexpr std::int64_t kUnixEpochDayNumber = 719163;

} // namespace

Value Value::Date(std::int32_t dayNumber)
{
    Value value;
    value.m_kind = Kind::Date;
    value.m_data = std::int64_t{dayNumber};
    return value;
}

Value Value::FromYmd(int year, int month, int day)
{
    // The date is not checked: 30 February 2001 becomes 2 March. Ask IsValidDate first where the
    // parts may be wrong.
    return Date(DayNumberFromYmd(year, month, day));
}

Value Value::Time(std::int32_t milliseconds)
{
    Value value;
    value.m_kind = Kind::Time;
    value.m_data = std::int64_t{milliseconds};
    return value;
}

Value Value::DateTime(std::int64_t milliseconds)
{
    Value value;
    value.m_kind = Kind::DateTime;
    value.m_data = milliseconds;
    return value;
}

Value Value::FromYmdHms(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    // The day number is widened before multiplying, as the product outgrows 32 bits after a few
    // weeks. One second past midnight on day 1 gives 86,401,000.
    return DateTime(std::int64_t{DayNumberFromYmd(year, month, day)} * kMillisecondsPerDay +
                    ((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

Value Value::Bytes(std::string bytes)
{
    Value value;
    value.m_kind = Kind::Bytes;
    value.m_data = std::move(bytes);
    return value;
}

std::int64_t Value::Integer() const
{
    if (const auto* number = std::get_if<std::int64_t>(&m_data))
        return *number;
    return 0;
}

double Value::Float() const
{
    if (const auto* number = std::get_if<double>(&m_data))
        return *number;
    if (const auto* number = std::get_if<std::int64_t>(&m_data))
        return static_cast<double>(*number);
    return 0.0;
}

bool Value::Boolean() const
{
    if (const auto* flag = std::get_if<bool>(&m_data))
        return *flag;
    return false;
}

const std::string& Value::Text() const
{
    // Static, so that the reference returned for a value without text stays valid after the call.
    static const std::string kEmpty;
    if (const auto* text = std::get_if<std::string>(&m_data))
        return *text;
    return kEmpty;
}

std::int32_t DayNumberFromYmd(int year, int month, int day)
{
    return static_cast<std::int32_t>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                     kUnixEpochDayNumber);
}

CalendarDate YmdFromDayNumber(std::int32_t dayNumber)
{
    // Undoes DaysFromCivil with the same March-based years. Day 730179 gives z 730484, era 4, doe
    // 146096, yoe 399, doy 365 and mp 11: 29 February 2000.
    const std::int64_t z = std::int64_t{dayNumber} - kUnixEpochDayNumber + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

bool IsValidDate(int year, int month, int day)
{
    // The month must pass here before it indexes kDays below.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}

std::int64_t Value::AsInteger() const
{
    switch (m_kind)
    {
    case Kind::Float:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<std::int64_t>(std::llround(Float()));
    case Kind::Boolean:
        return Boolean() ? 1 : 0;
    case Kind::Text:
        if (const auto number = ParseText(Text(), FieldType::ftFloat); number && !number->IsNull())
            return static_cast<std::int64_t>(std::llround(number->Float()));
        return 0;
    case Kind::Null:
    case Kind::Bytes:
        return 0;
    default:
        return Integer();
    }
}

double Value::AsFloat() const
{
    switch (m_kind)
    {
    case Kind::Boolean:
        return Boolean() ? 1.0 : 0.0;
    case Kind::Text:
        if (const auto number = ParseText(Text(), FieldType::ftFloat); number && !number->IsNull())
            return number->Float();
        return 0.0;
    case Kind::Null:
    case Kind::Bytes:
        return 0.0;
    default:
        return Float();
    }
}

bool Value::AsBoolean() const
{
    switch (m_kind)
    {
    case Kind::Boolean:
        return Boolean();
    case Kind::Integer:
        return Integer() != 0;
    case Kind::Float:
        return Float() != 0.0;
    case Kind::Text:
        if (const auto flag = ParseText(Text(), FieldType::ftBoolean); flag && !flag->IsNull())
            return flag->Boolean();
        return false;
    // Dates and times are false here even when their number is not zero.
    default:
        return false;
    }
}

} // namespace platform::db
