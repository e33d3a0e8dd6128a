#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kernel {
struct ElementClass;
}
namespace platform::db {
class Table;
}

/**
 * What the synchronisations of the models with a table share: the rows they read, where their protocol goes,
 * and the checks made before a run starts.
 */
namespace mapmodels::sync {

/// A table walked from its first row to its end; fields are read from the current row by column name.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual std::vector<std::string> ColumnNames() const = 0;
    virtual bool HasColumn(const std::string& column) const;
    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    virtual int RecordCount() const = 0;
    virtual int RecNo() const = 0;
    virtual std::string Text(const std::string& column) const = 0;
    /// Whole numbers; reals rounded, texts read as numbers, anything else 0.
    virtual std::int32_t Integer(const std::string& column) const = 0;
    virtual double Real(const std::string& column) const = 0;
    virtual bool Logical(const std::string& column) const = 0;
    /// A sentence naming the cells of `columns` that are number cells holding no number (they read as blank, 0);
    /// empty when there are none.
    virtual std::string NumbersNotRead(const std::vector<std::string>& columns) const { return {}; }
};

/// The rows of a dBase (.DBF) or Paradox (.DB) file, the driver chosen by the file.
class TableRows : public RowSource
{
public:
    TableRows();
    ~TableRows() override;
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;

    /// Closes any open table and opens the file; false (and closed) when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool Active() const;

    std::vector<std::string> ColumnNames() const override;
    void First() override;
    bool Eof() const override;
    void Next() override;
    int RecordCount() const override;
    int RecNo() const override;
    std::string Text(const std::string& column) const override;
    std::int32_t Integer(const std::string& column) const override;
    double Real(const std::string& column) const override;
    bool Logical(const std::string& column) const override;
    std::string NumbersNotRead(const std::vector<std::string>& columns) const override;

private:
    std::unique_ptr<platform::db::Table> m_table;
};

/// Where a run reports: protocol lines, the dialog's error label, the progress gauge and the message queue.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void Line(const std::string& line) = 0;
    virtual void Status(const std::string& text) = 0;
    virtual void Progress(int /*position*/, int /*maximum*/) {}
    virtual void Pump() {}
};

/// A property of a model element written from a table column.
struct FreePair
{
    std::string property;
    std::string column;
    bool Active() const { return !property.empty() && !column.empty(); }
};

/// The message that stops a run before it starts because a chosen column is not in the table; none when all
/// are (empty names are columns not used).
std::optional<std::string> MissingColumn(const RowSource& rows, const std::vector<std::string>& columns);

/// The message that refuses a free pair whose property holds an element: a table's text would be taken as an
/// element's handle and link the unit to whatever that number names. None when every pair writes a value.
std::optional<std::string> ElementPropertyPair(const kernel::ElementClass& cls, const std::vector<FreePair>& pairs);

/// The problem of a run over `rows` that is not whole: `refused` (the summary of the values the properties refused,
/// may be empty) and the number cells of `columns` that hold no number; none when both are empty.
std::optional<std::string> IncompleteRun(const std::string& tableName, const RowSource& rows,
                                         const std::vector<std::string>& columns, const std::string& refused);

/// "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !"
extern const char* const kTableNotOpen;
/// Follows the name of a required column that is not chosen.
extern const char* const kRequiredSuffix;

} // namespace mapmodels::sync
