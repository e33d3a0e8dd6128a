/*
 * Implements one storey of a stand group: its areas, age, stocking and planned interventions, with
 * its tree rows and planting records. The table near the top publishes the accessors by property
 * name, and sums over the rows read them by such names too. Computations look up a set without
 * creating it, and Prvky turns a missing set into an empty list; the accessors for whole sets
 * create one on demand. Codes are kept as text and translated on request, by a small local table
 * or by the code lists. Evidence rows are collected from the forest unit's header at the first
 * request and then kept.
 */
#include "forest/model/TEtaz.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestEnvironment.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MzdTable.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TRadekLHEvidence.h"
#include "forest/model/XmlValues.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

using std::int32_t;
using std::string;

// Binds each property name to its accessors. Other code, such as VytvorVlastnosti below, refers to
// these names as plain text, so a renamed entry is not caught by the compiler. Several names share
// one accessor, for example TBH_P and TBH_P_RUR or STR_VRS and STROMOVA_VRSTVA. The XML entries
// are second views of data that a plain entry also carries, hence their NotStored mark.
constexpr kernel::PropInfo kEtazProperties[] = {
    kernel::Property<&TEtaz::GetETAZ, &TEtaz::SetETAZ>("ETAZ"),
    kernel::Property<&TEtaz::GetETAZ_XML, &TEtaz::SetETAZ_XML>("ETAZ_XML").NotStored(),
    kernel::Property<&TEtaz::GetETAZ_nactene, &TEtaz::SetETAZ_nactene>("ETAZ_nactene"),
    kernel::Property<&TEtaz::GetHS, &TEtaz::SetHS>("HS"),
    kernel::Property<&TEtaz::GetETAZ_PP, &TEtaz::SetETAZ_PP>("ETAZ_PP"),
    kernel::Property<&TEtaz::GetETAZ_PS, &TEtaz::SetETAZ_PS>("ETAZ_PS"),
    kernel::Property<&TEtaz::GetPODIL_ET, &TEtaz::SetPODIL_ET>("PODIL_ET").Default(100),
    kernel::Property<&TEtaz::GetETAZ_PP_XML, &TEtaz::SetETAZ_PP_XML>("ETAZ_PP_XML").NotStored(),
    kernel::Property<&TEtaz::GetETAZ_PS_XML, &TEtaz::SetETAZ_PS_XML>("ETAZ_PS_XML").NotStored(),
    kernel::Property<&TEtaz::GetETAZ_PSMenit, &TEtaz::SetETAZ_PSMenit>("ETAZ_PSMenit"),
    kernel::Property<&TEtaz::GetOBMYTI, &TEtaz::SetOBMYTI>("OBMYTI"),
    kernel::Property<&TEtaz::GetOBN_DOBA, &TEtaz::SetOBN_DOBA>("OBN_DOBA"),
    kernel::Property<&TEtaz::GetPOC_OBNOVY, &TEtaz::SetPOC_OBNOVY>("POC_OBNOVY"),
    kernel::ReadOnly<&TEtaz::GetPROC_HS>("PROC_HS"),
    kernel::Property<&TEtaz::GetVEK, &TEtaz::SetVEK>("VEK"),
    kernel::Property<&TEtaz::GetZAKM, &TEtaz::SetZAKM>("ZAKM"),
    kernel::Property<&TEtaz::GetZAKM_XML, &TEtaz::SetZAKM_XML>("ZAKM_XML").NotStored(),
    kernel::Property<&TEtaz::GetM_Z_ZASOBY, &TEtaz::SetM_Z_ZASOBY>("M_Z_ZASOBY"),
    kernel::Property<&TEtaz::GetM_TEZ_PROC, &TEtaz::SetM_TEZ_PROC>("M_TEZ_PROC").Default(-1),
    kernel::Property<&TEtaz::GetODVOZ_TEZ, &TEtaz::SetODVOZ_TEZ>("ODVOZ_TEZ").NotStored(),
    kernel::ReadOnly<&TEtaz::GetODVOZ_TEZzHS>("ODVOZ_TEZzHS"),
    kernel::Property<&TEtaz::GetKVAL_HS, &TEtaz::SetKVAL_HS>("KVAL_HS"),
    kernel::Property<&TEtaz::GetRok_zjisteni_zasoby, &TEtaz::SetRok_zjisteni_zasoby>("Rok_zjisteni_zasoby"),
    kernel::Property<&TEtaz::GetMZDi, &TEtaz::SetMZDi>("MZDi"),
    kernel::Property<&TEtaz::GetMZDs, &TEtaz::SetMZDs>("MZDs"),
    kernel::Property<&TEtaz::GetMZD_xml, &TEtaz::SetMZD_xml>("MZD_xml").NotStored(),
    kernel::ReadOnly<&TEtaz::GetMZD>("MZD"),
    kernel::Property<&TEtaz::GetHOSP_TV, &TEtaz::SetHOSP_TV>("HOSP_TV"),
    kernel::ReadOnly<&TEtaz::GetHOSP_TV_nazev>("HOSP_TV_nazev"),
    kernel::Property<&TEtaz::GetEtVedle, &TEtaz::SetEtVedle>("EtVedle"),
    kernel::ReadOnly<&TEtaz::GetM_Z_ZASOBY_nazev>("M_Z_ZASOBY_nazev"),
    kernel::Property<&TEtaz::GetPRO_P, &TEtaz::SetPRO_P>("PRO_P"),
    kernel::Property<&TEtaz::GetPRO_P_XML, &TEtaz::SetPRO_P_XML>("PRO_P_XML").NotStored(),
    kernel::Property<&TEtaz::GetPRO_PMenit, &TEtaz::SetPRO_PMenit>("PRO_PMenit"),
    kernel::Property<&TEtaz::GetPRO_NAL, &TEtaz::SetPRO_NAL>("PRO_NAL"),
    kernel::Property<&TEtaz::GetPRO_NAL_XML, &TEtaz::SetPRO_NAL_XML>("PRO_NAL_XML").NotStored(),
    kernel::ReadOnly<&TEtaz::GetPRO_NAL_HOSP>("PRO_NAL_HOSP"),
    kernel::ReadOnly<&TEtaz::GetPRO_NALi>("PRO_NALi"),
    kernel::ReadOnly<&TEtaz::GetPRO_NAL_nazev>("PRO_NAL_nazev"),
    kernel::Property<&TEtaz::GetPRO_POC, &TEtaz::SetPRO_POC>("PRO_POC"),
    kernel::Property<&TEtaz::GetTV_P, &TEtaz::SetTV_P>("TV_P"),
    kernel::Property<&TEtaz::GetTV_P_RUR, &TEtaz::SetTV_P_RUR>("TV_P_RUR").NotStored(),
    kernel::Property<&TEtaz::GetTV_P_XML, &TEtaz::SetTV_P_XML>("TV_P_XML").NotStored(),
    kernel::Property<&TEtaz::GetTV_PMenit, &TEtaz::SetTV_PMenit>("TV_PMenit"),
    kernel::Property<&TEtaz::GetTV_NAL, &TEtaz::SetTV_NAL>("TV_NAL"),
    kernel::Property<&TEtaz::GetTV_NAL_XML, &TEtaz::SetTV_NAL_XML>("TV_NAL_XML").NotStored(),
    kernel::ReadOnly<&TEtaz::GetTV_NAL_nazev>("TV_NAL_nazev"),
    kernel::ReadOnly<&TEtaz::GetTV_NALi>("TV_NALi"),
    kernel::ReadOnly<&TEtaz::GetTV_NAL_HOSP>("TV_NAL_HOSP"),
    kernel::Property<&TEtaz::GetTV_POC, &TEtaz::SetTV_POC>("TV_POC"),
    kernel::Property<&TEtaz::GetTO_P, &TEtaz::SetTO_P>("TO_P"),
    kernel::Property<&TEtaz::GetTO_P_RUR, &TEtaz::SetTO_P_RUR>("TO_P_RUR").NotStored(),
    kernel::Property<&TEtaz::GetTO_P_XML, &TEtaz::SetTO_P_XML>("TO_P_XML").NotStored(),
    kernel::Property<&TEtaz::GetTO_PMenit, &TEtaz::SetTO_PMenit>("TO_PMenit"),
    kernel::Property<&TEtaz::GetTO_NAL, &TEtaz::SetTO_NAL>("TO_NAL"),
    kernel::Property<&TEtaz::GetTO_NAL_XML, &TEtaz::SetTO_NAL_XML>("TO_NAL_XML").NotStored(),
    kernel::ReadOnly<&TEtaz::GetTO_NAL_nazev>("TO_NAL_nazev"),
    kernel::ReadOnly<&TEtaz::GetTO_NAL_HOSP>("TO_NAL_HOSP"),
    kernel::Property<&TEtaz::GetTO_DUVOD, &TEtaz::SetTO_DUVOD>("TO_DUVOD"),
    kernel::ReadOnly<&TEtaz::GetTO_DUVOD_nazev>("TO_DUVOD_nazev"),
    kernel::Property<&TEtaz::GetTO_ZPUSOB, &TEtaz::SetTO_ZPUSOB>("TO_ZPUSOB"),
    kernel::ReadOnly<&TEtaz::GetTO_ZPUSOB_nazev>("TO_ZPUSOB_nazev"),
    kernel::ReadOnly<&TEtaz::GetTO_ZPUSOB_JenomNazev>("TO_ZPUSOB_JenomNazev"),
    kernel::Property<&TEtaz::GetTBH_P, &TEtaz::SetTBH_P>("TBH_P"),
    kernel::Property<&TEtaz::GetTBH_P, &TEtaz::SetTBH_P>("TBH_P_RUR"),
    kernel::Property<&TEtaz::GetProcentoTBH, &TEtaz::SetProcentoTBH>("ProcentoTBH"),
    kernel::Property<&TEtaz::GetEKOL_HOD, &TEtaz::SetEKOL_HOD>("EKOL_HOD"),
    kernel::ReadOnly<&TEtaz::GetPlanovanyZasah>("PlanovanyZasah"),
    kernel::ReadOnly<&TEtaz::GetZalesneniDoPece>("ZalesneniDoPece"),
    kernel::ReadOnly<&TEtaz::GetNalehavostProPlanPece>("NalehavostProPlanPece"),
    kernel::ReadOnly<&TEtaz::GetPrumernaVyskaProPlanPece>("PrumernaVyskaProPlanPece"),
    kernel::Property<&TEtaz::GetSTR_VRS, &TEtaz::SetSTR_VRS>("STR_VRS"),
    kernel::Property<&TEtaz::GetSTR_VRS, &TEtaz::SetSTR_VRS>("STROMOVA_VRSTVA"),
    kernel::Property<&TEtaz::GetTVYB_P, &TEtaz::SetTVYB_P>("TVYB_P"),
    kernel::Property<&TEtaz::GetTVYB_P_XML, &TEtaz::SetTVYB_P_XML>("TVYB_P_XML").NotStored(),
    kernel::Property<&TEtaz::GetTVYB_NAL, &TEtaz::SetTVYB_NAL>("TVYB_NAL"),
    kernel::ReadOnly<&TEtaz::GetTVYB_NAL_nazev>("TVYB_NAL_nazev"),
    kernel::Property<&TEtaz::GetTVYB_NAL_XML, &TEtaz::SetTVYB_NAL_XML>("TVYB_NAL_XML").NotStored(),
    kernel::ReadOnly<&TEtaz::GetTVYB_NAL_HOSP>("TVYB_NAL_HOSP"),
    kernel::ReadOnly<&TEtaz::GetProcentoTODleObmObn>("ProcentoTODleObmObn"),
    kernel::ReadOnly<&TEtaz::GetMZDDleHS>("MZDDleHS"),
    kernel::ReadOnly<&TEtaz::GetMZDzeZales>("MZDzeZales"),
    kernel::Property<&TEtaz::GetZP_TEZ_ST, &TEtaz::SetZP_TEZ_ST>("ZP_TEZ_ST"),
    kernel::Property<&TEtaz::GetTER_TYP_ST, &TEtaz::SetTER_TYP_ST>("TER_TYP_ST"),
    kernel::Property<&TEtaz::GetNALEH_ST, &TEtaz::SetNALEH_ST>("NALEH_ST"),
    kernel::WriteOnly<&TEtaz::SetTO_P_ZAL>("TO_P_ZAL"),
    kernel::ReadOnly<&TEtaz::GetHS_nazev>("HS_nazev"),
    kernel::ReadOnly<&TEtaz::GetHS_JdeDoSestavDTO>("HS_JdeDoSestavDTO"),
    kernel::Property<&TEtaz::GetPlochaZalesneniMenit, &TEtaz::SetPlochaZalesneniMenit>("PlochaZalesneniMenit"),
    kernel::WriteOnly<&TEtaz::SetTO_NAL_P0135>("TO_NAL_P0135"),
    kernel::WriteOnly<&TEtaz::SetTO_ZPUSOB_P0135>("TO_ZPUSOB_P0135"),
    kernel::Property<&TEtaz::GetZAL_DRUH, &TEtaz::SetZAL_DRUH>("ZAL_DRUH").NotStored(),
    kernel::Property<&TEtaz::GetZAL_DRUH_xml, &TEtaz::SetZAL_DRUH_xml>("ZAL_DRUH_xml").NotStored(),
    kernel::Property<&TEtaz::GetZAL_P_xml, &TEtaz::SetZAL_P_xml>("ZAL_P_xml").NotStored(),
    kernel::ReadOnly<&TEtaz::GetZAL_DRUH_nazev>("ZAL_DRUH_nazev"),
    kernel::ReadOnly<&TEtaz::GetZAL_DRUH_JenomNazev>("ZAL_DRUH_JenomNazev"),
    kernel::Property<&TEtaz::GetZAL_P, &TEtaz::SetZAL_P>("ZAL_P").NotStored(),
    kernel::ReadOnly<&TEtaz::GetZAL_DRUH>("ZAL_DRUH_ETAZ"),
    kernel::ReadOnly<&TEtaz::GetZAL_P>("ZAL_P_ETAZ"),
    kernel::Property<&TEtaz::GetZAL_P_RUR, &TEtaz::SetZAL_P_RUR>("ZAL_P_RUR").NotStored(),
    kernel::ReadOnly<&TEtaz::GetZAL_DRUH_zkratka>("ZAL_DRUH_zkratka"),
    kernel::ReadOnly<&TEtaz::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TEtaz::GetZastoupeniDrevin>("ZastoupeniDrevin"),
    kernel::ReadOnly<&TEtaz::GetZastoupeniDrevinZal>("ZastoupeniDrevinZal"),
    kernel::ReadOnly<&TEtaz::GetEtazZAS_CELzeZASTaZAKM>("EtazZAS_CELzeZASTaZAKM"),
    kernel::ReadOnly<&TEtaz::GetEtaz_POCET_KMENU>("Etaz_POCET_KMENU"),
    kernel::ReadOnly<&TEtaz::GetEtaz_VYCETNI_ZAKLADNA>("Etaz_VYCETNI_ZAKLADNA"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TVyb>("Etaz_TVyb"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL8_16>("Etaz_TL8_16"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL16_24>("Etaz_TL16_24"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL24_36>("Etaz_TL24_36"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL36_52>("Etaz_TL36_52"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL52_72>("Etaz_TL52_72"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TL72_plus>("Etaz_TL72_plus"),
    kernel::ReadOnly<&TEtaz::GetEtaz_ZAS_CELK>("Etaz_ZAS_CELK"),
    kernel::ReadOnly<&TEtaz::GetEtaz_ZAS_HA>("Etaz_ZAS_HA"),
    kernel::ReadOnly<&TEtaz::GetEtaz_OBJ_SOUS>("Etaz_OBJ_SOUS"),
    kernel::ReadOnly<&TEtaz::GetEtazN_ObjemHaTV>("EtazN_ObjemHaTV"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TV>("Etaz_TV"),
    kernel::ReadOnly<&TEtaz::GetEtaz_TO>("Etaz_TO"),
    kernel::Property<&TEtaz::GetEtaz_ZAS_CELKRozpocit, &TEtaz::SetEtaz_ZAS_CELKRozpocit>("Etaz_ZAS_CELKRozpocit")
        .NotStored(),
    kernel::Property<&TEtaz::GetEtaz_ZAS_HARozpocit, &TEtaz::SetEtaz_ZAS_HARozpocit>("Etaz_ZAS_HARozpocit").NotStored(),
    kernel::ReadOnly<&TEtaz::GetRedukovanaPlochaT0>("RedukovanaPlochaT0"),
    kernel::ReadOnly<&TEtaz::GetRedukovanaPlochaEtDleZasoby>("RedukovanaPlochaEtDleZasoby"),
    kernel::ReadOnly<&TEtaz::GetPocitaneZakmeneniFlo>("PocitaneZakmeneniFlo"),
    kernel::ReadOnly<&TEtaz::GetPocitaneZakmeneniInt>("PocitaneZakmeneniInt"),
    kernel::ReadOnly<&TEtaz::GetVekovyStupen>("VekovyStupen"),
    kernel::ReadOnly<&TEtaz::GetNejmensiTabulkovaZasoba>("NejmensiTabulkovaZasoba"),
    kernel::ReadOnly<&TEtaz::GetJeHolina>("JeHolina"),
    kernel::ReadOnly<&TEtaz::GetMusiBytMZD>("MusiBytMZD"),
    kernel::ReadOnly<&TEtaz::GetMusiBytDTO>("MusiBytDTO"),
    kernel::ReadOnly<&TEtaz::GetJeIndex_vxyz>("JeIndex_vxyz"),
    kernel::ReadOnly<&TEtaz::GetDruhVykonu>("DruhVykonu"),
    kernel::ReadOnly<&TEtaz::GetHSdleKalvoNas>("HSdleKalvoNas"),
    kernel::ReadOnly<&TEtaz::GetHSdleKalvoNasStary>("HSdleKalvoNasStary"),
    kernel::ReadOnly<&TEtaz::GetCIL_HSzHS>("CIL_HSzHS"),
    kernel::Property<&TEtaz::GetChybaHSDlePhs, &TEtaz::SetChybaHSDlePhs>("ChybaHSDlePhs").NotStored(),
    kernel::ReadOnly<&TEtaz::GetzasahDlePHS>("zasahDlePHS"),
    kernel::ReadOnly<&TEtaz::GetExistujeJedinaProTO_P>("ExistujeJedinaProTO_P"),
    kernel::ReadOnly<&TEtaz::GetExistujeJedinaProTV_P>("ExistujeJedinaProTV_P"),
    kernel::Property<&TEtaz::GetPodil_TO_P, &TEtaz::SetPodil_TO_P>("Podil_TO_P"),
    kernel::ReadOnly<&TEtaz::GetVsechnyMZDr>("VsechnyMZDr"),
    kernel::ReadOnly<&TEtaz::GetPopisBonVekZakmZast>("PopisBonVekZakmZast"),
    kernel::ReadOnly<&TEtaz::GetPopisZast>("PopisZast"),
    kernel::ReadOnly<&TEtaz::GetETAZzkrPopis>("ETAZzkrPopis"),
    kernel::ReadOnly<&TEtaz::GetIEtaze>("IEtaze"),
    kernel::ReadOnly<&TEtaz::GetDrevinaSMaxZast>("DrevinaSMaxZast"),
    kernel::ReadOnly<&TEtaz::GetPocetRadkuDrevVcetnePoskozeni>("PocetRadkuDrevVcetnePoskozeni"),
    kernel::ReadOnly<&TEtaz::GetPocetPoskozeniVEtazi>("PocetPoskozeniVEtazi"),
};

} // namespace

// Ties the table above to the class and names TLesniPrvek as its base, so the table has to be
// defined before this point.
QUORDA_DEFINE_ELEMENT_CLASS(TEtaz, TLesniPrvek, kEtazProperties);

// --- Storey ---

namespace {

// The urgency codes as the exchange and the management records read them; any other code reads empty.
struct PrevodNalehavosti
{
    const char* kod;
    const char* xml;
    const char* hosp;
};

// The exchange knows only urgent or not, while the management records know three degrees. Code 4,
// for instance, becomes "1" in the exchange and "2" in the management records; code 3 becomes "0"
// and "3".
constexpr PrevodNalehavosti kNalehavosti[] = {
    {"", "", ""}, {"0", "0", "3"}, {"1", "1", "1"}, {"2", "0", "2"}, {"3", "0", "3"}, {"4", "1", "2"}, {"5", "0", "1"},
};

// Compares the text exactly and strips no blanks, so a code padded with a space matches no row and
// reads empty.
std::string NalehavostXML(const std::string& code)
{
    for (const PrevodNalehavosti& row : kNalehavosti)
        if (code == row.kod)
            return row.xml;
    return {};
}

std::string NalehavostHosp(const std::string& code)
{
    for (const PrevodNalehavosti& row : kNalehavosti)
        if (code == row.kod)
            return row.hosp;
    return {};
}

/// An urgency code as an integer: blanks removed, 0 when empty, the conversion error for any other non-number.
std::int32_t KodNaCele(const std::string& code)
{
    const std::string text = forest::BezMezer(code);
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    // The limits passed here make a number outside int32 fail as a conversion error, so the cast
    // below cannot lose digits.
    if (!kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value))
        throw EConvertError(text);
    return static_cast<std::int32_t>(value);
}

// Prints two decimals. printf follows the C locale for the decimal sign, so the text is passed
// through CarkaNaTecku before the exchange gets it.
std::string Plocha2(double area)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", area);
    return forest::CarkaNaTecku(text);
}

// No range check is made before the cast, so sums passed in must fit int32.
std::int32_t Zaokrouhli(double value)
{
    return static_cast<std::int32_t>(forest::ZaokrouhliNaSude(value));
}

// A null element and an element without the property both read as empty text. The descriptions
// rely on this when a storey has no tree at all.
std::string Vlastnost(TElement* element, const char* property)
{
    return element && element->HasPropertyByName(property) ? element->GetPropertyStringByName(property) : std::string();
}

// Empty text counts as 0, so a row without the property adds nothing to a sum. Other text goes to
// StrToExtended.
double CisloVlastnosti(TElement* element, const char* property)
{
    const std::string text = Vlastnost(element, property);
    return text.empty() ? 0 : kernel::StrToExtended(text);
}

bool PriznakVlastnosti(TElement* element, const char* property)
{
    return element && element->HasPropertyByName(property) && element->GetPropertyBooleanByName(property);
}

// Copies the pointers into a list; the elements still belong to their set. A null set gives an
// empty list, so callers can pass the result of NajdiMnozinu directly, and an empty result covers
// both a missing set and one without rows.
std::vector<TElement*> Prvky(TLesniMnozina* set)
{
    std::vector<TElement*> elements;
    if (set)
        for (int i = 0; i < set->ElementsCount(); ++i)
            elements.push_back(set->Get(i));
    return elements;
}

/// The stand group's nature protection that makes a haulage code "I".
bool JeVOchranePrirody(TPorostniSkupina* skupina)
{
    if (!skupina)
        return false;
    const std::string npr = Vlastnost(skupina, "NPR_KOD");
    // One digit from 1 to 9 anywhere in the code is enough, so "0" and blank text do not count as
    // protection.
    const bool nprDigit = npr.find_first_of("123456789") != std::string::npos;
    // PR_KOD counts with any positive number, but the two zone codes count only when they equal 1.
    return nprDigit || forest::TextNaCele(Vlastnost(skupina, "PR_KOD")) > 0 ||
           forest::TextNaCele(Vlastnost(skupina, "CHKO_Z_KOD")) == 1 ||
           forest::TextNaCele(Vlastnost(skupina, "NP_Z_KOD")) == 1;
}

// Finds the management set by its number written as text, without leading zeros. A hit also
// becomes the current element of the shared code set, so this lookup changes state that other
// readers of the set can see. The result is null when the code sets are missing or the number is
// unknown.
TCisHs* HospodarskySoubor(TLesniPrvek& element, std::int32_t hs)
{
    TCiselMevra* codeSets = element.GetciselMevra();
    TCisHsMN* sets = codeSets ? codeSets->GetCisHs() : nullptr;
    if (!sets)
        return nullptr;
    auto* found = dynamic_cast<TCisHs*>(sets->PrvekPodleHodnotyProperty("CISLO_HS", std::to_string(hs)));
    if (found)
        sets->SetAktualniPrvek(found);
    return found;
}

} // namespace

// Sets the starting values after the base class has run. The "not filled" mark lets the getters
// tell a value nobody entered from one that was, and "-" means that no planting is planned, which
// GetPlanovanyZasah relies on.
void TEtaz::Create()
{
    TLesniPrvek::Create();
    m_mTezProc = kMZDNevyplneno;
    m_mzd = kMZDNevyplneno;
    m_zalDruh = "-";
    m_podilEt = 100;
}

void TEtaz::Destroy()
{
    // The rows themselves stay: the header's record holds them as well.
    if (TRadekLHEvidenceMN* rows = m_radky.Get())
        kernel::Free(rows);
    // Clears the pointer once its set is freed, so that nothing reads it while the base class is
    // being destroyed.
    m_radky.Reset();
    TLesniPrvek::Destroy();
}

// Deleted planting records live in a set of their own, which the base class check is not told
// about here, so it is asked separately.
bool TEtaz::GetMaSmazany()
{
    return TLesniPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazanaZalesneni, forest::kSmazaneZalesneni);
}

// These names must exist in kEtazProperties. Areas that have a _RUR variant are listed here under
// that name, for example TV_P_RUR instead of TV_P.
void TEtaz::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"ETAZ",
                       "ETAZ_PS",
                       "MZDi",
                       "ZAL_DRUH",
                       "TO_DUVOD",
                       "TO_ZPUSOB",
                       "TO_NAL",
                       "TV_NAL",
                       "TV_POC",
                       "PRO_NAL",
                       "PRO_POC",
                       "Rok_zjisteni_zasoby",
                       "M_Z_ZASOBY",
                       "KVAL_HS",
                       "ZAKM",
                       "VEK",
                       "HS",
                       "ETAZ_PP",
                       "PODIL_ET",
                       "OBMYTI",
                       "OBN_DOBA",
                       "Etaz_ZAS_HA",
                       "Etaz_ZAS_CELK",
                       "PRO_P",
                       "TV_P_RUR",
                       "TO_P_RUR",
                       "TBH_P_RUR",
                       "ProcentoTBH",
                       "EtazN_ObjemHaTV",
                       "Etaz_TV",
                       "Etaz_TO",
                       "ZAL_P",
                       "HOSP_TV",
                       "EtVedle",
                       "ZAL_P_RUR",
                       "MZDs"});
}

// The element is renamed from the adjusted designation, not from the text passed in, so the field
// and the element's name stay in step.
void TEtaz::SetETAZ(const std::string& etaz)
{
    m_etaz = forest::UpravOznaceni(etaz);
    forest::PrejmenujPodleOznaceni(*this, m_etaz);
}

// Creates the set when there is none, so the callers here use the result without a null test. Code
// that only reads uses NajdiMnozinu and leaves a storey without trees as it is.
TDrevinaMN* TEtaz::GetDrevinaMN()
{
    return forest::ZajistiMnozinu(*this, m_dreviny);
}

TZalesneniMN* TEtaz::GetZalesneniMN()
{
    return forest::ZajistiMnozinu(*this, m_zalesneni);
}

// Holds the same class of set as the live planting records; the extra name keeps the two apart.
TZalesneniMN* TEtaz::GetSmazaneZalesneniMN()
{
    return forest::ZajistiMnozinu(*this, m_smazanaZalesneni, forest::kSmazaneZalesneni);
}

// Builds the key that the header's evidence rows carry: the section number padded with hyphens to
// four places, then the designations of the levels below it. Section 12 with "A", "b", "3" and
// storey "1" gives "--12Ab31". A missing owner adds empty text, or 0 for the section. The form
// must match GetOddDilPorPskEtMinus, as the two are compared below.
std::string TEtaz::KlicEvidence()
{
    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    TPorost* porost = skupina ? skupina->OwnerPorost() : nullptr;
    TDilec* dilec = porost ? porost->OwnerDilec() : nullptr;
    TOddeleni* oddeleni = dilec ? dilec->OwnerOddeleni() : nullptr;
    return forest::DoplnZleva(std::to_string(oddeleni ? oddeleni->GetODD() : 0), 4, U'-') +
           (dilec ? dilec->GetDIL() : std::string()) + (porost ? porost->GetPOR() : std::string()) +
           (skupina ? skupina->GetPSK() : std::string()) + m_etaz;
}

// Returns the storey's part of the header's evidence. The set is filled at the first call and
// handed back unchanged afterwards. It refers to the same row objects as the header's record, so
// an edit through either one shows in both, and Destroy frees only the set.
TRadekLHEvidenceMN* TEtaz::GetRadekLHEvidenceMN()
{
    if (TRadekLHEvidenceMN* rows = m_radky.Get())
        return rows;
    auto* rows = kernel::NewElement<TRadekLHEvidenceMN>();
    // Kept before the header is looked up, so a storey outside a forest unit also gets a set, an
    // empty one, and later calls return that same set.
    m_radky = rows;
    TLHC* header = OwnerLHC();
    TRadekLHEvidenceMN* record = header ? header->GetRadekLHEvidenceMN() : nullptr;
    if (!record)
        return rows;
    const std::string key = KlicEvidence();
    record->PridejRadkyKlice(key, *rows);
    // Starts with no current row; one is chosen below only if the header's current row belongs to
    // this storey.
    rows->SetAktualniPrvek(nullptr);
    rows->SetTabulkaCinnosti(record->GetTabulkaCinnosti());
    auto* current = dynamic_cast<TRadekLHEvidence*>(record->GetAktualniPrvek());
    if (record->ElementsCount() > 0 && current && current->GetOddDilPorPskEtMinus() == key)
        rows->SetAktualniPrvek(current);
    return rows;
}

// Goes through the creating accessor, so asking by index can leave an empty set behind. An element
// of another class reads as null.
TDrevina* TEtaz::DrevinaIndexem(int index)
{
    return dynamic_cast<TDrevina*>(GetDrevinaMN()->Get(index));
}

TZalesneni* TEtaz::ZalesneniIndexem(int index)
{
    return dynamic_cast<TZalesneni*>(GetZalesneniMN()->Get(index));
}

// The search is by class, which is what makes the static cast valid. A storey outside a stand
// group gets null, and callers test for it.
TPorostniSkupina* TEtaz::OwnerPorostniSkupina()
{
    return static_cast<TPorostniSkupina*>(NajdiVlastnikaTridy(TPorostniSkupina::StaticClass()));
}

// Gives the set's current tree and null when the storey has no set; it does not create one.
TDrevina* TEtaz::GetDrevina()
{
    TDrevinaMN* set = forest::NajdiMnozinu(*this, m_dreviny);
    return set ? set->GetDrevina() : nullptr;
}

TZalesneni* TEtaz::GetZalesneni()
{
    TZalesneniMN* set = forest::NajdiMnozinu(*this, m_zalesneni);
    return set ? set->GetZalesneni() : nullptr;
}

// Moves a record from the live set to the deleted one, where GetMaSmazany finds it. The move
// happens only if the record really was taken out of the live set, so a foreign or already deleted
// record is not added.
void TEtaz::SmazZalesneni(TZalesneni* zalesneni)
{
    if (VyjmiZaznam(forest::NajdiMnozinu(*this, m_zalesneni), zalesneni))
        GetSmazaneZalesneniMN()->AddElement(zalesneni);
}

// Adds a blank tree row, or shows the one that already exists. The call on the set either adds a
// row or makes an existing one current, so comparing the count before and after is the only way
// here to tell which it was.
void TEtaz::PridejDrevinu()
{
    TDrevinaMN* set = GetDrevinaMN();
    const int before = set->ElementsCount();
    set->SetNovyNeboAktualniPrvek("   ");
    TDrevina* drevina = set->GetDrevina();
    if (set->ElementsCount() <= before || !drevina)
    {
        forest::Upozorni("Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek.");
        return;
    }
    drevina->SetDR_ZKR("   ");
    // Links the row to this storey by the storey's record number.
    drevina->SetVazba(GetRId());
    if (forest::Prepinace().nabizetZast100 == 1 && drevina->HasPropertyByName("ZAST"))
    {
        // Proposes the share still missing to 100: with existing rows of 60 and 25 the new row
        // gets 15. The new row is already in the set when the sum is taken.
        drevina->SetPropertyLongIntByName("ZAST", 100 - GetZastoupeniDrevin());
        drevina->VytvorVlastnosti();
        drevina->NastavBarvuVlastnosti("ZAST", forest::clAqua);
    }
}

// Only an explicit "N" forbids the felling. An unknown management set counts as permission. The
// lookup also makes the set found the current one.
bool TEtaz::PovolenaTezbaPod80()
{
    TCisHs* set = HospodarskySoubor(*this, m_hs);
    return !(set && set->GetPovolenaTezbaPod80DleObmyti() == "N");
}

std::string TEtaz::GetETAZ_XML() const
{
    return forest::BezMezer(m_etaz);
}

void TEtaz::SetETAZ_XML(const std::string& text)
{
    // Works on a copy because the adjustment changes the text in place. SetETAZ then adjusts it as
    // usual and renames the element.
    std::string designation = text;
    forest::UpravOznaceniEtazeXML(designation);
    SetETAZ(designation);
}

std::string TEtaz::GetETAZ_PP_XML() const
{
    return Plocha2(m_etazPP);
}

void TEtaz::SetETAZ_PP_XML(const std::string& text)
{
    m_etazPP = forest::RealneZXML(text);
}

std::string TEtaz::GetETAZ_PS_XML() const
{
    return Plocha2(m_etazPS);
}

void TEtaz::SetETAZ_PS_XML(const std::string& text)
{
    m_etazPS = forest::RealneZXML(text);
}

std::int32_t TEtaz::GetZAKM_XML()
{
    // A storey with nothing grown counts as fully stocked in the exchange.
    if (m_zakm == 0 && m_vek == 0 && Prvky(forest::NajdiMnozinu(*this, m_dreviny)).empty())
        return 10;
    return m_zakm;
}

// Rounds through forest::Zaokrouhli2 before printing, so the exported text follows the model's own
// rounding and not that of printf.
std::string TEtaz::GetPRO_P_XML() const
{
    return Plocha2(forest::Zaokrouhli2(m_proP));
}

void TEtaz::SetPRO_P_XML(const std::string& text)
{
    m_proP = forest::RealneZXML(text);
}

std::string TEtaz::GetTV_P_XML() const
{
    return Plocha2(forest::Zaokrouhli2(m_tvP));
}

void TEtaz::SetTV_P_XML(const std::string& text)
{
    m_tvP = forest::RealneZXML(text);
}

std::string TEtaz::GetTO_P_XML() const
{
    return Plocha2(forest::Zaokrouhli2(m_toP));
}

void TEtaz::SetTO_P_XML(const std::string& text)
{
    m_toP = forest::RealneZXML(text);
}

std::string TEtaz::GetTVYB_P_XML() const
{
    return Plocha2(m_tvybP);
}

void TEtaz::SetTVYB_P_XML(const std::string& text)
{
    m_tvybP = forest::RealneZXML(text);
}

std::int32_t TEtaz::GetPROC_HS() const
{
    return forest::ProcentoHSzTabulky(m_vek, m_obmyti, m_obnDoba);
}

// An entered percentage wins; only the "not filled" mark falls back to the one derived from age,
// rotation and regeneration period.
std::int32_t TEtaz::GetM_TEZ_PROC() const
{
    return m_mTezProc == kMZDNevyplneno ? GetPROC_HS() : m_mTezProc;
}

// Answers "I" as soon as one reason is found and "D" when none is. The order is the switch that
// hands the question to the management set, the stand's categories, its special statuses and last
// the stand group's nature protection. Without a stand the middle two are skipped, but the
// protection is still checked.
std::string TEtaz::GetODVOZ_TEZ()
{
    if (forest::Prepinace().odvozTezZHS)
        return GetODVOZ_TEZzHS();
    TPorost* porost = static_cast<TPorost*>(NajdiVlastnikaTridy(TPorost::StaticClass()));
    if (porost)
    {
        for (TElement* element : Prvky(porost->GetKategorie1MN()))
            if (auto* kategorie = dynamic_cast<TKategorie1*>(element);
                kategorie && forest::BezMezer(kategorie->GetKATEGORIE()).substr(0, 2) == "21")
                return "I";
        TLHC* header = OwnerLHC();
        const bool park3 = header && header->GetVerzeProPark3();
        for (TElement* element : Prvky(porost->GetZvlStMN()))
            if (auto* status = dynamic_cast<TZvlSt*>(element))
            {
                const std::int32_t code = forest::TextNaCele(forest::BezMezer(status->GetZVL_STATUT()));
                // Code 2 counts unless the header is in its Park3 version. Without a header that
                // version is taken as off, so code 2 counts.
                if (code == 6 || code == 10 || code == 11 || (code == 2 && !park3))
                    return "I";
            }
    }
    return JeVOchranePrirody(OwnerPorostniSkupina()) ? "I" : "D";
}

std::string TEtaz::GetODVOZ_TEZzHS()
{
    TCisHs* set = HospodarskySoubor(*this, m_hs);
    return set ? set->GetODVOZ_TEZ() : "D";
}

std::string TEtaz::GetMZDs() const
{
    return m_mzd == kMZDNevyplneno ? std::string() : std::to_string(m_mzd);
}

// The counterpart of GetMZDs: empty text restores the "not filled" mark. Text that is no whole
// number raises before the field is touched, so the old value survives.
void TEtaz::SetMZDs(const std::string& text)
{
    if (text.empty())
    {
        m_mzd = kMZDNevyplneno;
        return;
    }
    std::int64_t value = 0;
    if (!kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value))
        throw EConvertError(text);
    m_mzd = static_cast<std::int32_t>(value);
}

