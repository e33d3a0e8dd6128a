/*
 * Brings units of one forest model into another in two ways. The join walks the second model level
 * by level, finds or creates the matching units in the target and hands over the sub-compartments
 * themselves. The duplicate creates new stands and groups in the target for the selected ones and
 * shares only their geometry and attribute sets. Both rely on the target's current units: a find
 * or create call works below the unit chosen before it, so the calls have to run from the top
 * level down.
 */
#include "mapmodels/TJoinForestModel.h"

#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TDynamicProperties.h"

namespace {

using J = TJoinForestModel;
using D = TDuplicateForestModelForSelect;

// ForestModel is another name for the tool's input, while ForestModel1 has a field of its own.
constexpr kernel::PropInfo kJoinForestModelProperties[] = {
    kernel::Property<&J::GetForestModel, &J::SetForestModel>("ForestModel").NotStored(),
    kernel::Property<&J::GetForestModel1, &J::SetForestModel1>("ForestModel1"),
    kernel::Property<&J::GetCHeckLHCNumber, &J::SetCHeckLHCNumber>("CHeckLHCNumber"),
};

constexpr kernel::PropInfo kDuplicateForestModelProperties[] = {
    kernel::Property<&D::GetSelect, &D::SetSelect>("Select"),
    kernel::Property<&D::GetSelectIsZAK, &D::SetSelectIsZAK>("SelectIsZAK"),
    kernel::Property<&D::GetZAKAreas, &D::SetZAKAreas>("ZAKAreas"),
    kernel::Property<&D::GetDETAreas, &D::SetDETAreas>("DETAreas"),
};

/// The children of a unit's list that are T, in order.
template <class T> std::vector<T*> ItemsOf(Tgis_ItemsForestUnit& unit)
{
    // The result is a separate list of pointers, so callers can change the unit's own list while
    // they loop. A unit without a list gives an empty result.
    std::vector<T*> found;
    if (Tgis_ForestModelCollection* items = unit.GetItems())
        for (int i = 0; i < items->ElementsCount(); ++i)
            if (auto* item = dynamic_cast<T*>(items->Get(i)))
                found.push_back(item);
    return found;
}

/// Lists the unit in the list when there is one, growing a rectangle list's extent.
void PutInto(TEntity* list, TElement* unit)
{
    if (!list)
        return;
    if (auto* rect = dynamic_cast<TRectEntity*>(list))
        rect->AddAndUpdateRect(unit);
    else
        list->AddElement(unit);
}

void ResetExtent(TEntity* list)
{
    if (auto* rect = dynamic_cast<TRectEntity*>(list))
        rect->ResetAndUpdate();
}

/// The unit shares the source's attribute set.
void ShareProperties(TPropertyGeometryElement& target, const TPropertyGeometryElement& source)
{
    // A source without attributes leaves the target's own set in place instead of clearing it.
    if (TDynamicProperties* properties = source.GetProperties())
        target.SetProperties(properties);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TJoinForestModel, TTool, kJoinForestModelProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDuplicateForestModelForSelect, TJoinForestModel, kDuplicateForestModelProperties);

// --- Joining ---

std::string TJoinForestModel::NumberToPropertyName(int number)
{
    switch (number)
    {
    // Numbers start at 0 here, and the model to be added comes before the target.
    case 0:
        return "ForestModel1";
    case 1:
        return "ForestModel";
    default:
        return {};
    }
}

void TJoinForestModel::DoIt()
{
    Tgis_ForestModel* target = GetForestModel();
    Tgis_ForestModel* source = GetForestModel1();
    if (!target || !source)
    {
        platform::Notify().ShowInformation("Chybí jeden z modelů LHC pro spojení!");
        return;
    }
    // Collected before anything is created, so the loop below does not depend on the source's list
    // staying unchanged.
    std::vector<Tgis_LHC*> lhcs;
    for (int i = 0; i < source->ElementsCount(); ++i)
        if (auto* lhc = dynamic_cast<Tgis_LHC*>(source->Get(i)))
            lhcs.push_back(lhc);
    for (Tgis_LHC* lhc : lhcs)
    {
        // Without the number check, an empty target takes the number of the first source LHC, and
        // later ones go there too. With sources 10 and 20, LHC 10 is created and the contents of
        // 20 also end up in it; with the check, each number gets its own LHC.
        if (m_checkLHCNumber || target->NoElements())
            target->FindOrCreateLHC(lhc->GetCislo());
        else
            target->SetActualLHC(dynamic_cast<Tgis_LHC*>(target->Get(0)));
        // Still null when the target's first element is no Tgis_LHC; there is then nothing to file
        // the lower units under.
        if (!target->GetActualLHC())
            continue;
        for (Tgis_LS* ls : ItemsOf<Tgis_LS>(*lhc))
        {
            // The returned unit is not needed: the call makes it the current one, under which the
            // compartments below are looked up.
            target->FindOrCreateLS(ls->GetCislo());
            for (Tgis_Oddeleni* oddeleni : ItemsOf<Tgis_Oddeleni>(*ls))
            {
                Tgis_Oddeleni* into = target->FindOrCreateOddeleni(oddeleni->GetCislo());
                if (!into)
                    continue;
                for (Tgis_Dilec* dilec : ItemsOf<Tgis_Dilec>(*oddeleni))
                    into->EnsureItems()->AddElement(dilec);
            }
        }
    }
    target->SetUpdateAll(true);
    target->SetSort(true);
}

// --- Duplicating a selection ---

std::string TDuplicateForestModelForSelect::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Select";
    case 1:
        return "DETAreas";
    case 2:
        return "ZAKAreas";
    case 3:
        return "SelectIsZAK";
    default:
        return {};
    }
}

