/*
 * Resolves a text from another element each time it is asked: nothing is cached, so Text follows
 * the first child and PropertyName as they change.
 */
#include "editing/TLinkTextElement.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"

namespace {

constexpr kernel::PropInfo kLinkTextProperties[] = {
    kernel::Property<&TLinkTextElement::GetPropertyName, &TLinkTextElement::SetPropertyName>("PropertyName"),
    kernel::Property<&TLinkTextElement::GetStyle, &TLinkTextElement::SetStyle>("Style"),
    kernel::ReadOnly<&TLinkTextElement::GetText>("Text"),
    kernel::ReadOnly<&TLinkTextElement::GetNoLink>("NoLink"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLinkTextElement, TOwnerEntity, kLinkTextProperties);

std::string TLinkTextElement::GetText() const
{
    // A first child slot that holds null gives an empty text too, although NoLink, which only
    // counts children, is false then.
    if (ElementsCount() == 0 || !Get(0))
        return {};
    return Get(0)->GetPropertyStringByName(m_propertyName.empty() ? "Name" : m_propertyName);
}

void LinkTextElement_Initialize()
{
    RegisterMevraClass(TLinkTextElement::StaticClass());
}
