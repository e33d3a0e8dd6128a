// Feeds arbitrary bytes to the block reader as a whole block: the input is cut into the seven files of a block
// (TN.CRD, TN.LIN, TN.ARE, TN.PNT, TN.TBX, TN.TTX, INFO.TXT), each preceded by a two-byte little-endian length,
// written into a fresh folder and read as every layer type, areas both from lines and as rings. The reader must
// answer broken files with protocol lines and never fail.
#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlokReader.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/TRectEntity.h"
#include "kernel/TWorld.h"
#include "space/TGeometryElementCollection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kFiles[] = {"TN.CRD", "TN.LIN", "TN.ARE", "TN.PNT", "TN.TBX", "TN.TTX", "INFO.TXT"};

std::string WriteFiles(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorda-fuzz-dunel-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::size_t at = 0;
    for (const char* name : kFiles)
    {
        if (at + 2 > size)
            break;
        const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        at += 2;
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + at), static_cast<std::streamsize>(length));
        at += length;
    }
    return folder.string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Dunel_Initialize();
    const std::string directory = WriteFiles(data, size);
    World = kernel::NewElement<TWorld>();
    {
        auto reader = kernel::MakeElement<TDunelBlokReader>(directory);
        reader->SetMinSize(size > 0 ? data[0] % 4 : 0);
        kernel::ElementPtr<TRectEntity> block(reader->ReadBlock());
        kernel::ElementPtr<TPointCollection> symbols(reader->ReadLineSymbols());
        reader->SetReadAreaAsBoundary(true);
        kernel::ElementPtr<TAreaCollection> rings(reader->ReadAreas());
    }
    // The reader posts progress and protocol messages; they are handed on before the world goes.
    fuzz::Settle();
    kernel::Free(World);
    return 0;
}
