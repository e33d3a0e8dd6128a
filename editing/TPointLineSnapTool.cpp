/*
 * Finds the point on nearby polylines that a position should snap to: the closest one or, with
 * SnapInAngle, one lying in a given direction. DoIt clears the last result, gathers candidate
 * lines from one or two quad trees, then tries vertices and, if none is taken, segments. Both
 * searches share the candidate list and the best values held in fields, and report through Take,
 * whose last call decides the result. Position, distance, switches and FrameQT must be set before
 * DoIt; the snapped point, Output and SnapIndex are read after it.
 */
#include "editing/TPointLineSnapTool.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/RectangleRecords.h"
#include "kernel/PropInfo.h"
#include "kernel/TQuickEntity.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <cmath>

namespace {

constexpr kernel::PropInfo kPointLineSnapToolProperties[] = {
    kernel::Property<&TPointLineSnapTool::GetSnapToLinePoint, &TPointLineSnapTool::SetSnapToLinePoint>(
        "SnapToLinePoint"),
    kernel::Property<&TPointLineSnapTool::GetSnapToLine, &TPointLineSnapTool::SetSnapToLine>("SnapToLine"),
    kernel::Property<&TPointLineSnapTool::GetSnapToLineBody, &TPointLineSnapTool::SetSnapToLineBody>("SnapToLineBody"),
    kernel::Property<&TPointLineSnapTool::GetSnapToPoint, &TPointLineSnapTool::SetSnapToPoint>("SnapToPoint"),
    kernel::ReadOnly<&TPointLineSnapTool::GetSnapLines>("SnapLines"),
    kernel::Property<&TPointLineSnapTool::GetFrameQT, &TPointLineSnapTool::SetFrameQT>("FrameQT"),
    kernel::Property<&TPointLineSnapTool::GetTabuElement, &TPointLineSnapTool::SetTabuElement>("TabuElement"),
    kernel::Property<&TPointLineSnapTool::GetSnapQT, &TPointLineSnapTool::SetSnapQT>("SnapQT"),
    kernel::Property<&TPointLineSnapTool::GetSnapIndex, &TPointLineSnapTool::SetSnapIndex>("SnapIndex"),
    kernel::Property<&TPointLineSnapTool::GetSnapInAngle, &TPointLineSnapTool::SetSnapInAngle>("SnapInAngle"),
    kernel::Property<&TPointLineSnapTool::GetAngleTolerance, &TPointLineSnapTool::SetAngleTolerance>("AngleTolerance"),
    kernel::Property<&TPointLineSnapTool::GetXa, &TPointLineSnapTool::SetXa>("Xa"),
    kernel::Property<&TPointLineSnapTool::GetAngle, &TPointLineSnapTool::SetAngle>("Angle"),
    kernel::Property<&TPointLineSnapTool::GetYa, &TPointLineSnapTool::SetYa>("Ya"),
    kernel::Property<&TPointLineSnapTool::GetNotEnds, &TPointLineSnapTool::SetNotEnds>("NotEnds"),
    kernel::Property<&TPointLineSnapTool::GetWasEnd, &TPointLineSnapTool::SetWasEnd>("WasEnd"),
};

/// The search square is grown by this much (model units), so that lines touching its edge are met.
constexpr double kWalkTolerance = 1.0;
/// The direction segment reaches this many snap distances ahead of the position.
constexpr double kDirectionReach = 1.5;

/// The polyline a tree element offers as a candidate: a polyline itself, or the polyline geometry of a map object.
TPolyLineElement* CandidateOf(TElement* element)
{
    if (element->Is<TPolyLineElement>())
        return static_cast<TPolyLineElement*>(element);
    if (element->Is<TGeometryElement>())
    {
        TGeometry* geometry = static_cast<TGeometryElement*>(element)->GetGeometry();
        if (geometry && geometry->Is<TPolyLineElement>())
            return static_cast<TPolyLineElement*>(geometry);
    }
    return nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPointLineSnapTool, TSnapTool, kPointLineSnapToolProperties);

// Made on first use. DoIt calls this before CollectCandidates and ForEachCandidate, which read
// m_snapLines without a null check.
TQuickEntity* TPointLineSnapTool::GetSnapLines()
{
    if (!m_snapLines)
        m_snapLines = kernel::NewElement<TQuickEntity>();
    return m_snapLines;
}

void TPointLineSnapTool::Destroy()
{
    if (m_snapLines)
    {
        // The list never owned the lines: emptied first, so freeing it leaves them alone.
        m_snapLines->Clear();
        kernel::Free(m_snapLines);
        m_snapLines = nullptr;
    }
    TSnapTool::Destroy();
}

void TPointLineSnapTool::DoIt()
{
    // The old result goes first, so that each early return below leaves "nothing snapped", index
    // -1 and no Output.
    SetSnapped(false);
    SetSnapStatus(snap_None);
    m_wasEnd = false;
    m_snapIndex = -1;
    SetOutput(nullptr);
    TRectEntityQTree* frame = m_frameQT.Get();
    if (!frame)
        return;
    // The best values start at twice the limit, above whatever the searches accept: with a snap
    // distance of 4 the start is 8, so a vertex at exactly 4 still gets in.
    m_bestDistance = 2 * GetSnapDistance();
    m_bestAngle = 2 * m_angleTolerance;
    if (!m_snapToLine)
        return;
    if (m_snapInAngle)
    {
        // The direction becomes a segment from the position to (Xa, Ya), 15 long for a snap
        // distance of 10. Values set in Xa and Ya from outside are overwritten here.
        TDoubleCoord ahead{};
        VratPosunutyBod({GetX(), GetY()}, m_angle, kDirectionReach * GetSnapDistance(), ahead);
        m_xa = ahead.X;
        m_ya = ahead.Y;
    }
    GetSnapLines()->Clear();
    CollectCandidates(frame);
    if (TRectEntityQTree* second = m_snapQT.Get())
        CollectCandidates(second);
    // A vertex within reach wins even when a segment is nearer, as the segments are then not
    // searched.
    if (m_snapToLinePoint && SnapToVertices())
    {
        SetSnapStatus(snap_Vertex);
        return;
    }
    if (m_snapToLineBody && SnapToSegments())
        SetSnapStatus(snap_Body);
}

void TPointLineSnapTool::CollectCandidates(TRectEntityQTree* tree)
{
    const double reach = GetSnapDistance() + kWalkTolerance;
    // Repeats (a line in several leaves) are kept: only a strictly better candidate replaces the one held.
    tree->ForEachOverRectangle(GetX() - reach, GetY() - reach, GetX() + reach, GetY() + reach, [&](TElement* element) {
        if (TPolyLineElement* line = CandidateOf(element))
            m_snapLines->AddElement(line);
        return true;
    });
}

// Candidates are bare polylines, so a tabu map object has to be compared by its geometry too.
bool TPointLineSnapTool::IsTabu(const TPolyLineElement* line) const
{
    TElement* tabu = m_tabuElement.Get();
    if (!tabu)
        return false;
    if (tabu == line)
        return true;
    return tabu->Is<TGeometryElement>() && static_cast<TGeometryElement*>(tabu)->GetGeometry() == line;
}

void TPointLineSnapTool::Take(TPolyLineElement* line, double x, double y, int index)
{
    SetSnapped(true);
    SetOutput(line);
    SetSnapX(x);
    SetSnapY(y);
    m_snapIndex = index;
}

template <class Visit> void TPointLineSnapTool::ForEachCandidate(Visit&& visit)
{
    for (int c = 0; c < m_snapLines->ElementsCount(); ++c)
    {
        auto* line = static_cast<TPolyLineElement*>(m_snapLines->Get(c));
        if (!IsTabu(line))
            visit(line, line->GetCoordsCount());
    }
}

// Takes each vertex that beats the best so far. By distance the nearest wins; in angle mode the
// one least off the direction wins and distance only limits the choice. On a tie the first one met
// stays.
bool TPointLineSnapTool::SnapToVertices()
{
    const double x = GetX();
    const double y = GetY();
    const double reach = GetSnapDistance();
    bool snapped = false;
    ForEachCandidate([&](TPolyLineElement* line, int count) {
        if (m_notEnds && count < 3)
            return;
        // NotEnds leaves out the first and last vertex: a line of 5 vertices is searched from 1 to
        // 3, and one with fewer than 3 has nothing left.
        const int first = m_notEnds ? 1 : 0;
        const int last = m_notEnds ? count - 2 : count - 1;
        const space::VertexReader vertices(*line);
        for (int i = first; i <= last; ++i)
        {
            const TDoubleCoord vertex = space::VertexValue(vertices.At(i));
            const double vx = vertex.X;
            const double vy = vertex.Y;
            if (std::abs(vx - x) > reach || std::abs(vy - y) > reach)
                continue;
            const double d = Distance(x, y, vx, vy);
            if (d > reach)
                continue;
            if (m_snapInAngle)
            {
                // Both the tolerance and the best so far must be met: with a tolerance of 10 the
                // best starts at 20, a vertex at 8 is taken, and a later one at 9 is passed over.
                const double angle = Uhel2Usecek({m_xa, m_ya}, {x, y}, {vx, vy});
                if (angle > m_angleTolerance || angle >= m_bestAngle)
                    continue;
                m_bestAngle = angle;
            }
            else
            {
                if (d >= m_bestDistance)
                    continue;
                m_bestDistance = d;
            }
            Take(line, vx, vy, i);
            m_wasEnd = !m_notEnds && (i == 0 || i == count - 1);
            snapped = true;
        }
    });
    return snapped;
}

// Keeps the nearest point on a segment, ranked by distance in angle mode too. SnapIndex then names
// the segment's first vertex: 2 means the part between vertices 2 and 3. NotEnds has no effect
// here, and WasEnd stays false.
bool TPointLineSnapTool::SnapToSegments()
{
    const double x = GetX();
    const double y = GetY();
    const double reach = GetSnapDistance();
    bool snapped = false;
    ForEachCandidate([&](TPolyLineElement* line, int count) {
        if (count < 2)
            return;
        const space::VertexReader vertices(*line);
        double x1 = space::VertexValue(vertices.At(0)).X;
        double y1 = space::VertexValue(vertices.At(0)).Y;
        for (int i = 0; i + 1 < count; ++i)
        {
            const TDoubleCoord next = space::VertexValue(vertices.At(i + 1));
            const double x2 = next.X;
            const double y2 = next.Y;
            double px = 0, py = 0, d = 0;
            bool found = false;
            if (m_snapInAngle)
            {
                // Overlapping bounding rectangles are only a first filter; the intersection must
                // then lie on both the direction segment and the line's segment.
                if (RectanglesOverlay(x1, y1, x2, y2, x, y, m_xa, m_ya, 0))
                {
                    bool parallel = false, onDirection = false, onSegment = false;
                    PrusecikUsecek(x, y, m_xa, m_ya, x1, y1, x2, y2, px, py, parallel, onDirection, onSegment);
                    if (!parallel && onDirection && onSegment)
                    {
                        d = Distance(x, y, px, py);
                        found = true;
                    }
                }
            }
            else if (RectanglesOverlay(x1, y1, x2, y2, x - reach, y - reach, x + reach, y + reach, 0))
                DejVztahyBod_Usecka(x, y, x1, y1, x2, y2, found, px, py, d);
            if (found && d <= reach && d < m_bestDistance)
            {
                m_bestDistance = d;
                Take(line, px, py, i);
                snapped = true;
            }
            x1 = x2;
            y1 = y2;
        }
    });
    return snapped;
}
