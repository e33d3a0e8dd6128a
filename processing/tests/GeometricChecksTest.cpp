/*
 * Feeds small hand-made geometries to the angle, segment length, label point, point distance and
 * line overlay checks and compares error codes, messages and the places of the error elements.
 * Most tests set the limits and call RunOn for one object at a time; the point and overlay checks
 * compare an object with those run before it, so there the order of calls is part of the test. The
 * later tests put checks into a TCheckAndCreateErrorElements over a whole layer and run it
 * repeatedly, to show that a kept check finds the same faults as a new one and tests again only
 * what was edited.
 */
#include "processing/TGeometricChecks.h"
#include "processing/TNeighbourChecks.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/NumberText.h"
#include "kernel/PictureFormat.h"
#include "linenet/TQTreeTopLin.h"
#include "outside/interpret/TInterpretLayer.h"
#include "platform/Exception.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace check_fixtures;

namespace {

using Positions = std::vector<std::pair<double, double>>;

/// Runs the check on the object the way a run over a layer does (FullCheck as given, error elements on).
template <class Check> void RunOn(Check& check, TElement* object)
{
    // Error elements gather in the check over several calls, while GetError speaks only for the
    // object of the last call. Tests that run several objects through one check rely on both.
    check.SetCreateErrorElements(true);
    check.SetInput(object);
    check.DoIt();
}

// Keeps the order in which ErrorsIn lists the elements, so a comparison with a literal list also
// tests the order of the faults.
Positions PositionsOf(const TEntity* errors)
{
    Positions positions;
    for (const TErrorGeometryElement* error : ErrorsIn(errors))
        positions.emplace_back(error->GetErrX(), error->GetErrY());
    return positions;
}

/// A hole from (x, y) with side a, added to the area.
void AddHole(TAreaElement& area, double x, double y, double a)
{
    area.AddHole(Square(x, y, a));
}

// Without a layer the object comes back attached to nothing, and the caller has to see to its
// lifetime.
TDunelPointElement* DunelPoint(double x, double y, TEntity* layer = nullptr)
{
    auto* object = kernel::NewElement<TDunelPointElement>();
    object->SetGeometry(Point(x, y));
    if (layer)
        layer->AddElement(object);
    return object;
}

TDunelLineElement* DunelLine(const Points& points, TEntity* layer)
{
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(Line(points));
    layer->AddElement(object);
    return object;
}

} // namespace

// --- Angles ---

TEST(TCheckPolyAngle, FullCheckReportsEveryRightAngleOfASquareAtItsVertexNamedByTheAngle)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto* object = Object(Square(0, 0, 10), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyAngle>();
    // Limits are in radians. A right angle is π/2, about 1.571, so a minimum of 1.6 makes each
    // corner of the square a fault.
    check->SetMinValue(1.6);
    check->SetMaxValue(3.2);
    check->SetFullCheck(true);
    RunOn(*check, object);

    // The number added to the base code is not a count of faults: four corners fail here and it is
    // 1.
    EXPECT_EQ(check->GetError(), chk_PolyAngle + 1);
    // π/2 as the plane geometry measures a right angle, named in degrees to two places.
    const std::string rightAngle = "Úhel 90,00°";
    const auto errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 4u);
    // Vertex 1 first, vertex 0 last.
    EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    for (const TErrorGeometryElement* error : errors)
    {
        EXPECT_EQ(error->GetGeometry(), object->GetGeometry());
        EXPECT_EQ(error->GetName(), rightAngle);
    }
    // With several faults the message describes the last one found, here vertex 0 at (0, 0).
    EXPECT_EQ(check->GetErrorMsg(), rightAngle + ", souřadnice [0,00; 0,00]");

    // The same faults found again stay the same four elements.
    RunOn(*check, object);
    // The vectors hold pointers, so equality means the very same elements were kept, not equal
    // copies made anew.
    EXPECT_EQ(ErrorsIn(check->FindErrors()), errors);
}

