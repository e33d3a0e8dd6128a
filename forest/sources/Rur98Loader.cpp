#include "forest/sources/Rur98Loader.h"

#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/Rur98Layout.h"
#include "forest/sources/TOvr98.h"
#include "forest/sources/TableSetReading.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Text.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace forest_sources {

namespace {

namespace rur98 = forest_sources::rur98;
namespace plan = forest::plan;
using platform::db::Field;
using platform::db::Table;

using namespace cteni;

/// A real value rounded to 6 decimals, as text the property setters read.
std::string Realne6(const Field& field)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", std::round(field.AsFloat() * 1e6) / 1e6);
    return text;
}

std::string Hodnota(const Field& field, rur98::ColumnKind kind)
{
    switch (kind)
    {
    case rur98::ColumnKind::Integer:
        return std::to_string(field.AsInteger());
    case rur98::ColumnKind::Real:
        return Realne6(field);
    case rur98::ColumnKind::Text:
        break;
    }
    return field.AsString();
}

/// A value as the property of that type reads it.
std::string Hodnota(const Field& field, plan::ValueType type)
{
    switch (type)
    {
    case plan::ValueType::Integer:
        return std::to_string(field.AsInteger());
    case plan::ValueType::Real:
        return Realne6(field);
    case plan::ValueType::Text:
    case plan::ValueType::Lines:
        break;
    }
    return field.AsString();
}

/// The value of a property that has no row to come from: none, 0 for numbers.
std::string Zadna(const plan::PlanAttribute& row)
{
    return row.type == plan::ValueType::Text || row.type == plan::ValueType::Lines ? std::string() : "0";
}

/// The bark code of a row: the integer value of the digits of its `STAV_ZPRAC`, 0 when it has none.
int KodKury(std::string_view stav)
{
    int kod = 0;
    for (const char c : stav)
        if (c >= '0' && c <= '9' && kod < 100000)
            kod = kod * 10 + (c - '0');
    return kod;
}

/// A volume the table holds under bark (bark code `kod` not 0), over bark as the model keeps it; the code
/// corrects the whole volume by its difference from 5.
std::string NadKurou(std::int64_t objem, std::string_view drevina, int kod, bool celkovy)
{
    const std::int32_t nad = forest::SKurouCele(static_cast<std::int32_t>(objem), drevina);
    return std::to_string(celkovy ? nad - kod + 5 : nad);
}

std::string BezMezer(std::string_view text)
{
    std::string result;
    for (const char c : text)
        if (c != ' ')
            result += c;
    return result;
}

/// The integer value of the digits of a text ("1a2" → 12); 0 without digits.
long long Cislice(std::string_view text)
{
    long long value = 0;
    for (const char c : text)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return value;
}

/// The row's link for the loader's messages: "vazba=" and "  id=" with the current row's values.
std::string VazbaId(Table& table, const char* vazba = "vazba=")
{
    return std::string(vazba) + Text(table, "VAZBA") + "  id=" + Text(table, "ID");
}

/// The set an element publishes under that name; null while the element's class does not publish it.
template <class Set> Set* Mnozina(TElement& owner, std::string_view published)
{
    if (auto* set = dynamic_cast<Set*>(GetObjectPropByName(&owner, published)))
        return set;
    return nullptr;
}

class Rur98Loading
{
public:
    Rur98Loading(TOvr98& modul, tciselnik* ciselnik) : m_modul(modul), m_ciselnik(ciselnik) {}

    TOddeleni* Oddeleni();

private:
    bool Povoleno(rur98::Edition edition) const { return rur98::EditionOn(edition, m_modul); }

    /// Reads every column of the table's layout that feeds a property, except those named in `jinak`, which the
    /// caller reads by its own rules. Optional and edition columns are read only when present and enabled.
    void Sloupce(TElement& element, Table& table, const std::string& layoutName,
                 std::initializer_list<std::string_view> jinak = {})
    {
        const rur98::Layout layout = m_modul.StaryFormatEtazi ? rur98::Layout::Pre2011 : rur98::Layout::Rur2011;
        for (const rur98::Column& column : rur98::Table(layoutName).columns)
        {
            if ((column.use & rur98::kRead) == 0 || column.property.empty() || !rur98::InLayout(column, layout) ||
                !Povoleno(column.edition))
                continue;
            bool vlastni = false;
            for (std::string_view name : jinak)
                vlastni = vlastni || platform::SameAsciiText(name, column.name);
            if (vlastni)
                continue;
            Field* field = table.FindField(column.name);
            if (field == nullptr && column.optional)
                continue;
            if (field == nullptr)
                field = &table.FieldByName(column.name);
            Nastav(element, column.property, Hodnota(*field, column.kind));
        }
    }

