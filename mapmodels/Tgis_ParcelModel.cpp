/*
 * Navigates a tree of areas, groups, parcels and parts through four cursors, one for each level. A
 * find or create call works inside the element that the cursor above it points to, then moves its
 * own cursor to the result, so callers go from the top down: area first, then group or parcel,
 * then part. The key properties do the same from numbers or text, and m_autoCreate decides whether
 * a missing area, numbered group or parcel is made. The commands at the end walk the whole tree
 * and do not use the cursors.
 */
#include "mapmodels/Tgis_ParcelModel.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TSortElements.h"
#include "kernel/ValueText.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Exception.h"

namespace {

using M = Tgis_ParcelModel;

// Katastr_Cislo has to be written before the group and parcel keys, because those are looked up in
// the current area. SkupinaParcel_Comment only finds, whatever AutoCreate says.
constexpr kernel::PropInfo kParcelModelProperties[] = {
    kernel::Property<&M::GetActualKatastr, &M::SetActualKatastr>("ActualKatastr").NotStored(),
    kernel::Property<&M::GetActualSkupinaParcel, &M::SetActualSkupinaParcel>("ActualSkupinaParcel").NotStored(),
    kernel::Property<&M::GetActualParcela, &M::SetActualParcela>("ActualParcela").NotStored(),
    kernel::Property<&M::GetActualParCast, &M::SetActualParCast>("ActualParCast").NotStored(),
    kernel::Property<&M::GetKatastr_Cislo, &M::SetKatastr_Cislo>("Katastr_Cislo").NotStored(),
    kernel::Property<&M::GetSkupinaParcel_Cislo, &M::SetSkupinaParcel_Cislo>("SkupinaParcel_Cislo").NotStored(),
    kernel::Property<&M::GetSkupinaParcel_Comment, &M::SetSkupinaParcel_Comment>("SkupinaParcel_Comment").NotStored(),
    kernel::Property<&M::GetParcela_CisloPodlomeni, &M::SetParcela_CisloPodlomeni>("Parcela_CisloPodlomeni")
        .NotStored(),
    kernel::Property<&M::GetParCastPK_CisloPodlomeni, &M::SetParCastPK_CisloPodlomeni>("ParCastPK_CisloPodlomeni")
        .NotStored(),
    kernel::WriteOnly<&M::SetUpdateAll>("UpdateAll"),
    kernel::WriteOnly<&M::SetSort>("Sort"),
    kernel::WriteOnly<&M::SetDisconnect>("Disconnect"),
    kernel::Property<&M::GetFullTest, &M::SetFullTest>("FullTest").NotStored(),
    kernel::Property<&M::GetVersion, &M::SetVersion>("Version"),
    kernel::Property<&M::GetAutoCreate, &M::SetAutoCreate>("AutoCreate"),
};

// The elements of an entity, as T, skipping anything else.
template <class T, class Visit> void ForEachOf(const TEntity* entity, Visit visit)
{
    // Null counts as an empty list, so callers can pass the result of a getter unchecked. The walk
    // goes by index, so a visit must not add or remove elements of this entity: removing one would
    // make the loop skip its successor.
    if (!entity)
        return;
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<T*>(entity->Get(i)))
            visit(*element);
}

// Lets SetUpdateAll pass over lists that are missing or empty.
bool HasElements(const TEntity* entity)
{
    return entity && !entity->NoElements();
}

// The sorter is reused for many lists; each call gives it a new input and leaves its property
// names as they were set.
void SortBy(TSortElements& sorter, TEntity* list)
{
    if (!HasElements(list))
        return;
    sorter.SetInput(list);
    sorter.DoIt();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ParcelModel, TRectEntity, kParcelModelProperties);

void Tgis_ParcelModel::FreeAll()
{
    // One call empties all four cursors, since each setter clears the level below it.
    SetActualKatastr(nullptr);
    TRectEntity::FreeAll();
}

void Tgis_ParcelModel::AddElement(TElement* element)
{
    // The base class insertion is handed over as a callback, so m_areas takes part in each change
    // of the element list. Calling TRectEntity::AddElement directly would bypass the index.
    m_areas.Added(*this, element, [&] { TRectEntity::AddElement(element); });
}

