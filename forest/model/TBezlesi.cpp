// The area elements without a forest stand: non-forest land, other land and other areas. Each publishes the
// values of the area element again under names with its own suffix, so grids and the exchange have a column set
// per kind; a twin reads and writes exactly its sibling's value.
#include "forest/codelists/ForestText.h"
#include "forest/model/PropertyForms.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"
#include "platform/Text.h"

namespace {

using P = TLesniPlosnyPrvek;
using N = TLesniPlosnyNeporostniPrvek;
using B = TBezlesi;
using J = TJinyPozemek;
using O = TOstatni;

// The forms every kind shares, under the kind's own names.
#define QUORDA_PLOCHA_XML(Name) forest::XmlArea<&P::GetPlochaProVymenu, &P::SetPlocha, 2>(Name)
// PLOCHA0 and VYMERA use the same getters in their XML and plain forms, whereas QUORDA_PLOCHA_XML
// reads GetPlochaProVymenu, so BZL_P_XML need not show what BZL_P shows.
#define QUORDA_PLOCHA0_XML(Name) forest::XmlArea<&P::GetPlocha0, &P::SetPlocha0, 4>(Name)
#define QUORDA_VYMERA_XML(Name) forest::XmlArea<&P::GetVymera, &P::SetVymera, 4>(Name)
#define QUORDA_PLOCHA(Name) forest::Twin<&P::GetPlocha, &P::SetPlocha>(Name)
#define QUORDA_PLOCHA0(Name) forest::Twin<&P::GetPlocha0, &P::SetPlocha0>(Name)
#define QUORDA_VYMERA(Name) forest::Twin<&P::GetVymera, &P::SetVymera>(Name)
#define QUORDA_PLOCHA_ST(Name) forest::GridNumber<&P::GetPlocha, &P::SetPlocha>(Name)
#define QUORDA_VYMERA_ST(Name) forest::GridNumber<&P::GetVymera, &P::SetVymera>(Name)
// Pastes the field into both accessor names: QUORDA_TWIN("KU_KOD_BZL", KU_KOD) publishes GetKU_KOD
// and SetKU_KOD as KU_KOD_BZL. A pair that breaks the pattern, such as GetLT with SetLT_BezZmeny,
// has to be written out.
#define QUORDA_TWIN(Name, Field) forest::Twin<&P::Get##Field, &P::Set##Field>(Name)
#define QUORDA_TWIN_N(Name, Field) forest::Twin<&N::Get##Field, &N::Set##Field>(Name)
// Takes the whole getter name, with no Get added, and offers no setter.
#define QUORDA_READ(Name, Getter) forest::TwinReadOnly<&P::Getter>(Name)

// The owner's code, kind and name are read-only here, as are their suffixed twins in the tables
// below, so an owner cannot be changed through these columns.
constexpr kernel::PropInfo kNeporostniProperties[] = {
    kernel::Property<&N::GetVYUZITI, &N::SetVYUZITI>("VYUZITI"), kernel::ReadOnly<&P::GetMAJ_KODPorostu>("MAJ_KOD"),
    kernel::ReadOnly<&P::GetMAJ_DRUHPorostu>("MAJ_DRUH"),        kernel::ReadOnly<&P::GetMAJ_NAZPorostu>("MAJ_NAZ"),
    kernel::Property<&N::GetINV_CIS, &N::SetINV_CIS>("INV_CIS"),
};

// BZL_DRUH publishes the base's VYUZITI, while BZL_VYUZ has accessors of its own in this class;
// the names are easily confused. Some columns share one value: POT_VLAST_BZL and KAT_PAR_KOD_BZL
// both write POT_VLAST, and SLT_BZL and SLT_XML both write through SetSLT, so if both are set the
// later one counts. BZL_VYUZ1 reads like BZL_VYUZ but writes through another setter, and is marked
// NotStored. LT_BZL writes through SetLT_BezZmeny, not SetLT.
constexpr kernel::PropInfo kBezlesiProperties[] = {
    kernel::Property<&B::GetBZL, &B::SetBZL>("BZL"),
    QUORDA_PLOCHA0("BZL_P0"),
    QUORDA_PLOCHA_XML("BZL_P_XML"),
    QUORDA_PLOCHA0_XML("BZL_P0_XML"),
    QUORDA_PLOCHA("BZL_P"),
    QUORDA_VYMERA("BZL_V"),
    QUORDA_VYMERA_XML("BZL_V_XML"),
    QUORDA_PLOCHA_ST("BZL_P_st"),
    QUORDA_VYMERA_ST("BZL_V_st"),
    kernel::Property<&B::GetBZL_VYUZ, &B::SetBZL_VYUZ>("BZL_VYUZ"),
    QUORDA_TWIN("BZL_MNG_REZIM", MNG_REZIM),
    kernel::Property<&B::GetBZL_VYUZ, &B::SetBZL_VYUZ1>("BZL_VYUZ1").NotStored(),
    QUORDA_TWIN_N("BZL_DRUH", VYUZITI),
    kernel::ReadOnly<&B::GetBZL_DRUH_nazev>("BZL_DRUH_nazev"),
    kernel::ReadOnly<&B::GetBZL_DRUHVPoradku>("BZL_DRUHVPoradku"),
    kernel::ReadOnly<&B::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&B::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
    kernel::ReadOnly<&B::GetOzn>("Ozn"),
    kernel::WriteOnly<&N::SetKVAL_Vypocet>("BZL_KVAL_Vypocet"),
    QUORDA_READ("MAJ_KOD_BZL", GetMAJ_KODPorostu),
    QUORDA_READ("MAJ_DRUH_BZL", GetMAJ_DRUHPorostu),
    QUORDA_READ("MAJ_NAZ_BZL", GetMAJ_NAZPorostu),
    QUORDA_TWIN("KU_KOD_BZL", KU_KOD),
    QUORDA_READ("NazevKatastru_BZL", GetNazevKatastru),
    QUORDA_READ("KU_NAZ_BZL", GetNazevKatastru),
    QUORDA_TWIN("LES_URAD_BZL", LES_URAD),
    QUORDA_READ("LES_URAD_BZL_nazev", GetLES_URAD_Nazev),
    QUORDA_TWIN("KVAL_P_BZL", KVAL_P),
    forest::CodeName<&P::GetKVAL_P, "tb_Kval_P", "Kod">("KVAL_P_BZL_nazev"),
    QUORDA_TWIN("POT_VLAST_BZL", POT_VLAST),
    QUORDA_TWIN("KAT_PAR_KOD_BZL", POT_VLAST),
    QUORDA_TWIN("SKUPPARC_BZL", SKUPPARC),
    QUORDA_TWIN_N("INV_CIS_BZL", INV_CIS),
    QUORDA_TWIN("CISLO_TEL_BZL", CISLO_TEL_Lom),
    forest::Twin<&P::GetLT, &P::SetLT_BezZmeny>("LT_BZL"),
    QUORDA_TWIN("PLT_BZL", PLT),
    forest::Twin<&P::GetSLTsNahradou, &P::SetSLT>("SLT_BZL"),
    forest::Twin<&P::GetSLTsNahradou, &P::SetSLT>("SLT_XML"),
    QUORDA_TWIN("OCHR_PRIR_BZL", OCHR_PRIR),
    QUORDA_TWIN("LVS_BZL", LVS),
};

// DRUH_POZ comes from this class and appears three times: as the property itself, as the twin
// DRUH_POZ_JP, and as the name looked up in tb_Druh_poz by its code. JP_DRUH is a different value,
// the base's VYUZITI. This table has no SLT column with the JP suffix; SLT_XML alone carries that
// value.
constexpr kernel::PropInfo kJinyPozemekProperties[] = {
    kernel::Property<&J::GetJP, &J::SetJP>("JP"),
    kernel::Property<&J::GetJP_PUPFL, &J::SetJP_PUPFL>("JP_PUPFL"),
    QUORDA_PLOCHA0("JP_P0"),
    QUORDA_PLOCHA_XML("JP_P_XML"),
    QUORDA_PLOCHA0_XML("JP_P0_XML"),
    QUORDA_PLOCHA("JP_P"),
    QUORDA_VYMERA("JP_V"),
    QUORDA_VYMERA_XML("JP_V_XML"),
    QUORDA_PLOCHA_ST("JP_P_st"),
    QUORDA_VYMERA_ST("JP_V_st"),
    kernel::Property<&J::GetJP_VYUZ, &J::SetJP_VYUZ>("JP_VYUZ"),
    QUORDA_TWIN("JP_MNG_REZIM", MNG_REZIM),
    QUORDA_TWIN_N("JP_DRUH", VYUZITI),
    kernel::ReadOnly<&J::GetJP_DRUH_nazev>("JP_DRUH_nazev"),
    kernel::ReadOnly<&J::GetJP_DRUHVPoradku>("JP_DRUHVPoradku"),
    kernel::WriteOnly<&N::SetKVAL_Vypocet>("JP_KVAL_Vypocet"),
    QUORDA_READ("MAJ_KOD_JP", GetMAJ_KODPorostu),
    QUORDA_READ("MAJ_DRUH_JP", GetMAJ_DRUHPorostu),
    QUORDA_READ("MAJ_NAZ_JP", GetMAJ_NAZPorostu),
    QUORDA_TWIN("LES_URAD_JP", LES_URAD),
    QUORDA_TWIN("KU_KOD_JP", KU_KOD),
    QUORDA_READ("KU_NAZ_JP", GetNazevKatastru),
    QUORDA_READ("NazevKatastru_JP", GetNazevKatastru),
    QUORDA_READ("LES_URAD_JP_nazev", GetLES_URAD_Nazev),
    QUORDA_TWIN("KVAL_P_JP", KVAL_P),
    forest::CodeName<&P::GetKVAL_P, "tb_Kval_P", "Kod">("KVAL_P_JP_nazev"),
    kernel::Property<&J::GetDRUH_POZ, &J::SetDRUH_POZ>("DRUH_POZ"),
    forest::Twin<&J::GetDRUH_POZ, &J::SetDRUH_POZ>("DRUH_POZ_JP"),
    forest::CodeName<&J::GetDRUH_POZ, "tb_Druh_poz", "Kod">("DRUH_POZ_JP_nazev"),
    QUORDA_TWIN("POT_VLAST_JP", POT_VLAST),
    QUORDA_TWIN("KAT_PAR_KOD_JP", POT_VLAST),
    QUORDA_TWIN("SKUPPARC_JP", SKUPPARC),
    QUORDA_TWIN_N("INV_CIS_JP", INV_CIS),
    QUORDA_TWIN("CISLO_TEL_JP", CISLO_TEL_Lom),
    QUORDA_TWIN("OCHR_PRIR_JP", OCHR_PRIR),
    QUORDA_TWIN("LVS_JP", LVS),
    kernel::ReadOnly<&J::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&J::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
    kernel::ReadOnly<&J::GetOzn>("Ozn"),
    forest::Twin<&P::GetSLTsNahradou, &P::SetSLT>("SLT_XML"),
};

// Two prefixes cover one element: OST and OP, OST_VYUZ and OP_VYUZ, OST_P and OP_P share their
// accessors, so a write under one name shows under the other. The two sets are not equal, though:
// the kind appears only as OP_DRUH, and the _st forms only as OST_P_st and OST_V_st.
constexpr kernel::PropInfo kOstatniProperties[] = {
    kernel::Property<&O::GetOST, &O::SetOST>("OST"),
    QUORDA_PLOCHA0("OST_P0"),
    QUORDA_PLOCHA_XML("OST_P_XML"),
    QUORDA_PLOCHA0_XML("OST_P0_XML"),
    QUORDA_PLOCHA("OST_P"),
    QUORDA_VYMERA("OST_V"),
    QUORDA_VYMERA_XML("OST_V_XML"),
    QUORDA_PLOCHA_ST("OST_P_st"),
    QUORDA_VYMERA_ST("OST_V_st"),
    kernel::Property<&O::GetOST_VYUZ, &O::SetOST_VYUZ>("OST_VYUZ"),
    kernel::WriteOnly<&N::SetKVAL_Vypocet>("OST_KVAL_Vypocet"),
    forest::Twin<&O::GetOST, &O::SetOST>("OP"),
    QUORDA_PLOCHA_XML("OP_P_XML"),
    QUORDA_PLOCHA0_XML("OP_P0_XML"),
    QUORDA_VYMERA_XML("OP_V_XML"),
    forest::Twin<&O::GetOST_VYUZ, &O::SetOST_VYUZ>("OP_VYUZ"),
    QUORDA_PLOCHA("OP_P"),
    QUORDA_VYMERA("OP_V"),
    QUORDA_PLOCHA0("OP_P0"),
    QUORDA_TWIN_N("OP_DRUH", VYUZITI),
    kernel::ReadOnly<&O::GetOP_DRUH_nazev>("OP_DRUH_nazev"),
    kernel::ReadOnly<&O::GetOP_DRUHVPoradku>("OP_DRUHVPoradku"),
    QUORDA_READ("MAJ_KOD_OST", GetMAJ_KODPorostu),
    QUORDA_READ("MAJ_DRUH_OST", GetMAJ_DRUHPorostu),
    QUORDA_READ("MAJ_NAZ_OST", GetMAJ_NAZPorostu),
    QUORDA_TWIN("LES_URAD_OST", LES_URAD),
    QUORDA_TWIN("KU_KOD_OST", KU_KOD),
    QUORDA_TWIN("KVAL_P_OST", KVAL_P),
    kernel::Property<&O::GetDRUH_POZ, &O::SetDRUH_POZ>("DRUH_POZ"),
    forest::Twin<&O::GetDRUH_POZ, &O::SetDRUH_POZ>("DRUH_POZ_OST"),
    QUORDA_TWIN("POT_VLAST_OST", POT_VLAST),
    QUORDA_TWIN("SKUPPARC_OST", SKUPPARC),
    QUORDA_TWIN("KAT_PAR_KOD_OST", POT_VLAST),
    QUORDA_TWIN_N("INV_CIS_OST", INV_CIS),
    QUORDA_TWIN("CISLO_TEL_OST", CISLO_TEL_Lom),
    QUORDA_TWIN("OCHR_PRIR_OST", OCHR_PRIR),
    kernel::ReadOnly<&O::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&O::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
    kernel::ReadOnly<&O::GetOzn>("Ozn"),
};

#undef QUORDA_PLOCHA_XML
#undef QUORDA_PLOCHA0_XML
#undef QUORDA_VYMERA_XML
#undef QUORDA_PLOCHA
#undef QUORDA_PLOCHA0
#undef QUORDA_VYMERA
#undef QUORDA_PLOCHA_ST
#undef QUORDA_VYMERA_ST
#undef QUORDA_TWIN
#undef QUORDA_TWIN_N
#undef QUORDA_READ

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek, kNeporostniProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek, kBezlesiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek, kJinyPozemekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek, kOstatniProperties);

