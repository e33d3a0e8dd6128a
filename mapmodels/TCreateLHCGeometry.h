#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/Tgis_ForestModel.h"

#include <cstdint>
#include <string>

class TRectEntity;

/**
 * Gives the units of one class (`UnitClassName`, stands by default) of a forest model their geometry, built from
 * the lines of the stand-group layer (`LIN_DET`) that are borders between such units: the lines are picked by the
 * forest border test, walked into areas, and each area goes to the unit found above the stand group under its
 * label point, or under a point just off it when the label point lies on a border between groups (a unit that gets
 * several areas holds them as parts of one geometry). The units land in `ARE_Unit`,
 * the border lines (sharing their geometries) in `LIN_Unit` when it is set.
 *
 * `Error` 1, 2 or 4 tells a missing `LIN_DET`, `ARE_Unit` or `ForestModel` (the last missing one), 3 a model
 * without units (said in a box); the run then changes nothing. Without `DontRemoveOldGeometry` the units' old
 * geometries and the lists' contents go first, after the operator agrees.
 */
class TCreateLHCGeometry : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCreateLHCGeometry)
public:
    static constexpr std::int32_t kEmptyModel = 3;

    void DoIt() override;

    TEntity* GetLIN_DET() const { return m_linDet.Get(); }
    void SetLIN_DET(TEntity* layer) { m_linDet = layer; }
    TEntity* GetARE_Unit() const { return m_areUnit.Get(); }
    void SetARE_Unit(TEntity* list) { m_areUnit = list; }
    TEntity* GetLIN_Unit() const { return m_linUnit.Get(); }
    void SetLIN_Unit(TEntity* list) { m_linUnit = list; }
    Tgis_ForestModel* GetForestModel() const { return m_model.Get(); }
    void SetForestModel(Tgis_ForestModel* model) { m_model = model; }
    const std::string& GetUnitClassName() const { return m_unitClassName; }
    void SetUnitClassName(const std::string& name) { m_unitClassName = name; }
    const std::string& GetFrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const std::string& name) { m_frameClassName = name; }
    std::int32_t GetUnitColor() const { return m_unitColor; }
    void SetUnitColor(std::int32_t color) { m_unitColor = color; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetDontRemoveOldGeometry() const { return m_dontRemoveOldGeometry; }
    void SetDontRemoveOldGeometry(bool flag) { m_dontRemoveOldGeometry = flag; }
    bool GetWithoutFinishPrompt() const { return m_withoutFinishPrompt; }
    void SetWithoutFinishPrompt(bool flag) { m_withoutFinishPrompt = flag; }
    bool GetKUBorders() const { return m_kuBorders; }
    void SetKUBorders(bool flag) { m_kuBorders = flag; }
    /// Kept for scripts; the run does not read it.
    bool GetFreeEmptyUnit() const { return m_freeEmptyUnit; }
    void SetFreeEmptyUnit(bool flag) { m_freeEmptyUnit = flag; }

private:
    /// Checks the required properties, sets `Error` and tells the first line of the box; false when one misses.
    bool RequiredPresent();
    /// The unit class, asking the operator when it is missing; null when the run must end.
    const kernel::ElementClass* UnitClass();
    void ResetUnits(Tgis_ForestModel& model, const kernel::ElementClass& unitClass);
    void ResetUnitsBelow(Tgis_ForestUnit& unit, const kernel::ElementClass& unitClass, TEntity& list);
    /// The lines of `LIN_DET` that are borders between units of the unit class; the caller owns the entity.
    TRectEntity* SelectBorders(const kernel::ElementClass& unitClass, const kernel::ElementClass* frameClass);
    void GiveAreas(Tgis_ForestModel& model, TRectEntity& borders, const kernel::ElementClass& unitClass,
                   const kernel::ElementClass* frameClass);

    kernel::Ref<TEntity> m_linDet;
    kernel::Ref<TEntity> m_areUnit;
    kernel::Ref<TEntity> m_linUnit;
    kernel::Ref<Tgis_ForestModel> m_model;
    std::string m_unitClassName;
    std::string m_frameClassName;
    std::int32_t m_unitColor = 0;
    std::string m_comment;
    bool m_dontRemoveOldGeometry = false;
    bool m_withoutFinishPrompt = false;
    bool m_kuBorders = false;
    bool m_freeEmptyUnit = false;
};

/**
 * Picks the Dunel lines of the input that are borders between units of `FrameClassName` (stands by default), seen
 * through the areas of `RefFrameClassName` (stand groups by default), into the output (a new line collection when
 * none is set). The classes are resolved on the first run and kept.
 */
class TSelectForestBorderLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectForestBorderLines)
public:
    void DoIt() override;

    const std::string& GetFrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const std::string& name) { m_frameClassName = name; }
    const std::string& GetRefFrameClassName() const { return m_refFrameClassName; }
    void SetRefFrameClassName(const std::string& name) { m_refFrameClassName = name; }

private:
    std::string m_frameClassName;
    std::string m_refFrameClassName;
    const kernel::ElementClass* m_frameClass = nullptr;
    const kernel::ElementClass* m_refFrameClass = nullptr;
};

/**
 * Selects the stand groups with geometry of the input whose designation begins (after blanks) with a number from
 * `Min` to `Max`; a designation without leading digits reads 0, an empty one is passed over. The output is a new
 * area collection when none is set.
 */
class TSelectPorostniSkupinaNumber : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSelectPorostniSkupinaNumber)
public:
    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    std::int32_t GetMin() const { return m_min; }
    void SetMin(std::int32_t value) { m_min = value; }
    std::int32_t GetMax() const { return m_max; }
    void SetMax(std::int32_t value) { m_max = value; }

private:
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
};

namespace mapmodels {

/// The number a stand-group designation begins with: blanks skipped, the digits up to the first other character;
/// 0 without digits.
std::int32_t LeadingNumber(const std::string& designation);

} // namespace mapmodels
