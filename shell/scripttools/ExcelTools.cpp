/*
 * Lets scripts fill, format and read spreadsheet cells in a workbook held in memory. Connecting
 * either starts a new workbook with one sheet or reads an existing file, and m_startedHere
 * remembers which. Scripts set a range by its corners and then assign values or formats; the cell
 * setters go through ChangeCells, which edits the whole range and marks the workbook as unwritten
 * only when it was started here. Write saves such a workbook on DoIt, or on Destroy if changes are
 * pending. The reader variant binds to the file as soon as its name is set, and Write leaves a
 * workbook bound that way alone.
 */
#include "shell/scripttools/ExcelTools.h"

#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// RowA and ColA stand before RowB and ColB because setting an A corner also resets the B corner;
// values applied in the table's order therefore end with the full range.
constexpr kernel::PropInfo kExcelWriterProperties[] = {
    kernel::Property<&TMevra_ExcelWriter::GetRowA, &TMevra_ExcelWriter::SetRowA>("RowA"),
    kernel::Property<&TMevra_ExcelWriter::GetColA, &TMevra_ExcelWriter::SetColA>("ColA"),
    kernel::Property<&TMevra_ExcelWriter::GetRowB, &TMevra_ExcelWriter::SetRowB>("RowB"),
    kernel::Property<&TMevra_ExcelWriter::GetColB, &TMevra_ExcelWriter::SetColB>("ColB"),
    // The cells live in the workbook, not in a model file that holds the tool.
    kernel::Property<&TMevra_ExcelWriter::GetWorkSheetName, &TMevra_ExcelWriter::SetWorkSheetName>("WorkSheetName")
        .NotStored(),
    kernel::WriteOnly<&TMevra_ExcelWriter::SetNewWorkSheetName>("NewWorkSheetName"),
    kernel::Property<&TMevra_ExcelWriter::GetRangeValue, &TMevra_ExcelWriter::SetRangeValue>("RangeValue").NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeFloat, &TMevra_ExcelWriter::SetRangeFloat>("RangeFloat").NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeNumberFormat, &TMevra_ExcelWriter::SetRangeNumberFormat>(
        "RangeNumberFormat")
        .NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeFontBold, &TMevra_ExcelWriter::SetRangeFontBold>("RangeFontBold")
        .NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeFontUnderline, &TMevra_ExcelWriter::SetRangeFontUnderline>(
        "RangeFontUnderline")
        .NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeFontSize, &TMevra_ExcelWriter::SetRangeFontSize>("RangeFontSize")
        .NotStored(),
    kernel::Property<&TMevra_ExcelWriter::GetRangeHorizontalAlignment,
                     &TMevra_ExcelWriter::SetRangeHorizontalAlignment>("RangeHorizontalAlignment")
        .NotStored(),
    kernel::WriteOnly<&TMevra_ExcelWriter::SetRangeColumnsAutofit>("RangeColumnsAutofit"),
    kernel::WriteOnly<&TMevra_ExcelWriter::SetRangeOrientation>("RangeOrientation"),
    kernel::Property<&TMevra_ExcelWriter::GetConnectToActualDocument, &TMevra_ExcelWriter::SetConnectToActualDocument>(
        "ConnectToActualDocument"),
    // A tool read from a model file has no workbook to read or write.
    kernel::Property<&TMevra_ExcelWriter::GetFileName, &TMevra_ExcelWriter::SetFileName>("FileName").NotStored(),
};

constexpr const char* kNewSheetName = "List1";
/// Far above any range a script fills cell by cell; a mistyped corner ("XFD1048576") is refused instead.
constexpr std::int64_t kMaxCellsWritten = 1 << 20;

const char* const kConnectingText = "Inicializace Excelu ...";
const char* const kNotConnectedText = "Nepodařilo se navázat spojení s EXCELem !(1)";
const char* const kNotWrittenText = "Nepodařilo se uložit sešit ";

/// The cell's value as the script reads it.
std::string CellText(const persistence::Cell& cell)
{
    // Booleans are kept in the number field, so any value but 0 reads as "True". An empty cell
    // falls out of the switch to the empty text.
    switch (cell.kind)
    {
    case persistence::Cell::Kind::Text:
        return cell.text;
    case persistence::Cell::Kind::Number:
        return kernel::FloatToStr(cell.number);
    case persistence::Cell::Kind::Boolean:
        return cell.number != 0.0 ? "True" : "False";
    case persistence::Cell::Kind::Empty:
        break;
    }
    return {};
}

