/*
 * Keeps forest owners with the stands they own, and finds which forest manager a stand belongs to.
 * An owner has one main list of stands and up to three level lists that hold some of the same
 * records; property tables publish the fields by name. Stand designations written as text are
 * split and checked by OverJmenoPorostu and matched against the main list before they reach a
 * level list. Look-ups either run directly over the lists or go through TabulkaOLHPorostu, which
 * indexes the owners once and their levels on demand, and gives precedence to the same entries as
 * the direct search.
 */
#include "forest/model/OwnerRecords.h"

#include "forest/codelists/ForestCodePage.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/PropertyColours.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <cmath>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

using M = Tmajetky;

// The field is a template argument, so each table entry gets its own pair of accessors while the
// owner keeps all such texts together, indexed by field.
template <M::Text F> constexpr kernel::PropInfo Text(const char* name)
{
    return kernel::Property<&M::GetText<F>, &M::SetText<F>>(name);
}

template <M::Number F> constexpr kernel::PropInfo Number(const char* name)
{
    return kernel::Property<&M::GetNumber<F>, &M::SetNumber<F>>(name);
}

// The text is worked out from the stands of the level's list, and writing it changes that list, so
// there is no field of its own to store.
template <int L> constexpr kernel::PropInfo Level(const char* name)
{
    return kernel::Property<&M::GetNamePorostuOLH<L>, &M::SetNamePorostuOLH<L>>(name).NotStored();
}

// Several entries are views of one field: MAJ_KOD_C0, MAJ_NAZ_C1 and MAJ_NAZ_C2 are derived from
// MAJ_KOD_C and MAJ_NAZ_C, and MAJ_NAZ_C_DBF reads the plain name but converts what is written to
// it.
constexpr kernel::PropInfo kMajetkyProperties[] = {
    Text<M::MAJ_KOD_C>("MAJ_KOD_C"),
    kernel::Property<&M::GetMAJ_KOD_C0, &M::SetMAJ_KOD_C0>("MAJ_KOD_C0"),
    Text<M::KU_KOD_C>("KU_KOD_C"),
    Text<M::MAJ_NAZ_C>("MAJ_NAZ_C"),
    kernel::Property<&M::GetMAJ_NAZ_C1, &M::SetMAJ_NAZ_C1>("MAJ_NAZ_C1"),
    kernel::Property<&M::GetMAJ_NAZ_C2, &M::SetMAJ_NAZ_C2>("MAJ_NAZ_C2"),
    kernel::Property<&M::GetText<M::MAJ_NAZ_C>, &M::SetMAJ_NAZ_C_DBF>("MAJ_NAZ_C_DBF").NotStored(),
    Text<M::MAJ_DRUH_C>("MAJ_DRUH_C"),
    // The owner's forest manager is the professional administrator under another name.
    Text<M::ODB_SPR_C>("OLH_C").NotStored(),
    Text<M::LV_C>("LV_C"),
    Text<M::PARCIS_C>("PARCIS_C"),
    Text<M::PARPOD_C>("PARPOD_C"),
    Text<M::PARDIL_C>("PARDIL_C"),
    Text<M::PARVYM_C>("PARVYM_C"),
    Text<M::DRUH_POZ_C>("DRUH_POZ_C"),
    Text<M::PUPFL_C>("PUPFL_C"),
    Number<M::TEZB_VYP_C>("TEZB_VYP_C"),
    Number<M::TEZB_MAX_C>("TEZB_MAX_C"),
    kernel::Property<&M::GetLesniPoz_C, &M::SetLesniPoz_C>("LesniPoz_C"),
    kernel::Property<&M::GetJinePoz_C, &M::SetJinePoz_C>("JinePoz_C"),
    Text<M::RodneCis_C>("RodneCis_C"),
    Text<M::JmePrijm_C>("JmePrijm_C"),
    Text<M::ICO_C>("ICO_C"),
    Text<M::ObchodJm_C>("ObchodJm_C"),
    Text<M::Zastupce_C>("Zastupce_C"),
    Number<M::PSC_C>("PSC_C"),
    Text<M::AdrObec_C>("AdrObec_C"),
    Text<M::AdrUlice_C>("AdrUlice_C"),
    Text<M::AdrCDomu_C>("AdrCDomu_C"),
    Text<M::Obec_C>("Obec_C"),
    Text<M::OSTATNI_C>("OSTATNI_C"),
    Number<M::KOD_C>("KOD_C"),
    Number<M::DOPLKOD_C>("DOPLKOD_C"),
    Text<M::CISJEDN_C>("CISJEDN_C"),
    Text<M::DATVYDANI_C>("DATVYDANI_C"),
    Text<M::UZIVATEL_C>("UZIVATEL_C"),
    Text<M::ZADATEL_C>("ZADATEL_C"),
    Text<M::CISORG_C>("CISORG_C"),
    Text<M::ODB_SPR_C>("ODB_SPR_C"),
    Text<M::NAJDATE_C>("NAJDATE_C"),
    Text<M::NAJPLAT_C>("NAJPLAT_C"),
    Text<M::CJ_ROZHOD_C>("CJ_ROZHOD_C"),
    Text<M::NAHRADA_C>("NAHRADA_C"),
    Text<M::POZN_C>("POZN_C"),
    Text<M::UZIV_C>("UZIV_C"),
    Text<M::DOHODA_C>("DOHODA_C"),
    Text<M::CjOU_C>("CjOU_C"),
    Text<M::LES_URAD_nazev_C1>("LES_URAD_nazev_C1"),
    Text<M::JmePrijmZpln_C>("JmePrijmZpln_C"),
    Text<M::PSCZpln_C>("PSCZpln_C"),
    Text<M::EMailZpln_C>("EMailZpln_C"),
    Text<M::ObecZpln_C>("ObecZpln_C"),
    Text<M::TelefonZpln_C>("TelefonZpln_C"),
    Text<M::UliceZpln_C>("UliceZpln_C"),
    Text<M::CDomuZpln_C>("CDomuZpln_C"),
    Text<M::FaxZpln_C>("FaxZpln_C"),
    Text<M::VPred_C>("VPred_C"),
    Text<M::DnePred_C>("DnePred_C"),
    Text<M::PrilohyPred_C>("PrilohyPred_C"),
    Text<M::ZastOU_C>("ZastOU_C"),
    Number<M::TEZB_VYCH_C>("TEZB_VYCH_C"),
    Number<M::ZAS_CEL_C>("ZAS_CEL_C"),
    kernel::Property<&M::GetPSC_txt_C, &M::SetPSC_txt_C>("PSC_txt_C"),
    Text<M::PoznamkaDoMapy_C>("PoznamkaDoMapy_C"),
    kernel::ReadOnly<&M::GetNamePorostu>("NamePorostu"),
    Text<M::OLH1_C>("OLH1_C"),
    Level<1>("NamePorostuOLH1"),
    Text<M::OLH2_C>("OLH2_C"),
    Level<2>("NamePorostuOLH2"),
    Text<M::OLH3_C>("OLH3_C"),
    Level<3>("NamePorostuOLH3"),
};

