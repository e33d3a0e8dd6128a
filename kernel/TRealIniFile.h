#pragma once

#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

/**
 * The program's ini file with real numbers that read back whatever decimal separator wrote them: `WriteDouble`
 * writes the shortest text with the program's separator (kernel::DecimalSeparator, "," by default), `ReadDouble`
 * reads a decimal point, and a decimal comma in place of it. Everything else is the platform ini file: each call
 * reads and writes the file itself, the file's order and comments stay, a failed write raises
 * platform::IniFileError.
 */
class TRealIniFile : public platform::IniFile
{
public:
    explicit TRealIniFile(std::string fileName, platform::CodePage codePage = platform::CodePage::Windows1250)
        : platform::IniFile(std::move(fileName), codePage)
    {
    }

    /// The key's number; `defaultValue` when the key is missing or empty, or its text is no number with one
    /// decimal point or one decimal comma ("2,5" and "2.5" give 2.5, "2,5,1" and "x" the default).
    double ReadDouble(std::string_view section, std::string_view key, double defaultValue) const;
    void WriteDouble(std::string_view section, std::string_view key, double value);
    /**
     * Makes the section hold one key per line, in order: each line split at its first "=" (both parts trimmed),
     * a line without "=" giving a key with an empty text. Lines without a key (blank, "=x") are left out; of a
     * key given twice the last text counts. An empty list removes the section. The section keeps its place in
     * the file (a new one goes to the end).
     */
    void WriteSection(std::string_view section, const std::vector<std::string>& lines);
};

namespace kernel {

/**
 * The program's own ini file: the program file's name with the extension ".INI", in `RootDirectory` when that is
 * set and in the program's folder otherwise. An existing file whose name differs only in letter case
 * ("quorda.ini") is taken instead.
 */
std::string GetModulIniFile();

} // namespace kernel
