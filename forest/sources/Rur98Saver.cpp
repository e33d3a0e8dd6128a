#include "forest/sources/Rur98Saver.h"

#include "forest/codelists/ForestEnvironment.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/Rur98Layout.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetSaving.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace forest_sources {

namespace {

namespace rur98 = forest_sources::rur98;
namespace plan = forest::plan;
using platform::db::DataSetState;
using platform::db::Table;

std::string Cti(TElement& element, std::string_view property)
{
    return GetPropStringByName(&element, property);
}

/// A numeric property as a number, whatever decimal separator its text form uses.
double Realne(TElement& element, std::string_view property)
{
    const kernel::PropertyList& list = kernel::PropertiesOf(element.ClassType());
    const int index = list.IndexOf(property);
    if (index < 0)
        return 0;
    const kernel::PropValue value = kernel::ReadValue(element, *list.At(index));
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*whole);
    return 0;
}

bool Ano(TElement& element, std::string_view property)
{
    return platform::SameAsciiText(Cti(element, property), "True");
}

std::string BezMezer(std::string_view text)
{
    std::string result;
    for (const char c : text)
        if (c != ' ')
            result += c;
    return result;
}

std::string JenCislice(std::string_view text)
{
    std::string result;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            result += c;
    return result;
}

/// The digits of a text, "0" when it has none.
std::string JenCisliceNeboNula(std::string_view text)
{
    const std::string digits = JenCislice(text);
    return digits.empty() ? "0" : digits;
}

double NaSetiny(double value)
{
    return std::round(value * 100) / 100;
}

bool Nula3(double value)
{
    return std::fabs(value) < 0.0005;
}

/// Why a row was refused, in the user's words where the table layer says which value of which column.
std::string Pricina(const std::exception& failure)
{
    if (const auto* value = dynamic_cast<const platform::db::InvalidValue*>(&failure))
        return "sloupec " + value->Field() + " nepřijme hodnotu \"" + value->Value() + "\"";
    return kernel::SayError(failure);
}

void Uloz(Table& table)
{
    table.Post();
    table.FlushBuffers();
}

/// The rows appended for one compartment, to take them out again when its saving fails.
struct Pridany
{
    Table* table;
    std::string sloupec;
    platform::db::Value hodnota;
};

class Ukladani
{
public:
    // A save through copies drops the copies whole when a compartment fails: its rows need no list for that.
    Ukladani(TOvr98& modul, forest::TextovyPrvek* prubeh)
        : m_modul(modul), m_prubeh(prubeh), m_zapamatovat(modul.Ukladani == nullptr)
    {
    }

    void Oddeleni(TOddeleni& oddeleni);
    void Odstran();

private:
    bool Povoleno(rur98::Edition edition) const { return rur98::EditionOn(edition, m_modul); }

    /// One column a writer fills from a property: the table's field and the class's property.
    struct Plan
    {
        platform::db::Field* field;
        const kernel::PropInfo* property;
        bool text;
    };

    /**
     * Writes every column of the layout that is written from a property, except the link columns and those named
     * in `jinak`. Optional and edition columns are written only when the table has them and they are on. Which
     * field takes which property is worked out once per table, element class and layout for the compartment.
     */
    void Sloupce(TElement& element, Table& table, const std::string& layoutName,
                 std::initializer_list<std::string_view> jinak = {})
    {
        const auto key = std::make_tuple(&table, &element.ClassType(), layoutName);
        auto found = m_plany.find(key);
        if (found == m_plany.end())
            found = m_plany.emplace(key, Naplanuj(element, table, layoutName, jinak)).first;
        for (const Plan& plan : found->second)
        {
            const kernel::PropValue value = kernel::ReadValue(element, *plan.property);
            if (const auto* real = std::get_if<double>(&value))
                plan.field->SetAsFloat(*real);
            else if (const auto* whole = std::get_if<std::int64_t>(&value))
                plan.field->SetAsInteger(*whole);
            else if (const auto* text = std::get_if<std::string>(&value))
                plan.field->SetAsString(plan.text ? *text : std::string(platform::Trim(*text, " ")));
        }
    }