constexpr kernel::PropInfo kMajetkyMNProperties[] = {
    kernel::Property<&TmajetkyMN::GetTridenoPodle, &TmajetkyMN::SetTridenoPodle>("TridenoPodle"),
};

// Designations asks for ODD_DIL_POR by its property name, so renaming that entry would break the
// stand texts of the owners.
constexpr kernel::PropInfo kMajPoPorostechProperties[] = {
    kernel::Property<&TMajPoPorostech::GetMAJ_DRUH, &TMajPoPorostech::SetMAJ_DRUH>("MAJ_DRUH"),
    kernel::Property<&TMajPoPorostech::GetMAJ_KOD, &TMajPoPorostech::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&TMajPoPorostech::GetODD, &TMajPoPorostech::SetODD>("ODD"),
    kernel::Property<&TMajPoPorostech::GetDIL, &TMajPoPorostech::SetDIL>("DIL"),
    kernel::Property<&TMajPoPorostech::GetPOR, &TMajPoPorostech::SetPOR>("POR"),
    kernel::Property<&TMajPoPorostech::GetPSK, &TMajPoPorostech::SetPSK>("PSK"),
    kernel::Property<&TMajPoPorostech::GetJP, &TMajPoPorostech::SetJP>("JP"),
    kernel::Property<&TMajPoPorostech::GetKU_KOD, &TMajPoPorostech::SetKU_KOD>("KU_KOD"),
    kernel::ReadOnly<&TMajPoPorostech::GetODD_DIL_POR>("ODD_DIL_POR"),
    kernel::ReadOnly<&TMajPoPorostech::GetODD_DIL_PORtr>("ODD_DIL_PORtr"),
    kernel::Property<&TMajPoPorostech::GetOLH, &TMajPoPorostech::SetOLH>("OLH"),
};

