#include "processing/TriangulatedNetwork.h"

#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "platform/Clock.h"
#include "processing/KeySort.h"
#include "platform/LargeArrays.h"
#include "processing/LayerWalk.h"
#include "processing/SegmentCrossing.h"
#include "processing/SegmentGrid.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kPoint3DProperties[] = {
    kernel::Property<&TPoint3DElement::GetZ, &TPoint3DElement::SetZ>("Z"),
};

constexpr kernel::PropInfo kEdge3DProperties[] = {
    kernel::Property<&TEdge3DElement::GetLength, &TEdge3DElement::SetLength>("Length"),
    kernel::Property<&TEdge3DElement::GetSO, &TEdge3DElement::SetSO>("SO"),
};

constexpr kernel::PropInfo kCreateTinProperties[] = {
    kernel::Property<&TCreate_TIN::GetLines, &TCreate_TIN::SetLines>("Lines").NotStored(),
    kernel::Property<&TCreate_TIN::GetPoints, &TCreate_TIN::SetPoints>("Points").NotStored(),
    kernel::Property<&TCreate_TIN::GetZ_LIN, &TCreate_TIN::SetZ_LIN>("Z_LIN"),
    kernel::Property<&TCreate_TIN::GetZ_PNT, &TCreate_TIN::SetZ_PNT>("Z_PNT"),
    kernel::Property<&TCreate_TIN::GetTolerance, &TCreate_TIN::SetTolerance>("Tolerance"),
    kernel::Property<&TCreate_TIN::GetEdgeTolerance, &TCreate_TIN::SetEdgeTolerance>("EdgeTolerance"),
    kernel::Property<&TCreate_TIN::GetComment, &TCreate_TIN::SetComment>("Comment"),
    kernel::Property<&TCreate_TIN::GetFilterMinX, &TCreate_TIN::SetFilterMinX>("FilterMinX"),
    kernel::Property<&TCreate_TIN::GetFilterMinY, &TCreate_TIN::SetFilterMinY>("FilterMinY"),
    kernel::Property<&TCreate_TIN::GetFilterMaxX, &TCreate_TIN::SetFilterMaxX>("FilterMaxX"),
    kernel::Property<&TCreate_TIN::GetFilterMaxY, &TCreate_TIN::SetFilterMaxY>("FilterMaxY"),
    kernel::Property<&TCreate_TIN::GetUseRectFilter, &TCreate_TIN::SetUseRectFilter>("UseRectFilter"),
    kernel::ReadOnly<&TCreate_TIN::GetNVertexes>("NVertexes"),
    kernel::ReadOnly<&TCreate_TIN::GetNEdges>("NEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetNSOEdges>("NSOEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetNRealEdges>("NRealEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetVertexesTime>("VertexesTime"),
    kernel::Property<&TCreate_TIN::GetMinZ, &TCreate_TIN::SetMinZ>("MinZ"),
};

constexpr const char* kVertexes = "VERTEXES";
constexpr const char* kEdges = "Edges";
constexpr const char* kSameOriginEdges = "SameOriginEdges";
constexpr const char* kRealEdges = "RealEdges";
constexpr const char* kVertexTree = "VertexesQTree";
constexpr const char* kRealEdgeTree = "RealEdgesQTree";

/// How near to a candidate an accepted edge must come to be tested for crossing it, in metres.
constexpr double kCrossingReach = 1;

/// No vertex: the vertex number of an edge that is not there.
constexpr std::uint32_t kNoVertex = std::numeric_limits<std::uint32_t>::max();

/// Edges are many: the message queue is served once per this many of them.
constexpr int kPumpEveryEdges = 1024;

double HeightOf(TElement& object, const std::string& property)
{
    return kernel::StrToExtended(object.GetPropertyStringByName(property));
}

TRectEntityQTree* NewTree(const std::string& name)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    return tree;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPoint3DElement, TPointElement, kPoint3DProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TEdge3DElement, TRectEntity, kEdge3DProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSortEdges3D, TSortElements);
QUORDA_DEFINE_ELEMENT_CLASS(TCreate_TIN, TTool, kCreateTinProperties);

// --- Vertices, edges and their order ---

void TEdge3DElement::Join(TPoint3DElement* a, TPoint3DElement* b)
{
    AddAndUpdateRect(a);
    AddAndUpdateRect(b);
    m_ends[0] = a;
    m_ends[1] = b;
    m_length = std::hypot(b->GetMinX() - a->GetMinX(), b->GetMinY() - a->GetMinY());
}

TPoint3DElement* TEdge3DElement::Vertex(int index) const
{
    // The ends are kept as joined; an edge that lost a child has lost its shape.
    return index >= 0 && index < 2 && ElementsCount() == 2 ? m_ends[index] : nullptr;
}

int TSortEdges3D::CompareElements(TElement* a, TElement* b)
{
    const auto* first = dynamic_cast<const TEdge3DElement*>(a);
    const auto* second = dynamic_cast<const TEdge3DElement*>(b);
    const double x = first ? first->GetLength() : 0;
    const double y = second ? second->GetLength() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// --- The network ---

TRectEntity* TCreate_TIN::RealEdges() const
{
    return dynamic_cast<TRectEntity*>(FindElementName(kRealEdges));
}

TRectEntity* TCreate_TIN::NewSet(const std::string& name)
{
    auto* set = kernel::NewElement<TRectEntity>();
    set->SetName(name);
    AddElement(set);
    return set;
}

void TCreate_TIN::PrepareWorkingSets()
{
    for (const char* name : {kRealEdgeTree, kVertexTree, kVertexes, kRealEdges, kEdges, kSameOriginEdges})
        while (TElement* previous = FindElementName(name))
            FreeElement(previous);
    m_sameOriginEdges = NewSet(kSameOriginEdges);
    m_edges = NewSet(kEdges);
    m_realEdges = NewSet(kRealEdges);
    m_vertexes = NewSet(kVertexes);
    m_vertexTree = nullptr;
}

bool TCreate_TIN::InsideFilter(double x, double y) const
{
    return x >= m_filterMinX && x <= m_filterMaxX && y >= m_filterMinY && y <= m_filterMaxY;
}

TPoint3DElement* TCreate_TIN::NewVertex(double x, double y, double z, TElement* source, bool lineEnd)
{
    auto* vertex = kernel::NewElement<TPoint3DElement>();
    vertex->SetMinX(x);
    vertex->SetMinY(y);
    vertex->SetZ(z);
    vertex->SetSource(source);
    vertex->SetLineEnd(lineEnd);
    m_vertexes->AddElement(vertex);
    return vertex;
}

TEdge3DElement* TCreate_TIN::NewEdge(TPoint3DElement* a, TPoint3DElement* b)
{
    auto* edge = kernel::NewElement<TEdge3DElement>();
    edge->Join(a, b);
    return edge;
}

bool TCreate_TIN::TakeLineVertices(TEntity& lines)
{
    SetProgressText("* Vertexes LIN");
    SetMaxProgress(lines.GetLastIndex());
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &lines))
                return false;
        }
        auto* object = dynamic_cast<TGeometryElement*>(lines.Get(i));
        auto* line = object ? dynamic_cast<TPolyLineElement*>(object->GetGeometry()) : nullptr;
        if (!line)
            continue;
        const double z = HeightOf(*object, m_zLine);
        if (z < m_minZ)
            continue;
        const int last = line->GetCoordsCount() - 1;
        TPoint3DElement* previous = nullptr;
        TPoint3DElement* first = nullptr;
        for (int j = 0; j <= last; ++j)
        {
            const double x = line->GetX(j);
            const double y = line->GetY(j);
            if (m_useRectFilter && !InsideFilter(x, y))
            {
                // The chain breaks here: no edge joins the vertices before and after the excursion.
                previous = nullptr;
                continue;
            }
            TPoint3DElement* current = nullptr;
            if (j == last && first && first->GetMinX() == x && first->GetMinY() == y)
                current = first; // a closed contour ends where it began
            else
                current = NewVertex(x, y, z, object, j == 0 || j == last);
            if (j == 0)
                first = current;
            if (previous)
                m_realEdges->AddElement(NewEdge(previous, current));
            previous = current;
        }
    }
    return true;
}

