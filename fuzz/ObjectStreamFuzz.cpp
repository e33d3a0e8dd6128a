// The object-model stream ("MEV0") through TLoad, with and without a container entity.
#include "fuzz/FuzzSupport.h"

#include "kernel/TOwnerEntity.h"
#include "persistence/TStreamLoader.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".mev");
    // The last byte chooses the contract: the caller takes Output, or a container entity takes everything.
    const bool intoContainer = size > 0 && (data[size - 1] & 1);
    auto container = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
    loader->SetFileName(path);
    if (intoContainer)
        loader->SetContainerEntity(container.get());
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
    }
    if (!intoContainer)
        kernel::Free(loader->GetOutput());
    fuzz::Settle();
    return 0;
}
