#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <vector>

class TEntity;
class TGeometryElement;

/**
 * Repairs a hatching layer (`TSRFPlocha`) or felling-area layer (`TTEZPlocha`), the Input, in one run: copies of its
 * border lines ("Lines") are thinned within `Tolerance` (0 or less becomes 0.001, which stays), joined, snapped to
 * copies of the reference lines of `DETLines` ("RefLines") and cleaned; areas are built from them and take copies of
 * the old objects at their label points, so that the borders between equal neighbours (by the border test) can go;
 * the areas are built again and each takes a copy of the old object there, replacing the layer's content.
 *
 * The findings stay in the error entity "Chyby" (`Errors`): "Malé plochy" (repaired objects under 50 m², also in
 * the layer), "Malé neplochy" (unclaimed areas under 50 m²) and "Ztracené plochy" (old objects no area of the first
 * rebuild claimed, not in the repaired layer). A layer whose first object is of another class is left alone. The
 * working children stay with the tool.
 *
 * `Error` 1: the areas could not be built from the lines (the failing step's box says why), or a line could not be
 * read (the repair's own box names the layer); the layer is left as it was, since replacing its content with what
 * a failed build gave would lose its objects.
 */
class TRepairSRF : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TRepairSRF)

    void DoIt() override;

    TEntity* GetRefAreas() const { return m_refAreas.Get(); }
    /// Accepted for scripts; the repair does not use it.
    void SetRefAreas(TEntity* areas) { m_refAreas = areas; }
    TEntity* GetDETLines() const { return m_detLines.Get(); }
    void SetDETLines(TEntity* lines) { m_detLines = lines; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double value) { m_tolerance = value; }
    TEntity* GetErrors() const { return m_errors.Get(); }
    void SetErrors(TEntity* errors) { m_errors = errors; }

    static constexpr double kDefaultTolerance = 0.001;
    /// Areas smaller than this (m²) are listed for the operator.
    static constexpr double kSmallArea = 50.0;

private:
    /// Thins, joins, snaps and cleans the work lines against the reference lines; false when the run must stop.
    bool Straighten(TEntity& refLines, TEntity& lines);
    /// Areas from the work lines, as a child of the tool; null when none could be built.
    /// The areas built from the lines, a child of the tool; null with Error 1 when the build failed.
    TEntity* BuildAreas(TEntity& lines);
    bool Step(const char* text);
    /// The repair up to the new objects, which it appends to `repaired` (the caller puts them into the layer); false
    /// when the run must stop (Error 1 when the build failed). Raises when a line cannot be read.
    bool Rebuild(TEntity& layer, bool tez, std::vector<TGeometryElement*>& repaired);

    kernel::Ref<TEntity> m_refAreas;
    kernel::Ref<TEntity> m_detLines;
    double m_tolerance = 0.0;
    kernel::Ref<TEntity> m_errors;
};
