// TMevraXMLLoader: the object-model XML, with an Input and a container entity or with neither.
#include "fuzz/FuzzSupport.h"

#include "kernel/TOwnerEntity.h"
#include "persistence/TMevraXMLLoader.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".xml");
    const int mode = size > 0 ? data[size - 1] % 3 : 0;
    auto input = kernel::MakeElement<TOwnerEntity>();
    auto container = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TMevraXMLLoader> loader(kernel::NewElement<TMevraXMLLoader>());
    loader->SetFileName(path);
    if (mode == 1)
        loader->SetInput(input.get());
    if (mode == 2)
        loader->SetContainerEntity(container.get());
    try
    {
        loader->DoIt();
    }
    catch (const std::exception&)
    {
    }
    // Without a holder the output is the caller's; with one it is listed there already.
    if (mode == 0)
        kernel::Free(loader->GetOutput());
    loader->SetInput(nullptr);
    fuzz::Settle();
    return 0;
}
