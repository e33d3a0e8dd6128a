#pragma once

#include "space/TQTree.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace testsupport {

/**
 * The elements of a quad tree's cells, each once (a tree files a small element in every leaf it overlaps), in the
 * order a walk first meets them (depth first, a cell's own elements after its sub-cells), cast to T. Header-only,
 * for tests and benchmarks that check what a tool filed.
 */
template <class T> std::vector<T*> ElementsOnce(TQTree& tree)
{
    std::vector<T*> elements;
    std::unordered_set<const TElement*> seen;
    // A cell is met twice: first to go into its sub-cells, then (marked) for its own elements.
    std::vector<std::pair<TQTree*, bool>> cells{{&tree, false}};
    while (!cells.empty())
    {
        const auto [cell, subCellsDone] = cells.back();
        cells.pop_back();
        const int first = cell->FirstElementIndex();
        if (first > 0 && !subCellsDone)
        {
            cells.push_back({cell, true});
            for (int i = 3; i >= 0; --i)
                cells.push_back({cell->SubCell(i), false});
            continue;
        }
        for (int i = first; i < cell->ElementsCount(); ++i)
            if (TElement* element = cell->Get(i); seen.insert(element).second)
                elements.push_back(static_cast<T*>(element));
    }
    return elements;
}

} // namespace testsupport
