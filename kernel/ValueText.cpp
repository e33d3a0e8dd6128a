/*
 * Converts between text and numbers, and cuts or upper-cases text, with the same result under any
 * locale. The parsers report failure through their return value and leave 0 in the output; the
 * other functions have an answer for each input, infinities and NaN included. No function calls
 * another one declared in the header, and none keeps state.
 */
#include "kernel/ValueText.h"

#include "kernel/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kernel {

namespace {

// One place for the sign, one digit, the point, 14 digits, "E", the exponent's sign and four
// digits make 23. Only "Nan" and the infinities are padded to it; the finite branch reaches the
// width by its own layout.
constexpr std::size_t kExtendedTextWidth = 23;

// Compares directly because std::isdigit depends on the locale and is undefined for negative char
// values, which UTF-8 bytes can be.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool TryStrToLongInt(std::string_view text, std::int32_t& value)
{
    std::int64_t wide = 0;
    const bool ok = TryReadWholeNumber(text, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max(), wide);
    // Loses nothing on success, since the limits passed above are those of the 32-bit type.
    value = static_cast<std::int32_t>(wide);
    return ok;
}

bool TryStrToFloatPoint(std::string_view text, double& value)
{
    // Set before the first return, so each failing path leaves 0.
    value = 0;
    // from_chars knows no leading "+", and a sign after a sign is no number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    // Index of the first character after an optional "-". A lone "-" gives 1, which equals the
    // size and is refused below, as is the empty text with 0.
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    if (first >= text.size() || !(IsDigit(text[first]) || text[first] == '.'))
        return false; // also keeps out "inf" and "nan"
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars stops quietly at the first character that does not fit, so "1,5" would pass as 1
    // without the end test. A value too large for a double, such as "1e999", fails by its error
    // code.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

std::string FloatToExtendedText(double value)
{
    std::string text;
    if (std::isnan(value))
        text = "Nan";
    else if (std::isinf(value))
        text = value < 0 ? "-Inf" : "+Inf";
    // "Nan" gets 20 blanks before it, "-Inf" 19.
    if (!text.empty())
        return std::string(kExtendedTextWidth - text.size(), ' ') + text;

    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer)); // d.ddddddddddddddde+xx
    const std::size_t e = digits.find('e');
    int exponent = 0;
    const char* exponentStart = digits.data() + e + 1;
    // from_chars takes a "-" but no "+".
    if (*exponentStart == '+')
        ++exponentStart;
    std::from_chars(exponentStart, digits.data() + digits.size(), exponent);

    // Negative zero is written like zero, with a blank.
    text = std::signbit(value) && value != 0 ? "-" : " ";
    text.append(digits.substr(0, e));
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    // An exponent of 5 gets three zeros and becomes "0005"; the min keeps the unsigned subtraction
    // from wrapping.
    text.append(4 - std::min<std::size_t>(4, exponentDigits.size()), '0');
    text.append(exponentDigits);
    return text;
}

double RoundToReal48(double value)
{
    // frexp exponents the format holds (its biased exponent byte runs from 1 to 255) and its significand bits.
    constexpr int kMinExponent = -127;
    constexpr int kMaxExponent = 127;
    constexpr int kMantissaBits = 40;
    const double largest = std::ldexp(std::ldexp(1.0, kMantissaBits) - 1.0, kMaxExponent - kMantissaBits);
    if (value == 0.0 || std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return std::copysign(largest, value);
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::ldexp(std::nearbyint(std::ldexp(mantissa, kMantissaBits)), exponent - kMantissaBits);
    // Rounding can carry into the next power of two, so the range is tested on the rounded value:
    // 1 - 2^-50 has exponent 0, rounds to 1.0 and then has exponent 1.
    std::frexp(rounded, &exponent);
    if (exponent > kMaxExponent)
        return std::copysign(largest, value);
    if (exponent < kMinExponent)
        return 0.0;
    return rounded;
}

std::string AsciiUpperCase(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

std::string Utf8Prefix(std::string_view text, std::size_t count)
{
    // Counts bytes, while the loop counts characters: "čáp" with a count of 2 ends at byte 4.
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < count; ++characters)
    {
        ++end;
        // Continuation bytes belong to the character before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(text.substr(0, end));
}

} // namespace kernel
