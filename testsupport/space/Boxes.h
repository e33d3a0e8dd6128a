#pragma once

#include "space/TAreaElement.h"

#include <utility>

namespace testsupport {

/// A clockwise rectangle with its lower left corner at (x, y), its reference point at its centre. Header-only: the
/// caller links the space library anyway.
inline TAreaElement* CentredBox(double x, double y, double width, double height)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (auto [px, py] : {std::pair{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    area->SetAbsRefX(x + width / 2);
    area->SetAbsRefY(y + height / 2);
    return area;
}

} // namespace testsupport
