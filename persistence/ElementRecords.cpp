#include "persistence/ElementRecords.h"

#include "kernel/ComponentRecords.h"
#include "kernel/ElementHandle.h"
#include "kernel/TEntity.h"

#include <unordered_set>
#include <utility>

namespace persistence {

void ElementRecords::NoteHeld(std::size_t position)
{
    TElement* element = At(position);
    if (!element)
        return;
    m_flags[position] |= kHeld;
    if (element->NoOwners())
        m_flags[position] |= kTaken;
}

void ElementRecords::NoteReference(std::size_t value, std::size_t holder)
{
    if (!At(value))
        return;
    if (m_flags[value] & kReferenced)
    {
        ++m_moreReferences[value];
        m_flags[value] |= kReferencedAgain;
    }
    m_flags[value] |= kReferenced;
    if (!At(holder) || holder == value)
        return;
    m_references.push_back({static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(holder),
                            kernel::HandleOf(m_elements[value]), kernel::HandleOf(m_elements[holder])});
}

void ElementRecords::DropReference(const TElement* value, std::size_t holder)
{
    // The reference was noted a moment ago: it is found near the end.
    for (std::size_t i = m_references.size(); i-- > 0;)
    {
        const Reference reference = m_references[i];
        if (reference.holder != holder || m_elements[reference.value] != value)
            continue;
        m_references.erase(m_references.begin() + static_cast<std::ptrdiff_t>(i));
        std::uint8_t& flags = m_flags[reference.value];
        if (!(flags & kReferencedAgain))
            flags &= static_cast<std::uint8_t>(~kReferenced);
        else if (const auto more = m_moreReferences.find(reference.value); --more->second == 0)
        {
            m_moreReferences.erase(more);
            flags &= static_cast<std::uint8_t>(~kReferencedAgain);
        }
        return;
    }
}

void ElementRecords::FreeAt(std::size_t position)
{
    if (TElement* element = At(position))
    {
        m_elements[position] = nullptr;
        kernel::Free(element);
    }
}

void ElementRecords::HandTo(TEntity& target)
{
    for (std::size_t i = 0; i < m_elements.size(); ++i)
    {
        TElement* element = m_elements[i];
        if (!element || (m_flags[i] & kTaken))
            continue;
        try
        {
            target.AddElement(element);
            m_flags[i] |= kHeld;
        }
        catch (const std::exception&)
        {
            // An entity that refuses an element leaves it with its other holders.
        }
    }
}

bool ElementRecords::Alive(std::size_t position, std::int32_t handle) const
{
    // Null in the records: freed here already.
    return m_elements[position] && kernel::ElementOfHandle(handle) == m_elements[position];
}

bool ElementRecords::AnyUnclaimed() const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i] && !(m_flags[i] & (kHeld | kReferenced | kOutput)))
            return true;
    for (const Reference& reference : m_references)
        if (m_elements[reference.value] && !(m_flags[reference.value] & (kHeld | kOutput)))
            return true;
    return false;
}

void ElementRecords::FreeUnclaimed()
{
    // A whole model read from one file claims everything it holds: the claims are gathered only when something
    // may have to go.
    if (!AnyUnclaimed())
        return;
    const Claims claims = GatherClaims();

    // An element nothing claimed goes, unless something below it must stay: the result, or a property's value
    // whose holder lives on outside it (a broken or odd file can make it so; freeing would leave those dangling).
    // A value whose holders all lie below the same element dies with them. Freeing one element may end the
    // holder that kept another alive, so this repeats until nothing more goes.
    for (bool again = true; again;)
    {
        bool freed = false;
        bool skipped = false;
        for (std::size_t i = m_elements.size(); i-- > 0;)
        {
            TElement* element = m_elements[i];
            if (!element || (m_flags[i] & (kHeld | kReferenced | kOutput)))
                continue;
            if (NeededBelow(i, claims))
            {
                skipped = true;
                continue;
            }
            m_elements[i] = nullptr;
            kernel::Free(element);
            freed = true;
        }
        again = freed && skipped;
    }

    // Referenced only: it stays while an element that refers to it lives. Freeing one may end the last holder of
    // another, so this repeats until nothing more goes.
    for (bool freed = true; freed;)
    {
        freed = false;
        for (const Reference& reference : m_references)
        {
            const std::size_t value = reference.value;
            if (!m_elements[value] || (m_flags[value] & (kHeld | kOutput)))
                continue;
            if (!Alive(value, reference.valueHandle))
            {
                // A holder that owned it freed it.
                m_elements[value] = nullptr;
                continue;
            }
            bool referredTo = false;
            for (const Holder& holder : claims.holders[value])
                referredTo = referredTo || (holder.position != value && Alive(holder.position, holder.handle));
            if (referredTo || NeededBelow(value, claims))
                continue;
            TElement* element = std::exchange(m_elements[value], nullptr);
            kernel::Free(element);
            freed = true;
        }
    }
}

ElementRecords::Claims ElementRecords::GatherClaims() const
{
    Claims claims;
    claims.holders.resize(m_elements.size());
    for (const Reference& reference : m_references)
        claims.holders[reference.value].push_back({reference.holder, reference.holderHandle});
    for (std::size_t i = 0; i < m_elements.size(); ++i)
        if (m_elements[i])
            claims.positions.emplace(m_elements[i], i);
    return claims;
}

bool ElementRecords::NeededBelow(std::size_t root, const Claims& claims) const
{
    const auto* top = dynamic_cast<const TEntity*>(m_elements[root]);
    if (!top)
        return false;
    std::unordered_set<const TElement*> below;
    std::vector<const TEntity*> stack{top};
    while (!stack.empty())
    {
        const TEntity* entity = stack.back();
        stack.pop_back();
        for (int i = 0; i < entity->ElementsCount(); ++i)
        {
            const TElement* child = entity->Get(i);
            if (!child || child == top || !below.insert(child).second)
                continue;
            if (const auto* childEntity = dynamic_cast<const TEntity*>(child))
                stack.push_back(childEntity);
        }
    }
    for (const TElement* element : below)
    {
        const auto found = claims.positions.find(element);
        if (found == claims.positions.end() || m_elements[found->second] != element)
            continue;
        const std::size_t position = found->second;
        if (m_flags[position] & kOutput)
            return true;
        for (const Holder& holder : claims.holders[position])
            if (holder.position != root && Alive(holder.position, holder.handle) &&
                !below.contains(m_elements[holder.position]))
                return true;
    }
    return false;
}

void ElementRecords::DiscardAll() noexcept
{
    try
    {
        std::vector<TElement*> read;
        read.reserve(m_elements.size());
        for (TElement* element : m_elements)
            if (element)
                read.push_back(element);
        Clear();
        kernel::DiscardElements(read);
    }
    catch (...)
    {
        // The reading error is what the caller must see; what could not be freed is lost.
    }
}

void ElementRecords::Clear()
{
    m_elements.clear();
    m_elements.shrink_to_fit();
    m_flags.clear();
    m_flags.shrink_to_fit();
    m_references.clear();
    m_references.shrink_to_fit();
    m_moreReferences.clear();
}

} // namespace persistence
