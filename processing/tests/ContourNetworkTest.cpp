// The contour network on contours as they come from a terrain model: gdal_contour draws them from a synthetic hill
// at test time, ogr2ogr hands them over as text, and GEOS checks the network the tool builds of them.
#include "processing/TriangulatedNetwork.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/NumberText.h"
#include "processing/tests/CheckFixtures.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "processing/tests/GeosContext.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace check_fixtures;

namespace {

using Vertex = std::pair<double, double>;
using Segment = std::pair<Vertex, Vertex>;

// Puts the smaller end first, comparing x and then y, so a segment and its reverse give one key in
// a set: (10,0)-(0,0) becomes (0,0)-(10,0).
Segment Normalised(Vertex a, Vertex b)
{
    return a < b ? Segment{a, b} : Segment{b, a};
}

// One contour with its height kept as text, because the height goes into the layer as a property
// string and is parsed only when a network is built.
struct ContourLine
{
    Points points;
    std::string height;
};

/// A hill with a shoulder on a tilted plane, `size` metres square in cells of `cell` metres.
double Hill(double x, double y, double size)
{
    // A bell of height 1 at its centre, falling to 1/e at the distance `width`.
    const auto bump = [](double dx, double dy, double width) { return std::exp(-(dx * dx + dy * dy) / (width * width)); };
    // With a size of 2000 the main top lies at (1000, 1100): 200 + 20 from the tilt + 150 from the
    // first bump, and about 0.2 more from the shoulder's tail.
    return 200 + 0.02 * x + 150 * bump(x - 0.5 * size, y - 0.55 * size, 0.3 * size) +
           60 * bump(x - 0.25 * size, y - 0.3 * size, 0.15 * size);
}

/// The contours gdal_contour draws every `interval` metres of the hill, read back through ogr2ogr's text output.
std::vector<ContourLine> HillContours(const testsupport::TempFolder& folder, double size, double cell, double interval)
{
    // The division is cut to a whole number, so `size` should be a multiple of `cell`; 2000 / 20
    // gives 100 cells a side.
    const int cells = static_cast<int>(size / cell);
    {
        // The stream lives in its own block so that the file is flushed and closed before
        // gdal_contour opens it.
        std::ofstream grid(folder / "hill.asc");
        grid << "ncols " << cells << "\nnrows " << cells << "\nxllcorner 0\nyllcorner 0\ncellsize " << cell
             << "\nNODATA_value -9999\n";
        // An ASCII grid lists its northernmost row first, so the rows are written from the top
        // down; counting upwards would mirror the hill. Heights are sampled at cell centres.
        for (int row = cells - 1; row >= 0; --row)
        {
            for (int col = 0; col < cells; ++col)
                grid << Hill((col + 0.5) * cell, (row + 0.5) * cell, size) << ' ';
            grid << '\n';
        }
    }
    // The && keeps ogr2ogr from running after a failed gdal_contour. The height field ELEV is the
    // last one in the shapefile, so it ends each CSV line, where the parser below looks for it.
    const std::string made = testsupport::CommandOutput(
        "gdal_contour -q -a ELEV -i " + std::to_string(interval) + " " + (folder / "hill.asc") + " " +
        (folder / "hill.shp") + " && ogr2ogr -f CSV " + (folder / "hill.csv") + " " + (folder / "hill.shp") +
        " -lco GEOMETRY=AS_WKT");
    // Any output counts as a failure. The check is an EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value; the reading below then goes on with whatever
    // file there is.
    EXPECT_EQ(made, "");
    // Lines as: "LINESTRING (x y,x y,...)",id,height
    std::vector<ContourLine> contours;
    std::ifstream csv(folder / "hill.csv");
    std::string line;
    std::getline(csv, line); // the header
    while (std::getline(csv, line))
    {
        // The first pair of brackets encloses the coordinate list; a line without both has no
        // geometry to read and is passed over.
        const auto open = line.find('(');
        const auto close = line.find(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ContourLine contour;
        std::istringstream coordinates(line.substr(open + 1, close - open - 1));
        std::string pair;
        while (std::getline(coordinates, pair, ','))
        {
            std::istringstream xy(pair);
            double x = 0, y = 0;
            xy >> x >> y;
            contour.points.emplace_back(x, y);
        }
        // The coordinates contain commas too, so the height is taken after the last one: from
        // "LINESTRING (0 0,1 1)",4,203 it is 203. A trailing carriage return would otherwise stay
        // in the property text.
        contour.height = line.substr(line.rfind(',') + 1);
        while (!contour.height.empty() && (contour.height.back() == '\r' || contour.height.back() == ' '))
            contour.height.pop_back();
        contours.push_back(std::move(contour));
    }
    return contours;
}

// --- The network as it was built with an element per candidate edge ---
//
// Kept here as the reference the tool's result must equal edge for edge, in the same order: every candidate an edge
// element joined to its vertices (so "already joined" is asked of the vertices' owners), the candidates sorted by
// the element sort, and the crossing test probing an element tree of the accepted edges window by window.

struct NetworkEdge
{
    // The ends keep the order of Vertex(0) and Vertex(1), and the comparison is exact. The same
    // edge turned round therefore counts as a difference.
    double x1, y1, x2, y2;
    bool sameOrigin;
    bool operator==(const NetworkEdge&) const = default;
};

// Holds the result of either road, the tool's or the reference's, so that the two can be compared
// field by field. The candidate counts are those before the crossing selection.
struct ReferenceNetwork
{
    std::vector<NetworkEdge> edges; // in the order they were accepted
    int candidates = 0;
    int sameOriginCandidates = 0;
};

// Builds the network in three stages: contour segments are taken as they are, nearby vertices are
// paired into candidates that cross no contour, and the candidates are then accepted one by one if
// they cross nothing accepted before them. The order of vertices, neighbours and edges is part of
// the result, so a change to any loop order here changes what the test demands.
class ElementPerCandidateNetwork
{
public:
    ElementPerCandidateNetwork(double tolerance, double edgeTolerance)
        : m_tolerance(tolerance), m_edgeTolerance(edgeTolerance)
    {
        for (auto* set : {&m_vertexes, &m_edges, &m_sameOrigin, &m_real})
            *set = kernel::MakeElement<TRectEntity>();
    }

    // Good for one call per object, since the vertex and edge sets are filled but not emptied at
    // the start. `points` may be null, which leaves the network to the contours alone.
    ReferenceNetwork Build(TEntity& lines, TEntity* points)
    {
        for (int i = 0; i < lines.ElementsCount(); ++i)
        {
            auto* object = dynamic_cast<TGeometryElement*>(lines.Get(i));
            auto* line = object ? dynamic_cast<TPolyLineElement*>(object->GetGeometry()) : nullptr;
            if (!line)
                continue;
            const double z = kernel::StrToExtended(object->GetPropertyStringByName("VYSKA"));
            const int last = line->GetCoordsCount() - 1;
            TPoint3DElement* previous = nullptr;
            TPoint3DElement* first = nullptr;
            for (int j = 0; j <= last; ++j)
            {
                const double x = line->GetX(j), y = line->GetY(j);
                // A line whose last point equals its first reuses the first vertex, so the ring
                // (40,0), (50,0), (50,10), (40,0) has three vertices and three edges. Repeated
                // points inside a line still get a vertex each. In a line of a single point
                // `first` is still null, and a new vertex is made.
                TPoint3DElement* current = j == last && first && first->GetMinX() == x && first->GetMinY() == y
                                               ? first
                                               : NewVertex(x, y, z, j == 0 || j == last);
                if (j == 0)
                    first = current;
                // Contour segments enter the accepted set without a crossing test, which is why
                // they come first in the result and why every candidate has to give way to them.
                if (previous)
                    m_real->AddElement(NewEdge(previous, current));
                previous = current;
            }
        }
        for (int i = 0; points && i < points->ElementsCount(); ++i)
        {
            auto* object = dynamic_cast<TGeometryElement*>(points->Get(i));
            auto* point = object ? dynamic_cast<TPointElement*>(object->GetGeometry()) : nullptr;
            if (point)
                NewVertex(point->GetRefX(), point->GetRefY(),
                          kernel::StrToExtended(object->GetPropertyStringByName("KOTA")), false);
        }
        auto vertexTree = kernel::MakeElement<TRectEntityQTree>();
        std::vector<TElement*> all;
        for (int i = 0; i < m_vertexes->ElementsCount(); ++i)
            all.push_back(m_vertexes->Get(i));
        vertexTree->ExtendAll(all);
        // At this stage the tree holds contour segments only. Accepted candidates are added later,
        // in Select, so the pairing below tests against contours and not against other candidates.
        m_realTree = kernel::MakeElement<TRectEntityQTree>();
        all.clear();
        for (int i = 0; i < m_real->ElementsCount(); ++i)
            all.push_back(m_real->Get(i));
        m_realTree->ExtendAll(all);

        for (int i = 0; i < m_vertexes->ElementsCount(); ++i)
        {
            auto* v = static_cast<TPoint3DElement*>(m_vertexes->Get(i));
            const double x = v->GetMinX(), y = v->GetMinY();
            // The window is a square, so with a tolerance of 60 a vertex 60 across and 60 up, some
            // 85 away, can still be a neighbour. Only the vertex itself is left out, by address;
            // another vertex at the same place stays in.
            std::vector<TPoint3DElement*> near;
            vertexTree->ForEachOverRectangle(x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance,
                                             [&](TElement* found) {
                                                 if (found != v)
                                                     near.push_back(static_cast<TPoint3DElement*>(found));
                                                 return true;
                                             });
            for (TPoint3DElement* w : near)
            {
                // Each close pair turns up twice, once from either end. The edge made on the first
                // visit is what Joined finds on the second, and it also keeps contour segments
                // from being proposed again.
                if (Joined(*v, *w) || !CrossesNothing(*v, *w))
                    continue;
                TEdge3DElement* edge = NewEdge(v, w);
                // Edges between equal heights are set aside as flat ones, except a short link
                // between two line ends, which competes with the ordinary edges. With an edge
                // tolerance of 20 a gap of 39 is such a link, while one of 40 is not.
                const bool lineEnds = v->GetLineEnd() && w->GetLineEnd();
                if (v->GetZ() == w->GetZ() && !(lineEnds && edge->GetLength() < 2 * m_edgeTolerance))
                {
                    edge->SetSO(true);
                    m_sameOrigin->AddElement(edge);
                }
                else
                    m_edges->AddElement(edge);
            }
        }
        // The counts must be read before Select, which empties both sets.
        ReferenceNetwork network;
        network.candidates = m_edges->ElementsCount();
        network.sameOriginCandidates = m_sameOrigin->ElementsCount();
        vertexTree.reset();
        // Ordinary edges choose first, so a flat edge gets in only where none of them crosses it.
        // Swapping the two calls would give a different network.
        Select(*m_edges);
        Select(*m_sameOrigin);
        for (int i = 0; i < m_real->ElementsCount(); ++i)
        {
            // The order is contour segments, then accepted ordinary edges, then accepted flat
            // ones.
            auto* edge = static_cast<TEdge3DElement*>(m_real->Get(i));
            network.edges.push_back({edge->Vertex(0)->GetMinX(), edge->Vertex(0)->GetMinY(),
                                     edge->Vertex(1)->GetMinX(), edge->Vertex(1)->GetMinY(), edge->GetSO()});
        }
        return network;
    }

private:
    TPoint3DElement* NewVertex(double x, double y, double z, bool lineEnd)
    {
        auto* vertex = kernel::NewElement<TPoint3DElement>();
        vertex->SetMinX(x);
        vertex->SetMinY(y);
        vertex->SetZ(z);
        vertex->SetLineEnd(lineEnd);
        m_vertexes->AddElement(vertex);
        return vertex;
    }

    // The new edge is in no set yet; the caller has to add it to one. Join is what makes the edge
    // visible to Joined through the owners of its vertices.
    static TEdge3DElement* NewEdge(TPoint3DElement* a, TPoint3DElement* b)
    {
        auto* edge = kernel::NewElement<TEdge3DElement>();
        edge->Join(a, b);
        return edge;
    }

    // Looks through the owners of `v` for an edge that also has `w`. Owners of other kinds are
    // passed over by the cast.
    static bool Joined(TPoint3DElement& v, TPoint3DElement& w)
    {
        for (int i = 0; i < v.GetOwnersCount(); ++i)
            if (auto* edge = dynamic_cast<TEdge3DElement*>(v.GetOwnerEntity(i)); edge && edge->HasVertex(&w))
                return true;
        return false;
    }

    // Walks along the segment v-w in short windows and tests the accepted edges found in each,
    // instead of asking the tree for one large rectangle around a long slanting segment. It needs
    // m_realTree, so it may be called only after Build has made the tree.
    bool CrossesNothing(const TPoint3DElement& v, const TPoint3DElement& w) const
    {
        const double vx = v.GetMinX(), vy = v.GetMinY();
        const double wx = w.GetMinX(), wy = w.GetMinY();
        const double dx = wx - vx, dy = wy - vy;
        const double length = std::max(std::abs(dx), std::abs(dy));
        // The added 1 keeps the count at one or more, even for two vertices at the same place. A
        // length of 60 with an edge tolerance of 20 gives 3 + 1 = 4 steps of 15.
        const int steps = static_cast<int>(std::trunc(length / m_edgeTolerance)) + 1;
        const double stepX = dx / steps, stepY = dy / steps;
        // Windows are centred in the middle of each step and reach a whole step and 1 more to
        // every side, so neighbours overlap. In the example of 4 steps of 15 the reach is 16
        // around 7.5, 22.5, 37.5 and 52.5.
        const double reach = length / steps + 1;
        bool blocked = false;
        for (int i = 0; i < steps && !blocked; ++i)
        {
            const double px = vx + stepX / 2 + i * stepX;
            const double py = vy + stepY / 2 + i * stepY;
            m_realTree->ForEachOverRectangle(px - reach, py - reach, px + reach, py + reach, [&](TElement* found) {
                auto* edge = static_cast<TEdge3DElement*>(found);
                // Edges that meet the segment at its own vertex are no obstacle. The test is by
                // vertex address, so an edge from another vertex at the same coordinates is still
                // checked for crossing.
                if (edge->HasVertex(&v) || edge->HasVertex(&w))
                    return true;
                TPoint3DElement* a = edge->Vertex(0);
                TPoint3DElement* b = edge->Vertex(1);
                // The walk has to end at the first crossing: the next edge would overwrite
                // `blocked`. The outer loop stops on the same flag.
                blocked = ProtnutyUsecky(vx, vy, wx, wy, a->GetMinX(), a->GetMinY(), b->GetMinX(), b->GetMinY());
                return !blocked;
            });
        }
        return !blocked;
    }

    // Accepts greedily in sorted order, each accepted edge at once becoming an obstacle for those
    // after it. On return the set is empty, every edge having been either moved to m_real or
    // freed.
    void Select(TRectEntity& set)
    {
        auto sort = kernel::MakeElement<TSortEdges3D>();
        sort->SetDown(true);
        sort->SetInput(&set);
        sort->DoIt();
        // Running from the last index down means that taking an element out never shifts those
        // still to be visited. It also means the sort's last element has the first choice.
        for (int i = set.GetLastIndex(); i >= 0; --i)
        {
            auto* edge = static_cast<TEdge3DElement*>(set.Get(i));
            if (CrossesNothing(*edge->Vertex(0), *edge->Vertex(1)))
            {
                m_real->AddElement(edge);
                m_realTree->Extend(edge);
                set.RemoveElementIndex(i);
            }
            else
                set.FreeElementIndex(i);
        }
    }

    // Half the side of the square in which a vertex looks for neighbours.
    double m_tolerance;
    // Bounds the step of the crossing test, and twice its value is the limit for linking two line
    // ends of equal height. It is a divisor, so it must be above zero.
    double m_edgeTolerance;
    kernel::ElementPtr<TRectEntity> m_vertexes, m_edges, m_sameOrigin, m_real;
    kernel::ElementPtr<TRectEntityQTree> m_realTree;
};

// Reads the tool's result into the same plain form as the reference, keeping the order of
// acceptance. Call it after DoIt; without real edges the list stays empty.
ReferenceNetwork NetworkOf(const TCreate_TIN& tool)
{
    ReferenceNetwork network;
    network.candidates = tool.GetNEdges();
    network.sameOriginCandidates = tool.GetNSOEdges();
    const TRectEntity* real = tool.RealEdges();
    for (int i = 0; real && i < real->ElementsCount(); ++i)
    {
        auto* edge = static_cast<TEdge3DElement*>(real->Get(i));
        network.edges.push_back({edge->Vertex(0)->GetMinX(), edge->Vertex(0)->GetMinY(), edge->Vertex(1)->GetMinX(),
                                 edge->Vertex(1)->GetMinY(), edge->GetSO()});
    }
    return network;
}

} // namespace

TEST(ContourNetwork, GdalContoursOfAHillGiveANetworkThatGeosNodesWithoutANewVertex)
{
    CheckEnvironment environment;
    testsupport::TempFolder folder;
    // Some 10,000 vertices: contours every 3 m of a hill two kilometres across.
    const std::vector<ContourLine> contours = HillContours(folder, 2000, 20, 3);
    auto lines = Layer("Vrstevnice");
    std::set<Segment> contourSegments;
    std::size_t vertices = 0;
    for (const ContourLine& contour : contours)
    {
        Object(Line(contour.points), {{"VYSKA", contour.height}}, lines.get());
        vertices += contour.points.size();
        for (std::size_t k = 1; k < contour.points.size(); ++k)
            contourSegments.insert(Normalised(contour.points[k - 1], contour.points[k]));
    }
    // Stops here if the external tools gave nothing, since the later checks would say little about
    // a nearly empty layer.
    ASSERT_GT(vertices, 8000u) << "gdal_contour drew too little to test on";

    auto tool = kernel::MakeElement<TCreate_TIN>();
    tool->SetLines(lines.get());
    tool->SetZ_LIN("VYSKA");
    tool->SetTolerance(60);
    tool->SetEdgeTolerance(20);
    tool->DoIt();
    ASSERT_EQ(tool->GetError(), 0);

    std::set<Segment> edges;
    std::set<Vertex> ends;
    const TRectEntity* real = tool->RealEdges();
    ASSERT_NE(real, nullptr);
    for (int i = 0; i < real->ElementsCount(); ++i)
    {
        auto* edge = dynamic_cast<TEdge3DElement*>(real->Get(i));
        ASSERT_NE(edge, nullptr);
        const Vertex a{edge->Vertex(0)->GetMinX(), edge->Vertex(0)->GetMinY()};
        const Vertex b{edge->Vertex(1)->GetMinX(), edge->Vertex(1)->GetMinY()};
        edges.insert(Normalised(a, b));
        ends.insert(a);
        ends.insert(b);
    }
    // The set folds repeated edges together whichever way they run, so it comes out smaller than
    // the tool's count if one was accepted twice.
    EXPECT_EQ(static_cast<std::size_t>(tool->GetNRealEdges()), edges.size()) << "an edge accepted twice";
    int missing = 0;
    for (const Segment& segment : contourSegments)
        missing += edges.contains(segment) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "contour segments left out of the network";
    // The contours are joined across and along: many more edges than the contours have segments.
    EXPECT_GT(2 * edges.size(), 3 * contourSegments.size());

    // GEOS nodes the whole network: a crossing of two edges would be a vertex neither has.
    Geos geos;
    // The collection takes over the line strings, so destroying `all` later frees them too; the
    // vector only lends its array of pointers.
    std::vector<GEOSGeometry*> strings;
    for (const auto& [a, b] : edges)
        strings.push_back(geos.LineString({a, b}));
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos.handle, GEOS_MULTILINESTRING, strings.data(),
                                                    static_cast<unsigned>(strings.size()));
    GEOSGeometry* noded = GEOSNode_r(geos.handle, all);
    ASSERT_NE(noded, nullptr);
    std::set<Vertex> nodedVertices;
    for (int i = 0; i < GEOSGetNumGeometries_r(geos.handle, noded); ++i)
    {
        // The part and its coordinate sequence still belong to `noded`, so they are read before it
        // is destroyed and are not freed here.
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.handle, GEOSGetGeometryN_r(geos.handle, noded, i));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(geos.handle, sequence, &size);
        for (unsigned k = 0; k < size; ++k)
        {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(geos.handle, sequence, k, &x, &y);
            nodedVertices.insert({x, y});
        }
    }
    // Edges (0,0)-(10,10) and (0,10)-(10,0) have four ends, but noding adds (5,5) and makes five
    // vertices. Edges that only meet at their ends add none.
    EXPECT_EQ(nodedVertices.size(), ends.size()) << "noding added vertices where edges cross";
    GEOSGeom_destroy_r(geos.handle, noded);
    GEOSGeom_destroy_r(geos.handle, all);
}

