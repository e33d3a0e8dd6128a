/*
 * Gives the elements of the plan tree their published totals, their sets of categories and
 * statuses with deferred deletion, and their forest-land areas. Totals and joined texts come from
 * the base class's subtree walks, while areas are added up by recursion through composite
 * elements. A removed category or status passes through VyjmiZaznam, which either frees it or
 * hands it back for the set of deleted ones. A stand's areas per territory go into a fixed child
 * table, in which only the rows up to m_pocetKatastru are current.
 */
#include "forest/model/TLesniPrvek.h"

#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <string>

namespace {

// Reading a total here starts a walk over the whole subtree, and TezbyCelkem starts two. Listing
// every property of a large element therefore costs many walks.
constexpr kernel::PropInfo kLesniPrvekProperties[] = {
    kernel::ReadOnly<&TLesniPrvek::GetPOCET_KMENUCelkem>("POCET_KMENUCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetVYCETNI_ZAKLADNACelkem>("VYCETNI_ZAKLADNACelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTVybCelkem>("TVybCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL8_16Celkem>("TL8_16Celkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL16_24Celkem>("TL16_24Celkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL24_36Celkem>("TL24_36Celkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL36_52Celkem>("TL36_52Celkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL52_72Celkem>("TL52_72Celkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTL72_plusCelkem>("TL72_plusCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetZasobaCelkem>("ZasobaCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetHektarovaZasobaCelkem>("HektarovaZasobaCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetSouseCelkem>("SouseCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTezbyCelkem>("TezbyCelkem"),
    kernel::ReadOnly<&TLesniPrvek::GetTezbyVychovne>("TezbyVychovne"),
    kernel::ReadOnly<&TLesniPrvek::GetCisla_Tel>("Cisla_Tel"),
    kernel::ReadOnly<&TLesniPrvek::GetciselMevra>("ciselMevra"),
    kernel::Property<&TLesniPrvek::GetKontrolaP0110, &TLesniPrvek::SetKontrolaP0110>("KontrolaP0110"),
    kernel::Property<&TLesniPrvek::GetJeNactenCely, &TLesniPrvek::SetJeNactenCely>("JeNactenCely"),
};

constexpr kernel::PropInfo kSlozenyPrvekProperties[] = {
    kernel::ReadOnly<&TLesniSlozenyPrvek::GetPlochaPUPFL>("PlochaPUPFL"),
    kernel::ReadOnly<&TLesniSlozenyPrvek::GetVymeraPUPFL>("VymeraPUPFL"),
};

constexpr kernel::PropInfo kRadekPoleProperties[] = {
    kernel::Property<&TRadekPole::GetKlasifikator, &TRadekPole::SetKlasifikator>("Klasifikator"),
    kernel::Property<&TRadekPole::GetProPlocha, &TRadekPole::SetProPlocha>("ProPlocha"),
    kernel::Property<&TRadekPole::GetSoucet, &TRadekPole::SetSoucet>("Soucet"),
};

bool JePlochaPUPFL(const TElement& element)
{
    return element.Is<TPorostniSkupina>() || element.Is<TBezlesi>() || element.Is<TJinyPozemek>();
}

// The value is read through the published property, so one function serves unrelated classes. The
// price is a passage through text: the result is only as precise as the property's text form.
double CtiRealne(TElement* element, const char* property)
{
    return forest::TextNaRealne(GetPropStringByName(element, property));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLesniPrvek, TObecnyLesniPrvek, kLesniPrvekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLesniSlozenyPrvek, TLesniPrvek, kSlozenyPrvekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRadekPole, TElement, kRadekPoleProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFPole, TOwnerEntity);

// The base runs first because it resets the source and the edit flag. The new-element marker set
// here decides later whether VyjmiZaznam frees a removed record or keeps it for deletion.
void TLesniPrvek::Create()
{
    TObecnyLesniPrvek::Create();
    SetRId(-1);
    SetPuvodni_oznaceni(kNovePrvek);
    m_jeNactenCely = true;
}

// Two separately rounded sums can differ from the rounded whole: 10.4 and 10.4 give 10 + 10 = 20,
// although 20.8 would round to 21.
std::int32_t TLesniPrvek::GetTezbyCelkem()
{
    return SumaPodleProperty("Etaz_TO") + SumaPodleProperty("Etaz_TV");
}

std::string TLesniPrvek::GetCisla_Tel()
{
    return RetezecPodleProperty("CISLO_TEL", ", ");
}

// The lookup goes by the name CiselMevra, first among the element's own children and then up
// through its owners. The cast turns a find of another class into nil.
TCiselMevra* TLesniPrvek::GetciselMevra()
{
    return dynamic_cast<TCiselMevra*>(GetciselMevraOwnEnt());
}

// --- Composite elements ---

double TLesniSlozenyPrvek::SoucetPlochPUPFL(const char* areaProperty, bool stored)
{
    double total = 0;
    // An area element contributes its own value and is not searched further. A composite answers
    // for everything below it through its own getter, which comes back to this method.
    auto add = [&](TElement* element) {
        if (JePlochaPUPFL(*element))
            total += CtiRealne(element, areaProperty);
        else if (auto* composite = dynamic_cast<TLesniSlozenyPrvek*>(element))
            total += stored ? composite->GetVymeraPUPFL() : composite->GetPlochaPUPFL();
    };
    // Sets are opened one level deep. A stand holding a set with groups of 1.5 and 2.0 and a
    // direct piece of other land of 0.5 gives 4.0.
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (auto* set = dynamic_cast<TLesniMnozina*>(child))
        {
            for (int j = 0; j < set->ElementsCount(); ++j)
                add(set->Get(j));
        }
        else
            add(child);
    }
    return total;
}

double TLesniSlozenyPrvek::GetPlochaPUPFL()
{
    return SoucetPlochPUPFL("Plocha", false);
}

double TLesniSlozenyPrvek::GetVymeraPUPFL()
{
    return SoucetPlochPUPFL("Vymera", true);
}

// The table becomes an ordinary child, so walks over the children meet it. SoucetPlochPUPFL passes
// over it, since it is neither an area element nor a composite.
TFPole* TLesniSlozenyPrvek::GetPole()
{
    if (!m_pole)
    {
        auto* table = kernel::NewElement<TFPole>();
        AddElement(table);
        m_pole = table;
    }
    return m_pole.Get();
}

void TLesniSlozenyPrvek::SpoctiPlochyKatastru()
{
    // Resetting the count first leaves an element that is no stand, or has no groups, with zero
    // territories. Rows are not cleared, so readers must stop at the count.
    m_pocetKatastru = 0;
    auto* stand = dynamic_cast<TPorost*>(this);
    TLesniMnozina* groups = stand ? stand->GetPorostniSkupinaMN() : nullptr;
    if (!groups)
        return;
    TFPole* table = GetPole();
    for (int i = 0; i < groups->ElementsCount(); ++i)
    {
        TElement* group = groups->Get(i);
        // The code is written back from a whole number, which stays far below the 30-character
        // limit. SetKlasifikator thus never cuts it, and the comparison below can rely on
        // equality.
        const std::string code = std::to_string(forest::TextNaCele(GetPropStringByName(group, "KU_KOD")));
        const double area = CtiRealne(group, "Plocha");
        TRadekPole* row = nullptr;
        // Groups with codes 700, 701, 700 and areas 1.5, 2.0, 0.5 end as two rows: 700 with 2.0
        // and 701 with 2.0.
        for (int n = 1; n <= m_pocetKatastru && !row; ++n)
            if (table->Radek(n)->GetKlasifikator() == code)
                row = table->Radek(n);
        if (row)
        {
            row->SetProPlocha(row->GetProPlocha() + area);
            continue;
        }
        // Checked only after the search, so a full table still adds up areas for the territories
        // it already holds. Each group of an unrecorded territory posts its own message.
        if (m_pocetKatastru >= TFPole::kPocetRadku)
        {
            // The table has no room left: the territory is not recorded, and the protocol names the stand.
            PostTextMsg(tm_Protocol, GetName() + ": více než 40 katastrů, katastr " + code + " nebyl zapsán.");
            continue;
        }
        // The count rises before the row is fetched because rows are numbered from 1. The area is
        // assigned, not added, which overwrites what an earlier run left there.
        ++m_pocetKatastru;
        row = table->Radek(m_pocetKatastru);
        row->SetKlasifikator(code);
        row->SetProPlocha(area);
    }
}

// --- Area table ---

void TRadekPole::SetKlasifikator(const std::string& text)
{
    if (text.size() <= kDelkaKlasifikatoru)
    {
        m_klasifikator = text;
        return;
    }
    platform::Notify().ShowWarning("Pozor uřezávám Klasifikátor");
    m_klasifikator = text.substr(0, kDelkaKlasifikatoru);
}

// All rows exist from creation, which lets SpoctiPlochyKatastru use Radek within the limit without
// testing for nil.
void TFPole::Create()
{
    TOwnerEntity::Create();
    for (int i = 0; i < kPocetRadku; ++i)
        AddElement(kernel::NewElement<TRadekPole>());
}

TRadekPole* TFPole::Radek(int n)
{
    return n >= 1 && n <= ElementsCount() ? dynamic_cast<TRadekPole*>(Get(n - 1)) : nullptr;
}

bool TLesniPrvek::GetMaSmazany()
{
    return forest::MaPrvky(*this, m_smazaneKategorie, forest::kSmazaneKategorie) ||
           forest::MaPrvky(*this, m_smazaneZvlSt, forest::kSmazaneZvlSt);
}

TKategorie1MN* TLesniPrvek::GetKategorie1MN()
{
    return forest::ZajistiMnozinu(*this, m_kategorie);
}

TKategorie1MN* TLesniPrvek::GetKategorie1MN(TLesniPrvek* element)
{
    return element ? element->GetKategorie1MN() : nullptr;
}

TZvlStMN* TLesniPrvek::GetZvlStMN()
{
    return forest::ZajistiMnozinu(*this, m_zvlSt);
}

TOrg_UrovenMN* TLesniPrvek::GetOrg_UrovenMN()
{
    return forest::ZajistiMnozinu(*this, m_orgUroven);
}

// Live and deleted categories share one class, so the name passed here is what tells the two sets
// apart among the children.
TKategorie1MN* TLesniPrvek::GetSmazanaKategorie1MN()
{
    return forest::ZajistiMnozinu(*this, m_smazaneKategorie, forest::kSmazaneKategorie);
}

TZvlStMN* TLesniPrvek::GetSmazanyZvlStMN()
{
    return forest::ZajistiMnozinu(*this, m_smazaneZvlSt, forest::kSmazaneZvlSt);
}

bool TLesniPrvek::VyjmiZaznam(TLesniMnozina* live, TElement* record)
{
    if (!live || !record || live->IndexOf(record) < 0)
        return false;
    if (GetBylNoveVytvoren())
    {
        // Nothing of a new element is in the data source yet, so there is nothing to delete there.
        live->FreeElement(record);
        return false;
    }
    live->RemoveElement(record);
    return true;
}

// After a false answer the record may already be freed, so `kategorie` must not be touched. After
// true it belongs to no live set and has to be added to the deleted ones at once.
void TLesniPrvek::SmazKategorii(TKategorie1* kategorie)
{
    if (VyjmiZaznam(forest::NajdiMnozinu(*this, m_kategorie), kategorie))
        GetSmazanaKategorie1MN()->AddElement(kategorie);
}

void TLesniPrvek::SmazZvlSt(TZvlSt* status)
{
    if (VyjmiZaznam(forest::NajdiMnozinu(*this, m_zvlSt), status))
        GetSmazanyZvlStMN()->AddElement(status);
}

// Even this read creates the set when the element has none yet.
TKategorie1* TLesniPrvek::KategorieIndexem(int index)
{
    return dynamic_cast<TKategorie1*>(GetKategorie1MN()->Get(index));
}

TZvlSt* TLesniPrvek::ZvlStIndexem(int index)
{
    return dynamic_cast<TZvlSt*>(GetZvlStMN()->Get(index));
}

bool TLesniPrvek::ExistujeZVL_ST(const std::string& zvlStatut)
{
    return GetZvlStMN()->ExistujePrvek("ZVL_STATUT", zvlStatut);
}

// The static cast holds because the search returns only an owner that inherits from the requested
// class, or nil.
TLHC* TLesniPrvek::OwnerLHC()
{
    return static_cast<TLHC*>(NajdiVlastnikaTridy(TLHC::StaticClass()));
}

namespace forest {

void PrejmenujPodleOznaceni(TObecnyLesniPrvek& element, const std::string& designation, const char* prefixOutsideSet)
{
    if (TLesniMnozina* set = element.NajdiVlastnickouMnozinu())
        element.SetName(set->CeleJmeno(designation));
    else if (prefixOutsideSet)
        element.SetName(prefixOutsideSet + designation);
}

} // namespace forest