bool TCreate_TIN::TakePointVertices(TEntity& points)
{
    SetProgressText("* Vertexes PNT");
    SetProgress(0);
    SetMaxProgress(points.GetLastIndex());
    for (int i = 0; i < points.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &points))
                return false;
        }
        auto* object = dynamic_cast<TGeometryElement*>(points.Get(i));
        auto* point = object ? dynamic_cast<TPointElement*>(object->GetGeometry()) : nullptr;
        if (!point)
            continue;
        const double z = HeightOf(*object, m_zPoint);
        const double x = point->GetRefX();
        const double y = point->GetRefY();
        if (z < m_minZ || (m_useRectFilter && !InsideFilter(x, y)))
            continue;
        NewVertex(x, y, z, object, false);
    }
    return true;
}

struct TCreate_TIN::Run
{
    /// A candidate edge from vertex `v` (the one whose neighbourhood found it) to `w`.
    struct Candidate
    {
        std::uint32_t v, w;
        /// The length rounded to a float: enough to order almost all candidates, in less memory; the few of equal
        /// rough length are ordered by their lengths, measured again.
        float roughLength;
    };

    /// The candidates are millions: their arrays take large pages (see LargeArrays.h).
    using Candidates = std::vector<Candidate, platform::LargeArrayAllocator<Candidate>>;

