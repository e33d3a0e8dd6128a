/*
 * Runs a modal table editor whose rows become the condition of a layer model. DoIt drives the
 * whole path: the table is loaded or made fresh, shown in the form, rebuilt from the grid after
 * OK, turned into condition text, saved, and then used to build the model. The shared state is
 * m_table, an entity with one string list per column and one more list for the window's place and
 * the column widths. FillForm reads m_table without a null test, so LoadTable or MakeFreshTable
 * has to run first.
 */
#include "shell/TConditionFilterDialog.h"

#include "kernel/CzechCollation.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringListElement.h"
#include "layers/TModelByScriptCreator.h"
#include "layers/TModelScriptCreator.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "shell/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>

namespace {

constexpr kernel::PropInfo kConditionFilterProperties[] = {
    kernel::Property<&TConditionFilterDialog::GetData, &TConditionFilterDialog::SetData>("Data"),
    kernel::Property<&TConditionFilterDialog::GetDataIndex, &TConditionFilterDialog::SetDataIndex>("DataIndex"),
    kernel::Property<&TConditionFilterDialog::GetDataDirectory, &TConditionFilterDialog::SetDataDirectory>(
        "DataDirectory"),
    kernel::Property<&TConditionFilterDialog::GetLayerDescription, &TConditionFilterDialog::SetLayerDescription>(
        "LayerDescription"),
    kernel::Property<&TConditionFilterDialog::GetCondition, &TConditionFilterDialog::SetCondition>("Condition"),
    kernel::Property<&TConditionFilterDialog::GetFilterProperties, &TConditionFilterDialog::SetFilterProperties>(
        "FilterProperties"),
    kernel::Property<&TConditionFilterDialog::GetFileName, &TConditionFilterDialog::SetFileName>("FileName"),
};

constexpr const char* kTableFile = "ConditionFilter.mev";
// This list is a child of the table just like the columns, so code that walks the columns has to
// leave it out, as ColumnLists does.
constexpr const char* kSizeName = "@_SIZE";
// Appended to a column's name to form the key of its width in the size list: column A keeps its
// width under "A_Width".
constexpr const char* kWidthSuffix = "_Width";

QString FromUtf8(const std::string& text)
{
    // The length comes from the string, so the conversion does not stop at a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The names of `FilterProperties`: separated by commas, each trimmed; empty names are skipped.
std::vector<std::string> PropertyNames(const std::string& properties)
{
    std::vector<std::string> names;
    std::string rest = properties;
    while (!rest.empty())
    {
        std::string name;
        std::string after;
        // The remainder goes into a separate string because `rest` is still the input of this
        // call; the loop ends once nothing is left after the last name.
        kernel::StringAsTwoParams(rest, ',', name, after);
        if (!name.empty())
            names.push_back(name);
        rest = after;
    }
    return names;
}

/// The column lists of a table: every child list but the size list.
std::vector<TStringListElement*> ColumnLists(const TOwnerEntity& table)
{
    // The children's order is kept, and it decides the order of the grid's columns and of the
    // terms in the condition.
    std::vector<TStringListElement*> columns;
    for (int i = 0; i < table.ElementsCount(); ++i)
    {
        auto* list = dynamic_cast<TStringListElement*>(table.Get(i));
        if (list && list->GetName() != kSizeName)
            columns.push_back(list);
    }
    return columns;
}

// Null when the table has no such child or the child is no string list. FillForm allows for that
// with a loaded table; TakeForm may dereference the result because MakeFreshTable always adds the
// list.
TStringListElement* SizeList(const TOwnerEntity& table)
{
    return dynamic_cast<TStringListElement*>(table.FindElementName(kSizeName));
}

/// A whole number as the condition language reads one bare: a sign and decimal digits within 32 bits.
bool IsWholeNumber(const std::string& text)
{
    const char* begin = text.data();
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here. The
    // number is only checked; the text itself goes into the condition as typed.
    if (!text.empty() && text.front() == '+')
        ++begin;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text must be used up: "+15" passes, "12a" stops early at the letter, "2147483648"
    // fails as out of range, and a lone "+" leaves nothing to read.
    return !text.empty() && begin != text.data() + text.size() && error == std::errc() &&
           end == text.data() + text.size();
}

/// The value in apostrophes, an apostrophe inside doubled, so no value can end its literal early.
std::string Quoted(const std::string& text)
{
    // Example: x'y becomes 'x''y', and an empty text becomes ''.
    std::string quoted = "'";
    for (const char c : text)
    {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TConditionFilterDialog, TTool, kConditionFilterProperties);

// --- The grid ---

TConditionFilterGrid::TConditionFilterGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName("SG");
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    // Dragging a row header changes only the visual order; the logical row numbers that item()
    // takes stay the same, which is why RowsInViewOrder and SGKeyDown convert between the two.
    verticalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

std::vector<std::vector<std::string>> TConditionFilterGrid::RowsInViewOrder() const
{
    std::vector<std::vector<std::string>> rows;
    for (int shown = 0; shown < rowCount(); ++shown)
    {
        // With three rows and the last one dragged to the top, position 0 maps to logical row 2,
        // so that row comes out first.
        const int row = verticalHeader()->logicalIndex(shown);
        std::vector<std::string> cells;
        for (int column = 0; column < columnCount(); ++column)
        {
            // A cell nobody has filled has no item, for instance in a row just added by insertRow;
            // it counts as empty text.
            const QTableWidgetItem* cell = item(row, column);
            cells.push_back(cell ? cell->text().toStdString() : std::string());
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

void TConditionFilterGrid::keyPressEvent(QKeyEvent* event)
{
    // The row has to be added before the base class handles the key: for Down the base class moves
    // the current cell, and on the last row it needs the new row to move into.
    SGKeyDown(event);
    QTableWidget::keyPressEvent(event);
}

void TConditionFilterGrid::SGKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Down)
        return;
    // currentRow is a logical number, so it is converted to the shown position; after rows were
    // dragged, the last logical row need not be the bottom one. Without a current cell the value
    // is -1, which adds a row only to an empty grid.
    const int current = currentRow() < 0 ? -1 : verticalHeader()->visualIndex(currentRow());
    if (rowCount() == 0 || current == rowCount() - 1)
        insertRow(rowCount());
}

// --- The form ---

TConditionFilterForm::TConditionFilterForm()
{
    setObjectName("ConditionFilterForm");
    setWindowTitle("ConditionFilterForm");
    // The starting place and size; FillForm overrides each value for which the table remembers a
    // positive one.
    setGeometry(311, 169, 398, 277);
    auto* layout = new QGridLayout(this);
    auto* andPanel = new QLabel("AND", this);
    andPanel->setObjectName("Panel_AND");
    andPanel->setAlignment(Qt::AlignCenter);
    andPanel->setFrameShape(QFrame::Panel);
    auto* orPanel = new QLabel("OR", this);
    orPanel->setObjectName("Panel_OR");
    orPanel->setAlignment(Qt::AlignCenter);
    orPanel->setFrameShape(QFrame::Panel);
    m_grid = new TConditionFilterGrid(this);
    layout->addWidget(andPanel, 0, 1);
    layout->addWidget(orPanel, 1, 0);
    layout->addWidget(m_grid, 1, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("b_OK");
    auto* cancel = new QPushButton("Storno", this);
    cancel->setObjectName("b_Storno");
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);
    // Enter belongs to the grid, where it appends rows; only a click closes the form.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --- The tool ---

TElement* TConditionFilterDialog::GetData() const
{
    return m_data.Get();
}

void TConditionFilterDialog::SetData(TElement* data)
{
    // Setting the same element again must do nothing; otherwise the lines below would free it and
    // then store the freed pointer.
    if (data == m_data.Get())
        return;
    if (TElement* previous = m_data.Get())
        FreeElement(previous);
    m_data = data;
    if (data)
        AddElement(data);
}

TOwnerEntity* TConditionFilterDialog::GetFilterTable() const
{
    return m_table.Get();
}

std::string TConditionFilterDialog::TableFileName()
{
    return kernel::WinDirStr() + "/" + kTableFile;
}

// Each row becomes one bracketed group and each cell one bracketed comparison. Header A, B with
// the rows (1, x) and (2, y) gives "@CONDITION=((A=1)AND(B='x'))OR((A=2)AND(B='y'))". Without rows
// only "@CONDITION=" remains, and cells beyond the header's length are ignored.
std::string TConditionFilterDialog::ConditionText(const std::vector<std::string>& header,
                                                  const std::vector<std::vector<std::string>>& rows)
{
    std::string text = "@CONDITION=";
    for (std::size_t row = 0; row < rows.size(); ++row)
    {
        text += row == 0 ? "(" : "OR(";
        for (std::size_t column = 0; column < header.size() && column < rows[row].size(); ++column)
        {
            const std::string& value = rows[row][column];
            text += column == 0 ? "(" : "AND(";
            text += header[column] + "=" + (IsWholeNumber(value) ? value : Quoted(value)) + ")";
        }
        text += ")";
    }
    return text;
}

// Frees the table in use and makes the new one a child of this tool. List pointers taken from the
// earlier table are invalid afterwards, so callers look up the columns again. `table` must not be
// null.
void TConditionFilterDialog::ReplaceTable(TOwnerEntity* table)
{
    if (TOwnerEntity* previous = m_table.Get())
        FreeElement(previous);
    m_table = table;
    AddElement(table);
}

void TConditionFilterDialog::MakeFreshTable()
{
    auto* table = kernel::NewElement<TOwnerEntity>();
    // The property text itself serves as the table's name; LoadTable compares it to tell whether a
    // saved table belongs to the current `FilterProperties`.
    table->SetName(m_filterProperties);
    for (const std::string& name : PropertyNames(m_filterProperties))
    {
        auto* column = kernel::NewElement<TStringListElement>();
        column->SetName(name);
        table->AddElement(column);
    }
    auto* size = kernel::NewElement<TStringListElement>();
    size->SetName(kSizeName);
    table->AddElement(size);
    ReplaceTable(table);
}

void TConditionFilterDialog::LoadTable()
{
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as a
    // missing file and leads to a fresh table.
    if (std::filesystem::exists(TableFileName(), error))
    {
        TElement* read = nullptr;
        try
        {
            auto loader = kernel::MakeElement<TLoad>();
            loader->SetFileName(TableFileName());
            loader->DoIt();
            // A loader that reports an error without throwing is treated like a missing file too.
            read = loader->GetError() == 0 ? loader->GetOutput() : nullptr;
        }
        catch (const std::exception&)
        {
            read = nullptr; // a file that cannot be read counts as none
        }
        auto* table = dynamic_cast<TOwnerEntity*>(read);
        // A null name check is not needed: when the file holds something other than an entity, the
        // cast gives null and the element is freed below.
        if (table && kernel::SameText(table->GetName(), m_filterProperties))
        {
            ReplaceTable(table);
            return;
        }
        // Reached only when the element was not adopted, since the branch above returns; so a
        // table now in use is not freed here.
        if (read)
            kernel::Free(read);
    }
    MakeFreshTable();
}

// Runs twice in DoIt: before the form is shown, and again after TakeForm to show the table just
// taken. Needs m_table to be set.
void TConditionFilterDialog::FillForm(TConditionFilterForm& form) const
{
    const TOwnerEntity& table = *m_table.Get();
    if (const TStringListElement* size = SizeList(table))
    {
        // The place as x() and y() tell it (the frame's corner), the size of the window's inside.
        QPoint place = form.pos();
        // Only positive values are applied; with zero or less the form keeps its own coordinate,
        // and the same holds for top, width and height.
        if (const int left = size->GetIntegerByName("LEFT"); left > 0)
            place.setX(left);
        if (const int top = size->GetIntegerByName("TOP"); top > 0)
            place.setY(top);
        form.move(place);
        // A place the user left the window at: it opens there again.
        if (size->GetIntegerByName("LEFT") > 0 || size->GetIntegerByName("TOP") > 0)
            shell::KeepWherePut(form);
        QSize extent = form.size();
        if (const int width = size->GetIntegerByName("WIDTH"); width > 0)
            extent.setWidth(width);
        if (const int height = size->GetIntegerByName("HEIGHT"); height > 0)
            extent.setHeight(height);
        form.resize(extent);
    }
    TConditionFilterGrid& grid = *form.Grid();
    const std::vector<TStringListElement*> columns = ColumnLists(table);
    grid.setColumnCount(static_cast<int>(columns.size()));
    QStringList header;
    for (const TStringListElement* column : columns)
        header << FromUtf8(column->GetName());
    grid.setHorizontalHeaderLabels(header);
    // The first column decides the number of rows. TakeForm adds a text to every column for each
    // kept row, so the lists it makes are equally long; a shorter list in a loaded table just
    // leaves its last cells without items.
    const int rows = columns.empty() ? 0 : columns.front()->Count();
    grid.setRowCount(rows);
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
    {
        const TStringListElement& values = *columns[static_cast<std::size_t>(column)];
        // The grid takes ownership of each item and deletes it when the row is removed.
        for (int row = 0; row < rows && row < values.Count(); ++row)
            grid.setItem(row, column, new QTableWidgetItem(FromUtf8(values.GetString(row))));
        if (const TStringListElement* size = SizeList(table))
            if (const int width = size->GetIntegerByName(values.GetName() + kWidthSuffix); width > 0)
                grid.setColumnWidth(column, width);
    }
}

void TConditionFilterDialog::TakeForm(const TConditionFilterForm& form)
{
    const TConditionFilterGrid& grid = *form.Grid();
    const std::vector<std::vector<std::string>> rows = grid.RowsInViewOrder();
    std::vector<int> widths;
    for (int column = 0; column < grid.columnCount(); ++column)
        widths.push_back(grid.columnWidth(column));
    // Replaces m_table, so the column and size lists must be fetched after this call, not before.
    MakeFreshTable();
    const TOwnerEntity& table = *m_table.Get();
    const std::vector<TStringListElement*> columns = ColumnLists(table);
    for (const std::vector<std::string>& row : rows)
    {
        // One empty cell drops the entire row, including the blank row that Enter or Down leaves
        // at the end. Skipping whole rows also keeps the columns equally long, so equal positions
        // in the lists still belong to one row.
        const bool complete =
            std::none_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
        if (!complete)
            continue;
        for (std::size_t column = 0; column < columns.size() && column < row.size(); ++column)
            columns[column]->AddString(row[column]);
    }
    TStringListElement& size = *SizeList(table);
    // These are the same measures that FillForm gives to move and resize, so the window does not
    // creep by the thickness of its frame each time it is opened.
    size.SetIntegerByName("LEFT", form.x());
    size.SetIntegerByName("TOP", form.y());
    size.SetIntegerByName("WIDTH", form.width());
    size.SetIntegerByName("HEIGHT", form.height());
    for (std::size_t column = 0; column < columns.size() && column < widths.size(); ++column)
        size.SetIntegerByName(columns[column]->GetName() + kWidthSuffix, widths[column]);
}

void TConditionFilterDialog::SaveTable() const
{
    std::error_code ignored;
    // The folder has to exist before the saver writes into it. A folder already there is no error,
    // and a failure to make it is not reported at this point.
    std::filesystem::create_directories(kernel::WinDirStr(), ignored);
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(m_table.Get());
    saver->SetFileName(TableFileName());
    saver->DoIt();
}

// Works in two stages: the first tool writes a script from the folder, the layer and the
// condition, and the second builds the model from that script. m_condition must be up to date
// before the call. The script creator lives until the end of the method, so its output is still
// there while the model creator reads it.
void TConditionFilterDialog::BuildData()
{
    auto scriptCreator = kernel::MakeElement<TModelScriptCreator>();
    scriptCreator->SetDataDirectory(m_dataDirectory);
    scriptCreator->AddLayerItem(m_layerDescription);
    scriptCreator->AddLayerProperty(m_condition);
    scriptCreator->DoIt();
    auto modelCreator = kernel::MakeElement<TModelByScriptCreator>();
    modelCreator->SetInput(scriptCreator->GetOutput());
    modelCreator->SetCompatibility30(true);
    modelCreator->DoIt();
    SetData(modelCreator->GetOutput());
}

void TConditionFilterDialog::PutDataIntoInput()
{
    // An input that is no entity is left alone, and the model is then reachable only as Data.
    auto* input = dynamic_cast<TEntity*>(GetInput());
    TElement* data = m_data.Get();
    if (!input || !data)
        return;
    // A negative index names no place; the model goes last then, as beyond the last index.
    if (input->ElementsCount() > 0 && m_dataIndex >= 0 && input->GetLastIndex() >= m_dataIndex)
        input->InsertElement(m_dataIndex, data);
    else
        input->AddElement(data);
}

void TConditionFilterDialog::DoIt()
{
    LoadTable();
    TConditionFilterForm form;
    FillForm(form);
    // Leaving here keeps Condition, Data and the file as they were; only the table loaded above
    // stays in use.
    if (form.exec() != QDialog::Accepted)
        return;
    TakeForm(form);
    // The grid is emptied and filled again from the table just taken, so incomplete rows are gone
    // and the condition is made of the same rows that SaveTable writes.
    form.Grid()->setRowCount(0);
    FillForm(form);
    std::vector<std::string> header;
    for (int column = 0; column < form.Grid()->columnCount(); ++column)
    {
        const QTableWidgetItem* item = form.Grid()->horizontalHeaderItem(column);
        header.push_back(item ? item->text().toStdString() : std::string());
    }
    // The order from here on matters: BuildData reads m_condition, and PutDataIntoInput passes on
    // the model that BuildData has stored as Data.
    m_condition = ConditionText(header, form.Grid()->RowsInViewOrder());
    SaveTable();
    BuildData();
    PutDataIntoInput();
}
