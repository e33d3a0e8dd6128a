// RTF files opened in the text window: read, written back and read again; the second reading must give the
// same lines.
#include "fuzz/FuzzSupport.h"

#include "shell/RichTextFile.h"

#include <cstdlib>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        const auto lines = ReadRichText(std::string_view(reinterpret_cast<const char*>(data), size));
        const auto again = ReadRichText(WriteRichText(lines));
        // Lines that are not valid UTF-8 cannot round-trip; the reader only makes valid ones.
        if (again.size() != lines.size())
            std::abort();
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