void TDuplicateForestModelForSelect::DoIt()
{
    SetError(0);
    Tgis_ForestModel* target = GetForestModel();
    if (!target)
    {
        platform::Notify().ShowInformation("Chybí Forest Model!");
        SetError(1);
        return;
    }
    TEntity* select = GetSelect();
    if (!select || select->NoElements())
        return;
    // The selection may shrink while units are created (a selection that is a list of the target itself).
    std::vector<kernel::Ref<TElement>> selected;
    for (int i = 0; i < select->ElementsCount(); ++i)
        selected.emplace_back(select->Get(i));
    // The first element that fails ends the run. Units copied before it stay in the target, and
    // the update and extent steps below are not reached.
    for (const kernel::Ref<TElement>& element : selected)
        if (!CopySelected(*target, element.Get()))
            return;
    target->SetUpdateAll(true);
    // The lists grew unit by unit during the copying; their extents are worked out anew once all
    // units are in.
    ResetExtent(GetDETAreas());
    ResetExtent(GetZAKAreas());
}

bool TDuplicateForestModelForSelect::CopySelected(Tgis_ForestModel& target, TElement* selected)
{
    if (!dynamic_cast<Tgis_ForestUnit*>(selected))
    {
        platform::Notify().ShowInformation("ForestModel neznámý typ výběru!");
        SetError(2);
        return false;
    }
    // Exactly one kind of unit is accepted per run. For a selected group the stand is looked up
    // from it, so both cases share the path check and CopyStand.
    Tgis_Porost* stand = nullptr;
    Tgis_PorostniSkupina* group = nullptr;
    if (m_selectIsZAK)
    {
        stand = dynamic_cast<Tgis_Porost*>(selected);
        if (!stand)
        {
            platform::Notify().ShowInformation("FM por Chybný typ výběru!");
            SetError(3);
            return false;
        }
    }
    else
    {
        group = dynamic_cast<Tgis_PorostniSkupina*>(selected);
        if (!group)
        {
            platform::Notify().ShowInformation("FM psk Chybný typ výběru!");
            SetError(3);
            return false;
        }
        stand = group->Get_Porost();
    }
    // A unit outside a complete path has nowhere to go.
    if (!stand || !stand->Get_LHC() || !stand->Get_LS() || !stand->Get_Oddeleni() || !stand->Get_Dilec())
        return true;
    // A null copy alone only skips this element; `failed` is what tells a run that must end from a
    // unit that could not be placed.
    bool failed = false;
    Tgis_Porost* copy = CopyStand(target, *stand, failed);
    if (failed)
        return false;
    if (!copy)
        return true;
    // A selected group brings only itself and its stand, without the stand's other groups, and is
    // created under the stand CopyStand left as current. A selected stand brings all its groups.
    if (group)
        CopyGroup(target, *group);
    else
        for (Tgis_PorostniSkupina* each : ItemsOf<Tgis_PorostniSkupina>(*stand))
        {
            // Set again before each group, so that every one is created under this copy whatever
            // the previous call left as current.
            target.SetActualPorost(copy);
            CopyGroup(target, *each);
        }
    return true;
}