    /// Candidates in the order they were found, in chunks that stay where they are while more are found.
    struct Found
    {
        static constexpr std::size_t kChunk = platform::RecordsPerLargeBlock<Candidate>;
        std::vector<Candidates> chunks;
        std::size_t count = 0;

        void Add(const Candidate& candidate)
        {
            if (chunks.empty() || chunks.back().size() == kChunk)
                chunks.emplace_back().reserve(kChunk);
            chunks.back().push_back(candidate);
            ++count;
        }
    };

    std::vector<TPoint3DElement*> vertices;             // by number
    std::vector<processing::SegmentGrid::Point> places; // their places, by number
    Found edges;
    Found sameOriginEdges;
    /// The candidates of one selection, sorted; the second selection sorts into the memory of the first.
    Candidates sorted;
    std::optional<processing::SegmentGrid> accepted;
    /// The length of the candidate from `v` to `w`, measured as when it was found.
    double LengthOf(std::uint32_t v, std::uint32_t w) const
    {
        return std::hypot(places[w].x - places[v].x, places[w].y - places[v].y);
    }

    /// Orders each stretch of candidates of equal rough length by their lengths, longest first, keeping the order
    /// of equal ones.
    void OrderEqualRoughLengths(Candidates& candidates) const
    {
        std::vector<std::pair<double, Candidate>> stretch;
        for (std::size_t from = 0; from < candidates.size();)
        {
            std::size_t to = from + 1;
            while (to < candidates.size() && candidates[to].roughLength == candidates[from].roughLength)
                ++to;
            if (to - from > 1)
            {
                stretch.clear();
                for (std::size_t k = from; k < to; ++k)
                    stretch.push_back({LengthOf(candidates[k].v, candidates[k].w), candidates[k]});
                std::stable_sort(stretch.begin(), stretch.end(),
                                 [](const auto& a, const auto& b) { return a.first > b.first; });
                for (std::size_t k = from; k < to; ++k)
                    candidates[k] = stretch[k - from].second;
            }
            from = to;
        }
    }

    /// The accepted edge that blocked the last blocked candidate (none: `a` is kNoVertex).
    processing::SegmentGrid::Segment lastBlocker{kNoVertex, kNoVertex};
    /// Per vertex, the accepted edge that blocked the last blocked candidate it was an end of (none: `a` is
    /// kNoVertex). Accepted edges stay, so a remembered blocker stays one.
    std::vector<processing::SegmentGrid::Segment> blockerAt;
};

namespace {

using Point = processing::SegmentGrid::Point;

/// The places of the vertices, by number.
struct Places
{
    const processing::SegmentGrid::Point* places;
};

/// The test of accepted edges against the candidate from vertex `v` to `w`: an edge sharing a vertex with it never
/// blocks it; only one that comes within the reach of it can cross it, and the box test keeps the exact crossing
/// test for those.
class CrossingTest
{
public:
    CrossingTest(Places at, std::uint32_t v, std::uint32_t w)
        : m_at(at), m_v(v), m_w(w), m_crossing(at.places[v].x, at.places[v].y, at.places[w].x, at.places[w].y)
    {
        const double vx = at.places[v].x, vy = at.places[v].y, wx = at.places[w].x, wy = at.places[w].y;
        m_left = std::min(vx, wx) - kCrossingReach;
        m_right = std::max(vx, wx) + kCrossingReach;
        m_bottom = std::min(vy, wy) - kCrossingReach;
        m_top = std::max(vy, wy) + kCrossingReach;
    }