// A value is exported only where one is required; elsewhere even an entered one is left out. If it
// is required but not filled, the switch decides between empty text and "0".
std::string TEtaz::GetMZD_xml()
{
    if (!GetMusiBytMZD())
        return {};
    if (m_mzd != kMZDNevyplneno)
        return std::to_string(m_mzd);
    return forest::Prepinace().vMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt ? std::string() : "0";
}

// Looks the trimmed code up in the Kod column and returns its POPIS. The name starts out empty, so
// a lookup that finds nothing leaves the caller with empty text and no error.
std::string TEtaz::NazevKodu(const char* table, const std::string& code)
{
    tciselnik* codeLists = GetCiselnik();
    std::string name;
    forest::HodnotaZTabulky(codeLists ? codeLists->GetTable(table) : nullptr, "Kod",
                            platform::Trim(code, platform::kBlanks), "POPIS", false, name);
    return name;
}

std::string TEtaz::GetHOSP_TV_nazev()
{
    return NazevKodu("tb_tvar", m_hospTv);
}

// Takes "A" in either case, with or without blanks, and empty text to clear the mark. Other text
// is ignored, leaving the earlier value in place.
void TEtaz::SetEtVedle(const std::string& text)
{
    const std::string compact = forest::BezMezer(text);
    if (compact == "A" || compact == "a")
        m_etVedle = "A";
    else if (compact.empty())
        m_etVedle.clear();
}

