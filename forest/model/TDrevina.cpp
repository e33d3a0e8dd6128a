/*
 * Turns the stored fields of one tree species in a storey into the values that screens, exports
 * and computations read by property name. The property table ties each name to an accessor; behind
 * it, species-dependent reads go mostly through GetDR_ZKR and from there to the unit's code lists
 * or the site-class tables, with the age taken from the owning storey. Volume fields pass through
 * one pair of helpers that apply the bark switch on both reading and writing. PROC_SOUS has a side
 * role: at 100 it replaces the species code, and so changes the names, site classes and bark
 * conversion derived from that code. Results are worked out at each call, so they follow the
 * fields, the storey and the switch as they stand at that moment.
 */
#include "forest/model/TDrevina.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/SiteClass.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TVlastnosti.h"
#include "forest/model/XmlValues.h"
#include "kernel/NumberText.h"
#include "platform/Exceptions.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "platform/Text.h"

#include <climits>
#include <cstdio>

namespace {

using std::int32_t;
using std::string;

// The strings are the lookup keys, so a renamed method fails to compile while a misspelt string
// does not. Several names share one accessor: ZAS_TAB_HA and DR_ZAS_TAB reach the same field, as
// do POC_JEHL and ROCNIKY_JEHLIC. The entries ending in "ed" pair the plain getter with an editor
// setter, so a write through them also marks the tree as edited, while the "_RUR" entries use the
// plain setters.
constexpr kernel::PropInfo kDrevinaProperties[] = {
    kernel::Property<&TDrevina::GetDR_ZKR, &TDrevina::SetDR_ZKR>("DR_ZKR"),
    kernel::ReadOnly<&TDrevina::GetDR_KOD>("DR_KOD"),
    kernel::Property<&TDrevina::GetZAST, &TDrevina::SetZAST>("ZAST"),
    kernel::Property<&TDrevina::GetTLOUSTKA, &TDrevina::SetTLOUSTKA>("TLOUSTKA"),
    kernel::Property<&TDrevina::GetVYSKA, &TDrevina::SetVYSKA>("VYSKA"),
    kernel::Property<&TDrevina::GetBON_A, &TDrevina::SetBON_A>("BON_A"),
    kernel::Property<&TDrevina::GetBON_A_XML, &TDrevina::SetBON_A_XML>("BON_A_XML").NotStored(),
    kernel::Property<&TDrevina::GetZAS_TAB_HA, &TDrevina::SetZAS_TAB_HA>("ZAS_TAB_HA"),
    kernel::Property<&TDrevina::GetZAS_TAB_HA, &TDrevina::SetZAS_TAB_HA>("DR_ZAS_TAB"),
    kernel::Property<&TDrevina::GetDR_ZAS_HA, &TDrevina::SetDR_ZAS_HA>("DR_ZAS_HA"),
    kernel::Property<&TDrevina::GetDR_ZAS_CEL, &TDrevina::SetDR_ZAS_CEL>("DR_ZAS_CEL"),
    kernel::Property<&TDrevina::GetPOCET_KMENU, &TDrevina::SetPOCET_KMENU>("POCET_KMENU"),
    kernel::ReadOnly<&TDrevina::GetPOCET_KMENUVypocteny>("POCET_KMENUVypocteny"),
    kernel::Property<&TDrevina::GetVYCETNI_ZAKLADNA, &TDrevina::SetVYCETNI_ZAKLADNA>("VYCETNI_ZAKLADNA"),
    kernel::ReadOnly<&TDrevina::GetVYCETNI_ZAKLADNATabul>("VYCETNI_ZAKLADNATabul"),
    kernel::Property<&TDrevina::GetGEN_KLAS, &TDrevina::SetGEN_KLAS>("GEN_KLAS"),
    kernel::ReadOnly<&TDrevina::GetGEN_KLAS_nazev>("GEN_KLAS_nazev"),
    kernel::Property<&TDrevina::GetVYB_STR, &TDrevina::SetVYB_STR>("VYB_STR"),
    kernel::Property<&TDrevina::GetVYB_STRInt, &TDrevina::SetVYB_STRInt>("VYB_STRInt").NotStored(),
    kernel::Property<&TDrevina::GetVYB_STRInt, &TDrevina::SetVYB_STRInt>("VYB_STR_XML").NotStored(),
    kernel::Property<&TDrevina::GetDR_PUVOD, &TDrevina::SetDR_PUVOD>("DR_PUVOD"),
    kernel::ReadOnly<&TDrevina::GetDR_PUVOD_nazev>("DR_PUVOD_nazev"),
    kernel::ReadOnly<&TDrevina::GetHMOT>("HMOT"),
    kernel::ReadOnly<&TDrevina::GetHMOT_XML>("HMOT_XML"),
    kernel::ReadOnly<&TDrevina::GetHMOT_vratTab1>("HMOT_vratTab1"),
    kernel::Property<&TDrevina::GetIMISE, &TDrevina::SetIMISE>("IMISE"),
    kernel::ReadOnly<&TDrevina::GetIMISE_nazev>("IMISE_nazev"),
    kernel::Property<&TDrevina::GetPROC_SOUS, &TDrevina::SetPROC_SOUS>("PROC_SOUS"),
    kernel::Property<&TDrevina::GetOBJ_SOUS, &TDrevina::SetOBJ_SOUS>("OBJ_SOUS"),
    kernel::Property<&TDrevina::GetDR_KVAL, &TDrevina::SetDR_KVAL>("DR_KVAL"),
    kernel::Property<&TDrevina::GetBON_R, &TDrevina::SetBON_R>("BON_R").NotStored(),
    kernel::Property<&TDrevina::GetBON_R_XML, &TDrevina::SetBON_R_XML>("BON_R_XML").NotStored(),
    kernel::Property<&TDrevina::GetBON_RVyhl, &TDrevina::SetBON_RVyhl>("BON_RVyhl").NotStored(),
    kernel::ReadOnly<&TDrevina::GetBON_AVypoctena>("BON_AVypoctena"),
    kernel::Property<&TDrevina::GetVi, &TDrevina::SetVi>("Vi"),
    kernel::Property<&TDrevina::GetMETODA_ZJISTENI_PRIRUSTU, &TDrevina::SetMETODA_ZJISTENI_PRIRUSTU>(
        "METODA_ZJISTENI_PRIRUSTU"),
    kernel::Property<&TDrevina::GetPLOCHA_DREVINY, &TDrevina::SetPLOCHA_DREVINY>("PLOCHA_DREVINY"),
    kernel::Property<&TDrevina::GetPLOCHA_DREVINY_XML, &TDrevina::SetPLOCHA_DREVINY_XML>("PLOCHA_DREVINY_XML")
        .NotStored(),
    kernel::Property<&TDrevina::GetPOC_JEHL, &TDrevina::SetPOC_JEHL>("POC_JEHL"),
    kernel::Property<&TDrevina::GetPOC_JEHL, &TDrevina::SetPOC_JEHL>("ROCNIKY_JEHLIC"),
    kernel::Property<&TDrevina::GetZPZADZAS, &TDrevina::SetZPZADZAS>("ZPZADZAS"),
    kernel::Property<&TDrevina::GetDR_STAV_ZPRAC, &TDrevina::SetDR_STAV_ZPRAC>("DR_STAV_ZPRAC"),
    kernel::Property<&TDrevina::GetN_ProcentoTV, &TDrevina::SetN_ProcentoTV>("N_ProcentoTV"),
    kernel::Property<&TDrevina::GetN_ObjemHaTV, &TDrevina::SetN_ObjemHaTV>("N_ObjemHaTV"),
    kernel::Property<&TDrevina::GetDR_TV, &TDrevina::SetDR_TV>("DR_TV"),
    kernel::ReadOnly<&TDrevina::GetPrumerTloustTV>("PrumerTloustTV"),
    kernel::ReadOnly<&TDrevina::GetPrumerTloustTVzeSpoctenehoProcentaTV>("PrumerTloustTVzeSpoctenehoProcentaTV"),
    kernel::ReadOnly<&TDrevina::GetKontrolniN_ObjemHaTV>("KontrolniN_ObjemHaTV"),
    kernel::ReadOnly<&TDrevina::GetSpocteneN_ProcentoTV>("SpocteneN_ProcentoTV"),
    kernel::ReadOnly<&TDrevina::GetSpocteneN_ObjemHaTV>("SpocteneN_ObjemHaTV"),
    kernel::ReadOnly<&TDrevina::GetSpocteneDR_TV>("SpocteneDR_TV"),
    kernel::Property<&TDrevina::GetZpZadTV, &TDrevina::SetZpZadTV>("ZpZadTV"),
    kernel::Property<&TDrevina::GetTV_STAV_ZPRAC, &TDrevina::SetTV_STAV_ZPRAC>("TV_STAV_ZPRAC"),
    kernel::Property<&TDrevina::GetDR_TO, &TDrevina::SetDR_TO>("DR_TO"),
    kernel::Property<&TDrevina::GetZpZadTO, &TDrevina::SetZpZadTO>("ZpZadTO"),
    kernel::Property<&TDrevina::GetTO_STAV_ZPRAC, &TDrevina::SetTO_STAV_ZPRAC>("TO_STAV_ZPRAC"),
    kernel::Property<&TDrevina::GetDR_TVYB, &TDrevina::SetDR_TVYB>("DR_TVYB"),
    kernel::ReadOnly<&TDrevina::GetPoskozeni_Slovne_Prelamane>("Poskozeni_Slovne_Prelamane"),
    kernel::ReadOnly<&TDrevina::GetPoskozeni_Ciselne_Prelamane>("Poskozeni_Ciselne_Prelamane"),
    kernel::ReadOnly<&TDrevina::GetPoskozeni_Ciselne_sMezerou>("Poskozeni_Ciselne_sMezerou"),
    kernel::ReadOnly<&TDrevina::GetDR_NAZ>("DR_NAZ"),
    kernel::ReadOnly<&TDrevina::GetDR_NAZ>("DR_ZKR_nazev"),
    kernel::ReadOnly<&TDrevina::GetNazev_nemecky>("Nazev_nemecky"),
    kernel::ReadOnly<&TDrevina::GetZkratka_nebo_Nazev_nemecky>("Zkratka_nebo_Nazev_nemecky"),
    kernel::ReadOnly<&TDrevina::GetCislo_SLHP>("Cislo_SLHP"),
    kernel::ReadOnly<&TDrevina::GetDR_ZKRvPoradku>("DR_ZKRvPoradku"),
    kernel::ReadOnly<&TDrevina::GetJehlicnaty>("Jehlicnaty"),
    kernel::ReadOnly<&TDrevina::GetRedukovanaPlochaDrDleZasoby>("RedukovanaPlochaDrDleZasoby"),
    kernel::ReadOnly<&TDrevina::GetRedukovanaPlochaDrevT0>("RedukovanaPlochaDrevT0"),
    kernel::ReadOnly<&TDrevina::GetZastoupenizRedukPl>("ZastoupenizRedukPl"),
    kernel::ReadOnly<&TDrevina::GetVypoctenaTabulkovaZasoba>("VypoctenaTabulkovaZasoba"),
    kernel::ReadOnly<&TDrevina::GetPoskozeniMN>("PoskozeniMN"),
    kernel::ReadOnly<&TDrevina::GetSmazanyPoskozeniMN>("SmazanyPoskozeniMN"),
    kernel::ReadOnly<&TDrevina::GetPoskozeni>("Poskozeni"),
    kernel::ReadOnly<&TDrevina::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TDrevina::GetVypoctenaDR_ZAS_HAzTabulek>("VypoctenaDR_ZAS_HAzTabulek"),
    kernel::ReadOnly<&TDrevina::GetKontrolniDR_ZAS_HADleETAZ_PS>("KontrolniDR_ZAS_HADleETAZ_PS"),
    kernel::ReadOnly<&TDrevina::GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS>("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS"),
    kernel::ReadOnly<&TDrevina::GetKontrolniDR_ZAS_CEL>("KontrolniDR_ZAS_CEL"),
    kernel::Property<&TDrevina::GetZpZadZasT, &TDrevina::SetZpZadZasT>("ZpZadZasT"),
    kernel::Property<&TDrevina::GetZpZadTVT, &TDrevina::SetZpZadTVT>("ZpZadTVT"),
    kernel::ReadOnly<&TDrevina::GetBeznyPrirTab>("BeznyPrirTab"),
    kernel::ReadOnly<&TDrevina::GetBeznyPrirSkut>("BeznyPrirSkut"),
    kernel::ReadOnly<&TDrevina::GetCPPTab>("CPPTab"),
    kernel::ReadOnly<&TDrevina::GetCPPSkut>("CPPSkut"),
    kernel::ReadOnly<&TDrevina::GetPMPTab>("PMPTab"),
    kernel::ReadOnly<&TDrevina::GetPMPSkut>("PMPSkut"),
    kernel::ReadOnly<&TDrevina::GetCPPSkut>("DR_CPP"),
    kernel::ReadOnly<&TDrevina::GetPMPSkut>("DR_PMP"),
    kernel::Property<&TDrevina::GetDR_CBP, &TDrevina::SetDR_CBP>("DR_CBP"),
    kernel::ReadOnly<&TDrevina::GetRedukovanaPlocha>("RedukovanaPlocha"),
    kernel::ReadOnly<&TDrevina::GetStihlKoef>("StihlKoef"),
    kernel::ReadOnly<&TDrevina::GetVyskaAVekVPoradku>("VyskaAVekVPoradku"),
    kernel::Property<&TDrevina::GetVolny, &TDrevina::SetVolny>("Volny"),
    kernel::Property<&TDrevina::GetZAS_TAB_HA, &TDrevina::SetDR_ZAS_TABed>("DR_ZAS_TABed").NotStored(),
    kernel::Property<&TDrevina::GetDR_ZAS_HA, &TDrevina::SetDR_ZAS_HAed>("DR_ZAS_HAed").NotStored(),
    kernel::Property<&TDrevina::GetDR_ZAS_CEL, &TDrevina::SetDR_ZAS_CELed>("DR_ZAS_CELed").NotStored(),
    kernel::Property<&TDrevina::GetPOCET_KMENU, &TDrevina::SetPOCET_KMENUed>("POCET_KMENUed").NotStored(),
    kernel::Property<&TDrevina::GetVYCETNI_ZAKLADNA, &TDrevina::SetVYCETNI_ZAKLADNAed>("VYCETNI_ZAKLADNAed")
        .NotStored(),
    kernel::Property<&TDrevina::GetDR_ZAS_HA, &TDrevina::SetDR_ZAS_HA>("DR_ZAS_HA_RUR").NotStored(),
    kernel::Property<&TDrevina::GetDR_ZAS_CEL, &TDrevina::SetDR_ZAS_CEL>("DR_ZAS_CEL_RUR").NotStored(),
    kernel::Property<&TDrevina::GetPOCET_KMENU, &TDrevina::SetPOCET_KMENU>("POCET_KMENU_RUR").NotStored(),
    kernel::Property<&TDrevina::GetVYCETNI_ZAKLADNA, &TDrevina::SetVYCETNI_ZAKLADNA>("VYCETNI_ZAKLADNA_RUR")
        .NotStored(),
    kernel::Property<&TDrevina::GetZDR_REP, &TDrevina::SetZDR_REP>("ZDR_REP"),
    kernel::Property<&TDrevina::GetHK, &TDrevina::SetHK>("HK"),
    kernel::Property<&TDrevina::GetJedinaProTO_P, &TDrevina::SetJedinaProTO_P>("JedinaProTO_P"),
    kernel::Property<&TDrevina::GetJedinaProTV_P, &TDrevina::SetJedinaProTV_P>("JedinaProTV_P"),
    kernel::ReadOnly<&TDrevina::GetDR_ZAS_CELzeZASTaZAKM>("DR_ZAS_CELzeZASTaZAKM"),
    kernel::ReadOnly<&TDrevina::GetMamodrouBarvuVZasobach>("MamodrouBarvuVZasobach"),
    kernel::ReadOnly<&TDrevina::GetMamodrouBarvuVProbirkach>("MamodrouBarvuVProbirkach"),
    kernel::ReadOnly<&TDrevina::GetSpocteneDR_TO>("SpocteneDR_TO"),
    kernel::Property<&TDrevina::GetTVyb, &TDrevina::SetTVyb>("TVyb"),
    kernel::Property<&TDrevina::GetTL8_16, &TDrevina::SetTL8_16>("TL8_16"),
    kernel::Property<&TDrevina::GetTL16_24, &TDrevina::SetTL16_24>("TL16_24"),
    kernel::Property<&TDrevina::GetTL24_36, &TDrevina::SetTL24_36>("TL24_36"),
    kernel::Property<&TDrevina::GetTL36_52, &TDrevina::SetTL36_52>("TL36_52"),
    kernel::Property<&TDrevina::GetTL52_72, &TDrevina::SetTL52_72>("TL52_72"),
    kernel::Property<&TDrevina::GetTL72_plus, &TDrevina::SetTL72_plus>("TL72_plus"),
    kernel::Property<&TDrevina::GetGEN_PUVOD, &TDrevina::SetGEN_PUVOD>("GEN_PUVOD"),
    kernel::Property<&TDrevina::GetGEN_PUVOD_OBLAST, &TDrevina::SetGEN_PUVOD_OBLAST>("GEN_PUVOD_OBLAST"),
    kernel::ReadOnly<&TDrevina::GetGEN_PUVOD_OBLAST_ZKR>("GEN_PUVOD_OBLAST_ZKR"),
    kernel::Property<&TDrevina::GetRS_KLON, &TDrevina::SetRS_KLON>("RS_KLON"),
    kernel::ReadOnly<&TDrevina::GetGEN_PUVOD_NAZEV>("GEN_PUVOD_NAZEV"),
};

int32_t Zaokrouhli(double value)
{
    // The rounding happens in double; the cast then only drops the type, so the rounded value has
    // to fit 32 bits.
    return static_cast<int32_t>(forest::ZaokrouhliNaSude(value));
}

/// The storey's age; 0 outside a storey.
int32_t VekEtaze(TEtaz* etaz)
{
    return etaz ? etaz->GetVEK() : 0;
}

// The comparison is exact: case and padding count, so callers upper-case or strip the value first.
bool JeMezi(const string& value, std::initializer_list<const char*> list)
{
    for (const char* item : list)
        if (value == item)
            return true;
    return false;
}

} // namespace

