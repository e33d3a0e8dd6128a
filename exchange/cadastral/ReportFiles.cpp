/*
 * Gives the report writers their file locations, cell access, text and number helpers, and the
 * final save. Cells are addressed by column letters and one-based rows, which `ReportSheet` turns
 * into sheet positions. A finished workbook has its unresolved lookup markers blanked before it is
 * written, while plain bytes go through a temporary file first. Both saves open the document only
 * after success; on a reported write failure they show an error and answer false.
 */
#include "exchange/cadastral/ReportFiles.h"

#include "platform/AtomicFile.h"

#include "kernel/CodePage.h"
#include "kernel/LookupMarker.h"
#include "kernel/TextFileLines.h"
#include "platform/Notifier.h"
#include "platform/Processes.h"
#include "platform/Services.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace cadastral_reports {

namespace fs = std::filesystem;

// Tries XDG_DOCUMENTS_DIR, then "Documents" in the home folder, then the home folder itself, with
// the temporary folder standing in for a missing home. A variable that is set but empty counts as
// missing.
std::string DocumentsFolder()
{
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents)
        return documents;
    const char* home = std::getenv("HOME");
    const std::string base = home && *home ? home : fs::temp_directory_path().string();
    std::error_code error;
    if (fs::is_directory(base + "/Documents", error))
        return base + "/Documents";
    return base;
}

// A given name is used unchanged, even a relative one; only an empty name leads to the documents
// folder.
std::string ReportPath(const std::string& fileName, const std::string& fallbackName)
{
    return fileName.empty() ? DocumentsFolder() + "/" + fallbackName : fileName;
}

namespace {

// Resolves a relative path against the current directory, and falls back to the path as given if
// that fails.
void Open(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    platform::Processes().OpenDocument(error ? path : absolute.string());
}

} // namespace

// Empties the marker cells in place and returns where they were, such as "Sheet!B3"; stored rows
// count from zero, hence the added 1. Cells with a formula are left alone.
std::vector<std::string> BlankLookupMarkers(persistence::Workbook& workbook)
{
    std::vector<std::string> blanked;
    for (persistence::Sheet& sheet : workbook.sheets)
        for (auto& [position, cell] : sheet.cells)
            if (cell.kind == persistence::Cell::Kind::Text && cell.formula.empty() && kernel::IsLookupMarker(cell.text))
            {
                blanked.push_back(sheet.name + "!" + persistence::ColumnLetters(position.column) +
                                  std::to_string(position.row + 1));
                cell.text.clear();
                // The runs carry text of their own, so the marker would survive there if only
                // `text` were cleared.
                cell.runs.clear();
            }
    return blanked;
}

// Changes the caller's workbook, since the blanking happens before the write and is not undone if
// that fails. Blanked cells cause a warning, not a failure.
bool SaveAndOpenWorkbook(persistence::Workbook& workbook, const std::string& path)
{
    const std::vector<std::string> blanked = BlankLookupMarkers(workbook);
    try
    {
        persistence::WriteWorkbook(workbook, path);
    }
    catch (const persistence::WorkbookError&)
    {
        platform::Notify().ShowError("Nepodařilo se uložit sešit " + path);
        return false;
    }
    if (!blanked.empty())
    {
        // The first cells are enough to find the rows; the count says how many there are.
        std::string cells;
        // With 12 blanked cells the message names ten, adds the ellipsis and gives 12 as the
        // count.
        for (std::size_t i = 0; i < blanked.size() && i < 10; ++i)
            cells += (cells.empty() ? "" : ", ") + blanked[i];
        if (blanked.size() > 10)
            cells += ", …";
        platform::Notify().ShowWarning("V sešitu " + path + " zůstalo prázdných " + std::to_string(blanked.size()) +
                                       " buněk, jejichž kód se v číselníku nenašel (" + cells + ").");
    }
    Open(path);
    return true;
}

bool SaveAndOpenFile(const std::string& bytes, const std::string& path)
{
    // Named as every whole-file writer names its own: what a killed writer leaves goes at the next start.
    const std::string scratch = platform::TemporaryNameFor(path);
    bool written = false;
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        if (out)
        {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closing flushes what is still buffered, so a write error may show up only here; the
            // state must be checked after it.
            out.close();
            written = !out.fail();
        }
    }
    std::error_code error;
    if (written)
        error = platform::CommitTemporary(scratch, path); // on disk first: a full disk is found here, not later
    if (!written || error)
    {
        // Reuses `error` so that a failed removal does not throw; its result no longer matters, as
        // the failure is already decided.
        fs::remove(scratch, error);
        platform::Notify().ShowError("Nepodařilo se uložit soubor " + path);
        return false;
    }
    Open(path);
    return true;
}

