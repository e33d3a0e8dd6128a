#pragma once

#include <string>

class TRectEntity;

/**
 * The map data of the demo project (demo/Projekty/Demo), made by the program's own classes and writers so that the
 * shipped files are what the program itself would save. The demo forest lies in S-JTSK (EPSG:5514) around
 * (-700000, -1100000): three compartments of two sub-compartments, each one stand of three stand groups; under it
 * and around it the cadastral area 600016 "Lhota" of twenty parcels in a grid, one of them in two parts.
 */
namespace demodata {

/// The box of the demo forest (model coordinates, metres).
constexpr double kForestMinX = -700450;
constexpr double kForestMinY = -1100300;
constexpr double kForestWidth = 900;
constexpr double kForestHeight = 600;

/// The project's "DATA", a rectangle entity as large as the map: the version the demo started with, the owners, the
/// parcel model and the forest model, and the layers the map window draws, "Parcely" with the parcel parts and
/// "Porosty" (the layer of the stand map) with the stand groups. The caller owns the entity.
TRectEntity* MakeDemoData();

/// Writes the parcel table of the demo (a dBase table "Parcely.DBF" in `folder`): one row per parcel of the
/// model with the values of the land register, some of which differ from the model, and one parcel the model
/// lacks, so that a comparison has something to report and a write something to change.
void WriteDemoParcelTable(const std::string& folder);

} // namespace demodata
