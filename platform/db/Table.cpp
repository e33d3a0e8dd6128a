/*
 * Gives a cursor over the records of a table file. The order of the visible rows is a list of row
 * ids, the master link and the range cut a window out of it, and the current row lies in that
 * window. Moves end in MoveTo, which also refreshes the detail tables; edits gather in a buffer
 * until Post hands them to the store, whose notices keep the order up to date. Window and cursor
 * place are worked out lazily: a change only marks them stale, and the next read brings them up to
 * date. Restructuring works on a closed table and writes a temporary file that is renamed over the
 * old one.
 */
#include "platform/db/Table.h"

#include "platform/ErrorKind.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"
#include "platform/db/DbfStore.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/ParadoxStore.h"
#include "platform/db/PxlibBridge.h"
#include "platform/db/Session.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>

namespace platform::db {

namespace fs = std::filesystem;

namespace {

/// Calls an event handler through a copy, so that a handler replacing itself finishes its own call.
void Fire(const std::function<void(Table&)>& handler, Table& table)
{
    if (!handler)
        return;
    const std::function<void(Table&)> call = handler;
    call(table);
}

// A backslash anywhere, or a colon as the second character, marks a Windows path: "D:LES" is
// translated, "data/LES" stays as it is.
std::string Translate(const std::string& stored)
{
    const bool windowsStyle = stored.find('\\') != std::string::npos || (stored.size() >= 2 && stored[1] == ':');
    return windowsStyle ? platform::ToLinuxPath(stored) : stored;
}

// Field names are folded like file names; Open fills m_fieldIndex with the same folding, so both
// ways of looking up a field agree.
bool SameName(std::string_view a, std::string_view b)
{
    return platform::FoldFileNameCase(a) == platform::FoldFileNameCase(b);
}

// "A; B ;;C" gives "A", "B" and "C": spaces around a name are cut and empty parts are dropped.
std::vector<std::string> SplitNames(std::string_view names)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    // A list that ends in a semicolon takes one more turn with an empty part, so the end itself is
    // a permitted start.
    while (start <= names.size())
    {
        const std::size_t end = names.find(';', start);
        std::string_view part = names.substr(start, end == std::string_view::npos ? names.npos : end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            result.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return result;
}

bool IsTextType(FieldType type)
{
    return type == FieldType::ftString || type == FieldType::ftMemo || type == FieldType::ftFmtMemo;
}

// The temporary file lies in the table's own folder, so the later rename stays within one file
// system: "data/LES.DB" gives "data/~rsLES.DB".
std::string TemporaryPath(const std::string& path)
{
    const fs::path original(path);
    return (original.parent_path() / ("~rs" + original.filename().string())).string();
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace

// ----------------------------------------------------------------------------------------------------------------
// Field

const FieldDef& Field::Def() const
{
    // The definition lives in the store, so the reference lasts no longer than the table's hold on
    // it.
    m_table->RequireActive();
    return m_table->m_store->Fields()[static_cast<std::size_t>(m_index)];
}

Value Field::AsValue() const
{
    return m_table->CurrentValue(m_index);
}

std::string Field::AsString() const
{
    const Value value = AsValue();
    // Texts and bytes are returned as stored; other types are written out in their display form.
    if (IsTextType(DataType()) || value.GetKind() == Value::Kind::Bytes)
        return value.Text();
    return platform::db::DisplayText(value, DataType());
}

std::string Field::DisplayText() const
{
    return platform::db::DisplayText(AsValue(), DataType());
}

std::int64_t Field::AsInteger() const
{
    return AsValue().AsInteger();
}

double Field::AsFloat() const
{
    return AsValue().AsFloat();
}

bool Field::AsBoolean() const
{
    return AsValue().AsBoolean();
}

std::optional<std::string> Field::NumberNotRead() const
{
    return m_table->CurrentNumberNotRead(m_index);
}

void Field::SetValue(const Value& value)
{
    m_table->SetFieldValue(m_index, value);
}

// ----------------------------------------------------------------------------------------------------------------
// Table: location, opening and closing

Table::Table() : Table(DefaultSession())
{
}

Table::Table(Session& session) : m_session(&session)
{
    // A new table gets a stamp of its own at once, so it cannot be mistaken for another one that
    // has not changed either.
    MarkChanged();
}

void Table::MarkChanged()
{
    // One count for all tables, so that no two share a stamp; 64 bits never wrap in a run.
    static std::atomic<std::uint64_t> lastStamp{0};
    m_changeStamp = ++lastStamp;
    // Only the window is dropped here. Callers that may have shifted the current row's place also
    // clear m_cursorValid or choose a new row.
    m_boundsValid = false;
}

Table::~Table()
{
    // The details are let go first, so that Close finds none to refresh from a master that is
    // going away.
    DetachDetails();
    if (m_master != nullptr)
    {
        // The master must forget this table, or its next move would refresh a destroyed object.
        auto& details = m_master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    // A destructor cannot report a failing flush; the data themselves were written when they were posted.
    try
    {
        Close();
    }
    catch (const DbError&)
    {
    }
}

void Table::RequireActive() const
{
    if (m_store == nullptr)
        throw platform::Named<DbError>(
            platform::ErrorKind::ProgramFault, m_tableName.empty() ? std::string() : FilePath(),
            "Table is not open: " + (m_tableName.empty() ? std::string("(no name)") : FilePath()));
}

// Name, type and exclusive access decided which store was acquired, so they stay fixed while it is
// held. The whole-table operations use the same check to be sure that this table does not hold the
// file itself.
void Table::RequireInactive(const char* operation) const
{
    if (m_store != nullptr)
        throw platform::Named<TableBusy>(platform::ErrorKind::ProgramFault, FilePath(),
                                         std::string("Cannot ") + operation + " an open table: " + FilePath());
}

void Table::SetDatabaseName(std::string name)
{
    RequireInactive("rename");
    m_databaseName = std::move(name);
}

void Table::SetTableName(std::string name)
{
    RequireInactive("rename");
    m_tableName = std::move(name);
}

void Table::SetTableType(TableType type)
{
    RequireInactive("change the type of");
    m_tableType = type;
}

void Table::SetExclusive(bool exclusive)
{
    RequireInactive("change the access of");
    m_exclusive = exclusive;
}

void Table::SetReadOnly(bool readOnly)
{
    RequireInactive("change the access of");
    m_readOnly = readOnly;
}

// With the folder "/data", the name "LES" and a type other than dBase the result is
// "/data/LES.DB", or the spelling found on disk, such as "les.db". An absolute table name ignores
// the folder. When nothing is found the composed path is returned, which is what CreateTable needs
// for a new file.
std::string Table::FilePath() const
{
    fs::path path(Translate(m_tableName));
    const std::string directory = Translate(m_databaseName);
    if (!path.is_absolute() && !directory.empty())
        path = fs::path(directory) / path;
    if (!path.has_extension())
        path += m_tableType == TableType::ttDBase ? ".DBF" : ".DB";
    if (const auto found = platform::FindCaseInsensitive(path.string()))
        return *found;
    return path.string();
}

bool Table::Exists() const
{
    std::error_code error;
    return !m_tableName.empty() && fs::is_regular_file(FilePath(), error);
}

bool Table::IsDBase() const
{
    if (m_tableType == TableType::ttDBase)
        return true;
    // The extension decides when the type was not set to dBase, so "LES.dbf" is recognized all the
    // same.
    const std::string extension = fs::path(FilePath()).extension().string();
    return SameName(extension, ".dbf");
}

void Table::Open()
{
    if (m_store != nullptr)
        return;
    if (m_tableName.empty())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, std::string(), "Table has no name");
    // The path is worked out after this event, so a handler may still change the folder or the
    // name.
    Fire(m_events.beforeOpen, *this);
    const std::string path = FilePath();
    if (!Exists())
        throw platform::Named<DbError>(platform::KindOfUnopenable(path, platform::ErrorKind::NotFound), path,
                                       "Table does not exist: " + path);
    RecordStore& store =
        m_session->AcquireStore(path, IsDBase() ? Session::StoreKind::DBase : Session::StoreKind::Paradox, m_exclusive);
    // Set before the fields are resolved, because ResolveFields and UpdateKeyFields read the
    // definitions through m_store.
    m_store = &store;
    try
    {
        m_fields.clear();
        m_fieldIndex.clear();
        for (int i = 0; i < static_cast<int>(store.Fields().size()); ++i)
        {
            m_fields.emplace_back(*this, i);
            // The first of two fields whose names differ only in letter case is the one found, as before.
            m_fieldIndex.emplace(platform::FoldFileNameCase(store.Fields()[static_cast<std::size_t>(i)].name), i);
        }
        // Index names given while the table was closed are checked here for the first time; an
        // unknown one raises and the opening is undone.
        m_indexFields = ResolveFields(m_indexFieldNames);
        UpdateKeyFields();
    }
    catch (...)
    {
        // The table goes back to its closed form and gives up its use of the store, which would
        // otherwise stay open in the session. The state is still inactive at this point.
        m_store = nullptr;
        m_fields.clear();
        m_fieldIndex.clear();
        m_session->ReleaseStore(store);
        throw;
    }
    // From here on the store tells this table of inserted, changed and removed rows, including
    // those that other tables on the same store post.
    store.AddListener(this);
    m_state = DataSetState::dsBrowse;
    BuildOrder();
    m_current = kNoRow;
    First();
    Fire(m_events.afterOpen, *this);
}

// An edit that was not posted is dropped: the buffer is cleared without a Post, so a caller who
// wants to keep it posts first.
void Table::Close()
{
    if (m_store == nullptr)
        return;
    RecordStore* store = m_store;
    store->RemoveListener(this);
    m_store = nullptr;
    m_state = DataSetState::dsInactive;
    m_fields.clear();
    m_fieldIndex.clear();
    m_order.clear();
    // A new version makes the bounds cached for the old order unusable.
    ++m_orderVersion;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_current = kNoRow;
    m_bof = m_eof = true;
    m_cursorValid = false;
    MarkChanged();
    for (Table* detail : m_details)
    {
        // A later store could get the same address with other fields, so the detail must resolve
        // its master fields again. The refresh then leaves the detail without rows, since its
        // master is no longer active.
        detail->m_masterFieldsStore = nullptr;
        detail->RefreshFromMaster();
    }
    // Released last, because closing the file may raise the error of a failing write; the table is
    // already fully closed by then.
    m_session->ReleaseStore(*store);
}

// ----------------------------------------------------------------------------------------------------------------
// Fields

Field& Table::Fields(int index)
{
    RequireActive();
    if (index < 0 || index >= FieldCount())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "Field index " + std::to_string(index) + " out of range: " + m_store->Path());
    return m_fields[static_cast<std::size_t>(index)];
}

// The pointer leads into m_fields, which Open fills and Close clears, so it must not be kept
// beyond a Close. An unknown name gives null here, while FieldByName raises.
Field* Table::FindField(std::string_view name)
{
    RequireActive();
    const auto found = m_fieldIndex.find(platform::FoldFileNameCase(name));
    return found != m_fieldIndex.end() ? &m_fields[static_cast<std::size_t>(found->second)] : nullptr;
}

Field& Table::FieldByName(std::string_view name)
{
    if (Field* field = FindField(name))
        return *field;
    throw platform::Named<DbError>(platform::ErrorKind::NotThisFormat, m_store->Path(),
                                   "Field '" + std::string(name) + "' not found: " + m_store->Path());
}

const std::vector<FieldDef>& Table::FieldDefs() const
{
    RequireActive();
    return m_store->Fields();
}

// Returns the field positions in the order the names are given. An unknown name raises before
// anything is returned, so callers resolve first and change their state afterwards.
std::vector<int> Table::ResolveFields(std::string_view names) const
{
    std::vector<int> result;
    const auto& defs = m_store->Fields();
    for (const std::string& name : SplitNames(names))
    {
        const auto it =
            std::find_if(defs.begin(), defs.end(), [&](const FieldDef& def) { return SameName(def.name, name); });
        if (it == defs.end())
            throw platform::Named<DbError>(platform::ErrorKind::NotThisFormat, m_store->Path(),
                                           "Field '" + name + "' not found: " + m_store->Path());
        result.push_back(static_cast<int>(it - defs.begin()));
    }
    return result;
}

void Table::UpdateKeyFields()
{
    // Index fields set by name win; otherwise the key is the store's leading fields, so a key of
    // two fields gives 0 and 1. With neither, the list stays empty and the rows keep the file's
    // order.
    m_keyFields = m_indexFields;
    if (m_keyFields.empty() && m_store != nullptr)
        for (int i = 0; i < m_store->KeyFieldCount(); ++i)
            m_keyFields.push_back(i);
}

// Brings a value into the kind its field stores. Edits, ranges, searched keys and master links all
// pass through here, so that comparisons meet values of the field's own kind. Text that cannot be
// parsed and integers out of range raise InvalidValue.
Value Table::CoerceValue(int field, const Value& value) const
{
    const FieldDef& def = m_store->Fields()[static_cast<std::size_t>(field)];
    // It throws in every case; the declared result only lets callers write "return invalid(...)".
    const auto invalid = [&](const std::string& text) -> Value {
        throw platform::Named<InvalidValue>(
            platform::ErrorKind::NotANumber, m_store->Path(),
            "'" + text + "' is not a valid value for field " + def.name + ": " + m_store->Path(), def.name, text);
    };
    Value result = value;
    switch (value.GetKind())
    {
    case Value::Kind::Null:
        return value;
    case Value::Kind::Text:
        // Empty text is stored as null, for text fields as well as for bytes and blobs.
        if (IsTextType(def.type))
            return value.Text().empty() ? Value() : value;
        if (def.type == FieldType::ftBytes || IsBlobType(def.type))
            return value.Text().empty() ? Value() : Value::Bytes(value.Text());
        if (const auto parsed = ParseText(value.Text(), def.type))
            result = *parsed;
        else
            return invalid(value.Text());
        break;
    case Value::Kind::Integer:
    case Value::Kind::Float:
    case Value::Kind::Boolean: {
        const bool isFloat = value.GetKind() == Value::Kind::Float;
        const double number = value.GetKind() == Value::Kind::Boolean ? (value.Boolean() ? 1.0 : 0.0) : value.Float();
        if (IsTextType(def.type))
            return Value(value.GetKind() == Value::Kind::Boolean
                             ? (value.Boolean() ? "True" : "False")
                             : (isFloat ? FormatFloat(number) : std::to_string(value.Integer())));
        // Fractions are rounded to the nearest integer, halves away from zero: 2.5 becomes 3 and
        // -2.5 becomes -3.
        if (IsIntegerType(def.type))
            result = Value(isFloat ? static_cast<long long>(std::llround(number))
                                   : static_cast<long long>(value.GetKind() == Value::Kind::Boolean
                                                                ? (value.Boolean() ? 1 : 0)
                                                                : value.Integer()));
        else if (IsFloatType(def.type))
            result = Value(number);
        else if (def.type == FieldType::ftBoolean)
            result = Value(number != 0.0);
        else if (def.type == FieldType::ftDate)
            result = Value::Date(static_cast<std::int32_t>(std::llround(number)));
        else if (def.type == FieldType::ftTime)
            result = Value::Time(static_cast<std::int32_t>(std::llround(number)));
        else if (def.type == FieldType::ftDateTime)
            result = Value::DateTime(std::llround(number));
        break;
    }
    case Value::Kind::Date:
    case Value::Kind::DateTime:
    case Value::Kind::Time:
        if (IsTextType(def.type))
            return Value(DisplayText(value, FieldType::ftDateTime));
        // A date counts days and a date with time counts milliseconds: day 2 becomes 2 *
        // kMillisecondsPerDay, and the way back drops the time of day.
        if (def.type == FieldType::ftDateTime && value.GetKind() == Value::Kind::Date)
            result = Value::DateTime(value.Integer() * kMillisecondsPerDay);
        else if (def.type == FieldType::ftDate && value.GetKind() == Value::Kind::DateTime)
            result = Value::Date(static_cast<std::int32_t>(value.Integer() / kMillisecondsPerDay));
        break;
    case Value::Kind::Bytes:
        break;
    }
    if (result.GetKind() == Value::Kind::Integer)
    {
        const std::int64_t n = result.Integer();
        // The store that keeps deleted records is the dBase one, to which the 32-bit limits are
        // not applied.
        const bool isParadox = !m_store->KeepsDeletedRecords();
        // The limits are symmetric, one short of the types' own minimum: for a small integer
        // -32767 passes, while -32768 is refused just like 32768.
        if ((def.type == FieldType::ftSmallint && (n < -32767 || n > 32767)) ||
            (isParadox && (def.type == FieldType::ftInteger || def.type == FieldType::ftAutoInc) &&
             (n < -2147483647 || n > 2147483647)))
            return invalid(std::to_string(n));
    }
    return result;
}

// ----------------------------------------------------------------------------------------------------------------
// Order, ranges and links

bool Table::Visible(RowId row) const
{
    // A deleted record is hidden only where the store keeps such records and the table was not
    // asked to show them.
    return !(m_store->KeepsDeletedRecords() && !m_showDeleted && m_store->IsDeleted(row));
}

int Table::CompareOrder(RowId a, RowId b) const
{
    // Without index fields a keyed table is in the order of its primary key, which the file's order should be.
    for (int field : m_keyFields)
    {
        const int c = m_store->CompareRows(a, b, field);
        if (c != 0)
            return c;
    }
    // Equal keys are ordered by their place in the file: of two rows with key 5 at places 3 and 7,
    // the one at 3 comes first. So two different rows do not compare as equal, which the search in
    // FindInOrder relies on.
    const std::size_t pa = m_store->PositionOf(a);
    const std::size_t pb = m_store->PositionOf(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// Gives the first place whose row does not come before the given one, or the size of the order
// when all do. The row itself may be absent from the order, but its values must still be readable
// in the store.
std::size_t Table::OrderLowerBound(RowId row) const
{
    const auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
                                     [this](RowId element, RowId target) { return CompareOrder(element, target) < 0; });
    return static_cast<std::size_t>(it - m_order.begin());
}

std::optional<std::size_t> Table::FindInOrder(RowId row) const
{
    // A row appears once in the order: the cursor's last place and the end (where posts in key order go) are
    // looked at before a search.
    if (m_position < m_order.size() && m_order[m_position] == row)
        return m_position;
    if (!m_order.empty() && m_order.back() == row)
        return m_order.size() - 1;
    const std::size_t position = OrderLowerBound(row);
    // For a row that is not in the order the search ends at its neighbour, so the place has to be
    // checked.
    if (position < m_order.size() && m_order[position] == row)
        return position;
    return std::nullopt;
}

// Rebuilds the whole order from the store. Single inserts, updates and removals use
// InsertIntoOrder and RemoveFromOrder instead, which keep the cached bounds.
void Table::BuildOrder()
{
    m_order.clear();
    const std::size_t count = m_store->Count();
    m_order.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const RowId row = m_store->RowAt(i);
        if (Visible(row))
            m_order.push_back(row);
    }
    // A keyed Paradox file holds its records in key order, which an index on its leading key fields keeps: one
    // pass shows whether the order holds, and only an order that is not the file's, or one the file broke, is sorted.
    if (!m_keyFields.empty())
    {
        const auto before = [this](RowId a, RowId b) { return CompareOrder(a, b) < 0; };
        // Since no two rows compare as equal, a plain sort gives one definite result and need not
        // be stable.
        if (std::is_sorted_until(m_order.begin(), m_order.end(), before) != m_order.end())
            std::sort(m_order.begin(), m_order.end(), before);
    }
    ++m_orderVersion;
    MarkChanged();
    m_cursorValid = false;
}

void Table::InsertIntoOrder(RowId row)
{
    // Rows posted in key order go to the end without a search.
    const std::size_t position =
        !m_order.empty() && CompareOrder(m_order.back(), row) < 0 ? m_order.size() : OrderLowerBound(row);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(position), row);
    // Must run before the version is raised: the cached bounds are adjusted only if they belong to
    // the present version, and they are then stamped with the next one.
    KeepBoundsOnInsert(position, row);
    ++m_orderVersion;
    MarkChanged();
    m_cursorValid = false;
}

void Table::RemoveFromOrder(RowId row)
{
    // The search compares the values in the store, so the row must still hold the ones it was
    // sorted by; RowUpdating and RowRemoving therefore call this before the change.
    const auto position = FindInOrder(row);
    if (position)
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(*position));
    // Also called when the row was hidden and has no place: the bounds then keep their numbers and
    // only move on to the next version.
    KeepBoundsOnRemove(position);
    ++m_orderVersion;
    MarkChanged();
    m_cursorValid = false;
}

void Table::KeepBoundsOnInsert(std::size_t position, RowId row)
{
    // The row lies before the bounds, inside them or after them; only at a bound's own place does its key decide.
    const std::vector<int>& key = KeyFields();
    // With bounds 3 to 6, a row put at place 2 makes them 4 to 7, and one at 4 makes them 3 to 7.
    // At 3 a key below the start shifts both bounds, and at 6 a key up to the end widens the
    // window. A row further back changes nothing. Bounds that are out of date, or whose link or
    // range is not in use, are dropped.
    const auto keep = [&](CachedBounds& cache, bool used, const std::vector<Value>& end) {
        if (!cache.valid || cache.orderVersion != m_orderVersion || !used)
        {
            cache.valid = false;
            return;
        }
        if (position < cache.lo || (position == cache.lo && CompareWithBound(row, key, cache.values) < 0))
        {
            ++cache.lo;
            ++cache.hi;
        }
        else if (position < cache.hi || (position == cache.hi && CompareWithBound(row, key, end) <= 0))
            ++cache.hi;
        // The caller raises the version right after this, so the bounds are stamped one ahead.
        cache.orderVersion = m_orderVersion + 1;
    };
    keep(m_linkBounds, m_master != nullptr, m_linkBounds.values);
    keep(m_rangeBounds, m_rangeActive, m_rangeEnd);
}

void Table::KeepBoundsOnRemove(std::optional<std::size_t> position)
{
    // Here the place alone decides, without comparing keys. With bounds 3 to 6, removing place 1
    // gives 2 to 5, removing place 4 gives 3 to 5, and removing place 6 changes nothing.
    const auto keep = [&](CachedBounds& cache) {
        if (!cache.valid || cache.orderVersion != m_orderVersion)
        {
            cache.valid = false;
            return;
        }
        if (position && *position < cache.lo)
        {
            --cache.lo;
            --cache.hi;
        }
        else if (position && *position < cache.hi)
            --cache.hi;
        cache.orderVersion = m_orderVersion + 1;
    };
    keep(m_linkBounds);
    keep(m_rangeBounds);
}

void Table::RowInserted(RowId row)
{
    // A hidden row stays out of the order, so the places in m_order count visible rows.
    if (Visible(row))
        InsertIntoOrder(row);
}

void Table::RowRemoving(RowId row)
{
    // While deleted records are shown, a removed one keeps its place and the cursor stays on it.
    if (m_store->KeepsDeletedRecords() && m_showDeleted)
        return;
    if (row == m_current)
    {
        // The cursor moves on to the record after the removed one, or back to the one before it.
        UpdateBounds();
        // The neighbour is looked up before the row leaves the order, since the places after it
        // shift by one. Of the visible rows A, B and C, removing B makes C current, and removing C
        // makes B current.
        const auto position = FindInOrder(row);
        m_current = kNoRow;
        if (position && *position + 1 < Hi())
            m_current = m_order[*position + 1];
        else if (position && *position > Lo())
            m_current = m_order[*position - 1];
    }
    RemoveFromOrder(row);
}

void Table::RowUpdating(RowId row)
{
    // The row leaves the order under its old key, and RowUpdated puts it back under the new one.
    // Its id does not change, so a cursor on it stays with the record.
    RemoveFromOrder(row);
}

void Table::RowUpdated(RowId row)
{
    if (Visible(row))
        InsertIntoOrder(row);
}

void Table::StoreReset()
{
    BuildOrder();
    // Row ids from before the reset may no longer mean anything; SyncCursor then takes the first
    // row of the window.
    m_current = kNoRow;
}

int Table::CompareWithBound(RowId row, const std::vector<int>& fields, const std::vector<Value>& bound) const
{
    // Only as many fields are compared as the bound has values, so a bound on the first of three
    // key fields equals every row with that first value.
    for (std::size_t i = 0; i < bound.size() && i < fields.size(); ++i)
    {
        const int c = m_store->CompareWithKey(row, fields[i], bound[i]);
        if (c != 0)
            return c;
    }
    return 0;
}

// Returns the values that this table's key must have to belong to the master's current record. An
// empty result means there is no such record: UpdateBounds then shows no rows, and StartEdit
// presets nothing.
std::vector<Value> Table::MasterLinkValues() const
{
    std::vector<Value> values;
    if (m_master == nullptr || !m_master->Active())
        return values;
    m_master->SyncCursor();
    // A master being inserted has no row yet, but its buffer already holds values that can be
    // linked to.
    if (m_master->m_current == kNoRow && m_master->m_state != DataSetState::dsInsert)
        return values;
    // Resolved once per opening of the master, not at every move of it.
    if (m_masterFieldsStore != m_master->m_store)
    {
        m_masterFieldIndexes = m_master->ResolveFields(m_masterFields);
        m_masterFieldsStore = m_master->m_store;
    }
    const std::vector<int>& key = KeyFields();
    // Master fields and key fields are paired by position, up to the shorter list. Each value is
    // converted to the type of the detail's field, so the two tables need not declare it alike.
    for (std::size_t i = 0; i < m_masterFieldIndexes.size() && i < key.size(); ++i)
        values.push_back(CoerceValue(key[i], m_master->CurrentValue(m_masterFieldIndexes[i])));
    return values;
}

// Finds the window of m_order that the link and the range leave visible, from m_lo up to but not
// including m_hi. It runs at the first question after a MarkChanged; until the next one the result
// stands. The binary searches need the order to be sorted by the key fields.
void Table::UpdateBounds() const
{
    if (m_boundsValid)
        return;
    std::size_t lo = 0;
    std::size_t hi = m_order.size();
    const std::vector<int>& key = KeyFields();
    // Finds the first row that is not below the bound, while upperOf finds the first one above it.
    // For the keys 1, 3, 3, 5 and the bound 3 they give 1 and 3, which leaves the places 1 and 2.
    const auto lowerOf = [&](const std::vector<Value>& bound) {
        const RecordStore::PreparedKey prepared = m_store->PrepareKey(key, bound);
        return static_cast<std::size_t>(
            std::partition_point(m_order.begin(), m_order.end(),
                                 [&](RowId row) { return m_store->CompareWithPrepared(row, prepared) < 0; }) -
            m_order.begin());
    };
    const auto upperOf = [&](const std::vector<Value>& bound) {
        const RecordStore::PreparedKey prepared = m_store->PrepareKey(key, bound);
        return static_cast<std::size_t>(
            std::partition_point(m_order.begin(), m_order.end(),
                                 [&](RowId row) { return m_store->CompareWithPrepared(row, prepared) <= 0; }) -
            m_order.begin());
    };
    // Bounds found for the same order and the same values are taken again.
    const auto bounds = [&](CachedBounds& cache, const std::vector<Value>& start, const std::vector<Value>& end) {
        // The end values are not compared: a link uses the same values for both ends, and SetRange
        // drops the cache itself.
        if (!cache.valid || cache.orderVersion != m_orderVersion || cache.values != start)
        {
            cache.lo = lowerOf(start);
            cache.hi = upperOf(end);
            cache.values = start;
            cache.orderVersion = m_orderVersion;
            cache.valid = true;
        }
        // Link and range both apply, so the later start and the earlier end count: 10 to 20 and 15
        // to 30 leave 15 to 20.
        lo = std::max(lo, cache.lo);
        hi = std::min(hi, cache.hi);
    };
    if (m_master != nullptr)
    {
        const std::vector<Value> link = MasterLinkValues();
        // Without a master record the window is empty instead of showing all rows.
        if (link.empty())
            hi = lo;
        else
            bounds(m_linkBounds, link, link);
    }
    if (m_rangeActive)
        bounds(m_rangeBounds, m_rangeStart, m_rangeEnd);
    m_lo = lo;
    // Parts that do not meet, such as 2 to 5 and 7 to 9, would give the start 7 and the end 5. The
    // end is lifted to 7, an empty window, because RecordCount subtracts the unsigned bounds and
    // SyncCursor clamps between them.
    m_hi = std::max(lo, hi);
    m_boundsValid = true;
}

std::size_t Table::Lo() const
{
    UpdateBounds();
    return m_lo;
}

std::size_t Table::Hi() const
{
    UpdateBounds();
    return m_hi;
}

void Table::SetIndexFieldNames(std::string names)
{
    // On a closed table the names are only kept; Open resolves them.
    if (m_store == nullptr)
    {
        m_indexFieldNames = std::move(names);
        return;
    }
    CheckBrowseMode();
    // Resolved before anything is changed, so that an unknown name leaves the old index in place.
    std::vector<int> fields = ResolveFields(names);
    m_indexFieldNames = std::move(names);
    m_indexFields = std::move(fields);
    UpdateKeyFields();
    // The range's values belonged to the fields of the old index.
    m_rangeActive = false;
    BuildOrder();
    m_current = kNoRow;
    First();
}

// Shows only the rows whose key lies from start to end, both included. Either bound may name just
// the leading key fields: {5} to {5} on a key of two fields shows every row whose first field is
// 5.
void Table::SetRange(const std::vector<Value>& start, const std::vector<Value>& end)
{
    RequireActive();
    CheckBrowseMode();
    const std::vector<int>& key = KeyFields();
    if (key.empty())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "A range needs an index: " + m_store->Path());
    if (start.size() > key.size() || end.size() > key.size())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "A range names more fields than the index has: " + m_store->Path());
    m_rangeStart.clear();
    m_rangeEnd.clear();
    for (std::size_t i = 0; i < start.size(); ++i)
        m_rangeStart.push_back(CoerceValue(key[i], start[i]));
    for (std::size_t i = 0; i < end.size(); ++i)
        m_rangeEnd.push_back(CoerceValue(key[i], end[i]));
    m_rangeActive = true;
    // UpdateBounds compares the start values only, so a new end with the same start would
    // otherwise get the old bounds.
    m_rangeBounds.valid = false;
    MarkChanged();
    m_current = kNoRow;
    First();
}

