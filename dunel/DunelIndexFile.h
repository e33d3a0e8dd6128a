#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace dunel {

/**
 * The ".IND" index of a block's kind table: no header, entry n at byte offset 4 × n, a 32-bit signed
 * little-endian physical record number (from 1) of the record whose CISLO is n, −1 (FF FF FF FF) when the table
 * has none. Entry 0 belongs to records whose CISLO is 0 or not a number.
 *
 * The index holds only the object numbers a block register can hold (0 to kMaxIndexedNumber), so a record with a
 * huge CISLO cannot make the file grow to gigabytes; a record outside that range gets no entry and is found by a
 * search of the table.
 */
inline constexpr std::int32_t kMaxIndexedNumber = 500000;

/// Whether an object number has a place in the index.
constexpr bool IsIndexedNumber(std::int64_t number)
{
    return number >= 0 && number <= kMaxIndexedNumber;
}

/**
 * The index bytes of a table whose records, in file order, carry these (CISLO, record number) pairs: as long as
 * the largest indexed CISLO needs, every other entry −1; a later record of the same CISLO overwrites the earlier.
 * Pairs whose CISLO has no place in the index are left out. Empty for no indexed pair.
 */
std::string BuildIndexBytes(const std::vector<std::pair<std::int64_t, std::int32_t>>& records);

/**
 * Reads entries of an index stream: the stream's size is taken once, and an entry whose four bytes do not all lie
 * inside it, a negative number or a failing read answer −1.
 */
class IndexReader
{
public:
    explicit IndexReader(std::istream& stream);

    std::int32_t Entry(std::int64_t number);
    /// The number of whole entries the stream holds.
    std::int64_t EntryCount() const { return m_size / 4; }

private:
    std::istream& m_stream;
    std::int64_t m_size = 0;
};

/** An index file opened for reading, with its reader. */
class IndexFile
{
public:
    /// Opens the file; `IsOpen` tells whether it could be.
    explicit IndexFile(const std::string& path);

    bool IsOpen() const { return m_open; }
    std::int32_t Entry(std::int64_t number) { return m_open ? m_reader.Entry(number) : -1; }

private:
    std::ifstream m_file;
    bool m_open = false;
    IndexReader m_reader;
};

} // namespace dunel
