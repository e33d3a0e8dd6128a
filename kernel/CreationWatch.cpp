#include "kernel/CreationWatch.h"

#include "kernel/ElementHandle.h"

#include <atomic>

namespace kernel {

namespace detail {

constinit thread_local CreationWatch* t_innermostWatch = nullptr;

} // namespace detail

namespace {

/// Generation numbers start at 1: an element made under no watch carries 0. Four thousand million script runs
/// would pass before the number wraps.
std::atomic<std::uint32_t> g_lastGeneration{0};

} // namespace

CreationWatch::CreationWatch()
    : m_outer(detail::t_innermostWatch), m_generation(g_lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1)
{
    detail::t_innermostWatch = this;
}

CreationWatch::~CreationWatch()
{
    detail::t_innermostWatch = m_outer;
    // What this watch noted and still lives was created during the outer one too.
    if (m_outer)
        m_outer->m_live += m_live;
}

bool CreationWatch::Contains(std::int32_t handle) const
{
    return Contains(ElementOfHandle(handle));
}

void detail::NoteInWatch(TElement* element) noexcept
{
    CreationWatch* watch = detail::t_innermostWatch;
    element->m_watchGeneration = watch->m_generation;
    ++watch->m_live;
}

void detail::ForgetInWatches(TElement* element) noexcept
{
    const std::uint32_t generation = element->m_watchGeneration;
    if (generation == 0)
        return;
    // The element counts in the innermost live watch begun before it was made: its own, or the one its own
    // passed it to when it ended. Watches begun after it have later generations.
    for (CreationWatch* watch = detail::t_innermostWatch; watch; watch = watch->m_outer)
        if (watch->m_generation <= generation)
        {
            if (watch->m_live > 0)
                --watch->m_live;
            return;
        }
}

} // namespace kernel
