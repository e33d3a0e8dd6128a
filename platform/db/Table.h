#pragma once

#include "platform/db/FieldDef.h"
#include "platform/db/RecordStore.h"
#include "platform/db/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::db {

class Session;
class Table;

enum class TableType
{
    ttDefault,
    ttParadox,
    ttDBase
};

enum class DataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};

/**
 * One field of a table, read from the current record (or from the record being edited) and written into the
 * record being edited. Owned by its table and valid while the table is open.
 */
class Field
{
public:
    Field(Table& table, int index) : m_table(&table), m_index(index) {}

    const FieldDef& Def() const;
    const std::string& FieldName() const { return Def().name; }
    FieldType DataType() const { return Def().type; }
    int Size() const { return Def().size; }
    int Index() const { return m_index; }

    bool IsNull() const { return AsValue().IsNull(); }
    Value AsValue() const;
    /// The value as text: the display text, except that memo fields give their whole text.
    std::string AsString() const;
    std::string DisplayText() const;
    /// Whole numbers; reals are rounded, texts read as numbers, null and unreadable texts give 0.
    std::int64_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    /// The text of a number cell of a dBase table that holds no number (it reads as blank, as a null); nothing for
    /// every other cell and for the record being edited.
    std::optional<std::string> NumberNotRead() const;

    /// Sets the field of the record being edited; a text is read as the field's type ("" clears it).
    void SetValue(const Value& value);
    void SetAsString(std::string_view text) { SetValue(Value(text)); }
    void SetAsInteger(std::int64_t value) { SetValue(Value(static_cast<long long>(value))); }
    void SetAsFloat(double value) { SetValue(Value(value)); }
    void SetAsBoolean(bool value) { SetValue(Value(value)); }
    void Clear() { SetValue(Value()); }

private:
    Table* m_table;
    int m_index;
};

/// A position in a table that `GotoBookmark` returns to while the record exists.
struct Bookmark
{
    const RecordStore* store = nullptr;
    RowId row = 0;
    bool valid = false;
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;
};

/**
 * The handlers a table calls around opening, inserting, editing and posting; an empty one is not called. A
 * "before" handler that throws stops the operation, which then leaves the table as it was. A handler may replace
 * or clear handlers (its own too) while it runs; the call in progress finishes.
 */
struct TableEvents
{
    std::function<void(Table&)> beforeOpen;
    std::function<void(Table&)> afterOpen;
    std::function<void(Table&)> beforeInsert;
    std::function<void(Table&)> afterInsert;
    std::function<void(Table&)> beforeEdit;
    std::function<void(Table&)> afterEdit;
    /// Called with the record in the edit buffer; it may post the record itself (the outer post then only calls
    /// afterPost when the table is being edited again and posts that edit).
    std::function<void(Table&)> beforePost;
    std::function<void(Table&)> afterPost;
};

/**
 * A table in the manner of the engine's `TTable`, for Paradox (.DB) and dBase (.DBF) files.
 *
 * The table is named by `DatabaseName` (a folder) and `TableName` (a file name, with or without extension, or a
 * whole path; "\" separators and drive letters of stored paths are translated, and the file is found without
 * regard to letter case). Open it shared (the default) or exclusively; tables of one session opening the same file
 * share its records, so each sees what the others post.
 *
 * The record order is the current index: the fields of `IndexFieldNames` ("VAZBA;N_Druh_vykonu;ID"), else the
 * primary key of a keyed Paradox table, else the record order of the file. Ranges (`SetRange`), `FindKey` and
 * `FindNearest` work on the fields of that index, a prefix of them when fewer values are given; key values may
 * be given as texts ("-1", "99999") and are read as the fields' types. A detail table (`SetMasterSource`) shows
 * the records whose first index fields equal the master fields of the master's current record.
 *
 * Editing follows the engine: `Edit`, `Append` or `Insert`, set fields, then `Post` or `Cancel`; moving to
 * another record posts a modified record. A post is written to the file at once; `FlushBuffers` also brings the
 * primary-index file up to date and asks the system to put the data on disk (inside a `DeferredFlushes` scope
 * of the session both wait for the scope's end). A duplicate primary key raises
 * `KeyViolation`. dBase records are deleted by their flag and keep their record numbers (`RecNo`); deleted
 * records are hidden unless `SetShowDeleted` is on.
 */
