/*
 * Checks a layer of lines in two ways: for places where two lines cross or come within a
 * tolerance, and for sharp angles where lines meet in a node. The first check indexes the lines to
 * compare with in a quadtree, then either measures vertices and segments pair by pair or, with
 * Old, snaps each vertex to the other lines. The second has the nodes of the network found and
 * measures the angles between neighbouring branches. Both walk their objects with a pacer that can
 * end the run, and both remove earlier errors not reported again only after a complete walk with
 * FullCheck.
 */
#include "processing/TLineApproachChecks.h"

#include "kernel/NumberText.h"
#include "processing/MeasureText.h"
#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TNode.h"
#include "linenet/TPointLineSnapTool.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "processing/LayerCheckSupport.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr kernel::PropInfo kApproachingProperties[] = {
    kernel::Property<&TCheck_LIN_Approaching::GetLines, &TCheck_LIN_Approaching::SetLines>("Lines").NotStored(),
    kernel::Property<&TCheck_LIN_Approaching::GetRefLines, &TCheck_LIN_Approaching::SetRefLines>("RefLines")
        .NotStored(),
    kernel::Property<&TCheck_LIN_Approaching::GetTwoLayers, &TCheck_LIN_Approaching::SetTwoLayers>("TwoLayers"),
    kernel::Property<&TCheck_LIN_Approaching::GetTolerance, &TCheck_LIN_Approaching::SetTolerance>("Tolerance"),
    kernel::Property<&TCheck_LIN_Approaching::GetComment, &TCheck_LIN_Approaching::SetComment>("Comment"),
    kernel::Property<&TCheck_LIN_Approaching::GetEnds, &TCheck_LIN_Approaching::SetEnds>("Ends"),
    kernel::Property<&TCheck_LIN_Approaching::GetENdsNeighborhood, &TCheck_LIN_Approaching::SetENdsNeighborhood>(
        "ENdsNeighborhood"),
    kernel::Property<&TCheck_LIN_Approaching::GetSkipSamePoints, &TCheck_LIN_Approaching::SetSkipSamePoints>(
        "SkipSamePoints"),
    kernel::Property<&TCheck_LIN_Approaching::GetOld, &TCheck_LIN_Approaching::SetOld>("Old"),
    kernel::Property<&TCheck_LIN_Approaching::GetSilentMode, &TCheck_LIN_Approaching::SetSilentMode>("SilentMode"),
    kernel::Property<&TCheck_LIN_Approaching::GetErrLines, &TCheck_LIN_Approaching::SetErrLines>("ErrLines")
        .NotStored(),
};

constexpr kernel::PropInfo kNodeAnglesProperties[] = {
    kernel::Property<&TCheck_LIN_NodeAngles::GetLines, &TCheck_LIN_NodeAngles::SetLines>("Lines").NotStored(),
    kernel::Property<&TCheck_LIN_NodeAngles::GetComment, &TCheck_LIN_NodeAngles::SetComment>("Comment"),
};

/// The distance from (px, py) to the segment's line and whether the foot of the perpendicular lies between the
/// segment's ends (a segment without length has no foot).
bool FootOnSegment(double px, double py, double ax, double ay, double bx, double by, double& distance,
                   double& footX, double& footY)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0)
        return false;
    // The position of the foot along the segment, 0 at a and 1 at b. For (0, 0) to (10, 0) and the
    // point (4, 3), t is 40 / 100 = 0.4, the foot (4, 0) and the distance 3. The point (12, 1)
    // gives 1.2 and is refused with the outputs untouched.
    const double t = ((px - ax) * dx + (py - ay) * dy) / length2;
    if (t < 0 || t > 1)
        return false;
    footX = ax + t * dx;
    footY = ay + t * dy;
    distance = std::hypot(px - footX, py - footY);
    return true;
}

