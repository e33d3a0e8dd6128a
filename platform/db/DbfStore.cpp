/*
 * Keeps a dBase table in memory and on disk side by side. Opening checks the header against the
 * file's size, settles the code page of the texts and holds the records as one block of bytes,
 * from which a cell is decoded each time it is read. A change is encoded into a spare record
 * first, so that a value that does not fit stops it early, and then goes both into the block and
 * to the record's place in the file. Memo texts live in a second file, loaded at the first look-up
 * and again after a memo has been written.
 */
#include "platform/db/DbfStore.h"

#include "platform/ErrorKind.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/TableFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::db {

namespace dbf {

namespace {

// Does not return, so the checks in ParseHeader can be plain ifs. Callers name another kind where
// the file is of a different format or was cut short; otherwise it counts as damaged.
[[noreturn]] void Corrupt(const std::string& path, const std::string& what,
                          platform::ErrorKind kind = platform::ErrorKind::Damaged)
{
    throw platform::Named<CorruptTable>(kind, path, "Not a valid dBase table (" + what + "): " + path);
}

// Low byte first, whatever the machine's own order: the bytes 0x41 0x01 give 321. The caller makes
// sure that two bytes are there.
std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

/// A text's or a field name's bytes as UTF-8 allows them: a writer that cut one at the field's width may have cut
/// its last character, so an unfinished sequence at the very end passes.
bool FieldIsUtf8(std::string_view bytes, bool& beyondAscii)
{
    const auto ascii = [](unsigned char c) { return c < 0x80; };
    // ASCII reads the same in UTF-8 and in the single-byte code pages, so such a text passes
    // without counting as a sign of either.
    if (std::all_of(bytes.begin(), bytes.end(), ascii))
        return true;
    beyondAscii = true;
    if (platform::IsValidUtf8(bytes))
        return true;
    // Up to three bytes of a sequence cut short: its lead byte and the continuation bytes after it.
    for (std::size_t cut = 1; cut <= 3 && cut < bytes.size(); ++cut)
    {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - cut]);
        if ((lead & 0xC0) == 0x80)
            continue;
        // A text ending in C3, the first half of "á", is judged by the bytes before it; for one
        // ending in E2 82 the loop first steps back over 82. A byte below C2 starts no longer
        // character, so the fault is not a cut at the end and the text is not UTF-8.
        return lead >= 0xC2 && platform::IsValidUtf8(bytes.substr(0, bytes.size() - cut));
    }
    return false;
}

/// Whether the field names and every text of the table read as UTF-8, one of them beyond ASCII. Stops at the first
/// text that does not, as a table in a single-byte code page shows at its first accented letter.
bool TextsAreUtf8(const Header& header, std::span<const std::uint8_t> file)
{
    bool beyondAscii = false;
    for (const RawField& field : header.fields)
        if (!FieldIsUtf8(field.name, beyondAscii))
            return false;
    std::vector<const RawField*> texts;
    for (const RawField& field : header.fields)
        if (field.type == 'C')
            texts.push_back(&field);
    // Offsets are used unchecked from here on, so this may run only once the records are known to
    // lie inside the file. Deleted rows are scanned as well.
    const char* records = reinterpret_cast<const char*>(file.data()) + header.headerSize;
    for (std::int64_t row = 0; row < header.recordCount; ++row)
    {
        const char* record = records + row * header.recordSize;
        for (const RawField* field : texts)
            if (!FieldIsUtf8(std::string_view(record + field->offset, static_cast<std::size_t>(field->length)),
                             beyondAscii))
                return false;
    }
    // Pure ASCII gives false: nothing speaks for UTF-8, and the language driver keeps its say.
    return beyondAscii;
}

} // namespace

bool Header::DeclaresCodePage() const
{
    // 0x57 is "ANSI": the code page of whatever Windows wrote the file, which a reader cannot know.
    switch (languageDriver)
    {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x64:
    case 0x26:
    case 0x65:
    case 0xC9:
    case kWindows1250Driver:
        return true;
    default:
        return false;
    }
}

// The order is the order of trust: the code page file, then what the texts themselves show, then
// the driver byte. ParseHeader also calls this before it has set the first two, and then gets the
// answer of the driver byte alone.
platform::CodePage Header::TextCodePage() const
{
    if (companion)
        return *companion;
    if (undeclaredUtf8)
        return platform::CodePage::Utf8;
    // The drivers other programs write, read as GDAL/OGR's shapefile driver reads them. None (0) and the drivers
    // not listed are the Windows code page this system's Czech data were written in.
    switch (languageDriver)
    {
    case 0x01:
        return platform::CodePage::Cp437;
    case 0x02:
        return platform::CodePage::Cp850;
    case 0x03:
        return platform::CodePage::Windows1252;
    case 0x57:
        return platform::CodePage::Iso8859_1;
    case 0x64:
        return platform::CodePage::Cp852;
    case 0x26:
    case 0x65:
        return platform::CodePage::Cp866;
    case 0xC9:
        return platform::CodePage::Windows1251;
    default:
        return platform::CodePage::Windows1250;
    }
}

