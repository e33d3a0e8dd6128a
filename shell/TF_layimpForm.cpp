/*
 * Shows a modal dialog for composing the lines of a layer import: folders and files on the left,
 * the lines on the right, command buttons between them. The lines live in the caller's
 * LayerImportGrid, and the table is a view of it. Buttons and menu items run a grid command
 * through RunOnRow, after which ShowRows fills the table again; typing into the first column goes
 * the other way, into the grid. The m_showing flag keeps these two directions apart. Folder
 * changes go through SetFolder, which checks the folder and refills both lists.
 */
#include "shell/TF_layimpForm.h"

#include "kernel/CzechCollation.h"
#include "kernel/TLogicalDriveElement.h"
#include "layers/LayerImportGrid.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/FolderCompletion.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

using Command = void (lumaro::LayerImportGrid::*)();

constexpr int kClientWidth = 504;
constexpr int kClientHeight = 429;
constexpr int kColumnWidth = 300;
constexpr int kRowHeight = 20;
// Listed like a folder name; ChildPath resolves it while normalising, so going up needs no case of
// its own.
const char* const kParentEntry = "..";

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

/// The row buttons: object name, caption, hint and the grid command. A caption says in words what the button does;
/// the keyword it writes shows in the row.
struct RowButton
{
    const char* name;
    const char* caption;
    const char* hint;
    Command command;
};

// BuildButtons lays the buttons out in this order. A new one needs only an entry here, as RunOnRow
// takes any grid method without arguments and result.
const RowButton kRowButtons[] = {
    {"BitBtn3", "+", "Pokyn k prohledávání podadresářů", &lumaro::LayerImportGrid::TogglePlus},
    {"BitBtn4", "*", "Zkrácení cesty a nahrazení jména souboru divokou značkou",
     &lumaro::LayerImportGrid::ReplaceNameByWildcard},
    {"BitBtn5", "!", "Výčtová vlastnost ... seznam hodnot pro kladný výběr",
     &lumaro::LayerImportGrid::ToggleExclamation},
    {"BitBtn6", "-", "Výčtová vlastnost ... seznam hodnot pro záporný výběr", &lumaro::LayerImportGrid::ToggleMinus},
    {"BitBtn8", "Barva", "Nastavení barvy pro vrstvu", &lumaro::LayerImportGrid::PickColor},
    {"BitBtn9", "Použít barvu", "Zapnutí/vypnutí použití barvy pro vrstvu", &lumaro::LayerImportGrid::ToggleUseColor},
    {"BitBtn10", "Značka", "Nastavení symbolu (značky) pro vrstvu", &lumaro::LayerImportGrid::SetSymbol},
    {"BitBtn11", "Použít značku", "Zapnutí/vypnutí použití symbolu (značky) pro vrstvu",
     &lumaro::LayerImportGrid::ToggleUseSymbol},
    {"BitBtn12", "Podmínka", "Vložení podmínkového výrazu", &lumaro::LayerImportGrid::SetCondition},
};

/// The items of the grid's context menu in order, each in words with the keyword it writes; a null caption is a
/// separator.
struct MenuItem
{
    const char* name;
    const char* caption;
    Command command;
};

const MenuItem kMenuItems[] = {
    {"SB_Insert", "Vložit řádek", &lumaro::LayerImportGrid::InsertRow},
    {"SB_delete", "Smazat řádek", &lumaro::LayerImportGrid::DeleteRow},
    {"Zkrtitcestu1", "Zkrátit cestu", &lumaro::LayerImportGrid::ShortenPath},
    {nullptr, nullptr, nullptr},
    {"plus1", "+ (prohledat i podadresáře)", &lumaro::LayerImportGrid::TogglePlus},
    {"aster1", "* (všechny soubory toho typu)", &lumaro::LayerImportGrid::ReplaceNameByWildcard},
    {"Ex1", "! (jen uvedené hodnoty)", &lumaro::LayerImportGrid::ToggleExclamation},
    {"minus1", "- (kromě uvedených hodnot)", &lumaro::LayerImportGrid::ToggleMinus},
    {nullptr, nullptr, nullptr},
    {"amper1", "@ (vlastnost vrstvy)", &lumaro::LayerImportGrid::SetAmper},
    {"DRUH1", "Druh (@DRUH=)", &lumaro::LayerImportGrid::SetDruh},
    {"COLOR1", "Barva (@COLOR=)", &lumaro::LayerImportGrid::PickColor},
    {"USECOLOR1", "Použít barvu (@USECOLOR)", &lumaro::LayerImportGrid::ToggleUseColor},
    {"SYMBOL1", "Značka (@SYMBOL=)", &lumaro::LayerImportGrid::SetSymbol},
    {"USESYMBOL1", "Použít značku (@USESYMBOL)", &lumaro::LayerImportGrid::ToggleUseSymbol},
    {"CONDITION1", "Podmínka (@CONDITION=)", &lumaro::LayerImportGrid::SetCondition},
};

