/*
 * Gives paged element classes one cursor interface over three kinds of source. A Paradox or dBase
 * table stays open, and each cursor call goes to the table layer. A text table or an SQL result is
 * instead copied whole into memory when it is opened, so its cursor is only a row index with an
 * end flag. Callers get either kind through the three open functions at the end. They walk it with
 * First, MoveBy and Eof, and can bracket a search with SaveMark and RestoreMark to return to the
 * row they were on.
 */
#include "persistence/DatabaseDataSets.h"

#include "kernel/CzechCollation.h"
#include "platform/ErrorKind.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/Table.h"
#include "platform/db/TextTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace persistence {

namespace {

using platform::db::FieldType;

// A text table is read whole: larger files are refused rather than filling the memory.
constexpr std::uintmax_t kMaxTextTableBytes = 256u * 1024 * 1024;

/// The bytes a field of that definition takes in the engine's record buffer.
int DataSizeOf(const platform::db::FieldDef& def)
{
    switch (def.type)
    {
    case FieldType::ftString:
        // One byte beyond the declared length for the terminator: a string field of size 10 takes
        // 11.
        return def.size + 1;
    case FieldType::ftSmallint:
    case FieldType::ftBoolean:
        return 2;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
    case FieldType::ftDate:
    case FieldType::ftTime:
        return 4;
    case FieldType::ftLargeint:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftDateTime:
        return 8;
    case FieldType::ftBCD:
        return 34;
    case FieldType::ftBytes:
        return def.size;
    default:
        // Memo and binary fields keep their data outside the record.
        return 0;
    }
}

/** A Paradox or dBase table through the table layer. */
class TableDataSet : public DataSet
{
public:
    TableDataSet(const std::string& folder, const std::string& table, const std::string& indexFieldNames)
    {
        // The source, the read-only mode and the index order are all set before Open, which acts
        // on them.
        m_table.SetDatabaseName(folder);
        m_table.SetTableName(table);
        m_table.SetTableType(platform::db::TableType::ttDefault);
        m_table.SetReadOnly(true);
        m_table.SetIndexFieldNames(indexFieldNames);
        m_table.Open();
        m_table.First();
        // Marking the first row here gives RestoreMark a place to return to even when no caller
        // has saved a mark yet.
        SaveMark();
    }

    int RecordCount() const override { return m_table.RecordCount(); }
    int FieldCount() const override { return m_table.FieldCount(); }
    std::string FieldName(int field) const override
    {
        return m_table.FieldDefs()[static_cast<std::size_t>(field)].name;
    }
    int FieldDataSize(int field) const override
    {
        return DataSizeOf(m_table.FieldDefs()[static_cast<std::size_t>(field)]);
    }
    void First() override { m_table.First(); }
    void MoveBy(int distance) override { m_table.MoveBy(distance); }
    bool Eof() const override { return m_table.Eof(); }
    std::string FieldText(int field) const override
    {
        // An empty table has no current record to read a field from, so the answer is an empty
        // text.
        if (m_table.IsEmpty())
            return {};
        // The cast lets this const method use the table's field access; it only reads the value
        // and leaves the cursor alone.
        return const_cast<platform::db::Table&>(m_table).Fields(field).AsString();
    }
    void SaveMark() override { m_mark = m_table.GetBookmark(); }
    void RestoreMark() override
    {
        // A bookmark the table no longer accepts is ignored, which leaves the cursor where the
        // last search put it.
        if (m_table.BookmarkValid(m_mark))
            m_table.GotoBookmark(m_mark);
    }
    int IndexFieldCount() const override { return m_table.IndexFieldCount(); }
    bool FindKey(const std::vector<std::string>& key) override
    {
        // Key parts are passed as text, in index field order; turning them into the fields' own
        // types is left to the table layer.
        std::vector<platform::db::Value> values(key.begin(), key.end());
        try
        {
            return m_table.FindKey(values);
        }
        catch (const platform::db::DbError&)
        {
            // A key part that is no value of its field names no row.
            return false;
        }
    }

private:
    platform::db::Table m_table;
    platform::db::Bookmark m_mark;
};

/** Rows read whole into memory: a text table or the result of a query. */
class RowsDataSet : public DataSet
{
public:
    RowsDataSet(std::vector<std::string> names, std::vector<int> sizes, std::vector<std::vector<std::string>> rows)
        : m_names(std::move(names)), m_sizes(std::move(sizes)), m_rows(std::move(rows))
    {
        // With no rows the cursor is at the end from the start, so a loop that tests Eof first
        // never runs.
        m_eof = m_rows.empty();
    }

