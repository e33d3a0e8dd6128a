/*
 * Checks the pick tools, which search the elements below an input for geometry of their kind at a
 * point, within a tolerance, and report the first match. PickAt sets a tool up, runs it once and
 * returns it, so a test reads the result from the tool or moves the point and runs it again. GEOS
 * gives the independent answer for random areas with holes. Editing_Initialize has to come before
 * tools are created by name, because it registers their classes.
 */
#include "editing/TPickUpGeometry.h"

#include "EditorScene.h"

#include "testsupport/graphics/GeosSupport.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

using graphics::test::Geos;

TPointElement* NewPoint(double x, double y)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    return point;
}

TAreaElement* NewSquare(double minX, double minY, double side)
{
    // The corners run counter-clockwise and the first is not repeated: NewSquare(20, 0, 10) gives
    // (20, 0), (30, 0), (30, 10), (20, 10).
    return NewChain<TAreaElement>({{minX, minY}, {minX + side, minY}, {minX + side, minY + side}, {minX, minY + side}});
}

// The returned tool keeps its input, so a test can change the point and call DoIt again; root has
// to outlive such later runs. The default tolerance of 0 suits areas, which are hit by their
// inside.
template <class Tool> kernel::ElementPtr<Tool> PickAt(TElement* root, double x, double y, double tolerance = 0)
{
    Editing_Initialize();
    auto tool = kernel::MakeElement<Tool>();
    tool->SetX(x);
    tool->SetY(y);
    tool->SetTolerance(tolerance);
    tool->SetInput(root);
    tool->DoIt();
    return tool;
}

/// The polygon of an area with its holes, for GEOS.
Geos::Geometry PolygonOf(const Geos& geos, const TAreaElement& area)
{
    // GEOS wants a closed ring, while an area's chain does not repeat its first vertex. So n + 1
    // coordinates are written and i % n leads back to the start: for n = 4 the vertices 0, 1, 2,
    // 3, 0.
    const auto ring = [&](const TAreaElement& chain) {
        const int n = chain.GetCoordsCount();
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos.Handle(), static_cast<unsigned>(n + 1), 2);
        for (int i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(geos.Handle(), sequence, static_cast<unsigned>(i), chain.GetX(i % n),
                                 chain.GetY(i % n));
        return GEOSGeom_createLinearRing_r(geos.Handle(), sequence);
    };
    std::vector<GEOSGeometry*> holes;
    if (THolesEntity* entity = area.GetHoles())
        for (int i = 0; i < entity->ElementsCount(); ++i)
            holes.push_back(ring(*static_cast<TAreaElement*>(entity->Get(i))));
    // The polygon takes over the shell and the hole rings, so owning the polygon is enough; the
    // vector merely lends its array for the call.
    return geos.Own(
        GEOSGeom_createPolygon_r(geos.Handle(), ring(area), holes.data(), static_cast<unsigned>(holes.size())));
}

} // namespace

TEST(TPickUpGeometry, RegisteredWithTheirProperties)
{
    Editing_Initialize();
    for (const char* name : {"TPickUpGeometry", "TPickUpPointElement", "TPickUpPolyLineElement", "TPickUpAreaElement",
                             "TPickUpGeometryElement"})
    {
        SCOPED_TRACE(name);
        kernel::ElementPtr<TElement> made(CreateElementByName(name));
        ASSERT_NE(made, nullptr);
        const int first = GetPropIndex(made.get(), "Found");
        ASSERT_GE(first, 0);
        // The six properties must follow one another in this order, wherever the first one lies:
        // with Found at 4, X has to be at 9.
        int at = first;
        for (const char* property : {"Found", "Tolerance", "Multi", "MultiElement", "Y", "X"})
            EXPECT_EQ(GetPropIndex(made.get(), property), at++) << property;
    }
}

TEST(TPickUpGeometry, TheBaseTestsNothingAndAnEmptyRunFindsNothing)
{
    auto layer = kernel::MakeElement<TGeometryElementCollection>();
    layer->AddElement(NewSquare(0, 0, 10));
    layer->AddElement(NewPoint(5, 5));
    // The square and the point both lie under (5, 5), so the empty result comes from the base
    // class having no test of its own and not from a missed position.
    auto base = PickAt<TPickUpGeometry>(layer.get(), 5, 5, 1);
    EXPECT_FALSE(base->GetFound());
    EXPECT_EQ(base->GetOutput(), nullptr);

    // A run without an input clears what the last run found.
    auto areas = PickAt<TPickUpAreaElement>(layer.get(), 5, 5);
    ASSERT_TRUE(areas->GetFound());
    areas->SetInput(nullptr);
    areas->DoIt();
    EXPECT_FALSE(areas->GetFound());
    EXPECT_EQ(areas->GetOutput(), nullptr);
    auto empty = kernel::MakeElement<TGeometryElementCollection>();
    EXPECT_FALSE(PickAt<TPickUpAreaElement>(empty.get(), 5, 5)->GetFound());
}