/// The names of a folder's entries that are folders (or, with `folders` false, regular files), in Czech order.
std::vector<std::string> EntriesOf(const std::string& folder, bool folders, std::error_code& error)
{
    std::vector<std::string> names;
    // With the error code, a missing folder is reported to the caller instead of throwing. A
    // folder closed by its permissions is no error because of the option: it reads as empty.
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
    {
        // Each entry has its own code, so one that cannot be examined is left out without ending
        // the walk.
        std::error_code entryError;
        const bool isFolder = it->is_directory(entryError);
        // Links are followed, so a link to a folder counts as a folder. What is neither a folder
        // nor a regular file, such as a socket or a broken link, appears in neither list.
        if (isFolder == folders && (folders || it->is_regular_file(entryError)))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), kernel::TextLess());
    return names;
}

std::string ChildPath(const std::string& folder, const std::string& name)
{
    // Works on the text alone, without resolving links. From /data/maps the name ".." gives /data/
    // and, after the cut below, /data; from /data it gives /, which the size test keeps whole.
    std::string path = (std::filesystem::path(folder) / name).lexically_normal().string();
    // ".." normalises to the parent with a trailing separator; the folder is shown without one.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

TF_layimpForm::TF_layimpForm(lumaro::LayerImportGrid& grid, const std::string& initialDir) : m_grid(grid)
{
    setObjectName("F_layimpForm");
    setWindowTitle("Import vrstev");
    resize(kClientWidth, kClientHeight);
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout();
    layout->addLayout(columns, 1);

    auto* source = new QGroupBox("Zdroj", this);
    source->setObjectName("GroupBox1");
    BuildSource(source);
    columns->addWidget(source, 1);

    auto* buttons = new QWidget(this);
    BuildButtons(buttons);
    columns->addWidget(buttons);

    // The rows are the layer list's own lines, which the user may edit; beside each, what it reads in words.
    m_outLayers = new QTableWidget(m_grid.RowCount(), 2, this);
    m_outLayers->setObjectName("OutLayers");
    m_outLayers->setHorizontalHeaderLabels({QString::fromUtf8("Řádek předpisu"), QString::fromUtf8("Co se načte")});
    m_outLayers->horizontalHeader()->setStretchLastSection(true);
    m_outLayers->verticalHeader()->hide();
    m_outLayers->setColumnWidth(0, kColumnWidth);
    m_outLayers->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_outLayers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outLayers->setContextMenuPolicy(Qt::CustomContextMenu);
    columns->addWidget(m_outLayers, 1);
    BuildMenu();

    auto* answers = new QHBoxLayout();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BitBtn1");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Storno", this);
    cancel->setObjectName("BitBtn2");
    answers->addStretch(1);
    answers->addWidget(ok);
    answers->addWidget(cancel);
    layout->addLayout(answers);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Only the first column is written to the grid; the second is derived from it. While ShowRows
    // fills the table its own changes arrive here too, and m_showing keeps them from being written
    // back.
    connect(m_outLayers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_showing || !item || item->column() != 0)
            return;
        m_grid.SetLayer(item->row(), ToUtf8(item->text()));
        // The words are made from the line as read back from the grid, so they describe what is
        // stored there and not just what was typed.
        if (QTableWidgetItem* words = m_outLayers->item(item->row(), 1))
        {
            // Keeps setText from calling this handler again. Only the table's own signals are
            // blocked, not those of its model, so the cell is still repainted.
            const QSignalBlocker quiet(m_outLayers);
            words->setText(FromUtf8(lumaro::RowInWords(m_grid.GetLayer(item->row()))));
        }
    });
    // Commands are given no row, so the grid has to learn the current one from here. During
    // ShowRows the signal is ignored, because a shrinking table may move its current cell and
    // would overwrite the row the grid holds.
    connect(m_outLayers, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_showing)
            m_grid.SetCurrentRow(row);
    });
    // The position is given in the viewport's coordinates; mapping it from the table itself would
    // shift the menu by the height of the header.
    connect(m_outLayers, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_layMenu->popup(m_outLayers->viewport()->mapToGlobal(at)); });

    ShowRows();
    std::error_code error;
    // An empty or missing start folder gives way to the program's working directory. If that
    // cannot be found either, the path is empty and SetFolder ends at the root.
    SetFolder(!initialDir.empty() && std::filesystem::is_directory(initialDir, error)
                  ? initialDir
                  : std::filesystem::current_path(error).string());
}