/// The crossing point of two segments when they meet (end points included); false for parallel segments.
bool SegmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy, double& x,
                   double& y)
{
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    // The cross product of the two directions; t and u are the positions of the meeting point
    // along the first and second segment. For (0, 0) to (10, 0) and (4, -2) to (4, 2) it is 40, t
    // = 16 / 40 = 0.4 and u = 20 / 40 = 0.5, so they meet at (4, 0).
    const double denominator = rx * sy - ry * sx;
    // Segments lying on one another have a zero product as well and so give no crossing; their
    // closeness shows in the distance tests.
    if (denominator == 0 || !std::isfinite(denominator))
        return false;
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / denominator;
    const double u = ((cx - ax) * ry - (cy - ay) * rx) / denominator;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    x = ax + t * rx;
    y = ay + t * ry;
    return true;
}

// Ranges that just touch count as overlapping. 0 to 4 and 5 to 9 overlap with a tolerance of 1 but
// not with 0.5; a range with equal ends tests a single coordinate.
bool Overlap(double minA, double maxA, double minB, double maxB, double tolerance)
{
    return minA <= maxB + tolerance && minB <= maxA + tolerance;
}

/// The angle at (x, y) between the directions to (x1, y1) and (x2, y2), 0 to π; 0 when one has no length.
double AngleAt(double x, double y, double x1, double y1, double x2, double y2)
{
    const double ux = x1 - x, uy = y1 - y, vx = x2 - x, vy = y2 - y;
    if (std::hypot(ux, uy) < 1e-10 || std::hypot(vx, vy) < 1e-10)
        return 0;
    // The sine part is the cross product and the cosine part the dot product, so the lengths need
    // no normalizing. Directions (1, 0) and (0, 1) give atan2(1, 0) = π/2; abs drops the sense of
    // rotation.
    return std::abs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheck_LIN_Approaching, TCheckSpaceEntity, kApproachingProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheck_LIN_NodeAngles, TCheckSpaceEntitySingleValue, kNodeAnglesProperties);

// --- Lines coming too close ---

bool TCheck_LIN_Approaching::LayerReady(const TEntity* layer, const char* box)
{
    if (processing::HasElements(layer))
        return true;
    processing::StopForMissingLayer(*this, m_silentMode ? "" : box);
    return false;
}

TRectEntityQTree* TCheck_LIN_Approaching::BuildTree(TEntity& layer)
{
    // A tree left by a run that was cut short goes first, so the check keeps at most one. The new
    // one is a child of the check, and m_tree tells the walks whether it still exists.
    processing::FreeWorkingChild(*this, m_tree);
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName("QT");
    AddElement(tree);
    m_tree = tree;
    auto builder = kernel::MakeElement<TAddEntityToQTree>();
    builder->SetNoProgress(GetNoProgress());
    builder->SetInput(&layer);
    builder->SetOutput(tree);
    builder->DoIt();
    if (builder->GetInProgress())
        builder->EndProgress();
    return tree;
}

void TCheck_LIN_Approaching::DoIt()
{
    TTool::DoIt();
    SetError(0);
    m_message.clear();
    TEntity* lines = m_lines.Get();
    // The old method needs Lines alone: it does not look at TwoLayers, and its message is given
    // regardless of SilentMode.
    if (m_old)
    {
        if (!processing::HasElements(lines))
        {
            processing::StopForMissingLayer(*this, "CheckLinApproaching - Input si žádá linie a ty nejsou !!!!");
            return;
        }
    }
    else
    {
        if (!LayerReady(lines, "CheckLinApproaching - Lines !!!!"))
            return;
        if (m_twoLayers && !LayerReady(m_refLines.Get(), "CheckLinApproaching - RefLines !!!!"))
            return;
    }
    // Messages handled during progress or the walk may destroy this check, so after such calls no
    // member may be touched before self is tested.
    kernel::Alive self(this);
    BeginTest();
    StartProgress(m_comment, 0, lines->GetLastIndex());
    if (!self)
        return;
    SetProgressText("Příprava vrstev...");
    // With a single layer the tree holds the very lines being walked, so both methods have to keep
    // a line from being compared with itself.
    TEntity* treeLayer = m_twoLayers && !m_old ? m_refLines.Get() : lines;
    TRectEntityQTree* tree = BuildTree(*treeLayer);
    SetProgressText("hop šup...");
    SetProgress(0);
    if (m_old)
        RunSnapMethod(*lines, *tree);
    else
        RunPairMethod(*lines, *tree);
    if (!self)
        return;
    SetInput(nullptr);
    processing::FreeWorkingChild(*this, m_tree);
    m_a.clear();
    m_b.clear();
    EndProgress();
}