Tgis_Porost* TDuplicateForestModelForSelect::CopyStand(Tgis_ForestModel& target, Tgis_Porost& stand, bool& failed)
{
    Tgis_LHC* lhc = stand.Get_LHC();
    // Cleared first, so the comparison below sees the LHC chosen for this stand and not one left
    // from the previous element.
    target.SetActualLHC(nullptr);
    if (!target.FindLHC(lhc->GetCislo()))
    {
        Tgis_LHC* created = target.FindOrCreateLHC(lhc->GetCislo());
        created->SetNazev(lhc->GetNazev());
        created->SetLHC_Trumo(lhc->GetLHC_Trumo());
    }
    // Compares objects, not numbers: another model's LHC with the same number is a valid target,
    // but finding the very same object means the selection belongs to the target.
    if (target.GetActualLHC() == lhc)
    {
        platform::Notify().ShowInformation("Pokoušíte se duplikovat model LHC do sebe sama!");
        SetError(4);
        failed = true;
        return nullptr;
    }
    target.FindOrCreateLS(stand.Get_LS()->GetCislo());
    target.FindOrCreateOddeleni(stand.Get_Oddeleni()->GetCislo());
    if (!target.FindOrCreateDilec(stand.Get_Dilec()->GetName()))
        return nullptr;
    // A stand already in the target is returned as it is, with its attributes untouched and no new
    // entry in ZAKAreas. When two groups of one stand are selected, the first creates the stand
    // and the second finds it here.
    if (Tgis_Porost* present = target.FindPorost(stand.GetName()))
        return present;
    Tgis_Porost* copy = target.FindOrCreatePorost(stand.GetName());
    if (!copy)
        return nullptr;
    copy->SetKVAL_P(stand.GetKVAL_P());
    copy->SetBarva(stand.GetBarva());
    copy->SetZnacka(stand.GetZnacka());
    copy->SetKATS(stand.GetKATS());
    copy->SetZVL_STATUT(stand.GetZVL_STATUT());
    copy->SetKAT_Poznamka(stand.GetKAT_Poznamka());
    ShareProperties(*copy, stand);
    if (TGeometry* geometry = stand.GetGeometry())
    {
        copy->SetGeometry(geometry);
        PutInto(GetZAKAreas(), copy);
    }
    return copy;
}

void TDuplicateForestModelForSelect::CopyGroup(Tgis_ForestModel& target, Tgis_PorostniSkupina& group)
{
    // Unlike a stand, a group that already exists under this name is written over with the
    // source's values. It is listed in DETAreas even when it has no geometry.
    Tgis_PorostniSkupina* copy = target.FindOrCreateSkupina(group.GetName());
    if (!copy)
        return;
    copy->SetVEK_ST(group.GetVEK_ST());
    copy->SetBarva(group.GetBarva());
    copy->SetZnacka(group.GetZnacka());
    copy->SetGeometry(group.GetGeometry());
    copy->SetLVS(group.GetLVS());
    ShareProperties(*copy, group);
    PutInto(GetDETAreas(), copy);
}