void TF_layimpForm::BuildSource(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    m_inDrive = new QComboBox(parent);
    m_inDrive->setObjectName("InDrive");
    m_inDrive->setToolTip("Výběr zařízení");
    auto drives = kernel::MakeElement<TLocalComputerElement>();
    for (int i = 0; i < drives->ElementsCount(); ++i)
        if (auto* drive = dynamic_cast<TLogicalDriveElement*>(drives->Get(i)))
            m_inDrive->addItem(FromUtf8(drive->GetRootName()));
    m_inPath = new QLineEdit(parent);
    m_inPath->setObjectName("InPath");
    m_inPath->setToolTip(QString::fromUtf8(
        "Adresář, jehož soubory jsou níže; napište jinou cestu a stiskněte Enter (Tab doplní název)"));
    m_inDir = new QListWidget(parent);
    m_inDir->setObjectName("InDir");
    m_inDir->setToolTip("Výběr adresáře");
    m_inFile = new QListWidget(parent);
    m_inFile->setObjectName("InFile");
    m_inFile->setToolTip("Dvojitým kliknutím myši  přidáte vrstvu do předpisu vpravo");
    m_inFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbSize = new QLabel(parent);
    m_lbSize->setObjectName("lbSize");
    m_inFilter = new QComboBox(parent);
    m_inFilter->setObjectName("InFilter");
    m_inFilter->setToolTip("Výběr typu vrstvy");
    // The label is what the user sees; the masks travel as the item's data, from which FillFiles
    // reads them.
    for (const lumaro::LayerFileFilter& filter : lumaro::LayerFileFilters())
        m_inFilter->addItem(FromUtf8(filter.label), FromUtf8(filter.masks));
    // The order here is the order from top to bottom. The casts give the list a single element
    // type.
    for (QWidget* widget :
         {static_cast<QWidget*>(m_inDrive), static_cast<QWidget*>(m_inPath), static_cast<QWidget*>(m_inDir), static_cast<QWidget*>(m_inFile),
          static_cast<QWidget*>(m_lbSize), static_cast<QWidget*>(m_inFilter)})
        layout->addWidget(widget);

    // This signal comes only from a choice by the user, so setting the box from code does not
    // change the folder.
    connect(m_inDrive, &QComboBox::textActivated, this, [this](const QString& root) { DriveChanged(root); });
    // The filter sees keys before the line does. Otherwise Enter would go on to the dialog and
    // press the default button OK, and Tab would move the focus.
    m_inPath->installEventFilter(this);
    // The path is built before SetFolder runs, because refilling the list deletes the item the
    // name comes from.
    connect(m_inDir, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item)
            SetFolder(ChildPath(m_folder, ToUtf8(item->text())));
    });
    connect(m_inFile, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            AddFile(ToUtf8(item->text()));
    });
    // A click shows the size; the selection signal below only clears it once nothing is selected.
    connect(m_inFile, &QListWidget::itemClicked, this, [this] { ShowSelectedSize(); });
    connect(m_inFile, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_inFile->selectedItems().isEmpty())
            m_lbSize->clear();
    });
    // Connected after the box is filled: adding the first filter changes the current index, which
    // would list files before a folder is set.
    connect(m_inFilter, &QComboBox::currentIndexChanged, this, [this] { FillFiles(); });
}

