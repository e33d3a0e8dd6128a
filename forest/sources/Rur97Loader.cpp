/*
 * Turns the open tables of one set into model objects: a compartment with everything beneath it,
 * the plan header, and the links to code lists. The compartment is read depth first, from parts
 * through stands, groups and storeys to species with their fellings and damage. Each level loops
 * over its table and calls the next level for the current row, so the position of the reading
 * lives in the shared tables and not in arguments. The inner loops restart their table for every
 * parent row and filter nothing, relying on it to show just the rows of that parent. Which column
 * fills which property comes mostly from the table of plan attributes.
 */
#include "forest/sources/Rur97Loader.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TOvr.h"
#include "forest/sources/TableSetReading.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace forest_sources {

namespace {

using platform::db::Field;
using platform::db::FieldType;
using platform::db::Table;

/// Property of the model ← column of the table.
using Pole = std::pair<const char*, const char*>;

using namespace cteni;

/// A column's value as text the property setters read: integers as integers, reals to 6 decimals (whole ones
/// without decimals, so that integer properties read them too), the rest as it is.
std::string Hodnota(const Field& field)
{
    // A null string becomes empty text, while a null of any other type, the ones read through the
    // default branch included, becomes "0", so number setters are not handed an empty text.
    if (field.IsNull())
        return field.DataType() == FieldType::ftString ? std::string() : "0";
    switch (field.DataType())
    {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
    case FieldType::ftAutoInc:
        return std::to_string(field.AsInteger());
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD: {
        // Rounding comes before the test for a whole number, so noise from the stored real
        // disappears: 12.0000001 rounds to 12 and gives "12", while 12.5 gives "12.500000". The
        // limit of 1e15 keeps the cast well within the range of long long; larger values are
        // printed with decimals.
        const double value = std::round(field.AsFloat() * 1e6) / 1e6;
        if (value == std::floor(value) && std::fabs(value) < 1e15)
            return std::to_string(static_cast<long long>(value));
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", value);
        return text;
    }
    default:
        return field.AsString();
    }
}

void Pole_(TElement& element, Table& table, const std::vector<Pole>& pole)
{
    // Properties are set in the order of the list. When a column is missing or a setter throws,
    // those before it keep their new values and the rest are not touched.
    for (const auto& [property, column] : pole)
        Nastav(element, property, Hodnota(table.FieldByName(column)));
}

using K = forest::plan::ElementKind;

/// The values of a species without a row in the proposal view `tabulka`: none, 0 for numbers.
void BezNavrhu(TElement& drevina, std::string_view tabulka)
{
    // Chooses its rows by the same test as PoleDruhu, so a species without a proposal has exactly
    // those properties reset that a proposal row would have filled. The two conditions have to
    // change together.
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(K::Species))
        if (!row->property.empty() && forest::plan::TableOf(row->rur97) == tabulka)
            Nastav(drevina, row->property, row->type == forest::plan::ValueType::Text ? "" : "0");
}

/// The columns of a kind's rows that the set keeps in `tabulka`, as the table of the plan's attributes names them
/// and in its order. A column's type says how it is read, so the rows need nothing more.
std::vector<Pole> PoleDruhu(K kind, std::string_view tabulka)
{
    std::vector<Pole> pole;
    // Attributes without a model property, or kept in another table, are passed over. For species
    // this splits one list of attributes by table: the species' own, "NAVRH" and "TEZOB" are each
    // read at a different moment from a different row.
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
        if (!row->property.empty() && forest::plan::TableOf(row->rur97) == tabulka)
            // The column ends where the row's name does; the rows live as long as the program.
            pole.emplace_back(row->property.c_str(), forest::plan::ColumnOf(row->rur97).data());
    return pole;
}

/// The kind's columns in its own table.
std::vector<Pole> PoleDruhu(K kind)
{
    return PoleDruhu(kind, forest::plan::Rur97Table(kind));
}

