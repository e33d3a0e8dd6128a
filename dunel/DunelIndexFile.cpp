/*
 * Builds the bytes of an index in memory and looks up entries of a finished one through a stream.
 * The builder makes one pass to find the largest indexed number, which fixes the buffer's size,
 * and a second to store the record numbers. The reader measures its stream once and tests later
 * lookups against that size.
 */
#include "dunel/DunelIndexFile.h"

#include <algorithm>

std::string dunel::BuildIndexBytes(const std::vector<std::pair<std::int64_t, std::int32_t>>& records)
{
    std::int64_t largest = -1;
    for (const auto& [number, recNo] : records)
        if (IsIndexedNumber(number))
            largest = std::max(largest, number);
    // With no indexed pair largest stays −1 and the size is 0; a largest number of 2 gives 12
    // bytes.
    std::string bytes(static_cast<std::size_t>((largest + 1) * 4), '\xFF');
    for (const auto& [number, recNo] : records)
    {
        if (!IsIndexedNumber(number))
            continue;
        const auto value = static_cast<std::uint32_t>(recNo);
        const auto offset = static_cast<std::size_t>(number * 4);
        for (int i = 0; i < 4; ++i)
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

dunel::IndexReader::IndexReader(std::istream& stream) : m_stream(stream)
{
    m_stream.clear();
    m_stream.seekg(0, std::ios::end);
    const auto end = m_stream.tellg();
    m_size = end < 0 ? 0 : static_cast<std::int64_t>(end);
    m_stream.clear();
}

std::int32_t dunel::IndexReader::Entry(std::int64_t number)
{
    // Ten bytes hold 10 / 4 = 2 whole entries, so number 2 is refused.
    if (number < 0 || number >= m_size / 4)
        return -1;
    m_stream.clear();
    m_stream.seekg(static_cast<std::streamoff>(number * 4));
    unsigned char bytes[4] = {};
    if (!m_stream.read(reinterpret_cast<char*>(bytes), 4))
        return -1;
    const std::uint32_t value =
        bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

// Members initialise in declaration order, so m_file must stay declared before m_open and
// m_reader, which use it.
dunel::IndexFile::IndexFile(const std::string& path)
    : m_file(path, std::ios::binary), m_open(m_file.is_open()), m_reader(m_file)
{
}
