/*
 * Implements the Qt widgets behind script-bound controls, turning platform-style settings into
 * Qt's palettes, size rules, selection modes and layouts. Where several settings act together, as
 * in the scroll box, list box and radio group, a setter stores its value and one private method
 * works out the combined result again. Colours are converted on the way into and out of the
 * palette, which is their only store here. The splitter keeps no link to the control it resizes
 * but looks it up among its siblings at each drag step.
 */
#include "shell/ScriptControlWidgets.h"

#include "device/QtDrawing.h"
#include "platform/qt/AlignLayout.h"
#include "shell/ControlWidgets.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

int GetBaseColor(const QWidget* widget)
{
    return static_cast<int>(device::FromQRgb(widget->palette().color(QPalette::Base).rgb()));
}

void SetBaseColor(QWidget* widget, int color)
{
    QPalette colours = widget->palette();
    // Without a named colour group this sets the role for active, inactive and disabled widgets
    // alike, so the background does not change with the focus.
    colours.setColor(QPalette::Base, device::ToQColor(color));
    widget->setPalette(colours);
}

// --- Button and label ---

TMevraBitBtn::TMevraBitBtn(QWidget* parent) : QPushButton(parent)
{
    resize(75, 25);
}

TMevraLabel::TMevraLabel(QWidget* parent) : QLabel(parent)
{
}

void TMevraLabel::SetCaption(const QString& caption)
{
    setText(caption);
    if (m_autoSize)
        adjustSize();
}

// Switching it on fits the label to its present caption at once; switching it off leaves the last
// size in place.
void TMevraLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        adjustSize();
}

// --- Scroll box ---

TMevraScrollBox::TMevraScrollBox(QWidget* parent) : QScrollArea(parent)
{
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("Contents"));
    setWidget(contents);
    // Leaves the size of the contents to FitContents; a resizable widget would be sized by the
    // scroll area itself.
    setWidgetResizable(false);
    ApplyPolicies();
}

void TMevraScrollBox::FitContents()
{
    QWidget* contents = widget();
    const QRect used = contents->childrenRect();
    const QSize area = viewport()->size();
    // QRect::right() is the last pixel inside, hence the + 1: a child at x = 10 that is 50 wide
    // ends at 59 and needs a width of 60. With no children the viewport's size decides.
    contents->resize(std::max(area.width(), used.right() + 1), std::max(area.height(), used.bottom() + 1));
}

void TMevraScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FitContents();
}

int TMevraScrollBox::GetColor() const
{
    return GetBackgroundColor(widget());
}

void TMevraScrollBox::SetColor(int color)
{
    SetBackgroundColor(widget(), color);
}

void TMevraScrollBox::SetAutoScroll(bool autoScroll)
{
    m_autoScroll = autoScroll;
    ApplyPolicies();
}

void TMevraScrollBox::SetHoriz(bool visible)
{
    m_horiz = visible;
    ApplyPolicies();
}

void TMevraScrollBox::SetVert(bool visible)
{
    m_vert = visible;
    ApplyPolicies();
}

void TMevraScrollBox::ApplyPolicies()
{
    // A bar shows only when it is visible and the contents need it (auto-scroll), never when it is hidden.
    const auto policy = [this](bool visible) {
        return visible && m_autoScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    };
    setHorizontalScrollBarPolicy(policy(m_horiz));
    setVerticalScrollBarPolicy(policy(m_vert));
}

// --- Splitter ---

TMevraSplitter::TMevraSplitter(QWidget* parent) : QFrame(parent)
{
    resize(3, 100);
    setCursor(Qt::SplitHCursor);
    platform_qt::SetControlAlign(this, platform_qt::ControlAlign::Left);
}

// True when the handle is dragged up and down, which is the case for top and bottom alignment; the
// handle itself then lies horizontally.
bool TMevraSplitter::Vertical() const
{
    const auto align = platform_qt::GetControlAlign(this);
    return align == platform_qt::ControlAlign::Top || align == platform_qt::ControlAlign::Bottom;
}

