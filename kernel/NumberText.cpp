/*
 * Converts between text and integers, floats and booleans. Whole numbers are split into sign, base
 * and digits, and the digits are summed under a limit; floats are rebuilt with a point before
 * conversion, and the lenient readers try again with the other separator. The writers produce
 * plain digits first, then add separator, sign and padding. DecimalSeparator is shared by float
 * reading and writing, so changing it affects both at once.
 */
#include "kernel/NumberText.h"

#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace kernel {

// Strict float reading accepts this character alone, so with the comma set TryStrToFloat refuses
// "1.5" while StrToExtended still reads it.
char DecimalSeparator = ',';

namespace {

constexpr std::size_t kFloatTextLimit = 63;
constexpr int kMaxDecimals = 1000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text)
{
    return platform::Trim(text, " ");
}

// Digits (of `base`) to a value of at most `limit`; false when a character is no digit or the value is too big.
bool ReadMagnitude(std::string_view digits, int base, std::uint64_t limit, std::uint64_t& value)
{
    // A sign or base prefix with nothing after it is therefore no number, rather than zero.
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits)
    {
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // Matters for a base below ten, where a decimal digit can still be too large.
        if (digit >= base)
            return false;
        value = value * base + digit;
        if (value > limit)
            return false;
    }
    return true;
}

// The value rounded to 15 significant digits: its digits without trailing zeros and the decimal exponent of
// the first one.
void SignificantDigits(double magnitude, std::string& digits, int& exponent)
{
    char buffer[64];
    // Precision 14 gives 15 digits with the one before the point: 1234.5 becomes
    // 1.23450000000000e+03, so digits ends as "12345" and exponent as 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    digits.assign(1, text[0]);
    digits.append(text.substr(2, e - 2)); // skip the point after the first digit
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    exponent = 0;
    // from_chars takes a minus but no leading plus, so a plus is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
}

std::string PadToWidth(std::string text, int width)
{
    // A positive width aligns right, a negative one left; longer text is never cut. Widening
    // before the negation keeps the least int from overflowing.
    const std::size_t wanted = static_cast<std::size_t>(width < 0 ? -static_cast<std::int64_t>(width) : width);
    if (text.size() >= wanted)
        return text;
    if (width < 0)
        return text.append(wanted - text.size(), ' ');
    return std::string(wanted - text.size(), ' ') + text;
}

} // namespace

// Takes the first run of digits wherever it stands and ignores any sign: "ab-12c3" gives 12. No
// digits, or a run above the int range, gives 0.
int StringToInteger(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && !IsDigit(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    std::uint64_t value = 0;
    if (!ReadMagnitude(text.substr(start, end - start), 10, std::numeric_limits<int>::max(), value))
        return 0;
    return static_cast<int>(value);
}

bool TryReadWholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value)
{
    value = 0;
    const auto [negative, base, digits] = platform::SplitNumberPrefix(TrimBlanks(text));
    // The magnitude may reach the bound of its sign's side; both bounds fit 64 bits with room to spare.
    const std::uint64_t limit = negative ? (minimum < 0 ? static_cast<std::uint64_t>(-(minimum + 1)) + 1 : 0)
                                         : (maximum > 0 ? static_cast<std::uint64_t>(maximum) : 0);
    std::uint64_t magnitude = 0;
    if (!ReadMagnitude(digits, base, limit, magnitude))
        return false;
    // Negated as (magnitude - 1) + 1 so that a magnitude of 2^63 (the least 64-bit value) never overflows.
    const std::int64_t signedValue = !negative        ? static_cast<std::int64_t>(magnitude)
                                     : magnitude == 0 ? 0
                                                      : -static_cast<std::int64_t>(magnitude - 1) - 1;
    // The limit covers only the far bound of each sign. With a range of 5 to 10, "3" passes the
    // limit of 10 and is refused here.
    if (signedValue < minimum || signedValue > maximum)
        return false;
    value = signedValue;
    return true;
}