// Has to follow kDrevinaProperties, which it takes as an argument together with the base class.
QUORDA_DEFINE_ELEMENT_CLASS(TDrevina, TLesniPrvek, kDrevinaProperties);

bool TDrevina::GetMaSmazany()
{
    // The base class is asked first; the deleted damage records are looked at only when it answers
    // false.
    return TLesniPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazanaPoskozeni, forest::kSmazanePoskozeni);
}

void TDrevina::VytvorVlastnosti()
{
    // Each name here has to match an entry of kDrevinaProperties. GetZpZadZasT and
    // GetMamodrouBarvuVZasobach later ask for the colours of ZAST, DR_ZAS_HA, DR_ZAS_CEL,
    // POCET_KMENU and VYCETNI_ZAKLADNA under these same names, so a change to one of them has to
    // be made in all three places.
    VytvorVlastnostiZ({"DR_ZKR",
                       "ZAST",
                       "TLOUSTKA",
                       "VYSKA",
                       "BON_A",
                       "ZAS_TAB_HA",
                       "DR_ZAS_HA",
                       "DR_ZAS_CEL",
                       "POCET_KMENU",
                       "VYCETNI_ZAKLADNA",
                       "GEN_KLAS",
                       "DR_PUVOD",
                       "IMISE",
                       "PROC_SOUS",
                       "DR_KVAL",
                       "VYB_STR",
                       "N_ProcentoTV",
                       "N_ObjemHaTV",
                       "DR_TV",
                       "DR_TO",
                       "Poskozeni_Ciselne_Prelamane",
                       "GEN_PUVOD",
                       "GEN_PUVOD_OBLAST",
                       "RS_KLON"});
}

