/*
 * Builds and queries a quadtree over a level's rectangular entities. RebuildLevelTree drops the
 * tool's old tree, collects the level's direct children and indexes them in a new tree added to
 * the tool; FirstHit searches such a tree around a point.
 */
#include "editing/LevelTree.h"

#include "kernel/TTool.h"
#include "space/TQTree.h"

#include <vector>

namespace editing {

void DropLevelTree(TEntity& owner, kernel::Ref<TRectEntityQTree>& tree)
{
    // A tree the owner no longer holds is not freed here, only forgotten.
    if (TRectEntityQTree* previous = tree.Get(); previous && owner.IndexOf(previous) >= 0)
        owner.FreeElement(previous);
    tree = nullptr;
}

std::vector<TElement*> RectElementsOf(TEntity& level)
{
    std::vector<TElement*> elements;
    for (int i = 0; i < level.ElementsCount(); ++i)
        if (TElement* child = level.Get(i); child && child->Is<TRectEntity>())
            elements.push_back(child);
    return elements;
}

TRectEntityQTree* NewLevelTree(TEntity& owner, const std::string& name, const std::vector<TElement*>& elements)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    tree->ExtendAll(elements);
    owner.AddElement(tree);
    return tree;
}

void RebuildLevelTree(TTool& tool, kernel::Ref<TRectEntityQTree>& tree, TEntity& level)
{
    tool.StartProgress("Příprava vrstev...", 0, 1);
    // Must come before the assignment: once the reference is overwritten, the old tree would stay
    // among the tool's children.
    DropLevelTree(tool, tree);
    tree = NewLevelTree(tool, "LEVEL QT", RectElementsOf(level));
    tool.EndProgress();
}

TElement* FirstHit(TRectEntityQTree& tree, double x, double y, double tolerance,
                   const std::function<bool(TElement&)>& accept)
{
    TElement* found = nullptr;
    // At x = 10 with tolerance 2 the search spans 8 to 12; this square only preselects, and
    // IsHitByXY decides.
    tree.ForEachOverRectangle(x - tolerance, y - tolerance, x + tolerance, y + tolerance, [&](TElement* element) {
        auto* entity = dynamic_cast<TRectEntity*>(element);
        if (entity && (!accept || accept(*entity)) && entity->IsHitByXY(x, y, tolerance))
        {
            found = entity;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace editing
