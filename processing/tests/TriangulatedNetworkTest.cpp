/*
 * Runs TCreate_TIN on small layers of contours and spot heights and checks its error codes,
 * counters and accepted edges. A test fills the layers, sets up a tool, mostly through Tin, calls
 * DoIt and then reads the results. EdgesOf turns the accepted edges into sets of segments with
 * ordered ends, which can be searched for an expected edge. The last test uses GEOS to check on a
 * larger net that no two edges cross.
 */
#include "processing/TriangulatedNetwork.h"
#include "processing/tests/CheckFixtures.h"
#include "processing/tests/GeosContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

using namespace check_fixtures;

namespace {

using Segment = std::pair<std::pair<double, double>, std::pair<double, double>>;

/// The segment with its ends in a fixed order, so an edge compares equal whichever way it was joined.
Segment Normalised(double x1, double y1, double x2, double y2)
{
    // Pairs compare by x and then by y, so (10,0)-(0,0) and (0,0)-(10,0) both become
    // {(0,0),(10,0)}. The doubles are compared exactly, so an expected segment needs the very
    // coordinates of its vertices.
    std::pair<double, double> a{x1, y1}, b{x2, y2};
    return a < b ? Segment{a, b} : Segment{b, a};
}

// sameOrigin is a subset of edges. Being sets, they merge an edge accepted twice, so duplicates
// show only by comparing the size with GetNRealEdges.
struct Network
{
    std::set<Segment> edges;
    std::set<Segment> sameOrigin;
};

Network EdgesOf(const TCreate_TIN& tool)
{
    Network network;
    const TRectEntity* real = tool.RealEdges();
    // RealEdges is null after a refused run; the condition then gives an empty network.
    for (int i = 0; real && i < real->ElementsCount(); ++i)
    {
        auto* edge = dynamic_cast<TEdge3DElement*>(real->Get(i));
        EXPECT_NE(edge, nullptr);
        const Segment segment = Normalised(edge->Vertex(0)->GetMinX(), edge->Vertex(0)->GetMinY(),
                                           edge->Vertex(1)->GetMinX(), edge->Vertex(1)->GetMinY());
        network.edges.insert(segment);
        if (edge->GetSO())
            network.sameOrigin.insert(segment);
    }
    return network;
}

/// A contour (a line object with its height in "VYSKA") filed into the layer.
TGeometryElement* Contour(TEntity& layer, const Points& points, const std::string& height)
{
    return Object(Line(points), {{"VYSKA", height}}, &layer);
}

TGeometryElement* SpotHeight(TEntity& layer, double x, double y, const std::string& height)
{
    return Object(Point(x, y), {{"KOTA", height}}, &layer);
}

// Returns the tool set up but not yet run, so a test can still set options such as the rectangle
// filter before DoIt. Tolerances left at 0 make the run use the tool's defaults.
kernel::ElementPtr<TCreate_TIN> Tin(TEntity& lines, TEntity* points = nullptr, double tolerance = 0,
                                    double edgeTolerance = 0)
{
    auto tool = kernel::MakeElement<TCreate_TIN>();
    tool->SetLines(&lines);
    tool->SetPoints(points);
    tool->SetZ_LIN("VYSKA");
    tool->SetZ_PNT("KOTA");
    tool->SetTolerance(tolerance);
    tool->SetEdgeTolerance(edgeTolerance);
    return tool;
}

} // namespace

TEST(TCreate_TIN, AClosedContourGivesOneVertexLessAndAClosingEdge)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    Contour(*lines, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, "100");
    auto tool = Tin(*lines);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    // Five points go in, but the last repeats the first and adds no vertex.
    EXPECT_EQ(tool->GetNVertexes(), 4);
    EXPECT_EQ(tool->GetNEdges(), 0);
    EXPECT_EQ(tool->GetNSOEdges(), 2) << "the two diagonals, both at the contour's height";
    const Network network = EdgesOf(*tool);
    EXPECT_TRUE(network.edges.contains(Normalised(10, 0, 0, 0))) << "the closing edge";
    EXPECT_EQ(network.edges.size(), 5u) << "four sides and one of the two crossing diagonals";
    EXPECT_EQ(network.sameOrigin.size(), 1u);
    EXPECT_EQ(tool->GetNRealEdges(), 5);
}

