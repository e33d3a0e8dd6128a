/*
 * Helpers for carrying property values between elements by name: a text read that survives
 * failure, a check of the target's published type, and the protocol text for an item left out.
 */
#include "mapmodels/TransferItems.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"
#include "kernel/TStringElement.h"

#include <exception>

namespace mapmodels {

std::string ReadPropertyText(TElement& element, const std::string& name)
{
    try
    {
        return element.GetPropertyStringByName(name);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool HoldsAnElement(TElement& element, const std::string& property)
{
    const int index = GetPropIndex(&element, property);
    // A name the element does not publish counts as holding no element.
    if (index < 0)
        return false;
    const kernel::TypeKind kind = GetPropType(&element, index);
    return kind == kernel::tkClass || kind == kernel::tkMethod;
}

std::string SkippedLinkItemText(const TStringElement& item)
{
    return "položka přenosového modelu " + item.GetName() + "=" + item.GetValue() + " přeskočena, vlastnost " +
           item.GetValue() + " odkazuje na prvek";
}

} // namespace mapmodels