    std::vector<Plan> Naplanuj(TElement& element, Table& table, const std::string& layoutName,
                               std::initializer_list<std::string_view> jinak)
    {
        std::vector<Plan> plan;
        const kernel::PropertyList& list = kernel::PropertiesOf(element.ClassType());
        for (const rur98::Column& column : rur98::Table(layoutName).columns)
        {
            if ((column.use & rur98::kWrite) == 0 || column.property.empty() || column.property == "RId" ||
                column.property == "Vazba" || !Povoleno(column.edition))
                continue;
            bool vlastni = false;
            for (std::string_view name : jinak)
                vlastni = vlastni || platform::SameAsciiText(name, column.name);
            if (vlastni)
                continue;
            platform::db::Field* field = table.FindField(column.name);
            // A column of one layout only is missing from a table of the other: a set of the layout before 2011
            // has no storey share (PODIL_ET), whichever layout the unit was read from.
            if (field == nullptr && (column.optional || column.layouts != rur98::InLayouts::Both))
                continue;
            if (field == nullptr)
                field = &table.FieldByName(column.name);
            const int index = list.IndexOf(column.property);
            // A property the element's class does not publish leaves the column as it is.
            if (index < 0)
                continue;
            plan.push_back({field, list.At(index), column.kind == rur98::ColumnKind::Text});
        }
        return plan;
    }

    /// A progress text on the control of the compartment's forest unit (none outside a unit); the pending window
    /// messages run in either case.
    void Prubeh(const std::string& text) { forest::NastavTextAObnov(text, m_prubeh); }

    void Zapamatuj(Table& table, const char* sloupec = "ID")
    {
        if (m_zapamatovat)
            m_pridane.push_back({&table, sloupec, table.FieldByName(sloupec).AsValue()});
    }

    void Dilec(TElement& dilec);
    void Porost(TPorost& porost);
    void Text(Table& table, const std::string& text, bool porostni);
    void Neporostni(TPorost& porost, TLesniMnozina* set, Table& table, void (TOvr98::*novy)(), const char* prefix,
                    const char* layout);
    void Skupina(TElement& skupina);
    void Etaz(TEtaz& etaz);
    void Drevina(TEtaz& etaz, TElement& drevina);
    void Navrh(TEtaz& etaz, TElement& drevina, bool tezba);

    TOvr98& m_modul;
    forest::TextovyPrvek* m_prubeh;
    bool m_zapamatovat;
    std::vector<Pridany> m_pridane;
    std::map<std::tuple<const Table*, const kernel::ElementClass*, std::string>, std::vector<Plan>> m_plany;
};

template <class Fn> void KazdyPrvek(TLesniMnozina* set, Fn fn)
{
    if (set == nullptr)
        return;
    for (int i = 0; i < set->ElementsCount(); ++i)
    {
        TElement* element = set->Get(i);
        if (set->GetTridaPrvku() == nullptr || element->InheritsFrom(*set->GetTridaPrvku()))
            fn(*element);
    }
}

void Ukladani::Oddeleni(TOddeleni& oddeleni)
{
    const std::string cislo = Cti(oddeleni, "ODD");
    Prubeh("Pred uloz polozky " + cislo);
    Table& odd = m_modul.TB_ODD;
    m_modul.NovyRadekOddeleni();
    Zapamatuj(odd);
    SetPropStringByName(&oddeleni, "RId", odd.FieldByName("ID").AsString());
    SetPropStringByName(&oddeleni, "Vazba", odd.FieldByName("VAZBA").AsString());
    odd.FieldByName("ODD").SetAsString(Cti(oddeleni, "ODD"));
    SetPropStringByName(&oddeleni, "Puvodni_oznaceni", Cti(oddeleni, "ODD"));
    Uloz(odd);
    Prubeh("Za uloz polozky " + cislo);
    KazdyPrvek(oddeleni.GetDilecMN(), [&](TElement& dilec) {
        const std::string oznaceni = cislo + Cti(dilec, "DIL");
        Prubeh("Pred uloz dilec  " + oznaceni);
        Dilec(dilec);
        Prubeh("Za uloz dilec  " + oznaceni);
    });
}

