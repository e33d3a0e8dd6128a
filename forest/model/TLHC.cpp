/*
 * Publishes the fields of the forest-unit header by name, converts some of them for the XML
 * exchange and leads callers to the current element at a chosen level of the unit's tree. Past the
 * first level, each walk asks the method one level up and then looks in that element's child set,
 * so a nil from above passes straight down to the caller. The exported values depend on state set
 * beforehand: the unit code on the header's own m_exportProTrumo, the two cuts on the program-wide
 * exportXMLBezi switch. Reading them before those are set gives other numbers.
 */
#include "forest/model/TLHC.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/XmlValues.h"
#include "kernel/CzechCollation.h"
#include "forest/codelists/ForestEnvironment.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Ties a published name to a getter and setter pair by token pasting, so the published name may
// differ from the accessor's. That is what lets one field appear under two names below.
#define QUORDA_TLHC_PROP(Name, Published) kernel::Property<&TLHC::Get##Name, &TLHC::Set##Name>(Published)

// The LHP_ and LHO_ spellings of a field share one pair of accessors and thus one member: a write
// through either name shows under both, and when both are written the later one wins. The _XML
// entries are marked NotStored because they are other views of members that already have a plain
// entry here.
constexpr kernel::PropInfo kLhcProperties[] = {
    QUORDA_TLHC_PROP(LHC_KOD, "LHC_KOD"),
    QUORDA_TLHC_PROP(LHC_KOD_ID, "LHC_KOD_ID"),
    QUORDA_TLHC_PROP(LHC_NAZ, "LHC_NAZ"),
    QUORDA_TLHC_PROP(LHP_OD, "LHP_OD"),
    QUORDA_TLHC_PROP(LHP_OD, "LHO_OD"),
    QUORDA_TLHC_PROP(LHP_DO, "LHP_DO"),
    QUORDA_TLHC_PROP(LHP_DO, "LHO_DO"),
    QUORDA_TLHC_PROP(PUVOD_DAT, "PUVOD_DAT"),
    QUORDA_TLHC_PROP(UHUL_KOD, "UHUL_KOD"),
    QUORDA_TLHC_PROP(ETAT_TO, "ETAT_TO"),
    QUORDA_TLHC_PROP(ETAT_TV, "ETAT_TV"),
    QUORDA_TLHC_PROP(ETAT, "ETAT"),
    QUORDA_TLHC_PROP(LHP_RUR, "LHP_RUR"),
    QUORDA_TLHC_PROP(LHP_RUR, "LHO_RUR"),
    QUORDA_TLHC_PROP(ETAT_TVYB, "ETAT_TVYB"),
    QUORDA_TLHC_PROP(LHP_Z_OD, "LHP_Z_OD"),
    QUORDA_TLHC_PROP(LHP_Z_OD, "LHO_Z_OD"),
    QUORDA_TLHC_PROP(LHP_Z_DO, "LHP_Z_DO"),
    QUORDA_TLHC_PROP(LHP_Z_DO, "LHO_Z_DO"),
    QUORDA_TLHC_PROP(LHP_Z_RUR, "LHP_Z_RUR"),
    QUORDA_TLHC_PROP(LHP_Z_RUR, "LHO_Z_RUR"),
    QUORDA_TLHC_PROP(TEZ_PROC, "TEZ_PROC"),
    QUORDA_TLHC_PROP(NOR_PAS, "NOR_PAS"),
    QUORDA_TLHC_PROP(LHC_PN_PRO, "LHC_PN_PRO"),
    QUORDA_TLHC_PROP(LHC_IND, "LHC_IND"),
    QUORDA_TLHC_PROP(LHC_IND_TV, "LHC_IND_TV"),
    QUORDA_TLHC_PROP(LHC_IND_TO, "LHC_IND_TO"),
    QUORDA_TLHC_PROP(LHC_MAX, "LHC_MAX"),
    QUORDA_TLHC_PROP(LHP_LIC, "LHP_LIC"),
    QUORDA_TLHC_PROP(LHP_LIC, "LHO_LIC"),
    QUORDA_TLHC_PROP(LHP_Z_LIC, "LHP_Z_LIC"),
    QUORDA_TLHC_PROP(LHP_Z_LIC, "LHO_Z_LIC"),
    QUORDA_TLHC_PROP(MVYCH_DO40, "MVYCH_DO40"),
    QUORDA_TLHC_PROP(VYCH_DO40, "VYCH_DO40"),
    QUORDA_TLHC_PROP(LHP_NEZDAR, "LHP_NEZDAR"),
    QUORDA_TLHC_PROP(LHP_NEZDAR, "LHO_NEZDAR"),
    QUORDA_TLHC_PROP(KU_DATUM, "KU_DATUM"),
    QUORDA_TLHC_PROP(VerzeProPark1, "VerzeProPark1"),
    QUORDA_TLHC_PROP(VerzeProSkolniPodnik, "VerzeProSkolniPodnik"),
    QUORDA_TLHC_PROP(VerzeProPark2, "VerzeProPark2"),
    QUORDA_TLHC_PROP(VerzeProPark3, "VerzeProPark3"),
    QUORDA_TLHC_PROP(LHO, "LHO"),
    QUORDA_TLHC_PROP(ExportProTrumo, "ExportProTrumo"),
    QUORDA_TLHC_PROP(LHC_KOD_XML, "LHC_KOD_XML").NotStored(),
    QUORDA_TLHC_PROP(ETAT_TO_XML, "ETAT_TO_XML").NotStored(),
    QUORDA_TLHC_PROP(ETAT_TV_XML, "ETAT_TV_XML").NotStored(),
    QUORDA_TLHC_PROP(MVYCH_DO40_XML, "MVYCH_DO40_XML").NotStored(),
    QUORDA_TLHC_PROP(VYCH_DO40_XML, "VYCH_DO40_XML").NotStored(),
};

