#include "outside/raster/ShiftedCopy.h"

#include "outside/raster/RasterImage.h"
#include "outside/raster/WorldFile.h"

#include <geotiff/xtiffio.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace raster {
namespace {

/// Moves the GeoTIFF tie points of the TIFF `fileName` in place; true also when it has none.
bool MoveTiePoints(const std::string& fileName, double dx, double dy)
{
    TIFF* tiff = XTIFFOpen(fileName.c_str(), "r+");
    if (!tiff)
        return false;
    std::uint16_t count = 0;
    double* points = nullptr;
    bool good = true;
    if (TIFFGetField(tiff, TIFFTAG_GEOTIEPOINTS, &count, &points) && count >= 6)
    {
        std::vector<double> moved(points, points + count);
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
    if (!placement)
        placement = ReadWorldFileFor(source, worldFile);
    if (!placement)
    {
        error = "rastr nemá souřadnice";
        return false;
    }
    placement->centerX += dx;
    placement->centerY += dy;
    const std::string targetWorld = WorldFileCandidates(target).front();
    const std::string partial = target + ".part";
    const std::string partialWorld = targetWorld + ".part";
    std::error_code failure;
    std::filesystem::copy_file(source, partial, std::filesystem::copy_options::overwrite_existing, failure);
    bool good = !failure;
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