std::optional<platform::CodePage> CodePageOfCpg(std::string_view text)
{
    // White space goes and letters become capitals, so that "ISO 8859-1" and "iso8859-1\n" meet
    // the same row of the table below.
    std::string name;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A prefix is dropped only in front of a digit: "Windows-1250", "ANSI 1250" and "cp1250" all
    // end as "1250", while a bare "ANSI" stays as it is and matches nothing.
    for (const std::string_view prefix : {"WINDOWS-", "ANSI", "CP", "IBM"})
        if (name.starts_with(prefix) && name.size() > prefix.size() &&
            std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
            name.erase(0, prefix.size());
    static constexpr std::pair<std::string_view, platform::CodePage> kNames[] = {
        {"UTF-8", platform::CodePage::Utf8},
        {"UTF8", platform::CodePage::Utf8},
        {"65001", platform::CodePage::Utf8},
        {"1250", platform::CodePage::Windows1250},
        {"1251", platform::CodePage::Windows1251},
        {"1252", platform::CodePage::Windows1252},
        {"437", platform::CodePage::Cp437},
        {"850", platform::CodePage::Cp850},
        {"852", platform::CodePage::Cp852},
        {"866", platform::CodePage::Cp866},
        {"ISO-8859-1", platform::CodePage::Iso8859_1},
        {"ISO8859-1", platform::CodePage::Iso8859_1},
        {"ISO88591", platform::CodePage::Iso8859_1},
        {"8859_1", platform::CodePage::Iso8859_1},
        {"88591", platform::CodePage::Iso8859_1},
        {"LATIN1", platform::CodePage::Iso8859_1},
        {"ISO-8859-2", platform::CodePage::Iso8859_2},
        {"ISO8859-2", platform::CodePage::Iso8859_2},
        {"ISO88592", platform::CodePage::Iso8859_2},
        {"8859_2", platform::CodePage::Iso8859_2},
        {"88592", platform::CodePage::Iso8859_2},
        {"LATIN2", platform::CodePage::Iso8859_2},
    };
    for (const auto& [known, codePage] : kNames)
        if (name == known)
            return codePage;
    // An unknown name counts as no code page file at all: the header and the texts then decide.
    return std::nullopt;
}

Header ParseHeader(std::span<const std::uint8_t> file, const std::string& path,
                   std::optional<platform::CodePage> companion)
{
    // 32 bytes of fixed header and at least one more for the terminator. The fixed offsets read
    // below, up to 29, rely on this check.
    if (file.size() < 33)
        Corrupt(path, "the file is shorter than a header");
    const std::uint8_t* p = file.data();
    Header header;
    header.version = p[0];
    header.recordCount = U32(p + 4);
    header.headerSize = U16(p + 8);
    header.recordSize = U16(p + 10);
    header.languageDriver = p[29];
    // The low three bits hold the version proper: 0x03 and 0x83, the two bytes CreateDbfTable
    // writes, both give 3. A byte of 0x30 gives 0 and is refused as another format.
    if ((header.version & 0x07) < 2 || (header.version & 0x07) > 5)
        Corrupt(path, "unknown version byte " + std::to_string(header.version), platform::ErrorKind::NotThisFormat);
    // Both bounds matter: the loop below reads descriptors up to headerSize, and the records are
    // taken to start there.
    if (header.headerSize < 33 || static_cast<std::size_t>(header.headerSize) > file.size())
        Corrupt(path, "header size " + std::to_string(header.headerSize) + " outside the file");
    // Byte 0 of a record is its deletion mark, so the first field starts at 1.
    int offset = 1;
    // Descriptors end at the terminator byte (some writers put another byte there) or at the header's end.
    for (std::size_t at = 32; at + 32 <= static_cast<std::size_t>(header.headerSize) && p[at] != 0x0D; at += 32)
    {
        RawField field;
        // The name takes at most 11 bytes and need not end in a NUL when it fills them.
        std::size_t n = 0;
        while (n < 11 && p[at + n] != 0)
            ++n;
        field.name.assign(reinterpret_cast<const char*>(p + at), n); // decoded once the code page is known
        field.type = static_cast<char>(std::toupper(p[at + 11]));
        field.length = p[at + 16];
        field.decimals = p[at + 17];
        field.offset = offset;
        if (field.length == 0)
            Corrupt(path, "field " + field.name + " has length 0");
        offset += field.length;
        header.fields.push_back(field);
    }
    if (header.fields.empty())
        Corrupt(path, "no fields");
    // The offset is now 1 plus the field lengths, 19 for fields of 10 and 8. A longer record is
    // accepted, its spare bytes belonging to no field; a shorter one would let the last field
    // reach into the next row.
    if (offset > header.recordSize)
        Corrupt(path, "the fields take " + std::to_string(offset) + " bytes, the record " +
                          std::to_string(header.recordSize));
    // Reckoned in 64 bits: 100,000 records of 50,000 bytes make 5,000,000,000, more than 32 bits
    // hold. Bytes after the last record, such as the end marker, are allowed.
    const std::uint64_t end = static_cast<std::uint64_t>(header.headerSize) +
                              static_cast<std::uint64_t>(header.recordCount) * header.recordSize;
    if (end > file.size())
        Corrupt(path, "the header names " + std::to_string(header.recordCount) + " records, the file is shorter",
                platform::ErrorKind::Truncated);
    // Field names are read in the language byte's code page, as every writer of this program and its exports
    // re-encode them: a table's names then round-trip byte for byte whatever its texts are in.
    const platform::CodePage namesCodePage = header.TextCodePage();
    for (RawField& field : header.fields)
        field.name = platform::ToUtf8(field.name, namesCodePage);
    // Set only after the names are decoded, because TextCodePage would prefer it to the driver
    // byte.
    header.companion = companion;
    // The scan through the records runs only when neither a code page file nor the driver byte has
    // settled the matter, and it needs the size check above.
    header.undeclaredUtf8 = !companion && !header.DeclaresCodePage() && TextsAreUtf8(header, file);
    return header;
}

} // namespace dbf