#undef QUORDA_TLHC_PROP

std::string DvaDesetinnaMista(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    for (char& c : result)
        if (c == ',')
            c = '.';
    return result;
}

/**
 * The value of `resultField` in the row of the program's code table whose `keyField` holds `code`; raises when the
 * table cannot be opened, the row is missing or the value is no number.
 */
std::int32_t PrelozKod(const std::string& tableName, const char* keyField, const char* resultField, std::int32_t code)
{
    platform::db::Table table;
    table.SetTableName(forest::SouborVAdresari(forest::AdresarCiselniku(), tableName));
    table.SetReadOnly(true);
    table.Open();
    std::string value;
    forest::HodnotaZTabulky(&table, keyField, std::to_string(code), resultField, false, value);
    table.Close();
    // Blanks are removed before the check, so a padded code passes. An empty value is refused here
    // with the text that was found, before std::stoi sees it.
    const std::string digits = forest::BezMezer(value);
    if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string::npos)
        throw std::runtime_error("not a code: " + value);
    // A number too large for int makes std::stoi throw std::out_of_range. That derives from
    // std::exception, so GetLHC_KOD_XML handles it like a missing row.
    return std::stoi(digits);
}

// The current element of a set, created when there is none; nil past a level that has no element.
template <class T> T* Vzdy(TLesniMnozina* set)
{
    // A nil set gives nil, and so does an element of a class other than T, because of the
    // dynamic_cast. Callers must test the result even on the creating walks.
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekVzdy()) : nullptr;
}

template <class T> T* VzdyN(TLesniMnozina* set)
{
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekVzdyN()) : nullptr;
}

template <class T> T* KdyzJe(TLesniMnozina* set)
{
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekKdyzJe()) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHC, TLesniSlozenyPrvek, kLhcProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLHCMoje, TLHC);

// The values set here repeat the member initialisers in the class, so a changed default has to be
// changed in both places.
void TLHC::Create()
{
    TLesniSlozenyPrvek::Create();
    m_zpusobMzd = TZpusobVyplneniPovinnehoMZD::Zpusob2;
    m_exportProTrumo = false;
}

void TLHC::SetLHO(const std::string& value)
{
    // " a " gives "A", while "ano" and an empty text give "N". Until the first write the member is
    // empty, which is neither of the two.
    m_lho = kernel::UpperCase(forest::BezMezer(value)) == "A" ? "A" : "N";
}

