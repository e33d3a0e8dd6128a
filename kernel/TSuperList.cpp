#include "kernel/TSuperList.h"

#include "kernel/TEntity.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Marks a slot whose item was taken out and not yet closed up. Never a real element (nor null, which lists may
// hold): the address is only compared, never followed.
TElement* const kGap = reinterpret_cast<TElement*>(alignof(std::max_align_t));

// Shorter lists are searched linearly: an index would cost more than it saves.
constexpr std::size_t kIndexFrom = 512;
// A slot index is built once linear searches have compared this many times the list's length: building it costs
// about as much as that many passes.
constexpr std::uint64_t kPassesBeforeIndex = 32;

} // namespace

TSuperList::TSuperList(const TSuperList& other) : m_version(other.m_version)
{
    other.CloseGaps();
    m_items = other.m_items;
}

TSuperList& TSuperList::operator=(const TSuperList& other)
{
    if (this != &other)
    {
        other.CloseGaps();
        m_items = other.m_items;
        m_version = other.m_version;
        m_gaps = 0;
        m_firstGap = 0;
        m_searched = 0;
        m_slots.reset();
    }
    return *this;
}

TSuperList::~TSuperList() = default;

void TSuperList::CheckIndex(int index, int limit) const
{
    if (index < 0 || index >= limit)
        ThrowIndex(index);
}

void TSuperList::ThrowIndex(int index)
{
    throw EListError(index);
}

void TSuperList::Compact() const
{
    // Slots move: an index of them is given up (and built again if searches keep needing it).
    DropSlotIndex();
    const auto from = m_items.begin() + m_firstGap;
    m_items.erase(std::remove(from, m_items.end(), kGap), m_items.end());
    m_gaps = 0;
    m_firstGap = 0;
}

void TSuperList::DropSlotIndex() const
{
    m_slots.reset();
    m_searched = 0;
}

bool TSuperList::BuildSlotIndex() const
{
    auto slots = std::make_unique<SlotIndex>();
    slots->reserve(m_items.size());
    for (std::size_t slot = 0; slot < m_items.size(); ++slot)
    {
        const TElement* item = m_items[slot];
        if (item == kGap || !item)
            continue;
        // An item listed twice would need every one of its slots: such a list is searched linearly, and the next
        // attempt waits for as many passes again.
        if (!slots->emplace(item, slot).second)
        {
            m_searched = 0;
            return false;
        }
    }
    m_slots = std::move(slots);
    return true;
}

std::ptrdiff_t TSuperList::FindSlot(const TElement* element) const
{
    if (element && !m_slots && m_items.size() >= kIndexFrom && m_searched >= kPassesBeforeIndex * m_items.size())
        BuildSlotIndex();
    if (element && m_slots)
    {
        const auto found = m_slots->find(element);
        return found == m_slots->end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
    }
    const auto found = std::find(m_items.begin(), m_items.end(), element);
    m_searched += static_cast<std::uint64_t>(found - m_items.begin()) + 1;
    return found == m_items.end() ? -1 : found - m_items.begin();
}

void TSuperList::WriteSlot(std::size_t slot, TElement* element)
{
    TElement*& item = m_items[slot];
    if (m_slots)
    {
        if (item && item != kGap)
            m_slots->erase(item);
        if (element && !m_slots->emplace(element, slot).second)
            DropSlotIndex();
    }
    item = element;
}

void TSuperList::OpenGap(std::size_t slot)
{
    if (m_slots && m_items[slot])
        m_slots->erase(m_items[slot]);
    if (slot + 1 == m_items.size())
    {
        m_items.pop_back();
        return;
    }
    m_items[slot] = kGap;
    if (m_gaps == 0 || slot < m_firstGap)
        m_firstGap = static_cast<std::uint32_t>(slot);
    ++m_gaps;
}

void TSuperList::Put(int index, TElement* element)
{
    CheckIndex(index, Count());
    CloseGaps();
    WriteSlot(index, element);
    Changed();
}

int TSuperList::AddIndexed(TElement* element)
{
    if (m_slots && element && !m_slots->emplace(element, m_items.size()).second)
        DropSlotIndex();
    m_items.push_back(element);
    Changed();
    return Count() - 1;
}

void TSuperList::Insert(int index, TElement* element)
{
    CheckIndex(index, Count() + 1);
    CloseGaps();
    if (index == Count())
    {
        Add(element);
        return;
    }
    DropSlotIndex();
    m_items.insert(m_items.begin() + index, element);
    Changed();
}

void TSuperList::Delete(int index)
{
    CheckIndex(index, Count());
    CloseGaps();
    OpenGap(index);
    Changed();
}

int TSuperList::Remove(const TElement* element)
{
    CloseGaps();
    const std::ptrdiff_t slot = FindSlot(element);
    if (slot < 0)
        return -1;
    OpenGap(slot);
    Changed();
    return static_cast<int>(slot);
}

bool TSuperList::Discard(const TElement* element)
{
    const std::ptrdiff_t slot = FindSlot(element);
    if (slot < 0)
        return false;
    OpenGap(slot);
    Changed();
    return true;
}

int TSuperList::IndexOf(const TElement* element) const
{
    CloseGaps();
    return static_cast<int>(FindSlot(element));
}

void TSuperList::Exchange(int first, int second)
{
    CheckIndex(first, Count());
    CheckIndex(second, Count());
    CloseGaps();
    TElement* a = m_items[first];
    TElement* b = m_items[second];
    if (m_slots)
    {
        if (a)
            (*m_slots)[a] = second;
        if (b)
            (*m_slots)[b] = first;
    }
    m_items[first] = b;
    m_items[second] = a;
    Changed();
}

void TSuperList::Clear()
{
    m_items.clear();
    m_gaps = 0;
    m_firstGap = 0;
    DropSlotIndex();
    Changed();
}

TElement* TSuperList::PopLastSettled()
{
    CloseGaps();
    TElement* last = m_items.back();
    OpenGap(m_items.size() - 1);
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
        CloseGaps();
        TElement* item = m_items[i];
        if (item && item->IsPossibleToFree())
        {
            WriteSlot(i, nullptr);
            Changed();
            kernel::Free(item);
        }
    }
}

void TSuperList::FastFreeAll(TEntity* holder)
{
    CloseGaps();
    DropSlotIndex();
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
