/*
 * Runs the geometry script tools on elements built in memory and checks the result text, the
 * output element or the input changed in place. A scene comes first in each test: it initialises
 * the space package and sets the decimal point in which numbers are written and read back. Helpers
 * build lines and read vertices, so that expected shapes can be given as lists of points. Several
 * tools either change an element given as input or make a new one for the caller, and the tests
 * hold made elements in ElementPtr.
 */
#include "ScriptToolScene.h"

#include "devices/JtskConversion.h"
#include "graphics/TCoordinate.h"
#include "kernel/NumberText.h"
#include "kernel/TTypeElement.h"
#include "shell/scripttools/GeometryTools.h"
#include "space/SpacePackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <utility>
#include <vector>

using scripttools_test::ElementPtr;
using scripttools_test::MakeElement;
using scripttools_test::ScopedDecimalSeparator;
using scripttools_test::ScriptToolScene;

namespace {

constexpr double pi = std::numbers::pi;

using Points = std::vector<std::pair<double, double>>;

// Returns a raw pointer and keeps no hold on the line. The tests pass it on to SetGeometry or
// AddPolyLine and do not free it themselves. The rectangle is recalculated once, after the last
// vertex.
TPolyLineElement* NewLine(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : points)
        line->AddXY(x, y);
    line->RecalculateRect();
    return line;
}

// Copies the vertices out, so a test can keep the state from before a tool ran and compare it
// later.
Points VerticesOf(const TPolyElement& chain)
{
    Points points;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        points.emplace_back(chain.GetX(i), chain.GetY(i));
    return points;
}

// Reads the text with the current decimal separator, so it needs the scene's point to be in force.
double ResultAsReal(const TResultTool& tool)
{
    return kernel::StrToExtended(tool.GetResult());
}

/** The scene with the space package's classes. */
class GeometryScene : public ScriptToolScene
{
public:
    GeometryScene() { Space_Initialize(); }
    ScopedDecimalSeparator point{'.'};
};

TEST(TAngle22PI, BringsAnglesIntoAFullTurnKeepingAFullTurn)
{
    GeometryScene scene;
    // The range runs from 0 to 2π with both ends allowed: 2π stays, while -2π becomes 0. Several
    // turns are removed at once, as 13π gives π, and -7 needs two turns added, giving about 5.566.
    const std::pair<double, double> rows[] = {
        {-pi / 2, 3 * pi / 2}, {7, 7 - 2 * pi}, {-2 * pi, 0}, {2 * pi, 2 * pi}, {0, 0}, {1, 1},
        {-7, 4 * pi - 7},      {13 * pi, pi},
    };
    for (const auto& [value, expected] : rows)
    {
        auto tool = MakeElement<TAngle22PI>();
        tool->SetAValue(value);
        tool->DoIt();
        EXPECT_NEAR(ResultAsReal(*tool), expected, 1e-12) << value;
    }
}

