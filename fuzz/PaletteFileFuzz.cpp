// Palette text files: "R G B name" lines on the 0..63 scale, read into a palette, and the entries read one by one
// and turned back into lines.
#include "fuzz/FuzzSupport.h"

#include "graphics/PaletteFile.h"
#include "graphics/TColorPalette.h"
#include "kernel/TextFileLines.h"

#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string path = fuzz::WriteScratch(data, size, ".txt");
    auto palette = kernel::MakeElement<TColorPalette>();
    try
    {
        graphics::LoadPaletteFile(*palette, path);
    }
    catch (const std::exception&)
    {
    }
    // The reader on its own, over the decoded text, to its end or its first error.
    const std::string text = kernel::DecodeTextFileBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    graphics::PaletteTextReader reader(text);
    std::int32_t color = 0;
    std::string name;
    try
    {
        while (reader.Next(color, name))
            graphics::PaletteTextLine(color, name);
    }
    catch (const std::exception&)
    {
    }
    fuzz::Settle();
    return 0;
}
