/*
 * Checks two filters that pick objects out of a layer: one by the areas of a filter layer, the
 * other by a rectangle. The area filter is tried on hand-placed shapes, on missing and empty
 * inputs, and on random shapes for which GEOS supplies the expected answer. Selections are
 * compared as sets of pointers to the layer's own objects, so an output must refer to those
 * objects and leave the layer complete.
 */
#include "processing/SpatialFilters.h"
#include "processing/tests/CheckFixtures.h"
#include "processing/tests/GeosContext.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace check_fixtures;

namespace {

std::set<TElement*> ChildrenOf(TElement* entity)
{
    // Stays empty for null and for anything that is not an entity, so a tool without output reads
    // as an empty selection. The set also swallows duplicates, so a caller that cares about them
    // has to compare counts.
    std::set<TElement*> children;
    if (auto* list = dynamic_cast<TEntity*>(entity))
        for (int i = 0; i < list->ElementsCount(); ++i)
            children.insert(list->Get(i));
    return children;
}

/// Runs the area filter over the layer and answers what it selected; the created output goes with the call.
std::set<TElement*> SelectByAreas(TEntity& layer, TEntity& areas, bool strictlyInside)
{
    auto tool = kernel::MakeElement<TSelectGeometryElementsByAreas>();
    tool->SetInput(&layer);
    tool->SetAreas(&areas);
    tool->SetStrictlyInside(strictlyInside);
    tool->DoIt();
    // Frees the output on return. The pointers handed back are still good, because they lead to
    // objects that belong to the layer.
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    EXPECT_NE(tool->FindElementName("Filter QT"), nullptr);
    const std::set<TElement*> selected = ChildrenOf(output.get());
    // A spanning area listed once for each of two filter areas would make the output longer than
    // the set, 6 against 5.
    EXPECT_EQ(static_cast<std::size_t>(output ? static_cast<TEntity*>(output.get())->ElementsCount() : 0),
              selected.size())
        << "an object meeting several filter areas is selected once";
    return selected;
}

} // namespace

TEST(TSelectGeometryElementsByAreas, EachKindOfGeometryMeetsTheFilterAreasByItsOwnTest)
{
    CheckEnvironment environment;
    auto filters = Layer("Filtr");
    TAreaElement* withHole = Square(0, 0, 10);
    withHole->AddHole(Square(4, 4, 2));
    Object(withHole, {}, filters.get());
    Object(Square(20, 0, 10), {}, filters.get());

    auto layer = Layer("Vrstva");
    // Reference points are placed where each case needs them: the strict test reads nothing else.
    auto placed = [&](TGeometry* geometry, double x, double y) {
        geometry->SetAbsRefX(x);
        geometry->SetAbsRefY(y);
        return Object(geometry, {}, layer.get());
    };
    // Both ends lie outside the area, so testing vertices alone would miss this line.
    TElement* through = placed(Line({{-5, 1}, {15, 1}}), 5, 1);      // reference point (5, 1) inside
    // Enters at (0, 9) and leaves at (1, 10), so it meets the area without a vertex in it.
    TElement* corner = placed(Line({{-1, 8}, {2, 11}}), -1, 8);        // cuts a corner, reference point outside
    TElement* inside = Object(Point(2, 2), {}, layer.get());
    Object(Point(10, 5), {}, layer.get()); // on the border
    Object(Point(5, 5), {}, layer.get());  // in the hole
    auto* parts = kernel::NewElement<TMultiAreaElement>();
    parts->AddAndUpdateRect(Square(8, 8, 1));
    parts->AddAndUpdateRect(Square(50, 50, 1));
    TElement* multi = placed(parts, 51, 51); // the whole's reference point lies outside, a part's inside
    // The reference point (15, 2) falls in the gap between the filter areas, which end at x = 10
    // and begin at x = 20. So the strict test drops an object that the plain one selects.
    TElement* spanning = placed(Area({{5, 1}, {5, 3}, {25, 3}, {25, 1}}), 15, 2); // meets both, centre in none
    Object(Square(100, 100, 5), {}, layer.get());

    EXPECT_EQ(SelectByAreas(*layer, *filters, false), (std::set<TElement*>{through, corner, inside, multi, spanning}));
    // Corner and spanning drop out, as their reference points lie in no area. The multi-area
    // stays, since one of its parts has its own reference point inside.
    EXPECT_EQ(SelectByAreas(*layer, *filters, true), (std::set<TElement*>{through, inside, multi}));
    EXPECT_EQ(layer->ElementsCount(), 8);
}