TEST(TAngle22PI, NormalisesAFloatElementInputInPlace)
{
    GeometryScene scene;
    auto element = MakeElement<TFloatElement>();
    element->SetValue(-pi / 2);
    auto tool = MakeElement<TAngle22PI>();
    EXPECT_EQ(tool->NumberToPropertyName(3), "aValue");
    tool->SetInput(element.get());
    tool->DoIt();
    // The input element receives the normalised angle, -π/2 + 2π = 3π/2, while the tool's own
    // aValue keeps what was read from it.
    EXPECT_DOUBLE_EQ(element->GetValue(), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(tool->GetAValue(), -pi / 2);
}

TEST(TDistance, MeasuresBetweenTwoPointsAndT_AngleGivesTheDirection)
{
    GeometryScene scene;
    auto distance = MakeElement<TDistance>();
    // Numbers 0 to 3 are x1, y1, x2, y2, which makes the sides 3 and 4 and the distance 5.
    const char* values[] = {"0", "0", "3", "4"};
    for (int i = 0; i < 4; ++i)
        distance->SetPropertyNumber(i, values[i]);
    distance->DoIt();
    EXPECT_EQ(distance->GetResult(), "5");
    // A number past the last property gives an empty name.
    EXPECT_EQ(distance->NumberToPropertyName(4), "");

    auto angle = MakeElement<T_Angle>();
    // These answers are not brought into one full turn: straight down gives 3π/2, but (1, -1)
    // gives -π/4. Two equal points have no direction and give π/2.
    const std::pair<Points, double> rows[] = {
        {{{0, 0}, {1, 1}}, pi / 4},   {{{1, 1}, {0, 1}}, pi},     {{{0, 0}, {0, -2}}, 3 * pi / 2},
        {{{0, 0}, {1, -1}}, -pi / 4}, {{{2, 2}, {2, 2}}, pi / 2},
    };
    for (const auto& [points, expected] : rows)
    {
        angle->SetX1(points[0].first);
        angle->SetY1(points[0].second);
        angle->SetX2(points[1].first);
        angle->SetY2(points[1].second);
        angle->DoIt();
        EXPECT_NEAR(ResultAsReal(*angle), expected, 1e-12);
    }
}

TEST(TGetSimpleGeometryByXY, AnswersTheGeometryHitAtThePoint)
{
    GeometryScene scene;
    auto element = MakeElement<TGeometryElement>();
    TPolyLineElement* line = NewLine({{0, 0}, {10, 0}});
    element->SetGeometry(line);
    auto tool = MakeElement<TGetSimpleGeometryByXY>();
    tool->SetInput(element.get());
    // The point lies 0.5 above the line, within the tolerance of 1. With y = 5 below it is out of
    // reach.
    tool->SetPropertyNumber(0, "5");
    tool->SetPropertyNumber(1, "0.5");
    tool->SetPropertyNumber(2, "1");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), line);
    tool->SetY(5);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
    // The output is preset so that the null afterwards proves the tool cleared it.
    tool->SetOutput(line);
    tool->SetInput(line);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr) << "a geometry itself is no map element";
}

TEST(TLineAngleAtXY, GivesTheDirectionOfTheFirstSegmentNearThePointPlusAQuarterTurn)
{
    GeometryScene scene;
    auto element = MakeElement<TGeometryElement>();
    // Two segments, the first toward +X and the second toward +Y, so the answer tells which one
    // was chosen.
    element->SetGeometry(NewLine({{0, 0}, {10, 0}, {10, 10}}));
    auto tool = MakeElement<TLineAngleAtXY>();
    tool->SetInput(element.get());
    tool->SetPropertyNumber(0, "5");
    tool->SetPropertyNumber(1, "0.5");
    tool->SetPropertyNumber(2, "1");
    tool->DoIt();
    EXPECT_NEAR(ResultAsReal(*tool), 2 * pi + pi / 2, 1e-12) << "ATan2M answers 2π for +X";

    // The point is 0.2 beside the second segment and far from the first. Its direction π/2 plus a
    // quarter turn gives π.
    tool->SetX(10.2);
    tool->SetY(5);
    tool->DoIt();
    EXPECT_NEAR(ResultAsReal(*tool), pi, 1e-12);

    tool->SetX(20);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0") << "beside every segment";

    // A tolerance of 0 is raised to 0.001, so a point 0.002 away misses and one 0.0005 away hits.
    tool->SetTolerance(0);
    tool->SetX(5);
    tool->SetY(0.002);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "0");
    EXPECT_DOUBLE_EQ(tool->GetTolerance(), 0.001) << "the least tolerance is kept";
    tool->SetY(0.0005);
    tool->DoIt();
    EXPECT_NE(tool->GetResult(), "0");
}

TEST(TLineAngleAtXY, AnswersZeroWithoutALineOfTwoVertices)
{
    GeometryScene scene;
    auto empty = MakeElement<TGeometryElement>();
    auto single = MakeElement<TGeometryElement>();
    single->SetGeometry(NewLine({{0, 0}}));
    auto area = MakeElement<TGeometryElement>();
    auto* ring = kernel::NewElement<TAreaElement>();
    for (const auto& [x, y] : Points{{0, 0}, {0, 1}, {1, 1}, {0, 0}})
        ring->AddXY(x, y);
    area->SetGeometry(ring);
    // No input, an element without geometry, a line with a single vertex, and an area, which has
    // enough vertices but is not a line.
    for (TElement* input : std::initializer_list<TElement*>{nullptr, empty.get(), single.get(), area.get()})
    {
        auto tool = MakeElement<TLineAngleAtXY>();
        tool->SetInput(input);
        tool->SetTolerance(5);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "0");
    }
}

