#pragma once

#include "kernel/TElement.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

/**
 * Descriptors of published properties and the helpers that declare them.
 *
 * Each element class publishes one constant table of its own properties, in declaration order, next to its class
 * definition; the full list of a class is its ancestors' list followed by its own table (kernel/PublishedProperties.h
 * builds and caches it). Streams, options files and copies walk that order, so a table is only ever appended to.
 *
 *     constexpr kernel::PropInfo kStringEntityProperties[] = {
 *         kernel::Property<&TStringEntity::GetValue, &TStringEntity::SetValue>("Value"),
 *     };
 *     QUORDA_DEFINE_ELEMENT_CLASS(TStringEntity, TOwnerEntity, kStringEntityProperties);
 *
 * The value type of the accessors decides the kind: std::int32_t is an integer, char32_t a character, bool and
 * enumerations with a name table (EnumInfoOf) enumerations, kernel::Set<E> a set, floating types floats,
 * std::string a long string and a pointer to an element class a class reference with that declared class.
 * Properties with both accessors are stored unless NotStored or StoredIf says otherwise; read-only and write-only
 * properties (values to look at, commands for scripts) are never stored.
 */
namespace kernel {

/// The platform's run-time type kinds of published properties. The numbers are those the object-model stream
/// stores in its class records.
enum TypeKind : std::uint8_t
{
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5, ///< short string
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10, ///< long string
    tkWString = 11,
    tkVariant = 12,
    tkArray = 13,
    tkRecord = 14,
    tkInterface = 15,
    tkInt64 = 16,
    tkDynArray = 17,
};

/// The name table of an enumeration: its identifiers in ordinal order.
struct EnumInfo
{
    const char* typeName;
    std::span<const char* const> identifiers;
};

/// The name table of an enumeration whose last member is `Last`, one identifier per member in order: a table
/// longer or shorter than the enumeration does not compile (a member added without its name would otherwise be
/// published, streamed and scripted as a wrong name or none).
template <auto Last, std::size_t N> constexpr EnumInfo EnumTable(const char* typeName, const char* const (&ids)[N])
{
    static_assert(std::is_enum_v<decltype(Last)>, "the last member of the enumeration");
    static_assert(N == static_cast<std::size_t>(Last) + 1, "the identifier table does not match the enumeration");
    return {typeName, ids};
}

inline constexpr const char* kTypeKindIdentifiers[] = {
    "tkUnknown", "tkInteger", "tkChar",   "tkEnumeration", "tkFloat",   "tkString",
    "tkSet",     "tkClass",   "tkMethod", "tkWChar",       "tkLString", "tkWString",
    "tkVariant", "tkArray",   "tkRecord", "tkInterface",   "tkInt64",   "tkDynArray",
};

/// Found by argument-dependent lookup for every enumeration that may be published; one beside each enumeration.
constexpr EnumInfo EnumInfoOf(TypeKind)
{
    return EnumTable<tkDynArray>("TTypeKind", kTypeKindIdentifiers);
}

/// The identifier of a kind ("tkInteger"); "" outside the enumeration.
const char* TypeKindName(int kind);

inline constexpr const char* kBooleanIdentifiers[] = {"False", "True"};

/// An enumeration with a name table.
template <class E>
concept PublishedEnum = std::is_enum_v<E> && std::is_same_v<decltype(EnumInfoOf(E{})), EnumInfo>;

/** A set of members of a published enumeration (at most 32 members), bit n standing for the member of ordinal n. */
template <PublishedEnum E> class Set
{
public:
    using Member = E;

    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> members)
    {
        for (E member : members)
            Include(member);
    }
    static constexpr Set FromBits(std::uint32_t bits)
    {
        Set set;
        set.m_bits = bits;
        return set;
    }

