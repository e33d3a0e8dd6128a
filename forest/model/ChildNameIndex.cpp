/*
 * Answers look-ups of a child by name from two structures: a hash map holding the first watched
 * child for each name, and a list of positions whose names have to be compared each time. Find
 * rebuilds both when the entity's list version differs from the recorded one. Appended and Renamed
 * patch them in place if the index was current before the change; where they cannot, they leave or
 * mark the index out of date and the next Find pays for the rebuild.
 */
#include "forest/model/ChildNameIndex.h"

#include "forest/model/TObecnyLesniPrvek.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/TEntity.h"

#include <algorithm>

namespace forest {

namespace {

// A forest element or a property-colour entry held by the entity reports its renames to it.
bool ReportsRenames(const TEntity& entity, const TElement* child)
{
    return (dynamic_cast<const TObecnyLesniPrvek*>(child) || dynamic_cast<const TVlastnosti*>(child)) &&
           child->IsMyOwner(&entity);
}

} // namespace

void ChildNameIndex::Enter(const TEntity& entity, TElement* child, int position)
{
    if (!ReportsRenames(entity, child))
    {
        m_unwatched.push_back(position);
        return;
    }
    if (!m_first.try_emplace(child->GetName(), Place{position, child}).second)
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
    TElement* found = nullptr;
    if (const auto entry = m_first.find(name); entry != m_first.end())
    {
        best = entry->second.position;
        found = entry->second.child;
    }
    // Positions ascend, so the first match ahead of the map's hit is the answer. With `best` 5 and
    // unwatched positions 2 and 7, position 2 is compared and 7 ends the loop.
    for (const int position : m_unwatched)
    {
        if (best >= 0 && position > best)
            break;
        if (TElement* child = entity.Get(position); child && kernel::SameText(child->GetName(), name))
            return child;
    }
    return found;
}

void ChildNameIndex::Appended(const TEntity& entity, std::uint64_t versionBefore, TElement* child)
{
    // Taking over the new version is correct only if the index matched the list just before this
    // append; otherwise an earlier change it missed would be hidden for good.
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
    // The map keeps one child per name. If children 0 and 3 share a name, moving child 0 away must
    // bring child 3 forward, and only a rebuild can find it.
    if (!m_unique || found == m_first.end() || found->second.child != child)
    {
        m_valid = false;
        return;
    }
    const Place place = found->second;
    m_first.erase(found);
    const auto [entry, added] = m_first.try_emplace(child->GetName(), place);
    if (!added)
    {
        // Another child already has the new name: the first of the two answers it from now on.
        if (place.position < entry->second.position)
            entry->second = place;
        m_unique = false;
    }
}

} // namespace forest
