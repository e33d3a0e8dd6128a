/*
 * Holds the rows and sets of the management rules: their published properties, the checks on
 * entered texts and the look-ups made over them. A forest type leads to a column through
 * IndexLesnihoTypu, a row number to a row through IndexRadku, and PosledniVyplnenyHS reads a
 * management set from a row at a column. Rows that pack several species or types into one text
 * with "$" are spread by Rozvin into one row per pair, and KlicMZD builds the key of such a rule
 * from its set number and type.
 */
#include "forest/model/RuleSets.h"

#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "kernel/CzechCollation.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace {

// Each column is a property of its own, because the accessors take the column as a template
// argument. The number in the name and in both accessors must agree, or a value is read from one
// column and written to another.
constexpr kernel::PropInfo kHospSoubProperties[] = {
    kernel::Property<&THospSoubPhs::GetCisRad1, &THospSoubPhs::SetCisRad1>("CisRad1"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<0>, &THospSoubPhs::SetSlHospSoub<0>>("SlHospSoub0"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<1>, &THospSoubPhs::SetSlHospSoub<1>>("SlHospSoub1"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<2>, &THospSoubPhs::SetSlHospSoub<2>>("SlHospSoub2"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<3>, &THospSoubPhs::SetSlHospSoub<3>>("SlHospSoub3"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<4>, &THospSoubPhs::SetSlHospSoub<4>>("SlHospSoub4"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<5>, &THospSoubPhs::SetSlHospSoub<5>>("SlHospSoub5"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<6>, &THospSoubPhs::SetSlHospSoub<6>>("SlHospSoub6"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<7>, &THospSoubPhs::SetSlHospSoub<7>>("SlHospSoub7"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<8>, &THospSoubPhs::SetSlHospSoub<8>>("SlHospSoub8"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<9>, &THospSoubPhs::SetSlHospSoub<9>>("SlHospSoub9"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<10>, &THospSoubPhs::SetSlHospSoub<10>>("SlHospSoub10"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<11>, &THospSoubPhs::SetSlHospSoub<11>>("SlHospSoub11"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<12>, &THospSoubPhs::SetSlHospSoub<12>>("SlHospSoub12"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<13>, &THospSoubPhs::SetSlHospSoub<13>>("SlHospSoub13"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<14>, &THospSoubPhs::SetSlHospSoub<14>>("SlHospSoub14"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<15>, &THospSoubPhs::SetSlHospSoub<15>>("SlHospSoub15"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<16>, &THospSoubPhs::SetSlHospSoub<16>>("SlHospSoub16"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<17>, &THospSoubPhs::SetSlHospSoub<17>>("SlHospSoub17"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<18>, &THospSoubPhs::SetSlHospSoub<18>>("SlHospSoub18"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<19>, &THospSoubPhs::SetSlHospSoub<19>>("SlHospSoub19"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<20>, &THospSoubPhs::SetSlHospSoub<20>>("SlHospSoub20"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<21>, &THospSoubPhs::SetSlHospSoub<21>>("SlHospSoub21"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<22>, &THospSoubPhs::SetSlHospSoub<22>>("SlHospSoub22"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<23>, &THospSoubPhs::SetSlHospSoub<23>>("SlHospSoub23"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<24>, &THospSoubPhs::SetSlHospSoub<24>>("SlHospSoub24"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<25>, &THospSoubPhs::SetSlHospSoub<25>>("SlHospSoub25"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<26>, &THospSoubPhs::SetSlHospSoub<26>>("SlHospSoub26"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<27>, &THospSoubPhs::SetSlHospSoub<27>>("SlHospSoub27"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<28>, &THospSoubPhs::SetSlHospSoub<28>>("SlHospSoub28"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<29>, &THospSoubPhs::SetSlHospSoub<29>>("SlHospSoub29"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<30>, &THospSoubPhs::SetSlHospSoub<30>>("SlHospSoub30"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<31>, &THospSoubPhs::SetSlHospSoub<31>>("SlHospSoub31"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<32>, &THospSoubPhs::SetSlHospSoub<32>>("SlHospSoub32"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<33>, &THospSoubPhs::SetSlHospSoub<33>>("SlHospSoub33"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<34>, &THospSoubPhs::SetSlHospSoub<34>>("SlHospSoub34"),
    kernel::Property<&THospSoubPhs::GetSlHospSoub<35>, &THospSoubPhs::SetSlHospSoub<35>>("SlHospSoub35"),
};

// The position of a column carries meaning: IndexLesnihoTypu returns it as its result, so swapping
// two numbers here would move types to other columns.
constexpr kernel::PropInfo kLesTypProperties[] = {
    kernel::Property<&TLesTypPhs::GetSlLesTyp<0>, &TLesTypPhs::SetSlLesTyp<0>>("SlLesTyp0"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<1>, &TLesTypPhs::SetSlLesTyp<1>>("SlLesTyp1"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<2>, &TLesTypPhs::SetSlLesTyp<2>>("SlLesTyp2"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<3>, &TLesTypPhs::SetSlLesTyp<3>>("SlLesTyp3"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<4>, &TLesTypPhs::SetSlLesTyp<4>>("SlLesTyp4"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<5>, &TLesTypPhs::SetSlLesTyp<5>>("SlLesTyp5"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<6>, &TLesTypPhs::SetSlLesTyp<6>>("SlLesTyp6"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<7>, &TLesTypPhs::SetSlLesTyp<7>>("SlLesTyp7"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<8>, &TLesTypPhs::SetSlLesTyp<8>>("SlLesTyp8"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<9>, &TLesTypPhs::SetSlLesTyp<9>>("SlLesTyp9"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<10>, &TLesTypPhs::SetSlLesTyp<10>>("SlLesTyp10"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<11>, &TLesTypPhs::SetSlLesTyp<11>>("SlLesTyp11"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<12>, &TLesTypPhs::SetSlLesTyp<12>>("SlLesTyp12"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<13>, &TLesTypPhs::SetSlLesTyp<13>>("SlLesTyp13"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<14>, &TLesTypPhs::SetSlLesTyp<14>>("SlLesTyp14"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<15>, &TLesTypPhs::SetSlLesTyp<15>>("SlLesTyp15"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<16>, &TLesTypPhs::SetSlLesTyp<16>>("SlLesTyp16"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<17>, &TLesTypPhs::SetSlLesTyp<17>>("SlLesTyp17"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<18>, &TLesTypPhs::SetSlLesTyp<18>>("SlLesTyp18"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<19>, &TLesTypPhs::SetSlLesTyp<19>>("SlLesTyp19"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<20>, &TLesTypPhs::SetSlLesTyp<20>>("SlLesTyp20"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<21>, &TLesTypPhs::SetSlLesTyp<21>>("SlLesTyp21"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<22>, &TLesTypPhs::SetSlLesTyp<22>>("SlLesTyp22"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<23>, &TLesTypPhs::SetSlLesTyp<23>>("SlLesTyp23"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<24>, &TLesTypPhs::SetSlLesTyp<24>>("SlLesTyp24"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<25>, &TLesTypPhs::SetSlLesTyp<25>>("SlLesTyp25"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<26>, &TLesTypPhs::SetSlLesTyp<26>>("SlLesTyp26"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<27>, &TLesTypPhs::SetSlLesTyp<27>>("SlLesTyp27"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<28>, &TLesTypPhs::SetSlLesTyp<28>>("SlLesTyp28"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<29>, &TLesTypPhs::SetSlLesTyp<29>>("SlLesTyp29"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<30>, &TLesTypPhs::SetSlLesTyp<30>>("SlLesTyp30"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<31>, &TLesTypPhs::SetSlLesTyp<31>>("SlLesTyp31"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<32>, &TLesTypPhs::SetSlLesTyp<32>>("SlLesTyp32"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<33>, &TLesTypPhs::SetSlLesTyp<33>>("SlLesTyp33"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<34>, &TLesTypPhs::SetSlLesTyp<34>>("SlLesTyp34"),
    kernel::Property<&TLesTypPhs::GetSlLesTyp<35>, &TLesTypPhs::SetSlLesTyp<35>>("SlLesTyp35"),
};

// One token gives the getter, the setter and the published name, so the three cannot drift apart.
// Renaming an accessor pair therefore renames the property as well.
#define QUORDA_DRKTG(Name) kernel::Property<&TDrKtgPhs::Get##Name, &TDrKtgPhs::Set##Name>(#Name)
constexpr kernel::PropInfo kDrKtgProperties[] = {
    QUORDA_DRKTG(CisRadku),   QUORDA_DRKTG(Ktg_ZvlSt),    QUORDA_DRKTG(KtgPhs),  QUORDA_DRKTG(ZvlStPHS),
    QUORDA_DRKTG(EVLphs),     QUORDA_DRKTG(POphs),        QUORDA_DRKTG(CHKOphs), QUORDA_DRKTG(CHKO_Zphs),
    QUORDA_DRKTG(NPphs),      QUORDA_DRKTG(NP_Zphs),      QUORDA_DRKTG(NPPphs),  QUORDA_DRKTG(NPRphs),
    QUORDA_DRKTG(PPphs),      QUORDA_DRKTG(PRphs),        QUORDA_DRKTG(SCHUphs), QUORDA_DRKTG(ZkrDrev),
    QUORDA_DRKTG(DrevPodpur), QUORDA_DRKTG(SpecPodminka),
};
#undef QUORDA_DRKTG

// The second property is marked as not stored, so only iKTGaZvlStDohromady carries the setting
// into stored data.
constexpr kernel::PropInfo kDrKtgSetProperties[] = {
    kernel::Property<&TDrKtgPhsMN::GetiKTGaZvlStDohromady, &TDrKtgPhsMN::SetiKTGaZvlStDohromady>("iKTGaZvlStDohromady"),
    kernel::Property<&TDrKtgPhsMN::GetKTGaZvlStDohromady, &TDrKtgPhsMN::SetKTGaZvlStDohromady>("KTGaZvlStDohromady")
        .NotStored(),
};

// ZastoupHS can be read and set like the others but is left out of what is stored.
constexpr kernel::PropInfo kSpecPodProperties[] = {
    kernel::Property<&TSpecPodHSPhs::GetUrciHS, &TSpecPodHSPhs::SetUrciHS>("UrciHS"),
    kernel::Property<&TSpecPodHSPhs::GetPodminHS, &TSpecPodHSPhs::SetPodminHS>("PodminHS"),
    kernel::Property<&TSpecPodHSPhs::GetZastoupHS, &TSpecPodHSPhs::SetZastoupHS>("ZastoupHS").NotStored(),
    kernel::Property<&TSpecPodHSPhs::GetMinZastoupHS, &TSpecPodHSPhs::SetMinZastoupHS>("MinZastoupHS"),
};

// The percentage columns are numbered from 1, as ProcTV(k) expects, not from 0 like the columns of
// the two tables above.
constexpr kernel::PropInfo kProbirkaProperties[] = {
    kernel::Property<&TProbirkaPhs::GetDrevina, &TProbirkaPhs::SetDrevina>("Drevina"),
    kernel::Property<&TProbirkaPhs::GetPodminka, &TProbirkaPhs::SetPodminka>("Podminka"),
    kernel::Property<&TProbirkaPhs::GetProcTV<1>, &TProbirkaPhs::SetProcTV<1>>("ProcTV1"),
    kernel::Property<&TProbirkaPhs::GetProcTV<2>, &TProbirkaPhs::SetProcTV<2>>("ProcTV2"),
    kernel::Property<&TProbirkaPhs::GetProcTV<3>, &TProbirkaPhs::SetProcTV<3>>("ProcTV3"),
    kernel::Property<&TProbirkaPhs::GetProcTV<4>, &TProbirkaPhs::SetProcTV<4>>("ProcTV4"),
    kernel::Property<&TProbirkaPhs::GetProcTV<5>, &TProbirkaPhs::SetProcTV<5>>("ProcTV5"),
    kernel::Property<&TProbirkaPhs::GetProcTV<6>, &TProbirkaPhs::SetProcTV<6>>("ProcTV6"),
    kernel::Property<&TProbirkaPhs::GetProcTV<7>, &TProbirkaPhs::SetProcTV<7>>("ProcTV7"),
    kernel::Property<&TProbirkaPhs::GetProcTV<8>, &TProbirkaPhs::SetProcTV<8>>("ProcTV8"),
    kernel::Property<&TProbirkaPhs::GetProcTV<9>, &TProbirkaPhs::SetProcTV<9>>("ProcTV9"),
    kernel::Property<&TProbirkaPhs::GetProcTV<10>, &TProbirkaPhs::SetProcTV<10>>("ProcTV10"),
    kernel::Property<&TProbirkaPhs::GetProcTV<11>, &TProbirkaPhs::SetProcTV<11>>("ProcTV11"),
    kernel::Property<&TProbirkaPhs::GetProcTV<12>, &TProbirkaPhs::SetProcTV<12>>("ProcTV12"),
    kernel::Property<&TProbirkaPhs::GetProcTV<13>, &TProbirkaPhs::SetProcTV<13>>("ProcTV13"),
    kernel::Property<&TProbirkaPhs::GetProcTV<14>, &TProbirkaPhs::SetProcTV<14>>("ProcTV14"),
    kernel::Property<&TProbirkaPhs::GetProcTV<15>, &TProbirkaPhs::SetProcTV<15>>("ProcTV15"),
    kernel::Property<&TProbirkaPhs::GetProcTV<16>, &TProbirkaPhs::SetProcTV<16>>("ProcTV16"),
    kernel::Property<&TProbirkaPhs::GetProcTV<17>, &TProbirkaPhs::SetProcTV<17>>("ProcTV17"),
    kernel::Property<&TProbirkaPhs::GetProcTV<18>, &TProbirkaPhs::SetProcTV<18>>("ProcTV18"),
    kernel::Property<&TProbirkaPhs::GetProcTV<19>, &TProbirkaPhs::SetProcTV<19>>("ProcTV19"),
};

// CISLOHS_LTSLT has no setter because it is built from CISLO_HS and LT_SLT; to change it, change
// one of those.
constexpr kernel::PropInfo kMzdProperties[] = {
    kernel::ReadOnly<&TMZDHospSoub::GetLHC_KOD>("LHC_KOD"),
    kernel::Property<&TMZDHospSoub::GetCISLO_HS, &TMZDHospSoub::SetCISLO_HS>("CISLO_HS"),
    kernel::Property<&TMZDHospSoub::GetMZD, &TMZDHospSoub::SetMZD>("MZD"),
    kernel::Property<&TMZDHospSoub::GetDR_ZKR, &TMZDHospSoub::SetDR_ZKR>("DR_ZKR"),
    kernel::Property<&TMZDHospSoub::GetLT_SLT, &TMZDHospSoub::SetLT_SLT>("LT_SLT"),
    kernel::ReadOnly<&TMZDHospSoub::GetCISLOHS_LTSLT>("CISLOHS_LTSLT"),
};

/// The items of a comma-separated list after all blanks are removed.
std::vector<std::string> Polozky(const std::string& list)
{
    // The result holds at least one item: an empty list gives one empty text. Empty places are
    // kept, so "SM, BO,,JD" gives "SM", "BO", "" and "JD".
    std::vector<std::string> items;
    const std::string text = forest::BezMezer(list);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// Compares whole items, so "BO" is not found in "BOC,SM", where a plain text search would find it.
// Blanks are removed from the list but not from the item, and letter case counts.
bool JePolozkou(const std::string& list, const std::string& item)
{
    const std::vector<std::string> items = Polozky(list);
    return std::find(items.begin(), items.end(), item) != items.end();
}

// True for an empty text as well; NastavVice relies on this when only slashes were entered.
bool JenZnaky(const std::string& text, std::string_view allowed)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// A text without "$" comes back as its single part, so the nested loops of Rozvin run at least
// once for each field. Unlike Polozky, it leaves blanks in place.
std::vector<std::string> RozdelDolarem(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t at = text.find('$', start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

// The property tables are named here and so have to stand above. The sets are defined without a
// table, apart from TDrKtgPhsMN, which has settings of its own.
QUORDA_DEFINE_ELEMENT_CLASS(THospSoubPhs, TObecnyLesniPrvek, kHospSoubProperties);
QUORDA_DEFINE_ELEMENT_CLASS(THospSoubPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TLesTypPhs, TObecnyLesniPrvek, kLesTypProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLesTypPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TDrKtgPhs, TObecnyLesniPrvek, kDrKtgProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDrKtgPhsMN, TLesniMnozina, kDrKtgSetProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek, kSpecPodProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSpecPodHSPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TProbirkaPhs, TObecnyLesniPrvek, kProbirkaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProbirkaPhsMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TMZDHospSoub, TObecnyLesniPrvek, kMzdProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMZDHospSoubMN, TLesniMnozina);

// --- Rows ---

std::string THospSoubPhs::Sloupec(int index) const
{
    // A column out of range reads as an empty text, the same as a column not filled in, so callers
    // need no range check.
    return index >= 0 && index < kSloupcu ? m_sloupce[static_cast<std::size_t>(index)] : std::string();
}

// A write out of range is dropped without a message.
void THospSoubPhs::SetSloupec(int index, const std::string& text)
{
    if (index >= 0 && index < kSloupcu)
        m_sloupce[static_cast<std::size_t>(index)] = text;
}

std::string TLesTypPhs::Sloupec(int index) const
{
    return index >= 0 && index < kSloupcu ? m_sloupce[static_cast<std::size_t>(index)] : std::string();
}

void TLesTypPhs::SetSloupec(int index, const std::string& text)
{
    if (index >= 0 && index < kSloupcu)
        m_sloupce[static_cast<std::size_t>(index)] = text;
}

// Takes an empty text, one whole number or "V", after blanks are removed and letters raised: " v "
// is kept as "V" and "1 2" as "12". A refused text such as "1/2" shows the message and leaves the
// field at its former value.
void TDrKtgPhs::NastavJeden(std::string& field, const char* name, const std::string& text)
{
    const std::string value = kernel::UpperCase(forest::BezMezer(text));
    if (value.empty() || value == "V" || JenZnaky(value, "0123456789"))
    {
        field = value;
        return;
    }
    platform::Notify().ShowInformation(std::string(name) + " může být jen číslo nebo písmeno \"V\".");
}

// Like NastavJeden, but takes several numbers divided by slashes. The text is tidied before it is
// checked: "\1\2\" becomes "/1/2/" and then "1/2". "V" may only stand alone, so "1/V" is refused
// and the field keeps its value.
void TDrKtgPhs::NastavVice(std::string& field, const char* name, const std::string& text)
{
    std::string value = kernel::UpperCase(forest::BezMezer(text));
    if (!value.empty())
    {
        std::replace(value.begin(), value.end(), '\\', '/');
        if (!value.empty() && value.front() == '/')
            value.erase(0, 1);
        // Tested for empty again because a lone "/" has just been erased; back() on an empty
        // string is undefined. Such an entry then clears the field. Only one slash is taken from
        // each end, and doubled slashes inside stay.
        if (!value.empty() && value.back() == '/')
            value.pop_back();
        if (value != "V" && !JenZnaky(value, "0123456789/"))
        {
            platform::Notify().ShowInformation(std::string(name) +
                                               " může být jen číslo, čísla oddělená lomítkem nebo písmeno \"V\".");
            return;
        }
    }
    field = value;
}

// The flag picks which of the row's two species lists is searched; the other one is not looked at.
// The species must be spelled as in the list.
bool TDrKtgPhs::ObsahujeDrevinu(const std::string& drevina, bool podpurna) const
{
    return JePolozkou(podpurna ? m_DrevPodpur : m_ZkrDrev, drevina);
}

bool TDrKtgPhs::ObsahujeKategorii(const std::string& kod) const
{
    return JePolozkou(m_Ktg_ZvlSt, kod);
}

// Columns count from 1 and the array from 0. A number out of range takes the nearest end column,
// which ProcentoTV needs for ages before the first column and past the last.
std::int32_t TProbirkaPhs::ProcTV(int k) const
{
    return m_proc[static_cast<std::size_t>(std::clamp(k, 1, kSloupcu) - 1)];
}

// Clamped like the reading, so a number out of range overwrites an end column instead of being
// ignored.
void TProbirkaPhs::SetProcTV(int k, std::int32_t value)
{
    m_proc[static_cast<std::size_t>(std::clamp(k, 1, kSloupcu) - 1)] = value;
}

// Interpolates between columns five years apart, where column k stands for the age 5k + 5. Age 23
// gives a = 18, q = 3 and r = 3; with 10 in column 3 and 15 in column 4 the result is (10 * 2 + 15
// * 3) / 5 = 13.
std::int32_t TProbirkaPhs::ProcentoTV(std::int32_t vek) const
{
    const std::int32_t a = vek - 5;
    const std::int32_t q = a / 5;
    const std::int32_t r = a % 5;
    // The weights 5 − r and r add up to 5 even for a negative r. Below age 10 both reads are
    // clamped to column 1, so its value comes out unchanged; past the last column the last value
    // holds in the same way. Dividing as doubles keeps the fraction for the rounding.
    const double value = (static_cast<double>(ProcTV(q)) * (5 - r) + static_cast<double>(ProcTV(q + 1)) * r) / 5.0;
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

bool TProbirkaPhs::ObsahujeDrevinu(const std::string& drevina) const
{
    return JePolozkou(m_drevina, drevina);
}

// Built anew at each reading, so it follows every change of the set number or the type.
std::string TMZDHospSoub::GetCISLOHS_LTSLT() const
{
    return forest::KlicMZD(m_cisloHs, m_ltSlt);
}

// --- Sets ---

void THospSoubPhsMN::Create()
{
    // The base is created first, then the set is told its row class and the prefix for names. The
    // class must be the one the look-ups cast to, since they pass over rows of any other class;
    // the other sets follow the same pattern.
    TLesniMnozina::Create();
    SetTridaPrvku(&THospSoubPhs::StaticClass());
    SetPredponaName("HospSoubPhs");
}

void TLesTypPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TLesTypPhs::StaticClass());
    SetPredponaName("LesTypPhs");
}

void TDrKtgPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TDrKtgPhs::StaticClass());
    SetPredponaName("DrKtgPhs");
    // This set alone has a starting mode besides its row class and prefix.
    m_mode = 3;
}

void TSpecPodHSPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TSpecPodHSPhs::StaticClass());
    SetPredponaName("SpecPodHSPhs");
}

void TProbirkaPhsMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TProbirkaPhs::StaticClass());
    SetPredponaName("ProbirkaPhs");
}

void TMZDHospSoubMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TMZDHospSoub::StaticClass());
    SetPredponaName("MzdHS");
}

// Replaces each row holding "$" by one row for every pair of species and type: "SM$BO" with
// "3K$4K" becomes four rows, SM with 3K, SM with 4K, BO with 3K and BO with 4K. Each new row
// copies the set number and MZD and adds its pair to the old name, as in "_SM_3K".
void TMZDHospSoubMN::Rozvin()
{
    // Going from the end down lets rows be added and removed without disturbing the indexes still
    // to come. The count is taken once, so the new rows are not visited, and they hold no "$" to
    // spread.
    for (int i = ElementsCount() - 1; i >= 0; --i)
    {
        auto* row = dynamic_cast<TMZDHospSoub*>(Get(i));
        if (!row ||
            (row->GetDR_ZKR().find('$') == std::string::npos && row->GetLT_SLT().find('$') == std::string::npos))
            continue;
        // Pumping messages below can run handlers that free this row. The raw pointer would not
        // show that, so the reference is tested before the row is read again.
        kernel::Ref<TMZDHospSoub> alive(row);
        for (const std::string& drevina : RozdelDolarem(row->GetDR_ZKR()))
            for (const std::string& typ : RozdelDolarem(row->GetLT_SLT()))
            {
                auto* expanded = kernel::NewElement<TMZDHospSoub>();
                expanded->SetCISLO_HS(row->GetCISLO_HS());
                expanded->SetMZD(row->GetMZD());
                expanded->SetDR_ZKR(drevina);
                expanded->SetLT_SLT(typ);
                expanded->SetName(row->GetName() + "_" + drevina + "_" + typ);
                AddElement(expanded);
                kernel::PumpMessages();
                // Stops the whole expansion, not just this row: pairs already added stay in the
                // set, and rows with lower indexes keep their "$".
                if (!alive)
                    return; // a handler freed the set's row meanwhile
            }
        // Freed only after the last pair, because every pass still reads its number, MZD, types
        // and name.
        FreeElement(row);
    }
}

// --- Look-ups ---

namespace forest {

// Fixed widths keep the two parts apart and make keys comparable as texts: 43 with "3K" gives
// "000433K ", five digits and then the type filled up to three characters.
std::string KlicMZD(std::int32_t cisloHs, const std::string& ltSlt)
{
    return DoplnZleva(std::to_string(cisloHs), 5, U'0') + DoplnZprava(ltSlt, 3, U' ');
}

// Returns the column of the type, not its row, or −1 when there is no set or no match. The input
// loses its blanks and is raised to capitals, but the cells are compared as they stand, so a cell
// in small letters is not found.
int IndexLesnihoTypu(TLesTypPhsMN* typy, const std::string& lesniTyp)
{
    if (!typy)
        return -1;
    const std::string typ = kernel::UpperCase(BezMezer(lesniTyp));
    // The full type is tried over the whole table before its first two characters: "3K1" falls
    // back to "3K" only when no cell holds "3K1". A more exact match thus wins wherever it stands.
    for (const std::string& hledany : {typ, typ.substr(0, std::min<std::size_t>(2, typ.size()))})
    {
        // The search does not stop at a hit, so with duplicates the last one counts, by row and
        // then by column.
        int found = -1;
        for (int r = 0; r < typy->ElementsCount(); ++r)
            if (auto* row = dynamic_cast<TLesTypPhs*>(typy->Get(r)))
                for (int c = 0; c < TLesTypPhs::kSloupcu; ++c)
                    if (row->Sloupec(c) == hledany)
                        found = c;
        if (found >= 0)
            return found;
    }
    return -1;
}

// Searches from the end, so of several rows with the same number the last one is returned. A
// missing set starts the loop at −1 and gives −1 at once.
int IndexRadku(THospSoubPhsMN* radky, std::int32_t cisloRadku)
{
    for (int i = radky ? radky->ElementsCount() - 1 : -1; i >= 0; --i)
        if (auto* row = dynamic_cast<THospSoubPhs*>(radky->Get(i)); row && row->GetCisRad1() == cisloRadku)
            return i;
    return -1;
}

// An empty cell takes its value from the nearest filled one to its left: with "43" in column 0,
// "45" in column 2 and the rest empty, column 1 gives "43" and column 5 gives "45".
std::string PosledniVyplnenyHS(const THospSoubPhs& radek, int sloupec)
{
    // A column past the end starts at the last one. A negative column, such as the −1 of
    // IndexLesnihoTypu, skips the loop and gives an empty text.
    for (int c = std::min(sloupec, THospSoubPhs::kSloupcu - 1); c >= 0; --c)
        if (!radek.Sloupec(c).empty())
            return radek.Sloupec(c);
    return {};
}

} // namespace forest
