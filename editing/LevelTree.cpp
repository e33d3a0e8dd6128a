#include "editing/LevelTree.h"

#include "kernel/TTool.h"
#include "space/TQTree.h"

#include <vector>

namespace editing {

void RebuildLevelTree(TTool& tool, kernel::Ref<TRectEntityQTree>& tree, TEntity& level)
{
    tool.StartProgress("Příprava vrstev...", 0, 1);
    if (TRectEntityQTree* previous = tree.Get(); previous && tool.IndexOf(previous) >= 0)
        tool.FreeElement(previous);
    auto* made = kernel::NewElement<TRectEntityQTree>();
    made->SetName("LEVEL QT");
    std::vector<TElement*> elements;
    for (int i = 0; i < level.ElementsCount(); ++i)
        if (TElement* child = level.Get(i); child && child->Is<TRectEntity>())
            elements.push_back(child);
    made->ExtendAll(elements);
    tool.AddElement(made);
    tree = made;
    tool.EndProgress();
}

TElement* FirstHit(TRectEntityQTree& tree, double x, double y, double tolerance)
{
    TElement* found = nullptr;
    tree.ForEachOverRectangle(x - tolerance, y - tolerance, x + tolerance, y + tolerance, [&](TElement* element) {
        auto* entity = dynamic_cast<TRectEntity*>(element);
        if (entity && entity->IsHitByXY(x, y, tolerance))
        {
            found = entity;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace editing
