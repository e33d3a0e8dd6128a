/*
 * Keeps a Paradox table as encoded records in memory and carries changes back to its file block by
 * block. Opening reads the whole file and follows its chain of data blocks, giving the records row
 * ids in that order; reads then decode from these copies, fetching long memos from the companion
 * file when first needed. A change encodes a record, moves its row within the chain, writes the
 * touched blocks and then the header. With write-behind on, block numbers are only collected until
 * WritePending. The primary index is rewritten separately by WriteIndexes, and new tables are
 * built under temporary names.
 */
#include "platform/db/ParadoxStore.h"

#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/PxlibBridge.h"
#include "platform/db/Session.h"
#include "platform/db/TableFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::db {

using namespace paradox;

namespace {

/// A damaged primary index beside a keyed table is said once a session: this program reads the table without it,
/// but other programs that read the set go by it. The table itself is not touched here (the set may be open only for
/// reading); the index is written anew with the table's next change.
void SayDamagedIndex(const std::string& indexPath, const std::string& tablePath, const Session& session)
{
    const int fd = platform::OpenRegularFile(indexPath, O_RDONLY);
    if (fd < 0)
        return; // no index (or none that could be read as a file): the table is read as ever
    // An index that cannot be read counts as damaged too. The exception stops here because the
    // index is a side matter: the table has already been loaded and must still open.
    std::optional<std::string> fault;
    try
    {
        fault = paradox::PrimaryIndexFault(ReadWholeFile(fd, indexPath));
    }
    catch (const std::exception&)
    {
        fault = "soubor nelze přečíst";
    }
    ::close(fd);
    // FirstWordOfDamage is asked only once a fault is found, so a sound index does not use up the
    // one warning for its path.
    if (!fault || !session.FirstWordOfDamage(indexPath))
        return;
    platform::Notify().ShowWarning("Index " + std::filesystem::path(indexPath).filename().string() + " tabulky " +
                                   tablePath + " je poškozený (" + *fault +
                                   "). Program tabulku čte bez něj, jiné programy ji však nemusí přečíst správně; "
                                   "index se vytvoří znovu, až se do tabulky zapíše.");
}

} // namespace

namespace {

// Blocks are numbered from 1, which leaves 0 free to end a chain and to stand for "no first
// block".
constexpr int kNoBlock = 0;

// Splits at the last dot and keeps the dot with the extension: "data/ORDERS.DB" gives
// "data/ORDERS" and ".DB". A dot before the last slash belongs to a folder name, so
// "data.old/ORDERS" comes back whole with an empty extension.
std::string StemAndDirectory(const std::string& path, std::string& extension)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        extension.clear();
        return path;
    }
    extension = path.substr(dot);
    return path.substr(0, dot);
}

} // namespace

// Gives the companion file's extension the letter case of the table's own, judged by its last
// character: for ".PX", "orders.db" leads to "orders.px" and "ORDERS.DB" to "ORDERS.PX"; without
// an extension upper case is used. A file already there in another case wins. If none is found the
// wanted name is returned all the same, so the result need not exist and can serve as the name of
// a new file.
std::string CompanionPath(const std::string& path, const std::string& extension)
{
    std::string ownExtension;
    const std::string stem = StemAndDirectory(path, ownExtension);
    std::string wanted = extension;
    const bool lower = !ownExtension.empty() && std::islower(static_cast<unsigned char>(ownExtension.back()));
    for (char& c : wanted)
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c))
                                    : std::toupper(static_cast<unsigned char>(c)));
    const std::string candidate = stem + wanted;
    if (const auto found = platform::FindCaseInsensitive(candidate))
        return *found;
    return candidate;
}

// Works out where each field starts inside a record by adding up the lengths: fields of 4, 10 and
// 8 bytes start at 0, 4 and 14. The file is not touched here; Open sets the descriptor, key and
// paths afterwards and then loads the records.
ParadoxStore::ParadoxStore(std::string path, std::vector<FieldDef> fields, const paradox::Header& header, bool writable)
    : RecordStore(std::move(path), std::move(fields), header.keyFieldCount, header.TextCollation(), writable),
      m_header(header), m_codePage(header.TextCodePage())
{
    int offset = 0;
    for (const RawField& field : m_header.fields)
    {
        m_offsets.push_back(offset);
        offset += field.length;
    }
}

