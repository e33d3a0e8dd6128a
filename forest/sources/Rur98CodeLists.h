#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TCiselMevra;
class tciselnik;

/**
 * Code lists between a Rur98 table set and the forest unit: the unit's code-list store reads the module's open
 * tables, the plan's code tables of PHS fill the code sets of the unit's `TCiselMevra` and are rewritten from them,
 * and the cadastral territories get their names from the program's list. Model values are read and written through
 * the elements' published properties by name.
 */
namespace forest_sources {

class TOvr98;

/// Points the code-list store's table properties at the module's tables, so that look-ups read the set's own.
void NastavCiselnik_DB98(tciselnik& ciselnik, TOvr98& modul);

/**
 * Reads the plan's code tables into the code sets: managers and management sets only into empty sets, MZD rules
 * appended and expanded, special-purpose forests (with the row "Není SCHU" when the table has no code 0),
 * organisation levels (the third only when its file exists), thinning rules when `probir.DB` exists. A manager's
 * code comes from `ICO_RC` when that column holds one: the saver keeps the code there and a row number in `KOD`.
 * A missing required column or a table that cannot be opened raises the table layer's error.
 */
void NactiCiselMevra_DB98(TCiselMevra& sady, TOvr98& modul);

/**
 * Reads the set's organisation levels 1 and 2 (`ORGUR1`, `ORGUR2`) into those code sets that are still empty, so
 * that the levels a unit read into the set from outside brings join the set's own when the code sets are saved,
 * which rewrites the tables from the sets. The table layer's error as for the other code tables.
 */
void NactiOrganizacniUrovne_DB98(TCiselMevra& sady, TOvr98& modul);

/// Reads the set's management sets (`TAB_HS`) into the code set while it is still empty, for the same reason: the
/// sets a unit read from outside brings join the set's own. The table layer's error as for the other code tables.
void NactiHospodarskeSoubory_DB98(TCiselMevra& sady, TOvr98& modul);

/// Reads the set's special-purpose forests (`CisSCHU`) into the code set while it is still empty, as the table holds
/// them (no row "Není SCHU" added), so that the rows a unit read from outside brings join them.
void NactiSCHUBezDoplneni_DB98(TCiselMevra& sady, TOvr98& modul);
/// Rewrites `CisSCHU` from the code set when the set holds a row; the table layer's error when it cannot.
void UlozSCHU_DB98(TCiselMevra& sady, TOvr98& modul);

/// Reads the set's MZD rules (`MEL_DREV`) into the code set while it is still empty, expanded by species and site
/// type, so that the rules a unit read from outside brings join the set's own.
void NactiMZDBezDoplneni_DB98(TCiselMevra& sady, TOvr98& modul);

/// How many species one row of `MEL_DREV` holds.
inline constexpr std::size_t kDrevinVRadkuMZD = 10;

/// A row of `MEL_DREV`: a management set's MZD for its species on one site type.
struct RadekMZD
{
    std::string cisloHs;
    std::string mzd;
    std::string lt;
    std::vector<std::string> dreviny;
};

/**
 * The MZD rules of the code set as the table keeps them: the rules of one management set, MZD and site type joined
 * into one row of up to ten species in the order they come (a species given twice once), more species continued in
 * another row. Reading such rows and expanding them gives the rules back.
 */
std::vector<RadekMZD> SbalMZD(TCiselMevra& sady);

/**
 * Names every cadastral territory from `KatasCel.DB` of the folder (found without regard to letter case, opened
 * read-only): the name of the row with exactly that code, else "Není v seznamu.". A missing file raises the table
 * layer's error.
 */
void DoplnNazvyKatastru(TCiselMevra& sady, const std::string& adresarCiselniku);
/// The same on the program's own code-list folder.
void DoplnNazvyKatastru(TCiselMevra& sady);

/**
 * Rewrites the plan's code tables from the code sets (the MZD rules collapsed by `SbalMZD`): each table is emptied and filled row by row, then opened
 * shared again. A table whose set holds no element is left as it is. `OLH` gets its columns `ICO_RC`, `OKR_URAD`
 * and `CIS_LIC` first when it lacks them; when they cannot be added, "Nelze rozšířit tabulku OLH" is shown and the
 * table keeps its rows.
 */
void UlozCiselMevra_DB98(TCiselMevra& sady, TOvr98& modul);

/// The text trimmed, every run of blanks reduced to one and each blank replaced by `nahrada`.
std::string NahradMezery(std::string_view text, std::string_view nahrada);
/// Every `znak` of the text replaced by `nahrada`.
std::string NahradZnak(char znak, std::string_view text, std::string_view nahrada);

} // namespace forest_sources