void TF_layimpForm::BuildButtons(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    auto* up = new QToolButton(parent);
    up->setObjectName("SB_Up");
    up->setArrowType(Qt::UpArrow);
    up->setToolTip("Přesun vrstvy (řádku) nahoru");
    auto* down = new QToolButton(parent);
    down->setObjectName("SB_Down");
    down->setArrowType(Qt::DownArrow);
    down->setToolTip("Přesun vrstvy (řádku) dolů");
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, [this] { RunOnRow(&lumaro::LayerImportGrid::MoveUp); });
    connect(down, &QToolButton::clicked, this, [this] { RunOnRow(&lumaro::LayerImportGrid::MoveDown); });
    for (const RowButton& row : kRowButtons)
    {
        auto* button = new QPushButton(row.caption, parent);
        button->setObjectName(row.name);
        button->setToolTip(FromUtf8(row.hint));
        // Push buttons in a dialog are auto-default, so one with the focus would take Enter over
        // from OK.
        button->setAutoDefault(false);
        layout->addWidget(button);
        const Command command = row.command;
        connect(button, &QPushButton::clicked, this, [this, command] { RunOnRow(command); });
    }
    // The wizard the button stands for was never built: it stays in its place, greyed, and says so.
    auto* expert = new QPushButton("Expert", parent);
    expert->setObjectName("BitBtn7");
    expert->setToolTip(QString::fromUtf8("Průvodce vkládáním vrstev zatím není k dispozici; řádky předpisu "
                                         "vytvoří poklepání na soubor a tlačítka nad tímto"));
    expert->setToolTipDuration(-1);
    expert->setEnabled(false);
    expert->setAutoDefault(false);
    layout->addWidget(expert);
    layout->addStretch(1);
}

void TF_layimpForm::BuildMenu()
{
    m_layMenu = new QMenu(this);
    m_layMenu->setObjectName("LayMenu");
    for (const MenuItem& item : kMenuItems)
    {
        // Tested first, since a separator's entry has a null name and command as well.
        if (!item.caption)
        {
            m_layMenu->addSeparator();
            continue;
        }
        QAction* action = m_layMenu->addAction(FromUtf8(item.caption));
        action->setObjectName(item.name);
        const Command command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { RunOnRow(command); });
    }
}

// Shared by the buttons and the menu. The command takes no row: the grid knows the current one
// from SetCurrentRow.
void TF_layimpForm::RunOnRow(Command command)
{
    (m_grid.*command)();
    // The whole table is filled again, since a command may add, remove or move rows and not just
    // change one.
    ShowRows();
}

void TF_layimpForm::ShowRows()
{
    // Covers the entire refill, so that neither the texts nor the current cell set below are
    // written back to the grid. It is a plain flag cleared at the end, so calls must not nest.
    m_showing = true;
    m_outLayers->setRowCount(m_grid.RowCount());
    for (int row = 0; row < m_grid.RowCount(); ++row)
    {
        QTableWidgetItem* item = m_outLayers->item(row, 0);
        // Rows just added have no items yet; rows that stay keep theirs and only get a new text.
        if (!item)
        {
            item = new QTableWidgetItem();
            m_outLayers->setItem(row, 0, item);
        }
        item->setText(FromUtf8(m_grid.GetLayer(row)));
        QTableWidgetItem* words = m_outLayers->item(row, 1);
        if (!words)
        {
            words = new QTableWidgetItem();
            // Enabled only, without the editable and selectable flags, so the derived words cannot
            // be typed over.
            words->setFlags(Qt::ItemIsEnabled);
            m_outLayers->setItem(row, 1, words);
        }
        words->setText(FromUtf8(lumaro::RowInWords(m_grid.GetLayer(row))));
    }
    // Taken from the grid, so the table follows whichever row the command left current.
    m_outLayers->setCurrentCell(m_grid.GetCurrentRow(), 0);
    m_showing = false;
}

void TF_layimpForm::SetFolder(const std::string& folder)
{
    std::error_code error;
    // A trial reading: the names are dropped and only the error counts. On failure the user gets a
    // message and the root is shown, so the path line and both lists still agree on one folder.
    EntriesOf(folder, true, error);
    if (error)
    {
        platform::Notify().ShowError("Chyba při změně adresáře: " + error.message());
        m_folder = "/";
    }
    else
        m_folder = folder;
    m_inPath->setText(FromUtf8(m_folder));
    FillFolders();
    FillFiles();
}

