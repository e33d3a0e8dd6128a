/*
 * Loads a sheet list file as UTF-8 text and cuts such a text into records of two integers, an
 * abbreviation and a name. ParseSheetList opens no file and needs the file name just for its error
 * messages. Field positions count characters, not bytes, so each data line is first mapped to the
 * byte offsets from which its fields are cut.
 */
#include "mapdoc/sheets/SheetListReader.h"

#include "kernel/TextFileLines.h"
#include "platform/Text.h"

#include <charconv>
#include <cstddef>

namespace sheets {

namespace {

/// The byte offsets at which the characters of a UTF-8 line begin, with the line's length at the end.
std::vector<std::size_t> CharacterStarts(std::string_view line)
{
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character and are left out: "Aš" (41 C5 A1) gives 0, 1
    // and the closing 3.
    for (std::size_t i = 0; i < line.size(); ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    starts.push_back(line.size());
    return starts;
}

/// Characters [from, from + count) of the line, as far as it reaches.
std::string Cut(std::string_view line, const std::vector<std::size_t>& starts, std::size_t from, std::size_t count)
{
    const std::size_t characters = starts.size() - 1;
    if (from >= characters)
        return {};
    const std::size_t to = std::min(characters, from + count);
    return std::string(line.substr(starts[from], starts[to] - starts[from]));
}

std::size_t SkipBlanks(std::string_view line, const std::vector<std::size_t>& starts, std::size_t from)
{
    // The closing entry is no character, so the scan stops there; a position past it comes back
    // unchanged, and Cut then yields an empty field.
    while (from + 1 < starts.size() && (line[starts[from]] == ' ' || line[starts[from]] == '\t'))
        ++from;
    return from;
}

/// The decimal integer of a field, blanks around it allowed.
bool ToInteger(const std::string& field, int& value)
{
    const std::string trimmed(platform::Trim(field, " \t"));
    if (trimmed.empty())
        return false;
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars takes a minus but no plus. A lone "+" leaves nothing to convert and fails,
    // as do "1A" and a number too large for int.
    if (*begin == '+')
        ++begin;
    const auto [last, error] = std::from_chars(begin, end, value);
    return error == std::errc() && last == end && begin != end;
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

EBadSheetLine::EBadSheetLine(const std::string& field, const std::string& fileName, int lineNumber)
    : EConvertError(field),
      m_message("Soubor " + fileName + ", řádek " + std::to_string(lineNumber) + ": '" + field + "' není celé číslo")
{
}

void ParseSheetList(std::string_view text, const std::string& fileName, std::vector<SheetListLine>& lines)
{
    const std::vector<std::string> all = kernel::SplitTextLines(text);
    bool positionsKnown = false;
    std::size_t first = 0, second = 0, third = 0, fourth = 0;
    for (std::size_t n = 1; n < all.size(); ++n)
    {
        const std::string& line = all[n];
        if (IsBlank(line))
            continue;
        const std::vector<std::size_t> starts = CharacterStarts(line);
        if (!positionsKnown)
        {
            // For "  12 34 ABCD Name" the positions become 2, 5, 8 and 13: each search starts just
            // behind the previous field, at 4, 7 and 12, and skips one blank.
            first = SkipBlanks(line, starts, 0);
            second = SkipBlanks(line, starts, first + 2);
            third = SkipBlanks(line, starts, second + 2);
            fourth = SkipBlanks(line, starts, third + 4);
            positionsKnown = true;
        }
        SheetListLine sheet;
        const std::string a = Cut(line, starts, first, 2);
        if (!ToInteger(a, sheet.a))
            throw EBadSheetLine(a, fileName, static_cast<int>(n + 1));
        const std::string b = Cut(line, starts, second, 2);
        if (!ToInteger(b, sheet.b))
            throw EBadSheetLine(b, fileName, static_cast<int>(n + 1));
        sheet.zkratka = Cut(line, starts, third, 4);
        sheet.name = Cut(line, starts, fourth, 30);
        // Reached only once both numbers are read, so a line that raises leaves no half-filled
        // record.
        lines.push_back(std::move(sheet));
    }
}

std::string ReadSheetListText(const std::string& fileName)
{
    const std::optional<std::string> bytes = kernel::ReadFileBytes(fileName);
    if (!bytes)
        throw EListUnreadable("Soubor nelze přečíst: " + fileName);
    return kernel::DecodeTextFileBytes(*bytes);
}

} // namespace sheets
