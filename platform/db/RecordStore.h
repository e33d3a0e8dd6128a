#pragma once

#include "platform/TextCodec.h"
#include "platform/db/Collation.h"
#include "platform/db/FieldDef.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::db {

/// A record's identity inside an open store; it stays the same while the record moves in the table's order.
using RowId = std::uint32_t;

/// A number cell whose text is no number (not blank, not the overflow mark of stars): it reads as blank.
struct NumberNotRead
{
    int recNo = 0; ///< the record number, from 1
    std::string field; ///< UTF-8
    std::string text; ///< the cell's text without outer blanks, in UTF-8; control characters shown as "?"
};

/// The number cells of a table that read as blank though they hold text: how many, and the first few.
struct NumbersNotRead
{
    std::size_t count = 0;
    std::vector<NumberNotRead> first;
};

/// A Czech sentence for the user, without its full stop, naming the file and the first cells of `numbers` ("V souboru
/// F na řádku 2 není v číselné položce OBJEM číslo: "abc"") and how many more there are; the caller says what
/// became of them. Empty when `numbers` holds none.
std::string DescribeNumbersNotRead(const std::string& file, const NumbersNotRead& numbers);

/**
 * Told about changes of a store's records, so that every cursor on the table keeps its order without re-reading
 * the whole table. `RowRemoving` and `RowUpdating` come while the record still holds its old values.
 */
class StoreListener
{
public:
    virtual ~StoreListener() = default;
    virtual void RowInserted(RowId row) = 0;
    virtual void RowRemoving(RowId row) = 0;
    virtual void RowUpdating(RowId row) = 0;
    virtual void RowUpdated(RowId row) = 0;
    virtual void StoreReset() = 0;
};

/**
 * One open table file with its records, shared by every table object of a session that opens the same file. The
 * natural order is the file's record order: the primary-key order of a keyed Paradox table, the record numbers of
 * a dBase table. Changes are written to the file as they are made. Values cross this interface decoded (texts in
 * UTF-8); the file's own byte forms stay inside the store.
 */
class RecordStore
{
public:
    virtual ~RecordStore();

    const std::string& Path() const { return m_path; }
    const std::vector<FieldDef>& Fields() const { return m_fields; }
    /// How many leading fields form the primary key (0 for tables without one).
    int KeyFieldCount() const { return m_keyFieldCount; }
    Collation TextCollation() const { return m_collation; }
    bool Writable() const { return m_writable; }
    /// True when records are deleted by a flag and keep their numbers (dBase).
    virtual bool KeepsDeletedRecords() const { return false; }

    virtual std::size_t Count() const = 0;
    virtual RowId RowAt(std::size_t position) const = 0;
    virtual std::size_t PositionOf(RowId row) const = 0;
    virtual bool IsDeleted(RowId row) const { return false; }
    /// True while the record exists (a dBase record flagged deleted still exists).
    virtual bool IsLive(RowId row) const = 0;

    virtual Value Read(RowId row, int field) const = 0;
    /// Compares a record's field with a key value converted to the field's type.
    virtual int CompareWithKey(RowId row, int field, const Value& key) const = 0;

    /**
     * Key values for a search that compares many records with them: the fields, the values in the fields'
     * types, and where the store has one, each value in the form the records hold it, made once for the search.
     */
    struct PreparedKey
    {
        std::vector<int> fields;
        std::vector<Value> values;
        std::vector<std::vector<std::uint8_t>> stored;
    };
    /// Makes `values` (one for each of the first fields of `fields`) ready for CompareWithPrepared.
    virtual PreparedKey PrepareKey(const std::vector<int>& fields, const std::vector<Value>& values) const;
    /// Compares a record with prepared key values field by field, as CompareWithKey does with each.
    virtual int CompareWithPrepared(RowId row, const PreparedKey& key) const;
    virtual int CompareRows(RowId a, RowId b, int field) const = 0;

    /// Adds a record; a keyed table puts it at its key's place and refuses a key it holds already.
    virtual RowId Insert(const std::vector<Value>& values) = 0;
    /// Writes the fields marked in `changed`; a keyed table moves the record when its key changes.
    virtual void Update(RowId row, const std::vector<Value>& values, const std::vector<bool>& changed) = 0;
    /// Removes a record; a dBase table only marks it deleted.
    virtual void Remove(RowId row) = 0;
    virtual void RemoveAll() = 0;
    /// Writes what the file still needs (indexes) and asks the system to put the data on disk.
    void Flush()
    {
        WriteIndexes();
        SyncToDisk();
    }
    /// Brings the table's index files up to date; the records are in the file from each change on.
    virtual void WriteIndexes() = 0;
    /// Asks the system to put the file's data on disk and waits until it is there.
    virtual void SyncToDisk() = 0;
    /// The files whose data `SyncToDisk` puts on disk.
    virtual std::vector<std::string> DataFiles() const { return {m_path}; }

    void AddListener(StoreListener* listener);
    void RemoveListener(StoreListener* listener);

    /// The code page the file holds its texts in.
    virtual platform::CodePage TextCodePage() const = 0;
    /// When on, a character the code page lacks is written as "?"; when off (the default) posting such a text
    /// raises UnencodableText and leaves the file as it was.
    void SetLossyText(bool lossy) { m_lossyText = lossy; }
    bool LossyText() const { return m_lossyText; }

protected:
    RecordStore(std::string path, std::vector<FieldDef> fields, int keyFieldCount, Collation collation, bool writable);

    void NotifyInserted(RowId row);
    void NotifyRemoving(RowId row);
    void NotifyUpdating(RowId row);
    void NotifyUpdated(RowId row);
    void NotifyReset();
    void RequireWritable() const;
    /// Unless lossy writing is on: raises UnencodableText, naming the table, the field and the character, for the
    /// first text among the fields of `values` (those marked in `changed`, when given) that the code page cannot
    /// hold. Called before anything is written.
    void CheckTextsFit(const std::vector<Value>& values, const std::vector<bool>* changed) const;

    std::string m_path;
    std::vector<FieldDef> m_fields;
    int m_keyFieldCount = 0;
    Collation m_collation = Collation::Dictionary;
    bool m_writable = false;

private:
    std::vector<StoreListener*> m_listeners;
    bool m_lossyText = false;
};

/// Compares two decoded values of one field type: null first, numbers by value, texts by `collation`.
int CompareValues(const Value& a, const Value& b, Collation collation);

} // namespace platform::db
