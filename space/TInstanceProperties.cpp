/*
 * Gives text access to the published properties of another element, one selected property at a
 * time. Setting the instance drops the old selection and takes the property table of the new
 * object's class; selecting by index or name then builds a TProperty bound to the object and one
 * table entry, through which text and kind are read and text is written. An instance must
 * therefore be set before a selection, and a selection made before its value is used. Access by
 * name and list filling select for themselves, replacing the current selection.
 */
#include "space/TInstanceProperties.h"

#include "kernel/PublishedProperties.h"

#include <utility>
#include <variant>

namespace {

constexpr kernel::PropInfo kPropertyProperties[] = {
    kernel::WriteOnly<&TProperty::SetInstance>("Instance"),
    kernel::Property<&TProperty::GetPropIndex, &TProperty::SetPropIndex>("PropIndex"),
    kernel::ReadOnly<&TProperty::GetStored>("IsStored"),
    kernel::ReadOnly<&TProperty::GetTypeKind>("TypeKind"),
    kernel::Property<&TProperty::GetPropString, &TProperty::SetPropString>("PropString"),
    kernel::ReadOnly<&TProperty::GetPropLongInt>("PropLongInt"),
};

constexpr kernel::PropInfo kInstancePropertiesProperties[] = {
    kernel::Property<&TInstanceProperties::GetInstance, &TInstanceProperties::SetInstance>("Instance"),
    kernel::ReadOnly<&TInstanceProperties::GetInstClassName>("InstClassName"),
    kernel::ReadOnly<&TInstanceProperties::GetPropCount>("PropCount"),
    kernel::Property<&TInstanceProperties::GetPropName, &TInstanceProperties::SetPropName>("PropName"),
    kernel::Property<&TInstanceProperties::IGetPropIndex, &TInstanceProperties::ISetPropIndex>("PropIndex"),
    kernel::ReadOnly<&TInstanceProperties::GetActualProperty>("ActualProperty"),
    // Read from the object, so storing it would write the object's value back into the object.
    kernel::Property<&TInstanceProperties::IGetPropString, &TInstanceProperties::ISetPropString>("PropString")
        .NotStored(),
    kernel::ReadOnly<&TInstanceProperties::GetTypeKind>("PropKind"),
    kernel::WriteOnly<&TInstanceProperties::SetList>("IsList"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProperty, TNameElement, kPropertyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TInstanceProperties, TPropertyList, kInstancePropertiesProperties);

// --- TProperty ---

void TProperty::SetInstance(TElement* instance)
{
    m_instance = instance;
}

TElement* TProperty::GetInstance() const
{
    return m_instance.Get();
}

void TProperty::SetPropInfo(const kernel::PropInfo* info)
{
    m_info = info;
    // TInstanceProperties::GetPropName answers from this name, so it has to follow the table
    // entry.
    SetName(info ? info->name : "");
}

bool TProperty::GetStored() const
{
    TElement* instance = GetInstance();
    return instance && m_info && kernel::IsStoredProp(*instance, *m_info);
}

kernel::TypeKind TProperty::GetTypeKind() const
{
    return m_info ? m_info->kind : kernel::tkUnknown;
}

std::string TProperty::GetPropString() const
{
    TElement* instance = GetInstance();
    return instance && m_info ? FillWithData(instance, m_info) : std::string();
}

void TProperty::SetPropString(const std::string& text)
{
    if (TElement* instance = GetInstance(); instance && m_info)
        SetPropByString(instance, m_info, text);
}

std::int32_t TProperty::GetPropLongInt() const
{
    TElement* instance = GetInstance();
    if (!instance || !m_info || !m_info->getOrdinal)
        return 0;
    const kernel::PropValue value = kernel::ReadValue(*instance, *m_info);
    const auto* ordinal = std::get_if<std::int64_t>(&value);
    // Narrowed from 64 to 32 bits: 5 stays 5, but 4294967301 (2^32 + 5) also reads as 5.
    return ordinal ? static_cast<std::int32_t>(*ordinal) : 0;
}

// --- TInstanceProperties ---

void TInstanceProperties::Destroy()
{
    DropSelection();
    // With the table gone, ViewedInstance answers null while the base class tears down.
    m_infos = nullptr;
    TPropertyList::Destroy();
}

void TInstanceProperties::DropSelection()
{
    // The field is already null when the free begins, so nothing run by it can reach the old
    // selection here.
    kernel::Free(std::exchange(m_actual, nullptr));
}

void TInstanceProperties::SetInstance(TElement* instance)
{
    // A selection made on the previous object would go on answering for that object.
    DropSelection();
    m_infos = nullptr;
    m_propCount = 0;
    m_instance.Reset();
    if (!instance)
        return;
    const kernel::PropertyList& infos = kernel::PropertiesOf(instance->ClassType());
    // A count equal to kMaxPropInfos still passes. A larger one leaves the view empty, as a null
    // instance does, with its earlier name kept.
    if (infos.Count() > kMaxPropInfos)
        return;
    m_instance = instance;
    // Only the address is kept, so the list must outlive its use here.
    m_infos = &infos;
    m_propCount = infos.Count();
    SetName(instance->ClassName() + "_Instance");
}

TElement* TInstanceProperties::GetInstance() const
{
    return m_instance.Get();
}

TElement* TInstanceProperties::ViewedInstance() const
{
    // A non-null answer means that both object and table are present; callers rely on it before
    // they dereference m_infos.
    return m_infos ? GetInstance() : nullptr;
}

std::string TInstanceProperties::GetInstClassName() const
{
    const TElement* instance = GetInstance();
    return instance ? instance->ClassName() : std::string("Unknown class");
}

int TInstanceProperties::GetIndexForName(const std::string& name) const
{
    return ViewedInstance() ? m_infos->IndexOf(name) : -1;
}

void TInstanceProperties::ISetPropIndex(std::int32_t index)
{
    TElement* instance = ViewedInstance();
    // A refused index keeps the earlier selection: with three properties, 0 to 2 select, while -1
    // (an unknown name) and 3 change nothing.
    if (!instance || index < 0 || index >= m_propCount)
        return;
    DropSelection();
    auto* property = kernel::NewElement<TProperty>();
    property->SetInstance(instance);
    property->SetPropInfo(m_infos->At(index));
    property->SetPropIndex(index);
    // The selection is not added to the children, so DropSelection has to free it.
    m_actual = property;
}

std::int32_t TInstanceProperties::IGetPropIndex() const
{
    return m_actual ? m_actual->GetPropIndex() : -1;
}

void TInstanceProperties::SetPropName(const std::string& name)
{
    ISetPropIndex(GetIndexForName(name));
}

std::string TInstanceProperties::GetPropName() const
{
    return m_actual ? m_actual->GetName() : std::string();
}

std::string TInstanceProperties::IGetPropString() const
{
    return m_actual ? m_actual->GetPropString() : std::string();
}

void TInstanceProperties::ISetPropString(const std::string& text)
{
    if (m_actual)
        m_actual->SetPropString(text);
}

kernel::TypeKind TInstanceProperties::GetTypeKind() const
{
    return m_actual ? m_actual->GetTypeKind() : kernel::tkUnknown;
}

void TInstanceProperties::SetList(bool fill)
{
    // The old entries go in either case, so false just empties the list.
    FreeAll();
    if (!fill || !ViewedInstance())
        return;
    for (int i = 0; i < m_propCount; ++i)
    {
        // Each pass replaces the selection; after three properties, index 2 stays selected.
        ISetPropIndex(i);
        AddNameString(GetPropName(), IGetPropString());
    }
}

std::string TInstanceProperties::GetPropertyStringByName(const std::string& name)
{
    // The view's own properties come first, so a property of the same name on the viewed object is
    // reached only by selecting it.
    if (TElement::HasPropertyByName(name))
        return TElement::GetPropertyStringByName(name);
    const int index = GetIndexForName(name);
    if (index < 0)
        return {};
    // The property stays selected after the read.
    ISetPropIndex(index);
    return IGetPropString();
}

void TInstanceProperties::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (TElement::HasPropertyByName(name))
    {
        TElement::SetPropertyStringByName(name, text);
        return;
    }
    const int index = GetIndexForName(name);
    if (index < 0)
        return;
    ISetPropIndex(index);
    ISetPropString(text);
}
