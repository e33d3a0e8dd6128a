#pragma once

/**
 * Global switches of the Kernel that other packages read. They are plain flags set at start (the options of the
 * main program) and read afterwards; nothing here reacts to a change.
 */
namespace kernel {

/// Open dBase tables through the program's own dBase reader instead of the database engine. False at start.
extern bool NoBDE;
/// A switch for raster handling that nothing reads; kept because options files and scripts name it. False at start.
extern bool BinRas_Bitmap;
/// The shapefile import hands out Dunel-format elements for points, lines and areas. False at start.
extern bool SHPasDunel;

} // namespace kernel
