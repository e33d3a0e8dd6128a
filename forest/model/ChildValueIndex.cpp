#include "forest/model/ChildValueIndex.h"

#include "kernel/TElement.h"
#include "kernel/TEntity.h"

namespace forest {

void ChildValueIndex::Follow(const TEntity& entity, const std::string& property, Index& index)
{
    if (index.version != entity.ChildListVersion())
    {
        index.positions.clear();
        index.entered = 0;
        index.version = entity.ChildListVersion();
    }
    const int count = entity.ElementsCount();
    for (; index.entered < count; ++index.entered)
        if (TElement* child = entity.Get(index.entered))
            index.positions[m_matchForm(child->GetPropertyStringByName(property))].push_back(index.entered);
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
    const auto found = index.positions.find(key);
    if (found == index.positions.end())
        return nullptr;
    const int position = found->second.back();
    TElement* child = entity.Get(position);
    if (child && m_matchForm(child->GetPropertyStringByName(property)) == key)
        return child;
    Drop(); // a value changed in place: the caller scans, the next look-up builds afresh
    return std::nullopt;
}

void ChildValueIndex::Appended(const TEntity& entity, std::uint64_t versionBefore, const TElement* child)
{
    const int count = entity.ElementsCount();
    const bool atEnd = child && count > 0 && entity.Get(count - 1) == child;
    for (auto& [property, index] : m_byProperty)
        if (atEnd && index.version == versionBefore)
            index.version = entity.ChildListVersion(); // entered at the next look-up
        else
            index.version = 0;
}

} // namespace forest