TEST(TCheckPolyAngle, WithoutFullCheckEachRingStopsAtItsFirstFaultButTheHolesAreStillExamined)
{
    CheckEnvironment environment;
    auto layer = Layer();
    TAreaElement* area = Square(0, 0, 10);
    AddHole(*area, 2, 2, 2);
    auto* object = Object(area, {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyAngle>();
    check->SetMinValue(1.6);
    check->SetMaxValue(3.2);
    RunOn(*check, object);
    // All eight corners are below 1.6, but each ring gives only the vertex it examines first,
    // vertex 1: (0, 10) on the outer ring and (2, 4) on the hole, which runs from (2, 2) with side
    // 2.
    EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{0, 10}, {2, 4}}));
}

TEST(TCheckPolyAngle, LinesAreExaminedAtTheirInnerVerticesOnly)
{
    CheckEnvironment environment;
    struct Case
    {
        Points line;
        Positions faults;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, {}},                                   // two vertices: no angle at all
        {{{0, 0}, {10, 0}, {20, 0}}, {}},                          // straight
        {{{0, 0}, {10, 0}, {0, 1}}, {{10, 0}}},                    // a sharp turn at the inner vertex
        {{{0, 0}, {10, 0}, {10, 0}, {20, 0}}, {{10, 0}, {10, 0}}}, // a repeated vertex measures 0
    };
    for (const Case& c : cases)
    {
        auto layer = Layer();
        auto* object = Object(Line(c.line), {}, layer.get());
        auto check = kernel::MakeElement<TCheckPolyAngle>();
        // Between 0.5 and 4 a straight vertex, π or about 3.14, passes. The sharp turn at (10, 0)
        // opens by atan(1/10), about 0.1, and fails, as does the 0 measured at a repeated vertex.
        check->SetMinValue(0.5);
        check->SetMaxValue(4);
        check->SetFullCheck(true);
        RunOn(*check, object);
        const Positions found = PositionsOf(check->FindErrors());
        // Two faults at one place are one error element.
        Positions expected = c.faults;
        // std::unique drops only neighbouring duplicates, which is enough because the two faults
        // at (10, 0) stand next to each other.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(found, expected) << c.line.size() << " vertices";
        // Looks at the unreduced list, though only whether it is empty matters: merging equal
        // places never empties it.
        EXPECT_EQ(check->GetError() == 0, c.faults.empty());
    }
}

// --- Segment lengths ---

TEST(TCheckPolyDistance, OutSideReportsEverySegmentWithinTheRangeAtItsFirstVertex)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto* object = Object(Line({{0, 0}, {0.05, 0}, {5, 0}, {5, 0}, {9, 0}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyDistance>();
    // With OutSide on, lengths from 0 to 0.1 are the faulty ones. The segments measure 0.05, 4.95,
    // 0 and 4, so the first and third fail; the third shows that the lower bound itself counts as
    // within the range.
    check->SetMinValue(0);
    check->SetMaxValue(0.1);
    check->SetOutSide(true);
    check->SetFullCheck(true);
    RunOn(*check, object);
    // Two segments fail, yet the code is the base plus 3, so the added number must not be read as
    // a count.
    EXPECT_EQ(check->GetError(), chk_PolyDistance + 3);
    EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{0, 0}, {5, 0}}));
    EXPECT_EQ(check->GetErrorMsg(), "Délka úseku 0,00 m, souřadnice [5,00; 0,00]");
}

TEST(TCheckPolyDistance, WithoutFullCheckTheFirstShortSegmentEndsTheTestAndTheClosingEdgeIsNotMeasured)
{
    CheckEnvironment environment;
    auto layer = Layer();
    // The closing edge from (0, 0.01) back to (0, 0) is short but not a segment of the chain.
    auto* area = Object(Area({{0, 0}, {10, 0}, {10, 0.5}, {10, 10}, {10, 10.5}, {0, 0.01}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyDistance>();
    check->SetMinValue(1);
    check->SetMaxValue(100);
    RunOn(*check, area);
    EXPECT_EQ(check->GetError(), chk_PolyDistance + 1);
    EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{10, 0}}));
}

// --- Label points ---

