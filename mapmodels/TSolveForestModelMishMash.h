#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "mapmodels/Tgis_ForestModel.h"

#include <cstdint>

class Tgis_ItemsForestUnit;
class Tgis_ForestUnit;

/**
 * Repairs a forest model (`ForestModel`, the input) whose lists hold twins and badly named units: sub-compartments
 * are named by one upper-case letter (anything else becomes "A"), stands by one lower-case letter (else "a"); a
 * unit with the same key as an earlier one of its list (number for numbered units, else name) hands its children
 * and geometry to that one and is freed. With `FreeEmptyItems` units with nothing below them and no geometry, and
 * stand groups without geometry, are freed too. The units with geometry that remain are listed in `ZAKAreas`
 * (stands) and `DETAreas` (stand groups).
 */
class TSolveForestModelMishMash : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSolveForestModelMishMash)
public:
    void DoIt() override;

    Tgis_ForestModel* GetForestModel() const { return dynamic_cast<Tgis_ForestModel*>(GetInput()); }
    void SetForestModel(Tgis_ForestModel* model) { SetInput(model); }
    bool GetFreeEmptyItems() const { return m_freeEmptyItems; }
    void SetFreeEmptyItems(bool flag) { m_freeEmptyItems = flag; }
    TEntity* GetZAKAreas() const { return m_zakAreas.Get(); }
    void SetZAKAreas(TEntity* list) { m_zakAreas = list; }
    TEntity* GetDETAreas() const { return m_detAreas.Get(); }
    void SetDETAreas(TEntity* list) { m_detAreas = list; }
    bool GetSilentMode() const { return m_silentMode; }
    void SetSilentMode(bool flag) { m_silentMode = flag; }

    std::int32_t RemovedTwins() const { return m_twins; }
    std::int32_t RemovedEmpty() const { return m_empty; }

private:
    void Tidy(Tgis_ItemsForestUnit& unit);
    /// The unit of the list with the child's key that comes first; the child itself when none other.
    Tgis_ForestUnit* KeyTwin(Tgis_ItemsForestUnit& unit, Tgis_ForestUnit& child) const;
    /// Whether the child goes as empty.
    bool IsEmpty(Tgis_ForestUnit& child) const;
    void ListWithGeometry(Tgis_ForestUnit& child);
    /// Hands the twin's children and geometry to the first of its key.
    static void MergeInto(Tgis_ForestUnit& first, Tgis_ForestUnit& twin);

    bool m_freeEmptyItems = false;
    kernel::Ref<TEntity> m_zakAreas;
    kernel::Ref<TEntity> m_detAreas;
    bool m_silentMode = false;
    std::int32_t m_twins = 0;
    std::int32_t m_empty = 0;
};

namespace mapmodels {

/// A unit letter: blanks dropped, the first character in the case asked for when it is a letter A to Z, else
/// `fallback`.
std::string NormalisedLetter(const std::string& name, bool upper, char fallback);

} // namespace mapmodels