using namespace dbf;

namespace {

// Maps a stored field to the type the rest of the program works with. Fields are mapped one to one
// and in order, so an index means the same field in m_fields and in the header.
FieldDef DefOf(const RawField& raw)
{
    FieldDef def;
    def.name = raw.name;
    switch (raw.type)
    {
    case 'C':
        def.type = FieldType::ftString;
        def.size = raw.length;
        break;
    case 'N':
    case 'F':
        def.size = raw.length;
        def.precision = raw.decimals;
        // Up to 9 characters fit a 32-bit integer, 999,999,999 being the largest; with 10 the
        // number can pass 2,147,483,647, so the field becomes ftLargeint. Type F is a float even
        // without decimals.
        if (raw.decimals > 0 || raw.type == 'F')
            def.type = FieldType::ftFloat;
        else
            def.type = raw.length < 10 ? FieldType::ftInteger : FieldType::ftLargeint;
        break;
    case 'D':
        def.type = FieldType::ftDate;
        break;
    case 'L':
        def.type = FieldType::ftBoolean;
        break;
    case 'M':
        def.type = FieldType::ftMemo;
        break;
    // A type not known here does not stop the table from opening; its cells are handed out as raw
    // bytes.
    default:
        def.type = FieldType::ftBytes;
        def.size = raw.length;
        break;
    }
    return def;
}

/// Reads a number cell into `value`: blank for spaces and for the stars of a value that did not fit. False, with
/// `value` blank, when the text is no number.
bool ReadNumber(std::string_view text, FieldType type, Value& value)
{
    value = Value();
    std::string number(Trim(text, kSpacesAndNuls));
    if (number.empty() || number.find_first_not_of('*') == std::string::npos)
        return true;
    // from_chars takes only a point as the decimal mark, so "12,50" is read as "12.50".
    std::replace(number.begin(), number.end(), ',', '.');
    if (IsIntegerType(type))
    {
        long long whole = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), whole);
        // The whole text must be used up. "12.0" in an integer field stops at the point and a
        // number too long for 64 bits reports an error; both go on to be read as real numbers
        // below.
        if (error == std::errc() && end == number.data() + number.size())
        {
            value = Value(whole);
            return true;
        }
    }
    // from_chars reads the plain decimal forms tables hold, rounded as strtod rounds them, without strtod's
    // cost per value; what it leaves (a sign "+", hexadecimal, out of range) strtod reads as it always did.
    double real = 0.0;
    if (const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), real);
        error == std::errc() && end == number.data() + number.size())
    {
        value = Value(real);
        return true;
    }
    char* end = nullptr;
    real = std::strtod(number.c_str(), &end);
    // Text left over, as in "12abc", means the cell holds no number.
    if (end != number.c_str() + number.size())
        return false;
    value = Value(real);
    return true;
}

constexpr std::size_t kMemoBlock = 512;

} // namespace

// m_codePage is worked out from the member m_header, as the parameter has been moved from by then;
// m_header must therefore be declared before it. The records are not here yet: Open fills them in.
DbfStore::DbfStore(std::string path, std::vector<FieldDef> fields, dbf::Header header, bool writable)
    : RecordStore(std::move(path), std::move(fields), 0, Collation::Dictionary, writable), m_header(std::move(header)),
      m_codePage(m_header.TextCodePage())
{
}

DbfStore::~DbfStore()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_memoFd >= 0)
        ::close(m_memoFd);
}

