#pragma once

#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/**
 * A spreadsheet workbook held in memory, the stand-in for a live office workbook: sheets of cells holding a text,
 * a number or a Boolean (or a formula with its computed value, or a text of bold and plain pieces) with the cell
 * formatting the tools set (number-format code, bold, underline, font colour and size, centre alignment,
 * rotation), column widths and the active sheet. It is written as an .xlsx file with
 * libxlsxwriter and read back from one by our own reader (minizip and XmlParser), which keeps only what this
 * model holds: formulas keep their text and their cached values, charts and other styles are dropped.
 */
namespace persistence {

/** A file that cannot be written or read as a workbook; the message says why (it is not shown to users as is). */
class WorkbookError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/** The formatting of one cell; a cell never formatted has these defaults. */
struct CellFormat
{
    /// The format code in the file's invariant form ("0.00", "#,##0", "@"); "General" is no format.
    std::string numberFormat = "General";
    bool bold = false;
    bool underline = false;
    double fontSize = 11.0;
    bool centred = false;
    /// Degrees counter-clockwise, −90 .. 90.
    int rotation = 0;
    /// The font colour as 0xRRGGBB; below 0 the automatic colour.
    std::int32_t fontColour = -1;
    bool operator==(const CellFormat&) const = default;
    auto operator<=>(const CellFormat&) const = default;
};

/** A piece of a text cell in a font of its own (only boldness differs from the cell's font). */
struct TextRun
{
    std::string text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

struct Cell
{
    enum class Kind
    {
        Empty,
        Text,
        Number,
        Boolean,
    };
    Kind kind = Kind::Empty;
    std::string text;    ///< Kind::Text
    double number = 0.0; ///< Kind::Number; Kind::Boolean holds 0 or 1
    /// A formula ("=SUM(C3:C9)") whose computed value the cell's kind and value hold, so readers that do not
    /// recompute show it; empty for a plain value.
    std::string formula;
    /// A text in pieces of their own font (Kind::Text; `text` is their concatenation); empty for one font.
    std::vector<TextRun> runs;
    CellFormat format;
    bool operator==(const Cell&) const = default;
};

/** A cell's place: row and column counted from 0. */
struct CellPosition
{
    std::int32_t row = 0;
    std::int32_t column = 0;
    auto operator<=>(const CellPosition&) const = default;
};

/// The sheet's limits: rows 1 .. 1048576 and columns A .. XFD as users count them.
inline constexpr std::int32_t kMaxRows = 1048576;
inline constexpr std::int32_t kMaxColumns = 16384;

/// The column of letters ("A" 0, "Z" 25, "AA" 26, lower case too); nothing for a text that is no column or lies
/// beyond XFD.
std::optional<std::int32_t> ColumnFromLetters(std::string_view letters);
/// The letters of a column counted from 0.
std::string ColumnLetters(std::int32_t column);
/// A cell reference "B3" as a position; nothing when it is not one within the sheet.
std::optional<CellPosition> ParseCellReference(std::string_view reference);

/// A text cell.
Cell TextCell(std::string text);
/// A number cell.
Cell NumberCell(double number);
/// A cell holding the formula ="text": a text no reader takes for a number or date; it shows `text`.
Cell QuotedTextCell(const std::string& text);
/// A formula cell showing `value` until the formula is computed again.
Cell FormulaCell(std::string formula, double value);

struct Sheet
{
    std::string name;
    std::map<CellPosition, Cell> cells;
    /// Widths in characters of the default font, by column.
    std::map<std::int32_t, double> columnWidths;

    /// The cell at the place; an empty default cell when nothing is there.
    const Cell& At(CellPosition position) const;
    /// The cell at the place, made when missing.
    Cell& Edit(CellPosition position) { return cells[position]; }
    /// Fits the widths of the columns first .. last to the longest text they show in the rows first .. last (all
    /// counted from 0), as a spreadsheet's own fitting would; a column that shows nothing keeps its width.
    void FitColumns(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow, std::int32_t lastRow);
};

struct Workbook
{
    std::vector<Sheet> sheets;
    std::size_t activeSheet = 0;
};

/// Writes the workbook as an .xlsx file (to a scratch file beside it, renamed over the name when complete, so a
/// failed write leaves an existing file as it was). A workbook without sheets is written with one empty sheet.
/// Throws WorkbookError.
void WriteWorkbook(const Workbook& workbook, const std::string& path);

/** What the reader accepts of a file, far above any real workbook the tools meet, so a broken one cannot exhaust
 * memory. */
struct WorkbookLimits
{
    std::size_t maxEntries = 4096;           ///< files inside the zip container
    std::uint64_t maxEntrySize = 64u << 20;  ///< unpacked bytes of one part
    std::uint64_t maxTotalSize = 256u << 20; ///< unpacked bytes of all parts read
    std::size_t maxSheets = 1024;
    std::size_t maxCells = 4u << 20; ///< in all sheets
    std::size_t maxSharedStrings = 4u << 20;
    std::size_t maxStyles = 65536; ///< number formats, fonts and cell styles each
};

/// Reads an .xlsx file. Throws WorkbookError for a file that is missing, no zip container, broken or beyond the
/// limits.
Workbook ReadWorkbook(const std::string& path, const WorkbookLimits& limits = {});

} // namespace persistence