void Table::CancelRange()
{
    RequireActive();
    CheckBrowseMode();
    m_rangeActive = false;
    MarkChanged();
    // The current record stays current; only its place and the wider window are worked out again.
    m_cursorValid = false;
}

void Table::SetMasterSource(Table* master, std::string masterFields)
{
    // Leaves the former master's list first, so that its moves no longer refresh this table.
    if (m_master != nullptr)
    {
        auto& details = m_master->m_details;
        details.erase(std::remove(details.begin(), details.end(), this), details.end());
    }
    m_master = master;
    m_masterFields = std::move(masterFields);
    // The field names may have changed even if the master has not, so they are resolved again.
    m_masterFieldsStore = nullptr;
    if (m_master != nullptr)
        m_master->m_details.push_back(this);
    RefreshFromMaster();
}

void Table::DetachDetails()
{
    for (Table* detail : m_details)
        detail->m_master = nullptr;
    m_details.clear();
}

void Table::RefreshFromMaster()
{
    if (m_store == nullptr)
        return;
    // A changed record of the detail is posted, and an untouched one cancelled, before other rows
    // come into view. First then passes the refresh on to this table's own details.
    CheckBrowseMode();
    MarkChanged();
    m_current = kNoRow;
    First();
}

// ----------------------------------------------------------------------------------------------------------------
// Navigation

