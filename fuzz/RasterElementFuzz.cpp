// The raster element: the bytes become a TIFF, a BMP and a JPEG file with a world file beside each; each is
// activated as a raster element and, when it may be drawn, a corner of it is read at two scales.
#include "outside/raster/RasterImage.h"
#include "outside/raster/RasterPackage.h"
#include "outside/raster/TRaster.h"
#include "outside/raster/WorldFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        Raster_Initialize();
        const auto path = std::filesystem::temp_directory_path() / ("quorda-fuzz-raster-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    for (const char* name : {"a.tif", "a.bmp", "a.jpg"})
    {
        const std::string file = (folder / name).string();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        std::ofstream(raster::WorldFileCandidates(file).front(), std::ios::binary | std::ios::trunc)
            << raster::WorldFileText({1, 1, 0.5, -0.5});
        auto raster = kernel::MakeElement<TRaster>();
        raster->SetFileName(file);
        raster->Activate();
        if (!raster->IsDrawable())
            continue;
        const int width = std::min(raster->GetPixelWidth(), 64);
        const int height = std::min(raster->GetPixelHeight(), 64);
        (void)raster::ReadRasterWindow(file, QRect(0, 0, width, height), QSize(16, 16), qRgb(255, 0, 0));
        (void)raster::ReadRasterWindow(file, QRect(0, 0, width, height), QSize(width, height), qRgb(255, 0, 0));
    }
    return 0;
}
