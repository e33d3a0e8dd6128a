/*
 * Moves a colour palette between memory and its text form. For loading, the whole file is read and
 * decoded first; a reader with one forward-moving position then takes three numbers and the rest
 * of the line for each entry, which goes straight into the palette. An exception raised midway
 * therefore leaves the earlier entries in place. For saving, a line is built for each entry and
 * the lines are written in a single call.
 */
#include "graphics/PaletteFile.h"

#include "graphics/ColorNumbers.h"
#include "graphics/TColorPalette.h"
#include "kernel/NumberText.h"
#include "kernel/TextFileLines.h"
#include "platform/Exceptions.h"

#include <charconv>
#include <optional>
#include <vector>

namespace graphics {

namespace {

// The text reads of the old run time treat every character up to the blank as a separator.
bool IsSeparator(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The callers' values fit in 32 bits, so the 64-bit product cannot overflow before the range
// check. 33 gives 132 and then 135; 64 gives 259 and raises the error, as a negative value does.
int ScaleComponent(std::int64_t value)
{
    std::int64_t scaled = value * 4;
    if (scaled > 128)
        scaled += 3;
    if (scaled < 0 || scaled > 255)
        throw ERangeError();
    return static_cast<int>(scaled);
}

// Appends what the text holds; an unnamed entry gets "Color " and its index.
void AppendPaletteText(TColorPalette& palette, std::string_view text)
{
    PaletteTextReader reader(text);
    std::int32_t color = 0;
    std::string name;
    while (reader.Next(color, name))
        palette.AddColorName(color, name.empty() ? "Color " + std::to_string(palette.ElementsCount()) : name);
}

} // namespace

PaletteTextReader::Token PaletteTextReader::ReadInteger(std::int64_t& value)
{
    while (m_pos < m_text.size() && IsSeparator(m_text[m_pos]))
        ++m_pos;
    if (m_pos == m_text.size())
        return Token::End;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !IsSeparator(m_text[m_pos]))
        ++m_pos;
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_pos;
    // from_chars accepts no leading plus, so it is skipped here; a plus standing alone is kept and
    // fails as not a number.
    if (*first == '+' && last - first > 1)
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Comparing end with last rejects a token such as 12a, of which from_chars would take the
    // digits and stop.
    if (error != std::errc() || end != last || value < INT32_MIN || value > INT32_MAX)
        return Token::NotNumber;
    return Token::Number;
}

std::string PaletteTextReader::RestOfLine()
{
    std::size_t start = m_pos;
    // The blank behind the third number separates; it is not part of the name.
    if (start < m_text.size() && (m_text[start] == ' ' || m_text[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < m_text.size() && !IsLineEnd(m_text[end]))
        ++end;
    std::string rest(m_text.substr(start, end - start));
    m_pos = end;
    // CR, LF and the pair CR LF each count as one line end.
    if (m_pos < m_text.size() && m_text[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '\n')
        ++m_pos;
    return rest;
}

bool PaletteTextReader::Next(std::int32_t& color, std::string& name)
{
    for (;;)
    {
        std::int64_t components[3] = {0, 0, 0};
        bool complete = true;
        for (std::int64_t& component : components)
        {
            const Token token = ReadInteger(component);
            // When the text ends inside an entry, its numbers are dropped and this call leaves the
            // caller's colour and name untouched.
            if (token == Token::End)
                return false;
            if (token == Token::NotNumber)
            {
                // The rest of this entry is lost; reading resumes right behind the bad token.
                complete = false;
                break;
            }
        }
        // The next token starts a new entry: in "10 x 20 30 40" the 10 is lost and 20, 30, 40
        // become the colour.
        if (!complete)
            continue;
        const int r = ScaleComponent(components[0]);
        const int g = ScaleComponent(components[1]);
        const int b = ScaleComponent(components[2]);
        color = RgbColor(r, g, b);
        name = RestOfLine();
        return true;
    }
}

std::string PaletteTextLine(std::int32_t color, std::string_view name)
{
    // The division undoes the reading scale, as the added 3 falls away: 135 / 4 is 33 and 255 / 4
    // is 63. Values between the steps are not kept: 130 is written as 32 and reads back as 128.
    std::string line = kernel::IntToStrZ(RedOf(color) / 4, 3, false) + " " +
                       kernel::IntToStrZ(GreenOf(color) / 4, 3, false) + " " +
                       kernel::IntToStrZ(BlueOf(color) / 4, 3, false);
    if (!name.empty())
    {
        line += ' ';
        line += name;
    }
    return line;
}

bool LoadPaletteFile(TColorPalette& palette, const std::string& fileName)
{
    const std::optional<std::string> bytes = kernel::ReadFileBytes(fileName);
    if (!bytes)
        return false;
    AppendPaletteText(palette, kernel::DecodeTextFileBytes(*bytes));
    return true;
}

void SavePaletteFile(const TColorPalette& palette, const std::string& fileName)
{
    std::vector<std::string> lines;
    lines.reserve(palette.ElementsCount());
    for (int i = 0; i < palette.ElementsCount(); ++i)
    {
        const TRGB_Color* entry = palette.ColorAt(i);
        // A null entry is written as a black, unnamed line, so the entries after it keep their
        // positions.
        lines.push_back(entry ? PaletteTextLine(entry->GetValue(), entry->GetStoredName()) : PaletteTextLine(0, ""));
    }
    kernel::WriteTextFileLines(fileName, lines);
}

} // namespace graphics

void NactiBarvickuZeSouboru(const std::string& fileName)
{
    if (fileName.empty())
        return;
    const std::optional<std::string> bytes = kernel::ReadFileBytes(fileName);
    if (!bytes)
    {
        PaletFile.clear();
        return;
    }
    if (!SystemColorPalette)
        InitSystemColorPalette();
    // Emptying waits until the bytes are in memory, because a failed read must leave the old
    // palette intact.
    SystemColorPalette->FreeAll();
    graphics::AppendPaletteText(*SystemColorPalette, kernel::DecodeTextFileBytes(*bytes));
}