constexpr kernel::PropInfo kTransforProperties[] = {
    kernel::Property<&TTransforDleMajitele::GetODD, &TTransforDleMajitele::SetODD>("ODD"),
    kernel::Property<&TTransforDleMajitele::GetDIL, &TTransforDleMajitele::SetDIL>("DIL"),
    kernel::Property<&TTransforDleMajitele::GetPOR, &TTransforDleMajitele::SetPOR>("POR"),
    kernel::Property<&TTransforDleMajitele::GetMAJ_DRUH, &TTransforDleMajitele::SetMAJ_DRUH>("MAJ_DRUH"),
    kernel::Property<&TTransforDleMajitele::GetMAJ_KOD, &TTransforDleMajitele::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&TTransforDleMajitele::GetZmena_nazev, &TTransforDleMajitele::SetZmena_nazev>("Zmena_nazev"),
    kernel::ReadOnly<&TTransforDleMajitele::GetceleOzn>("celeOzn"),
    kernel::ReadOnly<&TTransforDleMajitele::GetOddDilPor>("OddDilPor"),
};

// Indexed by level - 1. The level lists have the same class as the owner's main list, so these
// names are all that tells them apart.
constexpr const char* kLevelListNames[] = {"MajPoPorostechOLH1MN", "MajPoPorostechOLH2MN", "MajPoPorostechOLH3MN"};
/// More stands than this read as "příliš mnoho": the text would be too long for a grid cell or a table field.
constexpr std::int32_t kMaxStandsInText = 100;

/// What owner kinds and codes are trimmed of.
constexpr std::string_view kOkraje = " \t\r\n";

std::string Trimmed(std::string_view text)
{
    return std::string(platform::Trim(text, kOkraje));
}

// A plain range test also works for the bytes of non-ASCII characters, which may be negative as
// char and must not be passed to std::isdigit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLevelList(const TElement& child)
{
    for (const char* name : kLevelListNames)
        if (child.GetName() == name)
            return true;
    return false;
}

/// " " followed by the designations of the list, each after a blank.
std::string Designations(TMajPoPorostechMN& list)
{
    return " " + list.SpojHodnoty("ODD_DIL_POR", " ");
}

// Runs of white space count as one separator and yield no empty items, so the leading blank that
// Designations writes does no harm.
std::vector<std::string> SplitAtBlanks(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream stream(text);
    for (std::string item; stream >> item;)
        items.push_back(item);
    return items;
}

/// The stand a designation names in the list; nil for an invalid designation or a stand not listed.
TMajPoPorostech* StandOfDesignation(TMajPoPorostechMN* list, const std::string& designation)
{
    std::string error;
    const forest::CastiPorostu parts = forest::OverJmenoPorostu(designation, error);
    if (!error.empty())
        return nullptr;
    // The compartment is compared as a number, the other parts as texts.
    return forest::NajdiStandUVlastnika(list, forest::TextNaCele(parts.odd), parts.dil, parts.por, parts.zbytek);
}

/// A key of texts in a hash table, looked up by views so that a look-up copies no text.
template <std::size_t N> using Klic = std::array<std::string, N>;
// The look-up form of Klic: it must list the same parts in the same order, and the texts behind
// the views must outlive the look-up.
template <std::size_t N> using KlicPohled = std::array<std::string_view, N>;

// Strings and views of equal text must hash alike, or a look-up by views would miss its entry;
// hence each part is hashed as a string_view. The hash so far is mixed into each step, so the
// order of the parts matters.
struct KlicHash
{
    using is_transparent = void;
    template <class Key> std::size_t operator()(const Key& key) const
    {
        std::size_t hash = 0;
        for (std::string_view text : key)
            hash ^= std::hash<std::string_view>{}(text) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};

// An unordered_map accepts a key of another type in find only if both the hash and the equality
// declare is_transparent. The assertion stops keys of different part counts from being compared.
struct KlicRovnost
{
    using is_transparent = void;
    template <class A, class B> bool operator()(const A& a, const B& b) const
    {
        static_assert(std::tuple_size_v<A> == std::tuple_size_v<B>);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::string_view(a[i]) != std::string_view(b[i]))
                return false;
        return true;
    }
};

