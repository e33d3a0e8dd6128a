/*
 * Converts between spreadsheet cell references and positions counted from 0, builds cells of the
 * usual kinds, and looks up and measures the cells of a sheet. Parsing checks lengths before it
 * computes, so the numbers cannot overflow, and gives nothing for a place outside the sheet.
 * FitColumns estimates widths from character counts and font size, without measuring real glyphs.
 */
#include "persistence/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace persistence {

std::optional<std::int32_t> ColumnFromLetters(std::string_view letters)
{
    // Three letters reach at most 18278 ("ZZZ"), so the sum stays small; the check against
    // kMaxColumns then cuts off what lies beyond XFD.
    if (letters.empty() || letters.size() > 3)
        return std::nullopt;
    std::int32_t column = 0;
    for (const char c : letters)
    {
        const int upper = std::toupper(static_cast<unsigned char>(c));
        if (upper < 'A' || upper > 'Z')
            return std::nullopt;
        // Letters are digits 1 to 26 with no zero: "AB" gives 1, then 1 * 26 + 2 = 28, returned as
        // column 27.
        column = column * 26 + (upper - 'A' + 1);
    }
    if (column > kMaxColumns)
        return std::nullopt;
    return column - 1;
}

std::string ColumnLetters(std::int32_t column)
{
    std::string letters;
    // Subtracting 1 before dividing makes up for the missing zero digit: column 27 starts at 28,
    // gives 'B', goes on with 1, gives 'A' and ends as "AB". A negative column gives an empty
    // text.
    for (std::int32_t rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters;
}

std::optional<CellPosition> ParseCellReference(std::string_view reference)
{
    std::size_t digits = 0;
    while (digits < reference.size() && std::isalpha(static_cast<unsigned char>(reference[digits])))
        ++digits;
    const std::optional<std::int32_t> column = ColumnFromLetters(reference.substr(0, digits));
    const std::string_view rowText = reference.substr(digits);
    // Seven digits are enough for the last row and keep the sum within 32 bits. A leading zero is
    // refused, so neither "B0" nor "B03" is a reference; "B3" gives row 2, column 1.
    if (!column || rowText.empty() || rowText.size() > 7 || rowText.front() == '0')
        return std::nullopt;
    std::int32_t row = 0;
    for (const char c : rowText)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        row = row * 10 + (c - '0');
    }
    if (row > kMaxRows)
        return std::nullopt;
    return CellPosition{row - 1, *column};
}

Cell TextCell(std::string text)
{
    Cell cell;
    cell.kind = Cell::Kind::Text;
    cell.text = std::move(text);
    return cell;
}

Cell NumberCell(double number)
{
    Cell cell;
    cell.kind = Cell::Kind::Number;
    cell.number = number;
    return cell;
}

Cell QuotedTextCell(const std::string& text)
{
    std::string doubled;
    for (const char c : text)
    {
        // Inside a formula's string a quote is written twice: a"b becomes ="a""b", while the
        // cell's text keeps the single quote.
        doubled += c;
        if (c == '"')
            doubled += '"';
    }
    Cell cell = TextCell(text);
    cell.formula = "=\"" + doubled + "\"";
    return cell;
}

Cell FormulaCell(std::string formula, double value)
{
    Cell cell = NumberCell(value);
    cell.formula = std::move(formula);
    return cell;
}

namespace {

// Counts the bytes that do not continue a UTF-8 sequence, so a letter of two bytes counts once.
std::size_t CharacterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The characters a cell shows: a number with the decimals of its format.
std::size_t ShownCharacters(const Cell& cell)
{
    switch (cell.kind)
    {
    case Cell::Kind::Text:
        return CharacterCount(cell.text);
    case Cell::Kind::Boolean:
        // Room for the longer of TRUE and FALSE, whichever the cell holds.
        return 5;
    case Cell::Kind::Number: {
        const std::string& code = cell.format.numberFormat;
        // The decimals are the zeros after the separator of a code like "0.00" or "0.0%".
        const std::size_t point = code.find_first_of(".,");
        int decimals = 0;
        for (std::size_t i = point == std::string::npos ? code.size() : point + 1; i < code.size() && code[i] == '0';
             ++i)
            ++decimals;
        char shown[64];
        if (code == CellFormat().numberFormat)
            std::snprintf(shown, sizeof shown, "%.10g", cell.number);
        else
            std::snprintf(shown, sizeof shown, "%.*f", decimals, cell.number);
        return CharacterCount(shown) + (code.find('%') != std::string::npos ? 3 : 0);
    }
    case Cell::Kind::Empty:
        break;
    }
    return 0;
}

} // namespace

void Sheet::FitColumns(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow, std::int32_t lastRow)
{
    for (std::int32_t column = std::max(0, firstColumn); column <= lastColumn && column < kMaxColumns; ++column)
    {
        double widest = 0.0;
        // The map is ordered by row and then by column, so the scan can start at the first row and
        // stop after the last, but has to filter the column itself.
        for (auto it = cells.lower_bound({std::max(0, firstRow), 0}); it != cells.end() && it->first.row <= lastRow;
             ++it)
        {
            if (it->first.column != column)
                continue;
            const Cell& cell = it->second;
            const std::size_t count = ShownCharacters(cell);
            if (count == 0)
                continue;
            // Upright text needs about the height of a line across.
            double width = cell.format.rotation != 0 ? 2.0 : static_cast<double>(count) * cell.format.fontSize / 11.0;
            if (cell.format.bold && cell.format.rotation == 0)
                width *= 1.1;
            // The cell's margins take about one character more.
            widest = std::max(widest, std::round((width + 1.0) * 100.0) / 100.0);
        }
        // Ten characters in bold at size 11 give 10 * 1.1 + 1 = 12. A width of 0 means nothing was
        // shown, and the earlier entry stays.
        if (widest > 0.0)
            columnWidths[column] = widest;
    }
}

const Cell& Sheet::At(CellPosition position) const
{
    // One shared empty cell answers for the missing places, so the returned reference stays valid
    // and the lookup adds nothing to the map.
    static const Cell empty;
    const auto found = cells.find(position);
    return found == cells.end() ? empty : found->second;
}

} // namespace persistence