void Table::SyncCursor() const
{
    if (m_cursorValid)
        return;
    UpdateBounds();
    // Reading a value may have to settle the cursor first, so this const method sets m_current
    // through a pointer that is not const.
    auto* self = const_cast<Table*>(this);
    if (m_current != kNoRow)
    {
        if (const auto position = FindInOrder(m_current); position && *position >= m_lo && *position < m_hi)
        {
            m_position = *position;
            m_cursorValid = true;
            return;
        }
        // The record left the visible range: the nearest visible record becomes current.
        const std::size_t position = std::clamp(OrderLowerBound(m_current), m_lo, m_hi);
        // With the window from place 1 up to 3, a current row at place 0 gives way to the row at
        // place 1, and one at place 3 or later to the row at place 2, the last visible one.
        self->m_current = kNoRow;
        if (position < m_hi)
            self->m_current = m_order[position];
        else if (m_hi > m_lo)
            self->m_current = m_order[m_hi - 1];
    }
    else if (m_lo < m_hi)
        self->m_current = m_order[m_lo];
    // The row was just taken from m_order, so the search finds it.
    m_position = m_current == kNoRow ? m_lo : static_cast<std::size_t>(*FindInOrder(m_current));
    m_cursorValid = true;
}

// Takes a place in the whole order, not one counted from the window's start; no place means no
// current record. Callers set m_bof and m_eof afterwards, as those depend on the kind of move.
void Table::MoveTo(std::optional<std::size_t> position)
{
    if (position && *position < m_order.size())
    {
        m_current = m_order[*position];
        m_position = *position;
    }
    else
    {
        m_current = kNoRow;
        m_position = Lo();
    }
    m_cursorValid = true;
    AfterScroll();
}

