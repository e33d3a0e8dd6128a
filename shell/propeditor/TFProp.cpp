#include "shell/propeditor/TFProp.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

/// A grid that tells whether one of its cells is being edited.
class PropertyGrid : public QTableWidget
{
public:
    PropertyGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
};

constexpr int kNameColumnWidth = 151;
constexpr int kValueColumnWidth = 145;

bool IsEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFProp::TFProp()
{
    setObjectName("FProp");
    setWindowTitle(QString::fromUtf8("Vlastnosti prvku"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* panelLayout = new QHBoxLayout(panel);
    m_label = new QLabel(panel);
    m_label->setObjectName("Label1");
    m_show = new QPushButton("Zobraz", panel);
    m_show->setObjectName("b_Show");
    m_model = new QPushButton("Model", panel);
    m_model->setObjectName("b_Model");
    m_owners = new QPushButton(QString::fromUtf8("Vlastníci"), panel);
    m_owners->setObjectName("b_Owners");
    panelLayout->addWidget(m_label, 1);
    m_label->setWordWrap(true);
    for (QPushButton* button : {m_show, m_model, m_owners})
    {
        panelLayout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, this, [this, button] {
            if (OnButton)
                OnButton(button);
        });
    }
    m_close = new QPushButton(QString::fromUtf8("Zavřít"), panel);
    m_close->setObjectName("b_Close");
    m_close->setToolTip(QString::fromUtf8("Zavře okno vlastností (Esc)"));
    panelLayout->addWidget(m_close);
    QObject::connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    layout->addWidget(panel);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    const char* captions[kPageCount] = {"El.vlastnosti", "Vlastnosti", "Metody"};
    for (int page = 0; page < kPageCount; ++page)
    {
        m_grids[page] = MakeGrid();
        m_grids[page]->setObjectName(QString("SG%1").arg(page + 1));
        m_pages->addTab(m_grids[page], captions[page]);
    }
    layout->addWidget(m_pages, 1);
    resize(kNameColumnWidth + kValueColumnWidth + 40, 400);
}

QTableWidget* TFProp::MakeGrid()
{
    // A single empty row at the start, which the first fill uses before it appends.
    auto* grid = new PropertyGrid(1, 2, this);
    grid->horizontalHeader()->show();
    grid->setHorizontalHeaderLabels({"", ""});
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, kNameColumnWidth);
    grid->setColumnWidth(1, kValueColumnWidth);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click acts on the cell, so clicks never start editing; typing or F2 does.
    grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, this,
                     [this](int row, int column) { Activate(column, row); });
    // Enter that ends editing a cell acts on it with the edited text.
    QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                     [this, grid](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         if (hint == QAbstractItemDelegate::SubmitModelCache)
                             Activate(grid->currentColumn(), grid->currentRow());
                     });
    return grid;
}

QTableWidget* TFProp::ActiveGrid() const
{
    const int page = m_pages->currentIndex();
    return page >= 0 && page < kPageCount ? m_grids[page] : m_grids[0];
}

int TFProp::GetSelRow() const
{
    return ActiveGrid()->currentRow();
}

std::string TFProp::SelectedCell(int column) const
{
    const int row = GetSelRow();
    if (row <= 0)
        return {};
    const QTableWidgetItem* item = ActiveGrid()->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

std::string TFProp::GetPropName() const
{
    return SelectedCell(0);
}

std::string TFProp::GetPropString() const
{
    return SelectedCell(1);
}

void TFProp::FitValueColumns()
{
    for (QTableWidget* grid : m_grids)
        if (grid)
            FitValueColumn(grid);
}

void TFProp::FitValueColumn(QTableWidget* grid)
{
    // A grid not laid out yet has no width to share: its value column keeps what it has.
    const int rest = grid->viewport()->width() - grid->columnWidth(0) - 1;
    if (rest > 0)
        grid->setColumnWidth(1, rest);
}

void TFProp::Activate(int column, int row)
{
    if (OnActivateCell && row >= 0)
        OnActivateCell(column, row);
}

bool TFProp::eventFilter(QObject* watched, QEvent* event)
{
    for (QTableWidget* grid : m_grids)
    {
        // The grids see events while they are still being made.
        if (!grid)
            continue;
        // The Enter that ends an edit reaches the grid as well, before the edit is committed: the end of the edit
        // acts on the cell then, so here only an Enter on a cell at rest counts.
        if (watched == grid && IsEnter(event) && !static_cast<PropertyGrid*>(grid)->IsEditing())
        {
            Activate(grid->currentColumn(), grid->currentRow());
            return true;
        }
        if (watched == grid->viewport() &&
            (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Resize))
            FitValueColumn(grid);
    }
    return QWidget::eventFilter(watched, event);
}

void TFProp::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (OnClosed)
        OnClosed();
}

void TFProp::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

/// The window the user works in: the active one, else the largest window of the program on the screen.
QWidget* WorkingWindow(const QWidget* except)
{
    if (QWidget* active = QApplication::activeWindow(); active && active != except)
        return active;
    QWidget* largest = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != except && window->isVisible() && window->windowType() == Qt::Window &&
            (!largest || window->width() * window->height() > largest->width() * largest->height()))
            largest = window;
    return largest;
}

} // namespace

void TFProp::ShowOnScreen()
{
    QWidget* over = WorkingWindow(this);
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    if (!m_placed && !isVisible() && free.isValid())
    {
        // A frame's title bar and borders take about this much beyond the window's own rectangle.
        constexpr int kFrameAllowance = 40;
        resize(std::min(width(), free.width() - kFrameAllowance), std::min(height(), free.height() - kFrameAllowance));
        const QPoint centre = over ? over->frameGeometry().center() : free.center();
        move(centre - QPoint(width() / 2, height() / 2));
    }
    m_placed = true;
    show();
    raise();
    activateWindow();
    if (!free.isValid())
        return;
    // The frame exists once the window is shown: what lies off the screen comes back onto it, the title bar first.
    const QRect frame = frameGeometry();
    QPoint shift;
    if (frame.right() > free.right())
        shift.rx() = free.right() - frame.right();
    if (frame.left() + shift.x() < free.left())
        shift.rx() = free.left() - frame.left();
    if (frame.bottom() > free.bottom())
        shift.ry() = free.bottom() - frame.bottom();
    if (frame.top() + shift.y() < free.top())
        shift.ry() = free.top() - frame.top();
    if (!shift.isNull())
        move(pos() + shift);
}

void TFProp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitValueColumns();
}