    void Porost(TPorost& porost);
    void Kategorie(TElement& porost);
    void Bezlesi(TPorost& porost);
    void Neporostni(TLesniMnozina* set, Table& table, const char* cislo, const char* layout, const char* chyba);
    void Skupina(TPorost& porost);
    void Etaz(TPorostniSkupina& skupina);
    void NactiEtaz(TElement& etaz);
    void Zalesneni(TEtaz& etaz);
    void Dreviny(TEtaz& etaz);
    void NactiDrevinu(TElement& drevina, std::map<std::string, int>& vyskyty);
    void Poskozeni(TElement& drevina);

    /// The proposal rows of one kind of the current storey by species code, in table order: the k-th species row
    /// of a code takes the k-th proposal row of that code. Built once per storey, so no species scans the view.
    struct Navrh
    {
        /// The species' values of the row in the order of the kind's `SpeciesProposalRows`.
        std::vector<std::string> hodnoty;
        bool plocha = false;
    };
    using Navrhy = std::map<std::string, std::vector<Navrh>>;
    using Radky = std::vector<const plan::PlanAttribute*>;
    static Navrhy Index(Table& view, const Radky& radky);
    /// The species' values of one kind of proposal: the row's, or none where the species has no row.
    void NastavNavrh(TElement& drevina, const Radky& radky, const Navrh* navrh, std::string_view kod);

    void LesniUrad(TElement& prvek, Table& table);
    void ZvlaStatuty(TPorost& porost);
    void OrgUrovne(TPorost& porost);

    TOvr98& m_modul;
    tciselnik* m_ciselnik;
    /// The column of a row's state of processing, which carries its bark code.
    std::string m_stav = rur98::ColumnOfProperty(plan::ElementKind::Species, "DR_STAV_ZPRAC");
    Radky m_radkyTv = rur98::SpeciesProposalRows(false);
    Radky m_radkyTo = rur98::SpeciesProposalRows(true);
    Navrhy m_tv;
    Navrhy m_to;
    bool m_maTv = false;
    bool m_maTo = false;
};

TOddeleni* Rur98Loading::Oddeleni()
{
    Table& odd = m_modul.TB_ODD;
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    const std::string cislo = Cislo(odd, "ODD");
    oddeleni->SetName(cislo);
    Vazby(*oddeleni, odd);
    Nastav(*oddeleni, "ODD", cislo);
    Nastav(*oddeleni, "Puvodni_oznaceni", cislo);

    TDilecMN& dilce = *oddeleni->GetDilecMN();
    Table& dl = m_modul.TB_DL;
    for (dl.First(); !dl.Eof(); dl.Next())
    {
        const std::string dil = Text(dl, "DIL");
        dilce.SetNovyPrvekVzdy(dil);
        auto* dilec = dynamic_cast<TDilec*>(dilce.GetAktualniPrvek());
        if (dilec == nullptr)
            continue;
        Vazby(*dilec, dl);
        Nastav(*dilec, "DIL", dil);
        Nastav(*dilec, "Puvodni_oznaceni", dil);

        Table& por = m_modul.TB_Porost;
        for (por.First(); !por.Eof(); por.Next())
        {
            TPorostMN& porosty = *dilec->GetPorostMN();
            porosty.SetNovyPrvek(Text(por, "POR"));
            auto* porost = dynamic_cast<TPorost*>(porosty.GetAktualniPrvek());
            if (porost == nullptr)
            {
                Zprava(CeleOznaceni(*dilec) + Text(por, "POR") + " vyskytuje se duplicitní označení porostu." +
                       VazbaId(por));
                continue;
            }
            Porost(*porost);
        }
    }
    m_modul.TB_DL.First();
    m_modul.TB_Porost.First();
    oddeleni->NastavPrvniPrvky();
    oddeleni->SmazNuloveKodyOchrany();
    odd.Next();
    return oddeleni.release();
}