namespace {

/// The vertices of a polyline geometry into `out`; false for anything else.
template <class Vertex> bool ReadVertices(TGeometry* geometry, std::vector<Vertex>& out)
{
    auto* line = dynamic_cast<TPolyElement*>(geometry);
    if (!line)
        return false;
    const space::VertexReader vertices(*line);
    // Cleared even when no vertex follows, but left alone for other geometry. The false answer for
    // an empty line matters: the pair test calls front() and back() unchecked.
    out.clear();
    for (int i = 0; i < vertices.Count(); ++i)
        if (const T2DCoordinate* vertex = vertices.At(i))
            out.push_back({vertex->GetX(), vertex->GetY()});
    return !out.empty();
}

} // namespace

void TCheck_LIN_Approaching::RunPairMethod(TEntity& lines, TRectEntityQTree& tree)
{
    kernel::Ref<TEntity> layerRef(&lines);
    processing::LayerWalkPacer pacer(*this);
    std::vector<TGeometry*> met;
    bool finished = true;
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        // When the pacer ends the run, the method leaves without removing old errors, since the
        // lines not reached had no chance to report theirs again.
        if (!pacer.Step(i))
            return;
        // The step before may have let other code change the layer, so the layer, the tree and the
        // index are tested again before Get.
        if (!layerRef.Get() || !m_tree.Get() || i >= lines.ElementsCount())
        {
            finished = false;
            break;
        }
        TElement* object = lines.Get(i);
        m_lineA = GeometryOf(object);
        if (!m_lineA || !ReadVertices(m_lineA, m_a))
            continue;
        SetInput(object);
        met.clear();
        const double t = m_tolerance;
        // Neighbours are collected first and tested after the tree walk, so no error is reported
        // from inside it. A geometry met twice, or shared with the line itself, is dropped. Within
        // one layer each pair comes up twice with the roles swapped, once for each line as the
        // input.
        tree.ForEachOverRectangle(m_lineA->GetMinX() - t, m_lineA->GetMinY() - t, m_lineA->GetMaxX() + t,
                                  m_lineA->GetMaxY() + t, [&](TElement* element) {
                                      if (element == object)
                                          return true;
                                      TGeometry* other = GeometryOf(element);
                                      if (!other || other == m_lineA ||
                                          std::find(met.begin(), met.end(), other) != met.end())
                                          return true;
                                      met.push_back(other);
                                      return true;
                                  });
        for (TGeometry* other : met)
        {
            // TestPair reads the bounds of m_lineB. Its answer is not used here: without FullCheck
            // a line stops at the first fault with one neighbour, but the next neighbour is still
            // tested.
            m_lineB = other;
            if (ReadVertices(other, m_b))
                TestPair();
        }
    }
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
}

// The answer tells the caller whether to go on. The tests put the call last in an && chain, so it
// runs only when the measurements before it have found a fault.
bool TCheck_LIN_Approaching::Report(double x, double y, std::string message)
{
    SetPosition(x, y);
    SetError(GetErrorCode());
    SetState(1);
    m_message = std::move(message);
    ReportError();
    return GetFullCheck();
}

void TCheck_LIN_Approaching::MarkEndNeighbourhoods()
{
    m_skipA.assign(m_a.size(), 0);
    m_skipB.assign(m_b.size(), 0);
    // With ENdsNeighborhood set the marks stay 0 and the vertices around shared ends are tested
    // like the others.
    if (m_endsNeighborhood)
        return;
    auto same = [](const Vertex& p, const Vertex& q) { return p.x == q.x && p.y == q.y; };
    auto mark = [&](const std::vector<Vertex>& line, std::vector<char>& skip, const std::vector<Vertex>& other) {
        const int last = static_cast<int>(line.size()) - 1;
        const Vertex& otherFirst = other.front();
        const Vertex& otherLast = other.back();
        // Marks vertices from a shared end inwards while they lie within the tolerance of it,
        // measured straight and not along the line. With a tolerance of 1 and vertices at 0, 0.4,
        // 0.9 and 5, the first three are marked. The walk stops at the first one beyond, so a line
        // that later returns to the node is still tested there.
        auto markFrom = [&](int end, int step) {
            const Vertex& node = line[end];
            for (int k = end; k >= 0 && k <= last; k += step)
            {
                if (std::hypot(line[k].x - node.x, line[k].y - node.y) > m_tolerance)
                    break;
                skip[k] = 1;
            }
        };
        if (same(line.front(), otherFirst) || same(line.front(), otherLast))
            markFrom(0, 1);
        if (same(line.back(), otherFirst) || same(line.back(), otherLast))
            markFrom(last, -1);
    };
    mark(m_a, m_skipA, m_b);
    mark(m_b, m_skipB, m_a);
}