void Tgis_ParcelModel::RemoveElement(TElement* element)
{
    m_areas.Removed(*this, element, [&] { TRectEntity::RemoveElement(element); });
}

void Tgis_ParcelModel::AreaKeyChanged(Tgis_Katastr* area)
{
    // m_areas finds areas by GetCislo, so an area that changes its number while in the model has
    // to be reported here.
    m_areas.Renumbered(*this, area);
}

// --- Cursors ---

Tgis_Katastr* Tgis_ParcelModel::GetActualKatastr() const
{
    return m_actualKatastr.Get();
}

Tgis_SkupinaParcel* Tgis_ParcelModel::GetActualSkupinaParcel() const
{
    return m_actualSkupinaParcel.Get();
}

Tgis_Parcela* Tgis_ParcelModel::GetActualParcela() const
{
    return m_actualParcela.Get();
}

Tgis_ParcelaCast* Tgis_ParcelModel::GetActualParCast() const
{
    return m_actualParCast.Get();
}

// The lowest cursor: nothing hangs below it, so there is nothing to clear.
void Tgis_ParcelModel::SetActualParCast(Tgis_ParcelaCast* part)
{
    m_actualParCast = part;
}

// The cascade also runs when the same area is set again, which drops the current group, parcel and
// part. The find methods therefore compare with the current element before they call a setter.
void Tgis_ParcelModel::SetActualKatastr(Tgis_Katastr* katastr)
{
    m_actualKatastr = katastr;
    SetActualSkupinaParcel(nullptr);
}

void Tgis_ParcelModel::SetActualSkupinaParcel(Tgis_SkupinaParcel* group)
{
    m_actualSkupinaParcel = group;
    // Passes the clearing on: group to parcel, and parcel to part.
    SetActualParcela(nullptr);
}

void Tgis_ParcelModel::SetActualParcela(Tgis_Parcela* parcel)
{
    m_actualParcela = parcel;
    m_actualParCast.Reset();
}

// --- Areas ---

Tgis_Katastr* Tgis_ParcelModel::FindKatastr(std::int32_t cislo)
{
    // A hit on the current area returns before any setter runs, so the group, parcel and part stay
    // selected.
    if (Tgis_Katastr* current = GetActualKatastr(); current && current->GetCislo() == cislo)
        return current;
    Tgis_Katastr* found = m_areas.First(*this, cislo);
    // A miss is recorded too. With area 5 current and no area 7, FindKatastr(7) leaves all four
    // cursors empty, and a group lookup after it answers null.
    SetActualKatastr(found);
    return found;
}

Tgis_Katastr* Tgis_ParcelModel::FindOrCreateKatastr(std::int32_t cislo)
{
    if (Tgis_Katastr* found = FindKatastr(cislo))
        return found;
    auto* area = kernel::NewElement<Tgis_Katastr>();
    // The number is set before the area joins the model, so m_areas meets it with its key already
    // in place.
    area->SetCislo(cislo);
    AddElement(area);
    SetActualKatastr(area);
    return area;
}

// --- Groups ---

Tgis_SkupinaParcel* Tgis_ParcelModel::FindSkupinaParcel(std::int32_t cislo)
{
    // Without a current area the answer is null and no cursor is touched.
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    if (Tgis_SkupinaParcel* current = GetActualSkupinaParcel(); current && current->GetCislo() == cislo)
        return current;
    Tgis_SkupinaParcel* found = area->FindSkupinaParcel(cislo);
    // A miss clears the group, parcel and part cursors but keeps the area.
    SetActualSkupinaParcel(found);
    return found;
}

Tgis_SkupinaParcel* Tgis_ParcelModel::FindOrCreateSkupinaParcel(std::int32_t cislo)
{
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    if (Tgis_SkupinaParcel* current = GetActualSkupinaParcel(); current && current->GetCislo() == cislo)
        return current;
    // The area does both the search and the creation; the cursor moves only once it has answered.
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(cislo);
    SetActualSkupinaParcel(group);
    return group;
}

