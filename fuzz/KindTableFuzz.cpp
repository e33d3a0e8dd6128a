// The Dunel feature kind catalogue: the bytes become "znacky.dbf" in a folder whose path is written to DBFPath.
#include "fuzz/FuzzSupport.h"

#include "editing/EditingPackage.h"
#include "editing/TDunelDruhy.h"

#include <exception>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialized = (Editing_Initialize(), true);
    (void)initialized;
    const std::string folder = fuzz::ScratchFolder() + "/kinds";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/znacky.dbf", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto catalogue = kernel::MakeElement<TDunelDruhy>();
    try
    {
        catalogue->SetDBFPath(folder);
        catalogue->SetFindLDruhKod(1);
        catalogue->SetFindBDruhName("a");
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