/// The set's column of a kind's property ("Druh_poskozeni").
const char* SloupecVlastnosti(K kind, std::string_view property)
{
    const forest::plan::PlanAttribute* row = forest::plan::FindByProperty(kind, property);
    // A property missing from the plan's attributes gives an empty name and not a null pointer,
    // from which no string could be built.
    return row ? forest::plan::ColumnOf(row->rur97).data() : "";
}

/// Leaves out the columns of the properties the reader fills in its own way.
std::vector<Pole> Bez(std::vector<Pole> pole, std::initializer_list<std::string_view> vlastnosti)
{
    // Names are compared as text, because equal names need not share one pointer. The list came in
    // by value, so the caller's own stays whole.
    std::erase_if(pole, [&](const Pole& p) {
        return std::find(vlastnosti.begin(), vlastnosti.end(), std::string_view(p.first)) != vlastnosti.end();
    });
    return pole;
}

/// The office that areas name goes in through the property that follows the territories' switch: it tells a
/// municipal office's code from a forest office's.
std::vector<Pole> UradPodlePrepinace(std::vector<Pole> pole)
{
    // Only the target property changes; the column and the place in the list stay, so whatever is
    // listed before the office is still set before it. Lists without that property come back as
    // they were.
    for (Pole& p : pole)
        if (std::string_view(p.first) == "LLES_URAD")
            p.first = "LES_URAD";
    return pole;
}

// One reading of a compartment. It holds no position of its own: the methods read whatever row the
// tables of the set stand on, so each may be called only from the loop that has placed its table,
// and must not move a table that an outer loop is still walking.
class Cteni
{
public:
    Cteni(TOvr& modul, forest::TextovyPrvek* prubeh) : m_modul(modul), m_prubeh(prubeh) {}

    TOddeleni* Oddeleni();

private:
    void Ukaz(const std::string& text) { forest::NastavTextAObnov(text, m_prubeh); }
    void Porost(TPorost& porost);
    void Kategorie(TPorost& porost);
    void Bezlesi(TPorost& porost);
    void Skupina(TPorost& porost);
    void Etaz(TPorostniSkupina& skupina);
    void Drevina(TEtaz& etaz);
    void Tezby(TElement& drevina);
    void Poskozeni(TElement& drevina);
    void JinePozemky(TPorost& porost);
    void Ostatni(TPorost& porost);

    // Referred to and not owned: the set has to stay open for the whole reading, and its tables
    // are left moved afterwards.
    TOvr& m_modul;
    forest::TextovyPrvek* m_prubeh;
};

