/*
 * Runs a snap tool over small hand-made layers and checks which line, vertex or segment it picks
 * for a position. Lines are filed in a quad tree, the tool is given that tree and its switches,
 * then a position is set and DoIt leaves the outcome in the tool's getters. A run replaces the
 * earlier results but keeps the settings, so several tests change one setting and search again.
 */
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TQuickEntity.h"
#include "linenet/KorvelPackage.h"
#include "linenet/TPointLineSnapTool.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

TPolyLineElement* MakeLine(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (auto [x, y] : points)
        line->AddXY(x, y);
    // Needed once the last vertex is in, before a caller files the line in a tree by its
    // rectangle.
    line->RecalculateRect();
    return line;
}

/** Lines filed in a quad tree and a snap tool searching it by distance, vertices and bodies on. */
struct SnapWorld
{
    // Declared before the tool, so the tool is destroyed first, while the tree it searches is
    // still held.
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    kernel::ElementPtr<TPointLineSnapTool> tool = kernel::MakeElement<TPointLineSnapTool>();

    SnapWorld()
    {
        tool->SetFrameQT(tree.get());
        tool->SetSnapToLine(true);
        tool->SetSnapToLinePoint(true);
        tool->SetSnapToLineBody(true);
        tool->SetSnapDistance(1.0);
    }

    TPolyLineElement* Add(const Points& points)
    {
        TPolyLineElement* line = MakeLine(points);
        tree->SetNextRectEntity(line);
        return line;
    }

    // Only the position changes here; switches, trees and distance stay as the test last set them.
    void SnapAt(double x, double y)
    {
        tool->SetX(x);
        tool->SetY(y);
        tool->DoIt();
    }
};

TEST(TPointLineSnapTool, RegisteredByNameWithItsPublishedProperties)
{
    Korvel_Initialize();
    kernel::ElementPtr<TElement> made(CreateElementByName("TPointLineSnapTool"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Is<TPointLineSnapTool>());
    // An index of 0 or more means the property was found; the streamed name tells which one is
    // missing.
    for (const char* name :
         {"SnapStatus", "Snapped",         "X",          "SnapX",          "SnapY",       "SnapDistance",
          "Y",          "SnapToLinePoint", "SnapToLine", "SnapToLineBody", "SnapToPoint", "SnapLines",
          "FrameQT",    "TabuElement",     "SnapQT",     "SnapIndex",      "SnapInAngle", "AngleTolerance",
          "Xa",         "Angle",           "Ya",         "NotEnds",        "WasEnd"})
        EXPECT_GE(GetPropIndex(made.get(), name), 0) << name;
}

// The line passes 0.1 from the position, well within the distance of 1.0, so only the switch or
// the absent tree can explain the miss. The vertex and body switches stay on, which shows that
// SetSnapToLine(false) overrules both.
TEST(TPointLineSnapTool, NothingSnapsWithoutTreeOrWithLinesOff)
{
    SnapWorld world;
    world.Add({{0, 0}, {10, 0}});
    world.tool->SetSnapToLine(false);
    world.SnapAt(5, 0.1);
    EXPECT_FALSE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetSnapStatus(), 0);
    EXPECT_EQ(world.tool->GetSnapIndex(), -1);
    EXPECT_EQ(world.tool->GetOutput(), nullptr);

    world.tool->SetSnapToLine(true);
    world.tool->SetFrameQT(nullptr);
    world.SnapAt(5, 0.1);
    EXPECT_FALSE(world.tool->GetSnapped());
}

// The vertex (0.9, 0) is 0.9 away and the other line's body only 0.1, yet the vertex is taken
// because both lie within 1.0. It is the middle one of three, hence index 1 and no end mark.
TEST(TPointLineSnapTool, AVertexBeatsANearerBody)
{
    SnapWorld world;
    TPolyLineElement* far = world.Add({{0.9, 5}, {0.9, 0}, {0.9, -5}});
    world.Add({{-5, 0.1}, {5, 0.1}});
    world.SnapAt(0, 0);
    ASSERT_TRUE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetSnapStatus(), 1);
    EXPECT_EQ(world.tool->GetOutput(), far);
    EXPECT_EQ(world.tool->GetSnapIndex(), 1);
    EXPECT_FALSE(world.tool->GetWasEnd());
    EXPECT_DOUBLE_EQ(world.tool->GetSnapX(), 0.9);
    EXPECT_DOUBLE_EQ(world.tool->GetSnapY(), 0);

    // Without vertices the body is taken at the foot of the perpendicular.
    world.tool->SetSnapToLinePoint(false);
    world.SnapAt(0, 0);
    EXPECT_EQ(world.tool->GetSnapStatus(), 2);
    // For a body hit the index is that of the segment, here the only one.
    EXPECT_EQ(world.tool->GetSnapIndex(), 0);
    EXPECT_DOUBLE_EQ(world.tool->GetSnapX(), 0);
    EXPECT_DOUBLE_EQ(world.tool->GetSnapY(), 0.1);
}