    int RecordCount() const override { return static_cast<int>(m_rows.size()); }
    int FieldCount() const override { return static_cast<int>(m_names.size()); }
    std::string FieldName(int field) const override { return m_names[static_cast<std::size_t>(field)]; }
    int FieldDataSize(int field) const override { return m_sizes[static_cast<std::size_t>(field)]; }
    void First() override
    {
        m_row = 0;
        m_eof = m_rows.empty();
    }
    void MoveBy(int distance) override
    {
        // Without rows the last index would be -1, below the lower bound of 0, and std::clamp
        // requires its bounds in order.
        if (m_rows.empty())
            return;
        const long wanted = static_cast<long>(m_row) + distance;
        const long last = static_cast<long>(m_rows.size()) - 1;
        // The end flag is taken from the unclamped target. With 3 rows and the cursor on row 2,
        // MoveBy(1) wants 3, which is past 2: the flag is set and m_row stays 2. MoveBy(-1) then
        // wants 1, clears the flag and lands on row 1. A move before the first row stops at 0
        // without any flag.
        m_eof = wanted > last;
        m_row = static_cast<std::size_t>(std::clamp(wanted, 0L, last));
    }
    bool Eof() const override { return m_eof; }
    std::string FieldText(int field) const override
    {
        if (m_rows.empty())
            return {};
        return m_rows[m_row][static_cast<std::size_t>(field)];
    }
    void SaveMark() override { m_mark = m_row; }
    void RestoreMark() override
    {
        m_row = std::min(m_mark, m_rows.empty() ? 0 : m_rows.size() - 1);
        // A search may have run to the end, so returning to a marked row must also clear the end
        // flag; only an empty set keeps it.
        m_eof = m_rows.empty();
    }

private:
    // Names, sizes and the cells of a row share one index, the field number.
    std::vector<std::string> m_names;
    std::vector<int> m_sizes;
    std::vector<std::vector<std::string>> m_rows;
    std::size_t m_row = 0;
    std::size_t m_mark = 0;
    bool m_eof = true;
};

/// Text fields take their longest text and the terminating byte.
std::vector<int> TextSizes(std::size_t fields, const std::vector<std::vector<std::string>>& rows)
{
    // Starting at 1 leaves room for the terminator in a column whose texts are all empty. Texts of
    // 3 and 7 bytes give 8.
    std::vector<int> sizes(fields, 1);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < fields && i < row.size(); ++i)
            sizes[i] = std::max(sizes[i], static_cast<int>(row[i].size()) + 1);
    return sizes;
}

} // namespace

int DataSet::FieldIndex(std::string_view name) const
{
    // The scan runs from the left, so when two columns share a name, as a query can produce, the
    // first one wins.
    for (int i = 0; i < FieldCount(); ++i)
        if (kernel::SameText(FieldName(i), name))
            return i;
    return -1;
}

std::unique_ptr<DataSet> OpenTableDataSet(const std::string& folder, const std::string& table,
                                          const std::string& indexFieldNames)
{
    return std::make_unique<TableDataSet>(folder, table, indexFieldNames);
}

std::unique_ptr<DataSet> OpenTextDataSet(const std::string& folder, const std::string& table)
{
    std::filesystem::path path = std::filesystem::path(folder) / table;
    // When no match is found the path stays as given, so the checks below fail on it and the error
    // names it.
    const std::string found = platform::FindCaseInsensitive(path.string()).value_or(path.string());
    // With an error code, file_size reports a missing file here instead of throwing its own
    // exception, and callers see only DbError.
    std::error_code error;
    const auto size = std::filesystem::file_size(found, error);
    if (error || size > kMaxTextTableBytes || !platform::IsRegularFile(found))
        throw platform::Named<platform::db::DbError>(platform::KindOfUnopenable(found, platform::ErrorKind::ReadFailed),
                                                     found, "Cannot read the text table " + found);
    std::ifstream in(found, std::ios::binary);
    if (!in)
        throw platform::Named<platform::db::DbError>(platform::KindOfUnopenable(found, platform::ErrorKind::ReadFailed),
                                                     found, "Cannot open the text table " + found);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::db::TextTable parsed = platform::db::ParseTextTable(bytes, found);
    // Sizes are worked out before the next statement moves the names and rows away.
    std::vector<int> sizes = TextSizes(parsed.fieldNames.size(), parsed.rows);
    return std::make_unique<RowsDataSet>(std::move(parsed.fieldNames), std::move(sizes), std::move(parsed.rows));
}

std::unique_ptr<DataSet> OpenSqlDataSet(const std::string& database, const std::string& sql)
{
    // The connection and statement live only within this function: the rows are copied out as
    // text, so the returned data set does not depend on them.
    platform::db::SqlConnection connection(database, platform::db::SqlConnection::Mode::ReadOnly);
    platform::db::SqlStatement statement = connection.Prepare(sql);
    std::vector<std::string> names;
    for (int i = 0; i < statement.ColumnCount(); ++i)
        names.push_back(statement.ColumnName(i));
    std::vector<std::vector<std::string>> rows;
    // SQLite types belong to values, not columns, so each size grows row by row to the widest
    // value met. A column holding an integer and then the text "abcdef" goes from 1 to 4 to 7; one
    // holding only nulls stays at 1.
    std::vector<int> sizes(names.size(), 1);
    while (statement.Step())
    {
        std::vector<std::string> row;
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
        {
            using Type = platform::db::SqlStatement::ColumnType;
            // The type is read before the text, because in SQLite converting a value to text can
            // change the type reported for it.
            const Type type = statement.GetColumnType(i);
            int& size = sizes[static_cast<std::size_t>(i)];
            if (type == Type::Integer)
                size = std::max(size, 4);
            else if (type == Type::Float)
                size = std::max(size, 8);
            row.push_back(statement.ColumnText(i));
            if (type == Type::Text || type == Type::Blob)
                size = std::max(size, static_cast<int>(row.back().size()) + 1);
        }
        rows.push_back(std::move(row));
    }
    return std::make_unique<RowsDataSet>(std::move(names), std::move(sizes), std::move(rows));
}

} // namespace persistence
