#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckTool.h"

#include <string>
#include <unordered_set>

class TAreaElement;
class TEntity;
class TGeometryElement;
class TRectEntityQTree;
class TSpatialAnalysisTool;

/**
 * Areas of one layer that overlap: the parts of a multi-part area lying in an earlier part of it ("interní
 * překryv!", on that part), and other areas found near each area through a tree of the layer ("LEVEL QT", a child
 * while the run goes) whose reference point lies in it (" úplný externí překryv!"), or with `Relations` that meet it
 * at all (" rel externí překryv!"); of a multi-part neighbour each part concerned is reported (" úplný " when all are,
 * else " částečný "). A neighbour once reported is neither examined nor reported again, so each overlapping pair is
 * reported once, on the area met later in the walk (from the first object, or from the last with `Down`). Error
 * elements lie on the overlapping area and are named by its name and the text.
 *
 * A missing `Areas`, or one whose first object is no area, ends the run with a protocol text and `Error` −1; an
 * empty layer passes. Run with `FullCheck`, error elements of overlaps that are gone leave `Errors`.
 */
class TCheck_ARE_Overlay : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_ARE_Overlay)

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }
    /// The name of the Input (the working object named after the area) + " " + the text of the last finding.
    std::string GetErrorMsg() override;

    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }
    bool GetDown() const { return m_down; }
    void SetDown(bool value) { m_down = value; }
    bool GetRelations() const { return m_relations; }
    void SetRelations(bool value) { m_relations = value; }

private:
    /// Examines one object; the counter grows by its findings.
    void Examine(TGeometryElement& object, TRectEntityQTree& tree, TSpatialAnalysisTool* analysis);
    void ReportOn(TGeometry* geometry, const std::string& name, const char* text);

    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TElement> m_tree;
    kernel::Ref<TElement> m_working;
    std::string m_finding;
    /// The objects already found overlapping ("ERR") and the parts of one area found inside another.
    std::unordered_set<const TElement*> m_found;
    std::unordered_set<const TAreaElement*> m_internal;
    int m_counter = 0;
    bool m_down = false;
    bool m_relations = false;
};
