/*
 * Keeps a parcel group together as four child lists: whole parcels, single parcel parts, linked
 * stands and linked stand groups. Reading goes through getters that may give no list, while the
 * SetNext methods ask NeedChildList, which creates a missing one. The owner is read from the area
 * or the first part, LV and LVc from the first part, and writing an owner passes it on to the
 * parcels and parts held at that moment. The comment is held in the group itself, and a change to
 * it is announced to the group lists that own the group.
 */
#include "mapmodels/Tgis_SkupinaParcel.h"

#include "kernel/PropInfo.h"
#include "mapmodels/ForestParcelLinks.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"

namespace {

using G = Tgis_SkupinaParcel;

// Assigning NextParcela, NextParCast, NextPorost or NextSkupina adds an element to a list instead
// of replacing a value, so there is nothing to read back.
constexpr kernel::PropInfo kSkupinaParcelProperties[] = {
    kernel::Property<&G::GetComment, &G::SetComment>("Comment"),
    kernel::Property<&G::GetParcely, &G::SetParcely>("Parcely").NotStored(),
    kernel::Property<&G::GetParCasti, &G::SetParCasti>("ParCasti").NotStored(),
    kernel::WriteOnly<&G::SetNextParcela>("NextParcela"),
    kernel::WriteOnly<&G::SetNextParCast>("NextParCast"),
    kernel::ReadOnly<&G::GetNoParcela>("NoParcela"),
    kernel::ReadOnly<&G::GetNoParcast>("NoParcast"),
    kernel::Property<&G::GetPorosty, &G::SetPorosty>("Porosty").NotStored(),
    kernel::Property<&G::GetSkupiny, &G::SetSkupiny>("Skupiny").NotStored(),
    kernel::WriteOnly<&G::SetNextPorost>("NextPorost"),
    kernel::WriteOnly<&G::SetNextSkupina>("NextSkupina"),
    kernel::ReadOnly<&G::GetNoPorosty>("NoPorosty"),
    kernel::ReadOnly<&G::GetNoSkupiny>("NoSkupiny"),
    kernel::ReadOnly<&G::GetForestConnected>("ForestConnected"),
    kernel::WriteOnly<&G::SetDisconnect>("Disconnect"),
    kernel::ReadOnly<&G::GetLV>("LV"),
    kernel::ReadOnly<&G::GetLVc>("LVc"),
};

// The elements of a list, as T, skipping anything else.
template <class T, class List, class Visit> void ForEachIn(const List* list, Visit visit)
{
    // A missing list counts as empty, so callers pass a getter's result straight in without a
    // check.
    if (!list)
        return;
    // The position is not adjusted for changes, so a visitor must not add elements to the list or
    // remove them from it.
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(list->Get(i)))
            visit(element);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_SkupinaParcel, Tgis_ParcelaElement, kSkupinaParcelProperties);

// --- Child lists ---

Tgis_Parcely* Tgis_SkupinaParcel::GetParcely() const
{
    // The cache member is mutable, which lets this const getter fill it. Callers have to expect
    // null when the group has no such list.
    return mapmodels::CachedChildList(*this, m_parcely);
}

void Tgis_SkupinaParcel::SetParcely(Tgis_Parcely* list)
{
    mapmodels::ExchangeChildList(*this, m_parcely, list);
}

Tgis_ParCasti* Tgis_SkupinaParcel::GetParCasti() const
{
    return mapmodels::CachedChildList(*this, m_parCasti);
}

void Tgis_SkupinaParcel::SetParCasti(Tgis_ParCasti* list)
{
    mapmodels::ExchangeChildList(*this, m_parCasti, list);
}

void Tgis_SkupinaParcel::SetNextParcela(Tgis_Parcela* parcel)
{
    // Null is turned away before NeedChildList runs, so it does not leave an empty list behind.
    if (parcel)
        mapmodels::NeedChildList(*this, m_parcely)->AddAndUpdateRect(parcel);
}