void Ukladani::Dilec(TElement& dilec)
{
    Table& dl = m_modul.TB_DL;
    m_modul.NovyRadekDilec();
    Zapamatuj(dl);
    dl.FieldByName("DIL").SetAsString(Cti(dilec, "DIL"));
    SetPropStringByName(&dilec, "Puvodni_oznaceni", Cti(dilec, "DIL"));
    Uloz(dl);
    if (auto* typed = dynamic_cast<TDilec*>(&dilec))
        KazdyPrvek(typed->GetPorostMN(), [this](TElement& porost) {
            if (auto* stand = dynamic_cast<TPorost*>(&porost))
            {
                Prubeh("Pred uloz porost  " + Cti(*stand, "CeleOznaceni"));
                Porost(*stand);
            }
        });
}

void Ukladani::Porost(TPorost& porost)
{
    Table& por = m_modul.TB_Porost;
    m_modul.NovyRadekPorost();
    Zapamatuj(por);
    const std::string statut = rur98::ColumnOfProperty(plan::ElementKind::Stand, "ZVL_STATUT");
    const std::string olh = rur98::ColumnOfProperty(plan::ElementKind::Stand, "OLH_98");
    const std::string podoblast = rur98::ColumnOfProperty(plan::ElementKind::Stand, "LES_PODOBL");
    Sloupce(porost, por, "POROST", {statut, olh, podoblast});
    // The sub-region as the stand was given it: the model's code pads a one-character one with a blank.
    por.FieldByName(podoblast).SetAsString(porost.ZadanaLES_PODOBL());
    SetPropStringByName(&porost, "Puvodni_oznaceni", Cti(porost, "POR"));
    if (TKategorie1MN* kategorie = porost.GetKategorie1MN())
        por.FieldByName("KATEGORIE").SetAsString(Cti(*kategorie, "KATEGORIEint"));
    // The column holds the status's code without blanks and the manager's number alone.
    por.FieldByName(statut).SetAsString(BezMezer(Cti(porost, "ZVL_STATUT")));
    // A text column: a stand that names no manager keeps it empty, not "0", which would read back as a code.
    por.FieldByName(olh).SetAsString(JenCislice(Cti(porost, "OLH_98")));
    if (TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN())
        for (int i = 0; i < 3 && i < urovne->ElementsCount(); ++i)
        {
            auto* uroven = dynamic_cast<TOrg_Uroven*>(urovne->Get(i));
            platform::db::Field* sloupec = por.FindField("ORG_UROVEN" + std::to_string(i + 1));
            if (uroven != nullptr && sloupec != nullptr)
                sloupec->SetAsInteger(uroven->GetORG_UROVEN());
        }
    Uloz(por);
    Text(m_modul.TB_POR_POZN, Cti(porost, "POR_TEXT_Vse"), true);

    KazdyPrvek(porost.GetKategorie1MN(), [this](TElement& kategorie) {
        Table& prekryv = m_modul.TB_PREKRYV1;
        m_modul.NovyRadekPrekryvu();
        Zapamatuj(prekryv);
        prekryv.FieldByName("KTG_STR").SetAsString(Cti(kategorie, "KATEGORIE"));
        SetPropStringByName(&kategorie, "Puvodni_oznaceni", Cti(kategorie, "KATEGORIE"));
        Uloz(prekryv);
    });
    KazdyPrvek(porost.GetZvlStMN(), [this](TElement& status) {
        Table& zvl = m_modul.Tb_ZvlSt;
        m_modul.NovyRadekZvlSt();
        Zapamatuj(zvl);
        const std::string hodnota = Cti(status, "ZVL_STATUT");
        zvl.FieldByName("ZVL_STATUT").SetAsString(hodnota);
        if (platform::db::Field* cislo = zvl.FindField("IZVL_STAT"))
            cislo->SetAsString(JenCisliceNeboNula(hodnota));
        SetPropStringByName(&status, "Puvodni_oznaceni", hodnota);
        Uloz(zvl);
    });
    Neporostni(porost, porost.GetBezlesiMN(), m_modul.Tb_BZL, &TOvr98::NovyRadekBezlesi, "BZL", "BEZLESI");
    KazdyPrvek(porost.GetPorostniSkupinaMN(), [this](TElement& skupina) { Skupina(skupina); });
    Neporostni(porost, porost.GetJinyPozemekMN(), m_modul.Tb_jine, &TOvr98::NovyRadekJinehoPozemku, "JP", "JINE_POZ");
    Neporostni(porost, porost.GetOstatniMN(), m_modul.Tb_OST, &TOvr98::NovyRadekOstatni, "OST", "OST_POZ");
}