// Both first vertices lie 0.5 from the position, so distance cannot decide and the line filed
// first is kept.
TEST(TPointLineSnapTool, OfTwoEqualVerticesTheFirstWinsAndEndsAreMarked)
{
    SnapWorld world;
    TPolyLineElement* first = world.Add({{0.5, 0}, {5, 0}});
    world.Add({{-0.5, 0}, {-5, 0}});
    world.SnapAt(0, 0);
    EXPECT_EQ(world.tool->GetOutput(), first);
    EXPECT_EQ(world.tool->GetSnapIndex(), 0);
    EXPECT_TRUE(world.tool->GetWasEnd());
}

// The end (0.2, 0) is about 0.14 from the position and would win as a vertex. With the ends
// barred, the body is taken at 0.1 instead.
TEST(TPointLineSnapTool, NotEndsLeavesOnlyTheBodyOfATwoVertexLine)
{
    SnapWorld world;
    world.tool->SetNotEnds(true);
    TPolyLineElement* line = world.Add({{0.2, 0}, {10, 0}});
    world.SnapAt(0.3, 0.1);
    ASSERT_TRUE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetOutput(), line);
    EXPECT_EQ(world.tool->GetSnapStatus(), 2);
    EXPECT_FALSE(world.tool->GetWasEnd());

    // Inner vertices stay candidates, and are never ends.
    world.Add({{-10, 0.5}, {0.3, 0.5}, {10, 0.5}});
    // The inner vertex (0.3, 0.5) is 0.4 away and still beats the body at 0.1, so the preference
    // for vertices holds under NotEnds too.
    world.SnapAt(0.3, 0.1);
    EXPECT_EQ(world.tool->GetSnapStatus(), 1);
    EXPECT_EQ(world.tool->GetSnapIndex(), 1);
    EXPECT_FALSE(world.tool->GetWasEnd());
}

// Both vertices are inside the tolerance of 10° and the distance of 1.0. The one 1° off wins at
// 0.8 although the other is much nearer at 0.3, so the angle is compared before the distance.
TEST(TPointLineSnapTool, InADirectionTheStraighterVertexWins)
{
    SnapWorld world;
    const double degree = std::numbers::pi / 180;
    // Looking east: a vertex 5° off at 0.3 and one 1° off at 0.8.
    TPolyLineElement* straight = world.Add({{0.8 * std::cos(degree), 0.8 * std::sin(degree)}, {3, 3}});
    world.Add({{0.3 * std::cos(5 * degree), 0.3 * std::sin(5 * degree)}, {-3, 3}});
    world.tool->SetSnapInAngle(true);
    world.tool->SetAngle(0);
    world.tool->SetAngleTolerance(10 * degree);
    world.SnapAt(0, 0);
    ASSERT_TRUE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetOutput(), straight);
    EXPECT_NEAR(world.tool->GetXa(), 1.5, 1e-12);

    // No vertex within the tolerance: the first segment the direction meets.
    world.tool->SetAngleTolerance(0.5 * degree);
    // With 0.5° allowed, the vertices at 1° and 5° drop out, and their lines stay above y = 0, so
    // the ray east misses them. It meets the upright lines at x = 0.6 and x = 0.9, and the nearer
    // crossing is taken.
    TPolyLineElement* crossing = world.Add({{0.6, -2}, {0.6, 2}});
    world.Add({{0.9, -2}, {0.9, 2}});
    world.SnapAt(0, 0);
    ASSERT_TRUE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetSnapStatus(), 2);
    EXPECT_EQ(world.tool->GetOutput(), crossing);
    EXPECT_NEAR(world.tool->GetSnapX(), 0.6, 1e-12);
    EXPECT_NEAR(world.tool->GetSnapY(), 0, 1e-12);
}