class Table : private StoreListener
{
public:
    Table();
    explicit Table(Session& session);
    ~Table() override;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Where the table is; set while it is closed.
    void SetDatabaseName(std::string name);
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetTableName(std::string name);
    const std::string& TableName() const { return m_tableName; }
    void SetTableType(TableType type);
    TableType GetTableType() const { return m_tableType; }
    void SetExclusive(bool exclusive);
    bool Exclusive() const { return m_exclusive; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    /// When on, Post writes a character the table's code page lacks as "?"; when off (the default) Post raises
    /// UnencodableText naming the table, the field and the character, and the table stays as it was.
    void SetLossyText(bool lossy) { m_lossyText = lossy; }
    bool LossyText() const { return m_lossyText; }
    /// The file the table names, as found on disk (or as it would be created).
    std::string FilePath() const;
    bool Exists() const;

    void Open();
    void Close();
    bool Active() const { return m_store != nullptr; }
    DataSetState State() const { return m_state; }

    // Fields.
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& Fields(int index);
    Field* FindField(std::string_view name);
    Field& FieldByName(std::string_view name);
    const std::vector<FieldDef>& FieldDefs() const;

    // Order, ranges and links.
    void SetIndexFieldNames(std::string names);
    const std::string& IndexFieldNames() const { return m_indexFieldNames; }
    void SetRange(const std::vector<Value>& start, const std::vector<Value>& end);
    void CancelRange();
    /// Links this table to `master` (nullptr ends the link): `masterFields` ("ID") name fields of the master.
    void SetMasterSource(Table* master, std::string masterFields);
    Table* MasterSource() const { return m_master; }

    // Navigation.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const;
    /// Records in the current range (dBase: not counting hidden deleted records).
    int RecordCount() const;
    /// Paradox: the number of the current record in the current order, from 1; dBase: its record number.
    int RecNo() const;
    void SetRecNo(int recNo);

    /// The number of fields of the current index (IndexFieldNames, else the primary key); 0 without an index.
    int IndexFieldCount() const;
    bool FindKey(const std::vector<Value>& key);
    void FindNearest(const std::vector<Value>& key);
    /// Searches the records in the current order from the first one for `fields` ("A;B") equal to `values`;
    /// on success the found record becomes current, otherwise the cursor stays.
    bool Locate(std::string_view fields, const std::vector<Value>& values, LocateOptions options = {});

    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark& bookmark) const;
    void GotoBookmark(const Bookmark& bookmark);

    // Editing.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }
    void FlushBuffers();
    /// Puts what the file holds on disk as FlushBuffers does, but leaves a record being edited in its edit.
    void SaveChanges();
    /// The handlers of the table's events.
    TableEvents& Events() { return m_events; }
    /// Posts or cancels a pending edit, as moving to another record does.
    void CheckBrowseMode();

    // dBase.
    void SetShowDeleted(bool show);
    bool ShowDeleted() const { return m_showDeleted; }
    bool IsDeleted() const;
    void Undelete();
    int PhysicalRecordCount() const;
    /// The number cells of the open dBase table that hold text that is no number and so read as blank, the first
    /// `keep` of them listed; none for other tables.
    NumbersNotRead FindNumbersNotRead(std::size_t keep = 5) const;

    // Operations on the whole table.
    /// Creates the table (replacing a file there); `primaryKey` names the leading fields of a Paradox key.
    void CreateTable(const std::vector<FieldDef>& fields, const std::vector<std::string>& primaryKey = {});
    void EmptyTable();
    void DeleteTable();
    /// Adds fields at the end by rewriting the closed table; every record keeps its values.
    void AddFields(const std::vector<FieldDef>& fields);
    /// Widens a text (or dBase numeric) field by rewriting the closed table; the field keeps its place.
    void WidenField(std::string_view name, int size);

    Session& GetSession() const { return *m_session; }

    /// A stamp that changes whenever the records the table shows, their values or their order may have changed:
    /// a post or deletion through any table of the file, a range, the index, a move of the master, opening and
    /// closing. Moving the cursor keeps it. No stamp is given twice, also not to two tables, so a cache kept
    /// under a table's address and stamp is never taken for another table's.
    std::uint64_t ChangeStamp() const { return m_changeStamp; }

private:
    friend class Field;

    void RowInserted(RowId row) override;
    void RowRemoving(RowId row) override;
    void RowUpdating(RowId row) override;
    void RowUpdated(RowId row) override;
    void StoreReset() override;

