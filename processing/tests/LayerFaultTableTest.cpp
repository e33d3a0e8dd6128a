// One clean stand network (border lines and the areas built from them) with one fault injected per row: each
// fault is found by the checks meant for it, and GEOS confirms the place where it has a predicate for it.

#include "processing/TAreaOverlayCheck.h"
#include "processing/TBorderChecks.h"
#include "processing/TLineApproachChecks.h"
#include "processing/TLineAreaChecks.h"
#include "processing/tests/StandNetworkFixture.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace check_fixtures;

namespace {

/// Runs every layer check over the network; the names of the checks that reported something.
std::set<std::string> ReportingChecks(StandNetwork& network)
{
    std::vector<kernel::ElementPtr<TCheckTool>> checks;
    auto add = [&](auto check, const char* name) {
        check->SetName(name);
        check->SetCreateErrorElements(true);
        check->SetFullCheck(true);
        checks.emplace_back(std::move(check));
        return static_cast<decltype(check.get())>(checks.back().get());
    };
    auto* linAre = add(kernel::MakeElement<TCheck_LIN_ARE>(), "LIN_ARE");
    linAre->SetLines(network.lines.get());
    linAre->SetAreas(network.areas.get());
    auto* exists = add(kernel::MakeElement<TCHeckAreaExists>(), "AreaExists");
    exists->SetLines(network.lines.get());
    exists->SetAreas(network.areas.get());
    for (TCheck_ARE_LIN_LostLines* border :
         {add(kernel::MakeElement<TCheck_ARE_LIN_LostLines>(), "LostLines"),
          static_cast<TCheck_ARE_LIN_LostLines*>(add(kernel::MakeElement<TCheck_ARE_LIN_SameAre>(), "SameAre")),
          static_cast<TCheck_ARE_LIN_LostLines*>(add(kernel::MakeElement<TCheck_ARE_LIN_TooManyAres>(), "TooManyAres"))})
    {
        border->SetLines(network.lines.get());
        border->SetAreas(network.areas.get());
    }
    auto* open = add(kernel::MakeElement<TCheck_ARE_LIN_OpenShape>(), "OpenShape");
    open->SetAreas(network.areas.get());
    auto* approach = add(kernel::MakeElement<TCheck_LIN_Approaching>(), "Approaching");
    approach->SetLines(network.lines.get());
    approach->SetTolerance(0.1);
    auto* overlay = add(kernel::MakeElement<TCheck_ARE_Overlay>(), "Overlay");
    overlay->SetAreas(network.areas.get());
    std::set<std::string> reporting;
    for (auto& check : checks)
    {
        check->DoIt();
        EXPECT_EQ(check->GetError(), 0) << check->GetName();
        if (check->GetHasErrors())
            reporting.insert(check->GetName());
    }
    return reporting;
}

TPolyLineAreaElement* PiecedArea(StandNetwork& network, double x, double y)
{
    return dynamic_cast<TPolyLineAreaElement*>(network.AreaAt(x, y)->GetGeometry());
}

} // namespace

