#pragma once

#include "kernel/TElement.h"

#include <cstddef>
#include <cstdint>

namespace kernel {

/**
 * Notes every element created on this thread while it lives: a script run learns which elements came into being
 * during it (by the script or by the tools it ran), since only those may be freed by it. Watches nest; when an
 * inner one ends, what it noted still counts as created during the one around it.
 *
 * Each watch takes a new generation number, and an element created while a watch runs carries the generation of
 * the thread's innermost watch. A watch that still lives was begun before every watch begun on its thread since
 * (they nest), so "created during this watch" is "carries this generation or a later one". Noting costs a store
 * into the new element and holds no memory: a watch as long as the session (a start script that runs for hours)
 * does not grow with the hundreds of thousands of short-lived elements that drawing and the checks make and free,
 * and noting them costs the stand map and the checks nothing they would feel (a table of addresses cost as much as
 * building the map). An element freed and built again at its address carries its new generation.
 *
 * Scripts run on the main thread, the only one that begins watches; an element another thread makes carries none.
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
    bool Contains(const TElement* element) const { return element && element->m_watchGeneration >= m_generation; }
    /// The number of elements created while the watch lived that still live.
    std::size_t Count() const { return m_live; }

private:
    friend void detail::NoteInWatch(TElement* element) noexcept;
    friend void detail::ForgetInWatches(TElement* element) noexcept;

    CreationWatch* m_outer;
    std::uint32_t m_generation;
    /// What was created during the watch (or passed to it by a nested one) and still lives.
    std::size_t m_live = 0;
};

} // namespace kernel
