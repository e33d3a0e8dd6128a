/*
 * Publishes the stand's properties and answers many of them from the objects around it instead of
 * from its own fields. The units above are found by climbing from the stand to the list that holds
 * it and on to that list's owner, the sub-compartment, which is then asked for the higher units.
 * Parcel and ownership data come from a similar climb through a parcel group's stand list, so
 * moving the stand to another list changes those answers at once. The category lists, the remark,
 * KVAL_P and MultiKatastr are the stand's own state, and its stand groups read several of them
 * through it.
 */
#include "mapmodels/Tgis_Porost.h"

#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/StandCategories.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/Tgis_Taxator.h"
#include "space/TAreaElement.h"

namespace {

using U = Tgis_ForestUnit;
using P = Tgis_Porost;

// Porost and POR are two names for one accessor pair. KAT reads and edits the same m_kats string
// as KATS, so only KATS is left without NotStored. KATPAR_KOD belongs to the parcel group: its
// setter is the empty IgnoreByte, which takes a write and drops it.
constexpr kernel::PropInfo kPorostProperties[] = {
    kernel::Property<&P::GetPorost, &P::SetPorost>("Porost").NotStored(),
    kernel::Property<&P::GetPorost, &P::SetPorost>("POR").NotStored(),
    kernel::Property<&U::KeyDilec, &U::IgnoreLetter>("Dilec").NotStored(),
    kernel::Property<&U::KeyLHC, &U::IgnoreInteger>("LHC").NotStored(),
    kernel::Property<&U::KeyLS, &U::IgnoreInteger>("LS_Kod").NotStored(),
    kernel::Property<&U::KeyOddeleni, &U::IgnoreInteger>("Oddeleni").NotStored(),
    kernel::ReadOnly<&U::KeyLHC_Trumo>("LHC_Trumo"),
    kernel::ReadOnly<&U::Get_LHC>("_LHC"),
    kernel::ReadOnly<&U::Get_LS>("_LS"),
    kernel::ReadOnly<&U::Get_Oddeleni>("_Oddeleni"),
    kernel::ReadOnly<&U::Get_Dilec>("_Dilec"),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera").NotStored(),
    kernel::UnsignedProperty<&P::GetKVAL_P, &P::SetKVAL_P>("KVAL_P"),
    kernel::Property<&P::GetMultiKatastr, &P::SetMultiKatastr>("MultiKatastr"),
    kernel::Property<&P::GetKATS, &P::SetKATS>("KATS"),
    kernel::Property<&P::GetKAT, &P::SetKAT>("KAT").NotStored(),
    kernel::WriteOnly<&P::SetNextKAT>("NextKAT"),
    kernel::Property<&P::GetZVL_STATUT, &P::SetZVL_STATUT>("ZVL_STATUT"),
    kernel::WriteOnly<&P::SetNextZVL_STATUT>("NextZVL_STATUT"),
    kernel::Property<&P::GetKAT_Poznamka, &P::SetKAT_Poznamka>("KAT_Poznamka"),
    kernel::Property<&P::GetSkupinaParcel, &P::SetSkupinaParcel>("SkupinaParcel").NotStored(),
    kernel::Property<&P::GetSK_PARC, &U::IgnoreInteger>("SK_PARC").NotStored(),
    kernel::Property<&P::GetKU_KOD, &U::IgnoreInteger>("KU_KOD").NotStored(),
    kernel::UnsignedProperty<&P::GetKATPAR_KOD, &P::IgnoreByte>("KATPAR_KOD").NotStored(),
    kernel::ReadOnly<&P::GetMajitel>("Majitel"),
    kernel::Property<&P::GetVLASTNIK, &U::IgnoreText>("VLASTNIK").NotStored(),
    kernel::Property<&U::Get_Taxator, &U::Set_Taxator>("_Taxator").NotStored(),
    kernel::ReadOnly<&U::GetTaxatorName>("Taxator"),
    kernel::ReadOnly<&U::GetTaxatorPIN>("TaxatorPIN"),
    kernel::ReadOnly<&U::GetRurPro>("RurPro"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Porost, Tgis_ItemsForestUnit, kPorostProperties);

void Tgis_Porost::SetName(const std::string& name)
{
    // The old name is compared with what GetName returns after the base call, not with the
    // argument, so KeyChanged runs only when the key really became different.
    const std::string old = GetName();
    Tgis_ItemsForestUnit::SetName(name);
    if (GetName() != old)
        KeyChanged();
}

void Tgis_Porost::SetPorost(char32_t letter)
{
    // Goes through SetName so that a new letter reports the key change too.
    SetName(mapmodels::LetterText(letter));
}

// --- Units above ---

Tgis_Dilec* Tgis_Porost::Get_Dilec() const
{
    // The stand's owner is a list, not the sub-compartment itself, hence two steps. A stand
    // outside such a list, or in a list without a sub-compartment, gets none, and the getters
    // below pass that on.
    const auto* list = mapmodels::OwnerOfClass<Tgis_PorostCollection>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_Dilec>(*list) : nullptr;
}

Tgis_Oddeleni* Tgis_Porost::Get_Oddeleni() const
{
    const Tgis_Dilec* dilec = Get_Dilec();
    return dilec ? dilec->Get_Oddeleni() : nullptr;
}

Tgis_LS* Tgis_Porost::Get_LS() const
{
    const Tgis_Dilec* dilec = Get_Dilec();
    return dilec ? dilec->Get_LS() : nullptr;
}

Tgis_LHC* Tgis_Porost::Get_LHC() const
{
    const Tgis_Dilec* dilec = Get_Dilec();
    return dilec ? dilec->Get_LHC() : nullptr;
}

const kernel::ElementClass* Tgis_Porost::ItemListClass() const
{
    return &Tgis_PorostniSkupinaCollection::StaticClass();
}

const kernel::ElementClass* Tgis_Porost::ItemClass() const
{
    return &Tgis_PorostniSkupina::StaticClass();
}

// --- Areas ---

double Tgis_Porost::GetPlocha() const
{
    if (auto* geometry = dynamic_cast<TPolyElement*>(GetGeometry()))
        return geometry->GetArea();
    // A geometry of another class gives 0 and does not fall through to the sum of the groups.
    if (GetGeometry())
        return 0;
    // The groups read hectares; the stand keeps square metres whether it has a geometry or not.
    double sum = 0;
    // Groups of 12000 and 8000 square metres give 20000; adding their GetPlocha values would give
    // 2. Without a group list the sum stays 0.
    if (const Tgis_ForestModelCollection* groups = GetItems())
        for (int i = 0; i < groups->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(i)))
                sum += group->GetGeometricArea();
    return sum;
}

double Tgis_Porost::GetVymera() const
{
    const auto* area = dynamic_cast<const TAreaElement*>(GetGeometry());
    return area ? area->GetFixedArea() : 0;
}

// --- Taxator ---

Tgis_Taxator* Tgis_Porost::Get_Taxator() const
{
    const Tgis_Dilec* dilec = Get_Dilec();
    // The sub-compartment's taxator wins; the stand's own one counts only when there is none
    // above.
    Tgis_Taxator* above = dilec ? dilec->Get_Taxator() : nullptr;
    return above ? above : OwnTaxator();
}

std::string Tgis_Porost::GetRurPro() const
{
    const Tgis_Dilec* dilec = Get_Dilec();
    // Tests in the same order as Get_Taxator, so the code returned names the level that supplied
    // the taxator: "POR" for the stand's own, "?" when no level has one.
    if (dilec && dilec->Get_Taxator())
        return dilec->GetRurPro();
    return OwnTaxator() ? "POR" : "?";
}

// --- Categories ---

std::string Tgis_Porost::GetKAT() const
{
    return mapmodels::MainCategory(m_kats);
}

void Tgis_Porost::SetKAT(const std::string& category)
{
    // KAT has no field of its own, so the write edits the KATS list in place.
    mapmodels::PutCategoryInFront(m_kats, category);
}

void Tgis_Porost::SetNextKAT(const std::string& category)
{
    mapmodels::AppendCategory(m_kats, category);
}

void Tgis_Porost::SetNextZVL_STATUT(const std::string& statut)
{
    mapmodels::AppendCategory(m_zvlStatut, statut);
}

// --- Parcel-group link ---

Tgis_SkupinaParcel* Tgis_Porost::GetSkupinaParcel() const
{
    const auto* list = mapmodels::OwnerOfClass<TForest_ParcelConnectionEntity>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_SkupinaParcel>(*list) : nullptr;
}

void Tgis_Porost::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    Tgis_SkupinaParcel* current = GetSkupinaParcel();
    if (current == group)
        return;
    // Leaves the old list before joining the new one, because GetSkupinaParcel finds the group
    // through the list that owns the stand. With none given, the stand just stays unlinked.
    if (current)
        current->RemovePorost(this);
    if (group)
        group->SetNextPorost(this);
}

std::int32_t Tgis_Porost::GetSK_PARC() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetCislo() : 0;
}

std::int32_t Tgis_Porost::GetKU_KOD() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetKU_KOD() : 0;
}

std::uint8_t Tgis_Porost::GetKATPAR_KOD() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? static_cast<std::uint8_t>(group->GetKATPAR_KOD()) : 0;
}

Tgis_Majitel* Tgis_Porost::GetMajitel() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    return group ? group->GetMajitel() : nullptr;
}

std::string Tgis_Porost::GetVLASTNIK() const
{
    const Tgis_SkupinaParcel* group = GetSkupinaParcel();
    // Without a parcel group the owner reads "0", not an empty text.
    return group ? group->GetVlastnik() : "0";
}