void Table::AfterScroll()
{
    for (Table* detail : m_details)
        detail->RefreshFromMaster();
}

void Table::First()
{
    RequireActive();
    CheckBrowseMode();
    // Read after CheckBrowseMode, because posting a pending record can change the window.
    const bool empty = Lo() == Hi();
    MoveTo(empty ? std::nullopt : std::optional<std::size_t>(Lo()));
    m_bof = true;
    m_eof = empty;
}

void Table::Last()
{
    RequireActive();
    CheckBrowseMode();
    const bool empty = Lo() == Hi();
    MoveTo(empty ? std::nullopt : std::optional<std::size_t>(Hi() - 1));
    m_eof = true;
    m_bof = empty;
}

// m_eof turns true on the call that finds no further record, and the cursor stays on the last one.
// With two records, the first Next reaches the second with m_eof false, and the next call sets it.
// A loop that runs until the end therefore sees the last record too.
void Table::Next()
{
    RequireActive();
    CheckBrowseMode();
    SyncCursor();
    if (m_current == kNoRow)
    {
        m_bof = m_eof = true;
        return;
    }
    if (m_position + 1 < Hi())
    {
        MoveTo(m_position + 1);
        m_bof = m_eof = false;
    }
    else
        m_eof = true;
}

void Table::Prior()
{
    RequireActive();
    CheckBrowseMode();
    SyncCursor();
    if (m_current == kNoRow)
    {
        m_bof = m_eof = true;
        return;
    }
    // The mirror of Next: at the first record the cursor stays and only m_bof is set.
    if (m_position > Lo())
    {
        MoveTo(m_position - 1);
        m_bof = m_eof = false;
    }
    else
        m_bof = true;
}

