/*
 * Converts field values to display text and reads typed text back into values. DisplayText picks a
 * placeholder from the field type for binary fields and otherwise formats by the kind of the
 * value, while ParseText goes by the field type alone. The parsers behind ParseText answer with
 * nothing when the text does not fit, which keeps a refused text apart from a null value. Real
 * numbers take a quick route through FormatShortDecimal first and a general conversion when that
 * finds no short decimal. A date with time is one count of milliseconds, joined in ParseText and
 * split again in DisplayText.
 */
#include "platform/db/DisplayFormat.h"

#include "platform/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::db {

namespace {

std::optional<std::int64_t> ParseInteger(std::string_view text)
{
    // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the "a" and is refused, as are an empty text
    // and a number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(std::string_view text)
{
    // The copy gives strtod the terminating zero a string_view lacks and lets commas be changed to
    // points. Both "1,234,5" and "1.234,5" end up with two points, so strtod stops early and they
    // are refused: there is no thousands separator.
    std::string copy(text);
    for (char& c : copy)
        if (c == ',')
            c = '.';
    // Without this check an empty text would pass the test below as zero, because strtod consumes
    // nothing and the end equals the start.
    if (copy.empty())
        return std::nullopt;
    const char* begin = copy.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // The finite check refuses "INF" and "NAN", which strtod reads, and numbers that overflow such
    // as "1E999".
    if (end != begin + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads up to three numbers separated by `separator`; the count read is returned in `count`.
bool SplitNumbers(std::string_view text, char separator, int (&numbers)[3], int& count)
{
    count = 0;
    std::size_t start = 0;
    // A separator at the very end leaves start equal to text.size(), which still runs the loop
    // once more: "4.5." yields an empty third part and fails instead of passing as two numbers.
    while (start <= text.size() && count < 3)
    {
        const std::size_t end = text.find(separator, start);
        const std::string_view part =
            Trim(text.substr(start, end == std::string_view::npos ? text.npos : end - start), kAnySpace);
        const auto number = ParseInteger(part);
        // The upper bound keeps the cast to int lossless; the callers check the real ranges.
        if (!number || *number < 0 || *number > 99999)
            return false;
        numbers[count++] = static_cast<int>(*number);
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::int32_t> ParseDate(std::string_view text)
{
    int numbers[3] = {};
    int count = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    // A hyphen anywhere selects the order year, month, day; otherwise the parts are day, month,
    // year. The year is taken as written, with no century added.
    if (text.find('-') != std::string_view::npos)
    {
        if (!SplitNumbers(text, '-', numbers, count) || count != 3)
            return std::nullopt;
        year = numbers[0];
        month = numbers[1];
        day = numbers[2];
    }
    else
    {
        if (!SplitNumbers(text, '.', numbers, count) || count != 3)
            return std::nullopt;
        day = numbers[0];
        month = numbers[1];
        year = numbers[2];
    }
    if (!IsValidDate(year, month, day))
        return std::nullopt;
    return DayNumberFromYmd(year, month, day);
}

std::optional<std::int32_t> ParseTime(std::string_view text)
{
    int numbers[3] = {};
    int count = 0;
    if (!SplitNumbers(text, ':', numbers, count) || count < 2)
        return std::nullopt;
    const int seconds = count == 3 ? numbers[2] : 0;
    // Negative parts were already refused by SplitNumbers, so upper limits suffice.
    if (numbers[0] > 23 || numbers[1] > 59 || seconds > 59)
        return std::nullopt;
    // 7:05:30 becomes (7 * 60 + 5) * 60 + 30 = 25530 seconds, or 25530000 ms.
    return ((numbers[0] * 60 + numbers[1]) * 60 + seconds) * 1000;
}

/**
 * The text of "%.15G" for a value that is a decimal of at most fifteen significant digits written without an
 * exponent (5026.55, 0.0001, 12), found without a general float conversion: tables are read value by value and
 * most of their reals are such decimals. When `digits` / 10^k reads back as exactly `value`, that decimal is the
 * value's fifteen-digit rounding (the value lies within half an ulp of it, far inside half a step of fifteen
 * digits), so printing it is printing the rounding. Nothing when the value is not such a decimal.
 */
std::optional<std::string> FormatShortDecimal(double value)
{
    // These powers are all exact in a double, and so is the scaled whole number, so the division
    // below rounds just once and gives the double nearest to the decimal.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr double kFifteenDigits = 1e15;
    // Zero falls below the range and is left to FormatFloat's general conversion.
    const double magnitude = std::fabs(value);
    // Where "%.15G" writes no exponent: no decimal of fifteen digits below 1E-4 reads back as 1E-4 or more.
    if (!(magnitude >= 1e-4 && magnitude < kFifteenDigits))
        return std::nullopt;
    // The fewest decimals win. For 5026.55, k = 0 and k = 1 do not divide back to the value; k = 2
    // gives 502655 / 100, which does.
    for (int k = 0; k < 16 && magnitude * kPowersOfTen[k] < kFifteenDigits; ++k)
    {
        const double scaled = std::nearbyint(magnitude * kPowersOfTen[k]);
        if (scaled / kPowersOfTen[k] != magnitude)
            continue;
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(scaled)).ptr;
        std::string digits(buffer, end);
        // Pads so that a digit stands before the comma: 0.0001 has k = 4 and digits "1", which
        // become "00001" and then "0,0001".
        if (digits.size() <= static_cast<std::size_t>(k))
            digits.insert(0, static_cast<std::size_t>(k) + 1 - digits.size(), '0');
        const std::size_t point = digits.size() - static_cast<std::size_t>(k);
        std::string text = value < 0 ? "-" : "";
        text.append(digits, 0, point);
        std::size_t last = digits.size();
        // Stopping at the point keeps the zeros of a whole number such as 1200.
        while (last > point && digits[last - 1] == '0')
            --last;
        if (last > point)
            text.append(",").append(digits, point, last - point);
        return text;
    }
    return std::nullopt;
}

} // namespace

std::string FormatFloat(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    if (std::optional<std::string> text = FormatShortDecimal(value))
        return *std::move(text);
    // printf's "%.15G" digits (to_chars' general form with a precision is defined as that conversion), without
    // printf's parsing of a format for every value of a table read row by row.
    char buffer[64];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, end.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    // The exponent is split off so that trimming zeros cannot turn "E20" into "E2".
    const std::size_t e = text.find('E');
    std::string mantissa = e == std::string::npos ? text : text.substr(0, e);
    if (mantissa.find('.') != std::string::npos)
    {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    for (char& c : mantissa)
        if (c == '.')
            c = ',';
    if (e == std::string::npos)
        return mantissa;
    // The engine writes the exponent without a plus sign and without leading zeros ("1E20", "1E-7").
    std::string exponent = text.substr(e + 1);
    bool negative = false;
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
    {
        negative = exponent.front() == '-';
        exponent.erase(0, 1);
    }
    // One digit is kept. For 1E-7 the conversion gives "1e-07", whose exponent "-07" is reduced to
    // a sign and "7".
    while (exponent.size() > 1 && exponent.front() == '0')
        exponent.erase(0, 1);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

std::string FormatDate(std::int32_t dayNumber)
{
    const CalendarDate date = YmdFromDayNumber(dayNumber);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%04d", date.day, date.month, date.year);
    return buffer;
}

std::string FormatTime(std::int32_t milliseconds)
{
    // Parts of a second are cut off, not rounded: 25530999 ms still shows 7:05:30.
    const int seconds = milliseconds / 1000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

std::string DisplayText(const Value& value, FieldType type)
{
    // The type is looked at before the value, so a null in one of these fields shows the
    // placeholder too.
    switch (type)
    {
    case FieldType::ftBlob:
        return "(Blob)";
    case FieldType::ftGraphic:
        return "(Graphic)";
    case FieldType::ftOLE:
        return "(OLE)";
    case FieldType::ftBytes:
        return "(Bytes)";
    default:
        break;
    }
    switch (value.GetKind())
    {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        // Whole numbers in a real field follow the real format: 10^15 shows as "1E15", not as
        // sixteen digits.
        if (IsFloatType(type))
            return FormatFloat(static_cast<double>(value.Integer()));
        return std::to_string(value.Integer());
    case Value::Kind::Float:
        return FormatFloat(value.Float());
    case Value::Kind::Boolean:
        return value.Boolean() ? "True" : "False";
    case Value::Kind::Text:
        return value.Text();
    case Value::Kind::Date:
        return FormatDate(static_cast<std::int32_t>(value.Integer()));
    case Value::Kind::Time:
        return FormatTime(static_cast<std::int32_t>(value.Integer()));
    case Value::Kind::DateTime: {
        const std::int64_t ms = value.Integer();
        std::int64_t days = ms / kMillisecondsPerDay;
        std::int64_t rest = ms % kMillisecondsPerDay;
        // Division truncates toward zero, so times before day 0 need a correction: -1 ms gives day
        // 0 and rest -1, which becomes day -1 and its last millisecond.
        if (rest < 0)
        {
            rest += kMillisecondsPerDay;
            --days;
        }
        std::string text = FormatDate(static_cast<std::int32_t>(days));
        if (rest != 0)
            text += " " + FormatTime(static_cast<std::int32_t>(rest));
        return text;
    }
    case Value::Kind::Bytes:
        return "(Bytes)";
    }
    return {};
}

std::optional<Value> ParseText(std::string_view raw, FieldType type)
{
    const std::string_view text = Trim(raw, kAnySpace);
    // Blank text is null for every type, even those the switch below refuses.
    if (text.empty())
        return Value();
    switch (type)
    {
    case FieldType::ftString:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
        // Text fields keep the untrimmed input, including blanks around it.
        return Value(std::string(raw));
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
    case FieldType::ftAutoInc:
        if (const auto number = ParseInteger(text))
            return Value(static_cast<long long>(*number));
        return std::nullopt;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
        if (const auto number = ParseFloat(text))
            return Value(*number);
        return std::nullopt;
    case FieldType::ftBoolean:
        for (const char* yes : {"True", "T", "Y", "1", "Yes"})
            if (SameAsciiText(text, yes))
                return Value(true);
        for (const char* no : {"False", "F", "N", "0", "No"})
            if (SameAsciiText(text, no))
                return Value(false);
        return std::nullopt;
    case FieldType::ftDate:
        if (const auto day = ParseDate(text))
            return Value::Date(*day);
        return std::nullopt;
    case FieldType::ftTime:
        if (const auto ms = ParseTime(text))
            return Value::Time(*ms);
        return std::nullopt;
    case FieldType::ftDateTime: {
        // The first blank ends the date, so the date itself may hold none; without a blank the
        // time is midnight.
        const std::size_t blank = text.find(' ');
        const auto day = ParseDate(text.substr(0, blank));
        if (!day)
            return std::nullopt;
        std::int32_t ms = 0;
        if (blank != std::string_view::npos)
        {
            const auto time = ParseTime(Trim(text.substr(blank + 1), kAnySpace));
            if (!time)
                return std::nullopt;
            ms = *time;
        }
        // Widened before multiplying, since 25 days in milliseconds already exceed 32 bits.
        return Value::DateTime(std::int64_t{*day} * kMillisecondsPerDay + ms);
    }
    default:
        return std::nullopt;
    }
}

} // namespace platform::db
