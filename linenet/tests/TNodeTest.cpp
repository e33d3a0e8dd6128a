/*
 * Builds nodes from small hand-made lines and checks what a node holds after each change. A line
 * joins a node by its begin or its end, and each such end becomes one branch. Branches come first
 * among the node's children, sorted by angle, and the lines follow, so many checks count children
 * as branches plus distinct lines. The later tests change, free and re-add lines and then ask for
 * branches by line and end, so the look-up has to keep up with the children. The last tests cover
 * streaming, class registration and finding a node from a line.
 */
#include "linenet/TNode.h"

#include "NetworkFixtures.h"
#include "graphics/TCoordinate.h"
#include "kernel/TMevraClasses.h"
#include "platform/Exception.h"
#include "space/TAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <numbers>

using fixtures::Layer;

namespace {

constexpr double kPi = std::numbers::pi;

/// A node owned by the test.
kernel::ElementPtr<TNode> MakeNode()
{
    // Initialisation precedes the first element and runs for every node made, so any test here can
    // run alone or in any order.
    Korvel_Initialize();
    return kernel::MakeElement<TNode>();
}

} // namespace

TEST(TNode, BranchesSortByAngleAndWrapBothWays)
{
    struct Row
    {
        const char* name;
        std::vector<fixtures::Coords> lines; // each leaves (0, 0)
        // Angles lie above 0 and up to 2π: due east counts as 2π, not 0, so an east line sorts
        // last. A first segment without length also gets 2π, which is why {0,0},{0,0},{1,1} comes
        // after the plain π/4 line although both head the same way.
        std::vector<double> angles;          // expected, in child order
    };
    const Row rows[] = {
        {"east_sorts_after_north", {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}}, {kPi / 2, 2 * kPi}},
        {"west_between", {{{0, 0}, {5, 0}}, {{0, 0}, {-5, 0}}, {{0, 0}, {0, -5}}}, {kPi, 1.5 * kPi, 2 * kPi}},
        {"zero_length_first_segment_last", {{{0, 0}, {0, 0}, {1, 1}}, {{0, 0}, {1, 1}}}, {kPi / 4, 2 * kPi}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        auto node = MakeNode();
        for (const auto& points : row.lines)
            node->AddLine(layer.Line(points), true);
        // Fatal on a wrong count, because the loop below reads children by index and casts them to
        // branches without a check.
        ASSERT_EQ(node->GetBranchCount(), static_cast<int>(row.angles.size()));
        for (std::size_t i = 0; i < row.angles.size(); ++i)
            EXPECT_NEAR(static_cast<TNodeBranch*>(node->Get(static_cast<int>(i)))->GetAngle(), row.angles[i], 1e-12);
        // Lines follow the branches, each once.
        EXPECT_EQ(node->ElementsCount(), static_cast<int>(2 * row.angles.size()));
        auto* first = static_cast<TNodeBranch*>(node->Get(0));
        // The last branch sits at the branch count minus one, not at the end of the children,
        // where the lines are.
        auto* last = static_cast<TNodeBranch*>(node->Get(static_cast<int>(row.angles.size()) - 1));
        // Left goes towards larger angles and right towards smaller ones. In the three-branch row,
        // left of 2π wraps to π and right of π wraps to 2π.
        EXPECT_EQ(node->GetNextBranchLeft(last), first);
        EXPECT_EQ(node->GetNextBranchRight(first), last);
    }
}

TEST(TNode, SingleBranchIsItsOwnNeighbourAndForeignBranchHasNone)
{
    Layer layer;
    auto node = MakeNode();
    // Passing false joins the line by its end, here (1, 2).
    TNodeBranch* only = node->AddLine(layer.Line({{0, 0}, {1, 2}}), false);
    EXPECT_EQ(node->GetNextBranchLeft(only), only);
    EXPECT_EQ(node->GetNextBranchRight(only), only);
    // A branch that was never added to this node must give null, not the first or last child.
    auto stranger = kernel::MakeElement<TNodeBranch>();
    EXPECT_EQ(node->GetNextBranchLeft(stranger.get()), nullptr);
    EXPECT_EQ(node->GetNextBranchRight(stranger.get()), nullptr);
}