TEST(TCreate_TIN, TheRectangleFilterBreaksAContourIntoSeparateChains)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    Contour(*lines, {{0, 0}, {10, 0}, {20, 50}, {30, 0}, {40, 0}}, "200");
    auto tool = Tin(*lines);
    // The filter keeps y from -5 to 5, so only the middle point (20,50) drops out. The ends at x =
    // 0 and x = 40 lie on the rectangle's border and still count, which makes four vertices.
    tool->SetUseRectFilter(true);
    tool->SetFilterMinX(0);
    tool->SetFilterMinY(-5);
    tool->SetFilterMaxX(40);
    tool->SetFilterMaxY(5);
    tool->DoIt();
    EXPECT_EQ(tool->GetNVertexes(), 4);
    const Network network = EdgesOf(*tool);
    EXPECT_TRUE(network.edges.contains(Normalised(0, 0, 10, 0)));
    EXPECT_TRUE(network.edges.contains(Normalised(30, 0, 40, 0)));
    // The gap may close later by a same-origin edge of the search, never by a contour segment.
    EXPECT_TRUE(network.sameOrigin.contains(Normalised(10, 0, 30, 0)));
    EXPECT_FALSE(network.sameOrigin.contains(Normalised(0, 0, 10, 0)));
}

TEST(TCreate_TIN, InputErrorsAndHeightsBelowMinZ)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    auto points = Layer("Koty");
    auto empty = Layer("Prázdná");
    Contour(*lines, {{0, 0}, {10, 0}}, "1,5");  // a comma is a decimal point too
    Contour(*lines, {{0, 5}, {10, 5}}, "0.5");  // below the default MinZ of 1
    Contour(*lines, {{0, 9}, {10, 9}}, "nic");  // no number reads as 0
    SpotHeight(*points, 5, 20, "300");
    struct Case
    {
        TEntity* lines;
        TEntity* points;
        std::string zLine;
        std::string zPoint;
        int error;
        int vertexes;
    };
    // An empty line layer is refused like a null one. The height attribute of the points is
    // required only when there are points: an empty layer passes without it. Of the three contours
    // only the one at 1.5 reaches MinZ and gives 2 vertices; the spot height makes 3.
    const Case cases[] = {
        {nullptr, nullptr, "VYSKA", "KOTA", 1, 0}, {empty.get(), nullptr, "VYSKA", "KOTA", 1, 0},
        {lines.get(), nullptr, "", "KOTA", 2, 0},  {lines.get(), points.get(), "VYSKA", "", 3, 0},
        {lines.get(), empty.get(), "VYSKA", "", 0, 2}, {lines.get(), points.get(), "VYSKA", "KOTA", 0, 3},
    };
    for (const Case& c : cases)
    {
        // Set up by hand, since Tin takes the line layer by reference and one case needs null.
        auto tool = kernel::MakeElement<TCreate_TIN>();
        tool->SetLines(c.lines);
        tool->SetPoints(c.points);
        tool->SetZ_LIN(c.zLine);
        tool->SetZ_PNT(c.zPoint);
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), c.error);
        EXPECT_EQ(tool->GetNVertexes(), c.vertexes);
        EXPECT_EQ(tool->RealEdges() == nullptr, c.error != 0) << "a refused run changes nothing";
    }
}

TEST(TCreate_TIN, DefaultsAreWrittenBackAndSmallValuesMeanThem)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    Contour(*lines, {{0, 0}, {10, 0}}, "100");
    // 5 and 0.5 are too small to be used; the run replaces them with 1000 and 100, which the
    // getters then return.
    auto tool = Tin(*lines, nullptr, 5, 0.5);
    tool->DoIt();
    EXPECT_EQ(tool->GetTolerance(), 1000);
    EXPECT_EQ(tool->GetEdgeTolerance(), 100);
    EXPECT_EQ(tool->GetMinZ(), 1.0);
    EXPECT_EQ(tool->GetComment(), "TCreate_TIN");
}

TEST(TCreate_TIN, LineEndsCloseTogetherAreJoinedByOrdinaryEdges)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    Contour(*lines, {{0, 0}, {0, 50}}, "100");
    Contour(*lines, {{5, 0}, {5, 50}}, "100");
    // Twice the edge tolerance is 20, so the ends 5 apart qualify. The diagonals are about 50.2
    // long and stay within the tolerance of 100.
    auto tool = Tin(*lines, nullptr, 100, 10);
    tool->DoIt();
    EXPECT_EQ(tool->GetNEdges(), 2) << "the two pairs of ends 5 apart, closer than twice the edge tolerance";
    EXPECT_EQ(tool->GetNSOEdges(), 2) << "the diagonals";
    const Network network = EdgesOf(*tool);
    EXPECT_TRUE(network.edges.contains(Normalised(0, 0, 5, 0)));
    EXPECT_FALSE(network.sameOrigin.contains(Normalised(0, 0, 5, 0)));
    EXPECT_EQ(network.edges.size(), 5u);
}

