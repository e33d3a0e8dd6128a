#pragma once

#include "platform/TextCodec.h"
#include "platform/db/Collation.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::db::paradox {

// Offsets of the table header fields this layer reads or keeps up to date (little endian).
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kFileTypeAt = 0x04;
constexpr std::size_t kBlockSizeAt = 0x05;
constexpr std::size_t kRecordCountAt = 0x06;
constexpr std::size_t kUsedBlocksAt = 0x0A;
constexpr std::size_t kFileBlocksAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;
constexpr std::size_t kLastBlockAt = 0x10;
constexpr std::size_t kFieldCountAt = 0x21;
constexpr std::size_t kKeyFieldCountAt = 0x23;
constexpr std::size_t kEncryptionAt = 0x25;
constexpr std::size_t kSortOrderAt = 0x29;
constexpr std::size_t kVersionAt = 0x39;
constexpr std::size_t kMaxBlocksAt = 0x3A;
constexpr std::size_t kAutoIncAt = 0x49;
constexpr std::size_t kFirstFreeBlockAt = 0x4D;
constexpr std::size_t kBaseHeaderSize = 0x58;
constexpr std::size_t kEncryption2At = 0x5C;
constexpr std::size_t kCodePageAt = 0x6A;
constexpr std::size_t kDataHeaderSize = 0x78;
constexpr std::size_t kBlockHeaderSize = 6;
// The header's marker that the real encryption key is kept in the data header.
constexpr std::uint32_t kEncryptionInDataHeader = 0xFF00FF00;

// Paradox field type codes.
enum TypeCode : std::uint8_t
{
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kMemo = 0x0C,
    kBlob = 0x0D,
    kFmtMemo = 0x0E,
    kOle = 0x0F,
    kGraphic = 0x10,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
    kBcd = 0x17,
    kBytes = 0x18
};

struct RawField
{
    std::uint8_t type = 0;
    std::uint8_t sizeByte = 0; ///< as stored: the byte length, for BCD the number of decimals
    int length = 0;            ///< bytes the field takes in a record
    std::string name;          ///< UTF-8
};

/** What the table header of a Paradox data file says, checked against itself and the file's size. */
struct Header
{
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0;
    std::int64_t recordCount = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int firstFreeBlock = 0;
    int keyFieldCount = 0;
    int version = 0;
    std::uint32_t encryption = 0;
    int codePageNumber = 0;
    std::int32_t autoInc = 0;
    std::string sortOrderName;
    std::vector<RawField> fields;

    platform::CodePage TextCodePage() const;
    Collation TextCollation() const;
    int RecordsPerBlock() const { return (blockSize - static_cast<int>(kBlockHeaderSize)) / recordSize; }
};

/**
 * Reads and checks the table header of a Paradox data file held in `file`. Every count and size is bounded by
 * the bytes present: a truncated file, an unknown field type, field sizes that do not add up to the record size,
 * or blocks past the end of the file raise `CorruptTable` naming `path`.
 */
Header ParseHeader(std::span<const std::uint8_t> file, const std::string& path);

/**
 * What is wrong with the primary index (.PX) held in `index` of a keyed data file, in Czech words ("soubor je kratší
 * než hlavička"), or nothing when its header and size hold together: a primary index's file type, a block size
 * and version the format knows, a header inside the file and as many whole blocks after it as the header counts.
 */
std::optional<std::string> PrimaryIndexFault(std::span<const std::uint8_t> index);

/// The field definition a raw field stands for.
FieldDef ToFieldDef(const RawField& field);
/// The raw field a definition is stored as; raises `DbError` for a type or size Paradox cannot store.
RawField FromFieldDef(const FieldDef& def, const std::string& path);

/// Decodes one field of a record; memo and binary fields yield only what their leader holds.
Value DecodeField(const RawField& field, const std::uint8_t* data, platform::CodePage codePage);
/// Encodes `value` (already of the field's kind) into the field's bytes; texts longer than the field are cut.
void EncodeField(const RawField& field, const Value& value, std::uint8_t* data, platform::CodePage codePage);
/// Compares two stored field values in the table's key order.
int CompareStored(const RawField& field, const std::uint8_t* a, const std::uint8_t* b, Collation collation);

std::uint16_t ReadU16(const std::uint8_t* p);
std::uint32_t ReadU32(const std::uint8_t* p);
void WriteU16(std::uint8_t* p, std::uint16_t value);
void WriteU32(std::uint8_t* p, std::uint32_t value);

} // namespace platform::db::paradox
