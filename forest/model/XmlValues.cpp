/*
 * Reads exchange XML text into properties and numbers. Each item is split into a name and a value,
 * matched to a property and written with the raising setter; when that raises, the user is told
 * and the value counted, and the loop goes on. The two number readers report bad text by raising,
 * so a property setter that uses them can refuse the value through the same path.
 */
#include "forest/model/XmlValues.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/PropInfo.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/StringHelpers.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

namespace {

std::string RefusedValueText(TObecnyLesniPrvek& element, const std::string& xmlElement, const std::string& attribute,
                             const std::string& value)
{
    // The quote opened here is closed by the literal that follows `who` in the message, so both
    // branches have to leave it open.
    const std::string who = element.HasPropertyByName("CeleOznaceni")
                                ? "označení \"" + element.GetPropertyStringByName("CeleOznaceni")
                                : "jménem \"" + element.GetName();
    const std::string tag = xmlElement.empty() ? std::string() : xmlElement + " ";
    return "Hodnotu \"" + value + "\" atributu \"" + attribute + "\" prvku " + tag + who + "\" nejde načíst.";
}

} // namespace

int forest::NactiVlastnostiZXML(TObecnyLesniPrvek& element, const std::vector<std::string>& items,
                                const std::string& xmlElement)
{
    int refused = 0;
    for (const std::string& item : items)
    {
        std::string name;
        std::string value;
        kernel::StringAsParameterWS(item, name, value);
        // The exchange form is looked up first: LES_OBL=5A goes to LES_OBL_XML when the element
        // publishes it, not to LES_OBL.
        int index = GetPropIndex(&element, name + "_XML");
        if (index < 0)
            index = GetPropIndex(&element, name);
        if (index < 0)
            continue;
        try
        {
            SetPropByStringOrRaise(&element, kernel::PropertiesOf(element.ClassType()).At(index), value);
        }
        catch (const std::exception&)
        {
            platform::Notify().ShowInformation(RefusedValueText(element, xmlElement, name, value));
            ++refused;
        }
    }
    return refused;
}

std::int32_t forest::CeleZXML(std::string_view text)
{
    std::int32_t value = 0;
    if (!CeleZTextu(text, value))
        throw platform::Exception("\"" + std::string(text) + "\" není celé číslo");
    return value;
}

double forest::RealneZXML(std::string_view text)
{
    const std::string compact = BezMezer(text);
    // Tested after the blanks are dropped, so "  " gives 0 and never reaches the number check.
    if (compact.empty())
        return 0.0;
    if (!kernel::StringIsFloat(compact))
        throw platform::Exception("\"" + std::string(text) + "\" není číslo");
    return kernel::StrToExtended(compact);
}
