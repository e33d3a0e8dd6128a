/*
 * Translates between the bytes of a Paradox table and the program's own field definitions and
 * values. ParseHeader checks a header step by step and yields the raw fields, whose type and
 * length then steer DecodeField, EncodeField and CompareStored on the bytes of a record.
 * ToFieldDef and FromFieldDef convert the column descriptions. Header numbers are little endian,
 * while integers, dates, times and floats in records are big endian in a form that sorts by plain
 * byte comparison, with zero bytes as the empty value. Nothing is kept between calls.
 */
#include "platform/db/ParadoxFormat.h"

#include "platform/ErrorKind.h"
#include "platform/db/DbError.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform::db::paradox {

namespace {

// Does not return, so the checks in ParseHeader can go straight on to use the value just tested.
// The kind lets a caller tell a damaged table from a truncated one or a file of another format.
[[noreturn]] void Corrupt(const std::string& path, const std::string& what,
                          platform::ErrorKind kind = platform::ErrorKind::Damaged)
{
    throw platform::Named<CorruptTable>(kind, path, "Not a valid Paradox table (" + what + "): " + path);
}

// Takes the highest byte first: 0x12 0x34 gives 0x1234. `bytes` may be at most 8, or the first
// ones are shifted out.
std::uint64_t ReadBigEndian(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Fills from the last byte backwards and drops what does not fit in `bytes`; EncodeInteger relies
// on this to shed the upper bytes of a negative number.
void WriteBigEndian(std::uint8_t* p, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
    {
        p[i] = static_cast<std::uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

bool AllZero(const std::uint8_t* p, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Integers are stored big endian with the sign bit flipped, so that stored bytes sort as the numbers do; all
// zero bytes are the empty value.
std::optional<std::int64_t> DecodeInteger(const std::uint8_t* p, int bytes)
{
    const std::uint64_t raw = ReadBigEndian(p, bytes);
    if (raw == 0)
        return std::nullopt;
    // In a 2-byte field 0x8001 flips to 1. 0x7FFF flips to 0xFFFF, whose sign bit is set, so 65536
    // is taken off and the result is -1. Eight bytes need their own mask because shifting a 64-bit
    // number by 64 is undefined.
    const std::uint64_t signBit = std::uint64_t{1} << (bytes * 8 - 1);
    const std::uint64_t flipped = raw ^ signBit;
    // Sign-extend from the field's width.
    const std::uint64_t mask = bytes == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (bytes * 8)) - 1;
    std::int64_t value = static_cast<std::int64_t>(flipped & mask);
    if (flipped & signBit)
        value -= static_cast<std::int64_t>(mask) + 1;
    return value;
}

// Reverse of DecodeInteger: in 2 bytes -1 becomes 0x7FFF and 0 becomes 0x8000, which keeps zero
// apart from the empty value. `value` has to fit the width, as higher bits are cut off.
void EncodeInteger(std::uint8_t* p, int bytes, std::int64_t value)
{
    const std::uint64_t signBit = std::uint64_t{1} << (bytes * 8 - 1);
    WriteBigEndian(p, static_cast<std::uint64_t>(value) ^ signBit, bytes);
}

// Undoes the sortable form of a double. A set top bit marks a number stored with just its sign bit
// flipped; a clear one marks a negative number whose bits were all inverted.
std::optional<double> DecodeDouble(const std::uint8_t* p)
{
    std::uint64_t raw = ReadBigEndian(p, 8);
    if (raw == 0)
        return std::nullopt;
    const std::uint64_t signBit = std::uint64_t{1} << 63;
    raw = (raw & signBit) ? raw ^ signBit : ~raw;
    return std::bit_cast<double>(raw);
}

// 1.0 (0x3FF0000000000000) is stored as 0xBFF0000000000000 and -1.0 as 0x400FFFFFFFFFFFFF.
// Inverting a negative number makes a larger magnitude sort lower, and 0.0 becomes
// 0x8000000000000000, distinct from empty.
void EncodeDouble(std::uint8_t* p, double value)
{
    std::uint64_t raw = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t signBit = std::uint64_t{1} << 63;
    raw = (raw & signBit) ? ~raw : raw | signBit;
    WriteBigEndian(p, raw, 8);
}

// Index 0 is the high half of the first byte, so even indexes are high halves and odd ones low
// halves.
int Nibble(const std::uint8_t* p, int index)
{
    return index % 2 ? p[index / 2] & 0x0F : p[index / 2] >> 4;
}

// Replaces one half of a byte and keeps the other, so neighbouring digits can be set in either
// order.
void SetNibble(std::uint8_t* p, int index, int value)
{
    if (index % 2)
        p[index / 2] = static_cast<std::uint8_t>((p[index / 2] & 0xF0) | (value & 0x0F));
    else
        p[index / 2] = static_cast<std::uint8_t>((p[index / 2] & 0x0F) | ((value & 0x0F) << 4));
}

// A BCD field takes 17 bytes whatever its number of decimals. Nibbles 0 and 1 hold the sign and
// the decimals, the other 32 the digits, with the fraction at the very end.
constexpr int kBcdBytes = 17;
constexpr int kBcdNibbles = 34;

// Rebuilds the number as decimal text and lets strtod convert it. The first byte of a stored
// number has 0x80 or 0x40 set, so 0 there can stand for the empty value.
std::optional<double> DecodeBcd(const std::uint8_t* p)
{
    if (p[0] == 0)
        return std::nullopt;
    const bool negative = (p[0] & 0x80) == 0;
    // The six bits can say up to 63, but there are 32 digit positions; the cap keeps both loops
    // below inside the field.
    const int decimals = std::min(p[0] & 0x3F, kBcdNibbles - 2);
    const int flip = negative ? 0x0F : 0;
    std::string text = negative ? "-" : "";
    // Digits of a negative number are stored inverted, hence the flip. A nibble above 9 is read as
    // 9, so the text stays a valid number.
    for (int i = 2; i < kBcdNibbles - decimals; ++i)
        text += static_cast<char>('0' + std::min(Nibble(p, i) ^ flip, 9));
    if (decimals > 0)
    {
        text += '.';
        for (int i = kBcdNibbles - decimals; i < kBcdNibbles; ++i)
            text += static_cast<char>('0' + std::min(Nibble(p, i) ^ flip, 9));
    }
    return std::strtod(text.c_str(), nullptr);
}

// With 2 decimals, 12.5 is printed as "12.50" and stored as 0xC2, fourteen zero bytes, 0x12 and
// 0x50. -12.5 becomes 0x42, fourteen 0xFF bytes, 0xED and 0xAF, so that negative numbers sort
// before positive ones and in the right order among themselves.
void EncodeBcd(std::uint8_t* p, int decimals, double value)
{
    const bool negative = value < 0;
    // Digit positions not written below must already hold the stored form of 0, which is 0xF in a
    // negative number.
    std::memset(p, negative ? 0xFF : 0x00, kBcdBytes);
    p[0] = static_cast<std::uint8_t>((negative ? 0x40 : 0xC0) + decimals);
    char digits[128];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
    std::string text(digits);
    const std::size_t point = text.find('.');
    const std::string whole = point == std::string::npos ? text : text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const int flip = negative ? 0x0F : 0;
    // Whole digits go in from the units leftwards, starting just before the fraction; with 2
    // decimals the units land in nibble 31. Stopping at nibble 2 keeps the sign and decimals byte
    // intact.
    int index = kBcdNibbles - decimals - 1;
    for (auto it = whole.rbegin(); it != whole.rend() && index >= 2; ++it, --index)
        SetNibble(p, index, (*it - '0') ^ flip);
    for (int i = 0; i < decimals && i < static_cast<int>(fraction.size()); ++i)
        SetNibble(p, kBcdNibbles - decimals + i, (fraction[i] - '0') ^ flip);
}

// Checks a size byte against its type. The decoders read fixed widths for several types, so a
// smaller size let through here would make them read past the field.
bool ValidSize(std::uint8_t type, int size)
{
    switch (type)
    {
    case kAlpha:
    case kBytes:
        return size >= 1 && size <= 255;
    case kDate:
    case kLong:
    case kTime:
    case kAutoInc:
        return size == 4;
    case kShort:
        return size == 2;
    case kCurrency:
    case kNumber:
    case kTimestamp:
        return size == 8;
    case kLogical:
        return size == 1;
    case kMemo:
    case kFmtMemo:
    case kBlob:
    case kOle:
    case kGraphic:
        // The last 10 bytes of these fields are not text or data but hold, among other things, the
        // value's length; what comes before them is the leader, which may be missing.
        return size >= 10 && size <= 255;
    case kBcd:
        // For BCD the size byte is the number of decimals, bounded by the 32 digit positions.
        return size <= 32;
    default:
        return false;
    }
}

// The stored length may be larger than the leader, so the copy ends at whichever is shorter and
// never leaves the field.
std::string LeaderText(const std::uint8_t* data, int leader, std::uint32_t length)
{
    const auto n = static_cast<std::size_t>(std::min<std::uint32_t>(length, static_cast<std::uint32_t>(leader)));
    return std::string(reinterpret_cast<const char*>(data), n);
}

} // namespace

// Built from single bytes, so neither the alignment of `p` nor the machine's byte order matters:
// 0x34 0x12 gives 0x1234. The caller makes sure that the bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteU16(std::uint8_t* p, std::uint16_t value)
{
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void WriteU32(std::uint8_t* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

platform::CodePage Header::TextCodePage() const
{
    // A header older than version 5 has no code page and carries 0 here, which takes the default
    // branch.
    switch (codePageNumber)
    {
    case 852:
        return platform::CodePage::Cp852;
    case 895:
        return platform::CodePage::Kamenicky;
    case 28592:
        return platform::CodePage::Iso8859_2;
    default:
        // The tables of this system are Windows-1250, also where the header names another ANSI code page.
        return platform::CodePage::Windows1250;
    }
}

// The name "ascii", in any letter case, gives plain byte order. Any other name gives dictionary
// order, and so does the empty one left when the header ends before it.
Collation Header::TextCollation() const
{
    std::string lower;
    for (char c : sortOrderName)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "ascii" ? Collation::Binary : Collation::Dictionary;
}

// Reports the first fault found. The order of the checks matters, as later ones read and calculate
// with what earlier ones have bounded.
std::optional<std::string> PrimaryIndexFault(std::span<const std::uint8_t> index)
{
    constexpr int kPrimaryIndex = 1;
    if (index.size() < kBaseHeaderSize)
        return "soubor je kratší než hlavička";
    const std::uint8_t* p = index.data();
    if (p[kFileTypeAt] != kPrimaryIndex)
        return "není to primární index (typ " + std::to_string(p[kFileTypeAt]) + ")";
    const int blockCode = p[kBlockSizeAt];
    if (blockCode < 1 || blockCode > 32)
        return "neznámá velikost bloku";
    const int version = p[kVersionAt];
    if (version < 3 || version > 15)
        return "neznámá verze " + std::to_string(version);
    const std::size_t headerSize = ReadU16(p + kHeaderSizeAt);
    // Also keeps the subtraction of the header size below from wrapping around, as both numbers
    // are unsigned.
    if (headerSize < kBaseHeaderSize || headerSize > index.size())
        return "hlavička sahá mimo soubor";
    if (ReadU16(p + kRecordSizeAt) == 0)
        return "velikost záznamu 0";
    const std::size_t blockSize = static_cast<std::size_t>(blockCode) * 1024;
    const std::size_t blocks = ReadU16(p + kFileBlocksAt);
    // The size has to match exactly: a 2048-byte header and 3 blocks of 2048 bytes make 8192. A
    // file of 9000 bytes would be described as having 3 blocks "a kus", that is, and a bit.
    if (index.size() - headerSize != blocks * blockSize)
        return "hlavička počítá s " + std::to_string(blocks) + " bloky, soubor jich má " +
               std::to_string((index.size() - headerSize) / blockSize) +
               ((index.size() - headerSize) % blockSize != 0 ? " a kus" : "");
    return std::nullopt;
}

Header ParseHeader(std::span<const std::uint8_t> file, const std::string& path)
{
    // The fixed offsets read below, apart from those of the data header, all lie under this size,
    // so this one test covers them.
    if (file.size() < kBaseHeaderSize)
        Corrupt(path, "the file is shorter than a table header");
    const std::uint8_t* p = file.data();
    Header header;
    header.recordSize = ReadU16(p + kRecordSizeAt);
    header.headerSize = ReadU16(p + kHeaderSizeAt);
    header.fileType = p[kFileTypeAt];
    const int blockCode = p[kBlockSizeAt];
    header.version = p[kVersionAt];
    // Types 0 and 2 are both data files. Another type is reported as a different format and not as
    // damage.
    if (header.fileType != 0 && header.fileType != 2)
        Corrupt(path, "it is not a data file, type " + std::to_string(header.fileType),
                platform::ErrorKind::NotThisFormat);
    if (blockCode < 1 || blockCode > 32)
        Corrupt(path, "unknown block size " + std::to_string(blockCode));
    header.blockSize = blockCode * 1024;
    if (header.version < 3 || header.version > 15)
        Corrupt(path, "unknown file version " + std::to_string(header.version));
    if (header.recordSize == 0)
        Corrupt(path, "record size 0");
    if (header.headerSize < static_cast<int>(kBaseHeaderSize) ||
        static_cast<std::size_t>(header.headerSize) > file.size())
        Corrupt(path, "header size " + std::to_string(header.headerSize) + " outside the file");
    // Field descriptions and names are read through this view, so they cannot run on into the data
    // blocks.
    const std::span<const std::uint8_t> head = file.first(static_cast<std::size_t>(header.headerSize));
    const int fieldCount = ReadU16(p + kFieldCountAt);
    header.keyFieldCount = ReadU16(p + kKeyFieldCountAt);
    if (fieldCount < 1 || fieldCount > 255)
        Corrupt(path, "field count " + std::to_string(fieldCount));
    if (header.keyFieldCount > fieldCount)
        Corrupt(path, "more key fields than fields");
    // A type 2 file is treated as having no key, whatever its key field count says.
    if (header.fileType == 2)
        header.keyFieldCount = 0;

    // From version 5 on, 32 more bytes (0x58 to 0x78) stand between the base header and the field
    // descriptions. In older files the descriptions start at 0x58, so the code page and second
    // encryption offsets must not be read there.
    const bool dataHeader = header.version >= 5;
    if (dataHeader && head.size() < kDataHeaderSize)
        Corrupt(path, "the header is shorter than its data header");
    header.encryption = ReadU32(p + kEncryptionAt);
    // The marker is not a key itself. Without a data header there is no second place to look, so
    // it becomes 0.
    if (header.encryption == kEncryptionInDataHeader)
        header.encryption = dataHeader ? ReadU32(p + kEncryption2At) : 0;
    header.codePageNumber = dataHeader ? ReadU16(p + kCodePageAt) : 0;
    header.recordCount = ReadU32(p + kRecordCountAt);
    header.fileBlocks = ReadU16(p + kFileBlocksAt);
    header.firstBlock = ReadU16(p + kFirstBlockAt);
    header.lastBlock = ReadU16(p + kLastBlockAt);
    header.firstFreeBlock = ReadU16(p + kFirstFreeBlockAt);
    header.autoInc = static_cast<std::int32_t>(ReadU32(p + kAutoIncAt));

    std::size_t at = dataHeader ? kDataHeaderSize : kBaseHeaderSize;
    if (at + static_cast<std::size_t>(fieldCount) * 2 > head.size())
        Corrupt(path, "field descriptions outside the header");
    int total = 0;
    for (int i = 0; i < fieldCount; ++i)
    {
        RawField field;
        field.type = head[at + 2 * i];
        field.sizeByte = head[at + 2 * i + 1];
        if (!ValidSize(field.type, field.sizeByte))
            Corrupt(path, "field " + std::to_string(i + 1) + " has type " + std::to_string(field.type) + " and size " +
                              std::to_string(field.sizeByte));
        field.length = field.type == kBcd ? kBcdBytes : field.sizeByte;
        total += field.length;
        header.fields.push_back(field);
    }
    // Because the lengths add up to the record size, a caller that steps through a record field by
    // field stays inside it.
    if (total != header.recordSize)
        Corrupt(path,
                "the fields take " + std::to_string(total) + " bytes, the record " + std::to_string(header.recordSize));
    // Guarantees that RecordsPerBlock gives at least 1 for a header that is returned.
    if (header.recordSize + static_cast<int>(kBlockHeaderSize) > header.blockSize)
        Corrupt(path, "a record does not fit a block");

    // Field names follow the table name, behind the table-name pointer and one name pointer per field.
    const std::size_t tableNameLength = header.version == 12 ? 261 : 79;
    // For 3 fields in a version 7 file this gives 120 + 6 + 4 + 12 + 79 = 221; in version 12 the
    // longer table name makes it 403.
    at += static_cast<std::size_t>(fieldCount) * 2 + 4 + static_cast<std::size_t>(fieldCount) * 4 + tableNameLength;
    const platform::CodePage codePage = header.TextCodePage();
    for (RawField& field : header.fields)
    {
        if (at >= head.size())
            Corrupt(path, "field names outside the header");
        std::size_t end = at;
        // Names are stored one after another, each ended by a zero byte. A name must have its zero
        // inside the header, since the next one is found just behind it.
        while (end < head.size() && head[end] != 0)
            ++end;
        if (end >= head.size())
            Corrupt(path, "a field name runs past the header");
        field.name =
            platform::ToUtf8(std::string_view(reinterpret_cast<const char*>(head.data() + at), end - at), codePage);
        at = end + 1;
    }
    // Field numbers, then the name of the sort order; both are optional for this layer.
    at += static_cast<std::size_t>(fieldCount) * 2;
    // Takes at most 32 bytes and accepts a header that ends earlier; the name is then shorter or
    // empty, which TextCollation can handle.
    for (std::size_t i = at; i < head.size() && i < at + 32 && head[i] != 0; ++i)
        header.sortOrderName += static_cast<char>(head[i]);

    // Needs 64 bits, as 65535 blocks of 32 KB plus the header exceed a 32-bit int. Bytes after the
    // last block are accepted, unlike in PrimaryIndexFault.
    const std::uint64_t blocksEnd = static_cast<std::uint64_t>(header.headerSize) +
                                    static_cast<std::uint64_t>(header.fileBlocks) * header.blockSize;
    if (blocksEnd > file.size())
        Corrupt(path, "the header names " + std::to_string(header.fileBlocks) + " blocks, the file is truncated",
                platform::ErrorKind::Truncated);
    // With blocks of 2048 bytes and records of 100, a block holds (2048 - 6) / 100 = 20 records,
    // so 3 blocks allow a count of up to 60.
    if (header.recordCount > static_cast<std::int64_t>(header.fileBlocks) * header.RecordsPerBlock())
        Corrupt(path, "the header names " + std::to_string(header.recordCount) + " records, more than its blocks hold");
    // A block number may equal the block count, so numbering starts at 1; 0 passes as well.
    if (header.firstBlock > header.fileBlocks || header.lastBlock > header.fileBlocks)
        Corrupt(path, "first or last block outside the file");
    return header;
}

// Fixed-width types leave `size` at 0. Memo and binary types report the leader alone, so a stored
// size of 20 becomes 10, and BCD reports its decimals as `precision`.
FieldDef ToFieldDef(const RawField& field)
{
    FieldDef def;
    def.name = field.name;
    switch (field.type)
    {
    case kAlpha:
        def.type = FieldType::ftString;
        def.size = field.sizeByte;
        break;
    case kDate:
        def.type = FieldType::ftDate;
        break;
    case kShort:
        def.type = FieldType::ftSmallint;
        break;
    case kLong:
        def.type = FieldType::ftInteger;
        break;
    case kCurrency:
        def.type = FieldType::ftCurrency;
        break;
    case kNumber:
        def.type = FieldType::ftFloat;
        break;
    case kLogical:
        def.type = FieldType::ftBoolean;
        break;
    case kMemo:
        def.type = FieldType::ftMemo;
        def.size = field.sizeByte - 10;
        break;
    case kFmtMemo:
        def.type = FieldType::ftFmtMemo;
        def.size = field.sizeByte - 10;
        break;
    case kBlob:
        def.type = FieldType::ftBlob;
        def.size = field.sizeByte - 10;
        break;
    case kOle:
        def.type = FieldType::ftOLE;
        def.size = field.sizeByte - 10;
        break;
    case kGraphic:
        def.type = FieldType::ftGraphic;
        def.size = field.sizeByte - 10;
        break;
    case kTime:
        def.type = FieldType::ftTime;
        break;
    case kTimestamp:
        def.type = FieldType::ftDateTime;
        break;
    case kAutoInc:
        def.type = FieldType::ftAutoInc;
        break;
    case kBcd:
        def.type = FieldType::ftBCD;
        def.precision = field.sizeByte;
        break;
    case kBytes:
        def.type = FieldType::ftBytes;
        def.size = field.sizeByte;
        break;
    // Fields that come from ParseHeader do not end here, as ValidSize has already turned away
    // unknown type codes.
    default:
        def.type = FieldType::ftUnknown;
        break;
    }
    return def;
}

RawField FromFieldDef(const FieldDef& def, const std::string& path)
{
    RawField field;
    field.name = def.name;
    // Tests the range before the size is narrowed to one byte. Fixed-width types pass their width
    // as value and as both limits, so they cannot fail here and the size in the definition is
    // ignored.
    const auto sized = [&](std::uint8_t type, int size, int min, int max) {
        if (size < min || size > max)
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "Field " + def.name + " cannot have size " + std::to_string(def.size) +
                                               ": " + path);
        field.type = type;
        field.sizeByte = static_cast<std::uint8_t>(size);
    };
    switch (def.type)
    {
    case FieldType::ftString:
        sized(kAlpha, def.size, 1, 255);
        break;
    case FieldType::ftSmallint:
        sized(kShort, 2, 2, 2);
        break;
    // Both types share the 4-byte long, so a column defined as ftLargeint comes back from
    // ToFieldDef as ftInteger.
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
        sized(kLong, 4, 4, 4);
        break;
    case FieldType::ftAutoInc:
        sized(kAutoInc, 4, 4, 4);
        break;
    case FieldType::ftFloat:
        sized(kNumber, 8, 8, 8);
        break;
    case FieldType::ftCurrency:
        sized(kCurrency, 8, 8, 8);
        break;
    case FieldType::ftBCD:
        sized(kBcd, def.precision, 0, 32);
        break;
    case FieldType::ftDate:
        sized(kDate, 4, 4, 4);
        break;
    case FieldType::ftTime:
        sized(kTime, 4, 4, 4);
        break;
    case FieldType::ftDateTime:
        sized(kTimestamp, 8, 8, 8);
        break;
    case FieldType::ftBoolean:
        sized(kLogical, 1, 1, 1);
        break;
    case FieldType::ftMemo:
        // A memo gets a leader of at least one byte: size 0 is stored as 11. The largest leader is
        // 240, stored as 250, although ValidSize accepts up to 255 in existing tables.
        sized(kMemo, (def.size == 0 ? 1 : def.size) + 10, 11, 250);
        break;
    case FieldType::ftFmtMemo:
        sized(kFmtMemo, (def.size == 0 ? 1 : def.size) + 10, 11, 250);
        break;
    case FieldType::ftBlob:
        // Binary fields may go without a leader, so size 0 is stored as 10.
        sized(kBlob, def.size + 10, 10, 250);
        break;
    case FieldType::ftGraphic:
        sized(kGraphic, def.size + 10, 10, 250);
        break;
    case FieldType::ftOLE:
        sized(kOle, def.size + 10, 10, 250);
        break;
    case FieldType::ftBytes:
        sized(kBytes, def.size, 1, 255);
        break;
    default:
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                       "Field " + def.name + " has a type a Paradox table cannot store: " + path);
    }
    field.length = field.type == kBcd ? kBcdBytes : field.sizeByte;
    return field;
}

// `data` must point to `field.length` readable bytes, and the field must have a size that
// ValidSize accepts. An empty field gives a default-constructed Value.
Value DecodeField(const RawField& field, const std::uint8_t* data, platform::CodePage codePage)
{
    switch (field.type)
    {
    case kAlpha: {
        // Text that fills the whole field has no closing zero, hence the bound. A text without
        // characters cannot be told from a missing value, so both read as empty.
        int n = 0;
        while (n < field.length && data[n] != 0)
            ++n;
        if (n == 0)
            return {};
        return Value(platform::ToUtf8(std::string_view(reinterpret_cast<const char*>(data), n), codePage));
    }
    case kShort:
    case kLong:
    case kAutoInc:
        if (const auto number = DecodeInteger(data, field.length))
            return Value(static_cast<long long>(*number));
        return {};
    case kDate:
        if (const auto number = DecodeInteger(data, 4))
            return Value::Date(static_cast<std::int32_t>(*number));
        return {};
    case kTime:
        if (const auto number = DecodeInteger(data, 4))
            return Value::Time(static_cast<std::int32_t>(*number));
        return {};
    case kNumber:
    case kCurrency:
        if (const auto number = DecodeDouble(data))
            return Value(*number);
        return {};
    case kTimestamp:
        // The number is kept as a double but handled as an integer, so it is rounded to the
        // nearest whole one and not cut.
        if (const auto number = DecodeDouble(data))
            return Value::DateTime(std::llround(*number));
        return {};
    case kLogical:
        if (data[0] == 0)
            return {};
        // 0x80 is false and 0x81 true. The top bit is masked out because it merely tells a stored
        // false from an empty field.
        return Value((data[0] & 0x7F) != 0);
    case kBcd:
        if (const auto number = DecodeBcd(data))
            return Value(*number);
        return {};
    case kBytes:
        if (AllZero(data, field.length))
            return {};
        return Value::Bytes(std::string(reinterpret_cast<const char*>(data), field.length));
    case kMemo:
    case kFmtMemo:
    case kBlob:
    case kOle:
    case kGraphic: {
        // In a field of 20 bytes the leader is 10 bytes long and the value's length sits in bytes
        // 14 to 17.
        const int leader = field.length - 10;
        const std::uint32_t length = ReadU32(data + leader + 4);
        if (length == 0)
            return {};
        const std::string bytes = LeaderText(data, leader, length);
        if (field.type == kMemo || field.type == kFmtMemo)
            return Value(platform::ToUtf8(bytes, codePage));
        return Value::Bytes(bytes);
    }
    default:
        return {};
    }
}

void EncodeField(const RawField& field, const Value& value, std::uint8_t* data, platform::CodePage codePage)
{
    // Has to come first: it stores the empty value for a null and supplies the zero padding that
    // the cases below leave around shorter texts and lengths.
    std::memset(data, 0, static_cast<std::size_t>(field.length));
    if (value.IsNull())
        return;
    switch (field.type)
    {
    case kAlpha: {
        // The text is converted before it is cut, so the field's length counts code page bytes and
        // not UTF-8 ones.
        const std::string bytes = platform::FromUtf8(value.Text(), codePage);
        std::memcpy(data, bytes.data(), std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(field.length)));
        return;
    }
    case kShort:
    case kLong:
    case kAutoInc:
    case kDate:
    case kTime:
        EncodeInteger(data, field.length, value.Integer());
        return;
    case kNumber:
    case kCurrency:
        EncodeDouble(data, value.Float());
        return;
    case kTimestamp:
        EncodeDouble(data, static_cast<double>(value.Integer()));
        return;
    case kLogical:
        data[0] = value.Boolean() ? 0x81 : 0x80;
        return;
    case kBcd:
        EncodeBcd(data, field.sizeByte, value.Float());
        return;
    case kBytes:
        std::memcpy(data, value.Text().data(),
                    std::min<std::size_t>(value.Text().size(), static_cast<std::size_t>(field.length)));
        return;
    case kMemo:
    case kFmtMemo:
    case kBlob:
    case kOle:
    case kGraphic: {
        const int leader = field.length - 10;
        const std::string bytes =
            (field.type == kMemo || field.type == kFmtMemo) ? platform::FromUtf8(value.Text(), codePage) : value.Text();
        // The length written is that of the cut bytes, so DecodeField gets back exactly what the
        // leader holds. An empty value writes length 0 and therefore reads back as null.
        const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(leader));
        std::memcpy(data, bytes.data(), n);
        WriteU32(data + leader + 4, static_cast<std::uint32_t>(n));
        return;
    }
    default:
        return;
    }
}

// Text needs the table's collation and is passed with its zero padding, at full field length. The
// result is brought down to -1, 0 or 1 for the other types.
int CompareStored(const RawField& field, const std::uint8_t* a, const std::uint8_t* b, Collation collation)
{
    if (field.type == kAlpha)
        return CompareText(std::string_view(reinterpret_cast<const char*>(a), field.length),
                           std::string_view(reinterpret_cast<const char*>(b), field.length), collation);
    // Works without decoding because the encoders keep numeric order in the bytes: as shorts, -1
    // (0x7FFF) comes before 0 (0x8000) and 1 (0x8001). Empty fields are all zeros and sort first.
    const int c = std::memcmp(a, b, static_cast<std::size_t>(field.length));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace platform::db::paradox
