/*
 * Shared behaviour of units in a forest tree: child lists, keys read through parents, area sums,
 * extents and taxator assignment. A unit with items reaches its children through a cached list,
 * and the sums, extents and assignments recurse through that list by virtual calls. Keys go the
 * other way, through parent getters that return null here and that a concrete level may override.
 * A changed number is pushed to the holders of the unit, whose lookups depend on it. New children
 * therefore get their key first and join the list afterwards.
 */
#include "mapmodels/Tgis_ForestUnit.h"

#include "graphics/TRectangle.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_Taxator.h"
#include "space/TAreaElement.h"

#include <climits>

namespace {

using U = Tgis_ForestUnit;
using I = Tgis_ItemsForestUnit;
using C = Tgis_CisloForestUnit;

constexpr kernel::PropInfo kForestUnitProperties[] = {
    kernel::Property<&U::GetBarva, &U::SetBarva>("Barva"),
    kernel::Property<&U::GetZnacka, &U::SetZnacka>("Znacka"),
};

// Items is not stored because the list is itself a child element, which GetItems finds again by
// class.
constexpr kernel::PropInfo kItemsForestUnitProperties[] = {
    kernel::Property<&I::GetItems, &I::SetItems>("Items").NotStored(),
    kernel::ReadOnly<&I::GetNoItems>("NoItems"),
    kernel::WriteOnly<&I::SetUpdateAll>("UpdateAll"),
};

// A write to the property passes through SetCislo, so it notifies the holders like any other
// renumbering.
constexpr kernel::PropInfo kCisloForestUnitProperties[] = {
    kernel::Property<&C::GetCislo, &C::SetCislo>("Cislo"),
};

// The forest units of a child list, in list order.
template <class Visit> void ForEachUnit(const Tgis_ForestModelCollection* list, Visit visit)
{
    // A missing list counts as an empty one, so callers pass GetItems() unchecked and their sums
    // come out as 0.
    if (!list)
        return;
    // Elements that are not forest units are skipped. The walk goes by index, so a visitor must
    // not add to or remove from this list.
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (auto* unit = dynamic_cast<Tgis_ForestUnit*>(list->Get(i)))
            visit(*unit);
}

// The first code point of a UTF-8 text; the byte itself where the text is not UTF-8.
char32_t FirstCodePoint(std::string_view text)
{
    // The text must not be empty. The cast matters where char is signed: a lead byte such as 0xC4
    // would otherwise be negative and pass as a one-byte character.
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A text cut off inside its sequence yields the lead byte, so the loop below never reads past
    // the end.
    if (length == 1 || static_cast<int>(text.size()) < length)
        return lead;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For the bytes C4 8C, the lead gives 4, and the loop makes (4 << 6) | 0x0C = 0x10C.
    char32_t code = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return lead;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ForestUnit, TPropertyGeometryElement, kForestUnitProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_ItemsForestUnit, Tgis_ForestUnit, kItemsForestUnitProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_CisloForestUnit, Tgis_ItemsForestUnit, kCisloForestUnitProperties);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Etaz, Tgis_ForestUnit);