void Ukladani::Text(Table& table, const std::string& text, bool porostni)
{
    std::size_t start = 0;
    int kus = 0;
    do
    {
        if (porostni)
            m_modul.NovyRadekPorPozn();
        else
            m_modul.NovyRadekPsPozn();
        table.FieldByName("ID").SetAsInteger(kus++);
        table.FieldByName("Poznamka").SetAsString(text.substr(start, rur98::kTextPieceLength));
        Uloz(table);
        start += rur98::kTextPieceLength;
    } while (start < text.size());
    if (!table.IsEmpty())
    {
        table.First();
        if (m_zapamatovat)
            m_pridane.push_back({&table, "VAZBA", table.FieldByName("VAZBA").AsValue()});
    }
}

void Ukladani::Neporostni(TPorost& porost, TLesniMnozina* set, Table& table, void (TOvr98::*novy)(), const char* prefix,
                          const char* layout)
{
    KazdyPrvek(set, [&](TElement& prvek) {
        (m_modul.*novy)();
        Zapamatuj(table);
        Sloupce(prvek, table, layout, {prefix, "DRUH_POZ", "MAJ_KOD", "MAJ_DRUH"});
        const std::string cislo = Cti(prvek, prefix);
        table.FieldByName(prefix).SetAsString(cislo);
        SetPropStringByName(&prvek, "Puvodni_oznaceni", cislo);
        table.FieldByName("MAJ_KOD").SetAsString(Cti(porost, "MAJ_KOD"));
        table.FieldByName("MAJ_DRUH").SetAsString(Cti(porost, "MAJ_DRUH"));
        table.FieldByName(std::string(prefix) + "_P").SetAsFloat(NaSetiny(Realne(prvek, "Plocha")));
        if (platform::db::Field* druh = table.FindField("DRUH_POZ"))
            druh->SetAsString(std::string(prefix) == "JP" ? JenCislice(Cti(prvek, "DRUH_POZ"))
                                                          : Cti(prvek, "DRUH_POZ"));
        Uloz(table);
    });
}

void Ukladani::Skupina(TElement& skupina)
{
    Table& ps = m_modul.TB_SK;
    m_modul.NovyRadekSkupiny();
    Zapamatuj(ps);
    const std::string terTyp = rur98::ColumnOfProperty(plan::ElementKind::StandGroup, "TER_TYP");
    const std::string plocha = rur98::ColumnOfProperty(plan::ElementKind::StandGroup, "Plocha");
    const std::string plochaP0 = rur98::ColumnOfProperty(plan::ElementKind::StandGroup, "PSK_P0");
    Sloupce(skupina, ps, "PS", {terTyp, plocha, plochaP0});
    SetPropStringByName(&skupina, "Puvodni_oznaceni", Cti(skupina, "PSK"));
    // The terrain type goes in as its digits, empty when it has none (the text column holds that, and "0" would
    // be a value no group was given); the areas in hundredths, as the set keeps them.
    ps.FieldByName(terTyp).SetAsString(JenCislice(Cti(skupina, "TER_TYP")));
    ps.FieldByName(plocha).SetAsFloat(NaSetiny(Realne(skupina, "Plocha")));
    ps.FieldByName(plochaP0).SetAsFloat(NaSetiny(Realne(skupina, "PSK_P0")));
    Uloz(ps);
    Text(m_modul.TB_PS_POZN, Cti(skupina, "PSK_TEXT"), false);
    if (auto* typed = dynamic_cast<TPorostniSkupina*>(&skupina))
        KazdyPrvek(typed->GetEtazMN(), [this](TElement& etaz) {
            if (auto* storey = dynamic_cast<TEtaz*>(&etaz))
                Etaz(*storey);
        });
}