// Returns how far the cursor really went, negative for moves back. From the first of five records
// MoveBy(10) moves four times, the fifth Next sets m_eof, and the result is 4.
int Table::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !m_eof)
    {
        Next();
        if (!m_eof)
            ++moved;
        --distance;
    }
    while (distance < 0 && !m_bof)
    {
        Prior();
        if (!m_bof)
            --moved;
        ++distance;
    }
    return moved;
}

bool Table::IsEmpty() const
{
    RequireActive();
    return Lo() == Hi();
}

int Table::RecordCount() const
{
    RequireActive();
    return static_cast<int>(Hi() - Lo());
}

int Table::RecNo() const
{
    RequireActive();
    if (m_state == DataSetState::dsInsert)
        return 0;
    SyncCursor();
    if (m_current == kNoRow)
        return 0;
    // Where deleted records are kept, the number is the record's own place in the file, hidden
    // ones included, so row 4 is record 5. Elsewhere it counts from the start of the window. A new
    // or missing record has the number 0.
    if (m_store->KeepsDeletedRecords())
        return static_cast<int>(m_current) + 1;
    return static_cast<int>(m_position - m_lo) + 1;
}

void Table::SetRecNo(int recNo)
{
    RequireActive();
    CheckBrowseMode();
    if (Lo() == Hi())
        return;
    std::size_t position = 0;
    if (m_store->KeepsDeletedRecords())
    {
        // A record number names a record of the file; a hidden one gives way to the next visible one.
        const std::size_t count = m_store->Count();
        // Numbers outside the file are pulled to its first or last record. The window is not empty
        // here, so the count is at least 1.
        const std::size_t wanted = static_cast<std::size_t>(std::clamp(recNo, 1, static_cast<int>(count))) - 1;
        // Without deleted or hidden records the record stands at its own place in the order: a lookup per record
        // (an attribute read of each of a layer's objects) then needs no search.
        const RowId row = static_cast<RowId>(wanted);
        // With record 2 of five hidden, the order is 0, 2, 3, 4. For number 2 the wanted row is 1,
        // but place 1 holds row 2, so the search runs and also ends at place 1, which is record 3.
        // With index fields, a row that is not in the order gives the window's start instead.
        if (m_indexFields.empty())
            position = wanted < m_order.size() && m_order[wanted] == row ? wanted : OrderLowerBound(row);
        else
            position = FindInOrder(row).value_or(Lo());
    }
    else
        position = Lo() + static_cast<std::size_t>(std::max(recNo, 1)) - 1;
    // A link or a range may leave the place outside the window, so the nearest end is taken.
    position = std::clamp(position, Lo(), Hi() - 1);
    MoveTo(position);
    m_bof = m_eof = false;
}

int Table::IndexFieldCount() const
{
    RequireActive();
    return static_cast<int>(KeyFields().size());
}

// Searches the visible window for the first row whose leading key fields equal the given values.
// When there is none the cursor stays where it is, whereas FindNearest moves it.
bool Table::FindKey(const std::vector<Value>& key)
{
    RequireActive();
    CheckBrowseMode();
    const std::vector<int>& fields = KeyFields();
    if (fields.empty() || key.size() > fields.size() || key.empty())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "The key does not match the index: " + m_store->Path());
    std::vector<Value> bound;
    for (std::size_t i = 0; i < key.size(); ++i)
        bound.push_back(CoerceValue(fields[i], key[i]));
    const auto begin = m_order.begin() + static_cast<std::ptrdiff_t>(Lo());
    const auto end = m_order.begin() + static_cast<std::ptrdiff_t>(Hi());
    const RecordStore::PreparedKey prepared = m_store->PrepareKey(fields, bound);
    const auto it =
        std::partition_point(begin, end, [&](RowId row) { return m_store->CompareWithPrepared(row, prepared) < 0; });
    // The search stops at the first row not below the key, which need not be equal: among 1, 3 and
    // 5 the key 4 stops at 5 and is not found.
    if (it == end || m_store->CompareWithPrepared(*it, prepared) != 0)
        return false;
    MoveTo(static_cast<std::size_t>(it - m_order.begin()));
    m_bof = m_eof = false;
    return true;
}

void Table::FindNearest(const std::vector<Value>& key)
{
    RequireActive();
    CheckBrowseMode();
    const std::vector<int>& fields = KeyFields();
    if (fields.empty() || key.size() > fields.size() || key.empty())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "The key does not match the index: " + m_store->Path());
    std::vector<Value> bound;
    for (std::size_t i = 0; i < key.size(); ++i)
        bound.push_back(CoerceValue(fields[i], key[i]));
    const auto begin = m_order.begin() + static_cast<std::ptrdiff_t>(Lo());
    const auto end = m_order.begin() + static_cast<std::ptrdiff_t>(Hi());
    const RecordStore::PreparedKey prepared = m_store->PrepareKey(fields, bound);
    const auto it =
        std::partition_point(begin, end, [&](RowId row) { return m_store->CompareWithPrepared(row, prepared) < 0; });
    if (begin == end)
    {
        MoveTo(std::nullopt);
        m_bof = m_eof = true;
        return;
    }
    // Among the keys 1, 3 and 5, the key 4 leads to 5. The key 9 lies past them all, so the last
    // row becomes current and m_eof reports that nothing as large was found.
    const bool past = it == end;
    MoveTo(static_cast<std::size_t>((past ? end - 1 : it) - m_order.begin()));
    m_bof = false;
    m_eof = past;
}

