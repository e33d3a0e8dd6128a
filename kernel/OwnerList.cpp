#include "kernel/OwnerList.h"

#include <algorithm>

namespace kernel {

TEntity* OwnerList::Get(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_owners[index];
}

void OwnerList::Put(int index, TEntity* owner)
{
    if (index <= 0 || index >= Count())
        m_owners.push_back(owner);
    else
        m_owners.insert(m_owners.begin() + index, owner);
}

void OwnerList::Remove(const TEntity* owner)
{
    const auto found = std::find(m_owners.begin(), m_owners.end(), owner);
    if (found != m_owners.end())
        m_owners.erase(found);
}

bool OwnerList::Contains(const TEntity* owner) const
{
    return std::find(m_owners.begin(), m_owners.end(), owner) != m_owners.end();
}

std::vector<TEntity*> OwnerList::TakeAll()
{
    std::vector<TEntity*> taken;
    taken.swap(m_owners);
    return taken;
}

} // namespace kernel
