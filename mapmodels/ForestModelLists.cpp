/*
 * Finds children of a forest list by number or by name, giving the first match in list order.
 * Short lists are scanned; longer ones use two indexes that File fills and EnsureIndex rebuilds
 * when the follower says they no longer match the list. Additions, removals and key changes update
 * the indexes in place, so a run of lookups between them needs no rebuild.
 */
#include "mapmodels/ForestModelLists.h"

#include "kernel/CzechCollation.h"
#include "mapmodels/Tgis_ForestUnit.h"

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ForestModelCollection, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_LSCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_OddeleniCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_DilecCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostniSkupinaCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_TezbaCollection, Tgis_ForestModelCollection);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_UserCollection, Tgis_ForestModelCollection);

namespace {

// Lists shorter than this are scanned: most child lists hold a handful of units, and an index of its own for each
// of them would cost more memory and time than it saves.
constexpr int kIndexFrom = 32;

// Names match without regard to case, as the element lookup by name compares them.
std::string NameKey(const TElement& element)
{
    return kernel::LowerCase(element.GetName());
}

} // namespace

TElement* Tgis_ForestModelCollection::GetItem(int index) const
{
    return index >= 0 && index < ElementsCount() ? Get(index) : nullptr;
}

void Tgis_ForestModelCollection::File(TElement* element)
{
    if (!element)
        return;
    // A numbered unit goes into both indexes, any other element only into the one by name.
    if (auto* numbered = dynamic_cast<Tgis_CisloForestUnit*>(element))
        m_byCislo.Append(numbered, numbered->GetCislo());
    m_byName.Append(element, NameKey(*element));
}

void Tgis_ForestModelCollection::EnsureIndex()
{
    if (m_follower.Current(*this))
        return;
    // File only appends, so the old entries must go first; the loop then files in list order,
    // which makes the first entry of a key the first child.
    m_byCislo.Clear();
    m_byName.Clear();
    for (int i = 0; i < ElementsCount(); ++i)
        File(Get(i));
    m_follower.Followed(*this);
}

void Tgis_ForestModelCollection::AddElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TOwnerEntity::AddElement(element); }, [&] { File(element); });
}

void Tgis_ForestModelCollection::RemoveElement(TElement* element)
{
    m_follower.Track(
        *this, [&] { TOwnerEntity::RemoveElement(element); },
        [&] {
            m_byCislo.Remove(element);
            m_byName.Remove(element);
        });
}

// A list of 31 children is scanned and one of 32 uses the index. The static cast holds because
// File puts only numbered units into that index.
Tgis_CisloForestUnit* Tgis_ForestModelCollection::FindByCislo(std::int32_t cislo)
{
    if (ElementsCount() < kIndexFrom)
    {
        for (int i = 0; i < ElementsCount(); ++i)
            if (auto* numbered = dynamic_cast<Tgis_CisloForestUnit*>(Get(i)); numbered && numbered->GetCislo() == cislo)
                return numbered;
        return nullptr;
    }
    EnsureIndex();
    return static_cast<Tgis_CisloForestUnit*>(m_byCislo.First(cislo));
}

Tgis_ForestUnit* Tgis_ForestModelCollection::FindByName(const std::string& name)
{
    if (ElementsCount() < kIndexFrom)
    {
        // The first child with the name settles the answer: if it is no forest unit the result is
        // null, even when a later child would fit. The indexed path does the same.
        for (int i = 0; i < ElementsCount(); ++i)
            if (TElement* child = Get(i); child && kernel::SameText(child->GetName(), name))
                return dynamic_cast<Tgis_ForestUnit*>(child);
        return nullptr;
    }
    EnsureIndex();
    return dynamic_cast<Tgis_ForestUnit*>(m_byName.First(kernel::LowerCase(name)));
}

void Tgis_ForestModelCollection::UnitKeyChanged(Tgis_ForestUnit* unit)
{
    // Stale indexes need no change, as the next rebuild reads the current keys. Call this after
    // the unit has its new key, because the key is read from the unit here.
    if (!m_follower.Current(*this))
        return;
    if (auto* numbered = dynamic_cast<Tgis_CisloForestUnit*>(unit))
        m_byCislo.Rekey(numbered, numbered->GetCislo());
    m_byName.Rekey(unit, NameKey(*unit));
}
