#pragma once

#include <type_traits>

class TElement;

namespace kernel {

struct PropInfo;
class PropertyList;

/** The published properties a class declares itself (not its ancestors'), in declaration order. */
struct PropertyTable
{
    const PropInfo* items = nullptr;
    int count = 0;
};

/**
 * The class reference of an element class: its name, its direct ancestor, its plain constructor and its instance
 * size. Every element class owns exactly one, declared by QUORDA_ELEMENT_CLASS and defined by
 * QUORDA_DEFINE_ELEMENT_CLASS; it is a constant (no initialisation code runs at load time), so lookups by name
 * are left to the class registry, which is filled explicitly at package start.
 *
 * `construct` runs only the C++ constructor (fields at their zero values); `CreateInstance` adds the virtual
 * `Create()`, which holds the construction body. Abstract classes have no constructor and create nothing.
 *
 * `ownProperties` is the class's own table of published properties (kernel/PropInfo.h); the full list, inherited
 * properties first, is built from the chain of tables on first use and kept in `propertyList`
 * (kernel::PropertiesOf).
 */
struct ElementClass
{
    const char* name;
    const ElementClass* parent;      ///< null only for TElement
    TElement* (*construct)();        ///< null for abstract classes
    int instanceSize;
    const char* unit = nullptr; ///< the source file that declares the class
    /// True when the class or an ancestor overrides one of TElement's by-name property reads (ReadsByNameItself):
    /// its elements may answer names its published properties lack, so a reader may not decide from the property
    /// list alone that a name is unknown.
    bool readsByNameItself = false;
    /// True when neither the class nor an ancestor below TElement overrides the slots that freeing through an
    /// owner asks (FreesPlainly): such an element keeps no owner records and has no destruction body, so an
    /// entity freeing its children may skip those calls for it.
    bool freesPlainly = false;
    PropertyTable ownProperties{};
    mutable const PropertyList* propertyList = nullptr; ///< cache, main thread only

    const ElementClass* Parent() const { return parent; }
    /// True when this class is `other` or descends from it. Inline: type tests run in every walk over the model.
    bool InheritsFrom(const ElementClass& other) const
    {
        for (const ElementClass* cls = this; cls; cls = cls->parent)
            if (cls == &other)
                return true;
        return false;
    }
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

/// True when T or an ancestor overrides a by-name property read of TElement (`Root`, a parameter only so that the
/// test is made where T is complete). Naming an inherited member gives a pointer to the class that declares it, so
/// the types differ exactly when a class below TElement declares the read again.
template <class T, class Root = TElement> constexpr bool ReadsByNameItself()
{
    return !std::is_same_v<decltype(&T::HasPropertyByName), decltype(&Root::HasPropertyByName)> ||
           !std::is_same_v<decltype(&T::GetPropertyStringByName), decltype(&Root::GetPropertyStringByName)> ||
           !std::is_same_v<decltype(&T::GetPropertyLongIntByName), decltype(&Root::GetPropertyLongIntByName)> ||
           !std::is_same_v<decltype(&T::GetPropertyBooleanByName), decltype(&Root::GetPropertyBooleanByName)>;
}

/// True when T and its ancestors below TElement (`Root`, as above) keep TElement's owner bookkeeping and empty
/// destruction body: such an element is always free to go, has no owner to forget and nothing to tear down
/// before it is deleted. Its destructor still runs.
template <class T, class Root = TElement> constexpr bool FreesPlainly()
{
    return std::is_same_v<decltype(&T::Destroy), decltype(&Root::Destroy)> &&
           std::is_same_v<decltype(&T::IsPossibleToFree), decltype(&Root::IsPossibleToFree)> &&
           std::is_same_v<decltype(&T::GetOwnersCount), decltype(&Root::GetOwnersCount)> &&
           std::is_same_v<decltype(&T::RemoveOwner), decltype(&Root::RemoveOwner)> &&
           std::is_same_v<decltype(&T::IsMyOwner), decltype(&Root::IsMyOwner)>;
}

/// True when T itself declares its class reference (QUORDA_ELEMENT_CLASS), not only an ancestor: a class that
/// forgot it would be created, enveloped and streamed as its ancestor.
template <class T>
inline constexpr bool DeclaresElementClass =
    std::is_same_v<decltype(&T::ClassType), const ElementClass& (T::*)() const>;

} // namespace kernel

// clang-format off

/// First in the public part of every element class below TElement (the class writes `public:` itself; the macro
/// changes no access).
#define QUORDA_ELEMENT_CLASS(Class)                                                                                    \
    static const kernel::ElementClass s_elementClass;                                                                  \
    static const kernel::ElementClass& StaticClass() { return s_elementClass; }                                        \
    const kernel::ElementClass& ClassType() const override { return s_elementClass; }                                  \
    template <class, class> friend constexpr bool kernel::FreesPlainly();

/// In the class's .cpp: the constant class reference, named exactly after the class, optionally with the table of
/// the class's own published properties (an array of kernel::PropInfo, see kernel/PropInfo.h). The parent named
/// must be a base of the class: the registry, streams and property lists walk the chain it makes.
#define QUORDA_DEFINE_ELEMENT_CLASS(Class, Parent, ...)                                                                \
    static_assert(kernel::DeclaresElementClass<Class>, #Class " lacks QUORDA_ELEMENT_CLASS");                          \
    static_assert(std::is_base_of_v<Parent, Class> && !std::is_same_v<Parent, Class>,                                  \
                  #Parent " is not a base of " #Class);                                                                \
    constinit const kernel::ElementClass Class::s_elementClass{                                                        \
        #Class, &Parent::s_elementClass, kernel::ConstructorOf<Class>(), static_cast<int>(sizeof(Class)),              \
        __FILE__, kernel::ReadsByNameItself<Class>(), kernel::FreesPlainly<Class>()                                    \
        __VA_OPT__(, kernel::OwnProperties(__VA_ARGS__))}

// clang-format on