ParadoxStore::~ParadoxStore()
{
    // WritePending may throw, and an exception leaving a destructor would end the program, so it
    // is swallowed here. Whoever must know whether the changes reached the file has to flush
    // before giving the store up.
    try
    {
        // Closing flushed already; this is for a store given up after a failure, which keeps what it can.
        WritePending();
    }
    catch (const std::exception&)
    {
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

// Locks and reads the file, builds the store from its header, finds the key if the table is
// protected, and then loads the records. The key has to be known before Load, which deciphers the
// blocks with it. Until the store holds the descriptor, a failed read or parse must close it here.
std::unique_ptr<ParadoxStore> ParadoxStore::Open(const std::string& path, const Session& session, bool exclusive)
{
    const auto [fd, writable] = OpenLockedTableFile(path, exclusive);
    FileBytes file;
    paradox::Header header;
    try
    {
        file = ReadWholeFile(fd, path);
        header = ParseHeader(file, path);
    }
    catch (...)
    {
        ::close(fd);
        throw;
    }
    std::vector<FieldDef> fields;
    for (const RawField& raw : header.fields)
        fields.push_back(ToFieldDef(raw));
    std::unique_ptr<ParadoxStore> store(new ParadoxStore(path, std::move(fields), header, writable));
    // From here on the store owns the descriptor, so the exceptions below close it through the
    // destructor.
    store->m_fd = fd;
    // A nonzero encryption value in the header is the checksum of the table's password. The
    // session's passwords are matched by that checksum, and the same value then serves as the key
    // for blocks and memo file.
    if (header.encryption != 0)
    {
        const std::uint32_t key = header.encryption;
        store->m_password = session.FindPassword(
            [key](const std::string& password) { return pxlib::PasswordChecksum(password) == key; });
        if (!store->m_password)
            throw platform::Named<PasswordRequired>(platform::ErrorKind::NoPermission, path,
                                                    "Table is protected by a password the session does not know: " +
                                                        path);
        store->m_key = key;
    }
    // The header is kept as raw bytes because WriteHeader changes just the counters and block
    // numbers it knows; whatever else stands there goes back as it was read.
    store->m_headerBytes.assign(file.begin(), file.begin() + header.headerSize);
    store->m_indexPath = CompanionPath(path, ".PX");
    store->Load(file);
    if (header.keyFieldCount > 0)
        SayDamagedIndex(store->m_indexPath, path, session);
    return store;
}

std::unique_ptr<RecordStore> OpenParadoxStore(const std::string& path, const Session& session, bool exclusive)
{
    return ParadoxStore::Open(path, session, exclusive);
}

// Follows the block chain from the first block and copies the records into the store, so row ids
// run from 0 in table order. A link outside the file, a circle, an impossible record count in a
// block or a total that differs from the header's throws CorruptTable, rather than showing a part
// of the table as if it were the whole.
void ParadoxStore::Load(std::span<const std::uint8_t> file)
{
    const auto corrupt = [this](const std::string& what) {
        throw platform::Named<CorruptTable>(platform::ErrorKind::Damaged, m_path,
                                            "Not a valid Paradox table (" + what + "): " + m_path);
    };
    m_fileBlocks = m_header.fileBlocks;
    const int recordSize = m_header.recordSize;
    const int perBlock = m_header.RecordsPerBlock();
    // Marks the blocks met in the chain, with entry 0 unused since numbers start at 1. It serves
    // twice: a second visit shows a circle, and whatever stays unmarked at the end is free.
    std::vector<bool> used(static_cast<std::size_t>(m_fileBlocks) + 1, false);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(m_header.blockSize));
    std::int64_t total = 0;
    int number = m_header.firstBlock;
    if (number == kNoBlock && m_header.recordCount > 0)
        corrupt("records without a first block");
    while (number != kNoBlock)
    {
        if (number < 1 || number > m_fileBlocks)
            corrupt("block " + std::to_string(number) + " outside the file");
        if (used[static_cast<std::size_t>(number)])
            corrupt("the block chain runs in a circle");
        used[static_cast<std::size_t>(number)] = true;
        const std::uint64_t offset = BlockOffset(number);
        // The block is copied out first because deciphering works in place and the file's bytes
        // are read-only here.
        std::memcpy(block.data(), file.data() + offset, block.size());
        if (m_key != 0)
            pxlib::DecryptDataBlock(block.data(), block.size(), m_key, number);
        const int next = ReadU16(block.data());
        // The block header gives the offset of its last record, not a count, and is signed so that
        // an empty block can say minus one record size. With records of 50 bytes, 100 means (100 +
        // 50) / 50 = 3 records and -50 means none; 120 is refused because it is not a multiple of
        // 50.
        const int lastOffset = static_cast<std::int16_t>(ReadU16(block.data() + 4));
        if (lastOffset < -recordSize || (lastOffset + recordSize) % recordSize != 0 ||
            (lastOffset + recordSize) / recordSize > perBlock)
            corrupt("block " + std::to_string(number) + " claims " + std::to_string(lastOffset) + " bytes");
        const int count = (lastOffset + recordSize) / recordSize;
        total += count;
        // Checked before the block's records are copied, so a bad chain cannot fill memory beyond
        // the count in the header.
        if (total > m_header.recordCount)
            corrupt("the blocks hold more records than the header names");
        Block entry;
        entry.number = number;
        for (int i = 0; i < count; ++i)
        {
            const auto* record = block.data() + kBlockHeaderSize + static_cast<std::size_t>(i) * recordSize;
            // AddRecord takes the new id from the size of m_locations, so the location must be
            // pushed before the next record is added; otherwise two records would get the same id.
            const RowId id = AddRecord(record);
            m_locations.push_back({number, i});
            entry.rows.push_back(id);
        }
        m_chain.push_back(std::move(entry));
        number = next;
    }
    if (total != m_header.recordCount)
        corrupt("the header names " + std::to_string(m_header.recordCount) + " records, the blocks hold " +
                std::to_string(total));
    // Every block outside the chain is free to take; the engine's own free list is rewritten when it changes.
    for (int n = m_fileBlocks; n >= 1; --n)
        if (!used[static_cast<std::size_t>(n)])
            m_free.push_back(n);
    // The free blocks were gathered from the highest number down, so the lowest is at the back,
    // where AllocateBlock takes from. With five blocks and a chain of 1 and 3, m_free is 5, 4, 2
    // and block 2 is used first.
    m_count = static_cast<std::size_t>(total);
    m_indexesValid = false;
}

// Blocks follow the header and are numbered from 1: with a header of 2048 bytes and blocks of
// 4096, block 3 starts at 2048 + 2 * 4096 = 10240. The factors are widened before multiplying, so
// a large table does not overflow int.
std::uint64_t ParadoxStore::BlockOffset(int number) const
{
    return static_cast<std::uint64_t>(m_header.headerSize) +
           static_cast<std::uint64_t>(number - 1) * static_cast<std::uint64_t>(m_header.blockSize);
}

// Derives two lookups from m_chain: the chain index for a block number (-1 for blocks outside the
// chain) and the position of the first row of each block. Blocks of 3, 2 and 4 rows give starts of
// 0, 3, 5 and 9; the extra last entry is the total. Code that changes the chain must either clear
// m_indexesValid or call ChainChangedFrom.
void ParadoxStore::RebuildIndexes() const
{
    if (m_indexesValid)
        return;
    m_chainIndexOf.assign(static_cast<std::size_t>(m_fileBlocks) + 1, -1);
    m_starts.assign(m_chain.size() + 1, 0);
    for (std::size_t i = 0; i < m_chain.size(); ++i)
    {
        m_chainIndexOf[static_cast<std::size_t>(m_chain[i].number)] = static_cast<int>(i);
        m_starts[i + 1] = m_starts[i] + m_chain[i].rows.size();
    }
    m_indexesValid = true;
}

// Finds the first start beyond the position and steps one back. With starts 0, 3, 5, 9, position 4
// stops at 5, so it lies in chain index 1, slot 4 - 3 = 1. The position must be below the row
// count, as the last start belongs to no block.
RowId ParadoxStore::RowAt(std::size_t position) const
{
    RebuildIndexes();
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    const std::size_t chainIndex = static_cast<std::size_t>(it - m_starts.begin()) - 1;
    return m_chain[chainIndex].rows[position - m_starts[chainIndex]];
}

// The reverse of RowAt, without a search: the row's location names block and slot, and the block's
// start is added. The row must still be in the table, since Remove resets its location.
std::size_t ParadoxStore::PositionOf(RowId row) const
{
    RebuildIndexes();
    const Location& where = m_locations[row];
    const int chainIndex = m_chainIndexOf[static_cast<std::size_t>(where.block)];
    return m_starts[static_cast<std::size_t>(chainIndex)] + static_cast<std::size_t>(where.slot);
}

void ParadoxStore::ChainChangedFrom(std::size_t chainIndex)
{
    // Blocks before the changed one keep their place and their first position; an append touches only the end.
    if (!m_indexesValid)
        return;
    m_chainIndexOf.resize(static_cast<std::size_t>(m_fileBlocks) + 1, -1);
    m_starts.resize(m_chain.size() + 1);
    for (std::size_t i = chainIndex; i < m_chain.size(); ++i)
    {
        m_chainIndexOf[static_cast<std::size_t>(m_chain[i].number)] = static_cast<int>(i);
        m_starts[i + 1] = m_starts[i] + m_chain[i].rows.size();
    }
}

// Brings the locations of a block's rows back in line with the chain after rows were inserted,
// removed or moved. Slots before fromSlot must be unchanged; a fromSlot at the end of the block
// does nothing.
void ParadoxStore::SetLocations(std::size_t chainIndex, std::size_t fromSlot)
{
    const Block& block = m_chain[chainIndex];
    for (std::size_t slot = fromSlot; slot < block.rows.size(); ++slot)
        m_locations[block.rows[slot]] = {block.number, static_cast<int>(slot)};
}

// Decodes straight from the record unless a memo-like field is longer than what the record holds.
// Such a field is a leader with the start of the content, followed by ten bytes that begin with
// the pointer and the full length. In a field of 30 bytes the leader has 20: a text of 18 bytes is
// read from the record, one of 500 from the memo file.
Value ParadoxStore::Read(RowId row, int field) const
{
    const RawField& raw = m_header.fields[static_cast<std::size_t>(field)];
    const std::uint8_t* data = Record(row) + m_offsets[static_cast<std::size_t>(field)];
    if (raw.type == kMemo || raw.type == kFmtMemo || raw.type == kBlob || raw.type == kOle || raw.type == kGraphic)
    {
        const int leader = raw.length - 10;
        const std::uint32_t length = ReadU32(data + leader + 4);
        if (length > static_cast<std::uint32_t>(leader))
        {
            const std::string bytes = MemoText(raw, data);
            if (raw.type == kMemo || raw.type == kFmtMemo)
                return Value(platform::ToUtf8(bytes, m_codePage));
            return Value::Bytes(bytes);
        }
    }
    return DecodeField(raw, data, m_codePage);
}

// Reads the memo file on first need, so a table whose memos fit their leaders never opens it. The
// flag is set last: if reading throws, the next long memo tries again.
void ParadoxStore::LoadMemoFile() const
{
    if (m_memoLoaded)
        return;
    m_memoPath = CompanionPath(m_path, ".MB");
    m_memo = ReadMemoFile(m_memoPath);
    if (m_key != 0)
        pxlib::DecryptMemoFile(m_memo.data(), m_memo.size(), m_key);
    m_memoLoaded = true;
}

// Fetches a long memo by the pointer in its record. The low byte is an entry index and the rest
// the block's offset, so 0x00001203 means entry 3 of the block at 0x1200; index 0xFF marks a block
// holding a single memo. The length is stored both in the record and in the memo file, and a
// mismatch throws CorruptTable instead of returning another memo's text.
std::string ParadoxStore::MemoText(const RawField& field, const std::uint8_t* data) const
{
    LoadMemoFile();
    const int leader = field.length - 10;
    const std::uint32_t pointer = ReadU32(data + leader);
    const std::uint32_t length = ReadU32(data + leader + 4);
    const std::size_t offset = pointer & 0xFFFFFF00u;
    const unsigned index = pointer & 0xFFu;
    // Declared to return a string although it throws every time, so that the checks below can
    // leave the function with a plain return.
    const auto bad = [this](const std::string& what) -> std::string {
        throw platform::Named<CorruptTable>(platform::ErrorKind::Damaged, m_memoPath,
                                            "Not a valid memo file (" + what + "): " + m_memoPath);
    };
    if (offset == 0 || offset + 3 > m_memo.size())
        return bad("a memo points outside the file");
    const std::uint8_t type = m_memo[offset];
    std::size_t start = 0;
    std::size_t size = length;
    if (type == 2)
    {
        // A block of its own: type, block count, length, modification number, then the text.
        if (index != 0xFF || offset + 9 > m_memo.size() || ReadU32(m_memo.data() + offset + 3) != length)
            return bad("a single memo block does not match its record");
        start = offset + 9;
    }
    else if (type == 3)
    {
        // A shared block: a table of five-byte entries (offset and length in 16-byte units) after the header.
        const std::size_t entry = offset + 12 + static_cast<std::size_t>(index) * 5;
        if (entry + 5 > m_memo.size())
            return bad("a memo entry outside the file");
        const std::uint8_t* e = m_memo.data() + entry;
        // The entry counts units of 16 bytes and tells how many bytes of the last unit are used: 3
        // units with 5 in the last make 2 * 16 + 5 = 37. A unit count of 0 would wrap around in
        // the subtraction, so the next check refuses it by itself.
        const std::size_t stored = (static_cast<std::size_t>(e[1]) - 1) * 16 + e[4];
        if (e[1] == 0 || stored != length)
            return bad("a memo entry does not match its record");
        start = offset + static_cast<std::size_t>(e[0]) * 16;
    }
    else
        return bad("a memo points to a block of type " + std::to_string(type));
    // One check for both kinds of block, made before the bytes are copied: the lengths agreeing
    // does not yet mean that the file is long enough to hold them.
    if (start + size > m_memo.size())
        return bad("a memo runs past the end of the file");
    if (field.type == kGraphic && size >= 8)
    {
        // Graphics carry eight bytes of their own before the picture.
        start += 8;
        size -= 8;
    }
    return std::string(reinterpret_cast<const char*>(m_memo.data() + start), size);
}

// Encodes the key as the field would be stored and compares bytes with bytes, so the row's value
// need not be decoded. The result is negative when the row sorts before the key.
int ParadoxStore::CompareWithKey(RowId row, int field, const Value& key) const
{
    const RawField& raw = m_header.fields[static_cast<std::size_t>(field)];
    // Ranges and links compare keys in every search step: short fields are encoded without taking memory.
    std::uint8_t small[64];
    std::vector<std::uint8_t> large;
    std::uint8_t* encoded = small;
    const auto length = static_cast<std::size_t>(raw.length);
    // Fields of up to 64 bytes use the stack buffer, longer ones the vector. Both start zeroed, so
    // bytes that EncodeField may leave alone do not vary between calls.
    if (length > sizeof small)
    {
        large.resize(length);
        encoded = large.data();
    }
    else
        std::memset(small, 0, length);
    EncodeField(raw, key, encoded, m_codePage);
    return CompareStored(raw, Record(row) + m_offsets[static_cast<std::size_t>(field)], encoded, m_collation);
}

// Adds the stored form of each value to the key the base class prepares. The lists run in
// parallel: stored[i] belongs to fields[i], and CompareWithPrepared relies on that.
RecordStore::PreparedKey ParadoxStore::PrepareKey(const std::vector<int>& fields,
                                                  const std::vector<Value>& values) const
{
    // Encoded once for the whole search: each step then compares stored bytes only.
    PreparedKey key = RecordStore::PrepareKey(fields, values);
    for (std::size_t i = 0; i < key.values.size(); ++i)
    {
        const RawField& raw = m_header.fields[static_cast<std::size_t>(key.fields[i])];
        std::vector<std::uint8_t>& encoded = key.stored.emplace_back(static_cast<std::size_t>(raw.length), 0);
        EncodeField(raw, key.values[i], encoded.data(), m_codePage);
    }
    return key;
}

// The first field that differs decides. A key that names just the leading fields therefore
// compares equal to all rows that share them, which lets a search find a range.
int ParadoxStore::CompareWithPrepared(RowId row, const PreparedKey& key) const
{
    const std::uint8_t* record = Record(row);
    for (std::size_t i = 0; i < key.stored.size(); ++i)
    {
        const auto field = static_cast<std::size_t>(key.fields[i]);
        if (const int c =
                CompareStored(m_header.fields[field], record + m_offsets[field], key.stored[i].data(), m_collation);
            c != 0)
            return c;
    }
    return 0;
}

int ParadoxStore::CompareRows(RowId a, RowId b, int field) const
{
    const RawField& raw = m_header.fields[static_cast<std::size_t>(field)];
    const std::size_t offset = static_cast<std::size_t>(m_offsets[static_cast<std::size_t>(field)]);
    return CompareStored(raw, Record(a) + offset, Record(b) + offset, m_collation);
}

// Both arguments point to the start of a whole encoded record. The key is made of the first
// m_keyFieldCount fields, so the field number serves directly as index. Without key fields the
// result is 0 for any two records.
int ParadoxStore::CompareKeys(const std::uint8_t* a, const std::uint8_t* b) const
{
    for (int i = 0; i < m_keyFieldCount; ++i)
    {
        const std::size_t offset = static_cast<std::size_t>(m_offsets[static_cast<std::size_t>(i)]);
        const int c = CompareStored(m_header.fields[static_cast<std::size_t>(i)], a + offset, b + offset, m_collation);
        if (c != 0)
            return c;
    }
    return 0;
}

// Binary search for the first position whose key is not below that of raw, or m_count if there is
// none. With keys 10, 20, 30, looking for 20 gives 1, for 25 gives 2 and for 40 gives 3. It
// depends on the rows standing in key order and on m_count matching the chain.
std::size_t ParadoxStore::LowerBound(const std::uint8_t* raw) const
{
    std::size_t low = 0;
    std::size_t high = m_count;
    while (low < high)
    {
        const std::size_t middle = low + (high - low) / 2;
        if (CompareKeys(Record(RowAt(middle)), raw) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Expects the position LowerBound gave for the same record: equal keys stand together from there,
// so the first different key ends the search. The row named by except does not count as a
// duplicate; an insert passes -1, which is no row's id.
bool ParadoxStore::KeyExists(const std::uint8_t* raw, std::size_t position, RowId except) const
{
    for (std::size_t p = position; p < m_count; ++p)
    {
        const RowId other = RowAt(p);
        if (CompareKeys(Record(other), raw) != 0)
            return false;
        if (other != except)
            return true;
    }
    return false;
}

// Builds a stored record from values in one of two ways. Without a base it starts from zeros, for
// a new record; with one it starts from the existing bytes and replaces just the changed fields,
// so an untouched long memo keeps its pointer into the memo file. Fields beyond the given values
// keep the starting bytes.
void ParadoxStore::EncodeInto(std::vector<std::uint8_t>& raw, const std::vector<Value>& values,
                              const std::vector<bool>* changed, const std::uint8_t* base)
{
    // Assigning keeps the buffer's memory: a record encoded into the store's scratch record takes none.
    if (base)
        raw.assign(base, base + m_header.recordSize);
    else
        raw.assign(static_cast<std::size_t>(m_header.recordSize), 0);
    for (std::size_t i = 0; i < m_header.fields.size() && i < values.size(); ++i)
    {
        if (changed && !(*changed)[i])
            continue;
        const RawField& field = m_header.fields[i];
        const Value* given = &values[i];
        Value numbered;
        if (field.type == kAutoInc)
        {
            // A new record without a number gets the next one, and a larger number given by the
            // caller moves the counter up. From 41, an empty value stores 42; a given 100 sets the
            // counter to 100, so the next is 101; a given 7 leaves it alone. The counter moves
            // before the key is checked, so a refused insert may leave a gap in the numbers.
            if (given->IsNull() && !base)
            {
                numbered = Value(static_cast<long long>(m_header.autoInc) + 1);
                given = &numbered;
            }
            if (!given->IsNull() && given->Integer() > m_header.autoInc)
                m_header.autoInc = static_cast<std::int32_t>(given->Integer());
        }
        const Value& value = *given;
        if (field.type == kMemo || field.type == kFmtMemo || field.type == kBlob || field.type == kOle ||
            field.type == kGraphic)
        {
            // The length is measured after conversion to the table's code page, because a UTF-8
            // text may take more bytes than its stored form. New content is stored in the leader
            // alone, so anything longer is refused here rather than cut off.
            const std::string bytes = (field.type == kMemo || field.type == kFmtMemo)
                                          ? platform::FromUtf8(value.Text(), m_codePage)
                                          : value.Text();
            if (bytes.size() > static_cast<std::size_t>(field.length - 10))
                throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, m_path,
                                               "A text of " + std::to_string(bytes.size()) +
                                                   " bytes does not fit the " + std::to_string(field.length - 10) +
                                                   "-byte memo leader of field " + field.name + ": " + m_path);
        }
        EncodeField(field, value, raw.data() + m_offsets[i], m_codePage);
    }
}

// The checks come before EncodeInto, which may already move the autoincrement counter.
RowId ParadoxStore::Insert(const std::vector<Value>& values)
{
    RequireWritable();
    CheckTextsFit(values, nullptr);
    EncodeInto(m_scratch, values, nullptr, nullptr);
    return InsertEncoded(m_scratch.data());
}

// Copies the record into memory and returns its id; the caller must then push a location, which is
// what takes the id up. Records live in chunks of fixed size that are not moved when the store
// grows, so pointers to earlier records stay valid while rows are added.
RowId ParadoxStore::AddRecord(const std::uint8_t* raw)
{
    const auto row = static_cast<RowId>(m_locations.size());
    const auto size = static_cast<std::size_t>(m_header.recordSize);
    if (row / kRowsPerChunk >= m_chunks.size())
        m_chunks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size * kRowsPerChunk));
    std::memcpy(Record(row), raw, size);
    return row;
}

// Takes a record that is already encoded, finds its place and writes it. A table without a key
// gets it at the end. The key is checked before anything is stored, so a violation leaves the rows
// as they were. The header follows the record's block, and listeners are told last, when the row
// can be found at its position.
RowId ParadoxStore::InsertEncoded(const std::uint8_t* raw)
{
    RequireWritable();
    std::size_t position = m_count;
    if (m_keyFieldCount > 0)
    {
        // Records come mostly in key order: look at the end first.
        if (m_count == 0 || CompareKeys(Record(RowAt(m_count - 1)), raw) < 0)
            position = m_count;
        else
        {
            // A key equal to the last one also comes this way, since the shortcut above needs a
            // strictly greater key; that is why the shortcut can do without a duplicate check.
            position = LowerBound(raw);
            if (KeyExists(raw, position, static_cast<RowId>(-1)))
                throw platform::Named<KeyViolation>(platform::ErrorKind::WriteFailed, m_path,
                                                    "Key violation: " + m_path);
        }
    }
    const RowId row = AddRecord(raw);
    // An empty location reserves the id, because PlaceAt fills it in through SetLocations and
    // needs the entry to exist.
    m_locations.push_back({});
    PlaceAt(position, row);
    ++m_count;
    WriteHeader();
    NotifyInserted(row);
    return row;
}

// Encodes the new version beside the old one, so the key can be checked while the stored record is
// still whole. With the same key the record is overwritten where it stands; a new key takes the
// row out and places it again under the same id, so bookmarks to it stay valid.
void ParadoxStore::Update(RowId row, const std::vector<Value>& values, const std::vector<bool>& changed)
{
    RequireWritable();
    CheckTextsFit(values, &changed);
    std::vector<std::uint8_t>& raw = m_scratch;
    EncodeInto(raw, values, &changed, Record(row));
    const bool keyChanged = m_keyFieldCount > 0 && CompareKeys(raw.data(), Record(row)) != 0;
    if (keyChanged)
    {
        const std::size_t position = LowerBound(raw.data());
        if (KeyExists(raw.data(), position, row))
            throw platform::Named<KeyViolation>(platform::ErrorKind::WriteFailed, m_path, "Key violation: " + m_path);
    }
    NotifyUpdating(row);
    if (keyChanged)
    {
        // The place is searched again after the row is out, because later rows have moved up. With
        // keys 10, 20, 30 and 10 becoming 25, the earlier search gave position 2, but among the
        // remaining 20 and 30 the right one is 1. m_count is lowered meanwhile so that the search
        // does not run past the end.
        TakeOut(row);
        --m_count;
        std::memcpy(Record(row), raw.data(), raw.size());
        PlaceAt(LowerBound(Record(row)), row);
        ++m_count;
    }
    else
    {
        std::memcpy(Record(row), raw.data(), raw.size());
        RebuildIndexes();
        const Location where = m_locations[row];
        const int chainIndex = m_chainIndexOf[static_cast<std::size_t>(where.block)];
        WriteBlock(static_cast<std::size_t>(chainIndex), static_cast<std::size_t>(where.slot));
    }
    WriteHeader();
    NotifyUpdated(row);
}

// Listeners hear of it first, while the row still has its position and record. The id is not given
// out again: ids come from the size of m_locations, which does not shrink.
void ParadoxStore::Remove(RowId row)
{
    RequireWritable();
    NotifyRemoving(row);
    TakeOut(row);
    m_locations[row] = {};
    --m_count;
    WriteHeader();
}

void ParadoxStore::RemoveAll()
{
    RequireWritable();
    // Record identities are not reused, so bookmarks of removed records stay invalid.
    for (Location& location : m_locations)
        location = {};
    m_chain.clear();
    m_free.clear();
    // With no free blocks left there is no list to write, so it counts as written and later freed
    // blocks need only their own link.
    m_freeListWritten = true;
    m_fileBlocks = 0;
    m_count = 0;
    // The autoincrement counter is left alone, so numbering goes on from the last value in the
    // emptied table.
    m_indexesValid = false;
    m_indexStale = true;
    WriteHeader();
    if (::ftruncate(m_fd, static_cast<off_t>(m_header.headerSize)) != 0)
        throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), m_path,
                                       "Cannot write table file: " + m_path);
    NotifyReset();
}