TEST(TSelectGeometryElementsByAreas, MissingOrWrongInputsAreSaidAndEmptyLayersEndSilently)
{
    CheckEnvironment environment;
    auto filters = Layer("Filtr");
    Object(Square(0, 0, 10), {}, filters.get());
    auto layer = Layer("Vrstva");
    Object(Point(1, 1), {}, layer.get());
    auto empty = Layer("Prázdná");
    auto notAnEntity = kernel::MakeElement<TNameElement>();
    struct Case
    {
        TElement* input;
        TEntity* areas;
        /// A case said in a box answers an error; an empty layer or empty areas leave nothing to select.
        std::int32_t error;
    };
    // The fourth case has an empty layer and no areas, yet expects no error: the empty input has
    // to be noticed before the missing areas are.
    const Case cases[] = {
        {nullptr, filters.get(), 1}, {notAnEntity.get(), filters.get(), 1}, {layer.get(), nullptr, 1},
        {empty.get(), nullptr, 0},   {layer.get(), empty.get(), 0},
    };
    for (const Case& c : cases)
    {
        auto tool = kernel::MakeElement<TSelectGeometryElementsByAreas>();
        tool->SetComment("Filtr:");
        tool->SetInput(c.input);
        tool->SetAreas(c.areas);
        tool->DoIt();
        EXPECT_EQ(tool->GetOutput(), nullptr);
        EXPECT_EQ(tool->GetError(), c.error);
    }
    // One text for each of the first three cases, in table order; the two cases with something
    // empty must add none.
    EXPECT_EQ((*environment.notifier).Texts(),
              (std::vector<std::string>{"Filtr: Chybí Input!", "Filtr: Input není entita!",
                                        "Filtr:Chybí Plochy pro filtrování!"}));
}