TEST(TLineSwapDirection, ReversesTheVerticesAndFlipsThePieceInEveryArea)
{
    GeometryScene scene;
    // One line object is a piece of both areas: the left one runs it forward, the right one
    // backward. Reversing it therefore affects two rings at once.
    TPolyLineElement* shared = NewLine({{0, 0}, {0, 10}, {10, 10}});
    auto left = MakeElement<TPolyLineAreaElement>();
    left->AddPolyLine(shared, true);
    left->AddPolyLine(NewLine({{0, 0}, {10, 0}, {10, 10}}), false);
    auto right = MakeElement<TPolyLineAreaElement>();
    right->AddPolyLine(NewLine({{0, 0}, {-10, 5}, {10, 10}}), true);
    right->AddPolyLine(shared, false);
    // Rings and areas are taken before the swap, because they must come out the same after it.
    const Points leftRing = VerticesOf(*left);
    const Points rightRing = VerticesOf(*right);
    const double leftArea = left->GetArea();
    const double rightArea = right->GetArea();

    auto tool = MakeElement<TLineSwapDirection>();
    tool->SetInput(shared);
    tool->DoIt();
    EXPECT_EQ(tool->GetResult(), "1");
    EXPECT_EQ(VerticesOf(*shared), (Points{{10, 10}, {0, 10}, {0, 0}}));
    // The piece is first in the left area and second in the right. Each flag flips along with the
    // vertices, so the two changes cancel out and the rings keep their order.
    EXPECT_FALSE(left->GetOrigin(0));
    EXPECT_TRUE(right->GetOrigin(1));
    EXPECT_EQ(VerticesOf(*left), leftRing);
    EXPECT_EQ(VerticesOf(*right), rightRing);
    EXPECT_DOUBLE_EQ(left->GetArea(), leftArea);
    EXPECT_DOUBLE_EQ(right->GetArea(), rightArea);
    EXPECT_NEAR(shared->GetAngle(), 2 * pi, 1e-12)
        << "the label is placed anew: half the length is the start of the segment running toward -Y";
}

TEST(TLineSwapDirection, ChangesNothingWithoutALine)
{
    GeometryScene scene;
    auto empty = MakeElement<TGeometryElement>();
    auto withPoint = MakeElement<TGeometryElement>();
    // A geometry that is not a line has to be left alone and stay in its element.
    withPoint->SetGeometry(kernel::NewElement<TGeometry>());
    for (TElement* input : std::initializer_list<TElement*>{nullptr, empty.get(), withPoint.get()})
    {
        auto tool = MakeElement<TLineSwapDirection>();
        // An old result must be replaced by "0" even when there is nothing to swap.
        tool->SetResult("stará");
        tool->SetInput(input);
        tool->DoIt();
        EXPECT_EQ(tool->GetResult(), "0");
    }
    EXPECT_NE(withPoint->GetGeometry(), nullptr);
}

TEST(TGetAreaElement, MakesThePlainAreaOfAPiecedAreaForTheCaller)
{
    GeometryScene scene;
    auto pieced = MakeElement<TPolyLineAreaElement>();
    pieced->AddPolyLine(NewLine({{0, 0}, {0, 10}, {10, 10}}), true);
    pieced->AddPolyLine(NewLine({{0, 0}, {10, 0}, {10, 10}}), false);
    auto tool = MakeElement<TGetAreaElement>();
    tool->SetInput(pieced.get());
    tool->DoIt();
    // The new area belongs to the caller, so the pointer takes it over and frees it at the end.
    ElementPtr<TElement> plain(tool->GetOutput());
    auto* area = dynamic_cast<TAreaElement*>(plain.get());
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->Is<TPolyLineAreaElement>());
    EXPECT_EQ(VerticesOf(*area), (Points{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}})) << "a closed ring";

    // A plain area has no pieces to join. The output becomes null instead of still naming the area
    // from the first run.
    tool->SetInput(area);
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

