// World files: the bytes are read as the text of a world file, and as the world file beside a raster.
#include "outside/raster/WorldFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("quorda-fuzz-world-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto placement = raster::ParseWorldFile(text))
        (void)raster::ParseWorldFile(raster::WorldFileText(*placement));
    std::ofstream((folder / "a.tfw").string(), std::ios::binary | std::ios::trunc) << text;
    std::string found;
    (void)raster::ReadWorldFileFor((folder / "a.tif").string(), found);
    return 0;
}
