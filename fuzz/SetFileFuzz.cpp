// Set files through their reader: the object-model stream of a set, its "BaUKL" wrapper, and the companion file
// that is read instead when it is newer. The last byte chooses whether the input also stands as the companion.
#include "fuzz/FuzzSupport.h"

#include "forest/model/ForestPackage.h"
#include "forest/model/SetFiles.h"
#include "kernel/TOwnerEntity.h"
#include "platform/FileSystem.h"

#include <exception>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Forest_Initialize();
    const std::string path = fuzz::WriteScratch(data, size, ".mev");
    const std::string companion = forest::DoprovodnySoubor(path);
    if (size > 0 && (data[size - 1] & 1))
        std::ofstream(companion, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    try
    {
        kernel::Free(forest::NactiObjektovySoubor(path, true));
    }
    catch (const std::exception&)
    {
    }
    platform::DeleteFile(companion);
    fuzz::Settle();
    return 0;
}
