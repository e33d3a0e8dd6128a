#include "forest/sources/ThinningPercentage.h"

#include "forest/codelists/MzdTable.h"
#include "forest/sources/TreeCodes.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace forest_sources {

namespace {

/// The thinning table of a tree group; none for the groups thinned without a table.
std::optional<int> ThinningTable(int group, int bonitaA, char siteLetter)
{
    switch (group)
    {
    case 1:
    case 2:
        return 3;
    case 4:
    case 11:
        return 5;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return 4;
    case 0:
    case 3:
    case 12:
        if (bonitaA != 0)
            return bonitaA >= 24 ? 2 : 1;
        // The poorer sites by their letter when no site class is given.
        return std::string_view("BDGHLOPQRSTV").find(siteLetter) != std::string_view::npos && siteLetter != '\0' ? 2
                                                                                                                 : 1;
    default:
        return std::nullopt;
    }
}

/// A tenth of `value` (not negative) rounded to the nearest whole number, halves to the even one.
int TenthRoundedToEven(int value)
{
    int whole = value / 10;
    const int rest = value % 10;
    if (rest > 5 || (rest == 5 && whole % 2 != 0))
        ++whole;
    return whole;
}

bool InRanges(int position, std::initializer_list<std::pair<int, int>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [position](const auto& range) { return position >= range.first && position <= range.second; });
}

/// The share of a secondary tree adjusted by its place in the tree-code table.
int AdjustedForAdmixture(int percent, int position, bool setritPrimesy)
{
    if (InRanges(position, {{1, 16}, {18, 21}, {23, 25}, {28, 28}, {56, 57}}))
    {
        if (setritPrimesy)
            percent /= 3;
    }
    else if (InRanges(position, {{29, 49}, {63, 69}, {71, 72}}))
    {
        if (setritPrimesy)
            percent /= 2;
    }
    else if (InRanges(position, {{50, 55}, {59, 62}, {70, 70}, {75, 76}}))
        percent *= 2;
    return std::min(percent, 100);
}

} // namespace

int ProcentoTVzTabulky(std::string_view code, int zakm, int vek, int zast, int /*zbytekZast*/, int bonitaA,
                       char siteLetter, bool setritPrimesy)
{
    int percent = kNoThinningTable;
    if (const std::optional<int> table = ThinningTable(SkupinaDreviny(code), bonitaA, siteLetter))
    {
        const int stocking = std::min(zakm, 10);
        int column = vek / 10 - 1;
        int fraction = vek % 10;
        if (column > 9)
        {
            column = 9;
            fraction = 10;
        }
        if (column < 1)
        {
            column = 1;
            fraction = 0;
        }
        const int weighted = forest::HodnotaZTabulky3(*table, stocking, column) * (10 - fraction) +
                             forest::HodnotaZTabulky3(*table, stocking, column + 1) * fraction;
        percent = TenthRoundedToEven(weighted);
    }
    if (percent > 0 && zast < 25)
        percent = AdjustedForAdmixture(percent, PoradiDreviny(code), setritPrimesy);
    return percent;
}

} // namespace forest_sources
