/*
 * Implements the category, special-status and organisation-level records of a stand, together with
 * the sets that hold them. Records look upwards for their stand and derive designations and
 * reported codes from it, so outside a stand they fall back to 0, an empty text or their own code.
 * Each set declares its element class and name prefix in Create, and the list rebuild relies on
 * that class to know which elements to free. Whole lists are replaced through NahradSeznam, which
 * creates the elements first and then fills them through a published property. Property names
 * therefore link the tables below to the code that passes them as text.
 */
#include "forest/model/CategoryRecords.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/PropertyForms.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "platform/Text.h"

#include <vector>

namespace {

// "KATEGORIE" is also passed as text to SpojHodnoty, ExistujePrvek and NahradSeznam, so a change
// of the name here has to be made there too.
constexpr kernel::PropInfo kKategorie1Properties[] = {
    kernel::Property<&TKategorie1::GetKATEGORIE, &TKategorie1::SetKATEGORIE>("KATEGORIE"),
    kernel::ReadOnly<&TKategorie1::GetKAT_SPEC>("KAT_SPEC"),
    kernel::ReadOnly<&TKategorie1::GetCeleOznaceni>("CeleOznaceni"),
};

constexpr kernel::PropInfo kKategorie1MNProperties[] = {
    kernel::ReadOnly<&TKategorie1MN::GetKategorie1>("Kategorie1"),
    kernel::ReadOnly<&TKategorie1MN::GetKategorieVcetnePrekryvu>("KategorieVcetnePrekryvu"),
    kernel::ReadOnly<&TKategorie1MN::GetKategorieVcetnePrekryvuSMezerama>("KategorieVcetnePrekryvuSMezerama"),
    kernel::WriteOnly<&TKategorie1MN::SetNovaKategorieVcetnePrekryvu>("NovaKategorieVcetnePrekryvu"),
    kernel::WriteOnly<&TKategorie1MN::SetNovaKategorieVcetnePrekryvuSCarkama>("NovaKategorieVcetnePrekryvuSCarkama"),
    kernel::ReadOnly<&TKategorie1MN::GetKATEGORIEint>("KATEGORIEint"),
};

// The two name properties store nothing: both start from the record's own ZVL_STATUT and differ
// only in the code list they name.
constexpr kernel::PropInfo kZvlStProperties[] = {
    kernel::Property<&TZvlSt::GetZVL_STATUT, &TZvlSt::SetZVL_STATUT>("ZVL_STATUT"),
    kernel::Property<&TZvlSt::GetZ_Porostu, &TZvlSt::SetZ_Porostu>("Z_Porostu"),
    forest::CodeName<&TZvlSt::GetZVL_STATUT, "tb_ZVL_Stat", "Kod">("ZVL_STATUT_nazev"),
    forest::CodeName<&TZvlSt::GetZVL_STATUT, "tb_ZVL_StatZkr", "Kod">("ZVL_STATUT_nazevZkr"),
    kernel::ReadOnly<&TZvlSt::GetZVL_STATUT_P>("ZVL_STATUT_P"),
    kernel::ReadOnly<&TZvlSt::GetZVL_STATUT_XML>("ZVL_STATUT_XML"),
    kernel::ReadOnly<&TZvlSt::GetCisloZvlStInduktDopredu>("CisloZvlStInduktDopredu"),
    kernel::ReadOnly<&TZvlSt::GetCeleOznaceni>("CeleOznaceni"),
};

constexpr kernel::PropInfo kZvlStMNProperties[] = {
    kernel::ReadOnly<&TZvlStMN::GetZvlSt>("ZvlSt"),
    kernel::ReadOnly<&TZvlStMN::GetZvlStVcetnePrekryvu>("ZvlStVcetnePrekryvu"),
    kernel::WriteOnly<&TZvlStMN::SetNovaZvlStVcetnePrekryvu>("NovaZvlStVcetnePrekryvu"),
    kernel::WriteOnly<&TZvlStMN::SetNovaZvlStVcetnePrekryvuSCarkama>("NovaZvlStVcetnePrekryvuSCarkama"),
    kernel::WriteOnly<&TZvlStMN::SetZvlStVcetnePrekryvuBezMazani>("ZvlStVcetnePrekryvuBezMazani"),
};

constexpr kernel::PropInfo kOrgUrovenProperties[] = {
    kernel::Property<&TOrg_Uroven::GetORG_UROVEN, &TOrg_Uroven::SetORG_UROVEN>("ORG_UROVEN"),
    kernel::ReadOnly<&TOrg_Uroven::GetCeleOznaceni>("CeleOznaceni"),
};

// Null when no stand owns the record, which callers must check. The static cast is valid because
// the search asks for the TPorost class itself.
TPorost* StandAbove(TObecnyLesniPrvek& record)
{
    return static_cast<TPorost*>(record.NajdiVlastnikaTridy(TPorost::StaticClass()));
}

std::string StandShortDesignation(TObecnyLesniPrvek& record)
{
    TPorost* stand = StandAbove(record);
    return stand ? stand->GetCeleOznaceniKratce() : std::string();
}

// The stand's value of a property that the stand publishes, 0 while it has none.
std::int32_t StandNumber(TPorost* stand, const char* property)
{
    return stand && stand->HasPropertyByName(property) ? stand->GetPropertyLongIntByName(property) : 0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TKategorie1, TLesniPrvek, kKategorie1Properties);
QUORDA_DEFINE_ELEMENT_CLASS(TKategorie1MN, TLesniMnozina, kKategorie1MNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TZvlSt, TLesniPrvek, kZvlStProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TZvlStMN, TLesniMnozina, kZvlStMNProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOrg_Uroven, TLesniPrvek, kOrgUrovenProperties);
// This set publishes no properties of its own, hence no table.
QUORDA_DEFINE_ELEMENT_CLASS(TOrg_UrovenMN, TLesniMnozina);

namespace forest {

// For example, "10/31a" cut at "/" for KATEGORIE gives two elements, named after 10 and 31a, which
// then receive "10" and "31a" as their values.
void NahradSeznam(TLesniMnozina& set, const std::string& property, const std::string& text,
                  const std::string& separator)
{
    // A set without an element class frees nothing here; the sets in this file name theirs in
    // Create.
    if (const kernel::ElementClass* cls = set.GetTridaPrvku())
        set.UvolniPrvkyTridy(*cls);
    // The elements must exist before values can be written into them, and both calls need the same
    // text and separator so that parts and elements match.
    set.RozdelDoJmen(text, separator);
    set.RozdelDoVlastnosti(property, text, separator);
}

} // namespace forest

// --- Categories ---

void TKategorie1::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"KATEGORIE"});
}

