// TCreateParcelModelFromISKN: a VFK file of the land register read into the parcel model, its lines, areas, parcels
// and owners.
#include "fuzz/CadastralImportFuzz.h"

#include "exchange/cadastral/TCreateParcelModelFromISKN.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::RunCadastralImport<TCreateParcelModelFromISKN>(data, size, ".vfk");
    return 0;
}
