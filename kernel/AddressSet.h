#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kernel {

/**
 * A set of addresses in one flat table (open addressing, linear probing): adding and removing an address costs a
 * hash and a probe or two, without a heap block per address. The creation watch adds and removes an address for
 * nearly every element made and freed while a script runs, so a node-based set doubled what making an element cost.
 *
 * The table grows at half full and shrinks when an eighth or less of it is used, so it holds memory in proportion
 * to what it holds now, not to the most it ever held. Null is never held.
 */
class AddressSet
{
public:
    AddressSet() = default;
    AddressSet(const AddressSet&) = delete;
    AddressSet& operator=(const AddressSet&) = delete;

    /// Adds the address (null is ignored); throws std::bad_alloc when the table cannot grow.
    void Insert(const void* address);
    /// Removes the address; false when it was not held.
    bool Erase(const void* address) noexcept;
    bool Contains(const void* address) const noexcept;
    std::size_t Size() const noexcept { return m_size; }
    /// Calls `visit(address)` for every address held, in no particular order.
    template <class Visit> void ForEach(Visit&& visit) const
    {
        for (std::size_t i = 0; i < m_capacity; ++i)
            if (m_slots[i])
                visit(m_slots[i]);
    }

private:
    std::size_t SlotOf(const void* address) const noexcept;
    /// Moves every address into a table of `capacity` slots (a power of two).
    void Rehash(std::size_t capacity);

    std::unique_ptr<const void*[]> m_slots;
    std::size_t m_capacity = 0; ///< 0 or a power of two
    std::size_t m_size = 0;
};

} // namespace kernel
