#pragma once

#include "space/TPolyElement.h"

#include <cstddef>
#include <span>

namespace space {

/**
 * Asks the processor to fetch the first vertex of each of the lines, all lines before any is read. The pieces of a
 * ring are read one after another, and each piece's vertices are found through the piece and its vertex list: these
 * look-ups do not wait for each other when they are started together, while read in turn with the rest of each
 * piece the ring would wait for memory several times per piece. The lines must be alive; nulls are skipped.
 */
inline void FetchFirstVertices(std::span<const TPolyLineElement* const> lines)
{
    constexpr std::size_t kMost = 16; // a ring has a handful of pieces as a rule; the first ones are enough
    const std::size_t count = lines.size() < kMost ? lines.size() : kMost;
    for (std::size_t i = 0; i < count; ++i)
        __builtin_prefetch(lines[i]);
    const T2DCoordinate* first[kMost];
    for (std::size_t i = 0; i < count; ++i)
        first[i] = lines[i] ? lines[i]->GetCoordElement(0) : nullptr;
    for (std::size_t i = 0; i < count; ++i)
        __builtin_prefetch(first[i]);
}

} // namespace space
