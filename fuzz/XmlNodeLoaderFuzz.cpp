// TXMLLoad: any XML file into a tree of node elements.
#include "fuzz/FuzzSupport.h"

#include "persistence/TXMLLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ReadThroughTool<TXMLLoad>(data, size, ".xml",
                                    [](TXMLLoad& tool, const std::string& path) { tool.SetFileName(path); });
    return 0;
}
