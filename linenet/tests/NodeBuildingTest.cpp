/*
 * Checks how line ends are gathered into nodes and how those nodes are then linked and joined. A
 * Layer supplies the lines, and Network reads them into an end-point tree and gathers the ends,
 * leaving the nodes in the "NODES" lists of the leaves. Tests then run further tools over that
 * same tree and compare nodes, branches, vertices and owners. The order matters: leaf capacity has
 * to be set before a Network is built, and nodes exist only once gathering has run. Leaf capacity
 * is a shared global, so the tests that change it hold a CapacityGuard.
 */
#include "NetworkFixtures.h"
#include "linenet/TNode.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "space/TSpaceLineBegEndCell.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

using fixtures::Coords;
using fixtures::Layer;

namespace {

/// Restores the end-point cells' shared capacity after a test changes it.
struct CapacityGuard
{
    // Read at construction, so the guard must be declared before the test assigns MaxCountInCell.
    // Its destructor also runs when a failed ASSERT leaves the test early.
    std::int32_t saved = MaxCountInCell;
    ~CapacityGuard() { MaxCountInCell = saved; }
};

/// The node chain up to gathering: lines read into an end-point tree (owned by the reader), ends gathered.
struct Network
{
    kernel::ElementPtr<TReadLinesIntoQTree> reader = kernel::MakeElement<TReadLinesIntoQTree>();
    TSpaceLineBegEndCell* tree = nullptr;

    // The gathering tool is local and gone when the constructor returns; its nodes stay behind in
    // the tree. The tree pointer is good only while the reader lives.
    explicit Network(Layer& layer)
    {
        reader->SetInput(layer.list.get());
        reader->DoIt();
        tree = static_cast<TSpaceLineBegEndCell*>(reader->GetOutput());
        auto gather = kernel::MakeElement<TPutNodesIntoQTree>();
        gather->SetInput(tree);
        gather->DoIt();
    }

    /// Runs a leaf tool over the tree.
    template <class Tool> void Run(Tool& tool)
    {
        tool.SetInput(tree);
        tool.DoIt();
    }

    /// Every node of every leaf's "NODES", leaf by leaf.
    std::vector<TNode*> Nodes() const
    {
        std::vector<TNode*> nodes;
        Collect(tree, nodes);
        return nodes;
    }

    static void Collect(TSpaceLineBegEndCell* cell, std::vector<TNode*>& nodes)
    {
        // An inner cell carries no nodes of its own for this walk: it goes down into the four
        // subcells and returns. Only leaves reach the lookup below.
        if (!cell->GetLast())
        {
            for (int i = 0; i < 4; ++i)
                Collect(static_cast<TSpaceLineBegEndCell*>(cell->SubCell(i)), nodes);
            return;
        }
        // A leaf without a "NODES" list gives null here and adds nothing.
        if (auto* list = dynamic_cast<TEntity*>(cell->FindElementName("NODES")))
            for (int i = 0; i < list->ElementsCount(); ++i)
                nodes.push_back(static_cast<TNode*>(list->Get(i)));
    }

    // Returns the first hit in leaf order, or null. The reach of 1e-3 is wider than the gathering
    // tolerance of 0.0001, so two nodes exactly 0.0001 apart both qualify and the earlier one is
    // answered.
    TNode* NodeAt(double x, double y) const
    {
        for (TNode* node : Nodes())
            if (node->IsHitByXY(x, y, 1e-3))
                return node;
        return nullptr;
    }
};

std::vector<int> BranchCounts(const std::vector<TNode*>& nodes)
{
    std::vector<int> counts;
    for (TNode* node : nodes)
        counts.push_back(node->GetBranchCount());
    return counts;
}

/// A straight line of n vertices from (x0, y) one metre apart, towards +x or −x.
Coords StraightRun(double x0, double y, int n, int direction)
{
    // For example, StraightRun(0, 0, 3, -1) gives (0, 0), (-1, 0), (-2, 0); n counts vertices, so
    // the run is n - 1 long.
    Coords points;
    for (int i = 0; i < n; ++i)
        points.push_back({x0 + direction * i, y});
    return points;
}

} // namespace