// Opens and searches a code table on each read that needs translating, so it costs more than a
// plain getter and can report missing data to the user.
std::int32_t TLHC::GetLHC_KOD_XML()
{
    // The size of the code tells which numbering it is in: six digits or more against five or
    // fewer. With the export switch on, 123456 is translated and 12345 is returned as it stands;
    // with it off, 12345 is translated and 123456 is returned as it stands.
    const bool doTrumo = m_exportProTrumo && m_lhcKod > 99999;
    const bool zTrumo = !m_exportProTrumo && m_lhcKod < 100000;
    if (!doTrumo && !zTrumo)
        return m_lhcKod;
    const char* tabulka = doTrumo ? "LHC_Trumo.DB" : "LHC_SSL_Trumo.DB";
    try
    {
        // The two directions read different tables with the key and result fields swapped, so the
        // table name and the field order must be changed together.
        return doTrumo ? PrelozKod(tabulka, "LHC_KOD", "LHC_KOD_Trumo", m_lhcKod)
                       : PrelozKod(tabulka, "LHC_KOD_Trumo", "LHC_KOD", m_lhcKod);
    }
    catch (const std::exception&)
    {
        // Every export of the unit asks again; the user needs to hear it once.
        forest::ReportMissingData("V tabulce \"" + forest::SouborVAdresari(forest::AdresarCiselniku(), tabulka) +
                                  "\" není uveden LHC_KOD a LHC_KOD_Trumo exportovaného LHC " +
                                  std::to_string(m_lhcKod) + ". V XML bude uveden LHC_KOD pro státní správu.");
    }
    // Reached after a failed translation, so an export goes on with the stored code instead of
    // stopping.
    return m_lhcKod;
}

// Works as a pair with GetETAT_TV_XML: LHC_IND_TV moves from one cut to the other and LHC_IND
// comes off the total. With ETAT_TO 1000, ETAT_TV 500, LHC_IND 100 and LHC_IND_TV 30, the export
// gives 930 and 470, which is 1500 less 100. The setters store the value unadjusted, so during an
// export a written value need not read back the same.
std::int32_t TLHC::GetETAT_TO_XML() const
{
    return forest::Prepinace().exportXMLBezi ? m_etatTo + m_lhcIndTv - m_lhcInd : m_etatTo;
}

std::int32_t TLHC::GetETAT_TV_XML() const
{
    return forest::Prepinace().exportXMLBezi ? m_etatTv - m_lhcIndTv : m_etatTv;
}

// The text carries two decimals, so writing it back through the setter drops any finer part of the
// stored double.
std::string TLHC::GetMVYCH_DO40_XML() const
{
    return DvaDesetinnaMista(m_mvychDo40);
}

void TLHC::SetMVYCH_DO40_XML(const std::string& text)
{
    m_mvychDo40 = forest::RealneZXML(text);
}

std::string TLHC::GetVYCH_DO40_XML() const
{
    return DvaDesetinnaMista(m_vychDo40);
}

void TLHC::SetVYCH_DO40_XML(const std::string& text)
{
    m_vychDo40 = forest::RealneZXML(text);
}

// TLesniCelek calls this when it sets up the kRur97 and kLHP160 sources. For kRur98 it does not,
// since there the switches arrive with the header data and clearing them afterwards would lose
// them.
void TLHC::SmazVerze()
{
    m_verzeProPark1 = m_verzeProSkolniPodnik = m_verzeProPark2 = m_verzeProPark3 = false;
}

TOddeleniMN* TLHC::GetOddeleniMN()
{
    if (TOddeleniMN* set = forest::NajdiMnozinu(*this, m_oddeleni))
        return set;
    TOddeleniMN* set = forest::ZajistiMnozinu(*this, m_oddeleni);
    // Set once, when the set is made; later calls return above. TLesniCelek::PrijmiOddeleni adds
    // each loaded compartment to this set and relies on the limit to let go of the one before.
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

TOddeleni* TLHC::GetOddeleni()
{
    return GetOddeleniMN()->GetOddeleni();
}

// Unlike GetOddeleniMN, this creates nothing on demand, so the caller has to expect nil.
TRadekLHEvidenceMN* TLHC::GetRadekLHEvidenceMN() const
{
    return m_evidence.Get();
}

void TLHC::SetRadekLHEvidenceMN(TRadekLHEvidenceMN* record)
{
    m_evidence = record;
}

// --- Creating on the way ---

TOddeleni* TLHC::AktualniOddeleniVzdy()
{
    // Every creating walk starts here, so a call for a deep element can add a whole chain of new
    // ones, beginning with the compartment. Use the KdyzJe walks where a mere look must not change
    // the tree.
    return Vzdy<TOddeleni>(GetOddeleniMN());
}

TDilec* TLHC::AktualniDilecVzdy()
{
    TOddeleni* odd = AktualniOddeleniVzdy();
    return odd ? Vzdy<TDilec>(odd->GetDilecMN()) : nullptr;
}

TPorost* TLHC::AktualniPorostVzdy()
{
    TDilec* dilec = AktualniDilecVzdy();
    return dilec ? Vzdy<TPorost>(dilec->GetPorostMN()) : nullptr;
}

TZvlSt* TLHC::AktualniZvlStVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TZvlSt>(porost->GetZvlStMN()) : nullptr;
}