std::string TEtaz::GetM_Z_ZASOBY_nazev()
{
    return NazevKodu("tb_ZJZ", std::to_string(m_mZZasoby));
}

std::string TEtaz::GetPRO_NAL_XML() const
{
    return NalehavostXML(m_proNal);
}

std::string TEtaz::GetPRO_NAL_HOSP() const
{
    return NalehavostHosp(m_proNal);
}

// A blank code is 0; text that is not a number raises a conversion error, unlike the text forms
// above, which read an unknown code as empty.
std::int32_t TEtaz::GetPRO_NALi() const
{
    return KodNaCele(m_proNal);
}

std::string TEtaz::GetPRO_NAL_nazev()
{
    return NazevKodu("tb_nal", m_proNal);
}

std::string TEtaz::GetTV_NAL_XML() const
{
    return NalehavostXML(m_tvNal);
}

std::string TEtaz::GetTV_NAL_nazev()
{
    return NazevKodu("tb_nal", m_tvNal);
}

std::int32_t TEtaz::GetTV_NALi() const
{
    return KodNaCele(m_tvNal);
}

std::string TEtaz::GetTV_NAL_HOSP() const
{
    return NalehavostHosp(m_tvNal);
}

// Returns the code with its blanks removed, whereas the exchange and management forms below match
// the stored text as it stands.
std::string TEtaz::GetTO_NAL() const
{
    return forest::BezMezer(m_toNal);
}