// Reads the compartment and gives it to the caller, who then owns it. The order matters: the
// stands come first, then the tables and the model go back to their first items, and last come the
// lands that hang on the first stand.
TOddeleni* Cteni::Oddeleni()
{
    Ukaz("V NactiOddeleni_db ");
    // This table is never moved here. The compartment read is the one on its current row, so the
    // caller chooses it beforehand.
    Table& odd = m_modul.TB_ODD;
    // Held by the smart pointer until the release at the end, so an exception from any level below
    // does not leave a half-built tree behind.
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    const std::string cislo = Cislo(odd, "ODD");
    oddeleni->SetName(cislo);
    Vazby(*oddeleni, odd);
    Nastav(*oddeleni, "ODD", cislo);
    Ukaz("Za NactiPolozkyOddeleni_db " + cislo);

    TDilecMN& dilce = *oddeleni->GetDilecMN();
    Table& dl = m_modul.TB_DL;
    for (dl.First(); !dl.Eof(); dl.Next())
    {
        // The pattern used on most levels: the set is asked for a new element by name and its
        // current element is then taken. Null there means that none was added, as for a
        // designation the set already has.
        dilce.SetNovyPrvek(Text(dl, "DIL"));
        auto* dilec = dynamic_cast<TDilec*>(dilce.GetAktualniPrvek());
        // A part without an element is skipped without a message, and its stands are not read. A
        // refused stand below is reported.
        if (dilec == nullptr)
            continue;
        Vazby(*dilec, dl);
        Nastav(*dilec, "DIL", Text(dl, "DIL"));
        Ukaz("Za NactiPolozkyDilce_db " + CeleOznaceni(*dilec));
        Table& por = m_modul.TB_Porost;
        for (por.First(); !por.Eof(); por.Next())
        {
            TPorostMN& porosty = *dilec->GetPorostMN();
            porosty.SetNovyPrvek(Text(por, "POR"));
            auto* porost = dynamic_cast<TPorost*>(porosty.GetAktualniPrvek());
            if (porost == nullptr)
            {
                Zprava(CeleOznaceni(*dilec) + " vyskytuje se duplicitní označení porostu.");
                continue;
            }
            Porost(*porost);
            Ukaz("Za NactiPolozkyPorostu_db " + CeleOznaceni(*dilec));
        }
    }
    // The loops have run both tables past their last row; they are put back so that they stand on
    // a row again, as the model does after the next call.
    m_modul.TB_DL.First();
    m_modul.TB_Porost.First();
    // By now the current elements are the last ones added, or none after a refused duplicate. The
    // lookup below goes by the current part and stand, so without this step the other lands would
    // land on the wrong stand or be lost.
    oddeleni->NastavPrvniPrvky();
    // Other land and other areas are kept per compartment; the model holds them on its first stand.
    if (auto* dilec = dynamic_cast<TDilec*>(dilce.GetAktualniPrvek()))
        if (auto* porost = dynamic_cast<TPorost*>(dilec->GetPorostMN()->GetAktualniPrvek()))
        {
            JinePozemky(*porost);
            Ostatni(*porost);
        }
    return oddeleni.release();
}

void Cteni::Porost(TPorost& porost)
{
    Table& por = m_modul.TB_Porost;
    Vazby(porost, por);
    Pole_(porost, por, PoleDruhu(K::Stand));
    if (TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN())
    {
        const std::int64_t prvni = por.FieldByName("ORG_UROVEN1").AsInteger();
        const std::int64_t druha = por.FieldByName("ORG_UROVEN2").AsInteger();
        // Levels 3 and 0 give the single element "3". Levels 0 and 5 give "0" and then "5", so the
        // second level keeps its second place even when the first is unset. With neither above
        // zero the stand gets no elements at all.
        if (prvni > 0 || druha > 0)
            for (const std::int64_t kod : {prvni, druha})
            {
                if (kod == druha && (kod <= 0 || (kod == prvni && prvni > 0)))
                    break; // an unset or repeated second level has no element of its own
                urovne->SetNovyPrvek(std::to_string(kod));
                if (auto* uroven = dynamic_cast<TOrg_Uroven*>(urovne->GetAktualniPrvek()))
                    uroven->SetORG_UROVEN(static_cast<std::int32_t>(kod));
            }
    }
    Table& pozn = m_modul.TB_POR_POZN;
    // Each row of the notes table becomes one string of the stand's text, in the table's order.
    if (TStringListElement* text = porost.GetPOR_TEXT())
        for (pozn.First(); !pozn.Eof(); pozn.Next())
            text->AddString(Text(pozn, "POZNAMKA"));
    Kategorie(porost);
    Bezlesi(porost);
    Skupina(porost);
}

void Cteni::Kategorie(TPorost& porost)
{
    TKategorie1MN* kategorie = porost.GetKategorie1MN();
    if (kategorie == nullptr)
        return;
    Table& prekryv = m_modul.TB_PREKRYV;
    // The row loop is shared; the callbacks supply the element's name, the message for a
    // duplicate, and the filling of a new element. The last one reads `prekryv` directly, so it
    // counts on the table still standing on the row being added.
    RadkyDoMnoziny(
        *kategorie, prekryv, [](Table& radek) { return Text(radek, "Ktg_str"); },
        [&](const std::string& kod) {
            return CeleOznaceni(porost) + " KTG:\"" + kod + "\" vyskytuje se duplicitní označení kategorie v překryvu.";
        },
        [&](TElement& prvek, const std::string& kod) {
            Vazby(prvek, prekryv);
            Nastav(prvek, "KATEGORIE", kod);
        },
        "Chyba při načítání kategorie : ");
}

