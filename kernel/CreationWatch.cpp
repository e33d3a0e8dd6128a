#include "kernel/CreationWatch.h"

#include "kernel/ElementHandle.h"

#include <new>

namespace kernel {

namespace {

// Initial-exec: the library is linked, never opened late, and every element created asks for the watch.
__attribute__((tls_model("initial-exec"))) constinit thread_local CreationWatch* t_innermost = nullptr;

} // namespace

CreationWatch::CreationWatch() : m_outer(t_innermost)
{
    t_innermost = this;
}

CreationWatch::~CreationWatch()
{
    t_innermost = m_outer;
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

void NoteCreated(TElement* element) noexcept
{
    if (!t_innermost || !element)
        return;
    try
    {
        t_innermost->m_handles.insert(HandleOf(element));
    }
    catch (const std::bad_alloc&)
    {
        // Unnoted, the element counts as older than the watch: it is kept, never freed wrongly.
    }
}

} // namespace kernel