void Ukladani::Etaz(TEtaz& etaz)
{
    Table& table = m_modul.TB_ETAZ;
    m_modul.NovyRadekEtaze();
    Zapamatuj(table);
    try
    {
        Sloupce(etaz, table, "ETAZ", {"Rok_zjisteni_zasoby", "ZAKM", "ZAKM_ET"});
        SetPropStringByName(&etaz, "Puvodni_oznaceni", Cti(etaz, "ETAZ"));
        for (const char* zakm : {"ZAKM", "ZAKM_ET"})
            if (platform::db::Field* field = table.FindField(zakm))
                field->SetAsString(Cti(etaz, "ZAKM"));
        const long long rok = static_cast<long long>(Realne(etaz, "Rok_zjisteni_zasoby"));
        if (rok > 1999)
            table.FieldByName("Rok_zjisteni_zasoby").SetAsInteger(rok - 2000);
        else if (rok > 1000)
            table.FieldByName("Rok_zjisteni_zasoby").SetAsInteger(rok - 1900);
        else if (rok > 0)
            table.FieldByName("Rok_zjisteni_zasoby").SetAsInteger(rok);
        Uloz(table);
    }
    catch (const std::exception& failure)
    {
        // A storey left out would take its species and proposals with it: the save fails whole, as for a species.
        if (table.State() != DataSetState::dsBrowse)
            table.Cancel();
        throw platform::db::DbError("etáž " + Cti(etaz, "CeleOznaceni") +
                                    " nelze uložit do tabulky ETAZ: " + Pricina(failure));
    }
    m_modul.NastavRozsahyNavrhu();

    if (!Nula3(Realne(etaz, "PRO_P")) || !BezMezer(Cti(etaz, "PRO_NAL")).empty() || !Nula3(Realne(etaz, "PRO_POC")))
    {
        Table& navrh = m_modul.Tb_navrh1;
        m_modul.NovyRadekNavrhu();
        Zapamatuj(navrh);
        navrh.FieldByName("N_Zkratka_Dreviny").SetAsString("000");
        navrh.FieldByName("N_Druh_Vykonu").SetAsInteger(12);
        // The storey's cleaning properties, kept in the proposal table: the area as a number, the urgency
        // without its padding.
        const std::string_view vlastni = plan::Rur98Table(plan::ElementKind::Storey);
        for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Storey))
        {
            if (platform::SameAsciiText(plan::TableOf(row->rur98), vlastni) || row->property.rfind("PRO_", 0) != 0)
                continue;
            platform::db::Field& field = navrh.FieldByName(plan::ColumnOf(row->rur98));
            if (row->type == plan::ValueType::Real)
                field.SetAsFloat(Realne(etaz, row->property));
            else if (row->type == plan::ValueType::Text)
                field.SetAsString(std::string(platform::Trim(Cti(etaz, row->property), " ")));
            else
                field.SetAsString(Cti(etaz, row->property));
        }
        Uloz(navrh);
    }
    // The species' areas follow the storey's area and their shares: the rows carry them as computed now, and the
    // model keeps the same values.
    TDrevinaMN* dreviny = etaz.GetDrevinaMN();
    dreviny->SpoctiPlochyDrevin();
    KazdyPrvek(dreviny, [&](TElement& drevina) { Drevina(etaz, drevina); });
    KazdyPrvek(etaz.GetZalesneniMN(), [&](TElement& zalesneni) {
        Table& navrh = m_modul.Tb_navrh1;
        m_modul.NovyRadekNavrhu();
        Zapamatuj(navrh);
        try
        {
            for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Afforestation))
            {
                platform::db::Field& field = navrh.FieldByName(plan::ColumnOf(row->rur98));
                // The kind of work goes in as its digits ("0" for none): the column holds a number.
                if (row->property == "ZAL_DRUH")
                    field.SetAsString(JenCisliceNeboNula(Cti(zalesneni, row->property)));
                else if (row->type == plan::ValueType::Real)
                    field.SetAsFloat(Realne(zalesneni, row->property));
                else
                    field.SetAsString(Cti(zalesneni, row->property));
            }
            SetPropStringByName(&zalesneni, "Puvodni_oznaceni", Cti(zalesneni, "ZAL_DRUH"));
            Uloz(navrh);
        }
        catch (const std::exception& failure)
        {
            if (navrh.State() != DataSetState::dsBrowse)
                navrh.Cancel();
            throw platform::db::DbError("zalesnění " + Cti(zalesneni, "ZAL_DR") + " etáže " +
                                        Cti(etaz, "CeleOznaceni") +
                                        " nelze uložit do tabulky NAVRH: " + Pricina(failure));
        }
    });
}

