#include "exchange/forestplan/TImportStandardPP_FST.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <utility>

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

using K = forest::plan::ElementKind;
using Pravidla = std::unordered_map<std::string_view, Pravidlo>;

/// How a row's value is read when this reader reads it otherwise than its type says: counts and volumes keep only
/// their digits (the files may write a letter after them), the cuts of the header are whole numbers whatever type
/// the table gives them, and an MZD loses its blanks. A value that is no number is an error either way.
Prevod PrevodRadku(const forest::plan::PlanAttribute& row)
{
    static constexpr std::pair<K, std::string_view> kCislice[] = {
        {K::StandGroup, "KVAL_P"}, {K::Storey, "PRO_POC"}, {K::Storey, "TV_POC"},   {K::Species, "ZAST"},
        {K::Species, "VYSKA"},     {K::Species, "TLOUSTKA"}, {K::Species, "PROC_SOUS"}, {K::Species, "DR_TV"},
        {K::Species, "DR_TO"},
    };
    for (const auto& [kind, property] : kCislice)
        if (row.kind == kind && row.property == property)
            return Prevod::Cislice;
    if (row.kind == K::Unit && row.property.rfind("ETAT_", 0) == 0)
        return Prevod::Cislo;
    if (row.kind == K::Storey && row.property == "MZDs")
        return Prevod::BezMezer;
    switch (row.type)
    {
    case forest::plan::ValueType::Integer:
        return Prevod::Cele;
    case forest::plan::ValueType::Real:
        return Prevod::Realne;
    default:
        return Prevod::Text;
    }
}

/// The rules of the rows of `kinds` that the files name, keyed by the file's column, but for the properties in
/// `mimo`, which the reader reads in its own way.
Pravidla PravidlaDruhu(std::initializer_list<std::pair<K, Cil>> kinds,
                       std::initializer_list<std::pair<K, std::string_view>> mimo)
{
    Pravidla rules;
    // Named copies, not a structured binding: clang before 16 refuses to capture a binding in the lambda below.
    for (const auto& entry : kinds)
    {
        const K kind = entry.first;
        const Cil cil = entry.second;
        for (const forest::plan::PlanAttribute* row : forest::plan::AttributesOf(kind))
        {
            if (row->fst.empty() || row->property.empty())
                continue;
            const bool own = std::any_of(mimo.begin(), mimo.end(), [&](const auto& m) {
                return m.first == kind && m.second == row->property;
            });
            if (!own)
                rules.emplace(row->fst, Pravidlo{cil, row->property.c_str(), PrevodRadku(*row)});
        }
    }
    return rules;
}

/// Writes the column of a row's property into the model's property `jinam`, or into the element the file is of.
void Presmeruj(Pravidla& rules, K kind, std::string_view property, const char* jinam, bool dleSouboru = false)
{
    if (const forest::plan::PlanAttribute* row = forest::plan::FindByProperty(kind, property))
        if (const auto found = rules.find(row->fst); found != rules.end())
        {
            if (jinam)
                found->second.vlastnost = jinam;
            if (dleSouboru)
                found->second.cil = Cil::DleSouboru;
        }
}

/// The header columns of the first pass; the unit's code is read with the data's origin, by the pass itself.
const Pravidla& PravidlaHlavicky()
{
    static const Pravidla rules = [] {
        // The header's whole cut is not read from the files: the cuts it is made of are.
        Pravidla vse = PravidlaDruhu({{K::Unit, Cil::Hlavicka}}, {{K::Unit, "LHC_KOD"}, {K::Unit, "ETAT"}});
        // The files the standard describes name no licence of the plan, but a file bringing the plan's own
        // column still sets it.
        vse.emplace("LHP_LIC", Pravidlo{Cil::Hlavicka, "LHP_LIC", Prevod::Text});
        return vse;
    }();
    return rules;
}

/// The attribute columns of the second pass that write one property of one element.
const Pravidla& PravidlaAtributu()
{
    static const Pravidla rules = [] {
        Pravidla vse = PravidlaDruhu(
            {{K::Stand, Cil::Porost},
             {K::StandGroup, Cil::Skupina},
             {K::Storey, Cil::Etaz},
             {K::Species, Cil::Drevina},
             {K::NonForest, Cil::Bezlesi},
             {K::OtherLand, Cil::JinyPozemek}},
            // The designations were read by the first pass; the owner, the organisation levels, the stand's text
            // and the kind of other land are read below; the rest the model derives from other values.
            {{K::Stand, "POR"},
             {K::StandGroup, "PSK"},
             {K::Storey, "ETAZ"},
             {K::Species, "DR_ZKR"},
             {K::NonForest, "BZL"},
             {K::OtherLand, "JP"},
             {K::Stand, "MAJ_KOD"},
             {K::Stand, "MAJ_DRUH"},
             {K::Stand, "MAJ_NAZ"},
             {K::Stand, "ORG_UROVEN1"},
             {K::Stand, "POR_TEXT"},
             {K::OtherLand, "DRUH_POZ"},
             {K::Storey, "PROC_HS"},
             {K::Species, "DR_KOD"},
             {K::Species, "HMOT"}});
        // A group's area goes in through the property that refuses an area the group cannot take, and the office
        // through the one that follows the territories' switch. The quality, the kind of ownership, the territory
        // and the office go to the element the file is of: a group, non-forest land or other land.
        Presmeruj(vse, K::StandGroup, "Plocha", "PSK_P");
        Presmeruj(vse, K::StandGroup, "LLES_URAD", "LES_URAD", true);
        for (const char* property : {"KVAL_P", "POT_VLAST", "KU_KOD"})
            Presmeruj(vse, K::StandGroup, property, nullptr, true);
        return vse;
    }();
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
    throw NeniCislo(column, value);
}

std::int32_t TImportStandardPP_FST::Cislice(const std::string& column, const std::string& value) const
{
    // A value without a digit, read as its digits, would be 0: a count or a volume the file never held.
    std::int32_t number = 0;
    if (!forest::CisliceZTextu(value, number))
        throw NeniCislo(column, value);
    return number;
}

platform::Exception TImportStandardPP_FST::NeniCislo(const std::string& column, const std::string& value) const
{
    const std::string row = m_ctenar ? std::to_string(m_ctenar->CisloNactenehoRadku()) : std::string("?");
    return platform::Exception("V souboru " + m_jmenoSouboru + " na řádku " + row + " ve sloupci " + column +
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
        Zapis(header, "LHC_KOD", std::to_string(Cele(column, value)));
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
        Zapis(header, rule.vlastnost, std::to_string(Cele(column, value)));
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
            Zapis(target, rule.vlastnost, std::to_string(Cislice(column, value)));
            break;
        case Prevod::Cislo:
            Zapis(target, rule.vlastnost, std::to_string(Cele(column, value)));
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
        throw platform::Exception("V souboru " + m_jmenoSouboru + " na řádku " + row + " nelze načíst POSKOZ_R10=\"" +
                                  value + "\": " + kernel::SayError(failure));
    }
}

namespace forestplan {

ImportStandardu::ImportStandardu(TLesniCelek& unit) : m_import(kernel::MakeElement<TImportStandardPP_FST>())
{
    m_import->SetLesniCelek(&unit);
}

} // namespace forestplan
