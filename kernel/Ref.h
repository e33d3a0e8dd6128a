#pragma once

#include "kernel/ElementHandle.h"

#include <cstdint>
#include <ostream>
#include <type_traits>

namespace kernel {

/**
 * A reference to an element of class T that neither owns it nor keeps it alive: it holds the element's checked
 * handle (kernel/ElementHandle.h), so `Get()` answers null once the element has been freed, and also when the
 * handle names an element of another class (a handle number read from text). Copies are plain numbers; a copy
 * taken after the element died reads as none as well.
 *
 * T must be complete wherever a reference is set or read (its class reference and its base TElement are needed);
 * a field of type Ref<T> may be declared with T only forward-declared.
 */
template <class T> class Ref
{
public:
    Ref() = default;
    /// A reference to `element`; null makes an empty reference.
    Ref(T* element) : m_handle(HandleOf(element)) {}

    /// The reference a handle number names, as text gives it; checked only when read.
    static Ref FromHandle(std::int64_t handle)
    {
        Ref ref;
        ref.m_handle = handle > 0 && handle <= INT32_MAX ? static_cast<std::int32_t>(handle) : 0;
        return ref;
    }

    /// The element while it lives and is a T; null otherwise.
    T* Get() const
    {
        if (!m_handle)
            return nullptr;
        if constexpr (std::is_same_v<T, TElement>)
            return ElementOfHandle(m_handle);
        else
            return static_cast<T*>(ElementOfHandle(m_handle, T::StaticClass()));
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// The handle number of the live element; 0 when the reference reads as none.
    std::int32_t Handle() const { return Get() ? m_handle : 0; }
    void Reset() { m_handle = 0; }

    /// Two references are equal when they were taken of the same element (or are both empty).
    bool operator==(const Ref&) const = default;
    bool operator==(const T* element) const { return Get() == element; }

    friend std::ostream& operator<<(std::ostream& out, const Ref& ref) { return out << ref.Handle(); }

private:
    std::int32_t m_handle = 0;
};

/**
 * Tells code that lets other handlers run (kernel::PumpMessages, a script) whether its element outlived them:
 * `kernel::Alive self(this); kernel::PumpMessages(); if (!self) return;`.
 */
class Alive
{
public:
    explicit Alive(TElement* element) : m_element(element), m_handle(HandleOf(element)) {}

    /// True while the element has not been freed.
    explicit operator bool() const { return m_element && ElementOfHandle(m_handle) == m_element; }

private:
    TElement* m_element;
    std::int32_t m_handle;
};

} // namespace kernel