// Makes sure the set exists before returning it, so a mere read through this getter can leave a
// new empty set on the tree. Code that only wants to look uses NajdiMnozinu, as GetPoskozeni and
// SpojPoskozeni do.
TPoskozeniMN* TDrevina::GetPoskozeniMN()
{
    return forest::ZajistiMnozinu(*this, m_poskozeni);
}

TPoskozeniMN* TDrevina::GetSmazanyPoskozeniMN()
{
    return forest::ZajistiMnozinu(*this, m_smazanaPoskozeni, forest::kSmazanePoskozeni);
}

TPoskozeni* TDrevina::GetPoskozeni()
{
    // Looks the set up without making one; a tree without damage records answers null.
    TPoskozeniMN* set = forest::NajdiMnozinu(*this, m_poskozeni);
    return set ? set->GetPoskozeni() : nullptr;
}

TPoskozeni* TDrevina::PoskozeniIndexem(int index)
{
    // The result is null when the element at the index is not a TPoskozeni, so callers have to
    // test it.
    return dynamic_cast<TPoskozeni*>(GetPoskozeniMN()->Get(index));
}

TEtaz* TDrevina::OwnerEtaz()
{
    // The search is by class, which is what justifies the static cast; a null result stays null,
    // and callers handle a tree outside a storey.
    return static_cast<TEtaz*>(NajdiVlastnikaTridy(TEtaz::StaticClass()));
}