TEST(TCreate_TIN, OfTwoCrossingCandidatesTheShorterWinsAndContoursAreNeverCrossed)
{
    CheckEnvironment environment;
    auto lines = Layer("Vrstevnice");
    auto points = Layer("Koty");
    // A contour must exist even though this part is about spot heights, because an empty line
    // layer is refused.
    Contour(*lines, {{1000, 1000}, {1010, 1000}}, "10"); // far away: only its own segment
    SpotHeight(*points, 0, 0, "2");
    SpotHeight(*points, 10, 10, "3");
    SpotHeight(*points, 8, 2, "4");
    SpotHeight(*points, 2, 8, "5");
    // The diagonal from (8,2) to (2,8) is about 8.5 long, the one from (0,0) to (10,10) about
    // 14.1, so the first is expected to win.
    auto quad = Tin(*lines, points.get(), 10, 1);
    quad->DoIt();
    Network network = EdgesOf(*quad);
    EXPECT_TRUE(network.edges.contains(Normalised(8, 2, 2, 8)));
    EXPECT_FALSE(network.edges.contains(Normalised(0, 0, 10, 10)));
    // Edges that share a vertex with accepted ones are not blocked by them.
    for (const Segment& side : {Normalised(0, 0, 8, 2), Normalised(8, 2, 10, 10), Normalised(10, 10, 2, 8),
                               Normalised(2, 8, 0, 0)})
        EXPECT_TRUE(network.edges.contains(side));

    auto crossing = Layer("Vrstevnice");
    auto sides = Layer("Koty");
    // The contour runs along x = 5 between the two spot heights. Their direct edge would be 10
    // long, below the tolerance of 20, but it would cut the contour at (5,5), so it must be
    // missing.
    Contour(*crossing, {{5, -5}, {5, 15}}, "50");
    SpotHeight(*sides, 0, 5, "10");
    SpotHeight(*sides, 10, 5, "20");
    auto wall = Tin(*crossing, sides.get(), 20, 1);
    wall->DoIt();
    network = EdgesOf(*wall);
    EXPECT_FALSE(network.edges.contains(Normalised(0, 5, 10, 5)));
    EXPECT_TRUE(network.edges.contains(Normalised(0, 5, 5, -5)));
}

TEST(TCreate_TIN, TheEdgesOfASyntheticHillNeverCrossAndKeepEveryContourSegment)
{
    CheckEnvironment environment;
    Geos geos;
    auto lines = Layer("Vrstevnice");
    auto points = Layer("Koty");
    std::set<Segment> contourSegments;
    for (int ring = 1; ring <= 5; ++ring)
    {
        Points points;
        const int n = 8 + 4 * ring;
        // k runs up to n inclusive, and k % n gives the last point the angle of the first, so both
        // are identical and the ring closes.
        for (int k = 0; k <= n; ++k)
        {
            // Each ring turned by its own phase: no edge runs exactly through a vertex of another ring, where
            // whether two segments touch is a matter of rounding.
            const double angle = 2 * std::numbers::pi * (k % n) / n + 0.37 * ring;
            // The radius varies by a tenth: ring 1 lies between 18 and 22, ring 2 between 36 and
            // 44, so the rings never meet.
            const double radius = 20.0 * ring * (1 + 0.1 * std::sin(3 * angle));
            points.emplace_back(std::round(radius * std::cos(angle) * 1000) / 1000,
                                std::round(radius * std::sin(angle) * 1000) / 1000);
        }
        for (std::size_t k = 1; k < points.size(); ++k)
            contourSegments.insert(
                Normalised(points[k - 1].first, points[k - 1].second, points[k].first, points[k].second));
        Contour(*lines, points, std::to_string(600 - 100 * ring));
    }
    SpotHeight(*points, 0, 0, "560");
    auto tool = Tin(*lines, points.get(), 60, 5);
    tool->DoIt();
    ASSERT_EQ(tool->GetError(), 0);
    const Network network = EdgesOf(*tool);
    for (const Segment& segment : contourSegments)
        EXPECT_TRUE(network.edges.contains(segment));
    // The rings have 12, 16, 20, 24 and 28 segments, 100 together, so more than 200 edges are
    // expected.
    EXPECT_GT(network.edges.size(), contourSegments.size() * 2);
    EXPECT_EQ(tool->GetNRealEdges(), static_cast<int>(network.edges.size())) << "no edge accepted twice";

    // Noding all accepted edges together splits none of them: no two cross.
    std::vector<GEOSGeometry*> strings;
    for (const auto& [a, b] : network.edges)
        strings.push_back(geos.LineString({a, b}));
    // The collection takes ownership of the line strings, so only it and the noded result are
    // destroyed below.
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos.handle, GEOS_MULTILINESTRING, strings.data(),
                                                    static_cast<unsigned>(strings.size()));
    GEOSGeometry* noded = GEOSNode_r(geos.handle, all);
    ASSERT_NE(noded, nullptr);
    // Noding cuts lines where they cross, so a crossing would raise the count above the number of
    // edges.
    EXPECT_EQ(GEOSGetNumGeometries_r(geos.handle, noded), static_cast<int>(network.edges.size()));
    GEOSGeom_destroy_r(geos.handle, noded);
    GEOSGeom_destroy_r(geos.handle, all);
}
