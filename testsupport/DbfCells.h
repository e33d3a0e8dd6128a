#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

/**
 * Writes `text` into the cell of record `recNo` (from 1) and field `field` of the dBase file at `path`, padded with
 * blanks to the field's width, without any check of the field's type: the cells other programs leave in their
 * tables ("abc" in a number column) are made this way from a table the store wrote. Raises std::runtime_error for
 * a field or record the file does not have or a text wider than the field.
 */
inline void OverwriteDbfCell(const std::string& path, int recNo, const std::string& field, const std::string& text)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<unsigned char> header(32);
    if (!file.read(reinterpret_cast<char*>(header.data()), 32))
        throw std::runtime_error("no dBase header: " + path);
    const auto u16 = [](const unsigned char* p) { return p[0] | (p[1] << 8); };
    const std::uint32_t records = header[4] | (header[5] << 8) | (header[6] << 16) | (std::uint32_t(header[7]) << 24);
    const int headerSize = u16(&header[8]);
    const int recordSize = u16(&header[10]);
    if (recNo < 1 || std::uint32_t(recNo) > records)
        throw std::runtime_error("no record " + std::to_string(recNo) + " in " + path);
    int offset = 1; // the deletion flag
    for (std::streamoff at = 32; at + 32 <= headerSize; at += 32)
    {
        unsigned char descriptor[32] = {};
        file.seekg(at);
        if (!file.read(reinterpret_cast<char*>(descriptor), 32) || descriptor[0] == 0x0D)
            break;
        const std::string name(reinterpret_cast<const char*>(descriptor),
                               std::find(descriptor, descriptor + 11, '\0') - descriptor);
        const int length = descriptor[16];
        if (name == field)
        {
            if (int(text.size()) > length)
                throw std::runtime_error("\"" + text + "\" is wider than " + field);
            const std::string cell = std::string(std::size_t(length) - text.size(), ' ') + text;
            file.seekp(std::streamoff(headerSize) + std::streamoff(recNo - 1) * recordSize + offset);
            file.write(cell.data(), std::streamsize(cell.size()));
            if (!file.flush())
                throw std::runtime_error("cannot write " + path);
            return;
        }
        offset += length;
    }
    throw std::runtime_error("no field " + field + " in " + path);
}

} // namespace testsupport
