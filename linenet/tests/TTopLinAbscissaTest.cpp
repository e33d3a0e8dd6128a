/*
 * Tests segments, which are views of two neighbouring vertices of a line, and the quadtrees that
 * file lines and segments. A segment stores the line and an index, so moving its end changes the
 * line and with it the adjoining segment. The snapping tests go from exact identity through
 * joining to points and bodies, where a moved vertex becomes fixed and is not moved again. The
 * tree tests cover splitting of leaves, look-up by box and the builders that fill a tree from a
 * list.
 */
#include "JoiningFixtures.h"
#include "kernel/TMevraMessage.h"
#include "space/TGeometry.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <set>

using fixtures::Coords;
using fixtures::Layer;

namespace {

/// A segment over vertex `index` of the line, owned by the test.
kernel::ElementPtr<TTopLinAbscissa> Segment(TPolyLineElement* line, int index)
{
    // The segment runs from vertex index to index + 1. The line may be null, which one of the
    // tests relies on.
    return kernel::MakeElement<TTopLinAbscissa>(line, index);
}

} // namespace

TEST(TTopLinAbscissa, ReadsAndWritesTheLinesVertices)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {4, 3}, {4, 9}});
    auto first = Segment(line, 0);
    auto second = Segment(line, 1);
    EXPECT_DOUBLE_EQ(first->GetLength(), 5.0);
    EXPECT_EQ(first->GetXmax(), 4.0);
    EXPECT_EQ(second->GetYmin(), 3.0);
    EXPECT_TRUE(first->FIsFirst());
    EXPECT_FALSE(first->FIsLast());
    EXPECT_TRUE(second->FIsLast());
    EXPECT_TRUE(second->FIsMargin());

    // The shared vertex moves for both segments.
    first->PutX2(5);
    first->PutY2(5);
    EXPECT_EQ(second->GetX1(), 5.0);
    EXPECT_EQ(second->GetY1(), 5.0);

    // Outside the line reads 0 and writes nothing.
    auto beyond = Segment(line, 2);
    EXPECT_EQ(beyond->GetX2(), 0.0);
    beyond->PutX2(7);
    EXPECT_EQ(line->GetCoordsCount(), 3);
    EXPECT_EQ(fixtures::VerticesOf(*line), (Coords{{0, 0}, {5, 5}, {4, 9}}));

    // The property table reaches the same values.
    EXPECT_EQ(first->GetPropertyStringByName("IsFirst"), "True");
    EXPECT_EQ(second->GetPropertyLongIntByName("Index"), 1);
}

TEST(TTopLinAbscissa, TheOnlySegmentOfATwoVertexLineIsFirstAndLast)
{
    Layer layer;
    auto only = Segment(layer.Line({{0, 0}, {1, 0}}), 0);
    EXPECT_TRUE(only->FIsFirst());
    EXPECT_TRUE(only->FIsLast());
}

TEST(TTopLinAbscissa, LineNumberComesFromCislo)
{
    Layer layer;
    auto* line = layer.KindLine({{0, 0}, {1, 0}}, 3);
    line->SetCislo(42);
    EXPECT_EQ(Segment(line, 0)->GetLineNo(), 42);
    // Without a line there is no number to read, and -1 stands for that.
    EXPECT_EQ(Segment(nullptr, 0)->GetLineNo(), -1);
}

TEST(TTopLinAbscissa, IdentityIsExactInBothDirections)
{
    Layer layer;
    auto a = Segment(layer.Line({{0, 0}, {3, 1}}), 0);
    auto reversed = Segment(layer.Line({{3, 1}, {0, 0}}), 0);
    // Differs from the reversed segment by 1e-12 in one coordinate, enough to fail, as no
    // tolerance is applied.
    auto off = Segment(layer.Line({{3, 1}, {0, 1e-12}}), 0);
    EXPECT_TRUE(a->IsIdenticalTo(*a));
    EXPECT_TRUE(a->IsIdenticalTo(*reversed));
    EXPECT_FALSE(a->IsIdenticalTo(*off));
    bool b11 = false, b22 = false, b12 = false, b21 = false;
    // The first digit of each flag is this segment's vertex, the second the other's. Only b21
    // holds: the end (3, 1) is the other's beginning, while (0, 0) against (0, 1e-12) is no match.
    a->IdentTest(*off, b11, b22, b12, b21);
    EXPECT_FALSE(b11);
    EXPECT_FALSE(b22);
    EXPECT_FALSE(b12);
    EXPECT_TRUE(b21);
}

