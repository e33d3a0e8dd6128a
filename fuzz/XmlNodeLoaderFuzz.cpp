// TXMLLoad: any XML file into a tree of node elements.
#include "fuzz/FuzzSupport.h"

#include "persistence/TXMLLoader.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".xml");
    kernel::ElementPtr<TXMLLoad> loader(kernel::NewElement<TXMLLoad>());
    loader->SetFileName(path);
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
    }
    kernel::Free(loader->GetOutput());
    fuzz::Settle();
    return 0;
}