// Puts a row at a position in the chain, adding or splitting a block when the right one is full,
// and writes the blocks it touched. The callers raise m_count and write the header afterwards.
void ParadoxStore::PlaceAt(std::size_t position, RowId row)
{
    RebuildIndexes();
    const std::size_t capacity = static_cast<std::size_t>(m_header.RecordsPerBlock());
    m_indexStale = m_indexStale || m_keyFieldCount > 0;
    if (m_chain.empty())
    {
        Block block;
        block.number = AllocateBlock();
        block.rows.push_back(row);
        m_chain.push_back(std::move(block));
        ChainChangedFrom(0);
        SetLocations(0, 0);
        WriteBlock(0);
        return;
    }
    // The record goes into the block of the record before it, as the engine does.
    std::size_t chainIndex = 0;
    std::size_t slot = 0;
    // With starts 0, 3, 5, 9, position 3 follows the row at 2, so the new row goes to the end of
    // block 0 (slot 3), not to the front of block 1. Position 0 has no row before it and goes to
    // the front of the first block.
    if (position > 0)
    {
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), position - 1);
        chainIndex = static_cast<std::size_t>(it - m_starts.begin()) - 1;
        slot = position - m_starts[chainIndex];
    }
    Block& block = m_chain[chainIndex];
    if (block.rows.size() < capacity)
    {
        block.rows.insert(block.rows.begin() + static_cast<std::ptrdiff_t>(slot), row);
        ChainChangedFrom(chainIndex);
        SetLocations(chainIndex, slot);
        WriteBlock(chainIndex, slot);
        return;
    }
    Block added;
    // Taken before any rows are moved: if the table has no block left to give, the exception
    // leaves the chain as it was.
    added.number = AllocateBlock();
    if (chainIndex + 1 == m_chain.size() && slot == block.rows.size())
    {
        // Appending past a full last block starts a new block instead of splitting.
        added.rows.push_back(row);
    }
    else
    {
        // Moves the upper half to the new block and then inserts into the half the slot belongs
        // to. Five rows a to e split into a, b and c, d, e: slot 2 puts the row after b, while
        // slot 4 becomes slot 2 of the new block, between d and e.
        const std::size_t half = block.rows.size() / 2;
        added.rows.assign(block.rows.begin() + static_cast<std::ptrdiff_t>(half), block.rows.end());
        block.rows.resize(half);
        if (slot <= half)
            block.rows.insert(block.rows.begin() + static_cast<std::ptrdiff_t>(slot), row);
        else
            added.rows.insert(added.rows.begin() + static_cast<std::ptrdiff_t>(slot - half), row);
    }
    // Inserting may move the chain's elements, so the reference to the old block must not be used
    // below this point. The block before needs no rewrite, as its neighbour keeps its number; the
    // one after the new block gets a new previous link.
    m_chain.insert(m_chain.begin() + static_cast<std::ptrdiff_t>(chainIndex) + 1, std::move(added));
    ChainChangedFrom(chainIndex);
    SetLocations(chainIndex, 0);
    SetLocations(chainIndex + 1, 0);
    WriteBlock(chainIndex);
    WriteBlock(chainIndex + 1);
    if (chainIndex + 2 < m_chain.size())
        WriteBlockLinks(chainIndex + 2);
}