    bool operator()(const processing::SegmentGrid::Segment& edge) const { return Near(edge) && Crosses(edge); }

    /// Whether the edge shares no vertex with the candidate and its box comes within reach of the candidate's.
    bool Near(const processing::SegmentGrid::Segment& edge) const
    {
        if (edge.a == m_v || edge.a == m_w || edge.b == m_v || edge.b == m_w)
            return false;
        const double x1 = m_at.places[edge.a].x, y1 = m_at.places[edge.a].y, x2 = m_at.places[edge.b].x,
                     y2 = m_at.places[edge.b].y;
        return !(std::max(x1, x2) < m_left || std::min(x1, x2) > m_right || std::max(y1, y2) < m_bottom ||
                 std::min(y1, y2) > m_top);
    }

    /// The exact crossing test of the plane geometry.
    bool Crosses(const processing::SegmentGrid::Segment& edge) const
    {
        return m_crossing.Crosses(m_at.places[edge.a].x, m_at.places[edge.a].y, m_at.places[edge.b].x,
                                  m_at.places[edge.b].y);
    }

private:
    Places m_at;
    std::uint32_t m_v, m_w;
    processing::SegmentCrossing m_crossing;
    double m_left, m_right, m_bottom, m_top;
};

/// The side of the line from a to b that c lies on (1 left, -1 right), or 0 where rounding could have decided the
/// sign: the usual error bound of the orientation determinant computed in doubles.
int CertainSide(double ax, double ay, double bx, double by, double cx, double cy)
{
    constexpr double kBound = 3.3306690738754716e-16; // (3 + 16 epsilon) epsilon, epsilon = 2^-53
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double determinant = left - right;
    const double bound = kBound * (std::fabs(left) + std::fabs(right));
    return determinant > bound ? 1 : (determinant < -bound ? -1 : 0);
}

/// Whether the segments a-b and c-d surely cross at a point inside both: the ends of each lie on opposite sides of
/// the other's line beyond what rounding can decide.
bool SurelyCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    return CertainSide(ax, ay, bx, by, cx, cy) * CertainSide(ax, ay, bx, by, dx, dy) < 0 &&
           CertainSide(cx, cy, dx, dy, ax, ay) * CertainSide(cx, cy, dx, dy, bx, by) < 0;
}

/// Whether an edge that blocked an earlier candidate blocks the candidate from `v` to `w` as the grid's question
/// would find: it passes the same test, and it surely passes through the candidate, so it is filed in a cell the
/// question walks. A blocked candidate is blocked whichever edge the question meets first, so the remembered edge
/// answers it.
bool BlocksAgain(Places at, const processing::SegmentGrid::Segment& edge, const CrossingTest& test, std::uint32_t v,
                 std::uint32_t w)
{
    return edge.a != kNoVertex && test.Near(edge) &&
           SurelyCross(at.places[v].x, at.places[v].y, at.places[w].x, at.places[w].y, at.places[edge.a].x,
                       at.places[edge.a].y, at.places[edge.b].x, at.places[edge.b].y) &&
           test.Crosses(edge);
}

} // namespace

bool TCreate_TIN::CrossesNothing(Run& run, std::uint32_t v, std::uint32_t w) const
{
    const Places at{run.places.data()};
    const CrossingTest test(at, v, w);
    // The vertices come along the contours, so the contour that blocked the last candidate often blocks this one.
    if (BlocksAgain(at, run.lastBlocker, test, v, w))
        return false;
    // A pair blocked from one end is asked again from the other: the edge that blocked it is remembered at both.
    if (BlocksAgain(at, run.blockerAt[w], test, v, w))
        return false;
    return !run.accepted->AnyNear(run.places[v].x, run.places[v].y, run.places[w].x, run.places[w].y, kCrossingReach,
                                  [&](const processing::SegmentGrid::Segment& edge) {
                                      if (!test(edge))
                                          return false;
                                      run.lastBlocker = run.blockerAt[w] = run.blockerAt[v] = edge;
                                      return true;
                                  });
}

