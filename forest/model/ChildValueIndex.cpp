/*
 * Finds the last child holding a given property value, with a separate index for each property.
 * Appended and Written only note that something changed; the work waits for Find, which calls
 * Follow to reset an outdated index, move children whose values were rewritten and enter those
 * added since. Find then checks the candidate's present value before returning it. An empty
 * optional tells the caller to search by itself, whereas a null pointer means that no child
 * matches.
 */
#include "forest/model/ChildValueIndex.h"

#include "kernel/TElement.h"
#include "kernel/TEntity.h"

#include <algorithm>

namespace forest {

namespace {

void ForgetPosition(std::unordered_map<std::string, std::vector<int>>& positions, const std::string& key,
                    int position)
{
    const auto found = positions.find(key);
    if (found == positions.end())
        return;
    std::vector<int>& list = found->second;
    const auto at = std::lower_bound(list.begin(), list.end(), position);
    if (at != list.end() && *at == position)
        list.erase(at);
    if (list.empty())
        positions.erase(found);
}

} // namespace

void ChildValueIndex::Enter(const TEntity& entity, const std::string& property, Index& index)
{
    const int position = index.entered;
    TElement* child = entity.Get(position);
    if (!child)
    {
        index.keyAt.emplace_back();
        ++index.entered;
        return;
    }
    // `entered` stays where it is, so the index remains incomplete. Find gives no answer for this
    // property until the index is reset by a change of the list or dropped.
    if (!m_reports(*child, property))
    {
        index.unreported = true;
        return;
    }
    std::string key = m_matchForm(child->GetPropertyStringByName(property));
    const auto [place, inserted] = index.positionOf.emplace(child, position);
    // A child listed twice has no single position to move, so −1 makes a later write to it reset
    // the whole index.
    if (!inserted)
        place->second = -1;
    index.positions[key].push_back(position);
    index.keyAt.emplace_back(std::move(key));
    ++index.entered;
}

void ChildValueIndex::Rekey(const TEntity& entity, const std::string& property, Index& index, int position)
{
    // Get is dereferenced unchecked because the position comes from `positionOf`, where Enter
    // records non-null children only.
    std::string key = m_matchForm(entity.Get(position)->GetPropertyStringByName(property));
    std::optional<std::string>& held = index.keyAt[static_cast<std::size_t>(position)];
    if (held && *held == key)
        return;
    if (held)
        ForgetPosition(index.positions, *held, position);
    // The list must stay ascending for the binary searches and for Find, which takes its last
    // entry. Position 4 moving to a key that holds 2 and 9 gives 2, 4, 9.
    std::vector<int>& list = index.positions[key];
    list.insert(std::lower_bound(list.begin(), list.end(), position), position);
    held = std::move(key);
}

void ChildValueIndex::Follow(const TEntity& entity, const std::string& property, Index& index)
{
    if (index.version != entity.ChildListVersion())
    {
        index = Index{};
        index.version = entity.ChildListVersion();
    }
    if (index.unreported)
        return;
    if (!index.written.empty())
    {
        std::vector<const TElement*> written;
        written.swap(index.written);
        for (const TElement* child : written)
        {
            const auto found = index.positionOf.find(child);
            if (found == index.positionOf.end())
                continue; // not entered yet: its present value is read when it is
            if (found->second < 0)
            {
                // Held more than once: every place of it would have to move; the list is read afresh instead.
                const std::uint64_t version = index.version;
                // The version is put back so that the next Follow does not reset the index again;
                // the loop below refills it from position 0.
                index = Index{};
                index.version = version;
                break;
            }
            Rekey(entity, property, index, found->second);
        }
    }
    const int count = entity.ElementsCount();
    while (index.entered < count && !index.unreported)
        Enter(entity, property, index);
}

std::optional<TElement*> ChildValueIndex::Find(const TEntity& entity, const std::string& property,
                                               const std::string& key)
{
    // A new index starts from version 0, which no list has once it holds a child.
    Index& index = m_byProperty[property];
    try
    {
        Follow(entity, property, index);
    }
    catch (...)
    {
        m_byProperty.erase(property);
        throw;
    }
    if (index.unreported)
        return std::nullopt;
    const auto found = index.positions.find(key);
    if (found == index.positions.end())
        return nullptr;
    TElement* child = entity.Get(found->second.back());
    if (child && m_matchForm(child->GetPropertyStringByName(property)) == key)
        return child;
    // A write nobody reported: never answer from a stale index.
    Drop();
    // Drop has destroyed the Index that `index` and `found` refer to, so neither may be used from
    // here on.
    return std::nullopt;
}

void ChildValueIndex::Appended(const TEntity& entity, std::uint64_t versionBefore, const TElement* child)
{
    const int count = entity.ElementsCount();
    const bool atEnd = child && count > 0 && entity.Get(count - 1) == child;
    // Version 0 forces a reset at the next Follow. An index that was already behind must not be
    // given the new version, or the change it missed would go unnoticed.
    for (auto& [property, index] : m_byProperty)
        if (atEnd && index.version == versionBefore)
            index.version = entity.ChildListVersion(); // entered at the next look-up
        else
            index.version = 0;
}

void ChildValueIndex::Written(const TElement* child)
{
    // With 3 children entered, up to 4 writes are queued; the next one sets version 0 instead. The
    // queue then stops growing, and the reset in Follow discards it.
    for (auto& [property, index] : m_byProperty)
    {
        // Many writes between two look-ups: reading the list afresh costs no more than following each.
        if (index.written.size() > static_cast<std::size_t>(index.entered))
            index.version = 0;
        else
            index.written.push_back(child);
    }
}

} // namespace forest
