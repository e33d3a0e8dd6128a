#pragma once

#include "kernel/TOwnerEntity.h"

#include <cstdint>
#include <string>

/**
 * An entity whose AddElement keeps the children in ascending order of their names (GetName, so an unnamed child
 * sorts under its class name), compared without regard to case in the Czech order (kernel::CompareText); a name
 * equal to listed ones goes after them, so equal names stay in the order they were added. FindElementName finds a
 * child by binary search in that order.
 *
 * Each element added gets the entity's running counter (from 0) as its `ID`, so IDs tell the order of adding while
 * the list tells the order of names; null is ignored and takes no number. The order holds only for what comes in
 * through AddElement (loading a stream adds that way too): InsertElement, Put and renaming a child afterwards do
 * not re-sort, and a lookup in a list so disordered may miss.
 */
class TSortedEntity : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TSortedEntity)

    /// Inserts the element at its place by name and numbers it (see the class comment).
    void AddElement(TElement* element) override;
    /// The child of that name (without regard to case) by binary search; null when none.
    TElement* FindElementName(const std::string& name) const override;

    /// The index of the first child of that name, or −1; `position` receives the place where a new child of that
    /// name belongs (after the children of equal name; −1 meaning at the end).
    int FindIndex(const std::string& name, int& position) const;

    /// The number the next element added gets as its ID.
    std::int32_t GetCounter() const { return m_counter; }

private:
    std::int32_t m_counter = 0;
};