bool TCreate_TIN::BuildCandidates(Run& run)
{
    const std::uint64_t start = platform::CurrentClock().TickCount();
    const auto count = static_cast<std::uint32_t>(run.vertices.size());
    SetProgressText("Vertex processing ");
    SetProgress(0);
    SetMaxProgress(static_cast<int>(count) - 1);
    // The vertices each vertex is already joined with when its turn comes: its contour neighbours, and those whose
    // own turn came earlier and made a candidate with it. A pair is a candidate once, made by the first of its
    // vertices that finds it crossing no contour.
    std::vector<std::vector<std::uint32_t>> joinedEarlier(count);
    for (int i = 0; i < m_realEdges->ElementsCount(); ++i)
    {
        auto* contour = static_cast<TEdge3DElement*>(m_realEdges->Get(i));
        const std::uint32_t a = contour->Vertex(0)->GetNumber(), b = contour->Vertex(1)->GetNumber();
        joinedEarlier[a].push_back(b);
        joinedEarlier[b].push_back(a);
    }
    std::vector<std::uint32_t> joinedIn(count, 0); // per vertex: the turn (plus one) that found it joined
    std::vector<TPoint3DElement*> near;            // reused for every vertex
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(static_cast<int>(i));
            if (!processing::PumpKeepsAlive(*this, nullptr))
                return false;
        }
        TPoint3DElement* v = run.vertices[i];
        const double x = run.places[i].x, y = run.places[i].y;
        near.clear();
        m_vertexTree->ForEachOverRectangle(x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance,
                                           [&](TElement* found) {
                                               if (found != v)
                                                   near.push_back(static_cast<TPoint3DElement*>(found));
                                               return true;
                                           });
        const std::uint32_t turn = i + 1;
        for (std::uint32_t other : joinedEarlier[i])
            joinedIn[other] = turn;
        std::vector<std::uint32_t>().swap(joinedEarlier[i]);
        for (TPoint3DElement* w : near)
        {
            const std::uint32_t j = w->GetNumber();
            if (joinedIn[j] == turn || !CrossesNothing(run, i, j))
                continue;
            joinedIn[j] = turn;
            if (j > i)
                joinedEarlier[j].push_back(i);
            const double length = run.LengthOf(i, j);
            const bool lineEnds = v->GetLineEnd() && w->GetLineEnd();
            const bool sameOrigin = v->GetZ() == w->GetZ() && !(lineEnds && length < 2 * m_edgeTolerance);
            (sameOrigin ? run.sameOriginEdges : run.edges).Add({i, j, static_cast<float>(length)});
        }
    }
    m_vertexesTime = static_cast<std::int32_t>(platform::CurrentClock().TickCount() - start);
    m_nEdges = static_cast<std::int32_t>(run.edges.count);
    m_nSOEdges = static_cast<std::int32_t>(run.sameOriginEdges.count);
    return true;
}

