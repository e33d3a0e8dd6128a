/*
 * Lets the user edit a palette as a list of rows in a modal window and hands the edited copy back
 * to the caller. A row's colour lives in m_colors and its name in the grid cell; SetRows fills
 * both from one list and Rows joins them again. SwatchDelegate paints straight from m_colors,
 * which is why a colour change has to be followed by a repaint of the viewport. The spin edits act
 * on the row kept in m_selected, with m_filling telling a fill by the program from a change by the
 * user. EditPaletteInForm fills the form before showing it and reads the rows afterwards.
 */
#include "shell/paletteeditor/TFormColor.h"

#include "graphics/PaletteFile.h"
#include "graphics/TColorPalette.h"
#include "kernel/PathHelpers.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr const char* kPaletteFilter = "PALETA.TXT|PALETA.TXT|Texty (*.TXT)|*.TXT";
constexpr const char* kDefaultPaletteName = "Paleta.txt";
constexpr int kColumnIndex = 0;
constexpr int kColumnSwatch = 1;
constexpr int kColumnName = 2;
/// The help topic of the palette editor as a whole.
constexpr std::int32_t kHelpContext = 16;
constexpr int kRowHeight = 20;
constexpr int kPanelHeight = 104;

// Red sits in the lowest byte, the reverse of the usual RRGGBB notation: 0x00FF8000 gives red 0,
// green 128 and blue 255.
QColor ToQColor(std::int32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of ToQColor for components from 0 to 255: 1, 2, 3 gives 1 + 512 + 196608 = 197121,
// which is 0x030201. A larger component would spill into the next one; the spin edits' range
// prevents that.
std::int32_t FromComponents(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}

/// Draws the cell frames over the grid's own drawing: a red frame round the focused cell, thin grey ones
/// elsewhere, and the swatch column filled with its row's colour.
class SwatchDelegate : public QStyledItemDelegate
{
public:
    SwatchDelegate(const std::vector<std::int32_t>& colors, QObject* parent)
        : QStyledItemDelegate(parent), m_colors(colors)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The painter is shared with the cells drawn after this one, so pen and brush are put back
        // by the matching restore.
        painter->save();
        if (option.state & QStyle::State_HasFocus)
            painter->setPen(QPen(Qt::red, 2, Qt::SolidLine));
        else
            painter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0, Qt::SolidLine));
        const auto row = static_cast<std::size_t>(index.row());
        // The bounds check leaves a swatch unfilled when its row has no colour in the list.
        if (index.column() == kColumnSwatch && row < m_colors.size())
            painter->setBrush(ToQColor(m_colors[row]));
        else
            painter->setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
        // bottom edges, so the rectangle is shrunk to keep the grey frame inside its cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    // A reference to the form's own list, so new colours show at the next repaint without being
    // handed over. The list must exist for as long as cells are painted.
    const std::vector<std::int32_t>& m_colors;
};

QSpinBox* MakeSpin(QWidget* parent, const char* name, int minimum, int maximum, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range has to be set before the value: a new QSpinBox runs from 0 to 99 and would clamp
    // 255 to 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

QLabel* MakeComponentLabel(QWidget* parent, const char* name, const char* text, const char* background)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QString("background-color: %1;").arg(background));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, const char* hint = nullptr)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    return button;
}

/// Runs a button's action; an error it raises goes to the application's error handler, as errors of window
/// events do, instead of through Qt's event loop.
template <class Action> void Guarded(Action action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        // Only exceptions derived from std::exception are handled here; anything else thrown
        // passes on to the caller.
        platform::App().HandleException(error);
    }
}

constexpr QAbstractItemView::EditTriggers kNameEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

/// The grid's editing is on while the mouse is over the name column and off elsewhere, so a key typed while the
/// mouse rests on a swatch does not start editing the focused name.
class EditingFollowsTheMouse : public QObject
{
public:
    explicit EditingFollowsTheMouse(QTableWidget* grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
        {
            // The filter sits on the viewport, so the event's position is already in the
            // coordinates columnAt expects. To the right of the last column it answers -1, which
            // switches editing off as well.
            const int column = m_grid->columnAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
            m_grid->setEditTriggers(column == kColumnName ? kNameEditTriggers : QAbstractItemView::NoEditTriggers);
        }
        // False lets the grid handle the event too; the filter only watches.
        return false;
    }

private:
    QTableWidget* m_grid;
};

} // namespace

TFormColor::TFormColor()
{
    setObjectName("FormColor");
    resize(235, 376);
    SetHelpContext(kHelpContext);
    QFont font("Arial");
    font.setPointSize(8);
    setFont(font);
    BuildControls();
    SetPaletteFileName({});
}

