#pragma once

#include <string>

/**
 * The land register of the demo unit's cadastral area "Podlesí" (600024) as the cadastral office hands it out: a VFK
 * file that Katastr → Import VFK reads into the project's parcel model. Its 24 parcels of 400 m × 400 m, eight in a
 * row, cover the unit's stand map (DemoForestUnit.h) and reach beyond it on every side; their borders run 50 m off
 * the stand map's 100 m grid, so most parcels carry parts of several stands. Parcel 501 (arable land) and 524
 * (grassland) carry forest and belong to a person; the others are forest land of the municipality with the
 * restriction of land designated for forest; the register gives parcel 512 an area that the map does not.
 */
namespace demodata {

/// The file, relative to the root.
inline constexpr const char* kCadastreFile = "Data/Katastr/Podlesi.vfk";
inline constexpr int kCadastralAreaCode = 600024;
inline constexpr const char* kCadastralAreaName = "Podlesí";
/// The parcels are numbered row by row from the south-west.
inline constexpr int kFirstCadastralParcel = 501;
inline constexpr int kCadastralParcels = 24;

/// The VFK file's bytes (ISO 8859-2, as its header says).
std::string DemoCadastreVfk();

/// Writes the VFK file into `root`/kCadastreFile.
void WriteDemoCadastre(const std::string& root);

} // namespace demodata
