/*
 * Moves table rows into model elements by way of text: a column is read as a string and assigned
 * to a published property by its name. Two loops walk a table from its first row to its end, ask a
 * set for a new element for the row and pass it to a callback that fills it. The set's current
 * element after the request tells whether the name was accepted; null means it was not. The loops
 * move the table's own cursor, so the caller's position in it is lost.
 */
#include "forest/sources/TableSetReading.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <exception>

namespace forest_sources::cteni {

using platform::db::Table;

void Nastav(TElement& element, std::string_view property, const std::string& text)
{
    SetPropStringByName(&element, property, text);
}

std::string Cti(TElement& element, std::string_view property)
{
    return GetPropStringByName(&element, property);
}

std::string Text(Table& table, std::string_view column)
{
    return table.FieldByName(column).AsString();
}

std::string Cislo(Table& table, std::string_view column)
{
    // Going through an integer gives a number one spelling, which lets Bezlesi recognise land
    // number zero by comparing with "0".
    return std::to_string(table.FieldByName(column).AsInteger());
}

std::string CeleOznaceni(TElement& element)
{
    return Cti(element, "CeleOznaceni");
}

void Zprava(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

void Vazby(TElement& element, Table& table)
{
    Nastav(element, "RId", Cislo(table, "ID"));
    Nastav(element, "Vazba", Cislo(table, "VAZBA"));
}

void RadkyDoMnoziny(TLesniMnozina& set, Table& table, const std::function<std::string(Table&)>& jmeno,
                    const std::function<std::string(const std::string&)>& duplicita,
                    const std::function<void(TElement&, const std::string&)>& vypln, const std::string& chyba)
{
    for (table.First(); !table.Eof(); table.Next())
    {
        // Outside the try block: an exception from `jmeno` ends the whole reading, unlike one from
        // `vypln`.
        const std::string nazev = jmeno(table);
        set.SetNovyPrvek(nazev);
        TElement* prvek = set.GetAktualniPrvek();
        if (prvek == nullptr)
        {
            // Only this row is skipped: the later rows of the set are still read.
            Zprava(duplicita(nazev));
            continue;
        }
        try
        {
            // An element whose filling throws is not taken out of the set again.
            vypln(*prvek, nazev);
        }
        catch (const std::exception&)
        {
            Zprava(chyba + CeleOznaceni(*prvek));
        }
    }
}

void Bezlesi(TPorost& porost, Table& bzl,
             const std::function<void(TElement&, const std::string& cislo, const std::string& jmeno)>& vypln)
{
    TLesniMnozina* set = porost.GetBezlesiMN();
    if (set == nullptr)
        return;
    for (bzl.First(); !bzl.Eof(); bzl.Next())
    {
        const std::string cislo = Cislo(bzl, "BZL");
        if (cislo == "0")
        {
            Zprava(CeleOznaceni(porost) + " vyskytuje se chybné označení bezlesi.");
            continue;
        }
        std::string jmeno = cislo;
        set->SetNovyPrvek(jmeno);
        // The assignment inside the call keeps `jmeno` at the last name tried: with 7 and 7a
        // taken, 7b is accepted and `vypln` gets "7" and "7b".
        for (char pismeno = 'a'; set->GetAktualniPrvek() == nullptr && pismeno <= 'z'; ++pismeno)
            set->SetNovyPrvek(jmeno = cislo + pismeno);
        TElement* bezlesi = set->GetAktualniPrvek();
        if (bezlesi == nullptr)
            continue;
        try
        {
            vypln(*bezlesi, cislo, jmeno);
        }
        catch (const std::exception&)
        {
            Zprava("Chyba při načítání bezlesí : " + CeleOznaceni(*bezlesi));
        }
    }
}

void OznacBezlesi(TElement& bezlesi, const std::string& cislo, const std::string& jmeno)
{
    Nastav(bezlesi, "BZL", cislo);
    // Must come after the assignment of BZL, which would otherwise overwrite the lettered name.
    if (auto* prvek = dynamic_cast<TObecnyLesniPrvek*>(&bezlesi); prvek != nullptr && jmeno != cislo)
        forest::PrejmenujPodleOznaceni(*prvek, jmeno);
}

} // namespace forest_sources::cteni