// Reads the visible rows one after another, so it works on any fields without an index, at a cost
// that grows with the number of rows. The first match becomes current; without one the cursor does
// not move.
bool Table::Locate(std::string_view fieldNames, const std::vector<Value>& values, LocateOptions options)
{
    RequireActive();
    const std::vector<int> fields = ResolveFields(fieldNames);
    if (fields.size() != values.size() || fields.empty())
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "Locate needs one value for each field: " + m_store->Path());
    // Comes after the checks, so a wrong call does not post the pending record.
    CheckBrowseMode();
    std::vector<Value> keys;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const FieldType type = m_store->Fields()[static_cast<std::size_t>(fields[i])].type;
        // Both lists run parallel to the fields; the one that a field does not use gets an empty
        // entry, so that index i fits in each. What is searched for is folded and converted once,
        // before the rows are read.
        if (IsTextType(type))
        {
            std::string text = values[i].GetKind() == Value::Kind::Text ? values[i].Text()
                                                                        : DisplayText(values[i], FieldType::ftFloat);
            texts.push_back(options.caseInsensitive ? platform::FoldFileNameCase(text) : text);
            keys.emplace_back();
        }
        else
        {
            texts.emplace_back();
            keys.push_back(CoerceValue(fields[i], values[i]));
        }
    }
    for (std::size_t position = Lo(); position < Hi(); ++position)
    {
        const RowId row = m_order[position];
        bool match = true;
        for (std::size_t i = 0; i < fields.size() && match; ++i)
        {
            const FieldType type = m_store->Fields()[static_cast<std::size_t>(fields[i])].type;
            const Value value = m_store->Read(row, fields[i]);
            if (IsTextType(type))
            {
                const std::string text =
                    options.caseInsensitive ? platform::FoldFileNameCase(value.Text()) : value.Text();
                // A partial key matches the beginning of the text, so "Nov" finds "Novotny", and
                // an empty text matches every row. Fields that are not text must be equal even
                // then.
                match = options.partialKey ? text.compare(0, texts[i].size(), texts[i]) == 0 : text == texts[i];
            }
            else
                match = CompareValues(value, keys[i], m_store->TextCollation()) == 0;
        }
        if (match)
        {
            MoveTo(position);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

Bookmark Table::GetBookmark() const
{
    RequireActive();
    SyncCursor();
    if (m_current == kNoRow)
        return {};
    // The bookmark holds the store and the row id, not a place, so it stays usable when the order
    // changes, and also in another table that shares the store.
    return {m_store, m_current, true};
}

bool Table::BookmarkValid(const Bookmark& bookmark) const
{
    // The store is compared first, because a row id means something only in its own store, and
    // liveness is checked before the row is looked up.
    if (m_store == nullptr || !bookmark.valid || bookmark.store != m_store || !m_store->IsLive(bookmark.row) ||
        !Visible(bookmark.row))
        return false;
    // A live record outside the present link or range does not count as valid either.
    const auto position = FindInOrder(bookmark.row);
    return position && *position >= Lo() && *position < Hi();
}

void Table::GotoBookmark(const Bookmark& bookmark)
{
    RequireActive();
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "Record not found: " + m_store->Path());
    MoveTo(FindInOrder(bookmark.row));
    m_bof = m_eof = false;
}

// ----------------------------------------------------------------------------------------------------------------
// Editing

Value Table::CurrentValue(int field) const
{
    RequireActive();
    // During an edit the values come from the buffer, so event handlers and linked details see
    // what has been set but not yet posted.
    if (m_state == DataSetState::dsEdit || m_state == DataSetState::dsInsert)
        return m_buffer[static_cast<std::size_t>(field)];
    SyncCursor();
    if (m_current == kNoRow)
        return {};
    return m_store->Read(m_current, field);
}

std::optional<std::string> Table::CurrentNumberNotRead(int field) const
{
    RequireActive();
    // A value in the buffer is no longer the text in the file, so there is nothing to report
    // during an edit.
    if (m_state == DataSetState::dsEdit || m_state == DataSetState::dsInsert)
        return std::nullopt;
    SyncCursor();
    const auto* store = dynamic_cast<const DbfStore*>(m_store);
    if (m_current == kNoRow || !store)
        return std::nullopt;
    return store->NumberNotReadAt(m_current, field);
}

void Table::SetFieldValue(int field, const Value& value)
{
    RequireActive();
    if (m_state != DataSetState::dsEdit && m_state != DataSetState::dsInsert)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "Table is not in edit or insert mode: " + m_store->Path());
    // Converted before the field is marked, so a value that is refused leaves the record as it
    // was.
    m_buffer[static_cast<std::size_t>(field)] = CoerceValue(field, value);
    m_changed[static_cast<std::size_t>(field)] = true;
    m_modified = true;
}

void Table::StartEdit(DataSetState state)
{
    if (m_readOnly || !m_store->Writable())
        throw platform::Named<DbError>(platform::ErrorKind::NoPermission, m_store->Path(),
                                       "Table is read only: " + m_store->Path());
    const std::size_t count = m_store->Fields().size();
    // An edit copies the whole record over these nulls below; a new record starts from them.
    m_buffer.assign(count, Value());
    m_changed.assign(count, false);
    m_modified = false;
    if (state == DataSetState::dsEdit)
        for (std::size_t i = 0; i < count; ++i)
            m_buffer[i] = m_store->Read(m_current, static_cast<int>(i));
    else if (m_master != nullptr)
    {
        // A new record of a detail table belongs to the master's current record.
        const std::vector<Value> link = MasterLinkValues();
        const std::vector<int>& key = KeyFields();
        for (std::size_t i = 0; i < link.size() && i < key.size(); ++i)
        {
            // The link values count as changed, but m_modified stays false: a new record in which
            // nothing else was set is cancelled by CheckBrowseMode instead of posted.
            m_buffer[static_cast<std::size_t>(key[i])] = link[i];
            m_changed[static_cast<std::size_t>(key[i])] = true;
        }
    }
    // Set last, so that a failure while reading the record or the link leaves the table in browse
    // state.
    m_state = state;
}

void Table::Edit()
{
    RequireActive();
    if (m_state == DataSetState::dsEdit || m_state == DataSetState::dsInsert)
        return;
    SyncCursor();
    if (m_current == kNoRow)
    {
        // With no record to edit a new one is begun, and the insert events fire instead of the
        // edit events.
        Append();
        return;
    }
    Fire(m_events.beforeEdit, *this);
    StartEdit(DataSetState::dsEdit);
    Fire(m_events.afterEdit, *this);
}

void Table::Append()
{
    RequireActive();
    // A changed record still open is posted first, so several records can be appended in a row
    // without a Post between them. The current row is kept during the insert, and Cancel returns
    // to it.
    CheckBrowseMode();
    Fire(m_events.beforeInsert, *this);
    StartEdit(DataSetState::dsInsert);
    Fire(m_events.afterInsert, *this);
}

void Table::Insert()
{
    // The key, or the place in the file, decides where a record stands, so inserting at the cursor
    // would make no difference.
    Append();
}

// Writes the buffer to the store. If the store raises, the state and the buffer are still there,
// so the record can be corrected and posted again.
void Table::Post()
{
    RequireActive();
    if (m_state != DataSetState::dsInsert && m_state != DataSetState::dsEdit)
        return;
    // The handler may still set fields. It may also end the edit itself, which is why the state is
    // looked at again below.
    Fire(m_events.beforePost, *this);
    m_store->SetLossyText(m_lossyText);
    if (m_state == DataSetState::dsInsert)
    {
        const RowId row = m_store->Insert(m_buffer);
        m_current = row;
    }
    else if (m_state == DataSetState::dsEdit)
    {
        // An edit in which no field was set writes nothing.
        if (std::find(m_changed.begin(), m_changed.end(), true) != m_changed.end())
            m_store->Update(m_current, m_buffer, m_changed);
    }
    else
        return;
    m_state = DataSetState::dsBrowse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    // The record may have moved under a new key or left the range; SyncCursor finds its new place
    // or takes the nearest visible record.
    m_cursorValid = false;
    SyncCursor();
    m_bof = m_eof = false;
    AfterScroll();
    Fire(m_events.afterPost, *this);
}

