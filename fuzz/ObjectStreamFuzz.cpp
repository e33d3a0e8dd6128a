// The object-model stream ("MEV0") through TLoad, with and without a container entity. The editing classes are
// registered, so that label layers (labels sharing the map objects' geometries, leader lines, lost anchors) are
// read as what they are.
#include "fuzz/FuzzSupport.h"

#include "editing/EditingPackage.h"
#include "persistence/TStreamLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialized = (Editing_Initialize(), true);
    (void)initialized;
    fuzz::LoadModel<TLoad>(data, size, [](TLoad&, std::uint8_t) {});
    return 0;
}
