/*
 * Publishes the stand group's properties, most of which are looked up when read. Two lookups carry
 * the work: Get_Porost climbs through the owning list to the stand, and GetSkupinaParcel takes the
 * group's own parcel link or else the stand's. Units above, categories and the taxator go through
 * the first, parcel and ownership data through the second, and areas come from the group's
 * geometry. A group therefore has to be in its stand's list before categories are written, as they
 * are kept in the stand and are dropped without one.
 */
#include "mapmodels/Tgis_PorostniSkupina.h"

#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/Tgis_Taxator.h"
#include "platform/Text.h"
#include "space/TAreaElement.h"

#include <functional>

namespace {

using U = Tgis_ForestUnit;
using S = Tgis_PorostniSkupina;

// Skupina, PSK, BZL, OP and JP are five names for one accessor pair, so a write to one of them
// renames the group and shows in the others. KATS, ZVL_STATUT and KAT_Poznamka are not marked
// NotStored although their values live in the stand; setting them on a group changes the stand.
constexpr kernel::PropInfo kPorostniSkupinaProperties[] = {
    kernel::Property<&S::GetSkupina, &S::SetSkupina>("Skupina").NotStored(),
    kernel::Property<&S::GetSkupina, &S::SetSkupina>("PSK").NotStored(),
    kernel::Property<&S::GetSkupina, &S::SetSkupina>("BZL").NotStored(),
    kernel::Property<&S::GetSkupina, &S::SetSkupina>("OP").NotStored(),
    kernel::Property<&S::GetSkupina, &S::SetSkupina>("JP").NotStored(),
    kernel::ReadOnly<&S::GetPureSkupina>("PureSkupina"),
    kernel::Property<&U::Get_Porost, &U::Set_Porost>("_Porost").NotStored(),
    kernel::ReadOnly<&U::Get_LHC>("_LHC"),
    kernel::ReadOnly<&U::Get_LS>("_LS"),
    kernel::ReadOnly<&U::Get_Oddeleni>("_Oddeleni"),
    kernel::ReadOnly<&U::Get_Dilec>("_Dilec"),
    kernel::Property<&S::GetLHC, &S::SetLHC>("LHC").NotStored(),
    kernel::Property<&S::GetLS_Kod, &S::SetLS_Kod>("LS_Kod").NotStored(),
    kernel::Property<&U::KeyLHC_Trumo, &U::IgnoreInteger>("LHC_Trumo").NotStored(),
    kernel::Property<&S::GetOddeleni, &S::SetOddeleni>("Oddeleni").NotStored(),
    kernel::Property<&S::GetDilec, &S::SetDilec>("Dilec").NotStored(),
    kernel::Property<&S::GetPorost, &S::SetPorost>("Porost").NotStored(),
    kernel::Property<&U::GetPlocha, &U::SetPlocha>("Plocha").NotStored(),
    kernel::Property<&U::GetVymera, &U::SetVymera>("Vymera"),
    kernel::UnsignedProperty<&S::GetKVAL_P, &S::SetKVAL_P>("KVAL_P"),
    kernel::ReadOnly<&S::GetSameKVAL_P>("SameKVAL_P"),
    kernel::UnsignedProperty<&S::GetVEK_ST, &S::SetVEK_ST>("VEK_ST"),
    kernel::UnsignedProperty<&S::GetLVS, &S::SetLVS>("LVS"),
    kernel::Property<&U::GetZnacka, &U::SetZnacka>("KOD_SRF").NotStored(),
    kernel::Property<&S::GetSkupinaParcel, &S::SetSkupinaParcel>("SkupinaParcel").NotStored(),
    kernel::Property<&S::GetSK_PARC, &S::SetSK_PARC>("SK_PARC").NotStored(),
    kernel::Property<&S::GetKU_KOD, &S::SetKU_KOD>("KU_KOD").NotStored(),
    kernel::UnsignedProperty<&S::GetKATPAR_KOD, &S::SetKATPAR_KOD>("KATPAR_KOD").NotStored(),
    kernel::ReadOnly<&S::GetKU_KOD_>("KU_KOD_"),
    kernel::ReadOnly<&S::GetORP>("ORP"),
    kernel::ReadOnly<&S::GetKU_Nazev>("KU_Nazev"),
    kernel::ReadOnly<&S::GetORP_Nazev>("ORP_Nazev"),
    kernel::ReadOnly<&S::GetKraj>("Kraj"),
    kernel::ReadOnly<&S::GetKraj_Nazev>("Kraj_Nazev"),
    kernel::ReadOnly<&S::GetLV>("LV"),
    kernel::ReadOnly<&S::GetLVc>("LVc"),
    kernel::ReadOnly<&S::GetMajitel>("Majitel"),
    kernel::Property<&S::GetVLASTNIK, &S::SetVLASTNIK>("VLASTNIK"),
    kernel::ReadOnly<&S::GetMAJ_DRUH>("MAJ_DRUH"),
    kernel::ReadOnly<&S::GetMAJ_KOD>("MAJ_KOD"),
    kernel::ReadOnly<&S::GetMAJ_Name>("MAJ_Name"),
    kernel::ReadOnly<&S::GetMAJ_Adresa>("MAJ_Adresa"),
    kernel::Property<&S::GetKATS, &S::SetKATS>("KATS"),
    kernel::Property<&S::GetZVL_STATUT, &S::SetZVL_STATUT>("ZVL_STATUT"),
    kernel::Property<&S::GetKAT_Poznamka, &S::SetKAT_Poznamka>("KAT_Poznamka"),
    kernel::Property<&S::GetKAT, &S::SetKAT>("KAT").NotStored(),
    kernel::WriteOnly<&S::SetNextKAT>("NextKAT"),
    kernel::WriteOnly<&S::SetNextZVL_STATUT>("NextZVL_STATUT"),
    kernel::Property<&U::Get_Taxator, &U::Set_Taxator>("_Taxator").NotStored(),
    kernel::ReadOnly<&U::GetTaxatorName>("Taxator"),
    kernel::ReadOnly<&U::GetTaxatorPIN>("TaxatorPIN"),
    kernel::ReadOnly<&U::GetRurPro>("RurPro"),
    kernel::ReadOnly<&S::GetOznaceni>("Oznaceni"),
};

// A value of the group's parcel group, `fallback` without one.
template <class T, class Read> T OfParcelGroup(const Tgis_PorostniSkupina& unit, Read read, T fallback)
{
    // T is named by each caller because the fallback alone would give the wrong type, such as
    // const char* for "". The reader is a member function pointer, which std::invoke calls on the
    // group found. As GetSkupinaParcel is used, a group without its own link answers with its
    // stand's parcel data.
    const Tgis_SkupinaParcel* group = unit.GetSkupinaParcel();
    return group ? T(std::invoke(read, *group)) : fallback;
}

// A value of the stand above, `fallback` without one.
template <class T, class Read> T OfStand(const Tgis_PorostniSkupina& unit, Read read, T fallback)
{
    const Tgis_Porost* stand = unit.Get_Porost();
    // T(...) makes a copy, so a reader such as GetKATS, which returns a reference to the stand's
    // field, yields an independent string.
    return stand ? T(std::invoke(read, *stand)) : fallback;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostniSkupina, Tgis_ForestUnit, kPorostniSkupinaProperties);

void Tgis_PorostniSkupina::SetName(const std::string& name)
{
    // KeyChanged is reported only when the name read back differs from the one before, so writing
    // the current name again has no such effect.
    const std::string old = GetName();
    Tgis_ForestUnit::SetName(name);
    if (GetName() != old)
        KeyChanged();
}

// --- Keys ---

char32_t Tgis_PorostniSkupina::GetDilec() const
{
    return KeyDilec();
}

std::uint8_t Tgis_PorostniSkupina::GetKATPAR_KOD() const
{
    return OfParcelGroup<std::uint8_t>(*this, &Tgis_SkupinaParcel::GetKATPAR_KOD, 0);
}

std::int32_t Tgis_PorostniSkupina::GetKU_KOD() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetKU_KOD, 0);
}