// Removes the row from its block and drops the block from the chain if it becomes empty. The
// record's bytes and its old location stay behind: the caller resets or replaces the location,
// adjusts m_count and writes the header.
void ParadoxStore::TakeOut(RowId row)
{
    RebuildIndexes();
    m_indexStale = m_indexStale || m_keyFieldCount > 0;
    const Location where = m_locations[row];
    const auto chainIndex = static_cast<std::size_t>(m_chainIndexOf[static_cast<std::size_t>(where.block)]);
    Block& block = m_chain[chainIndex];
    block.rows.erase(block.rows.begin() + where.slot);
    ChainChangedFrom(chainIndex);
    SetLocations(chainIndex, static_cast<std::size_t>(where.slot));
    if (!block.rows.empty())
    {
        WriteBlock(chainIndex, static_cast<std::size_t>(where.slot));
        return;
    }
    if (m_chain.size() == 1)
    {
        // An emptied table keeps no data block: readers count a block's records from its last-record offset, and
        // pxlib takes the offset of a block without records for a full block.
        const int freed = block.number;
        m_chain.clear();
        ChainChangedFrom(0);
        FreeBlock(freed);
        return;
    }
    if (chainIndex == 0)
    {
        // The first block stays first: it takes over the records of the block after it.
        Block& next = m_chain[1];
        // When block 4 in the chain 4, 2, 7 runs empty, it takes the rows of 2 and the chain
        // becomes 4, 7. Block 2 is then freed, and block 7 gets its previous link changed from 2
        // to 4.
        block.rows = std::move(next.rows);
        const int freed = next.number;
        m_chain.erase(m_chain.begin() + 1);
        ChainChangedFrom(0);
        SetLocations(0, 0);
        WriteBlock(0);
        if (m_chain.size() > 1)
            WriteBlockLinks(1);
        FreeBlock(freed);
        return;
    }
    // The neighbours are linked past the block before it is freed, because freeing overwrites its
    // next link with that of the free list. After the erase, chainIndex names the block that
    // followed it.
    const int freed = block.number;
    m_chain.erase(m_chain.begin() + static_cast<std::ptrdiff_t>(chainIndex));
    ChainChangedFrom(chainIndex);
    WriteBlockLinks(chainIndex - 1);
    if (chainIndex < m_chain.size())
        WriteBlockLinks(chainIndex);
    FreeBlock(freed);
}

