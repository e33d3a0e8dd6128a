// The journal of a replacement of a set's files, found beside a shapefile when its export ended: read as this
// version writes it or as the previous one did, and finished or undone only when it names the set's own files.
#include "fuzz/FuzzSupport.h"

#include "layers/ShapefileSet.h"
#include "platform/FileSetReplacement.h"

#include <exception>
#include <fstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)platform::FileSetReplacement::Parse(bytes, fuzz::ScratchFolder());
    const lumaro::ShapefileSet set(fuzz::ScratchFolder() + "/vrstva.shp");
    std::ofstream(set.FinalPath(".shp"), std::ios::binary) << "old";
    std::ofstream(set.ScratchPath(".shp"), std::ios::binary) << "new";
    std::ofstream(set.ScratchPath(".journal"), std::ios::binary | std::ios::trunc) << bytes;
    try
    {
        (void)set.FinishInterrupted();
    }
    catch (const std::exception&)
    {
        // A step that cannot be carried out is reported to the caller; the journal stays for the next attempt.
    }
    set.Discard();
    platform::FileSetReplacement(set.ScratchPath(".journal")).RemoveJournal();
    return 0;
}