// The tabu line is nearer in both searches, 0.1 against 0.7. The first search would otherwise take
// its vertex, the second its body, so both kinds of candidate are covered.
TEST(TPointLineSnapTool, TheTabuLineIsNeverACandidate)
{
    SnapWorld world;
    TPolyLineElement* tabu = world.Add({{0, 0.1}, {10, 0.1}});
    TPolyLineElement* other = world.Add({{0, 0.7}, {10, 0.7}});
    world.tool->SetTabuElement(tabu);
    world.SnapAt(0, 0);
    EXPECT_EQ(world.tool->GetOutput(), other);
    EXPECT_EQ(world.tool->GetSnapIndex(), 0);
    world.SnapAt(5, 0);
    EXPECT_EQ(world.tool->GetOutput(), other);
    EXPECT_EQ(world.tool->GetSnapStatus(), 2);
    EXPECT_DOUBLE_EQ(world.tool->GetSnapY(), 0.7);
}

// The tree holds the map object and not its line, but the output is the line inside it.
TEST(TPointLineSnapTool, AMapObjectIsSnappedThroughItsGeometry)
{
    SnapWorld world;
    auto* holder = kernel::NewElement<TGeometryElement>();
    TPolyLineElement* line = MakeLine({{0, 0}, {10, 0}});
    holder->SetGeometry(line);
    world.tree->SetNextRectEntity(holder);
    world.SnapAt(4, 0.5);
    ASSERT_TRUE(world.tool->GetSnapped());
    EXPECT_EQ(world.tool->GetOutput(), line);
    EXPECT_EQ(world.tool->GetSnapLines()->ElementsCount() > 0, true);
}

// The candidate in the second tree is 0.2 away and the one in the first 0.9, so the result must
// come from comparing both trees.
TEST(TPointLineSnapTool, TheSecondTreeIsSearchedToo)
{
    SnapWorld world;
    world.Add({{0, 0.9}, {10, 0.9}});
    auto second = kernel::MakeElement<TRectEntityQTree>();
    TPolyLineElement* nearer = MakeLine({{0, 0.2}, {10, 0.2}});
    second->SetNextRectEntity(nearer);
    world.tool->SetSnapQT(second.get());
    world.SnapAt(5, 0);
    EXPECT_EQ(world.tool->GetOutput(), nearer);
    // Driven by name, as the tools of other libraries drive it.
    EXPECT_TRUE(SetPropStringByName(world.tool.get(), "SnapDistance", "0.1"));
    // The position is still (5, 0); at a distance of 0.1 both lines, 0.2 and 0.9 away, are out of
    // reach.
    world.tool->DoIt();
    EXPECT_EQ(GetPropStringByName(world.tool.get(), "Snapped"), "False");
}

} // namespace

namespace {

TEST(TPointLineSnapTool, ALineInSeveralLeavesIsListedOnce)
{
    SnapWorld world;
    // Set before the lines are filed, so that the small limit applies as they go in.
    world.tree->SetMaxLeafCount(2);
    TPolyLineElement* longLine = world.Add({{0, 50}, {100, 50}});
    for (int i = 0; i < 40; ++i)
        world.Add({{2.5 * i, 10}, {2.5 * i + 1, 12}}); // splits the tree into small cells
    int met = 0;
    world.tree->ForEachOverRectangle(40, 47, 60, 53, [&](TElement* element) {
        met += element == longLine;
        return true;
    });
    // Guards the premise: if the tree met the line only once, the count of one below would prove
    // nothing.
    ASSERT_GT(met, 1) << "the long line lies in several leaves around the position";

    world.tool->SetSnapDistance(9);
    // The line is 1 above the position and its vertices are about 50 away, so with a distance of 9
    // only the body is in reach.
    world.SnapAt(50, 49);
    EXPECT_EQ(world.tool->GetOutput(), longLine);
    TQuickEntity* lines = world.tool->GetSnapLines();
    int listed = 0;
    for (int i = 0; i < lines->ElementsCount(); ++i)
        listed += lines->Get(i) == longLine;
    EXPECT_EQ(listed, 1);

    // A later run that finds nothing leaves an empty list.
    world.SnapAt(500, 500);
    EXPECT_EQ(world.tool->GetSnapLines()->ElementsCount(), 0);
}

} // namespace
