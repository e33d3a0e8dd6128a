#pragma once

// The input of the Rur98 unit target: the data tables of a set, each as its file's bytes. A record is one byte
// naming the table (its place among the set's data tables, counted round), four bytes of length (little-endian)
// and the file; the set's other files come from a set of the target's own.

#include "forest/sources/Rur98Layout.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

/// The file names of the data tables, in the order the table byte counts them.
inline const std::vector<std::string>& Rur98DataTables()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const forest_sources::rur98::TableLayout& table : forest_sources::rur98::Tables())
            if (table.database == forest_sources::rur98::Database::Data)
                result.push_back(table.name + ".DB");
        return result;
    }();
    return names;
}

/// The tables of an input, by file name; a table named twice takes the last bytes, a cut record is dropped.
inline std::vector<std::pair<std::string, std::string>> UnpackRur98Tables(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::pair<std::string, std::string>> tables;
    std::size_t at = 0;
    while (at + 5 <= size)
    {
        const std::string& name = Rur98DataTables()[data[at] % Rur98DataTables().size()];
        const std::uint32_t length = data[at + 1] | (data[at + 2] << 8) | (data[at + 3] << 16) |
                                     (static_cast<std::uint32_t>(data[at + 4]) << 24);
        at += 5;
        if (length > size - at)
            break;
        tables.emplace_back(name, std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
    }
    return tables;
}

/// An input of every data table found in `folder`.
inline std::string PackRur98Tables(const std::string& folder)
{
    std::string input;
    for (std::size_t i = 0; i < Rur98DataTables().size(); ++i)
    {
        std::ifstream in(folder + "/" + Rur98DataTables()[i], std::ios::binary);
        if (!in)
            continue;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        input += static_cast<char>(i);
        for (int shift = 0; shift < 32; shift += 8)
            input += static_cast<char>((bytes.size() >> shift) & 0xFF);
        input += bytes;
    }
    return input;
}

} // namespace fuzz
