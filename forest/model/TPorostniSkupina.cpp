// The stand group: management attributes, notes in its text, intervention slots and sums over its storeys.
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyForms.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "kernel/CzechCollation.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace {

using G = TPorostniSkupina;
using P = TLesniPlosnyPrvek;

/// A written area at or below this counts as missing.
constexpr double kChybejiciPlocha = 0.001;

// Builds a table entry flagged as not stored, for values that are another view of state held
// elsewhere. PSK_XML, for example, is m_psk without its spaces.
template <auto Getter, auto Setter> constexpr kernel::PropInfo Derived(const char* name)
{
    return kernel::Property<Getter, Setter>(name).NotStored();
}

// Several names share one value, so the setter behind a name matters. PSK_P and PSK_P_RUR both
// read the area, but writing the first changes the area alone, while writing the second also
// rescales the storeys. Pl_Zasahu_P0135 works on the slot chosen by ZPUSOB_P0135, so the
// intervention code has to be set before its area.
constexpr kernel::PropInfo kPorostniSkupinaProperties[] = {
    kernel::ReadOnly<&G::GetPSKzEtazi3>("PSKzEtazi3"),
    kernel::ReadOnly<&G::GetPSKzEtaziProKont1>("PSKzEtaziProKont1"),
    kernel::Property<&G::GetPSK_Nactene, &G::SetPSK_Nactene>("PSK_Nactene"),
    kernel::Property<&G::GetPSK, &G::SetPSK>("PSK"),
    Derived<&G::GetPSK_XML, &G::SetPSK>("PSK_XML"),
    kernel::ReadOnly<&G::GetSTAN_RADA>("STAN_RADA"),
    kernel::Property<&G::GetPRIB_VZD, &G::SetPRIB_VZD>("PRIB_VZD"),
    kernel::Property<&G::GetCIL_HS, &G::SetCIL_HS>("CIL_HS"),
    kernel::Property<&G::GetHOSP_TVAR, &G::SetHOSP_TVAR>("HOSP_TVAR"),
    kernel::Property<&G::GetTER_TYP, &G::SetTER_TYP>("TER_TYP"),
    forest::CodeName<&G::GetTER_TYP, "tb_TeTy1", "Kod">("TER_TYP_Nazev"),
    kernel::Property<&G::GetTerenni_skupina, &G::SetTerenni_skupina>("Terenni_skupina"),
    kernel::Property<&G::GetUzivatel, &G::SetUzivatel>("Uzivatel"),
    kernel::Property<&G::GetHOSP_ZP, &G::SetHOSP_ZP>("HOSP_ZP"),
    forest::CodeName<&G::GetHOSP_ZP, "tb_HZ", "Kod">("HOSP_ZP_Nazev"),
    Derived<&P::GetPlocha, &G::SetPSK_P>("PSK_P"),
    Derived<&P::GetPlocha, &G::SetPSK_P_RUR>("PSK_P_RUR"),
    forest::XmlArea<&P::GetPlochaProVymenu, &P::SetPlocha, 2>("PSK_P_XML"),
    forest::XmlArea<&P::GetPlocha0, &P::SetPlocha0, 4>("PSK_P0_XML"),
    forest::XmlArea<&P::GetVymera, &P::SetVymera, 4>("PSK_V_XML"),
    forest::Twin<&P::GetPlocha0, &P::SetPlocha0>("PSK_P0"),
    forest::Twin<&P::GetVymera, &P::SetVymera>("PSK_V"),
    kernel::Property<&G::GetDAN, &G::SetDAN>("DAN"),
    kernel::ReadOnly<&G::GetDAN_Nazev>("DAN_Nazev"),
    forest::CodeName<&P::GetPOT_VLAST, "tb_Pot_vla", "Kod">("POT_VLAST_Nazev"),
    kernel::Property<&G::GetPSK_TEXT, &G::SetPSK_TEXT>("PSK_TEXT"),
    kernel::ReadOnly<&G::GetPocetRadkuProPlanPece>("PocetRadkuProPlanPece"),
    kernel::ReadOnly<&P::GetMAJ_KODPorostu>("MAJ_KOD"),
    kernel::ReadOnly<&P::GetMAJ_DRUHPorostu>("MAJ_DRUH"),
    kernel::ReadOnly<&G::GetCelZakmZEtazi>("CelZakmZEtazi"),
    kernel::ReadOnly<&G::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&G::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
    kernel::ReadOnly<&G::GetPSK>("Ozn"),
    kernel::WriteOnly<&G::SetPSK_KVAL_Vypocet>("PSK_KVAL_Vypocet"),
    kernel::WriteOnly<&G::SetPSK_KVAL_BezVypoctu>("PSK_KVAL_BezVypoctu"),
    kernel::ReadOnly<&G::GetPSK_PzEtaz_PP>("PSK_PzEtaz_PP"),
    kernel::Property<&G::GetSRAFA, &G::SetSRAFA>("SRAFA"),
    Derived<&G::GetSkup_TO_P, &G::SetSkup_TO_P>("Skup_TO_P"),
    Derived<&G::GetSkup_TV_P, &G::SetSkup_TV_P>("Skup_TV_P"),
    Derived<&G::GetSkup_PRO_P, &G::SetSkup_PRO_P>("Skup_PRO_P"),
    Derived<&G::GetSkup_TV_PRO_P, &G::SetSkup_TV_PRO_P>("Skup_TV_PRO_P"),
    Derived<&G::GetSkup_PomRek_DomVyst, &G::SetSkup_PomRek_DomVyst>("Skup_PomRek_DomVyst"),
    kernel::Property<&G::GetZPUSOB_P0135, &G::SetZPUSOB_P0135>("ZPUSOB_P0135"),
    Derived<&G::GetPl_Zasahu_P0135, &G::SetPl_Zasahu_P0135>("Pl_Zasahu_P0135"),
    kernel::Property<&G::GetProc_P0135, &G::SetProc_P0135>("Proc_P0135"),
    kernel::Property<&G::GetProcTO_P0135, &G::SetProcTO_P0135>("ProcTO_P0135"),
    kernel::ReadOnly<&G::GetJePritomenNMD_DTO>("JePritomenNMD_DTO"),
    kernel::ReadOnly<&G::GetNMD_Text>("NMD_Text"),
    kernel::ReadOnly<&G::GetDTO_Text>("DTO_Text"),
    kernel::ReadOnly<&G::GetPoznamka_Text>("Poznamka_Text"),
    kernel::WriteOnly<&G::SetPRIDPOZN>("PRIDPOZN"),
    kernel::Property<&G::GetStareOzn, &G::SetStareOzn>("StareOzn"),
    kernel::Property<&G::GetFace, &G::SetFace>("Face"),
    kernel::Property<&G::GetBotanLok, &G::SetBotanLok>("BotanLok"),
    kernel::Property<&G::GetZoolLok, &G::SetZoolLok>("ZoolLok"),
    kernel::Property<&G::GetStupPrir, &G::SetStupPrir>("StupPrir"),
    kernel::Property<&G::GetTypManag, &G::SetTypManag>("TypManag"),
    forest::CodeName<&G::GetTypManag, "tb_TypManag", "Kod">("TypManag_Nazev"),
    kernel::Property<&G::GetTO_P_P0135, &G::SetTO_P_P0135>("TO_P_P0135"),
    forest::Twin<&P::GetPLT, &P::SetPLT>("PLT_PSK"),
    kernel::Property<&G::GetTxtNepis, &G::SetTxtNepis>("TxtNepis"),
    forest::CodeName<&G::GetBiotop, "tb_Biotop", "Kod">("TypPrirStan"),
    forest::CodeName<&G::GetBiotop, "tb_Biotop", "Kod">("TYP_STANOVISTE_Nazev"),
    kernel::Property<&G::GetKodPrirStan, &G::SetKodPrirStan>("KodPrirStan"),
    forest::Twin<&G::GetKodPrirStan, &G::SetKodPrirStan>("TYP_STANOVISTE"),
    kernel::Property<&G::GetBiotop, &G::SetBiotop>("Biotop"),
    kernel::Property<&G::GetRSO, &G::SetRSO>("RSO"),
    kernel::Property<&G::GetRevize, &G::SetRevize>("Revize"),
    forest::Twin<&G::GetRevize, &G::SetRevize>("BIOTOP_REVIZE"),
    kernel::Property<&G::GetPrioritni, &G::SetPrioritni>("Prioritni"),
    forest::Twin<&G::GetPrioritni, &G::SetPrioritni>("BIOTOP_PRIORITNI"),
    kernel::Property<&G::GetRok_Sum, &G::SetRok_Sum>("Rok_Sum"),
    forest::Twin<&G::GetRok_Sum, &G::SetRok_Sum>("BIOTOP_REVIZE_ROK"),
    kernel::Property<&G::GetStupPriroz, &G::SetStupPriroz>("StupPriroz"),
    forest::Twin<&G::GetStupPriroz, &G::SetStupPriroz>("STUPEN_PRIROZENOSTI"),
    kernel::Property<&G::GetKodLokDruh, &G::SetKodLokDruh>("KodLokDruh"),
    kernel::Property<&G::GetPocetCasti, &G::SetPocetCasti>("PocetCasti"),
    Derived<&G::GetPocetCastiSlovne, &G::SetPocetCastiSlovne>("PocetCastiSlovne"),
};

