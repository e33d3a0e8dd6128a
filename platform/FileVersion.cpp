/*
 * Finds the version section inside an ELF program file and turns it into `FileVersionData`, and
 * builds the same bytes for the opposite direction. `ReadFileVersion` opens the file, lets
 * `FindVersionSection` walk the section headers, loads the section it found and hands the bytes to
 * `ParseSection`. All file access goes through `ElfFile`, whose byte order must be set from the
 * ELF identification before the first multi-byte number is read. That order matters only for ELF
 * headers: the section's own numbers are little-endian in every file. `EncodeVersionSection` and
 * `ParseSection` have to change together, because one writes what the other takes apart.
 */
#include "platform/FileVersion.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

/// No version section is near this size; a larger one is taken for a damaged file, not read into memory.
constexpr std::uint64_t kMaxSectionSize = 64 * 1024;
/// Section headers read at most; real program files have a few dozen.
constexpr std::uint64_t kMaxSections = 4096;
// Spelled as single characters so that there is no terminating zero and `sizeof kMagic` is exactly
// the 8 bytes stored.
constexpr char kMagic[8] = {'Q', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};

/** Reads little- or big-endian numbers at offsets of a file, each read bounded and checked. */
class ElfFile
{
public:
    explicit ElfFile(const std::string& path) : m_stream(path, std::ios::binary) {}

    bool Read(std::uint64_t offset, void* buffer, std::uint64_t size)
    {
        // A file that did not open, or an earlier read that came up short, leaves the stream
        // failed, so later calls answer false at once.
        if (!m_stream)
            return false;
        m_stream.clear();
        m_stream.seekg(static_cast<std::streamoff>(offset));
        m_stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
        return m_stream.gcount() == static_cast<std::streamsize>(size);
    }
    // Reads into a zeroed buffer of 8 bytes, so `bytes` may be at most 8. `value` stays untouched
    // when the read fails.
    bool Number(std::uint64_t offset, int bytes, std::uint64_t& value)
    {
        std::uint8_t raw[8] = {};
        if (!Read(offset, raw, static_cast<std::uint64_t>(bytes)))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
        {
            // The bytes 01 02 give 0x0102 in a big-endian file (shifts 8, 0) and 0x0201 in a
            // little-endian one (shifts 0, 8).
            const int shift = m_bigEndian ? (bytes - 1 - i) * 8 : i * 8;
            value |= static_cast<std::uint64_t>(raw[i]) << shift;
        }
        return true;
    }
    void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

private:
    std::ifstream m_stream;
    bool m_bigEndian = false;
};

