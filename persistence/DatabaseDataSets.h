#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace persistence {

/**
 * The open data set behind a database-backed element class: rows in an order, a cursor on one of them, and the
 * fields of the current row as text. A data set that fails to open raises (platform::db::DbError); once open, the
 * operations do not raise for a cursor at the end (field texts read empty there).
 *
 * One mark keeps a row to come back to (the row the class's `Get` returned last), so searches may move the cursor.
 */
class DataSet
{
public:
    virtual ~DataSet() = default;

    virtual int RecordCount() const = 0;
    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int field) const = 0;
    /// The bytes the field takes in a record buffer, as the engine counted them.
    virtual int FieldDataSize(int field) const = 0;
    /// The field of that name, without regard to case; −1 when there is none.
    int FieldIndex(std::string_view name) const;

    virtual void First() = 0;
    /// Moves the cursor by `distance` rows, stopping at the first and the last.
    virtual void MoveBy(int distance) = 0;
    /// Whether the cursor stands behind the last row (after a step past it, or in an empty data set).
    virtual bool Eof() const = 0;
    /// The value of a field of the current row as text.
    virtual std::string FieldText(int field) const = 0;

    virtual void SaveMark() = 0;
    virtual void RestoreMark() = 0;

    /// The number of fields of the data set's index; 0 for data sets searched row by row.
    virtual int IndexFieldCount() const { return 0; }
    /// A key search on the index with the first `key.size()` index fields; true (the row current) when found.
    virtual bool FindKey(const std::vector<std::string>& key) { return false; }
};

/**
 * A Paradox or dBase table: `folder` and `table` as the engine took them (a table without extension is a Paradox
 * table), opened shared and only for reading; `indexFieldNames` ("KOD;DRUH") orders it and is its index when set.
 */
std::unique_ptr<DataSet> OpenTableDataSet(const std::string& folder, const std::string& table,
                                          const std::string& indexFieldNames);

/// A delimited text table (platform/db/TextTable.h): the file `table` in `folder`, found without regard to case.
std::unique_ptr<DataSet> OpenTextDataSet(const std::string& folder, const std::string& table);

/// The rows of an SQL query run on the SQLite database file `database`, opened only for reading.
std::unique_ptr<DataSet> OpenSqlDataSet(const std::string& database, const std::string& sql);

} // namespace persistence
