#pragma once

#include "graphics/TRectEntity.h"

#include <type_traits>

/**
 * Whether the entity's ElementsCount and Get answer its child list itself, so that a walk over many children (a
 * drawing, a ring of a million vertices) may read the list's slots in place instead of a virtual call per child. The
 * classes named here keep the entity's own (the compiler checks); a class derived from them may answer otherwise,
 * so the class must match exactly. Any other entity is read through Get.
 */
inline bool AnswersFromChildList(const TEntity& entity)
{
    using EntityGet = TElement* (TEntity::*)(int) const;
    using EntityCount = int (TEntity::*)() const;
    static_assert(std::is_same_v<decltype(&TRectEntity::Get), EntityGet>);
    static_assert(std::is_same_v<decltype(&TRectEntity::ElementsCount), EntityCount>);
    const kernel::ElementClass& cls = entity.ClassType();
    return &cls == &TRectEntity::StaticClass() || &cls == &TEntity::StaticClass();
}
