// Writing a workbook as an .xlsx file through libxlsxwriter.
#include "persistence/Workbook.h"
#include "platform/ErrorKind.h"

#include "platform/AtomicFile.h"

#include <xlsxwriter.h>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace persistence {

namespace {

/** The library's workbook, closed (and so freed) on every path out. */
class LibraryWorkbook
{
public:
    explicit LibraryWorkbook(const std::string& path) : m_workbook(workbook_new(path.c_str()))
    {
        if (!m_workbook)
            throw WorkbookError("the workbook cannot be started: " + path);
    }
    ~LibraryWorkbook()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    LibraryWorkbook(const LibraryWorkbook&) = delete;
    LibraryWorkbook& operator=(const LibraryWorkbook&) = delete;

    lxw_workbook* Get() const { return m_workbook; }

    /// Writes the file; the workbook is gone afterwards whatever the result.
    lxw_error Close()
    {
        const lxw_error result = workbook_close(m_workbook);
        m_workbook = nullptr;
        return result;
    }

    /// One library format per distinct cell format; the default format is none.
    lxw_format* FormatOf(const CellFormat& format)
    {
        if (format == CellFormat())
            return nullptr;
        auto [found, added] = m_formats.try_emplace(format, nullptr);
        if (added)
        {
            lxw_format* made = workbook_add_format(m_workbook);
            if (format.numberFormat != CellFormat().numberFormat)
                format_set_num_format(made, format.numberFormat.c_str());
            if (format.bold)
                format_set_bold(made);
            if (format.underline)
                format_set_underline(made, LXW_UNDERLINE_SINGLE);
            if (format.fontSize != CellFormat().fontSize)
                format_set_font_size(made, format.fontSize);
            if (format.centred)
                format_set_align(made, LXW_ALIGN_CENTER);
            if (format.rotation != 0)
                format_set_rotation(made, static_cast<int16_t>(format.rotation));
            if (format.fontColour >= 0)
                format_set_font_color(made, static_cast<lxw_color_t>(format.fontColour));
            found->second = made;
        }
        return found->second;
    }

private:
    lxw_workbook* m_workbook;
    std::map<CellFormat, lxw_format*> m_formats;
};

void Check(lxw_error error, const std::string& what)
{
    if (error != LXW_NO_ERROR)
        throw WorkbookError(what + ": " + lxw_strerror(error));
}

/// Writes a text of several fonts; false when it has fewer than two pieces worth a font of their own.
bool WriteRuns(LibraryWorkbook& book, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell,
               const std::string& where)
{
    std::vector<TextRun> runs;
    for (const TextRun& run : cell.runs)
        if (!run.text.empty()) // the library refuses empty pieces
            runs.push_back(run);
    if (runs.size() < 2)
        return false;
    std::vector<lxw_rich_string_tuple> pieces(runs.size());
    std::vector<lxw_rich_string_tuple*> list;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        CellFormat font = cell.format;
        font.bold = runs[i].bold;
        pieces[i].format = book.FormatOf(font);
        pieces[i].string = runs[i].text.data();
        list.push_back(&pieces[i]);
    }
    list.push_back(nullptr);
    Check(worksheet_write_rich_string(sheet, row, column, list.data(), book.FormatOf(cell.format)), where);
    return true;
}

void WriteCell(LibraryWorkbook& book, lxw_worksheet* sheet, CellPosition position, const Cell& cell)
{
    const auto row = static_cast<lxw_row_t>(position.row);
    const auto column = static_cast<lxw_col_t>(position.column);
    lxw_format* format = book.FormatOf(cell.format);
    const std::string where = ColumnLetters(position.column) + std::to_string(position.row + 1);
    if (!cell.formula.empty())
    {
        if (cell.kind == Cell::Kind::Number)
            Check(worksheet_write_formula_num(sheet, row, column, cell.formula.c_str(), format, cell.number), where);
        else
            Check(worksheet_write_formula_str(sheet, row, column, cell.formula.c_str(), format, cell.text.c_str()),
                  where);
        return;
    }
    if (cell.kind == Cell::Kind::Text && WriteRuns(book, sheet, row, column, cell, where))
        return;
    switch (cell.kind)
    {
    case Cell::Kind::Text:
        if (!cell.text.empty())
        {
            Check(worksheet_write_string(sheet, row, column, cell.text.c_str(), format), where);
            return;
        }
        break;
    case Cell::Kind::Number:
        Check(worksheet_write_number(sheet, row, column, cell.number, format), where);
        return;
    case Cell::Kind::Boolean:
        Check(worksheet_write_boolean(sheet, row, column, cell.number != 0.0 ? 1 : 0, format), where);
        return;
    case Cell::Kind::Empty:
        break;
    }
    // A cell with a format and no value keeps its format; without either the library skips it.
    Check(worksheet_write_blank(sheet, row, column, format), where);
}

void WriteSheet(LibraryWorkbook& book, const Sheet& sheet, bool active)
{
    lxw_worksheet* written = workbook_add_worksheet(book.Get(), sheet.name.empty() ? nullptr : sheet.name.c_str());
    if (!written)
        throw WorkbookError("the sheet name is not allowed: " + sheet.name);
    for (const auto& [column, width] : sheet.columnWidths)
        Check(worksheet_set_column(written, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                   nullptr),
              "column " + ColumnLetters(column));
    for (const auto& [position, cell] : sheet.cells)
        WriteCell(book, written, position, cell);
    if (active)
        worksheet_activate(written);
}

/// A name beside the target that no other writer of this process or another one uses at the same time, named as
/// every whole-file writer names its own, so that what a killed writer leaves is removed at the next start.
std::string ScratchName(const std::string& path)
{
    return platform::TemporaryNameFor(path);
}

} // namespace

void WriteWorkbook(const Workbook& workbook, const std::string& path)
{
    const std::string scratch = ScratchName(path);
    try
    {
        LibraryWorkbook book(scratch);
        if (workbook.sheets.empty())
            WriteSheet(book, Sheet{}, true);
        for (std::size_t i = 0; i < workbook.sheets.size(); ++i)
            WriteSheet(book, workbook.sheets[i], i == workbook.activeSheet);
        Check(book.Close(), path);
        if (const std::error_code error = platform::CommitTemporary(scratch, path))
            throw platform::Named<WorkbookError>(platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed),
                                                 path, path + ": " + error.message());
    }
    catch (...)
    {
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
        throw;
    }
}

} // namespace persistence
