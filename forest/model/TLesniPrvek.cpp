#include "forest/model/TLesniPrvek.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TLHC.h"

QUORDA_DEFINE_ELEMENT_CLASS(TLesniPrvek, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TLesniSlozenyPrvek, TLesniPrvek);

void TLesniPrvek::Create()
{
    TObecnyLesniPrvek::Create();
    SetRId(-1);
    SetPuvodni_oznaceni(kNovePrvek);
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
