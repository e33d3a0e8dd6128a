#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TElement;

namespace editing {

/**
 * A set of element pointers kept in one open-addressed table. A rubber band meets tens of thousands of elements;
 * std::unordered_set allocated a node for each, which cost more than finding them.
 */
class ElementMarks
{
public:
    explicit ElementMarks(std::size_t expected = 0) { Resize(SlotsFor(expected)); }

    /// Adds the element; false when it was there already (or is null).
    bool Insert(TElement* element)
    {
        if (!element)
            return false;
        if (2 * (m_count + 1) > m_slots.size())
            Grow();
        std::size_t at = Slot(element);
        for (; m_slots[at]; at = (at + 1) & m_mask)
            if (m_slots[at] == element)
                return false;
        m_slots[at] = element;
        ++m_count;
        return true;
    }

    bool Contains(const TElement* element) const
    {
        for (std::size_t at = Slot(element); m_slots[at]; at = (at + 1) & m_mask)
            if (m_slots[at] == element)
                return true;
        return false;
    }

private:
    static std::size_t SlotsFor(std::size_t expected)
    {
        std::size_t slots = 16;
        while (slots < 2 * expected + 2)
            slots *= 2;
        return slots;
    }
    std::size_t Slot(const TElement* element) const
    {
        // Elements are aligned: the low bits say nothing, a multiplicative hash spreads the rest.
        const auto bits = reinterpret_cast<std::uintptr_t>(element) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
    }
    void Resize(std::size_t slots)
    {
        m_slots.assign(slots, nullptr);
        m_mask = slots - 1;
        m_count = 0;
    }
    void Grow()
    {
        std::vector<TElement*> old;
        old.swap(m_slots);
        Resize(old.size() * 2);
        for (TElement* element : old)
            if (element)
                Insert(element);
    }

    std::vector<TElement*> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

} // namespace editing