/// How often the computer beeps before it tells that a stand group's designation is taken.
constexpr int kPipnutiPredVarovanim = 32;

/// The slot of the intervention areas that an intervention code of the map table P0135 fills; −1 for none.
int SlotZasahu(std::int32_t zpusob)
{
    // The position of a group in this array is the slot number: 31046 stands in the fourth group
    // and gives slot 3. Being static, the lists are built once, on the first call.
    static const std::vector<std::int32_t> kSloty[] = {
        {1, 31002, 31003, 31005, 31020, 31030, 31050, 31052, 31053, 31054, 31102, 31103, 31105, 31107, 31202, 31203,
         31205},
        {31006, 31106, 31109},
        {31004, 31014, 31041, 31104, 31110},
        {31046},
        {31108, 31320, 31330, 31350},
    };
    // The bound is written by hand and must match the number of groups above; slots returned here
    // index m_zasahy directly, so a new group needs room there too.
    for (int slot = 0; slot < 5; ++slot)
        if (std::find(kSloty[slot].begin(), kSloty[slot].end(), zpusob) != kSloty[slot].end())
            return slot;
    // Callers have to test for this before indexing m_zasahy.
    return -1;
}

/// The part of `text` after the first `marker`, cut before the first `other` that follows; empty without marker.
std::string Poznamka(const std::string& text, const char* marker, const char* other)
{
    const std::size_t start = text.find(marker);
    if (start == std::string::npos)
        return {};
    // The 4 is the length of "NMD:" and of "DTO:"; a marker of another length would be cut in the
    // wrong place.
    const std::string rest = text.substr(start + 4);
    // When the other marker does not follow, find gives npos and substr keeps everything to the
    // end. From "xNMD:aDTO:b" the marker "NMD:" yields "a" and "DTO:" yields "b".
    return rest.substr(0, rest.find(other));
}

