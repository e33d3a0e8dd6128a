// The area element: areas, office and territory, site codes and nature-protection codes.
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/PropertyForms.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "forest/model/XmlValues.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <exception>

namespace {

using P = TLesniPlosnyPrvek;

/// Office codes at or above this mark are ORP codes with the mark added.
constexpr std::int32_t kZnackaORP = 200000;

/// The name of an integer code for print: empty for 0, else its name in `Table`.
template <auto Getter, forest::FixedText Table> std::string NazevProTisk(TElement& element)
{
    // The getter is a template argument, so each pair of getter and table gives a plain function
    // whose address fits info.getString. The static_cast checks nothing at run time: these
    // functions may be registered only for TLesniPlosnyPrvek and classes derived from it.
    const std::int32_t code = (static_cast<P&>(element).*Getter)();
    return code == 0 ? std::string() : forest::CodeNameText(element, Table.text, "Kod", std::to_string(code));
}

template <auto Getter, forest::FixedText Table> constexpr kernel::PropInfo PrintName(const char* name)
{
    // Starts from the general text form and replaces only its reader, so 0 prints as nothing
    // instead of being looked up in the code list.
    kernel::PropInfo info = forest::detail::TextForm(name);
    info.getString = &NazevProTisk<Getter, Table>;
    return info;
}

/// The code itself for print: empty for 0, else in decimal.
template <auto Getter> std::string KodProTisk(TElement& element)
{
    // Used for the zone codes, which print as numbers: zone 2 gives "2", zone 0 gives an empty
    // text.
    const std::int32_t code = (static_cast<P&>(element).*Getter)();
    return code == 0 ? std::string() : std::to_string(code);
}

template <auto Getter> constexpr kernel::PropInfo PrintCode(const char* name)
{
    kernel::PropInfo info = forest::detail::TextForm(name);
    info.getString = &KodProTisk<Getter>;
    return info;
}

// For values that are another view of data kept elsewhere. They can be read and written by name
// but are marked as not stored; KU_KOD_xml, for example, is only a text form of m_kuKod.
template <auto Getter, auto Setter> constexpr kernel::PropInfo Derived(const char* name)
{
    return kernel::Property<Getter, Setter>(name).NotStored();
}

// Maps the property names to the accessors of this class. One accessor pair may stand under
// several names, as KU_KOD_xml and KATUZE_KOD do, and a write through either changes the same
// field. Code elsewhere reaches these entries by their text, as DoplnVlastnostiOchrany does, so a
// renamed entry has to be followed there.
constexpr kernel::PropInfo kPlosnyPrvekProperties[] = {
    kernel::Property<&P::GetPouzivatPlochuJakoVymeru, &P::SetPouzivatPlochuJakoVymeru>("PouzivatPlochuJakoVymeru"),
    kernel::Property<&P::GetPlochaDleP0110, &P::SetPlochaDleP0110>("PlochaDleP0110"),
    kernel::Property<&P::GetVymeraDleP0110, &P::SetVymeraDleP0110>("VymeraDleP0110"),
    kernel::Property<&P::GetPlocha0, &P::SetPlocha0>("Plocha0"),
    kernel::Property<&P::GetStaraPlocha, &P::SetStaraPlocha>("StaraPlocha"),
    kernel::Property<&P::GetVymera, &P::SetVymera>("Vymera"),
    // A stand group starts with 1 ha, so an area of 0 has to be written too.
    kernel::Property<&P::GetPlocha, &P::SetPlocha>("Plocha").StoresZero(),
    kernel::Property<&P::GetKVAL_P, &P::SetKVAL_P>("KVAL_P"),
    kernel::Property<&P::GetPOT_VLAST, &P::SetPOT_VLAST>("POT_VLAST"),
    forest::Twin<&P::GetPOT_VLAST, &P::SetPOT_VLAST>("KAT_PAR_KOD"),
    kernel::Property<&P::GetSKUPPARC, &P::SetSKUPPARC>("SKUPPARC"),
    Derived<&P::GetLES_URAD, &P::SetLES_URAD>("LES_URAD"),
    kernel::Property<&P::GetLLES_URAD, &P::SetLLES_URAD>("LLES_URAD"),
    kernel::WriteOnly<&P::SetLES_URAD_Z_KU_KOD>("LES_URAD_Z_KU_KOD"),
    kernel::WriteOnly<&P::SetNactiORPzKU>("NactiORPzKU"),
    kernel::WriteOnly<&P::SetNactiORPzKU6>("NactiORPzKU6"),
    kernel::Property<&P::GetKU_KOD, &P::SetKU_KOD>("KU_KOD"),
    Derived<&P::GetKU_KOD_xml, &P::SetKU_KOD_xml>("KU_KOD_xml"),
    Derived<&P::GetKU_KOD_xml, &P::SetKU_KOD_xml>("KATUZE_KOD"),
    Derived<&P::GetORP, &P::SetORP>("ORP"),
    kernel::ReadOnly<&P::GetKRAJ>("KRAJ"),
    kernel::ReadOnly<&P::GetNazevKatastru>("NazevKatastru"),
    kernel::ReadOnly<&P::GetLES_URAD_Nazev>("LES_URAD_Nazev"),
    kernel::ReadOnly<&P::GetLES_URAD_NazevBezCisla>("LES_URAD_NazevBezCisla"),
    kernel::ReadOnly<&P::GetNazevKatastru>("KU_NAZ"),
    forest::CodeName<&P::GetKVAL_P, "tb_Kval_P", "Kod">("KVAL_P_nazev"),
    kernel::Property<&P::GetZona1, &P::SetZona1>("Zona1"),
    // The owner numbers and the multi-valued codes live in child sets, which streams carry themselves.
    Derived<&P::GetCISLO_TEL_XML, &P::SetCISLO_TEL_XML>("CISLO_TEL_XML"),
    Derived<&P::GetCISLO_TEL_Lom, &P::SetCISLO_TEL_Lom>("CISLO_TEL_Lom"),
    kernel::WriteOnly<&P::SetPridejCislo_TEL>("PridejCislo_TEL"),
    kernel::Property<&P::GetLT, &P::SetLT>("LT"),
    kernel::Property<&P::GetSLT, &P::SetSLT>("SLT"),
    kernel::Property<&P::GetPLT, &P::SetPLT>("PLT"),
    kernel::ReadOnly<&P::GetPLT_XML>("PLT_XML"),
    forest::CodeName<&P::GetPLT, "tb_PLT", "Kod">("PLT_nazev"),
    Derived<&P::GetEVL_KOD, &P::SetEVL_KOD>("EVL_KOD"),
    Derived<&P::GetEVL_KOD_XML, &P::SetEVL_KOD_XML>("EVL_KOD_XML"),
    Derived<&P::GetEVL_KODLom, &P::SetEVL_KODLom>("EVL_KODLom"),
    kernel::ReadOnly<&P::GetEVL_KODmn>("EVL_KODmn"),
    kernel::Property<&P::GetPO_KOD, &P::SetPO_KOD>("PO_KOD"),
    kernel::Property<&P::GetCHKO_KOD, &P::SetCHKO_KOD>("CHKO_KOD"),
    kernel::Property<&P::GetCHKO_Z_KOD, &P::SetCHKO_Z_KOD>("CHKO_Z_KOD"),
    kernel::Property<&P::GetNP_KOD, &P::SetNP_KOD>("NP_KOD"),
    kernel::Property<&P::GetNP_Z_KOD, &P::SetNP_Z_KOD>("NP_Z_KOD"),
    Derived<&P::GetNPP_KOD, &P::SetNPP_KOD>("NPP_KOD"),
    Derived<&P::GetNPP_KOD_XML, &P::SetNPP_KOD_XML>("NPP_KOD_XML"),
    Derived<&P::GetNPP_KODLom, &P::SetNPP_KODLom>("NPP_KODLom"),
    kernel::ReadOnly<&P::GetNPP_KODmn>("NPP_KODmn"),
    Derived<&P::GetNPR_KOD, &P::SetNPR_KOD>("NPR_KOD"),
    Derived<&P::GetNPR_KOD_XML, &P::SetNPR_KOD_XML>("NPR_KOD_XML"),
    Derived<&P::GetNPR_KODLom, &P::SetNPR_KODLom>("NPR_KODLom"),
    kernel::ReadOnly<&P::GetNPR_KODmn>("NPR_KODmn"),
    kernel::Property<&P::GetPP_KOD, &P::SetPP_KOD>("PP_KOD"),
    kernel::Property<&P::GetPR_KOD, &P::SetPR_KOD>("PR_KOD"),
    kernel::Property<&P::GetSCHU_KOD, &P::SetSCHU_KOD>("SCHU_KOD"),
    Derived<&P::GetSCHU_KOD_XML, &P::SetSCHU_KOD_XML>("SCHU_KOD_XML"),
    Derived<&P::GetOCHR_PRIR, &P::SetOCHR_PRIR>("OCHR_PRIR"),
    kernel::ReadOnly<&P::GetOCHR_PRIR_zkratky>("OCHR_PRIR_zkratky"),
    kernel::ReadOnly<&P::GetOCHR_PRIR_Nazvy>("OCHR_PRIR_Nazvy"),
    kernel::ReadOnly<&P::GetOCHR_PRIR_pocet_RadkuProTisk>("OCHR_PRIR_pocet_RadkuProTisk"),
    kernel::Property<&P::GetMNG_REZIM, &P::SetMNG_REZIM>("MNG_REZIM"),
    forest::Twin<&P::GetMNG_REZIM, &P::SetMNG_REZIM>("NPS_KOD_1"),
    forest::CodeName<&P::GetPR_KOD, "tb_PR", "Kod">("PR_Nazev"),
    forest::CodeName<&P::GetPP_KOD, "tb_PP", "Kod">("PP_Nazev"),
    forest::CodeName<&P::GetPO_KOD, "tb_PO", "Kod">("PO_Nazev"),
    forest::CodeName<&P::GetNP_Z_KOD, "tb_ZONA", "Kod">("NP_Z_Nazev"),
    forest::CodeName<&P::GetNP_KOD, "tb_NP", "Kod">("NP_Nazev"),
    forest::CodeName<&P::GetCHKO_Z_KOD, "tb_ZONA", "Kod">("CHKO_Z_Nazev"),
    forest::CodeName<&P::GetCHKO_KOD, "tb_CHKO", "Kod">("CHKO_Nazev"),
    kernel::ReadOnly<&P::GetSCHU_Nazev>("SCHU_Nazev"),
    PrintName<&P::GetPR_KOD, "tb_PR">("PR_Nazev_HEL"),
    PrintName<&P::GetPP_KOD, "tb_PP">("PP_Nazev_HEL"),
    PrintName<&P::GetPO_KOD, "tb_PO">("PO_Nazev_HEL"),
    PrintCode<&P::GetNP_Z_KOD>("NP_Z_KOD_HEL"),
    PrintName<&P::GetNP_KOD, "tb_NP">("NP_Nazev_HEL"),
    PrintCode<&P::GetCHKO_Z_KOD>("CHKO_Z_KOD_HEL"),
    PrintName<&P::GetCHKO_KOD, "tb_CHKO">("CHKO_Nazev_HEL"),
    kernel::ReadOnly<&P::GetSCHU_Nazev>("SCHU_Nazev_HEL"),
    kernel::ReadOnly<&P::GetEVL_NazevMN_HEL>("EVL_NazevMN_HEL"),
    kernel::ReadOnly<&P::GetNPP_NazevMN_HEL>("NPP_NazevMN_HEL"),
    kernel::ReadOnly<&P::GetNPR_NazevMN_HEL>("NPR_NazevMN_HEL"),
    kernel::Property<&P::GetLVS, &P::SetLVS>("LVS"),
    kernel::ReadOnly<&P::GetLVS_XML>("LVS_XML"),
    forest::CodeName<&P::GetLVS, "tb_LVS", "Kod">("LVS_Nazev"),
    kernel::ReadOnly<&P::GetChybaVOchrPrir>("ChybaVOchrPrir"),
};

/// The answer of a look-up that found nothing: a marker text of the code lists or "*" of a code set.
bool JeChybnyNazev(const std::string& name)
{
    return !name.empty() && name.front() == '*';
}

/// The part of `text` after "; " and `key`, up to the next "; "; `found` tells whether the key is there.
std::string CastSouhrnu(const std::string& text, const std::string& key, bool& found)
{
    // The leading "; " is part of the search, so a key matches only at the start of an item. In ";
    // PO:5; NP:3; " the key "NP:" is found at 6, its value starts at 11 and the next "; " is at
    // 12, which gives "3".
    const std::string marked = "; " + key;
    const std::size_t start = text.find(marked);
    found = start != std::string::npos;
    if (!found)
        return {};
    // The last item may lack its closing "; "; its value then runs to the end of the text.
    const std::size_t from = start + marked.size();
    const std::size_t end = text.find("; ", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void PridejKod(std::string& text, const char* key, std::int32_t code)
{
    // Every item closes with "; ", the mark CastSouhrnu splits at: key "PO:" and code 25 add
    // "PO:25; ". A code of 0 means none and leaves no item.
    if (code != 0)
        text += key + std::to_string(code) + "; ";
}

void PridejText(std::string& text, const char* key, const std::string& value)
{
    if (!value.empty())
        text += key + value + "; ";
}

std::int32_t KodZeSouhrnu(const std::string& text, const char* key)
{
    // The flag is dropped here: a missing key and a key with nothing behind it both reach
    // TextNaCele as an empty text.
    bool found = false;
    return forest::TextNaCele(CastSouhrnu(text, key, found));
}

} // namespace

// Ties the class to its parent TLesniPrvek and to the property table above, which therefore has to
// be defined before this line.
QUORDA_DEFINE_ELEMENT_CLASS(TLesniPlosnyPrvek, TLesniPrvek, kPlosnyPrvekProperties);

// --- Sets and owners ---

TNasobny_VlastnikMN* TLesniPlosnyPrvek::GetNasobny_VlastnikMN()
{
    // The accessors below use the returned set without a null test, so this and the three code-set
    // getters must always hand one back.
    return forest::ZajistiMnozinu(*this, m_vlastnici);
}

TNasobny_LongIntMN* TLesniPlosnyPrvek::GetEVL_KODmn()
{
    // The name given here is the one under which the property table offers this set; the NPP and
    // NPR getters follow the same pattern.
    return forest::ZajistiMnozinu(*this, m_evl, "EVL_KODmn");
}

TNasobny_LongIntMN* TLesniPlosnyPrvek::GetNPP_KODmn()
{
    return forest::ZajistiMnozinu(*this, m_npp, "NPP_KODmn");
}

TNasobny_LongIntMN* TLesniPlosnyPrvek::GetNPR_KODmn()
{
    return forest::ZajistiMnozinu(*this, m_npr, "NPR_KODmn");
}

TPorost* TLesniPlosnyPrvek::OwnerPorost()
{
    // The class searched for and the class cast to must stay the same, since static_cast does not
    // check. The result may be null for an element with no stand above it, and each caller tests
    // for that.
    return static_cast<TPorost*>(NajdiVlastnikaTridy(TPorost::StaticClass()));
}

std::string TLesniPlosnyPrvek::KratceOznaceniPorostu()
{
    // This and the three MAJ getters below pass on a value of the owning stand. Without a stand
    // they answer an empty text, or 0 for the number.
    TPorost* porost = OwnerPorost();
    return porost ? porost->GetCeleOznaceniKratce() : std::string();
}

std::string TLesniPlosnyPrvek::GetMAJ_KODPorostu()
{
    TPorost* porost = OwnerPorost();
    return porost ? porost->GetMAJ_KOD() : std::string();
}

std::int32_t TLesniPlosnyPrvek::GetMAJ_DRUHPorostu()
{
    TPorost* porost = OwnerPorost();
    return porost ? porost->GetMAJ_DRUH() : 0;
}

std::string TLesniPlosnyPrvek::GetMAJ_NAZPorostu()
{
    TPorost* porost = OwnerPorost();
    return porost ? porost->GetMAJ_NAZ() : std::string();
}

// --- Areas ---

double TLesniPlosnyPrvek::GetPlocha() const
{
    // With m_plochaJakoVymera on, the area is answered from m_vymera and m_plocha is not
    // consulted. Rounding happens on reading, so the fields themselves may hold finer values.
    return forest::ZaokrouhliNaRad(-2, m_plochaJakoVymera ? m_vymera : m_plocha);
}

void TLesniPlosnyPrvek::NastavKvalituPlochy(std::int32_t kvalita)
{
    // The quality goes in first because PlochaDleKvality chooses its source by m_kvalP.
    m_kvalP = kvalita;
    PlochaDleKvality();
}

void TLesniPlosnyPrvek::PlochaDleKvality()
{
    // Taken before m_plocha is overwritten, otherwise the old area would be lost. It goes through
    // GetPlocha, so it is the rounded value, and the one from m_vymera when that switch is on.
    m_staraPlocha = GetPlocha();
    // Qualities 0 and 1 take the area from m_vymera, any other from m_plocha0: quality 2 with
    // m_vymera 1.5 and m_plocha0 1.2 makes the area 1.2.
    const double source = (m_kvalP == 0 || m_kvalP == 1) ? m_vymera : m_plocha0;
    m_plocha = forest::ZaokrouhliNaRad(-2, source);
}

// --- Office and territory ---

std::int32_t TLesniPlosnyPrvek::GetLES_URAD() const
{
    // The field keeps the mark and the reader takes it off: 201103 is answered as 1103, while 45
    // is answered as it is. Code that must know the kind of office has to look at m_lesUrad, not
    // at this value.
    return m_lesUrad >= kZnackaORP ? m_lesUrad - kZnackaORP : m_lesUrad;
}

void TLesniPlosnyPrvek::SetLES_URAD(std::int32_t code)
{
    // A code that already carries the mark states its own kind, so it is stored as given and the
    // mode below is not asked.
    if (code >= kZnackaORP)
    {
        m_lesUrad = code;
        return;
    }
    // Spaces and letter case in the switch do not matter. The mode decides whether an unmarked
    // code is stored with the mark: KU6MIST adds it, KU9MIST does not. DLEDAT keeps the kind
    // already stored: over 201103 a new 2105 becomes 202105, over 45 it stays 2105.
    const std::string mode = kernel::UpperCase(forest::BezMezer(forest::Prepinace().katastr6mist9Mist));
    if (mode == "DLEDAT")
        m_lesUrad = m_lesUrad < kZnackaORP ? code : code + kZnackaORP;
    else if (mode == "KU6MIST")
        m_lesUrad = code + kZnackaORP;
    else if (mode == "KU9MIST")
        m_lesUrad = code;
}

void TLesniPlosnyPrvek::SetNactiORPzKU(std::int32_t territory)
{
    tciselnik* store = GetCiselnik();
    std::string answer;
    if (store)
        forest::HodnotaZTabulky(store->GetTable("tb_Katastry"), "Kod", std::to_string(territory), "ORP", false, answer);
    // A marker answer carries digits of its own and of the key, which must not become an office code.
    if (JeChybnyNazev(answer) || answer.find('*') != std::string::npos)
    {
        // Writing 0 replaces the former office, so a territory that was not found does not leave
        // the office of the previous one behind.
        SetLES_URAD(0);
        return;
    }
    // Read by its digits, a word was office 0 and "12a" office 12.
    std::int32_t office = 0;
    // The exception leaves before SetLES_URAD is called, so a faulty table row does not change the
    // office already held.
    if (!forest::CeleZTextu(answer, office))
        throw platform::Exception("Tabulka katastrů má u katastru " + std::to_string(territory) +
                                  " ve sloupci ORP hodnotu \"" + answer + "\", která není celé číslo.");
    // Goes through the setter and not straight to m_lesUrad, so that the mode of the switches
    // decides about the mark here too.
    SetLES_URAD(office);
}

void TLesniPlosnyPrvek::SetNactiORPzKU6(std::int32_t territory)
{
    // Without the code lists the office stays as it was; the answer otherwise passes through the
    // same mark rules as a direct write.
    if (tciselnik* store = GetCiselnik())
        SetLES_URAD(store->LesniUradDleKU(territory));
}

std::string TLesniPlosnyPrvek::GetKU_KOD_xml() const
{
    // 0 stands for no territory and is written as an empty text, not as "0".
    return m_kuKod == 0 ? std::string() : std::to_string(m_kuKod);
}

void TLesniPlosnyPrvek::SetKU_KOD_xml(const std::string& text)
{
    // Refused before the cadastral area is added: a code of letters would otherwise list an area the unit never has.
    const std::int32_t code = forest::CeleZXML(text);
    // The list of cadastral areas is optional: without it, or with a blank text, nothing is added
    // but m_kuKod is still set below.
    TCiselMevra* sets = GetciselMevra();
    TKodPopisMN* katastry = sets ? sets->GetKatastry() : nullptr;
    if (katastry && !platform::Trim(text, platform::kAnySpace).empty() && !katastry->ExistujePrvek("Kod", text))
    {
        // The new record is reached as the current element of the list, so nothing that moves the
        // current element may come between these steps. ExistujePrvek has ruled out a duplicate by
        // trimmed, upper-cased text, not by number: " 601" finds "601", but "0601" does not.
        katastry->SetNovyPrvekVzdy(text);
        if (auto* record = dynamic_cast<TKodPopis*>(katastry->GetAktualniPrvek()))
            record->SetKod(text);
    }
    m_kuKod = code;
}

std::string TLesniPlosnyPrvek::GetKRAJ()
{
    // A region can be found only for an office with the mark, as the look-up goes to tb_ORP. An
    // unmarked office, absent code lists and a failed look-up all answer "*++".
    tciselnik* store = GetCiselnik();
    if (!store || m_lesUrad < kZnackaORP)
        return "*++";
    try
    {
        // The key is the whole m_lesUrad with its mark, for example "201103", not the shortened
        // number GetLES_URAD gives.
        std::string kraj;
        forest::HodnotaZTabulky(store->GetTable("tb_ORP"), "Kod", std::to_string(m_lesUrad), "KN", false, kraj);
        // The regions were renumbered; the plans keep the codes of today.
        static const std::pair<const char*, const char*> kNahrady[] = {
            {"CZ011", "CZ010"}, {"CZ021", "CZ020"}, {"CZ081", "CZ080"}, {"CZ061", "CZ063"}, {"CZ062", "CZ064"},
        };
        // Each code is replaced once at most, since the first match returns: "CZ061" gives
        // "CZ063". A code not in the table is passed on unchanged.
        for (const auto& [old, current] : kNahrady)
            if (kraj == old)
                return current;
        return kraj;
    }
    catch (const std::exception&)
    {
        return "*++";
    }
}

std::string TLesniPlosnyPrvek::GetNazevKatastru()
{
    tciselnik* store = GetCiselnik();
    TCiselMevra* sets = GetciselMevra();
    if (!store && !sets)
        return {};
    const std::string code = std::to_string(m_kuKod);
    // Stays the answer when no source fits, for example for code 600016 when the sets are there
    // but the code list store is not.
    std::string name = "xx";
    // Codes above this limit and codes up to it are looked up in different tables, tb_Katastry and
    // tb_KU6a; 600016 goes to the second.
    if (m_kuKod > 10000000)
    {
        // The sources are ranked: the external code list, then the set's own list if it has
        // elements, then the table. The first one present decides alone. If the own list does not
        // know the code, its "*" is the answer and the table is not asked.
        TKodPopisMN* katastry = sets ? sets->GetKatastry() : nullptr;
        if (sets && sets->GetVnejsiCiselnik())
            name = sets->GetVnejsiCiselnik()->NazevKatastru("xx1x" + code);
        else if (katastry && katastry->ElementsCount() > 0)
            name = katastry->HodnotaDle("Kod", code, "Popis");
        else if (store)
            forest::HodnotaZTabulky(store->GetTable("tb_Katastry"), "Kod", code, "POPIS", false, name);
    }
    else if (store)
    {
        forest::HodnotaZTabulky(store->GetTable("tb_KU6a"), "Kod", code, "POPIS", false, name);
    }
    return name;
}

std::string TLesniPlosnyPrvek::GetLES_URAD_Nazev()
{
    // The mark selects the table, and the code is looked up with the mark still on, so 201103 is
    // searched in tb_ORP as 201103.
    return m_lesUrad >= kZnackaORP ? NazevKodu("tb_ORP", m_lesUrad) : NazevKodu("tb_LDU", m_lesUrad);
}

std::string TLesniPlosnyPrvek::GetLES_URAD_NazevBezCisla()
{
    // Cuts at the last dash, so "12-Praha" gives "Praha". A name without a dash, which includes a
    // marker such as "*", comes back whole.
    const std::string name = GetLES_URAD_Nazev();
    const std::size_t dash = name.rfind('-');
    return dash == std::string::npos ? name : name.substr(dash + 1);
}

std::string TLesniPlosnyPrvek::NazevKodu(const char* table, std::int32_t code)
{
    return forest::CodeNameText(*this, table, "Kod", std::to_string(code));
}

// --- Owner numbers ---

std::string TLesniPlosnyPrvek::GetCISLO_TEL_XML()
{
    // The owner numbers have no field of their own here. The XML form, the slash form and the
    // adding of a number all work on the one child set, so a write through one form shows in the
    // others.
    return GetNasobny_VlastnikMN()->GetXML();
}

void TLesniPlosnyPrvek::SetCISLO_TEL_XML(const std::string& text)
{
    GetNasobny_VlastnikMN()->SetXML(text);
}

std::string TLesniPlosnyPrvek::GetCISLO_TEL_Lom()
{
    return GetNasobny_VlastnikMN()->GetSLomitkem();
}

void TLesniPlosnyPrvek::SetCISLO_TEL_Lom(const std::string& text)
{
    GetNasobny_VlastnikMN()->SetSLomitkem(text);
}

void TLesniPlosnyPrvek::SetPridejCislo_TEL(const std::string& text)
{
    GetNasobny_VlastnikMN()->Pridej(text);
}

// --- Site codes ---

void TLesniPlosnyPrvek::SetLT(const std::string& text)
{
    m_lt = kernel::UpperCase(text);
}

std::string TLesniPlosnyPrvek::GetSLT() const
{
    // The test trims, but the code is returned as stored. A blank code is derived from the first
    // two characters of m_lt: "3K5" gives "3K". A shorter or empty m_lt is safe for substr and
    // comes back whole.
    if (!platform::Trim(m_slt, platform::kAnySpace).empty())
        return m_slt;
    return m_lt.substr(0, 2);
}

std::string TLesniPlosnyPrvek::GetSLTsNahradou()
{
    // Widens the search step by step: the element's own code, then the prevailing one of its
    // stand, then that of the section. The first non-empty answer ends it.
    std::string slt = GetSLT();
    if (!slt.empty())
        return slt;
    TPorost* porost = OwnerPorost();
    if (!porost)
        return {};
    slt = porost->PrevazujiciSLT();
    if (!slt.empty())
        return slt;
    // The section is reached through the stand's TDilec, and either link may be missing; the
    // answer is then empty.
    TDilec* dilec = porost->OwnerDilec();
    TOddeleni* odd = dilec ? dilec->OwnerOddeleni() : nullptr;
    return odd ? odd->PrevazujiciSLT() : std::string();
}

std::string TLesniPlosnyPrvek::GetPLT_XML() const
{
    // The text "***" is exported as "0". A blank value becomes an empty text, so spaces alone do
    // not get into the XML.
    if (m_plt == "***")
        return "0";
    return platform::Trim(m_plt, platform::kAnySpace).empty() ? std::string() : m_plt;
}

std::int32_t TLesniPlosnyPrvek::GetLVS_XML()
{
    // Here 0 means not given. The fallback runs as in GetSLTsNahradou, own value, stand, section,
    // and ends with 0 when none of them has one.
    if (m_lvs != 0)
        return m_lvs;
    TPorost* porost = OwnerPorost();
    if (!porost)
        return 0;
    if (const std::int32_t zone = porost->PrevazujiciLVS(); zone != 0)
        return zone;
    TDilec* dilec = porost->OwnerDilec();
    TOddeleni* odd = dilec ? dilec->OwnerOddeleni() : nullptr;
    return odd ? odd->PrevazujiciLVS() : 0;
}

// --- Multi-valued protection codes ---

std::string TLesniPlosnyPrvek::GetEVL_KOD()
{
    // EVL, NPP and NPR codes each live in a child set, and the accessors down to SetNPR_KODLom are
    // three text forms of it: SDolarem, XML and SLomitkem. Each form must be written with its
    // matching setter; none keeps a copy in this class.
    return GetEVL_KODmn()->GetSDolarem();
}
void TLesniPlosnyPrvek::SetEVL_KOD(const std::string& text)
{
    GetEVL_KODmn()->SetSDolarem(text);
}
std::string TLesniPlosnyPrvek::GetEVL_KOD_XML()
{
    return GetEVL_KODmn()->GetXML();
}
void TLesniPlosnyPrvek::SetEVL_KOD_XML(const std::string& text)
{
    GetEVL_KODmn()->SetXML(text);
}
std::string TLesniPlosnyPrvek::GetEVL_KODLom()
{
    return GetEVL_KODmn()->GetSLomitkem();
}
void TLesniPlosnyPrvek::SetEVL_KODLom(const std::string& text)
{
    GetEVL_KODmn()->SetSLomitkem(text);
}
std::string TLesniPlosnyPrvek::GetNPP_KOD()
{
    return GetNPP_KODmn()->GetSDolarem();
}
void TLesniPlosnyPrvek::SetNPP_KOD(const std::string& text)
{
    GetNPP_KODmn()->SetSDolarem(text);
}
std::string TLesniPlosnyPrvek::GetNPP_KOD_XML()
{
    return GetNPP_KODmn()->GetXML();
}
void TLesniPlosnyPrvek::SetNPP_KOD_XML(const std::string& text)
{
    GetNPP_KODmn()->SetXML(text);
}
std::string TLesniPlosnyPrvek::GetNPP_KODLom()
{
    return GetNPP_KODmn()->GetSLomitkem();
}
void TLesniPlosnyPrvek::SetNPP_KODLom(const std::string& text)
{
    GetNPP_KODmn()->SetSLomitkem(text);
}
std::string TLesniPlosnyPrvek::GetNPR_KOD()
{
    return GetNPR_KODmn()->GetSDolarem();
}
void TLesniPlosnyPrvek::SetNPR_KOD(const std::string& text)
{
    GetNPR_KODmn()->SetSDolarem(text);
}
std::string TLesniPlosnyPrvek::GetNPR_KOD_XML()
{
    return GetNPR_KODmn()->GetXML();
}
void TLesniPlosnyPrvek::SetNPR_KOD_XML(const std::string& text)
{
    GetNPR_KODmn()->SetXML(text);
}
std::string TLesniPlosnyPrvek::GetNPR_KODLom()
{
    return GetNPR_KODmn()->GetSLomitkem();
}
void TLesniPlosnyPrvek::SetNPR_KODLom(const std::string& text)
{
    GetNPR_KODmn()->SetSLomitkem(text);
}

void TLesniPlosnyPrvek::SetSCHU_KOD_XML(const std::string& text)
{
    // Reads the text with CeleZXML, as SetKU_KOD_xml does, while the other single codes are plain
    // integers.
    m_schuKod = forest::CeleZXML(text);
}

std::string TLesniPlosnyPrvek::NazevKoduMnoziny(TNasobny_LongIntMN* set, int index, const char* table)
{
    // The cast gives null both for a null child and for a child of another class, and the name is
    // then empty. `set` itself must not be null.
    auto* record = dynamic_cast<TNasobny_LongInt*>(set->Get(index));
    return record ? NazevKodu(table, record->GetCISLO_LongInt()) : std::string();
}

std::string TLesniPlosnyPrvek::NazvyKodu(TNasobny_LongIntMN* set, const char* table)
{
    // The mark stands between names only, not after the last. A record without a name still takes
    // its place, so the n-th part belongs to the n-th element of the set.
    std::string names;
    for (int i = 0; i < set->ElementsCount(); ++i)
        names += (i > 0 ? "@$&" : "") + NazevKoduMnoziny(set, i, table);
    return names;
}

void TLesniPlosnyPrvek::VymazOchrPrir()
{
    // The three multi-valued codes are emptied through their child sets, the single ones by 0,
    // which the rest of the class reads as no code. MNG_REZIM is not among them and keeps its
    // value.
    SetEVL_KODLom("");
    SetNPP_KODLom("");
    SetNPR_KODLom("");
    m_poKod = m_chkoKod = m_chkoZKod = m_npKod = m_npZKod = m_ppKod = m_prKod = m_schuKod = 0;
}

// --- Protection summary ---

std::string TLesniPlosnyPrvek::GetOCHR_PRIR()
{
    // The keys and the "; " endings are the format SetOCHR_PRIR reads back, so the two methods
    // must change together. PO 5, CHKO 12 and zone 2 alone give "PO:5; CHKO:12; CHKO-Z:2; ".
    std::string text;
    PridejText(text, "EVL:", GetEVL_KODLom());
    PridejKod(text, "PO:", m_poKod);
    PridejKod(text, "CHKO:", m_chkoKod);
    PridejKod(text, "CHKO-Z:", m_chkoZKod);
    PridejKod(text, "NP:", m_npKod);
    PridejKod(text, "NP-Z:", m_npZKod);
    PridejText(text, "NPP:", GetNPP_KODLom());
    PridejText(text, "NPR:", GetNPR_KODLom());
    PridejKod(text, "PP:", m_ppKod);
    PridejKod(text, "PR:", m_prKod);
    PridejKod(text, "SCHU:", m_schuKod);
    return text;
}

void TLesniPlosnyPrvek::SetOCHR_PRIR(const std::string& value)
{
    // Every key is looked for behind "; ", so "PR:" is not found inside "NPR:".
    const std::string text = "; " + value;
    bool found = false;
    // A write replaces the whole protection, it does not merge: a key missing from the text still
    // has its setter called, with an empty value. That is why `found` is not looked at.
    SetEVL_KODLom(CastSouhrnu(text, "EVL:", found));
    m_poKod = KodZeSouhrnu(text, "PO:");
    // The colon belongs to the key, so "CHKO:" does not match the item "CHKO-Z:", nor "NP:" the
    // items "NP-Z:" and "NPP:".
    m_chkoKod = KodZeSouhrnu(text, "CHKO:");
    m_chkoZKod = KodZeSouhrnu(text, "CHKO-Z:");
    m_npKod = KodZeSouhrnu(text, "NP:");
    m_npZKod = KodZeSouhrnu(text, "NP-Z:");
    SetNPP_KODLom(CastSouhrnu(text, "NPP:", found));
    SetNPR_KODLom(CastSouhrnu(text, "NPR:", found));
    m_ppKod = KodZeSouhrnu(text, "PP:");
    m_prKod = KodZeSouhrnu(text, "PR:");
    m_schuKod = KodZeSouhrnu(text, "SCHU:");
}

std::string TLesniPlosnyPrvek::GetOCHR_PRIR_zkratky()
{
    // Each abbreviation brings its own trailing space: an EVL code together with a PR code gives
    // "EVL PR ". Several codes in one set still add the abbreviation once.
    std::string text;
    if (GetEVL_KODmn()->ElementsCount() > 0)
        text += "EVL ";
    if (m_poKod != 0)
        text += "PO ";
    if (GetNPP_KODmn()->ElementsCount() > 0)
        text += "NPP ";
    if (GetNPR_KODmn()->ElementsCount() > 0)
        text += "NPR ";
    if (m_ppKod != 0)
        text += "PP ";
    if (m_prKod != 0)
        text += "PR ";
    if (m_schuKod != 0)
        text += "SCHU ";
    return text;
}

std::string TLesniPlosnyPrvek::GetOCHR_PRIR_Nazvy()
{
    std::string lines;
    // Here the mark closes every line, the last one included, unlike NazvyKodu, where it only
    // separates.
    const auto line = [&lines](const std::string& text) { lines += text + "@$&"; };
    for (int i = 0; i < GetEVL_KODmn()->ElementsCount(); ++i)
        line("Evropsky významná lokalita: " + NazevEVL(i));
    if (m_poKod != 0)
        line("Ptačí oblast: " + NazevKodu("tb_PO", m_poKod));
    if (m_chkoKod != 0)
        line("Chráněná krajinná oblast: " + NazevKodu("tb_CHKO", m_chkoKod) + "  " + std::to_string(m_chkoZKod) +
             ".zóna ");
    // The zone has no line of its own, it is appended to the line of its park; the protected
    // landscape area above does the same.
    if (m_npKod != 0)
        line("Národní park: " + NazevKodu("tb_NP", m_npKod) + "  " + std::to_string(m_npZKod) + ".zóna ");
    for (int i = 0; i < GetNPP_KODmn()->ElementsCount(); ++i)
        line("Národní přírodní památka: " + NazevNPP(i));
    for (int i = 0; i < GetNPR_KODmn()->ElementsCount(); ++i)
        line("Národní přírodní rezervace: " + NazevNPR(i));
    if (m_ppKod != 0)
        line("Přírodní památka: " + NazevKodu("tb_PP", m_ppKod));
    if (m_prKod != 0)
        line("Přírodní rezervace: " + NazevKodu("tb_PR", m_prKod));
    if (m_schuKod != 0)
        line("Smluvně chráněné území: " + GetSCHU_Nazev());
    return lines;
}

std::int32_t TLesniPlosnyPrvek::GetOCHR_PRIR_pocet_RadkuProTisk()
{
    // Every element of the three sets counts one, and so does each single code that is not 0,
    // zones included. Two EVL codes with CHKO 12 and zone 2 make 2 + 1 + 1 = 4.
    std::int32_t count =
        GetEVL_KODmn()->ElementsCount() + GetNPP_KODmn()->ElementsCount() + GetNPR_KODmn()->ElementsCount();
    for (std::int32_t code : {m_poKod, m_chkoKod, m_chkoZKod, m_npKod, m_npZKod, m_ppKod, m_prKod, m_schuKod})
        if (code != 0)
            ++count;
    return count;
}

std::string TLesniPlosnyPrvek::GetSCHU_Nazev()
{
    // No code gives an empty name, which JeChybnyNazev does not take for an error. A code with no
    // list to look it up in gives "*", which it does.
    if (m_schuKod == 0)
        return {};
    TCiselMevra* sets = GetciselMevra();
    TCisSCHUMN* areas = sets ? sets->GetCisSCHU() : nullptr;
    if (!areas || areas->ElementsCount() == 0)
        return "*";
    // HodnotaDle answers "*" when no row has the code, so an unknown code and an empty list look
    // alike to GetChybaVOchrPrir.
    return areas->HodnotaDle("SCHU_KOD", std::to_string(m_schuKod), "SCHU_NAZEV");
}

std::string TLesniPlosnyPrvek::GetChybaVOchrPrir()
{
    std::string report;
    // A code is judged by its name alone: one that starts with '*' marks a failed look-up. If PO
    // 99 is not in its table, the report gets "  PO=99 ,kod není v poradku."; good codes add
    // nothing, so an empty report means that no look-up failed.
    const auto check = [&report](const char* prefix, std::int32_t code, const std::string& name) {
        if (JeChybnyNazev(name))
            report += prefix + std::to_string(code) + " ,kod není v poradku.";
    };
    check("  PO=", m_poKod, NazevKodu("tb_PO", m_poKod));
    check("  CHKO=", m_chkoKod, NazevKodu("tb_CHKO", m_chkoKod));
    check("  CHKO_Z=", m_chkoZKod, NazevKodu("tb_ZONA", m_chkoZKod));
    check("  NP=", m_npKod, NazevKodu("tb_NP", m_npKod));
    check("  NP_Z=", m_npZKod, NazevKodu("tb_ZONA", m_npZKod));
    check("  PP=", m_ppKod, NazevKodu("tb_PP", m_ppKod));
    check("  PR=", m_prKod, NazevKodu("tb_PR", m_prKod));
    check("  SCHU=", m_schuKod, GetSCHU_Nazev());
    // Checks the elements of a set one by one, so each bad code is reported with its own number.
    // Children that are not TNasobny_LongInt are passed over.
    const auto checkSet = [&](const char* prefix, TNasobny_LongIntMN* set, const char* table) {
        for (int i = 0; i < set->ElementsCount(); ++i)
            if (auto* record = dynamic_cast<TNasobny_LongInt*>(set->Get(i)))
                check(prefix, record->GetCISLO_LongInt(), NazevKodu(table, record->GetCISLO_LongInt()));
    };
    checkSet("  EVL=", GetEVL_KODmn(), "tb_EVL");
    checkSet("  NPP=", GetNPP_KODmn(), "tb_NPP");
    checkSet("  NPR=", GetNPR_KODmn(), "tb_NPR");
    return report;
}

void TLesniPlosnyPrvek::DoplnVlastnostiOchrany()
{
    // The property list can be missing; the user is then told and nothing is added.
    TVlastnostiMN* list = GetVlastnostiMN();
    if (!list)
    {
        platform::Notify().ShowInformation("Pozor, vlastnosti nejdou doplnit, protože jsou nil");
        return;
    }
    // These texts must match the names in kPlosnyPrvekProperties; the compiler does not link the
    // two, so a renamed property has to be changed here by hand.
    for (const char* name : {"EVL_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD", "NPP_KOD", "NPR_KOD",
                             "PP_KOD", "PR_KOD", "SCHU_KOD", "MNG_REZIM"})
        list->SetNovyPrvek(name);
}