// Stores the number and renames the element after it in one step: value 7 goes into the field and
// "7" is passed on for the name. The caller passes the member itself by reference; assigning it
// directly would skip the renaming.
void TLesniPlosnyNeporostniPrvek::NastavCislo(std::int32_t& field, std::int32_t value)
{
    field = value;
    forest::PrejmenujPodleOznaceni(*this, std::to_string(value));
}

// No separator is added, so any space or sign between the parts has to be in the label, which must
// not be null. With the stand mark "12A", the label "/" and the number 101 the result is
// "12A/101".
std::string TLesniPlosnyNeporostniPrvek::Oznaceni(const char* label, std::int32_t number)
{
    return KratceOznaceniPorostu() + label + std::to_string(number);
}

std::string TLesniPlosnyNeporostniPrvek::NazevDruhu(const char* table)
{
    // The kind code is trimmed for the look-up, so " 5 " is searched as "5"; the field itself is
    // not rewritten.
    return forest::CodeNameText(*this, table, "Kod", std::string(platform::Trim(m_vyuziti, platform::kAnySpace)));
}

bool TLesniPlosnyNeporostniPrvek::DruhVPoradku(const char* table)
{
    const std::string name = NazevDruhu(table);
    // A leading asterisk in the name marks a kind that is not in order. An empty name passes, and
    // has to be tested first because front() needs at least one character.
    return name.empty() || name.front() != '*';
}