void Rur98Loading::Porost(TPorost& porost)
{
    Table& por = m_modul.TB_Porost;
    const std::string olh = rur98::ColumnOfProperty(plan::ElementKind::Stand, "OLH_98");
    Sloupce(porost, por, "POROST", {olh});
    Nastav(porost, "Puvodni_oznaceni", Text(por, "POR"));
    Nastav(porost, "OLH_98n", Text(por, olh));
    OrgUrovne(porost);

    // The rows are pieces of one text cut every 255 characters, wherever that falls: joined as they are, and the
    // text split into its lines at its own line marks, as the saver joined them.
    {
        std::string text;
        Table& pozn = m_modul.TB_POR_POZN;
        for (pozn.First(); !pozn.Eof(); pozn.Next())
            text += Text(pozn, "POZNAMKA");
        if (!text.empty())
            porost.SetPOR_TEXT_Vse(text);
    }
    Kategorie(porost);
    ZvlaStatuty(porost);
    Bezlesi(porost);
    Neporostni(porost.GetJinyPozemekMN(), m_modul.Tb_jine, "JP", "JINE_POZ", "Chyba při načítání jiného pozemku : ");
    Neporostni(porost.GetOstatniMN(), m_modul.Tb_OST, "OST", "OST_POZ", "Chyba při načítání ostatní plochy : ");
    Skupina(porost);
}

void Rur98Loading::OrgUrovne(TPorost& porost)
{
    Table& por = m_modul.TB_Porost;
    TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN();
    if (urovne == nullptr)
        return;
    const auto kod = [&](const char* sloupec) -> std::int64_t {
        const Field* field = por.FindField(sloupec);
        return field != nullptr ? field->AsInteger() : 0;
    };
    const std::int64_t kody[] = {kod("ORG_UROVEN1"), kod("ORG_UROVEN2"), kod("ORG_UROVEN3")};
    for (int i = 0; i < 3; ++i)
    {
        // A level is kept (as 0 when unset) whenever a later one is set, so that each level keeps its place.
        if (kody[i] <= 0 && std::none_of(kody + i, kody + 3, [](std::int64_t k) { return k > 0; }))
            continue;
        const std::string text = std::to_string(kody[i]);
        urovne->SetNovyPrvek(text);
        if (auto* uroven = dynamic_cast<TOrg_Uroven*>(urovne->GetAktualniPrvek()))
        {
            uroven->SetORG_UROVEN(static_cast<std::int32_t>(kody[i]));
            Nastav(*uroven, "Puvodni_oznaceni", text);
        }
    }
}

void Rur98Loading::ZvlaStatuty(TPorost& porost)
{
    TZvlStMN* set = porost.GetZvlStMN();
    if (set == nullptr)
        return;
    // The stand's own single status is marked as coming from the stand's column.
    if (set->ElementsCount() == 1)
        if (auto* jediny = dynamic_cast<TZvlSt*>(set->Get(0)))
            jediny->SetZ_Porostu(true);
    Table& zvl = m_modul.Tb_ZvlSt;
    if (!zvl.Active())
        return;
    const auto novy = [](TElement* prvek) {
        auto* obecny = dynamic_cast<TObecnyLesniPrvek*>(prvek);
        return obecny != nullptr && obecny->GetBylNoveVytvoren();
    };
    try
    {
        for (zvl.First(); !zvl.Eof(); zvl.Next())
        {
            const std::string statut = Text(zvl, "ZVL_STATUT");
            set->SetNovyPrvek(statut);
            TElement* prvek = set->GetAktualniPrvek();
            if (prvek == nullptr)
            {
                // A status the stand's column made and no row has matched yet takes this row.
                set->SetJmenoAktualnihoPrvku(statut);
                prvek = set->GetAktualniPrvek();
                if (!novy(prvek))
                {
                    Zprava(CeleOznaceni(porost) + " vyskytuje se duplicitní označení násobného zvl. statutu \"" +
                           statut + "\" vazba=" + Cislo(zvl, "VAZBA") + "  id=" + Cislo(zvl, "ID"));
                    continue;
                }
            }
            Vazby(*prvek, zvl);
            Nastav(*prvek, "ZVL_STATUT", statut);
            Nastav(*prvek, "Puvodni_oznaceni", statut);
        }
        // The stand's own status matched no row: the first row's element takes it over.
        if (set->ElementsCount() > 1 && novy(set->Get(0)))
        {
            Nastav(*set->Get(1), "ZVL_STATUT", Cti(*set->Get(0), "ZVL_STATUT"));
            porost.SetBylEditovan(true);
            if (auto* druhy = dynamic_cast<TObecnyLesniPrvek*>(set->Get(1)))
                druhy->SetBylEditovan(true);
            set->FreeElementIndex(0);
        }
    }
    catch (const std::exception&)
    {
        // The special statuses are read as far as they go.
    }
}