Tgis_SkupinaParcel* Tgis_ParcelModel::FindSkupinaParcelByComment(const std::string& comment)
{
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    // Comments have no shortcut through the current group: the area is asked on each call.
    Tgis_SkupinaParcel* found = area->FindSkupinaParcelByComment(comment);
    // Moving the cursor only when the group differs keeps the current parcel and part after a
    // repeated search for the same comment.
    if (found != GetActualSkupinaParcel())
        SetActualSkupinaParcel(found);
    return found;
}

Tgis_SkupinaParcel* Tgis_ParcelModel::FindOrCreateSkupinaParcelByComment(const std::string& comment)
{
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcelByComment(comment);
    // The same guard as in the find: an unchanged group keeps its parcel and part.
    if (group != GetActualSkupinaParcel())
        SetActualSkupinaParcel(group);
    return group;
}

// --- Parcels ---

Tgis_Parcela* Tgis_ParcelModel::FindParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv)
{
    // A negative katuzeKodPuv accepts any former area. With parcel 120/3 of former area 7 current,
    // (120, 3, -1) and (120, 3, 7) return it at once, while (120, 3, 8) goes on to search the
    // area.
    if (Tgis_Parcela* current = GetActualParcela(); current && current->GetCislo() == parcis &&
                                                    current->GetPARPOD() == parpod &&
                                                    (katuzeKodPuv < 0 || current->GetKATUZE_KOD_PUV() == katuzeKodPuv))
        return current;
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    Tgis_Parcela* found = area->FindParcela(parcis, parpod, katuzeKodPuv);
    // The group has to be set first: its setter clears the parcel cursor, so in the reverse order
    // the parcel just found would be lost again.
    SetActualSkupinaParcel(found ? found->GetSkupinaParcel() : nullptr);
    SetActualParcela(found);
    return found;
}

Tgis_Parcela* Tgis_ParcelModel::FindOrCreateParcela(std::int32_t parcis, std::int32_t parpod, std::int32_t katuzeKodPuv)
{
    Tgis_Katastr* area = GetActualKatastr();
    if (!area)
        return nullptr;
    // The current group goes along as the place for a new parcel, so select it beforehand if the
    // parcel is to be filed there.
    Tgis_Parcela* parcel = area->FindOrCreateParcela(parcis, parpod, GetActualSkupinaParcel(), katuzeKodPuv);
    // Setting the same parcel again would clear the part cursor, so an unchanged parcel is left
    // alone.
    if (parcel != GetActualParcela())
        SetActualParcela(parcel);
    return parcel;
}

// --- Parts ---

Tgis_ParcelaCast* Tgis_ParcelModel::NewParCast()
{
    Tgis_Parcela* parcel = GetActualParcela();
    // The result goes into the checked reference and is read back from it, so the cursor and the
    // return value agree.
    m_actualParCast = parcel ? parcel->NewParCast() : nullptr;
    return GetActualParCast();
}

Tgis_ParcelaCast* Tgis_ParcelModel::FindParCastByPK(std::int32_t pkcis, std::int32_t pkpod, bool gp, bool checkGp)
{
    Tgis_Parcela* parcel = GetActualParcela();
    // The search starts at the first part each time, so repeating the call gives the same part,
    // not the next match. For further matches use Tgis_Parcela::FindNextParCastByPK. A miss clears
    // the part cursor.
    m_actualParCast = parcel ? parcel->FindParCastByPK(pkcis, pkpod, gp, checkGp) : nullptr;
    return GetActualParCast();
}

Tgis_ParcelaCast* Tgis_ParcelModel::FindParCastByPKDil(std::int32_t pkcis, std::int32_t pkpod, std::int32_t pkDil,
                                                       bool gp, bool checkGp)
{
    Tgis_Parcela* parcel = GetActualParcela();
    m_actualParCast = parcel ? parcel->FindParCastByPKDil(pkcis, pkpod, pkDil, gp, checkGp) : nullptr;
    return GetActualParCast();
}

Tgis_ParcelaCast* Tgis_ParcelModel::FindParCastByDil(std::int32_t pkDil, bool gp, bool checkGp)
{
    Tgis_Parcela* parcel = GetActualParcela();
    m_actualParCast = parcel ? parcel->FindParCastByDil(pkDil, gp, checkGp) : nullptr;
    return GetActualParCast();
}