TEST(TCheckAreaPointInside, ALabelPointInAHoleOrOutsideFailsWith6001NamedByItsCoordinates)
{
    CheckEnvironment environment;
    struct Case
    {
        double x, y;
        bool inside;
    };
    // The hole covers 2 to 4 in both directions, so (3, 3) lies within the outer ring and still
    // fails. (7, 7) shows that a hole elsewhere in the area does no harm.
    const Case cases[] = {{1, 1, true}, {3, 3, false}, {11, 5, false}, {7, 7, true}};
    for (const Case& c : cases)
    {
        auto layer = Layer();
        TAreaElement* area = Square(0, 0, 10);
        AddHole(*area, 2, 2, 2);
        area->SetAbsRefX(c.x);
        area->SetAbsRefY(c.y);
        auto* object = Object(area, {}, layer.get());
        auto check = kernel::MakeElement<TCheckAreaPointInside>();
        RunOn(*check, object);
        if (c.inside)
        {
            EXPECT_EQ(check->GetError(), 0) << c.x;
            EXPECT_FALSE(check->GetHasErrors());
            continue;
        }
        EXPECT_EQ(check->GetError(), chk_AreaPointInside + 1);
        const auto errors = ErrorsIn(check->FindErrors());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]->GetName(), "Bod plochy mimo ni, souřadnice [" + kernel::FormatFloat("0.00", c.x) + "; " +
                                            kernel::FormatFloat("0.00", c.y) + "]");
        EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{c.x, c.y}}));
    }
}

TEST(TCheckAreaPointInside, AMultiPartAreaHoldsItsLabelPointInOneOfItsParts)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    multi->AddElement(Square(0, 0, 10));
    multi->AddElement(Square(20, 0, 10));
    // The box is set by hand and spans both squares together with the gap between x 10 and 20.
    multi->SetMinX(0);
    multi->SetMinY(0);
    multi->SetMaxX(30);
    multi->SetMaxY(10);
    multi->SetAbsRefX(25);
    multi->SetAbsRefY(5);
    auto* object = Object(multi, {}, layer.get());
    auto check = kernel::MakeElement<TCheckAreaPointInside>();
    RunOn(*check, object);
    EXPECT_EQ(check->GetError(), 0);
    // (15, 5) is within the box of the whole area but in the gap between its parts, so a test of
    // the box alone would wrongly let it pass.
    multi->SetAbsRefX(15);
    RunOn(*check, object);
    EXPECT_EQ(check->GetError(), chk_AreaPointInside + 1);
}

// --- Points close to points ---