// Hands out the number of a free block, or of a new one at the end of the file. The caller puts it
// into the chain and writes it; the header has to be written afterwards for the file to agree.
int ParadoxStore::AllocateBlock()
{
    if (!m_free.empty())
    {
        // The rest of the free list keeps its links (the list read at opening is written whole once); the header
        // names the new first free block.
        const int number = m_free.back();
        m_free.pop_back();
        // The taken block is already off the list, so writing the list does not touch the block
        // the caller is about to fill.
        if (!m_freeListWritten)
            WriteFreeList();
        return number;
    }
    // Block numbers are stored in 16 bits, which makes 65535 the highest.
    if (m_fileBlocks >= 0xFFFF)
        throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, m_path,
                                       "Table is full (65535 blocks): " + m_path);
    // A block added at the end of the file takes its full size at once (written behind: when the blocks go out).
    if (!m_writeBehind)
    {
        // Writing just the last byte makes the file long enough, which matters because an
        // unprotected block is later written only up to its last record. With a header of 2048 and
        // blocks of 4096, adding block 3 writes the byte at 14335. The count goes up after the
        // write, so a failed one leaves it unchanged.
        const std::uint8_t zero = 0;
        WriteAt(BlockOffset(m_fileBlocks + 1) + static_cast<std::uint64_t>(m_header.blockSize) - 1, &zero, 1);
    }
    ++m_fileBlocks;
    return m_fileBlocks;
}

