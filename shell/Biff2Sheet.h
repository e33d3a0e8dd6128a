#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/**
 * A worksheet in the oldest record format of Excel (BIFF2), which spreadsheet programs still open: a BOF record
 * of a worksheet, one LABEL record per text cell and an EOF record. Each record is its 16-bit number, its 16-bit
 * length and its data, all little-endian. A LABEL's text is stored as its bytes after a one-byte length, so a
 * text longer than 255 bytes is cut there.
 */
namespace shell {

class Biff2Sheet
{
public:
    /// A sheet holding only its BOF record.
    Biff2Sheet();

    /// Appends a text cell (0-based row and column) with the cell's default attributes.
    void AddLabel(std::uint16_t row, std::uint16_t column, std::string_view text);
    /// The records so far followed by the EOF record.
    std::string Bytes() const;

private:
    void AddRecord(std::uint16_t number, std::string_view data);

    std::string m_records;
};

} // namespace shell
