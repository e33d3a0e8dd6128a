#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Small text helpers shared by the readers of files, fields and property texts. They work on bytes: only ASCII
// characters are ever trimmed or folded, so UTF-8 and Windows-1250 texts pass through unchanged.

/// Spaces and tabs: the blanks around values in name=value lines and attributes.
inline constexpr std::string_view kBlanks = " \t";
/// Spaces, tabs and line ends.
inline constexpr std::string_view kWhitespace = " \t\r\n";
/// Every character the C library counts as space (also vertical tab and form feed).
inline constexpr std::string_view kAnySpace = " \t\r\n\v\f";
/// Spaces and NULs: the padding of fixed-width fields.
inline constexpr std::string_view kSpacesAndNuls{" \0", 2};

// The trims and the number prefix sit on the path of every property read from text, so they are inline; the sets
// are a few characters, which a plain loop tests faster than the library's searches.

/// True when `c` is one of `chars`.
inline bool IsOneOf(char c, std::string_view chars)
{
    for (const char candidate : chars)
    {
        if (candidate == c)
            return true;
    }
    return false;
}

/// The text without the leading characters of `chars`.
inline std::string_view TrimLeft(std::string_view text, std::string_view chars)
{
    while (!text.empty() && IsOneOf(text.front(), chars))
        text.remove_prefix(1);
    return text;
}
/// The text without the trailing characters of `chars`.
inline std::string_view TrimRight(std::string_view text, std::string_view chars)
{
    while (!text.empty() && IsOneOf(text.back(), chars))
        text.remove_suffix(1);
    return text;
}
/// The text without the leading and trailing characters of `chars`.
inline std::string_view Trim(std::string_view text, std::string_view chars)
{
    return TrimRight(TrimLeft(text, chars), chars);
}

/// True when the texts are equal, ASCII letters compared without regard to case.
bool SameAsciiText(std::string_view a, std::string_view b);
/// True when `text` ends with `suffix`, ASCII letters compared without regard to case.
bool EndsWithAsciiText(std::string_view text, std::string_view suffix);

/// An integer text taken apart: its sign, its base ("$" or "0x" before the digits make it hexadecimal) and the
/// digits that follow.
struct NumberPrefix
{
    bool negative = false;
    int base = 10;
    std::string_view digits;
};

/// Splits an optional sign ("+" or "−"), then "$" or "0x"/"0X", off the front of `text` (not trimmed). The digits
/// are not checked.
inline NumberPrefix SplitNumberPrefix(std::string_view text)
{
    NumberPrefix number;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        number.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.starts_with('$'))
    {
        number.base = 16;
        text.remove_prefix(1);
    }
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        number.base = 16;
        text.remove_prefix(2);
    }
    number.digits = text;
    return number;
}

} // namespace platform
