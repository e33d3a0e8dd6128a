#pragma once

#include "outside/raster/WorldFile.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>

namespace raster {

/// What a raster file holds, as the raster dialog shows it.
enum RasterType : std::int32_t
{
    rtBilevel = 0,
    rtGrey8 = 1,
    rtPalette8 = 2,
    rtGrey4 = 3,
    rtPalette4 = 4,
    rtColour24 = 5,
    rtUnknown = 6,
};

/// How its pixels are stored.
enum RasterStorage : std::int32_t
{
    rsNone = 0,
    rsPackBits = 1,
    rsGroup3 = 2,
    rsGroup4 = 3,
    rsLzw = 4,
    rsModifiedHuffman = 5,
    rsOther = 6,
};

/// The header of a raster file, read and checked without decoding its pixels.
struct RasterInfo
{
    bool ok = false;
    std::string error; ///< why the file is refused (ok false)
    std::int32_t width = 0;
    std::int32_t height = 0;
    RasterType type = rtUnknown;
    RasterStorage storage = rsOther;
    bool tiled = false;
    std::uintmax_t fileSize = 0;
    std::optional<PixelPlacement> placement; ///< from the file's own GeoTIFF tags
};

/// Reads the header of the raster file and checks it against the file: its signature must be that of its
/// extension (TIF, BMP, JPG or CIT), its size positive and its pixel data inside the file; a CIT's Group 4 data,
/// which states no length, is decoded through to its last row. Other extensions are refused.
RasterInfo ProbeRaster(const std::string& fileName);

/// The pixels of `source` (a window of the raster in its pixels) scaled to `size`: a bilevel raster's black pixels
/// in `ink` (opaque) and its white ones transparent (premultiplied ARGB), any other raster opaque (RGB32). Only the rows and columns the window needs are decoded
/// (for BMP and JPEG as far as Qt's reader can clip). A null image when the file cannot be read.
QImage ReadRasterWindow(const std::string& fileName, const QRect& source, const QSize& size, QRgb ink);

} // namespace raster
