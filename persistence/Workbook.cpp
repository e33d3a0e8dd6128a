#include "persistence/Workbook.h"

#include <cctype>

namespace persistence {

std::optional<std::int32_t> ColumnFromLetters(std::string_view letters)
{
    if (letters.empty() || letters.size() > 3)
        return std::nullopt;
    std::int32_t column = 0;
    for (const char c : letters)
    {
        const int upper = std::toupper(static_cast<unsigned char>(c));
        if (upper < 'A' || upper > 'Z')
            return std::nullopt;
        column = column * 26 + (upper - 'A' + 1);
    }
    if (column > kMaxColumns)
        return std::nullopt;
    return column - 1;
}

std::string ColumnLetters(std::int32_t column)
{
    std::string letters;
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

const Cell& Sheet::At(CellPosition position) const
{
    static const Cell empty;
    const auto found = cells.find(position);
    return found == cells.end() ? empty : found->second;
}

} // namespace persistence