int StrToLongInt(std::string_view text)
{
    std::int64_t value = 0;
    // The result can be ignored because value is left at 0 on failure; callers cannot tell that
    // from a real zero.
    TryReadWholeNumber(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    return static_cast<int>(value);
}

bool TryStrToFloat(std::string_view text, double& value)
{
    value = 0;
    text = TrimBlanks(text);
    // Rebuild the number with a point for the conversion, which knows only the point and never the locale.
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    {
        // A leading plus is dropped, since from_chars would refuse it.
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    // Keeps a lone sign or separator from counting as a number, while ",5" and "5," both pass.
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (IsDigit(c))
        {
            digits = true;
            plain += c;
        }
        else if (c == DecimalSeparator && !separator)
        {
            separator = true;
            plain += '.';
        }
        else
            break;
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            plain += text[i++];
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i]))
            plain += text[i++];
        if (i == exponentStart)
            return false;
    }
    // Whatever stopped the scan, such as a second separator or a letter, makes the whole text
    // invalid.
    if (i != text.size())
        return false;
    double parsed = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // A number out of double's range, such as "1e999", fails here and leaves value at 0.
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return false;
    value = parsed;
    return true;
}

namespace {

bool ReadEitherSeparator(std::string_view text, double& value)
{
    // Longer text is judged by its first 63 characters only.
    text = text.substr(0, kFloatTextLimit);
    if (TryStrToFloat(text, value))
        return true;
    std::string swapped(text);
    const std::size_t at = swapped.find_first_of(".,");
    if (at == std::string::npos)
        return false;
    // Only the first separator is swapped: with the comma set, "1.5" becomes "1,5" and reads as
    // 1.5, but "1.234,5" becomes "1,234,5" and is still refused.
    swapped[at] = swapped[at] == '.' ? ',' : '.';
    return TryStrToFloat(swapped, value);
}

} // namespace

bool StringIsFloat(std::string_view text)
{
    double value;
    return ReadEitherSeparator(text, value);
}

double StrToExtended(std::string_view text)
{
    double value;
    return ReadEitherSeparator(text, value) ? value : 0.0;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Negative zero also ends here, so "-0" is never written.
    if (value == 0)
        return "0";
    std::string digits;
    int exponent = 0;
    SignificantDigits(std::fabs(value), digits, exponent);
    std::string text = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // Exponents from -5 to 14 are written in full: 0.00001 gives "0,00001", while 0.000001 gives
    // "1E-6" and 1e15 gives "1E15".
    if (exponent >= 15 || exponent < -5)
    {
        text += digits[0];
        if (count > 1)
            (text += DecimalSeparator) += digits.substr(1);
        text += 'E';
        text += std::to_string(exponent);
    }
    else if (exponent >= 0)
    {
        // With exponent 3, digits "15" are filled up to "1500", and "12345" is split after four
        // digits into "1234,5".
        if (count <= exponent + 1)
            text += digits + std::string(exponent + 1 - count, '0');
        else
            ((text += digits.substr(0, exponent + 1)) += DecimalSeparator) += digits.substr(exponent + 1);
    }
    else
    {
        ((text += '0') += DecimalSeparator) += std::string(-exponent - 1, '0') + digits;
    }
    return text;
}

std::string BoolToStr(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

bool StrToBool(std::string_view text)
{
    // Only the first character counts, so a leading blank makes the answer false.
    return !text.empty() && (text.front() == 'T' || text.front() == 't');
}

std::string IntToStrZ(int value, int width, bool zeros)
{
    const std::int64_t wide = value;
    std::string digits = std::to_string(wide < 0 ? -wide : wide);
    // Zeros fill the digits before the sign is added, so -5 at width 4 gives "-0005".
    if (zeros && width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    if (value < 0)
        digits.insert(0, 1, '-');
    return PadToWidth(std::move(digits), width);
}

std::string IntToPrezStr(std::int64_t value)
{
    // Negating as unsigned also works for the least 64-bit value, which has no positive
    // counterpart.
    std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text;
    while (rest >= 1000)
    {
        char group[5];
        // Three fixed places keep inner zeros: 1005 becomes "1 005".
        std::snprintf(group, sizeof group, " %03u", static_cast<unsigned>(rest % 1000));
        text.insert(0, group);
        rest /= 1000;
    }
    text.insert(0, std::to_string(rest));
    if (value < 0)
        text.insert(0, 1, '-');
    return text;
}

std::string DoubleToStr(double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 6;
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    // Room for 309 digits before the point, 1000 decimals, the sign and the point, so to_chars
    // cannot run out of space.
    std::string text(std::numeric_limits<double>::max_exponent10 + kMaxDecimals + 8, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    // Replaces the library's spelling with the one FloatToStr uses; neither word contains a point,
    // so the separator step passes them by.
    if (std::isnan(value))
        text = "NAN";
    else if (std::isinf(value))
        text = value < 0 ? "-INF" : "INF";
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text[point] = DecimalSeparator;
    return PadToWidth(std::move(text), width);
}

} // namespace kernel
