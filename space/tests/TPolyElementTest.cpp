/*
 * Pins down what a chain of coordinates answers when it is read, measured, hit-tested and edited,
 * mostly through TPolyLineElement and, where a ring matters, TAreaElement. Each test builds a
 * small chain from literal vertices, calls it and compares the result with values worked out by
 * hand; tables of named rows cover the edge cases, and SCOPED_TRACE reports the row that failed.
 * Signed area, length and extent follow different rules: area closes the ring, length does not,
 * and the extent changes on RecalculateRect but not on AddXY. Children that are not coordinates
 * still occupy an index, so several tests put a rectangle among the vertices.
 */
#include "space/TPolyElement.h"

#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <numbers>

using fixtures::Coords;

namespace {

// The area tests rest on this order having a positive area. Summing (next.X − X)(next.Y + Y) / 2
// over the edges, only the top one counts: (1 − 0)(1 + 1) / 2 = 1, while the vertical edges and
// the one along y = 0 give 0.
const Coords kUnitSquareClockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

} // namespace

TEST(TPolyElement, OutOfRangeIndicesReadZeroAndWritesAreIgnored)
{
    auto chain = fixtures::Make<TPolyLineElement>({{1, 2}, {3, 4}});
    const int count = chain->GetCoordsCount();
    for (const int index : {count, -1, 1000})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(chain->GetX(index), 0);
        EXPECT_EQ(chain->GetY(index), 0);
        EXPECT_EQ(chain->GetCoordElement(index), nullptr);
        EXPECT_EQ(chain->GetOrientedCoordElement(index, true), nullptr);
        EXPECT_EQ(chain->GetOrientedCoordElement(index, false), nullptr);
        chain->SetX(index, 9);
        chain->SetY(index, 9);
        // An insert at the index equal to the count is a legal append, so that index is replaced
        // by -1 here; otherwise the chain would grow and the final comparison would fail.
        chain->InsertXY(index == count ? -1 : index, 9, 9);
    }
    EXPECT_EQ(fixtures::VerticesOf(*chain), (Coords{{1, 2}, {3, 4}}));

    // A child that is not a coordinate holds a place but is no vertex.
    chain->AddElement(kernel::NewElement<TRectangle>());
    // The count is one of children, not of usable vertices, so a loop up to GetCoordsCount must be
    // ready for a null from GetCoordElement.
    EXPECT_EQ(chain->GetCoordsCount(), 3);
    EXPECT_EQ(chain->GetCoordElement(2), nullptr);
    EXPECT_EQ(chain->GetX(2), 0);
}