std::uint8_t Tgis_PorostniSkupina::GetKVAL_P() const
{
    // The cast gives null both for a missing geometry and for one that is not a TAreaElement, so
    // one test covers both and the code reads 0. The value is narrowed to eight bits.
    const auto* area = dynamic_cast<const TAreaElement*>(GetGeometry());
    return area ? static_cast<std::uint8_t>(area->GetFixedAreaIndex()) : 0;
}

std::int32_t Tgis_PorostniSkupina::GetLHC() const
{
    return KeyLHC();
}

std::int32_t Tgis_PorostniSkupina::GetLS_Kod() const
{
    return KeyLS();
}

std::int32_t Tgis_PorostniSkupina::GetOddeleni() const
{
    return KeyOddeleni();
}

char32_t Tgis_PorostniSkupina::GetPorost() const
{
    return KeyPorost();
}

std::int32_t Tgis_PorostniSkupina::GetSK_PARC() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetCislo, 0);
}

std::string Tgis_PorostniSkupina::GetSkupina() const
{
    return GetName();
}

std::string Tgis_PorostniSkupina::GetVLASTNIK() const
{
    // The fallback is "0" here and for MAJ_KOD, while the names and the address fall back to an
    // empty text.
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetVlastnik, "0");
}

// The empty setters here and below give their properties something to write to. The values are
// derived from the units above or the parcel group, so a write is dropped; to change them, move
// the group with Set_Porost or SetSkupinaParcel.
void Tgis_PorostniSkupina::SetDilec(char32_t)
{
}

