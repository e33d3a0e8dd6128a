#pragma once

#include <QAbstractTableModel>

namespace platform::db {
class Table;
}

namespace forest_forms {

/**
 * The records of an open table of the table layer as a Qt item model, in the table's current order: one column
 * per field, headed by the field's name. Reading a cell moves the table's cursor to its record. A writable table
 * shows one empty row after its records, as a data grid does: a value entered there appends a record. Every
 * entered value is posted at once; a value the table refuses (a duplicate key, a text the field cannot hold) is
 * shown through the notifier and the record stays as it was.
 */
class TableRowsModel : public QAbstractTableModel
{
public:
    explicit TableRowsModel(platform::db::Table& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    int RecordRows() const;
    bool Writable() const;

    platform::db::Table& m_table;
};

} // namespace forest_forms