TEST(TPutNodesIntoQTree, GathersEndsStrictlyWithinTheToleranceOnEachAxis)
{
    struct Row
    {
        const char* name;
        double offset;
        std::vector<int> branches;
    };
    // The branch lists name the nodes around (0, 5). An offset of 0.0001 is only 0.00005 from the
    // second line's end, yet it stays apart, because ends are matched against the node's position,
    // which remains that of its first end.
    for (const Row& row : {Row{"half_tolerance_joins", 0.00005, {4}}, Row{"at_tolerance_apart", 0.0001, {3, 1}}})
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        // The first end makes the node at (0, 5); x = 0.0001 differs from 0 by exactly the tolerance.
        layer.Line({{0, 5}, {10, 5}});
        layer.Line({{0.00005, 5}, {0, 10}});
        layer.Line({{-5, 0}, {0, 5.00005}});
        layer.Line({{row.offset, 5}, {9, 1}});
        Network network(layer);
        TNode* first = network.NodeAt(0, 5);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetBranchCount(), row.branches[0]);
        EXPECT_DOUBLE_EQ(first->GetX(), 0);
        // The four extra nodes are the far ends (10, 5), (0, 10), (-5, 0) and (9, 1). In the
        // second row six nodes with eight branches, three of them at the first node, leave one for
        // each other node.
        EXPECT_EQ(network.Nodes().size(), row.branches.size() + 4);
        // Eight line ends, each at exactly one node.
        int ends = 0;
        for (int count : BranchCounts(network.Nodes()))
            ends += count;
        EXPECT_EQ(ends, 8);
    }
}

TEST(TPutNodesIntoQTree, ALineEndThatCannotBeFiledIsSaidOnceAndFailsTheRun)
{
    // Two lines without vertices among good ones: the nodes would miss their ends, so the run is no network.
    testsupport::ScopedRecordingNotifier notifier;
    Layer layer;
    layer.Line({{0, 0}, {10, 0}});
    layer.Line({});
    layer.Line({});
    layer.Line({{10, 0}, {10, 10}});
    // The chain is built by hand because Network does not expose the gathering tool, whose error
    // is checked here. The reader itself accepts the lines without vertices.
    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    reader->SetInput(layer.list.get());
    reader->DoIt();
    ASSERT_EQ(reader->GetError(), 0);
    auto gather = kernel::MakeElement<TPutNodesIntoQTree>();
    gather->SetInput(reader->GetOutput());
    gather->DoIt();
    EXPECT_EQ(gather->GetError(), 1);
    // Two lines fail, but just one message may be recorded.
    ASSERT_EQ(notifier->Texts().size(), 1U);
    EXPECT_EQ(notifier->Texts().front(),
              "Uzly sítě linií se nepodařilo vytvořit: Linii nelze zapojit do uzlu sítě linií: nemá žádný vrchol.");

    // A later run over good lines starts clean.
    Layer good;
    good.Line({{0, 0}, {10, 0}});
    Network network(good);
    auto again = kernel::MakeElement<TPutNodesIntoQTree>();
    // The error is set beforehand, so the 0 expected below proves that a run resets it.
    again->SetError(1);
    network.Run(*again);
    EXPECT_EQ(again->GetError(), 0);
}

TEST(TPutNodesIntoQTree, EndsOnBothSidesOfALeafBorderMeetAtOneNode)
{
    CapacityGuard guard;
    MaxCountInCell = 2;
    Layer layer;
    // The root (0, 0) – (100, 100) splits at 50: the ends 50 − 0.00003 and 50 + 0.00003 fall into two leaves.
    layer.Line({{49.99997, 20}, {10, 20}});
    layer.Line({{50.00003, 20}, {90, 20}});
    // These two lines fix the corners of the root, which puts the split at 50. They add four
    // single-branch nodes; with (10, 20), (90, 20) and the shared node that makes seven.
    layer.Line({{0, 0}, {0, 1}});
    layer.Line({{100, 100}, {99, 100}});
    Network network(layer);
    ASSERT_FALSE(network.tree->GetLast());
    // The two ends are 0.00006 apart, within the tolerance, so the search for an existing node has
    // to look beyond the leaf being filled.
    TNode* border = network.NodeAt(50, 20);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBranchCount(), 2);
    // It stays in the leaf that made it.
    TSpaceLineBegEndCell* leaf = network.tree->FindLeaf(49.99997, 20);
    EXPECT_TRUE(border->IsMyOwner(static_cast<TEntity*>(leaf->FindElementName("NODES"))));
    EXPECT_EQ(network.Nodes().size(), 7u);
}

