// The older version's model files through TRyx30Loader: with and without DunelElements (the hand-over of
// geometries to their Dunel elements), with and without a container entity.
#include "fuzz/FuzzSupport.h"

#include "kernel/TOwnerEntity.h"
#include "persistence/TRyx30Loader.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".mev");
    // The last byte chooses the contract: bit 0 a container entity takes everything, bit 1 the hand-over.
    const std::uint8_t last = size > 0 ? data[size - 1] : 0;
    const bool intoContainer = last & 1;
    const bool handOver = last & 2;
    auto container = kernel::MakeElement<TOwnerEntity>();
    auto dunelElements = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TRyx30Loader> loader(kernel::NewElement<TRyx30Loader>());
    loader->SetFileName(path);
    if (intoContainer)
        loader->SetContainerEntity(container.get());
    if (handOver)
        loader->SetDunelElements(dunelElements.get());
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
