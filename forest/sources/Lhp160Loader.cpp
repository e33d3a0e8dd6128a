#include "forest/sources/Lhp160Loader.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/DateTimeText.h"
#include "kernel/NumberText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Clock.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace forest_sources {
namespace {

using forest::TextNaCele;

void Zprava(const std::string& text)
{
    platform::Notify().ShowInformation(text);
}

using K = forest::plan::ElementKind;
using forest::plan::PlanAttribute;

/// The published properties the reading converts, derives or reads back itself; the rest of the values it copies
/// item by item as the table of the plan's attributes names them.
// clang-format off
enum class V : std::uint8_t
{
    DRUH_UZIV_ST, DRUH_POZ, SDR_POR, MAJ_DRUH, MAJ_KOD, ORG_UROVEN1, ORG_UROVEN2, SLT, Plocha, PSK_P, HS, OBMYTI,
    OBN_DOBA, HOSP_TV, VEK, DR_ZAS_HA, POCET_KMENU, VYCETNI_ZAKLADNA, ZPZADZAS, N_ProcentoTV, N_ObjemHaTV, ZpZadTV,
    ZpZadTO, TO_P, TO_NAL, TO_DUVOD, TV_P, TV_NAL, TV_POC, PRO_P, PRO_NAL, PRO_POC, ZAL_DRUH, ZAL_P, ZpZadZal,
    POSKOZ_ST, POSKOZ_R, CeleOznaceni, PoskozeniMN, Pocet
};

constexpr const char* kJmena[] = {
    "DRUH_UZIV_ST", "DRUH_POZ", "SDR_POR", "MAJ_DRUH", "MAJ_KOD", "ORG_UROVEN1", "ORG_UROVEN2", "SLT", "Plocha",
    "PSK_P", "HS", "OBMYTI", "OBN_DOBA", "HOSP_TV", "VEK", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA",
    "ZPZADZAS", "N_ProcentoTV", "N_ObjemHaTV", "ZpZadTV", "ZpZadTO", "TO_P", "TO_NAL", "TO_DUVOD", "TV_P",
    "TV_NAL", "TV_POC", "PRO_P", "PRO_NAL", "PRO_POC", "ZAL_DRUH", "ZAL_P", "ZpZadZal", "POSKOZ_ST", "POSKOZ_R",
    "CeleOznaceni", "PoskozeniMN",
};
// clang-format on
static_assert(std::size(kJmena) == static_cast<std::size_t>(V::Pocet), "a name for every property");

/**
 * The rows naming one item of the record that the reading does not copy as it is, each converted where its
 * element is read: the kind of use and of owner are the hundreds of the ownership item; the organisation levels
 * name elements of their own; the subregion is the first two characters of the site type; a group's area goes in
 * through the property that refuses an area the group cannot take; the rotation and the regeneration period share
 * one item; the measures' areas add up over the storey's records and take their urgency and count with them.
 */
constexpr std::pair<K, V> kPrevadene[] = {
    {K::Stand, V::DRUH_UZIV_ST}, {K::Stand, V::MAJ_DRUH},    {K::Stand, V::ORG_UROVEN1}, {K::Stand, V::ORG_UROVEN2},
    {K::StandGroup, V::SLT},     {K::StandGroup, V::Plocha}, {K::Storey, V::OBMYTI},     {K::Storey, V::OBN_DOBA},
    {K::Storey, V::PRO_P},       {K::Storey, V::PRO_NAL},    {K::Storey, V::PRO_POC},    {K::Storey, V::TV_P},
    {K::Storey, V::TV_NAL},      {K::Storey, V::TV_POC},     {K::Storey, V::TO_P},       {K::Storey, V::TO_NAL},
};

/// The item of the record a name of the table's old-plan column stands for (D14 is 14); 0 for any other name.
int Polozka(std::string_view jmeno)
{
    if (jmeno.size() < 2 || jmeno.front() != 'D')
        return 0;
    int cislo = 0;
    const auto [end, error] = std::from_chars(jmeno.data() + 1, jmeno.data() + jmeno.size(), cislo);
    return error == std::errc() && end == jmeno.data() + jmeno.size() && cislo >= 1 &&
                   cislo <= TUnivStareLHP::kPocetPoli
               ? cislo
               : 0;
}

/// A row the reading copies from one item of the record: a text as it stands, a whole number by its digits, a
/// real number from hundredths (the format states its areas in hundredths of a hectare).
struct Kopie
{
    const PlanAttribute* row;
    int polozka;
};

/// The rows of a kind the reading copies, in the table's order: those naming one item, but for the kind's
/// designation (it names the element and is set before anything else) and the rows converted otherwise.
std::vector<Kopie> NajdiKopie(K kind)
{
    const PlanAttribute* oznaceni = forest::plan::DesignationOf(kind);
    std::vector<Kopie> kopie;
    for (const PlanAttribute* row : forest::plan::AttributesOf(kind))
    {
        const int polozka = Polozka(row->lhp160);
        if (polozka == 0 || row == oznaceni || row->property.empty())
            continue;
        const bool prevadena = std::any_of(std::begin(kPrevadene), std::end(kPrevadene), [&](const auto& p) {
            return p.first == kind && row->property == kJmena[static_cast<std::size_t>(p.second)];
        });
        if (!prevadena)
            kopie.push_back({row, polozka});
    }
    return kopie;
}

/// NajdiKopie of every kind, found once.
const std::vector<Kopie>& KopieDruhu(K kind)
{
    static const auto vse = [] {
        std::vector<std::vector<Kopie>> druhy;
        for (int i = 0; i <= static_cast<int>(K::MzdRule); ++i)
            druhy.push_back(NajdiKopie(static_cast<K>(i)));
        return druhy;
    }();
    return vse[static_cast<std::size_t>(kind)];
}

/// The index of a row among the table's rows.
std::size_t IndexRadku(const PlanAttribute& row)
{
    return static_cast<std::size_t>(&row - forest::plan::PlanAttributes().data());
}

/**
 * The published properties the reading sets and reads, found by name once per property and class: a record sets
 * some forty of them, and a look-up by name hashes the name in a table of hundreds of properties. A property is
 * set on elements of one class nearly always, so each keeps the class it was last found for.
 */
class Vlastnosti
{
public:
    /// The property of that name of the element's class; null when the class does not publish one.
    const kernel::PropInfo* Najdi(TElement& element, V vlastnost)
    {
        const auto i = static_cast<std::size_t>(vlastnost);
        return Najdi(element, m_mista[i], kJmena[i]);
    }
    /// The property of the row of the table.
    const kernel::PropInfo* Najdi(TElement& element, const PlanAttribute& row)
    {
        return Najdi(element, m_radky[IndexRadku(row)], row.property);
    }

private:
    struct Misto
    {
        const kernel::ElementClass* trida = nullptr;
        const kernel::PropInfo* vlastnost = nullptr;
    };
    static const kernel::PropInfo* Najdi(TElement& element, Misto& misto, std::string_view jmeno)
    {
        const kernel::ElementClass* trida = &element.ClassType();
        if (misto.trida != trida)
        {
            const kernel::PropertyList& seznam = kernel::PropertiesOf(*trida);
            misto = {trida, seznam.At(seznam.IndexOf(jmeno))};
        }
        return misto.vlastnost;
    }
    std::array<Misto, static_cast<std::size_t>(V::Pocet)> m_mista{};
    std::vector<Misto> m_radky = std::vector<Misto>(forest::plan::PlanAttributes().size());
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

/**
 * The real value the property setters read from Realne's text: the value rounded to six decimals, then to the
 * nearest double. Worked out without the text where the rounding is certain: the value times a million is then
 * within 0.49 of a whole number m (and small enough that its own rounding error is under 0.001), so the text's
 * digits are those of m / 10^6, and the division of the exact m by 10^6 rounds to the same double as reading them.
 */
double NaSestDesetin(double value)
{
    const double miliontiny = value * 1e6;
    if (std::fabs(miliontiny) < 0x1p42)
    {
        const double cele = std::nearbyint(miliontiny);
        if (std::fabs(miliontiny - cele) < 0.49)
            return cele / 1e6;
    }
    return kernel::StrToExtended(Realne(value));
}

/**
 * The value a real property gives read as text (FloatToStr's 15 significant digits) and read back. A value of the
 * six-decimal grid below 10^8, as the reading writes them, has at most 14 significant digits and comes back as it
 * is; any other goes through the text.
 */
double PresTextRealne(double value)
{
    if (value == 0)
        return 0.0; // "0", so a negative zero comes back positive
    if (std::fabs(value) < 1e8 && std::nearbyint(value * 1e6) / 1e6 == value)
        return value;
    return forest::TextNaRealne(kernel::FloatToStr(value));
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
    /// The number of item `n`; the items that are a text as well keep the digits before a mark ("2a" is 2). A
    /// value that is no number raises NeciselnePole, which ends the compartment.
    std::int32_t N(int n) const { return JeTakeText(n) ? m_c.Cislice(n) : m_c.Cele(n); }
    /// Item `n` as a text value: the record pads its text items with blanks after the value, so the padding is no
    /// part of it and an item of blanks alone holds no value (a terrain type "  " is none, "3 " is "3").
    std::string TextPolozky(int n) const
    {
        std::string text = D(n);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    /// Item `n` in hundredths as a real value.
    double Setiny(int n) const { return N(n) / 100.0; }
    /// The items read both as a text and as a number: the organisation levels, the site index, the terrain type
    /// and the urgency.
    static bool JeTakeText(int n) { return n == 6 || n == 64 || n == 28 || n == 38 || n == 46; }
    void Ukaz(const std::string& text) { forest::NastavTextAObnov(text, m_prubeh); }
    /// Shows what is being read with the element's full designation; the designation is worked out only when a
    /// display shows it, the queue is pumped either way.
    void Ukaz(std::string_view co, TElement& prvek)
    {
        forest::NastavTextAObnov(m_prubeh ? std::string(co) + CeleOznaceni(prvek) : std::string(), m_prubeh);
    }
    std::string CeleOznaceni(TElement& prvek) { return Cti(prvek, V::CeleOznaceni); }

    // The values are set as SetPropStringByName sets their text, and read as GetPropStringByName's text reads: a
    // name the class does not publish sets nothing and reads empty, a failing setter shows the same message and
    // the value stays. Numbers go to number properties without the text where that gives the same value.

    void Nastav(TElement& element, V vlastnost, const std::string& text)
    {
        Nastav(element, m_vlastnosti.Najdi(element, vlastnost), text);
    }
    void NastavCislo(TElement& element, V vlastnost, long long value)
    {
        NastavCislo(element, m_vlastnosti.Najdi(element, vlastnost), value);
    }
    void NastavRealne(TElement& element, V vlastnost, double value)
    {
        NastavRealne(element, m_vlastnosti.Najdi(element, vlastnost), value);
    }
    static void Nastav(TElement& element, const kernel::PropInfo* info, const std::string& text)
    {
        if (info)
            SetPropByString(&element, info, text);
    }
    static void NastavCislo(TElement& element, const kernel::PropInfo* info, long long value)
    {
        if (info == nullptr)
            return;
        // A number beyond 32 bits goes through its text, which the property refuses with its box.
        if (info->kind == kernel::tkInteger && info->setOrdinal && value >= INT32_MIN && value <= INT32_MAX)
            Zapis(
                *info, [&] { info->setOrdinal(element, value); }, [&] { return Cislo(value); });
        else if (info->kind == kernel::tkFloat && info->setFloat)
            Zapis(
                *info, [&] { info->setFloat(element, static_cast<double>(value)); }, [&] { return Cislo(value); });
        else
            SetPropByString(&element, info, Cislo(value));
    }
    static void NastavRealne(TElement& element, const kernel::PropInfo* info, double value)
    {
        if (info == nullptr)
            return;
        if (info->kind == kernel::tkFloat && info->setFloat)
            Zapis(
                *info, [&] { info->setFloat(element, NaSestDesetin(value)); }, [&] { return Realne(value); });
        else
            SetPropByString(&element, info, Realne(value));
    }
    /// Sets the designation of an element of the kind, the value that names it among its siblings.
    void Oznac(TElement& element, K kind, const std::string& text)
    {
        if (const PlanAttribute* row = forest::plan::DesignationOf(kind))
            Nastav(element, m_vlastnosti.Najdi(element, *row), text);
    }
    void OznacCislem(TElement& element, K kind, long long value)
    {
        if (const PlanAttribute* row = forest::plan::DesignationOf(kind))
            NastavCislo(element, m_vlastnosti.Najdi(element, *row), value);
    }
    /// Copies the record's items into the element's properties as the kind's rows name them; counts each value
    /// set in `krok` when given, for the message of a record that fails.
    void Kopiruj(TElement& element, K kind, int* krok = nullptr)
    {
        for (const Kopie& kopie : KopieDruhu(kind))
        {
            if (krok)
                ++*krok;
            const kernel::PropInfo* info = m_vlastnosti.Najdi(element, *kopie.row);
            switch (kopie.row->type)
            {
            case forest::plan::ValueType::Integer:
                NastavCislo(element, info, N(kopie.polozka));
                break;
            case forest::plan::ValueType::Real:
                NastavRealne(element, info, Setiny(kopie.polozka));
                break;
            default:
                Nastav(element, info, TextPolozky(kopie.polozka));
                break;
            }
        }
    }

    /// Runs a setter as SetPropByString does: an exception of it shows the message with the text it would have
    /// been given.
    template <class Setter, class Text>
    static void Zapis(const kernel::PropInfo& info, const Setter& setter, const Text& text)
    {
        try
        {
            setter();
            return;
        }
        catch (const std::exception&)
        {
        }
        platform::Notify().ShowInformation("Vlastnost " + std::string(info.name) + " nelze nastavit na hodnotu \"" +
                                           text() + "\".");
    }

    /// As GetObjectPropByName: the element a readable class-typed property holds, else null.
    TElement* Drzeny(TElement& element, V vlastnost)
    {
        const kernel::PropInfo* info = m_vlastnosti.Najdi(element, vlastnost);
        return info && info->kind == kernel::tkClass && info->getElement ? info->getElement(element) : nullptr;
    }
    std::string Cti(TElement& element, V vlastnost)
    {
        return FillWithData(&element, m_vlastnosti.Najdi(element, vlastnost));
    }
    /// TextNaCele of the property's text.
    std::int32_t CtiCele(TElement& element, V vlastnost)
    {
        const kernel::PropInfo* info = m_vlastnosti.Najdi(element, vlastnost);
        if (info == nullptr || info->kind != kernel::tkInteger || !info->getOrdinal)
            return TextNaCele(FillWithData(&element, info));
        std::int64_t value = 0;
        try
        {
            value = info->getOrdinal(element);
        }
        catch (const std::exception&)
        {
            return 0; // "Err Ord Value" has no digits
        }
        // The digits only, without the sign; more than 32 bits read as 0.
        const std::int64_t velikost = value < 0 ? -value : value;
        return velikost <= INT32_MAX ? static_cast<std::int32_t>(velikost) : 0;
    }
    /// forest::TextNaRealne of the property's text.
    double CtiRealne(TElement& element, V vlastnost)
    {
        const kernel::PropInfo* info = m_vlastnosti.Najdi(element, vlastnost);
        if (info == nullptr)
            return 0.0;
        try
        {
            if (info->kind == kernel::tkFloat && info->getFloat)
                return PresTextRealne(info->getFloat(element));
            if (info->kind == kernel::tkInteger && info->getOrdinal)
                return static_cast<double>(info->getOrdinal(element));
        }
        catch (const std::exception&)
        {
            return 0.0; // "Err Value" and "Err Ord Value" read as 0
        }
        return forest::TextNaRealne(FillWithData(&element, info));
    }
    Vlastnik VlastnikZaznamu() const
    {
        return {Cislo(N(10) % 100) + Cislo(static_cast<long long>(N(31)) * 100), N(10) / 100};
    }
    static Vlastnik VlastnikPorostu(const TPorost& porost) { return {porost.GetMAJ_KOD(), porost.GetMAJ_DRUH()}; }
    static std::string KlicSkupiny(std::string_view oznaceni)
    {
        return forest::BezMezer(forest::UpravOznaceniBezNuly(oznaceni));
    }
    bool VOddeleni() const { return !m_c.Eof() && N(7) == m_odd; }
    bool VDilci() const { return VOddeleni() && D(8) == m_dil; }
    bool VeSkupine() { return VDilci() && KlicSkupinyZaznamu() == m_skupina; }
    /// KlicSkupiny of the record's group field. The records of a group repeat the same text, so the key of the
    /// last text is kept.
    const std::string& KlicSkupinyZaznamu()
    {
        std::string pole = D(16);
        if (pole != m_poslednePoleSkupiny || m_klicPoslednihoPole.empty())
        {
            m_klicPoslednihoPole = KlicSkupiny(pole);
            m_poslednePoleSkupiny = std::move(pole);
        }
        return m_klicPoslednihoPole;
    }

    void Dilec(TOddeleni& oddeleni);
    void Porost(TDilec& dilec);
    void VyplnPorost(TPorost& porost, const std::string& pismeno);
    void EtazSkupina(TPorost& porost);
    void DrevinaZalesneni(TEtaz& etaz);
    void Drevina(TEtaz& etaz, int& krok);
    void Zalesneni(TEtaz& etaz);
    void Poskozeni(TElement& drevina);
    void Cisteni(TEtaz& etaz);
    void Naleh(TEtaz& etaz, V plochaVlastnost, int plochaPole, V naleh, V pocet);

    TUnivStareLHP& m_c;
    forest::TextovyPrvek* m_prubeh;
    Vlastnosti m_vlastnosti;
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_skupina;
    std::string m_poslednePoleSkupiny;
    std::string m_klicPoslednihoPole;
};

TOddeleni* Lhp160Loading::Oddeleni()
{
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    const std::string nazev = D(7);
    try
    {
        m_odd = N(7);
        oddeleni->SetName(nazev);
        OznacCislem(*oddeleni, K::Compartment, m_odd);
        Ukaz("Z lhp načítám oddělení " + nazev);
        while (VOddeleni())
            Dilec(*oddeleni);
    }
    catch (const NeciselnePole&)
    {
        // A value the file does not state cannot be guessed: the reading fails with the file's words. The
        // compartment's records are passed over all the same, so that the reader always moves on.
        while (!m_c.Eof() && D(7) == nazev)
            m_c.Next();
        throw;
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
    Oznac(*dilec, K::SubCompartment, dil);
    m_dil = dil;
    try
    {
        while (VDilci())
            Porost(*dilec);
    }
    catch (const NeciselnePole&)
    {
        throw;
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
                if (auto* jiny = dynamic_cast<TPorost*>(porosty.Get(i));
                    jiny != nullptr && VlastnikPorostu(*jiny) == dalsi)
                    porost = jiny;
            porosty.SetAktualniPrvek(porost);
        }
    }
    catch (const NeciselnePole&)
    {
        throw;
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
        Oznac(porost, K::Stand, pismeno);
        Ukaz("Z lhp načítám porost   ", porost);
        Kopiruj(porost, K::Stand);
        // The kind of use is the ownership's hundreds. The file has no kind of land and no stand structure: every
        // stand takes the same.
        NastavCislo(porost, V::DRUH_UZIV_ST, N(10) / 100);
        NastavCislo(porost, V::DRUH_POZ, 10);
        Nastav(porost, V::SDR_POR, "N");
        const Vlastnik vlastnik = VlastnikZaznamu();
        NastavCislo(porost, V::MAJ_DRUH, vlastnik.druh);
        Nastav(porost, V::MAJ_KOD, vlastnik.klic);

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
                Oznac(*aktualni, K::Category, D(9));
        }
    }
    catch (const NeciselnePole&)
    {
        throw;
    }
    catch (const std::exception&)
    {
        Zprava(" bacha plnění NactiPorost_LHP");
    }

    if (!m_c.MaPopis())
        return;
    try
    {
        static constexpr const char* kPredpony[] = {
            "Popis porostu: ",      "                      ", "                      ", "Zdravotní stav: ",
            "Plán hosp.opatření: ", "                      ", "Perspektivní záměr: ",   "                      "};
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
        const double plocha = Setiny(17);
        Oznac(*skupina, K::StandGroup, oznaceni);
        Ukaz("Z lhp načítám porSkup    ", *skupina);
        Kopiruj(*skupina, K::StandGroup);
        // The file has no subregion of its own: it is the site type's first two characters.
        const std::string lt = TextPolozky(21);
        Nastav(*skupina, V::SLT, lt.substr(0, std::min<std::size_t>(2, lt.size())));
        // The group's area goes in through the property that refuses an area the group cannot take.
        NastavRealne(*skupina, V::PSK_P, plocha);

        TEtazMN& etaze = *skupina->GetEtazMN();
        etaze.SetNovyPrvek(oznaceni);
        TEtaz* etaz = etaze.GetEtaz();
        if (etaz == nullptr)
            throw std::runtime_error("no storey");
        Oznac(*etaz, K::Storey, oznaceni);
        Ukaz("Z lhp načítám etáž      ", *etaz);
        Kopiruj(*etaz, K::Storey);
        // The management set's thousands stand in an item of their own; the rotation and the regeneration period
        // share one, in its hundreds and the rest. Every storey of the file is of the high forest.
        NastavCislo(*etaz, V::HS, N(19) + static_cast<long long>(N(59)) * 1000);
        NastavCislo(*etaz, V::OBMYTI, N(20) / 100);
        NastavCislo(*etaz, V::OBN_DOBA, N(20) % 100);
        Nastav(*etaz, V::HOSP_TV, "V");

        while (VeSkupine())
            DrevinaZalesneni(*etaz);
        if (TZalesneniMN* zalesneni = etaz->GetZalesneniMN())
            zalesneni->SpoctiProcentaZPloch();
    }
    catch (const NeciselnePole&)
    {
        throw;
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
        if (CtiCele(etaz, V::VEK) <= 0)
        {
            Zalesneni(etaz);
            Cisteni(etaz);
        }
        else
            Drevina(etaz, krok);
    }
    catch (const NeciselnePole&)
    {
        throw;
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
    // Counts the values set, for the message of a record that fails.
    const auto nastavCislo = [&](V vlastnost, long long value) {
        ++krok;
        NastavCislo(*drevina, vlastnost, value);
    };
    ++krok;
    Oznac(*drevina, K::Species, zkratka);
    Ukaz("Z lhp načítám drevinu  ", *drevina);
    Kopiruj(*drevina, K::Species, &krok);
    // The file states the species' whole stock and the group's area: the stock per hectare is worked out from
    // them. The stem count and basal area are not in the file; the ways of entry say what the values are.
    const std::int32_t plocha = N(17);
    nastavCislo(V::DR_ZAS_HA, plocha > 0 ? Zaokrouhli(static_cast<double>(N(32)) / plocha * 100.0) : 0);
    nastavCislo(V::POCET_KMENU, 0);
    nastavCislo(V::VYCETNI_ZAKLADNA, 0);
    nastavCislo(V::ZPZADZAS, 8);
    const double zasobaHa = CtiRealne(*drevina, V::DR_ZAS_HA);
    const double procento = CtiRealne(*drevina, V::N_ProcentoTV);
    nastavCislo(V::N_ObjemHaTV, Zaokrouhli(zasobaHa * procento / 100.0));
    nastavCislo(V::ZpZadTV, 3);
    nastavCislo(V::ZpZadTO, 1);

    Cisteni(etaz);
    ++krok;
    Naleh(etaz, V::TV_P, 42, V::TV_NAL, V::TV_POC);
    ++krok;
    const double tezba = CtiRealne(etaz, V::TO_P) + N(39) / 100.0;
    NastavRealne(etaz, V::TO_P, tezba);
    if (NenulovaPlocha(tezba))
    {
        Nastav(etaz, V::TO_NAL, TextPolozky(46));
        NastavCislo(etaz, V::TO_DUVOD, 1);
    }
    ++krok;
    Zalesneni(etaz);
    Poskozeni(*drevina);
}

void Lhp160Loading::Cisteni(TEtaz& etaz)
{
    Naleh(etaz, V::PRO_P, 47, V::PRO_NAL, V::PRO_POC);
}

/// Adds the record's hundredths in field `plochaPole` to a measure's area; a measure with an area takes the
/// record's urgency, and urgency 3 stands for two interventions of urgency 1.
void Lhp160Loading::Naleh(TEtaz& etaz, V plochaVlastnost, int plochaPole, V naleh, V pocet)
{
    const double plocha = CtiRealne(etaz, plochaVlastnost) + N(plochaPole) / 100.0;
    NastavRealne(etaz, plochaVlastnost, plocha);
    if (!NenulovaPlocha(plocha))
        return;
    Nastav(etaz, naleh, TextPolozky(46));
    NastavCislo(etaz, pocet, 1);
    if (forest::BezMezer(Cti(etaz, naleh)) == "3")
    {
        Nastav(etaz, naleh, "1");
        NastavCislo(etaz, pocet, 2);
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
        Oznac(*zalesneni, K::Afforestation, zkratka);
        Ukaz("Z lhp načítám zalesnění  ", *zalesneni);
        Nastav(*zalesneni, V::ZAL_DRUH, D(kod + 1));
        NastavRealne(*zalesneni, V::ZAL_P, Setiny(kod + 2));
        NastavCislo(*zalesneni, V::ZpZadZal, 2);
    }
}

void Lhp160Loading::Poskozeni(TElement& drevina)
{
    auto* set = dynamic_cast<TLesniMnozina*>(Drzeny(drevina, V::PoskozeniMN));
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
        OznacCislem(*poskozeni, K::Damage, druh);
        NastavCislo(*poskozeni, V::POSKOZ_ST, druh);
        NastavCislo(*poskozeni, V::POSKOZ_R, static_cast<long long>(N(par.druh + 1)) * 10);
    }
}

} // namespace

void NactiLHC_LHP(TLHC& hlavicka, TUnivStareLHP& ctenar, const std::string& adresarCiselniku)
{
    const std::string kodText = ctenar.D(2) + ctenar.D(3) + ctenar.D(4) + ctenar.D(5);
    // The code's four items are one number; a blank inside one is its padding.
    std::int32_t kod = 0;
    if (!forest::CeleZTextu(forest::BezMezer(kodText), kod))
        ctenar.NeniCislo("D2 až D5 (kód LHC)", kodText);
    hlavicka.SetLHC_KOD(kod);
    hlavicka.SetLHC_NAZ("Ze staré věty :" + kodText + "  " + ctenar.D(1));
    const double dnes = std::floor(kernel::DateTimeFromWallTime(platform::CurrentClock().Now()));
    hlavicka.SetLHP_OD(kernel::DateTimeToStr(dnes));
    hlavicka.SetLHP_DO("");
    hlavicka.SetPUVOD_DAT("LHP 160");
    // The unit's row of the code list's table of units: its key is the unit's code with an empty "A".
    constexpr std::string_view kTabulkaJednotek = "SEZLHC00";
    try
    {
        platform::db::Session session;
        session.AddPassword(platform::db::Settings().tableSetPassword);
        platform::db::Table table(session);
        table.SetTableName(forest::SouborVAdresari(adresarCiselniku, std::string(kTabulkaJednotek) + ".DB"));
        table.SetTableType(platform::db::TableType::ttParadox);
        table.SetReadOnly(true);
        table.Open();
        const std::string hledany = std::to_string(kod);
        for (table.First(); !table.Eof(); table.Next())
        {
            if (platform::Trim(table.FieldByName("LHC_KOD").AsString(), " ") != hledany ||
                !platform::Trim(table.FieldByName("A").AsString(), " ").empty())
                continue;
            // All the row's values are read before any is set: a row that cannot be read leaves the provisional
            // header whole, as the message says.
            std::vector<std::pair<const std::string*, std::string>> hodnoty;
            for (const PlanAttribute* row : forest::plan::AttributesOf(K::Unit))
                if (forest::plan::TableOf(row->lhp160) == kTabulkaJednotek)
                    hodnoty.emplace_back(&row->property,
                                         table.FieldByName(forest::plan::ColumnOf(row->lhp160)).AsString());
            for (const auto& [vlastnost, hodnota] : hodnoty)
                SetPropStringByName(&hlavicka, *vlastnost, hodnota);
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

std::int32_t Lhp160FileReader::Oddeleni() const
{
    return m_ctenar->Cele(7);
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
