#include "forest/model/TPorost.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/ForestSets.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

constexpr kernel::PropInfo kPorostProperties[] = {
    kernel::Property<&TPorost::GetPOR, &TPorost::SetPOR>("POR"),
    kernel::ReadOnly<&TPorost::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TPorost::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

constexpr kernel::PropInfo kPorostniSkupinaProperties[] = {
    kernel::Property<&TPorostniSkupina::GetPSK, &TPorostniSkupina::SetPSK>("PSK"),
    kernel::ReadOnly<&TPorostniSkupina::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TPorostniSkupina::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

constexpr kernel::PropInfo kBezlesiProperties[] = {
    kernel::Property<&TBezlesi::GetBZL, &TBezlesi::SetBZL>("BZL"),
    kernel::ReadOnly<&TBezlesi::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TBezlesi::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

constexpr kernel::PropInfo kJinyPozemekProperties[] = {
    kernel::Property<&TJinyPozemek::GetJP, &TJinyPozemek::SetJP>("JP"),
    kernel::ReadOnly<&TJinyPozemek::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TJinyPozemek::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

constexpr kernel::PropInfo kOstatniProperties[] = {
    kernel::Property<&TOstatni::GetOST, &TOstatni::SetOST>("OST"),
    kernel::ReadOnly<&TOstatni::GetCeleOznaceni>("CeleOznaceni"),
    kernel::ReadOnly<&TOstatni::GetCeleOznaceniKratce>("CeleOznaceniKratce"),
};

/// How often the computer beeps before it tells that a stand group's designation is taken.
constexpr int kPipnutiPredVarovanim = 32;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPorost, TLesniSlozenyPrvek, kPorostProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLesniPlosnyPrvek, TLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostniSkupina, TLesniPlosnyPrvek, kPorostniSkupinaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek, kBezlesiProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek, kJinyPozemekProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek, kOstatniProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostMoje, TPorost);
QUORDA_DEFINE_ELEMENT_CLASS(TPorostniSkupinaMoje, TPorostniSkupina);

// --- Stand ---

void TPorost::SetPOR(const std::string& por)
{
    if (platform::Trim(por, platform::kAnySpace).empty())
        return;
    m_por = por;
    forest::PrejmenujPodleOznaceni(*this, por, "POR ");
}

TPorostniSkupinaMN* TPorost::GetPorostniSkupinaMN()
{
    return forest::ZajistiMnozinu(*this, m_skupiny);
}

TBezlesiMN* TPorost::GetBezlesiMN()
{
    return forest::ZajistiMnozinu(*this, m_bezlesi);
}

TJinyPozemekMN* TPorost::GetJinyPozemekMN()
{
    return forest::ZajistiMnozinu(*this, m_jinePozemky);
}

TOstatniMN* TPorost::GetOstatniMN()
{
    return forest::ZajistiMnozinu(*this, m_ostatni);
}

TPorostniSkupina* TPorost::GetPorostniSkupina()
{
    return GetPorostniSkupinaMN()->GetPorostniSkupina();
}

TPorostniSkupina* TPorost::SkupinaIndexem(int index)
{
    return dynamic_cast<TPorostniSkupina*>(GetPorostniSkupinaMN()->Get(index));
}

TBezlesi* TPorost::BezlesiIndexem(int index)
{
    return dynamic_cast<TBezlesi*>(GetBezlesiMN()->Get(index));
}

TJinyPozemek* TPorost::JinyPozemekIndexem(int index)
{
    return dynamic_cast<TJinyPozemek*>(GetJinyPozemekMN()->Get(index));
}

TOstatni* TPorost::OstatniIndexem(int index)
{
    return dynamic_cast<TOstatni*>(GetOstatniMN()->Get(index));
}

TDilec* TPorost::OwnerDilec()
{
    return static_cast<TDilec*>(NajdiVlastnikaTridy(TDilec::StaticClass()));
}

std::string TPorost::GetCeleOznaceni()
{
    TDilec* dilec = OwnerDilec();
    return "Porost: " + (dilec ? dilec->GetCeleOznaceni() : std::string()) + m_por;
}

std::string TPorost::GetCeleOznaceniKratce()
{
    TDilec* dilec = OwnerDilec();
    return (dilec ? dilec->GetCeleOznaceniKratce() : std::string()) + m_por;
}

// --- Area element ---

TNasobny_VlastnikMN* TLesniPlosnyPrvek::GetNasobny_VlastnikMN()
{
    return forest::ZajistiMnozinu(*this, m_vlastnici);
}

TNasobny_LongIntMN* TLesniPlosnyPrvek::GetEVL_KODmn()
{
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
    return static_cast<TPorost*>(NajdiVlastnikaTridy(TPorost::StaticClass()));
}

std::string TLesniPlosnyPrvek::KratceOznaceniPorostu()
{
    TPorost* porost = OwnerPorost();
    return porost ? porost->GetCeleOznaceniKratce() : std::string();
}

// --- Stand group ---

void TPorostniSkupina::SetPSK(const std::string& psk)
{
    const std::string normalised = forest::UpravOznaceniCesty(psk);
    TLesniMnozina* set = NajdiVlastnickouMnozinu();
    if (set && normalised != m_psk && set->ExistujePrvek("PSK", normalised))
    {
        // Two groups of one stand under one designation could no longer be told apart by any data source.
        for (int i = 0; i < kPipnutiPredVarovanim; ++i)
            platform::Notify().Beep();
        platform::Notify().ShowWarning("Porostní skupina \"" + normalised +
                                       "\" už existuje. Stávající skupina nebude přejmenována.");
        return;
    }
    m_psk = normalised;
    forest::PrejmenujPodleOznaceni(*this, normalised, "SKUP ");
}

TEtazMN* TPorostniSkupina::GetEtazMN()
{
    return forest::ZajistiMnozinu(*this, m_etaze);
}

TEtaz* TPorostniSkupina::EtazIndexem(int index)
{
    return dynamic_cast<TEtaz*>(GetEtazMN()->Get(index));
}

std::string TPorostniSkupina::GetCeleOznaceni()
{
    TPorost* porost = OwnerPorost();
    return (porost ? porost->GetCeleOznaceni() : std::string()) + " Skup: " + m_psk;
}

std::string TPorostniSkupina::GetCeleOznaceniKratce()
{
    return KratceOznaceniPorostu() + forest::BezMezer(m_psk);
}

// --- Area elements without a stand ---

void TLesniPlosnyNeporostniPrvek::NastavCislo(std::int32_t& field, std::int32_t value)
{
    field = value;
    forest::PrejmenujPodleOznaceni(*this, std::to_string(value));
}

std::string TLesniPlosnyNeporostniPrvek::Oznaceni(const char* label, std::int32_t number)
{
    return KratceOznaceniPorostu() + label + std::to_string(number);
}