bool TCreate_TIN::Select(Run& run, bool sameOrigin, const std::string& label)
{
    SetProgressText(label + " Sorting");
    if (!processing::PumpKeepsAlive(*this, nullptr))
        return false;
    // Longest first, equal lengths in the order they were found, and taken from the back: the shortest first, and
    // of equal ones the last found first. Rounding to a float keeps the order of lengths (never reverses it), and the
    // bit patterns of lengths, never negative, order as they do: their complement orders the longest first.
    Run::Candidates& candidates = run.sorted;
    processing::SortByKey(
        (sameOrigin ? run.sameOriginEdges : run.edges).chunks,
        [](const Run::Candidate& candidate) { return ~std::bit_cast<std::uint32_t>(candidate.roughLength); },
        candidates);
    run.OrderEqualRoughLengths(candidates);
    const int last = static_cast<int>(candidates.size()) - 1;
    SetProgressText(label + " processing");
    SetProgress(0);
    SetMaxProgress(last);
    // The candidates come in no order of place, so a question would wait for the memory of its cells. The questions
    // are asked as a pipeline: the places (and remembered blockers) of a candidate some questions ahead are fetched,
    // then the remembered blockers are asked and, when they do not block it, its cells are found and their records
    // fetched, then their first segments, and then it is tested. A blocker found ahead still blocks at the test:
    // accepted edges stay.
    constexpr int kAhead = 10;
    constexpr std::size_t kSlots = 32; // the candidates between the finding and the test
    static_assert(kSlots > 2 * kAhead);
    // A question mostly ends in its first cells: the rest are found when it gets there.
    constexpr std::size_t kCellsAhead = 4;
    struct Ahead
    {
        std::optional<CrossingTest> test;
        std::vector<std::uint32_t> cells;
        bool allCells = true;
        bool blocked = false;
        // The remembered blockers that were asked: asked again only when others have been remembered since.
        processing::SegmentGrid::Segment askedAtV{kNoVertex, kNoVertex}, askedAtW{kNoVertex, kNoVertex};
    };
    std::array<Ahead, kSlots> aheadOf;
    const auto aheadOfCandidate = [&](int at) -> Ahead& { return aheadOf[static_cast<std::size_t>(at) % kSlots]; };
    const Places at{run.places.data()};
    std::vector<processing::SegmentGrid::Segment>& blockerAt = run.blockerAt;
    const auto fetchPlaces = [&](int index) {
        const Run::Candidate& ahead = candidates[static_cast<std::size_t>(index)];
        processing::FetchAhead(&run.places[ahead.v]);
        processing::FetchAhead(&run.places[ahead.w]);
        processing::FetchAhead(&blockerAt[ahead.v]);
        processing::FetchAhead(&blockerAt[ahead.w]);
    };
    const auto findCells = [&](int index) {
        const Run::Candidate& candidate = candidates[static_cast<std::size_t>(index)];
        Ahead& ahead = aheadOfCandidate(index);
        ahead.cells.clear();
        const CrossingTest& test = ahead.test.emplace(at, candidate.v, candidate.w);
        ahead.askedAtV = blockerAt[candidate.v];
        ahead.askedAtW = blockerAt[candidate.w];
        ahead.blocked = BlocksAgain(at, ahead.askedAtV, test, candidate.v, candidate.w) ||
                        BlocksAgain(at, ahead.askedAtW, test, candidate.v, candidate.w);
        if (ahead.blocked)
            return;
        const Point from = run.places[candidate.v], to = run.places[candidate.w];
        ahead.allCells = run.accepted->CellsAlong(from.x, from.y, to.x, to.y, kCrossingReach, ahead.cells, kCellsAhead);
        run.accepted->FetchCellRecords(ahead.cells);
    };
    for (int index = last; index > last - 2 * kAhead && index >= 0; --index)
        findCells(index);
    for (int i = last; i >= 0; --i)
    {
        if (i >= 3 * kAhead)
            fetchPlaces(i - 3 * kAhead);
        if (i >= 2 * kAhead)
            findCells(i - 2 * kAhead);
        if (i >= kAhead)
            run.accepted->FetchCellSegments(aheadOfCandidate(i - kAhead).cells);
        if (i % kPumpEveryEdges == 0)
        {
            SetProgress(last - i);
            if (!processing::PumpKeepsAlive(*this, nullptr))
                return false;
        }
        const Run::Candidate& candidate = candidates[static_cast<std::size_t>(i)];
        const Ahead& ahead = aheadOfCandidate(i);
        if (ahead.blocked)
            continue;
        // An edge that blocked an earlier candidate of either vertex often blocks this one too: asked first, again
        // where blockers have been remembered since the candidate's cells were found.
        const CrossingTest& test = *ahead.test;
        const auto blocksNow = [&](const processing::SegmentGrid::Segment& remembered,
                                   const processing::SegmentGrid::Segment& asked) {
            return (remembered.a != asked.a || remembered.b != asked.b) &&
                   BlocksAgain(at, remembered, test, candidate.v, candidate.w);
        };
        if (blocksNow(blockerAt[candidate.v], ahead.askedAtV) || blocksNow(blockerAt[candidate.w], ahead.askedAtW))
            continue;
        const auto blocks = [&](const processing::SegmentGrid::Segment& edge) {
            if (!test(edge))
                return false;
            blockerAt[candidate.v] = blockerAt[candidate.w] = edge;
            return true;
        };
        const Point from = run.places[candidate.v], to = run.places[candidate.w];
        const bool crosses = run.accepted->AnyIn(ahead.cells, blocks) ||
                             (!ahead.allCells && run.accepted->AnyNearAfter(from.x, from.y, to.x, to.y, kCrossingReach,
                                                                            ahead.cells.size(), blocks));
        if (crosses)
            continue;
        TPoint3DElement* v = run.vertices[candidate.v];
        TPoint3DElement* w = run.vertices[candidate.w];
        TEdge3DElement* edge = NewEdge(v, w);
        edge->SetSO(sameOrigin);
        m_realEdges->AddElement(edge);
        run.accepted->Add(candidate.v, candidate.w);
    }
    return true;
}

