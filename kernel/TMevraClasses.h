#pragma once

#include "kernel/CzechCollation.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TOwnerEntity.h"
#include "platform/Exception.h"

#include <string>
#include <unordered_map>

/** Raised by FindMevraClass and TMevraClasses::FindClass for a name no class is registered under. */
class EClassNotFound : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/**
 * The descriptor of one published property of a registry entry, named after the property. The stream reader also
 * uses it to describe properties that stored data has and the class lacks (LostProperty, LostTypeKind) or types
 * differently (TypeMishmash); it keeps the matched index of the class's property apart from PropIndex.
 */
class TMevraClassProperty : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TMevraClassProperty)

    /// Binds the descriptor (not owned: descriptors are constants of their class).
    void SetPropInfo(const kernel::PropInfo* info) { m_info = info; }
    const kernel::PropInfo* GetPropInfo() const { return m_info; }

    std::int32_t GetPropIndex() const { return m_propIndex; }
    void SetPropIndex(std::int32_t index) { m_propIndex = index; }
    /// LostTypeKind for a lost property, else the bound descriptor's kind, else tkUnknown.
    kernel::TypeKind GetTypeKind() const;
    kernel::TypeKind GetLostTypeKind() const { return m_lostTypeKind; }
    void SetLostTypeKind(kernel::TypeKind kind) { m_lostTypeKind = kind; }
    bool GetLostProperty() const { return m_lostProperty; }
    void SetLostProperty(bool lost) { m_lostProperty = lost; }
    bool GetTypeMishmash() const { return m_typeMishmash; }
    void SetTypeMishmash(bool mishmash) { m_typeMishmash = mishmash; }
    /// The index of the bound class's property that stored values go to; −1 when they are dropped.
    int GetMatchedIndex() const { return m_matchedIndex; }
    void SetMatchedIndex(int index) { m_matchedIndex = index; }

private:
    const kernel::PropInfo* m_info = nullptr;
    std::int32_t m_propIndex = 0;
    kernel::TypeKind m_lostTypeKind = kernel::tkUnknown;
    bool m_lostProperty = false;
    bool m_typeMishmash = false;
    int m_matchedIndex = -1;
};

/**
 * One registered class: its class reference, named after it, with its published property list (inherited first)
 * and, when the registry shows properties, one TMevraClassProperty child per property.
 */
class TMevraClass : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMevraClass)

    // --- Virtual slots added by the entry, in slot order ---
    /// True without descriptors; otherwise true unless the property is never stored (a condition counts as stored
    /// without being evaluated).
    virtual bool GetPropertyStored(int index);
    /// Replaces the children by one TMevraClassProperty per property, in list order.
    virtual void ShowProperties();
    /// The index of the property of that name, compared without regard to case (kernel::SameText); −1 when absent.
    virtual int PropertyIndex(const std::string& name) const;

    /// Binds the class, names the entry after it and takes its property list.
    void SetElementClass(const kernel::ElementClass* cls);
    const kernel::ElementClass* GetElementClass() const { return m_class; }

    std::string GetElementClassName() const;
    std::string GetAncestorClassName() const;
    /// The source module that declares the class ("TEntity" for a class defined in TEntity.cpp).
    std::string GetUnitName() const;
    std::int32_t GetPropCount() const;

    std::string GetPropertyName(int index) const;
    kernel::TypeKind GetPropertyTypeKind(int index) const;
    /// The descriptor at `index`; null outside 0..PropCount−1.
    const kernel::PropInfo* GetPropInfo(int index) const;
    /// The declared class of a class-typed property; null for every other kind.
    const kernel::ElementClass* GetPropertyClass(int index) const;
    bool GetPropertyIsReadOnly(int index) const;
    bool GetPropertyIsWriteOnly(int index) const;
    bool GetPropertyIsReadOrWriteOnly(int index) const;
    bool IsClassName(const std::string& name) const;
    /// Posts a protocol line for every stored class-typed property whose declared class is no element class.
    void SelfCHeck();

protected:
    const kernel::PropertyList* Properties() const { return m_properties; }

private:
    const kernel::ElementClass* m_class = nullptr;
    const kernel::PropertyList* m_properties = nullptr;
};

/**
 * A registry view bound to one element (not owned): reads and writes that element's properties by index as typed
 * values and evaluates their stored conditions on it.
 */
