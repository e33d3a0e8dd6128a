#include "exchange/forestplan/TImportStandardPP_FST.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <unordered_map>

namespace {

using I = TImportStandardPP_FST;
constexpr kernel::PropInfo kImportProperties[] = {
    kernel::Property<&I::GetPUVOD_DAT_PP, &I::SetPUVOD_DAT_PP>("PUVOD_DAT_PP"),
    kernel::Property<&I::GetOddelovac, &I::SetOddelovac>("Oddelovac"),
    kernel::Property<&I::GetJmenoTextFile, &I::SetJmenoTextFile>("JmenoTextFile"),
    kernel::Property<&I::GetNastavuj, &I::SetNastavuj>("Nastavuj"),
    kernel::Property<&I::GetNevytvaretNoveOddeleni, &I::SetNevytvaretNoveOddeleni>("NevytvaretNoveOddeleni"),
};

enum class Cil
{
    Hlavicka,
    Porost,
    Skupina,
    Etaz,
    Drevina,
    Bezlesi,
    JinyPozemek,
    DleSouboru,
};

enum class Prevod
{
    Text,
    Cele,
    Cislice,
    Cislo,
    Realne,
    BezMezer,
};

struct Pravidlo
{
    Cil cil;
    const char* vlastnost;
    Prevod prevod;
};

/// The header columns of the first pass.
const std::unordered_map<std::string_view, Pravidlo>& PravidlaHlavicky()
{
    static const std::unordered_map<std::string_view, Pravidlo> rules = {
        {"LHC_NAZ", {Cil::Hlavicka, "LHC_NAZ", Prevod::Text}},
        {"LHP_OD", {Cil::Hlavicka, "LHP_OD", Prevod::Text}},
        {"LHP_DO", {Cil::Hlavicka, "LHP_DO", Prevod::Text}},
        {"ETAT_TV", {Cil::Hlavicka, "ETAT_TV", Prevod::Cislo}},
        {"ETAT_TO", {Cil::Hlavicka, "ETAT_TO", Prevod::Cislo}},
        {"ETAT_TVYB", {Cil::Hlavicka, "ETAT_TVYB", Prevod::Cislo}},
        {"LHP_Z_OD", {Cil::Hlavicka, "LHP_Z_OD", Prevod::Text}},
        {"LHP_Z_DO", {Cil::Hlavicka, "LHP_Z_DO", Prevod::Text}},
        {"LHP_Z_RUR", {Cil::Hlavicka, "LHP_Z_RUR", Prevod::Text}},
        {"LHP_RUR", {Cil::Hlavicka, "LHP_RUR", Prevod::Text}},
        {"TEZ_PROC", {Cil::Hlavicka, "TEZ_PROC", Prevod::Cele}},
        {"NOR_PAS", {Cil::Hlavicka, "NOR_PAS", Prevod::Cele}},
        {"LHC_PN_PRO", {Cil::Hlavicka, "LHC_PN_PRO", Prevod::Cele}},
        {"LHC_IND", {Cil::Hlavicka, "LHC_IND", Prevod::Cele}},
        {"LHC_MAX", {Cil::Hlavicka, "LHC_MAX", Prevod::Cele}},
        {"LHP_LIC", {Cil::Hlavicka, "LHP_LIC", Prevod::Text}},
        {"LHP_Z_LIC", {Cil::Hlavicka, "LHP_Z_LIC", Prevod::Text}},
        {"MVYCH_DO40", {Cil::Hlavicka, "MVYCH_DO40", Prevod::Realne}},
    };
    return rules;
}

/// The attribute columns of the second pass that write one property of one element.
const std::unordered_map<std::string_view, Pravidlo>& PravidlaAtributu()
{
    static const std::unordered_map<std::string_view, Pravidlo> rules = {
        {"SDR_POR", {Cil::Porost, "SDR_POR", Prevod::Text}},
        {"KAT_SPEC", {Cil::Porost, "KAT_SPEC", Prevod::Cele}},
        {"PAS_OHR", {Cil::Porost, "PAS_OHR", Prevod::Text}},
        {"LES_OBL", {Cil::Porost, "LES_OBL", Prevod::Text}},
        {"ZVL_STATUT", {Cil::Porost, "ZVL_STATUT", Prevod::Text}},
        {"OLH", {Cil::Porost, "OLH_98n", Prevod::Text}},
        {"PSK_P0", {Cil::Skupina, "PSK_P0", Prevod::Realne}},
        {"PSK_P", {Cil::Skupina, "PSK_P", Prevod::Realne}},
        {"PSK_V", {Cil::Skupina, "PSK_V", Prevod::Realne}},
        {"KVAL_P", {Cil::DleSouboru, "KVAL_P", Prevod::Cislice}},
        {"KAT_PAR_KOD", {Cil::DleSouboru, "KAT_PAR_KOD", Prevod::Cele}},
        {"KU_KOD", {Cil::DleSouboru, "KU_KOD", Prevod::Cele}},
        {"LES_URAD", {Cil::DleSouboru, "LES_URAD", Prevod::Cele}},
        {"SLT", {Cil::Skupina, "SLT", Prevod::Text}},
        {"LT", {Cil::Skupina, "LT", Prevod::Text}},
        {"TER_TYP", {Cil::Skupina, "TER_TYP", Prevod::Text}},
        {"PRIB_VZD", {Cil::Skupina, "PRIB_VZD", Prevod::Cele}},
        {"HOSP_ZP", {Cil::Skupina, "HOSP_ZP", Prevod::Cele}},
        {"DAN", {Cil::Skupina, "DAN", Prevod::Text}},
        {"PSK_TEXT", {Cil::Skupina, "PSK_TEXT", Prevod::Text}},
        {"BZL_P0", {Cil::Bezlesi, "BZL_P0", Prevod::Realne}},
        {"BZL_P", {Cil::Bezlesi, "BZL_P", Prevod::Realne}},
        {"BZL_V", {Cil::Bezlesi, "BZL_V", Prevod::Realne}},
        {"BZL_VYUZ", {Cil::Bezlesi, "BZL_VYUZ", Prevod::Text}},
        {"BZL_DRUH", {Cil::Bezlesi, "BZL_DRUH", Prevod::Text}},
        {"JP_PUPFL", {Cil::JinyPozemek, "JP_PUPFL", Prevod::Text}},
        {"JP_P0", {Cil::JinyPozemek, "JP_P0", Prevod::Realne}},
        {"JP_P", {Cil::JinyPozemek, "JP_P", Prevod::Realne}},
        {"JP_V", {Cil::JinyPozemek, "JP_V", Prevod::Realne}},
        {"JP_VYUZ", {Cil::JinyPozemek, "JP_VYUZ", Prevod::Text}},
        {"JP_DRUH", {Cil::JinyPozemek, "JP_DRUH", Prevod::Text}},
        {"ETAZ_PS", {Cil::Etaz, "ETAZ_PS", Prevod::Realne}},
        {"ETAZ_PP", {Cil::Etaz, "ETAZ_PP", Prevod::Realne}},
        {"HS", {Cil::Etaz, "HS", Prevod::Cele}},
        {"OBMYTI", {Cil::Etaz, "OBMYTI", Prevod::Cele}},
        {"OBN_DOBA", {Cil::Etaz, "OBN_DOBA", Prevod::Cele}},
        {"POC_OBNOVY", {Cil::Etaz, "POC_OBNOVY", Prevod::Cele}},
        {"MZD", {Cil::Etaz, "MZDs", Prevod::BezMezer}},
        {"VEK", {Cil::Etaz, "VEK", Prevod::Cele}},
        {"ZAKM", {Cil::Etaz, "ZAKM", Prevod::Cele}},
        {"M_Z_ZASOBY", {Cil::Etaz, "M_Z_ZASOBY", Prevod::Cele}},
        {"M_TEZ_PROC", {Cil::Etaz, "M_TEZ_PROC", Prevod::Cele}},
        {"ODVOZ_TEZ", {Cil::Etaz, "ODVOZ_TEZ", Prevod::Text}},
        {"HOSP_TV", {Cil::Etaz, "HOSP_TV", Prevod::Text}},
        {"PRO_P", {Cil::Etaz, "PRO_P", Prevod::Realne}},
        {"PRO_NAL", {Cil::Etaz, "PRO_NAL", Prevod::Text}},
        {"PRO_POC", {Cil::Etaz, "PRO_POC", Prevod::Cislice}},
        {"TV_P", {Cil::Etaz, "TV_P", Prevod::Realne}},
        {"TV_NAL", {Cil::Etaz, "TV_NAL", Prevod::Text}},
        {"TV_POC", {Cil::Etaz, "TV_POC", Prevod::Cislice}},
        {"TO_P", {Cil::Etaz, "TO_P", Prevod::Realne}},
        {"TO_NAL", {Cil::Etaz, "TO_NAL", Prevod::Text}},
        {"TO_DUVOD", {Cil::Etaz, "TO_DUVOD", Prevod::Text}},
        {"TO_ZPUSOB", {Cil::Etaz, "TO_ZPUSOB", Prevod::Text}},
        {"TVYB_P", {Cil::Etaz, "TVYB_P", Prevod::Realne}},
        {"TVYB_NAL", {Cil::Etaz, "TVYB_NAL", Prevod::Text}},
        {"DR_PUVOD", {Cil::Drevina, "DR_PUVOD", Prevod::Text}},
        {"ZAST", {Cil::Drevina, "ZAST", Prevod::Cislice}},
        {"VYSKA", {Cil::Drevina, "VYSKA", Prevod::Cislice}},
        {"TLOUSTKA", {Cil::Drevina, "TLOUSTKA", Prevod::Cislice}},
        {"BON_A", {Cil::Drevina, "BON_A", Prevod::Cele}},
        {"BON_R", {Cil::Drevina, "BON_R", Prevod::Cele}},
        {"PROC_SOUS", {Cil::Drevina, "PROC_SOUS", Prevod::Cislice}},
        {"GEN_KLAS", {Cil::Drevina, "GEN_KLAS", Prevod::Text}},
        {"VYB_STR", {Cil::Drevina, "VYB_STR", Prevod::Text}},
        {"DR_ZAS_TAB", {Cil::Drevina, "ZAS_TAB_HA", Prevod::Cele}},
        {"DR_ZAS_HA", {Cil::Drevina, "DR_ZAS_HA", Prevod::Cele}},
        {"DR_ZAS_CEL", {Cil::Drevina, "DR_ZAS_CEL", Prevod::Cele}},
        {"IMISE", {Cil::Drevina, "IMISE", Prevod::Text}},
        {"DR_KVAL", {Cil::Drevina, "DR_KVAL", Prevod::Text}},
        {"DR_TV", {Cil::Drevina, "DR_TV", Prevod::Cislice}},
        {"DR_TO", {Cil::Drevina, "DR_TO", Prevod::Cislice}},
        {"DR_TVYB", {Cil::Drevina, "DR_TVYB", Prevod::Cele}},
    };
    return rules;
}

std::string Realne(const std::string& value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", forest::TextNaRealne(value));
    return text;
}

void Zapis(TElement* element, const char* property, const std::string& text)
{
    if (element)
        SetPropStringByName(element, property, text);
}

std::string Cti(TElement* element, const char* property)
{
    return element ? GetPropStringByName(element, property) : std::string();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TImportStandardPP_FST, TRecursor, kImportProperties);

void TImportStandardPP_FST::DoIt()
{
    if (!m_ctenar)
    {
        TRecursor::DoIt();
        return;
    }
    for (const auto& [column, value] : m_ctenar->Radek())
        Uplatni(column, value);
}

bool TImportStandardPP_FST::QGoInside(TElement*)
{
    return true;
}

bool TImportStandardPP_FST::QProcessBefore(TElement*)
{
    return true;
}

void TImportStandardPP_FST::Process(TElement* element)
{
    if (auto* item = dynamic_cast<TStringElement*>(element))
    {
        std::string column = item->GetName();
        for (char& c : column)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Uplatni(column, item->GetValue());
    }
}

std::int32_t TImportStandardPP_FST::Cele(const std::string& column, const std::string& value) const
{
    const std::string text = forest::BezMezerNeboNula(value);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        return number;
    const std::string row = m_ctenar ? std::to_string(m_ctenar->CisloNactenehoRadku()) : std::string("?");
    throw platform::Exception("V souboru " + m_jmenoSouboru + " na řádku " + row + " ve sloupci " + column +
                              " není celé číslo: \"" + value + "\"");
}

void TImportStandardPP_FST::Uplatni(const std::string& column, const std::string& value)
{
    if (!m_unit)
        return;
    if (m_nastavuj)
    {
        if (!HlavickovySloupec(column, value))
            KlicovySloupec(column, value);
    }
    else
        AtributovySloupec(column, value);
}

bool TImportStandardPP_FST::HlavickovySloupec(const std::string& column, const std::string& value)
{
    TLHC* header = m_unit->GetLHC();
    if (column == "LHC_KOD")
    {
        Zapis(header, "LHC_KOD", std::to_string(forest::TextNaCele(forest::BezMezerNeboNula(value))));
        Zapis(header, "PUVOD_DAT", m_puvodDat);
        return true;
    }
    const auto& rules = PravidlaHlavicky();
    const auto found = rules.find(column);
    if (found == rules.end())
        return false;
    const Pravidlo& rule = found->second;
    switch (rule.prevod)
    {
    case Prevod::Cislo:
        Zapis(header, rule.vlastnost, std::to_string(forest::TextNaCele(forest::BezMezerNeboNula(value))));
        break;
    case Prevod::Cele:
        Zapis(header, rule.vlastnost, std::to_string(Cele(column, value)));
        break;
    case Prevod::Realne:
        Zapis(header, rule.vlastnost, Realne(value));
        break;
    default:
        Zapis(header, rule.vlastnost, value);
        break;
    }
    return true;
}

void TImportStandardPP_FST::KlicovySloupec(const std::string& column, const std::string& value)
{
    TLHC* header = m_unit->GetLHC();
    if (column == "ODD")
    {
        const std::int32_t number = Cele(column, value);
        TOddeleniMN* set = header->GetOddeleniMN();
        if (!m_nevytvaretNoveOddeleni)
        {
            const std::string name = std::to_string(number);
            if (set->GetJmenoAktualnihoPrvku() != name)
                set->SetNovyPrvek(name);
        }
        if (auto* compartment = dynamic_cast<TOddeleni*>(set->GetAktualniPrvek()))
            compartment->SetODD(number);
    }
    else if (column == "DIL")
    {
        TDilecMN* set = header->AktualniOddeleniVzdy()->GetDilecMN();
        set->SetNovyNeboAktualniPrvek(value);
        Zapis(set->GetAktualniPrvek(), "DIL", value);
    }
    else if (column == "POR")
    {
        TPorostMN* set = header->AktualniDilecVzdy()->GetPorostMN();
        set->SetNovyNeboAktualniPrvek(value);
        Zapis(set->GetAktualniPrvek(), "POR", value);
    }
    else if (column == "PSK")
    {
        const std::string designation = forest::UpravOznaceniCesty(value);
        TPorostniSkupinaMN* set = header->AktualniPorostVzdy()->GetPorostniSkupinaMN();
        set->SetNovyNeboAktualniPrvek(designation);
        Zapis(set->GetAktualniPrvek(), "PSK", designation);
    }
    else if (column == "ETAZ")
    {
        TEtazMN* set = header->AktualniSkupinaVzdy()->GetEtazMN();
        set->SetNovyNeboAktualniPrvek(value);
        Zapis(set->GetAktualniPrvek(), "ETAZ", value);
    }
    else if (column == "BZL")
    {
        const std::int32_t number = Cele(column, value);
        TBezlesiMN* set = header->AktualniPorostVzdy()->GetBezlesiMN();
        set->SetNovyPrvekVzdy(value);
        Zapis(set->GetAktualniPrvek(), "BZL", std::to_string(number));
    }
    else if (column == "JP")
    {
        const std::int32_t number = Cele(column, value);
        TPorost* stand = header->AktualniPorostVzdy();
        if (Cti(stand, "POR").empty())
            Zapis(stand, "POR", "-");
        if (TDilec* subCompartment = header->AktualniDilecVzdy(); Cti(subCompartment, "DIL").empty())
            Zapis(subCompartment, "DIL", "-");
        TJinyPozemekMN* set = stand->GetJinyPozemekMN();
        set->SetNovyPrvekVzdy(value);
        Zapis(set->GetAktualniPrvek(), "JP", std::to_string(number));
    }
    else if (column == "DR_ZKR")
    {
        TDrevinaMN* set = header->AktualniEtazVzdy()->GetDrevinaMN();
        if (value.empty())
        {
            // A row without a species writes none of the species columns.
            set->SetAktualniPrvek(nullptr);
            return;
        }
        set->SetNovyPrvekVzdy(value);
        Zapis(set->GetAktualniPrvek(), "DR_ZKR", value);
    }
}

TElement* TImportStandardPP_FST::DleSouboru()
{
    TLHC* header = m_unit->GetLHC();
    if (m_jmenoSouboru == "JP.FST")
        return header->AktualniJinyPozemekVzdy();
    if (m_jmenoSouboru == "PP.FST" || m_jmenoSouboru == "PSK.FST")
        return header->AktualniSkupinaVzdy();
    if (m_jmenoSouboru == "BZL.FST")
        return header->AktualniBezlesiVzdy();
    return nullptr;
}

void TImportStandardPP_FST::AtributovySloupec(const std::string& column, const std::string& value)
{
    TLHC* header = m_unit->GetLHC();
    const auto& rules = PravidlaAtributu();
    if (const auto found = rules.find(column); found != rules.end())
    {
        const Pravidlo& rule = found->second;
        TElement* target = nullptr;
        switch (rule.cil)
        {
        case Cil::Porost:
            target = header->AktualniPorostVzdy();
            break;
        case Cil::Skupina:
            target = header->AktualniSkupinaVzdy();
            break;
        case Cil::Etaz:
            target = header->AktualniEtazVzdy();
            break;
        case Cil::Drevina:
            // Species columns act only on a species this row named.
            target = header->AktualniEtazVzdy()->GetDrevina();
            break;
        case Cil::Bezlesi:
            target = header->AktualniBezlesiVzdy();
            break;
        case Cil::JinyPozemek:
            target = header->AktualniJinyPozemekVzdy();
            break;
        case Cil::DleSouboru:
            target = DleSouboru();
            break;
        case Cil::Hlavicka:
            target = header;
            break;
        }
        if (!target)
            return;
        switch (rule.prevod)
        {
        case Prevod::Text:
            Zapis(target, rule.vlastnost, value);
            break;
        case Prevod::Cele:
            Zapis(target, rule.vlastnost, std::to_string(Cele(column, value)));
            break;
        case Prevod::Cislice:
            Zapis(target, rule.vlastnost, std::to_string(forest::TextNaCele(value)));
            break;
        case Prevod::Cislo:
            Zapis(target, rule.vlastnost, std::to_string(forest::TextNaCele(forest::BezMezerNeboNula(value))));
            break;
        case Prevod::Realne:
            Zapis(target, rule.vlastnost, Realne(value));
            break;
        case Prevod::BezMezer:
            Zapis(target, rule.vlastnost, forest::BezMezer(value));
            break;
        }
        return;
    }
    if (column == "MAJ_KOD" || column == "MAJ_DRUH")
        Majitel(column, value);
    else if (column == "KATEGORIE" || column == "ORG_UROVEN")
    {
        TPorost* stand = header->AktualniPorostVzdy();
        TLesniMnozina* set = column == "KATEGORIE" ? static_cast<TLesniMnozina*>(stand->GetKategorie1MN())
                                                   : static_cast<TLesniMnozina*>(stand->GetOrg_UrovenMN());
        set->RozdelDoJmen(value, m_oddelovac);
        set->RozdelDoVlastnosti(column, value, m_oddelovac);
    }
    else if (column == "POR_TEXT")
    {
        // Only the first row of a stand brings its text.
        TPorost* stand = header->AktualniPorostVzdy();
        if (TStringListElement* text = stand->GetPOR_TEXT(); text && text->Count() == 0)
            text->AddString(value);
    }
    else if (column == "ETAZ_TEXT")
    {
        TElement* group = header->AktualniSkupinaVzdy();
        Zapis(group, "PSK_TEXT", Cti(group, "PSK_TEXT") + " ETÁŽ: " + value);
    }
    else if (column == "DRUH_POZ")
    {
        if (m_jmenoSouboru == "JP.FST")
            Zapis(header->AktualniJinyPozemekVzdy(), "DRUH_POZ", value);
    }
    else if (column == "ZAL_DR" || column == "ZAL_DRUH" || column == "ZAL_P" || column == "ZAL_DR_P")
        Zalesneni(column, value);
    else if (column == "POSKOZ_D" || column == "POSKOZ_R")
        Poskozeni(column, value);
}

void TImportStandardPP_FST::Majitel(const std::string& column, const std::string& value)
{
    TLHC* header = m_unit->GetLHC();
    const bool stands = m_jmenoSouboru == "PP.FST" || m_jmenoSouboru == "PSK.FST" || m_jmenoSouboru == "BZL.FST";
    const bool otherLand = m_jmenoSouboru == "JP.FST" && m_unit->GetZdroj() == TLesniCelek::kStandard97;
    if (!stands && !otherLand)
        return;
    if (m_jmenoSouboru == "JP.FST")
        header->AktualniJinyPozemekVzdy();
    TPorost* stand = header->AktualniPorostVzdy();
    if (column == "MAJ_KOD")
        Zapis(stand, "MAJ_KOD", forest::BezMezerNeboNula(value));
    else
        Zapis(stand, "MAJ_DRUH", std::to_string(Cele(column, value)));
    if (m_jmenoSouboru == "BZL.FST")
        header->AktualniBezlesiVzdy();
}

void TImportStandardPP_FST::Zalesneni(const std::string& column, const std::string& value)
{
    TEtaz* storey = m_unit->GetLHC()->AktualniEtazVzdy();
    TZalesneniMN* set = storey->GetZalesneniMN();
    if (column == "ZAL_DR")
    {
        if (value.empty())
            return;
        set->RozdelDoJmen(value, m_oddelovac);
        set->RozdelDoVlastnosti("ZAL_DR", value, m_oddelovac);
        if (set->ElementsCount() == 0)
            return;
        const std::string first(platform::Trim(Cti(set->Get(0), "ZAL_DRUH"), " "));
        set->NastavVsem("ZAL_DRUH", first.empty() ? Cti(storey, "ZAL_DRUH") : first);
    }
    else if (column == "ZAL_DRUH")
    {
        if (value.empty())
            return;
        if (set->ElementsCount() == 0)
            Zapis(storey, "ZAL_DRUH", value);
        else
            set->RozdelDoVlastnosti("ZAL_DRUH", value, m_oddelovac);
    }
    else if (column == "ZAL_P")
    {
        // Parts are written when one of them is an area; the value as a whole is no number when it has parts.
        bool area = false;
        std::string_view rest = value;
        while (!area)
        {
            const std::size_t end = m_oddelovac.empty() ? std::string_view::npos : rest.find(m_oddelovac);
            area = forest::TextNaRealne(rest.substr(0, end)) > 0.001;
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + m_oddelovac.size());
        }
        if (area)
            set->RozdelDoVlastnosti("ZAL_P", value, m_oddelovac);
        if (!value.empty() && value.find(m_oddelovac) == std::string::npos && set->ElementsCount() > 1)
            Zapis(set, "PlochaZalesneni", Realne(value));
    }
    else
    {
        const std::string shares = forest::BezMezer(value);
        if (shares == "0")
            return;
        set->RozdelDoVlastnosti("ZAL_DR_P", shares, m_oddelovac);
        // The total is spread again by the new shares.
        Zapis(set, "PlochaZalesneni", Cti(set, "PlochaZalesneni"));
    }
}

