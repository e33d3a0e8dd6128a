/*
 * Looks up and maintains named references among the table's own children, so both methods rest on
 * finding a child by its name.
 */
#include "kernel/TAliases.h"

QUORDA_DEFINE_ELEMENT_CLASS(TAliasElement, TOwnerElement);
QUORDA_DEFINE_ELEMENT_CLASS(TAliases, TEntity);

TElement* TAliases::GetAlias(const std::string& name) const
{
    const auto* alias = dynamic_cast<const TAliasElement*>(FindElementName(name));
    return alias ? alias->GetElement() : nullptr;
}

void TAliases::SetAlias(const std::string& name, TElement* element)
{
    // Null leaves an existing alias as it was; it does not clear it.
    if (!element)
        return;
    auto* alias = dynamic_cast<TAliasElement*>(FindElementName(name));
    if (!alias)
    {
        alias = kernel::NewElement<TAliasElement>();
        alias->SetName(name);
        AddElement(alias);
    }
    alias->SetElement(element);
}
