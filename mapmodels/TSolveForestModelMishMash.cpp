/*
 * Repairs a forest model in one recursive walk over its unit lists. For a child it first settles
 * the name, then looks for an earlier unit with the same key. A twin is merged into that unit and
 * freed; otherwise the child's own list is tidied and the child is freed as empty or listed by its
 * geometry. Lists are walked from the back, so an earlier unit receives its twins' children and
 * geometry before its own turn comes. The two counters gather over the whole recursion and restart
 * with each run.
 */
#include "mapmodels/TSolveForestModelMishMash.h"

#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cctype>

namespace {

using S = TSolveForestModelMishMash;

constexpr kernel::PropInfo kSolveForestModelMishMashProperties[] = {
    kernel::Property<&S::GetForestModel, &S::SetForestModel>("ForestModel").NotStored(),
    kernel::Property<&S::GetFreeEmptyItems, &S::SetFreeEmptyItems>("FreeEmptyItems"),
    kernel::Property<&S::GetZAKAreas, &S::SetZAKAreas>("ZAKAreas"),
    kernel::Property<&S::GetDETAreas, &S::SetDETAreas>("DETAreas"),
    kernel::Property<&S::GetSilentMode, &S::SetSilentMode>("SilentMode"),
};

/// Lists the unit once, growing a rectangle list's extent.
void PutOnce(TEntity* list, TElement* unit)
{
    // A null list means nothing is gathered. The check for a unit already listed also matters
    // across runs, since a run does not empty the lists it is given.
    if (!list || list->IndexOf(unit) >= 0)
        return;
    if (auto* rect = dynamic_cast<TRectEntity*>(list))
        rect->AddAndUpdateRect(unit);
    else
        list->AddElement(unit);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSolveForestModelMishMash, TTool, kSolveForestModelMishMashProperties);

namespace mapmodels {

std::string NormalisedLetter(const std::string& name, bool upper, char fallback)
{
    // Only the first character that is not a space decides: with `upper` set, " b2" gives "B",
    // while "2b" gives the fallback because the loop stops at the 2.
    for (char c : name)
    {
        if (c == ' ')
            continue;
        const auto letter = static_cast<unsigned char>(c);
        // The unsigned value keeps isalpha away from negative arguments, for which it is
        // undefined, and the bound sends the bytes of an accented UTF-8 letter to the fallback
        // whatever the locale.
        if (letter < 0x80 && std::isalpha(letter))
            return std::string(1, static_cast<char>(upper ? std::toupper(letter) : std::tolower(letter)));
        break;
    }
    return std::string(1, fallback);
}

} // namespace mapmodels

void TSolveForestModelMishMash::DoIt()
{
    m_twins = 0;
    m_empty = 0;
    Tgis_ForestModel* model = GetForestModel();
    if (!model)
    {
        platform::Notify().ShowInformation("Model LHC chybí nebo není modelem LHC!");
        return;
    }
    // The model's direct elements are only entered: they are not renamed, merged or freed
    // themselves.
    for (int i = 0; i < model->ElementsCount(); ++i)
        if (auto* unit = dynamic_cast<Tgis_ItemsForestUnit*>(model->Get(i)))
            Tidy(*unit);
    // Silent mode drops only this closing report; a missing model is announced either way.
    if (!m_silentMode)
        platform::Notify().ShowInformation("V modelu LHC bylo odstraněno " + std::to_string(m_twins) +
                                           " duplicit a myšmašů a " + std::to_string(m_empty) + " prázdných jednotek");
}

void TSolveForestModelMishMash::Tidy(Tgis_ItemsForestUnit& unit)
{
    Tgis_ForestModelCollection* items = unit.GetItems();
    if (!items || items->NoElements())
        return;
    for (int i = items->GetLastIndex(); i >= 0; --i)
    {
        // Guards the index in case the list has shrunk by more than the one unit handled in the
        // previous step.
        if (i > items->GetLastIndex())
            continue;
        auto* child = dynamic_cast<Tgis_ForestUnit*>(items->Get(i));
        if (!child)
            continue;
        if (dynamic_cast<Tgis_Dilec*>(child))
            child->SetName(mapmodels::NormalisedLetter(child->GetName(), true, 'A'));
        else if (dynamic_cast<Tgis_Porost*>(child))
            child->SetName(mapmodels::NormalisedLetter(child->GetName(), false, 'a'));
        Tgis_ForestUnit* twin = KeyTwin(unit, *child);
        if (twin == child)
        {
            if (auto* parent = dynamic_cast<Tgis_ItemsForestUnit*>(child))
                Tidy(*parent);
            // Must follow the child's own tidying: a unit whose children have all just gone as
            // empty then goes in the same pass.
            if (m_freeEmptyItems && IsEmpty(*child))
            {
                items->FreeElement(child);
                ++m_empty;
                continue;
            }
            ListWithGeometry(*child);
            continue;
        }
        // The twin's own list has not been tidied at this point. Its children are dealt with when
        // the walk reaches the first unit, together with the children that one already had.
        MergeInto(*twin, *child);
        items->FreeElement(child);
        ++m_twins;
    }
}

// A numbered child is matched by number alone, so under a unit that is not numbered it has no twin
// and stays. The result is never null: getting the child itself back tells Tidy to keep it.
Tgis_ForestUnit* TSolveForestModelMishMash::KeyTwin(Tgis_ItemsForestUnit& unit, Tgis_ForestUnit& child) const
{
    Tgis_ForestUnit* twin = nullptr;
    if (auto* numbered = dynamic_cast<Tgis_CisloForestUnit*>(&child))
    {
        if (auto* numberedUnit = dynamic_cast<Tgis_CisloForestUnit*>(&unit))
            twin = numberedUnit->FindItemByCislo(numbered->GetCislo());
    }
    else
        twin = unit.FindItemByName(child.GetName());
    return twin ? twin : &child;
}

bool TSolveForestModelMishMash::IsEmpty(Tgis_ForestUnit& child) const
{
    if (auto* parent = dynamic_cast<Tgis_ItemsForestUnit*>(&child))
        return parent->GetNoItems() && !child.GetGeometry();
    // Among units that hold no items, only stand groups can count as empty; other classes stay
    // even without geometry.
    return dynamic_cast<Tgis_PorostniSkupina*>(&child) && !child.GetGeometry();
}

void TSolveForestModelMishMash::ListWithGeometry(Tgis_ForestUnit& child)
{
    if (!child.GetGeometry())
        return;
    if (dynamic_cast<Tgis_Porost*>(&child))
        PutOnce(GetZAKAreas(), &child);
    else if (dynamic_cast<Tgis_PorostniSkupina*>(&child))
        PutOnce(GetDETAreas(), &child);
}

void TSolveForestModelMishMash::MergeInto(Tgis_ForestUnit& first, Tgis_ForestUnit& twin)
{
    auto* from = dynamic_cast<Tgis_ItemsForestUnit*>(&twin);
    auto* to = dynamic_cast<Tgis_ItemsForestUnit*>(&first);
    if (from && to && from->GetItems() && !from->GetItems()->NoElements())
    {
        Tgis_ForestModelCollection* source = from->GetItems();
        Tgis_ForestModelCollection* target = to->EnsureItems();
        // Index 0 is read each time because the list closes up after a removal, and that removal
        // is also what ends the loop.
        while (!source->NoElements())
        {
            TElement* moved = source->Get(0);
            target->AddElement(moved);
            source->RemoveElement(moved);
        }
    }
    if (TGeometry* geometry = twin.GetGeometry())
        first.AddGeometry(geometry);
}
