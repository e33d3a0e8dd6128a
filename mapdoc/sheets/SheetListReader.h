#pragma once

#include "platform/Exceptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace sheets {

/// One line of a list of 1:50 000 sheets: the sheet's column a and row b of the 25 km by 20 km grid, its
/// abbreviation and its name, both as the file has them (blanks included).
struct SheetListLine
{
    int a = 0;
    int b = 0;
    std::string zkratka;
    std::string name;
};

/// A list file that cannot be read (missing, a folder, no permission).
class EListUnreadable : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/// A line whose first two fields are no integers; the text names the file and the line.
class EBadSheetLine : public EConvertError
{
public:
    EBadSheetLine(const std::string& field, const std::string& fileName, int lineNumber);
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

/**
 * The lines of a sheet list text (already decoded to UTF-8). Line 1 is a heading. The first data line fixes the
 * character positions of the four fields: blanks and tabs are skipped before each, the first two fields are 2
 * characters long, the abbreviation 4 and the name at most 30; every line is cut at those same positions,
 * whatever its own indentation. Blank lines are skipped. A line whose first two fields are no integers raises
 * EBadSheetLine; `lines` then holds the lines read before it.
 */
void ParseSheetList(std::string_view text, const std::string& fileName, std::vector<SheetListLine>& lines);

/// The text of a list file (Windows-1250 or UTF-8) as UTF-8; a file that cannot be read raises EListUnreadable.
std::string ReadSheetListText(const std::string& fileName);

} // namespace sheets
