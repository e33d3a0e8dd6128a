#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::db {

/**
 * A field value or a key value: null, a whole number, a real number, a Boolean, a text (UTF-8), a date, a time of
 * day, a date with time, or raw bytes. Dates are day numbers counted from 1 January of the year 1 (day 1), the
 * numbering Paradox stores; times are milliseconds since midnight; a date with time is the day number times
 * 86,400,000 plus the milliseconds of the day.
 */
class Value
{
public:
    enum class Kind
    {
        Null,
        Integer,
        Float,
        Boolean,
        Text,
        Date,
        Time,
        DateTime,
        Bytes
    };

    Value() = default;
    Value(int value) : m_kind(Kind::Integer), m_data(std::int64_t{value}) {}
    Value(long value) : m_kind(Kind::Integer), m_data(std::int64_t{value}) {}
    Value(long long value) : m_kind(Kind::Integer), m_data(std::int64_t{value}) {}
    Value(double value) : m_kind(Kind::Float), m_data(value) {}
    Value(bool value) : m_kind(Kind::Boolean), m_data(value) {}
    Value(const char* text) : m_kind(Kind::Text), m_data(std::string(text)) {}
    Value(std::string text) : m_kind(Kind::Text), m_data(std::move(text)) {}
    Value(std::string_view text) : m_kind(Kind::Text), m_data(std::string(text)) {}

    static Value Date(std::int32_t dayNumber);
    static Value FromYmd(int year, int month, int day);
    static Value Time(std::int32_t milliseconds);
    static Value DateTime(std::int64_t milliseconds);
    static Value FromYmdHms(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    static Value Bytes(std::string bytes);

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }

    /// The stored number of an Integer, Date, Time or DateTime value (days, ms); 0 otherwise.
    std::int64_t Integer() const;
    /// The stored number of a Float value, or the Integer number; 0 otherwise.
    double Float() const;
    bool Boolean() const;
    /// The text of a Text value, the bytes of a Bytes value; empty otherwise.
    const std::string& Text() const;

    // Conversions as fields answer them: a real rounds to the nearest whole number, a Boolean is 1 or 0, a text is
    // read as a number or a Boolean (0 or false when it is none), null and bytes are 0 or false.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;

    bool operator==(const Value& other) const = default;

private:
    Kind m_kind = Kind::Null;
    std::variant<std::monostate, std::int64_t, double, bool, std::string> m_data;
};

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

/// The day number of a calendar date (proleptic Gregorian); 1 January 1 is day 1.
std::int32_t DayNumberFromYmd(int year, int month, int day);

struct CalendarDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

CalendarDate YmdFromDayNumber(std::int32_t dayNumber);

/// True for a real calendar date (month 1-12, day within the month, year 1-9999).
bool IsValidDate(int year, int month, int day);

} // namespace platform::db
