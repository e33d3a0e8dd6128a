/*
 * Checks a polygon with holes, and a multi-part polygon, against numbers worked out by hand. The
 * net area is the ring's signed area less the size of the holes, and the point tests likewise come
 * with and without holes. A hole is itself a polygon: AddHole puts it into a holes entity that
 * points back to its area, and SetHoles moves that entity between areas while both ends of the
 * link stay in step. The multi-part tests sum over the parts and look for the part under a point.
 */
#include "space/TAreaElement.h"

#include "graphics/TRectangle.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

using fixtures::Coords;

namespace {

// From the origin the vertices go up, right and down, so with y pointing up the ring runs
// clockwise, and its signed area is +1. The reversed ring gives −1.
const Coords kUnitSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const Coords kQuarterHole = {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}};

/// The square (0, 0)–(10, 10) with the hole (4, 4)–(6, 6).
kernel::ElementPtr<TAreaElement> SquareWithHole()
{
    // The net area is 100 − 4 = 96. The hole is handed over as a raw pointer, while the outer area
    // is held by the returned smart pointer.
    auto area = fixtures::Make<TAreaElement>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    area->AddHole(fixtures::New<TAreaElement>({{4, 4}, {4, 6}, {6, 6}, {6, 4}}));
    return area;
}

} // namespace

TEST(TAreaElement, HolesAreSubtractedWhateverTheRingsOrientation)
{
    struct Row
    {
        const char* name;
        Coords outer;
        Coords hole;
        double whole;
        double area;
    };
    // The hole lowers the signed value by its own size, 0.25, whichever way it runs: 1 − 0.25 =
    // 0.75, but −1 − 0.25 = −1.25 for the reversed outer ring.
    const Row rows[] = {
        {"clockwise", kUnitSquare, kQuarterHole, 1.0, 0.75},
        {"counter_clockwise", fixtures::Reversed(kUnitSquare), kQuarterHole, -1.0, -1.25},
        {"hole_counter_clockwise", kUnitSquare, fixtures::Reversed(kQuarterHole), 1.0, 0.75},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto area = fixtures::Make<TAreaElement>(row.outer);
        // Read before AddHole, while the net area still equals the area of the whole ring.
        EXPECT_DOUBLE_EQ(area->GetArea(), row.whole);
        area->AddHole(fixtures::New<TAreaElement>(row.hole));
        EXPECT_DOUBLE_EQ(area->GetWholeArea(), row.whole);
        EXPECT_DOUBLE_EQ(area->GetSavedArea(), row.whole);
        EXPECT_DOUBLE_EQ(area->GetArea(), row.area);
    }
}

