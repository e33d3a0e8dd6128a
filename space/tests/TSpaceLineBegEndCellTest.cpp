/*
 * Checks how a quadtree cell files the end points of lines: when it splits into four, which
 * quadrant a point goes to, and when splitting has to stop. The cases make lines held by a Lines
 * fixture, file their begins or ends in a root cell with AddLine, then look at the counts and
 * leaves. The split threshold MaxCountInCell is shared between the cases, so each one holds a
 * CapacityGuard.
 */
#include "space/TSpaceLineBegEndCell.h"

#include "kernel/TEntity.h"
#include "space/SpacePackage.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Lines
{
    kernel::ElementPtr<TEntity> owner = kernel::MakeElement<TEntity>();

    // The first point given is the line's begin, the second its end.
    TPolyLineElement* Line(double x1, double y1, double x2, double y2)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        line->AddXY(x1, y1);
        line->AddXY(x2, y2);
        owner->AddElement(line);
        return line;
    }
};

kernel::ElementPtr<TSpaceLineBegEndCell> Root()
{
    auto root = kernel::MakeElement<TSpaceLineBegEndCell>();
    root->SetByDoubleRect(TDoubleRect{0, 0, 100, 100});
    return root;
}

/// Restores the shared capacity after a test changes it.
struct CapacityGuard
{
    // Read when the guard is made, so the guard must stand before the test's own assignment. Its
    // destructor also runs when a failed ASSERT leaves the test early.
    std::int32_t saved = MaxCountInCell;
    ~CapacityGuard() { MaxCountInCell = saved; }
};

} // namespace

TEST(TSpaceLineBegEndCell, SplitsOnTheEntryAfterCapacityIntoNamedCells)
{
    Space_Initialize();
    CapacityGuard guard;
    ASSERT_EQ(MaxCountInCell, 256);
    Lines lines;
    auto root = Root();
    // The begins spread over x 10 to 89 and y 10 to 73; 256 entries just fill the leaf without
    // splitting it.
    for (int i = 0; i < 256; ++i)
        root->AddLine(lines.Line(10 + i % 80, 10 + i / 4, 0, 0), true);
    EXPECT_TRUE(root->GetLast());
    EXPECT_EQ(root->GetCount(), 256);
    ASSERT_NE(root->GetBegins(), nullptr);
    EXPECT_EQ(root->GetBegins()->GetName(), "BEGINS");
    root->AddLine(lines.Line(90, 90, 0, 0), true);
    EXPECT_FALSE(root->GetLast());
    EXPECT_EQ(root->GetCount(), 257);
    EXPECT_EQ(root->GetBegins(), nullptr);
    const char* names[] = {"LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI", "PRAVY HORNI"};
    ASSERT_EQ(root->ElementsCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(root->Get(i)->GetName(), names[i]);
    EXPECT_DOUBLE_EQ(root->SubCell(3)->GetMinX(), 50);
    EXPECT_DOUBLE_EQ(root->SubCell(1)->GetMaxY(), 100);
    // The lines survive the lists' release: the layer still holds all of them.
    EXPECT_EQ(lines.owner->ElementsCount(), 257);
}

TEST(TSpaceLineBegEndCell, FilesBothEndsAndMidpointGoesUpRight)
{
    Space_Initialize();
    CapacityGuard guard;
    MaxCountInCell = 1;
    Lines lines;
    auto root = Root();
    TPolyLineElement* line = lines.Line(10, 10, 90, 90);
    root->AddLine(line, true);
    // The count is of filed ends, not lines: with a capacity of 1 this second entry of the same
    // line forces the split.
    root->AddLine(line, false);
    ASSERT_FALSE(root->GetLast());
    TSpaceLineBegEndCell* begin = root->FindLeaf(10, 10);
    TSpaceLineBegEndCell* end = root->FindLeaf(90, 90);
    ASSERT_NE(begin, end);
    ASSERT_NE(begin->GetBegins(), nullptr);
    EXPECT_EQ(begin->GetBegins()->Get(0), line);
    ASSERT_NE(end->GetEnds(), nullptr);
    EXPECT_EQ(end->GetEnds()->Get(0), line);
    EXPECT_EQ(root->QuadrantOf(50, 50), 3);
    // A point outside the square still gets a quadrant: -1000 is left of 50 and 1000 above it,
    // which gives 1.
    EXPECT_EQ(root->QuadrantOf(-1000, 1000), 1);
    EXPECT_EQ(root->GetCount(), 2);
}

TEST(TSpaceLineBegEndCell, CoincidentEndPointsStopSplittingAtTheMinimumSize)
{
    Space_Initialize();
    CapacityGuard guard;
    MaxCountInCell = 4;
    Lines lines;
    auto root = Root();
    // All 50 begins lie at (30, 70), so no split can part them, and one leaf ends up far over the
    // capacity of 4.
    for (int i = 0; i < 50; ++i)
        root->AddLine(lines.Line(30, 70, i, 0), true);
    EXPECT_EQ(root->GetCount(), 50);
    TSpaceLineBegEndCell* leaf = root->FindLeaf(30, 70);
    EXPECT_EQ(leaf->GetCount(), 50);
    EXPECT_LE(leaf->GetMaxX() - leaf->GetMinX(), TSpaceRect::kMinSide);
    EXPECT_FALSE(leaf->CanSplit());
    // A point root (no extent) never splits either.
    auto point = kernel::MakeElement<TSpaceLineBegEndCell>();
    point->SetByDoubleRect(TDoubleRect{5, 5, 5, 5});
    for (int i = 0; i < 10; ++i)
        point->AddLine(lines.Line(5, 5, 0, 0), true);
    EXPECT_TRUE(point->GetLast());
    EXPECT_EQ(point->GetCount(), 10);
}