std::unique_ptr<DbfStore> DbfStore::Open(const std::string& path, bool exclusive)
{
    const auto [fd, writable] = OpenLockedTableFile(path, exclusive);
    // A code page file beside the table says more than the language-driver byte (GDAL writes byte 0 and one), for
    // the field names as for the texts. Only a regular file is read: a FIFO named as the code page file would never
    // end its open.
    std::optional<platform::CodePage> companion;
    if (const std::string cpgPath = CompanionPath(path, ".CPG"); platform::IsRegularFile(cpgPath))
    {
        std::ifstream cpg(cpgPath, std::ios::binary);
        // At most 256 bytes are looked at, plenty for a code page name. A shorter file ends the
        // read early, and gcount tells how much of the buffer is real.
        std::string text(256, '\0');
        cpg.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(cpg.gcount()));
        companion = dbf::CodePageOfCpg(text);
    }
    FileBytes file;
    dbf::Header header;
    // The store that will close the descriptor does not exist yet, so a table refused by either
    // call must give it back here.
    try
    {
        file = ReadWholeFile(fd, path);
        header = dbf::ParseHeader(file, path, companion);
    }
    catch (...)
    {
        ::close(fd);
        throw;
    }
    std::vector<FieldDef> fields;
    for (const RawField& raw : header.fields)
        fields.push_back(DefOf(raw));
    // The store gets a copy of the header, since its sizes are still needed below.
    std::unique_ptr<DbfStore> store(new DbfStore(path, std::move(fields), header, writable));
    // From here on the destructor closes the descriptor, also when a later line throws.
    store->m_fd = fd;
    // The records keep the file's buffer, moved down over the header, instead of a second copy of the whole table.
    const std::size_t recordBytes = static_cast<std::size_t>(header.recordCount) * header.recordSize;
    // memmove, because the two ranges can overlap: with a header of 97 bytes and 10 records of 20,
    // bytes 97 to 296 move to 0 to 199. ParseHeader has made sure they exist. The resize then
    // drops what followed the last record.
    std::memmove(file.data(), file.data() + header.headerSize, recordBytes);
    file.resize(recordBytes);
    store->m_data = std::move(file);
    store->m_count = static_cast<std::size_t>(header.recordCount);
    // Just the path is settled now; the memo file itself is first touched by ReadMemo or
    // WriteMemo.
    store->m_memoPath = CompanionPath(path, ".DBT");
    return store;
}

std::unique_ptr<RecordStore> OpenDbfStore(const std::string& path, bool exclusive)
{
    return DbfStore::Open(path, exclusive);
}

// Rows count from 0, deleted ones included, and the row is not checked. The pointer holds only
// until m_data changes size: Insert may move the whole block.
const std::uint8_t* DbfStore::Record(RowId row) const
{
    return m_data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_header.recordSize);
}

std::uint8_t* DbfStore::Record(RowId row)
{
    return m_data.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_header.recordSize);
}

std::optional<std::string> DbfStore::NumberNotReadAt(RowId row, int index) const
{
    const RawField& field = m_header.fields[static_cast<std::size_t>(index)];
    if (field.type != 'N' && field.type != 'F')
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(Record(row) + field.offset),
                                static_cast<std::size_t>(field.length));
    // The same ReadNumber with the same field type as in Read, so a cell reported here is one that
    // Read gives as blank although it holds text.
    if (Value number; ReadNumber(text, m_fields[static_cast<std::size_t>(index)].type, number))
        return std::nullopt;
    // Shown to the user inside a sentence: decoded as the table's texts are, control bytes made visible.
    std::string shown = platform::ToUtf8(Trim(text, kSpacesAndNuls), m_codePage);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

NumbersNotRead DbfStore::FindNumbersNotRead(std::size_t keep) const
{
    NumbersNotRead found;
    for (std::size_t row = 0; row < m_count; ++row)
    {
        if (IsDeleted(static_cast<RowId>(row)))
            continue;
        for (std::size_t f = 0; f < m_header.fields.size(); ++f)
        {
            std::optional<std::string> text = NumberNotReadAt(static_cast<RowId>(row), static_cast<int>(f));
            // The count goes up for each such cell, even past `keep`: with keep 2 and five bad
            // cells, count ends at 5 and `first` holds two. Cells that read well leave the test
            // before the increment.
            if (!text || found.count++ >= keep)
                continue;
            // Row numbers for people start at 1 and count deleted rows too, so they match the
            // place in the file.
            found.first.push_back({static_cast<int>(row) + 1, m_header.fields[f].name, std::move(*text)});
        }
    }
    return found;
}

bool DbfStore::IsDeleted(RowId row) const
{
    return Record(row)[0] == '*';
}

