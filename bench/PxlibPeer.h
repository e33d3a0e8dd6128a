#pragma once

// pxlib as the peer of the table layer's benchmarks: a document that allocates with the C library and keeps quiet
// about errors, as the benchmarks check what they need themselves.

extern "C" {
#include <paradox.h>
}

#include <cstdlib>

namespace bench {

inline pxdoc_t* NewPxlibDocument()
{
    return PX_new3([](pxdoc_t*, int, const char*, void*) {},
                   [](pxdoc_t*, std::size_t size, const char*) { return std::calloc(1, size); },
                   [](pxdoc_t*, void* memory, std::size_t size, const char*) { return std::realloc(memory, size); },
                   [](pxdoc_t*, void* memory) { std::free(memory); }, nullptr);
}

} // namespace bench