void TFormColor::BuildControls()
{
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    m_grid = new QTableWidget(0, 3, client);
    m_grid->setObjectName("DG");
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The style's own minimum row height could be larger than kRowHeight and would then win over
    // it, so the minimum is lowered first.
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The columns take 35 + 55 + 120 = 210 of the form's 235 pixels, which leaves 25 for the frame
    // and the permanent vertical scroll bar.
    m_grid->setColumnWidth(kColumnIndex, 35);
    m_grid->setColumnWidth(kColumnSwatch, 55);
    m_grid->setColumnWidth(kColumnName, 120);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(kNameEditTriggers);
    // Without tracking, Qt sends mouse moves only while a button is held, and
    // EditingFollowsTheMouse would miss the plain hovering it depends on.
    m_grid->viewport()->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(new EditingFollowsTheMouse(m_grid));
    m_grid->setItemDelegate(new SwatchDelegate(m_colors, m_grid));
    layout->addWidget(m_grid, 1);

    auto* panel = new QFrame(client);
    panel->setObjectName("Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedHeight(kPanelHeight);
    layout->addWidget(panel);

    MakeComponentLabel(panel, "Label1", " R ", "red")->setGeometry(8, 8, 20, 20);
    MakeComponentLabel(panel, "Label2", " G ", "lime")->setGeometry(8, 32, 20, 20);
    MakeComponentLabel(panel, "Label3", " B ", "#87ceeb")->setGeometry(8, 56, 20, 20);
    m_red = MakeSpin(panel, "ed_R", 0, 255, 255);
    m_green = MakeSpin(panel, "ed_G", 0, 255, 255);
    m_blue = MakeSpin(panel, "ed_B", 0, 255, 255);
    m_red->setGeometry(30, 8, 50, 20);
    m_green->setGeometry(30, 32, 50, 20);
    m_blue->setGeometry(30, 56, 50, 20);

    QPushButton* orig = MakeButton(panel, "b_Orig", "Orig.", "Načtení základní čisté palety");
    QPushButton* load = MakeButton(panel, "b_Load", "Načti", "Načtení palety ze souboru");
    QPushButton* save = MakeButton(panel, "b_Save", "Ulož", "Uložení palety do souboru");
    orig->setGeometry(88, 8, 45, 22);
    load->setGeometry(88, 32, 45, 22);
    save->setGeometry(88, 56, 45, 22);

    auto* old = new QCheckBox(QString::fromUtf8("Stará paleta [63]"), panel);
    old->setObjectName("cb_63");
    old->setChecked(true);
    old->setEnabled(false);
    old->setGeometry(8, 80, 120, 18);

    auto* countLabel = new QLabel(QString::fromUtf8("Počet barev:"), panel);
    countLabel->setObjectName("Label4");
    countLabel->setGeometry(140, 4, 80, 16);
    m_count = MakeSpin(panel, "ed_CCount", 15, 32000, 15);
    m_count->setGeometry(140, 20, 55, 20);
    m_countOk = MakeButton(panel, "b_CCountOK", "Potvrdit");
    m_countOk->setGeometry(140, 42, 55, 20);
    m_countOk->hide();

    m_modifiedMark = new QLabel("  !  ", panel);
    m_modifiedMark->setObjectName("l_Modified");
    m_modifiedMark->setAutoFillBackground(true);
    m_modifiedMark->setStyleSheet("background-color: yellow; color: red; font-weight: bold; font-size: 12pt;");
    m_modifiedMark->setGeometry(200, 20, 28, 20);
    m_modifiedMark->hide();

    QPushButton* ok = MakeButton(panel, "b_OK", "OK");
    QPushButton* cancel = MakeButton(panel, "b_Cancel", "Storno");
    ok->setGeometry(140, 70, 40, 24);
    cancel->setGeometry(184, 70, 46, 24);

    QObject::connect(orig, &QPushButton::clicked, this, [this] { Guarded([this] { b_OrigClick(); }); });
    QObject::connect(load, &QPushButton::clicked, this, [this] { Guarded([this] { b_LoadClick(); }); });
    QObject::connect(save, &QPushButton::clicked, this, [this] { Guarded([this] { b_SaveClick(); }); });
    QObject::connect(ok, &QPushButton::clicked, this, [this] { Guarded([this] { b_OKClick(); }); });
    // Cancel closes at once, without the question about unsaved changes that b_OKClick asks;
    // EditPaletteInForm then drops the rows.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(kModalCancel); });
    QObject::connect(m_countOk, &QPushButton::clicked, this, [this] { b_CCountOKClick(); });
    QObject::connect(m_count, &QSpinBox::valueChanged, this, [this] { UpdateCountButton(); });
    for (QSpinBox* spin : {m_red, m_green, m_blue})
        QObject::connect(spin, &QSpinBox::valueChanged, this, [this] { ComponentChanged(); });
    QObject::connect(m_grid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (column == kColumnSwatch)
            PickRowColor(row);
    });
    // The row is -1 when the grid has no current cell. FillComponents ignores that, and
    // ComponentChanged then has no row to write to.
    QObject::connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        SetSelecti(row);
        FillComponents(row);
    });
}