void Table::Cancel()
{
    RequireActive();
    if (m_state != DataSetState::dsEdit && m_state != DataSetState::dsInsert)
        return;
    m_state = DataSetState::dsBrowse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
}

// Drops a record still being inserted without touching the file. Changes to an existing record are
// cancelled first, so they are not written just before it is removed.
void Table::Delete()
{
    RequireActive();
    if (m_state == DataSetState::dsInsert)
    {
        Cancel();
        return;
    }
    Cancel();
    SyncCursor();
    if (m_current == kNoRow)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, m_store->Path(),
                                       "Cannot delete from an empty table: " + m_store->Path());
    if (m_readOnly || !m_store->Writable())
        throw platform::Named<DbError>(platform::ErrorKind::NoPermission, m_store->Path(),
                                       "Table is read only: " + m_store->Path());
    m_store->Remove(m_current);
    // The store's notice has already moved m_current to a neighbour in RowRemoving; its place is
    // found again here.
    m_cursorValid = false;
    SyncCursor();
    // Both flags are set only when no record is left.
    m_bof = m_eof = m_current == kNoRow;
    AfterScroll();
}

// Keeps the rule that the cursor does not leave an open edit: a changed record is posted and an
// untouched one cancelled. Post may raise, and the move that asked for this then does not happen.
void Table::CheckBrowseMode()
{
    if (m_state != DataSetState::dsEdit && m_state != DataSetState::dsInsert)
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void Table::FlushBuffers()
{
    RequireActive();
    CheckBrowseMode();
    FlushStore();
}

// Unlike FlushBuffers, it leaves an open edit alone: what was posted is flushed, and the buffer
// stays unposted.
void Table::SaveChanges()
{
    RequireActive();
    FlushStore();
}

void Table::FlushStore()
{
    // Inside a DeferredFlushes scope the request is only noted, and the session flushes the store
    // once when the scope ends.
    if (m_session->FlushesDeferred())
        m_session->DeferFlush(*m_store);
    else
        m_store->Flush();
}

// ----------------------------------------------------------------------------------------------------------------
// dBase

void Table::SetShowDeleted(bool show)
{
    // On a closed table only the wish is kept; the next Open builds its order by it.
    m_showDeleted = show;
    if (m_store == nullptr)
        return;
    CheckBrowseMode();
    BuildOrder();
    m_current = kNoRow;
    First();
}

bool Table::IsDeleted() const
{
    RequireActive();
    SyncCursor();
    return m_current != kNoRow && m_store->IsDeleted(m_current);
}

void Table::Undelete()
{
    RequireActive();
    CheckBrowseMode();
    SyncCursor();
    auto* store = dynamic_cast<DbfStore*>(m_store);
    // Only dBase stores can bring a record back; on other tables the call does nothing.
    if (store == nullptr || m_current == kNoRow)
        return;
    if (m_readOnly)
        throw platform::Named<DbError>(platform::ErrorKind::NoPermission, m_store->Path(),
                                       "Table is read only: " + m_store->Path());
    store->Undelete(m_current);
}

NumbersNotRead Table::FindNumbersNotRead(std::size_t keep) const
{
    RequireActive();
    const auto* store = dynamic_cast<const DbfStore*>(m_store);
    // Tables of other formats give an empty report.
    return store ? store->FindNumbersNotRead(keep) : NumbersNotRead{};
}

int Table::PhysicalRecordCount() const
{
    RequireActive();
    // Counts every record the store holds, also those that a link, a range or the deleted mark
    // hides, whereas RecordCount counts the visible window.
    return static_cast<int>(m_store->Count());
}

// ----------------------------------------------------------------------------------------------------------------
// Whole tables

void Table::CreateTable(const std::vector<FieldDef>& fields, const std::vector<std::string>& primaryKey)
{
    RequireInactive("create");
    const std::string path = FilePath();
    // This table is closed, but another one of the session may have the same file open.
    if (m_session->IsOpen(path))
        throw TableBusy("Tabulka \"" + path + "\" je právě otevřena jinde v programu.");
    if (IsDBase())
    {
        if (!primaryKey.empty())
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "dBase tables have no primary key: " + path);
        CreateDbfTable(path, fields);
        return;
    }
    // A Paradox primary key is made of the leading fields, in their order.
    for (std::size_t i = 0; i < primaryKey.size(); ++i)
        if (i >= fields.size() || !SameName(fields[i].name, primaryKey[i]))
            throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                           "The primary key must be the leading fields of the table (" + primaryKey[i] +
                                               "): " + path);
    // Names that differ only in letter case clash, since FindField could not tell them apart.
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (SameName(fields[i].name, fields[j].name))
                throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, path,
                                               "Field " + fields[i].name + " is defined twice: " + path);
    // The key is known to be the leading fields by now, so their number describes it: a key of A
    // and B in a table of A, B and C is passed as 2.
    CreateParadoxTable(path, fields, static_cast<int>(primaryKey.size()));
}

void Table::EmptyTable()
{
    // An open table is emptied through its own store, even when it is shared. A closed one is
    // opened exclusively for the purpose, which is refused while another table has the file open.
    if (m_store != nullptr)
    {
        CheckBrowseMode();
        if (m_readOnly)
            throw platform::Named<DbError>(platform::ErrorKind::NoPermission, m_store->Path(),
                                           "Table is read only: " + m_store->Path());
        m_store->RemoveAll();
        return;
    }
    if (!Exists())
        throw platform::Named<DbError>(platform::KindOfUnopenable(FilePath(), platform::ErrorKind::NotFound),
                                       FilePath(), "Table does not exist: " + FilePath());
    RecordStore& store =
        m_session->AcquireStore(FilePath(), IsDBase() ? Session::StoreKind::DBase : Session::StoreKind::Paradox, true);
    try
    {
        store.RemoveAll();
    }
    catch (...)
    {
        // The store is given back on this path too, or the file would stay open exclusively in the
        // session.
        m_session->ReleaseStore(store);
        throw;
    }
    m_session->ReleaseStore(store);
}

void Table::DeleteTable()
{
    RequireInactive("delete");
    const std::string path = FilePath();
    if (m_session->IsOpen(path))
        throw TableBusy("Tabulka \"" + path + "\" je právě otevřena jinde v programu.");
    std::error_code error;
    if (!fs::remove(path, error))
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
                                       "Cannot delete table: " + path);
    // The companion files go after the table itself, and a missing one is no error, as not every
    // table has them.
    for (const char* extension : IsDBase() ? std::vector<const char*>{".DBT"} : std::vector<const char*>{".PX", ".MB"})
        RemoveQuietly(CompanionPath(path, extension));
}

void Table::AddFields(const std::vector<FieldDef>& fields)
{
    RequireInactive("restructure");
    if (!Exists())
        throw platform::Named<DbError>(platform::KindOfUnopenable(FilePath(), platform::ErrorKind::NotFound),
                                       FilePath(), "Table does not exist: " + FilePath());
    std::vector<FieldDef> defs;
    {
        // The probe holds the file exclusively; the block ends before the restructuring, which
        // must acquire the same file exclusively itself.
        Table probe(*m_session);
        probe.SetDatabaseName(m_databaseName);
        probe.SetTableName(m_tableName);
        probe.SetTableType(m_tableType);
        probe.SetExclusive(true);
        probe.Open();
        defs = probe.FieldDefs();
    }
    for (const FieldDef& field : fields)
    {
        for (const FieldDef& existing : defs)
            if (SameName(existing.name, field.name))
                throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, FilePath(),
                                               "Field " + field.name + " exists already: " + FilePath());
        // Added while the loop runs, so that two new fields of the same name clash as well. New
        // fields go to the end, which leaves the leading key fields in place.
        defs.push_back(field);
    }
    if (IsDBase())
        RestructureDBase(defs);
    else
        RestructureParadox(defs);
}

