/*
 * Does the run-time work behind the property templates of the header: formatting and reading real
 * numbers and looking up the name of a code. The templates only pick the getter or setter and hand
 * its value over here.
 */
#include "forest/model/PropertyForms.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/NumberText.h"

#include <cstdio>

namespace forest {

std::string XmlNumberText(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // A locale that writes decimal commas must not reach the exchange files.
    return CarkaNaTecku(buffer);
}

std::string XmlAreaText(double value, int decimals)
{
    // Rounding comes before formatting, so further decimals are zeros: 1.125 with 4 decimals gives
    // "1.1200".
    return XmlNumberText(Zaokrouhli2(value), decimals);
}

double NumberFromText(const std::string& text)
{
    return TextNaRealne(text);
}

std::string GridNumberText(double value)
{
    return kernel::DoubleToStr(value, 6, 2);
}

std::string CodeNameText(TElement& element, const char* table, const char* keyField, const std::string& code)
{
    auto* forestElement = dynamic_cast<TObecnyLesniPrvek*>(&element);
    // An element of another class or one without code lists yields an empty name.
    tciselnik* store = forestElement ? forestElement->GetCiselnik() : nullptr;
    if (!store)
        return {};
    std::string name;
    HodnotaZTabulky(store->GetTable(table), keyField, code, "POPIS", false, name);
    return name;
}

} // namespace forest
