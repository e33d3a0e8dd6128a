#pragma once

#include "kernel/PropInfo.h"

#include <cstdint>
#include <type_traits>

/**
 * Published integer properties of unsigned types (a byte of attribute bits, a 32-bit millisecond count, memory
 * sizes in bytes), declared in the one-line tables of kernel/PropInfo.h:
 *
 *     kernel::UnsignedProperty<&TTickElement::GetInterval, &TTickElement::SetInterval>("Interval"),
 *     kernel::UnsignedReadOnly<&TMemoryElement::GetTotalPhys>("TotalPhys"),
 *
 * They are integer properties whose ordinal is the unsigned value, so 4294967295 reads as that number and not as
 * −1. Text written to them is read as a signed 32-bit integer and wraps into the type, as the platform's
 * ordinal properties of unsigned types did (−1 into a byte gives 255).
 */
namespace kernel {

namespace detail {

template <class V> inline constexpr bool IsUnsignedValue = std::is_unsigned_v<V> && !std::is_same_v<V, bool>;

template <auto Getter> std::int64_t GetUnsigned(TElement& element)
{
    return static_cast<std::int64_t>(Read<Getter>(element));
}

template <auto Setter> void SetUnsigned(TElement& element, std::int64_t value)
{
    using V = typename Accessor<decltype(Setter)>::Value;
    Write<Setter>(element, static_cast<V>(static_cast<std::uint64_t>(value)));
}

constexpr PropInfo DescribeUnsigned(const char* name)
{
    PropInfo info;
    info.name = name;
    info.kind = tkInteger;
    return info;
}

} // namespace detail

/// An unsigned integer property with a read and a write accessor; stored.
template <auto Getter, auto Setter> constexpr PropInfo UnsignedProperty(const char* name)
{
    using G = detail::Accessor<decltype(Getter)>;
    using S = detail::Accessor<decltype(Setter)>;
    static_assert(G::arity == 0 && S::arity == 1, "a getter without and a setter with the value");
    static_assert(detail::IsUnsignedValue<typename G::Value>, "the value type is an unsigned integer");
    static_assert(std::is_same_v<typename G::Value, typename S::Value>, "getter and setter disagree on the type");
    PropInfo info = detail::DescribeUnsigned(name);
    info.getOrdinal = &detail::GetUnsigned<Getter>;
    info.setOrdinal = &detail::SetUnsigned<Setter>;
    return info;
}

/// An unsigned integer property that can only be read; never stored.
template <auto Getter> constexpr PropInfo UnsignedReadOnly(const char* name)
{
    using G = detail::Accessor<decltype(Getter)>;
    static_assert(G::arity == 0, "the getter takes no argument");
    static_assert(detail::IsUnsignedValue<typename G::Value>, "the value type is an unsigned integer");
    PropInfo info = detail::DescribeUnsigned(name);
    info.getOrdinal = &detail::GetUnsigned<Getter>;
    return info.NotStored();
}

} // namespace kernel
