#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/Tgis_ForestModel.h"

#include <string>

class TEntity;
class Tgis_Porost;
class Tgis_PorostniSkupina;

/**
 * Merges a second forest model (`ForestModel1`) into the target (`ForestModel`, the tool's input): the LHCs,
 * districts and compartments are matched by number (created where missing) and the sub-compartments of the second
 * model are added to the matching compartments of the target. They are shared, not copied: the second model keeps
 * holding them, with everything below. Without `CHeckLHCNumber` everything goes into the target's first LHC
 * unless the target is empty. Sub-compartments of one letter are not merged here (the mish-mash repair does that).
 */
class TJoinForestModel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TJoinForestModel)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    Tgis_ForestModel* GetForestModel() const { return dynamic_cast<Tgis_ForestModel*>(GetInput()); }
    void SetForestModel(Tgis_ForestModel* model) { SetInput(model); }
    Tgis_ForestModel* GetForestModel1() const { return m_source.Get(); }
    void SetForestModel1(Tgis_ForestModel* model) { m_source = model; }
    bool GetCHeckLHCNumber() const { return m_checkLHCNumber; }
    void SetCHeckLHCNumber(bool flag) { m_checkLHCNumber = flag; }

private:
    kernel::Ref<Tgis_ForestModel> m_source;
    bool m_checkLHCNumber = false;
};

/**
 * Copies the selected stands (`SelectIsZAK`) or stand groups, with the path of units above them, into the target
 * model (`ForestModel`, the input). Geometries and attribute sets are shared with the source units. New stands with
 * geometry go to `ZAKAreas`, copied groups to `DETAreas`. `Error`: 1 no target, 2 a selected element that is no
 * forest unit, 3 a unit of the wrong class, 4 the selection comes from the target itself.
 */
class TDuplicateForestModelForSelect : public TJoinForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TDuplicateForestModelForSelect)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    TEntity* GetSelect() const { return m_select.Get(); }
    void SetSelect(TEntity* select) { m_select = select; }
    bool GetSelectIsZAK() const { return m_selectIsZAK; }
    void SetSelectIsZAK(bool flag) { m_selectIsZAK = flag; }
    TEntity* GetZAKAreas() const { return m_zakAreas.Get(); }
    void SetZAKAreas(TEntity* list) { m_zakAreas = list; }
    TEntity* GetDETAreas() const { return m_detAreas.Get(); }
    void SetDETAreas(TEntity* list) { m_detAreas = list; }

private:
    /// Copies one selected element; false when the run must end (`Error` set).
    bool CopySelected(Tgis_ForestModel& target, TElement* selected);
    /// The stand's path in the target, with the stand itself; null when the run must end.
    Tgis_Porost* CopyStand(Tgis_ForestModel& target, Tgis_Porost& stand, bool& failed);
    void CopyGroup(Tgis_ForestModel& target, Tgis_PorostniSkupina& group);

    kernel::Ref<TEntity> m_select;
    bool m_selectIsZAK = false;
    kernel::Ref<TEntity> m_zakAreas;
    kernel::Ref<TEntity> m_detAreas;
};
