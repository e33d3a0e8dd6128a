#include "kernel/CreationWatch.h"

#include "kernel/ElementHandle.h"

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
                m_outer->m_handles.insert(handle);
        }
    }
    catch (const std::bad_alloc&)
    {
        // The outer watch then does not know them: they count as not its own, which only keeps them alive.
    }
}

void detail::NoteInWatch(TElement* element) noexcept
{
    try
    {
        detail::t_innermostWatch->m_handles.insert(HandleOf(element));
    }
    catch (const std::bad_alloc&)
    {
        // Unnoted, the element counts as older than the watch: it is kept, never freed wrongly.
    }
}

} // namespace kernel
