/*
 * Carries rows of the server database into the published properties of model elements. A list of
 * column and property pairs, taken from the plan's attribute table by SloupceDruhu or given by the
 * caller, steers the work; Bez and Zapisuj trim or redirect such a list before Vypln applies it to
 * the current row. For each pair Vypln skips what the row lacks, checks digits where the kind asks
 * for it, has Hodnota form the text and hands that to the property by name. Nothing is kept
 * between calls.
 */
#include "forest/sources/ServerRows.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/TLesniMnozina.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"

#include <algorithm>
#include <cctype>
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
        // Rounding comes before printing and the six places are always written, so 2.5 becomes
        // "2.500000".
        std::snprintf(text, sizeof text, "%.6f", std::round(radek.AsFloat(sloupec) * 1e6) / 1e6);
        return text;
    }
    case Druh::Cislo:
    {
        std::int32_t value = 0;
        forest::CisliceZTextu(radek.AsString(sloupec), value);
        return std::to_string(value);
    }
    case Druh::Text:
        break;
    }
    return radek.AsString(sloupec);
}

std::int32_t Cislice(TElement& element, const platform::db::PgResult& radek, const char* sloupec)
{
    const std::string text = radek.AsString(sloupec);
    std::int32_t value = 0;
    if (!forest::CisliceZTextu(text, value))
        throw platform::db::DbError("Hodnotu \"" + text + "\" sloupce " + sloupec + " prvku " + CeleOznaceni(element) +
                                    " nejde načíst: není to číslo.");
    return value;
}

namespace {

// One body serves both public forms of the list. A refused value only sets a flag and the loop
// goes on, while a digit error or a database error leaves at once, with the earlier columns
// already written.
template <typename Sloupce> void VyplnZ(TElement& element, const platform::db::PgResult& radek, const Sloupce& sloupce)
{
    bool chyba = false;
    for (const Sloupec& s : sloupce)
    {
        if (!radek.HasField(s.sloupec) || radek.IsNull(s.sloupec))
            continue;
        // A value that is no number ends the reading: as 0 it would be a code or a class the row never held.
        if (s.druh == Druh::Cislo)
            Cislice(element, radek, s.sloupec);
        // The digit check stands before this block, so its error goes straight to the caller and
        // is not turned into the flag below.
        try
        {
            SetPropStringByName(&element, s.vlastnost, Hodnota(radek, s.sloupec, s.druh));
        }
        catch (const platform::db::SqlError&)
        {
            // This handler must precede the general one: a database failure would otherwise be
            // counted as a refused value and the loop would carry on.
            throw;
        }
        catch (const std::exception&)
        {
            chyba = true;
        }
    }
    // Told once after the loop, so three refused values in a row give one message. The designation
    // is read here, after the accepted columns have been written.
    if (chyba)
        platform::Notify().ShowInformation("Chyba při načítání " + CeleOznaceni(element));
}

bool StejnyText(std::string_view a, std::string_view b)
{
    // The lengths are compared first because std::equal takes its end from `a` alone and would
    // read past a shorter `b`. "Odd" matches "ODD", but not "ODD_ID".
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

void Vypln(TElement& element, const platform::db::PgResult& radek, std::initializer_list<Sloupec> sloupce)
{
    VyplnZ(element, radek, sloupce);
}

void Vypln(TElement& element, const platform::db::PgResult& radek, const std::vector<Sloupec>& sloupce)
{
    VyplnZ(element, radek, sloupce);
}

// `cele` decides how strictly whole numbers are taken: with Druh::Cislo each integer column gets
// the digit check in Vypln, with the default its text goes to the property unchanged.
std::vector<Sloupec> SloupceDruhu(forest::plan::ElementKind kind, std::string_view tabulka, Druh cele)
{
    std::vector<Sloupec> sloupce;
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
    {
        if (row->property.empty() || !StejnyText(forest::plan::TableOf(row->server), tabulka))
            continue;
        // The column is the end of the row's name, so it ends where the row's text does; the rows live as long
        // as the program.
        const Druh druh = row->type == forest::plan::ValueType::Real      ? Druh::Realne
                          : row->type == forest::plan::ValueType::Integer ? cele
                                                                          : Druh::Text;
        sloupce.push_back({forest::plan::ColumnOf(row->server).data(), row->property.c_str(), druh});
    }
    return sloupce;
}

std::string SloupecVlastnosti(forest::plan::ElementKind kind, std::string_view vlastnost)
{
    const forest::plan::PlanAttribute* row = forest::plan::FindByProperty(kind, vlastnost);
    return row ? std::string(forest::plan::ColumnOf(row->server)) : std::string();
}

// Names are matched without regard to case, and a name that is not in the list has no effect.
void Bez(std::vector<Sloupec>& sloupce, std::initializer_list<std::string_view> vlastnosti)
{
    std::erase_if(sloupce, [&](const Sloupec& s) {
        return std::any_of(vlastnosti.begin(), vlastnosti.end(),
                           [&](std::string_view v) { return StejnyText(s.vlastnost, v); });
    });
}

// Only the pointer `jinam` is stored, so its text must outlive the list; a literal does. A
// redirected entry answers to its new name from then on, so a later Bez with the old name no
// longer finds it.
void Zapisuj(std::vector<Sloupec>& sloupce, std::string_view vlastnost, const char* jinam)
{
    for (Sloupec& s : sloupce)
        if (StejnyText(s.vlastnost, vlastnost))
            s.vlastnost = jinam;
}

TElement* NovyNeboAktualni(TLesniMnozina* set, const std::string& oznaceni)
{
    if (!set)
        return nullptr;
    // This also moves the set's current element, which the next line reads back as the result.
    set->SetNovyNeboAktualniPrvek(oznaceni);
    return set->GetAktualniPrvek();
}

} // namespace forest_sources::server_rows