void TImportStandardPP_FST::Poskozeni(const std::string& column, const std::string& value)
{
    if (value.empty())
        return;
    TDrevina* species = m_unit->GetLHC()->AktualniEtazVzdy()->GetDrevina();
    if (!species)
        return;
    TPoskozeniMN* set = species->GetPoskozeniMN();
    if (column == "POSKOZ_D")
    {
        set->RozdelDoJmen(value, m_oddelovac);
        set->RozdelDoVlastnosti("POSKOZ_D", value, m_oddelovac);
        return;
    }
    try
    {
        set->RozdelDoVlastnosti("POSKOZ_R10", value, m_oddelovac);
    }
    catch (const std::exception& failure)
    {
        // As for every other column, a value the unit cannot hold stops the load rather than leaving the damage
        // without its shares; the message names the value.
        const std::string row = m_ctenar ? std::to_string(m_ctenar->CisloNactenehoRadku()) : std::string("?");
        throw platform::Exception("V souboru " + m_jmenoSouboru + " na řádku " + row +
                                  " nelze načíst POSKOZ_R10=\"" + value + "\": " + failure.what());
    }
}

namespace forestplan {

ImportStandardu::ImportStandardu(TLesniCelek& unit) : m_import(kernel::MakeElement<TImportStandardPP_FST>())
{
    m_import->SetLesniCelek(&unit);
}

} // namespace forestplan
