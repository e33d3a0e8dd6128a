// The answer of the version-check server: any bytes are decoded for character references and searched for the
// tags the info panel reads.
#include "panel/VersionCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const panel::VersionAnswer answer = panel::ReadVersionAnswer(text);
    std::size_t read = answer.version.size() + answer.url.size();
    for (const char* name : {"valid", "new", "newversion", "url", ""})
        read += panel::HodnotaTagu(text, name).size();
    read += panel::DecodeHtmlEntities(text).size();
    (void)read;
    return 0;
}
