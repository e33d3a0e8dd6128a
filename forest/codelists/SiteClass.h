#pragma once

#include <cstdint>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * The site-class model: the absolute site class (the height in metres a tree kind reaches at age 100, in steps
 * of 2 m) fitted from a measured age and height by the growth curves of the 13 model kinds, the conversions
 * between absolute and relative classes (1 to 9), the built-in conversion table by age band, and the reading of
 * the growth table "RustTab.DB". All but the growth-table reading are pure and safe from any thread.
 */
namespace forest {

/// The lower and upper absolute class of a model kind 0 to 12; {0, 0} for others.
struct RozsahBonit
{
    int dolni = 0;
    int horni = 0;
};
RozsahBonit RozsahAbsolutniBonity(int modelova);

/**
 * The absolute class whose growth curve comes nearest to `vyska` at `vek`, and in `rozdil` that distance in
 * metres. Ties keep the lower class. Shrubs, unknown kinds and ages of 15 years or less answer 0 with `rozdil` 0.
 */
int AbsolutniBonita(std::string_view zkratka, int vek, int vyska, double& rozdil);

/// (H0 − absolute class) / 2 limited to 1 to 9, not rounded; 0 for shrubs and unknown kinds.
double RelativniBonitaZVysky(int modelova, double absolutni);
/// H0 − 2 × relative class; 0 for shrubs and unknown kinds.
double VyskaZRelativniBonity(int modelova, double relativni);
/// The relative class from the conversion table by kind and age band; 0 for an absolute class outside 10 to 41.
int RelativniBonitaZTabulky(std::string_view zkratka, int vek, int absolutni);

/// The three increments read from the growth table.
struct BeznyPrirustek
{
    std::int32_t bezny = 0;    ///< current increment
    std::int32_t zasoby = 0;   ///< mean stock increment at the rotation age
    std::int32_t produkce = 0; ///< mean production increment at the rotation age
};

/**
 * Reads the increments of a tree's growth-table group, site class and age from "RustTab.DB" by the nearest key
 * (kind name, class, age from, age to), opening the table when it is closed; under bark when `bezKury`. A table
 * that is missing (nil) or cannot be opened raises platform::db::DbError.
 */
BeznyPrirustek NactiBeznyPrirustek(platform::db::Table* tabulka, std::string_view zkratka, int vek, int bonita,
                                   int doba, bool bezKury);

} // namespace forest
