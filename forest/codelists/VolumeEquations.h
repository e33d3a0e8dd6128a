#pragma once

#include <string_view>

/**
 * The volume equations and the table-stock polynomials of the 13 model tree kinds: the volume of the mean tree
 * from its diameter and height, and the stock per hectare of a fully stocked stand of that height. Pure
 * computations; safe from any thread.
 */
namespace forest {

struct ObjemyZTabulek
{
    double objemStromu = 0;           ///< volume of the mean tree in m³
    double objemHroubi = 0;           ///< its merchantable part in m³
    double tabulkovaZasoba = 0;       ///< stock per hectare in m³ from the height alone
    double tabulkovaZasobaHroubi = 0; ///< the merchantable part of that stock
};

/**
 * The volumes of the mean tree of diameter `d` (cm at breast height) and height `h` (m). Inputs below the
 * validity limits (d ≥ 6 and h ≥ 6, or d ≥ 10 and h ≥ 4), shrubs and unknown kinds give four zeros; no output is
 * ever NaN.
 */
ObjemyZTabulek ObjemStromuZTabulek(std::string_view zkratka, double d, double h);

/// The table basal area per hectare in m²; 0 when the merchantable volume is 0.0001 or less.
double ObjemStromuNaZakladnu(std::string_view zkratka, double d, double h);

} // namespace forest