std::string TDrevina::GetCeleOznaceni()
{
    TEtaz* etaz = OwnerEtaz();
    // Uses the stored code with its padding, not GetDR_ZKR, so the label keeps naming the real
    // species when PROC_SOUS is 100. Outside a storey the text starts directly with " Drev: ".
    return (etaz ? etaz->GetCeleOznaceni() : std::string()) + " Drev: " + m_drZkr;
}

// --- Codes and names ---

std::string TDrevina::GetDR_ZKR()
{
    // Only exactly 100 swaps the code; at 99 the species keeps its own. Everything that asks
    // through this getter, from the list names to the site classes and the bark conversion, then
    // works with SOJ or SOL, while the stored code stays untouched.
    if (m_procSous == 100)
        return GetJehlicnaty() ? "SOJ" : "SOL";
    // The stored code is padded to three characters, so "SM " has to be trimmed to "SM" before it
    // can serve as a key.
    return std::string(platform::Trim(m_drZkr, platform::kBlanks));
}

void TDrevina::SetDR_ZKR(const std::string& zkratka)
{
    m_drZkr = zkratka;
    // Normalises in place before the rename below, so that the element is named after the padded,
    // upper-cased form and not after the raw input. The site class is not converted again for the
    // new species: m_bonA stays as it was.
    forest::UpravZkratkuDreviny(m_drZkr);
    forest::PrejmenujPodleOznaceni(*this, m_drZkr);
}

