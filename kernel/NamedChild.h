#pragma once

#include "kernel/CzechCollation.h"
#include "kernel/TEntity.h"

#include <string>

namespace kernel {

/**
 * The named sub-lists of models and registers ("PROPERTIES", "LINKS", "IMAGES", ...): a child found by name
 * (without regard to case) and class, created on first use. A child of that name but of another class is passed
 * over, so a stray element cannot make every read create a fresh list.
 */

/// The first child of `entity` of class T (or a descendant) named `name`; null when there is none.
template <class T> T* FindNamedChild(const TEntity& entity, const std::string& name)
{
    for (int i = 0; i < entity.ElementsCount(); ++i)
        if (TElement* child = entity.Get(i); child && child->Is<T>() && SameText(child->GetName(), name))
            return static_cast<T*>(child);
    return nullptr;
}

/// The same child; when it is missing, a new T named `name` is created and added first.
template <class T> T* NamedChild(TEntity& entity, const std::string& name)
{
    if (T* found = FindNamedChild<T>(entity, name))
        return found;
    T* created = NewElement<T>();
    created->SetName(name);
    entity.AddElement(created);
    return created;
}

/// Makes `replacement` the child of class T of `entity` (its parameter list, its model, its tool list): the first
/// child of that class goes through FreeElement (freed, or only detached when others hold it), then `replacement`
/// (when given) is added. The child it already has changes nothing, so a child handed out and set back is never
/// freed under itself.
template <class T> void ReplaceClassChild(TEntity& entity, T* replacement)
{
    T* current = entity.FindElementClass<T>();
    if (current == replacement)
        return;
    if (current)
        entity.FreeElement(current);
    if (replacement)
        entity.AddElement(replacement);
}

/// True when the named child is missing or has no children.
template <class T> bool NoNamedChildren(const TEntity& entity, const std::string& name)
{
    const T* found = FindNamedChild<T>(entity, name);
    return !found || found->NoElements();
}

} // namespace kernel