void Cteni::Bezlesi(TPorost& porost)
{
    Table& bzl = m_modul.Tb_BZL;
    // The qualification is needed: inside the class the plain name would find this very method and
    // not the shared function.
    cteni::Bezlesi(porost, bzl, [&](TElement& bezlesi, const std::string& cislo, const std::string& jmeno) {
        Vazby(bezlesi, bzl);
        // The number, with a letter where it repeats, is the land's designation, given below.
        Pole_(bezlesi, bzl, Bez(UradPodlePrepinace(PoleDruhu(K::NonForest)), {"BZL"}));
        // Comes after the columns, so that nothing read from the row replaces the designation.
        cteni::OznacBezlesi(bezlesi, cislo, jmeno);
    });
}

void Cteni::Skupina(TPorost& porost)
{
    TLesniMnozina* set = porost.GetPorostniSkupinaMN();
    if (set == nullptr)
        return;
    Table& ps = m_modul.TB_SK;
    for (ps.First(); !ps.Eof(); ps.Next())
    {
        set->SetNovyPrvek(Text(ps, "PSK"));
        auto* skupina = dynamic_cast<TPorostniSkupina*>(set->GetAktualniPrvek());
        if (skupina == nullptr)
        {
            // The row is dropped together with its note, storeys and species, since there is no
            // element to hang them on.
            Zprava(CeleOznaceni(porost) + " vyskytuje se duplicitní označení porostní skupiny.");
            continue;
        }
        Vazby(*skupina, ps);
        std::vector<Pole> pole = UradPodlePrepinace(PoleDruhu(K::StandGroup));
        // A group's area goes in through the property that refuses an area the group cannot take.
        for (Pole& p : pole)
            if (std::string_view(p.first) == "Plocha")
                p.first = "PSK_P";
        Pole_(*skupina, ps, pole);
        Table& pozn = m_modul.TB_PS_POZN;
        // Only the first note row of a group is used, unlike a stand, whose rows are all added.
        // Being at the end right after First means there is no note, and the text is then set
        // empty.
        pozn.First();
        Nastav(*skupina, "PSK_TEXT", pozn.Eof() ? std::string() : Text(pozn, "Poznamka"));
        Etaz(*skupina);
    }
}