void Tgis_SkupinaParcel::SetNextParCast(Tgis_ParcelaCast* part)
{
    if (part)
        mapmodels::NeedChildList(*this, m_parCasti)->AddAndUpdateRect(part);
}

void Tgis_SkupinaParcel::RemoveParcela(Tgis_Parcela* parcel)
{
    // Goes through the getter rather than NeedChildList, so a removal does not create a list just
    // to find it empty.
    if (Tgis_Parcely* list = GetParcely())
        list->RemoveElement(parcel);
}

void Tgis_SkupinaParcel::RemoveParCast(Tgis_ParcelaCast* part)
{
    if (Tgis_ParCasti* list = GetParCasti())
        list->RemoveElement(part);
}

bool Tgis_SkupinaParcel::GetNoParcela() const
{
    const Tgis_Parcely* list = GetParcely();
    // A missing list and an empty one give the same answer, true.
    return !list || list->NoElements();
}

bool Tgis_SkupinaParcel::GetNoParcast() const
{
    const Tgis_ParCasti* list = GetParCasti();
    return !list || list->NoElements();
}

Tgis_ParcelaCast* Tgis_SkupinaParcel::FirstParCast() const
{
    // A part list with elements decides alone: if its first element is not a part, the cast gives
    // null and the parcels are not tried.
    if (const Tgis_ParCasti* parts = GetParCasti(); parts && !parts->NoElements())
        return dynamic_cast<Tgis_ParcelaCast*>(parts->Get(0));
    const Tgis_Parcely* parcels = GetParcely();
    if (!parcels || parcels->NoElements())
        return nullptr;
    // Asks the first parcel alone. If that one yields no part the result is null, even when later
    // parcels have parts.
    auto* parcel = dynamic_cast<Tgis_Parcela*>(parcels->Get(0));
    return parcel ? parcel->FirstParCast() : nullptr;
}

// --- Links to the forest model ---

namespace {

// Adds the unit to the holder's list (created when missing) unless the list holds it already.
template <class List> void Link(TEntity& holder, kernel::Ref<List>& cache, TElement* unit)
{
    // The list must exist before the test, because the unit is asked whether this very list is
    // among its owners. Linking the same unit twice therefore adds it once.
    List* list = mapmodels::NeedChildList(holder, cache);
    if (!unit->IsMyOwner(list))
        list->AddElement(unit);
}

bool IsEmpty(const TEntity* list)
{
    return !list || list->NoElements();
}

} // namespace

TForest_ParcelConnectionEntity* Tgis_SkupinaParcel::GetPorosty() const
{
    return mapmodels::CachedChildList(*this, m_porosty);
}

void Tgis_SkupinaParcel::SetPorosty(TForest_ParcelConnectionEntity* list)
{
    mapmodels::ExchangeChildList(*this, m_porosty, list);
}

TForest_ParcelDetailConnectionEntity* Tgis_SkupinaParcel::GetSkupiny() const
{
    return mapmodels::CachedChildList(*this, m_skupiny);
}

void Tgis_SkupinaParcel::SetSkupiny(TForest_ParcelDetailConnectionEntity* list)
{
    mapmodels::ExchangeChildList(*this, m_skupiny, list);
}

void Tgis_SkupinaParcel::SetNextPorost(TElement* stand)
{
    // A null stand fails the cast as well, which Link relies on, since it dereferences the unit
    // unchecked.
    if (dynamic_cast<Tgis_Porost*>(stand))
        Link(*this, m_porosty, stand);
}

void Tgis_SkupinaParcel::SetNextSkupina(TElement* group)
{
    // The cast lets derived classes through too, so a Tgis_UserAreaElement is accepted as a stand
    // group here.
    if (dynamic_cast<Tgis_PorostniSkupina*>(group))
        Link(*this, m_skupiny, group);
}

void Tgis_SkupinaParcel::RemovePorost(TElement* stand)
{
    if (TForest_ParcelConnectionEntity* list = GetPorosty())
        list->RemoveElement(stand);
}

