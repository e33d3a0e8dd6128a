#pragma once

#include "kernel/AddressSet.h"
#include "kernel/TElement.h"

#include <cstddef>
#include <cstdint>

namespace kernel {

namespace detail {
/// Drops a freed element from the thread's watches; kernel::Free calls it when a watch runs.
void ForgetInWatches(TElement* element) noexcept;
} // namespace detail

/**
 * Notes every element created on this thread while it lives: a script run learns which elements came into being
 * during it (by the script or by the tools it ran), since only those may be freed by it. Watches nest; when an
 * inner one ends, what it noted that still lives passes to the one around it.
 *
 * An element freed while the watch lives leaves it at once (kernel::Free tells the thread's watches), so the watch
 * holds only what lives: a watch as long as the session (a start script that runs for hours) does not grow with
 * the hundreds of thousands of short-lived elements that drawing and the checks make and free. Elements are noted
 * by address, without a handle: an address freed and built on again is noted again only if built during the watch.
 * The addresses sit in one flat table (kernel/AddressSet.h), as nearly every element made under a script passes
 * through it twice.
 */
class CreationWatch
{
public:
    CreationWatch();
    ~CreationWatch();
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;

    /// Whether the live element of that handle was created while this watch (or one nested in it) lived.
    bool Contains(std::int32_t handle) const;
    /// The same for a live element.
    bool Contains(const TElement* element) const { return m_elements.Contains(element); }
    /// The number of elements created while the watch lived that still live.
    std::size_t Count() const { return m_elements.Size(); }

private:
    friend void detail::NoteInWatch(TElement* element) noexcept;
    friend void detail::ForgetInWatches(TElement* element) noexcept;

    CreationWatch* m_outer;
    AddressSet m_elements;
};

} // namespace kernel
