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

std::string_view TrimLeft(std::string_view text, std::string_view chars)
{
    const std::size_t first = text.find_first_not_of(chars);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimRight(std::string_view text, std::string_view chars)
{
    const std::size_t last = text.find_last_not_of(chars);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view chars)
{
    return TrimRight(TrimLeft(text, chars), chars);
}

bool SameAsciiText(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameAsciiLetter);
}

bool EndsWithAsciiText(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && SameAsciiText(text.substr(text.size() - suffix.size()), suffix);
}

NumberPrefix SplitNumberPrefix(std::string_view text)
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