void Rur98Loading::LesniUrad(TElement& prvek, Table& table)
{
    // An office code of the old series is replaced by the office of the cadastral territory, when the code lists
    // know it; a look-up that fails keeps the stored code.
    const Field* urad = table.FindField("LES_URAD");
    const Field* katastr = table.FindField("KU_KOD");
    if (m_ciselnik == nullptr || urad == nullptr || katastr == nullptr)
        return;
    const std::int64_t kod = urad->AsInteger();
    const std::int64_t ku = katastr->AsInteger();
    if (kod < 100000 || kod > 199999 || ku < 100000 || ku > 999999)
        return;
    try
    {
        const int novy = m_ciselnik->LesniUradDleKU(static_cast<int>(ku));
        if (novy > 0)
            Nastav(prvek, "LES_URAD", std::to_string(novy));
    }
    catch (const std::exception&)
    {
    }
}

void Rur98Loading::Kategorie(TElement& porost)
{
    auto* lesni = dynamic_cast<TLesniPrvek*>(&porost);
    if (lesni == nullptr || lesni->GetKategorie1MN() == nullptr)
        return;
    Table& prekryv = m_modul.TB_PREKRYV1;
    RadkyDoMnoziny(
        *lesni->GetKategorie1MN(), prekryv, [](Table& radek) { return Text(radek, "KTG_STR"); },
        [&](const std::string& kod) {
            return CeleOznaceni(porost) + kod + " vyskytuje se duplicitní označení kategorie v překryvu." +
                   VazbaId(prekryv);
        },
        [&](TElement& kategorii, const std::string& kod) {
            Vazby(kategorii, prekryv);
            Nastav(kategorii, "KATEGORIE", kod);
            Nastav(kategorii, "Puvodni_oznaceni", kod);
        },
        "Chyba při načítání kategorie : ");
}

void Rur98Loading::Bezlesi(TPorost& porost)
{
    Table& bzl = m_modul.Tb_BZL;
    cteni::Bezlesi(porost, bzl, [&](TElement& bezlesi, const std::string& cislo, const std::string& jmeno) {
        Sloupce(bezlesi, bzl, "BEZLESI", {"BZL"});
        LesniUrad(bezlesi, bzl);
        cteni::OznacBezlesi(bezlesi, cislo, jmeno);
        Nastav(bezlesi, "Puvodni_oznaceni", cislo);
    });
}

void Rur98Loading::Neporostni(TLesniMnozina* set, Table& table, const char* cislo, const char* layout,
                              const char* chyba)
{
    if (set == nullptr)
        return;
    for (table.First(); !table.Eof(); table.Next())
    {
        const std::string number = Cislo(table, cislo);
        set->SetNovyPrvekVzdy(number);
        TElement* prvek = set->GetAktualniPrvek();
        if (prvek == nullptr)
            continue;
        try
        {
            // Other land keeps the site columns the saver writes; they are not read back.
            Sloupce(*prvek, table, layout, {"LT", "SLT", "PLT"});
            LesniUrad(*prvek, table);
            Nastav(*prvek, "Puvodni_oznaceni", number);
        }
        catch (const std::exception&)
        {
            Zprava(chyba + CeleOznaceni(*prvek));
        }
    }
}