void TF_layimpForm::GoToTypedFolder()
{
    std::string typed = ToUtf8(m_inPath->text().trimmed());
    // Only "~" alone or before a slash means the home folder. With the home /home/me, "~/maps"
    // loses its first character and becomes /home/me/maps; "~maps" stays an ordinary relative
    // name.
    if (typed == "~" || typed.rfind("~/", 0) == 0)
        typed = ToUtf8(QDir::homePath()) + typed.substr(1);
    std::error_code error;
    // A relative path is taken from the folder shown, not from the program's working directory.
    const std::filesystem::path path =
        std::filesystem::path(typed).is_absolute() ? std::filesystem::path(typed) : std::filesystem::path(m_folder) / typed;
    // The empty text needs its own test: joined to the current folder it would name that folder
    // and pass as existing.
    if (typed.empty() || !std::filesystem::is_directory(path, error))
    {
        platform::Notify().ShowError("Adresář " + typed + " neexistuje.");
        // After a failed entry the line goes back to the folder whose contents are still listed.
        m_inPath->setText(FromUtf8(m_folder));
        return;
    }
    // Joining "." makes ChildPath drop a trailing separator: /data/maps/../ normalises to /data/
    // and is shown as /data.
    SetFolder(ChildPath(path.lexically_normal().string(), "."));
}

bool TF_layimpForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_inPath || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric pad carries the keypad modifier, so that one is disregarded. With
    // Shift, Ctrl or Alt the keys keep their usual meaning.
    if ((key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    {
        GoToTypedFolder();
        // Returning true ends the event here, so the dialog stays open after a folder is typed.
        return true;
    }
    if (key->key() == Qt::Key_Tab)
    {
        const std::string typed = ToUtf8(m_inPath->text());
        const std::string completed = shell::CompleteFolderPath(typed, m_folder, ToUtf8(QDir::homePath()));
        // With nothing to complete, Tab moves the focus as usual, so the keyboard can still leave
        // the line.
        if (completed == typed)
            return QDialog::eventFilter(watched, event);
        m_inPath->setText(FromUtf8(completed));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_layimpForm::DriveChanged(const QString& root)
{
    SetFolder(ToUtf8(root));
}

void TF_layimpForm::FillFolders()
{
    m_inDir->clear();
    // The root has no part after its slash, so ".." is offered in /data but not in / itself.
    if (std::filesystem::path(m_folder).has_relative_path())
        m_inDir->addItem(kParentEntry);
    // Not looked at afterwards: SetFolder has already tried this folder, and a failure now only
    // leaves the list shorter.
    std::error_code error;
    for (const std::string& name : EntriesOf(m_folder, true, error))
        m_inDir->addItem(FromUtf8(name));
}

void TF_layimpForm::FillFiles()
{
    m_inFile->clear();
    // The selection disappears with the old list, so its size must not stay on show.
    m_lbSize->clear();
    const std::string masks = ToUtf8(m_inFilter->currentData().toString());
    std::error_code error;
    for (const std::string& name : EntriesOf(m_folder, false, error))
        if (lumaro::MatchesFilterMasks(name, masks))
            m_inFile->addItem(FromUtf8(name));
}

void TF_layimpForm::ShowSelectedSize()
{
    QListWidgetItem* item = m_inFile->currentItem();
    // Ctrl and a click can deselect an item that remains the current one, so being current is not
    // enough. With several files selected, the size is that of the current one alone.
    if (!item || !item->isSelected())
    {
        m_lbSize->clear();
        return;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(ChildPath(m_folder, ToUtf8(item->text())), error);
    // If the file has vanished since it was listed, file_size returns the largest number of its
    // type; the label is left blank instead.
    m_lbSize->setText(error ? QString() : QString::number(size));
}

void TF_layimpForm::AddFile(const std::string& name)
{
    // The line gets the full path, because the list shows bare names that mean nothing once the
    // folder changes.
    m_grid.AddFileLine(ChildPath(m_folder, name));
    ShowRows();
}

// The form works on the caller's grid directly. The result only tells whether OK was chosen;
// false, after Storno or Escape, does not take back lines changed by then, so a caller who wants
// to drop them keeps a copy.
bool LayerImportFormShower::ShowModal(lumaro::LayerImportGrid& grid, const std::string& initialDir)
{
    TF_layimpForm form(grid, initialDir);
    return form.exec() == QDialog::Accepted;
}