    constexpr std::uint32_t Bits() const { return m_bits; }
    constexpr bool Contains(E member) const { return (m_bits & Bit(member)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr void Include(E member) { m_bits |= Bit(member); }
    constexpr void Exclude(E member) { m_bits &= ~Bit(member); }
    friend constexpr bool operator==(Set, Set) = default;

private:
    static constexpr std::uint32_t Bit(E member) { return std::uint32_t(1) << static_cast<unsigned>(member); }

    std::uint32_t m_bits = 0;
};

/// When a property's value goes into streams and copies.
enum class Storage : std::uint8_t
{
    Always,
    Never,
    Condition, ///< as the class's condition answers for the element
};

/**
 * One published property: name, kind, the accessors of its kind family (null when the property cannot be read or
 * written), the stored condition, the default of ordinal kinds, the identifiers of enumerations and sets, and the
 * declared class of class references. Ordinal kinds (integer, char, enumeration, set) share the ordinal accessors.
 */
struct PropInfo
{
    const char* name = "";
    TypeKind kind = tkUnknown;
    std::int64_t (*getOrdinal)(TElement&) = nullptr;
    void (*setOrdinal)(TElement&, std::int64_t) = nullptr;
    double (*getFloat)(TElement&) = nullptr;
    void (*setFloat)(TElement&, double) = nullptr;
    std::string (*getString)(TElement&) = nullptr;
    void (*setString)(TElement&, const std::string&) = nullptr;
    TElement* (*getElement)(TElement&) = nullptr;
    void (*setElement)(TElement&, TElement*) = nullptr;
    Storage storage = Storage::Always;
    bool (*storedIf)(TElement&) = nullptr;
    bool hasDefault = false;
    std::int64_t defaultValue = 0;
    bool zeroStored = false; ///< a float written even when 0 (its fresh value is something else)
    std::span<const char* const> identifiers; ///< enumeration values or set members, in ordinal order
    const ElementClass& (*propertyClass)() = nullptr;

    constexpr bool CanRead() const { return getOrdinal || getFloat || getString || getElement; }
    constexpr bool CanWrite() const { return setOrdinal || setFloat || setString || setElement; }
    /// The declared class of a class reference; null for every other kind.
    const ElementClass* PropertyClass() const { return propertyClass ? &propertyClass() : nullptr; }

    /// Never stored (the value is derived, or the property is a command).
    constexpr PropInfo NotStored() const
    {
        PropInfo info = *this;
        info.storage = Storage::Never;
        info.storedIf = nullptr;
        return info;
    }
    /// Stored when the element's `Condition` (a Boolean member function) answers true.
    template <auto Condition> constexpr PropInfo StoredIf() const;
    /// Written even when 0: model streams leave out a float of 0, which suits a property whose constructor
    /// gives 0 and loses the value of one whose constructor gives something else.
    constexpr PropInfo StoresZero() const
    {
        PropInfo info = *this;
        info.zeroStored = true;
        return info;
    }
    /// The value that component streams leave out (ordinal kinds).
    constexpr PropInfo Default(std::int64_t value) const
    {
        PropInfo info = *this;
        info.hasDefault = true;
        info.defaultValue = value;
        return info;
    }
};

/** A class's own table, as QUORDA_DEFINE_ELEMENT_CLASS records it. */
template <std::size_t N> constexpr PropertyTable OwnProperties(const PropInfo (&table)[N])
{
    return {table, static_cast<int>(N)};
}

namespace detail {

template <class M> struct Accessor;

template <class C, class R> struct Accessor<R (C::*)()>
{
    using Class = C;
    using Value = std::remove_cvref_t<R>;
    static constexpr int arity = 0;
};
template <class C, class R> struct Accessor<R (C::*)() const> : Accessor<R (C::*)()>
{
};
template <class C, class R> struct Accessor<R (C::*)() noexcept> : Accessor<R (C::*)()>
{
};
template <class C, class R> struct Accessor<R (C::*)() const noexcept> : Accessor<R (C::*)()>
{
};
template <class C, class R, class A> struct Accessor<R (C::*)(A)>
{
    using Class = C;
    using Value = std::remove_cvref_t<A>;
    static constexpr int arity = 1;
};
template <class C, class R, class A> struct Accessor<R (C::*)(A) noexcept> : Accessor<R (C::*)(A)>
{
};

template <class T> struct IsSet : std::false_type
{
};
template <class E> struct IsSet<Set<E>> : std::true_type
{
};

template <class V>
inline constexpr bool IsElementPointer =
    std::conjunction_v<std::is_pointer<V>, std::is_base_of<TElement, std::remove_cv_t<std::remove_pointer_t<V>>>>;

template <class V> constexpr TypeKind KindOf()
{
    if constexpr (std::is_same_v<V, bool> || PublishedEnum<V>)
        return tkEnumeration;
    else if constexpr (std::is_same_v<V, std::int32_t>)
        return tkInteger;
    else if constexpr (std::is_same_v<V, char32_t>)
        return tkChar;
    else if constexpr (IsSet<V>::value)
        return tkSet;
    else if constexpr (std::is_floating_point_v<V>)
        return tkFloat;
    else if constexpr (std::is_same_v<V, std::string>)
        return tkLString;
    else if constexpr (IsElementPointer<V>)
        return tkClass;
    else
        static_assert(sizeof(V) == 0, "this value type cannot be published (see kernel/PropInfo.h)");
}

template <class V> constexpr std::int64_t ToOrdinal(const V& value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value ? 1 : 0;
    else if constexpr (IsSet<V>::value)
        return value.Bits();
    else
        return static_cast<std::int64_t>(value);
}

template <class V> constexpr V FromOrdinal(std::int64_t value)
{
    if constexpr (std::is_same_v<V, bool>)
        return value != 0;
    else if constexpr (IsSet<V>::value)
        return V::FromBits(static_cast<std::uint32_t>(value));
    else
        return static_cast<V>(value);
}

template <auto Getter> decltype(auto) Read(TElement& element)
{
    using A = Accessor<decltype(Getter)>;
    return (static_cast<typename A::Class&>(element).*Getter)();
}

template <auto Setter, class V> void Write(TElement& element, V&& value)
{
    using A = Accessor<decltype(Setter)>;
    (static_cast<typename A::Class&>(element).*Setter)(std::forward<V>(value));
}

template <auto Getter> std::int64_t GetOrdinal(TElement& element)
{
    return ToOrdinal(Read<Getter>(element));
}
template <auto Setter> void SetOrdinal(TElement& element, std::int64_t value)
{
    Write<Setter>(element, FromOrdinal<typename Accessor<decltype(Setter)>::Value>(value));
}
template <auto Getter> double GetFloat(TElement& element)
{
    return static_cast<double>(Read<Getter>(element));
}
template <auto Setter> void SetFloat(TElement& element, double value)
{
    Write<Setter>(element, static_cast<typename Accessor<decltype(Setter)>::Value>(value));
}
template <auto Getter> std::string GetString(TElement& element)
{
    return std::string(Read<Getter>(element));
}
template <auto Setter> void SetString(TElement& element, const std::string& value)
{
    Write<Setter>(element, value);
}
template <auto Getter> TElement* GetElement(TElement& element)
{
    return Read<Getter>(element);
}
// Callers check the value against the declared class before they get here (kernel::WriteValue).
template <auto Setter> void SetElement(TElement& element, TElement* value)
{
    Write<Setter>(element, static_cast<typename Accessor<decltype(Setter)>::Value>(value));
}
template <auto Condition> bool StoredVia(TElement& element)
{
    return Read<Condition>(element);
}

template <class V> constexpr PropInfo Describe(const char* name)
{
    PropInfo info;
    info.name = name;
    info.kind = KindOf<V>();
    if constexpr (std::is_same_v<V, bool>)
        info.identifiers = kBooleanIdentifiers;
    else if constexpr (PublishedEnum<V>)
        info.identifiers = EnumInfoOf(V{}).identifiers;
    else if constexpr (IsSet<V>::value)
    {
        static_assert(EnumInfoOf(typename V::Member{}).identifiers.size() <= 32, "a set holds at most 32 members");
        info.identifiers = EnumInfoOf(typename V::Member{}).identifiers;
    }
    else if constexpr (IsElementPointer<V>)
        info.propertyClass = &std::remove_cv_t<std::remove_pointer_t<V>>::StaticClass;
    return info;
}

template <auto Getter> constexpr void AttachGetter(PropInfo& info)
{
    using V = typename Accessor<decltype(Getter)>::Value;
    if constexpr (KindOf<V>() == tkFloat)
        info.getFloat = &GetFloat<Getter>;
    else if constexpr (KindOf<V>() == tkLString)
        info.getString = &GetString<Getter>;
    else if constexpr (KindOf<V>() == tkClass)
        info.getElement = &GetElement<Getter>;
    else
        info.getOrdinal = &GetOrdinal<Getter>;
}

template <auto Setter> constexpr void AttachSetter(PropInfo& info)
{
    using V = typename Accessor<decltype(Setter)>::Value;
    if constexpr (KindOf<V>() == tkFloat)
        info.setFloat = &SetFloat<Setter>;
    else if constexpr (KindOf<V>() == tkLString)
        info.setString = &SetString<Setter>;
    else if constexpr (KindOf<V>() == tkClass)
        info.setElement = &SetElement<Setter>;
    else
        info.setOrdinal = &SetOrdinal<Setter>;
}

} // namespace detail

/// A property with a read and a write accessor (member functions of the class or an ancestor).
template <auto Getter, auto Setter> constexpr PropInfo Property(const char* name)
{
    using G = detail::Accessor<decltype(Getter)>;
    using S = detail::Accessor<decltype(Setter)>;
    static_assert(G::arity == 0, "the getter takes no argument");
    static_assert(S::arity == 1, "the setter takes the value");
    static_assert(std::is_same_v<typename G::Value, typename S::Value>, "getter and setter disagree on the type");
    PropInfo info = detail::Describe<typename G::Value>(name);
    detail::AttachGetter<Getter>(info);
    detail::AttachSetter<Setter>(info);
    return info;
}

/// A property that can only be read; never stored.
template <auto Getter> constexpr PropInfo ReadOnly(const char* name)
{
    static_assert(detail::Accessor<decltype(Getter)>::arity == 0, "the getter takes no argument");
    PropInfo info = detail::Describe<typename detail::Accessor<decltype(Getter)>::Value>(name);
    detail::AttachGetter<Getter>(info);
    return info.NotStored();
}

/// A property that can only be written (a command); never stored.
template <auto Setter> constexpr PropInfo WriteOnly(const char* name)
{
    static_assert(detail::Accessor<decltype(Setter)>::arity == 1, "the setter takes the value");
    PropInfo info = detail::Describe<typename detail::Accessor<decltype(Setter)>::Value>(name);
    detail::AttachSetter<Setter>(info);
    return info.NotStored();
}

template <auto Condition> constexpr PropInfo PropInfo::StoredIf() const
{
    static_assert(std::is_same_v<typename detail::Accessor<decltype(Condition)>::Value, bool>,
                  "the stored condition answers a Boolean");
    PropInfo info = *this;
    info.storage = Storage::Condition;
    info.storedIf = &detail::StoredVia<Condition>;
    return info;
}

} // namespace kernel