void TCreate_TIN::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    TEntity* points = m_points.Get();
    if (!lines || lines->ElementsCount() == 0)
    {
        SetError(1);
        return;
    }
    if (m_zLine.empty())
    {
        SetError(2);
        return;
    }
    if (points && points->ElementsCount() > 0 && m_zPoint.empty())
    {
        SetError(3);
        return;
    }
    if (m_comment.empty())
        m_comment = GetName();
    if (m_minZ == 0)
        m_minZ = 1.0;
    if (m_tolerance < 10)
        m_tolerance = 1000;
    if (m_edgeTolerance < 1)
        m_edgeTolerance = 100;
    m_nVertexes = m_nEdges = m_nSOEdges = m_nRealEdges = 0;
    m_vertexesTime = 0;

    StartProgress(m_comment, 0, 0);
    if (!processing::PumpKeepsAlive(*this, lines))
        return;
    PrepareWorkingSets();
    const bool done = [&] {
        if (!TakeLineVertices(*lines))
            return false;
        if (TEntity* stillPoints = m_points.Get(); stillPoints && stillPoints->ElementsCount() > 0)
            if (!TakePointVertices(*stillPoints))
                return false;
        m_nVertexes = m_vertexes->ElementsCount();

        SetProgress(0);
        SetProgressText("* Vertexes QTree");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        Run run;
        run.vertices.reserve(static_cast<std::size_t>(m_vertexes->ElementsCount()));
        run.places.reserve(run.vertices.capacity());
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < m_vertexes->ElementsCount(); ++i)
        {
            auto* vertex = static_cast<TPoint3DElement*>(m_vertexes->Get(i));
            vertex->SetNumber(static_cast<std::uint32_t>(i));
            const double x = vertex->GetMinX(), y = vertex->GetMinY();
            if (i == 0 || x < minX)
                minX = x;
            if (i == 0 || x > maxX)
                maxX = x;
            if (i == 0 || y < minY)
                minY = y;
            if (i == 0 || y > maxY)
                maxY = y;
            run.vertices.push_back(vertex);
            run.places.push_back({x, y});
        }
        m_vertexTree = NewTree(kVertexTree);
        AddElement(m_vertexTree);
        m_vertexTree->ExtendAll(std::vector<TElement*>(run.vertices.begin(), run.vertices.end()));
        SetProgressText("* Edges QTree");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        // Every vertex gets about three edges; a contour segment is the typical length of the short ones.
        double contourLength = 0;
        for (int i = 0; i < m_realEdges->ElementsCount(); ++i)
            contourLength += static_cast<TEdge3DElement*>(m_realEdges->Get(i))->GetLength();
        const double typicalLength =
            m_realEdges->ElementsCount() > 0 ? contourLength / m_realEdges->ElementsCount() : m_edgeTolerance;
        const auto newGrid = [&] {
            run.accepted.reset();
            run.accepted.emplace(run.places, minX, minY, maxX, maxY, 3 * run.vertices.size(), typicalLength);
        };
        newGrid();
        for (int i = 0; i < m_realEdges->ElementsCount(); ++i)
        {
            auto* contour = static_cast<TEdge3DElement*>(m_realEdges->Get(i));
            run.accepted->Add(contour->Vertex(0)->GetNumber(), contour->Vertex(1)->GetNumber());
        }

        run.blockerAt.assign(run.vertices.size(), {kNoVertex, kNoVertex});
        if (!BuildCandidates(run))
            return false;
        SetProgressText("Vertexes free");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        FreeElement(m_vertexTree);
        m_vertexTree = nullptr;
        // A candidate crosses no contour: that is how it was found, by the same test along the same cells. So the
        // selection asks only about the edges it accepts itself, in a grid of the same cells without the contours:
        // the same answers, with less to look through and the blockers first in their cells. The contours that
        // blocked pairs while gathering block no candidate, so they are forgotten too.
        newGrid();
        run.blockerAt.assign(run.vertices.size(), {kNoVertex, kNoVertex});
        if (!Select(run, false, "Edges") || !Select(run, true, "S.O.Edges"))
            return false;
        // The vertices that edges hold live on as their children.
        FreeElement(m_vertexes);
        m_vertexes = nullptr;
        return true;
    }();
    if (done)
        m_nRealEdges = m_realEdges->ElementsCount();
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}
