#pragma once

#include "persistence/Workbook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/**
 * What the cadastral reports share of their output: the sheet they fill row by row through A1 references, and the
 * files they leave for the user. A report is written whole to a scratch file beside its name and renamed into
 * place, so a failed write keeps an earlier file of that name; the written file is then opened with the desktop's
 * handler, where the user finds it as a live spreadsheet used to show it.
 */
namespace cadastral_reports {

/// The user's documents folder: XDG_DOCUMENTS_DIR, else ~/Documents when it exists, else the home folder.
std::string DocumentsFolder();

/// `fileName` when set, else `fallbackName` in the documents folder.
std::string ReportPath(const std::string& fileName, const std::string& fallbackName);

/// Empties every text cell that holds a look-up's marker for a code missing from its list (kernel/LookupMarker.h)
/// and answers those cells as references ("List1!C12"): a report's file takes no marker as a value.
std::vector<std::string> BlankLookupMarkers(persistence::Workbook& workbook);
/// Writes the workbook to `path` and opens it; on failure shows "Nepodařilo se uložit sešit " + the path and
/// answers false. Look-up markers are emptied first, and a warning counts them and names the first cells.
bool SaveAndOpenWorkbook(persistence::Workbook& workbook, const std::string& path);

/// Writes the bytes to `path` (through a scratch file) and opens it; on failure shows "Nepodařilo se uložit soubor "
/// + the path and answers false.
bool SaveAndOpenFile(const std::string& bytes, const std::string& path);

/// The number format codes of the reports.
inline constexpr const char* kFourDecimals = "0.0000";
inline constexpr const char* kTwoDecimals = "0.00";
inline constexpr const char* kOneDecimalPercent = "0.0%";
/// The code that keeps a number-like entry as text.
inline constexpr const char* kTextFormat = "@";

/** A sheet addressed as a spreadsheet's user does: column letters and rows counted from 1. */
class ReportSheet
{
public:
    explicit ReportSheet(persistence::Sheet& sheet) : m_sheet(&sheet) {}

    /// The cell at column letters + row ("E", 12 is E12); a reference beyond the sheet answers a scratch cell.
    persistence::Cell& At(std::string_view column, std::int32_t row);
    /// Puts the value into the cell and keeps the formatting the cell already had.
    void Put(std::string_view column, std::int32_t row, persistence::Cell value);
    void PutText(std::string_view column, std::int32_t row, std::string text);
    void PutNumber(std::string_view column, std::int32_t row, double number, const char* numberFormat = nullptr);
    /// The text as the formula ="…", so it is never read as a number or a date.
    void PutQuoted(std::string_view column, std::int32_t row, const std::string& text);
    void PutFormula(std::string_view column, std::int32_t row, std::string formula, double value);

    /// Applies `change` to the format of every cell of the columns first .. last in the row.
    template <class Change> void Format(std::string_view first, std::string_view last, std::int32_t row, Change change)
    {
        const std::int32_t from = ColumnIndex(first);
        const std::int32_t to = ColumnIndex(last);
        for (std::int32_t column = from; column >= 0 && column <= to; ++column)
            change(m_sheet->Edit({row - 1, column}).format);
    }
    void Bold(std::string_view first, std::string_view last, std::int32_t row);
    void Centre(std::string_view first, std::string_view last, std::int32_t row);
    void Width(std::string_view column, double width);

    persistence::Sheet& Sheet() { return *m_sheet; }
    static std::int32_t ColumnIndex(std::string_view letters);

private:
    persistence::Sheet* m_sheet;
    persistence::Cell m_scratch;
};

/// Sums a column's numbers over rows first .. last (counted from 1), as the sum formula would compute them.
double ColumnSum(const persistence::Sheet& sheet, std::string_view column, std::int32_t first, std::int32_t last);

/// The column `offset` places right of `first` ("K", 2 is "M").
std::string ColumnAfter(std::string_view first, std::int32_t offset);

/// A text read from a forest unit: as it is when valid UTF-8, converted when it is Czech text in code page 852.
std::string ForestUnitText(const std::string& text);

/// The digits that follow a designation's leading blanks ("  512a" gives "512"; none: empty).
std::string LeadingDigits(const std::string& text);
/// Their value; 0 without digits.
std::int64_t LeadingNumber(const std::string& text);

/// Rounds half away from zero to 10^digit (-2 two decimals, -4 four).
double RoundTo(double value, int digit);

} // namespace cadastral_reports
