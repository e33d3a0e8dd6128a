#include "forest/model/StandardCodeSets.h"

#include "forest/model/ForestDataSources.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/TEntity.h"
#include "platform/Text.h"

#include <unordered_set>

namespace forest {
namespace {

/**
 * Reads every row of the file into a new element of the set. A row that was read is applied even when the reader
 * reaches its end with it (the last row of a file without a final line break); only a read past the rows the
 * header declares ends the loop. The reader pads the last value of a row with blanks: they are dropped.
 */
void NactiRadky(std::unique_ptr<StandardFileReader> reader, TLesniMnozina& set, const char* propertySuffix)
{
    if (!reader)
        return;
    while (!reader->Konec())
    {
        if (!reader->NactiRadek() || reader->CisloNactenehoRadku() > reader->PocetRadku())
            break;
        set.SetNovyPrvekVzdy(std::to_string(reader->CisloNactenehoRadku()));
        TElement* element = set.GetAktualniPrvek();
        if (!element)
            continue;
        const auto& row = reader->Radek();
        for (std::size_t column = 0; column < row.size(); ++column)
        {
            const std::string property = row[column].first + propertySuffix;
            if (!element->HasPropertyByName(property))
                continue;
            std::string_view value = row[column].second;
            if (column + 1 == row.size())
                value = platform::TrimRight(value, " ");
            element->SetPropertyStringByName(property, std::string(value));
        }
    }
}

} // namespace

void NactiCiselnikZeStandardu(const std::string& file, TLesniMnozina& set)
{
    NactiRadky(Zdroje().OtevriCiselnikStandardu(file), set, "");
}

void NactiMajetkyZeStandardu(const std::string& file, TmajetkyMN& owners)
{
    NactiRadky(Zdroje().OtevriDataStandardu(file), owners, "_C");
}

std::string SeznamJmenBezDuplicit(const TEntity& entity)
{
    std::string joined;
    std::unordered_set<std::string> seen;
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        const std::string name = entity.Get(i)->GetName();
        if (!seen.insert(name).second)
            continue;
        if (seen.size() > 1)
            joined += ',';
        joined += name;
    }
    return joined;
}

} // namespace forest