TEST(TWGS84toJTSK, ConvertsACoordinateInputInPlaceToNegatedModelValues)
{
    GeometryScene scene;
    auto coordinate = MakeElement<T2DCoordinate>();
    // Before the run X holds the latitude and Y the longitude; afterwards the same object holds
    // the converted values.
    coordinate->SetX(50);
    coordinate->SetY(14.5);
    auto tool = MakeElement<TWGS84toJTSK>();
    tool->SetInput(coordinate.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), coordinate.get());
    EXPECT_EQ(tool->GetCoord(), coordinate.get());
    EXPECT_DOUBLE_EQ(tool->GetLatitude(), 50);
    TDoubleCoord expected;
    // The expected point comes from the conversion function itself, so the test checks only what
    // the tool adds: taking the input and negating both numbers.
    ASSERT_TRUE(devices::WGS84ToJTSK(50, 14.5, expected));
    EXPECT_LT(coordinate->GetX(), 0);
    EXPECT_LT(coordinate->GetY(), 0);
    EXPECT_DOUBLE_EQ(coordinate->GetX(), -expected.X);
    EXPECT_DOUBLE_EQ(coordinate->GetY(), -expected.Y);
}

TEST(TWGS84toJTSK, MakesACoordinateForTheCallerAndStoresZeroOutsideTheDomain)
{
    GeometryScene scene;
    auto tool = MakeElement<TWGS84toJTSK>();
    // Latitude 39 lies outside what the conversion accepts, so both coordinates are stored as zero
    // and the output is still made.
    tool->SetPropertyNumber(0, "39");
    tool->SetPropertyNumber(1, "14");
    tool->DoIt();
    // Owned here, yet the tool still points to it, so it must stay alive through the second run.
    ElementPtr<T2DCoordinate> made(tool->GetCoord());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tool->GetOutput(), made.get());
    EXPECT_EQ(made->GetPropertyStringByName("X"), "0");
    EXPECT_EQ(made->GetPropertyStringByName("Y"), "0");
    tool->SetLatitude(50);
    tool->DoIt();
    EXPECT_EQ(tool->GetCoord(), made.get()) << "the coordinate set is used again";
    EXPECT_LT(made->GetX(), 0);
}

TEST(TJTSKtoWGS84, WritesLatitudeAndLongitudeOfAModelPoint)
{
    GeometryScene scene;
    TDoubleCoord point;
    // The model point is made by the opposite conversion, so the tool should lead back to the
    // starting position within 0.00002 of a degree.
    ASSERT_TRUE(devices::WGS84ToJTSK(50.0875, 14.4214, point));
    auto coordinate = MakeElement<T2DCoordinate>();
    // These values must be overwritten, not read. The point to convert comes from the two
    // properties below, and the input only receives the answer.
    coordinate->SetX(-1);
    coordinate->SetY(-2);
    auto tool = MakeElement<TJTSKtoWGS84>();
    tool->SetInput(coordinate.get());
    // The tool expects model values, which are the negated results of the conversion.
    tool->SetPropertyNumber(0, kernel::FloatToStr(-point.X));
    tool->SetPropertyNumber(1, kernel::FloatToStr(-point.Y));
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), coordinate.get());
    EXPECT_NEAR(coordinate->GetX(), 50.0875, 0.00002);
    EXPECT_NEAR(coordinate->GetY(), 14.4214, 0.00002);

    // Without an input the tool makes its own coordinate, which the caller has to free.
    auto alone = MakeElement<TJTSKtoWGS84>();
    alone->DoIt();
    ElementPtr<T2DCoordinate> made(alone->GetCoord());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetX(), 0) << "the zero point is no position";
    EXPECT_EQ(alone->NumberToPropertyName(2), "Coord");
}

} // namespace