TEST(TNode, AddLineTwiceKeepsTheBranchAndTheFirstPoint)
{
    Layer layer;
    auto node = MakeNode();
    TPolyLineElement* line = layer.Line({{1, 1}, {5, 1}});
    TNodeBranch* branch = node->AddLine(line, true);
    // The pair of line and end is the key: a repeat returns the existing branch, and the count
    // stays at 2, one branch and one line.
    EXPECT_EQ(node->AddLine(line, true), branch);
    EXPECT_EQ(node->ElementsCount(), 2);
    // This line starts 0.00005 off in both axes. The node neither moves to it nor averages; it
    // keeps the point of the first line it took.
    node->AddLine(layer.Line({{1.00005, 1.00005}, {1, 7}}), true);
    EXPECT_DOUBLE_EQ(node->GetX(), 1);
    EXPECT_DOUBLE_EQ(node->GetY(), 1);
    // The node is one of the lines' owners and covers them.
    EXPECT_TRUE(line->IsMyOwner(node.get()));
    EXPECT_DOUBLE_EQ(node->GetMaxY(), 7);
    EXPECT_DOUBLE_EQ(node->GetMaxX(), 5);
}

TEST(TNode, ClosedLineGivesTwoBranchesThatFindEachOther)
{
    Layer layer;
    auto node = MakeNode();
    // The ring starts and stops at (0, 0), so the same line can join the node once by each end.
    TPolyLineElement* ring = layer.Line({{0, 0}, {4, 0}, {4, 4}, {0, 0}});
    TNodeBranch* begin = node->AddLine(ring, true);
    TNodeBranch* end = node->AddLine(ring, false);
    EXPECT_EQ(node->GetBranchCount(), 2);
    // Two branches and one line: the line is a single child even though both branches refer to it.
    EXPECT_EQ(node->ElementsCount(), 3);
    TNode* other = nullptr;
    TNodeBranch* found = nullptr;
    // From either end the answer is the branch at the line's opposite end. Here that lies in the
    // same node, so the search must tell the ends apart and not stop at the branch it started
    // from.
    begin->GiveLineSecondNodeBranch(other, found);
    EXPECT_EQ(other, node.get());
    EXPECT_EQ(found, end);
    end->GiveLineSecondNodeBranch(other, found);
    EXPECT_EQ(found, begin);
}

TEST(TNode, AddLineWithoutVerticesRaisesAndLeavesTheNodeAsItWas)
{
    // Captures notifications for the whole test, so the check further down can show that the node
    // raises without also notifying.
    testsupport::ScopedRecordingNotifier notifier;
    Layer layer;
    auto node = MakeNode();
    try
    {
        node->AddLine(layer.Line({}), true);
        ADD_FAILURE() << "a line without vertices was taken";
    }
    catch (const platform::Exception& error)
    {
        // The text is compared whole, so rewording the message means changing this line too.
        EXPECT_STREQ(error.what(), "Linii nelze zapojit do uzlu sítě linií: nemá žádný vrchol.");
    }
    EXPECT_THROW(node->AddLine(nullptr, true), platform::Exception);
    EXPECT_TRUE(notifier->Texts().empty()) << "the caller says it, once a run";
    // The refusal has to come before the node takes a point or a child; otherwise a failed call
    // would leave a half-joined node.
    EXPECT_FALSE(node->HasPoint());
    EXPECT_EQ(node->ElementsCount(), 0);
}