// An element without the property counts as 0, so a sum may run over elements of mixed classes.
// The number is read back from the property's text and therefore has that text's precision.
double CtiRealne(TElement* element, const char* property)
{
    return element->HasPropertyByName(property) ? forest::TextNaRealne(GetPropStringByName(element, property)) : 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPorostniSkupina, TLesniPlosnyPrvek, kPorostniSkupinaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostniSkupinaMoje, TPorostniSkupina);

void TPorostniSkupina::Create()
{
    // The area is set before the base class's creation runs, so that step already finds 1 ha, well
    // above the limit under which an area counts as missing.
    SetPlocha(1.0);
    TLesniPlosnyPrvek::Create();
}

void TPorostniSkupina::VytvorVlastnosti()
{
    // These are published names, so renaming a property in the table above means renaming it here
    // as well. Some of them, such as KU_KOD and LVS, are not in that table.
    VytvorVlastnostiZ({"PSK",      "PSK_P",     "PSK_P_RUR", "KU_KOD",          "KVAL_P",   "SKUPPARC", "LES_URAD",
                       "HOSP_ZP",  "TER_TYP",   "LT",        "PSK_V",           "PRIB_VZD", "CIL_HS",   "StareOzn",
                       "DAN",      "POT_VLAST", "Uzivatel",  "Terenni_skupina", "SLT",      "PSK_TEXT", "Face",
                       "BotanLok", "ZoolLok",   "StupPrir",  "TypManag",        "PLT",      "TxtNepis", "LVS"});
    DoplnVlastnostiOchrany();
}

