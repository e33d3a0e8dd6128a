#pragma once

#include <type_traits>

class TElement;

namespace kernel {

/**
 * The class reference of an element class: its name, its direct ancestor, its plain constructor and its instance
 * size. Every element class owns exactly one, declared by QUORDA_ELEMENT_CLASS and defined by
 * QUORDA_DEFINE_ELEMENT_CLASS; it is a constant (no initialisation code runs at load time), so lookups by name
 * are left to the class registry, which is filled explicitly at package start.
 *
 * `construct` runs only the C++ constructor (fields at their zero values); `CreateInstance` adds the virtual
 * `Create()`, which holds the construction body. Abstract classes have no constructor and create nothing.
 */
struct ElementClass
{
    const char* name;
    const ElementClass& (*parent)(); ///< null only for TElement
    TElement* (*construct)();        ///< null for abstract classes
    int instanceSize;

    const ElementClass* Parent() const { return parent ? &parent() : nullptr; }
    /// True when this class is `other` or descends from it.
    bool InheritsFrom(const ElementClass& other) const;
    /// A new instance built by the plain constructor only (ID 0, no Create()); null for abstract classes.
    /// The caller owns it and frees it with kernel::Free.
    TElement* NewInstance() const;
    /// A new instance through the virtual constructor (ID −1); null for abstract classes. When Create() throws,
    /// the half-built instance is destroyed and freed and the exception passes on. The caller owns the result.
    TElement* CreateInstance() const;
};

template <class T> TElement* ConstructElement()
{
    return new T();
}

template <class T> constexpr TElement* (*ConstructorOf())()
{
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return &ConstructElement<T>;
}

/// True when T itself declares its class reference (QUORDA_ELEMENT_CLASS), not only an ancestor: a class that
/// forgot it would be created, enveloped and streamed as its ancestor.
template <class T>
inline constexpr bool DeclaresElementClass =
    std::is_same_v<decltype(&T::ClassType), const ElementClass& (T::*)() const>;

} // namespace kernel

// clang-format off

/// First in the body of every element class below TElement; leaves the access at public.
#define QUORDA_ELEMENT_CLASS(Class)                                                                                    \
public:                                                                                                                \
    static const kernel::ElementClass s_elementClass;                                                                  \
    static const kernel::ElementClass& StaticClass() { return s_elementClass; }                                        \
    const kernel::ElementClass& ClassType() const override { return s_elementClass; }

/// In the class's .cpp: the constant class reference, named exactly after the class.
#define QUORDA_DEFINE_ELEMENT_CLASS(Class, Parent)                                                                     \
    static_assert(kernel::DeclaresElementClass<Class>, #Class " lacks QUORDA_ELEMENT_CLASS");                          \
    constinit const kernel::ElementClass Class::s_elementClass{                                                        \
        #Class, &Parent::StaticClass, kernel::ConstructorOf<Class>(), static_cast<int>(sizeof(Class))}

// clang-format on
