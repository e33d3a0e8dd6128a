/*
 * Two tree walkers that gather one named property from the elements they visit, one as a sum, the
 * other as a joined text of distinct values. The walk itself belongs to TRecursor, which calls
 * Process for each element; the results build up in members that no method here resets, so a
 * caller who wants a fresh result sets them back before the next run.
 */
#include "forest/codelists/TSumaPodleProperty.h"

#include "forest/codelists/ForestNumber.h"
#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kSumaPodlePropertyProperties[] = {
    kernel::Property<&TSumaPodleProperty::GetPropertaStr, &TSumaPodleProperty::SetPropertaStr>("PropertaStr"),
    kernel::Property<&TSumaPodleProperty::GetSuma, &TSumaPodleProperty::SetSuma>("Suma"),
};

constexpr kernel::PropInfo kSumRetezecPodlePropertyProperties[] = {
    kernel::Property<&TSumRetezecPodleProperty::GetPropertaStr, &TSumRetezecPodleProperty::SetPropertaStr>(
        "PropertaStr"),
    kernel::Property<&TSumRetezecPodleProperty::GetRetezec, &TSumRetezecPodleProperty::SetRetezec>("Retezec"),
    kernel::Property<&TSumRetezecPodleProperty::GetOddelovac, &TSumRetezecPodleProperty::SetOddelovac>("Oddelovac"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSumaPodleProperty, TRecursor, kSumaPodlePropertyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSumRetezecPodleProperty, TRecursor, kSumRetezecPodlePropertyProperties);

// The element is taken before its children; the answer does not depend on the element.
bool TSumaPodleProperty::QProcessBefore(TElement*)
{
    return true;
}

void TSumaPodleProperty::Process(TElement* element)
{
    if (!element->HasPropertyByName(m_propertaStr))
        return;
    m_suma += forest::CisloVlastnosti(element->GetPropertyStringByName(m_propertaStr));
}

bool TSumRetezecPodleProperty::QProcessBefore(TElement*)
{
    return true;
}

void TSumRetezecPodleProperty::Process(TElement* element)
{
    if (!element->HasPropertyByName(m_propertaStr))
        return;
    const std::string value = element->GetPropertyStringByName(m_propertaStr);
    // Separators on both sides make the search match whole values: with "," and "SMP,BO"
    // collected, ",SM," is not in ",SMP,BO,", so SM is appended. Empty values found first leave
    // the text empty, and the next value then starts it without a separator.
    if (m_retezec.empty())
        m_retezec = value;
    else if ((m_oddelovac + m_retezec + m_oddelovac).find(m_oddelovac + value + m_oddelovac) == std::string::npos)
        m_retezec += m_oddelovac + value;
}