void Tgis_PorostniSkupina::SetKATPAR_KOD(std::uint8_t)
{
}

void Tgis_PorostniSkupina::SetKU_KOD(std::int32_t)
{
}

void Tgis_PorostniSkupina::SetKVAL_P(std::uint8_t code)
{
    // Kept apart from the reading side: GetStoredKVAL_P returns this field, while GetKVAL_P goes
    // on answering from the geometry.
    m_kvalP = code;
}

void Tgis_PorostniSkupina::SetLHC(std::int32_t)
{
}

void Tgis_PorostniSkupina::SetLS_Kod(std::int32_t)
{
}

void Tgis_PorostniSkupina::SetOddeleni(std::int32_t)
{
}

void Tgis_PorostniSkupina::SetPorost(char32_t)
{
}

void Tgis_PorostniSkupina::SetSK_PARC(std::int32_t)
{
}

void Tgis_PorostniSkupina::SetSkupina(const std::string& name)
{
    // The group's key is its name, so this takes the SetName path and its KeyChanged report.
    SetName(name);
}

void Tgis_PorostniSkupina::SetVEK_ST(std::uint8_t ageClass)
{
    m_vekSt = ageClass;
}

void Tgis_PorostniSkupina::SetVLASTNIK(const std::string&)
{
}

std::string Tgis_PorostniSkupina::GetPureSkupina() const
{
    // The local copy must outlive the view cut from it. "12.3" gives "12" and " 7 .1" gives "7";
    // without a dot, find returns npos and substr keeps the whole name, while a name that begins
    // with a dot gives an empty text.
    const std::string name = GetName();
    return std::string(platform::Trim(std::string_view(name).substr(0, name.find('.')), " "));
}

// --- Units above ---

Tgis_Porost* Tgis_PorostniSkupina::Get_Porost() const
{
    // The direct owner is the stand's group list and the stand is the owner of that list. With
    // either step missing the result is none, which the getters of the higher units pass on.
    const auto* list = mapmodels::OwnerOfClass<Tgis_PorostniSkupinaCollection>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_Porost>(*list) : nullptr;
}

Tgis_Dilec* Tgis_PorostniSkupina::Get_Dilec() const
{
    const Tgis_Porost* stand = Get_Porost();
    return stand ? stand->Get_Dilec() : nullptr;
}

Tgis_Oddeleni* Tgis_PorostniSkupina::Get_Oddeleni() const
{
    const Tgis_Porost* stand = Get_Porost();
    return stand ? stand->Get_Oddeleni() : nullptr;
}

Tgis_LS* Tgis_PorostniSkupina::Get_LS() const
{
    const Tgis_Porost* stand = Get_Porost();
    return stand ? stand->Get_LS() : nullptr;
}

Tgis_LHC* Tgis_PorostniSkupina::Get_LHC() const
{
    const Tgis_Porost* stand = Get_Porost();
    return stand ? stand->Get_LHC() : nullptr;
}

void Tgis_PorostniSkupina::Set_Porost(Tgis_Porost* stand)
{
    Tgis_Porost* current = Get_Porost();
    if (current == stand)
        return;
    // The stand was reached through a list it owns, so GetItems is used here without a null test.
    // The group leaves this list first, so that it does not stay in two stands' lists.
    if (current)
        current->GetItems()->RemoveElement(this);
    // A stand may have no group list yet, as the null tests on GetItems elsewhere show, so the
    // list is asked for with EnsureItems.
    if (stand)
        stand->EnsureItems()->AddElement(this);
}

// --- Areas ---

double Tgis_PorostniSkupina::GetGeometricArea() const
{
    // A null geometry also comes out of the cast as null, so a missing geometry and one of another
    // class both give 0.
    auto* geometry = dynamic_cast<TPolyElement*>(GetGeometry());
    return geometry ? geometry->GetArea() : 0;
}

double Tgis_PorostniSkupina::GetPlocha() const
{
    // Square metres to hectares: 12500 becomes 1.25. Tgis_Porost sums GetGeometricArea instead of
    // this value to stay in square metres.
    return GetGeometricArea() / 10000;
}