void Ukladani::Drevina(TEtaz& etaz, TElement& drevina)
{
    Table& dr = m_modul.TB_DR;
    m_modul.NovyRadekDreviny();
    Zapamatuj(dr);
    try
    {
        const std::string stav = rur98::ColumnOfProperty(plan::ElementKind::Species, "DR_STAV_ZPRAC");
        Sloupce(drevina, dr, "DREVINA", {"IMISE", stav, "BON_R"});
        // A relative class the unit states is kept; the property reads the class the growth table gives, which is
        // written only where none is stated.
        const std::string bonita = Cti(drevina, "BON_R_XML");
        dr.FieldByName("BON_R").SetAsString(bonita.empty() ? Cti(drevina, "BON_R") : bonita);
        SetPropStringByName(&drevina, "Puvodni_oznaceni", Cti(drevina, "DR_ZKR"));
        const std::string imise = Cti(drevina, "IMISE");
        dr.FieldByName("IMISE").SetAsString(imise == "0/1" ? "01" : imise);
        // A row written here is no longer in the state of processing it was read in.
        dr.FieldByName(stav).SetAsString("");
        Uloz(dr);
    }
    catch (const std::exception& failure)
    {
        // A unit without its species is no save: the compartment fails whole, and the save with it, every time.
        if (dr.State() != DataSetState::dsBrowse)
            dr.Cancel();
        throw platform::db::DbError("dřevinu " + Cti(drevina, "DR_ZKR") + " etáže " + Cti(etaz, "CeleOznaceni") +
                                    " nelze uložit do tabulky DREVINA: " + Pricina(failure));
    }
    if (!Nula3(Realne(etaz, "TV_P")) || !BezMezer(Cti(etaz, "TV_NAL")).empty() || !Nula3(Realne(etaz, "TV_POC")) ||
        Realne(etaz, "Etaz_TV") > 0)
        Navrh(etaz, drevina, false);
    if (!Nula3(Realne(etaz, "TO_P")) || !BezMezer(Cti(etaz, "TO_NAL")).empty() ||
        !BezMezer(Cti(etaz, "TO_DUVOD")).empty() || !BezMezer(Cti(etaz, "TO_ZPUSOB")).empty())
        Navrh(etaz, drevina, true);

    if (auto* damage = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(&drevina, "PoskozeniMN")))
    {
        bool prvni = true;
        std::set<std::string> druhy;
        KazdyPrvek(damage, [&](TElement& poskozeni) {
            // The table keeps one row per kind of damage of a species and would drop the second one while the save
            // went on to say "uloženo": the save fails whole instead, naming it.
            const std::string druh = BezMezer(Cti(poskozeni, "POSKOZ_D"));
            if (!druhy.insert(druh).second)
                throw platform::db::DbError("poškození " + druh + " dřeviny " + Cti(drevina, "DR_ZKR") + " etáže " +
                                            Cti(etaz, "CeleOznaceni") +
                                            " je u dřeviny dvakrát; tabulka POSKOZ drží každý druh poškození u "
                                            "dřeviny jednou");
            Table& posk = m_modul.Tb_Poskoz;
            m_modul.NovyRadekPoskozeni();
            if (prvni)
                Zapamatuj(posk, "VAZBA");
            prvni = false;
            for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Damage))
                posk.FieldByName(plan::ColumnOf(row->rur98)).SetAsString(Cti(poskozeni, row->property));
            SetPropStringByName(&poskozeni, "Puvodni_oznaceni", Cti(poskozeni, "POSKOZ_D"));
            Uloz(posk);
        });
    }
}

