#pragma once

// The stand polygons of the area benchmarks: the cells of the wobbly grid of testsupport/WobblyGrid.h as rings.

#include "testsupport/WobblyGrid.h"

#include <vector>

namespace bench {

/// The rings of the grid's cells, counter-clockwise from the lower left corner, each without its closing vertex.
inline std::vector<std::vector<testsupport::GridPoint>> CellRings(int cells)
{
    using Ring = std::vector<testsupport::GridPoint>;
    const auto lines = testsupport::WobblyGridLines(cells);
    const auto horizontal = [&](int i, int j) -> const Ring& { return lines[2 * (j * cells + i)]; };
    const auto vertical = [&](int x, int y) -> const Ring& { return lines[2 * (x * cells + y) + 1]; };
    std::vector<Ring> rings;
    rings.reserve(static_cast<std::size_t>(cells) * cells);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            Ring ring(horizontal(i, j).begin(), horizontal(i, j).end());
            const Ring& right = vertical(i + 1, j);
            ring.insert(ring.end(), right.begin() + 1, right.end());
            const Ring& top = horizontal(i, j + 1);
            ring.insert(ring.end(), top.rbegin() + 1, top.rend());
            const Ring& left = vertical(i, j);
            ring.insert(ring.end(), left.rbegin() + 1, left.rend() - 1);
            rings.push_back(std::move(ring));
        }
    return rings;
}

} // namespace bench
