#include "kernel/TQuickEntity.h"

QUORDA_DEFINE_ELEMENT_CLASS(TQuickEntity, TEntity);

void TQuickEntity::AddElement(TElement* element)
{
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
