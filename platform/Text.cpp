/*
 * Compares byte texts with only A to Z folded, one byte at a time and independent of the locale.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameAsciiLetter(char a, char b)
{
    return AsciiLower(a) == AsciiLower(b);
}

} // namespace

bool SameAsciiText(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameAsciiLetter);
}

bool EndsWithAsciiText(std::string_view text, std::string_view suffix)
{
    // The size test comes first, since a longer suffix would make the subtraction wrap around.
    return text.size() >= suffix.size() && SameAsciiText(text.substr(text.size() - suffix.size()), suffix);
}

} // namespace platform