TEST(TAreaElement, PointInsideTheRingAndInNoHole)
{
    auto area = SquareWithHole();
    struct Row
    {
        const char* name;
        double x, y;
        bool noHoles;
        bool inside;
    };
    // Points on the ring's border count as outside. The hole applies the same rule to itself, so
    // (4, 5) on its edge is not in the hole and still belongs to the area.
    const Row rows[] = {
        {"inside", 2, 2, true, true},
        {"on_an_edge", 0, 5, false, false},
        {"on_a_vertex", 10, 10, false, false},
        {"in_the_hole", 5, 5, true, false},
        {"on_the_holes_edge", 4, 5, true, true},
        {"outside", 11, 5, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(area->XYIsInsideNoHoles(row.x, row.y), row.noHoles);
        EXPECT_EQ(area->XYIsInside(row.x, row.y), row.inside);
    }
    TAreaElement* hole = area->GetHoleByXY(5, 5);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(area->GetHoles()->Get(0), hole);
    EXPECT_EQ(area->GetHoleByXY(2, 2), nullptr);
    // A fresh area has no holes entity at all, and the lookup must still answer null.
    EXPECT_EQ(fixtures::Make<TAreaElement>(kUnitSquare)->GetHoleByXY(0.5, 0.5), nullptr);
}

TEST(TAreaElement, HitNeedsTheToleranceSquareInsideTheExtent)
{
    auto area = SquareWithHole();
    // The square reaches the tolerance each way from the point: (2, 2) with 1 covers 1 to 3 and
    // fits, while (0.5, 5) with 1 begins at x = −0.5, beyond the extent's minimum of 0.
    EXPECT_TRUE(area->IsHitByXY(2, 2, 1));
    EXPECT_FALSE(area->IsHitByXY(0.5, 5, 1)); // inside the ring, too near the extent's border
    EXPECT_FALSE(area->IsHitByXY(5, 5, 0.1)); // in the hole
    EXPECT_FALSE(area->IsHitByXY(0, 5, 0));   // on the edge
}

TEST(TAreaElement, AHoleKnowsTheAreaThatOwnsIt)
{
    auto area = SquareWithHole();
    auto* hole = static_cast<TAreaElement*>(area->GetHoles()->Get(0));
    EXPECT_TRUE(hole->GetIsHole());
    EXPECT_EQ(hole->GetHoleOwnerArea(), area.get());
    EXPECT_EQ(area->GetHoles()->GetOwnerArea(), area.get());
    EXPECT_EQ(area->GetHoleOwnerArea(), nullptr);
    // The holes entity grew by the hole.
    EXPECT_EQ(area->GetHoles()->GetMinX(), 4);
    EXPECT_EQ(area->GetHoles()->GetMaxY(), 6);
    EXPECT_EQ(GetObjectPropByName(hole, "HoleOwnerArea"), area.get());
}

TEST(TAreaElement, ResetIdsMarksTheHolesForInlineWriting)
{
    auto area = SquareWithHole();
    area->ResetID();
    // The holes entity gets −2, not the base ID that the area and the hole receive, so it can be
    // told apart from them.
    EXPECT_EQ(area->GetHoles()->GetID(), -2);
    EXPECT_EQ(area->GetHoles()->Get(0)->GetID(), GetBaseID());
    EXPECT_EQ(area->GetID(), GetBaseID());
}

TEST(TAreaElement, OneAreaOwnsAHolesEntity)
{
    auto first = SquareWithHole();
    auto second = fixtures::Make<TAreaElement>(kUnitSquare);
    THolesEntity* holes = first->GetHoles();

    second->SetHoles(holes);
    // SetHoles must also clear the field of the former area, or two areas would refer to one
    // entity.
    EXPECT_EQ(second->GetHoles(), holes);
    EXPECT_EQ(first->GetHoles(), nullptr);
    EXPECT_EQ(holes->GetOwnerArea(), second.get());
    // The subtraction does not ask whether the hole fits: 1 − 4 gives −3.
    EXPECT_DOUBLE_EQ(second->GetArea(), 1.0 - 4.0);

    // Back through the entity's own setter.
    holes->SetOwnerArea(first.get());
    EXPECT_EQ(first->GetHoles(), holes);
    EXPECT_EQ(second->GetHoles(), nullptr);

    // An area freed with its holes entity; the other one was let go and lives on.
    second->SetHoles(kernel::NewElement<THolesEntity>());
    THolesEntity* spare = second->GetHoles();
    // Letting go clears the entity's owner without freeing it, so the test can still read it and
    // has to free it itself.
    second->SetHoles(nullptr);
    EXPECT_EQ(spare->GetOwnerArea(), nullptr);
    kernel::Free(spare);
}

TEST(TAreaElement, RefusesHolesThatHoldTheAreaItself)
{
    auto area = fixtures::Make<TAreaElement>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The refusal comes before a holes entity is made, which is why GetHoles stays null.
    area->AddHole(area.get());
    EXPECT_EQ(area->GetHoles(), nullptr);

    auto* inner = fixtures::New<TAreaElement>({{4, 4}, {4, 6}, {6, 6}, {6, 4}});
    area->AddHole(inner);
    inner->AddHole(area.get()); // the area would be a hole of its own hole
    EXPECT_EQ(inner->GetHoles(), nullptr);
    // Sharing the entity that holds inner would make inner its own hole, so this is refused and
    // the owner stays the outer area.
    inner->SetHoles(area->GetHoles());
    EXPECT_EQ(inner->GetHoles(), nullptr);
    EXPECT_EQ(area->GetHoles()->GetOwnerArea(), area.get());
}

TEST(TAreaElement, AFreedHolesEntityLeavesNoDanglingField)
{
    auto area = SquareWithHole();
    kernel::Free(area->GetHoles());
    EXPECT_EQ(area->GetHoles(), nullptr);
    EXPECT_DOUBLE_EQ(area->GetArea(), 100.0);
}

TEST(TAreaElement, FixedAreaIsKeptBesideTheComputedOne)
{
    auto area = fixtures::Make<TAreaElement>(kUnitSquare);
    area->SetFixedArea(2.5);
    // −1 modulo 256 is 255.
    area->SetPropertyStringByName("FixedAreaIndex", "-1"); // a byte property wraps
    EXPECT_EQ(area->GetFixedArea(), 2.5);
    EXPECT_EQ(area->GetFixedAreaIndex(), 255);
    EXPECT_TRUE(area->GetSameFAI());
    EXPECT_DOUBLE_EQ(area->GetArea(), 1.0);
}

TEST(TMultiAreaElement, SumsItsPartsAndComparesTheirKinds)
{
    auto multi = kernel::MakeElement<TMultiAreaElement>();
    EXPECT_TRUE(multi->GetSameFAI());
    EXPECT_EQ(multi->GetFixedAreaIndex(), 0);

    auto* first = fixtures::New<TAreaElement>({{0, 0}, {0, 2}, {2, 2}, {2, 0}});
    first->AddHole(fixtures::New<TAreaElement>(kQuarterHole));
    first->SetFixedArea(3);
    first->SetFixedAreaIndex(2);
    auto* second = fixtures::New<TAreaElement>({{5, 0}, {5, 1}, {6, 1}, {6, 0}});
    second->SetFixedArea(1);
    second->SetFixedAreaIndex(2);
    multi->AddAndUpdateRect(first);
    multi->AddAndUpdateRect(second);

    // The first part is 2 × 2 less its hole of 0.25, the second is 1, together 4.75. The fixed
    // areas 3 and 1 are summed separately.
    EXPECT_DOUBLE_EQ(multi->GetArea(), 4.0 - 0.25 + 1.0);
    EXPECT_DOUBLE_EQ(multi->GetFixedArea(), 4.0);
    EXPECT_EQ(multi->GetFixedAreaIndex(), 2);
    EXPECT_TRUE(multi->GetSameFAI());
    second->SetFixedAreaIndex(3);
    EXPECT_FALSE(multi->GetSameFAI());
    EXPECT_EQ(multi->GetAreaElement(1), second);
    EXPECT_EQ(multi->GetAreaElement(2), nullptr);
}

TEST(TMultiAreaElement, HitFindsThePart)
{
    auto multi = kernel::MakeElement<TMultiAreaElement>();
    auto* left = fixtures::New<TAreaElement>({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto* right = fixtures::New<TAreaElement>({{20, 0}, {20, 10}, {30, 10}, {30, 0}});
    multi->AddAndUpdateRect(left);
    multi->AddAndUpdateRect(right);

    EXPECT_TRUE(multi->IsHitByXY(25, 5, 1));
    EXPECT_EQ(multi->GetSimpleGeometryByXY(25, 5, 1), right);
    EXPECT_EQ(multi->GetSimpleGeometryByXY(5, 5, 1), left);
    // x = 15 lies within the joint extent of 0 to 30 but in neither part, so the extent alone does
    // not make a hit.
    EXPECT_FALSE(multi->IsHitByXY(15, 5, 1)); // between the parts
    EXPECT_EQ(multi->GetSimpleGeometryByXY(15, 5, 1), nullptr);
    EXPECT_FALSE(multi->IsHitByXY(29.5, 5, 1)); // the tolerance square leaves the extent
}
