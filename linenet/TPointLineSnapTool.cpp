#include "linenet/TPointLineSnapTool.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/RectangleRecords.h"
#include "kernel/PropInfo.h"
#include "kernel/TQuickEntity.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <algorithm>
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
/// Up to this many candidates a repeat is found by searching the list; beyond, a set is kept as well.
constexpr std::size_t kShortList = 24;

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

/// The tabu element is never a candidate, nor the polyline of a tabu map object.
bool IsTabu(const TElement* tabu, const TPolyLineElement* line)
{
    if (!tabu)
        return false;
    if (tabu == line)
        return true;
    return tabu->Is<TGeometryElement>() && static_cast<const TGeometryElement*>(tabu)->GetGeometry() == line;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPointLineSnapTool, TSnapTool, kPointLineSnapToolProperties);

TQuickEntity* TPointLineSnapTool::GetSnapLines()
{
    if (!m_snapLines)
    {
        m_snapLines = kernel::NewElement<TQuickEntity>();
        m_snapLinesRun = 0;
    }
    if (m_snapLinesRun != m_run)
    {
        m_snapLines->Clear();
        for (TPolyLineElement* line : m_candidates)
            m_snapLines->AddElement(line);
        m_snapLinesRun = m_run;
    }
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
    m_candidates.clear();
    m_listed.clear();
    TSnapTool::Destroy();
}

void TPointLineSnapTool::DoIt()
{
    SetSnapped(false);
    SetSnapStatus(snap_None);
    m_wasEnd = false;
    m_snapIndex = -1;
    SetOutput(nullptr);
    m_best = nullptr;
    TRectEntityQTree* frame = m_frameQT.Get();
    if (!frame)
        return;
    m_bestDistance = 2 * GetSnapDistance();
    m_bestAngle = 2 * m_angleTolerance;
    if (!m_snapToLine)
        return;
    if (m_snapInAngle)
    {
        TDoubleCoord ahead{};
        VratPosunutyBod({GetX(), GetY()}, m_angle, kDirectionReach * GetSnapDistance(), ahead);
        m_xa = ahead.X;
        m_ya = ahead.Y;
    }
    ++m_run;
    m_candidates.clear();
    if (!m_listed.empty())
        m_listed.clear(); // clearing an empty set would still wipe all its buckets
    CollectCandidates(frame);
    if (TRectEntityQTree* second = m_snapQT.Get())
        CollectCandidates(second);
    const TElement* tabu = m_tabuElement.Get();
    if (m_snapToLinePoint && SnapToVertices(tabu))
        SetSnapStatus(snap_Vertex);
    else if (m_snapToLineBody && SnapToSegments(tabu))
        SetSnapStatus(snap_Body);
    if (m_best)
        SetOutput(m_best);
}

void TPointLineSnapTool::CollectCandidates(TRectEntityQTree* tree)
{
    const double reach = GetSnapDistance() + kWalkTolerance;
    tree->ForEachOverRectangle(GetX() - reach, GetY() - reach, GetX() + reach, GetY() + reach, [&](TElement* element) {
        if (TPolyLineElement* line = CandidateOf(element))
            AddCandidate(line);
        return true;
    });
}

void TPointLineSnapTool::AddCandidate(TPolyLineElement* line)
{
    // A line filed in several leaves is met once per leaf; a repeat could never be strictly better than the line
    // itself, so it is dropped before its vertices are read again.
    if (m_candidates.size() < kShortList)
    {
        if (std::find(m_candidates.begin(), m_candidates.end(), line) != m_candidates.end())
            return;
        m_candidates.push_back(line);
        if (m_candidates.size() == kShortList)
            m_listed.insert(m_candidates.begin(), m_candidates.end());
        return;
    }
    if (m_listed.insert(line).second)
        m_candidates.push_back(line);
}

void TPointLineSnapTool::Take(TPolyLineElement* line, double x, double y, int index)
{
    SetSnapped(true);
    m_best = line;
    SetSnapX(x);
    SetSnapY(y);
    m_snapIndex = index;
}

template <class Visit>
void TPointLineSnapTool::ForEachCandidate(const TElement* tabu, double x1, double y1, double x2, double y2,
                                          Visit&& visit)
{
    // Every vertex and segment that could be taken lies in the box, and so does part of its line's extent: a line
    // whose extent misses the box is passed over before any distance.
    for (TPolyLineElement* line : m_candidates)
        if (line->IsOverRegion(x1, y1, x2, y2) && !IsTabu(tabu, line))
            visit(line, line->GetCoordsCount());
}

bool TPointLineSnapTool::SnapToVertices(const TElement* tabu)
{
    const double x = GetX();
    const double y = GetY();
    const double reach = GetSnapDistance();
    bool snapped = false;
    ForEachCandidate(tabu, x - reach, y - reach, x + reach, y + reach, [&](TPolyLineElement* line, int count) {
        if (m_notEnds && count < 3)
            return;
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

bool TPointLineSnapTool::SnapToSegments(const TElement* tabu)
{
    const double x = GetX();
    const double y = GetY();
    const double reach = GetSnapDistance();
    bool snapped = false;
    // In a direction the segments met are those whose boxes overlap the direction segment's box.
    const double x1 = m_snapInAngle ? std::min(x, m_xa) : x - reach;
    const double y1 = m_snapInAngle ? std::min(y, m_ya) : y - reach;
    const double x2 = m_snapInAngle ? std::max(x, m_xa) : x + reach;
    const double y2 = m_snapInAngle ? std::max(y, m_ya) : y + reach;
    ForEachCandidate(tabu, x1, y1, x2, y2, [&](TPolyLineElement* line, int count) {
        if (count < 2)
            return;
        const space::VertexReader vertices(*line);
        double sx = space::VertexValue(vertices.At(0)).X;
        double sy = space::VertexValue(vertices.At(0)).Y;
        for (int i = 0; i + 1 < count; ++i)
        {
            const TDoubleCoord next = space::VertexValue(vertices.At(i + 1));
            const double ex = next.X;
            const double ey = next.Y;
            double px = 0, py = 0, d = 0;
            bool found = false;
            if (RectanglesOverlay(sx, sy, ex, ey, x1, y1, x2, y2, 0))
            {
                if (m_snapInAngle)
                {
                    bool parallel = false, onDirection = false, onSegment = false;
                    PrusecikUsecek(x, y, m_xa, m_ya, sx, sy, ex, ey, px, py, parallel, onDirection, onSegment);
                    if (!parallel && onDirection && onSegment)
                    {
                        d = Distance(x, y, px, py);
                        found = true;
                    }
                }
                else
                    DejVztahyBod_Usecka(x, y, sx, sy, ex, ey, found, px, py, d);
            }
            if (found && d <= reach && d < m_bestDistance)
            {
                m_bestDistance = d;
                Take(line, px, py, i);
                snapped = true;
            }
            sx = ex;
            sy = ey;
        }
    });
    return snapped;
}
