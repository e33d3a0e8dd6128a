#include "testsupport/demo/DemoRaster.h"

#include "outside/raster/RasterWriter.h"
#include "testsupport/demo/DemoMapData.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace demodata {
namespace {

constexpr double kPixel = 2.0;
/// The sheet reaches 200 m beyond the forest on every side, so it shows around the map's filled stands.
constexpr double kMargin = 200.0;
constexpr double kMinX = kForestMinX - kMargin;
constexpr double kMinY = kForestMinY - kMargin;
constexpr double kWidthM = kForestWidth + 2 * kMargin;
constexpr double kHeightM = kForestHeight + 2 * kMargin;
constexpr int kWidth = static_cast<int>(kWidthM / kPixel);
constexpr int kHeight = static_cast<int>(kHeightM / kPixel);

/// Whether the pixel is ink: the frame, the grid lines every 100 m and a ring around the pond.
bool Ink(int x, int y)
{
    if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2)
        return true;
    if (x % 50 == 0 || y % 50 == 0)
        return true;
    const double distance = std::hypot(x - 580.0, (y - 90.0) * 1.4);
    return distance > 38.0 && distance < 40.0;
}

void Check(int code, const raster::RasterWriter& writer)
{
    if (code != raster::kRasterOk)
        throw std::runtime_error("demo raster: " + writer.LastError());
}

} // namespace

void WriteDemoRaster(const std::string& root)
{
    const std::string folder = root + "/" + kRasterFolder;
    std::filesystem::create_directories(folder);
    raster::RasterWriter writer;
    Check(writer.SetHeight(kHeight), writer);
    Check(writer.SetWidth(kWidth), writer);
    Check(writer.SetBitDepth(1), writer);
    Check(writer.SetColorModel(raster::kModelBlackWhite), writer);
    Check(writer.SetBackground(16777215u), writer);
    Check(writer.SetCompression(raster::rcCcittGroup4), writer);
    Check(writer.CreateFile(folder + "/" + kRasterFile, raster::kCreateMode, false), writer);
    // Krovak axes: X of the top edge and Y of the east edge are the negated map coordinates.
    Check(writer.SetGeoreference(-(kMinY + kHeightM), -(kMinX + kWidthM), kHeightM, kWidthM), writer);
    std::vector<unsigned char> row(static_cast<std::size_t>(writer.RowBytes()));
    for (int y = 0; y < kHeight; ++y)
    {
        // A set bit is white.
        std::fill(row.begin(), row.end(), 0xFF);
        for (int x = 0; x < kWidth; ++x)
            if (Ink(x, y))
                row[static_cast<std::size_t>(x / 8)] &= static_cast<unsigned char>(~(0x80 >> (x % 8)));
        Check(writer.GetLineAccess()->WriteRows(y, 1, row.data()), writer);
    }
    writer.Finish();
}

} // namespace demodata