void Cteni::Etaz(TPorostniSkupina& skupina)
{
    TLesniMnozina* set = skupina.GetEtazMN();
    if (set == nullptr)
        return;
    Table& et = m_modul.TB_ETAZ;
    for (et.First(); !et.Eof(); et.Next())
    {
        // Runs for each storey row, after the storey table has moved to it and before any of the
        // proposal views below is read. It has to stay between the two.
        m_modul.NastavRozsahyNavrhu();
        set->SetNovyPrvek(Text(et, "ETAZ"));
        auto* etaz = dynamic_cast<TEtaz*>(set->GetAktualniPrvek());
        if (etaz == nullptr)
            continue; // a repeated storey designation: the row has no element to fill
        Vazby(*etaz, et);
        Pole_(*etaz, et, PoleDruhu(K::Storey));
        // Copies one proposal of the storey from the first row of its view: area, urgency and a
        // third value whose column differs by view. `cislo` matters only for an empty view, where
        // it decides whether the third property becomes "0" or empty text. Resetting them
        // explicitly keeps a storey without a proposal from showing leftover values.
        const auto navrh = [&](Table& view, const char* plocha, const char* nal, const char* treti, const char* sloupec,
                               bool cislo) {
            view.First();
            if (view.Eof())
            {
                Nastav(*etaz, plocha, "0");
                Nastav(*etaz, nal, "");
                Nastav(*etaz, treti, cislo ? "0" : "");
                return;
            }
            Nastav(*etaz, plocha, Hodnota(view.FieldByName("N_Plocha")));
            Nastav(*etaz, nal, Hodnota(view.FieldByName("N_Nalehavost")));
            Nastav(*etaz, treti, Hodnota(view.FieldByName(sloupec)));
        };
        // The last two views are searched again for each species in Tezby. That search starts from
        // the first row, so the position left here does not matter.
        navrh(m_modul.TB_Pror, "PRO_P", "PRO_NAL", "PRO_POC", "Pocet_Zasahu", true);
        navrh(m_modul.TB_NAVRH, "TV_P", "TV_NAL", "TV_POC", "Pocet_Zasahu", true);
        navrh(m_modul.TB_TEZOB, "TO_P", "TO_NAL", "TO_DUVOD", "Duvod", false);

        if (TLesniMnozina* zalesneni = etaz->GetZalesneniMN())
        {
            Table& zal = m_modul.TB_ZAL;
            RadkyDoMnoziny(
                *zalesneni, zal, [](Table& radek) { return Text(radek, "N_Zkratka_Dreviny"); },
                [&](const std::string&) { return CeleOznaceni(*etaz) + " vyskytuje se duplicitní drevina k zalesnění."; },
                [&](TElement& prvek, const std::string&) {
                    Pole_(prvek, zal, PoleDruhu(K::Afforestation));
                },
                "Chyba při načítání zalesnění : ");
        }
        Table& dr = m_modul.TB_DR;
        // Drevina takes its values from the row this loop stands on, so it must not move the
        // table.
        for (dr.First(); !dr.Eof(); dr.Next())
            Drevina(*etaz);
    }
}

// Adds the species of the current row to the storey, settling repeated codes first, then fills its
// own columns, fellings and damage. The columns must come before the fellings, which are looked up
// by the code just stored in the element.
void Cteni::Drevina(TEtaz& etaz)
{
    TLesniMnozina* set = etaz.GetDrevinaMN();
    if (set == nullptr)
        return;
    Table& dr = m_modul.TB_DR;
    const std::string kod = Text(dr, "DR_ZKR");
    set->SetNovyPrvek(kod);
    if (set->GetAktualniPrvek() == nullptr)
    {
        // The code is already taken. Two rows of one species are legitimate when one of them is
        // dead wood, marked by PROC_SOUS 100, and the dead one then carries an "s" after its code.
        // `novy` records whether the current row has got an element of its own.
        bool novy = false;
        // Makes the element already holding the code current, so that its own PROC_SOUS can be
        // checked.
        set->SetJmenoAktualnihoPrvku(kod);
        TElement* pritomny = set->GetAktualniPrvek();
        if (pritomny != nullptr && Cti(*pritomny, "PROC_SOUS") == "100")
        {
            // The dead row came first: for "SM" with 100 followed by "SM" with 0, the present
            // element takes the name built from "SMs", which frees plain "SM" for the row being
            // read.
            pritomny->SetName(set->CeleJmeno(Cti(*pritomny, "DR_ZKR") + "s DREV"));
            set->SetNovyPrvek(kod);
            novy = set->GetAktualniPrvek() != nullptr;
        }
        // The dead row came second: for "SM" with 0 followed by "SM" with 100, the present element
        // keeps its name and the new one is called "SMs".
        if (dr.FieldByName("PROC_SOUS").AsInteger() == 100)
        {
            set->SetNovyPrvek(kod + "s");
            novy = set->GetAktualniPrvek() != nullptr;
        }
        // A code that repeats without dead wood gets an element of its own rather than overwriting the first row.
        if (!novy)
            set->SetNovyPrvekVzdy(kod);
    }
    TElement* drevina = set->GetAktualniPrvek();
    if (drevina == nullptr)
    {
        Zprava(CeleOznaceni(etaz) + " vyskytuje se duplicitní drevina.");
        return;
    }
    // A bad value costs the remaining columns of this species and a message, not the whole
    // compartment. What was set before it stays, and the fellings and damage are still read.
    try
    {
        Vazby(*drevina, dr);
        Pole_(*drevina, dr, PoleDruhu(K::Species));
    }
    catch (const std::exception&)
    {
        Zprava("Chyba při načítání dřeviny : " + CeleOznaceni(*drevina));
    }
    Tezby(*drevina);
    Poskozeni(*drevina);
}