// A designation already used in the owning set is refused with a warning and the old one stays.
// The caller gets no return value or exception, so it has to read PSK back to learn whether the
// change took effect.
void TPorostniSkupina::SetPSK(const std::string& psk)
{
    // Normalising comes first so that the duplicate check, the stored value and the element's name
    // all use the same spelling.
    const std::string normalised = forest::UpravOznaceniCesty(psk);
    TLesniMnozina* set = NajdiVlastnickouMnozinu();
    // A group outside any set skips the check. Writing the designation the group already has is
    // let through, since the search would otherwise find the group itself and report a clash.
    if (set && normalised != m_psk && set->ExistujePrvek("PSK", normalised))
    {
        // Two groups of one stand under one designation could no longer be told apart by any data source.
        for (int i = 0; i < kPipnutiPredVarovanim; ++i)
            platform::Notify().Beep();
        platform::Notify().ShowWarning("Porostní skupina \"" + normalised +
                                       "\" už existuje. Stávající skupina nebude přejmenována.");
        return;
    }
    m_psk = normalised;
    forest::PrejmenujPodleOznaceni(*this, normalised, "SKUP ");
}

std::string TPorostniSkupina::GetPSK_XML() const
{
    return forest::BezMezer(m_psk);
}

// The methods here use the returned set without a null test.
TEtazMN* TPorostniSkupina::GetEtazMN()
{
    return forest::ZajistiMnozinu(*this, m_etaze);
}

TEtaz* TPorostniSkupina::EtazIndexem(int index)
{
    // The cast gives null for an element that is not a storey, which is why the loops below test
    // each result before using it.
    return dynamic_cast<TEtaz*>(GetEtazMN()->Get(index));
}

std::string TPorostniSkupina::GetCeleOznaceni()
{
    TPorost* porost = OwnerPorost();
    // Without an owning stand the text simply begins with " Skup: ", so the protocol and the
    // messages can still name the group.
    return (porost ? porost->GetCeleOznaceni() : std::string()) + " Skup: " + m_psk;
}

std::string TPorostniSkupina::GetCeleOznaceniKratce()
{
    return KratceOznaceniPorostu() + forest::BezMezer(m_psk);
}

// --- Area ---

bool TPorostniSkupina::PlochaPrijata(double area)
{
    // The comparison is strict: 0.001 itself, a negative area and NaN are all refused.
    if (area > kChybejiciPlocha)
        return true;
    // The storeys' recomputations divide by the group's area, so a missing one keeps the area the group has; the
    // protocol shows which group came without an area.
    PostTextMsg(tm_Protocol, GetCeleOznaceni() + ": plocha " + kernel::FloatToStr(area) +
                                 " nebyla zapsána, skupině zůstává " + kernel::FloatToStr(GetPlocha()) + " ha.");
    return false;
}