/// The forest manager of an owner's stand listed last at `level` (1 to 3), or the owner's own for 0.
std::string SpravceUrovne(const Tmajetky& owner, int level)
{
    switch (level)
    {
    case 1:
        return owner.GetText<Tmajetky::OLH1_C>();
    case 2:
        return owner.GetText<Tmajetky::OLH2_C>();
    case 3:
        return owner.GetText<Tmajetky::OLH3_C>();
    default:
        return owner.GetText<Tmajetky::ODB_SPR_C>();
    }
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMajPoPorostech, TObecnyLesniPrvek, kMajPoPorostechProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMajPoPorostechMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(Tmajetky, TObecnyLesniPrvek, kMajetkyProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TmajetkyMN, TLesniMnozina, kMajetkyMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTransforDleMajitele, TObecnyLesniPrvek, kTransforProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTransforDleMajiteleMN, TLesniMnozina);

// Stored without blanks, so that " 1a" and "1a" give the same designation.
void TMajPoPorostech::SetPSK(const std::string& text)
{
    m_psk = forest::BezMezer(text);
}

// Compartment 12 with "A" and "b" gives "12Ab"; with "A", no stand and the group "1a" it gives
// "12A1a". A zero m_jp is left out, any other value is appended.
std::string TMajPoPorostech::GetODD_DIL_POR() const
{
    return std::to_string(m_odd) + m_dil + m_por + m_psk + (m_jp != 0 ? std::to_string(m_jp) : std::string());
}

// Four digits with leading zeros make the text sort by compartment: 12 gives "0012Ab" and comes
// before "0100Ab". The group and m_jp are not part of it.
std::string TMajPoPorostech::GetODD_DIL_PORtr() const
{
    return forest::DoplnZleva(std::to_string(m_odd), 4, U'0') + m_dil + m_por;
}

void TMajPoPorostechMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TMajPoPorostech::StaticClass());
    SetPredponaName("MajPoPor");
}

// Until it gets its own values, a new owner is found under kind "0" and code "99999". Several such
// owners share that key, and the look-ups return the last of them.
void Tmajetky::Create()
{
    TObecnyLesniPrvek::Create();
    m_texts[MAJ_DRUH_C] = "0";
    m_texts[MAJ_KOD_C] = "99999";
}

// Zeros in front bring codes of different lengths to one width, so they compare digit by digit:
// "99999" gets ten zeros.
std::string Tmajetky::GetMAJ_KOD_C0() const
{
    return forest::DoplnZleva(m_texts[MAJ_KOD_C], 15, U'0');
}

// GetMAJ_NAZ_C1 and GetMAJ_NAZ_C2 split the name after 254 characters and together give it whole:
// a name of 300 characters becomes 254 and 46.
std::string Tmajetky::GetMAJ_NAZ_C1() const
{
    const std::string& name = m_texts[MAJ_NAZ_C];
    if (forest::CharacterCount(name) < 255)
        return name;
    // The limit counts characters but substr counts bytes. Subtracting the byte length of the rest
    // finds the cut without splitting a multi-byte character.
    const std::string rest = forest::WithoutFirstCharacters(name, 254);
    return name.substr(0, name.size() - rest.size());
}

std::string Tmajetky::GetMAJ_NAZ_C2() const
{
    return forest::WithoutFirstCharacters(m_texts[MAJ_NAZ_C], 254);
}

void Tmajetky::SetMAJ_NAZ_C_DBF(const std::string& bytes)
{
    m_texts[MAJ_NAZ_C] = forest::ZDbfNa1250(bytes);
}

// Rounded to four decimals on reading only, the field keeps its full value: 1.23456 becomes
// 12345.6, then 12346, and reads as 1.2346.
double Tmajetky::GetLesniPoz_C() const
{
    return std::round(m_lesniPoz * 10000) / 10000;
}

double Tmajetky::GetJinePoz_C() const
{
    return std::round(m_jinePoz * 10000) / 10000;
}

std::string Tmajetky::GetPSC_txt_C() const
{
    // The written text takes precedence over the number. A result of "0", blanks aside, reads as
    // empty.
    const std::string text = m_pscText.empty() ? std::to_string(m_numbers[PSC_C]) : m_pscText;
    return forest::BezMezer(text) == "0" ? std::string() : text;
}

