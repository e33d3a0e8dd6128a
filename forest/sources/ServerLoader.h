#pragma once

#include "platform/db/PgConnection.h"

#include <functional>
#include <string>
#include <vector>

class TLHC;
class TOddeleni;
class TmajetkyMN;

/**
 * Loading a forest unit from the forest-plan server database, where many units live side by side, each known by
 * its code `LHC_KOD` and variant `LHC_KOD_ID`. The header comes from `LHC`; the compartments are built from the
 * unit's stands (`POROST`) one compartment at a time, each stand with its groups, storeys, trees, damage,
 * afforestation, categories and non-forest and other land read from their tables. Every value reaches the server
 * as a bound parameter, and the values go into the model through the elements' published properties, so its
 * setters normalise them. A value the model refuses is reported as "Chyba při načítání " with the element and the
 * load goes on; a database error propagates, and the compartment being built is then dropped whole.
 */
namespace forest_sources {

/// Where the loader shows what it is doing (the list window's progress line); may be empty.
using TextPrubehu = std::function<void(const std::string&)>;

/// Fills the header from the unit's `LHC` row (`ETAT_TV` = `ETAT_TC` − `ETAT_TO`); false when there is no row.
bool NactiLHC_DtbLHP(TLHC& hlavicka, platform::db::PgConnection& db, const std::string& kod,
                     const std::string& varianta);

/**
 * Adds the unit's owners of `MAJETEK` to the set `sada` answers (code and name; the server keeps no kind): an owner's
 * name the stands show and the writers write comes from the server, not from a code list the unit does not have.
 * `sada` is asked only when the unit has owners there, so a unit without them makes no code sets; an owner already
 * in the set keeps what it holds. Answers how many were added.
 */
int NactiMajetky_DtbLHP(const std::function<TmajetkyMN*()>& sada, platform::db::PgConnection& db,
                        const std::string& kod, const std::string& varianta);

/**
 * The later compartments of the unit (after its first) that the server cannot give whole: each named as the
 * loader names a compartment it cannot read, with the server's text. Reading the unit's rows of every table at
 * once, it finds a failure without building a compartment; within a transaction it runs under a savepoint, so the
 * transaction goes on. Empty when every compartment can be read.
 */
std::vector<std::string> NecitelnaOddeleni_DtbLHP(platform::db::PgConnection& db, const std::string& kod,
                                                  const std::string& varianta);

/**
 * The unit's stands in the order the compartments are built: by `ODD`, `ODD_ID`, `DIL` and `POR`, so that a
 * compartment's stands come together whatever order the server keeps them in.
 */
platform::db::PgResult DotazPorostu(platform::db::PgConnection& db, const std::string& kod,
                                    const std::string& varianta);

/**
 * The unit's compartments as the walk gives them: the number (`ODD`) of each variant (`ODD`, `ODD_ID`) of its
 * stands, by number and variant, so a compartment held in two variants is listed twice.
 */
std::vector<std::string> SeznamOddeleniDtbLHP(platform::db::PgConnection& db, const std::string& kod,
                                              const std::string& varianta);

/**
 * Builds the compartment of the current row of `porosty` from that row and the following rows of the same `ODD`
 * and `ODD_ID`, and leaves `porosty` on the first row of the next compartment; the caller owns the result. Null
 * at the end of the rows. A second row of the same `DIL` and `POR` refills that stand and adds one line to its
 * text. A database error raises the same kind of error, its text naming the compartment before the server's.
 */
TOddeleni* NactiOddeleni_DtbLHP(platform::db::PgConnection& db, platform::db::PgResult& porosty,
                                const TextPrubehu& prubeh, const std::string& kod, const std::string& varianta);

} // namespace forest_sources