/// The number of characters of a UTF-8 text.
std::size_t CharacterCount(const std::string& text)
{
    // Bytes of the form 10xxxxxx only continue a character and are skipped, so "Šek" has four
    // bytes but counts as three characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The column width (in characters of the default 11-point font) that shows the cell's text whole.
double FittingWidth(const persistence::Cell& cell)
{
    const std::string text = CellText(cell);
    if (text.empty())
        return 0.0;
    // Ten characters in a bold 22-point font give 10 * 22 / 11 = 20, then 22 for bold, and 23 with
    // the margin.
    double width = static_cast<double>(CharacterCount(text)) * cell.format.fontSize / 11.0;
    if (cell.format.bold)
        width *= 1.1;
    // The cell's margins take about one character more.
    return std::round((width + 1.0) * 100.0) / 100.0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ExcelWriter, TTool, kExcelWriterProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevra_ExcelReader, TMevra_ExcelWriter);

// --- Connecting and writing ---

void TMevra_ExcelWriter::Create()
{
    TTool::Create();
    ConnectExcel();
}

void TMevra_ExcelWriter::Destroy()
{
    // Has to run before the workbook is dropped, as Write does nothing without one. Changes are
    // lost here when no file name was ever given.
    if (m_unwritten)
        Write();
    m_workbook.reset();
    TTool::Destroy();
}

void TMevra_ExcelWriter::ConnectExcel()
{
    SetError(kBound);
    SetProgressText(kConnectingText);
    // The text is posted only while a progress display is open; only then has anything to be shown.
    if (GetInProgress())
        kernel::PumpMessages();
    if (m_connectToActualDocument)
    {
        BindToDocument();
        return;
    }
    // The new workbook counts as unwritten from the start, so one that a script names but never
    // fills is still saved.
    m_workbook = std::make_unique<persistence::Workbook>();
    m_workbook->sheets.push_back({kNewSheetName, {}, {}});
    m_startedHere = true;
    m_unwritten = true;
}

void TMevra_ExcelWriter::BindToDocument()
{
    // Dropped before the new file is tried, so after a failed read the getters answer empty values
    // instead of cells from the previous workbook. With m_startedHere false, Write will not
    // overwrite the document that was read.
    m_workbook.reset();
    m_startedHere = false;
    m_unwritten = false;
    // Connecting may come before a name is set, so an empty name is reported through Error alone,
    // without a message box.
    if (m_fileName.empty())
    {
        SetError(kNotBound);
        return;
    }
    try
    {
        m_workbook = std::make_unique<persistence::Workbook>(persistence::ReadWorkbook(m_fileName));
        SetError(kBound);
    }
    catch (const persistence::WorkbookError&)
    {
        SetError(kNotBound);
        platform::Notify().ShowError(kNotConnectedText);
    }
}

void TMevra_ExcelWriter::SetFileName(const std::string& name)
{
    // Made absolute at once, so a later change of the current directory does not move the file. An
    // empty name stays empty because Write and BindToDocument test for that.
    m_fileName = name.empty() ? std::string() : kernel::GetAbsolutePath(name);
    // The cells may already be saved, but not under this name. After a save to one file, giving a
    // second name makes Destroy write that one too.
    if (m_startedHere)
        m_unwritten = true;
}

void TMevra_ExcelWriter::DoIt()
{
    // Does not look at m_unwritten, so each run writes the file again even without changes.
    Write();
}

void TMevra_ExcelWriter::Write()
{
    if (!m_workbook || !m_startedHere || m_fileName.empty())
        return;
    try
    {
        persistence::WriteWorkbook(*m_workbook, m_fileName);
        // Cleared only once the file is written; after a failure the mark stays as it was, so
        // pending changes get another attempt in Destroy. Error also returns to kBound after an
        // earlier failed save.
        m_unwritten = false;
        SetError(kBound);
    }
    catch (const persistence::WorkbookError&)
    {
        SetError(kWriteFailed);
        platform::Notify().ShowError(kNotWrittenText + m_fileName);
    }
}

void TMevra_ExcelReader::ConnectExcel()
{
    // The flag must be set first, because the inherited step reads it to choose between binding
    // and starting a new workbook.
    SetConnectToActualDocument(true);
    TMevra_ExcelWriter::ConnectExcel();
}

void TMevra_ExcelReader::SetFileName(const std::string& name)
{
    // The inherited setter stores the absolute name that BindToDocument then reads, so the order
    // matters. Assigning an empty name unbinds the reader.
    TMevra_ExcelWriter::SetFileName(name);
    BindToDocument();
}

// --- The range ---

void TMevra_ExcelWriter::SetRowA(std::int32_t row)
{
    // Setting the first corner shrinks the range to one row, so RowB has to be set after RowA.
    // RowA 2 then RowB 5 covers rows 2 to 5, while the reverse order leaves row 2 only.
    m_rowA = row;
    m_rowB = row;
}

void TMevra_ExcelWriter::SetColA(const std::string& column)
{
    // Columns follow the same rule as rows: ColB must come after ColA.
    m_colA = column;
    m_colB = column;
}

std::int64_t TMevra_ExcelWriter::Range::CellCount() const
{
    // Widened before multiplying, since 1048576 rows by 16384 columns make 17179869184 cells, more
    // than 32 bits hold.
    return static_cast<std::int64_t>(last.row - first.row + 1) * (last.column - first.column + 1);
}

std::string TMevra_ExcelWriter::Address() const
{
    return m_colA + std::to_string(m_rowA) + ":" + m_colB + std::to_string(m_rowB);
}

TMevra_ExcelWriter::Range TMevra_ExcelWriter::CurrentRange() const
{
    const std::optional<std::int32_t> columnA = persistence::ColumnFromLetters(m_colA);
    const std::optional<std::int32_t> columnB = persistence::ColumnFromLetters(m_colB);
    const auto validRow = [](std::int32_t row) { return row >= 1 && row <= persistence::kMaxRows; };
    if (!columnA || !columnB || !validRow(m_rowA) || !validRow(m_rowB))
        throw platform::Exception("Neplatná oblast buněk " + Address());
    // The corners may be given in any order, and rows change from counting at 1 to counting at 0:
    // rows 5 and 2 become 1 to 4. The checks above must pass first, as both columns are
    // dereferenced here.
    return {{std::min(m_rowA, m_rowB) - 1, std::min(*columnA, *columnB)},
            {std::max(m_rowA, m_rowB) - 1, std::max(*columnA, *columnB)}};
}

persistence::Sheet& TMevra_ExcelWriter::BoundSheet() const
{
    // Callers must have checked m_workbook, which is dereferenced without a test. The sheet can be
    // changed although the method is const.
    return m_workbook->sheets[m_workbook->activeSheet];
}

TMevra_ExcelWriter::Range TMevra_ExcelWriter::RangeToWrite() const
{
    const Range range = CurrentRange();
    // A range of exactly 1048576 cells still passes; one more is refused.
    if (range.CellCount() > kMaxCellsWritten)
        throw platform::Exception("Oblast buněk " + Address() + " je příliš velká");
    return range;
}

const persistence::Cell& TMevra_ExcelWriter::SingleCell() const
{
    const Range range = CurrentRange();
    if (range.CellCount() != 1)
        throw platform::Exception("Hodnotu lze číst jen z jedné buňky, ne z oblasti " + Address());
    return BoundSheet().At(range.first);
}

const persistence::CellFormat& TMevra_ExcelWriter::TopLeftFormat() const
{
    // Formats are read from the top left cell whatever the size of the range, so unlike a value
    // they can be asked of many cells at once.
    return BoundSheet().At(CurrentRange().first).format;
}

template <class Change> void TMevra_ExcelWriter::ChangeCells(Change change)
{
    if (!m_workbook)
        return;
    // The range is checked before the first cell is touched, so a refused one leaves the sheet
    // unchanged.
    const Range range = RangeToWrite();
    persistence::Sheet& sheet = BoundSheet();
    for (std::int32_t row = range.first.row; row <= range.last.row; ++row)
        for (std::int32_t column = range.first.column; column <= range.last.column; ++column)
            change(sheet.Edit({row, column}));
    // A workbook read from a file keeps the mark false, so Destroy does not try to save it.
    m_unwritten = m_startedHere;
}

// --- Sheets ---

std::string TMevra_ExcelWriter::GetWorkSheetName() const
{
    return m_workbook ? BoundSheet().name : std::string();
}

void TMevra_ExcelWriter::SetWorkSheetName(const std::string& name)
{
    if (!m_workbook)
        return;
    BoundSheet().name = name;
    m_unwritten = m_startedHere;
}

void TMevra_ExcelWriter::SetNewWorkSheetName(const std::string& name)
{
    if (!m_workbook)
        return;
    // The new sheet goes in front and becomes the active one, so later edits land on it; the
    // sheets already there move back by one.
    m_workbook->sheets.insert(m_workbook->sheets.begin(), persistence::Sheet{name, {}, {}});
    m_workbook->activeSheet = 0;
    m_unwritten = m_startedHere;
}

// --- Values ---

std::string TMevra_ExcelWriter::GetRangeValue() const
{
    return m_workbook ? CellText(SingleCell()) : std::string();
}

void TMevra_ExcelWriter::SetRangeValue(const std::string& text)
{
    ChangeCells([&text](persistence::Cell& cell) {
        // Text is stored as text even when it looks like a number; SetRangeFloat is the way to a
        // numeric cell. Empty text empties the cell but keeps its format.
        cell.kind = text.empty() ? persistence::Cell::Kind::Empty : persistence::Cell::Kind::Text;
        cell.text = text;
        cell.number = 0.0;
    });
}

double TMevra_ExcelWriter::GetRangeFloat() const
{
    if (!m_workbook)
        return 0.0;
    try
    {
        const persistence::Cell& cell = SingleCell();
        if (cell.kind == persistence::Cell::Kind::Text)
            return kernel::StrToExtended(cell.text);
        return cell.number;
    }
    catch (const platform::Exception&)
    {
        // An invalid range or one of several cells reads as 0 here, whereas GetRangeValue lets the
        // same exception reach the caller.
        return 0.0;
    }
}

void TMevra_ExcelWriter::SetRangeFloat(double value)
{
    ChangeCells([value](persistence::Cell& cell) {
        cell.kind = persistence::Cell::Kind::Number;
        cell.number = value;
        cell.text.clear();
    });
}

// --- Formats ---

std::string TMevra_ExcelWriter::GetRangeNumberFormat() const
{
    return m_workbook ? TopLeftFormat().numberFormat : std::string();
}

void TMevra_ExcelWriter::SetRangeNumberFormat(const std::string& pattern)
{
    // An empty pattern restores the format that a newly made cell has.
    const std::string code = pattern.empty() ? persistence::CellFormat().numberFormat : pattern;
    ChangeCells([&code](persistence::Cell& cell) { cell.format.numberFormat = code; });
}

bool TMevra_ExcelWriter::GetRangeFontBold() const
{
    return m_workbook && TopLeftFormat().bold;
}

void TMevra_ExcelWriter::SetRangeFontBold(bool bold)
{
    ChangeCells([bold](persistence::Cell& cell) { cell.format.bold = bold; });
}

bool TMevra_ExcelWriter::GetRangeFontUnderline() const
{
    return m_workbook && TopLeftFormat().underline;
}

void TMevra_ExcelWriter::SetRangeFontUnderline(bool underline)
{
    ChangeCells([underline](persistence::Cell& cell) { cell.format.underline = underline; });
}

std::int32_t TMevra_ExcelWriter::GetRangeFontSize() const
{
    // The size may be fractional in the workbook and is rounded to the nearest whole point, so
    // 10.5 reads as 11.
    return m_workbook ? static_cast<std::int32_t>(std::lround(TopLeftFormat().fontSize)) : 0;
}

void TMevra_ExcelWriter::SetRangeFontSize(std::int32_t size)
{
    // The sizes a spreadsheet accepts.
    if (size < 1 || size > 409)
        throw platform::Exception("Neplatná velikost písma " + std::to_string(size));
    // The size was checked before looking for a workbook, so a wrong one raises even when none is
    // bound.
    ChangeCells([size](persistence::Cell& cell) { cell.format.fontSize = size; });
}

void TMevra_ExcelWriter::SetRangeHorizontalAlignment(const std::string& alignment)
{
    // Only "center", in any case, has an effect; other words are ignored and do not remove
    // centring.
    if (kernel::UpperCase(alignment) != "CENTER")
        return;
    ChangeCells([](persistence::Cell& cell) { cell.format.centred = true; });
}

void TMevra_ExcelWriter::SetRangeOrientation(const std::string& degrees)
{
    std::int64_t rotation = 0;
    // Text that is no whole number from -90 to 90 is ignored without an error: "45" turns the
    // cells, "120" changes nothing.
    if (!kernel::TryReadWholeNumber(degrees, -90, 90, rotation))
        return;
    ChangeCells([rotation](persistence::Cell& cell) { cell.format.rotation = static_cast<int>(rotation); });
}

void TMevra_ExcelWriter::SetRangeColumnsAutofit(bool fit)
{
    if (!fit || !m_workbook)
        return;
    // Does not use ChangeCells because it sets column widths, not cells. The size limit still
    // applies, since each cell in the range is measured, and rows outside the range do not count
    // toward the width.
    const Range range = RangeToWrite();
    persistence::Sheet& sheet = BoundSheet();
    for (std::int32_t column = range.first.column; column <= range.last.column; ++column)
    {
        double widest = 0.0;
        for (std::int32_t row = range.first.row; row <= range.last.row; ++row)
            widest = std::max(widest, FittingWidth(sheet.At({row, column})));
        // A column with nothing to show keeps its width.
        if (widest > 0.0)
            sheet.columnWidths[column] = widest;
    }
    m_unwritten = m_startedHere;
}
