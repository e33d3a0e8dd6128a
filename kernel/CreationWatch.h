#pragma once

#include "kernel/TElement.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace kernel {

/**
 * Notes every element created on this thread while it lives, by checked handle: a script run learns which
 * elements came into being during it (by the script or by the tools it ran), since only those may be freed by
 * it. Watches nest; when an inner one ends, what it noted that still lives passes to the one around it.
 *
 * A watch may live as long as the session (a start script that runs for hours): the handles of elements freed
 * meanwhile are dropped whenever the set has doubled since the last sweep, so it holds about what still lives
 * rather than every element ever made (drawing alone makes hundreds of thousands of short-lived ones).
 */
class CreationWatch
{
public:
    CreationWatch();
    ~CreationWatch();
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    /// Whether the element of that handle was created while this watch (or one nested in it) lived.
    bool Contains(std::int32_t handle) const { return m_handles.contains(handle); }
    const std::unordered_set<std::int32_t>& Handles() const { return m_handles; }

private:
    friend void detail::NoteInWatch(TElement* element) noexcept;

    /// Notes the handle; drops the handles of freed elements when the set has grown to the next sweep's size.
    void Note(std::int32_t handle);

    CreationWatch* m_outer;
    std::unordered_set<std::int32_t> m_handles;
    std::size_t m_sweepAt = kFirstSweep;

    static constexpr std::size_t kFirstSweep = 4096;
};

} // namespace kernel
