#pragma once

#include <string_view>

namespace forest_sources {

/// The answer of ProcentoTVzTabulky for a species that has no thinning table.
constexpr int kNoThinningTable = 99;

/**
 * The thinning percentage of a species from the built-in thinning tables: the table chosen by the species group
 * (spruce, fir and Douglas fir by the site class `bonitaA`, or by the site letter when the class is 0), the
 * stocking `zakm` (at most 10) and the age `vek` interpolated between its two decade columns, halves rounded to
 * the even number. A secondary species (share `zast` below 25) is adjusted by its position in the species table:
 * divided by 3 or halved when valuable admixtures are to be spared (`setritPrimesy`), doubled for the species
 * thinned harder, and capped at 100. A species without a table answers 99 before that adjustment.
 * `zbytekZast` (100 − the share) is taken as callers pass it and not used.
 */
int ProcentoTVzTabulky(std::string_view code, int zakm, int vek, int zast, int zbytekZast, int bonitaA, char siteLetter,
                       bool setritPrimesy);

} // namespace forest_sources