std::string TEtaz::GetTO_NAL_XML() const
{
    return NalehavostXML(m_toNal);
}

std::string TEtaz::GetTO_NAL_nazev()
{
    return NazevKodu("tb_nal", m_toNal);
}

std::string TEtaz::GetTO_NAL_HOSP() const
{
    return NalehavostHosp(m_toNal);
}

std::string TEtaz::GetTO_DUVOD() const
{
    return forest::BezMezer(m_toDuvod);
}

std::string TEtaz::GetTO_DUVOD_nazev()
{
    return NazevKodu("tb_Duv_tezb", m_toDuvod);
}

// A stored "0" means that no way of felling was chosen and reads as empty, so callers can test for
// emptiness alone.
std::string TEtaz::GetTO_ZPUSOB() const
{
    return m_toZpusob == "0" ? std::string() : forest::BezMezer(m_toZpusob);
}

std::string TEtaz::GetTO_ZPUSOB_nazev()
{
    return NazevKodu("TB_Zp_TEZBY", m_toZpusob);
}

// Keeps what follows the first hyphen of the full name, so a leading code before the hyphen is
// dropped.
std::string TEtaz::GetTO_ZPUSOB_JenomNazev()
{
    return forest::ZaPrvnimZnakem(GetTO_ZPUSOB_nazev(), U'-');
}