double Tgis_PorostniSkupina::GetVymera() const
{
    const auto* area = dynamic_cast<const TAreaElement*>(GetGeometry());
    // The fixed area held by the geometry, not the measured one. The value written by SetVymera
    // plays no part here.
    return area ? area->GetFixedArea() : 0;
}

bool Tgis_PorostniSkupina::GetSameKVAL_P() const
{
    const auto* area = dynamic_cast<const TAreaElement*>(GetGeometry());
    // False when there is no area geometry, so a false answer does not by itself prove that the
    // values differ.
    return area && area->GetSameFAI();
}

// --- Taxator ---

Tgis_Taxator* Tgis_PorostniSkupina::Get_Taxator() const
{
    const Tgis_Porost* stand = Get_Porost();
    // The stand asks its sub-compartment before itself, so the order is sub-compartment, stand,
    // group: a taxator set on the group shows only when neither of them supplies one.
    Tgis_Taxator* above = stand ? stand->Get_Taxator() : nullptr;
    return above ? above : OwnTaxator();
}

std::string Tgis_PorostniSkupina::GetRurPro() const
{
    const Tgis_Porost* stand = Get_Porost();
    // Follows the order of Get_Taxator. If the stand has a taxator from any source, its answer is
    // passed on, for instance "POR" for the stand's own; "PSK" means the group's own and "?" none.
    if (stand && stand->Get_Taxator())
        return stand->GetRurPro();
    return OwnTaxator() ? "PSK" : "?";
}

std::string Tgis_PorostniSkupina::GetOznaceni() const
{
    const auto trimmed = [](const std::string& text) { return std::string(platform::Trim(text, " ")); };
    const Tgis_Porost* stand = Get_Porost();
    // Without a stand there is nothing to put in front, so the group's name stands alone.
    if (!stand)
        return trimmed(GetName());
    std::string designation;
    // Compartment 5, sub-compartment "B" and stand "2" give "5B2". A unit that is missing is left
    // out without a placeholder.
    if (const Tgis_Oddeleni* compartment = Get_Oddeleni())
        designation += std::to_string(compartment->GetCislo());
    if (const Tgis_Dilec* subCompartment = Get_Dilec())
        designation += trimmed(subCompartment->GetName());
    designation += trimmed(stand->GetName());
    // The groups of one stand share its designation; their own numbers tell them apart.
    const Tgis_ForestModelCollection* groups = stand->GetItems();
    // With a second group in stand 5B2, the group named "7" reads "5B2/7"; as the only one it
    // reads "5B2". The designation can therefore change when another group is added or removed.
    if (groups && groups->ElementsCount() > 1)
        designation += "/" + trimmed(GetName());
    return designation;
}

std::string Tgis_PorostniSkupina::GetPropertyStringByName(const std::string& name)
{
    std::string own = Tgis_ForestUnit::GetPropertyStringByName(name);
    // Only an empty text passes the question on to the stand. An answer such as "0" is not empty,
    // so it counts as the group's own and hides the stand's value.
    if (!own.empty())
        return own;
    Tgis_Porost* stand = Get_Porost();
    return stand ? stand->GetPropertyStringByName(name) : own;
}

// --- Parcel-group link ---

Tgis_SkupinaParcel* Tgis_PorostniSkupina::OwnSkupinaParcel() const
{
    // Uses a different list class from the stand's link, TForest_ParcelDetailConnectionEntity
    // instead of TForest_ParcelConnectionEntity, so the parcel group can hold stands and single
    // stand groups side by side.
    const auto* list = mapmodels::OwnerOfClass<TForest_ParcelDetailConnectionEntity>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_SkupinaParcel>(*list) : nullptr;
}

Tgis_SkupinaParcel* Tgis_PorostniSkupina::GetSkupinaParcel() const
{
    // The own link comes first because it marks the exception to the stand's link.
    // OwnSkupinaParcel tells the two cases apart when that matters.
    if (Tgis_SkupinaParcel* own = OwnSkupinaParcel())
        return own;
    const Tgis_Porost* stand = Get_Porost();
    return stand ? stand->GetSkupinaParcel() : nullptr;
}

