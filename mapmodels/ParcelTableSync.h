#pragma once

#include "mapmodels/TableSync.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class Tgis_Katastr;
class Tgis_Majitele;
class Tgis_ParcelModel;

namespace mapmodels::sync {

/// What a parcel synchronisation compares or writes.
enum class ParcelSyncMode
{
    parcels,
    areas,
    groups,
};

/**
 * The options of the parcel synchronisation: the chosen columns (empty: not used; their meaning follows the mode,
 * named here by their parcel-mode roles) and the check boxes of the dialog.
 */
struct ParcelSyncOptions
{
    ParcelSyncMode mode = ParcelSyncMode::parcels;
    std::string tableName;
    bool compare = false;
    bool protocol = true;
    Tgis_Katastr* onlyArea = nullptr;
    std::string onlyAreaText;
    bool logicalAsText = false;
    bool pupflToParts = false;
    bool noMissingLines = false;
    bool fillPkcisZero = false;
    bool sumPartAreas = false;

    std::string katastr, parcis, parpod, kind, katuzePuv, pkcis, pkpod, pkDil;
    std::string vymera, katparKod, lv, lvc, kultura, pupfl, vlastnik;
    std::array<FreePair, 3> pairs;
};

/// The first validation failure: the message and the name of the control to focus; none when the run may start.
struct Refusal
{
    std::string message;
    std::string control;
};
std::optional<Refusal> ValidateParcelSync(bool tableOpen, bool onlyAreaTicked, const ParcelSyncOptions& options);

/// Compares the model with the table or writes the table into it, reporting to the sink as the dialog does.
/// Answers the message naming a chosen column that the table lacks, in which case nothing is reported or written;
/// or, after the run, the message naming the first value a property refused and how many there were.
std::optional<std::string> SynchronizeParcels(Tgis_ParcelModel& model, Tgis_Majitele* owners, RowSource& rows,
                                              const ParcelSyncOptions& options, Sink& sink);

} // namespace mapmodels::sync
