#pragma once

// Files of the forest-plan exchange standard written as the standard lays them out: code page 852, CR LF.
#include "kernel/CodePage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

using FstRow = std::vector<std::string>;

/// The bytes of a data file: the separator lines, the column count and names, the row count and the rows.
/// `declared` is the row count written in the header; -1 for the number of rows.
inline std::string FstDataBytes(const std::vector<std::string>& columns, const std::vector<FstRow>& rows,
                                int declared = -1, char separator = ';', char multiple = ',')
{
    std::string text = std::string(1, separator) + "\r\n" + std::string(1, multiple) + "\r\n" +
                       std::to_string(columns.size()) + "\r\n";
    for (const std::string& column : columns)
        text += column + "\r\n";
    text += std::to_string(declared < 0 ? rows.size() : static_cast<std::size_t>(declared)) + "\r\n";
    for (const FstRow& row : rows)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? std::string(1, separator) : std::string()) + row[i];
        text += "\r\n";
    }
    return kernel::WinTo852(text);
}

/// The bytes of a code-list file.
inline std::string FstCodeListBytes(const std::string& name, const std::vector<std::string>& columns,
                                    const std::vector<FstRow>& rows, char separator = ';')
{
    std::string text = name + "\r\n" + std::to_string(columns.size()) + "\r\n";
    for (const std::string& column : columns)
        text += column + "\r\n";
    text += std::string(1, separator) + "\r\n" + std::to_string(rows.size()) + "\r\n";
    for (const FstRow& row : rows)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? std::string(1, separator) : std::string()) + row[i];
        text += "\r\n";
    }
    return kernel::WinTo852(text);
}

/// The text of a code page 852 file as the iconv program reads it, in UTF-8; empty when it cannot run or the
/// bytes are no code page 852.
inline std::string ReadWithIconv852(const std::string& path)
{
    std::string text;
    if (std::FILE* pipe = ::popen(("iconv -f CP852 -t UTF-8 '" + path + "' 2>/dev/null").c_str(), "r"))
    {
        char buffer[256];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        if (::pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

} // namespace testsupport