void Rur98Loading::Skupina(TPorost& porost)
{
    TLesniMnozina* set = porost.GetPorostniSkupinaMN();
    if (set == nullptr)
        return;
    Table& ps = m_modul.TB_SK;
    for (ps.First(); !ps.Eof(); ps.Next())
    {
        const std::string psk = Text(ps, "PSK");
        set->SetNovyPrvek(psk);
        auto* skupina = dynamic_cast<TPorostniSkupina*>(set->GetAktualniPrvek());
        if (skupina == nullptr)
        {
            Zprava(CeleOznaceni(porost) + psk + " vyskytuje se duplicitní označení porostní skupiny." + VazbaId(ps));
            continue;
        }
        try
        {
            Sloupce(*skupina, ps, "PS", {"TER_TYP"});
            LesniUrad(*skupina, ps);
            Nastav(*skupina, "Puvodni_oznaceni", psk);
            const std::string terTyp = Text(ps, "TER_TYP");
            Nastav(*skupina, "TER_TYP", BezMezer(terTyp) == "0" ? std::string() : terTyp);
            std::string text;
            Table& pozn = m_modul.TB_PS_POZN;
            for (pozn.First(); !pozn.Eof(); pozn.Next())
                text += Text(pozn, "POZNAMKA");
            Nastav(*skupina, "PSK_TEXT", text);
        }
        catch (const std::exception&)
        {
            Zprava("Nemohu nacist polozky skupiny " + CeleOznaceni(porost) + " \"" + psk +
                   "\" VAZBA=" + Text(ps, "VAZBA") + " id=" + Text(ps, "ID"));
        }
        Etaz(*skupina);
    }
}

void Rur98Loading::Etaz(TPorostniSkupina& skupina)
{
    TLesniMnozina* set = skupina.GetEtazMN();
    if (set == nullptr)
        return;
    Table& etazTable = m_modul.TB_ETAZ;
    for (etazTable.First(); !etazTable.Eof(); etazTable.Next())
    {
        m_modul.NastavRozsahyNavrhu();
        const std::string oznaceni = Text(etazTable, "ETAZ");
        set->SetNovyPrvek(oznaceni);
        auto* etaz = dynamic_cast<TEtaz*>(set->GetAktualniPrvek());
        if (etaz == nullptr)
        {
            Zprava(CeleOznaceni(skupina) + oznaceni + " vyskytuje se duplicitní označení etáže." + VazbaId(etazTable));
            continue;
        }
        NactiEtaz(*etaz);
        Zalesneni(*etaz);
        Dreviny(*etaz);
    }
}

void Rur98Loading::NactiEtaz(TElement& etaz)
{
    Table& table = m_modul.TB_ETAZ;
    if (!m_modul.StaryFormatEtazi && table.FindField("PODIL_ET") == nullptr)
        m_modul.StaryFormatEtazi = true;
    if (!m_modul.StaryFormatEtazi && table.FindField("ZAKM_ET") == nullptr)
    {
        Zprava("Data nejsou kompatibilní s rur2011. Je třeba provést konverzi.");
        throw platform::db::DbError("ETAZ has PODIL_ET but no ZAKM_ET");
    }
    Sloupce(etaz, table, "ETAZ", {"Rok_zjisteni_zasoby"});
    Nastav(etaz, "Puvodni_oznaceni", Text(table, "ETAZ"));
    long long rok = table.FieldByName("Rok_zjisteni_zasoby").AsInteger();
    if (rok < 50)
        rok += 2000;
    else if (rok < 100)
        rok += 1900;
    Nastav(etaz, "Rok_zjisteni_zasoby", std::to_string(rok));

    // The storey's rows kept outside its own table are its proposals of cleaning, thinning and felling, which
    // share the proposal table: each view holds one kind's rows, and the storey's properties of that kind (named
    // by their prefix) take its first row's values.
    struct Pohled
    {
        Table* view;
        std::string_view prefix;
    };
    const Pohled pohledy[] = {{&m_modul.TB_Pror, "PRO_"}, {&m_modul.TB_NAVRH, "TV_"}, {&m_modul.TB_TEZOB, "TO_"}};
    const std::string_view vlastni = plan::Rur98Table(plan::ElementKind::Storey);
    for (const Pohled& pohled : pohledy)
    {
        Table& view = *pohled.view;
        view.First();
        const bool prazdny = view.Eof();
        for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Storey))
        {
            if (platform::SameAsciiText(plan::TableOf(row->rur98), vlastni) ||
                row->property.compare(0, pohled.prefix.size(), pohled.prefix) != 0)
                continue;
            const bool text = row->type == plan::ValueType::Text;
            Nastav(etaz, row->property,
                   prazdny ? std::string(text ? "" : "0")
                           : Hodnota(view.FieldByName(plan::ColumnOf(row->rur98)), row->type));
        }
    }
}

