/*
 * Implements the forest stand: its published property table, its own fields, and access to the
 * child sets of groups and other area elements. Special statuses and organisation levels are not
 * fields but child records whose position in the set gives their meaning, so setters fill or
 * rebuild those sets. Names of owners, managers and levels are looked up on demand from up to
 * three sources in a fixed order: an external code list, the unit's own code sets, then the code
 * tables. Setters for exchange files also enter owners and managers into the unit's sets, keyed by
 * a code that must be stored first. Areas and counts are computed from the children at each call.
 */
#include "forest/model/TPorost.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyForms.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "kernel/CzechCollation.h"
#include "kernel/LookupMarker.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>

namespace {

using S = TPorost;

// Maps each published name to its accessors. Several names may share one setter and differ only in
// the getter, as PAS_OHR and PAS_OHR_XML do, so a change to that setter affects both. Other code
// reaches these values by name as text, for example SetMAJ_DRUH_xml through "MAJ_DRUH", so a
// renamed entry breaks such callers without a compile error.
constexpr kernel::PropInfo kPorostProperties[] = {
    kernel::Property<&S::GetPOR, &S::SetPOR>("POR"),
    kernel::Property<&S::GetPAS_OHR, &S::SetPAS_OHR>("PAS_OHR"),
    kernel::Property<&S::GetPAS_OHR_XML, &S::SetPAS_OHR>("PAS_OHR_XML").NotStored(),
    kernel::Property<&S::GetLES_OBL, &S::SetLES_OBL>("LES_OBL"),
    kernel::Property<&S::GetLES_PODOBL, &S::SetLES_PODOBL>("LES_PODOBL"),
    kernel::Property<&S::GetLES_PODOBL_XML, &S::SetLES_PODOBL>("LES_PODOBL_XML").NotStored(),
    kernel::Property<&S::GetLES_OBL_XML, &S::SetLES_OBL>("LES_OBL_XML").NotStored(),
    kernel::Property<&S::GetKAT_SPEC, &S::SetKAT_SPEC>("KAT_SPEC"),
    // The special statuses, levels and categories are child sets, which streams carry themselves.
    kernel::Property<&S::GetZVL_STATUT, &S::SetZVL_STATUT>("ZVL_STATUT").NotStored(),
    kernel::Property<&S::GetZVL_STATUT_XML, &S::SetZVL_STATUT_XML>("ZVL_STATUT_XML").NotStored(),
    kernel::ReadOnly<&S::GetZVL_STATUTLom>("ZVL_STATUTLom"),
    kernel::Property<&S::GetZVL_STATUT2, &S::SetZVL_STATUT2>("ZVL_STATUT2").NotStored(),
    kernel::Property<&S::GetZVL_STATUT3, &S::SetZVL_STATUT3>("ZVL_STATUT3").NotStored(),
    kernel::WriteOnly<&S::SetZVL_ST_Pridej>("ZVL_ST_Pridej"),
    kernel::Property<&S::GetMAJ_KOD, &S::SetMAJ_KOD>("MAJ_KOD"),
    kernel::Property<&S::GetMAJ_DRUH, &S::SetMAJ_DRUH>("MAJ_DRUH"),
    kernel::Property<&S::GetMAJ_DRUH_xml, &S::SetMAJ_DRUH_xml>("MAJ_DRUH_xml").NotStored(),
    kernel::ReadOnly<&S::GetMAJ_NAZ>("MAJ_NAZ"),
    kernel::Property<&S::GetMAJ_NAZ, &S::SetMAJ_NAZ_xml>("MAJ_NAZ_xml").NotStored(),
    forest::CodeName<&S::GetMAJ_DRUH, "tb_Druh_vla", "KOD">("MAJ_DR_NAZ"),
    kernel::Property<&S::GetSDR_POR, &S::SetSDR_POR>("SDR_POR"),
    kernel::Property<&S::GetDRUH_POZ, &S::SetDRUH_POZ>("DRUH_POZ"),
    forest::Twin<&S::GetOLH_98, &S::SetOLH_98>("OLH_98"),
    kernel::Property<&S::GetOLH_98, &S::SetOLH_98>("OLH_98n"),
    kernel::ReadOnly<&S::GetOLH_LIC>("OLH_LIC"),
    kernel::ReadOnly<&S::GetOLH_PRAV_TIT>("OLH_PRAV_TIT"),
    kernel::ReadOnly<&S::GetOLH_ID>("OLH_ID"),
    kernel::Property<&S::GetOLH_98, &S::SetOLH_XML>("OLH_XML").NotStored(),
    kernel::ReadOnly<&S::GetPOR_TEXT>("POR_TEXT"),
    kernel::ReadOnly<&S::GetPOR_TEXT_1Radek>("POR_TEXT_1Radek"),
    kernel::Property<&S::GetPOR_TEXT_Vse, &S::SetPOR_TEXT_Vse>("POR_TEXT_Vse").NotStored(),
    kernel::Property<&S::GetPOR_TEXT_Vse, &S::SetPOR_TEXT_Vse>("POR_TEXT_Xml").NotStored(),
    kernel::ReadOnly<&S::GetPOR_TEXT_Vse_BezZavin>("POR_TEXT_Vse_BezZavin"),
    kernel::Property<&S::GetHIST_ROZD, &S::SetHIST_ROZD>("HIST_ROZD"),
    kernel::Property<&S::GetHIST_LHC, &S::SetHIST_LHC>("HIST_LHC"),
    kernel::Property<&S::GetHIST_LHPOD, &S::SetHIST_LHPOD>("HIST_LHPOD"),
    kernel::Property<&S::GetKATEG_ST, &S::SetKATEG_ST>("KATEG_ST"),
    kernel::ReadOnly<&S::GetHlavniKATEGORIE>("HlavniKATEGORIE"),
    kernel::ReadOnly<&S::GetHlavniZVL_STATUT>("HlavniZVL_STATUT"),
    kernel::ReadOnly<&S::GetCisHlKATEG>("CisHlKATEG"),
    kernel::Property<&S::GetDRUH_UZIV_ST, &S::SetDRUH_UZIV_ST>("DRUH_UZIV_ST"),
    kernel::Property<&S::GetTER_SK_POR_ST, &S::SetTER_SK_POR_ST>("TER_SK_POR_ST"),
    kernel::Property<&S::GetORG_UROVEN1, &S::SetORG_UROVEN1>("ORG_UROVEN1").NotStored(),
    kernel::Property<&S::GetORG_UROVEN2, &S::SetORG_UROVEN2>("ORG_UROVEN2").NotStored(),
    kernel::Property<&S::GetORG_UROVEN3, &S::SetORG_UROVEN3>("ORG_UROVEN3").NotStored(),
    kernel::ReadOnly<&S::GetORG_UROVEN1_nazev>("ORG_UROVEN1_nazev"),
    kernel::ReadOnly<&S::GetORG_UROVEN2_nazev>("ORG_UROVEN2_nazev"),
    kernel::ReadOnly<&S::GetORG_UROVEN3_nazev>("ORG_UROVEN3_nazev"),
    kernel::Property<&S::GetORG_UROVEN, &S::SetORG_UROVEN>("ORG_UROVEN").NotStored(),
    kernel::ReadOnly<&S::GetOLH_nazev>("OLH_nazev"),
    forest::CodeName<&S::GetDRUH_POZ, "tb_Druh_poz", "Kod">("DRUH_POZ_nazev"),
    kernel::ReadOnly<&S::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&S::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
    kernel::Property<&S::GetPoradiAktualnihoKatastru, &S::SetPoradiAktualnihoKatastru>(
        "PoradiAktualnihoKatastruZeSkupin")
        .NotStored(),
    kernel::ReadOnly<&S::GetPocetKatastruZeSkupin>("PocetKatastruZeSkupin"),
    forest::CodeName<&S::GetLES_OBL, "tb_LeOb98", "Kod">("LES_OBL_nazev"),
    forest::CodeName<&S::GetLES_PODOBL, "tb_Podob", "Kod">("LES_PODOBL_nazev"),
    kernel::ReadOnly<&S::GetZVL_STATUT_nazev>("ZVL_STATUT_nazev"),
    forest::CodeName<&S::GetPAS_OHR, "Tb_PaOh", "Kod">("PAS_OHR_nazev"),
    forest::CodeName<&S::GetSDR_POR, "tb_sdr_por", "Kod">("SDR_POR_nazev"),
    kernel::ReadOnly<&S::GetPocetSkupinBezlaJPaOst>("PocetSkupinBezlaJPaOst"),
    kernel::ReadOnly<&S::GetNejvyssiPocetzBzlJPOst>("NejvyssiPocetzBzlJPOst"),
    kernel::ReadOnly<&S::GetOlH_DleTb_Majetky>("OlH_DleTb_Majetky"),
    kernel::ReadOnly<&S::GetPOR_V>("POR_V"),
    kernel::ReadOnly<&S::GetPOR_P>("POR_P"),
    kernel::Property<&S::GetVLASTNIK, &S::SetVLASTNIK>("VLASTNIK").NotStored(),
    kernel::Property<&S::GetZONACE, &S::SetZONACE>("ZONACE"),
    forest::Twin<&S::GetZONACE, &S::SetZONACE>("PODZONA"),
    kernel::Property<&S::GetCISLO_ZONY, &S::SetCISLO_ZONY>("CISLO_ZONY"),
    forest::Twin<&S::GetCISLO_ZONY, &S::SetCISLO_ZONY>("EVCISLO_ZONY"),
    kernel::Property<&S::GetVyb_Les, &S::SetVyb_Les>("Vyb_Les"),
    kernel::Property<&S::GetBezPrir, &S::SetBezPrir>("BezPrir"),
    kernel::ReadOnly<&S::GetKategorieVcetnePrekryvu_zTabulkyPorostu>("KategorieVcetnePrekryvu_zTabulkyPorostu"),
    kernel::ReadOnly<&S::GetZvlStVcetnePrekryvu_zTabulkyPorostu>("ZvlStVcetnePrekryvu_zTabulkyPorostu"),
    kernel::ReadOnly<&S::GetTexty_Z_KategPor>("Texty_Z_KategPor"),
    kernel::WriteOnly<&S::SetPRIDPOZN>("PRIDPOZN"),
};

// A text of nothing but white space counts as empty; the setters below use this to tell "no value"
// from a value.
bool JePrazdny(const std::string& text)
{
    return platform::Trim(text, platform::kAnySpace).empty();
}

// Returns a string of its own, so the result may outlive the text passed in.
std::string Orizni(const std::string& text)
{
    return std::string(platform::Trim(text, platform::kAnySpace));
}

/// The values of `property` of the set's records joined by `separator`, empty values left out.
std::string SpojNeprazdne(TLesniMnozina* set, const char* property, const char* separator)
{
    // Values are read by property name, so one routine serves record sets of any class. A nil set
    // gives an empty text. The separator goes in only once something has been written: the values
    // 5, empty and 7 with "/" give "5/7", without a leading or doubled separator.
    std::string text;
    for (int i = 0; set && i < set->ElementsCount(); ++i)
    {
        const std::string value = GetPropStringByName(set->Get(i), property);
        if (value.empty())
            continue;
        if (!text.empty())
            text += separator;
        text += value;
    }
    return text;
}

/// A region code as stored: one character, or a digit and a letter, get a leading blank; lower case except "XXX".
std::string KodOblasti(const std::string& text)
{
    // The length is judged on the text without blanks: "5" becomes " 5", and "5A" becomes " 5a",
    // while "12" has a digit second and stays as given. A longer text keeps the blanks it came
    // with.
    const std::string compact = forest::BezMezer(text);
    const std::size_t count = forest::CharacterCount(compact);
    std::string value = text;
    // The cast is needed because isdigit is undefined for negative char values, which bytes of
    // accented letters can have.
    if (count == 1 || (count == 2 && !std::isdigit(static_cast<unsigned char>(compact[1]))))
        value = " " + compact;
    return value == "XXX" ? value : kernel::LowerCase(value);
}

/// The parts of a text between the separators, in order (an empty text gives one empty part).
std::vector<std::string> Casti(const std::string& text, const std::string& separator)
{
    // A separator at the end yields a last empty part: "a$" gives "a" and "". The separator itself
    // must not be empty, since the search would then keep finding it at the same place and never
    // end.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start))
    {
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

/// The element a set's creation by name has just added, or nil when it found the name taken.
TElement* NovyPrvek(TLesniMnozina& set, const std::string& name)
{
    // Whether the name was free is told by the count growing, and the new element is then taken
    // from the end of the set. This holds only while the set appends new elements last.
    const int before = set.ElementsCount();
    set.SetNovyPrvek(name);
    return set.ElementsCount() > before ? set.Get(set.ElementsCount() - 1) : nullptr;
}

} // namespace

// Ties the property table to the class; TPorostMoje brings no table of its own.
QUORDA_DEFINE_ELEMENT_CLASS(TPorost, TLesniSlozenyPrvek, kPorostProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostMoje, TPorost);

void TPorost::VytvorVlastnosti()
{
    // Each name here is also an entry of kPorostProperties; a name added to this list needs its
    // entry there.
    VytvorVlastnostiZ({"POR", "POR_P", "ORG_UROVEN2", "ORG_UROVEN1", "PAS_OHR", "ZVL_STATUT", "KAT_SPEC", "MAJ_DRUH",
                       "MAJ_KOD", "POR_V", "ORG_UROVEN3", "DRUH_POZ", "SDR_POR", "OLH_98", "LES_OBL", "LES_PODOBL",
                       "CisHlKATEG", "POR_TEXT_Vse"});
}

void TPorost::SetPOR(const std::string& por)
{
    // A blank designation is ignored, so the stand keeps the one it has. The name is derived from
    // the designation, which is why both change together here.
    if (JePrazdny(por))
        return;
    m_por = por;
    forest::PrejmenujPodleOznaceni(*this, por, "POR ");
}

// The other methods reach the four child sets through these getters and not through the members,
// so that a set not made yet is dealt with in one place.
TPorostniSkupinaMN* TPorost::GetPorostniSkupinaMN()
{
    return forest::ZajistiMnozinu(*this, m_skupiny);
}

TBezlesiMN* TPorost::GetBezlesiMN()
{
    return forest::ZajistiMnozinu(*this, m_bezlesi);
}

TJinyPozemekMN* TPorost::GetJinyPozemekMN()
{
    return forest::ZajistiMnozinu(*this, m_jinePozemky);
}

TOstatniMN* TPorost::GetOstatniMN()
{
    return forest::ZajistiMnozinu(*this, m_ostatni);
}

TPorostniSkupina* TPorost::GetPorostniSkupina()
{
    return GetPorostniSkupinaMN()->GetPorostniSkupina();
}

TBezlesi* TPorost::GetBezlesi()
{
    // The cast gives nil both for a nil current element and for one of another class, so callers
    // must expect nil.
    return dynamic_cast<TBezlesi*>(GetBezlesiMN()->GetAktualniPrvek());
}

TJinyPozemek* TPorost::GetJinyPozemek()
{
    return dynamic_cast<TJinyPozemek*>(GetJinyPozemekMN()->GetAktualniPrvek());
}

TOstatni* TPorost::GetOstatni()
{
    return dynamic_cast<TOstatni*>(GetOstatniMN()->GetAktualniPrvek());
}

TPorostniSkupina* TPorost::SkupinaIndexem(int index)
{
    return dynamic_cast<TPorostniSkupina*>(GetPorostniSkupinaMN()->Get(index));
}

TBezlesi* TPorost::BezlesiIndexem(int index)
{
    return dynamic_cast<TBezlesi*>(GetBezlesiMN()->Get(index));
}

TJinyPozemek* TPorost::JinyPozemekIndexem(int index)
{
    return dynamic_cast<TJinyPozemek*>(GetJinyPozemekMN()->Get(index));
}

TOstatni* TPorost::OstatniIndexem(int index)
{
    return dynamic_cast<TOstatni*>(GetOstatniMN()->Get(index));
}

TDilec* TPorost::OwnerDilec()
{
    // The static cast relies on the search being made for this very class. Callers must expect nil
    // for a stand outside a sub-compartment.
    return static_cast<TDilec*>(NajdiVlastnikaTridy(TDilec::StaticClass()));
}

std::string TPorost::GetCeleOznaceni()
{
    TDilec* dilec = OwnerDilec();
    // With the sub-compartment 'ODD 12a' and the stand "3" this gives "Porost: ODD 12a3"; without
    // a sub-compartment, "Porost: 3". Messages to the user name the stand this way.
    return "Porost: " + (dilec ? dilec->GetCeleOznaceni() : std::string()) + m_por;
}

std::string TPorost::GetCeleOznaceniKratce()
{
    TDilec* dilec = OwnerDilec();
    // For the same stand the short form is "12a3".
    return (dilec ? dilec->GetCeleOznaceniKratce() : std::string()) + m_por;
}

// --- Zone and region ---

std::string TPorost::GetPAS_OHR() const
{
    // Blanks and letter case are evened out at each reading; the stored text stays as it is.
    return kernel::UpperCase(forest::BezMezer(m_pasOhr));
}

std::string TPorost::GetPAS_OHR_XML() const
{
    const std::string zone = GetPAS_OHR();
    // The exchange value has no empty state: no zone and "-" both go out as "D". A text of blanks
    // does too, as GetPAS_OHR has already removed them.
    return zone.empty() || zone == "-" ? "D" : zone;
}

void TPorost::SetLES_OBL(const std::string& text)
{
    m_lesObl = KodOblasti(text);
}

void TPorost::SetLES_PODOBL(const std::string& text)
{
    // The text is kept as entered beside the code derived from it; both must be set together or
    // they drift apart.
    m_lesPodoblZadana = text;
    m_lesPodobl = KodOblasti(text);
}

std::string TPorost::GetLES_OBL_XML() const
{
    // Takes off the leading blank that KodOblasti put in: " 5a" goes out as "5a".
    return forest::BezMezer(m_lesObl);
}

std::string TPorost::GetLES_PODOBL_XML() const
{
    return forest::BezMezer(m_lesPodobl);
}

// --- Special statuses ---

std::string TPorost::ZvlStatut(int index)
{
    // The index counts from 0. A status the stand does not have reads as an empty text, not as an
    // error.
    TZvlStMN* set = GetZvlStMN();
    return index < set->ElementsCount() ? ZvlStIndexem(index)->GetZVL_STATUT() : std::string();
}

void TPorost::SetZVL_STATUT(const std::string& text)
{
    // A blank text makes no record in an empty set, but where a first status exists the blank is
    // written into it, which clears the value and keeps the record.
    TZvlStMN* set = GetZvlStMN();
    if (set->ElementsCount() == 0)
    {
        if (JePrazdny(text))
            return;
        set->SetNovyPrvekVzdy(text);
    }
    ZvlStIndexem(0)->SetZVL_STATUT(text);
}

void TPorost::SetZVL_STATUT2(const std::string& text)
{
    TZvlStMN* set = GetZvlStMN();
    // A status is told by its position, so a missing first one is filled with "0" to keep the
    // second at index 1: setting "7" on an empty set gives "0", "7".
    if (set->ElementsCount() == 0)
        SetZVL_STATUT("0");
    if (set->ElementsCount() == 1)
    {
        if (JePrazdny(text))
            return;
        set->SetNovyPrvekVzdy(text);
    }
    ZvlStIndexem(1)->SetZVL_STATUT(text);
}

void TPorost::SetZVL_STATUT3(const std::string& text)
{
    TZvlStMN* set = GetZvlStMN();
    // The fillers chain through SetZVL_STATUT2, which supplies the first status itself: setting
    // "9" on an empty set gives "0", "0", "9".
    if (set->ElementsCount() < 2)
        SetZVL_STATUT2("0");
    if (set->ElementsCount() == 2)
    {
        if (JePrazdny(text))
            return;
        set->SetNovyPrvekVzdy(text);
    }
    ZvlStIndexem(2)->SetZVL_STATUT(text);
}

void TPorost::SetZVL_ST_Pridej(const std::string& text)
{
    // The value without blanks is also the record's name, and the name is what detects a double: a
    // status whose name is already in the set is not added again.
    const std::string value = forest::BezMezer(text);
    if (value.empty())
        return;
    if (auto* status = dynamic_cast<TZvlSt*>(NovyPrvek(*GetZvlStMN(), value)))
        status->SetZVL_STATUT(value);
}

std::string TPorost::GetZVL_STATUT_XML()
{
    // Records with an empty value leave no gap in the joined text, so positions are not preserved
    // when a status in the middle is empty.
    return SpojNeprazdne(GetZvlStMN(), "ZVL_STATUT_XML", "$");
}

void TPorost::SetZVL_STATUT_XML(const std::string& text)
{
    TZvlStMN* set = GetZvlStMN();
    // The set is emptied before the text is tested, so a blank text removes all statuses; this
    // setter replaces and never adds to what was there.
    set->Vyprazdni();
    if (JePrazdny(text))
        return;
    for (const std::string& part : Casti(text, "$"))
    {
        // Each part gets a record even if it repeats an earlier one or is empty, which keeps the
        // position of those that follow. The value is then written to the current element, so the
        // creation must leave the new record current.
        set->SetNovyPrvekVzdy(part);
        if (auto* status = dynamic_cast<TZvlSt*>(set->GetAktualniPrvek()))
            status->SetZVL_STATUT(part);
    }
}

std::string TPorost::GetZVL_STATUTLom()
{
    return SpojNeprazdne(GetZvlStMN(), "ZVL_STATUT", "/");
}

std::string TPorost::GetZVL_STATUT_nazev()
{
    return SpojNeprazdne(GetZvlStMN(), "ZVL_STATUT_nazevZkr", "/");
}

// --- Organisation levels ---

std::string TPorost::OrgUroven(int level)
{
    // Levels count from 1 while the set counts from 0, so level 2 is the element at index 1. A
    // level beyond the set's end gives an empty text, which differs from a stored level 0, read as
    // "0".
    TOrg_UrovenMN* set = GetOrg_UrovenMN();
    auto* unit = level <= set->ElementsCount() ? dynamic_cast<TOrg_Uroven*>(set->Get(level - 1)) : nullptr;
    return unit ? std::to_string(unit->GetORG_UROVEN()) : std::string();
}

/// An organisation level's code as a reader or a script hands it over. Read by its digits, a word was level 0 and
/// "12a" level 12: a level the unit does not have.
std::int32_t TPorost::KodOrgUrovne(const std::string& text)
{
    std::int32_t code = 0;
    if (!forest::CeleZTextu(text, code))
        throw platform::Exception("Organizační úroveň \"" + text + "\" porostu " + GetCeleOznaceni() +
                                  " není celé číslo.");
    return code;
}

void TPorost::NastavOrgUroven(int level, const std::string& text)
{
    // A blank text leaves the level as it was; it does not clear it.
    if (JePrazdny(text))
        return;
    // The code is read before the set is touched, so a text that is no whole number throws while
    // the levels are still unchanged.
    const std::int32_t code = KodOrgUrovne(text);
    TOrg_UrovenMN* set = GetOrg_UrovenMN();
    while (set->ElementsCount() < level - 1)
        set->SetNovyPrvek("0");
    if (set->ElementsCount() < level)
        set->SetNovyPrvek(text);
    if (auto* unit = dynamic_cast<TOrg_Uroven*>(set->Get(level - 1)))
        unit->SetORG_UROVEN(code);
}

std::string TPorost::GetORG_UROVEN()
{
    // Levels go out in order and zeros are kept, because the reader tells a level by its place:
    // levels 1, 0 and 3 give "1$0$3".
    TOrg_UrovenMN* set = GetOrg_UrovenMN();
    std::string text;
    for (int i = 0; i < set->ElementsCount(); ++i)
        if (auto* unit = dynamic_cast<TOrg_Uroven*>(set->Get(i)))
            text += (i > 0 ? "$" : "") + std::to_string(unit->GetORG_UROVEN());
    return text;
}

void TPorost::SetORG_UROVEN(const std::string& text)
{
    // Every part is read before the levels go: a refused text leaves the levels the stand had.
    std::vector<std::pair<std::string, std::int32_t>> levels;
    // A blank text leaves the list empty, and the stand then loses all its levels below.
    if (!JePrazdny(text))
        for (const std::string& part : Casti(text, "$"))
            levels.emplace_back(part, KodOrgUrovne(part));
    TOrg_UrovenMN* set = GetOrg_UrovenMN();
    set->Vyprazdni();
    for (const auto& [part, code] : levels)
    {
        // Two levels may carry the same code, as in "5$5", so a record is made for each part even
        // when its name is taken.
        set->SetNovyPrvekVzdy(part);
        if (auto* unit = dynamic_cast<TOrg_Uroven*>(set->GetAktualniPrvek()))
            unit->SetORG_UROVEN(code);
    }
}

std::string TPorost::NazevOrgUrovne(int level)
{
    // `level` must be 1 to 3, since it indexes the arrays below without a check.
    const std::string code = OrgUroven(level);
    TCiselMevra* sets = GetciselMevra();
    // An external code list, when there is one, answers alone: neither the sets nor the tables are
    // tried after it. For level 3 it is not asked, and a fixed text is returned.
    if (sets && sets->GetVnejsiCiselnik())
    {
        if (level == 3)
            return "ORG_UROVEN3 neumím";
        return sets->GetVnejsiCiselnik()->NazevOrgUrovne(std::to_string(level), code);
    }
    if (sets)
    {
        const auto filled = [](TOrgUrMN* set) { return set && set->ElementsCount() > 0; };
        TOrgUrMN* levels[] = {sets->GetOrgUr1(), sets->GetOrgUr2(), sets->GetOrgUr3()};
        // The enterprise's code sets come as a whole: the first level being filled tells that they are there.
        const bool fromSets = level == 3 ? filled(levels[0]) && filled(levels[1]) : filled(levels[0]);
        if (fromSets && levels[level - 1])
            return levels[level - 1]->HodnotaDle("Kod", code, "Popis");
    }
    static const char* const kTables[] = {"Tb_OrgUr1", "Tb_OrgUr2", "Tb_OrgUr3"};
    // Last resort: the level's own code table, searched by the same code.
    return forest::CodeNameText(*this, kTables[level - 1], "Kod", code);
}

// --- Owner and forest manager ---

std::string TPorost::GetMAJ_NAZ()
{
    // The sources are tried in the order external code list, unit's set of owners, table. The
    // first one present decides, even when it does not know the code.
    TCiselMevra* sets = GetciselMevra();
    if (sets && sets->GetVnejsiCiselnik())
        return sets->GetVnejsiCiselnik()->NazevMajetku(m_majKod, std::to_string(m_majDruh));
    // An empty set counts as absent, so a unit whose owners have not been loaded still gets names
    // from the table.
    TmajetkyMN* owners = sets ? sets->GetMajetky() : nullptr;
    if (owners && owners->ElementsCount() > 0)
        return owners->HodnotaDle("MAJ_KOD_C", m_majKod, "MAJ_NAZ_C");
    tciselnik* store = GetCiselnik();
    // Without code lists the stand still works: the lack is reported and the name is empty, with
    // no exception.
    if (!store)
    {
        forest::ReportMissingData("Porosty nemají číselníky lesního celku (tb_Majetky; porost mimo celek nebo "
                                   "celek bez číselníků): názvy majetků zůstanou prázdné.");
        return {};
    }
    std::string name;
    forest::HodnotaZTabulky(store->GetTable("tb_Majetky"), "MAJ_KOD", m_majKod, "MAJ_NAZ", false, name);
    return name;
}

void TPorost::SetMAJ_NAZ_xml(const std::string& name)
{
    // Writes nothing to the stand itself: the name goes to the unit's set of owners, and without
    // such a set it is dropped.
    TCiselMevra* sets = GetciselMevra();
    TmajetkyMN* owners = sets ? sets->GetMajetky() : nullptr;
    if (!owners)
        return;
    // A file an older writer made may carry a look-up's marker in place of the name: the owner gets no name.
    if (kernel::IsLookupMarker(name))
    {
        forest::ReportMissingData("Soubor uvádí u vlastníka " + m_majKod + " místo názvu značku chybějícího kódu \"" +
                                  name + "\": vlastník zůstane bez názvu.");
        // The call with an empty name still enters the owner with its code and kind, so only the
        // name is lost.
        SetMAJ_NAZ_xml("");
        return;
    }
    // The stand's own owner code is the key, so it must be set before the name arrives. For an
    // owner already in the set nothing happens: the first stand to name an owner decides its name.
    if (TElement* owner = NovyPrvek(*owners, m_majKod))
    {
        SetPropStringByName(owner, "MAJ_KOD_C", m_majKod);
        // A stand of no kind (the file names the owner before the kind, or has none) keeps the kind the owner has.
        const std::string known(platform::Trim(GetPropStringByName(owner, "MAJ_DRUH_C"), " "));
        if (m_majDruh != 0 || known.empty())
            SetPropStringByName(owner, "MAJ_DRUH_C", std::to_string(m_majDruh));
        SetPropStringByName(owner, "MAJ_NAZ_C", name);
    }
}

void TPorost::SetMAJ_DRUH_xml(const std::string& code)
{
    // Read as every whole number of the file is, with its error for a value that is none.
    if (const std::string trimmed(platform::Trim(code, " ")); !trimmed.empty())
        SetPropStringByName(this, "MAJ_DRUH", trimmed);
}

std::string TPorost::PoleOLH(const char* field)
{
    // The manager's data are not copied into the stand but found in the table by m_olh at each
    // call, so they follow a change of the code at once.
    tciselnik* store = GetCiselnik();
    if (!store)
        return {};
    std::string value;
    forest::HodnotaZTabulky(store->GetTable("tb_OLH"), "Kod", m_olh, field, false, value);
    return value;
}

void TPorost::SetOLH_XML(const std::string& code)
{
    // Stored before any test, so the stand keeps its code even where the unit has no set of
    // managers or the code is blank.
    m_olh = code;
    TCiselMevra* sets = GetciselMevra();
    TOLHMN* managers = sets ? sets->GetOLHMN() : nullptr;
    // A stand that names no manager gives the unit none: a manager without a code would leave in the XML's
    // list of managers as a row naming no one.
    if (!managers || platform::Trim(code, " ").empty())
        return;
    // Only the first stand with a given code fills in the manager; later ones find the name taken
    // and change nothing.
    if (auto* manager = dynamic_cast<TOLH*>(NovyPrvek(*managers, code)))
    {
        manager->SetKOD(code);
        // The licence is looked up in the code list; a code it lacks leaves the manager without one.
        const std::string licence = GetOLH_LIC();
        manager->SetCIS_LIC(kernel::IsLookupMarker(licence) ? std::string() : licence);
        manager->SetJMENO("");
    }
}

std::string TPorost::GetOLH_nazev()
{
    // Same order of sources as for the owner's name. Once the unit's set holds any manager it
    // alone answers, and the table is not asked even for a code the set lacks.
    TCiselMevra* sets = GetciselMevra();
    if (sets && sets->GetVnejsiCiselnik())
        return sets->GetVnejsiCiselnik()->NazevOLH(m_olh);
    TOLHMN* managers = sets ? sets->GetOLHMN() : nullptr;
    if (managers && managers->ElementsCount() > 0)
        return managers->HodnotaDle("KOD", m_olh, "JMENO");
    return forest::CodeNameText(*this, "tb_OLH", "Kod", m_olh);
}

std::string TPorost::GetOlH_DleTb_Majetky()
{
    // This is the manager listed for the stand's owner, found by the owner code; it can differ
    // from the stand's own manager in m_olh.
    tciselnik* store = GetCiselnik();
    if (!store)
        return {};
    std::string value;
    forest::HodnotaZTabulky(store->GetTable("tb_Majetky"), "MAJ_KOD", m_majKod, "OLH", false, value);
    return value;
}

std::string TPorost::GetVLASTNIK() const
{
    // One digit of kind followed by the code padded with zeros to five: kind 2 and code "123" give
    // "200123". A longer code is not cut, so the result can exceed the six characters that
    // SetVLASTNIK accepts.
    std::string code = m_majKod;
    if (code.size() < 5)
        code.insert(0, 5 - code.size(), '0');
    return std::to_string(m_majDruh) + code;
}

void TPorost::SetVLASTNIK(const std::string& text)
{
    // A wrong length only warns and leaves the owner unchanged, while a wrong first character
    // throws. Both tests come before the first assignment, so kind and code change together or not
    // at all.
    if (forest::CharacterCount(text) != 6)
    {
        platform::Notify().ShowWarning("U porostu " + GetCeleOznaceni() + " není vlastník \"" + text +
                                       "\" šestimístný.");
        return;
    }
    // The owner's kind is the first digit, a blank none; read by its digits, a letter there was kind 0 as well.
    if (text[0] != ' ' && !forest::JenCislice(text.substr(0, 1)))
        throw platform::Exception("U porostu " + GetCeleOznaceni() + " nezačíná vlastník \"" + text +
                                  "\" číslicí druhu vlastnictví.");
    // "200123" gives kind 2 and code "00123": the padding zeros stay in the code and are not taken
    // off again.
    m_majDruh = text[0] == ' ' ? 0 : text[0] - '0';
    m_majKod = forest::WithoutFirstCharacters(text, 1);
}

// --- Text lines ---

TStringListElement* TPorost::GetPOR_TEXT()
{
    // The list is made on first use, so the methods below need no test for nil. The stand keeps
    // holding it; callers get a plain pointer.
    if (!m_texty)
        m_texty = kernel::MakeElement<TStringListElement>();
    return m_texty.get();
}

std::string TPorost::GetPOR_TEXT_1Radek()
{
    TStringListElement* lines = GetPOR_TEXT();
    return lines->Count() > 0 ? lines->GetString(0) : std::string();
}

std::string TPorost::GetPOR_TEXT_Vse()
{
    TStringListElement* lines = GetPOR_TEXT();
    std::string text;
    for (int i = 0; i < lines->Count(); ++i)
    {
        // Lines 3, 4 and 6 begin the paragraphs of the printed stand description; lines set from a joined text are
        // paragraphs each, and placing their breaks by the slots would turn most of them into blanks.
        const std::string line = Orizni(lines->GetString(i));
        // The break is written even before an empty line, so the number of paragraphs does not
        // depend on which lines are filled.
        if (i > 0 && (m_textyJsouOdstavce || i == 3 || i == 4 || i == 6))
            text += "@$&";
        else if (i > 0 && !line.empty())
            text += " "; // an empty continuation slot adds no blank, which would end up before a break
        text += line;
    }
    return text;
}

void TPorost::SetPOR_TEXT_Vse(const std::string& text)
{
    TStringListElement* lines = GetPOR_TEXT();
    lines->FreeAll();
    m_textyJsouOdstavce = true;
    for (const std::string& line : Casti(text, "@$&"))
        lines->AddString(line);
}

std::string TPorost::GetPOR_TEXT_Vse_BezZavin()
{
    TStringListElement* lines = GetPOR_TEXT();
    std::string text;
    // Unlike GetPOR_TEXT_Vse, empty lines keep their separator: "a", empty and "c" give "a" and
    // "c" with four blanks between them.
    for (int i = 0; i < lines->Count(); ++i)
        text += (i > 0 ? "  " : "") + Orizni(lines->GetString(i));
    return text;
}

// --- Categories ---

std::string TPorost::GetHlavniKATEGORIE()
{
    TKategorie1MN* categories = GetKategorie1MN();
    if (categories->ElementsCount() == 0)
        return {};
    // The first record is the main category, so the order of the set matters.
    const std::string main = KategorieIndexem(0)->GetKATEGORIE();
    TLHC* header = OwnerLHC();
    const std::string lower = kernel::LowerCase(Orizni(main));
    // The exception applies only when the header asks for it and the main category is 31a or 31b:
    // a 31c anywhere among the records then takes its place. The comparison ignores case and outer
    // blanks, while `main` is returned as stored.
    if (!header || !header->GetVerzeProPark3() || (lower != "31a" && lower != "31b"))
        return main;
    for (int i = 0; i < categories->ElementsCount(); ++i)
        if (kernel::LowerCase(Orizni(KategorieIndexem(i)->GetKATEGORIE())) == "31c")
            return "31c";
    return main;
}

std::string TPorost::GetCisHlKATEG()
{
    // Upper case is needed for the letter arithmetic below, where 'A' has the code 65 and so
    // counts as 1.
    const std::string main = kernel::UpperCase(Orizni(GetHlavniKATEGORIE()));
    // Two characters leave the last digit 0: "10" gives "100".
    if (main.size() == 2)
        return std::to_string(forest::TextNaCele(main) * 10);
    // The letter becomes the last digit: "31a" gives 31·10 + 1 = "311", and "31c" gives "313". Any
    // other length gives an empty text.
    if (main.size() == 3)
        return std::to_string(forest::TextNaCele(main.substr(0, 2)) * 10 + (static_cast<unsigned char>(main[2]) - 64));
    return {};
}

// --- Sums and counts ---

double TPorost::SoucetSkupin(bool rounded)
{
    // The two modes differ in the area they add, GetPlocha or GetVymera, as well as in rounding.
    // In rounded mode the running total is rounded before each addition and not after the last, so
    // moving the rounding to the end could change the result.
    double sum = 0;
    const auto add = [&](TElement* element) {
        if (auto* group = dynamic_cast<TPorostniSkupina*>(element))
            sum = rounded ? forest::Zaokrouhli2(sum) + group->GetPlocha() : sum + group->GetVymera();
        else if (auto* stand = dynamic_cast<TPorost*>(element))
            sum = rounded ? forest::Zaokrouhli2(sum) + stand->SoucetSkupin(true) : sum + stand->SoucetSkupin(false);
    };
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        // A child may be a set or an element itself; for a set its members count, one level down.
        if (auto* set = dynamic_cast<TLesniMnozina*>(child))
            for (int j = 0; j < set->ElementsCount(); ++j)
                add(set->Get(j));
        else
            add(child);
    }
    return sum;
}

double TPorost::GetPOR_P()
{
    return SoucetSkupin(true);
}

double TPorost::GetPOR_V()
{
    return SoucetSkupin(false);
}

std::int32_t TPorost::GetPocetKatastruZeSkupin()
{
    // The areas are worked out anew first, because the count is read from the object afterwards.
    SpoctiPlochyKatastru();
    return GetPocetKatastru();
}

std::int32_t TPorost::GetPocetSkupinBezlaJPaOst()
{
    // The getters are used here, so the count covers all four sets, including groups.
    return GetPorostniSkupinaMN()->ElementsCount() + GetBezlesiMN()->ElementsCount() +
           GetJinyPozemekMN()->ElementsCount() + GetOstatniMN()->ElementsCount();
}

std::int32_t TPorost::GetNejvyssiPocetzBzlJPOst()
{
    // Groups are left out on purpose of the name's three kinds; the result is 0 when all three
    // sets are empty.
    return std::max(
        {GetBezlesiMN()->ElementsCount(), GetJinyPozemekMN()->ElementsCount(), GetOstatniMN()->ElementsCount()});
}