// Goes through the parent's children in order and remembers the latest match until it meets the
// handle itself. With left-aligned A and B before the handle and C after it, the answer is B.
// Hidden siblings and separate windows are passed over.
QWidget* TMevraSplitter::Neighbour() const
{
    QWidget* parent = parentWidget();
    const auto align = platform_qt::GetControlAlign(this);
    if (!parent || align == platform_qt::ControlAlign::None || align == platform_qt::ControlAlign::Client)
        return nullptr;
    QWidget* neighbour = nullptr;
    for (QObject* object : parent->children())
    {
        if (object == this)
            return neighbour;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (sibling && !sibling->isWindow() && !sibling->isHidden() && platform_qt::GetControlAlign(sibling) == align)
            neighbour = sibling;
    }
    return nullptr;
}

// Resizes the neighbour and lets the parent's arrangement move the handle after it. For a
// right-aligned neighbour 200 wide, a delta of -30 gives 230; for a left-aligned one 40 wide it
// gives 10, which a minimum size of 30 raises to 30.
void TMevraSplitter::DragBy(int delta)
{
    QWidget* neighbour = Neighbour();
    if (!neighbour || delta == 0)
        return;
    const auto align = platform_qt::GetControlAlign(this);
    // Dragging away from the neighbour's edge makes it bigger.
    const int grow =
        (align == platform_qt::ControlAlign::Right || align == platform_qt::ControlAlign::Bottom) ? -delta : delta;
    if (Vertical())
        neighbour->resize(neighbour->width(), std::max(m_minSize, neighbour->height() + grow));
    else
        neighbour->resize(std::max(m_minSize, neighbour->width() + grow), neighbour->height());
    platform_qt::ArrangeChildren(parentWidget());
}

void TMevraSplitter::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates, because the handle moves during the drag and positions relative to it
    // would shift along.
    m_pressed = event->globalPosition().toPoint();
    // The alignment may have changed since the constructor chose a cursor, so it is chosen again
    // at each press.
    setCursor(Vertical() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TMevraSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->globalPosition().toPoint();
    DragBy(Vertical() ? now.y() - m_pressed.y() : now.x() - m_pressed.x());
    // The next step counts from here, not from the press: moving from 100 to 104 and then to 110
    // drags by 4 and then by 6.
    m_pressed = now;
}

// --- Lists ---

TMevraComboBox::TMevraComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Otherwise pressing Enter in the edit field would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
}

TMevraListBox::TMevraListBox(QWidget* parent) : QListWidget(parent)
{
    resize(121, 97);
    ApplySelectionMode();
}

void TMevraListBox::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    ApplySelectionMode();
}

void TMevraListBox::SetExtendedSelect(bool extendedSelect)
{
    m_extendedSelect = extendedSelect;
    ApplySelectionMode();
}

// ExtendedSelect matters only while MultiSelect is on. Extended selection replaces the choice on a
// plain click and widens it with Ctrl or Shift; otherwise each click toggles one item.
void TMevraListBox::ApplySelectionMode()
{
    if (!m_multiSelect)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else
        setSelectionMode(m_extendedSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection);
}

// --- Check box, radio button and radio group ---

TMevraCheckBox::TMevraCheckBox(QWidget* parent) : QCheckBox(parent)
{
}

TMevraRadioButton::TMevraRadioButton(QWidget* parent) : QRadioButton(parent)
{
}

CaptionSide GetCaptionSide(const QWidget* button)
{
    // The layout direction is the only place the side is kept, so a direction inherited from the
    // parent counts as well.
    return button->layoutDirection() == Qt::RightToLeft ? CaptionSide::Left : CaptionSide::Right;
}

void SetCaptionSide(QWidget* button, CaptionSide side)
{
    // Right to left puts the box at the right and the caption before it.
    button->setLayoutDirection(side == CaptionSide::Left ? Qt::RightToLeft : Qt::LeftToRight);
}

TMevraRadioGroup::TMevraRadioGroup(QWidget* parent) : QGroupBox(parent)
{
    resize(185, 105);
    m_group.setExclusive(true);
    // Installs itself as the group box's layout; the cast in Relayout relies on its being a grid.
    new QGridLayout(this);
    // idClicked comes from clicks and not from setChecked, so SetItemIndex does not emit
    // ItemClicked.
    connect(&m_group, &QButtonGroup::idClicked, this, [this] { emit ItemClicked(); });
}