void Ukladani::Navrh(TEtaz& etaz, TElement& drevina, bool tezba)
{
    Table& view = tezba ? m_modul.TB_TEZOB : m_modul.TB_NAVRH;
    if (tezba)
        m_modul.NovyRadekTO();
    else
        m_modul.NovyRadekTV();
    Zapamatuj(view);
    const char* plocha = tezba ? "TO_P" : "TV_P";
    const char* jedina = tezba ? "JedinaProTO_P" : "JedinaProTV_P";
    view.FieldByName("N_Zkratka_Dreviny").SetAsString(Cti(drevina, "DR_ZKR"));
    view.FieldByName("N_Druh_Vykonu").SetAsInteger(tezba ? 10 : 11);
    view.FieldByName("N_Plocha").SetAsFloat(0);
    // The storey's area goes on the row of the marked species, or of the first species written when none is.
    const bool oznacena = Ano(etaz, tezba ? "ExistujeJedinaProTO_P" : "ExistujeJedinaProTV_P");
    if (oznacena && Ano(drevina, jedina))
        view.FieldByName("N_Plocha").SetAsFloat(Realne(etaz, plocha));
    else if (!oznacena && Realne(etaz, plocha) > 0.001)
    {
        view.FieldByName("N_Plocha").SetAsFloat(Realne(etaz, plocha));
        SetPropStringByName(&drevina, jedina, "True");
    }
    if (tezba)
    {
        view.FieldByName("N_Nalehavost").SetAsString(BezMezer(Cti(etaz, "TO_NAL")));
        view.FieldByName("Duvod").SetAsString(Cti(etaz, "TO_DUVOD"));
    }
    else
    {
        view.FieldByName("N_Nalehavost").SetAsString(std::string(platform::Trim(Cti(etaz, "TV_NAL"), " ")));
        view.FieldByName("Pocet_Zasahu").SetAsString(Cti(etaz, "TV_POC"));
    }
    const std::string stav = rur98::ColumnOfProperty(plan::ElementKind::Species, "DR_STAV_ZPRAC");
    for (const plan::PlanAttribute* row : rur98::SpeciesProposalRows(tezba))
    {
        const std::string_view column = plan::ColumnOf(row->rur98);
        // A row written here is no longer in the state of processing it was read in; older sets have no state.
        if (platform::SameAsciiText(column, stav))
        {
            if (platform::db::Field* field = view.FindField(column))
                field->SetAsString("");
        }
        else
            view.FieldByName(column).SetAsString(Cti(drevina, row->property));
    }
    Uloz(view);
}

void Ukladani::Odstran()
{
    for (Table* table : {&m_modul.TB_ODD, &m_modul.TB_DL, &m_modul.TB_Porost, &m_modul.TB_POR_POZN,
                         &m_modul.TB_PREKRYV1, &m_modul.Tb_ZvlSt, &m_modul.Tb_BZL, &m_modul.Tb_jine, &m_modul.Tb_OST,
                         &m_modul.TB_SK, &m_modul.TB_PS_POZN, &m_modul.TB_ETAZ, &m_modul.TB_DR, &m_modul.Tb_Poskoz,
                         &m_modul.TB_NAVRH, &m_modul.TB_TEZOB, &m_modul.Tb_navrh1})
        if (table->Active() && table->State() != DataSetState::dsBrowse)
            table->Cancel();
    // A table of its own per file, without the detail links, finds every appended row.
    for (auto it = m_pridane.rbegin(); it != m_pridane.rend(); ++it)
    {
        Table rows(m_modul.GetSession());
        rows.SetTableName(it->table->FilePath());
        rows.Open();
        while (rows.Locate(it->sloupec, {it->hodnota}))
            rows.Delete();
        rows.FlushBuffers();
    }
    m_pridane.clear();
}

/// Takes the handlers of the species table and of the thinning and felling views off while a compartment is
/// written, and attaches the module's handlers again when it ends, however it ends.
class BezUdalosti
{
public:
    explicit BezUdalosti(TOvr98& modul) : m_modul(modul)
    {
        for (Table* table : {&modul.TB_DR, &modul.TB_NAVRH, &modul.TB_TEZOB})
        {
            platform::db::TableEvents& events = table->Events();
            events.afterInsert = nullptr;
            events.afterOpen = nullptr;
            events.afterPost = nullptr;
            events.beforeInsert = nullptr;
        }
    }
    ~BezUdalosti() { m_modul.PripojUdalosti(); }
    BezUdalosti(const BezUdalosti&) = delete;
    BezUdalosti& operator=(const BezUdalosti&) = delete;

private:
    TOvr98& m_modul;
};

} // namespace