void ParadoxStore::FreeBlock(int number)
{
    m_free.push_back(number);
    // The list read at opening is written whole once; afterwards a freed block only links to the one before it.
    if (m_freeListWritten)
        WriteFreeBlock(m_free.size() - 1);
    else
        WriteFreeList();
}

// Repeats until everything is written, since pwrite may take less than it was given. An
// interrupted call is tried again; a result of 0 counts as failure, as it sets no error and would
// otherwise loop forever.
void ParadoxStore::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw platform::Named<DbError>(n < 0 ? platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed)
                                                 : platform::ErrorKind::WriteFailed,
                                           m_path, "Cannot write table file: " + m_path);
        done += static_cast<std::size_t>(n);
    }
}

// Writes a block's links, its last-record offset and its records from fromSlot on; the records
// before that slot must already stand in the file unchanged. With write-behind on it just notes
// the block number, not the chain index, which may shift before the write takes place.
void ParadoxStore::WriteBlock(std::size_t chainIndex, std::size_t fromSlot)
{
    const Block& block = m_chain[chainIndex];
    if (m_writeBehind)
    {
        m_dirtyBlocks.insert(block.number);
        return;
    }
    const auto recordSize = static_cast<std::size_t>(m_header.recordSize);
    const int next = chainIndex + 1 < m_chain.size() ? m_chain[chainIndex + 1].number : 0;
    const int previous = chainIndex > 0 ? m_chain[chainIndex - 1].number : 0;
    // The counterpart of the reading in Load: three records of 50 bytes give 100, and a block
    // without records would give -50.
    const auto lastOffset = static_cast<std::int16_t>((static_cast<int>(block.rows.size()) - 1) * m_header.recordSize);
    if (m_key == 0)
    {
        // Unprotected blocks are written from the first changed record on, with the block's own header.
        std::vector<std::uint8_t> bytes(kBlockHeaderSize +
                                        (block.rows.size() - std::min(fromSlot, block.rows.size())) * recordSize);
        WriteU16(bytes.data(), static_cast<std::uint16_t>(next));
        WriteU16(bytes.data() + 2, static_cast<std::uint16_t>(previous));
        WriteU16(bytes.data() + 4, static_cast<std::uint16_t>(lastOffset));
        std::size_t at = kBlockHeaderSize;
        for (std::size_t slot = fromSlot; slot < block.rows.size(); ++slot, at += recordSize)
            std::memcpy(bytes.data() + at, Record(block.rows[slot]), recordSize);
        const std::uint64_t offset = BlockOffset(block.number);
        // Two writes, because the records before fromSlot are left out. For slot 2 of 5 with
        // 50-byte records, 150 bytes go to 100 bytes past the block header. If the last record was
        // removed, the header alone is written and its offset no longer covers the old bytes.
        WriteAt(offset, bytes.data(), kBlockHeaderSize);
        if (bytes.size() > kBlockHeaderSize)
            WriteAt(offset + kBlockHeaderSize + fromSlot * recordSize, bytes.data() + kBlockHeaderSize,
                    bytes.size() - kBlockHeaderSize);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_header.blockSize), 0);
    WriteU16(bytes.data(), static_cast<std::uint16_t>(next));
    WriteU16(bytes.data() + 2, static_cast<std::uint16_t>(previous));
    WriteU16(bytes.data() + 4, static_cast<std::uint16_t>(lastOffset));
    std::size_t at = kBlockHeaderSize;
    for (RowId row : block.rows)
    {
        std::memcpy(bytes.data() + at, Record(row), recordSize);
        at += recordSize;
    }
    // The cipher takes the block's number as well as the key, so a block's bytes are valid only at
    // its own place in the file.
    pxlib::EncryptDataBlock(bytes.data(), bytes.size(), m_key, block.number);
    WriteAt(BlockOffset(block.number), bytes.data(), bytes.size());
}