std::int32_t TDrevina::GetDR_KOD()
{
    // Both faults concern the code lists, not the species: each is said once per run, not once per species.
    try
    {
        // Code lists that are null and a standard exception thrown on the way both end below the
        // catch block, with the message and the code 1.
        if (tciselnik* codeLists = GetCiselnik())
        {
            platform::db::Table* list = codeLists->GetTable("tb_DrevCis");
            // Looks up the code from GetDR_ZKR, so at PROC_SOUS 100 the number belongs to SOJ or
            // SOL and not to the stored species.
            const std::int32_t code = forest::CiselnyKodDreviny(list, GetDR_ZKR());
            // A code the list lacks is the species' own matter; a list that is missing or empty is the unit's.
            if (code == -1 && (!list || list->RecordCount() == 0))
                forest::ReportMissingData("Číselník dřevin (tb_DrevCis) lesního celku chybí nebo je prázdný: "
                                           "dřeviny mají kód -1.");
            // −1 is returned here even after the message, so a caller can tell a failed lookup
            // (−1) from code lists that could not be reached (1).
            return code;
        }
    }
    catch (const std::exception&)
    {
    }
    forest::ReportMissingData("Dřeviny nemají číselníky lesního celku (dřevina mimo celek nebo celek bez "
                               "číselníků): jejich číselný kód je 1.");
    return 1;
}

std::string TDrevina::ZeSeznamuDrevin(const char* field, const std::string& bezCiselniku)
{
    tciselnik* codeLists = GetCiselnik();
    // The fallback covers only absent code lists. Once the lists are there, the result starts out
    // empty and the fallback plays no part.
    if (!codeLists)
        return bezCiselniku;
    std::string value;
    forest::HodnotaZTabulky(codeLists->GetTable("tb_DrevCis"), "CKOD", GetDR_ZKR(), field, false, value);
    return value;
}

std::string TDrevina::NazevKodu(const char* table, const std::string& code)
{
    tciselnik* codeLists = GetCiselnik();
    std::string name;
    // Without code lists the lookup is still called, with a null table, and the name starts out
    // empty.
    forest::HodnotaZTabulky(codeLists ? codeLists->GetTable(table) : nullptr, "Kod", code, "POPIS", false, name);
    return name;
}

std::string TDrevina::GetDR_NAZ()
{
    const std::string zkratka = GetDR_ZKR();
    // Without code lists the species' own code stands in for its Czech name, so a label still
    // shows something. The German names below fall back to an empty text instead.
    return zkratka.empty() ? std::string() : ZeSeznamuDrevin("POPIS_CS", zkratka);
}

std::string TDrevina::GetNazev_nemecky()
{
    return GetDR_ZKR().empty() ? std::string() : ZeSeznamuDrevin("POP_NEMEC", {});
}

std::string TDrevina::GetZkratka_nebo_Nazev_nemecky()
{
    if (GetDR_ZKR().empty())
        return {};
    // The German code is preferred; the full German name is read only when the code is missing or
    // blank.
    const std::string code = std::string(platform::Trim(ZeSeznamuDrevin("KOD_NEM", {}), platform::kBlanks));
    return code.empty() ? ZeSeznamuDrevin("POP_NEMEC", {}) : code;
}

std::int32_t TDrevina::GetCislo_SLHP()
{
    if (GetDR_ZKR().empty())
        return 0;
    // The "0" matters: without code lists the number reads as 0, where an empty fallback would
    // reach the conversion below as text that is no number.
    const std::string text = std::string(platform::Trim(ZeSeznamuDrevin("Cislo_SLHP", "0"), platform::kBlanks));
    std::int64_t value = 0;
    // The limits passed here make the narrowing cast below lossless; a number outside them counts
    // as unreadable and raises the error.
    if (!kernel::TryReadWholeNumber(text, INT32_MIN, INT32_MAX, value))
        throw EConvertError(text);
    return static_cast<std::int32_t>(value);
}

bool TDrevina::GetDR_ZKRvPoradku()
{
    tciselnik* codeLists = GetCiselnik();
    // Without code lists there is nothing to check against, so the code passes as correct.
    return !codeLists || forest::JeHodnotaVTabulce(codeLists->GetTable("tb_DrevCis"), "CKOD", GetDR_ZKR(), true, false);
}

bool TDrevina::GetJehlicnaty()
{
    // Has to read the stored field: GetDR_ZKR calls this method when PROC_SOUS is 100, and asking
    // it back would recurse without end. It also keeps the conifer or broadleaf answer tied to the
    // real species.
    return forest::JeJehlicnan(std::string(platform::Trim(m_drZkr, platform::kBlanks)));
}

std::string TDrevina::GetGEN_KLAS()
{
    std::string upper = m_genKlas;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Only these four letters are taken from the field. A stored "C" is not among them, so it is
    // worked out again from species and age like an empty value, and can read back empty in a
    // young storey.
    if (JeMezi(upper, {"A", "B", "S", "D"}))
        return upper;
    // Blanks have to go because the stored code is padded: "BR " would not match "BR" in the lists
    // below.
    const std::string zkratka = forest::BezMezer(m_drZkr);
    int limit = 60;
    if (JeMezi(zkratka, {"DG", "JDO", "VJ"}))
        limit = 40;
    else if (JeMezi(zkratka, {"OL", "OLZ", "OLS", "BR", "BRX", "BRP", "TP", "TPC", "TPS", "TPX", "OS"}))
        limit = 30;
    // The age has to exceed the limit. For OL with its limit of 30, an age of 31 gives "C" and an
    // age of 30 gives an empty text; a tree outside a storey has age 0 and so never reaches "C".
    return VekEtaze(OwnerEtaz()) > limit ? "C" : std::string();
}

std::string TDrevina::GetGEN_KLAS_nazev()
{
    const std::string code = std::string(platform::Trim(GetGEN_KLAS(), platform::kBlanks));
    return code.empty() ? std::string() : NazevKodu("tb_genKl", code);
}

std::int32_t TDrevina::GetVYB_STRInt() const
{
    // The letter is handled before the number parsing, which would turn it into 0.
    if (m_vybStr == "V")
        return 99;
    std::int64_t value = 0;
    // Text that is no whole number, or one outside 32 bits, reads as 0, so 0 may stand for a real
    // zero as well as for a missing value.
    return kernel::TryReadWholeNumber(std::string(platform::Trim(m_vybStr, platform::kBlanks)), INT32_MIN, INT32_MAX,
                                      value)
               ? static_cast<std::int32_t>(value)
               : 0;
}

