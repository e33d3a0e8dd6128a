#pragma once

#include <string>

/**
 * The raster background of the demo root: a black and white GeoTIFF (CCITT group 4) with its world file over the
 * demo forest and 200 m around it, 2 m a pixel, drawn like a scanned survey sheet: a frame, a 100 m grid and the
 * outline of a pond.
 */
namespace demodata {

/// The folder of the demo's rasters, relative to the root.
inline constexpr const char* kRasterFolder = "Data/Rastry";
/// The raster's file name in that folder (its world file has the extension ".tfw").
inline constexpr const char* kRasterFile = "Podklad.tif";

/// Writes the raster and its world file into `root`/kRasterFolder; raises std::runtime_error when it cannot.
void WriteDemoRaster(const std::string& root);

} // namespace demodata