// --- State ---

void TFormColor::SetPalette(const TColorPalette& palette)
{
    std::vector<graphics::PaletteRow> rows;
    for (int i = 0; i < palette.ElementsCount(); ++i)
    {
        // A missing entry still gets a row, black and unnamed, so that row numbers keep matching
        // palette indexes.
        const TRGB_Color* entry = palette.ColorAt(i);
        rows.push_back({entry ? entry->GetValue() : 0, entry ? entry->GetName() : std::string()});
    }
    SetRows(rows);
}

void TFormColor::SetPaletteFileName(const std::string& fileName)
{
    m_fileName = fileName;
    setWindowTitle(fileName.empty() ? QString("Color palette") : QString::fromStdString(fileName));
}

void TFormColor::SetModified(bool modified)
{
    // The early return relies on the mark and the flag starting out alike: BuildControls hides the
    // mark and m_modified starts false.
    if (modified == m_modified)
        return;
    m_modified = modified;
    m_modifiedMark->setVisible(modified);
}

std::vector<graphics::PaletteRow> TFormColor::Rows() const
{
    std::vector<graphics::PaletteRow> rows;
    for (int row = 0; row < m_grid->rowCount(); ++row)
    {
        // Names are read from the cells because the user edits them there; a cell without an item
        // counts as an empty name.
        const QTableWidgetItem* name = m_grid->item(row, kColumnName);
        rows.push_back({m_colors[static_cast<std::size_t>(row)], name ? name->text().toStdString() : std::string()});
    }
    return rows;
}

// Replaces the whole list and leaves the modified flag alone, so each caller sets that afterwards
// as its action requires.
void TFormColor::SetRows(const std::vector<graphics::PaletteRow>& rows)
{
    const int count = static_cast<int>(rows.size());
    // The colours grow before the grid does, because Rows and FillComponents index m_colors by
    // grid row after checking at most the grid's row count.
    m_colors.resize(rows.size());
    m_grid->setRowCount(count);
    for (int row = 0; row < count; ++row)
    {
        m_colors[static_cast<std::size_t>(row)] = rows[static_cast<std::size_t>(row)].color;
        auto* index = new QTableWidgetItem(QString::number(row));
        // Index and swatch are made read-only here, since the grid's edit triggers apply to the
        // whole grid and not to one column.
        index->setFlags(index->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, kColumnIndex, index);
        auto* swatch = new QTableWidgetItem();
        swatch->setFlags(swatch->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, kColumnSwatch, swatch);
        m_grid->setItem(row, kColumnName,
                        new QTableWidgetItem(QString::fromStdString(rows[static_cast<std::size_t>(row)].name)));
    }
    // The count shows the rows it stands for, so its button starts hidden.
    if (count >= m_count->minimum())
        m_count->setValue(count);
    // Called directly because setValue sends no signal when the value stays the same, as with 15
    // rows and the spin edit already at 15. With fewer rows than the minimum, say 10, the spin
    // edit keeps its value and the button shows.
    UpdateCountButton();
    m_grid->viewport()->update();
}

// --- Rows' colours ---

void TFormColor::FillComponents(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const std::int32_t color = m_colors[static_cast<std::size_t>(row)];
    // Each setValue below may fire ComponentChanged. Without the flag, merely selecting a row
    // would write half-filled mixtures of old and new components into it and mark the palette as
    // modified.
    m_filling = true;
    m_red->setValue(color & 0xFF);
    m_green->setValue((color >> 8) & 0xFF);
    m_blue->setValue((color >> 16) & 0xFF);
    m_filling = false;
}

void TFormColor::ComponentChanged()
{
    // Until a row has been selected m_selected is -1, and turning the spin edits changes nothing.
    // The upper check covers a remembered row that a shorter list no longer has.
    if (m_filling || m_selected < 0 || m_selected >= m_grid->rowCount())
        return;
    m_colors[static_cast<std::size_t>(m_selected)] = FromComponents(m_red->value(), m_green->value(), m_blue->value());
    SetModified(true);
    // The grid's model knows nothing of m_colors, so it would not repaint the swatch by itself.
    m_grid->viewport()->update();
}