// The text is kept whole, while the number comes from the part before "@": "12345@x" gives 12345.
// Without "@", find returns npos and substr takes the entire text.
void Tmajetky::SetPSC_txt_C(const std::string& text)
{
    m_pscText = text;
    m_numbers[PSC_C] = forest::TextNaCele(text.substr(0, text.find('@')));
}

// Does not return null: it uses the remembered list, then the first child list that has no level
// name, and otherwise adds a new one. Even a mere query can therefore change the owner.
TMajPoPorostechMN* Tmajetky::GetMajPoPorostech()
{
    if (m_porosty)
        return m_porosty.Get();
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TMajPoPorostechMN>() && !IsLevelList(*child))
            return (m_porosty = static_cast<TMajPoPorostechMN*>(child)).Get();
    auto* list = kernel::NewElement<TMajPoPorostechMN>();
    AddElement(list);
    m_porosty = list;
    return list;
}

// Returns null for a level outside 1 to 3, and for a missing list unless `create` is set. With
// `create` false the owner stays as it is.
TMajPoPorostechMN* Tmajetky::SeznamOLH(int level, bool create)
{
    if (level < 1 || level > 3)
        return nullptr;
    const std::string name = kLevelListNames[level - 1];
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TMajPoPorostechMN>() && child->GetName() == name)
            return static_cast<TMajPoPorostechMN*>(child);
    if (!create)
        return nullptr;
    auto* list = kernel::NewElement<TMajPoPorostechMN>();
    // Without its level name the list could be taken for the main one by GetMajPoPorostech.
    list->SetName(name);
    AddElement(list);
    return list;
}

std::string Tmajetky::GetNamePorostu()
{
    TMajPoPorostechMN* list = GetMajPoPorostech();
    // Exactly 100 stands are still written out; the replacement text starts at 101.
    if (list->GetPocetPrvku() > kMaxStandsInText)
        return "příliš mnoho";
    return Designations(*list);
}

std::string Tmajetky::NamePorostuOLH(int level) const
{
    // The const_cast changes nothing in the owner, because SeznamOLH only searches when `create`
    // is false. There is no limit on the stands here: SetNamePorostuOLH compares against this text
    // and would take the stands as missing if a short notice stood in their place.
    TMajPoPorostechMN* list = const_cast<Tmajetky*>(this)->SeznamOLH(level, false);
    return list ? Designations(*list) : std::string();
}

// Stands can only be added to a level through its text. One leaves a level when it is written to
// another, so a text that lacks a present stand is refused as a whole.
void Tmajetky::SetNamePorostuOLH(int level, const std::string& text)
{
    if (level < 1 || level > 3)
        return;
    const std::string present = NamePorostuOLH(level);
    // Writing back what was read ends here, before any message can appear.
    if (text == present)
        return;
    const std::string trimmed = Trimmed(text);
    if (forest::ChybiPorost(present, trimmed))
    {
        platform::Notify().ShowWarning("V porostech OLH nelze mazat, pokud chcete ubrat porost, zapište jej k novému "
                                       "OLH. Oddělujte mezerou.");
        return;
    }
    const std::vector<std::string> designations = SplitAtBlanks(trimmed);
    TMajPoPorostechMN* all = GetMajPoPorostech();
    // All designations are checked before a list is touched, so one malformed item leaves
    // everything unchanged. A stand that the owner does not have only causes a warning, and the
    // second loop passes over it.
    for (const std::string& designation : designations)
    {
        std::string error;
        forest::OverJmenoPorostu(designation, error);
        if (!error.empty())
        {
            platform::Notify().ShowError("Chyba při vkládání porostu u OLH" + std::to_string(level) + ":\"" + error +
                                         "\"");
            return;
        }
        if (!StandOfDesignation(all, designation))
            platform::Notify().ShowWarning(" Porost \"" + designation + "\" nepatří majiteli.");
    }
    TMajPoPorostechMN* target = SeznamOLH(level, true);
    for (const std::string& designation : designations)
    {
        TMajPoPorostech* stand = StandOfDesignation(all, designation);
        // Skips stands the owner lacks and those already at this level, which also covers a
        // designation written twice.
        if (!stand || StandOfDesignation(target, designation))
            continue;
        // The record of the main list itself is added, not a copy; the search by IndexOf in the
        // other levels relies on this.
        target->AddElement(stand);
        // Keeps a stand at one level: if 12Ab is at level 1 and is written to level 2, it leaves
        // level 1. Missing lists of the other levels are created on the way.
        for (int other = 1; other <= 3; ++other)
            if (other != level)
                if (TMajPoPorostechMN* list = SeznamOLH(other, true); list->IndexOf(stand) >= 0)
                    list->RemoveElement(stand);
    }
}

void TmajetkyMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&Tmajetky::StaticClass());
    SetPredponaName("CiMaj");
}

std::string TTransforDleMajitele::GetZmena_nazev() const
{
    return forest::TypZmenyNaText(m_zmena);
}

void TTransforDleMajitele::SetZmena_nazev(const std::string& text)
{
    m_zmena = forest::TextNaTypZmeny(text);
}

// For kind 1, code "5" and stand 12Ab the text begins with MAJDR:1MAJKOD:5 por:"12Ab" and ends
// with the name of the change.
std::string TTransforDleMajitele::GetceleOzn() const
{
    return "MAJDR:" + std::to_string(m_majDruh) + "MAJKOD:" + m_majKod + " por:\"" + std::to_string(m_odd) + m_dil +
           m_por + "\" Zmena: " + GetZmena_nazev();
}

// Adding 10000 gives compartments from 0 to 89999 five digits, so the texts sort by number: 7
// gives "10007" and 12 gives "10012".
std::string TTransforDleMajitele::GetOddDilPor() const
{
    return std::to_string(m_odd + 10000) + m_dil + m_por;
}

void TTransforDleMajiteleMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TTransforDleMajitele::StaticClass());
    SetPredponaName("Transf");
}

namespace forest {

// Splits by position without judging the result; parts that are not there stay empty. "12Ab" gives
// 12, "A" and "b". In "12A1a" a digit follows the "A", so "1a" goes to zbytek and por stays empty.
CastiPorostu RozdelJmenoPorostu(const std::string& jmeno)
{
    CastiPorostu parts;
    std::size_t i = 0;
    while (i < jmeno.size() && IsDigit(jmeno[i]))
        ++i;
    parts.odd = jmeno.substr(0, i);
    if (i >= jmeno.size())
        return parts;
    parts.dil = jmeno.substr(i, 1);
    ++i;
    if (i >= jmeno.size())
        return parts;
    // A digit here means that a stand group follows directly, with no stand letter before it.
    if (IsDigit(jmeno[i]))
    {
        parts.zbytek = jmeno.substr(i);
        return parts;
    }
    parts.por = jmeno.substr(i, 1);
    parts.zbytek = jmeno.substr(i + 1);
    return parts;
}

// The outcome is told by `chyba`, which is cleared first and stays empty for a valid name. The
// parts are returned even on an error, so callers must look at `chyba` before using them.
CastiPorostu OverJmenoPorostu(const std::string& jmeno, std::string& chyba)
{
    CastiPorostu parts = RozdelJmenoPorostu(jmeno);
    const std::string quoted = "\"" + jmeno + "\"";
    chyba.clear();
    // The order matters: dil[0] may be read only once dil is known not to be empty, and the group
    // is examined only when there is no stand letter beside it.
    if (parts.odd.empty())
        chyba = "Jmeno porostu nebo porostni skupiny " + quoted + " musí obsahovat císlo oddělení.";
    else if (parts.dil.empty())
        chyba = "Jmeno porostu nebo porostni skupiny " + quoted + " musí obsahovat označení dílce.";
    else if (parts.dil[0] >= 'a' && parts.dil[0] <= 'z')
        chyba = "Jmeno porostu nebo porostni skupiny " + quoted + " musí být označení dílce velkým písmenem.";
    else if (parts.por.empty() && parts.zbytek.empty())
        chyba = "V " + quoted + " musí být jméno porostu nebo porostni skupiny.";
    else if (!parts.por.empty() && !parts.zbytek.empty())
        chyba = "V " + quoted + " je jméno porostu \"" + parts.por +
                "\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď jedno nebo druhé.";
    else if (!parts.zbytek.empty())
    {
        const std::string group = UpravOznaceniCesty(parts.zbytek);
        // A group needs a blank or digit, then a digit, then a blank or small letter, as in " 1a"
        // or "12 ". The length is tested first because the three positions are read after it.
        const bool valid = group.size() >= 3 && (group[0] == ' ' || IsDigit(group[0])) && IsDigit(group[1]) &&
                           (group[2] == ' ' || (group[2] >= 'a' && group[2] <= 'z'));
        if (!valid)
            chyba = "V " + quoted + " je jméno porostní skupiny  \"" + parts.zbytek + "\" uvedeno chybně. ";
        else
            parts.zbytek = group;
    }
    // For a valid group, zbytek now holds the adjusted form, which may differ from the written one
    // in blanks; NajdiStandUVlastnika ignores these.
    return parts;
}

// The blank after each item stops "12A" from being found in "12Ab", and the one added to the new
// text lets its last item match. An empty old text has nothing to miss.
bool ChybiPorost(const std::string& stary, const std::string& novy)
{
    const std::string haystack = novy + " ";
    for (const std::string& item : SplitAtBlanks(stary))
        if (haystack.find(item + " ") == std::string::npos)
            return true;
    return false;
}

// The loop runs to the end on purpose: if several owners share a kind and code, the last one
// counts, as it does in TabulkaOLHPorostu.
Tmajetky* NajdiMajetek(TmajetkyMN* majetky, const std::string& druh, const std::string& kod)
{
    if (!majetky)
        return nullptr;
    const std::string wantedKind = Trimmed(druh);
    const std::string wantedCode = Trimmed(kod);
    Tmajetky* found = nullptr;
    for (int i = 0; i < majetky->ElementsCount(); ++i)
        if (auto* owner = dynamic_cast<Tmajetky*>(majetky->Get(i)))
            if (Trimmed(owner->GetText<Tmajetky::MAJ_DRUH_C>()) == wantedKind &&
                Trimmed(owner->GetText<Tmajetky::MAJ_KOD_C>()) == wantedCode)
                found = owner;
    return found;
}

// The last match counts. Blanks in the group are ignored on both sides, the other texts must be
// equal exactly, and the JP value is not compared. A null list finds nothing, which lets callers
// pass on a missing level list.
TMajPoPorostech* NajdiStandUVlastnika(TMajPoPorostechMN* seznam, std::int32_t odd, const std::string& dil,
                                      const std::string& por, const std::string& psk)
{
    if (!seznam)
        return nullptr;
    const std::string group = BezMezer(psk);
    TMajPoPorostech* found = nullptr;
    for (int i = 0; i < seznam->ElementsCount(); ++i)
        if (auto* stand = dynamic_cast<TMajPoPorostech*>(seznam->Get(i)))
            if (stand->GetODD() == odd && stand->GetDIL() == dil && stand->GetPOR() == por &&
                BezMezer(stand->GetPSK()) == group)
                found = stand;
    return found;
}

// The highest level that lists the stand decides: at levels 1 and 3, the manager of level 3 is
// returned. A stand at no level gets the owner's own manager, an unknown owner gives an empty
// text.
std::string OLHPorostu(TmajetkyMN* majetky, const std::string& druh, const std::string& kod, std::int32_t odd,
                       const std::string& dil, const std::string& por, const std::string& psk)
{
    Tmajetky* owner = NajdiMajetek(majetky, druh, kod);
    if (!owner)
        return {};
    int found = 0;
    for (int level = 1; level <= 3; ++level)
        if (NajdiStandUVlastnika(owner->SeznamOLH(level, false), odd, dil, por, psk))
            found = level;
    return SpravceUrovne(*owner, found);
}

struct TabulkaOLHPorostu::Indexy
{
    /// The last level (1 to 3) listing a stand of one compartment, by sub-compartment, stand and stand group
    /// without blanks.
    using Urovne = std::unordered_map<Klic<3>, int, KlicHash, KlicRovnost>;

