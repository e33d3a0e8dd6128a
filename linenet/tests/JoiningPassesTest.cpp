// The segment list and the four joining passes, each on the smallest layout that shows its rule.
#include "linenet/JoiningPasses.h"
#include "JoiningFixtures.h"
#include "linenet/SegmentCandidates.h"
#include "linenet/TLinComparator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using fixtures::Coords;
using fixtures::Joining;
using fixtures::Layer;

namespace {

/// The full comparison of a new line with the old lines of the fixture's tree.
kernel::ElementPtr<TLinesAbscEntity> Compare(Joining& joining, TPolyLineElement* newLine, double snap,
                                             bool onlyEnds = false)
{
    // The list comes from the comparator, while the new and old lines are changed in place, so
    // tests look at both. A null output passes straight through the cast, which is why callers
    // assert the list before reading it.
    auto comparator = kernel::MakeElement<TLinComparator>();
    comparator->SetInput(newLine);
    comparator->SetQTree(joining.tree.get());
    comparator->SetSnapDistance(snap);
    comparator->SetOnlyEnds(onlyEnds);
    comparator->DoIt();
    return kernel::ElementPtr<TLinesAbscEntity>(static_cast<TLinesAbscEntity*>(comparator->GetOutput()));
}

/// Positions of the segments with a flag, as (line, Index).
std::vector<std::pair<TPolyLineElement*, int>> Flagged(const TLinesAbscEntity& list,
                                                       bool (TTopLinAbscissa::*flag)() const)
{
    // Walking by position keeps list order, so a test can compare the result with a literal
    // vector.
    std::vector<std::pair<TPolyLineElement*, int>> found;
    for (int i = 0; i < list.ElementsCount(); ++i)
        if ((list.GetAbsc(i)->*flag)())
            found.emplace_back(list.GetLine(i), list.GetIndex(i));
    return found;
}

/// The segment list as its three tools make it: the new line's segments, a segment tree of them, the gathering.
kernel::ElementPtr<TLinesAbscEntity> ListByTools(Joining& joining, TPolyLineElement* newLine, double tolerance)
{
    auto create = kernel::MakeElement<TCreateLinesAbscEntity>();
    create->SetInput(newLine);
    create->DoIt();
    kernel::ElementPtr<TLinesAbscEntity> list(static_cast<TLinesAbscEntity*>(create->GetOutput()));
    // The tree has to be built before the old segments are gathered: at this point the list holds
    // just the new line's segments, and the gathering searches against those.
    auto makeTree = kernel::MakeElement<TCreateLinQTreeAbsc>();
    makeTree->SetInput(list.get());
    makeTree->DoIt();
    kernel::ElementPtr<TElement> segments(makeTree->GetOutput());
    // The gathering extends the list it is given, so the list made in the first step is also the
    // result.
    auto add = kernel::MakeElement<TAddLinesIntoLinesAbscEntity>();
    add->SetInput(joining.tree.get());
    add->SetLinesAbsc(list.get());
    add->SetQTreeAbsc(static_cast<TQTreeTopLinAbsc*>(segments.get()));
    add->SetTolerance(tolerance);
    add->DoIt();
    return list;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The list

TEST(TLinesAbscEntity, TheNearSegmentListAnswersAsItsToolsOnSeededRandomLines)
{
    // Half of the lines on a half-unit raster, so that segment boxes lie on the borders of tree cells and touch
    // each other exactly.
    std::mt19937 random(5);
    // A start within 100 plus four steps of at most 6 stays within 124, inside the 128 half-width
    // the fixture gives its tree. Keep that margin when widening either range.
    std::uniform_real_distribution<double> place(-100, 100);
    std::uniform_real_distribution<double> step(-6, 6);
    bool onRaster = false;
    auto randomLine = [&] {
        // Rounds to the nearest half: 1.3 doubles to 2.6, rounds to 3 and halves to 1.5.
        auto value = [&](double v) { return onRaster ? std::round(v * 2) / 2 : v; };
        Coords points{{value(place(random)), value(place(random))}};
        for (int k = 0; k < 4; ++k)
            points.push_back({value(points.back().X + step(random)), value(points.back().Y + step(random))});
        // Calls alternate, starting off the raster. The 400 old lines and the 60 new lines per
        // tolerance are even counts, so an odd line number in a failure message means a raster
        // line.
        onRaster = !onRaster;
        return points;
    };
    Joining joining;
    for (int i = 0; i < 400; ++i)
        joining.Old(randomLine());
    for (const double tolerance : {0.0, 0.01, 0.5, 3.0})
        for (int i = 0; i < 60; ++i)
        {
            // The new line is not added to the joining's tree, so lines of earlier rounds do not
            // turn up as old candidates in later ones.
            TPolyLineElement* newLine = joining.Line(randomLine());
            // Pairs are compared position by position, so the same segments in a different order
            // fail too.
            EXPECT_EQ(fixtures::Layout(*joining.ListOf(newLine, tolerance)),
                      fixtures::Layout(*ListByTools(joining, newLine, tolerance)))
                << "tolerance " << tolerance << ", line " << i;
        }
}

TEST(TLinesAbscEntity, InsertingAndDeletingRenumberOnlyTheTailOfTheSameLine)
{
    // Positions 0 to 2 hold the new line's segments and 3 to 4 the old line's, since the tolerance
    // of 2 covers the distance of 1. GetLastAbscIndexForSameLine answers with such a list
    // position, not with the Index within the line: for 3 it gives 4, where the Index is 1.
    Joining joining;
    TPolyLineElement* newLine = joining.Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    TPolyLineElement* old = joining.Old({{0, 1}, {1, 1}, {2, 1}});
    auto list = joining.ListOf(newLine, 2);
    ASSERT_EQ(list->ElementsCount(), 5);
    EXPECT_EQ(list->GetLastAbscIndexForSameLine(0), 2);
    EXPECT_EQ(list->GetLastAbscIndexForSameLine(3), 4);
    EXPECT_TRUE(list->ContainLine(old));

    // A division of the new line's first segment: the later segments of the new line move up, the old line's stay.
    TTopLinAbscissa* part = nullptr;
    // The divided segment keeps the half up to (0.5, 0) and part receives the rest, so part
    // belongs directly behind it, at position 1.
    list->GetAbsc(0)->CreateDividedWith(0.5, 0, part);
    list->InsertAbsc(1, part);
    EXPECT_EQ(fixtures::Layout(*list),
              (std::vector<std::pair<TPolyLineElement*, int>>{
                  {newLine, 0}, {newLine, 1}, {newLine, 2}, {newLine, 3}, {old, 0}, {old, 1}}));
    EXPECT_TRUE(list->IsChanged());

    // Deleting the first segment takes the line's first vertex; the line starts at the old second vertex.
    list->DeleteAbsc(0);
    EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{0.5, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(list->GetIndex(0), 0);
    EXPECT_EQ(list->GetIndex(2), 2);
    // The coordinate follows the renumbering: the segment now at Index 0 begins at the vertex the
    // division put in.
    EXPECT_EQ(list->GetAbsc(0)->GetX1(), 0.5);
    // A position past the end is ignored, so three new and two old segments remain.
    list->DeleteAbsc(99);
    EXPECT_EQ(list->ElementsCount(), 5);
}

TEST(TLinesAbscEntity, EndPropsTellWherePiecesEnd)
{
    Joining joining;
    TPolyLineElement* newLine = joining.Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    joining.Old({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    auto list = joining.ListOf(newLine, 2);
    ASSERT_EQ(list->ElementsCount(), 6);
    // The deleted segment at 2 makes position 1 report a cut ahead, and the new end at 4 does the
    // same for position 3. A segment's own flag does not count for its own row, so 4 reports no
    // cut.
    list->GetAbsc(2)->SetIsDeleted(true);
    list->GetAbsc(4)->SetIsNewEnd(true);
    struct Row
    {
        int position;
        bool endOfGroup, lastOfLine, nextIsCut;
    };
    // Position 2 reports no cut because its line ends there and position 3 belongs to another
    // line. The end of the group is expected at 5 alone, where the list ends.
    const Row rows[] = {
        {0, false, false, false}, {1, false, false, true},  {2, false, true, false},
        {3, false, false, true},  {4, false, false, false}, {5, true, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.position);
        // Starting from true proves, for the rows that expect false, that the call writes the
        // value and does not just leave it alone.
        bool endOfGroup = true, lastOfLine = true, nextIsCut = true;
        list->GiveEndProps(row.position, endOfGroup, lastOfLine, nextIsCut);
        EXPECT_EQ(endOfGroup, row.endOfGroup);
        EXPECT_EQ(lastOfLine, row.lastOfLine);
        EXPECT_EQ(nextIsCut, row.nextIsCut);
    }
}

TEST(TLinesAbscEntity, PointsLineKeepsFootOrderAndArrivalOnTies)
{
    Layer layer;
    auto points = kernel::MakeElement<TPointsLine>();
    points->SetStart(0, 0);
    std::vector<kernel::ElementPtr<TTopLinAbscissa>> segments;
    // Feet at 5, 2, 5 and 9 sort to 2, 5, 5, 9. The two fives keep their order of arrival, so
    // positions 1 and 2 hold segments 0 and 2.
    for (double x : {5.0, 2.0, 5.0, 9.0})
    {
        // The vector keeps the segments alive until the checks are done.
        segments.push_back(kernel::MakeElement<TTopLinAbscissa>(layer.Line({{x, 1}, {x, 2}}), 0));
        points->AddPoint(segments.back().get(), true, x, 0);
    }
    // A call without a segment adds nothing: five calls leave four points.
    points->AddPoint(nullptr, true, 1, 0);
    ASSERT_EQ(points->ElementsCount(), 4);
    EXPECT_EQ(points->GetPoint(0)->X, 2.0);
    EXPECT_EQ(points->GetPoint(1)->Line, segments[0]->GetLine());
    EXPECT_EQ(points->GetPoint(2)->Line, segments[2]->GetLine());
    // The distance runs from the start to the foot (9, 0); the segment's own vertex (9, 1) would
    // give about 9.06.
    EXPECT_EQ(points->StartDist(3), 9.0);
}

TEST(TLinesAbscEntity, OnlySegmentsNearTheNewLineJoinTheList)
{
    Joining joining;
    TPolyLineElement* newLine = joining.Line({{0, 0}, {10, 0}});
    // An old line that comes near only with its middle segment, and one that stays away.
    TPolyLineElement* near = joining.Old({{5, 9}, {5, 5}, {5, 0.005}, {9, 9}});
    joining.Old({{0, 3}, {10, 3}});
    // Segments 1 and 2 of the near line share the vertex (5, 0.005), so both are within 0.01 and
    // both join. Segment 0 stops at y 5 and stays out, which means an old line's first entry in
    // the list need not have Index 0.
    auto list = joining.ListOf(newLine, 0.01);
    EXPECT_EQ(fixtures::Layout(*list),
              (std::vector<std::pair<TPolyLineElement*, int>>{{newLine, 0}, {near, 1}, {near, 2}}));
}

// ---------------------------------------------------------------------------------------------------------------
// Point to point

TEST(TPoinPointJoiner, AnEndNearAnOldVertexAndAnOldSegmentTakesTheVertex)
{
    Joining joining;
    TPolyLineElement* old = joining.Old({{0, 0}, {5, 0}, {10, 0}});
    // Offsets of 0.004 and 0.003 put this end 0.005 from the vertex (5, 0), inside the snap
    // distance of 0.01. The old body is nearer, at 0.003, yet the vertex has to win.
    TPolyLineElement* newLine = joining.Line({{5.004, 0.003}, {5.004, 5}});
    auto list = Compare(joining, newLine, 0.01);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{5, 0}, {5.004, 5}}));
    EXPECT_TRUE(list->GetAbsc(0)->GetFixedBegin());
    // The old line is cut at the vertex the end took and gains no vertex.
    EXPECT_EQ(fixtures::VerticesOf(*old), (Coords{{0, 0}, {5, 0}, {10, 0}}));
    // The flag sits on the segment that begins at the cut: Index 1 of the old line starts at (5,
    // 0).
    EXPECT_EQ(Flagged(*list, &TTopLinAbscissa::GetIsNewEnd),
              (std::vector<std::pair<TPolyLineElement*, int>>{{old, 1}}));
}

TEST(TPoinPointJoiner, EqualDistancesKeepTheVertexMetFirst)
{
    Joining joining;
    joining.Old({{-0.005, 0}, {-5, 0}});
    joining.Old({{0.005, 0}, {5, 0}});
    TPolyLineElement* newLine = joining.Line({{0, 0}, {0, 5}});
    auto list = joining.ListOf(newLine, 0.01);
    // Both old vertices are 0.005 away, and which one is met first depends on the order the tree
    // yields them. The expected value is therefore read from the first old segment, at position 1,
    // before the pass runs.
    const double expected = list->GetAbsc(1)->GetX1();
    fixtures::Run<TPoinPointJoiner>(*list, [](TPoinPointJoiner& pass) { pass.SetSnapDistance(0.01); });
    EXPECT_EQ(newLine->GetX(0), expected);
    EXPECT_TRUE(list->GetAbsc(0)->GetFixedBegin());
    // No old vertex lies near (0, 5), so the far end stays free.
    EXPECT_FALSE(list->GetAbsc(0)->GetFixedEnd());
}

TEST(TPoinPointJoiner, OnlyEndsLeavesInnerVerticesAlone)
{
    Joining joining;
    joining.Old({{5.001, 1}, {5.001, 9}});
    joining.Old({{10.004, 0}, {10.004, 9}});
    TPolyLineElement* newLine = joining.Line({{0, 0}, {5, 0}, {10, 0}});
    for (bool onlyEnds : {true, false})
    {
        SCOPED_TRACE(onlyEnds);
        // Putting the inner vertex back makes its check independent of the round before. The last
        // vertex is not reset: it already stands at 10.004 in the second round and must stay
        // there.
        newLine->SetX(1, 5);
        newLine->SetY(1, 0);
        // The inner vertex (5, 0) is about 1 away from (5.001, 1), so a snap distance of 2 reaches
        // it and the setting alone decides whether it moves.
        auto list = joining.ListOf(newLine, 2);
        fixtures::Run<TPoinPointJoiner>(*list, [&](TPoinPointJoiner& pass) {
            pass.SetSnapDistance(2);
            pass.SetOnlyEnds(onlyEnds);
        });
        EXPECT_EQ(newLine->GetX(1), onlyEnds ? 5.0 : 5.001);
        EXPECT_EQ(newLine->GetX(2), 10.004);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// New point to old segment

namespace {

/// An old line along the x axis and a new line ending 0.003 above it, after the new-point pass.
struct EndOnOldBody
{
    // Members are initialised in the order they are declared: the list needs the lines and the
    // filled tree, so it has to come last.
    Joining joining;
    TPolyLineElement* old = joining.Old({{0, 0}, {10, 0}});
    TPolyLineElement* newLine = joining.Line({{3, 8}, {4, 0.003}});
    kernel::ElementPtr<TLinesAbscEntity> list = joining.ListOf(newLine, 0.01);

    EndOnOldBody()
    {
        // The end (4, 0.003) has its foot at (4, 0), away from both old vertices, so the old
        // segment has to be divided to receive it.
        fixtures::Run<TNewPointOldAbscJoiner>(*list, [](TNewPointOldAbscJoiner& pass) {
            pass.SetSnapDistance(0.01);
            pass.SetDivideOldLine(true);
        });
    }
};

} // namespace

TEST(TNewPointOldAbscJoiner, AnEndOnAnOldBodyMovesAndTheOldSegmentGetsAVertex)
{
    EndOnOldBody layout;
    TPolyLineElement* old = layout.old;
    TPolyLineElement* newLine = layout.newLine;
    TLinesAbscEntity* list = layout.list.get();
    EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{3, 8}, {4, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*old), (Coords{{0, 0}, {4, 0}, {10, 0}}));
    ASSERT_EQ(list->ElementsCount(), 3);
    // Position 2 is the inserted part from (4, 0) to (10, 0). It is marked new but not yet as a
    // cut; the vertex stays provisional until a later pass confirms it.
    EXPECT_TRUE(list->GetAbsc(2)->GetIsNew());
    EXPECT_FALSE(list->GetAbsc(2)->GetIsNewEnd());
    EXPECT_TRUE(list->GetAbsc(0)->GetFixedEnd());
}

TEST(TNewPointOldAbscJoiner, AVertexInsertedButNotCutIsTakenBackBySegmentPass)
{
    EndOnOldBody layout;
    TPolyLineElement* old = layout.old;
    TPolyLineElement* newLine = layout.newLine;
    TLinesAbscEntity* list = layout.list.get();
    // The new end leaves the old line again, so nothing makes the inserted vertex a cut.
    newLine->SetY(1, 1);
    // The segment pass finds the inserted part without a cut and merges it back, so the list
    // shrinks from three segments to two and no longer counts as changed.
    fixtures::Run<TAbscAbscJoiner>(*list, [](TAbscAbscJoiner&) {});
    EXPECT_EQ(fixtures::VerticesOf(*old), (Coords{{0, 0}, {10, 0}}));
    EXPECT_EQ(list->ElementsCount(), 2);
    EXPECT_FALSE(list->IsChanged());
}

TEST(TNewPointOldAbscJoiner, OnlyEndsSnapsTheEndsOnly)
{
    Joining joining;
    joining.Old({{0, -5}, {0, 5}});
    joining.Old({{5, -5}, {5, 5}});
    // The first vertex is 0.004 from the body of the line at x 0 and moves to its foot (0, 0). The
    // inner vertex is just as close to the line at x 5 but must keep its place.
    TPolyLineElement* newLine = joining.Line({{0.004, 0}, {5.004, 0.5}, {9, 0}});
    auto list = joining.ListOf(newLine, 0.01);
    fixtures::Run<TNewPointOldAbscJoiner>(*list, [](TNewPointOldAbscJoiner& pass) {
        pass.SetSnapDistance(0.01);
        pass.SetDivideOldLine(true);
        pass.SetOnlyEnds(true);
    });
    EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{0, 0}, {5.004, 0.5}, {9, 0}}));
}