std::int32_t ReportSheet::ColumnIndex(std::string_view letters)
{
    return persistence::ColumnFromLetters(letters).value_or(-1);
}

// An unreadable reference gets a scratch cell, so writes to it vanish instead of hitting a real
// cell. It is reset each time so that nothing carries over.
persistence::Cell& ReportSheet::At(std::string_view column, std::int32_t row)
{
    const std::optional<persistence::CellPosition> position =
        persistence::ParseCellReference(std::string(column) + std::to_string(row));
    if (!position)
    {
        m_scratch = {};
        return m_scratch;
    }
    return m_sheet->Edit(*position);
}

// Replaces the content but keeps the cell's format, so formatting may come before or after the
// value.
void ReportSheet::Put(std::string_view column, std::int32_t row, persistence::Cell value)
{
    persistence::Cell& cell = At(column, row);
    value.format = cell.format;
    cell = std::move(value);
}

void ReportSheet::PutText(std::string_view column, std::int32_t row, std::string text)
{
    Put(column, row, persistence::TextCell(std::move(text)));
}

void ReportSheet::PutNumber(std::string_view column, std::int32_t row, double number, const char* numberFormat)
{
    Put(column, row, persistence::NumberCell(number));
    // Has to follow `Put`, which restores the old format. A null `numberFormat` leaves the
    // existing one in place.
    if (numberFormat)
        At(column, row).format.numberFormat = numberFormat;
}

void ReportSheet::PutQuoted(std::string_view column, std::int32_t row, const std::string& text)
{
    Put(column, row, persistence::QuotedTextCell(text));
}

// `value` is the result stored beside the formula; nothing is calculated here, so the caller must
// supply a matching one.
void ReportSheet::PutFormula(std::string_view column, std::int32_t row, std::string formula, double value)
{
    Put(column, row, persistence::FormulaCell(std::move(formula), value));
}

void ReportSheet::Bold(std::string_view first, std::string_view last, std::int32_t row)
{
    Format(first, last, row, [](persistence::CellFormat& format) { format.bold = true; });
}

void ReportSheet::Centre(std::string_view first, std::string_view last, std::int32_t row)
{
    Format(first, last, row, [](persistence::CellFormat& format) { format.centred = true; });
}

void ReportSheet::Width(std::string_view column, double width)
{
    const std::int32_t index = ColumnIndex(column);
    if (index >= 0)
        m_sheet->columnWidths[index] = width;
}

// Both row limits are one-based and inclusive: 3 to 5 reads positions 2 to 4. Cells that are not
// numbers are ignored, and a `first` beyond `last` gives 0.
double ColumnSum(const persistence::Sheet& sheet, std::string_view column, std::int32_t first, std::int32_t last)
{
    const std::int32_t index = ReportSheet::ColumnIndex(column);
    double sum = 0.0;
    for (std::int32_t row = first; row <= last; ++row)
    {
        const persistence::Cell& cell = sheet.At({row - 1, index});
        if (cell.kind == persistence::Cell::Kind::Number)
            sum += cell.number;
    }
    return sum;
}

// Counts on from a column, so "L" with offset 2 gives "N".
std::string ColumnAfter(std::string_view first, std::int32_t offset)
{
    return persistence::ColumnLetters(ReportSheet::ColumnIndex(first) + offset);
}

std::string ForestUnitText(const std::string& text)
{
    // The sources decode at their boundary, so only bytes that are no UTF-8 can still be code page 852.
    if (kernel::IsValidUtf8(text) || !kernel::cp_Is852(text))
        return text;
    return kernel::cp852ToWin(text);
}

// Skips leading spaces only and stops at the first non-digit: " 12A" gives "12", "A1" gives an
// empty string.
std::string LeadingDigits(const std::string& text)
{
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(start, end - start);
}

// Text without leading digits gives 0. Growth stops after twelve significant digits, so
// "1234567890123" gives 123456789012.
std::int64_t LeadingNumber(const std::string& text)
{
    std::int64_t number = 0;
    // Longer runs than any designation stop growing rather than overflow.
    for (const char digit : LeadingDigits(text))
        if (number < 100000000000LL)
            number = number * 10 + (digit - '0');
    return number;
}

// `digit` is a power of ten, so decimals are negative: 1.23456 with -4 becomes 12345.6, then
// 12346, then 1.2346. Halves round away from zero.
double RoundTo(double value, int digit)
{
    const double scale = std::pow(10.0, -digit);
    return std::round(value * scale) / scale;
}

} // namespace cadastral_reports
