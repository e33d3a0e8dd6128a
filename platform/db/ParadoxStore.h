#pragma once

#include "platform/db/ParadoxFormat.h"
#include "platform/db/RecordStore.h"
#include "platform/db/TableFile.h"

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace platform::db {

class Session;

/**
 * An open Paradox data file. The whole file is read and checked at opening (a protected table needs a password
 * of the session); afterwards each change is written into the file at once, block by block, the way the engine
 * keeps its files: records of a keyed table stay in key order along the block chain, a full block splits, an
 * emptied block goes to the free list. The primary-index file is rewritten (through pxlib) when the store is
 * flushed or closed after a change. Memo texts longer than a field's leader are read from the memo file; new
 * texts must fit the leader.
 */
class ParadoxStore : public RecordStore
{
public:
    ~ParadoxStore() override;

    std::size_t Count() const override { return m_count; }
    RowId RowAt(std::size_t position) const override;
    std::size_t PositionOf(RowId row) const override;
    bool IsLive(RowId row) const override { return row < m_locations.size() && m_locations[row].block != 0; }

    Value Read(RowId row, int field) const override;
    int CompareWithKey(RowId row, int field, const Value& key) const override;
    int CompareRows(RowId a, RowId b, int field) const override;
    PreparedKey PrepareKey(const std::vector<int>& fields, const std::vector<Value>& values) const override;
    int CompareWithPrepared(RowId row, const PreparedKey& key) const override;

    RowId Insert(const std::vector<Value>& values) override;
    void Update(RowId row, const std::vector<Value>& values, const std::vector<bool>& changed) override;
    void Remove(RowId row) override;
    void RemoveAll() override;
    void WriteIndexes() override;
    void SyncToDisk() override;
    /**
     * While on, changes are kept in memory and written when the store is flushed, closed or switched back (which
     * raises the error of a write that fails); for a file no other program reads meanwhile (a save's own copy), so
     * that rows written one by one do not cost system calls each. Off by default.
     */
    void SetWriteBehind(bool on);

    /// The stored bytes of a record (for copying a table into a new structure).
    std::span<const std::uint8_t> RawRecord(RowId row) const
    {
        return {Record(row), static_cast<std::size_t>(m_header.recordSize)};
    }
    /// Adds a record given in stored form, in key order (for copying a table into a new structure).
    RowId InsertRaw(const std::vector<std::uint8_t>& raw) { return InsertEncoded(raw.data()); }
    const paradox::Header& Header() const { return m_header; }
    platform::CodePage TextCodePage() const override { return m_codePage; }
    const std::optional<std::string>& Password() const { return m_password; }
    const std::string& IndexPath() const { return m_indexPath; }

    static std::unique_ptr<ParadoxStore> Open(const std::string& path, const Session& session, bool exclusive);

private:
    struct Block
    {
        int number = 0;
        std::vector<RowId> rows;
    };
    struct Location
    {
        int block = 0; ///< block number, 0 when the record is gone
        int slot = 0;
    };

    ParadoxStore(std::string path, std::vector<FieldDef> fields, const paradox::Header& header, bool writable);

    void Load(std::span<const std::uint8_t> file);
    void EncodeInto(std::vector<std::uint8_t>& raw, const std::vector<Value>& values, const std::vector<bool>* changed,
                    const std::uint8_t* base);
    /// Adds a record of the record size in stored form (not one of the store's own) at its key's place.
    RowId InsertEncoded(const std::uint8_t* raw);
    /// The stored bytes of a record; they stay where they are while the store is open.
    std::uint8_t* Record(RowId row) const
    {
        return m_chunks[row / kRowsPerChunk].get() +
               static_cast<std::size_t>(row % kRowsPerChunk) * static_cast<std::size_t>(m_header.recordSize);
    }
    /// Room for one more record, at the end of the last chunk; its identity is the number of records made so far.
    RowId AddRecord(const std::uint8_t* raw);
    int CompareKeys(const std::uint8_t* a, const std::uint8_t* b) const;
    std::size_t LowerBound(const std::uint8_t* raw) const;
    bool KeyExists(const std::uint8_t* raw, std::size_t position, RowId except) const;
    void PlaceAt(std::size_t position, RowId row);
    void TakeOut(RowId row);
    int AllocateBlock();
    void FreeBlock(int number);
    void RebuildIndexes() const;
    /// Brings the block positions up to date after the chain changed from `chainIndex` on.
    void ChainChangedFrom(std::size_t chainIndex);
    void SetLocations(std::size_t chainIndex, std::size_t fromSlot);

    void WriteBlock(std::size_t chainIndex, std::size_t fromSlot = 0);
    void WriteBlockLinks(std::size_t chainIndex);
    void WriteFreeList();
    void WriteFreeBlock(std::size_t freeIndex);
    void WriteHeader();
    /// Writes the blocks and the header changed while writing behind.
    void WritePending();
    void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    std::uint64_t BlockOffset(int number) const;
    std::string MemoText(const paradox::RawField& field, const std::uint8_t* data) const;
    void LoadMemoFile() const;

    paradox::Header m_header;
    std::vector<std::uint8_t> m_headerBytes;
    std::vector<int> m_offsets;
    platform::CodePage m_codePage = platform::CodePage::Windows1250;
    std::uint32_t m_key = 0;
    std::optional<std::string> m_password;
    int m_fd = -1;
    std::string m_indexPath;
    bool m_indexStale = false;
    bool m_writeBehind = false;
    /// While writing behind: the blocks (in the chain or free) whose bytes on disk are out of date.
    std::set<int> m_dirtyBlocks;
    bool m_headerDirty = false;

    /// Records by identity, so many to a chunk: a record made costs no allocation of its own and never moves.
    /// Identities are not reused, so the bytes of a removed record stay until the store closes.
    static constexpr RowId kRowsPerChunk = 256;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_chunks;
    /// The record an insert or update is encoded into before it is copied into its place.
    std::vector<std::uint8_t> m_scratch;
    std::vector<Location> m_locations;
    std::vector<Block> m_chain;
    std::vector<int> m_free;
    bool m_freeListWritten = false; ///< the free list on disk is the one in m_free
    int m_fileBlocks = 0;
    std::size_t m_count = 0;

    mutable std::vector<int> m_chainIndexOf; ///< by block number
    mutable std::vector<std::size_t> m_starts;
    mutable bool m_indexesValid = false;

    mutable bool m_memoLoaded = false;
    mutable FileBytes m_memo;
    mutable std::string m_memoPath;

    friend std::unique_ptr<RecordStore> OpenParadoxStore(const std::string&, const Session&, bool);
};

std::unique_ptr<RecordStore> OpenParadoxStore(const std::string& path, const Session& session, bool exclusive);

/**
 * Creates an empty Paradox table at `path` (replacing the data, primary-index and memo files there): the fields
 * in order, the first `keyFieldCount` of them as primary key, texts in Windows-1250.
 */
void CreateParadoxTable(const std::string& path, const std::vector<FieldDef>& fields, int keyFieldCount);

/// The file beside `path` with the extension `extension` in the letter case of `path`'s own, found without
/// regard to case when it exists.
std::string CompanionPath(const std::string& path, const std::string& extension);

} // namespace platform::db
