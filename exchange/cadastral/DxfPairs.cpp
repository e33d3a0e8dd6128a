/*
 * Reads a drawing as pairs of lines, a group code and its value, and keeps the current pair for
 * the typed accessors. `Next` moves on by two lines unless the pair was handed back. The end of
 * the input is remembered, so later calls answer false without touching the stream.
 */
#include "exchange/cadastral/DxfPairs.h"

#include <charconv>
#include <cmath>

namespace cadastral {

namespace {

bool Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool DxfPairReader::ReadLine(std::string& line)
{
    line.clear();
    // Reading from the buffer leaves the stream's own state flags unset, so the end shows through
    // `m_atEnd` and not through the stream.
    std::streambuf* buffer = m_in.rdbuf();
    std::size_t length = 0;
    bool any = false;
    while (true)
    {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        any = true;
        if (c == '\n')
            break;
        ++length;
        // The rest of an overlong line is still consumed and counted, so the next read starts at a
        // true line start.
        if (line.size() < kMaxLine)
            line.push_back(static_cast<char>(c));
    }
    if (!any)
        return false;
    ++m_line;
    m_bytes += length + 1;
    const std::string_view trimmed = Trimmed(line);
    line = std::string(trimmed);
    return true;
}

bool DxfPairReader::Next()
{
    if (m_pending)
    {
        // A handed-back pair is still in `m_code` and `m_value`, so nothing is read. At the end of
        // the file there is no pair to repeat.
        m_pending = false;
        return !m_atEnd;
    }
    if (m_atEnd)
        return false;
    if (!ReadLine(m_codeLine))
    {
        m_atEnd = true;
        return false;
    }
    int code = -1;
    const char* first = m_codeLine.data();
    const char* last = first + m_codeLine.size();
    const auto [end, error] = std::from_chars(first, last, code);
    // The whole line must be the number: "12x" gives −1, not 12. The value line is still read,
    // which keeps codes and values in step.
    m_code = error == std::errc() && end == last ? code : -1;
    if (!ReadLine(m_value))
    {
        m_atEnd = true;
        m_endedInPair = true;
        return false;
    }
    if (m_code == 0)
        for (char& c : m_value)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return true;
}

double DxfPairReader::Number() const
{
    // from_chars, not strtod: the program's locale may want a decimal comma.
    const char* first = m_value.data();
    const char* last = first + m_value.size();
    // `from_chars` takes no leading plus, so "+2.5" is read from its second character.
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Trailing characters spoil the number as a whole: "2,5" gives 0, not 2.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return 0;
    return value;
}

std::int64_t DxfPairReader::Integer() const
{
    std::int64_t value = 0;
    const char* first = m_value.data();
    const char* last = first + m_value.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last ? value : 0;
}

} // namespace cadastral