TEST(ContourNetwork, PlainCandidatesGiveTheEdgesOfTheElementPerCandidateRoadInItsOrder)
{
    CheckEnvironment environment;
    struct Spot
    {
        double x, y;
        std::string height;
    };
    struct Case
    {
        std::string name;
        std::vector<ContourLine> contours;
        std::vector<Spot> spots;
        double tolerance, edgeTolerance;
    };
    std::vector<Case> cases = {
        {"collinear vertices",
         {{{{0, 0}, {10, 0}, {20, 0}}, "10"}, {{{30, 0}, {40, 0}}, "20"}, {{{0, 10}, {10, 10}, {20, 10}}, "11"}},
         {{5, 0, "15"}, {50, 0, "12"}, {25, 5, "13"}, {-5, -5, "14"}, {35, 15, "16"}},
         30,
         5},
        {"duplicate points, a line of one point twice and a closed contour",
         {{{{0, 0}, {10, 0}, {10, 0}, {20, 5}}, "10"},
          {{{0, 20}, {10, 20}, {20, 20}}, "20"},
          {{{30, 30}, {30, 30}}, "14"},
          {{{40, 0}, {50, 0}, {50, 10}, {40, 0}}, "30"}},
         {{10, 0, "15"}, {5, 10, "12"}, {5, 10, "13"}, {30, 30, "14"}, {45, 5, "25"}},
         40,
         5},
    };
    // Equal lengths everywhere: spot heights on a square lattice with a contour across it.
    Case lattice{"a lattice of equal edges", {{{{0, 15}, {50, 35}}, "40"}}, {}, 25, 5};
    // Heights run 30, 40, 50 by (i + j) % 3, so side neighbours always differ while (1,2) and
    // (2,1) are both 30. Ordinary and flat candidates of equal length thus both occur.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            lattice.spots.push_back({10.0 * i, 10.0 * j, std::to_string(30 + (i + j) % 3 * 10)});
    cases.push_back(lattice);
    // Whole-number coordinates: repeated points, collinear triples and ties by the hundred.
    Case scattered{"scattered whole-number points", {}, {}, 15, 4};
    // The fixed seed repeats the same layout on every run. Only three heights are drawn, which
    // makes flat pairs common.
    std::mt19937 random(144);
    std::uniform_int_distribution<int> at(0, 60), height(10, 12);
    for (int k = 0; k < 150; ++k)
        scattered.spots.push_back({double(at(random)), double(at(random)), std::to_string(height(random))});
    for (int c = 0; c < 3; ++c)
    {
        ContourLine contour{{}, std::to_string(height(random))};
        for (int k = 0; k < 6; ++k)
            contour.points.emplace_back(at(random), at(random));
        scattered.contours.push_back(contour);
    }
    cases.push_back(scattered);
    testsupport::TempFolder folder;
    cases.push_back({"gdal contours of a small hill", HillContours(folder, 600, 20, 4), {}, 60, 20});
    // The same hill where S-JTSK puts the country: coordinates of a million metres leave fewer digits to the
    // crossing tests, where rounding decides near-touching edges.
    Case national = cases.back();
    national.name = "the small hill at national grid coordinates";
    // Only the position moves; shape and heights stay. Near a million, neighbouring doubles lie
    // about 1e-10 apart, against about 1e-13 near 600.
    for (ContourLine& contour : national.contours)
        for (auto& [x, y] : contour.points)
        {
            x -= 745318.37;
            y -= 1043207.81;
        }
    cases.push_back(national);

    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto lines = Layer("Vrstevnice");
        auto points = Layer("Koty");
        for (const ContourLine& contour : test.contours)
            Object(Line(contour.points), {{"VYSKA", contour.height}}, lines.get());
        for (const Spot& spot : test.spots)
            Object(Point(spot.x, spot.y), {{"KOTA", spot.height}}, points.get());
        ASSERT_GT(lines->ElementsCount(), 0);

        auto tool = kernel::MakeElement<TCreate_TIN>();
        tool->SetLines(lines.get());
        tool->SetPoints(points.get());
        tool->SetZ_LIN("VYSKA");
        tool->SetZ_PNT("KOTA");
        tool->SetTolerance(test.tolerance);
        tool->SetEdgeTolerance(test.edgeTolerance);
        tool->DoIt();
        ASSERT_EQ(tool->GetError(), 0);
        const ReferenceNetwork ours = NetworkOf(*tool);
        // Build returns plain coordinates by value, so the result outlives the temporary network
        // and its elements.
        const ReferenceNetwork reference =
            ElementPerCandidateNetwork(test.tolerance, test.edgeTolerance).Build(*lines, points.get());

        EXPECT_GT(reference.edges.size(), test.contours.size()) << "a case that joins nothing shows nothing";
        EXPECT_EQ(ours.candidates, reference.candidates);
        EXPECT_EQ(ours.sameOriginCandidates, reference.sameOriginCandidates);
        // The sizes must agree before std::mismatch runs, because it reads the second list to the
        // length of the first.
        ASSERT_EQ(ours.edges.size(), reference.edges.size());
        const auto differ = std::mismatch(ours.edges.begin(), ours.edges.end(), reference.edges.begin());
        // The message is evaluated only when the check fails, so the iterators are not
        // dereferenced at the end of the lists when everything agrees.
        EXPECT_TRUE(differ.first == ours.edges.end())
            << "edge " << (differ.first - ours.edges.begin()) << " of " << ours.edges.size() << " differs: ("
            << differ.first->x1 << " " << differ.first->y1 << ", " << differ.first->x2 << " " << differ.first->y2
            << ") against (" << differ.second->x1 << " " << differ.second->y1 << ", " << differ.second->x2 << " "
            << differ.second->y2 << ")";
    }
}