std::int32_t TKategorie1::GetKAT_SPEC()
{
    return StandNumber(OwnerPorost(), "KAT_SPEC");
}

TPorost* TKategorie1::OwnerPorost()
{
    return StandAbove(*this);
}

// Outside a stand the first part is empty, so category 10 reads " Ktg: 10" with the leading blank.
std::string TKategorie1::GetCeleOznaceni()
{
    return StandShortDesignation(*this) + " Ktg: " + m_kategorie;
}

void TKategorie1MN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TKategorie1::StaticClass());
    SetPredponaName("KTG");
}

// Null when there is no current element or when it is of another class.
TKategorie1* TKategorie1MN::GetKategorie1() const
{
    return dynamic_cast<TKategorie1*>(GetAktualniPrvek());
}

std::string TKategorie1MN::GetKategorieVcetnePrekryvu()
{
    return SpojHodnoty("KATEGORIE", "/");
}

std::string TKategorie1MN::GetKategorieVcetnePrekryvuSMezerama()
{
    return SpojHodnoty("KATEGORIE", " ");
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvu(const std::string& text)
{
    forest::NahradSeznam(*this, "KATEGORIE", text, "/");
}

void TKategorie1MN::SetNovaKategorieVcetnePrekryvuSCarkama(const std::string& text)
{
    forest::NahradSeznam(*this, "KATEGORIE", text, ",");
}

// The number comes from the stand's HlavniKATEGORIE and not from the code of the first record,
// which serves only to find the stand. A first element of another class gives 0 as well.
std::int32_t TKategorie1MN::GetKATEGORIEint()
{
    auto* first = ElementsCount() > 0 ? dynamic_cast<TKategorie1*>(Get(0)) : nullptr;
    TPorost* stand = first ? first->OwnerPorost() : nullptr;
    if (!stand || !stand->HasPropertyByName("HlavniKATEGORIE"))
        return 0;
    return forest::KodNaCislo(stand->GetPropertyStringByName("HlavniKATEGORIE"));
}

bool TKategorie1MN::ExistujeKategorie(const std::string& kategorie)
{
    return ExistujePrvek("KATEGORIE", kategorie);
}

// --- Special statuses ---

void TZvlSt::VytvorVlastnosti()
{
    VytvorVlastnostiZ({"ZVL_STATUT"});
}

// During the renaming the record still holds its old code, as the new one is passed separately and
// stored only afterwards.
void TZvlSt::SetZVL_STATUT(const std::string& zvlStatut)
{
    forest::PrejmenujPodleOznaceni(*this, zvlStatut);
    m_zvlStatut = zvlStatut;
}

std::string TZvlSt::GetZVL_STATUT_P()
{
    TPorost* stand = OwnerPorost();
    TDilec* dilec = stand ? stand->OwnerDilec() : nullptr;
    TOddeleni* odd = dilec ? dilec->OwnerOddeleni() : nullptr;
    TLHC* header = odd ? odd->OwnerLHC() : nullptr;
    // The header is found by climbing from stand to dilec to oddeleni; a gap anywhere on the way
    // leaves the code as it is. Blanks are trimmed only for the comparison below: " 29" becomes
    // "53", while any other code is returned with its blanks.
    if (!header || header->GetExportProTrumo())
        return m_zvlStatut;
    // Outside the enterprise's own export the state administration knows status 29 only as 53.
    return platform::Trim(m_zvlStatut, platform::kAnySpace) == "29" ? std::string("53") : m_zvlStatut;
}

// Reported codes are compared, not stored ones. With the statuses 29, 10 and 53 and ExportProTrumo
// off, the results are "53", "10" and an empty text, because the 29 has already reported 53.
std::string TZvlSt::GetZVL_STATUT_XML()
{
    const std::string own = GetZVL_STATUT_P();
    TPorost* stand = OwnerPorost();
    if (!stand)
        return own;
    TZvlStMN* statuses = stand->GetZvlStMN();
    const int index = statuses->IndexOf(this);
    // Only earlier statuses are looked at, so the first of several equal ones keeps its code.
    for (int i = 0; i < index; ++i)
        if (auto* earlier = dynamic_cast<TZvlSt*>(statuses->Get(i)); earlier && earlier->GetZVL_STATUT_P() == own)
            return {};
    return own;
}

std::int32_t TZvlSt::GetCisloZvlStInduktDopredu() const
{
    const std::int32_t code = forest::TextNaCele(m_zvlStatut);
    // Code 2 gives -48, 6 gives -44, 10 gives -40 and 11 gives -39, so in ascending order they
    // precede every code from zero up and keep their order among themselves.
    switch (code)
    {
    case 2:
    case 6:
    case 10:
    case 11:
        return code - 50;
    default:
        return code;
    }
}

TPorost* TZvlSt::OwnerPorost()
{
    return StandAbove(*this);
}

std::string TZvlSt::GetCeleOznaceni()
{
    return StandShortDesignation(*this) + " zvl.st.: " + m_zvlStatut;
}

// The element class set here is what NahradSeznam later uses to free the old statuses.
void TZvlStMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TZvlSt::StaticClass());
    SetPredponaName("ZVLST");
}