void UlozLHC_DB98(TLHC& hlavicka, TOvr98& modul)
{
    Table& lhc = modul.TB_LHC;
    if (lhc.FindField("LHO") == nullptr)
    {
        lhc.Close();
        try
        {
            lhc.AddFields({{"LHO", platform::db::FieldType::ftString, 1}});
        }
        catch (const std::exception& failure)
        {
            // A header saved without its owner's kind would answer success with the column's value lost: the save
            // fails whole instead, and the set keeps what it held.
            const std::string duvod =
                std::string("Nejde přidat LHO do tabulky LHC (") + kernel::SayError(failure) + ")";
            if (modul.Ukladani)
                modul.Ukladani->Selhalo(duvod + ".");
            throw platform::db::DbError(duvod);
        }
        lhc.Open();
    }
    if (lhc.IsEmpty())
        lhc.Append();
    else if (lhc.State() != DataSetState::dsInsert)
        lhc.Edit();
    try
    {
        lhc.FieldByName("ID").SetAsString(Cti(hlavicka, "RId"));
    }
    catch (const std::exception&)
    {
        // A table without a writable ID keeps its own.
    }
    const rur98::HeaderRows rows = rur98::UnitHeaderRows();
    for (const plan::PlanAttribute* row : rows.always)
        lhc.FieldByName(plan::ColumnOf(row->rur98)).SetAsString(Cti(hlavicka, row->property));
    // A column an older set lacks is left out, and only it: the columns after it (LHO, which the save added above,
    // among them) take the unit's values, else they would keep stale ones or lose the unit's.
    for (const plan::PlanAttribute* row : rows.later)
    {
        platform::db::Field* field = lhc.FindField(plan::ColumnOf(row->rur98));
        if (field == nullptr)
            continue;
        if (row->type == plan::ValueType::Real)
            field->SetAsFloat(Realne(hlavicka, row->property));
        else
            field->SetAsString(Cti(hlavicka, row->property));
    }
    Uloz(lhc);
}

void UlozOddeleni_DB98(TOddeleni& oddeleni, TOvr98& modul)
{
    // Each row is in its file at once; the indexes and the wait for the disk come once per compartment.
    platform::db::DeferredFlushes naKonciOddeleni(modul.GetSession());
    // The tables hold volumes over bark: the model's under-bark reading stays off while they are written.
    forest::PrepocetBezKuryScope nadKurou(false);
    const std::string cislo = Cti(oddeleni, "ODD");
    const TLesniCelek* celek = TLesniCelek::Vlastnik(&oddeleni);
    forest::TextovyPrvek* prubeh = celek ? celek->GetPrvekPrubehu() : nullptr;
    forest::NastavTextAObnov("V UlozOddeleni_DB98 " + cislo, prubeh);
    // The set walks its compartments by number: a second compartment of the same number (a server unit's variant)
    // would make a set that no longer reads back. The save fails whole instead, naming it.
    const std::string oznaceni(platform::Trim(cislo, " "));
    if (modul.Ukladani && !modul.Ukladani->PrvniOddeleni(oznaceni))
    {
        const std::string duvod = "oddělení " + oznaceni +
                                  " je ve zdroji víckrát (ve variantách); sada Rur98 drží každé oddělení jednou, "
                                  "varianty oddělení do ní nelze uložit";
        modul.Ukladani->Selhalo(duvod + ".");
        throw platform::db::DbError(duvod);
    }
    {
        BezUdalosti bezUdalosti(modul);
        Ukladani ukladani(modul, prubeh);
        try
        {
            ukladani.Oddeleni(oddeleni);
        }
        catch (const std::exception& failure)
        {
            // Inside a save through copies the set then keeps its previous unit: it never gets part of this one, and
            // the copies are dropped whole, so rows that cannot be taken out (a full disk) do no harm.
            if (modul.Ukladani)
            {
                modul.Ukladani->Selhalo("oddělení " + cislo + " nelze uložit (" + kernel::SayError(failure) + ").");
                try
                {
                    ukladani.Odstran();
                }
                catch (const std::exception&)
                {
                }
                throw;
            }
            ukladani.Odstran();
            throw;
        }
        forest::NastavTextAObnov("Pred afterInsert " + cislo, prubeh);
    }
    forest::NastavTextAObnov("Koncim UlozOddeleni_DB98 " + cislo, prubeh);
}

} // namespace forest_sources
