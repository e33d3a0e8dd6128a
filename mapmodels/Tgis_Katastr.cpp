/*
 * Finds, creates and files the parcels and parcel groups of one cadastral area. Searches read the
 * two child lists through the Get accessors and accept that a list may be missing, while additions
 * go through the Need accessors, which create it. The FindOrCreate methods build a new element
 * only after a failed search and give it its numbers before it joins a list. A changed area number
 * is reported to the parcel models that own the area.
 */
#include "mapmodels/Tgis_Katastr.h"

#include "kernel/PropInfo.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_SkupinaParcel.h"

#include <algorithm>

namespace {

using A = Tgis_Katastr;

// KU_KOD shows the same value as Cislo, which the base class publishes, and KU_KOD_ the same as
// Cislo_; the doubles are marked NotStored.
constexpr kernel::PropInfo kKatastrProperties[] = {
    kernel::Property<&A::GetKU_KOD, &A::SetKU_KOD>("KU_KOD").NotStored(),
    kernel::Property<&A::GetKU_KOD_, &A::SetKU_KOD_>("KU_KOD_").NotStored(),
    kernel::Property<&A::GetKU_KOD_, &A::SetKU_KOD_>("Cislo_"),
    kernel::WriteOnly<&A::SetSwapCislo>("SwapCislo"),
    kernel::Property<&A::GetNazev, &A::SetNazev>("Nazev"),
    kernel::Property<&A::GetORP, &A::SetORP>("ORP"),
    kernel::Property<&A::GetORP_Nazev, &A::SetORP_Nazev>("ORP_Nazev"),
    kernel::Property<&A::GetKraj, &A::SetKraj>("Kraj"),
    kernel::Property<&A::GetKraj_Nazev, &A::SetKraj_Nazev>("Kraj_Nazev"),
    kernel::Property<&A::GetPoznamka, &A::SetPoznamka>("Poznamka"),
    kernel::Property<&A::GetSkupinyParcel, &A::SetSkupinyParcel>("SkupinyParcel").NotStored(),
    kernel::Property<&A::GetParcely, &A::SetParcely>("Parcely").NotStored(),
    kernel::WriteOnly<&A::SetNextSkupinaParcel>("NextSkupinaParcel"),
    kernel::WriteOnly<&A::SetNextParcela>("NextParcela"),
};

bool StandsForGroupZero(const std::string& comment)
{
    return comment.empty() || comment == "0";
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Katastr, Tgis_KatastralElement, kKatastrProperties);

// --- Child lists ---

Tgis_SkupinyParcel* Tgis_Katastr::GetSkupinyParcel() const
{
    return mapmodels::CachedChildList(*this, m_skupinyParcel);
}

void Tgis_Katastr::SetSkupinyParcel(Tgis_SkupinyParcel* list)
{
    mapmodels::ExchangeChildList(*this, m_skupinyParcel, list);
}

Tgis_KParcely* Tgis_Katastr::GetParcely() const
{
    return mapmodels::CachedChildList(*this, m_parcely);
}

void Tgis_Katastr::SetParcely(Tgis_KParcely* list)
{
    mapmodels::ExchangeChildList(*this, m_parcely, list);
}

Tgis_SkupinyParcel* Tgis_Katastr::NeedSkupinyParcel()
{
    return mapmodels::NeedChildList(*this, m_skupinyParcel);
}

Tgis_KParcely* Tgis_Katastr::NeedParcely()
{
    return mapmodels::NeedChildList(*this, m_parcely);
}

void Tgis_Katastr::SetNextSkupinaParcel(Tgis_SkupinaParcel* group)
{
    // A null write stops here, before an empty list could be created for it.
    if (group)
        NeedSkupinyParcel()->AddAndUpdateRect(group);
}

void Tgis_Katastr::SetNextParcela(Tgis_Parcela* parcel)
{
    if (parcel)
        NeedParcely()->AddAndUpdateRect(parcel);
}

void Tgis_Katastr::KeyChanged()
{
    // An area can also have owners of other classes, such as a Tgis_Majitel; the cast passes over
    // them.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* model = dynamic_cast<Tgis_ParcelModel*>(GetOwnerEntity(i)))
            model->AreaKeyChanged(this);
}

void Tgis_Katastr::SetSwapCislo(bool)
{
    // SetCislo overwrites the old number, so it is saved first: Cislo 5 and KU_KOD_ 7 become 7 and
    // 5. Going through SetCislo also runs KeyChanged when the two differ.
    const std::int32_t cislo = GetCislo();
    SetCislo(m_kuKod_);
    m_kuKod_ = cislo;
}

// --- Operations ---

bool Tgis_Katastr::NoParcely() const
{
    const Tgis_KParcely* list = GetParcely();
    return !list || list->NoElements();
}

bool Tgis_Katastr::NoSkupinyParcel() const
{
    const Tgis_SkupinyParcel* list = GetSkupinyParcel();
    return !list || list->NoElements();
}

Tgis_Parcela* Tgis_Katastr::FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv)
{
    Tgis_KParcely* list = GetParcely();
    return list ? list->FindParcela(parcis, parpod, katuzeKodPuv) : nullptr;
}

