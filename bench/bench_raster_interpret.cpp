// A large raster background drawn into a map window: the raster interpret reads only what a 2000 × 1500 view
// shows of a 20,000 × 20,000 tiled black and white TIFF (CCITT group 4, 256 × 256 tiles, written once into the
// temporary folder), at the full extent (every tenth row and column) and at 1:1 (the middle 2000 × 1500 pixels).
// The peer is GDAL's decimated GDALDatasetRasterIO of the same window into a byte buffer of the view's size; both
// open the file for every drawing, as a redraw does.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/TRasterInterpret.h"
#include "outside/raster/WorldFile.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <tiffio.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 20000;
// The raster's side is no multiple of this: 20,000 / 256 = 78.125, so there are 79 tiles each way,
// and the last begins at pixel 19,968 with just 32 of its columns or rows inside the image.
constexpr int kTile = 256;
constexpr int kViewWidth = 2000;
constexpr int kViewHeight = 1500;
// The bound on the interpret's time over GDAL's; 1.0 means both take equally long.
constexpr double kGoal = 1.0;

/// The raster's file, written on first use: a grid of lines every 100 pixels and a diagonal band.
const std::string& RasterFile()
{
    // The static initialiser runs once per process, so both benchmarks read the same file, and
    // each calls this before its timed part.
    static const std::string file = [] {
        const std::filesystem::path& folder = bench::ScratchFolder("raster"); // removed when the program ends
        const std::string name = (folder / "large.tif").string();
        TIFF* tiff = TIFFOpen(name.c_str(), "w");
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(kSize));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(kSize));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(kTile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(kTile));
        // The sizes follow from the tags, so those are set first: at one bit a pixel a tile row
        // takes 256 / 8 = 32 bytes and a tile 8,192.
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        const std::size_t rowBytes = static_cast<std::size_t>(TIFFTileRowSize(tiff));
        for (int ty = 0; ty < kSize; ty += kTile)
            for (int tx = 0; tx < kSize; tx += kTile)
            {
                // One buffer serves all tiles and pixels are only ORed in, so the previous tile's
                // bits must be cleared.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = 0; y < kTile; ++y)
                    for (int x = 0; x < kTile; ++x)
                    {
                        // Testing raster coordinates instead of tile coordinates lets lines and
                        // band run unbroken across tile borders.
                        const int gx = tx + x, gy = ty + y;
                        // Bits fill each byte from the highest down: x = 10 sets 0x80 >> 2 = 0x20
                        // in byte 1. With MINISWHITE a set bit is black.
                        if (gx % 100 == 0 || gy % 100 == 0 || std::abs(gx - gy) < 40)
                            tile[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                    }
                TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
            }
        TIFFClose(tiff);
        std::ofstream(raster::WorldFileCandidates(name).front()) << raster::WorldFileText({1, 1, 0.5, -0.5});
        return name;
    }();
    return file;
}

// The view's upper left corner in map coordinates, y pointing up; the extent follows from the
// view's pixel size times the scale.
struct View
{
    double left;
    double top;
    double metresPerPixel;
};

// Case 0 gives 20,000 / 2000 = 10 m per pixel, so the window spans the full width and, at 1500 ×
// 10, the upper 15,000 rows. Any other case is centred: left 9000, top -9250, 1 m per pixel.
View ViewOf(int scaleCase)
{
    if (scaleCase == 0)
        return {0, 0, static_cast<double>(kSize) / kViewWidth};
    return {(kSize - kViewWidth) / 2.0, -(kSize - kViewHeight) / 2.0, 1.0};
}

// The name is the key that pairs our time with the peer's, so both benchmarks must take it from
// here.
const char* CaseName(int scaleCase)
{
    return scaleCase == 0 ? "full extent" : "1:1";
}

void BM_RasterInterpret(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The comma operator sets the platform before the application is constructed, which is when Qt
    // reads it. The statics make repeated runs share one application and keep argc and argv alive
    // as long as it needs them.
    static QGuiApplication* application = (qputenv("QT_QPA_PLATFORM", "offscreen"), new QGuiApplication(argc, argv));
    (void)application;
    Raster_Initialize();
    const int scaleCase = static_cast<int>(state.range(0));
    auto raster = kernel::MakeElement<TRaster>();
    raster->SetFileName(RasterFile());
    raster->Activate();
    device::Bitmap bitmap(kViewWidth, kViewHeight);
    auto device = kernel::MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    const View view = ViewOf(scaleCase);
    const double width = kViewWidth * view.metresPerPixel;
    const double height = kViewHeight * view.metresPerPixel;
    // The rectangle runs from minimum to maximum, so the lower edge is top - height: -9250 - 1500
    // = -10,750 at 1:1.
    device->GetProjection()->SetModelView(TDoubleRect{view.left, view.top - height, view.left + width, view.top});
    auto interpret = kernel::MakeElement<TRasterInterpret>();
    interpret->SetDevice(device.get());
    interpret->SetInput(raster.get());
    // Raster, bitmap and device are set up once outside the timing; an iteration is one drawing.
    const double ns = bench::NanosecondsPerIteration(state, [&] { interpret->DoIt(); });
    bench::PeerRatios::Instance().Ours(CaseName(scaleCase), state, ns, kGoal);
    device->SetBitmap(nullptr);
}

void BM_GdalRasterIO(benchmark::State& state)
{
    GDALAllRegister();
    const int scaleCase = static_cast<int>(state.range(0));
    const View view = ViewOf(scaleCase);
    const int xSize = static_cast<int>(kViewWidth * view.metresPerPixel);
    const int ySize = static_cast<int>(kViewHeight * view.metresPerPixel);
    const int xOff = static_cast<int>(view.left);
    // Rows count downward from the raster's top while map y falls, hence the sign change: top
    // -9250 becomes row 9250.
    const int yOff = static_cast<int>(-view.top);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kViewWidth) * kViewHeight);
    const std::string& file = RasterFile();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        GDALDatasetH dataset = GDALOpen(file.c_str(), GA_ReadOnly);
        int band = 1;
        // The window is read into a buffer of the view's size, so at 10 m per pixel GDAL itself
        // reduces 20,000 × 15,000 pixels to 2000 × 1500. The zero spacings mean tightly packed
        // bytes.
        const CPLErr error = GDALDatasetRasterIO(dataset, GF_Read, xOff, yOff, xSize, ySize, buffer.data(),
                                                 kViewWidth, kViewHeight, GDT_Byte, 1, &band, 0, 0, 0);
        benchmark::DoNotOptimize(error);
        GDALClose(dataset);
    });
    bench::PeerRatios::Instance().Peer(CaseName(scaleCase), state, ns);
}

} // namespace

// The arguments are the scale cases of ViewOf and CaseName; both registrations need the same ones
// for each time to find its counterpart.
BENCHMARK(BM_RasterInterpret)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GdalRasterIO)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