TEST(TSelectGeometryElementsByAreas, AgreesWithGeosIntersectsAndContains)
{
    CheckEnvironment environment;
    Geos geos;
    // The fixed seed repeats the same shapes on every run, so a disagreement can be reproduced.
    std::mt19937 random(122);
    std::uniform_real_distribution<double> position(0, 1000);
    std::uniform_real_distribution<double> size(5, 60);
    auto filters = Layer("Filtr");
    // These shapes and those in objects are raw GEOS handles that nothing frees by itself; the
    // loops at the end do it while geos still holds the context.
    std::vector<GEOSGeometry*> filterShapes;
    for (int i = 0; i < 60; ++i)
    {
        const double x = position(random), y = position(random), w = size(random), h = size(random);
        const Points ring{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
        Object(Area(ring), {}, filters.get());
        filterShapes.push_back(geos.Polygon(ring, {}));
    }
    auto layer = Layer("Vrstva");
    std::vector<std::pair<TGeometryElement*, GEOSGeometry*>> objects;
    for (int i = 0; i < 600; ++i)
    {
        // Declarators are evaluated from left to right, so the draws keep their order. Merging
        // them into the arguments of one call would leave that order open.
        const double x = position(random), y = position(random), d = size(random);
        Points points;
        TGeometry* geometry = nullptr;
        GEOSGeometry* shape = nullptr;
        // Gives 200 points, 200 lines and 200 areas, each built twice from the same coordinates:
        // once for the filter and once for GEOS.
        switch (i % 3)
        {
        case 0:
            geometry = Point(x, y);
            shape = geos.Point(x, y);
            break;
        case 1:
            points = {{x, y}, {x + d, y + d / 3}, {x + d / 2, y + d}};
            geometry = Line(points);
            shape = geos.LineString(points);
            break;
        default:
            points = {{x, y}, {x + d / 4, y + d}, {x + d, y + d / 2}};
            geometry = Area(points);
            shape = geos.Polygon(points, {});
            break;
        }
        objects.emplace_back(Object(geometry, {}, layer.get()), shape);
    }

    for (const bool strictlyInside : {false, true})
    {
        std::set<TElement*> expected;
        for (const auto& [object, shape] : objects)
        {
            GEOSGeometry* reference = geos.Point(object->GetGeometry()->GetRefX(), object->GetGeometry()->GetRefY());
            // A point is judged by its reference point in both modes. Contains is false on a
            // border where Intersects is true, so using Intersects for points would expect more
            // than the filter selects.
            const bool byReference = strictlyInside || object->GetGeometry()->Is<TPointElement>();
            // Both calls answer 1 for true and 2 for a failure, so the comparison with 1 keeps a
            // failed call from counting as a hit. The break leaves only this loop, so the
            // reference point is still freed below.
            for (GEOSGeometry* filter : filterShapes)
                if (byReference ? GEOSContains_r(geos.handle, filter, reference) == 1
                                : GEOSIntersects_r(geos.handle, filter, shape) == 1)
                {
                    expected.insert(object);
                    break;
                }
            GEOSGeom_destroy_r(geos.handle, reference);
        }
        // Without this, a filter that selects nothing could agree with an expectation that is
        // empty as well.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(SelectByAreas(*layer, *filters, strictlyInside), expected) << "StrictlyInside " << strictlyInside;
    }
    for (GEOSGeometry* shape : filterShapes)
        GEOSGeom_destroy_r(geos.handle, shape);
    for (const auto& [object, shape] : objects)
        GEOSGeom_destroy_r(geos.handle, shape);
}

TEST(TSelectGeometryElementsByRect, SelectsExtentsMeetingTheRectangleOrTheRectElement)
{
    CheckEnvironment environment;
    auto layer = Layer("Vrstva");
    TElement* touching = Object(Square(10, 10, 5), {}, layer.get()); // touches the rectangle at its corner
    TElement* inside = Object(Point(3, 3), {}, layer.get());
    Object(Square(20, 20, 5), {}, layer.get());

    auto tool = kernel::MakeElement<TSelectGeometryElementsByRect>();
    tool->SetInput(layer.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr) << "all bounds 0 select nothing";
    // What a number names depends on the tool's state: below, with a rect element and an output
    // set, the same number names Output.
    EXPECT_EQ(tool->NumberToPropertyName(1), "MinX");

    // The lower bounds stay 0, so the rectangle runs from (0, 0) to (10, 10) and meets the first
    // square only in the point (10, 10).
    tool->SetMaxX(10);
    tool->SetMaxY(10);
    tool->DoIt();
    kernel::ElementPtr<TElement> byBounds(tool->GetOutput());
    EXPECT_EQ(ChildrenOf(byBounds.get()), (std::set<TElement*>{touching, inside}));

    // The third square spans 20 to 25 both ways and the frame ends at y = 21, so they overlap only
    // in part; that is enough to be selected.
    auto frame = kernel::MakeElement<TRectEntity>();
    frame->SetMinX(19);
    frame->SetMinY(19);
    frame->SetMaxX(30);
    frame->SetMaxY(21);
    // The test owns this output, unlike the one the tool created above, so it must not be wrapped
    // in a second owner after the run.
    auto target = kernel::MakeElement<TGeometryElementCollection>();
    tool->SetRectElement(frame.get());
    tool->SetOutput(target.get());
    EXPECT_EQ(tool->NumberToPropertyName(1), "Output");
    tool->DoIt();
    EXPECT_EQ(target->ElementsCount(), 1);
    EXPECT_DOUBLE_EQ(target->GetMaxX(), 25) << "the output grows by what it took";
    // The frame's extent has replaced the bounds of 0 and 10 set before.
    EXPECT_EQ((std::vector<double>{tool->GetMinX(), tool->GetMinY(), tool->GetMaxX(), tool->GetMaxY()}),
              (std::vector<double>{19, 19, 30, 21}));
    EXPECT_EQ(layer->ElementsCount(), 3);
}
