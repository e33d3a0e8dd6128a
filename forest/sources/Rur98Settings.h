#pragma once

#include <string>
#include <string_view>

namespace platform::db {
class Session;
}

/**
 * The settings a Rur98 table set brings along: where its folders are (zoz.ini of the per-user configuration
 * folder names the data folder; the code tables lie in the folder PHS beside it), the general parameters of its
 * phs.ini and its own MZD table MelDRVyhl.DB.
 */
namespace forest_sources {

/// The data-folder line of zoz.ini when the key is missing.
inline constexpr std::string_view kVychoziRadekDat = "path=\\doz\\data\\zdroj";

/**
 * The PHS line for a data line ("PATH=" and the folder): the line up to and including its last separator ("\" or
 * "/") followed by "PHS", so the PHS folder lies beside the data folder, or inside it when the line ends in a
 * separator.
 */
std::string RadekPHS(std::string_view radekDat);

/// A folder as Linux sees it from a parameter line: the text after its first "=", separators translated.
std::string AdresarZRadku(std::string_view radek);

/**
 * The fill mode of the mandatory soil-improving share named in phs.ini by ZpusobVyplneniPovinnehoMZD: exactly
 * "normalne" gives 0, "dleHospodarskehoSouboru" 1 and "dlePodiluDrevin" 2 (case and blanks count); any other text
 * gives 0, and a missing key the default 2.
 */
inline constexpr std::string_view kMzdNormalne = "normalne";
inline constexpr std::string_view kMzdDleHospodarskehoSouboru = "dleHospodarskehoSouboru";
inline constexpr std::string_view kMzdDlePodiluDrevin = "dlePodiluDrevin";
int ZpusobMzdZTextu(std::string_view text);

/// The edition keys of phs.ini that turn on the optional column groups of the table set.
inline constexpr std::string_view kKlicPolozkyZonace = "PolozkyZonace";
inline constexpr std::string_view kKlicPolozkyVyberu = "PolozkyVyberu";
inline constexpr std::string_view kKlicPolozkyLokalit = "PolozkyLokalit";
inline constexpr std::string_view kKlicPolozkaTypManag = "PolozkaTypManag";

/// What phs.ini sets beside the forest model's switches.
struct NastaveniPHS
{
    int zpusobVyplneniMZD = 2;
    bool polozkyZonace = false;
    bool polozkyVyberu = false;
    bool polozkyLokalit = false;
    bool polozkaTypManag = false;
};

/**
 * Reads section [ObecneParametry] of phs.ini in `adresarPHS` (found without regard to case): the forest model's
 * switches (forest::Prepinace) and the module's settings it answers. A Boolean key is on when its text, upper-cased
 * and without blanks, is "ANO"; a missing key keeps the default. `CiselnikZvlStBezOchrPrir` is turned off when
 * `adresarCiselniku` lacks ZVL_STBzOchr.DB.
 */
NastaveniPHS NactiNastaveniPHS(const std::string& adresarPHS, const std::string& adresarCiselniku);

/**
 * Fills the loadable MZD table (forest::NacitanyRadekMZD) from MelDRVyhl.DB in `adresarPHS`, row n from the
 * table's row n; rows past the 89th are not read. Without the file the first row's site types become "PRAZDNY",
 * which leaves the built-in table in force. The table is opened in `session` (which knows the set's password). Errors
 * of the table layer are passed on.
 */
void NactiMelDRVyhl(const std::string& adresarPHS, platform::db::Session& session);

} // namespace forest_sources
