// The point and line symbol libraries (Fonty.txt, linzn.txt): the same bytes parsed as both, and the point
// symbols' rectangles asked for.
#include "fuzz/FuzzSupport.h"

#include "outside/symbol/SymbolLibraryFiles.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int reports = 0;
    auto report = [&](int, std::string_view) { ++reports; };
    double sum = 0.0;
    for (const auto& [code, symbol] : symbol::ParsePointSymbols(text, report))
    {
        symbol::MmPoint min;
        symbol::MmPoint max;
        symbol.Extent(min, max);
        sum += code + max.x - min.x;
    }
    for (const auto& [code, symbol] : symbol::ParseLineSymbols(text, report))
        sum += code + symbol.width + static_cast<double>(symbol.dashes.size() + symbol.marks.size());
    (void)sum;
    return 0;
}