void Rur98Loading::Zalesneni(TEtaz& etaz)
{
    TLesniMnozina* set = etaz.GetZalesneniMN();
    if (set == nullptr)
        return;
    Table& zal = m_modul.TB_ZAL;
    const std::string drevina = rur98::ColumnOfProperty(plan::ElementKind::Afforestation, "ZAL_DR");
    const std::string druh = rur98::ColumnOfProperty(plan::ElementKind::Afforestation, "ZAL_DRUH");
    RadkyDoMnoziny(
        *set, zal, [&](Table& radek) { return Text(radek, drevina); },
        [&](const std::string& kod) {
            return CeleOznaceni(etaz) + kod + " vyskytuje se duplicitní drevina k zalesnění." + VazbaId(zal, " vazba=");
        },
        [&](TElement& zalesneni, const std::string&) {
            Vazby(zalesneni, zal);
            for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Afforestation))
            {
                const Field& field = zal.FieldByName(plan::ColumnOf(row->rur98));
                // The set keeps the way of entry as text the model keeps as its number.
                if (row->property == "ZpZadZal")
                    Nastav(zalesneni, row->property, std::to_string(Cislice(field.AsString())));
                else
                    Nastav(zalesneni, row->property, Hodnota(field, row->type));
            }
            Nastav(zalesneni, "Puvodni_oznaceni", Cislo(zal, druh));
        },
        "Chyba při načítání zalesnění : ");
}

Rur98Loading::Navrhy Rur98Loading::Index(Table& view, const Radky& radky)
{
    // Older sets lack some of the proposal columns: their rows hold none of those values.
    std::vector<bool> volitelne;
    for (const plan::PlanAttribute* row : radky)
    {
        const rur98::Column* layout = rur98::ColumnOfRow(*row);
        volitelne.push_back(layout != nullptr && layout->optional);
    }
    Navrhy navrhy;
    for (view.First(); !view.Eof(); view.Next())
    {
        Navrh navrh;
        for (std::size_t i = 0; i < radky.size(); ++i)
        {
            const std::string_view column = plan::ColumnOf(radky[i]->rur98);
            const Field* field = view.FindField(column);
            if (field == nullptr && volitelne[i])
                navrh.hodnoty.push_back(Zadna(*radky[i]));
            else
                navrh.hodnoty.push_back(Hodnota(field != nullptr ? *field : view.FieldByName(column), radky[i]->type));
        }
        navrh.plocha = view.FieldByName("N_Plocha").AsFloat() > 0.001;
        navrhy[std::string(platform::Trim(Text(view, "N_Zkratka_Dreviny"), " "))].push_back(navrh);
    }
    return navrhy;
}

void Rur98Loading::Dreviny(TEtaz& etaz)
{
    TLesniMnozina* set = etaz.GetDrevinaMN();
    if (set == nullptr)
        return;
    m_tv = Index(m_modul.TB_NAVRH, m_radkyTv);
    m_to = Index(m_modul.TB_TEZOB, m_radkyTo);
    m_maTv = !m_tv.empty();
    m_maTo = !m_to.empty();
    std::map<std::string, int> vyskyty;
    Table& dr = m_modul.TB_DR;
    for (dr.First(); !dr.Eof(); dr.Next())
    {
        const std::string kod = Text(dr, "DR_ZKR");
        const bool souse = dr.FieldByName("PROC_SOUS").AsInteger() == 100;
        set->SetNovyPrvek(kod);
        if (set->GetAktualniPrvek() == nullptr)
        {
            set->SetJmenoAktualnihoPrvku(kod);
            TElement* pritomny = set->GetAktualniPrvek();
            if (pritomny != nullptr && Cti(*pritomny, "PROC_SOUS") == "100")
            {
                pritomny->SetName(set->CeleJmeno(Cti(*pritomny, "DR_ZKR") + "s DREV"));
                set->SetNovyPrvek(kod);
            }
            if (souse && set->GetAktualniPrvek() == nullptr)
                set->SetNovyPrvek(kod + "s");
            // A code that repeats without dead wood gets an element of its own, so that saving keeps both rows.
            if (set->GetAktualniPrvek() == nullptr)
                set->SetNovyPrvekVzdy(kod);
        }
        TElement* drevina = set->GetAktualniPrvek();
        if (drevina == nullptr)
        {
            Zprava(CeleOznaceni(etaz) + kod + " vyskytuje se duplicitní drevina." + VazbaId(dr, " vazba="));
            continue;
        }
        NactiDrevinu(*drevina, vyskyty);
        Poskozeni(*drevina);
    }
    if (set->ElementsCount() > 0)
        set->SetAktualniPrvek(set->Get(0));
}