void TFormColor::PickRowColor(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const std::optional<std::int32_t> picked = platform::Dialogs().PickColor(m_colors[static_cast<std::size_t>(row)]);
    if (!picked)
        return;
    m_colors[static_cast<std::size_t>(row)] = *picked;
    SetModified(true);
    // The spin edits show the selected row, so they are refilled only when that row's colour was
    // picked; otherwise they would show another row's colour.
    if (row == m_selected)
        FillComponents(row);
    m_grid->viewport()->update();
}

void TFormColor::UpdateCountButton()
{
    m_countOk->setVisible(m_count->value() != m_grid->rowCount());
}

// --- Buttons ---

void TFormColor::b_OrigClick()
{
    // With the name cleared, the next save proposes kDefaultPaletteName instead of overwriting the
    // file loaded before.
    SetPaletteFileName({});
    std::vector<graphics::PaletteRow> rows;
    for (int i = 0; i < static_cast<int>(std::size(OrigColorTab)); ++i)
        rows.push_back({OrigColorTab[i], "Color " + std::to_string(i)});
    SetRows(rows);
    // The reset list counts as unmodified, so OK closes without asking to save it.
    SetModified(false);
}

void TFormColor::b_LoadClick()
{
    platform::FileDialogRequest request;
    request.filter = kPaletteFilter;
    const std::optional<std::string> chosen = platform::Dialogs().OpenFile(request);
    if (!chosen || chosen->empty())
        return;
    // The file is read into a palette of its own, so the grid is replaced only after reading has
    // succeeded.
    auto loaded = kernel::MakeElement<TColorPalette>();
    // An unreadable file changes nothing. A component out of range raises after the caption already shows the
    // new file, and the rows stay as they were.
    bool readable = false;
    try
    {
        readable = graphics::LoadPaletteFile(*loaded, *chosen);
    }
    catch (...)
    {
        SetPaletteFileName(*chosen);
        // Rethrown so that Guarded can report it when the button was clicked; a direct caller gets
        // the exception itself.
        throw;
    }
    if (!readable)
        return;
    SetPaletteFileName(*chosen);
    SetPalette(*loaded);
    SetModified(false);
}

void TFormColor::b_SaveClick()
{
    platform::FileDialogRequest request;
    request.filter = kPaletteFilter;
    if (m_fileName.empty())
    {
        request.initialDir = kernel::GetAbsolutePath("");
        request.fileName = kDefaultPaletteName;
    }
    else
    {
        // The dialog starts at the current file: "palety/Moje.txt" is split into the folder
        // "palety" and the name "Moje.txt".
        const std::filesystem::path path(m_fileName);
        request.initialDir = path.parent_path().string();
        request.fileName = path.filename().string();
    }
    const std::optional<std::string> chosen = platform::Dialogs().SaveFile(request);
    if (!chosen || chosen->empty())
        return;
    auto palette = kernel::MakeElement<TColorPalette>();
    for (const graphics::PaletteRow& row : Rows())
        palette->AddColorName(row.color, row.name);
    // A file that cannot be written raises EFCreateError: the user hears of it and the palette stays modified.
    graphics::SavePaletteFile(*palette, *chosen);
    // The chosen file becomes the current one, so the caption and the next save dialog follow it.
    SetPaletteFileName(*chosen);
    SetModified(false);
}

void TFormColor::b_CCountOKClick()
{
    std::vector<graphics::PaletteRow> rows = Rows();
    const auto count = static_cast<std::size_t>(m_count->value());
    while (rows.size() > count)
        rows.pop_back();
    // The name takes the size before the row is added, which is the new row's index: growing from
    // 16 to 18 adds "Color 16" and "Color 17".
    while (rows.size() < count)
        rows.push_back({0, "Color " + std::to_string(rows.size())});
    // SetRows also brings the row count level with the spin edit, which hides the confirm button
    // again.
    SetRows(rows);
    SetModified(true);
}

void TFormColor::b_OKClick()
{
    if (m_modified &&
        platform::Notify().AskYesNo("Paleta byla změněna - uložit?", {}, platform::Answer::No) == platform::Answer::Yes)
        b_SaveClick();
    // Not reached when saving raises an error, so the form stays open with its rows. Otherwise OK
    // hands the rows to the caller whether or not they were written to a file.
    SetModalResult(kModalOk);
}

std::optional<graphics::PaletteEdit> EditPaletteInForm(const TColorPalette& palette, const std::string& fileName)
{
    TFormColor form;
    form.SetPalette(palette);
    form.SetPaletteFileName(fileName);
    form.SetModified(false);
    // Any result other than kModalOk counts as a cancel, and the edited rows are lost with the
    // form.
    if (form.ShowModal() != TFormColor::kModalOk)
        return std::nullopt;
    // The file name is returned with the rows because loading, saving and resetting can change it
    // while the form is open.
    return graphics::PaletteEdit{form.Rows(), form.GetPaletteFileName()};
}
