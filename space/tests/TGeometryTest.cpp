/*
 * Checks how geometry elements answer hit tests, isolation queries and division messages, and how
 * points and texts treat their extents. The tests build elements in memory, act on them and read
 * the result back through getters or published properties. The test that really divides a line
 * also creates a dispatching queue first and pumps it before reading the collection.
 */
#include "space/TGeometry.h"

#include "graphics/TCoordinate.h"
#include "kernel/TMevraMessage.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

using fixtures::Coords;

namespace {

/// A geometry whose extent is the box and whose reference point sits at its centre.
kernel::ElementPtr<TGeometry> CentredGeometry(double minX, double minY, double maxX, double maxY)
{
    auto geometry = kernel::MakeElement<TGeometry>();
    geometry->SetByDoubleRect({minX, minY, maxX, maxY});
    // The reference point is set apart from the extent because the hit test on this type measures
    // from it; for 0, 0, 10, 10 it lands on (5, 5).
    geometry->SetAbsRefX((minX + maxX) / 2);
    geometry->SetAbsRefY((minY + maxY) / 2);
    return geometry;
}

} // namespace

TEST(TGeometry, IsDoneIsTheElementId)
{
    // Flag and ID are one value seen two ways: a fresh element reads as not done, setting the flag
    // gives ID 0 and clearing it gives -1.
    auto geometry = kernel::MakeElement<TPointElement>();
    EXPECT_FALSE(geometry->GetIsDone());
    geometry->SetIsDone(true);
    EXPECT_EQ(geometry->GetID(), 0);
    EXPECT_TRUE(geometry->GetIsDone());
    geometry->SetIsDone(false);
    EXPECT_EQ(geometry->GetID(), -1);

    // A walk that marks visits in the ID marks the geometry done.
    geometry->ResetID();
    EXPECT_TRUE(geometry->GetIsDone());
    EXPECT_EQ(geometry->GetPropertyStringByName("IsDone"), "True");
}

TEST(TGeometry, HitNeedsThePointCloserThanTheToleranceToTheReferencePoint)
{
    auto geometry = CentredGeometry(0, 0, 10, 10);
    struct Row
    {
        const char* name;
        double x, y, tolerance;
        bool hit;
    };
    // The distance must be strictly below the tolerance's magnitude: 5.9 is 0.9 away and hits at
    // 1, 6 is exactly 1 away and misses, and -1 still accepts a point 0.5 away. (1, 1) lies inside
    // the extent but about 5.66 from the centre, so it misses.
    const Row rows[] = {
        {"at_reference", 5, 5, 0.1, true}, {"inside_tolerance", 5, 5.9, 1, true},
        {"at_tolerance", 5, 6, 1, false},  {"negative_tolerance", 5.5, 5, -1, true},
        {"far_in_extent", 1, 1, 1, false}, {"zero_tolerance", 5, 5, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(geometry->IsHitByXY(row.x, row.y, row.tolerance), row.hit);
        EXPECT_EQ(geometry->GetSimpleGeometryByXY(row.x, row.y, row.tolerance), row.hit ? geometry.get() : nullptr);
    }
    auto coordinate = kernel::MakeElement<T2DCoordinate>(5.2, 5.2);
    EXPECT_TRUE(geometry->IsHit(coordinate.get(), 1));
    EXPECT_FALSE(geometry->IsHit(nullptr, 100));
}

TEST(TGeometry, IsolatedFromGeometriesItSharesNoSubGeometryWith)
{
    auto shared = fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}});
    auto first = kernel::MakeElement<TPolyLineString>();
    auto second = kernel::MakeElement<TPolyLineString>();
    auto third = kernel::MakeElement<TPolyLineString>();
    first->AddElement(shared);
    second->AddElement(shared);
    // Its vertices equal those of the shared line, yet it is another object: isolation goes by
    // identity, not by coordinates.
    third->AddElement(fixtures::New<TPolyLineElement>({{0, 0}, {1, 1}}));

    EXPECT_FALSE(first->IsIsolatedFrom(second.get()));
    EXPECT_FALSE(second->IsIsolatedFrom(first.get()));
    EXPECT_TRUE(first->IsIsolatedFrom(third.get()));
    EXPECT_TRUE(kernel::MakeElement<TAreaString>()->IsIsolatedFrom(first.get()));
    EXPECT_TRUE(first->IsIsolatedFrom(nullptr));
}

TEST(TGeometry, OnlyAnUnhandledCode64ReachesTheDivisionHandler)
{
    auto collection = kernel::MakeElement<TPolyLineString>();
    auto piece = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}});
    struct Row
    {
        const char* name;
        int code;
        bool handledBefore;
        int childrenAfter;
    };
    // The rows share one collection, so the row that adds a child has to come last; earlier, it
    // would spoil the rows expecting 0.
    const Row rows[] = {{"other_code", 63, false, 0}, {"already_handled", 64, true, 0}, {"divide", 64, false, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto message = kernel::MakeElement<TMevraMessage>(row.code, nullptr, collection.get(), piece, false);
        TMevraMessage* msg = message.get();
        bool handled = row.handledBefore;
        collection->HandleMessage(msg, handled);
        EXPECT_EQ(collection->ElementsCount(), row.childrenAfter);
    }
}

TEST(TGeometryString, AdoptsTheNewPieceOfADividedMember)
{
    fixtures::DispatchingQueue queue;
    auto collection = kernel::MakeElement<TPolyLineString>();
    auto* line = fixtures::New<TPolyLineElement>({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    collection->AddElement(line);

    // Dividing at index 2 gives the new piece vertices 0 to 2 and leaves the line with 2 to 3, so
    // (2, 0) belongs to both. The pump then delivers the one queued message before the collection
    // is checked.
    TPolyLineElement* piece = fixtures::DivideAtVertex(*line, 2, false);
    EXPECT_EQ(queue.Pump(), 1);

    ASSERT_EQ(collection->ElementsCount(), 2);
    EXPECT_EQ(collection->Get(1), piece);
    EXPECT_EQ(fixtures::VerticesOf(*piece), (Coords{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(fixtures::VerticesOf(*line), (Coords{{2, 0}, {3, 0}}));
}

TEST(TPointElement, ExtentIsThePoint)
{
    auto point = kernel::MakeElement<TPointElement>();
    // Setting a minimum moves the matching maximum too, since a point has no width or height.
    point->SetMinX(5);
    point->SetMinY(-7);
    EXPECT_EQ(point->GetMaxX(), 5);
    EXPECT_EQ(point->GetMaxY(), -7);
    // Through the published property as well, as the stream readers set it.
    point->SetPropertyStringByName("MinX", "8");
    EXPECT_EQ(point->GetMaxX(), 8);
}

TEST(TTextElement, HitIsTheExtentWithItsBoundsWhateverTheTolerance)
{
    auto text = kernel::MakeElement<TTextElement>();
    text->SetText("Porost 12a");
    text->SetByDoubleRect({0, 0, 10, 2});
    // The far corner (10, 2) hits even at tolerance 0, -5 does not shrink the box, and 100 does
    // not widen it to reach 10.1.
    EXPECT_TRUE(text->IsHitByXY(10, 2, 0));
    EXPECT_TRUE(text->IsHitByXY(3, 1, -5));
    EXPECT_FALSE(text->IsHitByXY(10.1, 1, 100));
    EXPECT_EQ(text->GetPropertyStringByName("Text"), "Porost 12a");
}