// Changes the group's area only; the storeys keep theirs. SetPSK_P_RUR is the variant that carries
// the change into them.
void TPorostniSkupina::SetPSK_P(double area)
{
    if (PlochaPrijata(area))
        SetPlocha(area);
}

void TPorostniSkupina::SetPSK_P_RUR(double area)
{
    if (!PlochaPrijata(area))
        return;
    // The old area must be saved before the new one is written, because the storeys are rescaled
    // by the ratio of the two. From 2 ha to 3 ha, a storey's TV_P of 1 ha becomes 3 * 1 / 2 = 1.5
    // ha.
    SetStaraPlocha(GetPlocha());
    SetPlocha(area);
    // Sets the storeys' flags from the colours of their properties, so that values entered by hand
    // are not rescaled. The recomputation reads these flags, so this has to precede it.
    UrciCoMenit();
    // Keep this as the last step: the recomputation may ask a question that pumps queued messages,
    // and a handler may free the group meanwhile.
    PrepoctiSeZasobami();
}

void TPorostniSkupina::NastavKvalituSkupiny(std::int32_t kvalita, bool seZasobami)
{
    // Kept so that the area can be put back if setting the quality leaves the group practically
    // without one.
    const double old = GetPlocha();
    NastavKvalituPlochy(kvalita);
    if (GetPlocha() < kChybejiciPlocha)
    {
        // Restoring goes through the same check as any written area, so an old area that was
        // itself missing is not written back but reported in the protocol. The storeys are not
        // recomputed on this path.
        SetPSK_P(old);
        return;
    }
    // The storeys' flags stay as the last taxation write set them.
    if (seZasobami)
        PrepoctiSeZasobami();
    else
        PrepoctiBezZasob();
}

// --- Management attributes ---

void TPorostniSkupina::SetDAN(const std::string& text)
{
    // Only the case is changed here; surrounding spaces stay in the stored value and are trimmed
    // when the name is looked up.
    m_dan = kernel::UpperCase(text);
}

std::string TPorostniSkupina::GetDAN_Nazev()
{
    return forest::CodeNameText(*this, "tb_Dan", "Kod", std::string(platform::Trim(m_dan, platform::kAnySpace)));
}

std::string TPorostniSkupina::GetSTAN_RADA() const
{
    const std::string slt = GetSLT();
    // The result is the second character of SLT, so "3K5" gives "K"; a text shorter than two
    // characters has none and gives an empty result.
    return slt.size() < 2 ? std::string() : slt.substr(1, 1);
}

double TPorostniSkupina::GetPl_Zasahu_P0135()
{
    const int slot = SlotZasahu(m_zpusobP0135);
    // An intervention code without a slot reads as an area of 0, the same as a slot holding 0.
    return slot < 0 ? 0 : m_zasahy[slot];
}

void TPorostniSkupina::SetPl_Zasahu_P0135(double area)
{
    // With a code that has no slot the area is dropped silently. Changing the code later does not
    // move an area already written; it stays in the slot of the earlier code.
    if (const int slot = SlotZasahu(m_zpusobP0135); slot >= 0)
        m_zasahy[slot] = area;
}

// --- Notes in the text ---

bool TPorostniSkupina::GetJePritomenNMD_DTO() const
{
    return m_pskText.find("NMD:") != std::string::npos || m_pskText.find("DTO:") != std::string::npos;
}

std::string TPorostniSkupina::GetNMD_Text() const
{
    return Poznamka(m_pskText, "NMD:", "DTO:");
}

std::string TPorostniSkupina::GetDTO_Text() const
{
    return Poznamka(m_pskText, "DTO:", "NMD:");
}

