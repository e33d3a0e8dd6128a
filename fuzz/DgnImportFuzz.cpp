// TCreateParcelModelFromDGN with its DGN reader: a design file read into levels with temporary texts, its lines
// into the parcel layer, areas and parcels built from them.
#include "fuzz/CadastralImportFuzz.h"

#include "exchange/cadastral/TCreateParcelModelFromDGN.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::RunCadastralImport<TCreateParcelModelFromDGN>(data, size, ".dgn", [](TCreateParcelModelFromDGN& tool) {
        tool.SetParcelyLevels("1,2,3,4,10");
        tool.SetKatastrLevels("11");
        tool.SetTextParcelyLevel("20");
        tool.SetTextStavebniLevel("21");
        tool.SetTextKatastrLevel("30");
    });
    return 0;
}
