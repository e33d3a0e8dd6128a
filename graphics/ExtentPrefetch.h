#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/ClassMemo.h"

#include <cstddef>
#include <span>

/**
 * Staged fetches for a loop that reads the extents of many elements in a row, each through the element, its
 * extent object and the extent's corners (each a likely cache miss). Step(k), called before element k is read,
 * fetches the element sixteen places on and the later parts of nearer ones, each stage reading only what the
 * stage before fetched; an element's class is asked once (its class record walked only when the class differs
 * from the element before), and one that is not a rectangle entity goes no further than the first stage. Hints
 * only: nothing is made or changed.
 */
class ExtentPrefetcher
{
public:
    explicit ExtentPrefetcher(std::span<TElement* const> elements) : m_elements(elements) {}

    void Step(std::size_t k)
    {
        const std::size_t n = m_elements.size();
        if (k + kElementAhead < n)
            __builtin_prefetch(m_elements[k + kElementAhead]);
        if (k + kEntityAhead < n)
        {
            TElement* element = m_elements[k + kEntityAhead];
            const TRectEntity* entity =
                element && m_rectEntity.Is(*element) ? static_cast<const TRectEntity*>(element) : nullptr;
            m_entities[(k + kEntityAhead) % kRing] = entity;
            if (entity)
                entity->PrefetchEntity();
        }
        if (k + kExtentAhead < n)
            if (const TRectEntity* entity = m_entities[(k + kExtentAhead) % kRing])
                entity->PrefetchExtent();
        if (k + kCornersAhead < n)
            if (const TRectEntity* entity = m_entities[(k + kCornersAhead) % kRing])
                entity->PrefetchExtentCorners();
    }

private:
    static constexpr std::size_t kElementAhead = 16, kEntityAhead = 10, kExtentAhead = 6, kCornersAhead = 3;
    /// Element j's entity is written at step j − 10 and read at steps j − 6 and j − 3, before the slot is written
    /// again for element j + 16 at step j + 6. The first elements are never written: they read null.
    static constexpr std::size_t kRing = 16;

    std::span<TElement* const> m_elements;
    const TRectEntity* m_entities[kRing] = {};
    kernel::ClassMemo m_rectEntity{TRectEntity::StaticClass()};
};