void Tgis_PorostniSkupina::SetSkupinaParcel(Tgis_SkupinaParcel* group)
{
    // The first parcel group given through any group of a stand becomes the stand's; groups that lie in another
    // parcel group get a link of their own and mark the stand.
    if (Tgis_Porost* stand = Get_Porost())
    {
        Tgis_SkupinaParcel* standGroup = stand->GetSkupinaParcel();
        if (!standGroup)
        {
            // Example: groups A and B of a stand have no links. Giving A the parcel group G1 links
            // the stand, so B reads G1 as well. Giving B the parcel group G2 later skips this
            // branch, sets MultiKatastr and links B itself; A still reads G1 through the stand.
            stand->SetSkupinaParcel(group);
            stand->SetMultiKatastr(false);
            return;
        }
        if (standGroup == group)
            return;
        stand->SetMultiKatastr(true);
    }
    // Reached by a group without a stand or with a stand linked to a different parcel group. The
    // own link is compared, not GetSkupinaParcel, since an inherited parcel group does not hold
    // this group in its stand-group list and must not be asked to remove it.
    Tgis_SkupinaParcel* own = OwnSkupinaParcel();
    if (own == group)
        return;
    // The old link goes before the new one is made, so that the group keeps one own link at most.
    if (own)
        own->RemoveSkupina(this);
    if (group)
        group->SetNextSkupina(this);
}

std::int32_t Tgis_PorostniSkupina::GetKU_KOD_() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetKU_KOD_, 0);
}

std::int32_t Tgis_PorostniSkupina::GetORP() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetORP, 0);
}

std::string Tgis_PorostniSkupina::GetKU_Nazev() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetKU_Nazev, "");
}

std::string Tgis_PorostniSkupina::GetORP_Nazev() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetORP_Nazev, "");
}

std::string Tgis_PorostniSkupina::GetKraj() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetKraj, "");
}

std::string Tgis_PorostniSkupina::GetKraj_Nazev() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetKraj_Nazev, "");
}

std::int32_t Tgis_PorostniSkupina::GetLV() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetLV, 0);
}

std::int32_t Tgis_PorostniSkupina::GetLVc() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetLVc, 0);
}

Tgis_Majitel* Tgis_PorostniSkupina::GetMajitel() const
{
    // The pointer type is spelled out because nullptr alone would not give T a usable type.
    return OfParcelGroup<Tgis_Majitel*>(*this, &Tgis_SkupinaParcel::GetMajitel, nullptr);
}

std::int32_t Tgis_PorostniSkupina::GetMAJ_DRUH() const
{
    return OfParcelGroup<std::int32_t>(*this, &Tgis_SkupinaParcel::GetMAJ_DRUH, 0);
}

std::string Tgis_PorostniSkupina::GetMAJ_KOD() const
{
    // Falls back to "0" like VLASTNIK, so a missing parcel group does not read as an empty code.
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetMAJ_KOD, "0");
}

std::string Tgis_PorostniSkupina::GetMAJ_Name() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetMAJ_Name, "");
}

std::string Tgis_PorostniSkupina::GetMAJ_Adresa() const
{
    return OfParcelGroup<std::string>(*this, &Tgis_SkupinaParcel::GetMAJ_Adresa, "");
}

// --- Categories of the stand ---

std::string Tgis_PorostniSkupina::GetKATS() const
{
    // Returned by value: without a stand there is no string to refer to.
    return OfStand<std::string>(*this, &Tgis_Porost::GetKATS, "");
}

void Tgis_PorostniSkupina::SetKATS(const std::string& kats)
{
    // The write goes to the stand, so every group of that stand reads the new list afterwards.
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetKATS(kats);
}

std::string Tgis_PorostniSkupina::GetZVL_STATUT() const
{
    return OfStand<std::string>(*this, &Tgis_Porost::GetZVL_STATUT, "");
}

void Tgis_PorostniSkupina::SetZVL_STATUT(const std::string& statut)
{
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetZVL_STATUT(statut);
}

std::string Tgis_PorostniSkupina::GetKAT_Poznamka() const
{
    return OfStand<std::string>(*this, &Tgis_Porost::GetKAT_Poznamka, "");
}

void Tgis_PorostniSkupina::SetKAT_Poznamka(const std::string& remark)
{
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetKAT_Poznamka(remark);
}

std::string Tgis_PorostniSkupina::GetKAT() const
{
    return OfStand<std::string>(*this, &Tgis_Porost::GetKAT, "");
}

void Tgis_PorostniSkupina::SetKAT(const std::string& category)
{
    // The stand edits its KATS list for this, so the KATS read through its other groups changes as
    // well.
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetKAT(category);
}

void Tgis_PorostniSkupina::SetNextKAT(const std::string& category)
{
    // Categories appended through different groups of one stand gather in that stand's single
    // list.
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetNextKAT(category);
}

void Tgis_PorostniSkupina::SetNextZVL_STATUT(const std::string& statut)
{
    // Appends to the stand's ZVL_STATUT list, which is separate from KATS; without a stand the
    // value is dropped.
    if (Tgis_Porost* stand = Get_Porost())
        stand->SetNextZVL_STATUT(statut);
}