std::string TDrevina::GetDR_PUVOD_nazev()
{
    // A blank origin spares the lookup; otherwise the code is passed on just as it is stored.
    return forest::BezMezer(m_drPuvod).empty() ? std::string() : NazevKodu("Tb_puvod", m_drPuvod);
}

std::string TDrevina::GetIMISE()
{
    // This getter writes the stripped text back to the field, which is why it is not const.
    m_imise = forest::BezMezer(m_imise);
    // The field keeps "01", while readers see "0/1"; SetIMISE does the reverse, so the value
    // survives a read followed by a write.
    if (m_imise == "01")
        return "0/1";
    return m_imise.empty() ? "0" : m_imise;
}

void TDrevina::SetIMISE(const std::string& value)
{
    // Only the "0/1" form is recognised with blanks ignored, so "0 / 1" is stored as "01". Other
    // values are kept with their blanks until the next GetIMISE strips them.
    m_imise = forest::BezMezer(value) == "0/1" ? "01" : value;
}

std::string TDrevina::GetIMISE_nazev()
{
    std::string code = std::string(platform::Trim(GetIMISE(), platform::kBlanks));
    // The table is keyed by the stored form, so the readable "0/1" has to be turned back. An empty
    // field arrives here as "0" and is looked up under that code.
    if (code == "0/1")
        code = "01";
    return NazevKodu("tb_imise98", code);
}

std::string TDrevina::GetGEN_PUVOD_OBLAST_ZKR() const
{
    // Up to three characters come back whole, a longer text is cut to its first three: "1234"
    // gives "123". The count is in bytes.
    return m_genPuvodOblast.size() < 4 ? m_genPuvodOblast : m_genPuvodOblast.substr(0, 3);
}

std::string TDrevina::GetGEN_PUVOD_NAZEV()
{
    // The origin is a number in the field but a text key in the table; an unset 0 is looked up as
    // "0".
    return NazevKodu("tb_Gen_PUV", std::to_string(m_genPuvod));
}

// --- Site class ---

void TDrevina::SetBON_A(std::int32_t value)
{
    // Small numbers are taken as relative classes: 5 is converted, while 0, 10 or 24 are stored as
    // they are. The conversion uses the species set at that moment, so DR_ZKR has to be set before
    // BON_A; a later change of species does not redo it.
    if (value >= 1 && value <= 9)
        SetBON_RVyhl(value);
    else
        m_bonA = value;
}

std::string TDrevina::GetBON_A_XML() const
{
    // An unset class is written as empty text, so that 0 does not appear in the export as a class.
    return m_bonA == 0 ? std::string() : std::to_string(m_bonA);
}

void TDrevina::SetBON_A_XML(const std::string& text)
{
    // Goes through SetBON_A, so an imported 1 to 9 is converted as a relative class too.
    SetBON_A(forest::CeleZXML(text));
}

std::int32_t TDrevina::GetBON_R()
{
    return forest::RelativniBonitaZTabulky(GetDR_ZKR(), VekEtaze(OwnerEtaz()), m_bonA);
}

std::string TDrevina::GetBON_R_XML() const
{
    // Writes the stored m_bonR, while GetBON_R computes the class from the table; the two can
    // differ for the same tree.
    return m_bonR == 0 ? std::string() : std::to_string(m_bonR);
}

void TDrevina::SetBON_R_XML(const std::string& text)
{
    m_bonR = forest::CeleZXML(text);
}

std::int32_t TDrevina::GetBON_RVyhl()
{
    const std::string zkratka = GetDR_ZKR();
    const int modelova = forest::IndexModeloveDreviny(zkratka);
    // No relative class exists for an unknown species or the KR model kind, for an absolute class
    // outside 10 to 50, or for a code of five and more characters; each of these answers 0.
    if (modelova == forest::kModelovaDrevinaKR || modelova == forest::kNeznamaDrevina || m_bonA > 50 || m_bonA < 10 ||
        forest::CharacterCount(zkratka) >= 5)
        return 0;
    return Zaokrouhli(forest::RelativniBonitaZVysky(modelova, m_bonA));
}

void TDrevina::SetBON_RVyhl(std::int32_t relativni)
{
    const std::string zkratka = GetDR_ZKR();
    // A class outside 0 to 9 or a code of five and more characters clears the absolute class
    // instead of keeping the old one. 0 is accepted here, although SetBON_A never sends it.
    if (relativni < 0 || relativni > 9 || forest::CharacterCount(zkratka) >= 5)
        m_bonA = 0;
    else
        m_bonA = Zaokrouhli(forest::VyskaZRelativniBonity(forest::IndexModeloveDreviny(zkratka), relativni));
}

std::int32_t TDrevina::GetBON_AVypoctena()
{
    // The lookup also reports a height difference, which this method ignores; GetVyskaAVekVPoradku
    // makes the same call for the sake of that difference.
    double rozdil = 0;
    return forest::AbsolutniBonita(GetDR_ZKR(), VekEtaze(OwnerEtaz()), m_vyska, rozdil);
}

bool TDrevina::GetVyskaAVekVPoradku()
{
    double rozdil = 0;
    forest::AbsolutniBonita(GetDR_ZKR(), VekEtaze(OwnerEtaz()), m_vyska, rozdil);
    // Height and age agree while the difference stays strictly below 2; a difference of exactly 2
    // fails. The class that the lookup returns is dropped here.
    return rozdil < 2;
}

bool TDrevina::BON_AvPoradku()
{
    // An odd class is rejected before the species is considered; 0 is even and goes on to the
    // checks below.
    if (m_bonA % 2 != 0)
        return false;
    const int modelova = forest::IndexModeloveDreviny(GetDR_ZKR());
    // Species without a usable model can have no absolute class, so only an unset 0 is correct for
    // them.
    if (modelova == forest::kModelovaDrevinaKR || modelova == forest::kNeznamaDrevina)
        return m_bonA == 0;
    const forest::RozsahBonit range = forest::RozsahAbsolutniBonity(modelova);
    // Both ends of the range are valid.
    return m_bonA >= range.dolni && m_bonA <= range.horni;
}