TZvlSt* TZvlStMN::GetZvlSt() const
{
    return dynamic_cast<TZvlSt*>(GetAktualniPrvek());
}

std::string TZvlStMN::GetZvlStVcetnePrekryvu()
{
    return SpojHodnoty("ZVL_STATUT", "/");
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvu(const std::string& text)
{
    forest::NahradSeznam(*this, "ZVL_STATUT", text, "/");
}

void TZvlStMN::SetNovaZvlStVcetnePrekryvuSCarkama(const std::string& text)
{
    forest::NahradSeznam(*this, "ZVL_STATUT", text, ",");
}

// With 10 and 29 present, the text "53/10" gives 53, 10, 10, 29: the present records step aside,
// the new ones are built, and the old ones return behind them in their former order.
void TZvlStMN::SetZvlStVcetnePrekryvuBezMazani(const std::string& text)
{
    // The present statuses wait in a set of their own, so they are owned the whole time.
    auto waiting = kernel::MakeElement<TZvlStMN>();
    // Collected first, because moving elements while walking the set by index would shift the rest
    // and skip some.
    std::vector<TElement*> present;
    for (int i = 0; i < ElementsCount(); ++i)
        if (Get(i)->InheritsFrom(TZvlSt::StaticClass()))
            present.push_back(Get(i));
    for (TElement* status : present)
    {
        // Added to the waiting set before leaving this one; the reverse order would leave the
        // status without an owner in between.
        waiting->AddElement(status);
        RemoveElement(status);
    }
    // Frees the statuses it finds in the set, which is why the present ones had to be moved out
    // before this call.
    forest::NahradSeznam(*this, "ZVL_STATUT", text, "/");
    for (TElement* status : present)
    {
        // The same order on the way back, which also empties the waiting set before it is
        // destroyed.
        AddElement(status);
        waiting->RemoveElement(status);
    }
}

bool TZvlStMN::ExistujeZvlSt(const std::string& zvlStatut)
{
    return ExistujePrvek("ZVL_STATUT", zvlStatut);
}

// --- Organisation levels ---

TPorost* TOrg_Uroven::OwnerPorost()
{
    return StandAbove(*this);
}

std::string TOrg_Uroven::GetCeleOznaceni()
{
    return StandShortDesignation(*this) + " Org_U: " + std::to_string(m_orgUroven);
}

void TOrg_UrovenMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TOrg_Uroven::StaticClass());
    SetPredponaName("ORGU");
}

// The record gets its full name before it joins the set, and no search for an existing element of
// that name is made.
void TOrg_UrovenMN::SetNovyPrvek(const std::string& shortName)
{
    TElement* record = TOrg_Uroven::StaticClass().CreateInstance();
    record->SetName(CeleJmeno(shortName));
    AddElement(record);
}

TOrg_Uroven* TOrg_UrovenMN::GetOrg_Uroven() const
{
    return dynamic_cast<TOrg_Uroven*>(GetAktualniPrvek());
}
