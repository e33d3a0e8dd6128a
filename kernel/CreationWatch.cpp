#include "kernel/CreationWatch.h"

#include "kernel/ElementHandle.h"

#include <algorithm>
#include <new>

namespace kernel {

namespace detail {

constinit thread_local CreationWatch* t_innermostWatch = nullptr;

} // namespace detail

CreationWatch::CreationWatch() : m_outer(detail::t_innermostWatch)
{
    detail::t_innermostWatch = this;
}

CreationWatch::~CreationWatch()
{
    detail::t_innermostWatch = m_outer;
    if (!m_outer)
        return;
    try
    {
        for (const std::int32_t handle : m_handles)
        {
            if (ElementOfHandle(handle))
                m_outer->Note(handle);
        }
    }
    catch (const std::bad_alloc&)
    {
        // The outer watch then does not know them: they count as not its own, which only keeps them alive.
    }
}

void CreationWatch::Note(std::int32_t handle)
{
    m_handles.insert(handle);
    if (m_handles.size() < m_sweepAt)
        return;
    std::erase_if(m_handles, [](std::int32_t noted) { return ElementOfHandle(noted) == nullptr; });
    // Sweeping again only after the set has doubled keeps the work per noted element constant; a set that shrank
    // a lot gives its buckets back too.
    if (m_handles.size() < m_sweepAt / 4)
        m_handles.rehash(0);
    m_sweepAt = std::max(kFirstSweep, 2 * m_handles.size());
}

void detail::NoteInWatch(TElement* element) noexcept
{
    try
    {
        detail::t_innermostWatch->Note(HandleOf(element));
    }
    catch (const std::bad_alloc&)
    {
        // Unnoted, the element counts as older than the watch: it is kept, never freed wrongly.
    }
}

} // namespace kernel