// Joins the planned interventions into one line. Areas up to 0.001 count as nothing planned. Each
// part ends with a comma and the last comma is cut off at the end, so a clearing and a thinning of
// 24 give "prořezávka,probírka 24 m3".
std::string TEtaz::GetPlanovanyZasah()
{
    std::string text;
    if (m_proP > 0.001)
        text += "prořezávka,";
    if (m_tvP > 0.001)
        text += "probírka " + std::to_string(GetEtaz_TV()) + " m3,";
    const std::string zpusob = GetTO_ZPUSOB();
    if (!zpusob.empty() && zpusob != "0")
        text += GetTO_ZPUSOB_JenomNazev() + " " + std::to_string(GetEtaz_TO()) + " m3,";
    const std::string zalesneni = GetZAL_DRUH();
    if (!zalesneni.empty() && zalesneni != "0" && zalesneni != "-")
        text += "zalesnění " + GetZAL_DRUH_JenomNazev() + ",";
    // The test is needed because pop_back on an empty string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// Picks one urgency for the whole storey. An empty storey of age 0 counts as most urgent.
// Otherwise the checks run from tending through thinning to felling, and a later planned
// intervention replaces an earlier one, except that a 1 is kept. With tending at 2 and felling at
// 3 the code ends as 3.
std::string TEtaz::GetNalehavostProPlanPece()
{
    std::int32_t u = -1;
    if (m_vek == 0 && Prvky(forest::NajdiMnozinu(*this, m_dreviny)).empty())
        u = 1;
    if (u != 1 && m_proP > 0.001)
        u = forest::TextNaCele(m_proNal);
    if (u != 1 && m_tvP > 0.001)
        u = forest::TextNaCele(m_tvNal);
    const std::string zpusob = GetTO_ZPUSOB();
    if (u != 1 && !zpusob.empty() && zpusob != "0")
        u = forest::TextNaCele(m_toNal);
    // The same grouping as the management column of kNalehavosti. If nothing is planned, the code
    // is still -1 and the answer is empty.
    switch (u)
    {
    case 0:
    case 3:
        return "3";
    case 2:
    case 4:
        return "2";
    case 1:
    case 5:
        return "1";
    default:
        return {};
    }
}

// Weights each tree's height by its share: 20 at 60 percent and 10 at 40 percent give 12 + 4 = 16.
// It divides by 100 and not by the sum of shares, so the result is a mean only when the shares add
// up to 100.
std::int32_t TEtaz::GetPrumernaVyskaProPlanPece()
{
    double sum = 0;
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        sum += CisloVlastnosti(drevina, "VYSKA") * CisloVlastnosti(drevina, "ZAST") / 100;
    return Zaokrouhli(sum);
}

std::string TEtaz::GetTVYB_NAL_nazev()
{
    return NazevKodu("tb_nal", m_tvybNal);
}

std::string TEtaz::GetTVYB_NAL_XML() const
{
    return NalehavostXML(m_tvybNal);
}

std::string TEtaz::GetTVYB_NAL_HOSP() const
{
    return NalehavostHosp(m_tvybNal);
}

namespace {

/// A code handed to the P0135 setters: a whole number, a blank 0. Read by its digits, a word was 0 and dropped
/// without a word.
std::int32_t KodP0135(const std::string& code)
{
    std::int32_t value = 0;
    if (!forest::CeleZTextu(code, value))
        throw platform::Exception("Kód \"" + code + "\" není celé číslo.");
    return value;
}

} // namespace

// A 0 or blank leaves the field alone instead of clearing it. A stored 3 gives way to a 1, while a
// stored 1 stays when a 3 arrives. A code that is not a number raises before anything is changed.
void TEtaz::SetTO_NAL_P0135(const std::string& code)
{
    const std::int32_t written = KodP0135(code);
    if (written == 0)
        return;
    const std::int32_t current = forest::TextNaCele(m_toNal);
    // The more urgent of the two stays.
    if (current == 0 || written < current)
        m_toNal = forest::BezMezer(code);
}

// Works the other way round from the urgency: the higher number stays, so a stored 2 gives way to
// 5 but not to 1.
void TEtaz::SetTO_ZPUSOB_P0135(const std::string& code)
{
    const std::int32_t written = KodP0135(code);
    if (written == 0)
        return;
    const std::int32_t current = forest::TextNaCele(m_toZpusob);
    if (current == 0 || written > current)
        m_toZpusob = forest::BezMezer(code);
}

std::string TEtaz::GetZAL_DRUH_nazev()
{
    return NazevKodu("tb_Druh_Zal", GetZAL_DRUH());
}

std::string TEtaz::GetZAL_DRUH_JenomNazev()
{
    return forest::ZaPrvnimZnakem(GetZAL_DRUH_nazev(), U'-');
}

std::string TEtaz::GetCeleOznaceni()
{
    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    return (skupina ? skupina->GetCeleOznaceni() : std::string()) + " Etáž: " + m_etaz;
}

std::int32_t TEtaz::GetZastoupeniDrevin()
{
    return SumaDrevin("ZAST");
}

// Sums the shares of the planting records, not of the grown trees, so the two totals are
// independent of each other.
std::int32_t TEtaz::GetZastoupeniDrevinZal()
{
    double sum = 0;
    for (TElement* zaznam : Prvky(forest::NajdiMnozinu(*this, m_zalesneni)))
        sum += CisloVlastnosti(zaznam, "ZAL_DR_P");
    return Zaokrouhli(sum);
}

// Adds the unrounded values and rounds once at the end. Three trees of 33.4 make 100.2 and give
// 100, while rounding each one first would give 99. A storey without trees gives 0.
std::int32_t TEtaz::SumaDrevin(const char* property)
{
    double sum = 0;
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        sum += CisloVlastnosti(drevina, property);
    return Zaokrouhli(sum);
}

// The start value 9999 also means that nothing was found, and it reads as 0. A tree whose table
// stock is empty counts as 0 and so becomes the smallest.
std::int32_t TEtaz::GetNejmensiTabulkovaZasoba()
{
    std::int32_t smallest = 9999;
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        if (drevina->HasPropertyByName("ZAS_TAB_HA"))
            smallest = std::min(smallest, Zaokrouhli(CisloVlastnosti(drevina, "ZAS_TAB_HA")));
    return smallest < 9999 ? smallest : 0;
}

// A clearing has age 0, no tree row and planting of kind 1 or 4. Age 0 alone is not enough.
bool TEtaz::GetJeHolina()
{
    const std::string kind = GetZAL_DRUH();
    return m_vek == 0 && Prvky(forest::NajdiMnozinu(*this, m_dreviny)).empty() && (kind == "1" || kind == "4");
}

// Decides whether the MZD value must be filled in, by the mode set in the header. GetMZD_xml
// relies on the answer, so a change here also changes what is exported.
bool TEtaz::GetMusiBytMZD()
{
    TLHC* header = OwnerLHC();
    // Outside a forest unit the header's default mode holds.
    const TZpusobVyplneniPovinnehoMZD mode =
        header ? header->GetZpusobVyplneniPovinnehoMZD() : TZpusobVyplneniPovinnehoMZD::Zpusob2;
    // Holds once the storey has reached the age at which regeneration starts; a start of 0 means
    // that none is set and so never triggers.
    const bool obnova = m_pocObnovy > 0 && m_vek >= m_pocObnovy;
    switch (mode)
    {
    // These two modes share their conditions; Zpusob1 also asks for the value whenever the felling
    // percentage is above 0.
    case TZpusobVyplneniPovinnehoMZD::Obvykle:
    case TZpusobVyplneniPovinnehoMZD::Zpusob1:
        return m_vek > 80 || m_toP > 0.004 || obnova || GetJeHolina() || GetZAL_DRUH() == "6" ||
               (mode == TZpusobVyplneniPovinnehoMZD::Zpusob1 && GetPROC_HS() > 0);
    case TZpusobVyplneniPovinnehoMZD::Zpusob2: {
        // Regeneration counts here only if the management set does not forbid it. The set is
        // looked up only when the age condition holds.
        const bool answer = m_vek > 80 || m_toP > 0.004 || (obnova && PovolenaTezbaPod80());
        // For a clearing or planting of kind 6 this replaces the answer above: the area or an
        // already entered value decides. An area of 0.05 with nothing entered needs no value, even
        // if the conditions above were met.
        if (GetJeHolina() || GetZAL_DRUH() == "6")
            return m_etazPS >= 0.081 || m_mzd != kMZDNevyplneno;
        return answer;
    }
    }
    return false;
}

// One of three reasons is enough: a felling area above 1.001, felling planned in a storey younger
// than 80, or a felling reason from 1 to 6. Age 80 itself no longer falls under the second.
bool TEtaz::GetMusiBytDTO()
{
    const std::int32_t duvod = forest::TextNaCele(m_toDuvod);
    return m_toP > 1.001 || (m_vek < 80 && (GetEtaz_TO() >= 1 || m_toP > 0.001)) || (duvod >= 1 && duvod <= 6);
}

// Looks for the lower-case letters only, at any place in the designation.
bool TEtaz::GetJeIndex_vxyz() const
{
    return m_etaz.find_first_of("vxyz") != std::string::npos;
}

// The order decides: felling comes first if its volume exceeds that of thinning, and equal
// volumes, including two zeros, go on to the areas. With thinning and tending areas both 1.0 the
// difference is 0, so the answer is 12.
std::int32_t TEtaz::GetDruhVykonu()
{
    if (GetEtaz_TO() > GetEtaz_TV())
        return 10;
    if (m_tvP - m_proP > 0.005)
        return 11;
    if (m_proP > 0.005)
        return 12;
    return 0;
}

std::int32_t TEtaz::GetCIL_HSzHS() const
{
    return forest::CilovyHSzHS(m_hs);
}

// Walks through all the trees without stopping at the first flagged one, because a second one has
// to be reported. Each further flagged tree brings its own message, so three flagged trees give
// two.
bool TEtaz::ExistujeJedina(const char* flag, const char* area)
{
    bool answer = false;
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        const bool flagged = PriznakVlastnosti(drevina, flag);
        if (flagged && answer)
            platform::Notify().ShowInformation("Pozor v etáži \"" + GetCeleOznaceni() + "\" je " + area +
                                               " zapsána u dvou dřevin");
        answer = answer || flagged;
    }
    return answer;
}