void ParadoxStore::WriteBlockLinks(std::size_t chainIndex)
{
    // Only the links changed; a protected block is ciphered as a whole, so it is written whole.
    if (m_key != 0 || m_writeBehind)
    {
        WriteBlock(chainIndex);
        return;
    }
    // The first four bytes of the block are the next and previous numbers; the last-record offset
    // behind them stays as it is.
    const Block& block = m_chain[chainIndex];
    std::uint8_t bytes[4];
    WriteU16(bytes, static_cast<std::uint16_t>(chainIndex + 1 < m_chain.size() ? m_chain[chainIndex + 1].number : 0));
    WriteU16(bytes + 2, static_cast<std::uint16_t>(chainIndex > 0 ? m_chain[chainIndex - 1].number : 0));
    WriteAt(BlockOffset(block.number), bytes, sizeof bytes);
}

void ParadoxStore::WriteFreeList()
{
    for (std::size_t i = 0; i < m_free.size(); ++i)
        WriteFreeBlock(i);
    // Set after the loop, so a failed write leaves the whole list to be written next time.
    m_freeListWritten = true;
}

void ParadoxStore::WriteFreeBlock(std::size_t freeIndex)
{
    if (m_writeBehind)
    {
        m_dirtyBlocks.insert(m_free[freeIndex]);
        return;
    }
    // Free blocks are chained through their next-block field, the most recently freed first.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(m_header.blockSize), 0);
    // With m_free holding 5, 4, 2, block 2 links to 4, 4 to 5 and 5 to 0. The offset of minus one
    // record size marks the block as empty, as Load reads it. Without a password just the block
    // header is written and the old records stay behind it.
    const int next = freeIndex > 0 ? m_free[freeIndex - 1] : 0;
    WriteU16(bytes.data(), static_cast<std::uint16_t>(next));
    WriteU16(bytes.data() + 4, static_cast<std::uint16_t>(-m_header.recordSize));
    if (m_key != 0)
        pxlib::EncryptDataBlock(bytes.data(), bytes.size(), m_key, m_free[freeIndex]);
    WriteAt(BlockOffset(m_free[freeIndex]), bytes.data(), m_key != 0 ? bytes.size() : kBlockHeaderSize);
}

// Brings the raw header in line with the store's state and then writes its fixed part, or notes it
// as dirty with write-behind on. It must run after m_count, the chain and the free list have
// changed. The first free block is the back of m_free, matching the links WriteFreeBlock lays
// down.
void ParadoxStore::WriteHeader()
{
    std::uint8_t* h = m_headerBytes.data();
    WriteU32(h + kRecordCountAt, static_cast<std::uint32_t>(m_count));
    WriteU16(h + kUsedBlocksAt, static_cast<std::uint16_t>(m_chain.size()));
    WriteU16(h + kFileBlocksAt, static_cast<std::uint16_t>(m_fileBlocks));
    WriteU16(h + kFirstBlockAt, static_cast<std::uint16_t>(m_chain.empty() ? 0 : m_chain.front().number));
    WriteU16(h + kLastBlockAt, static_cast<std::uint16_t>(m_chain.empty() ? 0 : m_chain.back().number));
    WriteU16(h + kMaxBlocksAt, static_cast<std::uint16_t>(m_fileBlocks));
    WriteU32(h + kAutoIncAt, static_cast<std::uint32_t>(m_header.autoInc));
    WriteU16(h + kFirstFreeBlockAt, static_cast<std::uint16_t>(m_free.empty() ? 0 : m_free.back()));
    m_header.recordCount = static_cast<std::int64_t>(m_count);
    m_header.fileBlocks = m_fileBlocks;
    if (m_writeBehind)
        m_headerDirty = true;
    else
        WriteAt(0, h, kBaseHeaderSize);
}

void ParadoxStore::SetWriteBehind(bool on)
{
    // Flushed while the mode is still on: if writing fails, the exception leaves both the mode and
    // the noted blocks in place. A store open for reading does not enter the mode.
    if (!on)
        WritePending();
    m_writeBehind = on && m_writable;
}

// Writes out what write-behind has collected: first the file's size, then the blocks, then the
// header that refers to them. If any step fails, the noted work is kept so that a later call can
// repeat it.
void ParadoxStore::WritePending()
{
    if (m_dirtyBlocks.empty() && !m_headerDirty)
        return;
    const std::set<int> dirty = std::move(m_dirtyBlocks);
    m_dirtyBlocks.clear();
    const bool behind = m_writeBehind;
    // Switched off for the time of writing; otherwise WriteBlock and WriteFreeBlock would merely
    // note the same numbers again. Both ways out restore the mode.
    m_writeBehind = false;
    try
    {
        // The file first takes the size the header names, so a block never stands past its end.
        struct stat info = {};
        // The offset of the block after the last one is the end of the file. The file is only made
        // longer here, not cut.
        const auto size = static_cast<off_t>(BlockOffset(m_fileBlocks + 1));
        if (::fstat(m_fd, &info) != 0 || (info.st_size < size && ::ftruncate(m_fd, size) != 0))
            throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), m_path,
                                           "Cannot write table file: " + m_path + ": " + std::strerror(errno));
        RebuildIndexes();
        for (const int number : dirty)
        {
            const int chainIndex = number < static_cast<int>(m_chainIndexOf.size()) ? m_chainIndexOf[number] : -1;
            if (chainIndex >= 0 && m_chain[static_cast<std::size_t>(chainIndex)].number == number)
            {
                WriteBlock(static_cast<std::size_t>(chainIndex));
                continue;
            }
            // A noted block may have been freed since, and then it is written as a link of the
            // free list. A number found in neither place is passed over.
            const auto free = std::find(m_free.begin(), m_free.end(), number);
            if (free != m_free.end())
                WriteFreeBlock(static_cast<std::size_t>(free - m_free.begin()));
        }
        if (m_headerDirty)
            WriteAt(0, m_headerBytes.data(), kBaseHeaderSize);
        m_headerDirty = false;
    }
    catch (...)
    {
        // Blocks already written are put back too; writing them again does no harm. The header
        // needs nothing here, since its flag is cleared only after its write.
        m_dirtyBlocks.insert(dirty.begin(), dirty.end());
        m_writeBehind = behind;
        throw;
    }
    m_writeBehind = behind;
}