TEST(TPolyElement, OrientedAccessCountsFromEitherEnd)
{
    auto chain = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(chain->GetOrientedCoordElement(0, false), chain->GetCoordElement(2));
    EXPECT_EQ(chain->GetOrientedCoordElement(2, false), chain->GetCoordElement(0));
    double x = -1;
    double y = -1;
    chain->GetOrientedCoord(1, false, x, y);
    EXPECT_EQ(x, 1);
    // x goes in holding 1 from the call before, so reading 0 shows that an index past the end
    // overwrites the outputs instead of leaving them alone.
    chain->GetOrientedCoord(3, true, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // Inserting at 3 in a chain of three appends, and inserting at 0 then puts a vertex before all
    // the others.
    chain->InsertXY(3, 3, 0);
    chain->InsertXY(0, -1, 0);
    EXPECT_EQ(fixtures::VerticesOf(*chain), (Coords{{-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(TPolyElement, RingAreaIsSignedByOrientationAndIncludesTheClosingEdge)
{
    struct Row
    {
        const char* name;
        Coords vertices;
        double area;
    };
    // The closing edge matters once the ring leaves the x axis. For the triangle the edges give 0,
    // 3 · 24 / 2 = 36 and, closing, −3 · 20 / 2 = −30, together 6. Repeating the first vertex only
    // adds a closing edge of no length, so the area stays 1.
    const Row rows[] = {
        {"clockwise_square", kUnitSquareClockwise, 1.0},
        {"counter_clockwise_square", fixtures::Reversed(kUnitSquareClockwise), -1.0},
        {"first_vertex_repeated", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1.0},
        {"triangle_off_origin", {{10, 10}, {10, 14}, {13, 10}}, 6.0},
        {"one_vertex", {{5, 5}}, 0.0},
        {"no_vertex", {}, 0.0},
        {"open_line_closed_implicitly", {{0, 0}, {0, 2}, {2, 2}}, 2.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(fixtures::Make<TPolyLineElement>(row.vertices)->GetArea(), row.area);
        EXPECT_DOUBLE_EQ(fixtures::Make<TAreaElement>(row.vertices)->GetWholeArea(), row.area);
        auto line = fixtures::Make<TPolyLineElement>(row.vertices);
        EXPECT_DOUBLE_EQ(line->GetAreaFromBegin(true), row.area);
        // Walking the same ring from its other end changes the sign and nothing else.
        EXPECT_DOUBLE_EQ(line->GetAreaFromBegin(false), -row.area);
    }
}

TEST(TPolyElement, ANonVertexInTheRingStopsTheSumWithAMessage)
{
    // Has to exist before the area is measured, because it collects the message that the broken
    // ring raises.
    testsupport::ScopedRecordingNotifier notifier;
    auto area = fixtures::Make<TAreaElement>({{0, 0}, {2, 1}});
    area->AddElement(kernel::NewElement<TRectangle>());
    area->AddXY(5, 5);

    EXPECT_DOUBLE_EQ(area->GetWholeArea(), 1.0); // (2 − 0)(1 + 0) / 2, then the break
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"GetCalculatedArea Error"});
    EXPECT_DOUBLE_EQ(area->GetSavedArea(), 1.0);

    // Without a first vertex there is no ring: 0, no message, SavedArea kept.
    notifier->Clear();
    // Index 0 twice: once the first vertex is gone the second moves into its place. That leaves
    // the rectangle in front, followed by (5, 5).
    area->FreeElementIndex(0);
    area->FreeElementIndex(0);
    EXPECT_EQ(area->GetWholeArea(), 0);
    EXPECT_DOUBLE_EQ(area->GetSavedArea(), 1.0);
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST(TPolyElement, SubAreaValuesOfTheWalksPiecesAddUpToTheRingArea)
{
    // The clockwise square walked as two pieces: the first forward, the second stored backwards.
    auto first = fixtures::Make<TPolyLineElement>({{0, 0}, {0, 1}, {1, 1}});
    // Stored from the ring's start corner to (1, 1), so it must be read with false to carry on
    // where the first piece ends. Turning both flags walks the whole ring the other way, hence −1
    // in the second sum. Only the sums are pinned, not the share of either piece.
    auto second = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_DOUBLE_EQ(first->GetSubAreaValue(true) + second->GetSubAreaValue(false), 1.0);
    EXPECT_DOUBLE_EQ(first->GetSubAreaValue(false) + second->GetSubAreaValue(true), -1.0);
    EXPECT_EQ(fixtures::Make<TPolyLineElement>({{3, 3}})->GetSubAreaValue(true), 0);
}

TEST(TPolyElement, LengthsRunAlongTheOpenChain)
{
    // The segments are 5 (a 3-4-5 triangle) and 6 long, which gives 11 in total and 6 for the
    // last. A single vertex has no segment, so both lengths are 0.
    auto chain = fixtures::Make<TPolyLineElement>({{0, 0}, {3, 4}, {3, 10}});
    EXPECT_DOUBLE_EQ(chain->GetLength(), 11.0);
    EXPECT_DOUBLE_EQ(chain->GetLastLength(), 6.0);
    EXPECT_EQ(fixtures::Make<TPolyLineElement>({{1, 1}})->GetLength(), 0);
    EXPECT_EQ(fixtures::Make<TPolyLineElement>({{1, 1}})->GetLastLength(), 0);
    // The ring of an area is not closed for its length.
    EXPECT_DOUBLE_EQ(fixtures::Make<TAreaElement>(kUnitSquareClockwise)->GetLength(), 3.0);
}

TEST(TPolyElement, PointAtALengthAlongTheChain)
{
    // The expected angles are built with ATan2M itself, the x difference passed first, plus a
    // quarter turn; the rows therefore hold whatever direction ATan2M counts from.
    const double east = ATan2M(1, 0) + std::numbers::pi / 2;
    const double north = ATan2M(0, 1) + std::numbers::pi / 2;
    struct Row
    {
        const char* name;
        Coords vertices;
        double length;
        TDoubleCoord point;
        double angle;
    };
    // A length of 15 uses up the first segment's 10 and goes 5 into the second, giving (10, 5). A
    // length that ends exactly on a vertex belongs to the segment after it. When no segment
    // follows, as at the whole length or beyond, the answer is the last vertex with angle 0;
    // coincident vertices end up there too, since their whole length is 0.
    const Row rows[] = {
        {"half_of_a_segment", {{0, 0}, {10, 0}}, 5, {5, 0}, east},
        {"second_segment", {{0, 0}, {10, 0}, {10, 10}}, 15, {10, 5}, north},
        {"at_a_vertex_takes_the_next_segment", {{0, 0}, {10, 0}, {10, 10}}, 10, {10, 0}, north},
        {"start", {{0, 0}, {10, 0}}, 0, {0, 0}, east},
        {"whole_length", {{0, 0}, {10, 0}}, 10, {10, 0}, 0},
        {"beyond_the_end", {{0, 0}, {10, 0}}, 11, {10, 0}, 0},
        {"coincident_vertices", {{2, 3}, {2, 3}, {2, 3}}, 0, {2, 3}, 0},
        {"one_vertex", {{4, 4}}, 0, {4, 4}, 0},
        {"no_vertex", {}, 0, {0, 0}, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto chain = fixtures::Make<TPolyLineElement>(row.vertices);
        // Starting from -1 makes an output that was left unwritten show up, even in the rows that
        // expect zeros.
        double x = -1;
        double y = -1;
        double angle = -1;
        chain->GivePointPropsForLength(row.length, x, y, angle);
        EXPECT_DOUBLE_EQ(x, row.point.X);
        EXPECT_DOUBLE_EQ(y, row.point.Y);
        EXPECT_DOUBLE_EQ(angle, row.angle);
    }
}

TEST(TPolyElement, LabelPropsPutTheReferencePointHalfWayAndKeepTheExtent)
{
    auto chain = fixtures::Make<TPolyLineElement>({{0, 0}, {10, 0}});
    double x = 0;
    double y = 0;
    double angle = 0;
    chain->GiveLabelProps(x, y, angle);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);

    auto bent = fixtures::Make<TPolyLineElement>({{0, 0}, {0, 4}, {8, 4}});
    // Setting this property works as a command: the reference point and angle are computed anew.
    // The bent chain is 4 + 8 = 12 long, so half way is 6, which lies 2 along the second segment
    // at (2, 4).
    bent->SetPropertyStringByName("RecalculateLabelProps", "True");
    EXPECT_DOUBLE_EQ(bent->GetRefX(), 2);
    EXPECT_DOUBLE_EQ(bent->GetRefY(), 4);
    EXPECT_DOUBLE_EQ(bent->GetAngle(), ATan2M(8, 0) + std::numbers::pi / 2);
    EXPECT_EQ(bent->GetRect()->GetDoubleRect().MaxX, 8);
    EXPECT_EQ(bent->GetMinY(), 0);
}

TEST(TPolyElement, AddPolyLineAppendsCopiesInEitherOrder)
{
    auto source = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}});
    auto chain = fixtures::Make<TPolyLineElement>({{9, 9}});
    chain->AddPolyLine(source.get(), false);
    chain->AddPolyLine(source.get(), true);
    chain->AddPolyLine(nullptr, true);
    EXPECT_EQ(fixtures::VerticesOf(*chain), (Coords{{9, 9}, {2, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}, {2, 0}}));
    EXPECT_NE(chain->GetCoordElement(1), source->GetCoordElement(2));

    // A chain appended to itself doubles once.
    source->AddPolyLine(source.get(), false);
    EXPECT_EQ(fixtures::VerticesOf(*source), (Coords{{0, 0}, {1, 0}, {2, 0}, {2, 0}, {1, 0}, {0, 0}}));

    // The copies survive their source.
    source.reset();
    EXPECT_EQ(chain->GetX(6), 2);
}

TEST(TPolyElement, RecalculateRectCoversEveryVertex)
{
    auto chain = fixtures::Make<TPolyLineElement>({{3, 1}});
    chain->AddXY(-2, 7);
    chain->AddXY(5, -4);
    // Callers that add vertices one by one must call RecalculateRect themselves before they rely
    // on the extent.
    EXPECT_EQ(chain->GetMaxY(), 1); // AddXY leaves the extent alone
    chain->RecalculateRect();
    const TDoubleRect rect = chain->GetRect()->GetDoubleRect();
    EXPECT_EQ(rect.MinX, -2);
    EXPECT_EQ(rect.MinY, -4);
    EXPECT_EQ(rect.MaxX, 5);
    EXPECT_EQ(rect.MaxY, 7);
    chain->FreeAll();
    chain->RecalculateRect();
    EXPECT_FALSE(chain->GetIsValid());
}

TEST(TPolyElement, PublishesItsMeasures)
{
    // The area counts the implicit closing edge: 4 · 6 / 2 = 12 minus 4 · 3 / 2 = 6 leaves 6,
    // whereas the length 3 + 4 = 7 does not include it.
    auto chain = fixtures::Make<TPolyLineElement>({{0, 0}, {0, 3}, {4, 3}});
    EXPECT_EQ(chain->GetPropertyLongIntByName("CoordsCount"), 3);
    EXPECT_EQ(chain->GetPropertyStringByName("Length"), "7");
    EXPECT_EQ(chain->GetPropertyStringByName("LastLength"), "4");
    EXPECT_EQ(chain->GetPropertyStringByName("Area"), "6");
}

TEST(TPolyLineElement, HitNearAVertexOrBesideASegment)
{
    auto line = fixtures::Make<TPolyLineElement>({{0, 0}, {10, 0}, {10, 10}});
    struct Row
    {
        const char* name;
        double x, y, tolerance;
        bool hit;
    };
    // The tolerance is exclusive: a point exactly 1 away from a segment misses. The outer corner
    // point lies beyond the ends of both segments and hits because it is about 0.85 from the
    // vertex (10, 0).
    const Row rows[] = {
        {"on_a_vertex", 10, 10, 0.1, true},
        {"near_a_vertex", 10.5, 10.5, 1, true},
        {"beside_the_first_segment", 5, 0.9, 1, true},
        {"at_the_tolerance", 5, 1, 1, false},
        {"beside_the_second_segment", 9.5, 4, 1, true},
        {"past_the_end_of_a_segment", 11.5, 10.5, 1, false},
        {"far_away", 5, 5, 1, false},
        {"inside_the_outer_corner", 10.6, -0.6, 1, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(line->IsHitByXY(row.x, row.y, row.tolerance), row.hit);
    }
    EXPECT_FALSE(fixtures::Make<TPolyLineElement>({})->IsHitByXY(0, 0, 1));
}

TEST(TPolyLineElement, RegionMustMeetTheBoxOfASegment)
{
    // An L: the region in the empty corner of its extent meets no segment box.
    auto line = fixtures::Make<TPolyLineElement>({{0, 10}, {0, 0}, {10, 0}});
    struct Row
    {
        const char* name;
        double x1, y1, x2, y2;
        bool over;
    };
    // Touching counts as meeting: the third region's lower edge lies on y = 0, the line of the
    // horizontal segment.
    const Row rows[] = {
        {"empty_corner", 2, 2, 8, 8, false},
        {"across_the_vertical", -1, 4, 1, 6, true},
        {"touching_the_horizontal", 4, 0, 6, 2, true},
        {"beyond_the_end", 11, -1, 12, 1, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(line->IsOverRegionEx(row.x1, row.y1, row.x2, row.y2), row.over);
    }
    // The vertex lies well inside the region, but one vertex makes no segment and so there is no
    // box to meet.
    EXPECT_FALSE(fixtures::Make<TPolyLineElement>({{5, 5}})->IsOverRegionEx(0, 0, 10, 10));
}

TEST(TPolyElement, BlockReadsAnswerEveryKindOfVertexAndNullForOtherChildren)
{
    // Segments read their ends a block at a time: plain coordinates, a coordinate with height and a child that is
    // no vertex at all, read from the start, from inside and past the end of the list.
    auto chain = fixtures::Make<TPolyLineElement>({{0, 0}, {1, 1}});
    auto* raised = kernel::NewElement<T3DCoordinate>(2.0, 2.0, 7.0);
    chain->AddElement(raised);
    chain->AddElement(kernel::NewElement<TRectangle>());
    chain->AddXY(4, 4);

    T2DCoordinate* all[6] = {};
    // Six are asked for and five exist; the return value counts the slots filled, including the
    // null one for the rectangle. Callers must test each pointer as well as the count.
    ASSERT_EQ(chain->GetCoordElements(0, 6, all), 5);
    ASSERT_NE(all[0], nullptr);
    ASSERT_NE(all[1], nullptr);
    ASSERT_NE(all[4], nullptr);
    EXPECT_EQ(all[1]->GetX(), 1.0);
    EXPECT_EQ(all[2], raised);
    EXPECT_EQ(all[3], nullptr);
    EXPECT_EQ(all[4]->GetX(), 4.0);

    T2DCoordinate* tail[3] = {};
    ASSERT_EQ(chain->GetCoordElements(3, 3, tail), 2);
    EXPECT_EQ(tail[0], nullptr);
    ASSERT_NE(tail[1], nullptr);
    EXPECT_EQ(tail[1]->GetY(), 4.0);

    T2DCoordinate* none[1] = {};
    // A start at the end of the list, a negative start and a request for nothing all return 0.
    EXPECT_EQ(chain->GetCoordElements(5, 1, none), 0);
    EXPECT_EQ(chain->GetCoordElements(-1, 1, none), 0);
    EXPECT_EQ(chain->GetCoordElements(0, 0, none), 0);
}