// --- Volumes ---

std::int32_t TDrevina::CtiObjem(std::int32_t field)
{
    // The field itself is not changed; the conversion takes the species from GetDR_ZKR, so at
    // PROC_SOUS 100 it is the one for SOJ or SOL.
    return forest::PrepocetBezKury() ? forest::BezKuryCele(field, GetDR_ZKR()) : field;
}

void TDrevina::ZapisObjem(std::int32_t& field, std::int32_t value)
{
    // With the switch on, the incoming value is taken as under bark and converted before it is
    // stored, so the field keeps one meaning whatever the switch says. The switch has to be the
    // same while a value is read and while it is written back; otherwise a conversion is applied
    // on one side only.
    field = forest::PrepocetBezKury() ? forest::SKurouCele(value, GetDR_ZKR()) : value;
}

// clang-format off
std::int32_t TDrevina::GetZAS_TAB_HA() { return CtiObjem(m_zasTabHa); }
// In the accessors below, each getter reads its field through CtiObjem and each setter hands its
// field to ZapisObjem by reference. Code inside the class that touches such a field directly works
// over bark and skips the switch.
void TDrevina::SetZAS_TAB_HA(std::int32_t value) { ZapisObjem(m_zasTabHa, value); }
std::int32_t TDrevina::GetDR_ZAS_HA() { return CtiObjem(m_drZasHa); }
void TDrevina::SetDR_ZAS_HA(std::int32_t value) { ZapisObjem(m_drZasHa, value); }
std::int32_t TDrevina::GetDR_ZAS_CEL() { return CtiObjem(m_drZasCel); }
void TDrevina::SetDR_ZAS_CEL(std::int32_t value) { ZapisObjem(m_drZasCel, value); }
std::int32_t TDrevina::GetN_ObjemHaTV() { return CtiObjem(m_nObjemHaTV); }
void TDrevina::SetN_ObjemHaTV(std::int32_t value) { ZapisObjem(m_nObjemHaTV, value); }
std::int32_t TDrevina::GetDR_TV() { return CtiObjem(m_drTv); }
void TDrevina::SetDR_TV(std::int32_t value) { ZapisObjem(m_drTv, value); }
std::int32_t TDrevina::GetDR_TO() { return CtiObjem(m_drTo); }
void TDrevina::SetDR_TO(std::int32_t value) { ZapisObjem(m_drTo, value); }
std::int32_t TDrevina::GetTVyb() { return CtiObjem(m_tVyb); }
void TDrevina::SetTVyb(std::int32_t value) { ZapisObjem(m_tVyb, value); }
std::int32_t TDrevina::GetTL8_16() { return CtiObjem(m_tl8_16); }
void TDrevina::SetTL8_16(std::int32_t value) { ZapisObjem(m_tl8_16, value); }
std::int32_t TDrevina::GetTL16_24() { return CtiObjem(m_tl16_24); }
void TDrevina::SetTL16_24(std::int32_t value) { ZapisObjem(m_tl16_24, value); }
std::int32_t TDrevina::GetTL24_36() { return CtiObjem(m_tl24_36); }
void TDrevina::SetTL24_36(std::int32_t value) { ZapisObjem(m_tl24_36, value); }
std::int32_t TDrevina::GetTL36_52() { return CtiObjem(m_tl36_52); }
void TDrevina::SetTL36_52(std::int32_t value) { ZapisObjem(m_tl36_52, value); }
std::int32_t TDrevina::GetTL52_72() { return CtiObjem(m_tl52_72); }
void TDrevina::SetTL52_72(std::int32_t value) { ZapisObjem(m_tl52_72, value); }
std::int32_t TDrevina::GetTL72_plus() { return CtiObjem(m_tl72_plus); }
void TDrevina::SetTL72_plus(std::int32_t value) { ZapisObjem(m_tl72_plus, value); }
// clang-format on

std::int32_t TDrevina::GetOBJ_SOUS()
{
    // The factor is a double, so the product cannot overflow 32 bits: a stock of 120 with
    // PROC_SOUS 25 gives 30. The stock follows the bark switch, and so does the result.
    return Zaokrouhli(GetDR_ZAS_CEL() * static_cast<double>(m_procSous) / 100);
}

void TDrevina::SetOBJ_SOUS(std::int32_t value)
{
    const std::int32_t zasoba = GetDR_ZAS_CEL();
    // Only a whole percentage is kept, so a small volume can vanish: 1 out of 1000 gives 0.1 %, is
    // stored as 0 and reads back as 0. Writing the full stock sets PROC_SOUS to 100, which also
    // turns the species code from GetDR_ZKR into SOJ or SOL. The zero test keeps the division
    // defined.
    m_procSous = zasoba == 0 ? 0 : Zaokrouhli(static_cast<double>(value) / zasoba * 100);
}

std::string TDrevina::GetPLOCHA_DREVINY_XML() const
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", forest::Zaokrouhli2(m_plochaDreviny));
    // The decimal sign printed by snprintf depends on the C locale; the replacement makes the text
    // use a dot under a locale that prints a comma.
    return forest::CarkaNaTecku(text);
}

void TDrevina::SetPLOCHA_DREVINY_XML(const std::string& text)
{
    m_plochaDreviny = forest::RealneZXML(text);
}

// --- Ways of entry ---

bool TDrevina::JeModra(const char* property)
{
    return forest::JeBarvaModra(BarvaVlastnosti(property));
}

