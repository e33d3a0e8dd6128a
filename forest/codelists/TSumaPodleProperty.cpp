#include "forest/codelists/TSumaPodleProperty.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"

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

bool TSumaPodleProperty::QProcessBefore(TElement*)
{
    return true;
}

void TSumaPodleProperty::Process(TElement* element)
{
    if (!element->HasPropertyByName(m_propertaStr))
        return;
    const std::string text = element->GetPropertyStringByName(m_propertaStr);
    double value = 0.0;
    if (!kernel::TryStrToFloat(text, value))
        throw platform::Exception("'" + text + "' is not a valid floating point value");
    m_suma += value;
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
    if (m_retezec.empty())
        m_retezec = value;
    else if ((m_oddelovac + m_retezec + m_oddelovac).find(m_oddelovac + value + m_oddelovac) == std::string::npos)
        m_retezec += m_oddelovac + value;
}