// ---------------------------------------------------------------------------------------------------------------
// New segment to old point

TEST(TNewAbscOldPointJoiner, OldVerticesOnANewSegmentBecomeCutsInOrder)
{
    Joining joining;
    // The old lines are added against the direction of the new line, x 7 before x 2, so the cuts
    // must be ordered by their place along the segment.
    TPolyLineElement* far = joining.Old({{7, 0.004}, {7, 5}});
    TPolyLineElement* close = joining.Old({{2, 5}, {2, -0.002}});
    TPolyLineElement* newLine = joining.Line({{0, 0}, {10, 0}});
    for (bool onlyEnds : {false, true})
    {
        SCOPED_TRACE(onlyEnds);
        // Compare moves and inserts vertices in the new line, so the second round has to rebuild
        // it from its two original points.
        newLine->FreeAll();
        newLine->AddXY(0, 0);
        newLine->AddXY(10, 0);
        auto list = Compare(joining, newLine, 0.01, onlyEnds);
        ASSERT_NE(list, nullptr);
        // The new line bends to the old vertices, off the axis by 0.002 and 0.004, while the old
        // lines keep theirs. Both rounds expect this, since the only-ends setting does not stop
        // old vertices from cutting a new segment.
        EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{0, 0}, {2, -0.002}, {7, 0.004}, {10, 0}}));
        ASSERT_EQ(list->GetLastAbscIndexForSameLine(0), 2);
        EXPECT_TRUE(list->GetAbsc(1)->GetIsNewEnd());
        EXPECT_TRUE(list->GetAbsc(2)->GetIsNewEnd());
        EXPECT_TRUE(list->GetAbsc(2)->GetIsNew());
        EXPECT_EQ(fixtures::VerticesOf(*far), (Coords{{7, 0.004}, {7, 5}}));
        EXPECT_EQ(close->GetCoordsCount(), 2);
    }
}