TEST(TPickUpGeometry, EachToolEntersOnlyWhatCanHoldItsKind)
{
    Editing_Initialize();
    using MakeTarget = std::function<TElement*()>;
    // Functions and not elements, because each row puts a fresh target into a container of its
    // own. All four targets are hit at (50, 50), so where a row expects no result, it is the
    // container that was not entered.
    const MakeTarget point = [] { return NewPoint(50, 50); };
    const MakeTarget line = [] { return NewChain<TPolyLineElement>({{0, 50}, {100, 50}}); };
    const MakeTarget area = [] { return NewSquare(0, 0, 100); };
    const MakeTarget mapObject = [] {
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(NewSquare(0, 0, 100));
        return object;
    };
    struct Row
    {
        const char* tool;
        const MakeTarget* target;
        const char* container;
        bool found;
    };
    // Points and areas are not looked for in a plain TOwnerEntity, lines are in a TRectEntity, and
    // map objects even in a TOwnerEntity; a string of another kind of geometry is passed over.
    const Row rows[] = {
        {"TPickUpPointElement", &point, "TPointString", true},
        {"TPickUpPointElement", &point, "TAreaString", false},
        {"TPickUpPointElement", &point, "TPolyLineString", false},
        {"TPickUpPointElement", &point, "TOwnerEntity", false},
        {"TPickUpPolyLineElement", &line, "TPolyLineString", true},
        {"TPickUpPolyLineElement", &line, "TAreaString", false},
        {"TPickUpPolyLineElement", &line, "TPointString", false},
        {"TPickUpPolyLineElement", &line, "TRectEntity", true},
        {"TPickUpAreaElement", &area, "TAreaString", true},
        {"TPickUpAreaElement", &area, "TPolyLineString", false},
        {"TPickUpAreaElement", &area, "TPointString", false},
        {"TPickUpAreaElement", &area, "TOwnerEntity", false},
        {"TPickUpGeometryElement", &mapObject, "TOwnerEntity", true},
        {"TPickUpGeometryElement", &mapObject, "TAreaString", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.tool) + " in " + row.container);
        auto layer = kernel::MakeElement<TGeometryElementCollection>();
        auto* container = dynamic_cast<TEntity*>(CreateElementByName(row.container));
        ASSERT_NE(container, nullptr);
        layer->AddElement(container);
        TElement* target = (*row.target)();
        container->AddElement(target);
        kernel::ElementPtr<TElement> tool(CreateElementByName(row.tool));
        auto* pick = static_cast<TPickUpGeometry*>(tool.get());
        pick->SetX(50);
        pick->SetY(50);
        pick->SetTolerance(1);
        pick->SetInput(layer.get());
        pick->DoIt();
        EXPECT_EQ(pick->GetFound(), row.found);
        EXPECT_EQ(pick->GetOutput(), row.found ? target : nullptr);
    }
}

TEST(TPickUpPointElement, WithinTheToleranceOnly)
{
    auto layer = kernel::MakeElement<TPointCollection>();
    TPointElement* far = NewPoint(10, 10);
    TPointElement* near = NewPoint(3, 4);
    layer->AddElement(far);
    layer->AddElement(near);
    // The near point is 5 from the origin (a 3, 4, 5 triangle): 5.5 reaches it, 4.9 does not. The
    // far point comes first in the layer but is 14.1 away, so it is passed over.
    EXPECT_EQ(PickAt<TPickUpPointElement>(layer.get(), 0, 0, 5.5)->GetOutput(), near);
    EXPECT_FALSE(PickAt<TPickUpPointElement>(layer.get(), 0, 0, 4.9)->GetFound());
    EXPECT_EQ(PickAt<TPickUpPointElement>(layer.get(), 10, 11, 1.5)->GetOutput(), far);
}

