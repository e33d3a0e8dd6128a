#include "persistence/ElementRecords.h"

#include "kernel/ComponentRecords.h"
#include "kernel/ElementHandle.h"
#include "kernel/TEntity.h"
#include "kernel/TPointerElement.h"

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
    // An element that refers to itself keeps nothing alive: it must not count as referenced, or nothing would free
    // it when nothing else claims it.
    if (!At(value) || holder == value)
        return;
    if (m_flags[value] & kReferenced)
    {
        ++m_moreReferences[value];
        m_flags[value] |= kReferencedAgain;
    }
    m_flags[value] |= kReferenced;
    if (!At(holder))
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

bool ElementRecords::KeepsAlive(const Holder& holder) const
{
    // A pointer element neither owns nor keeps alive what it refers to (it holds a checked handle, which reads as
    // none once the element is freed).
    return Alive(holder.position, holder.handle) && !m_elements[holder.position]->Is<TPointerElement>();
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

    // An element nothing claimed goes. What below it must outlive it (the result, or a property's value whose holder
    // lives on outside it: a broken or odd file can make it so) is first taken out of its subtree, whole; a value
    // whose holders all go with the subtree goes with it.
    for (std::size_t i = m_elements.size(); i-- > 0;)
    {
        TElement* element = m_elements[i];
        if (!element || (m_flags[i] & (kHeld | kReferenced | kOutput)))
            continue;
        LetGoOfWhatOutlives(i, claims);
        m_elements[i] = nullptr;
        kernel::Free(element);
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
                referredTo = referredTo || (holder.position != value && KeepsAlive(holder));
            if (referredTo)
                continue;
            LetGoOfWhatOutlives(value, claims);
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

namespace {

/// The elements of the subtree of `root` (itself among them) reached through child lists without passing through
/// those in `kept`; `links` receives each list entry of a kept element inside the subtree.
std::unordered_set<const TElement*> Dying(TEntity& root, const std::unordered_set<const TElement*>& kept,
                                          std::vector<std::pair<TEntity*, TElement*>>& links)
{
    std::unordered_set<const TElement*> dying{&root};
    std::vector<TEntity*> stack{&root};
    links.clear();
    while (!stack.empty())
    {
        TEntity* entity = stack.back();
        stack.pop_back();
        for (int i = 0; i < entity->ElementsCount(); ++i)
        {
            TElement* child = entity->Get(i);
            if (!child)
                continue;
            if (kept.contains(child))
            {
                links.emplace_back(entity, child);
                continue;
            }
            if (!dying.insert(child).second)
                continue;
            if (auto* childEntity = dynamic_cast<TEntity*>(child))
                stack.push_back(childEntity);
        }
    }
    return dying;
}

} // namespace

void ElementRecords::LetGoOfWhatOutlives(std::size_t root, const Claims& claims)
{
    auto* top = dynamic_cast<TEntity*>(m_elements[root]);
    if (!top)
        return;
    // What must outlive the subtree: the result, and values whose holders live outside what dies. Each element
    // kept takes its own subtree along, which then no longer dies, so this repeats until nothing more is kept.
    std::unordered_set<const TElement*> kept;
    std::vector<std::pair<TEntity*, TElement*>> links;
    for (bool grew = true; grew;)
    {
        grew = false;
        const std::unordered_set<const TElement*> dying = Dying(*top, kept, links);
        for (const TElement* element : dying)
        {
            const auto found = claims.positions.find(element);
            if (element == top || found == claims.positions.end() || m_elements[found->second] != element)
                continue;
            const std::size_t position = found->second;
            bool outlives = (m_flags[position] & kOutput) != 0;
            for (const Holder& holder : claims.holders[position])
                outlives = outlives || (holder.position != root && KeepsAlive(holder) &&
                                        !dying.contains(m_elements[holder.position]));
            if (outlives && kept.insert(element).second)
                grew = true;
        }
    }
    // Taken out of every list of what dies; one held nowhere else then counts as held no more.
    for (const auto& [entity, child] : links)
    {
        for (int i = entity->ElementsCount() - 1; i >= 0; --i)
            if (entity->Get(i) == child)
                entity->RemoveElementIndex(i);
    }
    for (const TElement* element : kept)
    {
        const std::size_t position = claims.positions.at(element);
        if ((m_flags[position] & kTaken) || element->GetOwnersCount() == 0)
            m_flags[position] &= static_cast<std::uint8_t>(~(kHeld | kTaken));
    }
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
        // The reading error is what the caller must see; what could not be freed is lost. Not reported: the
        // records are discarded while that error unwinds, and what cannot be freed then fails for the same cause.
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
