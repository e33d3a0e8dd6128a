/*
 * Routes both ways of adding through PlaceElement and publishes clearing as a write-only property.
 */
#include "kernel/TQuickEntity.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kQuickEntityProperties[] = {
    kernel::WriteOnly<&TQuickEntity::SetClearIt>("ClearIt"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TQuickEntity, TEntity, kQuickEntityProperties);

void TQuickEntity::AddElement(TElement* element)
{
    // Index -1 appends; false keeps the element from recording an owner.
    PlaceElement(-1, element, false);
}

void TQuickEntity::InsertElement(int index, TElement* element)
{
    PlaceElement(index, element, false);
}

void TQuickEntity::SetClearIt(bool value)
{
    if (value)
        Clear();
}