bool TEtaz::GetExistujeJedinaProTO_P()
{
    return ExistujeJedina("JedinaProTO_P", "TO_P");
}

bool TEtaz::GetExistujeJedinaProTV_P()
{
    return ExistujeJedina("JedinaProTV_P", "TV_P");
}

std::string TEtaz::GetPopisZast()
{
    std::string text;
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        text += Vlastnost(drevina, "DR_ZKR") + Vlastnost(drevina, "ZAST") + ", ";
    // The loop ends each entry with a comma and a space, and the last pair is cut here, turning
    // "SM60, BO40, " into "SM60, BO40". The size test protects the index when there is no tree.
    if (text.size() > 1 && text[text.size() - 2] == ',')
        text.resize(text.size() - 2);
    return text;
}

std::string TEtaz::GetPopisBonVekZakmZast()
{
    // Without a current species the first one gives the site class.
    TElement* drevina = GetDrevina();
    if (!drevina)
        if (std::vector<TElement*> all = Prvky(forest::NajdiMnozinu(*this, m_dreviny)); !all.empty())
            drevina = all.front();
    // Without a tree the site class reads as empty text, so the line then starts with a blank.
    return Vlastnost(drevina, "BON_A") + " " + std::to_string(m_vek) + " " + std::to_string(m_zakm) + " " +
           GetPopisZast();
}