// --- Key properties ---

std::int32_t Tgis_ParcelModel::GetKatastr_Cislo() const
{
    const Tgis_Katastr* area = GetActualKatastr();
    // -1 reports that no area is current.
    return area ? area->GetCislo() : -1;
}

// Writing the number moves the cursor. With AutoCreate off, an unknown number leaves no area
// current.
void Tgis_ParcelModel::SetKatastr_Cislo(std::int32_t cislo)
{
    if (m_autoCreate)
        FindOrCreateKatastr(cislo);
    else
        FindKatastr(cislo);
}

std::int32_t Tgis_ParcelModel::GetSkupinaParcel_Cislo() const
{
    const Tgis_SkupinaParcel* group = GetActualSkupinaParcel();
    return group ? group->GetCislo() : -1;
}

// Needs a current area in both modes; without one, even AutoCreate makes nothing.
void Tgis_ParcelModel::SetSkupinaParcel_Cislo(std::int32_t cislo)
{
    if (m_autoCreate)
        FindOrCreateSkupinaParcel(cislo);
    else
        FindSkupinaParcel(cislo);
}

std::string Tgis_ParcelModel::GetSkupinaParcel_Comment() const
{
    const Tgis_SkupinaParcel* group = GetActualSkupinaParcel();
    return group ? group->GetComment() : "";
}

std::string Tgis_ParcelModel::GetParcela_CisloPodlomeni() const
{
    Tgis_Parcela* parcel = GetActualParcela();
    if (!parcel)
        return "";
    // The slash is written even when PARPOD is 0, unlike in Tgis_Parcela::GetName. The former area
    // is left out, so writing this text back matches a parcel of any former area.
    return parcel->GetPropertyStringByName("PARCIS") + "/" + parcel->GetPropertyStringByName("PARPOD");
}

void Tgis_ParcelModel::SetParcela_CisloPodlomeni(const std::string& text)
{
    // "PARCIS/PARPOD\KATUZE_KOD_PUV": a part that does not read as an integer leaves itself and what follows at
    // the defaults (0, 0, any former area).
    std::int32_t parcis = 0;
    std::int32_t parpod = 0;
    std::int32_t katuzeKodPuv = -1;
    std::string head;
    std::string rest;
    // "120/3\7" reads as parcis 120, parpod 3 and former area 7, and "120" as 120/0 in any former
    // area.
    const bool hasSubdivision = kernel::StringAsTwoParams(text, '/', head, rest);
    // A head that is no number only sets parcis to 0; the rest is still read, so "x/3" addresses
    // 0/3.
    if (!head.empty() && !kernel::TryStrToLongInt(head, parcis))
        parcis = 0;
    if (hasSubdivision)
    {
        std::string subdivision;
        std::string formerArea;
        const bool hasFormerArea = kernel::StringAsTwoParams(rest, '\\', subdivision, formerArea);
        // Numbers are read into a scratch value first, so parpod and katuzeKodPuv keep their
        // defaults when the text does not parse.
        std::int32_t value = 0;
        if (kernel::TryStrToLongInt(subdivision, value))
        {
            parpod = value;
            // Reached only after a readable subdivision: "120/x\7" gives 120/0 and ignores the 7.
            if (hasFormerArea && kernel::TryStrToLongInt(formerArea, value))
                katuzeKodPuv = value;
        }
    }
    if (m_autoCreate)
        FindOrCreateParcela(parcis, parpod, katuzeKodPuv);
    else
        FindParcela(parcis, parpod, katuzeKodPuv);
}

std::string Tgis_ParcelModel::GetParCastPK_CisloPodlomeni() const
{
    Tgis_ParcelaCast* part = GetActualParCast();
    if (!part)
        return "";
    return part->GetPropertyStringByName("PKCIS") + "/" + part->GetPropertyStringByName("PKPOD");
}

