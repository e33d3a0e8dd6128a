#include "forest/model/TEtaz.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/model/ForestSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kEtazProperties[] = {
    kernel::Property<&TEtaz::GetETAZ, &TEtaz::SetETAZ>("ETAZ"),
    kernel::ReadOnly<&TEtaz::GetCeleOznaceni>("CeleOznaceni"),
};

constexpr kernel::PropInfo kDrevinaProperties[] = {
    kernel::Property<&TDrevina::GetDR_ZKR, &TDrevina::SetDR_ZKR>("DR_ZKR"),
    kernel::ReadOnly<&TDrevina::GetCeleOznaceni>("CeleOznaceni"),
};

constexpr kernel::PropInfo kZalesneniProperties[] = {
    kernel::Property<&TZalesneni::GetZAL_DR, &TZalesneni::SetZAL_DR>("ZAL_DR"),
    kernel::ReadOnly<&TZalesneni::GetCeleOznaceni>("CeleOznaceni"),
};

constexpr kernel::PropInfo kPoskozeniProperties[] = {
    kernel::Property<&TPoskozeni::GetPOSKOZ_D, &TPoskozeni::SetPOSKOZ_D>("POSKOZ_D"),
    kernel::ReadOnly<&TPoskozeni::GetCeleOznaceni>("CeleOznaceni"),
};

std::string ZkratkaDreviny(const std::string& text)
{
    std::string normalised = text;
    forest::UpravZkratkuDreviny(normalised);
    return normalised;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TEtaz, TLesniPrvek, kEtazProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDrevina, TLesniPrvek, kDrevinaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TZalesneni, TLesniPrvek, kZalesneniProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPoskozeni, TLesniPrvek, kPoskozeniProperties);

// --- Storey ---

void TEtaz::Destroy()
{
    // The rows themselves stay: the header's record holds them as well.
    if (TRadekLHEvidenceMN* rows = m_radky.Get())
        kernel::Free(rows);
    m_radky.Reset();
    TLesniPrvek::Destroy();
}

bool TEtaz::GetMaSmazany()
{
    return TLesniPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazanaZalesneni, forest::kSmazaneZalesneni);
}

void TEtaz::SetETAZ(const std::string& etaz)
{
    m_etaz = forest::UpravOznaceni(etaz);
    forest::PrejmenujPodleOznaceni(*this, m_etaz);
}

TDrevinaMN* TEtaz::GetDrevinaMN()
{
    return forest::ZajistiMnozinu(*this, m_dreviny);
}

TZalesneniMN* TEtaz::GetZalesneniMN()
{
    return forest::ZajistiMnozinu(*this, m_zalesneni);
}

TZalesneniMN* TEtaz::GetSmazaneZalesneniMN()
{
    return forest::ZajistiMnozinu(*this, m_smazanaZalesneni, forest::kSmazaneZalesneni);
}

TRadekLHEvidenceMN* TEtaz::GetRadekLHEvidenceMN()
{
    if (TRadekLHEvidenceMN* rows = m_radky.Get())
        return rows;
    auto* rows = kernel::NewElement<TRadekLHEvidenceMN>();
    m_radky = rows;
    return rows;
}

TDrevina* TEtaz::DrevinaIndexem(int index)
{
    return dynamic_cast<TDrevina*>(GetDrevinaMN()->Get(index));
}

TZalesneni* TEtaz::ZalesneniIndexem(int index)
{
    return dynamic_cast<TZalesneni*>(GetZalesneniMN()->Get(index));
}

TPorostniSkupina* TEtaz::OwnerPorostniSkupina()
{
    return static_cast<TPorostniSkupina*>(NajdiVlastnikaTridy(TPorostniSkupina::StaticClass()));
}

void TEtaz::SmazZalesneni(TZalesneni* zalesneni)
{
    if (VyjmiZaznam(forest::NajdiMnozinu(*this, m_zalesneni), zalesneni))
        GetSmazaneZalesneniMN()->AddElement(zalesneni);
}

std::string TEtaz::GetCeleOznaceni()
{
    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    return (skupina ? skupina->GetCeleOznaceni() : std::string()) + " Etáž: " + m_etaz;
}

// --- Tree species ---

bool TDrevina::GetMaSmazany()
{
    return TLesniPrvek::GetMaSmazany() || forest::MaPrvky(*this, m_smazanaPoskozeni, forest::kSmazanePoskozeni);
}

void TDrevina::SetDR_ZKR(const std::string& zkratka)
{
    m_drZkr = ZkratkaDreviny(zkratka);
    forest::PrejmenujPodleOznaceni(*this, m_drZkr);
}

TPoskozeniMN* TDrevina::GetPoskozeniMN()
{
    return forest::ZajistiMnozinu(*this, m_poskozeni);
}

TPoskozeniMN* TDrevina::GetSmazanyPoskozeniMN()
{
    return forest::ZajistiMnozinu(*this, m_smazanaPoskozeni, forest::kSmazanePoskozeni);
}

TPoskozeni* TDrevina::PoskozeniIndexem(int index)
{
    return dynamic_cast<TPoskozeni*>(GetPoskozeniMN()->Get(index));
}

TEtaz* TDrevina::OwnerEtaz()
{
    return static_cast<TEtaz*>(NajdiVlastnikaTridy(TEtaz::StaticClass()));
}

std::string TDrevina::GetCeleOznaceni()
{
    TEtaz* etaz = OwnerEtaz();
    return (etaz ? etaz->GetCeleOznaceni() : std::string()) + " Drev: " + m_drZkr;
}

// --- Afforestation and damage records ---

void TZalesneni::SetZAL_DR(const std::string& zkratka)
{
    m_zalDr = ZkratkaDreviny(zkratka);
    forest::PrejmenujPodleOznaceni(*this, m_zalDr);
}

TEtaz* TZalesneni::OwnerEtaz()
{
    return static_cast<TEtaz*>(NajdiVlastnikaTridy(TEtaz::StaticClass()));
}

std::string TZalesneni::GetCeleOznaceni()
{
    TEtaz* etaz = OwnerEtaz();
    return (etaz ? etaz->GetCeleOznaceni() : std::string()) + " Zales: " + m_zalDr;
}

void TPoskozeni::SetPOSKOZ_D(std::int32_t kod)
{
    m_poskozD = kod;
    forest::PrejmenujPodleOznaceni(*this, std::to_string(kod));
}

TDrevina* TPoskozeni::OwnerDrevina()
{
    return static_cast<TDrevina*>(NajdiVlastnikaTridy(TDrevina::StaticClass()));
}

std::string TPoskozeni::GetCeleOznaceni()
{
    TDrevina* drevina = OwnerDrevina();
    return (drevina ? drevina->GetCeleOznaceni() : std::string()) + " Posk: " + std::to_string(m_poskozD);
}
