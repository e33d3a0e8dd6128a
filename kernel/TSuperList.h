#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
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
 */
class TSuperList
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }

    TElement* Get(int index) const;
    void Put(int index, TElement* element);
    int Add(TElement* element);
    void Insert(int index, TElement* element);
    void Delete(int index);
    /// Removes the first occurrence; answers its former index, −1 when absent.
    int Remove(const TElement* element);
    int IndexOf(const TElement* element) const;
    void Exchange(int first, int second);
    void Clear();
    /// Raised by every change of the list; never lowered.
    std::uint64_t Version() const { return m_version; }

    /// Takes the last item out of the list and answers it (the list must not be empty).
    TElement* PopLast();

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

    std::vector<TElement*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<TElement*>::const_iterator end() const { return m_items.end(); }

private:
    void CheckIndex(int index, int limit) const;

    void Changed() { ++m_version; }

    std::vector<TElement*> m_items;
    std::uint64_t m_version = 0;
};
