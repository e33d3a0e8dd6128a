/*
 * Checks how the branches of network nodes measure their lines, step from node to node and walk
 * round a face. A branch stands for one end of a line and also refers to the node at the far end,
 * which is what lets a walk go on. The tests on faces and neighbours share a square of four lines,
 * built with all nodes first and the far links second. Most expected values are read from the side
 * a branch has on its right.
 */
#include "linenet/TNode.h"

#include "NetworkFixtures.h"
#include "space/TAreaElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

using fixtures::Layer;

namespace {

constexpr double kPi = std::numbers::pi;

/**
 * The square (0, 0) – (10, 10) as four lines running counter-clockwise, bottom, right, top, left, with a node at
 * each corner and every branch linked to the node at its line's other end.
 */
struct Square
{
    // Declared before the line pointers, whose initialisers already call it.
    Layer layer;
    std::vector<kernel::ElementPtr<TNode>> nodes;
    TPolyLineElement* bottom = layer.Line({{0, 0}, {10, 0}});
    TPolyLineElement* right = layer.Line({{10, 0}, {10, 10}});
    TPolyLineElement* top = layer.Line({{10, 10}, {0, 10}});
    TPolyLineElement* left = layer.Line({{0, 10}, {0, 0}});

    Square()
    {
        TPolyLineElement* lines[] = {bottom, right, top, left};
        for (int i = 0; i < 4; ++i)
        {
            nodes.push_back(kernel::MakeElement<TNode>());
            nodes.back()->AddLine(lines[i], true);
            // The line before this one ends here: corner 0 takes the beginning of the bottom line
            // and, by (0 + 3) % 4 = 3, the end of the left one.
            nodes.back()->AddLine(lines[(i + 3) % 4], false);
        }
        // A separate pass, because the far end of a line can only be found once the node there has
        // its branches.
        for (auto& node : nodes)
            for (int i = 0; i < node->GetBranchCount(); ++i)
            {
                auto* branch = static_cast<TNodeBranch*>(node->Get(i));
                TNode* other = nullptr;
                TNodeBranch* ignored = nullptr;
                branch->GiveLineSecondNodeBranch(other, ignored);
                branch->SetNode(other);
            }
    }
    // Lets the nodes go while the lines their branches refer to still exist.
    ~Square() { nodes.clear(); }

    /// The branch of the line end at the node of corner i (0 = (0, 0), counter-clockwise).
    TNodeBranch* At(int corner, TPolyLineElement* line, bool begin)
    {
        return nodes[corner]->GetBranchOfLine(line, begin);
    }
};

} // namespace

// From (0, 0) the left line leads north, then east, south and back west: clockwise, with an area
// of +100. Starting with the bottom line goes the other way round and gives -100. Both walks take
// four steps.
TEST(TNodeBranch, FaceWalkAroundTheSquareBothWays)
{
    struct Row
    {
        const char* name;
        bool inside;
        double area;
    };
    for (const Row& row : {Row{"inside_clockwise", true, 100}, Row{"outside", false, -100}})
    {
        SCOPED_TRACE(row.name);
        Square square;
        // At (0, 0) the left line leaves north (inside on its right), the bottom line east (outside on its right).
        TNodeBranch* start = row.inside ? square.At(0, square.left, false) : square.At(0, square.bottom, true);
        double area = 0;
        bool ok = false;
        std::int32_t steps = 0;
        start->GiveRightAreaPropertyAndSet(area, ok, steps, false);
        EXPECT_TRUE(ok);
        EXPECT_EQ(steps, 4);
        EXPECT_DOUBLE_EQ(area, row.area);
    }
}

TEST(TNodeBranch, FaceWalkStopsAtAnIrregularBranchAndMarksWhenAsked)
{
    Square square;
    TNodeBranch* start = square.At(0, square.left, false);
    double area = 0;
    bool ok = true;
    std::int32_t steps = 0;
    start->GiveRightAreaPropertyAndSet(area, ok, steps, true);
    EXPECT_TRUE(ok);
    // Every branch of the face is marked now, so a second walk stops at the first one it meets.
    EXPECT_TRUE(square.At(3, square.top, false)->GetNotRegularArea());
    EXPECT_TRUE(square.At(2, square.right, false)->GetNotRegularArea());
    EXPECT_TRUE(square.At(1, square.bottom, false)->GetNotRegularArea());
    // The other end of the same line has the outer face on its right, so this walk does not touch
    // it.
    EXPECT_FALSE(square.At(2, square.top, true)->GetNotRegularArea());
    // Without this the second walk would begin on a marked branch. Now it passes the start and
    // stops at the top line, hence two steps.
    start->SetNotRegularArea(false);
    start->GiveRightAreaPropertyAndSet(area, ok, steps, false);
    EXPECT_FALSE(ok);
    EXPECT_EQ(steps, 2);
}

