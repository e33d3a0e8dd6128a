#include "kernel/AddressSet.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kernel {

namespace {

constexpr std::size_t kSmallestTable = 16;

} // namespace

std::size_t AddressSet::SlotOf(const void* address) const noexcept
{
    // Heap addresses share their low bits (alignment) and their high bits (the arena): a multiplicative hash
    // spreads the middle bits over the whole table.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_capacity - 1);
}

void AddressSet::Rehash(std::size_t capacity)
{
    auto slots = std::make_unique<const void*[]>(capacity); // value-initialised: every slot empty
    std::unique_ptr<const void*[]> old = std::exchange(m_slots, std::move(slots));
    const std::size_t oldCapacity = std::exchange(m_capacity, capacity);
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (const void* address = old[i])
        {
            std::size_t slot = SlotOf(address);
            while (m_slots[slot])
                slot = (slot + 1) & (m_capacity - 1);
            m_slots[slot] = address;
        }
}

void AddressSet::Insert(const void* address)
{
    if (!address)
        return;
    if ((m_size + 1) * 2 > m_capacity)
        Rehash(m_capacity ? m_capacity * 2 : kSmallestTable);
    std::size_t slot = SlotOf(address);
    while (m_slots[slot])
    {
        if (m_slots[slot] == address)
            return;
        slot = (slot + 1) & (m_capacity - 1);
    }
    m_slots[slot] = address;
    ++m_size;
}

bool AddressSet::Contains(const void* address) const noexcept
{
    if (!address || m_size == 0)
        return false;
    for (std::size_t slot = SlotOf(address); m_slots[slot]; slot = (slot + 1) & (m_capacity - 1))
        if (m_slots[slot] == address)
            return true;
    return false;
}

bool AddressSet::Erase(const void* address) noexcept
{
    if (!address || m_size == 0)
        return false;
    const std::size_t mask = m_capacity - 1;
    std::size_t hole = SlotOf(address);
    while (m_slots[hole] != address)
    {
        if (!m_slots[hole])
            return false;
        hole = (hole + 1) & mask;
    }
    // Backward-shift deletion: every later address of the run that could sit in the hole moves into it, so no
    // probe ever stops early at a freed slot and no tombstones pile up.
    for (std::size_t next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask)
    {
        const std::size_t home = SlotOf(m_slots[next]);
        // The address stays when its home lies cyclically in (hole, next].
        const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (staysPut)
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = nullptr;
    --m_size;
    if (m_capacity > kSmallestTable && m_size * 8 <= m_capacity)
    {
        try
        {
            Rehash(std::max(kSmallestTable, std::bit_ceil(m_size * 4 + 1)));
        }
        catch (...)
        {
            // The larger table stays; it still holds every address.
        }
    }
    return true;
}

} // namespace kernel
