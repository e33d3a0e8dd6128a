// Rur98 unit loading: the data tables of the input put into a set written to a memory-backed folder, the set
// opened by its data module (which brings the tables' structures up to date) and the header and every compartment
// loaded, as a forest unit reads them.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Rur98UnitInput.h"

#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "forest/sources/Rur98Loader.h"
#include "forest/sources/TOvr98.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A folder in memory when the system has one for that (/dev/shm), else the process's scratch folder.
std::string MemoryFolder()
{
    std::error_code error;
    const fs::path shm = "/dev/shm";
    if (fs::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0)
    {
        const fs::path folder = shm / ("quorda-fuzz-rur98-" + std::to_string(::getpid()));
        fs::create_directories(folder, error);
        if (!error)
            return folder.string();
    }
    return fuzz::ScratchFolder() + "/rur98";
}

/// The set the inputs go into: a small generated unit, opened once so its structures are up to date; its data
/// tables are put back before each input.
struct Set
{
    std::string root = MemoryFolder();
    testsupport::Rur98SetBuilder builder{root + "/sada"};
    std::string pristine = root + "/puvodni";

    Set()
    {
        ::setenv("XDG_DATA_HOME", (root + "/kopie").c_str(), 1);
        forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        ForestSources_Initialize();
        testsupport::Rur98UnitSize size;
        size.compartments = 1;
        size.stands = 2;
        size.textLength = 10;
        testsupport::GenerateRur98Unit(builder, size);
        builder.Write();
        forest_sources::TOvr98 module(builder.Umisteni());
        module.FormCreate();
        fs::remove_all(pristine);
        fs::copy(builder.Data(), pristine);
    }
    ~Set() { fs::remove_all(root); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    static Set set;
    std::error_code error;
    fs::remove_all(set.builder.Data(), error);
    fs::copy(set.pristine, set.builder.Data(), error);
    for (const auto& [name, bytes] : fuzz::UnpackRur98Tables(data, size))
    {
        std::ofstream out(set.builder.Data() + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    try
    {
        forest_sources::TOvr98 module(set.builder.Umisteni());
        module.FormCreate();
        kernel::ElementPtr<TLHC> header = kernel::MakeElement<TLHC>();
        module.TB_LHC.First();
        module.TB_ODD.First();
        forest_sources::NactiLHC_DB98(*header, module);
        while (!module.TB_ODD.Eof())
            kernel::ElementPtr<TOddeleni> compartment(forest_sources::NactiOddeleni_DB98(module));
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
