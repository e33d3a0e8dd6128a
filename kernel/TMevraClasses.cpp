/*
 * Keeps a registry of element classes, creates elements by class name and copies elements property
 * by property. The first registration creates the registry; each class becomes an entry inserted
 * in name order, so that lookup can use binary search behind a cache of handles. TMevraClass
 * describes a class through its property list, and TMevraInstance binds an element to such a
 * description, so the same property indexes reach that element's values. Before the first
 * registration, lookups find nothing.
 */
#include "kernel/TMevraClasses.h"

#include "kernel/CaughtError.h"
#include "kernel/CzechCollation.h"
#include "kernel/ElementHandle.h"
#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

constexpr kernel::PropInfo kMevraClassPropertyProperties[] = {
    kernel::Property<&TMevraClassProperty::GetPropIndex, &TMevraClassProperty::SetPropIndex>("PropIndex"),
    kernel::ReadOnly<&TMevraClassProperty::GetTypeKind>("TypeKind"),
    kernel::Property<&TMevraClassProperty::GetLostTypeKind, &TMevraClassProperty::SetLostTypeKind>("LostTypeKind"),
    kernel::Property<&TMevraClassProperty::GetLostProperty, &TMevraClassProperty::SetLostProperty>("LostProperty"),
    kernel::Property<&TMevraClassProperty::GetTypeMishmash, &TMevraClassProperty::SetTypeMishmash>("TypeMishmash"),
};

constexpr kernel::PropInfo kMevraClassProperties[] = {
    kernel::ReadOnly<&TMevraClass::GetElementClassName>("ElementClassName"),
    kernel::ReadOnly<&TMevraClass::GetAncestorClassName>("AncestorClassName"),
    kernel::ReadOnly<&TMevraClass::GetPropCount>("PropCount"),
    kernel::ReadOnly<&TMevraClass::GetUnitName>("UnitName"),
};

constexpr kernel::PropInfo kMevraClassesProperties[] = {
    kernel::Property<&TMevraClasses::GetShowProperties, &TMevraClasses::SetShowProperties>("ShowProperties"),
    kernel::Property<&TMevraClasses::GetSortByName, &TMevraClasses::SetSortByName>("SortByName"),
};

// Shared by the module routines below. It is null until the first RegisterMevraClass and again
// once the registry is destroyed, so users of MevraClasses() have to test for null.
TMevraClasses* g_mevraClasses = nullptr;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraClassProperty, TNameElement, kMevraClassPropertyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraClass, TOwnerEntity, kMevraClassProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraInstance, TMevraClass);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraClasses, TOwnerEntity, kMevraClassesProperties);

// --- TMevraClassProperty ---

kernel::TypeKind TMevraClassProperty::GetTypeKind() const
{
    // A property marked as lost answers with the kind recorded for it, even when m_info is set.
    if (m_lostProperty)
        return m_lostTypeKind;
    return m_info ? m_info->kind : kernel::tkUnknown;
}

// --- TMevraClass ---

void TMevraClass::SetElementClass(const kernel::ElementClass* cls)
{
    m_class = cls;
    // Cleared before the attempt below, so that when PropertiesOf throws the entry reports no
    // properties instead of those of the class set before. The name set next is the registry's
    // sort key, so the class has to be set before the entry is added there.
    m_properties = nullptr;
    SetName(cls ? cls->name : "");
    if (!cls)
        return;
    try
    {
        m_properties = &kernel::PropertiesOf(*cls);
    }
    catch (const std::exception&)
    {
        // An entry whose list cannot be read stays usable for creation, without descriptors.
    }
}

std::string TMevraClass::GetElementClassName() const
{
    return m_class ? m_class->name : "";
}

std::string TMevraClass::GetAncestorClassName() const
{
    const kernel::ElementClass* parent = m_class ? m_class->Parent() : nullptr;
    return parent ? parent->name : "";
}

std::string TMevraClass::GetUnitName() const
{
    if (!m_class || !m_class->unit)
        return {};
    std::string_view unit = m_class->unit;
    // The folder is cut first, so a dot in a folder name is not taken for the extension:
    // "kernel/TMevraClasses.cpp" becomes "TMevraClasses.cpp" and then "TMevraClasses".
    if (const auto slash = unit.find_last_of("/\\"); slash != std::string_view::npos)
        unit.remove_prefix(slash + 1);
    if (const auto dot = unit.rfind('.'); dot != std::string_view::npos)
        unit = unit.substr(0, dot);
    return std::string(unit);
}