// The branch has no far node, so the walk ends after one step. That counts as success, and the 42
// shows that the caller's area is not reset to 0.
TEST(TNodeBranch, FaceWalkWithoutAFarNodeLeavesTheAreaAlone)
{
    Layer layer;
    auto node = kernel::MakeElement<TNode>();
    TNodeBranch* branch = node->AddLine(layer.Line({{0, 0}, {4, 0}}), true);
    double area = 42;
    bool ok = false;
    std::int32_t steps = 0;
    branch->GiveRightAreaPropertyAndSet(area, ok, steps, false);
    EXPECT_TRUE(ok);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(area, 42);
}

TEST(TNodeBranch, AnglesAndSecondVertexFromTheNodeEnd)
{
    struct Row
    {
        const char* name;
        fixtures::Coords points;
        bool begin;
        double angle, mAngle, x2, y2;
    };
    // The first three segments, of lengths 1, 1 and 2, weighted by length; the fourth is left out.
    // East counts as 2π and not as 0, so the mean is 3.5π / 4.
    const double weighted = (2 * kPi * 1 + kPi / 2 * 1 + kPi / 2 * 2) / 4;
    const Row rows[] = {
        {"three_vertices_mean_is_angle", {{0, 0}, {0, 1}, {5, 5}}, true, kPi / 2, kPi / 2, 0, 1},
        {"first_half_weighted", {{0, 0}, {1, 0}, {1, 1}, {1, 3}, {5, 3}}, true, 2 * kPi, weighted, 1, 0},
        {"from_the_last_vertex", {{5, 3}, {1, 3}, {1, 1}, {1, 0}, {0, 0}}, false, 2 * kPi, weighted, 1, 0},
        {"zero_length_half_is_angle", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, true, 2 * kPi, 2 * kPi, 2, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        auto branch = kernel::MakeElement<TNodeBranch>();
        branch->SetLine(layer.Line(row.points));
        branch->SetLineBegin(row.begin);
        EXPECT_NEAR(branch->GetAngle(), row.angle, 1e-12);
        EXPECT_NEAR(branch->GetMAngle(), row.mAngle, 1e-12);
        EXPECT_DOUBLE_EQ(branch->GetX2(), row.x2);
        EXPECT_DOUBLE_EQ(branch->GetY2(), row.y2);
    }
    // Without a line the getters answer 0.
    auto lonely = kernel::MakeElement<TNodeBranch>();
    EXPECT_EQ(lonely->GetAngle(), 0);
    EXPECT_EQ(lonely->GetX2(), 0);
}

// The two branches are the ends of one line seen from opposite directions, so the right side of
// one is the left side of the other. South's own left area stays null because north was given no
// right area.
TEST(TNodeBranch, LeftAreaIsTheRightAreaAtTheOtherEnd)
{
    Square square;
    TNodeBranch* north = square.At(0, square.left, false);
    TNodeBranch* south = square.At(3, square.left, true);
    auto area = kernel::MakeElement<TAreaElement>();
    south->SetRightArea(area.get());
    EXPECT_EQ(north->GetLeftArea(), area.get());
    EXPECT_EQ(south->GetLeftArea(), nullptr);
    EXPECT_EQ(north->GetPropertyStringByName("LeftArea"), south->GetPropertyStringByName("RightArea"));
    // The branch does not keep the area alive, and its reference reads null once the area is gone.
    area.reset();
    EXPECT_EQ(south->GetRightArea(), nullptr);
}

// This is the single step that the inner face walk makes from its start; the node reached is
// handed back through the argument.
TEST(TNodeBranch, NextBranchRightTurnsCounterClockwiseAtTheFarNode)
{
    Square square;
    TNode* node = nullptr;
    EXPECT_EQ(square.At(0, square.left, false)->GetNextNodeBranchRight(node), square.At(3, square.top, false));
    EXPECT_EQ(node, square.nodes[3].get());
}
