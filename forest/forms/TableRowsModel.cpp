/*
 * Presents a database table to Qt views, with view row r standing for record r + 1. Reading and
 * writing share the table's one cursor, so data and setData place it on their record before they
 * touch a field. No rows or values are cached here: counts and contents are asked of the table on
 * each call.
 */
#include "forest/forms/TableRowsModel.h"

#include "kernel/ErrorSentence.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

namespace forest_forms {

TableRowsModel::TableRowsModel(platform::db::Table& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table)
{
}

int TableRowsModel::RecordRows() const
{
    return m_table.Active() ? m_table.RecordCount() : 0;
}

bool TableRowsModel::Writable() const
{
    return m_table.Active() && !m_table.ReadOnly();
}

int TableRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // A writable table with 5 records gives 6 rows: 0 to 4 are records, 5 is the empty row.
    return RecordRows() + (Writable() ? 1 : 0);
}

int TableRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_table.Active() ? 0 : m_table.FieldCount();
}

QVariant TableRowsModel::data(const QModelIndex& index, int role) const
{
    // The empty row stops here too, before the cursor is moved to a record that does not exist. A
    // closed table counts 0 records, so it yields no values either.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= RecordRows())
        return {};
    // The editor gets the field's plain text, the view its display form.
    m_table.SetRecNo(index.row() + 1);
    platform::db::Field& field = m_table.Fields(index.column());
    return QString::fromStdString(role == Qt::EditRole ? field.AsString() : field.DisplayText());
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!m_table.Active() || section < 0 || section >= m_table.FieldCount())
        return {};
    return QString::fromStdString(m_table.Fields(section).FieldName());
}

Qt::ItemFlags TableRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && Writable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TableRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !Writable())
        return false;
    const int records = RecordRows();
    // With 5 records, row 5 is the empty row and appends; rows 0 to 4 edit in place.
    const bool appending = index.row() >= records;
    try
    {
        if (appending)
            m_table.Append();
        else
        {
            m_table.SetRecNo(index.row() + 1);
            m_table.Edit();
        }
        m_table.Fields(index.column()).SetAsString(value.toString().toStdString());
        m_table.Post();
    }
    catch (const platform::db::DbError& error)
    {
        // Drops the pending append or edit. Returning false before any signal leaves the view's
        // rows as they were.
        m_table.Cancel();
        platform::Notify().ShowError(kernel::SayError(error));
        return false;
    }
    // The view already counted the empty row, so the row announced as new is the one after it:
    // with 5 records it knew rows 0 to 5 and is now told of row 6.
    if (appending)
    {
        // The new record takes the empty row; a fresh empty row follows the records.
        beginInsertRows({}, records + 1, records + 1);
        endInsertRows();
    }
    // A changed key moves its record in the table's order, so every row may show another record now.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return true;
}

} // namespace forest_forms
