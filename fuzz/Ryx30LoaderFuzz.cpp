// The older version's model files through TRyx30Loader: with and without DunelElements (the hand-over of
// geometries to their Dunel elements, chosen by bit 1 of the last byte), with and without a container entity.
#include "fuzz/FuzzSupport.h"

#include "persistence/TRyx30Loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto dunelElements = kernel::MakeElement<TOwnerEntity>();
    fuzz::LoadModel<TRyx30Loader>(data, size, [&](TRyx30Loader& loader, std::uint8_t last) {
        if (last & 2)
            loader.SetDunelElements(dunelElements.get());
    });
    return 0;
}
