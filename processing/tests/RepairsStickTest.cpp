// Check, repair through the error elements, check again: the faults are gone and the areas built from the
// repaired lines stay valid for GEOS with their label points inside.

#include "processing/TGeometricChecks.h"
#include "processing/TSolveErrors.h"
#include "processing/TSolveShortLine.h"

#include "CheckFixtures.h"

#include "space/TPolyLineAreaElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <functional>

using namespace check_fixtures;

namespace {

/**
 * Two areas pieced from shared lines: the left one over P (0, 0), Q (10, 0), T (10, 10), S (0, 10) and the right one
 * over Q, R (20, 0), U (20, 10), T' (10.3, 10); T and T' are joined by the short line T–T'. The middle line runs
 * from T' down to Q. A fault of the test is added to `extra`.
 */
struct PiecedScene
{
    // The member initialisers have already made the environment and both layers when this body
    // runs. The lines come first, because the areas are pieced from pointers to them.
    PiecedScene()
    {
        auto line = [&](const Points& points) {
            return &static_cast<TPolyLineElement&>(*Object(Line(points), {}, lines.get())->GetGeometry());
        };
        TPolyLineElement* bottomLeft = line({{0, 0}, {10, 0}});
        TPolyLineElement* bottomRight = line({{10, 0}, {20, 0}});
        TPolyLineElement* left = line({{0, 0}, {0, 10}});
        TPolyLineElement* topLeft = line({{0, 10}, {10, 10}});
        shortLine = line({{10, 10}, {10.3, 10}});
        // This line is a piece of both areas, so a change to it must show in both rings.
        TPolyLineElement* middle = line({{10.3, 10}, {10.15, 5}, {10, 0}});
        TPolyLineElement* topRight = line({{10.3, 10}, {20, 10}});
        right = line({{20, 0}, {20, 10}});
        // The flag false walks a piece backwards, so that each piece starts where the one before
        // ended. Here the ring runs (0, 0), (10, 0), up the middle to (10.3, 10), along the short
        // line to (10, 10), then (0, 10) and back down.
        leftArea =
            Pieced({{bottomLeft, true}, {middle, false}, {shortLine, false}, {topLeft, false}, {left, false}}, 5, 5);
        rightArea = Pieced({{bottomRight, true}, {right, true}, {topRight, false}, {middle, true}}, 15, 5);
    }
    // Joins the pieces in the order given, which must already be ring order, and puts the area
    // into an object of the areas layer. The rectangle is computed once the pieces are in.
    TPolyLineAreaElement* Pieced(const std::vector<std::pair<TPolyLineElement*, bool>>& pieces, double x, double y)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        for (const auto& [piece, forward] : pieces)
            area->AddPolyLine(piece, forward);
        area->RecalculateRect();
        area->SetAbsRefX(x);
        area->SetAbsRefY(y);
        Object(area, {}, areas.get());
        return area;
    }

    // Declared first, so it is built before the layers and destroyed after them.
    CheckEnvironment environment;
    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("Linie");
    kernel::ElementPtr<TGeometryElementCollection> areas = Layer("Plochy");
    TPolyLineElement* shortLine = nullptr;
    TPolyLineElement* right = nullptr;
    TPolyLineAreaElement* leftArea = nullptr;
    TPolyLineAreaElement* rightArea = nullptr;
};

/// Whether GEOS takes the area's ring as a valid polygon that contains its label point; the reason when not.
std::string GeosVerdict(TAreaElement& area)
{
    GEOSContextHandle_t handle = GEOS_init_r();
    const int n = area.GetCoordsCount();
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(n + 1), 2);
    // GEOS wants a closed ring, so the loop makes one step more than there are vertices and `i %
    // n` returns to the first: for n = 4 it reads 0, 1, 2, 3, 0.
    for (int i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), area.GetX(i % n), area.GetY(i % n));
    // The ring takes over the sequence and the polygon takes over the ring, so destroying the
    // polygon later releases all three.
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
    char* reason = nullptr;
    GEOSGeometry* location = nullptr;
    std::string verdict;
    // With flags 0 a ring that touches itself counts as invalid too. The text is copied into the
    // verdict before GEOS's own copy is freed below.
    if (GEOSisValidDetail_r(handle, polygon, 0, &reason, &location) != 1)
        verdict = reason ? reason : "invalid";
    else
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle, area.GetRefX(), area.GetRefY());
        if (GEOSContains_r(handle, polygon, point) != 1)
            verdict = "label point outside";
        GEOSGeom_destroy_r(handle, point);
    }
    if (reason)
        GEOSFree_r(handle, reason);
    if (location)
        GEOSGeom_destroy_r(handle, location);
    GEOSGeom_destroy_r(handle, polygon);
    // The context goes last, since each destroy call above still needs it.
    GEOS_finish_r(handle);
    return verdict;
}

} // namespace

