// Version data of program files: any file is looked up for its version section and that section's parts read.
#include "fuzz/FuzzSupport.h"

#include "platform/FileVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch(data, size, ".so");
    const platform::FileVersionData version = platform::ReadFileVersion(path);
    std::size_t read = version.fixedRecord.size() + version.translations.size();
    for (const auto& [name, value] : version.strings)
        read += name.size() + value.size();
    (void)read;
    return 0;
}