/// The proposal row of the tree code in a view, searched from its first row with exact case.
bool Najdi(Table& view, const std::string& kod)
{
    // Besides its answer this leaves the view on the row found, and the callers read their columns
    // from there. After a miss the view stands at its end.
    for (view.First(); !view.Eof(); view.Next())
        if (Text(view, "N_Zkratka_Dreviny") == kod)
            return true;
    return false;
}

void Cteni::Tezby(TElement& drevina)
{
    // The code comes from the property and not from the element's name, which may carry the "s" of
    // dead wood that the proposal rows do not have.
    const std::string kod = Cti(drevina, "DR_ZKR");
    Table& tv = m_modul.TB_NAVRH;
    // A species missing from this view is ordinary and passes without a message; its values are
    // only reset.
    if (!tv.IsEmpty() && Najdi(tv, kod))
    {
        try
        {
            Pole_(drevina, tv, PoleDruhu(K::Species, "NAVRH"));
        }
        catch (const std::exception&)
        {
            Zprava("Chyba při načítání těžby výchovné : " + CeleOznaceni(drevina));
        }
    }
    else
        BezNavrhu(drevina, "NAVRH");
    Table& to = m_modul.TB_TEZOB;
    // Three outcomes: an empty view resets the values quietly, a matching row fills them, and a
    // view with rows but none for this species is reported as an inconsistency before the values
    // are reset.
    if (!to.IsEmpty())
    {
        if (Najdi(to, kod))
        {
            try
            {
                Pole_(drevina, to, PoleDruhu(K::Species, "TEZOB"));
                Nastav(drevina, "DR_TVYB", "0");
            }
            catch (const std::exception&)
            {
                Zprava("Chyba při načítání těžby obnovní : " + CeleOznaceni(drevina));
            }
            // Leaves before the reset below, which would wipe the values just read. This also
            // holds after a failed read, where the columns set so far are kept.
            return;
        }
        Zprava(CeleOznaceni(drevina) + "chybí v TO dřevina . Zruš TO a navrhni jej znovu.");
    }
    BezNavrhu(drevina, "TEZOB");
    // A set has no selection felling of a species.
    Nastav(drevina, "DR_TVYB", "0");
}

void Cteni::Poskozeni(TElement& drevina)
{
    // The species is known here only as a general element, so its damage set is found by property
    // name. An element without such a set is left alone.
    auto* set = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(&drevina, "PoskozeniMN"));
    if (set == nullptr)
        return;
    Table& posk = m_modul.Tb_Poskoz;
    RadkyDoMnoziny(
        *set, posk, [](Table& radek) { return Text(radek, SloupecVlastnosti(K::Damage, "POSKOZ_D")); },
        [&](const std::string&) { return CeleOznaceni(drevina) + " vyskytuje se duplicitní označení poškození."; },
        [&](TElement& prvek, const std::string&) {
            // Damage rows do not go through Vazby like most other rows: RId is set to zero and the
            // link is taken from the row's own column.
            Nastav(prvek, "RId", "0");
            Nastav(prvek, "Vazba", Cislo(posk, "Vazba"));
            Pole_(prvek, posk, PoleDruhu(K::Damage));
        },
        "Chyba při načítání poškození : ");
}

