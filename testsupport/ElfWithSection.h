#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/**
 * Writes a small 64-bit little-endian ELF file with a section-name table and, when `name` is not empty, one
 * section of that name holding `content`. `claimedSize` makes the section header claim another size than the
 * content has (a damaged file). Enough of the format for readers that look sections up by name.
 */
inline void WriteElfWithSection(const std::string& path, const std::string& name,
                                const std::vector<std::uint8_t>& content,
                                std::optional<std::uint64_t> claimedSize = std::nullopt)
{
    std::vector<std::uint8_t> file(64, 0);
    const auto put = [&file](std::size_t at, std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const std::string names = std::string("\0.shstrtab\0", 11) + name + std::string(1, '\0');
    const std::uint64_t namesOffset = file.size();
    file.insert(file.end(), names.begin(), names.end());
    const std::uint64_t contentOffset = file.size();
    file.insert(file.end(), content.begin(), content.end());
    while (file.size() % 8 != 0)
        file.push_back(0);
    const std::uint64_t tableOffset = file.size();
    const int sections = name.empty() ? 2 : 3;
    file.resize(file.size() + 64 * static_cast<std::size_t>(sections), 0);

    const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
    std::copy(std::begin(ident), std::end(ident), file.begin());
    put(0x10, 2, 2);    // an executable
    put(0x12, 0x3E, 2); // x86-64
    put(0x14, 1, 4);
    put(0x28, tableOffset, 8);
    put(0x34, 64, 2);
    put(0x3A, 64, 2);
    put(0x3C, static_cast<std::uint64_t>(sections), 2);
    put(0x3E, 1, 2);
    const auto section = [&](int index, std::uint64_t nameAt, std::uint64_t type, std::uint64_t offset,
                             std::uint64_t size) {
        const std::size_t at = tableOffset + 64 * static_cast<std::size_t>(index);
        put(at, nameAt, 4);
        put(at + 4, type, 4);
        put(at + 0x18, offset, 8);
        put(at + 0x20, size, 8);
    };
    section(1, 1, 3, namesOffset, names.size());
    if (!name.empty())
        section(2, 11, 1, contentOffset, claimedSize.value_or(content.size()));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

} // namespace testsupport
