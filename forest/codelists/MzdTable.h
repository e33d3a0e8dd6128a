#pragma once

#include <string>
#include <string_view>

/**
 * The built-in tables of the storey checks: the minimum share of soil-improving and stabilising species (MZD) by
 * forest site type, the regeneration-felling percentages and the thinning values.
 */
namespace forest {

/// One row of the MZD table.
struct strlt_MZD
{
    int HS = 0;               ///< the management set the row belongs to
    std::string_view SLT;     ///< forest site types, each followed by a comma
    std::string_view Variant; ///< empty, or the main species for which the row replaces the general one
    int MZD = 0;              ///< the minimum share in percent
    std::string_view Species; ///< the species, each enclosed in commas
};

constexpr int kMzdRowCount = 89;

/// One row of the MZD table that a table set may bring along: the built-in row's parts as texts.
struct RadekNacitanehoMZD
{
    int HS = 0;
    std::string SLT;
    std::string Variant;
    int MZD = 0;
    std::string Dreviny;
};

/// The site types of the loadable table's first row that leave the built-in table in force.
inline constexpr std::string_view kPrazdnaTabulkaMZD = "PRAZDNY";

/**
 * The loadable MZD table: 89 rows, which replace the built-in ones unless the site types of the first row are
 * "PRAZDNY", as they are at start. A data module fills it from its table set; rows it leaves alone keep what
 * they held.
 */
RadekNacitanehoMZD& NacitanyRadekMZD(int row);
/// True while the loadable table replaces the built-in one.
bool PlatiNacitanaTabulkaMZD();
/// Empties every row of the loadable table and puts the marker into the first (start state; tests between cases).
void ObnovNacitanouTabulkuMZD();

/// A copy of row `row` (1 to 89) of the MZD table in force; an empty row outside them. The texts of a loaded row
/// stay valid until the loadable table changes.
strlt_MZD RadekMZD(int row);

/// The species list and share for a forest site type and the stand's main species; empty and −1 when no row
/// names the site type.
void MZDDleSLTaHS(std::string_view slt, std::string_view mainSpecies, std::string& species, int& percent);

/// Whether a species is in the MZD species list of the site type and main species.
bool JeMelioracniDrevina(std::string_view species, std::string_view slt, std::string_view mainSpecies);

/// The regeneration-felling percentage of a storey; 0 for a regeneration period outside 5 to 64 years.
int ProcentoHSzTabulky(int age, int rotationPeriod, int regenerationPeriod);

/// One thinning value: species group 1 to 5, stocking up to 10 (below 7 gives 0), age decade from 1 (above 9
/// reads 9).
int HodnotaZTabulky3(int group, int stocking, int decade);

/// The target management set of a management-set code: 421 gives 42, 15 gives 2.
int CilovyHSzHS(int code);

} // namespace forest