    /// The last owner of each trimmed kind and code.
    std::unordered_map<Klic<2>, Tmajetky*, KlicHash, KlicRovnost> majitele;
    /// The levels of the owners looked up so far, per compartment asked for.
    std::map<std::pair<const Tmajetky*, std::int32_t>, Urovne> urovne;

    // The first question about an owner and compartment builds the entry, even an empty one, and
    // later questions reuse it. Changes made to the level lists afterwards are therefore not seen
    // by this table. Levels are entered in ascending order and overwrite each other, so the
    // highest one stays.
    const Urovne& UrovneMajitele(Tmajetky& owner, std::int32_t odd)
    {
        const auto [entry, added] = urovne.try_emplace({&owner, odd});
        if (!added)
            return entry->second;
        // Only the compartment's rows: a pass asks about one compartment, and the other rows cost a compare each.
        for (int level = 1; level <= 3; ++level)
            if (TMajPoPorostechMN* list = owner.SeznamOLH(level, false))
                for (int i = 0; i < list->ElementsCount(); ++i)
                    if (auto* stand = dynamic_cast<TMajPoPorostech*>(list->Get(i)); stand && stand->GetODD() == odd)
                        entry->second.insert_or_assign(
                            Klic<3>{stand->GetDIL(), stand->GetPOR(), BezMezer(stand->GetPSK())}, level);
        // The reference stays valid while other entries are added, as a std::map does not move its
        // elements.
        return entry->second;
    }
};

// insert_or_assign lets the last owner of a key win, like the direct search. The table keeps plain
// pointers, so the owners must outlive it. From a null list it is empty and each look-up finds
// nothing.
TabulkaOLHPorostu::TabulkaOLHPorostu(TmajetkyMN* majetky) : m_indexy(std::make_unique<Indexy>())
{
    if (!majetky)
        return;
    m_indexy->majitele.reserve(static_cast<std::size_t>(majetky->ElementsCount()));
    for (int i = 0; i < majetky->ElementsCount(); ++i)
        if (auto* owner = dynamic_cast<Tmajetky*>(majetky->Get(i)))
            m_indexy->majitele.insert_or_assign(Klic<2>{Trimmed(owner->GetText<Tmajetky::MAJ_DRUH_C>()),
                                                        Trimmed(owner->GetText<Tmajetky::MAJ_KOD_C>())},
                                                owner);
}

// Defined here because destroying the unique_ptr needs the complete Indexy, which is defined only
// above.
TabulkaOLHPorostu::~TabulkaOLHPorostu() = default;

Tmajetky* TabulkaOLHPorostu::NajdiMajetek(std::string_view druh, std::string_view kod) const
{
    const auto found =
        m_indexy->majitele.find(KlicPohled<2>{platform::Trim(druh, kOkraje), platform::Trim(kod, kOkraje)});
    return found == m_indexy->majitele.end() ? nullptr : found->second;
}

// Gives the owner's own manager for a stand at no level and an empty text for an unknown owner.
// Unlike the free function, it walks the level lists only once for each owner and compartment.
std::string TabulkaOLHPorostu::OLHPorostu(std::string_view druh, std::string_view kod, std::int32_t odd,
                                          std::string_view dil, std::string_view por, std::string_view psk)
{
    Tmajetky* owner = NajdiMajetek(druh, kod);
    if (!owner)
        return {};
    const Indexy::Urovne& urovne = m_indexy->UrovneMajitele(*owner, odd);
    // Declared outside the condition because psk may become a view of it and is still used by the
    // look-up below. A group without blanks needs no copy.
    std::string withoutBlanks;
    if (psk.find(' ') != std::string_view::npos)
        psk = withoutBlanks = BezMezer(psk);
    const auto found = urovne.find(KlicPohled<3>{dil, por, psk});
    return SpravceUrovne(*owner, found == urovne.end() ? 0 : found->second);
}

// If several owners list the stand, the last one is returned. The search can add an empty main
// list to owners that have none.
TMajPoPorostech* NajdiMajetekPorostu(TmajetkyMN* majetky, std::int32_t odd, const std::string& dil,
                                     const std::string& por, const std::string& psk, Tmajetky** majitel)
{
    TMajPoPorostech* found = nullptr;
    Tmajetky* foundOwner = nullptr;
    if (majetky)
        for (int i = 0; i < majetky->ElementsCount(); ++i)
            if (auto* owner = dynamic_cast<Tmajetky*>(majetky->Get(i)))
                if (TMajPoPorostech* stand = NajdiStandUVlastnika(owner->GetMajPoPorostech(), odd, dil, por, psk))
                {
                    found = stand;
                    foundOwner = owner;
                }
    // Written even when nothing was found, so the caller does not keep an old owner.
    if (majitel)
        *majitel = foundOwner;
    return found;
}

} // namespace forest