bool TCheck_LIN_Approaching::TestPair()
{
    const double tol = m_tolerance;
    const int nA = static_cast<int>(m_a.size()) - 1;
    const int nB = static_cast<int>(m_b.size()) - 1;
    MarkEndNeighbourhoods();
    auto same = [](const Vertex& p, const Vertex& q) { return p.x == q.x && p.y == q.y; };
    auto isEnd = [](int index, int last) { return index == 0 || index == last; };

    // Vertex near vertex. A shared end stays in this test for the other line's end alone: the lines meet there.
    for (int a = 0; a <= nA; ++a)
        for (int b = 0; b <= nB; ++b)
        {
            const Vertex& p = m_a[a];
            const Vertex& q = m_b[b];
            const bool sharedEnds = isEnd(a, nA) && isEnd(b, nB) && same(p, q);
            if ((m_skipA[a] || m_skipB[b]) && !sharedEnds)
                continue;
            // Shared ends are the same point too, so with SkipSamePoints they drop out here and
            // Ends has no effect on them.
            if (m_skipSamePoints && same(p, q))
                continue;
            // A cheap test per axis before the square root. It lets corners through: with a
            // tolerance of 1, offsets of 0.8 and 0.8 pass, and the true distance of 1.13 is
            // refused below.
            const double dx = std::abs(p.x - q.x);
            const double dy = std::abs(p.y - q.y);
            if (dx > tol || dy > tol)
                continue;
            const double d = std::hypot(dx, dy);
            if (d > tol || (!m_ends && sharedEnds))
                continue;
            if (!Report(p.x, p.y, "Body blízko sebe, " + processing::MeasureText(d) + " m"))
                return false;
        }

    const double bMinX = m_lineB->GetMinX() - tol, bMaxX = m_lineB->GetMaxX() + tol;
    const double bMinY = m_lineB->GetMinY() - tol, bMaxY = m_lineB->GetMaxY() + tol;
    for (int t = 0; t <= nA; ++t)
    {
        const Vertex& p = m_a[t];
        // The last vertex begins no segment and stands in for its own successor; the loop still
        // visits it, because it may lie near a segment of B.
        const Vertex& pNext = m_a[std::min(t + 1, nA)];
        // Nothing of B comes near this vertex or the segment it begins.
        if (std::max(p.x, pNext.x) < bMinX || std::min(p.x, pNext.x) > bMaxX || std::max(p.y, pNext.y) < bMinY ||
            std::min(p.y, pNext.y) > bMaxY)
            continue;
        for (int f = 0; f <= nB; ++f)
        {
            const Vertex& q = m_b[f];
            double d = 0, footX = 0, footY = 0;
            // A's vertex against B's segment. A vertex equal to one of the segment's ends is left
            // out, as the vertex test above has dealt with it.
            if (f < nB && !m_skipA[t])
            {
                const Vertex& qNext = m_b[f + 1];
                if (!same(p, q) && !same(p, qNext) &&
                    Overlap(p.x, p.x, std::min(q.x, qNext.x), std::max(q.x, qNext.x), tol) &&
                    Overlap(p.y, p.y, std::min(q.y, qNext.y), std::max(q.y, qNext.y), tol) &&
                    FootOnSegment(p.x, p.y, q.x, q.y, qNext.x, qNext.y, d, footX, footY) && d <= tol &&
                    !Report(p.x, p.y, "Bod blízko linie, " + processing::MeasureText(d) + " m"))
                    return false;
            }
            // The same test with the roles swapped, B's vertex against A's segment. It is reported
            // at the foot and not at the vertex, which keeps the position on line A, the object
            // under test.
            if (t < nA && !m_skipB[f])
            {
                if (!same(q, p) && !same(q, pNext) &&
                    Overlap(q.x, q.x, std::min(p.x, pNext.x), std::max(p.x, pNext.x), tol) &&
                    Overlap(q.y, q.y, std::min(p.y, pNext.y), std::max(p.y, pNext.y), tol) &&
                    FootOnSegment(q.x, q.y, p.x, p.y, pNext.x, pNext.y, d, footX, footY) && d <= tol &&
                    !Report(footX, footY, "Linie blízko bodu, " + processing::MeasureText(d) + " m"))
                    return false;
            }
            if (t < nA && f < nB)
            {
                const Vertex& qNext = m_b[f + 1];
                // Segments with a common vertex meet there by design of the lines, which is no
                // crossing.
                const bool sharedEnd = same(p, q) || same(p, qNext) || same(q, pNext) || same(pNext, qNext);
                // No tolerance here, as a crossing needs real contact. Ends count, so a line
                // ending exactly on the inside of another's segment is reported as crossing, too.
                if (sharedEnd || !Overlap(std::min(p.x, pNext.x), std::max(p.x, pNext.x), std::min(q.x, qNext.x),
                                          std::max(q.x, qNext.x), 0) ||
                    !Overlap(std::min(p.y, pNext.y), std::max(p.y, pNext.y), std::min(q.y, qNext.y),
                             std::max(q.y, qNext.y), 0))
                    continue;
                double x = 0, y = 0;
                if (SegmentsCross(p.x, p.y, pNext.x, pNext.y, q.x, q.y, qNext.x, qNext.y, x, y) &&
                    !Report(x, y, "Linie se kříží"))
                    return false;
            }
        }
    }
    return true;
}

