#include "forest/model/TLHC.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kLhcProperties[] = {
    kernel::Property<&TLHC::GetLHC_KOD, &TLHC::SetLHC_KOD>("LHC_KOD"),
    kernel::Property<&TLHC::GetLHC_NAZ, &TLHC::SetLHC_NAZ>("LHC_NAZ"),
    kernel::Property<&TLHC::GetExportProTrumo, &TLHC::SetExportProTrumo>("ExportProTrumo"),
};

// The current element of a set, created when there is none; nil past a level that has no element.
template <class T> T* Vzdy(TLesniMnozina* set)
{
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekVzdy()) : nullptr;
}

template <class T> T* VzdyN(TLesniMnozina* set)
{
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekVzdyN()) : nullptr;
}

template <class T> T* KdyzJe(TLesniMnozina* set)
{
    return set ? dynamic_cast<T*>(set->GetAktualniPrvekKdyzJe()) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLHC, TLesniSlozenyPrvek, kLhcProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLHCMoje, TLHC);

TOddeleniMN* TLHC::GetOddeleniMN()
{
    if (TOddeleniMN* set = forest::NajdiMnozinu(*this, m_oddeleni))
        return set;
    TOddeleniMN* set = forest::ZajistiMnozinu(*this, m_oddeleni);
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

TOddeleni* TLHC::GetOddeleni()
{
    return GetOddeleniMN()->GetOddeleni();
}

TRadekLHEvidenceMN* TLHC::GetRadekLHEvidenceMN() const
{
    return m_evidence.Get();
}

void TLHC::SetRadekLHEvidenceMN(TRadekLHEvidenceMN* record)
{
    m_evidence = record;
}

// --- Creating on the way ---

TOddeleni* TLHC::AktualniOddeleniVzdy()
{
    return Vzdy<TOddeleni>(GetOddeleniMN());
}

TDilec* TLHC::AktualniDilecVzdy()
{
    TOddeleni* odd = AktualniOddeleniVzdy();
    return odd ? Vzdy<TDilec>(odd->GetDilecMN()) : nullptr;
}

TPorost* TLHC::AktualniPorostVzdy()
{
    TDilec* dilec = AktualniDilecVzdy();
    return dilec ? Vzdy<TPorost>(dilec->GetPorostMN()) : nullptr;
}

TZvlSt* TLHC::AktualniZvlStVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TZvlSt>(porost->GetZvlStMN()) : nullptr;
}

TPorostniSkupina* TLHC::AktualniSkupinaVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TPorostniSkupina>(porost->GetPorostniSkupinaMN()) : nullptr;
}

TBezlesi* TLHC::AktualniBezlesiVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TBezlesi>(porost->GetBezlesiMN()) : nullptr;
}

TJinyPozemek* TLHC::AktualniJinyPozemekVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TJinyPozemek>(porost->GetJinyPozemekMN()) : nullptr;
}

TOstatni* TLHC::AktualniOstatniVzdy()
{
    TPorost* porost = AktualniPorostVzdy();
    return porost ? Vzdy<TOstatni>(porost->GetOstatniMN()) : nullptr;
}

TEtaz* TLHC::AktualniEtazVzdy()
{
    TPorostniSkupina* skupina = AktualniSkupinaVzdy();
    return skupina ? Vzdy<TEtaz>(skupina->GetEtazMN()) : nullptr;
}

TRadekLHEvidence* TLHC::AktualniRadekLHEvidenceVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TRadekLHEvidence>(etaz->GetRadekLHEvidenceMN()) : nullptr;
}

TDrevina* TLHC::AktualniDrevinaVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

TDrevina* TLHC::AktualniDrevinaVzdyN()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? VzdyN<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniVzdy()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? Vzdy<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniVzdyN()
{
    TEtaz* etaz = AktualniEtazVzdy();
    return etaz ? VzdyN<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

TPoskozeni* TLHC::AktualniPoskozeniVzdy()
{
    TDrevina* drevina = AktualniDrevinaVzdy();
    return drevina ? Vzdy<TPoskozeni>(drevina->GetPoskozeniMN()) : nullptr;
}

// --- Creating nothing ---

TOddeleni* TLHC::AktualniOddeleniKdyzJe()
{
    return KdyzJe<TOddeleni>(GetOddeleniMN());
}

TDilec* TLHC::AktualniDilecKdyzJe()
{
    TOddeleni* odd = AktualniOddeleniKdyzJe();
    return odd ? KdyzJe<TDilec>(odd->GetDilecMN()) : nullptr;
}

TPorost* TLHC::AktualniPorostKdyzJe()
{
    TDilec* dilec = AktualniDilecKdyzJe();
    return dilec ? KdyzJe<TPorost>(dilec->GetPorostMN()) : nullptr;
}

TPorostniSkupina* TLHC::AktualniSkupinaKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TPorostniSkupina>(porost->GetPorostniSkupinaMN()) : nullptr;
}

TEtaz* TLHC::AktualniEtazKdyzJe()
{
    TPorostniSkupina* skupina = AktualniSkupinaKdyzJe();
    return skupina ? KdyzJe<TEtaz>(skupina->GetEtazMN()) : nullptr;
}

TDrevina* TLHC::AktualniDrevinaKdyzJe()
{
    TEtaz* etaz = AktualniEtazKdyzJe();
    return etaz ? KdyzJe<TDrevina>(etaz->GetDrevinaMN()) : nullptr;
}

TPoskozeni* TLHC::AktualniPoskozeniKdyzJe()
{
    TDrevina* drevina = AktualniDrevinaKdyzJe();
    return drevina ? KdyzJe<TPoskozeni>(drevina->GetPoskozeniMN()) : nullptr;
}

TZalesneni* TLHC::AktualniZalesneniKdyzJe()
{
    TEtaz* etaz = AktualniEtazKdyzJe();
    return etaz ? KdyzJe<TZalesneni>(etaz->GetZalesneniMN()) : nullptr;
}

TBezlesi* TLHC::AktualniBezlesiKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TBezlesi>(porost->GetBezlesiMN()) : nullptr;
}

TJinyPozemek* TLHC::AktualniJinyPozemekKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TJinyPozemek>(porost->GetJinyPozemekMN()) : nullptr;
}

TOstatni* TLHC::AktualniOstatniKdyzJe()
{
    TPorost* porost = AktualniPorostKdyzJe();
    return porost ? KdyzJe<TOstatni>(porost->GetOstatniMN()) : nullptr;
}
