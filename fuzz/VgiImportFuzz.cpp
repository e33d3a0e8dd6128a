// TCreateParcelModelFromDKM: a VGI file (or, by its first byte, the older sectioned text) read into the parcel
// model and its layers.
#include "fuzz/CadastralImportFuzz.h"

#include "exchange/cadastral/TCreateParcelModelFromDKM.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An odd first byte reads the input as the sectioned variant, whose areas come from the lines.
    const bool sectioned = size > 0 && data[0] % 2 == 1;
    fuzz::RunCadastralImport<TCreateParcelModelFromDKM>(data, size, sectioned ? ".txt" : ".vgi");
    return 0;
}
