#pragma once

#include <QPoint>

class TNode;
class TPageProjection;
class TRectEntityQTree;

/// What the window tests look up in the map window: a node of the network and a model point's pixel.
namespace app_tests {

/// A node of the tree with at least `branches` lines; none when the tree has none.
TNode* NodeWithBranches(TRectEntityQTree& tree, int branches);

/// The pixel of a model point in the map window's current view.
QPoint PixelOfPoint(const TPageProjection* projection, double x, double y);

} // namespace app_tests
