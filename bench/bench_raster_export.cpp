// Exports a raster of 20,000 × 15,000 pixels through the raster output device, in black and white (1 bit) and in
// colour (24 bits): strips of the full width come in as the tile device hands them over, are merged into the
// working raster and copied into the final GeoTIFF when the device closes. The floor writes the same rows with
// libtiff directly into one TIFF. Each case prints its time and the process's resident peak during the case (the
// peak is reset before it), so the device's memory shows as that of a few rows and one strip.
#include "PeerRatio.h"
#include "bench/ScratchFolder.h"

#include "device/TPageProjection.h"
#include "device/TileBitmap.h"
#include "mapdoc/output/TDunelRaster_Device.h"

#include <QColor>
#include <QImage>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 20000;
constexpr std::int32_t kHeight = 15000;
/// The rows of one strip: what the default tile budget of 20 MB gives at three bytes a pixel.
constexpr std::int32_t kStripRows = 333;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        return bench::ScratchFolder("raster");
    }();
    return folder;
}

/// Forgets the resident peak so far (Linux: 5 written to clear_refs).
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void Report(const std::string& name, benchmark::State& state, double seconds)
{
    const double peak = PeakMegabytes();
    state.counters["peak_MB"] = peak;
    char line[160];
    std::snprintf(line, sizeof line, "%s: %.1f s, resident peak %.0f MB", name.c_str(), seconds, peak);
    bench::PeerRatios::Get().Note(name, line);
}

/// The ratio's case for one pixel depth: the device's whole export over libtiff's writing of the rows alone.
std::string RatioCase(bool colour)
{
    return colour ? "24-bit export over the libtiff floor" : "1-bit export over the libtiff floor";
}

void BM_Device(benchmark::State& state)
{
    const bool colour = state.range(0) != 0;
    const std::string name = colour ? "device 24-bit" : "device 1-bit";
    const std::string file = (Folder() / (colour ? "device24.tif" : "device1.tif")).string();
    double seconds = 0.0;
    ResetPeak();
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        auto device = kernel::MakeElement<TDunelRaster_Device>();
        device->SetRasFileName(file);
        device->SetRasX1(-1100000.0);
        device->SetRasY1(-680000.0);
        device->SetRasDX(kHeight);
        device->SetRasDY(kWidth);
        device->SetRasPixelSizeX(1.0);
        device->SetRasPixelSizeY(1.0);
        device->SetRasTyp(colour ? 1 : 0);
        device->SetMaxBlack(239);
        device->SetModelRect({-700000.0, -1115000.0, -680000.0, -1100000.0});
        device->Reset();
        for (std::int32_t row = 0; row < kHeight; row += kStripRows)
        {
            device::TileBitmap strip(kWidth, std::min(kStripRows, kHeight - row));
            QImage& pixels = const_cast<QImage&>(strip.GetImage());
            pixels.fill(QColor((row * 7) % 256, 128, 64));
            device->DrawDevice(0, row, &strip);
        }
        device->Close();
        seconds += (bench::ThreadNanoseconds() - start) / 1e9;
    }
    Report(name, state, seconds / static_cast<double>(state.iterations()));
    bench::PeerRatios::Get().Ours(RatioCase(colour), seconds / static_cast<double>(state.iterations()));
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file).replace_extension(".tfw"));
}
BENCHMARK(BM_Device)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LibtiffFloor(benchmark::State& state)
{
    const bool colour = state.range(0) != 0;
    const std::string name = colour ? "libtiff 24-bit" : "libtiff 1-bit";
    const std::string file = (Folder() / (colour ? "floor24.tif" : "floor1.tif")).string();
    const std::size_t rowBytes = colour ? kWidth * 3 : (kWidth + 7) / 8;
    double seconds = 0.0;
    ResetPeak();
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(kWidth));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(kHeight));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, colour ? 8 : 1);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
        std::vector<std::uint8_t> row(rowBytes);
        for (std::int32_t r = 0; r < kHeight; ++r)
        {
            std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(r));
            TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(r), 0);
        }
        TIFFClose(tiff);
        seconds += (bench::ThreadNanoseconds() - start) / 1e9;
    }
    Report(name, state, seconds / static_cast<double>(state.iterations()));
    bench::PeerRatios::Get().Peer(RatioCase(colour), seconds / static_cast<double>(state.iterations()), 0.0);
    std::filesystem::remove(file);
}
BENCHMARK(BM_LibtiffFloor)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
