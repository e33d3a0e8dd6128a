// TXSDLoad: an XML schema into a DTD model.
#include "fuzz/FuzzSupport.h"

#include "persistence/TXSDLoad.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".xsd");
    kernel::ElementPtr<TXSDLoad> loader(kernel::NewElement<TXSDLoad>());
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
