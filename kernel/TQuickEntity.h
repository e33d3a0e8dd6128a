#pragma once

#include "kernel/TEntity.h"

/**
 * A list of elements that does not own them: adding records nothing in the element. Being an entity, it still
 * frees on destruction every listed element that has at most one owner, so empty it (ClearIt) before freeing it
 * unless its elements are to go with it.
 */
class TQuickEntity : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TQuickEntity)

    void AddElement(TElement* element) override;
    void InsertElement(int index, TElement* element) override;
    /// True empties the list (Clear); false does nothing.
    void SetClearIt(bool value);
};