std::int32_t TMevraClass::GetPropCount() const
{
    return m_properties ? m_properties->Count() : 0;
}

const kernel::PropInfo* TMevraClass::GetPropInfo(int index) const
{
    // Null means that there is no such property; the accessors below test for it and turn it into
    // a neutral answer.
    return m_properties ? m_properties->At(index) : nullptr;
}

std::string TMevraClass::GetPropertyName(int index) const
{
    const kernel::PropInfo* info = GetPropInfo(index);
    return info ? info->name : "";
}

kernel::TypeKind TMevraClass::GetPropertyTypeKind(int index) const
{
    const kernel::PropInfo* info = GetPropInfo(index);
    return info ? info->kind : kernel::tkUnknown;
}

const kernel::ElementClass* TMevraClass::GetPropertyClass(int index) const
{
    const kernel::PropInfo* info = GetPropInfo(index);
    return info && info->kind == kernel::tkClass ? info->PropertyClass() : nullptr;
}

bool TMevraClass::GetPropertyStored(int index)
{
    const kernel::PropInfo* info = GetPropInfo(index);
    // Without an element only a property that is never stored can be ruled out; TMevraInstance
    // asks the bound element instead. An index without a property counts as stored here.
    return !info || info->storage != kernel::Storage::Never;
}

bool TMevraClass::GetPropertyIsReadOnly(int index) const
{
    const kernel::PropInfo* info = GetPropInfo(index);
    // A missing property counts as read-only here and as write-only in the next method, so a false
    // answer from both proves that it exists and can be read and written.
    return !info || !info->CanWrite();
}

bool TMevraClass::GetPropertyIsWriteOnly(int index) const
{
    const kernel::PropInfo* info = GetPropInfo(index);
    return !info || !info->CanRead();
}

bool TMevraClass::GetPropertyIsReadOrWriteOnly(int index) const
{
    return GetPropertyIsReadOnly(index) || GetPropertyIsWriteOnly(index);
}

void TMevraClass::ShowProperties()
{
    // The old descriptors are freed first, so a repeated call rebuilds the list instead of
    // doubling it.
    FreeAll();
    for (int i = 0; i < GetPropCount(); ++i)
    {
        auto* property = kernel::NewElement<TMevraClassProperty>();
        property->SetPropInfo(GetPropInfo(i));
        property->SetName(GetPropertyName(i));
        property->SetPropIndex(i);
        AddElement(property);
    }
}

int TMevraClass::PropertyIndex(const std::string& name) const
{
    for (int i = 0; i < GetPropCount(); ++i)
        if (kernel::SameText(GetPropertyName(i), name))
            return i;
    return -1;
}

bool TMevraClass::IsClassName(const std::string& name) const
{
    return kernel::SameText(GetName(), name);
}

void TMevraClass::SelfCHeck()
{
    for (int i = 0; i < GetPropCount(); ++i)
    {
        // Only stored properties of class kind are checked. One whose declared class is unknown is
        // passed over without a message.
        if (!GetPropertyStored(i) || GetPropertyTypeKind(i) != kernel::tkClass)
            continue;
        const kernel::ElementClass* declared = GetPropertyClass(i);
        if (declared && !declared->InheritsFrom(TElement::StaticClass()))
            PostTextMsg(tm_Protocol, GetElementClassName() + " property \"" + GetPropertyName(i) + "\" is not Element");
    }
}

// --- TMevraInstance ---

void TMevraInstance::SetInstance(TElement* element)
{
    m_instance = element;
    // Readers and writers bind every element of a model in turn, mostly of the class bound before: the entry is
    // only set again when the class changes.
    const kernel::ElementClass* cls = element ? &element->ClassType() : nullptr;
    if (!cls || cls != GetElementClass())
        SetElementClass(cls);
}

bool TMevraInstance::GetPropertyStored(int index)
{
    const kernel::PropInfo* info = GetPropInfo(index);
    // With no element bound the answer is false, unlike in the class entry, where an unknown
    // property counts as stored.
    return m_instance && info && kernel::IsStoredProp(*m_instance, *info);
}