std::string TPorostniSkupina::GetPoznamka_Text() const
{
    if (!GetJePritomenNMD_DTO())
        return m_pskText;
    // The two cuts together keep the text before whichever marker comes first. For "xDTO:aNMD:b"
    // the first cut leaves "xDTO:a" and the second leaves "x". A marker that is absent cuts
    // nothing.
    const std::string before = m_pskText.substr(0, m_pskText.find("NMD:"));
    return before.substr(0, before.find("DTO:"));
}

std::string TPorostniSkupina::GetPocetCastiSlovne() const
{
    // One part or fewer is not worth a phrase and gives an empty text. Czech uses one plural for 2
    // to 4 and another from 5 up, hence "3 části." but "5 částí."
    if (m_pocetCasti <= 1)
        return {};
    return std::to_string(m_pocetCasti) + (m_pocetCasti <= 4 ? " části." : " částí.");
}

// --- Storeys ---

double TPorostniSkupina::SoucetEtazi(const char* property)
{
    // The property is read by name from whatever the set holds, without a cast to a storey. An
    // empty set gives 0.
    TEtazMN* storeys = GetEtazMN();
    double sum = 0;
    for (int i = 0; i < storeys->ElementsCount(); ++i)
        sum += CtiRealne(storeys->Get(i), property);
    return sum;
}

std::int32_t TPorostniSkupina::GetCelZakmZEtazi()
{
    // Rounding happens once, on the finished sum, so rounding errors of single storeys do not add
    // up.
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(SoucetEtazi("ZAKM")));
}

std::int32_t TPorostniSkupina::GetPocetRadkuProPlanPece()
{
    std::int32_t lines = 0;
    // A storey takes one line more than it has species, but at least two: with no species or one
    // it takes 2, with three it takes 4, and a group of two such storeys takes 6.
    for (int i = 0; i < GetEtazMN()->ElementsCount(); ++i)
        if (TEtaz* storey = EtazIndexem(i))
            lines += std::max(2, storey->GetDrevinaMN()->ElementsCount() + 1);
    return lines;
}

// Lists the distinct designations in descending text order: "10", "11" and "11" give "11/10". The
// comparison is by characters, not by number, so "9" comes before "10".
std::string TPorostniSkupina::GetPSKzEtazi3()
{
    std::vector<std::string> designations;
    for (int i = 0; i < GetEtazMN()->ElementsCount(); ++i)
        if (TEtaz* storey = EtazIndexem(i))
            designations.push_back(storey->GetETAZ());
    // Each pass takes the largest designation below the last one taken, so doubles fall out on their own.
    std::string text;
    // The bound is exclusive, so a designation that sorts at or above "ZZZ" is left out.
    std::string bound = "ZZZ";
    for (;;)
    {
        // Points into the vector above, which must not change while the passes run.
        const std::string* best = nullptr;
        // The lower limit of three spaces leaves out empty designations and those of up to three
        // blanks.
        for (const std::string& designation : designations)
            if (designation < bound && designation > "   " && (!best || designation > *best))
                best = &designation;
        if (!best)
            return text;
        text += (text.empty() ? "" : "/") + *best;
        // The bound falls strictly with each pass, which guarantees that the loop ends.
        bound = *best;
    }
}

// Unlike GetPSKzEtazi3, this neither sorts nor removes doubles: it runs through the set from the
// last storey to the first. Storeys "10 " and "11" in that order give "11/10".
std::string TPorostniSkupina::GetPSKzEtaziProKont1()
{
    std::string text;
    // A flag is used instead of testing for empty text, so that an empty designation at the start
    // still gets its separator: an empty one followed by "10" gives "/10".
    bool first = true;
    for (int i = GetEtazMN()->ElementsCount() - 1; i >= 0; --i)
        if (TEtaz* storey = EtazIndexem(i))
        {
            std::string designation = storey->GetETAZ();
            // At most one trailing space is removed; further padding stays in the result.
            if (!designation.empty() && designation.back() == ' ')
                designation.pop_back();
            text += (first ? "" : "/") + designation;
            first = false;
        }
    return text;
}
