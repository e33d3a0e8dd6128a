// CIT rasters: the bytes are read by the codec and, when they decode, coded again and read back, which must give
// the same rows; then they become a ".cit" file beside nothing, activated as a raster element and, when it may
// be drawn, read at two scales.
#include "outside/raster/CitCodec.h"
#include "outside/raster/RasterImage.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/TRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

/// Headers claiming more pixels than this are only parsed: decoding them says nothing new and slows the search.
constexpr std::int64_t kLargestDecoded = std::int64_t{1} << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        Raster_Initialize();
        const auto path = std::filesystem::temp_directory_path() / ("quorda-fuzz-cit-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    raster::CitHeader header;
    std::string error;
    if (!raster::ParseCitHeader(bytes.substr(0, raster::kCitHeaderBytes), bytes.size(), header, error))
        return 0;
    if (std::int64_t{header.width} * header.height > kLargestDecoded)
        return 0;
    std::vector<std::uint8_t> rows;
    if (auto cit = raster::CitAsTiff::FromBytes(bytes, header, error); cit && cit->DecodeAll(error, &rows))
    {
        std::string again;
        raster::CitHeader second;
        std::vector<std::uint8_t> back;
        auto reread = raster::EncodeCit(header.width, header.height, rows, header.placement, again, error)
                          ? raster::CitAsTiff::FromBytes(again, second, error)
                          : nullptr;
        if (!reread || !reread->DecodeAll(error, &back) || back != rows)
            std::abort();
    }
    const std::string file = (folder / "a.cit").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    auto raster = kernel::MakeElement<TRaster>();
    raster->SetFileName(file);
    raster->Activate();
    if (raster->GetStatus() == 0)
    {
        const int width = std::min(raster->GetPixelWidth(), 64);
        const int height = std::min(raster->GetPixelHeight(), 64);
        (void)raster::ReadRasterWindow(file, QRect(0, 0, width, height), QSize(16, 16), qRgb(255, 0, 0));
        (void)raster::ReadRasterWindow(file, QRect(0, 0, width, height), QSize(width, height), qRgb(255, 0, 0));
    }
    return 0;
}
