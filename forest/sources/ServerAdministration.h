#pragma once

#include "forest/sources/ServerLoader.h"
#include "platform/db/PgConnection.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/**
 * Whole forest units in the forest-plan server database: the row copier that writes the rows of a query into the
 * table of the same name (naming every column, values bound), copying a unit into another database, renumbering
 * and deleting a unit, and the listing of stand-group texts that hold an apostrophe. Each of the commands runs in
 * one transaction: a failure rolls it back whole, so a unit is never left half copied, half renumbered or half
 * deleted.
 */
namespace forest_sources {

/// A line of the administration's log; may be empty.
using Protokol = std::function<void(const std::string&)>;

/// The row copier's two uses: a part of a unit inside the caller's transaction (1), a whole unit (2).
enum class RezimKopie
{
    CastCelku = 1,
    CelyCelek = 2
};

/**
 * Inserts the source's current row into `table` of the target: every column of the row by name, the code, the
 * variant and (when given) `ODD_ID` replaced. When a part's row is refused (mode 1) and its `ODD_ID` was not -1,
 * it is logged ("Nelze provést ...", "Zkusím to nahrát s ODD_ID=-1") and tried once more with -1; the caller's
 * transaction stays usable. A part's row refused with -1 too, and a whole unit's row that is refused, raise SqlError:
 * a copy never answers done without a row.
 */
void VlozRadek(RezimKopie rezim, const Protokol& protokol, platform::db::PgConnection& cil, const std::string& tabulka,
               const std::string& novaVarianta, const std::string& novyKod, const std::optional<std::string>& oddId,
               const platform::db::PgResult& zdroj);

/**
 * Copies every row of `zdroj` into `table` of the target with `VlozRadek`, inside the caller's transaction; in mode
 * 2 the log tells the start, every 100th row and the end. Answers the rows copied.
 */
int zkopirujCeleQuery(const std::string& tabulka, RezimKopie rezim, const Protokol& protokol,
                      const std::optional<std::string>& oddId, const std::string& novaVarianta,
                      const std::string& novyKod, platform::db::PgResult& zdroj, platform::db::PgConnection& cil,
                      const TextPrubehu& prubeh);

/// Whether the database holds a unit of that code and variant.
bool ExistujeLHC(platform::db::PgConnection& db, const std::string& kod, const std::string& varianta);

/**
 * Copies a whole unit (its `LHC` row, then its tables in their order) from `zdroj` into `cil` under a new code and
 * variant, in one transaction of the target that is committed only when every row was written; a failure rolls
 * the target back and raises SqlError with the table and the row.
 */
void KopirujLHC(platform::db::PgConnection& zdroj, platform::db::PgConnection& cil, const std::string& kod,
                const std::string& varianta, const std::string& novyKod, const std::string& novaVarianta,
                const Protokol& protokol, const TextPrubehu& prubeh);

/// Gives a unit a new code and variant in every table, in one transaction of `db` (committed at the end).
void PrecislujLHC(platform::db::PgConnection& db, const std::string& kod, const std::string& varianta,
                  const std::string& novyKod, const std::string& novaVarianta, const TextPrubehu& prubeh);

/// Deletes a unit from every table, `LHC` last, in one transaction of `db` (committed at the end).
void SmazLHC(platform::db::PgConnection& db, const std::string& kod, const std::string& varianta,
             const std::string& nazev, const TextPrubehu& prubeh);

/**
 * The conditions that find the stand groups of variant 0 and codes 100000 to 1000099 whose text holds an
 * apostrophe: "or( LHC_KOD=... and ODD=... and DIL='...' and POR='...' and PSK='...' )", one per group.
 */
std::vector<std::string> VybCarka(platform::db::PgConnection& db);

} // namespace forest_sources
