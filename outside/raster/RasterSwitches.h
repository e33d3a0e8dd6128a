#pragma once

/**
 * The switch of the raster package that other packages read. It is set from the program's options and stays false
 * until a raster package that registers `TRaster` is present: without one, raster layers read nothing.
 */
namespace raster {

/// Raster layers of model scripts are read. False at start.
extern bool UseRasters;

} // namespace raster
