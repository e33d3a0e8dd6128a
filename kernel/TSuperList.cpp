#include "kernel/TSuperList.h"

#include "kernel/TEntity.h"

#include <algorithm>
#include <utility>

void TSuperList::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        throw EListError(index);
}

TElement* TSuperList::Get(int index) const
{
    CheckIndex(index, Count());
    return m_items[index];
}

void TSuperList::Put(int index, TElement* element)
{
    CheckIndex(index, Count());
    m_items[index] = element;
    Changed();
}

int TSuperList::Add(TElement* element)
{
    m_items.push_back(element);
    Changed();
    return Count() - 1;
}

void TSuperList::Insert(int index, TElement* element)
{
    CheckIndex(index, Count() + 1);
    m_items.insert(m_items.begin() + index, element);
    Changed();
}

void TSuperList::Delete(int index)
{
    CheckIndex(index, Count());
    m_items.erase(m_items.begin() + index);
    Changed();
}

int TSuperList::Remove(const TElement* element)
{
    const int index = IndexOf(element);
    if (index >= 0)
    {
        m_items.erase(m_items.begin() + index);
        Changed();
    }
    return index;
}

int TSuperList::IndexOf(const TElement* element) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), element);
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void TSuperList::Exchange(int first, int second)
{
    CheckIndex(first, Count());
    CheckIndex(second, Count());
    std::swap(m_items[first], m_items[second]);
    Changed();
}

void TSuperList::Clear()
{
    m_items.clear();
    Changed();
}

TElement* TSuperList::PopLast()
{
    TElement* last = m_items.back();
    m_items.pop_back();
    Changed();
    return last;
}

void TSuperList::FreeAll()
{
    // A dying item may edit this list through its owners: re-check the bounds at every step.
    for (int i = Count() - 1; i >= 0; --i)
    {
        if (i >= Count())
            continue;
        TElement* item = m_items[i];
        if (item && item->IsPossibleToFree())
        {
            m_items[i] = nullptr;
            Changed();
            kernel::Free(item);
        }
    }
}

void TSuperList::FastFreeAll(TEntity* holder)
{
    std::vector<TElement*> items;
    items.swap(m_items);
    Changed();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        TElement* item = *it;
        if (!item)
            continue;
        if (holder)
        {
            item->RemoveOwner(holder);
            // Still recorded: the holder lists it again in an earlier slot, which frees it.
            if (item->IsMyOwner(holder))
                continue;
        }
        if (auto* entity = dynamic_cast<TEntity*>(item))
            entity->FastFreeAll();
        kernel::Free(item);
    }
}