void Cteni::JinePozemky(TPorost& porost)
{
    TLesniMnozina* set = porost.GetJinyPozemekMN();
    if (set == nullptr)
        return;
    Table& jine = m_modul.Tb_jine;
    for (jine.First(); !jine.Eof(); jine.Next())
    {
        // Unlike in Ostatni, the element is added unconditionally, so rows repeating a JP number
        // each keep an element of their own.
        set->SetNovyPrvekVzdy(Cislo(jine, "JP"));
        TElement* prvek = set->GetAktualniPrvek();
        if (prvek == nullptr)
            continue;
        Ukaz("Za jinypozemek " + CeleOznaceni(*prvek));
        try
        {
            Vazby(*prvek, jine);
            Pole_(*prvek, jine, UradPodlePrepinace(PoleDruhu(K::OtherLand)));
        }
        catch (const std::exception&)
        {
            Zprava("Chyba při načítání jiného pozemku : " + CeleOznaceni(*prvek));
        }
        // Stands outside the try block, so the category is set even when some column of the row
        // failed. Elements that are not forest elements, or have no category set, go without.
        if (auto* lesni = dynamic_cast<TLesniPrvek*>(prvek); lesni != nullptr && lesni->GetKategorie1MN() != nullptr)
            lesni->GetKategorie1MN()->SetNovaKategorieVcetnePrekryvu(Text(jine, "Kategorie"));
    }
}

void Cteni::Ostatni(TPorost& porost)
{
    TLesniMnozina* set = porost.GetOstatniMN();
    if (set == nullptr)
        return;
    Table& ost = m_modul.Tb_ost;
    for (ost.First(); !ost.Eof(); ost.Next())
    {
        Ukaz("Pred ostatni ");
        set->SetNovyPrvek(Cislo(ost, "OST"));
        TElement* prvek = set->GetAktualniPrvek();
        // A repeated OST number adds no element, and the row is passed over without a message.
        if (prvek == nullptr)
            continue;
        Ukaz("Za Ostatni " + CeleOznaceni(*prvek));
        try
        {
            Vazby(*prvek, ost);
            Pole_(*prvek, ost, UradPodlePrepinace(PoleDruhu(K::OtherArea)));
        }
        catch (const std::exception&)
        {
            Zprava("Chyba při načítání ostatní plochy : " + CeleOznaceni(*prvek));
        }
    }
}

} // namespace

// Gives the code lists pointers to tables that remain the set's property, so the set has to
// outlive their use.
void NastavCiselnik_db(tciselnik& ciselnik, TOvr& modul)
{
    const std::pair<const char*, Table*> tabulky[] = {
        {"Tb_HS", &modul.TB_HS},           {"tb_Majetky", &modul.TB_Majetky}, {"tb_Katastry", &modul.Tb_katastry},
        {"tb_OLH", &modul.TB_OLH},         {"Tb_OrgUr1", &modul.TB_OrgUr1},   {"Tb_OrgUr2", &modul.TB_OrgUr2},
        {"TB_Mel_Drev", &modul.TB_MEL_DREV},
    };
    for (const auto& [property, table] : tabulky)
        ciselnik.SetTable(property, table);
    // Several properties may share one table: the 98 and 99 variants of tb_LeOb and tb_imise each
    // get the same one.
    const std::pair<const char*, const char*> obecne[] = {
        {"Tb_LT", "CIS_LT"},         {"Tb_SLT", "Cis_SLT"},       {"Tb_Ktg", "KATEGORI"},
        {"tb_nal", "CIS_NALE"},      {"tb_tvar", "TVAR"},         {"tb_HZ", "ZPUSOB"},
        {"tb_ZJZ", "CIS_ZJZ"},       {"tb_ZVL_Stat", "ZVL_STAT"}, {"tb_Druh_vla", "DRUH_VLA"},
        {"Tb_PaOh", "CIS_PAOH"},     {"tb_LeOb98", "CIS_LEOB"},   {"tb_LeOb99", "CIS_LEOB"},
        {"tb_sdr_por", "SDR_POR"},   {"tb_Druh_poz", "DRUH_POZ"}, {"tb_Pot_vla", "POT_VLA"},
        {"tb_TeTy1", "CIS_TETY"},    {"tb_LDU", "CIS_LDU"},       {"tb_Kval_P", "KVAL_P"},
        {"tb_Duv_tezb", "DUV_TEZB"}, {"tb_Druh_Zal", "DRUH_ZAL"}, {"tb_Dan", "CIS_DAN"},
        {"tb_genKl", "GEN_KLAS"},    {"tb_imise98", "IMISE"},     {"tb_imise99", "IMISE"},
        {"Tb_puvod", "PUVOD_DR"},    {"tb_posk", "CISPOSK1"},     {"tb_DrevCis", "CIS_DREV"},
        {"TB_Cis_Jine", "Cis_jine"}, {"TB_Cis_Bezl", "CIS_BEZL"}, {"TB_Zp_TEZBY", "ZP_TEZBY"},
    };
    // A code list missing from the program's folder (said when the set opened) is left out.
    for (const auto& [property, name] : obecne)
    {
        Table& table = modul.Ciselnik(name);
        // A closed table is passed as null, so the property is set in either case and cannot keep
        // a table from an earlier set.
        ciselnik.SetTable(property, table.Active() ? &table : nullptr);
    }
}