void Rur98Loading::NactiDrevinu(TElement& drevina, std::map<std::string, int>& vyskyty)
{
    Table& dr = m_modul.TB_DR;
    // The tables hold volumes over bark: the model's under-bark reading stays off while they are taken over.
    forest::PrepocetBezKuryScope nadKurou(false);
    const std::string kod(platform::Trim(Text(dr, "DR_ZKR"), " "));
    try
    {
        Sloupce(drevina, dr, "DREVINA", {m_stav});
        Nastav(drevina, "Puvodni_oznaceni", Text(dr, "DR_ZKR"));
        Nastav(drevina, "DR_STAV_ZPRAC", Text(dr, m_stav));
        if (const int kura = KodKury(Text(dr, m_stav)); kura != 0)
        {
            const std::string celkova = rur98::ColumnOfProperty(plan::ElementKind::Species, "DR_ZAS_CEL");
            Nastav(drevina, "DR_ZAS_CEL", NadKurou(dr.FieldByName(celkova).AsInteger(), kod, kura, true));
            Nastav(drevina, "DR_ZAS_HA", NadKurou(dr.FieldByName("DR_ZAS_HA").AsInteger(), kod, kura, false));
        }
    }
    catch (const std::exception&)
    {
        Zprava("Chyba při načítání dřeviny : " + CeleOznaceni(drevina));
    }
    const int k = vyskyty[kod]++;

    auto najdi = [&](const Navrhy& navrhy) -> const Navrh* {
        const auto it = navrhy.find(kod);
        if (it == navrhy.end() || it->second.empty())
            return nullptr;
        return static_cast<std::size_t>(k) < it->second.size() ? &it->second[static_cast<std::size_t>(k)]
                                                               : &it->second.front();
    };
    if (m_maTv)
    {
        const Navrh* tv = najdi(m_tv);
        NastavNavrh(drevina, m_radkyTv, tv, kod);
        if (tv != nullptr)
            Nastav(drevina, "JedinaProTV_P", tv->plocha ? "True" : "False");
    }
    if (m_maTo)
    {
        const Navrh* to = najdi(m_to);
        if (to == nullptr)
            Zprava(CeleOznaceni(drevina) + " chybí v TO dřevina. Zruš TO a navrhni jej znovu.");
        NastavNavrh(drevina, m_radkyTo, to, kod);
        // A set has no selection felling of a species: the proposal read replaces any.
        Nastav(drevina, "DR_TVYB", "0");
        Nastav(drevina, "JedinaProTO_P", to && to->plocha ? "True" : "False");
    }
}

void Rur98Loading::NastavNavrh(TElement& drevina, const Radky& radky, const Navrh* navrh, std::string_view kod)
{
    int kura = 0;
    for (std::size_t i = 0; i < radky.size(); ++i)
    {
        const std::string hodnota = navrh != nullptr ? navrh->hodnoty[i] : Zadna(*radky[i]);
        Nastav(drevina, radky[i]->property, hodnota);
        if (platform::SameAsciiText(plan::ColumnOf(radky[i]->rur98), m_stav))
            kura = KodKury(hodnota);
    }
    if (navrh == nullptr || kura == 0)
        return;
    // A row with a bark code in its state holds its volumes under bark: the model keeps them over bark, the whole
    // volume corrected by the code.
    for (std::size_t i = 0; i < radky.size(); ++i)
    {
        const std::string& property = radky[i]->property;
        const bool celkovy = property == "DR_TV" || property == "DR_TO";
        if (celkovy || property == "N_ObjemHaTV")
            Nastav(drevina, property, NadKurou(std::stoll(navrh->hodnoty[i]), kod, kura, celkovy));
    }
}

