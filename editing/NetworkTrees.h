#pragma once

class TEntity;
class TNode;
class TPolyElement;
class TRectEntity;
class TRectEntityQTree;
class TTool;

namespace editing {

/// The two trees of a line network an editor points into: its nodes and its lines.
struct NetworkTrees
{
    TRectEntityQTree* nodes = nullptr;
    TRectEntityQTree* lines = nullptr;
};

/**
 * Builds the nodes of the lines in `lines` (every node, with its branches) and files them and the lines in two new
 * trees, children of `owner` named `nodeTreeName` and `lineTreeName`; progress `progressText` on `owner`. The
 * collection `lines` (a child of `owner`) is freed. Without nodes no tree is made and both are null.
 */
NetworkTrees BuildNetworkTrees(TTool& owner, TRectEntity* lines, const char* nodeTreeName, const char* lineTreeName,
                               const char* progressText);

/// Takes the element out of the tree's cells and files it again at its present extent; nothing when the tree does
/// not hold it.
void Refile(TRectEntityQTree* tree, TRectEntity* element);

/**
 * The inner vertex of `line` (neither end: ends belong to nodes) nearest to (`x`, `y`) within `tolerance`, or -1.
 * The scan stops once it has left a close hit behind, so on a long line only the stretch near the point is compared.
 */
int NearestInnerVertex(const TPolyElement& line, double x, double y, double tolerance);

/// The node's extent (its point ± 1 model unit) and reference point.
void FitNode(TNode& node);

} // namespace editing