// Rebuilds the primary index if rows of a keyed table were added, removed or moved since the last
// time. Changes to other fields do not make it stale. The flag is cleared at the end, so a failed
// rebuild is tried again at the next call.
void ParadoxStore::WriteIndexes()
{
    if (!m_writable)
        return;
    // pxlib reads the index's keys from the file.
    WritePending();
    if (m_indexStale && m_keyFieldCount > 0)
    {
        const std::vector<RawField> keyFields(m_header.fields.begin(), m_header.fields.begin() + m_keyFieldCount);
        pxlib::WritePrimaryIndex(m_path, m_indexPath, keyFields, m_codePage);
    }
    m_indexStale = false;
}

// Covers the table file alone; the primary index is brought up to date by WriteIndexes.
void ParadoxStore::SyncToDisk()
{
    if (!m_writable)
        return;
    WritePending();
    ::fdatasync(m_fd);
}

namespace {

/// Reads back a file pxlib has just written: pxlib closes its files without saying whether the last write reached
/// the disk, so a full disk would leave a short file that must not be moved into place.
void CheckWrittenTableFile(const std::string& written, const std::string& path, bool dataFile)
{
    const int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::WriteFailed), path,
                                       "Cannot create table file (" + std::string(std::strerror(errno)) + "): " + path);
    bool whole = false;
    try
    {
        const FileBytes bytes = ReadWholeFile(fd, path);
        if (dataFile)
            ParseHeader(bytes, path);
        // A data file has passed if ParseHeader accepted it. For an index the test is its length:
        // it must reach the header-size field and be at least as long as the size stored there.
        whole = dataFile || (bytes.size() >= kHeaderSizeAt + 2 && bytes.size() >= ReadU16(bytes.data() + kHeaderSizeAt));
    }
    catch (const DbError&)
    {
    }
    ::close(fd);
    if (whole)
        return;
    throw platform::Named<DbError>(platform::ErrorKind::WriteFailed, path,
                                   "Cannot create table file (written short): " + path);
}

/// Whether the disk of the folder holding `path` is full: pxlib does not say why a write fell short, and a full
/// disk is what makes it so.
bool DiskFullAt(const std::string& path)
{
    // A path without a folder means the current one, since statvfs needs a name. If the call
    // itself fails, the disk does not count as full and the caller keeps its first error.
    struct statvfs disk = {};
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
}

} // namespace

// Builds a new empty table, and its primary index if it has key fields, in place of whatever
// stands at the path. The key is made of the first keyFieldCount fields. Limits on fields and
// record length are checked before any file is touched, so a wrong definition leaves an existing
// table alone.
void CreateParadoxTable(const std::string& path, const std::vector<FieldDef>& fields, int keyFieldCount)
{
    if (fields.empty() || fields.size() > 255)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                       "A table needs 1 to 255 fields: " + path);
    std::vector<RawField> raw;
    int recordSize = 0;
    for (const FieldDef& def : fields)
    {
        if (def.name.empty() || def.name.size() > 25)
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "Field names have 1 to 25 characters (\"" + def.name + "\"): " + path);
        raw.push_back(FromFieldDef(def, path));
        recordSize += raw.back().length;
    }
    if (recordSize > 4000)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                       "The record of " + std::to_string(recordSize) + " bytes is too long: " + path);
    // The files are made under temporary names beside the table and renamed into place whole, the index before
    // the data file: a kill or a full disk while creating leaves the table whole or missing (made again by whoever
    // needs it), never a short file that passes for the table and cannot be read.
    const std::string indexPath = CompanionPath(path, ".PX");
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // Remains of an earlier broken attempt are cleared before the new temporary names are made, so
    // the clearing cannot take the files being built now.
    platform::RemoveStaleTemporaries(folder, target.filename().string());
    platform::RemoveStaleTemporaries(folder, std::filesystem::path(indexPath).filename().string());
    const std::string stagedData = platform::TemporaryNameFor(path);
    const std::string stagedIndex = platform::TemporaryNameFor(indexPath);
    std::error_code ignored;
    try
    {
        // The stem of the final path is passed along because the file being written still bears
        // its temporary name.
        pxlib::CreateTableFile(stagedData, raw, keyFieldCount, 1250, std::nullopt, platform::CodePage::Windows1250,
                               target.stem().string());
        CheckWrittenTableFile(stagedData, path, true);
        if (keyFieldCount > 0)
        {
            pxlib::WritePrimaryIndex(stagedData, stagedIndex,
                                     std::vector<RawField>(raw.begin(), raw.begin() + keyFieldCount),
                                     platform::CodePage::Windows1250);
            CheckWrittenTableFile(stagedIndex, indexPath, false);
        }
    }
    catch (const DbError&)
    {
        const bool full = DiskFullAt(path); // before the temporaries go and free their room
        std::filesystem::remove(stagedData, ignored);
        std::filesystem::remove(stagedIndex, ignored);
        if (full)
            throw platform::Named<DbError>(platform::ErrorKind::NoSpace, path,
                                           "Cannot create table file (" + std::string(std::strerror(ENOSPC)) +
                                               "): " + path);
        throw;
    }
    // The table being replaced goes first: its data file beside the new index would not fit it.
    std::filesystem::remove(path, ignored);
    // Memos of the replaced table have nothing pointing to them any more. In the same way a new
    // table without a key removes an old index below, which would describe records that are gone.
    std::filesystem::remove(CompanionPath(path, ".MB"), ignored);
    std::error_code error;
    if (keyFieldCount > 0)
        error = platform::CommitTemporary(stagedIndex, indexPath);
    else
        std::filesystem::remove(indexPath, ignored);
    if (error)
    {
        std::filesystem::remove(stagedData, ignored);
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                       indexPath,
                                       "Cannot write the primary index (" + error.message() + "): " + indexPath);
    }
    error = platform::CommitTemporary(stagedData, path);
    if (error)
    {
        // The index was already renamed into place, so it is taken away again rather than left
        // without its table.
        std::filesystem::remove(indexPath, ignored);
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
                                       "Cannot create table file (" + error.message() + "): " + path);
    }
}

} // namespace platform::db