Value DbfStore::Read(RowId row, int index) const
{
    const RawField& field = m_header.fields[static_cast<std::size_t>(index)];
    const std::string_view text(reinterpret_cast<const char*>(Record(row) + field.offset),
                                static_cast<std::size_t>(field.length));
    switch (field.type)
    {
    case 'C': {
        // Only the right end is trimmed, so leading spaces belong to the text. A cell of nothing
        // but padding reads as blank; an empty text cannot be told from a missing one.
        const std::string_view trimmed = TrimRight(text, kSpacesAndNuls);
        if (trimmed.empty())
            return {};
        return Value(platform::ToUtf8(trimmed, m_codePage));
    }
    case 'N':
    case 'F': {
        // A cell that holds no number reads as blank; FindNumbersNotRead lets the readers of other programs' tables
        // say so.
        Value number;
        ReadNumber(text, m_fields[static_cast<std::size_t>(index)].type, number);
        return number;
    }
    case 'D': {
        const std::string_view date = Trim(text, kSpacesAndNuls);
        if (date.size() != 8 || date == "00000000")
            return {};
        // "20240229" is cut into 2024, 2 and 29. Each part must be digits to its end: in "2024
        // 229" the month begins with a space, which from_chars does not skip, and the date reads
        // as blank.
        int parts[3] = {};
        const std::size_t lengths[3] = {4, 2, 2};
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i)
        {
            const auto [end, error] = std::from_chars(date.data() + at, date.data() + at + lengths[i], parts[i]);
            if (error != std::errc() || end != date.data() + at + lengths[i])
                return {};
            at += lengths[i];
        }
        if (!IsValidDate(parts[0], parts[1], parts[2]))
            return {};
        return Value::FromYmd(parts[0], parts[1], parts[2]);
    }
    case 'L':
        switch (text.empty() ? ' ' : text[0])
        {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return Value(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return Value(false);
        // Covers the space and the "?" that EncodeInto writes for a blank value.
        default:
            return {};
        }
    case 'M': {
        std::int64_t block = 0;
        // A memo field 4 bytes wide holds the block number in binary, low byte first; a wider one
        // holds it as decimal digits padded with spaces.
        if (field.length == 4)
            block = dbf::U32(reinterpret_cast<const std::uint8_t*>(text.data()));
        else
        {
            const std::string_view digits = Trim(text, kSpacesAndNuls);
            if (digits.empty() ||
                std::from_chars(digits.data(), digits.data() + digits.size(), block).ec != std::errc())
                return {};
        }
        // Block 0 is the memo file's own header, so 0 means that the record has no memo.
        if (block <= 0)
            return {};
        const std::string bytes = ReadMemo(block);
        if (bytes.empty())
            return {};
        return Value(platform::ToUtf8(bytes, m_codePage));
    }
    // Unknown types keep their full width, padding included, since nothing tells which of the
    // bytes matter.
    default:
        if (Trim(text, kSpacesAndNuls).empty())
            return {};
        return Value::Bytes(std::string(text));
    }
}

std::string DbfStore::ReadMemo(std::int64_t block) const
{
    // The memo file is read whole once and kept, so walking a table's memos does not reopen it for
    // each row. WriteMemo clears the flag.
    if (!m_memoLoaded)
    {
        m_memo = ReadMemoFile(m_memoPath);
        m_memoLoaded = true;
    }
    // dBase IV memo files name their block size in the header; dBase III blocks have 512 bytes.
    std::size_t blockSize = kMemoBlock;
    // The size sits in bytes 20 and 21, hence the 22. A stated size below 64, such as 0, is not
    // believed and 512 stays.
    if (m_memo.size() >= 22 && (m_header.version & 0x0F) == 0x0B)
    {
        const std::size_t stated = m_memo[20] | (m_memo[21] << 8);
        if (stated >= 64)
            blockSize = stated;
    }
    // Block 3 of 512 bytes starts at 1536. The start is checked before a pointer is made from it.
    const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize;
    if (start >= m_memo.size())
        throw platform::Named<CorruptTable>(platform::ErrorKind::Damaged, m_memoPath,
                                            "A memo points past the end of the memo file: " + m_memoPath);
    const std::uint8_t* p = m_memo.data() + start;
    const std::size_t available = m_memo.size() - static_cast<std::size_t>(start);
    // These four bytes open a memo in the dBase IV form, followed by a length that counts the 8
    // bytes of this opening too: a length of 20 means 12 bytes of text.
    if (available >= 8 && p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 && p[3] == 0x00)
    {
        const std::uint32_t length = dbf::U32(p + 4);
        // The test for 8 comes first, as the subtraction is unsigned and would wrap to a huge
        // number.
        if (length < 8 || length - 8 > available - 8)
            throw platform::Named<CorruptTable>(platform::ErrorKind::Damaged, m_memoPath,
                                                "A memo runs past the end of the memo file: " + m_memoPath);
        return std::string(reinterpret_cast<const char*>(p + 8), length - 8);
    }
    // Without that opening the text runs to the first 0x1A, or to the end of the file when there
    // is none.
    std::size_t n = 0;
    while (n < available && p[n] != 0x1A)
        ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Adds the text at the end of the memo file and returns its first block, which the caller stores
// in the record. Blocks of an earlier text are not reused. The record is written after the memo,
// so a failure in between leaves blocks no record points to, not a record that points nowhere.
std::int64_t DbfStore::WriteMemo(const std::string& bytes)
{
    if (m_memoFd < 0)
    {
        m_memoFd = ::open(m_memoPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_memoFd < 0)
            throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), m_memoPath,
                                           "Cannot write memo file: " + m_memoPath);
    }
    std::uint8_t head[4] = {};
    // A new, empty memo file has no number to read; its first text goes to block 1, behind the
    // header.
    std::uint32_t next = 1;
    if (::pread(m_memoFd, head, 4, 0) == 4)
        next = std::max<std::uint32_t>(dbf::U32(head), 1);
    struct stat info = {};
    // The file's length, rounded up to blocks, can only raise the number: 1300 bytes give 3. A
    // header that lags behind the file thus cannot send the new text over an old one.
    if (::fstat(m_memoFd, &info) == 0)
        next = std::max<std::uint32_t>(next, static_cast<std::uint32_t>((info.st_size + kMemoBlock - 1) / kMemoBlock));
    // Two end marks, then zeros up to a whole block: a text of 600 bytes becomes 602 and is stored
    // as 2 blocks, 1024 bytes.
    std::string stored = bytes + "\x1A\x1A";
    const std::size_t blocks = (stored.size() + kMemoBlock - 1) / kMemoBlock;
    stored.resize(blocks * kMemoBlock, '\0');
    WriteAt(m_memoFd, static_cast<std::uint64_t>(next) * kMemoBlock, stored.data(), stored.size(), m_memoPath);
    const std::uint32_t after = next + static_cast<std::uint32_t>(blocks);
    const std::uint8_t newHead[4] = {
        static_cast<std::uint8_t>(after & 0xFF), static_cast<std::uint8_t>((after >> 8) & 0xFF),
        static_cast<std::uint8_t>((after >> 16) & 0xFF), static_cast<std::uint8_t>((after >> 24) & 0xFF)};
    WriteAt(m_memoFd, 0, newHead, 4, m_memoPath);
    // The copy read for memo look-ups is stale now.
    m_memoLoaded = false;
    m_memo.clear();
    return next;
}