void TMevraRadioGroup::AddItem(const QString& text)
{
    auto* button = new QRadioButton(text, this);
    // The count before the addition becomes the button's id, so ids run 0, 1, 2 and equal the item
    // index that GetItemIndex, SetItemIndex and Relayout work with.
    m_group.addButton(button, Count());
    Relayout();
}

int TMevraRadioGroup::GetItemIndex() const
{
    // The group answers -1 when no button is checked, which is also the index for no choice.
    return m_group.checkedId();
}

void TMevraRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = m_group.button(index))
    {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: lift the rule to clear it.
    m_group.setExclusive(false);
    for (QAbstractButton* button : m_group.buttons())
        button->setChecked(false);
    m_group.setExclusive(true);
}

void TMevraRadioGroup::SetColumns(int columns)
{
    // The lower bound keeps the division by m_columns in Relayout valid.
    m_columns = std::clamp(columns, 1, 16);
    Relayout();
}

void TMevraRadioGroup::Relayout()
{
    auto* grid = static_cast<QGridLayout*>(layout());
    const int count = Count();
    // Rounds up so that the last items get a row: 5 items in 2 columns make 3 rows, with items 0
    // to 2 in the first column and 3 and 4 in the second. 4 items in 3 columns make 2 rows and
    // fill only two columns.
    const int rows = (count + m_columns - 1) / m_columns;
    // Items run down the first column, then down the next, as the platform fills its columns.
    for (int i = 0; i < count; ++i)
    {
        QAbstractButton* button = m_group.button(i);
        grid->removeWidget(button);
        grid->addWidget(button, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
    }
}

// --- Edit, grid and memo ---

TMevraEdit::TMevraEdit(QWidget* parent) : QLineEdit(parent)
{
    resize(121, 21);
}

TMevraStringGrid::TMevraStringGrid(QWidget* parent) : QTableWidget(2, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    resize(320, 120);
}

QString TMevraStringGrid::Cell(int column, int row) const
{
    // Qt takes the row first, unlike this method. A cell that was never filled has no item and
    // reads as empty text.
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TMevraStringGrid::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || row < 0 || column >= columnCount() || row >= rowCount())
        return;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

TMevraMemo::TMevraMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    resize(185, 89);
    SetScrollBars(MemoScrollBars::None);
}

void TMevraMemo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// A chosen bar stays visible even when the text fits, and one not chosen never appears, however
// long the text is.
void TMevraMemo::SetScrollBars(MemoScrollBars bars)
{
    m_scrollBars = bars;
    const bool horizontal = bars == MemoScrollBars::Horizontal || bars == MemoScrollBars::Both;
    const bool vertical = bars == MemoScrollBars::Vertical || bars == MemoScrollBars::Both;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

QStringList TMevraMemo::Lines() const
{
    const QString text = toPlainText();
    // Splitting an empty text would give one empty string, so an empty memo is answered as no
    // lines. A closing line break does count: "a" followed by a break gives "a" and an empty line.
    return text.isEmpty() && document()->blockCount() <= 1 ? QStringList() : text.split(QChar('\n'));
}

void TMevraMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QChar('\n')));
}

// --- Gauge ---

TMevraGauge::TMevraGauge(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    resize(100, 100);
    SetForeColor(0);
    SetBackColor(0xFFFFFF);
}

int TMevraGauge::GetForeColor() const
{
    return static_cast<int>(device::FromQRgb(palette().color(QPalette::Highlight).rgb()));
}

void TMevraGauge::SetForeColor(int color)
{
    // Highlight is the palette role for the filled part of a progress bar.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, device::ToQColor(color));
    setPalette(colours);
}

int TMevraGauge::GetBackColor() const
{
    return GetBaseColor(this);
}

void TMevraGauge::SetBackColor(int color)
{
    SetBaseColor(this, color);
    // Read only after SetBaseColor, so that this copy carries the new base colour and setPalette
    // does not put the old one back.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, device::ToQColor(color));
    setPalette(colours);
}