struct Section
{
    std::uint64_t nameOffset = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/** Where the fields of the file and section headers lie in the 32-bit and the 64-bit layouts. */
struct ElfLayout
{
    bool wide;
    std::uint64_t SectionTableOffsetAt() const { return wide ? 0x28 : 0x20; }
    int AddressBytes() const { return wide ? 8 : 4; }
    std::uint64_t SectionEntrySizeAt() const { return wide ? 0x3A : 0x2E; }
    std::uint64_t SectionCountAt() const { return wide ? 0x3C : 0x30; }
    std::uint64_t NamesIndexAt() const { return wide ? 0x3E : 0x32; }
    std::uint64_t EntryOffsetAt() const { return wide ? 0x18 : 0x10; }
    std::uint64_t EntrySizeAt() const { return wide ? 0x20 : 0x14; }
};

// In a 64-bit file with the table at 0x1000 and entries of 64 bytes, entry 3 starts at 0x10C0, its
// file offset is read from 0x10D8 and its size from 0x10E0.
bool ReadSection(ElfFile& file, const ElfLayout& layout, std::uint64_t tableOffset, std::uint64_t entrySize,
                 std::uint64_t index, Section& section)
{
    const std::uint64_t at = tableOffset + index * entrySize;
    return file.Number(at, 4, section.nameOffset) &&
           file.Number(at + layout.EntryOffsetAt(), layout.AddressBytes(), section.offset) &&
           file.Number(at + layout.EntrySizeAt(), layout.AddressBytes(), section.size);
}

/// The name at an offset of the section-name table, compared with the version section's name.
bool IsVersionSection(ElfFile& file, const Section& names, std::uint64_t nameOffset)
{
    // The terminating zero is compared too, so a longer name that merely begins the same does not
    // match. The length with it, 16 here, must fit the `name` buffer.
    const std::size_t length = std::strlen(kVersionSectionName) + 1;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (nameOffset >= names.size || names.size - nameOffset < length)
        return false;
    char name[32] = {};
    return file.Read(names.offset + nameOffset, name, length) && std::memcmp(name, kVersionSectionName, length) == 0;
}

/// The version section's place in the file; false for a file that is no ELF file or has no such section.
bool FindVersionSection(ElfFile& file, Section& found)
{
    std::uint8_t ident[16] = {};
    if (!file.Read(0, ident, sizeof ident) || std::memcmp(ident, "\x7f" "ELF", 4) != 0)
        return false;
    // Byte 4 tells the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order (1 little, 2
    // big); other values leave the header layout undefined.
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
        return false;
    const ElfLayout layout{ident[4] == 2};
    file.SetBigEndian(ident[5] == 2);
    std::uint64_t tableOffset = 0;
    std::uint64_t entrySize = 0;
    std::uint64_t count = 0;
    std::uint64_t namesIndex = 0;
    if (!file.Number(layout.SectionTableOffsetAt(), layout.AddressBytes(), tableOffset) ||
        !file.Number(layout.SectionEntrySizeAt(), 2, entrySize) || !file.Number(layout.SectionCountAt(), 2, count) ||
        !file.Number(layout.NamesIndexAt(), 2, namesIndex))
        return false;
    // An entry must reach at least to the end of its size field, 40 bytes in the 64-bit layout and
    // 24 in the 32-bit one; otherwise fields would be read out of the following entry.
    if (tableOffset == 0 || count == 0 || count > kMaxSections || namesIndex >= count ||
        entrySize < layout.EntrySizeAt() + static_cast<std::uint64_t>(layout.AddressBytes()))
        return false;
    Section names;
    if (!ReadSection(file, layout, tableOffset, entrySize, namesIndex, names))
        return false;
    for (std::uint64_t index = 0; index < count; ++index)
    {
        Section section;
        if (!ReadSection(file, layout, tableOffset, entrySize, index, section))
            return false;
        if (IsVersionSection(file, names, section.nameOffset))
        {
            found = section;
            return true;
        }
    }
    return false;
}

// The caller must make sure that four bytes are there. Each byte is widened before its shift, so
// the top one cannot run into a sign bit.
std::uint32_t LittleEndianWord(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

/// The section's parts; false when a part claims more bytes than the section has.
bool ParseSection(const std::vector<std::uint8_t>& bytes, FileVersionData& data)
{
    std::size_t at = sizeof kMagic;
    if (bytes.size() < at + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    // Takes one length-prefixed part and moves `at` behind it. `at` never passes the end, so
    // `bytes.size() - at` cannot wrap, and a claimed size is compared with what remains instead of
    // being added to `at`.
    const auto part = [&](std::vector<std::uint8_t>& into) {
        if (bytes.size() - at < 4)
            return false;
        const std::uint32_t size = LittleEndianWord(bytes.data() + at);
        at += 4;
        if (size > bytes.size() - at)
            return false;
        into.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
        return true;
    };
    if (!part(data.fixedRecord) || !part(data.translations))
        return false;
    const auto text = [&](std::string& into) {
        const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), std::uint8_t{0});
        into.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), end);
        // Steps over the terminating zero if there is one; a text cut off by the section's end
        // takes all remaining bytes and leaves `at` there.
        at = static_cast<std::size_t>(end - bytes.begin()) + (end == bytes.end() ? 0 : 1);
    };
    while (at < bytes.size())
    {
        std::string name;
        std::string value;
        text(name);
        if (name.empty())
            break;
        text(value);
        // A repeated name keeps its first value, since `emplace` does not overwrite.
        data.strings.emplace(std::move(name), std::move(value));
    }
    return true;
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

} // namespace

std::uint32_t FileVersionData::FixedWord(int index) const
{
    // With the full 52 bytes, index 12 reads bytes 48 to 51 and index 13 gives 0. A negative index
    // wraps here but is turned away before the offset is used.
    const std::size_t at = static_cast<std::size_t>(index) * 4;
    if (index < 0 || at + 4 > fixedRecord.size())
        return 0;
    return LittleEndianWord(fixedRecord.data() + at);
}

FileVersionData ReadFileVersion(const std::string& path)
{
    FileVersionData data;
    ElfFile file(path);
    Section section;
    if (!FindVersionSection(file, section))
        return data;
    data.status = FileVersionData::Status::Unreadable;
    // Must come before the allocation, because the size is whatever the file's header claims.
    if (section.size > kMaxSectionSize)
        return data;
    std::vector<std::uint8_t> bytes(section.size);
    if (!file.Read(section.offset, bytes.data(), bytes.size()))
        return data;
    // Parsed into a separate object, so a section that fails halfway does not hand its first parts
    // to the caller.
    FileVersionData parsed;
    if (!ParseSection(bytes, parsed))
        return data;
    parsed.status = FileVersionData::Status::Found;
    return parsed;
}

// Names must not be empty, and neither names nor values may contain a zero byte: the reader would
// stop early or split the pairs differently.
std::vector<std::uint8_t> EncodeVersionSection(const std::uint32_t (&fixedRecord)[13], std::uint16_t language,
                                               std::uint16_t codePage,
                                               const std::vector<std::pair<std::string, std::string>>& strings)
{
    std::vector<std::uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    AppendWord(bytes, kFixedVersionRecordSize);
    for (std::uint32_t word : fixedRecord)
        AppendWord(bytes, word);
    AppendWord(bytes, 4);
    // The language goes into the low half so that it is stored first: language 0x0405 with code
    // page 0x04E4 becomes 0x04E40405, written as 05 04 E4 04.
    AppendWord(bytes, static_cast<std::uint32_t>(language) | static_cast<std::uint32_t>(codePage) << 16);
    for (const auto& [name, value] : strings)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
    }
    // Reads back as an empty name, which ends the list of strings.
    bytes.push_back(0);
    return bytes;
}

} // namespace platform