// This and CompareRows decode their cells through Read on each call, so rows are ordered by the
// values a reader sees; a cell that holds no number counts as blank.
int DbfStore::CompareWithKey(RowId row, int field, const Value& key) const
{
    return CompareValues(Read(row, field), key, m_collation);
}

int DbfStore::CompareRows(RowId a, RowId b, int field) const
{
    return CompareValues(Read(a, field), Read(b, field), m_collation);
}

// Writes the values into `record`, which callers pass as a spare copy because this may throw
// halfway. A null `changed` means all fields; fields beyond the end of `values` keep the bytes
// they have.
void DbfStore::EncodeInto(std::uint8_t* record, const std::vector<Value>& values, const std::vector<bool>* changed)
{
    for (std::size_t i = 0; i < m_header.fields.size() && i < values.size(); ++i)
    {
        if (changed && !(*changed)[i])
            continue;
        const RawField& field = m_header.fields[i];
        const Value& value = values[i];
        const auto length = static_cast<std::size_t>(field.length);
        std::string text;
        switch (field.type)
        {
        case 'C':
            // The width counts bytes of the table's code page, so the cut comes after the
            // conversion. In a UTF-8 table it may split the last character, which FieldIsUtf8
            // allows for.
            text = platform::FromUtf8(value.Text(), m_codePage).substr(0, length);
            break;
        case 'N':
        case 'F':
            // A blank leaves the text empty; the padding at the end turns it into spaces, which
            // ReadNumber reads as blank again.
            if (!value.IsNull())
            {
                char buffer[64];
                // Whole numbers do not pass through a double, which would round those above 2^53.
                // 3.14159 in a field of 8 with 2 decimals becomes "3.14" with four spaces before
                // it.
                if (value.GetKind() == Value::Kind::Integer && field.decimals == 0)
                    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.Integer()));
                else
                    std::snprintf(buffer, sizeof buffer, "%.*f", field.decimals, value.Float());
                text = buffer;
                // A number is refused rather than cut, since losing digits would leave a different
                // number that looks right.
                if (text.size() > length)
                    throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, m_path,
                                                   "The value " + text + " does not fit the " +
                                                       std::to_string(field.length) + " characters of field " +
                                                       field.name + ": " + m_path);
                text.insert(0, length - text.size(), ' ');
            }
            break;
        case 'D':
            if (!value.IsNull())
            {
                const CalendarDate date = YmdFromDayNumber(static_cast<std::int32_t>(value.Integer()));
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
                text = buffer;
            }
            break;
        case 'L':
            text = value.IsNull() ? "?" : (value.Boolean() ? "T" : "F");
            break;
        case 'M':
            if (!value.IsNull() && !value.Text().empty())
            {
                // The number goes in as decimal digits, 10 wide; a narrower field, such as the
                // binary one of 4 bytes, is turned down before anything reaches the memo file.
                if (field.length < 10)
                    throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_path,
                                                   "Memo fields of this kind cannot be written: " + m_path);
                // This writes to disk at once, before the record itself is written. Block 12 is
                // stored as eight spaces and "12".
                text = std::to_string(WriteMemo(platform::FromUtf8(value.Text(), m_codePage)));
                text.insert(0, length - std::min(length, text.size()), ' ');
            }
            break;
        default:
            text = value.Text().substr(0, length);
            break;
        }
        std::string padded = text;
        padded.resize(length, ' ');
        std::memcpy(record + field.offset, padded.data(), length);
    }
}

// pwrite may take only part of the data, so the loop goes on from what is done, and an interrupted
// call is repeated. A result of 0 counts as a failure, or the loop could run for ever.
void DbfStore::WriteAt(int fd, std::uint64_t offset, const void* data, std::size_t size, const std::string& path)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw platform::Named<DbError>(n < 0 ? platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed)
                                                 : platform::ErrorKind::WriteFailed,
                                           path, "Cannot write table file: " + path);
        done += static_cast<std::size_t>(n);
    }
}

