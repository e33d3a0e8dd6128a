// The component stream ("TPF0"): TLoader reads one record per element through each class's own Load.
#include "fuzz/FuzzSupport.h"

#include "kernel/TElement.h"
#include "persistence/TLoader.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".mev");
    kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
    loader->SetName(path);
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
        // A refused file raises; the fault would be a crash, a hang or a leak.
    }
    kernel::Free(loader->GetOutput());
    fuzz::Settle();
    return 0;
}