TEST(TPutNodesIntoQTree, RandomLinesGetOneBranchPerEndInSortedNodes)
{
    CapacityGuard guard;
    MaxCountInCell = 8;
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress of 400 lines
    Layer layer;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> grid(0, 20);
    // Ends fall on whole numbers from 0 to 20, so 800 ends share at most 441 places and many nodes
    // get several branches. The half-metre middle vertices never coincide with an end.
    for (int i = 0; i < 400; ++i)
        layer.Line({{double(grid(random)), double(grid(random))},
                    {grid(random) + 0.5, grid(random) + 0.5},
                    {double(grid(random)), double(grid(random))}});
    Network network(layer);
    // The key includes which end it is, because a random line may begin and end at one place and
    // then has two branches at the same node.
    std::map<std::pair<const TElement*, bool>, int> seen;
    for (TNode* node : network.Nodes())
    {
        double previous = -1;
        for (int i = 0; i < node->GetBranchCount(); ++i)
        {
            auto* branch = static_cast<TNodeBranch*>(node->Get(i));
            // Equal angles are allowed, since different lines can leave a node in the same
            // direction.
            EXPECT_GE(branch->GetAngle(), previous);
            previous = branch->GetAngle();
            ++seen[{branch->GetLine(), branch->GetLineBegin()}];
            double x = 0, y = 0;
            // Vertex 0 counted from the branch's own end must lie at the node, so a wrong begin
            // flag would show up here.
            branch->GetLine()->GetOrientedCoord(0, branch->GetLineBegin(), x, y);
            EXPECT_TRUE(node->IsHitByXY(x, y, 1e-9));
        }
    }
    EXPECT_EQ(seen.size(), 800u);
    for (const auto& [end, count] : seen)
        EXPECT_EQ(count, 1);
}

TEST(TPutNodesIntoQTree, ShowsProgressAboveAHundredLeaves)
{
    CapacityGuard guard;
    // A small capacity splits the grid's ends over many leaves, which the progress display needs.
    MaxCountInCell = 4;
    testsupport::ScopedRecordingMainTool mainTool;
    Layer layer;
    fixtures::WobblyGrid(layer, 12);
    Network network(layer);
    mainTool.Pump();
    bool shown = false;
    for (const auto& record : mainTool->Records())
        shown = shown || (record.code == 10 && record.processName == "TPutNodesIntoQTree");
    EXPECT_TRUE(shown);
    // Twelve cells a side have thirteen corners a side, so 169 nodes.
    EXPECT_EQ(network.Nodes().size(), 13u * 13u);
}

TEST(TPutNodesIntoQTree, DeletingDirectRelationsLeavesTheLinesToTheNodes)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {3, 4}});
    Network network(layer);
    auto unlink = kernel::MakeElement<TDeleteDirectRelationsToLinesInQTree>();
    network.Run(*unlink);
    EXPECT_EQ(unlink->GetLeavesCount(), 1);
    // The leaf's own begin and end lists are gone, while the nodes and their hold on the line must
    // survive.
    EXPECT_EQ(network.tree->GetBegins(), nullptr);
    EXPECT_EQ(network.tree->GetEnds(), nullptr);
    EXPECT_EQ(network.tree->FindElementName("BEGINS"), nullptr);
    EXPECT_EQ(network.Nodes().size(), 2u);
    EXPECT_EQ(line->GetOwnersCount(), 3); // the layer and two nodes
}

TEST(TPutNodesIntoQTree, NodeFinderForLineAnswersTheNodeOfEitherEnd)
{
    Layer layer;
    TPolyLineElement* line = layer.Line({{0, 0}, {3, 4}});
    Network network(layer);
    auto finder = kernel::MakeElement<TNodeFinderForLine>();
    finder->SetInput(line);
    for (bool begin : {true, false})
    {
        finder->SetLineBegin(begin);
        finder->DoIt();
        auto* node = dynamic_cast<TNode*>(finder->GetOutput());
        ASSERT_NE(node, nullptr);
        EXPECT_DOUBLE_EQ(node->GetX(), begin ? 0 : 3);
    }
    // A list is not a line, so the answer must be null. The finder last answered a node, so this
    // also shows that the old output is dropped.
    finder->SetInput(layer.list.get());
    finder->DoIt();
    EXPECT_EQ(finder->GetOutput(), nullptr);
}