TEST(TTopLinAbscissa, BoxTestGrowsByTheTolerance)
{
    Layer layer;
    auto a = Segment(layer.Line({{0, 0}, {2, 1}}), 0);
    EXPECT_TRUE(a->IsOverRectangle(2, 1, 5, 5, 0)); // touching corner
    // The segment's box ends at x = 2 and the rectangle starts at 2.5. A tolerance of 0.5 just
    // closes that gap, and touching counts as over.
    EXPECT_FALSE(a->IsOverRectangle(2.5, 0, 5, 5, 0));
    EXPECT_TRUE(a->IsOverRectangle(2.5, 0, 5, 5, 0.5));
}

TEST(TTopLinAbscissa, PointSnapIsInclusiveAndSegmentSnapStrict)
{
    Layer layer;
    struct Row
    {
        const char* name;
        double offset;
        bool toPoint;
        bool toBody;
    };
    const Row rows[] = {
        {"inside", 0.0099, true, true},
        {"exactly_the_tolerance", 0.01, true, false},
        {"beyond", 0.0101, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TPolyLineElement* line = layer.Line({{5, row.offset}, {5, 8}});
        auto body = Segment(layer.Line({{0, 0}, {10, 0}}), 0);
        auto moving = Segment(line, 0);
        EXPECT_EQ(moving->JoinToPoint(true, 5, 0, 0.01), row.toPoint);
        // JoinToPoint may have moved the vertex onto y = 0, so it is put back before the second
        // test.
        line->SetY(0, row.offset);
        double fx = 0, fy = 0;
        EXPECT_EQ(moving->JoinToAbsc(true, *body, 0.01, fx, fy), row.toBody);
        // In the row at exactly the tolerance the point snap succeeded, yet the vertex is not
        // fixed: JoinToPoint moves without fixing, and only JoinToAbsc sets the flag.
        EXPECT_EQ(moving->GetFixedBegin(), row.toBody);
        EXPECT_EQ(line->GetY(0), row.toBody ? 0.0 : row.offset);
    }
}

TEST(TTopLinAbscissa, AVertexOnTheOtherSegmentsEndIsNeverMoved)
{
    Layer layer;
    auto other = Segment(layer.Line({{0, 0}, {10, 0}}), 0);
    for (double x : {0.0, 10.0})
    {
        auto on = Segment(layer.Line({{x, 0}, {x, 5}}), 0);
        double fx = 0, fy = 0;
        // Even a tolerance of 100 changes nothing: a vertex already on the other's end is joined,
        // and snapping it to the body could only shift it.
        EXPECT_FALSE(on->JoinToAbsc(true, *other, 100, fx, fy));
        EXPECT_FALSE(on->GetFixedBegin());
        EXPECT_EQ(on->GetX1(), x);
    }
}

TEST(TTopLinAbscissa, AFixedFirstVertexHandsTheSegmentTestToTheSecond)
{
    Layer layer;
    auto body = Segment(layer.Line({{0, 0}, {10, 0}}), 0);
    TPolyLineElement* line = layer.Line({{3, 5}, {4, 0.005}});
    auto moving = Segment(line, 0);
    // With the beginning fixed, the test falls to the second vertex, which lies 0.005 above the
    // body and drops to (4, 0). The first vertex stays at (3, 5) although it was the one asked
    // for.
    moving->SetFixedBegin(true);
    double fx = 0, fy = 0;
    EXPECT_TRUE(moving->JoinToAbsc(true, *body, 0.01, fx, fy));
    EXPECT_EQ(fixtures::VerticesOf(*line), (Coords{{3, 5}, {4, 0}}));
    EXPECT_TRUE(moving->GetFixedEnd());
    // Both ends fixed: nothing is tested.
    line->SetY(1, 0.005);
    EXPECT_FALSE(moving->JoinToAbsc(true, *body, 0.01, fx, fy));
}

TEST(TTopLinAbscissa, JoinedPointRefusesAFixedVertexAndFixesTheMovedOne)
{
    Layer layer;
    auto target = Segment(layer.Line({{1, 1}, {2, 2}}), 0);
    // Offsets of 0.003 and 0.004 put the vertex 0.005 from (1, 1), the same as the tolerance,
    // which still counts as joined.
    TPolyLineElement* line = layer.Line({{1.003, 1.004}, {5, 5}});
    auto moving = Segment(line, 0);
    double dist = 0, x = 0, y = 0;
    // Only measures: it returns the distance and the target point and leaves the vertex alone.
    // JoinToAbscPoint below makes the move and fixes the vertex.
    EXPECT_TRUE(moving->IsJoinedPoint(true, *target, true, 0.005, dist, x, y));
    EXPECT_NEAR(dist, 0.005, 1e-12);
    EXPECT_EQ(x, 1.0);
    EXPECT_TRUE(moving->JoinToAbscPoint(true, *target, true, 0.005));
    EXPECT_TRUE(moving->GetFixedBegin());
    EXPECT_EQ(line->GetX(0), 1.0);
    // Back within reach at 0.001, but the vertex is fixed by now, so the answer is no.
    line->SetX(0, 1.001);
    EXPECT_FALSE(moving->IsJoinedPoint(true, *target, true, 0.005, dist, x, y));
}

TEST(TTopLinAbscissa, RelationToPointFindsVerticesOnTheBodyAwayFromItsEnds)
{
    Layer layer;
    TPolyLineElement* base = layer.Line({{-5, 0}, {0, 0}, {10, 0}, {12, 0}});
    // The tested segment is (0, 0) to (10, 0), in the middle of the line, so it has a neighbour
    // vertex on either side.
    auto segment = Segment(base, 1);
    struct Row
    {
        const char* name;
        Coords other;
        bool nearPoint;
        bool nearEnd;
    };
    // The point at (0.001, 0.002) is about 0.0022 from the beginning, within 0.01, so it is near
    // both the body and an end. The one at x = 11 lies past the end and is refused although it is
    // only 0.001 from the axis, and the one at (10, 0) is the segment's own vertex.
    const Row rows[] = {
        {"on_the_body", {{4, 0.002}, {4, 9}}, true, false},
        {"too_far", {{4, 0.02}, {4, 9}}, false, false},
        {"beside_an_end", {{0.001, 0.002}, {4, 9}}, true, true},
        {"beyond_the_ends", {{11, 0.001}, {4, 9}}, false, false},
        {"on_its_own_vertex", {{10, 0}, {4, 9}}, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto other = Segment(layer.Line(row.other), 0);
        // Both flags start as true, so a false below must have been written by the call.
        bool nearPoint = true, nearEnd = true;
        double x = 0, y = 0, fx = 0, fy = 0;
        segment->RelationToPoint(*other, true, 0.01, nearPoint, nearEnd, x, y, fx, fy);
        EXPECT_EQ(nearPoint, row.nearPoint);
        EXPECT_EQ(nearEnd, row.nearEnd);
    }
    // The line's own previous vertex is never offered.
    auto previous = Segment(layer.Line({{-5, 0}, {4, 9}}), 0);
    bool nearPoint = true, nearEnd = true;
    double x = 0, y = 0, fx = 0, fy = 0;
    segment->RelationToPoint(*previous, true, 100, nearPoint, nearEnd, x, y, fx, fy);
    EXPECT_FALSE(nearPoint);
}

TEST(TTopLinAbscissa, DividingInsertsAVertexAndANewSegment)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {10, 0}, {10, 10}});
    auto segment = Segment(line, 0);
    // Set before the cut to show that the flag does not pass to the new part.
    segment->SetIsNewEnd(true);
    TTopLinAbscissa* made = nullptr;
    // Inserts (4, 0) into the line as vertex 1. The segment keeps index 0 and now ends at 4, while
    // the new part takes index 1 and runs on to 10.
    segment->CreateDividedWith(4, 0, made);
    // The new segment is handed over through the out parameter and freed by the test.
    kernel::ElementPtr<TTopLinAbscissa> part(made);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(line->GetCoordsCount(), 4);
    EXPECT_EQ(segment->GetX2(), 4.0);
    EXPECT_EQ(part->GetX1(), 4.0);
    EXPECT_EQ(part->GetX2(), 10.0);
    EXPECT_EQ(part->GetIndex(), 1);
    EXPECT_TRUE(part->GetIsNew());
    EXPECT_FALSE(part->GetIsNewEnd());
    EXPECT_EQ(part->GetLine(), line);
}

