/*
 * Builds the byte stream of a worksheet of text cells in memory. The constructor writes the
 * opening record, AddLabel appends one record per cell through AddRecord, and Bytes returns a copy
 * closed by the end record, so labels can still be added afterwards.
 */
#include "shell/Biff2Sheet.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kBof = 0x0009;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kEof = 0x000A;
/// The BOF's version word and the stream type of a worksheet.
constexpr std::uint16_t kBiff2Version = 0x0002;
constexpr std::uint16_t kWorksheet = 0x0010;
constexpr std::size_t kLongestLabel = 255;

void AppendWord(std::string& bytes, std::uint16_t word)
{
    // Low byte first: 0x0009 becomes 09 00.
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>(word >> 8));
}

} // namespace

namespace shell {

Biff2Sheet::Biff2Sheet()
{
    std::string bof;
    AppendWord(bof, kBiff2Version);
    AppendWord(bof, kWorksheet);
    AddRecord(kBof, bof);
}

void Biff2Sheet::AddRecord(std::uint16_t number, std::string_view data)
{
    AppendWord(m_records, number);
    AppendWord(m_records, static_cast<std::uint16_t>(data.size()));
    m_records.append(data);
}

void Biff2Sheet::AddLabel(std::uint16_t row, std::uint16_t column, std::string_view text)
{
    const std::string_view kept = text.substr(0, std::min(text.size(), kLongestLabel));
    std::string data;
    AppendWord(data, row);
    AppendWord(data, column);
    data.append(3, '\0'); // the cell's attributes: default format, font and alignment
    data.push_back(static_cast<char>(kept.size()));
    data.append(kept);
    // Eight bytes precede the text, so "Hi" gives 10 data bytes and the longest text 263, well
    // within the 16-bit length.
    AddRecord(kLabel, data);
}

std::string Biff2Sheet::Bytes() const
{
    std::string bytes = m_records;
    AppendWord(bytes, kEof);
    AppendWord(bytes, 0);
    return bytes;
}

} // namespace shell
