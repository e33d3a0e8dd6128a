#pragma once

#include "kernel/Ref.h"

#include <QAbstractTableModel>
#include <QListView>
#include <QTreeView>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TElement;

/**
 * The rows of a list view held compactly: one text array per column and one element reference and check per
 * row, with no item object per cell, so that a hundred thousand rows fill in a moment. Column 0 is the row's
 * caption and carries the check box when rows are checkable.
 */
class ListRowsModel : public QAbstractTableModel
{
public:
    /// Called before and after a row's check changes through the model (a user's toggle or the program's).
    using RowEvent = std::function<void(int row)>;

    explicit ListRowsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    /// Replaces everything: the column captions, the texts column by column, and each row's element and check.
    void Reset(std::vector<QString> headers, std::vector<std::vector<QString>> columns,
               std::vector<kernel::Ref<TElement>> elements, std::vector<std::uint8_t> checks);
    void Clear() { Reset({}, {}, {}, {}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TElement* Element(int row) const;
    bool Checked(int row) const;
    /// Sets a row's check, announcing it as setData does.
    void SetChecked(int row, bool checked);
    bool GetCheckable() const { return m_checkable; }
    void SetCheckable(bool checkable);
    void SetOnChanging(RowEvent event) { m_onChanging = std::move(event); }
    void SetOnChanged(RowEvent event) { m_onChanged = std::move(event); }

private:
    std::vector<QString> m_headers;
    std::vector<std::vector<QString>> m_columns;
    std::vector<kernel::Ref<TElement>> m_elements;
    std::vector<std::uint8_t> m_checks;
    bool m_checkable = false;
    RowEvent m_onChanging;
    RowEvent m_onChanged;
};

/**
 * The widget of a list view: the rows in a tree view with column headers (the report style) or in a list view
 * (the icon, small-icon and list styles), both on one model and one selection, which stays visible when the
 * widget loses the focus.
 */
class TMevraListViewWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

public:
    explicit TMevraListViewWidget(QWidget* parent = nullptr);

    ListRowsModel* Model() const { return m_model; }
    QTreeView* ReportView() const { return m_report; }
    QListView* IconView() const { return m_icons; }
    /// 0 icon, 1 small icon, 2 list, 3 report.
    int GetViewStyle() const { return m_viewStyle; }
    void SetViewStyle(int style);
    /// The current row when it is selected; −1 otherwise.
    int SelectedRow() const;
    void SelectRow(int row);

private:
    ListRowsModel* m_model;
    QTreeView* m_report;
    QListView* m_icons;
    int m_viewStyle = 2;
};
