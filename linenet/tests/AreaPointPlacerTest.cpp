#include "NetworkFixtures.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "linenet/TAnalArea.h"
#include "linenet/TAnalDevice.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TPolygonList.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using fixtures::Coords;

static bool operator==(const TScanEdge& a, const TScanEdge& b)
{
    return a.top == b.top && a.x == b.x && a.rows == b.rows && a.dxdy == b.dxdy;
}

void PrintTo(const TScanEdge& e, std::ostream* os)
{
    *os << '{' << e.top << ", " << e.x << ", " << e.rows << ", " << e.dxdy << '}';
}

namespace {

/// A plain area with the ring's vertices and its extent.
kernel::ElementPtr<TAreaElement> Area(const Coords& ring)
{
    auto area = kernel::MakeElement<TAreaElement>();
    for (const TDoubleCoord& p : ring)
        area->AddXY(p.X, p.Y);
    area->RecalculateRect();
    return area;
}

/// A hole of an area, held by it.
void AddHole(TAreaElement& area, const Coords& ring)
{
    area.AddHole(Area(ring).release());
}

/// A polygon list of pixel rings.
kernel::ElementPtr<TPolygonList> Rings(const std::vector<std::vector<TPoint>>& rings)
{
    auto list = kernel::MakeElement<TPolygonList>();
    for (const auto& ring : rings)
    {
        std::unique_ptr<TPoint[]> buffer(new TPoint[ring.size()]);
        std::copy(ring.begin(), ring.end(), buffer.get());
        auto* polygon = kernel::NewElement<TIntegerPolygon>();
        polygon->SetPoints(std::move(buffer), ring.size() * sizeof(TPoint), static_cast<std::int32_t>(ring.size()));
        list->AddElement(polygon);
    }
    return list;
}

/// Places the area's label with a fresh placer; answers the page size that succeeded (the last one tried).
std::int32_t Place(TAreaElement& area)
{
    auto placer = kernel::MakeElement<TAreaPointPlacer>();
    placer->SetInput(&area);
    placer->DoIt();
    EXPECT_EQ(placer->GetOutput(), &area);
    return placer->GetDevice()->GetPageSize();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TAnalArea

TEST(TAnalArea, EdgeRowsShortenAtThroughVerticesAndKeepTopsAndBottoms)
{
    // B = (10, 10) is passed upward (rows 0 → 10 → 20): the edge A–B gives up row 10. C = (20, 20) is a top and D
    // = (40, 0) a bottom next to the horizontal edge D–A: both keep their rows. The horizontal edge makes no record.
    auto list = Rings({{{0, 0}, {10, 10}, {20, 20}, {40, 0}}});
    auto anal = kernel::MakeElement<TAnalArea>();
    std::int32_t count = 0, minY = 0;
    anal->UvodniZpracovaniPolyHranice(*list, count, minY);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(minY, 0);
    // Sorted by descending top; the two records of top 20 in ring order.
    EXPECT_EQ(anal->GetEdge(1), (TScanEdge{20, 20000, 11, 1000}));  // B–C, at C
    EXPECT_EQ(anal->GetEdge(2), (TScanEdge{20, 20000, 21, -1000})); // C–D, at C
    EXPECT_EQ(anal->GetEdge(3), (TScanEdge{9, 9000, 10, 1000}));    // A–B shortened: at row 9, x 9
}

TEST(TAnalArea, EdgeRowsRoundHalvesToEven)
{
    // The edge (0, 0) → (11, 16) goes on upward to (20, 30): s = 0.6875 (exact in a float), shortened to row 15
    // at x = 10.3125. Both × 1000 end in a half: 10312.5 → 10312 and 687.5 → 688.
    auto list = Rings({{{0, 0}, {11, 16}, {20, 30}, {30, 0}}});
    auto anal = kernel::MakeElement<TAnalArea>();
    std::int32_t count = 0, minY = 0;
    anal->UvodniZpracovaniPolyHranice(*list, count, minY);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(anal->GetEdge(3), (TScanEdge{15, 10312, 16, 688}));
}

TEST(TAnalArea, EdgesOfEqualTopsKeepTheirRingOrderInShortAndLongTables)
{
    // A comb of teeth rising from row 10 to row 100 and falling back: every tooth gives an edge up and an edge down
    // whose top is row 100 at the tooth's x. The table lists them first, tooth by tooth, up before down, as the
    // ring meets them; the rest follow by descending top. Three teeth make a short table, forty a long one.
    for (const int teeth : {3, 40})
    {
        SCOPED_TRACE(teeth);
        std::vector<TPoint> ring{{0, 0}};
        for (int t = 0; t < teeth; ++t)
        {
            ring.push_back({10 * t, 10});
            ring.push_back({10 * t + 5, 100});
        }
        ring.push_back({10 * teeth, 10});
        ring.push_back({10 * teeth, 0});
        auto list = Rings({ring});
        auto anal = kernel::MakeElement<TAnalArea>();
        std::int32_t count = 0, minY = 0;
        anal->UvodniZpracovaniPolyHranice(*list, count, minY);
        ASSERT_EQ(count, 2 * teeth + 2);
        for (int i = 1; i <= 2 * teeth; ++i)
        {
            const TScanEdge& edge = anal->GetEdge(i);
            EXPECT_EQ(edge.top, 100) << i;
            EXPECT_EQ(edge.x, (10 * ((i - 1) / 2) + 5) * 1000) << i;
            EXPECT_EQ(edge.dxdy > 0, i % 2 == 1) << i;
        }
        for (int i = 2; i <= count; ++i)
            EXPECT_GE(anal->GetEdge(i - 1).top, anal->GetEdge(i).top) << i;
    }
}

TEST(TAnalArea, FindCentroidTakesTheMiddleOfTheWidestSpanHalfwayUp)
{
    struct Row
    {
        const char* name;
        std::vector<std::vector<TPoint>> rings;
        TPoint expected;
    };
    const Row rows[] = {
        {"square", {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}, {50, 50}},
        // Two arms at row 50: 0–30 and 60–100; the wider right arm wins.
        {"u_shape", {{{0, 0}, {0, 100}, {30, 100}, {30, 20}, {60, 20}, {60, 100}, {100, 100}, {100, 0}}}, {80, 50}},
        // The hole splits row 50 into 0–30 and 50–100.
        {"hole", {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{30, 40}, {30, 60}, {50, 60}, {50, 40}}}, {75, 50}},
        {"no_edges", {{{5, 7}, {9, 7}, {2, 7}}}, {0, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto list = Rings(row.rings);
        auto anal = kernel::MakeElement<TAnalArea>();
        TPoint p{-1, -1};
        anal->FindCentroid(*list, p);
        EXPECT_EQ(p.X, row.expected.X);
        EXPECT_EQ(p.Y, row.expected.Y);
        EXPECT_EQ(anal->GetEdgeTableSize(), 0); // released
    }
}

namespace {

/// The label raster point as the scan goes, one row at a time with the three scan-line operations of the hatch.
TPoint RowByRowCentroid(const TPolygonList& list)
{
    auto anal = kernel::MakeElement<TAnalArea>();
    std::int32_t count = 0, minY = 0;
    anal->UvodniZpracovaniPolyHranice(list, count, minY);
    if (count == 0)
        return {};
    std::int32_t first = 1, last = 1, y = anal->GetEdge(1).top;
    const std::int32_t mid = minY + (y - minY) / 2;
    for (; y > mid; --y)
    {
        anal->AktualizujSeznamHran(count, y, first, last);
        anal->UpravSeznamHran(first, last);
    }
    anal->AktualizujSeznamHran(count, y, first, last);
    std::int32_t crossings = 0;
    anal->NalezniPrusecikyY(y, crossings, first, last);
    std::vector<std::int32_t> xs;
    for (std::int32_t i = first; i <= last; ++i)
        if (anal->GetEdge(i).rows != 0)
            xs.push_back(anal->GetEdge(i).x / 1000);
    std::int32_t best = 0, in = 0, out = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
        if (xs[i + 1] - xs[i] > best)
        {
            best = xs[i + 1] - xs[i];
            in = xs[i];
            out = xs[i + 1];
        }
    return {in + (out - in) / 2, y};
}

} // namespace

TEST(TAnalArea, FindCentroidGivesTheRowByRowScanOnRandomRings)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(0, 499), size(3, 60);
    for (int round = 0; round < 300; ++round)
    {
        std::vector<std::vector<TPoint>> rings(1 + round % 3);
        for (auto& ring : rings)
            for (int i = size(random); i > 0; --i)
                ring.push_back({coordinate(random), coordinate(random)});
        auto list = Rings(rings);
        auto anal = kernel::MakeElement<TAnalArea>();
        TPoint p;
        anal->FindCentroid(*list, p);
        const TPoint expected = RowByRowCentroid(*list);
        ASSERT_EQ(p.X, expected.X) << round;
        ASSERT_EQ(p.Y, expected.Y) << round;
    }
}

TEST(TAnalArea, MoreThanAHundredThousandPointsRaise)
{
    std::vector<TPoint> ring;
    for (int i = 0; i <= TPlosnaZnacka::kMaxEdges; ++i)
        ring.push_back({i % 1000, i / 1000});
    auto list = Rings({ring});
    auto anal = kernel::MakeElement<TAnalArea>();
    TPoint p;
    EXPECT_THROW(anal->FindCentroid(*list, p), std::length_error);
}

// ---------------------------------------------------------------------------------------------------------------
// TAnalDevice

TEST(TAnalDevice, SetsUpASquarePageOfAtLeastFiveHundredPixelsAt200Dpi)
{
    fixtures::Layer layer; // the packages
    auto device = kernel::MakeElement<TAnalDevice>();
    device->Set_PageSize(120);
    device->SetupPage(nullptr);
    const T_Page& page = *device->GetPage();
    EXPECT_EQ(device->GetPageSize(), 500);
    EXPECT_EQ(page.GetClipRegion().Right, 500);
    EXPECT_EQ(page.GetClipRegion().Bottom, 500);
    EXPECT_EQ(page.GetWidth(), 500);
    EXPECT_DOUBLE_EQ(page.GetHRes(), 200 * 1000 / 25.4);
    EXPECT_DOUBLE_EQ(page.GetVRes(), 200 * 1000 / 25.4);
    EXPECT_EQ(device->GetCanvas(), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// TAreaPointPlacer

TEST(TAreaPointPlacer, PlacesConvexAreasOnTheSmallestPage)
{
    fixtures::Layer layer;
    auto area = Area({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    EXPECT_EQ(Place(*area), 500);
    EXPECT_NEAR(area->GetRefX(), 50, 0.2);
    EXPECT_NEAR(area->GetRefY(), 50, 0.2);
    // The extent stays where it was.
    EXPECT_EQ(area->GetMinX(), 0);
    EXPECT_EQ(area->GetMaxY(), 100);
}

TEST(TAreaPointPlacer, PutsTheLabelIntoTheWiderArmOrBesideTheHole)
{
    struct Row
    {
        const char* name;
        Coords outer;
        Coords hole;
        double x;
    };
    const Row rows[] = {
        {"u_open_to_the_top",
         {{0, 0}, {0, 100}, {30, 100}, {30, 20}, {60, 20}, {60, 100}, {100, 100}, {100, 0}},
         {},
         80},
        {"hole_at_the_centre", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{30, 40}, {30, 60}, {50, 60}, {50, 40}}, 75},
    };
    fixtures::Layer layer;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto area = Area(row.outer);
        if (!row.hole.empty())
            AddHole(*area, row.hole);
        EXPECT_EQ(Place(*area), 500);
        EXPECT_NEAR(area->GetRefX(), row.x, 0.3);
        EXPECT_NEAR(area->GetRefY(), 50, 0.3);
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    }
}

TEST(TAreaPointPlacer, ASliverMissedByTheCoarsePagesIsPlacedOnTheFiveThousandPixelPage)
{
    fixtures::Layer layer;
    // 1000 m long and 0.5 m thick at its middle: a pixel of the 500 page is 2 m, of the 1000 page 1 m, so the
    // middle row falls on the ring's edge or outside; the 5000 page has 0.2 m pixels.
    auto area = Area({{0, 0}, {500, 0.5}, {1000, 0}, {500, -0.5}});
    testsupport::ScopedRecordingMainTool mainTool;
    EXPECT_EQ(Place(*area), 5000);
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    mainTool.Pump();
    EXPECT_TRUE(mainTool->Protocol().empty());
}

TEST(TAreaPointPlacer, FallsBackToTheRayWhenEveryPageFails)
{
    fixtures::Layer layer;
    // 0.002 m thick: one row even on the 10000 page (0.1 m pixels), so the ray across the ring places it.
    auto area = Area({{0, 0}, {0, 0.002}, {1000, 0.002}, {1000, 0}});
    testsupport::ScopedRecordingMainTool mainTool;
    EXPECT_EQ(Place(*area), 10000);
    EXPECT_DOUBLE_EQ(area->GetRefX(), 500);
    EXPECT_NEAR(area->GetRefY(), 0.001, 1e-9);
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    mainTool.Pump();
    EXPECT_TRUE(mainTool->Protocol().empty());
}

TEST(TAreaPointPlacer, AnAreaWithoutVerticesEndsAtTheCentreOfItsExtent)
{
    fixtures::Layer layer;
    auto area = kernel::MakeElement<TAreaElement>();
    area->SetByDoubleRect({10, 20, 30, 60});
    Place(*area);
    EXPECT_DOUBLE_EQ(area->GetRefX(), 20);
    EXPECT_DOUBLE_EQ(area->GetRefY(), 40);
}

TEST(TAreaPointPlacer, PlacesPiecedAreasThroughTheirPlainRing)
{
    fixtures::Layer layer;
    // An L of two pieces; its extent centre (50, 50) lies outside it.
    TPolyLineElement* a = layer.Line({{0, 0}, {0, 100}, {20, 100}, {20, 20}});
    TPolyLineElement* b = layer.Line({{100, 0}, {100, 20}, {20, 20}});
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    area->AddPolyLine(a, true);
    area->AddPolyLine(b, false);
    area->AddPolyLine(layer.Line({{100, 0}, {0, 0}}), true);
    EXPECT_EQ(Place(*area), 500);
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    EXPECT_NEAR(area->GetRefY(), 50, 0.3);
    EXPECT_NEAR(area->GetRefX(), 10, 0.3);
    EXPECT_EQ(area->ElementsCount(), 3); // the plain copy was the placer's own
}

// ---------------------------------------------------------------------------------------------------------------
// TMultiAreaPointPlacer

TEST(TMultiAreaPointPlacer, PlacesAndCountsTheSimpleAreasAndThePartsOfMultiAreas)
{
    fixtures::Layer layer;
    auto root = kernel::MakeElement<TEntity>();
    TAreaElement* a = Area({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).release();
    TAreaElement* b = Area({{20, 0}, {20, 10}, {30, 10}, {30, 0}}).release();
    root->AddElement(a);
    root->AddElement(b);
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    multi->AddAndUpdateRect(Area({{40, 0}, {40, 10}, {50, 10}, {50, 0}}).release());
    multi->AddAndUpdateRect(Area({{60, 0}, {60, 10}, {70, 10}, {70, 0}}).release());
    root->AddElement(multi);
    TPolyLineElement* line = layer.Line({{0, 50}, {10, 60}});
    root->AddElement(line);

    auto placer = kernel::MakeElement<TMultiAreaPointPlacer>();
    placer->SetInput(root.get());
    placer->DoIt();
    EXPECT_EQ(placer->GetProcessAreaCount(), 4);
    for (TAreaElement* area : {a, b, multi->GetAreaElement(0), multi->GetAreaElement(1)})
        EXPECT_NEAR(area->GetRelRefX(), 0.5, 0.05);
    // The multi-area and the line keep their own reference points.
    EXPECT_EQ(multi->GetRelRefX(), 0);
    EXPECT_EQ(line->GetRelRefY(), 0);
    EXPECT_EQ(placer->ElementsCount(), 0); // the placer went with the run
}

TEST(TMultiAreaPointPlacer, DoesNothingWithoutAnEntity)
{
    fixtures::Layer layer;
    auto placer = kernel::MakeElement<TMultiAreaPointPlacer>();
    placer->SetProcessAreaCount(7);
    auto vertex = kernel::MakeElement<T2DCoordinate>(1.0, 2.0);
    placer->SetInput(vertex.get());
    placer->DoIt();
    EXPECT_EQ(placer->GetProcessAreaCount(), 7);
}
