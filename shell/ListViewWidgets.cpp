/*
 * Keeps the rows of a list view in parallel arrays and shows them through two Qt views, of which
 * one is visible at a time. The widget owns a model shared by both views and makes the list view
 * use the tree view's selection model, so a selection survives a change of style. Reset replaces
 * all rows at once, while later check changes go through SetChecked, which tells the views and the
 * two callbacks. Row numbers are plain indexes into the arrays and hold only until the next Reset.
 */
#include "shell/ListViewWidgets.h"

#include "kernel/TElement.h"

#include <QItemSelectionModel>
#include <QPalette>
#include <QVBoxLayout>

// --- The rows ---

void ListRowsModel::Reset(std::vector<QString> headers, std::vector<std::vector<QString>> columns,
                          std::vector<kernel::Ref<TElement>> elements, std::vector<std::uint8_t> checks)
{
    // The arrays may change only between the begin and end calls; views drop their indexes and
    // selection on a reset.
    beginResetModel();
    m_headers = std::move(headers);
    m_columns = std::move(columns);
    m_elements = std::move(elements);
    m_checks = std::move(checks);
    // The element count rules: with three elements and checks {1} the result is {1, 0, 0}, and
    // surplus checks are cut off. Later code indexes m_checks by row relying on this.
    m_checks.resize(m_elements.size(), 0);
    endResetModel();
}

int ListRowsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent has no children; otherwise the tree view would look for
    // rows beneath each row.
    return parent.isValid() ? 0 : static_cast<int>(m_elements.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // A column may hold fewer texts than there are rows; its missing cells come out empty.
    if (role == Qt::DisplayRole && column < m_columns.size() && row < m_columns[column].size())
        return m_columns[column][row];
    if (role == Qt::CheckStateRole && m_checkable && column == 0)
        return m_checks[row] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ListRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // A partially checked value counts as unchecked.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        static_cast<std::size_t>(section) < m_headers.size())
        return m_headers[static_cast<std::size_t>(section)];
    // Sections without a caption, and vertical headers, get the base class's numbering.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

TElement* ListRowsModel::Element(int row) const
{
    // The −1 that SelectedRow gives for no selection yields null here.
    return row >= 0 && static_cast<std::size_t>(row) < m_elements.size()
               ? m_elements[static_cast<std::size_t>(row)].Get()
               : nullptr;
}

bool ListRowsModel::Checked(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_checks.size() && m_checks[static_cast<std::size_t>(row)];
}

void ListRowsModel::SetChecked(int row, bool checked)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_checks.size())
        return;
    // Order matters: the first callback still reads the old check through Checked, the second the
    // new one. Both run even when the value stays the same.
    if (m_onChanging)
        m_onChanging(row);
    m_checks[static_cast<std::size_t>(row)] = checked ? 1 : 0;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    if (m_onChanged)
        m_onChanged(row);
}

void ListRowsModel::SetCheckable(bool checkable)
{
    // A full reset makes the views ask again for flags and check states of every row; it also
    // clears the selection.
    beginResetModel();
    m_checkable = checkable;
    endResetModel();
}

// --- The widget ---

TMevraListViewWidget::TMevraListViewWidget(QWidget* parent)
    : QWidget(parent), m_model(new ListRowsModel(this)), m_report(new QTreeView(this)), m_icons(new QListView(this))
{
    resize(250, 150);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_report);
    layout->addWidget(m_icons);
    m_report->setObjectName(QStringLiteral("Report"));
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    m_report->setModel(m_model);
    m_icons->setObjectName(QStringLiteral("Icons"));
    m_icons->setUniformItemSizes(true);
    m_icons->setModel(m_model);
    // Has to follow both setModel calls, since setModel gives a view a fresh selection model and a
    // shared one must belong to the same model.
    m_icons->setSelectionModel(m_report->selectionModel());
    // The selection stays as visible without the focus as with it.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)})
    {
        QPalette colours = view->palette();
        colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Active, QPalette::HighlightedText));
        view->setPalette(colours);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    SetViewStyle(m_viewStyle);
}

void TMevraListViewWidget::SetViewStyle(int style)
{
    // Out-of-range styles are pulled to the nearest end: −1 becomes 0 and 7 becomes 3.
    m_viewStyle = std::clamp(style, 0, 3);
    const bool report = m_viewStyle == 3;
    m_report->setVisible(report);
    m_icons->setVisible(!report);
    m_icons->setViewMode(m_viewStyle == 0 ? QListView::IconMode : QListView::ListMode);
    // Style 2 fills columns downwards before wrapping; styles 0 and 1 fill rows from the left.
    m_icons->setFlow(m_viewStyle == 2 ? QListView::TopToBottom : QListView::LeftToRight);
    m_icons->setWrapping(m_viewStyle != 3);
}

int TMevraListViewWidget::SelectedRow() const
{
    // The current index can outlive its selection, so both are checked.
    const QModelIndex current = m_report->selectionModel()->currentIndex();
    return current.isValid() && m_report->selectionModel()->isRowSelected(current.row(), QModelIndex()) ? current.row()
                                                                                                        : -1;
}

void TMevraListViewWidget::SelectRow(int row)
{
    QItemSelectionModel* selection = m_report->selectionModel();
    if (row < 0 || row >= m_model->rowCount())
    {
        // Clears the current index along with the selection, so SelectedRow then answers −1.
        selection->clear();
        return;
    }
    // Selects the whole row because isRowSelected, used by SelectedRow, wants all its columns
    // selected.
    selection->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
