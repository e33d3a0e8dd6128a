#pragma once

#include <vector>

class TEntity;

namespace kernel {

/**
 * The owner record of an owner-aware element: every entity that holds it, in the order they took it, once per
 * slot they hold it in (an entity holding the element twice is recorded twice). The record never owns.
 */
class OwnerList
{
public:
    int Count() const { return static_cast<int>(m_owners.size()); }
    /// The owner at `index`; null outside the list.
    TEntity* Get(int index) const;
    /// Index 0 (or any index outside the list) appends; any other index inserts before that position.
    void Put(int index, TEntity* owner);
    void Add(TEntity* owner) { m_owners.push_back(owner); }
    /// Removes the first occurrence.
    void Remove(const TEntity* owner);
    bool Contains(const TEntity* owner) const;
    const std::vector<TEntity*>& Items() const { return m_owners; }
    /// Empties the record and answers what it held, so a dying element can detach from each owner without the
    /// owners' call-backs touching the record being walked.
    std::vector<TEntity*> TakeAll();

private:
    std::vector<TEntity*> m_owners;
};

} // namespace kernel
