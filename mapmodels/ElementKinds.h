#pragma once

#include "kernel/TElement.h"

#include <array>
#include <cstddef>
#include <typeinfo>

namespace mapmodels {

/**
 * An answer about an element that depends only on its run-time type (what dynamic_cast would say of it), worked
 * out once per type and then read back. A walk over a large layer meets a handful of types hundreds of thousands
 * of times, and each dynamic_cast that fails walks the whole base chain comparing type names across the shared
 * libraries; the memo compares one type record address instead. A type not among the last `Size` met is worked
 * out again, so the answers stay those of the computation whatever the mix of types.
 */
template <class Value, std::size_t Size = 8> class TypeMemo
{
public:
    /// compute(element) for the element's type, from the memo when the type was met.
    template <class Compute> Value Of(const TElement& element, Compute&& compute)
    {
        const std::type_info* type = &typeid(element);
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_types[i] == type)
                return m_values[i];
        const Value value = compute(element);
        const std::size_t slot = m_count < Size ? m_count++ : m_next++ % Size;
        m_types[slot] = type;
        m_values[slot] = value;
        return value;
    }

private:
    std::array<const std::type_info*, Size> m_types{};
    std::array<Value, Size> m_values{};
    std::size_t m_count = 0;
    std::size_t m_next = 0;
};

/// The element as a T, for an element already known to be one (or null): the class record answers when it names T,
/// since the parent a record names is always a C++ base of its class; dynamic_cast answers otherwise.
template <class T> T* AsElement(TElement* element)
{
    static_assert(kernel::DeclaresElementClass<T>, "T's class record must be its own");
    if (element && element->Is<T>())
        return static_cast<T*>(element);
    return dynamic_cast<T*>(element);
}

} // namespace mapmodels