void TCheck_LIN_Approaching::RunSnapMethod(TEntity& lines, TRectEntityQTree& tree)
{
    auto snap = kernel::MakeElement<TPointLineSnapTool>();
    snap->SetFrameQT(&tree);
    snap->SetSnapToLine(true);
    snap->SetSnapToLinePoint(true);
    snap->SetSnapToLineBody(true);
    snap->SetSnapDistance(m_tolerance);
    kernel::Ref<TEntity> layerRef(&lines);
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        if (!layerRef.Get() || !m_tree.Get() || i >= lines.ElementsCount())
        {
            finished = false;
            break;
        }
        TElement* object = lines.Get(i);
        TGeometry* line = GeometryOf(object);
        if (!ReadVertices(line, m_a))
            continue;
        SetInput(object);
        // Without this each vertex would snap to its own line at distance 0.
        snap->SetTabuElement(object);
        const int last = static_cast<int>(m_a.size()) - 1;
        for (int j = 0; j <= last; ++j)
        {
            const Vertex& v = m_a[j];
            // Snaps at the current vertex, with or without the other lines' vertices as targets,
            // then allows vertices again for the next call. Position and status stay in the tool
            // and are overwritten by the next snap, so the first result is copied out below before
            // a second one is made.
            auto snapAt = [&](bool toVertices) {
                snap->SetSnapToLinePoint(toVertices);
                snap->SetX(v.x);
                snap->SetY(v.y);
                snap->DoIt();
                snap->SetSnapToLinePoint(true);
                return snap->GetSnapped();
            };
            if (!snapAt(true))
                continue;
            const double sx = snap->GetSnapX();
            const double sy = snap->GetSnapY();
            const bool onBody = snap->GetSnapStatus() == 2;
            bool faulty = false;
            // A snap that moved the vertex found something near but not touching. That is a fault
            // unless it landed on one of this line's own ends, where the line itself gets there;
            // then a second snap without vertices decides, and only a hit on a line's body counts.
            // A vertex that did not move touches another line: a fault on a body or at an inner
            // vertex, but not where an end meets a vertex.
            if (sx != v.x || sy != v.y)
            {
                const bool ownEnd = (sx == m_a.front().x && sy == m_a.front().y) ||
                                    (sx == m_a.back().x && sy == m_a.back().y);
                faulty = !ownEnd || (snapAt(false) && snap->GetSnapStatus() == 2);
            }
            else
                faulty = onBody || (j != 0 && j != last);
            if (!faulty)
                continue;
            m_message.clear();
            SetPosition(v.x, v.y);
            SetError(GetErrorCode());
            SetState(1);
            ReportError();
            // Ends this line only; the walk goes on with the next one.
            if (!GetFullCheck())
                break;
        }
    }
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
}