// Each row plants one fault in a fresh scene, finds it with the check, repairs it through the
// error elements and runs the same check again. The row's minimum length is chosen to catch its
// own fault: the 0.3 long short line fails against 1 but passes against 0.2.
TEST(TSolveShortLine, RepairsStickAndTheAreasOfTheRepairedLinesStayValid)
{
    struct Row
    {
        const char* what;
        double minLength;
        std::function<void(PiecedScene&)> fault;
        std::function<void(PiecedScene&, TErrorGeometryElement&)> repair;
    };
    const Row rows[] = {
        {"short line", 1, [](PiecedScene&) {},
         [](PiecedScene& scene, TErrorGeometryElement& error) {
             auto repair = kernel::MakeElement<TSolveShortLine>();
             repair->SetLines(scene.lines.get());
             repair->SetInput(error.GetGeometry());
             repair->DoIt();
         }},
        {"close vertices", 0.2,
         [](PiecedScene& scene) {
             // The short line is long enough here; the right border bulges out by a vertex that nearly repeats
             // its neighbour, and the right area's label point sits in the bulge.
             scene.shortLine->SetX(1, 11);
             scene.shortLine->RecalculateRect();
             // The new vertices make steps of about 0.18, the root of 0.15² + 0.1², which is below
             // the row's minimum of 0.2.
             scene.right->InsertXY(1, 20, 5);
             scene.right->InsertXY(2, 20.15, 5.1);
             scene.right->InsertXY(3, 20, 5.2);
             scene.right->RecalculateRect();
             scene.rightArea->RecalculateRect();
             // The label is inside only thanks to the bulge. Once the border is back at x = 20, a
             // label left at 20.05 would be outside, so the repair has to move it for the verdict
             // to stay empty.
             scene.rightArea->SetAbsRefX(20.05);
             scene.rightArea->SetAbsRefY(5.1);
             ASSERT_TRUE(scene.rightArea->XYIsInside(20.05, 5.1));
         },
         [](PiecedScene&, TErrorGeometryElement& error) {
             auto repair = kernel::MakeElement<TSolveCriticalLinePointDistances>();
             repair->SetTolerance(0.2);
             repair->SetInput(error.GetGeometry());
             repair->DoIt();
         }},
        {"zero line", 1e-9,
         [](PiecedScene& scene) {
             scene.shortLine->SetX(1, 11);
             scene.shortLine->RecalculateRect();
             // This line belongs to neither area, so removing it must leave both rings as they
             // were.
             Object(Line({{40, 40}, {40, 40}}), {}, scene.lines.get());
         },
         [](PiecedScene&, TErrorGeometryElement& error) {
             auto repair = kernel::MakeElement<TSolveZeroLine>();
             repair->SetKillErrorElements(true);
             // This repair gets the error element itself, where the other two get the line it
             // points at.
             repair->SetInput(&error);
             repair->DoIt();
         }},
    };
    for (const Row& row : rows)
    {
        PiecedScene scene;
        row.fault(scene);
        auto* check = kernel::NewElement<TCheckPolyDistance>();
        check->SetMinValue(row.minLength);
        check->SetMaxValue(1e9);
        auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
        technology->AddTool(check);
        technology->SetInput(scene.lines.get());
        technology->DoIt();
        // The references turn null when their element is freed. Raw pointers would not do, as one
        // repair may free the error element of another.
        std::vector<kernel::Ref<TErrorGeometryElement>> errors;
        for (TErrorGeometryElement* error : ErrorsIn(check->FindErrors()))
            errors.emplace_back(error);
        ASSERT_FALSE(errors.empty()) << row.what;
        for (const kernel::Ref<TErrorGeometryElement>& error : errors)
            if (TErrorGeometryElement* standing = error.Get())
                row.repair(scene, *standing);

        // The second run judges the repaired lines with the same settings, so an empty result
        // means the repair itself was enough.
        technology->DoIt();
        EXPECT_EQ(check->GetError(), 0) << row.what;
        EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty()) << row.what;
        for (const kernel::Ref<TErrorGeometryElement>& error : errors)
            EXPECT_EQ(error.Get(), nullptr) << row.what << ": the old error elements are gone";
        // The areas were never rebuilt by the test; they must have followed the lines they share.
        for (TPolyLineAreaElement* area : {scene.leftArea, scene.rightArea})
            EXPECT_EQ(GeosVerdict(*area), "") << row.what;
        EXPECT_EQ(scene.environment.notifier->Texts(), std::vector<std::string>{}) << row.what;
    }
}
