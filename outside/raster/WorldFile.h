#pragma once

#include <optional>
#include <string>
#include <vector>

namespace raster {

/**
 * The placement of a north-up raster in map coordinates: the centre of its top-left pixel and the size of a
 * pixel (both positive; rows run southwards). Map coordinates are the negated S-JTSK values, which are the east
 * and north of S-JTSK / Krovak East North, so a world file written for that system places a raster as it is.
 */
struct PixelPlacement
{
    double pixelWidth = 0.0;
    double pixelHeight = 0.0;
    double centerX = 0.0; ///< of the top-left pixel
    double centerY = 0.0;
};

/// The six numbers of a world file's text; none when there are fewer than six numbers, a pixel size is zero or
/// not finite, the rows do not run southwards, or the raster is rotated (the map draws rasters upright only).
std::optional<PixelPlacement> ParseWorldFile(const std::string& text);

/// The world-file names that may accompany `rasterFile`, in the order they are tried: the extension's short form
/// (".tfw", ".bpw", ".jgw", ...), its long form (extension + "w"), both also upper-case, and ".wld".
std::vector<std::string> WorldFileCandidates(const std::string& rasterFile);

/// The placement from the first world file beside `rasterFile` that exists; none when none exists or the first
/// found cannot be used. `found` is set to the name of the file read, empty when none exists.
std::optional<PixelPlacement> ReadWorldFileFor(const std::string& rasterFile, std::string& found);

/// The world file's text for a placement, in the number format GDAL writes.
std::string WorldFileText(const PixelPlacement& placement);

} // namespace raster