TEST(TNodeConector, LinksEveryBranchToTheNodeAtTheOtherEnd)
{
    Layer layer;
    fixtures::WobblyGrid(layer, 3);
    Network network(layer);
    auto connect = kernel::MakeElement<TNodesConector>();
    network.Run(*connect);
    for (TNode* node : network.Nodes())
        for (int i = 0; i < node->GetBranchCount(); ++i)
        {
            auto* branch = static_cast<TNodeBranch*>(node->Get(i));
            TNode* far = branch->GetNode();
            ASSERT_NE(far, nullptr);
            ASSERT_NE(far, node);
            // The link must work both ways: the far node has a branch of the same line with the
            // opposite begin flag.
            EXPECT_NE(far->GetBranchOfLine(branch->GetLine(), !branch->GetLineBegin()), nullptr);
        }
}

TEST(TNodeConector, JoinsPseudoNodesOnlyWhenEveryConditionHolds)
{
    struct Row
    {
        const char* name;
        int n1, n2;
        int druh2;
        bool joinDifferent;
        int maxCoords;
        bool joined;
    };
    // The shared vertex counts once: 120 + 81 - 1 = 200 just fits a limit of 200, while 120 + 82 -
    // 1 = 201 does not. A limit of 0 lets lines join freely.
    const Row rows[] = {
        {"same_kind", 3, 4, 1, false, 0, true},
        {"different_kind_refused", 3, 4, 2, false, 0, false},
        {"different_kind_asked_for", 3, 4, 2, true, 0, true},
        {"120_and_81_fit_200", 120, 81, 1, false, 200, true},
        {"120_and_82_do_not", 120, 82, 1, false, 200, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Layer layer;
        // L1 runs from the pseudo-node at (0, 0) west, L2 from the pseudo-node east.
        auto* l1 = layer.KindLine(StraightRun(0, 0, row.n1, -1), 1);
        auto* l2 = layer.KindLine(StraightRun(0, 0, row.n2, +1), row.druh2);
        Network network(layer);
        auto connector = kernel::MakeElement<TNodeConector>();
        connector->SetJoinDifferentLines(row.joinDifferent);
        connector->SetMaxCoordsCount(row.maxCoords);
        EXPECT_EQ(connector->OKJoinLinesInPseudoNode(network.NodeAt(0, 0)), row.joined);
        // A refused join must leave both lines and the pseudo-node as they were.
        if (!row.joined)
        {
            EXPECT_EQ(l1->GetCoordsCount(), row.n1);
            EXPECT_EQ(l2->GetCoordsCount(), row.n2);
            EXPECT_EQ(network.NodeAt(0, 0)->GetBranchCount(), 2);
            continue;
        }
        EXPECT_EQ(layer.list->ElementsCount(), 1);
        // L1 began at the node, so L2's vertices come first, the farthest first.
        Coords expected = StraightRun(row.n2 - 1, 0, row.n2, -1);
        // The tail starts at -1 because the node's own vertex is already the last of the first
        // part. With 3 and 4 vertices the x values run 3, 2, 1, 0, -1, -2.
        Coords tail = StraightRun(-1, 0, row.n1 - 1, -1);
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(fixtures::VerticesOf(*l1), expected);
        TNode* far = network.NodeAt(row.n2 - 1, 0);
        TNode* west = network.NodeAt(-(row.n1 - 1), 0);
        // The far node used to hold the end of L2. After the join it must hold the beginning of
        // L1, since the merged vertices start there.
        TNodeBranch* arrived = far->GetBranchOfLine(l1, true);
        ASSERT_NE(arrived, nullptr);
        EXPECT_EQ(far->GetBranchCount(), 1);
        EXPECT_EQ(arrived->GetNode(), west);
        EXPECT_EQ(west->GetBranchOfLine(l1, false)->GetNode(), far);
        // L1 reached only x = 0 before, so this shows that its rectangle was recalculated.
        EXPECT_DOUBLE_EQ(l1->GetMaxX(), row.n2 - 1);
    }
}

TEST(TNodeConector, JoinFreesOnlyTheRemovedLineAndThePseudoNode)
{
    Layer layer;
    // The counter is static and outlives a test, so it has to start from zero here.
    fixtures::TProbeLine::s_freed = 0;
    // At the pseudo-node the eastward line has the smaller angle: its branch comes first and its line stays.
    layer.Add(kernel::NewElement<fixtures::TProbeLine>(), {{0, 0}, {-4, 1}, {-8, 0}});
    auto* kept = layer.Add(kernel::NewElement<fixtures::TProbeLine>(), {{0, 0}, {4, 1}, {8, 0}});
    Network network(layer);
    // Once the leaf lists are dropped, the lines are held by the layer and their nodes alone, so a
    // join that takes one line away from those really frees it.
    auto unlink = kernel::MakeElement<TDeleteDirectRelationsToLinesInQTree>();
    network.Run(*unlink);
    auto connect = kernel::MakeElement<TNodesConector>();
    connect->SetDeletePseudoNodes(true);
    network.Run(*connect);
    EXPECT_EQ(fixtures::TProbeLine::s_freed, 1);
    ASSERT_EQ(layer.list->ElementsCount(), 1);
    EXPECT_EQ(layer.list->Get(0), kept);
    // Both lines began at the pseudo-node, so the removed one is put in front, reversed, and (0,
    // 0) appears once.
    EXPECT_EQ(fixtures::VerticesOf(*kept), (Coords{{-8, 0}, {-4, 1}, {0, 0}, {4, 1}, {8, 0}}));
    EXPECT_EQ(network.Nodes().size(), 2u);
    EXPECT_EQ(kept->GetOwnersCount(), 3); // the layer and the two end nodes
}

TEST(TNodeConector, RefusesAClosedLineAndAMissingFarNode)
{
    {
        SCOPED_TRACE("closed_line");
        Layer layer;
        // The ring begins and ends at (0, 0), so its node has two branches like a pseudo-node, but
        // both belong to one line and there is nothing to join.
        TPolyLineElement* ring = layer.Line({{0, 0}, {4, 0}, {4, 4}, {0, 0}});
        Network network(layer);
        auto connector = kernel::MakeElement<TNodeConector>();
        connector->SetDeletePseudoNode(true);
        TNode* node = network.NodeAt(0, 0);
        connector->SetInput(node);
        connector->DoIt();
        EXPECT_EQ(network.Nodes().size(), 1u);
        EXPECT_EQ(ring->GetCoordsCount(), 4);
        // The refusal concerns joining only: the branch is still linked, and its far node is the
        // node itself.
        EXPECT_EQ(static_cast<TNodeBranch*>(node->Get(0))->GetNode(), node);
    }
    {
        SCOPED_TRACE("far_node_missing");
        Layer layer;
        TPolyLineElement* l1 = layer.Line({{0, 0}, {-5, 0}});
        TPolyLineElement* l2 = layer.Line({{0, 0}, {5, 0}});
        Network network(layer);
        TNode* pseudo = network.NodeAt(0, 0);
        // Without this node the second line has no far end to link to, so the join must be refused
        // before either line is changed.
        kernel::Free(network.NodeAt(5, 0));
        auto connector = kernel::MakeElement<TNodeConector>();
        EXPECT_FALSE(connector->OKJoinLinesInPseudoNode(pseudo));
        EXPECT_EQ(l1->GetCoordsCount(), 2);
        EXPECT_EQ(l2->GetCoordsCount(), 2);
        EXPECT_EQ(pseudo->GetBranchCount(), 2);
        EXPECT_EQ(layer.list->ElementsCount(), 2);
    }
}

TEST(TNodesConector, JoinsAChainOfPseudoNodesIntoOneLineAndSkipsLeavesWithoutNodes)
{
    Layer layer;
    for (int i = 0; i < 5; ++i)
        layer.Line({{i * 10.0, 0}, {i * 10.0 + 5, 3}, {i * 10.0 + 10, 0}});
    Network network(layer);
    auto empty = kernel::MakeElement<TSpaceLineBegEndCell>();
    auto connect = kernel::MakeElement<TNodesConector>();
    connect->SetDeletePseudoNodes(true);
    connect->SetInput(empty.get());
    connect->DoIt();
    // A fresh cell is a leaf without a "NODES" list; it is counted and otherwise passed over. The
    // same tool then runs over the real tree.
    EXPECT_EQ(connect->GetLeavesCount(), 1);
    network.Run(*connect);
    ASSERT_EQ(layer.list->ElementsCount(), 1);
    auto* line = static_cast<TPolyLineElement*>(layer.list->Get(0));
    // Five lines of three vertices make 15, and each of the four joins drops one shared vertex,
    // leaving 11.
    EXPECT_EQ(line->GetCoordsCount(), 11);
    EXPECT_EQ(network.Nodes().size(), 2u);
    for (TNode* node : network.Nodes())
    {
        ASSERT_EQ(node->GetBranchCount(), 1);
        EXPECT_NE(static_cast<TNodeBranch*>(node->Get(0))->GetNode(), nullptr);
    }
}