// Rewrites the first 8 bytes: version, date of the last change and record count. tm_year counts
// from 1900, so 2024 is stored as 124, and tm_mon from 0. A count of 300 becomes 2C 01 00 00.
void DbfStore::WriteHeaderCount()
{
    std::uint8_t head[8];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    head[0] = m_header.version;
    head[1] = static_cast<std::uint8_t>(local.tm_year % 256);
    head[2] = static_cast<std::uint8_t>(local.tm_mon + 1);
    head[3] = static_cast<std::uint8_t>(local.tm_mday);
    const auto count = static_cast<std::uint32_t>(m_count);
    for (int i = 0; i < 4; ++i)
        head[4 + i] = static_cast<std::uint8_t>((count >> (8 * i)) & 0xFF);
    WriteAt(m_fd, 0, head, sizeof head, m_path);
}

RowId DbfStore::Insert(const std::vector<Value>& values)
{
    RequireWritable();
    CheckTextsFit(values, nullptr);
    // Starts as spaces: byte 0 then marks the record as not deleted, and fields without a value
    // are blank.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(m_header.recordSize), ' ');
    EncodeInto(record.data(), values, nullptr);
    const auto row = static_cast<RowId>(m_count);
    const std::uint64_t offset = static_cast<std::uint64_t>(m_header.headerSize) +
                                 static_cast<std::uint64_t>(m_count) * static_cast<std::uint64_t>(m_header.recordSize);
    // The end marker goes out in the same write, the record itself landing on the old marker. With
    // a header of 97 bytes and 5 records of 20 that is offset 197. The marker is taken off again
    // before the record joins m_data.
    record.push_back(0x1A);
    WriteAt(m_fd, offset, record.data(), record.size(), m_path);
    record.pop_back();
    m_data.insert(m_data.end(), record.begin(), record.end());
    ++m_count;
    // The count comes after the record: until then the header still names the old number of rows,
    // and the new one is merely bytes behind the end.
    WriteHeaderCount();
    NotifyInserted(row);
    return row;
}

void DbfStore::Update(RowId row, const std::vector<Value>& values, const std::vector<bool>& changed)
{
    RequireWritable();
    CheckTextsFit(values, &changed);
    // Works on a copy, so fields that did not change keep their exact bytes, and a value that does
    // not fit throws before m_data or anyone notified sees a change.
    std::vector<std::uint8_t> record(Record(row), Record(row) + m_header.recordSize);
    EncodeInto(record.data(), values, &changed);
    // Must come before the copy into m_data, while the row still reads with its old values.
    NotifyUpdating(row);
    std::memcpy(Record(row), record.data(), record.size());
    WriteAt(m_fd,
            static_cast<std::uint64_t>(m_header.headerSize) +
                static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_header.recordSize),
            record.data(), record.size(), m_path);
    NotifyUpdated(row);
}

void DbfStore::Remove(RowId row)
{
    RequireWritable();
    NotifyRemoving(row);
    // The row is marked, not taken out: its bytes, its number and m_count stay, so the numbers of
    // other rows remain valid and Undelete can bring it back.
    Record(row)[0] = '*';
    WriteAt(m_fd,
            static_cast<std::uint64_t>(m_header.headerSize) +
                static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_header.recordSize),
            Record(row), 1, m_path);
}

void DbfStore::Undelete(RowId row)
{
    RequireWritable();
    // Reported as an update, since the row never lost its number.
    NotifyUpdating(row);
    Record(row)[0] = ' ';
    WriteAt(m_fd,
            static_cast<std::uint64_t>(m_header.headerSize) +
                static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(m_header.recordSize),
            Record(row), 1, m_path);
    NotifyUpdated(row);
}

void DbfStore::RemoveAll()
{
    RequireWritable();
    m_data.clear();
    m_count = 0;
    // The count of 0 is written first, so the table reads as empty even if a later step fails. The
    // end marker and the cut to one byte behind the header follow. The memo file is left as it is.
    WriteHeaderCount();
    const std::uint8_t end = 0x1A;
    WriteAt(m_fd, static_cast<std::uint64_t>(m_header.headerSize), &end, 1, m_path);
    if (::ftruncate(m_fd, static_cast<off_t>(m_header.headerSize) + 1) != 0)
        throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), m_path,
                                       "Cannot write table file: " + m_path);
    NotifyReset();
}

// Until now changes have been handed to the system, not forced to the disk. The memo descriptor is
// open only if this store has written a memo.
void DbfStore::SyncToDisk()
{
    if (m_writable)
        ::fdatasync(m_fd);
    if (m_memoFd >= 0)
        ::fdatasync(m_memoFd);
}