void Tgis_ParcelModel::SetParCastPK_CisloPodlomeni(const std::string& text)
{
    std::string head;
    std::string rest;
    // Whether a slash was found does not matter here, as a blank second half counts as 0.
    kernel::StringAsTwoParams(text, '/', head, rest);
    // Each half a whole number or blank (0); read as 0, a word found the first part without PK numbers.
    const auto read = [](const std::string& half, std::int32_t& value) {
        value = 0;
        return half.find_first_not_of(" \t") == std::string::npos || kernel::TryStrToLongInt(half, value);
    };
    std::int32_t pkcis = 0;
    std::int32_t pkpod = 0;
    // "45/" reads as 45/0 and "/3" as 0/3, but "45/a" throws. The check comes before the search,
    // so the current part is still selected after a failure.
    if (!read(head, pkcis) || !read(rest, pkpod))
        throw platform::Exception("Číslo parcely \"" + text + "\" není ve tvaru číslo/poddělení.");
    // checkGp is false, so the gp argument has no effect. Parts are only looked up here, even with
    // AutoCreate on.
    FindParCastByPK(pkcis, pkpod, false, false);
}

// --- Commands ---

void Tgis_ParcelModel::SetUpdateAll(bool)
{
    // Works from the inside out: parcels, their list, the parts list, the group, the list of
    // groups and finally the area. Each container is thus updated after what it holds; in the
    // reverse order it would work from old extents.
    ForEachOf<Tgis_Katastr>(this, [](Tgis_Katastr& area) {
        if (Tgis_SkupinyParcel* groups = area.GetSkupinyParcel(); HasElements(groups))
        {
            ForEachOf<Tgis_SkupinaParcel>(groups, [](Tgis_SkupinaParcel& group) {
                if (Tgis_Parcely* parcels = group.GetParcely(); HasElements(parcels))
                {
                    ForEachOf<Tgis_Parcela>(parcels, [](Tgis_Parcela& parcel) { parcel.Update(); });
                    parcels->Update();
                }
                if (Tgis_ParCasti* parts = group.GetParCasti(); HasElements(parts))
                    parts->Update();
                group.Update();
            });
            groups->Update();
        }
        // The area's list can hold parcels that are in no group, so it needs its own pass. A
        // parcel that is in a group as well is updated twice.
        if (Tgis_KParcely* parcels = area.GetParcely(); HasElements(parcels))
        {
            ForEachOf<Tgis_Parcela>(parcels, [](Tgis_Parcela& parcel) { parcel.Update(); });
            parcels->Update();
        }
        area.Update();
    });
}

void Tgis_ParcelModel::SetDisconnect(bool disconnect)
{
    // Writing false does nothing; links dropped earlier do not come back.
    if (!disconnect)
        return;
    ForEachOf<Tgis_Katastr>(this, [](Tgis_Katastr& area) {
        ForEachOf<Tgis_SkupinaParcel>(area.GetSkupinyParcel(),
                                      [](Tgis_SkupinaParcel& group) { group.SetDisconnect(true); });
    });
}

void Tgis_ParcelModel::SetSort(bool)
{
    // Areas and groups are ordered by their name read as one integer, parcels and parts by the
    // pair Parcis, Parpod. Comparing numbers keeps 12/2 and 12/10 in numeric order, where text
    // would put 12/10 first.
    auto byNumber = kernel::MakeElement<TSortElementsByInteger>();
    byNumber->SetPropertyName("Name");
    auto byParcelNumber = kernel::MakeElement<TSortElementsBy2Integers>();
    byParcelNumber->SetPropertyName("Parcis");
    byParcelNumber->SetPropertyName1("Parpod");
    // Each list is sorted before it is walked, never during the walk, as reordering under the
    // index loop could skip or repeat elements.
    SortBy(*byNumber, this);
    ForEachOf<Tgis_Katastr>(this, [&](Tgis_Katastr& area) {
        SortBy(*byParcelNumber, area.GetParcely());
        Tgis_SkupinyParcel* groups = area.GetSkupinyParcel();
        SortBy(*byNumber, groups);
        ForEachOf<Tgis_SkupinaParcel>(groups, [&](Tgis_SkupinaParcel& group) {
            SortBy(*byParcelNumber, group.GetParcely());
            SortBy(*byParcelNumber, group.GetParCasti());
        });
    });
}
