/*
 * Copies a raster to a new place on the map by changing its placement, not its pixels. The source
 * is probed first, and its placement comes from its own header or else from a world file. The
 * target's extension then picks the path: a CIT is encoded anew from the decoded pixels, anything
 * else is a byte copy with moved tie points and a new world file. Both paths write under ".part"
 * names and rename at the end.
 */
#include "outside/raster/ShiftedCopy.h"

#include "outside/raster/CitCodec.h"
#include "outside/raster/RasterImage.h"
#include "outside/raster/WorldFile.h"

#include <geotiff/xtiffio.h>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace raster {
namespace {

/// Moves the GeoTIFF tie points of the TIFF `fileName` in place; true also when it has none.
bool MoveTiePoints(const std::string& fileName, double dx, double dy)
{
    // Opened through libgeotiff's XTIFF call, which makes the GeoTIFF tags known to libtiff; "r+"
    // allows the directory to be changed in place.
    TIFF* tiff = XTIFFOpen(fileName.c_str(), "r+");
    if (!tiff)
        return false;
    std::uint16_t count = 0;
    double* points = nullptr;
    bool good = true;
    if (TIFFGetField(tiff, TIFFTAG_GEOTIEPOINTS, &count, &points) && count >= 6)
    {
        // The pointer from TIFFGetField belongs to libtiff, so the values are changed in a copy
        // and handed back through TIFFSetField.
        std::vector<double> moved(points, points + count);
        // A tie point is six numbers: raster I, J, K and then map X, Y, Z. Offsets 3 and 4 are
        // therefore the map position; with a count of 12 the loop visits 0 and 6. An incomplete
        // last group is left alone.
        for (std::size_t i = 0; i + 5 < moved.size(); i += 6)
        {
            moved[i + 3] += dx;
            moved[i + 4] += dy;
        }
        good = TIFFSetField(tiff, TIFFTAG_GEOTIEPOINTS, count, moved.data()) && TIFFRewriteDirectory(tiff);
    }
    XTIFFClose(tiff);
    return good;
}

bool IsCit(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension == ".CIT";
}

/// The bilevel raster `source` coded as a CIT placed at `placement`. The source is read in bands of rows, so that
/// a large background never sits decoded in memory whole.
bool EncodeBilevelCopy(const std::string& source, const RasterInfo& info, const PixelPlacement& placement,
                       std::string& bytes, std::string& error)
{
    // Pixels per band, 16,777,216 in all. A width of 20000 gives bands of 838 rows; the clamp
    // keeps at least one row for a very wide raster and no more than the height for a small one.
    // The division relies on the positive width of a successful probe.
    constexpr std::int64_t kBandPixels = std::int64_t{16} << 20;
    const std::int32_t width = info.width;
    const std::int32_t bandRows = static_cast<std::int32_t>(std::clamp<std::int64_t>(kBandPixels / width, 1, info.height));
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    CitWriter writer(width, info.height, placement);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t top = 0; top < info.height; top += bandRows)
    {
        const std::int32_t rows = std::min(bandRows, info.height - top);
        // The window and the target size are equal, so nothing is scaled and one picture pixel is
        // one raster pixel.
        const QImage band = ReadRasterWindow(source, QRect(0, top, width, rows), QSize(width, rows), qRgb(0, 0, 0));
        if (band.isNull())
        {
            error = "rastr " + source + " nelze přečíst";
            return false;
        }
        for (std::int32_t y = 0; y < rows; ++y)
        {
            // Cleared for each row, since the loop below only sets bits; the padding bits after
            // the last pixel stay zero as well.
            std::fill(row.begin(), row.end(), 0);
            const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            // An opaque pixel is a black one and sets its bit, highest bit first: x = 10 sets 0x20
            // in byte 1. This is the opposite of ILineAccess, where a set bit is white.
            for (std::int32_t x = 0; x < width; ++x)
                if (qAlpha(pixels[x]) != 0)
                    row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            if (!writer.WriteRow(row.data()))
            {
                error = "rastr CIT nelze zakódovat";
                return false;
            }
        }
    }
    return writer.Finish(bytes, error);
}

bool WriteFile(const std::string& fileName, const std::string& bytes)
{
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the stream is tested, because buffered bytes may fail to reach the disk only
    // at this point. A failed open also shows in the result.
    file.close();
    return static_cast<bool>(file);
}

/// A bilevel source shifted into a CIT, which carries its placement in its header and needs no world file.
bool WriteShiftedCit(const std::string& source, const RasterInfo& info, const PixelPlacement& placement,
                     const std::string& target, std::string& error)
{
    if (info.type != rtBilevel)
    {
        error = "do rastru CIT lze posunout jen binární rastr";
        return false;
    }
    std::string bytes;
    // The whole coded file is built in memory first, so an encoding error leaves the disk
    // untouched.
    if (!EncodeBilevelCopy(source, info, placement, bytes, error))
        return false;
    const std::string partial = target + ".part";
    std::error_code failure;
    bool good = WriteFile(partial, bytes);
    if (good)
    {
        std::filesystem::rename(partial, target, failure);
        good = !failure;
    }
    if (!good)
    {
        std::filesystem::remove(partial, failure);
        error = "kopii rastru " + target + " nelze zapsat";
    }
    return good;
}

} // namespace

bool WriteShiftedCopy(const std::string& source, const std::string& target, double dx, double dy,
                      std::string& error)
{
    const RasterInfo info = ProbeRaster(source);
    if (!info.ok)
    {
        error = info.error;
        return false;
    }
    std::optional<PixelPlacement> placement = info.placement;
    std::string worldFile;
    // The file's own placement wins; a world file is looked for only when there is none.
    if (!placement)
        placement = ReadWorldFileFor(source, worldFile);
    if (!placement)
    {
        error = "rastr nemá souřadnice";
        return false;
    }
    // A shift moves the centre of the top-left pixel and leaves the pixel size: X 1000.5 with dx
    // 10 becomes 1010.5.
    placement->centerX += dx;
    placement->centerY += dy;
    if (IsCit(target))
        return WriteShiftedCit(source, info, *placement, target, error);
    const std::string targetWorld = WorldFileCandidates(target).front();
    const std::string partial = target + ".part";
    const std::string partialWorld = targetWorld + ".part";
    std::error_code failure;
    std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing, failure);
    bool good = !failure;
    // A source placed by a world file skips this step, as its new position goes into the new world
    // file.
    if (good && info.placement)
        good = MoveTiePoints(partial, dx, dy);
    if (good)
    {
        std::ofstream world(partialWorld, std::ios::binary | std::ios::trunc);
        world << WorldFileText(*placement);
        world.close();
        good = static_cast<bool>(world);
    }
    if (good)
    {
        std::filesystem::rename(partialWorld, targetWorld, failure);
        if (!failure)
            std::filesystem::rename(partial, target, failure);
        good = !failure;
    }
    if (!good)
    {
        std::filesystem::remove(partial, failure);
        std::filesystem::remove(partialWorld, failure);
        error = "kopii rastru " + target + " nelze zapsat";
    }
    return good;
}

} // namespace raster
