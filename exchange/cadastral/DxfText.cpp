/*
 * Reduces the text values of a drawing to plain UTF-8. Both public functions scan from left to
 * right and try the shared readers for "\U+XXXX" and "%%" codes, which report how many characters
 * they took, 0 meaning that the text is something else. The MTEXT function additionally interprets
 * backslash codes and drops grouping braces. Bytes that belong to no code are copied as they are,
 * so multi-byte characters pass through whole.
 */
#include "exchange/cadastral/DxfText.h"

#include <cctype>
#include <cstdint>

namespace cadastral {

namespace {

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Zero, surrogate halves and numbers beyond Unicode have no valid UTF-8 form here and become a
    // question mark.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        code = '?';
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        // U+010D, for instance, becomes the bytes 0xC4 0x8D.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

/// Reads "\U+XXXX" at `at` (the backslash) into `out`; answers the characters it took, 0 when it is none.
std::size_t UnicodeEscape(std::string_view text, std::size_t at, std::string& out)
{
    // The size test comes first, as it covers the reads at `at + 1` and `at + 2` and the four
    // digits after them.
    if (text.size() < at + 7 || (text[at + 1] != 'U' && text[at + 1] != 'u') || text[at + 2] != '+')
        return 0;
    std::uint32_t code = 0;
    for (std::size_t i = at + 3; i < at + 7; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // Leaves before anything is appended, so the caller can treat the backslash as ordinary
        // text or another code.
        if (!std::isxdigit(c))
            return 0;
        code = code * 16 + static_cast<std::uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    AppendUtf8(out, code);
    return 7;
}

/// Reads a "%%" control code at `at` into `out`; answers the characters it took, 0 when it is none.
std::size_t PercentCode(std::string_view text, std::size_t at, std::string& out)
{
    // Checks both percent signs itself, because `DxfTextPlain` calls it at every character that is
    // no backslash.
    if (text.size() < at + 3 || text[at] != '%' || text[at + 1] != '%')
        return 0;
    switch (std::tolower(static_cast<unsigned char>(text[at + 2])))
    {
    case 'd': out += "°"; return 3;
    case 'c': out += "Ø"; return 3;
    case 'p': out += "±"; return 3;
    case '%': out += "%"; return 3;
    case 'u':
    // The toggles count as taken although they add nothing. An answer of 0 would make the caller
    // copy them as text.
    case 'o': return 3;
    default: return 0;
    }
}

} // namespace

std::string DxfTextPlain(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        std::size_t taken = text[i] == '\\' ? UnicodeEscape(text, i, out) : PercentCode(text, i, out);
        // Not a code: one byte is copied and the scan goes on behind it, which also guarantees
        // progress.
        if (taken == 0)
        {
            out += text[i];
            taken = 1;
        }
        i += taken;
    }
    return out;
}

std::string MTextPlain(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    auto skipPastSemicolon = [&](std::size_t from) {
        // Without a closing semicolon the code swallows the rest of the text.
        const std::size_t end = text.find(';', from);
        return end == std::string_view::npos ? text.size() : end + 1;
    };
    while (i < text.size())
    {
        const char c = text[i];
        // Only bare braces arrive here. An escaped one is taken together with its backslash
        // further down.
        if (c == '{' || c == '}')
        {
            ++i;
            continue;
        }
        if (c == '%')
        {
            if (const std::size_t taken = PercentCode(text, i, out))
            {
                i += taken;
                continue;
            }
        }
        // A backslash at the very end has no code after it and is kept as text.
        if (c != '\\' || i + 1 >= text.size())
        {
            out += c;
            ++i;
            continue;
        }
        // Must come before the switch, whose default case would take "\U" as an unknown escape and
        // leave "U+010D" in the text.
        if (const std::size_t taken = UnicodeEscape(text, i, out))
        {
            i += taken;
            continue;
        }
        const char code = text[i + 1];
        switch (code)
        {
        case 'P':
        case 'X':
            out += '\n';
            i += 2;
            break;
        case '~':
            out += ' ';
            i += 2;
            break;
        case '\\':
        case '{':
        case '}':
            out += code;
            i += 2;
            break;
        case 'S':
        {
            const std::size_t end = skipPastSemicolon(i + 2);
            // Leaves the closing semicolon out of the copy. If there is none, everything up to the
            // end of the text belongs to the fraction.
            const std::size_t stop = end > 0 && end <= text.size() && text[end - 1] == ';' ? end - 1 : end;
            // Both separators become a slash, so "\S1#2;" reads "1/2". A slash already there is
            // copied unchanged.
            for (std::size_t k = i + 2; k < stop; ++k)
                out += text[k] == '^' || text[k] == '#' ? '/' : text[k];
            i = end;
            break;
        }
        case 'A':
        case 'C':
        case 'c':
        case 'F':
        case 'f':
        case 'H':
        case 'Q':
        case 'T':
        case 'W':
        case 'p':
            // The value goes with its code: "\H2.5x;Text" leaves "Text".
            i = skipPastSemicolon(i + 2);
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
        case 'N':
            // These codes carry no value, so just the two characters go. Looking for a semicolon
            // would eat the text that follows.
            i += 2;
            break;
        default:
            // An escape this reader does not know keeps its character.
            out += code;
            i += 2;
            break;
        }
    }
    return out;
}

} // namespace cadastral