TEST(TQTreeTopLin, LeavesHold128LinesAndDivisionsLeaveTheTreeAlone)
{
    Layer layer;
    auto tree = kernel::MakeElement<TQTreeTopLin>();
    tree->SetForRectangle(0, 0, 64, 64);
    // All 128 lines fit in one leaf, so the tree stays unsplit; the line after them makes it
    // divide.
    for (int i = 0; i < 128; ++i)
        tree->Add(layer.Line({{0.25 * i, 1}, {0.25 * i, 2}}));
    EXPECT_TRUE(tree->GetIsLeaf());
    TPolyLineElement* extra = layer.Line({{40, 40}, {41, 41}});
    tree->Add(extra);
    EXPECT_FALSE(tree->GetIsLeaf());

    auto piece = kernel::MakeElement<TPolyLineElement>();
    piece->AddXY(10, 10);
    piece->AddXY(11, 11);
    // Gives the piece its box, well inside the tree's rectangle, so its position is no reason for
    // the tree to refuse it.
    piece->RecalculateRect();
    const int filed = tree->GetElements_Count();
    auto message = kernel::MakeElement<TMevraMessage>(tm_DivideGeometry, extra, tree.get(), piece.get(), false);
    TMevraMessage* msg = message.get();
    bool handled = false;
    tree->HandleMessage(msg, handled);
    EXPECT_EQ(tree->GetElements_Count(), filed);
    // Filing the piece would have made the tree its owner. The message alone must not do that,
    // since whoever saves the pieces files them too.
    EXPECT_TRUE(piece->NoOwners());
}