void TBezlesi::VytvorVlastnosti()
{
    // The names are plain strings that must match the property table letter for letter; nothing
    // checks them at build time.
    VytvorVlastnostiZ({"BZL", "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL", "BZL_P_st", "BZL_V_st",
                       "KVAL_P_BZL", "BZL_VYUZ", "BZL_DRUH", "POT_VLAST_BZL", "SKUPPARC_BZL", "INV_CIS_BZL", "LT_BZL",
                       "SLT_BZL", "PLT_BZL", "LVS_BZL"});
    DoplnVlastnostiOchrany();
}

void TJinyPozemek::VytvorVlastnosti()
{
    // Differs from the non-forest list by having DRUH_POZ_JP and lacking the LT, SLT and PLT
    // columns.
    VytvorVlastnostiZ({"JP", "MAJ_KOD_JP", "MAJ_DRUH_JP", "KU_KOD_JP", "LES_URAD_JP", "JP_P_st", "JP_V_st", "KVAL_P_JP",
                       "JP_VYUZ", "JP_DRUH", "POT_VLAST_JP", "SKUPPARC_JP", "DRUH_POZ_JP", "INV_CIS_JP", "LVS_JP"});
    DoplnVlastnostiOchrany();
}

void TOstatni::VytvorVlastnosti()
{
    // The kind goes in as OP_DRUH, since the table has no OST_DRUH; the other names carry OST.
    // There is no LVS column either, as this class publishes none with its suffix.
    VytvorVlastnostiZ({"OST", "MAJ_KOD_OST", "MAJ_DRUH_OST", "KU_KOD_OST", "LES_URAD_OST", "OST_P_st", "OST_V_st",
                       "KVAL_P_OST", "OST_VYUZ", "POT_VLAST_OST", "SKUPPARC_OST", "DRUH_POZ_OST", "OP_DRUH",
                       "INV_CIS_OST"});
    DoplnVlastnostiOchrany();
}