TEST(TCheckPointPointDistance, TheLaterOfTwoClosePointsFailsWith6021)
{
    CheckEnvironment environment;
    auto layer = Layer();
    auto* first = Object(Point(5, 5), {}, layer.get());
    auto* second = Object(Point(5, 5), {}, layer.get());
    auto* near = Object(Point(5.05, 5), {}, layer.get());
    auto* far = Object(Point(6, 5), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPointPointDistance>();
    check->SetTolerance(0.1);
    // The second point is already in the layer at the same place, yet the first one passes: a
    // point is measured against those the check was run on before, not against the whole layer.
    RunOn(*check, first);
    EXPECT_EQ(check->GetError(), 0);
    RunOn(*check, second);
    EXPECT_EQ(check->GetError(), chk_PointDistance + 1);
    EXPECT_EQ(check->GetValue(), 0);
    // Lies 0.05 from the two points before it, under the tolerance of 0.1. The next point is 0.95
    // from this one and passes.
    RunOn(*check, near);
    EXPECT_EQ(check->GetError(), chk_PointDistance + 1);
    RunOn(*check, far);
    EXPECT_EQ(check->GetError(), 0);
    EXPECT_EQ(PositionsOf(check->FindErrors()), (Positions{{5, 5}, {5.05, 5}}));
    // The last point passed, so the message of the earlier faults is gone although their error
    // elements remain.
    EXPECT_EQ(check->GetErrorMsg(), "");
}

// --- Points against lines ---

TEST(TCheckPointLineDistance, APointOnALineAndOneMovedAwayWithAndWithoutInTolerance)
{
    CheckEnvironment environment;
    auto lines = Layer("Linie");
    DunelLine({{0, 0}, {10, 0}, {10, 10}}, lines.get());
    struct Case
    {
        double x, y;
        bool inTolerance;
        bool fails;
    };
    // With InTolerance on, a point must lie within 0.1 of a line; with it off, it must keep
    // farther away. That is why (5, 0) passes in one mode and fails in the other, and why (5,
    // 0.05) fails when it is off. (10, 10) is the end vertex of the line and counts as on it.
    const Case cases[] = {
        {5, 0, true, false},    {5, 0.5, true, true},  {5, 0, false, true},
        {5, 0.5, false, false}, {10, 10, true, false}, {5.0, 0.05, false, true},
    };
    for (const Case& c : cases)
    {
        auto points = Layer("Body");
        auto* point = DunelPoint(c.x, c.y, points.get());
        auto check = kernel::MakeElement<TCheckPointLineDistance>();
        check->SetLines(lines.get());
        check->SetTolerance(0.1);
        check->SetInTolerance(c.inTolerance);
        RunOn(*check, point);
        EXPECT_EQ(check->GetError(), c.fails ? chk_PointDistance + 1 : 0) << c.x << "," << c.y << " " << c.inTolerance;
        EXPECT_EQ(PositionsOf(check->FindErrors()), c.fails ? (Positions{{c.x, c.y}}) : Positions{});
    }
}

TEST(TCheckPointLineDistance, FindsTheLinesThroughTheLineLayerBesideThePointsLayerAndFiltersByValues)
{
    CheckEnvironment environment;
    auto map = kernel::MakeElement<TEntity>();
    auto* pointLayer = kernel::NewElement<TInterpretLayer>();
    auto* otherLayer = kernel::NewElement<TInterpretLayer>();
    auto* lineLayer = kernel::NewElement<TInterpretLayer>();
    // The check gets no SetLines in this test. It has to go from the point up through its
    // collection and layer to the map, and pick the neighbouring layer by this type.
    lineLayer->SetLayerType("LIN");
    map->AddElement(pointLayer);
    map->AddElement(lineLayer);
    map->AddElement(otherLayer); // the last layer, but not the line layer
    auto* points = kernel::NewElement<TPointCollection>();
    pointLayer->AddElement(points);
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lineLayer->AddElement(lines);
    DunelLine({{0, 0}, {10, 0}}, lines);
    auto* decoy = kernel::NewElement<TPolyLineCollection>();
    otherLayer->AddElement(decoy);
    // Runs exactly through (5, 5), so the second point would pass if the check took its lines from
    // this layer. The proper line is 5 away from it.
    DunelLine({{0, 5}, {10, 5}}, decoy);

    auto* onLine = DunelPoint(5, 0, points);
    auto* onDecoy = DunelPoint(5, 5, points);
    onLine->SetPropertyStringByName("Znacka", "7");
    onDecoy->SetPropertyStringByName("Znacka", "7");
    auto check = kernel::MakeElement<TCheckPointLineDistance>();
    check->SetTolerance(0.1);
    check->SetInTolerance(true);
    RunOn(*check, onLine);
    EXPECT_EQ(check->GetError(), 0);
    RunOn(*check, onDecoy);
    EXPECT_EQ(check->GetError(), chk_PointDistance + 1);

    // Only points whose Znacka is listed are checked.
    auto filtered = kernel::MakeElement<TCheckPointLineDistance>();
    filtered->SetTolerance(0.1);
    filtered->SetInTolerance(true);
    filtered->SetPropertyName("Znacka");
    // Both points carry 7, which is not in this list, so the point that has just failed now
    // passes.
    filtered->SetValuesString("3, 4");
    RunOn(*filtered, onDecoy);
    EXPECT_EQ(filtered->GetError(), 0);
    // A point left out by the filter must not cause the search tree to be built.
    EXPECT_EQ(filtered->GetQTree(), nullptr);
}

TEST(TCheckPointLineDistance, APointWithoutAWayToLinesPasses)
{
    CheckEnvironment environment;
    auto points = Layer("Body");
    auto* point = DunelPoint(5, 0, points.get());
    auto check = kernel::MakeElement<TCheckPointLineDistance>();
    check->SetTolerance(0.1);
    check->SetInTolerance(true);
    // InTolerance is on and no line can be found, which must count as a pass and not as a point
    // too far from every line.
    RunOn(*check, point);
    EXPECT_EQ(check->GetError(), 0);
    // Not a Dunel point: passes whatever the lines.
    auto* plain = Object(Point(50, 50), {}, points.get());
    RunOn(*check, plain);
    EXPECT_EQ(check->GetError(), 0);
}

// --- Overlapping lines ---

TEST(TCheckPolyLineOverlay, TheFirstLinePassesALineSharingAStretchWithAnEarlierOneFailsAndNoLineIsChanged)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto* first = Object(Line({{0, 0}, {10, 0}, {20, 0}}), {}, layer.get());
    // Shares the stretch from x 5 to 15 with the first line, across the first line's vertex at x
    // 10, and then turns away.
    auto* shared = Object(Line({{5, 0}, {15, 0}, {15, 10}}), {}, layer.get());
    auto* apart = Object(Line({{0, 50}, {10, 60}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyLineOverlay>();
    check->SetTolerance(0.01);
    RunOn(*check, first);
    EXPECT_EQ(check->GetError(), 0);
    RunOn(*check, shared);
    EXPECT_GT(check->GetError(), chk_PolyLineOverlay);
    const auto errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 1u);
    const auto* line = static_cast<TPolyElement*>(shared->GetGeometry());
    // The fault is placed at the reference point of the later line, not at the start of the shared
    // stretch.
    EXPECT_EQ(errors[0]->GetErrX(), line->GetRefX());
    EXPECT_EQ(errors[0]->GetErrY(), line->GetRefY());
    RunOn(*check, apart);
    EXPECT_EQ(check->GetError(), 0);

    // The checked lines keep their vertices.
    const auto* firstLine = static_cast<TPolyElement*>(first->GetGeometry());
    // Cutting the first line at x 5 and 15 for the comparison would show up here as added
    // vertices.
    EXPECT_EQ(firstLine->GetCoordsCount(), 3);
    EXPECT_EQ(line->GetCoordsCount(), 3);
    EXPECT_EQ(line->GetX(0), 5);
}

TEST(TCheckPolyLineOverlay, AComparisonThatFailsStopsTheCheckWithOneBoxAndMarksNoOverlay)
{
    // Before, the line came back without a segment list and was marked as swallowed by another (State 3).
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto* first = Object(Line({{0, 0}, {10, 0}}), {}, layer.get());
    // Its first vertex is 0.005 from the first line, within the tolerance of 0.01. The Cislo value
    // is what the message uses to name the line.
    auto* near = Object(Line({{5, 0.005}, {5, 10}}), {{"Cislo", "42"}}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyLineOverlay>();
    check->SetTolerance(0.01);
    RunOn(*check, first);
    ASSERT_EQ(check->GetError(), 0);
    // Runs from x 4 to 6 along the first line, so the line starting at x 5 cannot be tested
    // without being compared with this one.
    auto* broken = NewChain<TUnreadableLine>({{4, 0}, {6, 0}, {6, 1}});
    check->GetQTree()->Extend(broken);
    // Armed only once it is in the tree, so that the failure comes in the comparison below.
    broken->armed = true;

    RunOn(*check, near);
    // A run that failed has its own code and HasFailedToRun set, which keeps it apart from a found
    // overlay, whose code is above chk_PolyLineOverlay.
    EXPECT_EQ(check->GetError(), chk_PolyLineNotCompared);
    EXPECT_TRUE(check->HasFailedToRun());
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty()) << "no overlay is invented for the line";
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Kontrola překryvů linií neproběhla: linii č. 42 na souřadnicích [5,00; "
                                       "0,01] nelze porovnat s liniemi před ní (Vadná linie)."});

    // Once the tree reads again the check runs as before: the failure was this comparison's only.
    broken->armed = false;
    RunOn(*check, Object(Line({{0, 50}, {10, 60}}), {}, layer.get()));
    EXPECT_EQ(check->GetError(), 0);
    EXPECT_FALSE(check->HasFailedToRun());
}

// --- Running again over a layer ---

namespace {

/// The three checks of the geometry alone, named, in a technology over the layer.
struct GeometryChecks
{
    // The members are declared below but are initialised before this body runs, so the three
    // checks exist when they are set up here. Corners of π/2 and sides of 10 are within the
    // limits, so unedited squares give no findings.
    explicit GeometryChecks(TEntity& layer)
    {
        angle->SetName("Uhly");
        angle->SetMinValue(0.3);
        angle->SetMaxValue(3.2);
        length->SetName("Delky");
        length->SetMinValue(0.5);
        length->SetMaxValue(1e9);
        label->SetName("Body");
        technology->AddTool(angle);
        technology->AddTool(length);
        technology->AddTool(label);
        technology->SetInput(&layer);
    }
    std::vector<Finding> Run()
    {
        // One call runs the three checks over the layer. Their findings are then joined and
        // sorted, so two runs compare equal even if they met the faults in a different order.
        technology->DoIt();
        std::vector<Finding> all;
        // The casts to the common base give the braced list a single element type, which the loop
        // needs.
        for (TCheckTool* check :
             {static_cast<TCheckTool*>(angle), static_cast<TCheckTool*>(length), static_cast<TCheckTool*>(label)})
            for (const Finding& finding : Findings(check->FindErrors()))
                all.push_back(finding);
        std::sort(all.begin(), all.end());
        return all;
    }

    // The only member held by an owning pointer. The checks below are raw pointers handed to it
    // through AddTool, so they are to be used only while it lives.
    kernel::ElementPtr<TCheckAndCreateErrorElements> technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    TCheckPolyAngle* angle = kernel::NewElement<TCheckPolyAngle>();
    TCheckPolyDistance* length = kernel::NewElement<TCheckPolyDistance>();
    TCheckAreaPointInside* label = kernel::NewElement<TCheckAreaPointInside>();
};

/// A random edit of one area: a vertex moved (sometimes onto its neighbour), a vertex added, or the label moved.
void EditArea(TAreaElement& area, std::mt19937& random)
{
    const int n = area.GetCoordsCount();
    std::uniform_int_distribution<int> vertex(0, n - 1);
    std::uniform_real_distribution<double> shift(-3, 3);
    switch (random() % 4)
    {
    case 0: {
        const int i = vertex(random);
        area.SetX(i, area.GetX(i) + shift(random));
        area.SetY(i, area.GetY(i) + shift(random));
        break;
    }
    case 1: {
        const int i = vertex(random);
        // Wraps round, so the last vertex is moved next to vertex 0. The moved vertex ends 0.1
        // from its neighbour, well under the length limit of 0.5.
        const int j = (i + 1) % n;
        area.SetX(i, area.GetX(j) + 0.1);
        area.SetY(i, area.GetY(j));
        break;
    }
    case 2: {
        const int i = vertex(random);
        // The new vertex is about 0.28 from the old one (the root of 0.08), which gives the length
        // check a segment under 0.5.
        area.InsertXY(i, area.GetX(i) + 0.2, area.GetY(i) + 0.2);
        break;
    }
    default:
        // Moves the label by up to 9, while it starts 5 from the sides of a square of 10, so it
        // may end outside or stay in.
        area.SetAbsRefX(area.GetRefX() + shift(random) * 3);
        break;
    }
    // The coordinates were changed directly, so the bounding box has to be brought up to date
    // before a check runs again.
    area.RecalculateRect();
}

} // namespace

TEST(TCheckPolyAngle, TheGeometryChecksRunAgainAfterRandomEditsFindWhatAFreshRunFinds)
{
    CheckEnvironment environment;
    // Fixed seeds repeat the same edits from run to run, and the failure message gives the seed
    // and round.
    for (const unsigned seed : {1u, 2u, 3u})
    {
        std::mt19937 random(seed);
        auto layer = Layer();
        std::vector<TAreaElement*> areas;
        for (int i = 0; i < 1000; ++i)
        {
            // Forty squares to a row at a spacing of 20: number 41 starts at (20, 20). With sides
            // of 10 there is a gap of 10 between neighbours.
            const double x = (i % 40) * 20;
            const double y = (i / 40) * 20;
            TAreaElement* area = Area({{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}});
            area->SetAbsRefX(x + 5);
            area->SetAbsRefY(y + 5);
            areas.push_back(area);
            Object(area, {}, layer.get());
        }
        // Lives through all rounds and so carries its state from one run to the next, while a new
        // set is made each round to compare with.
        GeometryChecks kept(*layer);
        EXPECT_TRUE(kept.Run().empty());
        for (int round = 0; round < 3; ++round)
        {
            for (int k = 0; k < 40; ++k)
                EditArea(*areas[random() % areas.size()], random);
            const std::vector<Finding> again = kept.Run();
            GeometryChecks fresh(*layer);
            EXPECT_EQ(again, fresh.Run()) << "seed " << seed << " round " << round;
            // Guards against two empty lists passing as equal: the edits must have caused some
            // fault.
            EXPECT_FALSE(again.empty());
        }
    }
}

namespace {

/// The angle check counting the objects it tests.
class TCountingAngleCheck : public TCheckPolyAngle
{
public:
    QUORDA_ELEMENT_CLASS(TCountingAngleCheck)

    bool Test() override
    {
        // Counted before the base test runs, so an object is counted whether it passes or fails.
        // No run resets the count; the test below sets it to 0 itself.
        ++tests;
        return TCheckPolyAngle::Test();
    }

    int tests = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TCountingAngleCheck, TCheckPolyAngle);

} // namespace

TEST(TCheckPolyAngle, ARunAfterEditsTestsOnlyTheEditedObjectsAgain)
{
    CheckEnvironment environment;
    auto layer = Layer();
    std::vector<TAreaElement*> areas;
    for (int i = 0; i < 1000; ++i)
    {
        areas.push_back(Square((i % 40) * 20.0, (i / 40) * 20.0, 10));
        Object(areas.back(), {}, layer.get());
    }
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    auto* check = kernel::NewElement<TCountingAngleCheck>();
    check->SetMinValue(1.0);
    check->SetMaxValue(3.2);
    technology->AddTool(check);
    technology->SetInput(layer.get());
    technology->DoIt();
    EXPECT_EQ(check->tests, 1000);
    EXPECT_FALSE(check->GetHasErrors());

    check->tests = 0;
    // Nothing has changed since the first run, so the earlier results must stand without a single
    // new test.
    technology->DoIt();
    EXPECT_EQ(check->tests, 0);

    // Seven stands get a sharp spike: exactly they are tested, and each has its fault.
    for (int k = 0; k < 7; ++k)
    {
        // The indices are 0, 131 and so on up to 786: seven different areas, all within the 1000.
        TAreaElement& area = *areas[static_cast<std::size_t>(k) * 131];
        // Puts a tip at (x - 10, y + 5) between the corners (x, y) and (x, y + 10). It opens by
        // 2·atan(0.5), about 0.93, under the minimum of 1.0, while the two corners beside it widen
        // to about 2.68 and stay within the limits. Hence one fault for each area.
        area.InsertXY(1, area.GetX(0) - 10, area.GetY(0) + 5);
        area.RecalculateRect();
    }
    check->tests = 0;
    technology->DoIt();
    EXPECT_EQ(check->tests, 7);
    EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 7u) << "one at each spike";

    // The faults found leave the check's settings as they were: the next run tests nothing again.
    check->tests = 0;
    technology->DoIt();
    EXPECT_EQ(check->tests, 0);
}

TEST(TCheckPolyLineOverlay, ARunOverALayerStartsAfreshSoAKeptCheckFindsTheSameFaultsAgain)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    Object(Line({{0, 0}, {10, 0}}), {}, layer.get());
    auto* copy = Object(Line({{5, 0}, {15, 0}}), {}, layer.get());
    Object(Line({{0, 5}, {10, 5}}), {}, layer.get());
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    auto* check = kernel::NewElement<TCheckPolyLineOverlay>();
    check->SetTolerance(0.01);
    technology->AddTool(check);
    technology->SetInput(layer.get());
    for (int run = 0; run < 2; ++run)
    {
        technology->DoIt();
        const auto errors = ErrorsIn(check->FindErrors());
        // If the lines of the first run were still kept in the second, each line would meet its
        // own earlier self and more than one would fail.
        ASSERT_EQ(errors.size(), 1u) << "run " << run;
        EXPECT_EQ(errors[0]->GetGeometry(), static_cast<TGeometryElement*>(copy)->GetGeometry());
    }
}
