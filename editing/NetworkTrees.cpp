/*
 * Turns a collection of lines into two searchable quad trees and keeps them usable while the
 * network is edited. BuildNetworkTrees derives the nodes, gives each a small extent with FitNode
 * and files both kinds through FiledTree. After an element has moved, its rectangle must be
 * brought up to date first and Refile called second, because filing goes by the extent.
 */
#include "editing/NetworkTrees.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/TTool.h"
#include "linenet/TNode.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>

namespace editing {

namespace {

TRectEntityQTree* FiledTree(TTool& owner, TRectEntity* collection, const char* name)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    owner.AddElement(tree);
    kernel::ElementPtr<TAddEntityToQTree> filer = kernel::MakeElement<TAddEntityToQTree>();
    filer->SetInput(collection);
    filer->SetOutput(tree);
    filer->DoIt();
    filer->SetOutput(nullptr);
    return tree;
}

/// Whether the cell is the tree's root or lies below it.
bool InTree(TQTree* cell, const TQTree* tree)
{
    // The climb gives up after 64 cells, so a broken parent chain cannot loop for ever; the answer
    // is then false.
    for (int depth = 0; cell && depth < 64; ++depth)
    {
        if (cell == tree)
            return true;
        TQTree* parent = nullptr;
        int index = -1;
        cell->GetPaterAndSelfIndex(parent, index);
        cell = parent;
    }
    return false;
}

} // namespace

void Refile(TRectEntityQTree* tree, TRectEntity* element)
{
    if (!tree || !element)
        return;
    bool filed = false;
    for (TEntity* owner : kernel::OwnersOf(*element))
        if (auto* cell = dynamic_cast<TQTree*>(owner); cell && InTree(cell, tree))
        {
            cell->RemoveElement(element);
            filed = true;
        }
    // Filing starts again from the root, once, however many cells held the element before.
    if (filed)
        tree->SetNextRectEntity(element);
}

void FitNode(TNode& node)
{
    const double x = node.GetX();
    const double y = node.GetY();
    // A node at (100, 50) covers 99 to 101 by 49 to 51, so rectangle searches can meet it.
    node.SetByDoubleRect({x - 1, y - 1, x + 1, y + 1});
    node.SetAbsRefX(x);
    node.SetAbsRefY(y);
}

NetworkTrees BuildNetworkTrees(TTool& owner, TRectEntity* lines, const char* nodeTreeName, const char* lineTreeName,
                               const char* progressText)
{
    NetworkTrees trees;
    lines->ResetAndUpdate();
    auto* nodes = kernel::NewElement<TRectEntity>();
    owner.AddElement(nodes);
    {
        kernel::ElementPtr<TFindBreakLineConnections> finder = kernel::MakeElement<TFindBreakLineConnections>();
        finder->SetAllNodes(true);
        finder->SetInput(lines);
        finder->SetOutput(nodes);
        finder->DoIt();
        finder->SetOutput(nullptr);
    }
    if (nodes->ElementsCount() > 0)
    {
        // Extents come before filing, which depends on them.
        for (int i = 0; i < nodes->ElementsCount(); ++i)
            if (auto* node = dynamic_cast<TNode*>(nodes->Get(i)))
                FitNode(*node);
        owner.StartProgress(progressText, 0, 100);
        trees.nodes = FiledTree(owner, nodes, nodeTreeName);
        trees.lines = FiledTree(owner, lines, lineTreeName);
        owner.EndProgress();
    }
    // Both collections go on either path, so the caller's `lines` pointer must not be used
    // afterwards.
    owner.FreeElement(nodes);
    owner.FreeElement(lines);
    return trees;
}

// With tolerance 5 and inner vertices 4, 3 and 9 units away, vertex 2 replaces vertex 1 and vertex
// 3 ends the scan, so 2 is returned. A line of two points has no inner vertex and gives -1.
int NearestInnerVertex(const TPolyElement& line, double x, double y, double tolerance)
{
    const int count = line.GetCoordsCount();
    int nearest = -1;
    double best = 2 * tolerance;
    for (int i = 1; i <= count - 2; ++i)
    {
        const double vx = line.GetX(i);
        const double vy = line.GetY(i);
        if (InTolerance(vx, vy, x, y, tolerance))
        {
            const double distance = std::hypot(vx - x, vy - y);
            if (nearest < 0 || distance < best)
            {
                best = distance;
                nearest = i;
            }
        }
        else if (nearest >= 0 && best < tolerance)
            break;
    }
    return nearest;
}

} // namespace editing
