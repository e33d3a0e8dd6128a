// The component stream ("TPF0"): TLoader reads one record per element through each class's own Load.
#include "fuzz/FuzzSupport.h"

#include "persistence/TLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ReadThroughTool<TLoader>(data, size, ".mev",
                                   [](TLoader& tool, const std::string& path) { tool.SetName(path); });
    return 0;
}
