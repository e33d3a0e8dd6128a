// Hatch libraries ("Srafy.txt"): parsed, and when accepted every hatch made from the library.
#include "fuzz/FuzzSupport.h"

#include "outside/symbol/HatchFile.h"
#include "outside/symbol/TPlosneZnacky.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::PrepareOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kernel::ElementPtr<TPlosneZnacky> library = kernel::MakeElement<TPlosneZnacky>();
    library->LoadFromText(text, "fuzz");
    library->PridejVsechnyZnacky();
    (void)library->VratListKodu();
    library.reset();
    fuzz::Settle(); // the protocol line of a refused file
    return 0;
}
