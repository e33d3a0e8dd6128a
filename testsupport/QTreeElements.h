#pragma once

#include "space/TQTree.h"

#include <unordered_set>
#include <vector>

namespace testsupport {

/**
 * The elements of a quad tree's leaves, each once (a tree files an element in every leaf it overlaps), in the order
 * a depth-first walk of the sub-cells first meets them, cast to T. Header-only, for tests and benchmarks that
 * check what a tool filed.
 */
template <class T> std::vector<T*> ElementsOnce(TQTree& tree)
{
    std::vector<T*> elements;
    std::unordered_set<const TElement*> seen;
    std::vector<TQTree*> cells{&tree};
    while (!cells.empty())
    {
        TQTree* cell = cells.back();
        cells.pop_back();
        if (!cell->GetIsLeaf())
        {
            for (int i = 3; i >= 0; --i)
                cells.push_back(cell->SubCell(i));
            continue;
        }
        for (int i = 0; i < cell->ElementsCount(); ++i)
            if (TElement* element = cell->Get(i); seen.insert(element).second)
                elements.push_back(static_cast<T*>(element));
    }
    return elements;
}

} // namespace testsupport
