// Feeds arbitrary bytes to the DXF reader as a drawing: sections, tables, blocks with insertions (nested, self-
// inserting, undefined), arcs of any radius and angles, numbers that are none. Every input must end as lines in
// the layer and protocol lines, never as a read past the end, an endless loop, an unbounded allocation or a crash.
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TDxfImport.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/TRectEntity.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Cadastral_Initialize();
    const std::string path = fuzz::WriteScratch(data, size, ".dxf");
    auto lines = kernel::MakeElement<TRectEntity>();
    {
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetNoProgress(true);
        reader->SetFileName(path);
        reader->SetLines(lines.get());
        reader->DoIt();
    }
    fuzz::Settle();
    return 0;
}