void Rur98Loading::Poskozeni(TElement& drevina)
{
    auto* set = Mnozina<TLesniMnozina>(drevina, "PoskozeniMN");
    if (set == nullptr)
        return;
    Table& posk = m_modul.Tb_Poskoz;
    for (posk.First(); !posk.Eof(); posk.Next())
    {
        const std::string druh = Cislo(posk, rur98::ColumnOfProperty(plan::ElementKind::Damage, "POSKOZ_D"));
        const std::string stupen = Cislo(posk, rur98::ColumnOfProperty(plan::ElementKind::Damage, "POSKOZ_R"));
        if (druh == "0" && stupen == "0")
            continue;
        set->SetNovyPrvek(druh);
        TElement* poskozeni = set->GetAktualniPrvek();
        if (poskozeni == nullptr)
        {
            Zprava(CeleOznaceni(drevina) + druh + " vyskytuje se duplicitní označení poškození." +
                   " vazba=" + Text(posk, "VAZBA") + "  id=");
            continue;
        }
        try
        {
            Nastav(*poskozeni, "RId", "0");
            Nastav(*poskozeni, "Vazba", Cislo(posk, "VAZBA"));
            for (const plan::PlanAttribute* row : rur98::RowsWithColumn(plan::ElementKind::Damage))
                Nastav(*poskozeni, row->property, Hodnota(posk.FieldByName(plan::ColumnOf(row->rur98)), row->type));
            Nastav(*poskozeni, "Puvodni_oznaceni", druh);
        }
        catch (const std::exception&)
        {
            Zprava("Chyba při načítání poškození : " + CeleOznaceni(*poskozeni));
        }
    }
}

} // namespace

void NactiLHC_DB98(TLHC& hlavicka, TOvr98& modul)
{
    Table& lhc = modul.TB_LHC;
    Nastav(hlavicka, "RId", Cislo(lhc, "ID"));
    const auto cte = [](const plan::PlanAttribute& row) {
        const rur98::Column* column = rur98::ColumnOfRow(row);
        return column == nullptr || (column->use & rur98::kRead) != 0;
    };
    const auto volitelny = [](const plan::PlanAttribute& row) {
        const rur98::Column* column = rur98::ColumnOfRow(row);
        return column != nullptr && column->optional;
    };
    const rur98::HeaderRows rows = rur98::UnitHeaderRows();
    for (const plan::PlanAttribute* row : rows.always)
    {
        if (!cte(*row))
            continue;
        const std::string value = Hodnota(lhc.FieldByName(plan::ColumnOf(row->rur98)), row->type);
        // A set that does not say where its data come from was made by this program's Rur98 edition.
        if (row->property == "PUVOD_DAT")
            Nastav(hlavicka, row->property, value.empty() || value == "0" ? "RUR 98" : value);
        else
            Nastav(hlavicka, row->property, value);
    }
    // The header's numbers up to the first optional column: a column an older set lacks leaves its number as it
    // was, and only it.
    std::size_t cisla = 0;
    while (cisla < rows.later.size() && !volitelny(*rows.later[cisla]))
        ++cisla;
    for (std::size_t i = 0; i < cisla; ++i)
    {
        const plan::PlanAttribute& row = *rows.later[i];
        if (!cte(row))
            continue;
        Field* field = lhc.FindField(plan::ColumnOf(row.rur98));
        if (field == nullptr)
            continue;
        Nastav(hlavicka, row.property, field->AsString());
    }
    // A set without the column keeps no outlines: its unit is a plan.
    Nastav(hlavicka, "LHO", "N");
    // The optional columns where the set has them, the others every set of the kind has.
    for (std::size_t i = cisla; i < rows.later.size(); ++i)
    {
        const plan::PlanAttribute& row = *rows.later[i];
        if (!cte(row))
            continue;
        Field* field = lhc.FindField(plan::ColumnOf(row.rur98));
        if (field == nullptr && volitelny(row))
            continue;
        if (field == nullptr)
            field = &lhc.FieldByName(plan::ColumnOf(row.rur98));
        Nastav(hlavicka, row.property, Hodnota(*field, row.type));
    }
}

TOddeleni* NactiOddeleni_DB98(TOvr98& modul, tciselnik* ciselnik)
{
    return Rur98Loading(modul, ciselnik).Oddeleni();
}

} // namespace forest_sources