TEST(TPickUpPolyLineElement, NearAVertexOrASegment)
{
    auto layer = kernel::MakeElement<TPolyLineCollection>();
    TPolyLineElement* line = NewChain<TPolyLineElement>({{0, 0}, {100, 0}, {100, 100}});
    layer->AddElement(line);
    struct Row
    {
        const char* name;
        double x, y;
        bool found;
    };
    // The distances against a tolerance of 1: 0.5 to the segment, 0.71 to the end vertex, 1.5 past
    // the start, 50 to both legs and 0.5 to the upright leg. The third point lies on the first
    // segment's extension, which does not count as the line.
    const Row rows[] = {
        {"on_a_segment", 50, 0.5, true},    {"near_a_vertex", 100.5, 100.5, true}, {"beyond_the_end", -1.5, 0, false},
        {"inside_the_bend", 50, 50, false}, {"near_the_bend", 99.5, 50, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto pick = PickAt<TPickUpPolyLineElement>(layer.get(), row.x, row.y, 1);
        EXPECT_EQ(pick->GetFound(), row.found);
        EXPECT_EQ(pick->GetOutput(), row.found ? line : nullptr);
    }
}

TEST(TPickUpAreaElement, TheAreaAndTheLineUnderOnePointEachIgnoreTheOther)
{
    auto frame = kernel::MakeElement<TGeometryElementCollection>();
    TPolyLineElement* line = NewChain<TPolyLineElement>({{-50, 50}, {150, 50}});
    TAreaElement* area = NewSquare(0, 0, 100);
    frame->AddElement(line);
    frame->AddElement(area);
    // The line comes first in the frame and runs through (40, 50), yet the area tool goes past it:
    // a tool skips other kinds and does not stop at them.
    EXPECT_EQ(PickAt<TPickUpAreaElement>(frame.get(), 40, 50, 1)->GetOutput(), area);
    EXPECT_EQ(PickAt<TPickUpPolyLineElement>(frame.get(), 40, 50, 1)->GetOutput(), line);
    EXPECT_FALSE(PickAt<TPickUpPointElement>(frame.get(), 40, 50, 1)->GetFound());
}

TEST(TPickUpAreaElement, OfOverlappingAreasTheFirstInChildOrderWins)
{
    auto frame = kernel::MakeElement<TAreaCollection>();
    auto* inner = kernel::NewElement<TAreaCollection>();
    TAreaElement* first = NewSquare(0, 0, 100);
    TAreaElement* second = NewSquare(50, 50, 100);
    inner->AddElement(first); // depth first: the inner collection comes before the later child
    frame->AddElement(inner);
    frame->AddElement(second);
    EXPECT_EQ(PickAt<TPickUpAreaElement>(frame.get(), 75, 75)->GetOutput(), first);
    EXPECT_EQ(PickAt<TPickUpAreaElement>(frame.get(), 125, 125)->GetOutput(), second);

    // A hole is not inside: the pick goes on to the next area.
    first->AddHole(NewSquare(60, 60, 30));
    // The hole covers 60 to 90 in both directions, so (75, 75) falls out of the first area while
    // its outline still surrounds it.
    EXPECT_EQ(PickAt<TPickUpAreaElement>(frame.get(), 75, 75)->GetOutput(), second);
}

TEST(TPickUpAreaElement, ThePartOfAMultiAreaThatHolds)
{
    auto frame = kernel::MakeElement<TAreaCollection>();
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    TAreaElement* partOne = NewSquare(0, 0, 10);
    TAreaElement* partTwo = NewSquare(20, 0, 10);
    multi->AddElement(partOne);
    multi->AddElement(partTwo);
    multi->ResetAndUpdate();
    frame->AddElement(multi);

    auto pick = PickAt<TPickUpAreaElement>(frame.get(), 25, 5);
    EXPECT_TRUE(pick->GetFound());
    EXPECT_EQ(pick->GetOutput(), partTwo);
    EXPECT_TRUE(pick->GetMulti());
    EXPECT_EQ(pick->GetMultiElement(), multi);

    // x = 15 lies in the gap between 0 to 10 and 20 to 30. The rerun has to clear Multi and
    // MultiElement along with Found.
    pick->SetX(15);
    pick->DoIt();
    EXPECT_FALSE(pick->GetFound()) << "between the parts";
    EXPECT_FALSE(pick->GetMulti());
    EXPECT_EQ(pick->GetMultiElement(), nullptr);

    // A plain area: no part, no multi.
    frame->AddElement(NewSquare(10, 0, 10));
    pick->DoIt();
    EXPECT_TRUE(pick->GetFound());
    EXPECT_FALSE(pick->GetMulti());
}

TEST(TPickUpAreaElement, AgreesWithGeosOnRandomAreasWithHoles)
{
    const Geos geos;
    std::mt19937 random(109);
    std::uniform_real_distribution<double> place(0, 1000);
    auto layer = kernel::MakeElement<TGeometryElementCollection>();
    std::vector<TAreaElement*> areas;
    std::vector<Geos::Geometry> polygons;
    for (int i = 0; i < 40; ++i)
    {
        // A valid polygon each time: a ring whose wide gap between vertices cuts through its hole is made again.
        TAreaElement* area = nullptr;
        Geos::Geometry polygon;
        const TDoubleCoord centre{place(random), place(random)};
        while (!area)
        {
            area = fixtures::New<TAreaElement>(fixtures::StarRing(random, centre, 12 + i % 9, 80, 200));
            if (i % 2 == 0)
                area->AddHole(fixtures::New<TAreaElement>(fixtures::StarRing(random, centre, 5, 5, 20)));
            polygon = PolygonOf(geos, *area);
            // GEOSisValid_r returns 1 for valid, 0 for invalid and 2 on an error, so the
            // comparison with 1 rejects both bad cases.
            if (GEOSisValid_r(geos.Handle(), polygon.get()) != 1)
            {
                kernel::Free(area);
                area = nullptr;
            }
        }
        // Both vectors and the layer grow in the same order. That lets the search below take the
        // first polygon that contains the point as the expected pick, since the tool reports the
        // first area in child order.
        areas.push_back(area);
        polygons.push_back(std::move(polygon));
        if (i % 3 == 0)
        {
            // Held by a map object, as a stand map holds its areas; a line in between is no candidate.
            auto* object = kernel::NewElement<TGeometryElement>();
            // The object takes the area's place among the layer's children, which keeps the order;
            // the expected output is still the area itself and not the object.
            object->SetGeometry(area);
            layer->AddElement(object);
            layer->AddElement(NewChain<TPolyLineElement>({{centre.X - 300, centre.Y}, {centre.X + 300, centre.Y}}));
        }
        else
            layer->AddElement(area);
    }
    auto pick = kernel::MakeElement<TPickUpAreaElement>();
    pick->SetInput(layer.get());
    int inside = 0;
    for (int probe = 0; probe < 2000; ++probe)
    {
        const double x = place(random);
        const double y = place(random);
        auto point = geos.Point(x, y);
        TAreaElement* expected = nullptr;
        for (std::size_t i = 0; i < areas.size() && !expected; ++i)
            if (GEOSContains_r(geos.Handle(), polygons[i].get(), point.get()) == 1)
                expected = areas[i];
        pick->SetX(x);
        pick->SetY(y);
        pick->DoIt();
        ASSERT_EQ(pick->GetOutput(), expected) << "at " << x << ", " << y;
        EXPECT_EQ(pick->GetFound(), expected != nullptr);
        inside += expected != nullptr;
    }
    EXPECT_GT(inside, 200) << "the probes meet areas as well as gaps";
    EXPECT_LT(inside, 1800);
}

TEST(TPickUpGeometryElement, TheClassNameMustMatchExactly)
{
    Editing_Initialize();
    auto layer = kernel::MakeElement<TGeometryElementCollection>();
    auto* derived = kernel::NewElement<TPropertyGeometryElement>();
    derived->SetGeometry(NewSquare(0, 0, 100));
    auto* plain = kernel::NewElement<TGeometryElement>();
    plain->SetGeometry(NewSquare(0, 0, 100));
    auto* empty = kernel::NewElement<TGeometryElement>();
    // The object without geometry comes first and must be passed over. derived stands before
    // plain, so plain is found only when the class name shuts derived out.
    layer->AddElement(empty);
    layer->AddElement(derived);
    layer->AddElement(plain);

    struct Row
    {
        const char* className;
        const char* readBack;
        TElement* found;
    };
    // An empty name accepts the first object with geometry. A known name is read back in its
    // registered spelling, even when given in lower case; an unknown one reads back empty and so
    // filters nothing.
    const Row rows[] = {
        {"", "", derived},
        {"TGeometryElement", "TGeometryElement", plain},
        {"tgeometryelement", "TGeometryElement", plain},
        {"TPropertyGeometryElement", "TPropertyGeometryElement", derived},
        {"TNeznamaTrida", "", derived},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.className);
        auto pick = kernel::MakeElement<TPickUpGeometryElement>();
        pick->SetPropertyStringByName("ElementClassName", row.className);
        EXPECT_EQ(pick->GetElementClassName(), row.readBack);
        pick->SetX(50);
        pick->SetY(50);
        pick->SetInput(layer.get());
        pick->DoIt();
        EXPECT_EQ(pick->GetOutput(), row.found);
    }
    EXPECT_FALSE(PickAt<TPickUpGeometryElement>(layer.get(), 150, 50)->GetFound()) << "a map object is hit by its "
                                                                                      "geometry";
}

} // namespace editing_tests
