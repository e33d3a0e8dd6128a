#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TElement;
class TEntity;

/**
 * The pointer list behind child lists: a growable list of element references, duplicates and nulls allowed.
 * It never owns by itself; `FreeAll` and `FastFreeAll` are the explicit clean-ups. Indexes outside the list
 * raise EListError (Insert also accepts Count, which appends).
 *
 * Every change of the list (a slot written, an item added, inserted, removed or exchanged, the list emptied or
 * freed) raises its version, so a cache over the list needs only to remember the version it was built at: it stays
 * valid while the version is unchanged, whichever path the change took.
 *
 * Taking items out of a large list one by one stays cheap: `Discard` leaves a gap that the next read by position
 * closes for all gaps at once, and once linear searches have cost many passes over a long list, a slot index
 * answers where an item stands (while the list holds no item twice). Neither is visible from outside.
 */
class TSuperList
{
public:
    TSuperList() = default;
    TSuperList(const TSuperList& other);
    TSuperList& operator=(const TSuperList& other);
    ~TSuperList();

    int Count() const { return static_cast<int>(m_items.size() - m_gaps); }
    bool Empty() const { return Count() == 0; }

    TElement* Get(int index) const
    {
        if (index < 0 || index >= Count())
            ThrowIndex(index);
        // Slots before the first gap already stand where they will after closing: a caller reading by position
        // while it discards items behind it must not move the list's tail at every read.
        if (m_gaps && static_cast<std::uint32_t>(index) >= m_firstGap)
            Compact();
        return m_items[index];
    }
    void Put(int index, TElement* element);
    int Add(TElement* element)
    {
        // Most lists never build a slot index: appending is then the vector's own.
        if (m_slots)
            return AddIndexed(element);
        m_items.push_back(element);
        Changed();
        return Count() - 1;
    }
    void Insert(int index, TElement* element);
    void Delete(int index);
    /// Removes the first occurrence; answers its former index, −1 when absent.
    int Remove(const TElement* element);
    /// Removes the first occurrence as Remove does, without working out its former index: the way for a caller
    /// taking many items out of a long list. Answers whether the item was there.
    bool Discard(const TElement* element);
    int IndexOf(const TElement* element) const;
    void Exchange(int first, int second);
    void Clear();
    /// Makes room for `count` items in all, so that a list filled to a length known ahead grows once. Changes
    /// nothing the list holds.
    void Reserve(int count)
    {
        if (count > 0)
            m_items.reserve(static_cast<std::size_t>(count) + m_gaps);
    }
    /// Raised by every change of the list; never lowered.
    std::uint64_t Version() const { return m_version; }

    /// Takes the last item out of the list and answers it (the list must not be empty).
    TElement* PopLast()
    {
        if (m_gaps || m_slots)
            return PopLastSettled();
        TElement* last = m_items.back();
        m_items.pop_back();
        Changed();
        return last;
    }

    /**
     * From the last item to the first, frees every non-null item whose IsPossibleToFree answers true. The list
     * keeps its length, but the slots of freed items become null, so nothing dangles in it.
     */
    void FreeAll();

    /**
     * Frees every item, last first, without asking owners: an entity item has its own children fast-freed first.
     * Only for trees that nobody else holds. The list is emptied before the first item dies, so a dying item that
     * detaches itself from `holder` (the entity whose list this is, or null) finds nothing to search: the whole
     * clean-up stays linear in the number of items. An owner-aware item listed twice is freed once.
     */
    void FastFreeAll(TEntity* holder = nullptr);

    std::vector<TElement*>::const_iterator begin() const
    {
        CloseGaps();
        return m_items.begin();
    }
    std::vector<TElement*>::const_iterator end() const
    {
        CloseGaps();
        return m_items.end();
    }

private:
    using SlotIndex = std::unordered_map<const TElement*, std::size_t>;

    int AddIndexed(TElement* element);
    /// PopLast where gaps or the slot index must be kept true.
    TElement* PopLastSettled();
    void CheckIndex(int index, int limit) const;
    [[noreturn]] static void ThrowIndex(int index);

    void Changed() { ++m_version; }

    void CloseGaps() const
    {
        if (m_gaps)
            Compact();
    }
    void Compact() const;
    /// The slot of the first occurrence (gaps count as slots), −1 when absent.
    std::ptrdiff_t FindSlot(const TElement* element) const;
    bool BuildSlotIndex() const;
    void DropSlotIndex() const;
    /// Writes a slot keeping the slot index true.
    void WriteSlot(std::size_t slot, TElement* element);
    /// Turns a slot into a gap (or drops it when it is the last).
    void OpenGap(std::size_t slot);

    // Gaps and the slot index change how the items are stored, never what the list holds: reads may settle them.
    mutable std::vector<TElement*> m_items;
    std::uint64_t m_version = 0;
    mutable std::uint32_t m_gaps = 0;
    mutable std::uint32_t m_firstGap = 0;
    /// Items compared by linear searches since the slot index was last given up: it pays once this is many times
    /// the length of the list.
    mutable std::uint64_t m_searched = 0;
    mutable std::unique_ptr<SlotIndex> m_slots;
};