    void RequireActive() const;
    void RequireInactive(const char* operation) const;
    bool IsDBase() const;
    std::vector<int> ResolveFields(std::string_view names) const;
    /// The fields of the current index (IndexFieldNames, else the primary key).
    const std::vector<int>& KeyFields() const { return m_keyFields; }
    void UpdateKeyFields();
    Value CoerceValue(int field, const Value& value) const;

    bool Visible(RowId row) const;
    int CompareOrder(RowId a, RowId b) const;
    std::size_t OrderLowerBound(RowId row) const;
    std::optional<std::size_t> FindInOrder(RowId row) const;
    void BuildOrder();
    void RemoveFromOrder(RowId row);
    void InsertIntoOrder(RowId row);
    /// Carry the cached bounds of the link and the range over a row put into the order at `position`, or taken
    /// out of it, so that a post does not search for them again.
    void KeepBoundsOnInsert(std::size_t position, RowId row);
    void KeepBoundsOnRemove(std::optional<std::size_t> position);
    int CompareWithBound(RowId row, const std::vector<int>& fields, const std::vector<Value>& bound) const;
    void UpdateBounds() const;
    std::size_t Lo() const;
    std::size_t Hi() const;
    void SyncCursor() const;
    void MoveTo(std::optional<std::size_t> position);
    void AfterScroll();
    void RefreshFromMaster();
    void DetachDetails();
    Value CurrentValue(int field) const;
    std::optional<std::string> CurrentNumberNotRead(int field) const;
    void SetFieldValue(int field, const Value& value);
    std::vector<Value> MasterLinkValues() const;
    void StartEdit(DataSetState state);
    void RestructureParadox(const std::vector<FieldDef>& fields);
    void RestructureDBase(const std::vector<FieldDef>& fields);
    std::vector<FieldDef> WidenedDefs(std::string_view name, int size) const;
    /// Forgets the cached bounds of the range and takes a new change stamp.
    void MarkChanged();
    /// Writes the indexes and waits for the disk, or leaves both to the end of the session's deferred flushes.
    void FlushStore();

    Session* m_session;
    std::string m_databaseName;
    std::string m_tableName;
    TableType m_tableType = TableType::ttDefault;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_showDeleted = false;
    std::string m_indexFieldNames;
    std::vector<int> m_indexFields;
    std::vector<int> m_keyFields;
    /// The master's fields the link reads, found in the master's open store `m_masterFieldsStore`.
    mutable std::vector<int> m_masterFieldIndexes;
    mutable const RecordStore* m_masterFieldsStore = nullptr;

    RecordStore* m_store = nullptr;
    bool m_lossyText = false;
    std::vector<Field> m_fields;
    /// Field numbers by their names folded to one letter case, so that finding a field by name costs one look-up.
    std::unordered_map<std::string, int> m_fieldIndex;
    DataSetState m_state = DataSetState::dsInactive;

    std::vector<RowId> m_order;
    bool m_rangeActive = false;
    std::vector<Value> m_rangeStart;
    std::vector<Value> m_rangeEnd;
    Table* m_master = nullptr;
    std::string m_masterFields;
    std::vector<Table*> m_details;

    mutable bool m_boundsValid = false;
    /// Counts the changes of m_order, so that bounds found for an unchanged order and link can be taken again:
    /// every post of a master refreshes its details, mostly with the same link as before.
    std::uint64_t m_orderVersion = 0;
    struct CachedBounds
    {
        bool valid = false;
        std::uint64_t orderVersion = 0;
        std::vector<Value> values;
        std::size_t lo = 0;
        std::size_t hi = 0;
    };
    mutable CachedBounds m_linkBounds;
    mutable CachedBounds m_rangeBounds;
    mutable std::size_t m_lo = 0;
    mutable std::size_t m_hi = 0;
    static constexpr RowId kNoRow = static_cast<RowId>(-1);
    RowId m_current = kNoRow;
    mutable bool m_cursorValid = false;
    mutable std::size_t m_position = 0;
    bool m_bof = true;
    bool m_eof = true;

    std::vector<Value> m_buffer;
    std::vector<bool> m_changed;
    bool m_modified = false;
    std::uint64_t m_changeStamp = 0;
    TableEvents m_events;
};

} // namespace platform::db
