#pragma once

// The line layers of the line-network benchmarks: a grid of testsupport/WobblyGrid.h as polylines.

#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"

#include <vector>

namespace bench {

/// A layer (owned by the caller) with one polyline per grid line.
inline kernel::ElementPtr<TPolyLineString> GridLayer(const std::vector<std::vector<testsupport::GridPoint>>& grid)
{
    auto layer = kernel::MakeElement<TPolyLineString>();
    for (const auto& points : grid)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const testsupport::GridPoint& p : points)
            line->AddXY(p.x, p.y);
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
    }
    return layer;
}

} // namespace bench