void NactiLHC_db(TLHC& hlavicka, TOvr& modul)
{
    Table& lhc = modul.Tb_LHC;
    // The header's columns in the plan table's order; the felling cut and the ones after it are the numbers a set
    // may lack.
    const forest::plan::PlanAttribute* prvniCislo = forest::plan::FindByProperty(K::Unit, "ETAT_TO");
    // Also serves as the sign that ETAT_TO has been reached: once it holds a row, each later one
    // with a property and a column joins it. The order of the plan's attributes thus decides the
    // treatment, and a row moved across ETAT_TO changes from being read singly to being read with
    // the group.
    std::vector<const forest::plan::PlanAttribute*> cisla;
    for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(K::Unit))
    {
        if (row->property.empty() || row->rur97.empty())
            continue;
        if (row == prvniCislo || !cisla.empty())
        {
            cisla.push_back(row);
            continue;
        }
        const std::string_view sloupec = forest::plan::ColumnOf(row->rur97);
        // Read outside any try block: a failure in one of these columns ends the loading of the
        // header, unlike the numbers below.
        const std::string value =
            row->type == forest::plan::ValueType::Integer ? Cislo(lhc, sloupec) : Text(lhc, sloupec);
        // A set that does not say where its data come from was made by this program's Rur97 edition.
        if (row->property == "PUVOD_DAT")
            Nastav(hlavicka, row->property, value.empty() || value == "0" ? "RUR 97" : value);
        else
            Nastav(hlavicka, row->property, value);
    }
    // A set that lacks one of the numbers gets -1 in all of them: the cuts are unknown, not none.
    std::vector<std::string> values;
    // The values are collected before any is written, so the header never mixes real numbers with
    // unknown ones. If the third of three columns fails after "5" and "7" were read, those two are
    // discarded and all three become "-1".
    try
    {
        for (const forest::plan::PlanAttribute* row : cisla)
            values.push_back(Cislo(lhc, forest::plan::ColumnOf(row->rur97)));
    }
    catch (const std::exception&)
    {
        values.assign(cisla.size(), "-1");
    }
    // Both paths above leave as many values as there are rows, so one index serves both lists.
    for (std::size_t i = 0; i < cisla.size(); ++i)
        Nastav(hlavicka, cisla[i]->property, values[i]);
}

TOddeleni* NactiOddeleni_db(TOvr& modul, forest::TextovyPrvek* prubeh)
{
    // The reader lives just for this call; the compartment it returns belongs to the caller.
    return Cteni(modul, prubeh).Oddeleni();
}

} // namespace forest_sources
