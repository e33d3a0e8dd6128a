#pragma once

#include "kernel/Ref.h"
#include "linenet/TSnapTool.h"
#include "space/TQTree.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class TPolyLineElement;
class TQuickEntity;

/**
 * Snaps a position onto the lines of one or two quad trees: onto a line vertex, else onto the foot of the
 * perpendicular on a line segment, or, in a direction (`SnapInAngle`), onto the vertex nearest the direction or the
 * first segment the direction meets. Vertices always win over segments, even over a nearer segment: an operator
 * who snaps wants the existing vertex rather than a new one beside it.
 *
 * Candidates are the polylines of `FrameQT` and of `SnapQT` near the position, and the polyline geometries of map
 * objects there; `TabuElement` never is one, and with `NotEnds` the first and last vertex of a line are not
 * offered. Only a strictly better candidate replaces the one held, so of equal candidates the first met wins.
 *
 * Results: `Snapped`, `SnapStatus` (1 vertex, 2 segment), `SnapX`, `SnapY`, `SnapIndex` (the vertex, or the first
 * vertex of the segment; −1 none), `WasEnd` and the Output (the line snapped to). Without `FrameQT` or with
 * `SnapToLine` off nothing is snapped. The trees and the tabu element are references, never owned.
 *
 * Editors snap on every mouse move, so a run allocates nothing once the candidate list has grown: a line met again
 * in another leaf of a tree is listed once, and a line whose extent misses the search square (the direction
 * segment's box, in a direction) is passed over before any of its vertices is read. `SnapLines` shows the list of
 * the last run (made on request; it does not own the lines).
 */
class TPointLineSnapTool : public TSnapTool
{
public:
    QUORDA_ELEMENT_CLASS(TPointLineSnapTool)
public:
    bool GetSnapToLinePoint() const { return m_snapToLinePoint; }
    void SetSnapToLinePoint(bool value) { m_snapToLinePoint = value; }
    bool GetSnapToLine() const { return m_snapToLine; }
    void SetSnapToLine(bool value) { m_snapToLine = value; }
    bool GetSnapToLineBody() const { return m_snapToLineBody; }
    void SetSnapToLineBody(bool value) { m_snapToLineBody = value; }
    /// Kept for the callers; the snapping does not read it.
    bool GetSnapToPoint() const { return m_snapToPoint; }
    void SetSnapToPoint(bool value) { m_snapToPoint = value; }
    /// The lines found near the position in the last run, each once (a list that does not own them).
    TQuickEntity* GetSnapLines();
    TRectEntityQTree* GetFrameQT() const { return m_frameQT.Get(); }
    void SetFrameQT(TRectEntityQTree* tree) { m_frameQT = tree; }
    TElement* GetTabuElement() const { return m_tabuElement.Get(); }
    void SetTabuElement(TElement* element) { m_tabuElement = element; }
    TRectEntityQTree* GetSnapQT() const { return m_snapQT.Get(); }
    void SetSnapQT(TRectEntityQTree* tree) { m_snapQT = tree; }
    std::int32_t GetSnapIndex() const { return m_snapIndex; }
    void SetSnapIndex(std::int32_t value) { m_snapIndex = value; }
    bool GetSnapInAngle() const { return m_snapInAngle; }
    void SetSnapInAngle(bool value) { m_snapInAngle = value; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    void SetAngleTolerance(double value) { m_angleTolerance = value; }
    double GetXa() const { return m_xa; }
    void SetXa(double value) { m_xa = value; }
    double GetAngle() const { return m_angle; }
    void SetAngle(double value) { m_angle = value; }
    double GetYa() const { return m_ya; }
    void SetYa(double value) { m_ya = value; }
    bool GetNotEnds() const { return m_notEnds; }
    void SetNotEnds(bool value) { m_notEnds = value; }
    bool GetWasEnd() const { return m_wasEnd; }
    void SetWasEnd(bool value) { m_wasEnd = value; }

    /// The line snapped to in the last run (the Output, as a line); null when nothing snapped.
    TPolyLineElement* GetSnappedLine() const { return m_best; }

    void DoIt() override;
    /// Empties the candidate list without freeing the lines.
    void Destroy() override;

private:
    void CollectCandidates(TRectEntityQTree* tree);
    /// Appends the line unless the list holds it already.
    void AddCandidate(TPolyLineElement* line);
    /// Calls visit(line, vertex count) for every candidate line in list order whose extent meets the box, but the
    /// tabu line.
    template <class Visit>
    void ForEachCandidate(const TElement* tabu, double x1, double y1, double x2, double y2, Visit&& visit);
    bool SnapToVertices(const TElement* tabu);
    bool SnapToSegments(const TElement* tabu);
    void Take(TPolyLineElement* line, double x, double y, int index);

    /// The angle of the best candidate so far when snapping in a direction.
    double m_bestAngle = 0;
    bool m_snapToLinePoint = false;
    bool m_snapToLine = false;
    bool m_snapToLineBody = false;
    bool m_snapToPoint = false;
    /// SnapLines as last shown; filled from m_candidates when they changed since.
    TQuickEntity* m_snapLines = nullptr;
    /// The candidate lines of the run in the order met, each once; the storage stays from run to run.
    std::vector<TPolyLineElement*> m_candidates;
    /// The lines listed, for a long candidate list (a short one is searched instead).
    std::unordered_set<const TPolyLineElement*> m_listed;
    /// Raised by every run; SnapLines follows the list when it lags behind.
    std::uint64_t m_run = 0;
    std::uint64_t m_snapLinesRun = 0;
    /// The line taken so far in a run; the Output is set once at its end.
    TPolyLineElement* m_best = nullptr;
    kernel::Ref<TRectEntityQTree> m_frameQT;
    kernel::Ref<TElement> m_tabuElement;
    kernel::Ref<TRectEntityQTree> m_snapQT;
    std::int32_t m_snapIndex = -1;
    bool m_snapInAngle = false;
    double m_angleTolerance = 0;
    double m_xa = 0;
    double m_angle = 0;
    double m_ya = 0;
    bool m_notEnds = false;
    bool m_wasEnd = false;
};