// --- Sharp angles at nodes ---

std::string TCheck_LIN_NodeAngles::ValueText()
{
    return "Úhel v uzlu " + processing::AngleText(GetValue());
}

void TCheck_LIN_NodeAngles::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    if (!processing::HasElements(lines))
    {
        processing::StopForMissingLayer(*this, GetName() + "- Input si žádá linie a ty nejsou !!!!");
        return;
    }
    // A minimum of 0 would let no angle fail, so it is taken as not set. The default is written
    // into the property and stays there after the run.
    if (GetMinValue() == 0)
        SetMinValue(kDefaultMinAngle);
    kernel::Alive self(this);
    BeginTest();
    StartProgress(m_comment, 0, 0);
    if (!self)
        return;
    SetProgressText("Hledání uzlů ...");
    processing::FreeWorkingChild(*this, m_nodes);
    auto* nodes = kernel::NewElement<TOwnerEntity>();
    nodes->SetName("Nodes");
    AddElement(nodes);
    m_nodes = nodes;
    std::int32_t networkError = 0;
    {
        auto finder = kernel::MakeElement<TFindBreakLineConnections>();
        finder->SetNoProgress(true);
        finder->SetAllNodes(true);
        finder->SetInput(lines);
        finder->SetOutput(nodes);
        finder->DoIt();
        // The nodes are a child of this check and are needed after the finder is gone, so it lets
        // go of them first.
        finder->SetOutput(nullptr);
        networkError = finder->GetError();
    }
    if (networkError != 0)
    {
        // The finder has said why the network is not whole; no angle is judged on part of it, and the run does
        // not pass for one that found nothing.
        EndProgress();
        SetError(processing::kLayerMissing);
        return;
    }
    TGeometryElement* working = processing::NewWorkingObject(*this, m_working);
    SetInput(working);
    SetMaxProgress(nodes->GetLastIndex());
    SetProgressText("kontrola úhlů ...");
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    std::vector<TNodeBranch*> branches;
    for (int i = 0; i < nodes->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        if (!m_nodes.Get() || !m_working.Get() || i >= nodes->ElementsCount())
        {
            finished = false;
            break;
        }
        auto* node = dynamic_cast<TNode*>(nodes->Get(i));
        if (!node)
            break;
        branches.clear();
        for (int k = 0; k < node->ElementsCount(); ++k)
            if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(k)))
                branches.push_back(branch);
        const int count = static_cast<int>(branches.size());
        if (count < 2)
            continue;
        const double x = node->GetX();
        const double y = node->GetY();
        // Neighbours are taken in the stored order, the last with the first: three branches give
        // 0-1, 1-2 and 2-0. Two branches give the same angle twice, once under the line of each.
        // As AngleAt answers at most π, a wider gap is measured on its smaller side.
        for (int k = 0; k < count; ++k)
        {
            const TNodeBranch* first = branches[k];
            const TNodeBranch* second = branches[(k + 1) % count];
            const double angle = AngleAt(x, y, first->GetX2(), first->GetY2(), second->GetX2(), second->GetY2());
            // An angle equal to the minimum passes. A branch without a line has nothing to report
            // under.
            if (angle >= GetMinValue() || !first->GetLine())
                continue;
            SetValue(angle);
            SetPosition(x, y);
            working->SetGeometry(first->GetLine());
            ReportError();
            // The line is lent for the report alone, so the working object does not keep hold of
            // it between nodes.
            working->SetGeometry(nullptr);
        }
    }
    SetInput(nullptr);
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}