TEST(TNode, HitIsStrictlyInsideTheTolerance)
{
    Layer layer;
    auto node = MakeNode();
    // A node without a point reads 0 for its coordinates, so HasPoint is what tells it from a node
    // really placed at (0, 0).
    EXPECT_DOUBLE_EQ(node->GetX(), 0);
    node->SetX(5); // no point yet: ignored
    EXPECT_DOUBLE_EQ(node->GetX(), 0);
    node->AddLine(layer.Line({{10, 10}, {20, 10}}), true);
    // From (10, 10) to (13, 14) is a 3-4-5 triangle, so the distance equals the tolerance and is a
    // miss. With y at 13.99 the distance is about 4.99, a hit, and the tolerance of -5 counts by
    // its size.
    EXPECT_FALSE(node->IsHitByXY(13, 14, 5));
    EXPECT_TRUE(node->IsHitByXY(13, 13.99, -5));
    auto at = kernel::MakeElement<T2DCoordinate>(10.0, 10.5);
    EXPECT_TRUE(node->IsHit(at.get(), 1));
    EXPECT_FALSE(node->IsHit(nullptr, 1));
}

TEST(TNode, LineFreedElsewhereTakesItsBranches)
{
    Layer layer;
    auto node = MakeNode();
    TPolyLineElement* gone = layer.Line({{0, 0}, {0, 5}});
    TPolyLineElement* kept = layer.Line({{0, 0}, {5, 0}});
    node->AddLine(gone, true);
    node->AddLine(kept, true);
    // The node is not told directly; it must drop the branch because one of its children was
    // freed. One branch and one line remain, and the east branch moves up from index 1 to 0.
    kernel::Free(gone);
    EXPECT_EQ(node->GetBranchCount(), 1);
    EXPECT_EQ(node->ElementsCount(), 2);
    EXPECT_EQ(node->GetBranchOfLineSimp(kept), node->Get(0));
}

// A node where a few lines meet and one where thousands of identical lines meet (drawn over each other): each
// line's branch is found by line and end, equal angles keep their order of arrival, and a branch given another
// line or end, a line that leaves and a line that comes again are all found as they are now.
TEST(TNode, BranchesOfManyLinesAtOneAngleAreFoundByLineAndEndAsTheyChange)
{
    // The same expectations run at a small and a large size, so a look-up that works differently
    // for many branches must still give the same answers.
    for (const int copies : {3, 5000})
    {
        SCOPED_TRACE(copies);
        Layer layer;
        auto node = MakeNode();
        TPolyLineElement* north = layer.Line({{0, 0}, {0, 5}});
        node->AddLine(north, true);
        std::vector<TPolyLineElement*> lines;
        std::vector<TNodeBranch*> branches;
        for (int i = 0; i < copies; ++i)
        {
            lines.push_back(layer.Line({{0, 0}, {5, 0}}));
            branches.push_back(node->AddLine(lines.back(), true));
        }
        ASSERT_EQ(node->GetBranchCount(), copies + 1);
        EXPECT_EQ(node->ElementsCount(), 2 * (copies + 1));
        // North (π/2) first, then the copies due east (2π) in the order they came.
        EXPECT_EQ(static_cast<TNodeBranch*>(node->Get(0))->GetLine(), north);
        for (int i = 0; i < copies; ++i)
        {
            // Fatal checks inside the loop stop at the first wrong branch instead of reporting
            // thousands of them.
            ASSERT_EQ(node->Get(i + 1), branches[i]);
            ASSERT_EQ(node->GetBranchOfLine(lines[i], true), branches[i]);
            ASSERT_EQ(node->GetBranchOfLine(lines[i], false), nullptr);
            ASSERT_EQ(node->AddLine(lines[i], true), branches[i]) << "a line end is there once";
        }
        EXPECT_EQ(node->ElementsCount(), 2 * (copies + 1));
        // The last copy lies at 2π, so its left neighbour wraps to the north branch; the equal
        // angles in between do not matter.
        EXPECT_EQ(node->GetNextBranchLeft(branches.back()), node->Get(0));

        // A branch given the other end, then another line, is found by what it holds now.
        TNodeBranch* moved = branches[1];
        // This changes half of the key the branch is found by while it stays in the node. An index
        // filled only in AddLine would still answer for the old end.
        moved->SetLineBegin(false);
        EXPECT_EQ(node->GetBranchOfLine(lines[1], true), nullptr);
        EXPECT_EQ(node->GetBranchOfLine(lines[1], false), moved);
        // North now has two branches, its own by the begin and this one by the end, and each must
        // be found separately.
        moved->SetLine(north);
        EXPECT_EQ(node->GetBranchOfLine(lines[1], false), nullptr);
        EXPECT_EQ(node->GetBranchOfLine(north, false), moved);
        EXPECT_EQ(node->GetBranchOfLine(north, true), node->Get(0)) << "the first branch of a line and end";

        // A line freed elsewhere takes its branch; added again as a new line, it is found.
        kernel::Free(lines[0]);
        EXPECT_EQ(node->GetBranchCount(), copies);
        // A new line may be given the address of the one just freed. Asking before adding it shows
        // that no entry for the freed line is left to answer.
        TPolyLineElement* again = layer.Line({{0, 0}, {5, 0}});
        EXPECT_EQ(node->GetBranchOfLine(again, true), nullptr);
        TNodeBranch* added = node->AddLine(again, true);
        EXPECT_EQ(node->GetBranchOfLine(again, true), added);
        EXPECT_EQ(node->GetBranchCount(), copies + 1);
        // With 3 copies there are again 4 branches, indices 0 to 3, and the newcomer takes index 3
        // because equal angles keep their order of arrival.
        EXPECT_EQ(node->Get(copies), added) << "after the other branches due east";
    }
}

