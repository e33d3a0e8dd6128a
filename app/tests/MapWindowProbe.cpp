/*
 * Picks a network node out of the tree and inverts the projection to find a model point's pixel.
 */
#include "MapWindowProbe.h"

#include "device/TPageProjection.h"
#include "linenet/TNode.h"
#include "space/TQTree.h"

#include <cmath>

namespace app_tests {

TNode* NodeWithBranches(TRectEntityQTree& tree, int branches)
{
    TNode* node = nullptr;
    tree.ForEachOverRectangle(-1e12, -1e12, 1e12, 1e12, [&](TElement* element) {
        auto* candidate = dynamic_cast<TNode*>(element);
        if (candidate && candidate->GetBranchCount() >= branches)
            node = candidate;
        return !node;
    });
    return node;
}

QPoint PixelOfPoint(const TPageProjection* projection, double x, double y)
{
    // Two pixels give offset and step per axis, which suits only an unrotated, linear view.
    const TDoubleCoord origin = projection->GetModelPoint(0, 0);
    const TDoubleCoord unit = projection->GetModelPoint(1, 1);
    // A negative step works too: origin.Y 500, unit.Y 498 and y 493 give -7 / -2 = 3.5, rounded to
    // 4.
    return QPoint(static_cast<int>(std::lround((x - origin.X) / (unit.X - origin.X))),
                  static_cast<int>(std::lround((y - origin.Y) / (unit.Y - origin.Y))));
}

} // namespace app_tests
