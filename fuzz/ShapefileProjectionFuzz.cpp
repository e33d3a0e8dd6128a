// Feeds arbitrary bytes to the reader of a shapefile's .prj: unbalanced brackets, unclosed quotes, names of any
// length, byte-order marks and bytes that are no text must give a system (most of them refused), never a read past
// the end.
#include "layers/ShapefileProjection.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const lumaro::ShapefileProjection projection =
        lumaro::ParseProjection(std::string_view(reinterpret_cast<const char*>(data), size));
    // A name is a piece of the text; it can never be longer.
    if (projection.name.size() > size)
        __builtin_trap();
    return 0;
}
