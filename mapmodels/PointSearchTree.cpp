/*
 * Builds a point search tree in two passes over the source: the first joins the boxes of its
 * children to size the tree's square, the second has an adder tool put the map objects into the
 * sized tree.
 */
#include "mapmodels/PointSearchTree.h"

#include "graphics/TRectEntity.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>

namespace mapmodels {

namespace {

bool ExtentOf(TEntity& entity, double& minX, double& minY, double& maxX, double& maxY)
{
    // Until the first valid child sets all four bounds they hold nothing usable; on false the
    // caller's values stay untouched.
    bool any = false;
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        auto* child = dynamic_cast<TRectEntity*>(entity.Get(i));
        if (!child || !child->GetIsValid())
            continue;
        minX = any ? std::min(minX, child->GetMinX()) : child->GetMinX();
        minY = any ? std::min(minY, child->GetMinY()) : child->GetMinY();
        maxX = any ? std::max(maxX, child->GetMaxX()) : child->GetMaxX();
        maxY = any ? std::max(maxY, child->GetMaxY()) : child->GetMaxY();
        any = true;
    }
    return any;
}

} // namespace

TRectEntityQTree* NewPointSearchTree(TEntity& source, double tolerance, const std::string& name, bool noProgress)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (ExtentOf(source, minX, minY, maxX, maxY))
    {
        // Bounds of 0 to 10 with tolerance 0.5 give a margin of 1.5, so the square is asked to
        // cover -1.5 to 11.5.
        const double margin = tolerance + 1;
        tree->SetForRectangle(minX - margin, minY - margin, maxX + margin, maxY + margin);
    }
    auto adder = kernel::MakeElement<TAddEntityToQTree>();
    adder->SetNoProgress(noProgress);
    adder->SetInput(&source);
    adder->SetOutput(tree);
    adder->DoIt();
    return tree;
}

} // namespace mapmodels
