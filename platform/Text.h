#pragma once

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

/// The text without the leading characters of `chars`.
std::string_view TrimLeft(std::string_view text, std::string_view chars);
/// The text without the trailing characters of `chars`.
std::string_view TrimRight(std::string_view text, std::string_view chars);
/// The text without the leading and trailing characters of `chars`.
std::string_view Trim(std::string_view text, std::string_view chars);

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
NumberPrefix SplitNumberPrefix(std::string_view text);

} // namespace platform
