// TXSDLoad: an XML schema into a DTD model (the Output, which the caller frees).
#include "fuzz/FuzzSupport.h"

#include "persistence/TXSDLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ReadThroughTool<TXSDLoad>(data, size, ".xsd",
                                    [](TXSDLoad& tool, const std::string& path) { tool.SetFileName(path); });
    return 0;
}