// Packs the storey into one short line, such as "V85Z9  SM 60%D30H25": age, stocking, then
// species, share, diameter and height of each tree. Two blanks precede the first tree, one from
// each part.
std::string TEtaz::GetETAZzkrPopis()
{
    std::string text = "V" + std::to_string(m_vek) + "Z" + std::to_string(m_zakm) + " ";
    for (TElement* drevina : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        text += " " + Vlastnost(drevina, "DR_ZKR") + " " + Vlastnost(drevina, "ZAST") + "%D" +
                Vlastnost(drevina, "TLOUSTKA") + "H" + Vlastnost(drevina, "VYSKA");
    return text;
}

// Gives the storey's position within its stand group, or -1 when it has no group.
std::int32_t TEtaz::GetIEtaze()
{
    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    return skupina ? skupina->GetEtazMN()->IndexOf(this) : -1;
}

// Names the leading species. The grown trees decide if there are any; otherwise the planting
// records do, by their own share property. A storey with neither gives "xxx", so the text is not
// empty in that case.
std::string TEtaz::GetDrevinaSMaxZast()
{
    if (TDrevinaMN* dreviny = forest::NajdiMnozinu(*this, m_dreviny); dreviny && dreviny->ElementsCount() > 0)
        return Vlastnost(dreviny->PrvekSMaximem("ZAST"), "DR_ZKR");
    if (TZalesneniMN* zalesneni = forest::NajdiMnozinu(*this, m_zalesneni); zalesneni && zalesneni->ElementsCount() > 0)
        return Vlastnost(zalesneni->PrvekSMaximem("ZAL_DR_P"), "ZAL_DR");
    return "xxx";
}

// Counts the lines needed when each tree's first damage shares the tree's own line and further
// ones take a line each. Trees with 0, 1 and 3 damages need 1 + 1 + 3 = 5.
std::int32_t TEtaz::GetPocetRadkuDrevVcetnePoskozeni()
{
    std::int32_t rows = 0;
    for (TElement* element : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
    {
        ++rows;
        // Without the lower bound of 0 a tree with no damage would subtract its own line again.
        if (auto* drevina = dynamic_cast<TDrevina*>(element))
            rows += std::max(0, drevina->GetPoskozeniMN()->ElementsCount() - 1);
    }
    return rows;
}

// Counts the damages themselves, so the same trees with 0, 1 and 3 give 4.
std::int32_t TEtaz::GetPocetPoskozeniVEtazi()
{
    std::int32_t count = 0;
    for (TElement* element : Prvky(forest::NajdiMnozinu(*this, m_dreviny)))
        if (auto* drevina = dynamic_cast<TDrevina*>(element))
            count += drevina->GetPoskozeniMN()->ElementsCount();
    return count;
}