TPorostniSkupina* TLHC::AktualniSkupinaVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TPorostniSkupina>(porost->GetPorostniSkupinaMN()) : nullptr;
}

TBezlesi* TLHC::AktualniBezlesiVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TBezlesi>(porost->GetBezlesiMN()) : nullptr;
}

TJinyPozemek* TLHC::AktualniJinyPozemekVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TJinyPozemek>(porost->GetJinyPozemekMN()) : nullptr;
}

TOstatni* TLHC::AktualniOstatniVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TOstatni>(porost->GetOstatniMN()) : nullptr;
}

TEtaz* TLHC::AktualniEtazVzdy()
{
    TPorostniSkupina* skupina = AktualniSkupinaVzdy();
    return skupina ? Vzdy<TEtaz>(skupina->GetEtazMN()) : nullptr;
}

// Takes the record from the storey's own set, not from the unit-wide one that GetRadekLHEvidenceMN
// returns.
TRadekLHEvidence* TLHC::AktualniRadekLHEvidenceVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TRadekLHEvidence>(etaz->GetRadekLHEvidenceMN()) : nullptr;
}

TDrevina* TLHC::AktualniDrevinaVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

// The N rule applies to the last step alone. The storey is still reached through the current
// elements, as in AktualniDrevinaVzdy.
TDrevina* TLHC::AktualniDrevinaVzdyN()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? VzdyN<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniVzdyN()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? VzdyN<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

// Damage hangs below a species, so asking for it can also create the species and everything above
// it.
TPoskozeni* TLHC::AktualniPoskozeniVzdy()
{
    TDrevina* drevina = AktualniDrevinaVzdy();
    return drevina ? Vzdy<TPoskozeni>(drevina->GetPoskozeniMN()) : nullptr;
}

// --- Creating nothing ---

TOddeleni* TLHC::AktualniOddeleniKdyzJe()
{
    // GetOddeleniMN still makes the empty compartment set if there is none; it is the elements
    // that are left uncreated.
    return KdyzJe<TOddeleni>(GetOddeleniMN());
}

TDilec* TLHC::AktualniDilecKdyzJe()
{
    TOddeleni* odd = AktualniOddeleniKdyzJe();
    return odd ? KdyzJe<TDilec>(odd->GetDilecMN()) : nullptr;
}

TPorost* TLHC::AktualniPorostKdyzJe()
{
    TDilec* dilec = AktualniDilecKdyzJe();
    return dilec ? KdyzJe<TPorost>(dilec->GetPorostMN()) : nullptr;
}

TPorostniSkupina* TLHC::AktualniSkupinaKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TPorostniSkupina>(porost->GetPorostniSkupinaMN()) : nullptr;
}

TEtaz* TLHC::AktualniEtazKdyzJe()
{
    TPorostniSkupina* skupina = AktualniSkupinaKdyzJe();
    return skupina ? KdyzJe<TEtaz>(skupina->GetEtazMN()) : nullptr;
}

TDrevina* TLHC::AktualniDrevinaKdyzJe()
{
    TEtaz* etaz = AktualniEtazKdyzJe();
    return etaz ? KdyzJe<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

// Nil can mean a gap at any level from the compartment down, not just a species without damage.
TPoskozeni* TLHC::AktualniPoskozeniKdyzJe()
{
    TDrevina* drevina = AktualniDrevinaKdyzJe();
    return drevina ? KdyzJe<TPoskozeni>(drevina->GetPoskozeniMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniKdyzJe()
{
    TEtaz* etaz = AktualniEtazKdyzJe();
    return etaz ? KdyzJe<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

// Branches off at the stand, as do the two walks below, so it works without a current group or
// storey.
TBezlesi* TLHC::AktualniBezlesiKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TBezlesi>(porost->GetBezlesiMN()) : nullptr;
}

TJinyPozemek* TLHC::AktualniJinyPozemekKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TJinyPozemek>(porost->GetJinyPozemekMN()) : nullptr;
}

TOstatni* TLHC::AktualniOstatniKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TOstatni>(porost->GetOstatniMN()) : nullptr;
}