TEST(LayerChecks, EachInjectedFaultIsFoundByTheChecksMeantForIt)
{
    CheckEnvironment environment;
    GEOSContextHandle_t geos = GEOS_init_r();
    struct Row
    {
        const char* fault;
        std::function<void(StandNetwork&)> inject;
        std::set<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"none", [](StandNetwork&) {}, {}},
        {"a border without its line",
         [](StandNetwork& n) { n.LineBetween(10, 0, 10, 10)->SetGeometry(nullptr); },
         // The lines left enclose one area of two stands, which the area layer lacks.
         {"LostLines", "AreaExists"}},
        {"a line outside every area", [](StandNetwork& n) { n.AddLine({{50, 50}, {60, 50}}); }, {"LIN_ARE"}},
        {"a border piece inside one area",
         [](StandNetwork& n) {
             auto* piece = dynamic_cast<TPolyLineElement*>(n.LineBetween(10, 0, 10, 10)->GetGeometry());
             PiecedArea(n, 5, 5)->AddPolyLine(piece, false);
         },
         // The piece added after the ring's last also leaves the ring open there.
         {"SameAre", "OpenShape"}},
        {"a piece shared by three areas",
         [](StandNetwork& n) {
             auto* piece = dynamic_cast<TPolyLineElement*>(n.LineBetween(10, 10, 20, 10)->GetGeometry());
             PiecedArea(n, 25, 25)->AddPolyLine(piece, true);
         },
         {"TooManyAres", "OpenShape"}},
        {"two crossing lines",
         [](StandNetwork& n) {
             n.AddLine({{2, 2}, {8, 8}});
             n.AddLine({{2, 8}, {8, 2}});
         },
         {"Approaching"}},
        {"a vertex 0.05 from another line", [](StandNetwork& n) { n.AddLine({{5, 0.05}, {5, 5}}); }, {"Approaching"}},
        {"two overlapping area objects",
         [](StandNetwork& n) {
             TGeometryElement* copy = Object(Square(0, 0, 10));
             auto* square = static_cast<TAreaElement*>(copy->GetGeometry());
             square->SetAbsRefX(5);
             square->SetAbsRefY(5);
             n.areas->AddAndUpdateRect(copy);
         },
         {"Overlay"}},
        // The borders of the corner stand that only it held now lie outside every area.
        {"a missing area object",
         [](StandNetwork& n) { n.areas->FreeElement(n.AreaAt(25, 25)); },
         {"AreaExists", "LIN_ARE"}},
        {"a ring that does not close",
         [](StandNetwork& n) {
             // A ring of its own: its last piece stops 0.5 short of where its first began.
             auto* bottom = Line({{100, 0}, {110, 0}});
             auto* right = Line({{110, 0}, {110, 10}});
             auto* back = Line({{100, 0.5}, {110, 10}});
             for (TPolyLineElement* piece : {bottom, right, back})
                 n.lines->AddAndUpdateRect(Object(piece));
             auto* ring = kernel::NewElement<TPolyLineAreaElement>();
             ring->AddPolyLine(bottom, true);
             ring->AddPolyLine(right, true);
             ring->AddPolyLine(back, false);
             n.areas->AddAndUpdateRect(Object(ring));
         },
         {"OpenShape"}},
    };
    for (const Row& row : rows)
    {
        StandNetwork network(3);
        network.BuildAreas();
        ASSERT_EQ(network.areas->ElementsCount(), 9);
        row.inject(network);
        EXPECT_EQ(ReportingChecks(network), row.expected) << row.fault;
    }

    // GEOS agrees on the places: the crossing lines cross, the near vertex lies within the tolerance, the copy
    // overlaps its stand's interior.
    auto line = [&](std::initializer_list<double> xy) {
        std::vector<double> v(xy);
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(v.size() / 2), 2);
        for (unsigned i = 0; i < v.size() / 2; ++i)
            GEOSCoordSeq_setXY_r(geos, s, i, v[2 * i], v[2 * i + 1]);
        return GEOSGeom_createLineString_r(geos, s);
    };
    GEOSGeometry* a = line({2, 2, 8, 8});
    GEOSGeometry* b = line({2, 8, 8, 2});
    EXPECT_EQ(GEOSRelatePattern_r(geos, a, b, "T********"), 1);
    GEOSGeometry* border = line({0, 0, 10, 0});
    GEOSGeometry* near = GEOSGeom_createPointFromXY_r(geos, 5, 0.05);
    EXPECT_EQ(GEOSDistanceWithin_r(geos, near, border, 0.1), 1);
    GEOSGeometry* square = GEOSGeom_createRectangle_r(geos, 0, 0, 10, 10);
    GEOSGeometry* copy = GEOSGeom_createRectangle_r(geos, 0, 0, 10, 10);
    GEOSGeometry* neighbour = GEOSGeom_createRectangle_r(geos, 10, 0, 20, 10);
    EXPECT_EQ(GEOSRelatePattern_r(geos, square, copy, "2********"), 1);
    EXPECT_EQ(GEOSRelatePattern_r(geos, square, neighbour, "2********"), 0) << "stands sharing a border do not overlap";
    for (GEOSGeometry* g : {a, b, border, near, square, copy, neighbour})
        GEOSGeom_destroy_r(geos, g);
    GEOS_finish_r(geos);
}