TZpZadZas TDrevina::GetZpZadZasT()
{
    // The selection forest is decided first and overrides both the colours and the stored code. A
    // tree outside a TPorost simply moves on to the next test.
    if (auto* porost = static_cast<TPorost*>(NajdiVlastnikaTridy(TPorost::StaticClass()));
        porost && porost->GetVyb_Les() == "A")
        return dleVyb_Les;
    // Once a colour list exists it alone decides: the stored code is not consulted even when none
    // of the five values is blue.
    if (TVlastnostiMN* barvy = GetVlastnostiMN())
    {
        // Read for every species in every recomputation: the list is taken once for the five colours.
        const auto modra = [barvy](const char* property) { return forest::JeBarvaModra(barvy->Barva(property)); };
        // The first blue value wins, so the order is a priority: with both DR_ZAS_CEL and ZAST
        // blue the answer is dleVsCel. Moving a test changes which value the stock is derived
        // from.
        if (modra("VYCETNI_ZAKLADNA"))
            return DleKrZak;
        if (modra("POCET_KMENU"))
            return DleKmenu;
        if (modra("DR_ZAS_CEL"))
            return dleVsCel;
        if (modra("DR_ZAS_HA"))
            return dleVsHA;
        if (modra("ZAST"))
            return dleZast;
        // dleZastVolne has no colour of its own, so it can come only from the stored code below.
        return dleNevim;
    }
    const std::int32_t code = forest::TextNaCele(m_zpZadZas);
    // Codes 0 to 5 are the enumerators up to dleZastVolne, so "2" reads as dleVsCel. A stored 6
    // does not make a selection forest, since that comes only from the test at the top, and it
    // reads as dleNevim.
    return code >= 0 && code <= 5 ? static_cast<TZpZadZas>(code) : dleNevim;
}

TZpZadTV TDrevina::GetZpZadTVT() const
{
    std::int64_t code = 0;
    // Empty or unreadable text counts as entry by percentage, not as an error.
    if (!kernel::TryReadWholeNumber(std::string(platform::Trim(m_zpZadTV, platform::kBlanks)), INT32_MIN, INT32_MAX,
                                    code))
        return TVDleProc;
    // The stored code is one higher than the enumerator, as SetZpZadTVT writes it: "2" is TVDleHA
    // with the value 1. Other numbers fall back to the percentage.
    return code == 2 ? TVDleHA : code == 3 ? TVDleCEL : TVDleProc;
}

void TDrevina::SetDR_ZAS_TABed(std::int32_t value)
{
    // Compares with what the getter shows, so both sides are on the same side of the bark switch;
    // against the raw field, an unchanged value could look edited. Confirming a value without
    // changing it therefore leaves the edited mark alone.
    if (value != GetZAS_TAB_HA())
    {
        SetZAS_TAB_HA(value);
        SetBylEditovan(true);
    }
}

void TDrevina::SetDR_ZAS_HAed(std::int32_t value)
{
    if (value != GetDR_ZAS_HA())
    {
        SetDR_ZAS_HA(value);
        SetBylEditovan(true);
    }
}

void TDrevina::SetDR_ZAS_CELed(std::int32_t value)
{
    // The comparison has to stay ahead of the write: afterwards the getter would already show the
    // new value.
    if (value != GetDR_ZAS_CEL())
    {
        SetDR_ZAS_CEL(value);
        SetBylEditovan(true);
    }
}

void TDrevina::SetPOCET_KMENUed(std::int32_t value)
{
    // The stem count is no volume, so the field is compared and written directly, without the bark
    // conversion.
    if (value != m_pocetKmenu)
    {
        m_pocetKmenu = value;
        SetBylEditovan(true);
    }
}

void TDrevina::SetVYCETNI_ZAKLADNAed(double value)
{
    // The doubles are compared exactly, so even a tiny rounding difference counts as an edit.
    if (value != m_vycetniZakladna)
    {
        m_vycetniZakladna = value;
        SetBylEditovan(true);
    }
}

bool TDrevina::GetMamodrouBarvuVZasobach()
{
    // These are the five names that GetZpZadZasT tests, here without a priority: one blue value is
    // enough.
    for (const char* property : {"ZAST", "DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"})
        if (JeModra(property))
            return true;
    return false;
}

double TDrevina::GetStihlKoef() const
{
    // Height over diameter: 24 over 30 gives 0.8, the cast preventing an integer division that
    // would give 0. A diameter that is zero or negative answers 1, which avoids dividing by zero.
    return m_tloustka <= 0 ? 1 : static_cast<double>(m_vyska) / m_tloustka;
}

// --- Damage texts ---

std::string TDrevina::SpojPoskozeni(const char* property, const char* separator)
{
    // Reading a text makes no set: a tree without damage records keeps none.
    TPoskozeniMN* set = forest::NajdiMnozinu(*this, m_poskozeni);
    // The set joins the given property of its records; the public methods below differ only in the
    // property and the separator they pass.
    return set ? set->SpojHodnoty(property, separator) : std::string();
}

std::string TDrevina::GetPoskozeni_Slovne_Prelamane()
{
    return SpojPoskozeni("POSKOZ_Slovne", "@$&");
}

std::string TDrevina::GetPoskozeni_Ciselne_Prelamane()
{
    return SpojPoskozeni("POSKOZ_ciselne", "@$&");
}

std::string TDrevina::GetPoskozeni_Ciselne_sMezerou()
{
    // The same numeric codes as in GetPoskozeni_Ciselne_Prelamane, but separated by a space.
    return SpojPoskozeni("POSKOZ_ciselne", " ");
}

// --- The tree of a storey ---

std::int32_t TDrevinaMN::SoucetDrevin(const char* property, bool jehlicnate)
{
    // Summing in double keeps a long list from overflowing 32 bits on the way; the total still has
    // to fit when it is rounded at the end. An empty set gives 0.
    double sum = 0;
    // Elements that are not a TDrevina are skipped. Conifers are told apart by the stored species
    // code, so a tree with PROC_SOUS 100 stays in the group of its real species.
    for (int i = 0; i < ElementsCount(); ++i)
        if (auto* drevina = dynamic_cast<TDrevina*>(Get(i)); drevina && drevina->GetJehlicnaty() == jehlicnate)
            sum += drevina->GetPropertyLongIntByName(property);
    return Zaokrouhli(sum);
}
