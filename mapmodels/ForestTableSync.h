#pragma once

#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/TableSync.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class Tgis_ForestModel;

namespace mapmodels::sync {

/// The options of the forest synchronisation: the chosen columns (empty: not used) and the check boxes.
struct ForestSyncOptions
{
    std::string tableName;
    bool protocol = true;
    bool checkOnly = false;
    bool skipGroupsAbove = false;
    std::int32_t skipValue = 0;
    std::string lhc, oddeleni, dilec, porost, skupina;
    std::array<FreePair, 5> pairs;
};

std::optional<Refusal> ValidateForestSync(bool tableOpen, const ForestSyncOptions& options);

/// Writes the free pairs of each row into the stand groups the row addresses (or checks them), reporting to the
/// sink. Answers the message that ends a run before it starts: a missing column, an empty model, or check mode
/// without the stand-group level; or, after the run, the message naming the first value a property refused (a word
/// where a number belongs: the group keeps its value) and how many there were.
std::optional<std::string> SynchronizeForest(Tgis_ForestModel& model, RowSource& rows, const ForestSyncOptions& options,
                                             Sink& sink);

} // namespace mapmodels::sync
