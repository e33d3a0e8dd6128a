/*
 * Keeps a reference to an element as an integer handle and offers it as element, number or text.
 * The setters all end in SetElement, which stores the element's handle; the getters go through
 * GetElement, which looks that handle up anew on each call.
 */
#include "kernel/TPointerElement.h"

#include "kernel/ElementHandle.h"
#include "kernel/ValueText.h"

namespace {

constexpr kernel::PropInfo kPointerElementProperties[] = {
    kernel::Property<&TPointerElement::GetElement, &TPointerElement::SetElement>("_Element"),
    kernel::Property<&TPointerElement::GetAClassName, &TPointerElement::SetAClassName>("aClassName"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPointerElement, TTypeElement, kPointerElementProperties);

void TPointerElement::Create(TElement* element)
{
    Create();
    SetElement(element);
}

void TPointerElement::Create(const std::string& name, TElement* element)
{
    Create(element);
    SetName(name);
}

TElement* TPointerElement::GetElement() const
{
    return kernel::ElementOfHandle(m_handle);
}

void TPointerElement::SetElement(TElement* element)
{
    m_handle = kernel::HandleOf(element);
}

TType TPointerElement::GetType() const
{
    return TType::_Pointer;
}

std::string TPointerElement::GetTypeAsString() const
{
    return "pointer";
}

std::int32_t TPointerElement::GetAsInteger() const
{
    // A freed element's handle is not shown: it names nothing any more.
    return GetElement() ? m_handle : 0;
}

void TPointerElement::SetAsInteger(std::int32_t value)
{
    // The number is looked up first instead of being stored directly, so a stale handle is not
    // kept.
    SetElement(kernel::ElementOfHandle(value));
}

std::string TPointerElement::GetAsString() const
{
    return std::to_string(GetAsInteger());
}

void TPointerElement::SetAsString(const std::string& value)
{
    std::int32_t handle = 0;
    // The result is not checked: text that leaves the handle at 0 clears the reference.
    kernel::TryStrToLongInt(value, handle);
    SetAsInteger(handle);
}

TElement* TPointerElement::GetAsPointer() const
{
    return GetElement();
}

void TPointerElement::SetAsPointer(TElement* value)
{
    SetElement(value);
}

TTypeElement* TPointerElement::SelfCopy() const
{
    auto* copy = static_cast<TPointerElement*>(NewOfSameClass());
    // The raw handle is copied, so both objects refer to the same element and the element itself
    // is not duplicated.
    copy->m_handle = m_handle;
    copy->m_className = m_className;
    return copy;
}