TEST(TNode, NameSurvivesAStreamRoundTrip)
{
    auto node = MakeNode();
    node->SetName("Stav 3");
    const std::string bytes = testsupport::WriteStream({node.get()});
    testsupport::LoadedStream<Korvel_Initialize> loaded(bytes);
    ASSERT_EQ(loaded.Count(), 1u);
    TNode* read = loaded.As<TNode>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Stav 3");
    // The property table must reach the same name as the getter after loading.
    EXPECT_EQ(read->GetPropertyStringByName("Name"), "Stav 3");
}

TEST(TNode, ClassesAreRegisteredByName)
{
    Korvel_Initialize();
    for (const char* name : {"TNode", "TNodeBranch", "TSingularity", "TOznacLinie", "THledacPloch", "THledacLinii",
                             "TReadLinesIntoQTree", "TProchazecListuQTree", "TPutLinesIntoNodes", "TPutNodesIntoQTree",
                             "TNodesConector", "TDeleteDirectRelationsToLinesInQTree"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
    // The registered spelling has a double n; the look-up is exact and gives null for this near
    // miss.
    EXPECT_EQ(GetMevraClass("TNodeConector"), nullptr);
}

TEST(GiveNodeBranchForLine, FindsTheNodeOfEachEnd)
{
    Layer layer;
    auto start = MakeNode();
    auto finish = MakeNode();
    TPolyLineElement* line = layer.Line({{0, 0}, {3, 0}});
    TNodeBranch* b0 = start->AddLine(line, true);
    TNodeBranch* b1 = finish->AddLine(line, false);
    TNode* node = nullptr;
    TNodeBranch* branch = nullptr;
    GiveNodeBranchForLine(line, false, node, branch);
    EXPECT_EQ(node, finish.get());
    EXPECT_EQ(branch, b1);
    GiveNodeBranchForLine(line, true, node, branch);
    EXPECT_EQ(branch, b0);
    // Both outputs still hold the results of the previous call, so the nulls below show that a
    // null line clears them.
    GiveNodeBranchForLine(nullptr, true, node, branch);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(branch, nullptr);
}
