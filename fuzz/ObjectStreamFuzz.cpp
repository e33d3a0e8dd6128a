// The object-model stream ("MEV0") through TLoad, with and without a container entity.
#include "fuzz/FuzzSupport.h"

#include "persistence/TStreamLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::LoadModel<TLoad>(data, size, [](TLoad&, std::uint8_t) {});
    return 0;
}