kernel::PropValue TMevraInstance::GetPropertyValue(int index)
{
    const kernel::PropInfo* info = GetPropInfo(index);
    if (!m_instance || !info)
        return {};
    return kernel::ReadValue(*m_instance, *info);
}

bool TMevraInstance::SetPropertyValue(int index, const kernel::PropValue& value)
{
    const kernel::PropInfo* info = GetPropInfo(index);
    // False means that no element is bound, that the index has no property or that the write
    // itself was refused.
    return m_instance && info && kernel::WriteValue(*m_instance, *info, value);
}

TElement* TMevraInstance::CreateInstanceCopy()
{
    if (!m_instance)
        return nullptr;
    // The smart pointer owns the copy while properties are written, so an exception on the way
    // frees it; release() hands it to the caller at the end.
    kernel::ElementPtr<TElement> copy(GetElementClass()->CreateInstance());
    if (!copy)
        return nullptr;
    auto target = kernel::MakeElement<TMevraInstance>();
    // The copy has the same class as the source, so index i names the same property in both views.
    target->SetInstance(copy.get());
    for (int i = 0; i < GetPropCount(); ++i)
    {
        const kernel::PropInfo* info = GetPropInfo(i);
        // Properties that are not stored, or lack a reader or a writer, keep the value the new
        // element was created with. The result of the write is not looked at, so one refused value
        // does not stop the rest.
        if (info->CanRead() && info->CanWrite() && GetPropertyStored(i))
            target->SetPropertyValue(i, GetPropertyValue(i));
    }
    return copy.release();
}

// --- TMevraClasses ---

void TMevraClasses::Destroy()
{
    // The global pointer is cleared before the base class takes the element down, so the module
    // routines no longer reach it. The comparison leaves the pointer alone when some other
    // registry object is destroyed.
    if (g_mevraClasses == this)
        g_mevraClasses = nullptr;
    m_lastClass = nullptr;
    TOwnerEntity::Destroy();
}

