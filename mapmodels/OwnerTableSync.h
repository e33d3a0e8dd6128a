#pragma once

#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/TableSync.h"

#include <optional>
#include <string>

class Tgis_Majitele;

namespace mapmodels::sync {

/// The options of the owner synchronisation: the chosen columns (empty: not used) and the check boxes.
struct OwnerSyncOptions
{
    std::string tableName;
    bool protocol = true;
    bool fixMaj = false;
    bool createMissing = false;
    std::string vlastnik, majDruh, majKod, prijmeni, jmeno, adresa, comment;
};

std::optional<Refusal> ValidateOwnerSync(bool tableOpen, const OwnerSyncOptions& options);

/// Writes each row into the owner of its number (created when missing in create mode) and reports the owners no
/// row names and the numbers missing or created. Answers the message naming a chosen column the table lacks.
std::optional<std::string> SynchronizeOwners(Tgis_Majitele& owners, RowSource& rows, const OwnerSyncOptions& options,
                                             Sink& sink);

} // namespace mapmodels::sync
