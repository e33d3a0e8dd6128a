/*
 * Turns a real number into text as a picture string directs. The picture is cut into sections, the
 * one for the value's sign is parsed into a layout, the absolute value is rounded as decimal text
 * to that layout's places, and layout and digits are joined. Whether the value counts as zero is
 * decided only after rounding; the zero layout then gets digits of its own.
 */
#include "kernel/PictureFormat.h"

#include "kernel/NumberText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace kernel {
namespace {

/// The sections of a picture, split at ";" outside quotes; quotes stay in the sections.
std::vector<std::string_view> Sections(std::string_view picture)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < picture.size(); ++i)
    {
        const char c = picture[i];
        if (quote)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == ';' && sections.size() < 2)
        {
            // At most two splits are made, so any further semicolon stays in the third section as
            // ordinary text.
            sections.push_back(picture.substr(start, i - start));
            start = i + 1;
        }
    }
    // Runs even for an empty picture, so there is always a first section to read unchecked.
    sections.push_back(picture.substr(start));
    return sections;
}

/// A section taken apart: literal text before and after the number, and what the digits ask for.
struct Layout
{
    std::string prefix;
    std::string suffix;
    bool hasDigits = false;
    int integerZeros = 0;
    int fractionDigits = 0;
    int fractionZeros = 0;
};

Layout Parse(std::string_view section)
{
    Layout layout;
    bool afterPoint = false;
    char quote = 0;
    for (const char c : section)
    {
        // The first digit place or point switches literal text from the prefix to the suffix for
        // good.
        std::string& literal = layout.hasDigits ? layout.suffix : layout.prefix;
        if (quote)
        {
            if (c == quote)
                quote = 0;
            else
                literal += c;
        }
        else if (c == '\'' || c == '"')
            quote = c;
        else if (c == '0' || c == '#')
        {
            layout.hasDigits = true;
            if (afterPoint)
            {
                ++layout.fractionDigits;
                // Keeps the position of the last 0: "0.#0#" asks for three places, of which two
                // are always shown.
                if (c == '0')
                    layout.fractionZeros = layout.fractionDigits;
            }
            else if (c == '0')
                ++layout.integerZeros;
        }
        else if (c == '.' && !afterPoint)
        {
            afterPoint = true;
            layout.hasDigits = true;
        }
        else
            literal += c;
    }
    return layout;
}

/// The digits of a non-negative value rounded half away from zero to `decimals` places: integer part (without
/// leading zeros, empty for zero) and exactly `decimals` fraction digits.
struct Rounded
{
    std::string integer;
    std::string fraction;
    bool IsZero() const { return integer.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// Works on the shortest decimal text that reads back as the same double: 2.675 to two places has 5
// as its third decimal, so 267 becomes 268.
Rounded Round(double value, int decimals)
{
    // Fixed notation spells out every place, so extreme doubles need more than 300 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string text(buffer, result.ptr);
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    std::string all = digits + fraction;
    if (roundUp)
    {
        // The carry runs left through nines and across the point: 9.99 to one place turns 99 into
        // 00, and the inserted 1 gives 100, split again into 10 and 0.
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0 && all[i] == '9'; --i)
            all[i] = '0';
        if (i >= 0)
            ++all[i];
        else
            all.insert(all.begin(), '1');
    }
    Rounded rounded;
    rounded.fraction = all.substr(all.size() - fraction.size());
    rounded.integer = all.substr(0, all.size() - fraction.size());
    rounded.integer.erase(0, rounded.integer.find_first_not_of('0'));
    return rounded;
}

std::string Show(const Layout& layout, const Rounded& rounded)
{
    if (!layout.hasDigits)
        return layout.prefix + layout.suffix;
    std::string number = rounded.integer;
    if (static_cast<int>(number.size()) < layout.integerZeros)
        number.insert(0, static_cast<std::size_t>(layout.integerZeros) - number.size(), '0');
    std::string fraction = rounded.fraction;
    // Optional zeros go from the right, down to the last required place: 1.5 under "0.0##" arrives
    // as 500 and leaves as 5.
    while (static_cast<int>(fraction.size()) > layout.fractionZeros && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        number += DecimalSeparator + fraction;
    return layout.prefix + number + layout.suffix;
}

} // namespace

std::string FormatFloat(std::string_view picture, double value)
{
    if (!std::isfinite(value))
        return FloatToStr(value);
    const std::vector<std::string_view> sections = Sections(picture);
    const bool negative = value < 0;
    // An own negative section brings its own sign: -1.5 under "0.0;(0.0)" shows as (1.5), while
    // "0.0;" falls back to -1.5.
    const bool ownNegative = negative && sections.size() >= 2 && !sections[1].empty();
    const Layout layout = Parse(ownNegative ? sections[1] : sections[0]);
    const Rounded rounded = Round(std::fabs(value), layout.fractionDigits);
    // With "0.00", -0.004 rounds to zero and leaves here, before a minus sign could be added.
    if (rounded.IsZero())
    {
        const bool ownZero = sections.size() >= 3 && !sections[2].empty();
        const Layout zero = Parse(ownZero ? sections[2] : sections[0]);
        return Show(zero, Round(0, zero.fractionDigits));
    }
    return (negative && !ownNegative ? "-" : "") + Show(layout, rounded);
}

} // namespace kernel
