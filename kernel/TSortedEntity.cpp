/*
 * Keeps an entity's children ordered by name with two binary searches over the child list:
 * AddElement takes the upper bound as the place to insert, FindElementName the lower bound as the
 * child to return. Both count on the list already being in CompareText order.
 */
#include "kernel/TSortedEntity.h"

#include "kernel/CzechCollation.h"

QUORDA_DEFINE_ELEMENT_CLASS(TSortedEntity, TOwnerEntity);

namespace {

std::string ChildName(const TEntity& entity, int index)
{
    const TElement* child = entity.Get(index);
    return child ? child->GetName() : std::string();
}

} // namespace

int TSortedEntity::FindIndex(const std::string& name, int& position) const
{
    const int count = ElementsCount();
    // The first child that does not sort before the name...
    int lo = 0;
    int hi = count;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (kernel::CompareText(ChildName(*this, mid), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    // The second search starts from this lower bound instead of 0. Looking for B in A, B, B, C:
    // first is 1, lo ends at 3, so position is 3 and the result 1.
    const int first = lo;
    // ...and the first one that sorts after it.
    hi = count;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (kernel::CompareText(name, ChildName(*this, mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // AddElement takes −1 as the sign to append.
    position = lo == count ? -1 : lo;
    return lo > first ? first : -1;
}

void TSortedEntity::AddElement(TElement* element)
{
    if (!element)
        return;
    int position;
    FindIndex(element->GetName(), position);
    if (position < 0)
        TOwnerEntity::AddElement(element);
    else
        TOwnerEntity::InsertElement(position, element);
    element->SetID(m_counter);
    // Wraps round as a 32-bit counter does, instead of overflowing.
    m_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_counter) + 1u);
}

TElement* TSortedEntity::FindElementName(const std::string& name) const
{
    int position;
    const int index = FindIndex(name, position);
    return index < 0 ? nullptr : Get(index);
}