namespace mapmodels {

char32_t KeyLetter(const TElement* unit)
{
    // A missing unit and an unnamed one both give a blank, so the key alone cannot tell them
    // apart.
    if (!unit)
        return U' ';
    const std::string name = unit->GetName();
    return name.empty() ? U' ' : FirstCodePoint(name);
}

std::string LetterText(char32_t letter)
{
    // Reverses FirstCodePoint for valid UTF-8: 0x10C becomes C4 8C again. A letter that came from
    // the single-byte fallback does not return to its byte: 0xE8 becomes C3 A8.
    std::string text;
    if (letter < 0x80)
        text += static_cast<char>(letter);
    else if (letter < 0x800)
    {
        text += static_cast<char>(0xC0 | (letter >> 6));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    }
    else if (letter < 0x10000)
    {
        text += static_cast<char>(0xE0 | (letter >> 12));
        text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | (letter >> 18));
        text += static_cast<char>(0x80 | ((letter >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (letter & 0x3F));
    }
    return text;
}

std::int32_t NumberOf(const Tgis_CisloForestUnit* unit)
{
    // A unit numbered 0 gives the same result as no unit.
    return unit ? unit->GetCislo() : 0;
}

} // namespace mapmodels

// --- Tgis_ForestUnit ---

Tgis_Dilec* Tgis_ForestUnit::Get_Dilec() const
{
    // The parent getters of this class all answer null, so a level that does not override one gets
    // the default key for it, such as a blank from KeyDilec or 0 from KeyLS.
    return nullptr;
}

Tgis_LHC* Tgis_ForestUnit::Get_LHC() const
{
    return nullptr;
}

Tgis_LS* Tgis_ForestUnit::Get_LS() const
{
    return nullptr;
}

Tgis_Oddeleni* Tgis_ForestUnit::Get_Oddeleni() const
{
    return nullptr;
}

Tgis_Porost* Tgis_ForestUnit::Get_Porost() const
{
    return nullptr;
}

double Tgis_ForestUnit::GetPlocha() const
{
    return 0;
}

double Tgis_ForestUnit::GetVymera() const
{
    return 0;
}

void Tgis_ForestUnit::Set_Porost(Tgis_Porost*)
{
}

void Tgis_ForestUnit::SetPlocha(double)
{
}

void Tgis_ForestUnit::SetVymera(double)
{
}

Tgis_Taxator* Tgis_ForestUnit::OwnTaxator() const
{
    return static_cast<Tgis_Taxator*>(FindOwnerClass(Tgis_Taxator::StaticClass()));
}

Tgis_Taxator* Tgis_ForestUnit::Get_Taxator() const
{
    return OwnTaxator();
}

void Tgis_ForestUnit::Set_Taxator(Tgis_Taxator* taxator)
{
    // Compares with the unit's own taxator, not with Get_Taxator, which an override may answer
    // differently. Writing the same taxator again, or null to a unit without one, changes nothing.
    Tgis_Taxator* own = OwnTaxator();
    if (own == taxator)
        return;
    // The old taxator lets go before the new one takes the unit, so OwnTaxator has a single one to
    // find.
    if (own)
        own->RemoveElement(this);
    if (taxator)
        taxator->AddElement(this);
}

std::string Tgis_ForestUnit::GetRurPro() const
{
    return "?";
}

void Tgis_ForestUnit::AssignTaxatorToClass(Tgis_Taxator* taxator, const kernel::ElementClass& unitClass)
{
    // The class test is by identity, so a derived class does not match. Get_Taxator is virtual, so
    // whatever an override reports as in force also blocks the assignment.
    if (&ClassType() == &unitClass && !Get_Taxator())
        Set_Taxator(taxator);
}

const kernel::ElementClass* Tgis_ForestUnit::GetMultiElementClass() const
{
    return &TMultiAreaElement::StaticClass();
}

std::string Tgis_ForestUnit::GetTaxatorName() const
{
    const Tgis_Taxator* taxator = Get_Taxator();
    return taxator ? taxator->GetName() : "-";
}

std::int32_t Tgis_ForestUnit::GetTaxatorPIN() const
{
    const Tgis_Taxator* taxator = Get_Taxator();
    return taxator ? taxator->GetPIN() : 0;
}

std::int32_t Tgis_ForestUnit::KeyLHC() const
{
    return mapmodels::NumberOf(Get_LHC());
}

std::int32_t Tgis_ForestUnit::KeyLHC_Trumo() const
{
    const Tgis_LHC* lhc = Get_LHC();
    return lhc ? lhc->GetLHC_Trumo() : 0;
}

std::int32_t Tgis_ForestUnit::KeyLS() const
{
    return mapmodels::NumberOf(Get_LS());
}

std::int32_t Tgis_ForestUnit::KeyOddeleni() const
{
    // The narrowing keeps the sign of 16 bits: compartment 40000 reads as -25536, and 70000 as
    // 4464.
    return static_cast<std::int16_t>(mapmodels::NumberOf(Get_Oddeleni()));
}

char32_t Tgis_ForestUnit::KeyDilec() const
{
    return mapmodels::KeyLetter(Get_Dilec());
}

char32_t Tgis_ForestUnit::KeyPorost() const
{
    return mapmodels::KeyLetter(Get_Porost());
}

void Tgis_ForestUnit::KeyChanged()
{
    // A unit can have several owners. Lists and the model are told, the model only about an LHC;
    // other owners, such as a taxator, are passed over. A unit not yet held by anything notifies
    // nobody.
    for (int i = 0; i < GetOwnersCount(); ++i)
    {
        TEntity* owner = GetOwnerEntity(i);
        if (auto* list = dynamic_cast<Tgis_ForestModelCollection*>(owner))
            list->UnitKeyChanged(this);
        else if (auto* model = dynamic_cast<Tgis_ForestModel*>(owner))
            if (auto* lhc = dynamic_cast<Tgis_LHC*>(this))
                model->LHCKeyChanged(lhc);
    }
}

// --- Tgis_ItemsForestUnit ---

const kernel::ElementClass* Tgis_ItemsForestUnit::ItemListClass() const
{
    return nullptr;
}

const kernel::ElementClass* Tgis_ItemsForestUnit::ItemClass() const
{
    return nullptr;
}

Tgis_ForestModelCollection* Tgis_ItemsForestUnit::GetItems() const
{
    // The cached list counts only while this unit still owns it. After a removal or a move the
    // search by class runs again, as it does on every call while no list is found.
    if (Tgis_ForestModelCollection* cached = m_items.Get(); cached && cached->IsMyOwner(this))
        return cached;
    const kernel::ElementClass* listClass = ItemListClass();
    auto* found = listClass ? dynamic_cast<Tgis_ForestModelCollection*>(FindElementClass(*listClass)) : nullptr;
    m_items = found;
    return found;
}

void Tgis_ItemsForestUnit::SetItems(Tgis_ForestModelCollection* items)
{
    Tgis_ForestModelCollection* current = GetItems();
    if (current == items)
        return;
    // The old list goes first, so a later search by class cannot meet it beside the new one.
    if (current)
        FreeElement(current);
    if (items && !items->IsMyOwner(this))
        AddElement(items);
    m_items = items;
}

bool Tgis_ItemsForestUnit::GetNoItems() const
{
    const Tgis_ForestModelCollection* items = GetItems();
    return !items || items->NoElements();
}

Tgis_ForestModelCollection* Tgis_ItemsForestUnit::EnsureItems()
{
    if (Tgis_ForestModelCollection* items = GetItems())
        return items;
    const kernel::ElementClass* listClass = ItemListClass();
    if (!listClass)
        return nullptr;
    auto* created = dynamic_cast<Tgis_ForestModelCollection*>(listClass->CreateInstance());
    if (created)
        SetItems(created);
    return created;
}

Tgis_ForestUnit* Tgis_ItemsForestUnit::NewChild()
{
    // Returns the child still outside the list: the caller sets its key and then adds it. A
    // non-null result also guarantees that GetItems() has a list, which NewItem and NewItemByCislo
    // rely on.
    Tgis_ForestModelCollection* items = EnsureItems();
    const kernel::ElementClass* itemClass = ItemClass();
    if (!items || !itemClass)
        return nullptr;
    TElement* created = itemClass->CreateInstance();
    auto* unit = dynamic_cast<Tgis_ForestUnit*>(created);
    if (!unit)
    {
        // An instance of the wrong class has no owner yet, so it must be freed here.
        kernel::Free(created);
        return nullptr;
    }
    return unit;
}

Tgis_ForestUnit* Tgis_ItemsForestUnit::NewItem(const std::string& name)
{
    Tgis_ForestUnit* unit = NewChild();
    if (!unit)
        return nullptr;
    unit->SetName(name);
    GetItems()->AddElement(unit);
    return unit;
}

Tgis_ForestUnit* Tgis_ItemsForestUnit::FindItemByName(const std::string& name) const
{
    Tgis_ForestModelCollection* items = GetItems();
    return items ? items->FindByName(name) : nullptr;
}

void Tgis_ItemsForestUnit::SetUpdateAll(bool update)
{
    // A unit with its own geometry, or without children, keeps the extents it has.
    if (!update || GetGeometry() || GetNoItems())
        return;
    SetRect(nullptr);
    // Each child is refreshed before its rectangle is merged, so changes deep in the tree reach
    // the top in one pass.
    ForEachUnit(GetItems(), [&](Tgis_ForestUnit& child) {
        if (auto* withItems = dynamic_cast<Tgis_ItemsForestUnit*>(&child))
            withItems->SetUpdateAll(true);
        // UpdateRect's growth for a unit, a rectangle entity, without asking its class at run time.
        GetRect()->UpdateByRectangle(child.GetRect());
    });
}

double Tgis_ItemsForestUnit::GetPlocha() const
{
    double sum = 0;
    ForEachUnit(GetItems(), [&](const Tgis_ForestUnit& child) { sum += child.GetPlocha(); });
    return sum;
}

double Tgis_ItemsForestUnit::GetVymera() const
{
    double sum = 0;
    ForEachUnit(GetItems(), [&](const Tgis_ForestUnit& child) { sum += child.GetVymera(); });
    return sum;
}

void Tgis_ItemsForestUnit::Set_Taxator(Tgis_Taxator* taxator)
{
    Tgis_ForestUnit::Set_Taxator(taxator);
    // Runs even when the unit's own taxator did not change, and also for null. Children with items
    // repeat it, so the whole subtree is cleared.
    ForEachUnit(GetItems(), [](Tgis_ForestUnit& child) { child.Set_Taxator(nullptr); });
}

void Tgis_ItemsForestUnit::AssignTaxatorToClass(Tgis_Taxator* taxator, const kernel::ElementClass& unitClass)
{
    Tgis_ForestUnit::AssignTaxatorToClass(taxator, unitClass);
    // The descent stops at the requested level, whether or not the taxator was assigned there.
    if (&ClassType() == &unitClass)
        return;
    ForEachUnit(GetItems(), [&](Tgis_ForestUnit& child) { child.AssignTaxatorToClass(taxator, unitClass); });
}

// --- Tgis_CisloForestUnit ---

void Tgis_CisloForestUnit::SetName(const std::string& name)
{
    std::int64_t number = 0;
    // The limits make the narrowing cast lossless; a number outside them is ignored like any other
    // unsuitable text.
    if (kernel::TryReadWholeNumber(name, INT32_MIN, INT32_MAX, number))
        SetCislo(static_cast<std::int32_t>(number));
}

void Tgis_CisloForestUnit::SetCislo(std::int32_t cislo)
{
    if (m_cislo == cislo)
        return;
    // The number is stored before the holders are told, so they read the new value when they
    // respond.
    m_cislo = cislo;
    KeyChanged();
}

Tgis_ForestUnit* Tgis_CisloForestUnit::NewItemByCislo(std::int32_t cislo)
{
    Tgis_ForestUnit* unit = NewChild();
    if (!unit)
        return nullptr;
    // The child has no owner at this point, so SetCislo notifies no one, and the list receives it
    // with its final number.
    if (auto* numbered = dynamic_cast<Tgis_CisloForestUnit*>(unit))
        numbered->SetCislo(cislo);
    GetItems()->AddElement(unit);
    return unit;
}

Tgis_CisloForestUnit* Tgis_CisloForestUnit::FindItemByCislo(std::int32_t cislo) const
{
    Tgis_ForestModelCollection* items = GetItems();
    return items ? items->FindByCislo(cislo) : nullptr;
}