class TMevraInstance : public TMevraClass
{
public:
    QUORDA_ELEMENT_CLASS(TMevraInstance)

    /// Binds the element and takes its class; null unbinds.
    void SetInstance(TElement* element);
    TElement* GetInstance() const { return m_instance; }

    /// False without a bound element or descriptors; otherwise the property's stored condition on the element.
    bool GetPropertyStored(int index) override;
    /// The value of the property at `index` of the bound element; monostate when there is nothing to read.
    kernel::PropValue GetPropertyValue(int index);
    /// Writes a value of the property's kind family; false when nothing was written.
    bool SetPropertyValue(int index, const kernel::PropValue& value);
    /// A new unowned element of the bound element's class with every stored property copied (element references
    /// are copied as references); null without a bound element or for an abstract class.
    TElement* CreateInstanceCopy();

private:
    TElement* m_instance = nullptr;
};

/**
 * The class registry: one TMevraClass per registration, kept in ascending name order without regard to case
 * (kernel::CompareText); a name registered twice gives two entries, side by side. Entry IDs follow registration
 * order. The program's registry is created by the first RegisterMevraClass and lives as long as the program (the
 * world holds it as its child "ObjectClasses"); other instances may be made for their own use.
 */
class TMevraClasses : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMevraClasses)

    /// The program's registry forgets itself when it dies (with the world at the end of the run).
    void Destroy() override;

    // --- Virtual slots added by the registry, in slot order ---
    /// Inserts a prepared entry in name order, gives it the next ID and makes it LastClass.
    virtual void AddMevraClass(TMevraClass* entry);
    /// Builds and inserts an entry for the class.
    virtual void AddClass(const kernel::ElementClass& cls);
    /// The entry of that name, null when none; a found entry becomes LastClass.
    virtual TMevraClass* GetMevraClassByName(const std::string& name);
    /// The class registered under that name, null when none.
    virtual const kernel::ElementClass* GetClass(const std::string& name);
    /// The same, raising EClassNotFound when none.
    virtual const kernel::ElementClass* FindClass(const std::string& name);

    /// The index of an entry of that name, or −1; `position` receives where a new entry of that name belongs
    /// (after the entries of equal name; −1 meaning at the end).
    int FindIndex(const std::string& name, int& position) const;

    TMevraClass* GetLastClass() const { return m_lastClass; }
    bool GetShowProperties() const { return m_showProperties; }
    void SetShowProperties(bool show) { m_showProperties = show; }
    /// The registry is always sorted: reads false, writing changes nothing.
    bool GetSortByName() const { return false; }
    void SetSortByName(bool) {}

private:
    /// The entry of that name by binary search over the children.
    TMevraClass* SearchEntry(const std::string& name) const;

    TMevraClass* m_lastClass = nullptr;
    std::int32_t m_counter = 0;
    bool m_showProperties = false;
    /// Name → handle of an entry of that name: lookups take one probe instead of a search whose every step is a
    /// collation compare. A cache only: an entry that died, left or was renamed sends the lookup to the search.
    std::unordered_map<std::string, std::int32_t, kernel::TextHash, kernel::TextEqual> m_index;
};

// --- The registry's module routines ---

/// The program's registry; null before the first registration.
TMevraClasses* MevraClasses();
/// Registers a class in the program's registry, creating the registry on first use. Each package's
/// initialisation function calls it once per class, always in the same order: the registry keeps its entries in
/// registration order, and scripts walk it by index (World.ObjectClasses), so the order is part of what they see.
void RegisterMevraClass(const kernel::ElementClass& cls);
/// The class registered under that name (without regard to case); null when none.
const kernel::ElementClass* GetMevraClass(const std::string& name);
/// The same, raising EClassNotFound ("Mevra nenašel třídu " + name) when none.
const kernel::ElementClass* FindMevraClass(const std::string& name);
/// A new unowned element of the class registered under `name`, or under "T" + `name`; null (after the message box
/// "Neregistrovaný element: " + the name last tried) when neither is registered, and null when construction fails.
TElement* CreateElementByName(const std::string& name);
/// A new unowned element of the element's class with its stored properties copied; null for null.
TElement* CreateElementCopy(TElement* element);
/// Runs SelfCHeck on every entry of the program's registry.
void CHeckMevraClasses();