namespace {

std::string EntryName(const TEntity& registry, int index)
{
    const TElement* entry = registry.Get(index);
    // An empty slot sorts as the empty text.
    return entry ? entry->GetName() : std::string();
}

// The first entry whose name does not sort before `name`.
int LowerBound(const TEntity& registry, std::string_view name)
{
    int lo = 0;
    int hi = registry.ElementsCount();
    // Entries before lo sort before the name and entries from hi on do not. For "B" in A,B,B,C the
    // middle goes 2, 1, 0 and the result is 1, the first of the equal entries; a name after all
    // entries gives the count.
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (kernel::CompareText(EntryName(registry, mid), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

} // namespace

int TMevraClasses::FindIndex(const std::string& name, int& position) const
{
    const int count = ElementsCount();
    const int first = LowerBound(*this, name);
    int lo = first;
    int hi = count;
    // The second search starts at the first candidate and finds the end of the equal names. For
    // "B" in A,B,B,C it stops at 3, so the method returns 1 and position is 3; for "D" both are
    // -1, where position -1 means append.
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (kernel::CompareText(name, EntryName(*this, mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    position = lo == count ? -1 : lo;
    return lo > first ? first : -1;
}

void TMevraClasses::AddMevraClass(TMevraClass* entry)
{
    if (!entry)
        return;
    int position;
    FindIndex(entry->GetName(), position);
    // The ID numbers entries in the order they were added, which the list, ordered by name, does
    // not show.
    entry->SetID(m_counter++);
    // The index returned by FindIndex is not used: an entry with a name already present is
    // accepted and placed after its equals.
    if (position < 0)
        AddElement(entry);
    else
        InsertElement(position, entry);
    // try_emplace leaves a handle already kept for this name in place, so the first entry goes on
    // answering for it, just as SearchEntry picks the first of equal names.
    m_index.try_emplace(entry->GetName(), kernel::HandleOf(entry));
    m_lastClass = entry;
}

void TMevraClasses::AddClass(const kernel::ElementClass& cls)
{
    auto* entry = kernel::NewElement<TMevraClass>();
    // The class gives the entry its name, and AddMevraClass works out the position from that name,
    // so this has to come first.
    entry->SetElementClass(&cls);
    if (m_showProperties)
        entry->ShowProperties();
    AddMevraClass(entry);
}

TMevraClass* TMevraClasses::SearchEntry(const std::string& name) const
{
    const int index = LowerBound(*this, name);
    if (index >= ElementsCount())
        return nullptr;
    TElement* entry = Get(index);
    // The lower bound is only the place where the name would stand, so the entry found there still
    // has to be compared.
    if (!entry || !entry->Is<TMevraClass>() || kernel::CompareText(entry->GetName(), name) != 0)
        return nullptr;
    return static_cast<TMevraClass*>(entry);
}

TMevraClass* TMevraClasses::GetMevraClassByName(const std::string& name)
{
    TMevraClass* entry = nullptr;
    if (const auto cached = m_index.find(name); cached != m_index.end())
    {
        TElement* element = kernel::ElementOfHandle(cached->second, TMevraClass::StaticClass());
        // A cached handle is only a hint: its element may be gone, may belong to another owner or
        // may have been renamed. If any test fails, the ordered search below decides.
        if (element && element->IsMyOwner(this) && kernel::SameText(element->GetName(), name))
            entry = static_cast<TMevraClass*>(element);
    }
    if (!entry)
    {
        entry = SearchEntry(name);
        // Replaces a handle that failed the tests above. A name that is not found is not
        // remembered, so a class registered later will be found.
        if (entry)
            m_index.insert_or_assign(name, kernel::HandleOf(entry));
    }
    // A failed lookup leaves m_lastClass at the entry found or added before.
    if (entry)
        m_lastClass = entry;
    return entry;
}

const kernel::ElementClass* TMevraClasses::GetClass(const std::string& name)
{
    const TMevraClass* entry = GetMevraClassByName(name);
    return entry ? entry->GetElementClass() : nullptr;
}

const kernel::ElementClass* TMevraClasses::FindClass(const std::string& name)
{
    if (const kernel::ElementClass* cls = GetClass(name))
        return cls;
    throw EClassNotFound("Mevra nenašel třídu " + name);
}

// --- Module routines ---

TMevraClasses* MevraClasses()
{
    return g_mevraClasses;
}

void RegisterMevraClass(const kernel::ElementClass& cls)
{
    if (!g_mevraClasses)
    {
        g_mevraClasses = kernel::NewElement<TMevraClasses>();
        // AddClass reads this switch as it builds an entry, so it is set before the first class
        // goes in.
        g_mevraClasses->SetShowProperties(true);
    }
    g_mevraClasses->AddClass(cls);
}

const kernel::ElementClass* GetMevraClass(const std::string& name)
{
    return g_mevraClasses ? g_mevraClasses->GetClass(name) : nullptr;
}

const kernel::ElementClass* FindMevraClass(const std::string& name)
{
    // A missing registry gives the same exception as an unknown name, so callers handle one case.
    if (!g_mevraClasses)
        throw EClassNotFound("Mevra nenašel třídu " + name);
    return g_mevraClasses->FindClass(name);
}

TElement* CreateElementByName(const std::string& name)
{
    try
    {
        std::string tried = name;
        const kernel::ElementClass* cls = GetMevraClass(tried);
        if (!cls)
        {
            // The name as given wins; only then is the prefix tried, so "StringElement" can find
            // TStringElement. The message below names the second attempt.
            tried = "T" + name;
            cls = GetMevraClass(tried);
        }
        if (!cls)
        {
            platform::Notify().ShowError("Neregistrovaný element: " + tried);
            return nullptr;
        }
        return cls->CreateInstance();
    }
    catch (...)
    {
        // Creation by name answers null for every failure; callers test for it, and the protocol says why.
        kernel::ProtocolCaughtError("Element " + name + " nelze vytvořit");
        return nullptr;
    }
}

TElement* CreateElementCopy(TElement* element)
{
    if (!element)
        return nullptr;
    auto view = kernel::MakeElement<TMevraInstance>();
    view->SetInstance(element);
    // The view is freed on return, while the copy it made belongs to the caller.
    return view->CreateInstanceCopy();
}

void CHeckMevraClasses()
{
    if (!g_mevraClasses)
        return;
    // Only classes registered by now are checked, so the call belongs after the registrations.
    for (int i = 0; i < g_mevraClasses->ElementsCount(); ++i)
        if (TElement* entry = g_mevraClasses->Get(i); entry && entry->Is<TMevraClass>())
            static_cast<TMevraClass*>(entry)->SelfCHeck();
}
