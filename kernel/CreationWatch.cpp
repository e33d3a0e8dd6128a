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
        m_elements.ForEach([this](const void* element) { m_outer->m_elements.Insert(element); });
    }
    catch (const std::bad_alloc&)
    {
        // The outer watch then does not know them: they count as not its own, which only keeps them alive.
    }
}

bool CreationWatch::Contains(std::int32_t handle) const
{
    const TElement* element = ElementOfHandle(handle);
    return element && Contains(element);
}

void detail::NoteInWatch(TElement* element) noexcept
{
    try
    {
        detail::t_innermostWatch->m_elements.Insert(element);
    }
    catch (const std::bad_alloc&)
    {
        // Unnoted, the element counts as older than the watch: it is kept, never freed wrongly.
    }
}

void detail::ForgetInWatches(TElement* element) noexcept
{
    // An element lives in one watch at most: an inner watch hands its elements outwards only when it ends.
    for (CreationWatch* watch = detail::t_innermostWatch; watch; watch = watch->m_outer)
        if (watch->m_elements.Erase(element))
            return;
}

} // namespace kernel