TEST(TQTreeTopLin, SegmentTreeFilesSegmentsByTheirBoxes)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {10, 0}, {10, 10}});
    auto tree = kernel::MakeElement<TQTreeTopLinAbsc>();
    tree->SetForRectangle(0, 0, 16, 16);
    for (int i = 0; i < 2; ++i)
        tree->Add(kernel::NewElement<TTopLinAbscissa>(line, i));
    // The box of the whole line covers this rectangle, but neither segment does: one lies on y = 0
    // and the other on x = 10. Filing by segment is what makes the answer no.
    EXPECT_TRUE(tree->HasElementOverRectangle(9.5, 5, 9.9, 6) == false);
    EXPECT_TRUE(tree->HasElementOverRectangle(9.5, 5, 10, 6));
    EXPECT_TRUE(tree->HasElementOverRectangle(3, -1, 4, 0));
}

TEST(TQTreeTopLin, TreeBuilderFilesEveryLineOnceAndSkipsItsOwnTree)
{
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress of 312 lines
    Layer layer;
    fixtures::WobblyGrid(layer, 12);
    auto build = kernel::MakeElement<TCreateQTreeTopLin>();
    build->SetInput(layer.list.get());
    build->DoIt();
    TQTreeTopLin* tree = build->GetQTree();
    ASSERT_NE(tree, nullptr);
    // The finished tree becomes a child of the list it was built from, so the builder has to leave
    // it out when it goes through that list.
    EXPECT_EQ(tree->GetOwnerEntity(0), layer.list.get());
    // Every line once: a look-up over everything meets each line once per leaf it lies in.
    std::set<TElement*> met;
    int visits = 0;
    tree->ForEachOverRectangle(-1e9, -1e9, 1e9, 1e9, [&](TElement* element) {
        met.insert(element);
        ++visits;
        // Returning true keeps the walk going, so that all leaves are visited.
        return true;
    });
    EXPECT_EQ(met.size(), static_cast<std::size_t>(2 * 12 * 13));
    EXPECT_FALSE(met.contains(tree));
    EXPECT_GE(visits, static_cast<int>(met.size()));
    // 312 lines exceed the 128 that one leaf holds, so the tree must have split.
    EXPECT_GT(tree->GetLeavesCount(), 1);

    auto segments = kernel::MakeElement<TCreateQTreeTopLinAbsc>();
    // The list now holds the line tree as well as the lines, so this builder too must take
    // segments from lines only.
    segments->SetInput(layer.list.get());
    segments->DoIt();
    auto* segmentTree = static_cast<TQTreeTopLinAbsc*>(segments->GetOutput());
    ASSERT_NE(segmentTree, nullptr);
    std::set<TElement*> filed;
    segmentTree->ForEachOverRectangle(-1e9, -1e9, 1e9, 1e9, [&](TElement* element) {
        filed.insert(element);
        return true;
    });
    // Each grid line has 4 segments, so 4 × 312 = 1248 are expected.
    EXPECT_EQ(filed.size(), static_cast<std::size_t>(4 * 2 * 12 * 13));
}