TEST(TNewAbscOldPointJoiner, AVertexBesideTheSegmentsEndIsLeftToThePointPass)
{
    Joining joining;
    // The old vertex is 0.003 from the segment but also only about 0.0036 from its end (0, 0).
    // Dividing there would leave a tiny first piece, so the count has to stay at two.
    joining.Old({{0.002, 0.003}, {0, 5}});
    TPolyLineElement* newLine = joining.Line({{0, 0}, {10, 0}});
    auto list = joining.ListOf(newLine, 0.01);
    fixtures::Run<TNewAbscOldPointJoiner>(*list, [](TNewAbscOldPointJoiner& pass) { pass.SetSnapDistance(0.01); });
    EXPECT_EQ(newLine->GetCoordsCount(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Segment to segment

TEST(TAbscAbscJoiner, ARunOfCoincidentSegmentsIsDeletedAndCutsTheOldLine)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        Joining joining;
        TPolyLineElement* old = joining.Old({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
        const Coords run = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
        // The reversed round runs from (4, 0) back to (1, 0) and must find the same old segments,
        // with the swap flag recording the opposite direction.
        TPolyLineElement* newLine = joining.Line(reversed ? Coords(run.rbegin(), run.rend()) : run);
        auto list = Compare(joining, newLine, 0.01);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetLastAbscIndexForSameLine(0), 2);
        for (int i = 0; i < 3; ++i)
        {
            const TTopLinAbscissa* c = list->GetAbsc(i);
            EXPECT_TRUE(c->GetIsDeleted());
            EXPECT_EQ(c->GetSwap(), reversed);
            // Stops the test before the next two checks would dereference a null pointer.
            ASSERT_NE(c->GetNewAbscissa(), nullptr);
            EXPECT_EQ(c->GetNewAbscissa()->GetLine(), old);
            EXPECT_TRUE(c->IsIdenticalTo(*c->GetNewAbscissa()));
        }
        // Cuts where the run begins and ends: the old segments from vertex 1 and from vertex 4.
        std::vector<int> cuts;
        for (const auto& [line, index] : Flagged(*list, &TTopLinAbscissa::GetIsNewEnd))
            if (line == old)
                cuts.push_back(index);
        // Vertices 2 and 3 lie inside the run and get no cut. The flag at 4 is on the first old
        // segment behind the run, and the result is the same in both directions.
        EXPECT_EQ(cuts, (std::vector<int>{1, 4}));
        EXPECT_EQ(old->GetCoordsCount(), 6);
    }
}

TEST(TAbscAbscJoiner, CrossingSegmentsBothGetAVertexAndACut)
{
    Joining joining;
    TPolyLineElement* old = joining.Old({{-1, 0}, {3, 0}});
    TPolyLineElement* newLine = joining.Line({{0, -1}, {0, 1}});
    auto list = joining.ListOf(newLine, 0.01);
    fixtures::Run<TAbscAbscJoiner>(*list, [](TAbscAbscJoiner&) {});
    // The crossing at (0, 0) falls inside both segments, halfway along the new one and a quarter
    // along the old one, so each line gains one vertex and its second part carries the cut.
    EXPECT_EQ(fixtures::VerticesOf(*newLine), (Coords{{0, -1}, {0, 0}, {0, 1}}));
    EXPECT_EQ(fixtures::VerticesOf(*old), (Coords{{-1, 0}, {0, 0}, {3, 0}}));
    EXPECT_EQ(Flagged(*list, &TTopLinAbscissa::GetIsNewEnd),
              (std::vector<std::pair<TPolyLineElement*, int>>{{newLine, 1}, {old, 1}}));
}

TEST(TAbscAbscJoiner, SharedVerticesBecomeCutsExceptAtLineEnds)
{
    Joining joining;
    // The lines meet at (2, 2), an inner vertex of both, so the segments starting there are
    // flagged without inserting anything.
    TPolyLineElement* old = joining.Old({{0, 0}, {2, 2}, {4, 0}});
    TPolyLineElement* newLine = joining.Line({{0, 4}, {2, 2}, {2, 6}});
    auto list = joining.ListOf(newLine, 0.01);
    fixtures::Run<TAbscAbscJoiner>(*list, [](TAbscAbscJoiner&) {});
    EXPECT_EQ(Flagged(*list, &TTopLinAbscissa::GetIsNewEnd),
              (std::vector<std::pair<TPolyLineElement*, int>>{{newLine, 1}, {old, 1}}));
    // Cut flags alone do not make the list count as changed.
    EXPECT_FALSE(list->IsChanged());
}

// ---------------------------------------------------------------------------------------------------------------
// Candidates through the segment tree give the list-order answers

TEST(TAbscAbscJoiner, ALongLineInADenseNeighbourhoodGivesTheSameCutsAsAShortList)
{
    // A long new line crossing a comb of many old lines: the comb's segments exceed the plain scan's limit, so
    // the passes look them up in the segment tree; every crossing must still be found, in list order.
    Joining joining;
    // Tied to the limit so that the tree lookup stays in use if the constant is altered. The new
    // line ends at x 80, which leaves room for 318 teeth; a limit above 106 would need a longer
    // path for the last teeth to be crossed.
    const int teeth = 3 * linenet::SegmentCandidates::kIndexAbove;
    std::vector<TPolyLineElement*> comb;
    for (int i = 0; i < teeth; ++i)
    {
        // Clear of the new line's vertices by more than the snap distance, their middle vertices far from it.
        const double x = 0.6 + i * 0.25;
        // Teeth come no nearer than 0.1 to the even x values where the path has its vertices, for
        // example 2.1 beside 2. The middle vertices at y -1.5 stay clear of the path, which keeps
        // between -0.5 and 0.5, so crossings are all there is to find.
        comb.push_back(joining.Old({{x, -2}, {x, -1.5}, {x, 2}}));
    }
    Coords path;
    // The zigzag has 41 vertices and 40 segments. With teeth 0.25 apart, a segment 2 wide is
    // crossed by up to eight of them and has to be divided again and again.
    for (int i = 0; i <= 40; ++i)
        path.push_back({i * 2.0, i % 2 ? 0.5 : -0.5});
    TPolyLineElement* newLine = joining.Line(path);
    auto list = Compare(joining, newLine, 0.01);
    ASSERT_NE(list, nullptr);
    int cuts = 0;
    // Flags on the teeth are skipped, so the sum is one cut for each crossing of the new line.
    for (const auto& [line, index] : Flagged(*list, &TTopLinAbscissa::GetIsNewEnd))
        cuts += line == newLine ? 1 : 0;
    EXPECT_EQ(cuts, teeth);
    // Each tooth is crossed once, in its upper segment, and so grows from three vertices to four.
    for (TPolyLineElement* tooth : comb)
        EXPECT_EQ(tooth->GetCoordsCount(), 4);
    // One inserted vertex per tooth: a missed crossing or a doubled one would show in this count.
    EXPECT_EQ(newLine->GetCoordsCount(), 41 + teeth);
}
