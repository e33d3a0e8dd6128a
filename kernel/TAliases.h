#pragma once

#include "kernel/TEntity.h"
#include "kernel/TOwnerElement.h"

/**
 * A named reference to another element, which it does not own. Its component-stream record is that of any name
 * element: the target is not in it (the alias table is written before the element it points at, so a reference
 * could not be resolved on reading, and existing files have no such field).
 */
class TAliasElement : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TAliasElement)

    TElement* GetElement() const { return m_element; }
    void SetElement(TElement* element) { m_element = element; }

private:
    TElement* m_element = nullptr;
};

/**
 * The alias table of an entity (see TEntity::GetElement and SetElement): its children are TAliasElements named
 * by alias. The aliased elements belong to the entity, not to the table.
 */
class TAliases : public TEntity
{
public:
    QUORDA_ELEMENT_CLASS(TAliases)

    /// The element aliased under `name`; null when there is no such alias.
    TElement* GetAlias(const std::string& name) const;
    /// Points the alias `name` at `element`, creating the alias when needed; null does nothing.
    void SetAlias(const std::string& name, TElement* element);
};