void Tgis_SkupinaParcel::RemoveSkupina(TElement* group)
{
    if (TForest_ParcelDetailConnectionEntity* list = GetSkupiny())
        list->RemoveElement(group);
}

bool Tgis_SkupinaParcel::GetNoPorosty() const
{
    return IsEmpty(GetPorosty());
}

bool Tgis_SkupinaParcel::GetNoSkupiny() const
{
    return IsEmpty(GetSkupiny());
}

void Tgis_SkupinaParcel::SetDisconnect(bool disconnect)
{
    // The property is write-only and acts like a command: writing false changes nothing.
    if (!disconnect)
        return;
    // Both lists have to go, since GetForestConnected stays true while either one still has
    // elements.
    SetPorosty(nullptr);
    SetSkupiny(nullptr);
}

// --- Overrides ---

Tgis_Majitel* Tgis_SkupinaParcel::GetMajitel() const
{
    // The area's owner comes first, so the parts are consulted only when the area gives none.
    if (Tgis_Majitel* areaOwner = GetKUMajitel())
        return areaOwner;
    const Tgis_ParcelaCast* part = FirstParCast();
    return part ? part->GetMajitel() : nullptr;
}

void Tgis_SkupinaParcel::SetMajitel(Tgis_Majitel* owner)
{
    // The group stores no owner of its own; parcels and parts that join later are not reached by
    // this write.
    ForEachIn<Tgis_Parcela>(GetParcely(), [&](Tgis_Parcela* parcel) { parcel->SetMajitel(owner); });
    ForEachIn<Tgis_ParcelaCast>(GetParCasti(), [&](Tgis_ParcelaCast* part) { part->SetMajitel(owner); });
}

bool Tgis_SkupinaParcel::GetSameMajitel() const
{
    // A group without parcels and parts gives true, as nothing contradicts the starting value.
    // Null owners compare equal, so elements without an owner agree with a group without one.
    // After the first mismatch the loops run on, but the leading test on the flag spares further
    // owner lookups.
    const Tgis_Majitel* owner = GetMajitel();
    bool same = true;
    ForEachIn<Tgis_Parcela>(GetParcely(), [&](Tgis_Parcela* parcel) {
        same = same && parcel->GetSameMajitel() && parcel->GetMajitel() == owner;
    });
    ForEachIn<Tgis_ParcelaCast>(GetParCasti(),
                                [&](Tgis_ParcelaCast* part) { same = same && part->GetMajitel() == owner; });
    return same;
}

Tgis_Katastr* Tgis_SkupinaParcel::GetKatastr() const
{
    // Climbs two steps, from the group to its list and from the list to the area; null when either
    // step finds no owner.
    const auto* list = mapmodels::OwnerOfClass<Tgis_SkupinyParcel>(*this);
    return list ? mapmodels::OwnerOfClass<Tgis_Katastr>(*list) : nullptr;
}

void Tgis_SkupinaParcel::SetComment(const std::string& comment)
{
    if (m_comment == comment)
        return;
    // Stored before the notice goes out, so a list that reads the key again while handling it gets
    // the new text.
    m_comment = comment;
    KeyChanged();
}

void Tgis_SkupinaParcel::KeyChanged()
{
    // An element can have several owners; those that are group lists are told and the others are
    // passed over.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* list = dynamic_cast<Tgis_SkupinyParcel*>(GetOwnerEntity(i)))
            list->GroupKeyChanged(this);
}

std::int32_t Tgis_SkupinaParcel::GetLV() const
{
    const Tgis_ParcelaCast* part = FirstParCast();
    // Zero also stands for a group without parts, so it does not prove that a part with this value
    // exists.
    return part ? part->GetLV() : 0;
}

std::int32_t Tgis_SkupinaParcel::GetLVc() const
{
    const Tgis_ParcelaCast* part = FirstParCast();
    return part ? part->GetLVC() : 0;
}
