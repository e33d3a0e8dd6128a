#include "forest/model/TOddeleni.h"

#include "forest/model/ForestSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TLHC.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kOddeleniProperties[] = {
    kernel::Property<&TOddeleni::GetODD, &TOddeleni::SetODD>("ODD"),
    kernel::ReadOnly<&TOddeleni::GetOwnerLHC_KOD>("OwnerLHC_KOD"),
    kernel::ReadOnly<&TOddeleni::GetOwnerLHC_NAZ>("OwnerLHC_NAZ"),
    kernel::ReadOnly<&TOddeleni::GetDilecMN>("DilecMN"),
    kernel::ReadOnly<&TOddeleni::GetSmazanyDilecMN>("SmazanyDilecMN"),
    kernel::ReadOnly<&TOddeleni::GetDilec>("Dilec"),
};

constexpr kernel::PropInfo kDilecProperties[] = {
    kernel::Property<&TDilec::GetDIL, &TDilec::SetDIL>("DIL"),
    kernel::ReadOnly<&TDilec::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TDilec::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOddeleni, TLesniSlozenyPrvek, kOddeleniProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDilec, TLesniSlozenyPrvek, kDilecProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOddeleniMoje, TOddeleni);
QUORDA_DEFINE_ELEMENT_CLASS(TDilecMoje, TDilec);

namespace forest {

TElement* PrvekJmenemBezPosunu(TLesniMnozina& set, const std::string& designation)
{
    const std::string remembered = set.AktualniJePrvkem() ? set.GetJmenoAktualnihoPrvku() : "Ahoj";
    set.SetJmenoAktualnihoPrvku(designation);
    TElement* found = set.GetAktualniPrvek();
    set.SetJmenoAktualnihoPrvku(remembered);
    return found;
}

} // namespace forest

// --- Compartment ---

void TOddeleni::Create()
{
    TLesniSlozenyPrvek::Create();
    SetPuvodni_oznaceni("-1");
}

bool TOddeleni::GetMaSmazany()
{
    return TLesniSlozenyPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazaneDilce, forest::kSmazaneDilce);
}

void TOddeleni::SetODD(std::int32_t odd)
{
    forest::PrejmenujPodleOznaceni(*this, std::to_string(odd));
    m_odd = odd;
}

TDilecMN* TOddeleni::GetDilecMN()
{
    // The step reached is the only clue a user can report when this fails.
    int krok = 0;
    try
    {
        krok = 1;
        if (TDilecMN* set = forest::NajdiMnozinu(*this, m_dilce))
            return set;
        krok = 2;
        auto* set = kernel::NewElement<TDilecMN>();
        krok = 3;
        AddElement(set);
        krok = 4;
        m_dilce = set;
        krok = 5;
        TDilecMN* result = m_dilce.Get();
        krok = 6;
        return result;
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowError("Chyba v dílecMN \"" + std::to_string(krok) + "\"");
        return nullptr;
    }
}

TDilecMN* TOddeleni::GetSmazanyDilecMN()
{
    return forest::ZajistiMnozinu(*this, m_smazaneDilce, forest::kSmazaneDilce);
}

TDilec* TOddeleni::GetDilec()
{
    TDilecMN* set = GetDilecMN();
    return set ? set->GetDilec() : nullptr;
}

TDilec* TOddeleni::DilecIndexem(int index)
{
    TDilecMN* set = GetDilecMN();
    return set ? dynamic_cast<TDilec*>(set->Get(index)) : nullptr;
}

TDilec* TOddeleni::DilecJmenem(const std::string& dil)
{
    TDilecMN* set = GetDilecMN();
    return set ? dynamic_cast<TDilec*>(forest::PrvekJmenemBezPosunu(*set, dil)) : nullptr;
}

std::int32_t TOddeleni::GetOwnerLHC_KOD()
{
    TLHC* header = OwnerLHC();
    return header ? header->GetLHC_KOD() : 0;
}

std::string TOddeleni::GetOwnerLHC_NAZ()
{
    TLHC* header = OwnerLHC();
    return header ? header->GetLHC_NAZ() : std::string();
}

// --- Sub-compartment ---

void TDilec::SetDIL(const std::string& dil)
{
    m_dil = dil;
    forest::PrejmenujPodleOznaceni(*this, dil, "DIL ");
}

TPorostMN* TDilec::GetPorostMN()
{
    return forest::ZajistiMnozinu(*this, m_porosty);
}

TPorost* TDilec::GetPorost()
{
    return GetPorostMN()->GetPorost();
}

TPorost* TDilec::PorostIndexem(int index)
{
    return dynamic_cast<TPorost*>(GetPorostMN()->Get(index));
}

TPorost* TDilec::PorostJmenem(const std::string& por)
{
    return dynamic_cast<TPorost*>(forest::PrvekJmenemBezPosunu(*GetPorostMN(), por));
}

TOddeleni* TDilec::OwnerOddeleni()
{
    return static_cast<TOddeleni*>(NajdiVlastnikaTridy(TOddeleni::StaticClass()));
}

std::string TDilec::GetCeleOznaceni()
{
    TOddeleni* odd = OwnerOddeleni();
    return odd ? odd->GetName() + m_dil : m_dil;
}

std::string TDilec::GetCeleOznaceniKratce()
{
    TOddeleni* odd = OwnerOddeleni();
    return odd ? std::to_string(odd->GetODD()) + m_dil : m_dil;
}
