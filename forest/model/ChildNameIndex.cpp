#include "forest/model/ChildNameIndex.h"

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/TEntity.h"

#include <algorithm>

namespace forest {

namespace {

// A forest element held by the entity reports its renames to it.
bool ReportsRenames(const TEntity& entity, const TElement* child)
{
    return dynamic_cast<const TObecnyLesniPrvek*>(child) && child->IsMyOwner(&entity);
}

} // namespace

void ChildNameIndex::Enter(const TEntity& entity, TElement* child, int position)
{
    if (!ReportsRenames(entity, child))
    {
        m_unwatched.push_back(position);
        return;
    }
    if (!m_first.try_emplace(child->GetName(), position).second)
        m_unique = false; // the earlier child keeps the name
}

void ChildNameIndex::Rebuild(const TEntity& entity)
{
    m_first.clear();
    m_unwatched.clear();
    m_unique = true;
    const int count = entity.ElementsCount();
    m_first.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (TElement* child = entity.Get(i))
            Enter(entity, child, i);
    m_version = entity.ChildListVersion();
    m_valid = true;
}

TElement* ChildNameIndex::Find(const TEntity& entity, std::string_view name)
{
    if (!m_valid || m_version != entity.ChildListVersion())
        Rebuild(entity);
    int best = -1;
    if (const auto found = m_first.find(name); found != m_first.end())
        best = found->second;
    for (const int position : m_unwatched)
    {
        if (best >= 0 && position > best)
            break;
        if (TElement* child = entity.Get(position); child && kernel::SameText(child->GetName(), name))
        {
            best = position;
            break;
        }
    }
    return best >= 0 ? entity.Get(best) : nullptr;
}

void ChildNameIndex::Appended(const TEntity& entity, std::uint64_t versionBefore, TElement* child)
{
    if (!m_valid || m_version != versionBefore || !child || entity.ElementsCount() == 0 ||
        entity.Get(entity.ElementsCount() - 1) != child)
    {
        m_valid = false;
        return;
    }
    Enter(entity, child, entity.ElementsCount() - 1);
    m_version = entity.ChildListVersion();
}

void ChildNameIndex::Renamed(const TEntity& entity, const TElement* child, const std::string& oldName)
{
    if (!m_valid || m_version != entity.ChildListVersion())
        return; // rebuilt at the next look-up anyway
    const auto found = m_first.find(oldName);
    if (!m_unique || found == m_first.end() || entity.Get(found->second) != child)
    {
        m_valid = false;
        return;
    }
    const int position = found->second;
    m_first.erase(found);
    const auto [entry, added] = m_first.try_emplace(child->GetName(), position);
    if (!added)
    {
        // Another child already has the new name: the first of the two answers it from now on.
        entry->second = std::min(entry->second, position);
        m_unique = false;
    }
}

} // namespace forest
