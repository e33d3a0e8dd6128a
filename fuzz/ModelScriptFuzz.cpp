// Model scripts in their text form: name=value lines read as a text file, parsed both as the map document does
// (TModelScript) and as the script tools do (TModelScriptCreator), expanded against a small data folder and
// written back as lines.
#include "fuzz/FuzzSupport.h"

#include "kernel/TStringListElement.h"
#include "kernel/TextFileLines.h"
#include "layers/LumaroPackage.h"
#include "layers/TModelScript.h"
#include "layers/TModelScriptCreator.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

/// A data folder with files and block folders for the expansions to find.
const std::string& DataFolder()
{
    static const std::string folder = [] {
        const std::string root = fuzz::ScratchFolder() + "/data";
        for (const char* sub : {"a.BLK", "sub/b.blk", "sub/deep"})
            std::filesystem::create_directories(root + "/" + sub);
        for (const char* file : {"porosty.shp", "porosty.dbf", "sub/mapa.TIF", "sub/deep/linie.LIN"})
            std::ofstream(root + "/" + file) << "x";
        return root + "/";
    }();
    return folder;
}

/// A search of sub-folders below a folder the layer names with an absolute path is allowed, and would walk that
/// folder of the fuzzing machine: such layers are parsed but not expanded.
bool NamesAnotherTree(const TLayerScript& layer)
{
    const std::string& description = layer.GetDescription();
    return layer.GetGoIntoDirs() && description.size() > 1 &&
           (description[1] == '/' || description[1] == '\\' || description.find(':') != std::string::npos);
}

void Expand(TModelScript& script)
{
    for (int i = 0; i < script.ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TLayerScript*>(script.Get(i)); layer && !NamesAnotherTree(*layer))
            layer->FillWildNames(DataFolder());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    static const bool registered = [] {
        Lumaro_Initialize();
        return true;
    }();
    (void)registered;
    const std::string path = fuzz::WriteScratch(data, size, ".msc");
    try
    {
        const std::optional<std::vector<std::string>> lines = kernel::ReadTextFileLines(path);
        if (!lines)
            return 0;
        auto script = kernel::MakeElement<TModelScript>();
        auto creator = kernel::MakeElement<TModelScriptCreator>();
        for (const std::string& line : *lines)
        {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                script->AddLayerOrParameter(line.substr(0, equals), line.substr(equals + 1));
            creator->AddLayerItem(line);
        }
        Expand(*script);
        if (TModelScript* built = creator->GetScript())
        {
            Expand(*built);
            auto writer = kernel::MakeElement<TStringListFromModelScript>();
            writer->SetInput(built);
            writer->DoIt();
            kernel::Free(writer->GetOutput());
        }
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
