#include "forest/sources/Lhp160Loader.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/DateTimeText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace forest_sources {
namespace {

using forest::TextNaCele;

void Zprava(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

/**
 * The published properties the reading sets and reads, found by name once per class and name: a record sets some
 * forty of them on a dozen classes, and a look-up by name hashes the name in a table of hundreds of properties.
 * The classes and their names are few, so short lists searched in order answer faster than the table.
 */
class Vlastnosti
{
public:
    const kernel::PropInfo* Najdi(TElement& element, std::string_view name)
    {
        const kernel::ElementClass* trida = &element.ClassType();
        Trida* nalezena = nullptr;
        for (Trida& t : m_tridy)
            if (t.trida == trida)
            {
                nalezena = &t;
                break;
            }
        if (!nalezena)
            nalezena = &m_tridy.emplace_back(Trida{trida, {}});
        for (const Jmeno& j : nalezena->jmena)
            if (j.jmeno == name)
                return j.vlastnost;
        const kernel::PropertyList& seznam = kernel::PropertiesOf(*trida);
        return nalezena->jmena.emplace_back(Jmeno{std::string(name), seznam.At(seznam.IndexOf(name))}).vlastnost;
    }

private:
    struct Jmeno
    {
        std::string jmeno;
        const kernel::PropInfo* vlastnost;
    };
    struct Trida
    {
        const kernel::ElementClass* trida;
        std::vector<Jmeno> jmena;
    };
    std::vector<Trida> m_tridy;
};

std::string Cislo(long long value)
{
    return std::to_string(value);
}

/// A real value as text the property setters read.
std::string Realne(double value)
{
    // Six decimals, as "%.6f" gives them, with the point whatever the locale (the setters take either separator).
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return error == std::errc() ? std::string(text, end) : std::string("0.000000");
}

/// Hundredths as a real value.
std::string Setiny(const std::string& field)
{
    return Realne(TextNaCele(field) / 100.0);
}

/// Rounds to the nearest integer, halves to even.
long long Zaokrouhli(double value)
{
    return std::llrint(value);
}

bool NenulovaPlocha(double value)
{
    return std::llround(value * 1000.0) != 0;
}

/// The owner of a record: the ownership's last two digits followed by the owner number times 100, and the kind.
struct Vlastnik
{
    std::string klic;
    std::int32_t druh = 0;

    bool operator==(const Vlastnik&) const = default;
};

class Lhp160Loading
{
public:
    Lhp160Loading(TUnivStareLHP& ctenar, forest::TextovyPrvek* prubeh) : m_c(ctenar), m_prubeh(prubeh) {}

    TOddeleni* Oddeleni();

private:
    std::string D(int n) const { return m_c.D(n); }
    std::int32_t N(int n) const { return TextNaCele(m_c.D(n)); }
    void Ukaz(const std::string& text) { forest::NastavTextAObnov(text, m_prubeh); }
    /// Shows what is being read with the element's full designation; the designation is worked out only when a
    /// display shows it, the queue is pumped either way.
    void Ukaz(std::string_view co, TElement& prvek)
    {
        forest::NastavTextAObnov(m_prubeh ? std::string(co) + CeleOznaceni(prvek) : std::string(), m_prubeh);
    }
    std::string CeleOznaceni(TElement& prvek) { return Cti(prvek, "CeleOznaceni"); }
    /// As SetPropStringByName: a name the class does not publish sets nothing.
    void Nastav(TElement& element, std::string_view property, const std::string& text)
    {
        if (const kernel::PropInfo* info = m_vlastnosti.Najdi(element, property))
            SetPropByString(&element, info, text);
    }
    /// As GetPropStringByName: empty for a name the class does not publish.
    std::string Cti(TElement& element, std::string_view property)
    {
        return FillWithData(&element, m_vlastnosti.Najdi(element, property));
    }
    Vlastnik VlastnikZaznamu() const { return {Cislo(N(10) % 100) + Cislo(static_cast<long long>(N(31)) * 100), N(10) / 100}; }
    static Vlastnik VlastnikPorostu(const TPorost& porost) { return {porost.GetMAJ_KOD(), porost.GetMAJ_DRUH()}; }
    static std::string KlicSkupiny(std::string_view oznaceni)
    {
        return forest::BezMezer(forest::UpravOznaceniBezNuly(oznaceni));
    }
    bool VOddeleni() const { return !m_c.Eof() && N(7) == m_odd; }
    bool VDilci() const { return VOddeleni() && D(8) == m_dil; }
    bool VeSkupine() const { return VDilci() && KlicSkupiny(D(16)) == m_skupina; }

    void Dilec(TOddeleni& oddeleni);
    void Porost(TDilec& dilec);
    void VyplnPorost(TPorost& porost, const std::string& pismeno);
    void EtazSkupina(TPorost& porost);
    void DrevinaZalesneni(TEtaz& etaz);
    void Drevina(TEtaz& etaz, int& krok);
    void Zalesneni(TEtaz& etaz);
    void Poskozeni(TElement& drevina);
    void Cisteni(TEtaz& etaz);
    void Naleh(TEtaz& etaz, const char* plochaProperty, int plochaPole, const char* naleh, const char* pocet);

    TUnivStareLHP& m_c;
    forest::TextovyPrvek* m_prubeh;
    Vlastnosti m_vlastnosti;
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_skupina;
};

TOddeleni* Lhp160Loading::Oddeleni()
{
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    const std::string nazev = D(7);
    m_odd = N(7);
    oddeleni->SetName(nazev);
    Nastav(*oddeleni, "ODD", Cislo(m_odd));
    Ukaz("Z lhp načítám oddělení " + nazev);
    try
    {
        while (VOddeleni())
            Dilec(*oddeleni);
    }
    catch (const std::exception&)
    {
        // Half a compartment would be saved over the whole one later: it is left out, and its records passed over.
        Zprava("Chyba při načítání " + CeleOznaceni(*oddeleni));
        while (VOddeleni())
            m_c.Next();
        return nullptr;
    }
    oddeleni->NastavPrvniPrvky();
    return oddeleni.release();
}

void Lhp160Loading::Dilec(TOddeleni& oddeleni)
{
    TDilecMN& dilce = *oddeleni.GetDilecMN();
    const std::string dil = D(8);
    dilce.SetNovyPrvek(dil);
    auto* dilec = dynamic_cast<TDilec*>(dilce.GetAktualniPrvek());
    if (dilec == nullptr)
    {
        Zprava("nelze přidat stejný dílec");
        m_c.Next();
        return;
    }
    Nastav(*dilec, "DIL", dil);
    m_dil = dil;
    try
    {
        while (VDilci())
            Porost(*dilec);
    }
    catch (const std::exception&)
    {
        Zprava(" Bacha Bacha");
        throw;
    }
}

void Lhp160Loading::Porost(TDilec& dilec)
{
    TPorostMN& porosty = *dilec.GetPorostMN();
    const std::string pismeno = porosty.PrvniVolnePismeno();
    TPorost* porost = nullptr;
    try
    {
        porosty.SetNovyPrvekVzdy(pismeno);
        porost = porosty.GetPorost();
    }
    catch (const std::exception&)
    {
        Zprava(" bacha tvorba dilec NactiPorost_LHP");
    }
    if (porost == nullptr || pismeno.empty())
    {
        // No letter left for another owner: the record cannot be placed and is passed over.
        Zprava(" bacha porost je nil");
        m_c.Next();
        return;
    }
    VyplnPorost(*porost, pismeno);

    try
    {
        while (VDilci() && VlastnikPorostu(*porost) == VlastnikZaznamu())
        {
            EtazSkupina(*porost);
            if (!VDilci() || VlastnikPorostu(*porost) == VlastnikZaznamu())
                continue;
            // A record of an owner seen before continues that owner's stand.
            const Vlastnik dalsi = VlastnikZaznamu();
            for (int i = 0; i < porosty.ElementsCount(); ++i)
                if (auto* jiny = dynamic_cast<TPorost*>(porosty.Get(i)); jiny != nullptr && VlastnikPorostu(*jiny) == dalsi)
                    porost = jiny;
            porosty.SetAktualniPrvek(porost);
        }
    }
    catch (const std::exception&)
    {
        Zprava(" bacha cyklus NactiPorost_LHP");
        throw;
    }
}

void Lhp160Loading::VyplnPorost(TPorost& porost, const std::string& pismeno)
{
    try
    {
        Nastav(porost, "POR", pismeno);
        Ukaz("Z lhp načítám porost   ", porost);
        Nastav(porost, "PAS_OHR", D(14));
        Nastav(porost, "KATEG_ST", D(9));
        Nastav(porost, "DRUH_UZIV_ST", Cislo(N(10) / 100));
        Nastav(porost, "TER_SK_POR_ST", D(13));
        Nastav(porost, "DRUH_POZ", "10");
        Nastav(porost, "SDR_POR", "N");
        const Vlastnik vlastnik = VlastnikZaznamu();
        Nastav(porost, "MAJ_DRUH", Cislo(vlastnik.druh));
        Nastav(porost, "MAJ_KOD", vlastnik.klic);

        if (TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN())
        {
            if (urovne->ElementsCount() == 0)
                urovne->SetNovyPrvek(D(6));
            if (auto* prvni = dynamic_cast<TOrg_Uroven*>(urovne->ElementsCount() > 0 ? urovne->Get(0) : nullptr))
                prvni->SetORG_UROVEN(N(6));
            // Both levels of one text name one element: the second level is left out and the stand filled on.
            if (urovne->ElementsCount() < 2 && D(64) != D(6))
                urovne->SetNovyPrvek(D(64));
            if (auto* druhy = dynamic_cast<TOrg_Uroven*>(urovne->ElementsCount() > 1 ? urovne->Get(1) : nullptr))
                druhy->SetORG_UROVEN(N(64));
        }
        if (TKategorie1MN* kategorie = porost.GetKategorie1MN())
        {
            kategorie->SetNovyPrvek(D(9));
            if (TElement* aktualni = kategorie->GetAktualniPrvek())
                Nastav(*aktualni, "KATEGORIE", D(9));
        }
    }
    catch (const std::exception&)
    {
        Zprava(" bacha plnění NactiPorost_LHP");
    }

    if (!m_c.MaPopis())
        return;
    try
    {
        static constexpr const char* kPredpony[] = {"Popis porostu: ",       "                      ",
                                                    "                      ", "Zdravotní stav: ",
                                                    "Plán hosp.opatření: ",  "                      ",
                                                    "Perspektivní záměr: ",  "                      "};
        TStringListElement* text = porost.GetPOR_TEXT();
        for (int slot = 2; slot <= TUnivStareLHP::kPocetSlotu; ++slot)
            text->AddString(kPredpony[slot - 2] + m_c.SlotPopisu(slot));
    }
    catch (const std::exception&)
    {
        Zprava(" bacha plnění textu dle TLH.");
    }
}

void Lhp160Loading::EtazSkupina(TPorost& porost)
{
    TPorostniSkupinaMN& skupiny = *porost.GetPorostniSkupinaMN();
    const std::string oznaceni = forest::UpravOznaceniBezNuly(D(16));
    skupiny.SetNovyPrvek(oznaceni);
    TPorostniSkupina* skupina = skupiny.GetPorostniSkupina();
    if (skupina == nullptr)
    {
        Zprava(CeleOznaceni(porost) + " vyskytuje se duplicitní označení porostní skupiny." + D(16));
        m_c.Next();
        return;
    }
    m_skupina = KlicSkupiny(oznaceni);
    try
    {
        const std::string plocha = Setiny(D(17));
        Nastav(*skupina, "PSK", oznaceni);
        Ukaz("Z lhp načítám porSkup    ", *skupina);
        const std::string lt = D(21);
        Nastav(*skupina, "LT", lt);
        Nastav(*skupina, "SLT", lt.substr(0, std::min<std::size_t>(2, lt.size())));
        Nastav(*skupina, "PRIB_VZD", Cislo(N(60)));
        Nastav(*skupina, "TER_TYP", D(38));
        Nastav(*skupina, "Terenni_skupina", D(13));
        Nastav(*skupina, "PSK_P", plocha);
        Nastav(*skupina, "PSK_P0", plocha);
        Nastav(*skupina, "PSK_V", plocha);

        TEtazMN& etaze = *skupina->GetEtazMN();
        etaze.SetNovyPrvek(oznaceni);
        TEtaz* etaz = etaze.GetEtaz();
        if (etaz == nullptr)
            throw std::runtime_error("no storey");
        Nastav(*etaz, "ETAZ", oznaceni);
        Ukaz("Z lhp načítám etáž      ", *etaz);
        Nastav(*etaz, "VEK", Cislo(N(18)));
        Nastav(*etaz, "HS", Cislo(N(19) + static_cast<long long>(N(59)) * 1000));
        Nastav(*etaz, "ETAZ_PP", plocha);
        Nastav(*etaz, "ETAZ_PS", plocha);
        Nastav(*etaz, "OBMYTI", Cislo(N(20) / 100));
        Nastav(*etaz, "OBN_DOBA", Cislo(N(20) % 100));
        Nastav(*etaz, "ZAKM", Cislo(N(22)));
        Nastav(*etaz, "ZP_TEZ_ST", Cislo(N(37)));
        Nastav(*etaz, "TER_TYP_ST", Cislo(N(38)));
        Nastav(*etaz, "NALEH_ST", Cislo(N(46)));
        Nastav(*etaz, "M_Z_ZASOBY", Cislo(N(62)));
        Nastav(*etaz, "HOSP_TV", "V");

        while (VeSkupine())
            DrevinaZalesneni(*etaz);
        if (TZalesneniMN* zalesneni = etaz->GetZalesneniMN())
            zalesneni->SpoctiProcentaZPloch();
    }
    catch (const std::exception&)
    {
        Zprava(" bacha NactiEtazSkupina");
        // The group's remaining records cannot go anywhere else.
        while (VeSkupine())
            m_c.Next();
    }
}

void Lhp160Loading::DrevinaZalesneni(TEtaz& etaz)
{
    int krok = 0;
    try
    {
        if (TextNaCele(Cti(etaz, "VEK")) <= 0)
        {
            Zalesneni(etaz);
            Cisteni(etaz);
        }
        else
            Drevina(etaz, krok);
    }
    catch (const std::exception&)
    {
        Zprava(" bacha NactiDrevinaZalesneni chyb=" + std::to_string(krok));
    }
    // Every record moves the reader on, whatever failed on it.
    m_c.Next();
}

void Lhp160Loading::Drevina(TEtaz& etaz, int& krok)
{
    TDrevinaMN& dreviny = *etaz.GetDrevinaMN();
    const std::string zkratka = D(23);
    dreviny.SetNovyPrvekVzdy(std::string(platform::Trim(zkratka, " ")));
    TElement* drevina = dreviny.GetAktualniPrvek();
    if (drevina == nullptr)
        throw std::runtime_error("no species");
    const auto nastav = [&](std::string_view property, const std::string& value) {
        ++krok;
        Nastav(*drevina, property, value);
    };
    nastav("DR_ZKR", zkratka);
    Ukaz("Z lhp načítám drevinu  ", *drevina);
    nastav("ZAST", Cislo(N(24)));
    nastav("TLOUSTKA", Cislo(N(27)));
    nastav("VYSKA", Cislo(N(26)));
    nastav("BON_A", Cislo(N(28)));
    nastav("ZAS_TAB_HA", Cislo(N(30)));
    nastav("DR_ZAS_CEL", Cislo(N(32)));
    const std::int32_t plocha = N(17);
    nastav("DR_ZAS_HA", Cislo(plocha > 0 ? Zaokrouhli(static_cast<double>(N(32)) / plocha * 100.0) : 0));
    nastav("POCET_KMENU", "0");
    nastav("VYCETNI_ZAKLADNA", "0");
    nastav("GEN_KLAS", D(28));
    nastav("IMISE", D(61));
    nastav("DR_KVAL", D(45));
    nastav("PLOCHA_DREVINY", Setiny(D(25)));
    nastav("ZPZADZAS", "8");

    nastav("DR_TV", Cislo(N(44)));
    nastav("N_ProcentoTV", Cislo(N(43)));
    const double zasobaHa = forest::TextNaRealne(Cti(*drevina, "DR_ZAS_HA"));
    const double procento = forest::TextNaRealne(Cti(*drevina, "N_ProcentoTV"));
    nastav("N_ObjemHaTV", Cislo(Zaokrouhli(zasobaHa * procento / 100.0)));
    nastav("ZpZadTV", "3");
    nastav("DR_TO", Cislo(N(40)));
    nastav("ZpZadTO", "1");

    Cisteni(etaz);
    ++krok;
    Naleh(etaz, "TV_P", 42, "TV_NAL", "TV_POC");
    ++krok;
    const double tezba = forest::TextNaRealne(Cti(etaz, "TO_P")) + TextNaCele(D(39)) / 100.0;
    Nastav(etaz, "TO_P", Realne(tezba));
    if (NenulovaPlocha(tezba))
    {
        Nastav(etaz, "TO_NAL", D(46));
        Nastav(etaz, "TO_DUVOD", "1");
    }
    ++krok;
    Zalesneni(etaz);
    Poskozeni(*drevina);
}

void Lhp160Loading::Cisteni(TEtaz& etaz)
{
    Naleh(etaz, "PRO_P", 47, "PRO_NAL", "PRO_POC");
}

/// Adds the record's hundredths in field `plochaPole` to a measure's area; a measure with an area takes the
/// record's urgency, and urgency 3 stands for two interventions of urgency 1.
void Lhp160Loading::Naleh(TEtaz& etaz, const char* plochaProperty, int plochaPole, const char* naleh, const char* pocet)
{
    const double plocha = forest::TextNaRealne(Cti(etaz, plochaProperty)) + N(plochaPole) / 100.0;
    Nastav(etaz, plochaProperty, Realne(plocha));
    if (!NenulovaPlocha(plocha))
        return;
    Nastav(etaz, naleh, D(46));
    Nastav(etaz, pocet, "1");
    if (forest::BezMezer(Cti(etaz, naleh)) == "3")
    {
        Nastav(etaz, naleh, "1");
        Nastav(etaz, pocet, "2");
    }
}

void Lhp160Loading::Zalesneni(TEtaz& etaz)
{
    TZalesneniMN* set = etaz.GetZalesneniMN();
    if (set == nullptr)
        return;
    for (const int kod : {48, 51, 54})
    {
        const std::int32_t drevina = N(kod);
        if (drevina == 0)
            continue;
        const std::string zkratka = ZkratkaDrevinyDleKodu(drevina);
        set->SetNovyPrvekVzdy(zkratka);
        TElement* zalesneni = set->GetAktualniPrvek();
        if (zalesneni == nullptr)
            continue;
        Nastav(*zalesneni, "ZAL_DR", zkratka);
        Ukaz("Z lhp načítám zalesnění  ", *zalesneni);
        Nastav(*zalesneni, "ZAL_DRUH", D(kod + 1));
        Nastav(*zalesneni, "ZAL_P", Setiny(D(kod + 2)));
        Nastav(*zalesneni, "ZpZadZal", "2");
    }
}

void Lhp160Loading::Poskozeni(TElement& drevina)
{
    auto* set = dynamic_cast<TLesniMnozina*>(GetObjectPropByName(&drevina, "PoskozeniMN"));
    if (set == nullptr)
        return;
    const struct
    {
        int druh;
        const char* text;
    } pary[] = {{33, "Z lhp načítám 1.poskozeni  "}, {35, "Z lhp načítám 2.poskozeni  "}};
    for (const auto& par : pary)
    {
        const std::int32_t druh = N(par.druh);
        if (druh == 0)
            continue;
        set->SetNovyPrvekVzdy(D(par.druh));
        TElement* poskozeni = set->GetAktualniPrvek();
        if (poskozeni == nullptr)
            continue;
        Ukaz(par.text, *poskozeni);
        Nastav(*poskozeni, "POSKOZ_D", Cislo(druh));
        Nastav(*poskozeni, "POSKOZ_ST", Cislo(druh));
        Nastav(*poskozeni, "POSKOZ_R", Cislo(static_cast<long long>(N(par.druh + 1)) * 10));
    }
}

} // namespace

void NactiLHC_LHP(TLHC& hlavicka, TUnivStareLHP& ctenar, const std::string& adresarCiselniku)
{
    const std::string kodText = ctenar.D(2) + ctenar.D(3) + ctenar.D(4) + ctenar.D(5);
    const std::int32_t kod = TextNaCele(kodText);
    hlavicka.SetLHC_KOD(kod);
    hlavicka.SetLHC_NAZ("Ze staré věty :" + kodText + "  " + ctenar.D(1));
    const double dnes = std::floor(kernel::DateTimeFromWallTime(platform::CurrentClock().Now()));
    hlavicka.SetLHP_OD(kernel::DateTimeToStr(dnes));
    hlavicka.SetLHP_DO("");
    hlavicka.SetPUVOD_DAT("LHP 160");
    try
    {
        platform::db::Session session;
        session.AddPassword(platform::db::Settings().tableSetPassword);
        platform::db::Table table(session);
        table.SetTableName(forest::SouborVAdresari(adresarCiselniku, "SEZLHC00.DB"));
        table.SetTableType(platform::db::TableType::ttParadox);
        table.SetReadOnly(true);
        table.Open();
        const std::string hledany = std::to_string(kod);
        for (table.First(); !table.Eof(); table.Next())
        {
            if (platform::Trim(table.FieldByName("LHC_KOD").AsString(), " ") != hledany ||
                !platform::Trim(table.FieldByName("A").AsString(), " ").empty())
                continue;
            hlavicka.SetLHP_OD(table.FieldByName("LHP_OD").AsString());
            hlavicka.SetLHP_DO(table.FieldByName("LHP_DO").AsString());
            hlavicka.SetLHC_NAZ(table.FieldByName("LHC_NAZ").AsString());
            break;
        }
    }
    catch (const std::exception&)
    {
        Zprava("Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC");
    }
}

TOddeleni* NactiOddeleni_LHP(TUnivStareLHP& ctenar, forest::TextovyPrvek* prubeh)
{
    if (ctenar.Eof())
        return nullptr;
    return Lhp160Loading(ctenar, prubeh).Oddeleni();
}

Lhp160FileReader::Lhp160FileReader(std::string adresarCiselniku)
    : m_adresarCiselniku(std::move(adresarCiselniku)), m_ctenar(kernel::MakeElement<TUnivStareLHP>())
{
}

Lhp160FileReader::~Lhp160FileReader() = default;

void Lhp160FileReader::Otevri(const std::string& file)
{
    m_ctenar->SetJmenoSouboru(file);
    m_ctenar->Open();
}

void Lhp160FileReader::Dalsi()
{
    m_ctenar->Next();
}

bool Lhp160FileReader::Konec() const
{
    return m_ctenar->Eof();
}

std::string Lhp160FileReader::D7() const
{
    return m_ctenar->D(7);
}

void Lhp160FileReader::Zavri()
{
    m_ctenar->Close();
}

void Lhp160FileReader::NactiHlavicku(TLHC& header)
{
    NactiLHC_LHP(header, *m_ctenar, m_adresarCiselniku);
}

TOddeleni* Lhp160FileReader::NactiOddeleni(forest::TextovyPrvek* prubeh)
{
    return NactiOddeleni_LHP(*m_ctenar, prubeh);
}

} // namespace forest_sources
