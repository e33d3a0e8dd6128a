#include "forest/sources/ServerRows.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cmath>
#include <cstdio>

namespace forest_sources::server_rows {

std::string CeleOznaceni(TElement& element)
{
    return GetPropStringByName(&element, "CeleOznaceni");
}

std::string Hodnota(const platform::db::PgResult& radek, const char* sloupec, Druh druh)
{
    switch (druh)
    {
    case Druh::Cele:
        return std::to_string(radek.AsInteger(sloupec));
    case Druh::Realne:
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", std::round(radek.AsFloat(sloupec) * 1e6) / 1e6);
        return text;
    }
    case Druh::Cislo:
        return std::to_string(forest::TextNaCele(radek.AsString(sloupec)));
    case Druh::Text:
        break;
    }
    return radek.AsString(sloupec);
}

void Vypln(TElement& element, const platform::db::PgResult& radek, std::initializer_list<Sloupec> sloupce)
{
    bool chyba = false;
    for (const Sloupec& s : sloupce)
    {
        if (!radek.HasField(s.sloupec) || radek.IsNull(s.sloupec))
            continue;
        try
        {
            SetPropStringByName(&element, s.vlastnost, Hodnota(radek, s.sloupec, s.druh));
        }
        catch (const platform::db::SqlError&)
        {
            throw;
        }
        catch (const std::exception&)
        {
            chyba = true;
        }
    }
    if (chyba)
        platform::Notify().ShowInformation("Chyba při načítání " + CeleOznaceni(element));
}

TElement* NovyNeboAktualni(TLesniMnozina* set, const std::string& oznaceni)
{
    if (!set)
        return nullptr;
    set->SetNovyNeboAktualniPrvek(oznaceni);
    return set->GetAktualniPrvek();
}

} // namespace forest_sources::server_rows