void Table::WidenField(std::string_view name, int size)
{
    RequireInactive("restructure");
    if (!Exists())
        throw platform::Named<DbError>(platform::KindOfUnopenable(FilePath(), platform::ErrorKind::NotFound),
                                       FilePath(), "Table does not exist: " + FilePath());
    std::vector<FieldDef> defs;
    {
        Table probe(*m_session);
        probe.SetDatabaseName(m_databaseName);
        probe.SetTableName(m_tableName);
        probe.SetTableType(m_tableType);
        probe.SetExclusive(true);
        probe.Open();
        defs = probe.FieldDefs();
    }
    const auto it =
        std::find_if(defs.begin(), defs.end(), [&](const FieldDef& def) { return SameName(def.name, name); });
    if (it == defs.end())
        throw platform::Named<DbError>(platform::ErrorKind::NotThisFormat, FilePath(),
                                       "Field '" + std::string(name) + "' not found: " + FilePath());
    // Text can grow in both formats, numbers only in dBase files, where they are stored as digits.
    const bool widenable =
        it->type == FieldType::ftString || (IsDBase() && (IsIntegerType(it->type) || IsFloatType(it->type)));
    if (!widenable || size < it->size)
        throw platform::Named<DbError>(platform::ErrorKind::ProgramFault, FilePath(),
                                       "Field " + it->name + " cannot be widened to " + std::to_string(size) + ": " +
                                           FilePath());
    it->size = size;
    if (IsDBase())
        RestructureDBase(defs);
    else
        RestructureParadox(defs);
}

// Copies the records as raw bytes, field by field, into a new file with the wanted layout, so
// existing values are neither decoded nor converted. The old file is not replaced until the new
// one is complete.
void Table::RestructureParadox(const std::vector<FieldDef>& defs)
{
    const std::string path = FilePath();
    const std::string temporary = TemporaryPath(path);
    const std::string temporaryIndex = CompanionPath(temporary, ".PX");
    RecordStore& acquired = m_session->AcquireStore(path, Session::StoreKind::Paradox, true);
    auto& old = dynamic_cast<ParadoxStore&>(acquired);
    std::string indexPath;
    try
    {
        const std::vector<paradox::RawField>& oldFields = old.Header().fields;
        std::vector<paradox::RawField> fields;
        // For each new field this holds the position of the old one it comes from, or -1 for an
        // added field.
        std::vector<int> source;
        for (const FieldDef& def : defs)
        {
            const auto it = std::find_if(oldFields.begin(), oldFields.end(),
                                         [&](const paradox::RawField& raw) { return SameName(raw.name, def.name); });
            if (it == oldFields.end())
            {
                fields.push_back(paradox::FromFieldDef(def, path));
                source.push_back(-1);
                continue;
            }
            // A field that stays keeps its description from the file, and only a text field may
            // get longer.
            paradox::RawField raw = *it;
            if (raw.type == paradox::kAlpha && def.size > raw.sizeByte)
            {
                // The size is held in one byte, so a wish for 300 gives 255.
                raw.sizeByte = static_cast<std::uint8_t>(std::min(def.size, 255));
                raw.length = raw.sizeByte;
            }
            fields.push_back(raw);
            source.push_back(static_cast<int>(it - oldFields.begin()));
        }
        std::vector<int> oldOffsets;
        int offset = 0;
        for (const paradox::RawField& raw : oldFields)
        {
            // Each field starts where the ones before it end: lengths of 10, 4 and 8 give the
            // offsets 0, 10 and 14.
            oldOffsets.push_back(offset);
            offset += raw.length;
        }
        // A file that names no code page is written with 1250.
        const int codePageNumber = old.Header().codePageNumber == 0 ? 1250 : old.Header().codePageNumber;
        pxlib::CreateTableFile(temporary, fields, old.KeyFieldCount(), codePageNumber, old.Password(),
                               old.Header().TextCodePage(), fs::path(path).stem().string());
        {
            // The new store lives in a block of its own, so it is closed before its file is
            // renamed.
            const std::unique_ptr<ParadoxStore> fresh = ParadoxStore::Open(temporary, *m_session, true);
            for (std::size_t position = 0; position < old.Count(); ++position)
            {
                const std::span<const std::uint8_t> record = old.RawRecord(old.RowAt(position));
                std::vector<std::uint8_t> copy;
                for (std::size_t i = 0; i < fields.size(); ++i)
                {
                    const std::size_t start = copy.size();
                    // The room is filled with zeros first, which Paradox reads as blank. A text
                    // widened from 10 to 20 gets its 10 old bytes and 10 zeros, and an added field
                    // stays all zeros.
                    copy.resize(start + static_cast<std::size_t>(fields[i].length), 0);
                    if (source[i] < 0)
                        continue;
                    const auto& from = oldFields[static_cast<std::size_t>(source[i])];
                    std::copy_n(record.begin() + oldOffsets[static_cast<std::size_t>(source[i])], from.length,
                                copy.begin() + static_cast<std::ptrdiff_t>(start));
                }
                fresh->InsertRaw(copy);
            }
            fresh->Flush();
        }
        // Taken while the old store is still held, because the index is renamed after its release.
        indexPath = old.IndexPath();
    }
    catch (...)
    {
        // Only the temporary files were written so far, so removing them leaves the table as it
        // was.
        m_session->ReleaseStore(acquired);
        RemoveQuietly(temporary);
        RemoveQuietly(temporaryIndex);
        throw;
    }
    // Read before the release, after which the store may no longer exist.
    const bool keyed = old.KeyFieldCount() > 0;
    m_session->ReleaseStore(acquired);
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
                                       "Cannot replace table file: " + path);
    // A table with a key has its new index moved to where the old one lay; without a key there is
    // none to keep.
    if (keyed)
        fs::rename(temporaryIndex, indexPath, error);
    else
        RemoveQuietly(temporaryIndex);
    if (error)
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                       indexPath, "Cannot replace the primary index: " + indexPath);
}

// Unlike the Paradox way it reads and inserts values, so numbers are written anew in the width of
// their new fields.
void Table::RestructureDBase(const std::vector<FieldDef>& defs)
{
    const std::string path = FilePath();
    const std::string temporary = TemporaryPath(path);
    const std::string temporaryMemo = CompanionPath(temporary, ".DBT");
    RecordStore& acquired = m_session->AcquireStore(path, Session::StoreKind::DBase, true);
    try
    {
        std::vector<int> source;
        for (const FieldDef& def : defs)
        {
            const auto& oldFields = acquired.Fields();
            const auto it = std::find_if(oldFields.begin(), oldFields.end(),
                                         [&](const FieldDef& old) { return SameName(old.name, def.name); });
            // As above, -1 marks an added field, which is filled with null.
            source.push_back(it == oldFields.end() ? -1 : static_cast<int>(it - oldFields.begin()));
        }
        CreateDbfTable(temporary, defs);
        const std::unique_ptr<DbfStore> fresh = DbfStore::Open(temporary, true);
        // Restructuring keeps every record, as it did before texts that do not fit raised.
        fresh->SetLossyText(true);
        for (std::size_t row = 0; row < acquired.Count(); ++row)
        {
            std::vector<Value> values;
            for (int from : source)
                values.push_back(from < 0 ? Value() : acquired.Read(static_cast<RowId>(row), from));
            const RowId added = fresh->Insert(values);
            // Deleted records are copied and then marked deleted again, so the record numbers stay
            // the same as in the old file.
            if (acquired.IsDeleted(static_cast<RowId>(row)))
                fresh->Remove(added);
        }
        fresh->Flush();
    }
    catch (...)
    {
        m_session->ReleaseStore(acquired);
        RemoveQuietly(temporary);
        RemoveQuietly(temporaryMemo);
        throw;
    }
    m_session->ReleaseStore(acquired);
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error)
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
                                       "Cannot replace table file: " + path);
    // The memo file is renamed only if the new table has one; otherwise the error is still clear
    // from the table's own rename.
    if (fs::exists(temporaryMemo))
        fs::rename(temporaryMemo, CompanionPath(path, ".DBT"), error);
    if (error)
        throw platform::Named<DbError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
                                       "Cannot replace the memo file of: " + path);
}

} // namespace platform::db
