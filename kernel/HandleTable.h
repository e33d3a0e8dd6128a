#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TElement;

namespace kernel {

/// What a handle names: an element, or a platform object that the kernel sees only as an address.
struct HandleTarget
{
    TElement* element = nullptr;
    void* platformObject = nullptr;

    bool Empty() const { return !element && !platformObject; }
};

/**
 * The numbers of live handles and what each names. Handles come from a running counter, so the live ones crowd
 * into a few ranges: they are kept in pages of consecutive numbers, indexed by the number itself, which a load
 * asking for hundreds of thousands of handles fills without rehashing or a node per handle. A page goes when its
 * last handle is released, unless the counter still hands out numbers from it.
 *
 * After the counter has gone round all numbers up to `last`, numbers still held are skipped.
 */
class HandleTable
{
public:
    explicit HandleTable(std::int32_t last = std::numeric_limits<std::int32_t>::max()) : m_last(last) {}

    /// A number not held by anything, now naming `target` (which names something).
    std::int32_t Allocate(HandleTarget target);
    /// What the number names; null for numbers outside 1..last and numbers not held.
    const HandleTarget* Find(std::int64_t handle) const;
    /// Forgets the number; nothing for a number not held.
    void Release(std::int32_t handle) noexcept;
    std::size_t LiveCount() const { return m_liveCount; }

private:
    static constexpr int kPageBits = 12;
    static constexpr std::int32_t kPageSize = std::int32_t{1} << kPageBits;
    struct Page
    {
        HandleTarget slots[kPageSize] = {};
        std::int32_t held = 0;
    };

    HandleTarget& SlotForWriting(std::int32_t handle);

    std::vector<std::unique_ptr<Page>> m_pages; ///< by handle >> kPageBits; null where nothing is held
    std::int32_t m_last;
    std::int32_t m_next = 1;
    std::size_t m_liveCount = 0;
};

} // namespace kernel