// Checks the fields and builds the file in memory before touching the folder, so a refused
// definition leaves an existing table alone. An accepted one replaces it.
void CreateDbfTable(const std::string& path, const std::vector<FieldDef>& fields)
{
    if (fields.empty() || fields.size() > 255)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                       "A table needs 1 to 255 fields: " + path);
    std::vector<std::uint8_t> descriptors;
    int recordSize = 1;
    bool hasMemo = false;
    for (const FieldDef& def : fields)
    {
        const std::string name = platform::FromUtf8(def.name, platform::CodePage::Windows1250);
        // Measured after the conversion, in bytes. The descriptor has 11 for the name, which
        // leaves one for the closing NUL.
        if (name.empty() || name.size() > 10)
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "dBase field names have 1 to 10 characters (\"" + def.name + "\"): " + path);
        char type = 'C';
        int length = def.size;
        int decimals = 0;
        switch (def.type)
        {
        case FieldType::ftString:
            if (length < 1 || length > 254)
                throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                               "Field " + def.name + " cannot have size " + std::to_string(length) +
                                                   ": " + path);
            break;
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftLargeint:
        case FieldType::ftAutoInc:
            type = 'N';
            // Widths used when none is given: 6 characters hold -32768, and 9 is the widest that
            // DefOf reads back as ftInteger.
            length = length > 0
                         ? length
                         : (def.type == FieldType::ftSmallint ? 6 : (def.type == FieldType::ftLargeint ? 19 : 9));
            break;
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
        case FieldType::ftBCD:
            type = 'N';
            decimals = def.precision;
            length = length > 0 ? length : 19;
            break;
        case FieldType::ftDate:
            type = 'D';
            length = 8;
            break;
        case FieldType::ftBoolean:
            type = 'L';
            length = 1;
            break;
        case FieldType::ftMemo:
            type = 'M';
            length = 10;
            hasMemo = true;
            break;
        default:
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "Field " + def.name + " has a type a dBase table cannot store: " + path);
        }
        if (length < 1 || length > 255 || decimals < 0 || decimals >= length)
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "Field " + def.name + " cannot have size " + std::to_string(length) + ": " +
                                               path);
        // Starts as zeros, which end the name and fill the bytes not set below.
        std::uint8_t descriptor[32] = {};
        std::memcpy(descriptor, name.data(), name.size());
        descriptor[11] = static_cast<std::uint8_t>(type);
        descriptor[16] = static_cast<std::uint8_t>(length);
        descriptor[17] = static_cast<std::uint8_t>(decimals);
        descriptors.insert(descriptors.end(), descriptor, descriptor + 32);
        recordSize += length;
    }
    if (recordSize > 65535)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path, "The record is too long: " + path);
    // Fixed part, descriptors and terminator: three fields give 32 + 96 + 1 = 129. Even 255 fields
    // make 8193, within the two bytes the header has for it; the record length needs the check
    // above.
    const int headerSize = 32 + static_cast<int>(descriptors.size()) + 1;
    // The count in bytes 4 to 7 stays 0, so the new table has no records.
    std::vector<std::uint8_t> file(32, 0);
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    file[0] = hasMemo ? 0x83 : 0x03;
    file[1] = static_cast<std::uint8_t>(local.tm_year % 256);
    file[2] = static_cast<std::uint8_t>(local.tm_mon + 1);
    file[3] = static_cast<std::uint8_t>(local.tm_mday);
    file[8] = static_cast<std::uint8_t>(headerSize & 0xFF);
    file[9] = static_cast<std::uint8_t>(headerSize >> 8);
    file[10] = static_cast<std::uint8_t>(recordSize & 0xFF);
    file[11] = static_cast<std::uint8_t>(recordSize >> 8);
    // Must agree with the code page the names were converted to above, as ParseHeader decodes them
    // by this byte.
    file[29] = kWindows1250Driver;
    file.insert(file.end(), descriptors.begin(), descriptors.end());
    // 0x0D closes the descriptors and is counted in headerSize; 0x1A marks the end of the file,
    // and the first Insert writes over it.
    file.push_back(0x0D);
    file.push_back(0x1A);

    // Each file is written whole under a temporary name and renamed into place, the memo file before the table:
    // a kill or a full disk leaves the table whole or missing, never a short file that passes for it.
    const auto write = [](const std::string& target, const std::vector<std::uint8_t>& bytes) {
        platform::AtomicFile out;
        // The first step that fails skips the rest, so Commit puts nothing in place unless the
        // whole content was written.
        std::error_code error = out.Open(target);
        if (!error)
            error = out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!error)
            error = out.Commit();
        if (error)
            throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                           target, "Cannot create table file (" + error.message() + "): " + target);
    };
    const std::string memoPath = CompanionPath(path, ".DBT");
    std::error_code ignored;
    if (hasMemo)
    {
        // The table being replaced goes first: its records would point into the new, empty memo file.
        std::filesystem::remove(path, ignored);
        std::vector<std::uint8_t> memo(kMemoBlock, 0);
        // Block 0 is this header, so the first text goes to block 1; WriteMemo reads the number
        // from here.
        memo[0] = 1; // the next free block
        write(memoPath, memo);
    }
    try
    {
        write(path, file);
    }
    catch (...)
    {
        if (hasMemo)
            std::filesystem::remove(memoPath, ignored); // a memo file without its table belongs to nothing
        throw;
    }
    // A memo file left from an earlier table of this name would otherwise lie beside a table that
    // has no memo fields.
    if (!hasMemo)
        std::filesystem::remove(memoPath, ignored);
}

} // namespace platform::db
