#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckTool.h"

#include <string>

class TEntity;
class TGeometryElement;
class TRectEntityQTree;

/**
 * Lines against areas: each line of `Lines` that is not the border of an area of `Areas` is compared with the
 * areas near it (a tree of the areas' extents, "LEVEL QT", a child rebuilt at each run). Without `Inside` a line
 * that meets no area (a vertex or segment midpoint inside, or a stretch along its border) is reported; with it a
 * line that meets one is. Each report is an error element on the line, named by the empty message.
 *
 * A missing or empty `Lines`, or a missing `Areas`, shows a box and ends the run with `Error` −1. Run with
 * `FullCheck`, the run sees every line, and error elements of lines that no longer fail leave `Errors`.
 */
class TCheck_LIN_ARE : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_LIN_ARE)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    bool GetInside() const { return m_inside; }
    void SetInside(bool value) { m_inside = value; }

private:
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TElement> m_tree;
    bool m_inside = false;
};

/**
 * Missing or extra areas. Unless `RefCompareOnly`, areas are built from `Lines` (kept as a child until the next
 * run) and each built area that has no area of `Areas` at its reference point is reported: with a reference layer
 * `RefAreas`, only where that layer has none either. With `MaxArea` above 0, areas larger than it are passed over
 * and the rest are named "Mezera", or "Existující" and reported on the reference area found there. With
 * `RefCompareOnly`, the parts of `Areas` missing in `RefAreas` and those of `RefAreas` missing in `Areas` are
 * reported. The working object "G_E" is the Input while the run goes; its geometry is the area reported.
 *
 * Message: "Chybí plocha" without geometry, else what the area is ("Chybějící", "Mezera,", "Existující" or the name
 * of the layer it is missing from) and "plocha" with the area's "Area" in square metres to two places.
 */
class TCHeckAreaExists : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCHeckAreaExists)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    std::string GetErrorMsg() override;

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    TEntity* GetRefAreas() const { return m_refAreas.Get(); }
    void SetRefAreas(TEntity* areas) { m_refAreas = areas; }
    double GetMaxArea() const { return m_maxArea; }
    void SetMaxArea(double value) { m_maxArea = value; }
    bool GetRefCompareOnly() const { return m_refCompareOnly; }
    void SetRefCompareOnly(bool value) { m_refCompareOnly = value; }

private:
    /// The built areas from the lines; false when the run must end.
    bool CheckBuiltAreas(TRectEntityQTree* levelTree, TRectEntityQTree* refTree);
    /// The parts of `layer` not found in `tree`; false when the run must end.
    bool CheckPartsAgainst(TEntity* layer, TRectEntityQTree* tree);
    /// Sets the geometry of "G_E" and reports it.
    void ReportArea(TGeometry* area);
    TGeometryElement* WorkingObject() const;

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TEntity> m_refAreas;
    kernel::Ref<TElement> m_levelTree;
    kernel::Ref<TElement> m_refTree;
    kernel::Ref<TElement> m_builtAreas;
    kernel::Ref<TElement> m_builder;
    kernel::Ref<TElement> m_finder;
    kernel::Ref<TElement> m_working;
    std::string m_status;
    double m_maxArea = 0.0;
    bool m_refCompareOnly = false;
};
