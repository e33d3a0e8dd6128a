/*
 * Reads table rows for the model synchronisations and words the messages that stop a run or mark
 * it incomplete. TableRows wraps one read-only table: the navigation methods tolerate a closed
 * table, while the field readers need an open one with a current row. The free functions work on
 * any RowSource. MissingColumn and ElementPropertyPair belong before a run and IncompleteRun after
 * it, each returning no value when there is nothing to report.
 */
#include "mapmodels/TableSync.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <limits>

namespace mapmodels::sync {

const char* const kTableNotOpen = "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !";
// Starts with a blank because it is appended directly to the column's name.
const char* const kRequiredSuffix = " je povinná(jako všechno co je červeně)... znova!";

// The comparison is exact, letter case included. The name list is built anew on each call, so this
// suits checks before a run better than use on every row.
bool RowSource::HasColumn(const std::string& column) const
{
    const std::vector<std::string> names = ColumnNames();
    return std::find(names.begin(), names.end(), column) != names.end();
}

// Defined here, where Table is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
TableRows::TableRows() = default;
TableRows::~TableRows() = default;

bool TableRows::Open(const std::string& path)
{
    Close();
    auto table = std::make_unique<platform::db::Table>();
    try
    {
        // Read-only has to be chosen before Open.
        table->SetReadOnly(true);
        table->SetTableName(path);
        table->Open();
    }
    catch (const std::exception&)
    {
        return false;
    }
    // Taken over only after a successful open, so a failure leaves m_table empty and Active()
    // false.
    m_table = std::move(table);
    return true;
}

void TableRows::Close()
{
    m_table.reset();
}

bool TableRows::Active() const
{
    return m_table && m_table->Active();
}

std::vector<std::string> TableRows::ColumnNames() const
{
    std::vector<std::string> names;
    if (Active())
        for (const platform::db::FieldDef& field : m_table->FieldDefs())
            names.push_back(field.name);
    return names;
}

void TableRows::First()
{
    if (Active())
        m_table->First();
}

bool TableRows::Eof() const
{
    // A closed table counts as being at its end, so a loop over the rows finishes at once.
    return !Active() || m_table->Eof();
}

void TableRows::Next()
{
    if (Active())
        m_table->Next();
}

int TableRows::RecordCount() const
{
    return Active() ? m_table->RecordCount() : 0;
}

int TableRows::RecNo() const
{
    return Active() ? m_table->RecNo() : 0;
}

std::string TableRows::Text(const std::string& column) const
{
    // There is no check for an open table here or in the other field readers: call them only while
    // Active().
    return m_table->FieldByName(column).AsString();
}

std::int32_t TableRows::Integer(const std::string& column) const
{
    const std::int64_t value = m_table->FieldByName(column).AsInteger();
    // A value outside 32 bits becomes 0 instead of being cut: 3000000000 reads as 0, 2147483647
    // stays.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

double TableRows::Real(const std::string& column) const
{
    return m_table->FieldByName(column).AsFloat();
}

bool TableRows::Logical(const std::string& column) const
{
    return m_table->FieldByName(column).AsBoolean();
}

std::string TableRows::NumbersNotRead(const std::vector<std::string>& columns) const
{
    if (!Active())
        return {};
    // Only the columns the run reads: a bad cell in another one loses nothing here.
    const platform::db::NumbersNotRead all = m_table->FindNumbersNotRead(std::numeric_limits<std::size_t>::max());
    platform::db::NumbersNotRead chosen;
    for (const platform::db::NumberNotRead& cell : all.first)
    {
        if (std::find(columns.begin(), columns.end(), cell.field) == columns.end())
            continue;
        // The count takes in each matching cell while only the first five are kept for the text:
        // seven bad cells give a count of 7 and five entries.
        if (chosen.count++ < 5)
            chosen.first.push_back(cell);
    }
    return platform::db::DescribeNumbersNotRead(m_table->FilePath(), chosen);
}

std::optional<std::string> IncompleteRun(const std::string& tableName, const RowSource& rows,
                                         const std::vector<std::string>& columns, const std::string& refused)
{
    std::string problem = refused;
    // The separating blank is added only when a refusal text stands before it.
    if (const std::string numbers = rows.NumbersNotRead(columns); !numbers.empty())
        problem += (problem.empty() ? "" : " ") + numbers + "; tyto hodnoty se vzaly jako prázdné.";
    if (problem.empty())
        return std::nullopt;
    return "Synchronizace s tabulkou " + tableName + " nebyla úplná: " + problem;
}

std::optional<std::string> MissingColumn(const RowSource& rows, const std::vector<std::string>& columns)
{
    // Stops at the first missing column, so the message names one column even when several are
    // missing.
    for (const std::string& column : columns)
        if (!column.empty() && !rows.HasColumn(column))
            return "Tabulka nemá položku " + column + " !";
    return std::nullopt;
}

std::optional<std::string> ElementPropertyPair(const kernel::ElementClass& cls, const std::vector<FreePair>& pairs)
{
    for (const FreePair& pair : pairs)
    {
        if (!pair.Active())
            continue;
        const kernel::PropertyList& properties = kernel::PropertiesOf(cls);
        const kernel::PropInfo* info = properties.At(properties.IndexOf(pair.property));
        // A name for which no property information is found passes this check; only a known
        // property of class kind is refused.
        if (info && info->kind == kernel::tkClass)
            return "Vlastnost " + pair.property + " odkazuje na prvek, z tabulky ji nelze plnit !";
    }
    return std::nullopt;
}

} // namespace mapmodels::sync
