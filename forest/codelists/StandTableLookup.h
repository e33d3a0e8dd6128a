#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::db {
class Table;
}

/**
 * Look-ups of an area element or a stand in the per-stand side tables of a forest unit. A row whose key fields
 * are empty belongs to a whole level, so a look-up falls back from the element to its stand, sub-compartment,
 * compartment and finally the unit (compartment 0), and the first level with a row wins. Each look-up leaves the
 * table on the winning range at its first row (on the unit's range when nothing was found) for its caller to read;
 * the caller cancels the range when it is done.
 */
namespace forest {

/// Where an element sits: its compartment, sub-compartment and stand, and its own designation (for a stand
/// group its PSK without blanks, for other area elements their number).
struct KlicPrvku
{
    std::int32_t odd = 0;
    std::string dil;
    std::string por;
    std::string prvek;
};

/// The fall-back over a nature-protection table keyed by ODDELENI, DILEC, POROST, PSKBzlJp and ID. When the
/// element's designation is no value the table's element key can hold, that is reported ("Tabulka :… chyba při
/// ApplyRange") and the look-up goes on with the stand; any other failure of the table raises. True when some
/// level has a row.
bool NajdiRadkyPrvku(platform::db::Table& table, const KlicPrvku& klic);

/// The fall-back over a stand table keyed by ODDELENI, DILEC, POROST and ID ("PorKtg.DB", "PorZvl.DB"): the stand,
/// its sub-compartment, its compartment, the unit. The element designation is not used.
bool NajdiRadkyPorostu(platform::db::Table& table, const KlicPrvku& klic);

/// Whether `part` occurs in `text` when blanks are removed from both; an empty part always does.
bool ObsahujeBezMezer(std::string_view text, std::string_view part);

} // namespace forest
