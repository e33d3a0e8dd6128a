// Old LHP160 plan files: the plan file of the input with its description file (when the input holds one) read
// through the file reader into the header and every compartment, as a forest unit reads a version file.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Lhp160Input.h"

#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/Lhp160Loader.h"
#include "forest/sources/TUnivStareLHP.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const auto [lhp, tlh] = fuzz::UnpackLhp160(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string folder = fuzz::ScratchFolder() + "/lhp160";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/123.01V", std::ios::binary) << lhp;
    std::error_code error;
    std::filesystem::remove(folder + "/12301.tlh", error);
    if (tlh)
        std::ofstream(folder + "/12301.tlh", std::ios::binary) << *tlh;

    kernel::ElementPtr<TUnivStareLHP> reader = kernel::MakeElement<TUnivStareLHP>();
    reader->SetJmenoSouboru(folder + "/123.01V");
    reader->Open();
    kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
    try
    {
        forest_sources::NactiLHC_LHP(*header, *reader, folder + "/CISELNIK");
    }
    catch (const NeciselnePole&)
    {
    }
    // Every compartment moves the reader on, also one with a value that is no number, so the loop ends with the
    // file.
    while (!reader->Eof())
    {
        try
        {
            kernel::ElementPtr<TOddeleni> compartment(forest_sources::NactiOddeleni_LHP(*reader, nullptr));
        }
        catch (const NeciselnePole&)
        {
        }
    }
    reader->First();
    fuzz::Settle();
    return 0;
}
