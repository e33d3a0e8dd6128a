// Feeds arbitrary bytes to the shapefile import as a main file: every record is read into elements (areas with
// their rings sorted into outer rings and holes, lines, points) and filed in the file's register, as Dunel
// elements when the last byte is odd. Broken records must end as protocol lines or one message, never as a read
// past the end, an unbounded allocation or a crash.
#include "fuzz/FuzzSupport.h"
#include "kernel/TWorld.h"
#include "layers/LumaroPackage.h"
#include "layers/TShapeFileImport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    Lumaro_Initialize();
    const std::string path = fuzz::WriteScratch(data, size, ".shp");
    World = kernel::NewElement<TWorld>();
    {
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetAsDunel(size > 0 && (data[size - 1] & 1) != 0);
        try
        {
            import->SetFileName(path);
            import->DoIt();
        }
        catch (const std::exception&)
        {
            // A file too short for its header is refused when it is named.
        }
        kernel::Free(import->GetOutput());
    }
    fuzz::Settle();
    kernel::Free(World);
    return 0;
}
