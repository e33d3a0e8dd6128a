/*
 * Keeps named values as typed child elements and reads or writes them by name as text, integer or
 * Boolean. Getters and setters go through Value, and setters add a child when the name is free.
 */
#include "space/TDynamicProperties.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"

QUORDA_DEFINE_ELEMENT_CLASS(TProperties, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(TDynamicProperties, TProperties);

TTypeElement* TDynamicProperties::Value(const std::string& name) const
{
    // Just the child found by FindElementName is considered; if it is no typed value, the answer
    // is null.
    TElement* child = FindElementName(name);
    return child && child->Is<TTypeElement>() ? static_cast<TTypeElement*>(child) : nullptr;
}

bool TDynamicProperties::HasPropertyByName(const std::string& name)
{
    return FindElementName(name) != nullptr;
}

std::string TDynamicProperties::GetPropertyStringByName(const std::string& name)
{
    const TTypeElement* value = Value(name);
    return value ? value->GetAsString() : std::string();
}

void TDynamicProperties::SetPropertyStringByName(const std::string& name, const std::string& text)
{
    if (TTypeElement* value = Value(name))
        value->SetAsString(text);
    else if (!HasPropertyByName(name))
        AddElement(kernel::NewElement<TStringElement>(name, text));
}

std::int32_t TDynamicProperties::GetPropertyLongIntByName(const std::string& name)
{
    const TTypeElement* value = Value(name);
    return value ? value->GetAsInteger() : 0;
}

void TDynamicProperties::SetPropertyLongIntByName(const std::string& name, std::int32_t value)
{
    if (TTypeElement* child = Value(name))
        child->SetAsInteger(value);
    else if (!HasPropertyByName(name))
        AddElement(kernel::NewElement<TIntegerElement>(name, value));
}

bool TDynamicProperties::GetPropertyBooleanByName(const std::string& name)
{
    const TTypeElement* value = Value(name);
    return value && value->GetAsBoolean();
}

void TDynamicProperties::SetPropertyBooleanByName(const std::string& name, bool value)
{
    if (TTypeElement* child = Value(name))
        child->SetAsBoolean(value);
    else if (!HasPropertyByName(name))
        AddElement(kernel::NewElement<TBooleanElement>(name, value));
}

TDynamicProperties* TDynamicProperties::MakeSelfCopy() const
{
    // The holder owns the new set until release, so an exception during copying frees the
    // unfinished copy.
    auto copy = kernel::MakeElement<TDynamicProperties>();
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = CreateElementCopy(Get(i)))
            copy->AddElement(child);
    return copy.release();
}