Tgis_Parcela* Tgis_Katastr::FindOrCreateParcela(std::int32_t parcis, std::int32_t parpod, Tgis_SkupinaParcel* group,
                                                std::int32_t katuzeKodPuv)
{
    // A parcel that already exists comes back as it is; it is not filed into the given group.
    if (Tgis_Parcela* found = FindParcela(parcis, parpod, katuzeKodPuv))
        return found;
    auto* parcel = kernel::NewElement<Tgis_Parcela>();
    parcel->SetCislo(parcis);
    parcel->SetPARPOD(parpod);
    parcel->SetKATUZE_KOD_PUV(std::max(katuzeKodPuv, 0));
    NeedParcely()->AddAndUpdateRect(parcel);
    // A group of another area is passed over without an error, and the new parcel is then filed in
    // the area's parcel list alone.
    if (group && group->GetKatastr() == this)
        group->SetNextParcela(parcel);
    return parcel;
}

Tgis_SkupinaParcel* Tgis_Katastr::FindSkupinaParcel(std::int32_t cislo)
{
    Tgis_SkupinyParcel* list = GetSkupinyParcel();
    return list ? list->FindByNumber(cislo) : nullptr;
}

Tgis_SkupinaParcel* Tgis_Katastr::FindOrCreateSkupinaParcel(std::int32_t cislo)
{
    if (Tgis_SkupinaParcel* found = FindSkupinaParcel(cislo))
        return found;
    auto* group = kernel::NewElement<Tgis_SkupinaParcel>();
    group->SetCislo(cislo);
    NeedSkupinyParcel()->AddAndUpdateRect(group);
    return group;
}

Tgis_SkupinaParcel* Tgis_Katastr::FindSkupinaParcelByComment(const std::string& comment)
{
    if (StandsForGroupZero(comment))
        return FindSkupinaParcel(0);
    Tgis_SkupinyParcel* list = GetSkupinyParcel();
    return list ? list->FindByComment(comment) : nullptr;
}

Tgis_SkupinaParcel* Tgis_Katastr::FindOrCreateSkupinaParcelByComment(const std::string& comment)
{
    // Checked before the search because a missing group zero has to be created under number 0; the
    // code below would number it one above the highest.
    if (StandsForGroupZero(comment))
        return FindOrCreateSkupinaParcel(0);
    if (Tgis_SkupinaParcel* found = FindSkupinaParcelByComment(comment))
        return found;
    Tgis_SkupinyParcel* list = NeedSkupinyParcel();
    auto* group = kernel::NewElement<Tgis_SkupinaParcel>();
    // A highest number of 7 gives 8; no groups, or only negative numbers such as -3, give 1. The
    // result is never 0, which stays with the empty and "0" comments.
    group->SetCislo(std::max(list->HighestNumber().value_or(0), 0) + 1);
    group->SetComment(comment);
    list->AddAndUpdateRect(group);
    return group;
}
