// Nodes of a line layer by their number of line ends, the view filter, and the layer elements behind nodes.
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TNode.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TFindBreakLineConnections.h"
#include "mapmodels/TFindLinesInNodesForEntity.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

using fixtures::Coords;

namespace {

using Point = std::pair<double, double>;

// Holds a layer of plain polylines and runs a node-finding tool over it, returning the found nodes
// as sorted points.
struct LineLayer
{
    LineLayer() { MapModels_Initialize(); }
    TPolyLineElement* Line(const Coords& points)
    {
        auto* line = fixtures::New<TPolyLineElement>(points);
        layer->AddAndUpdateRect(line);
        return line;
    }
    /// The nodes the tool hands out, as their points in order of the points.
    std::vector<Point> Nodes(TFindBreakLineConnections& tool)
    {
        tool.SetInput(layer.get());
        tool.DoIt();
        std::vector<Point> points;
        // A missing output and an empty one both give an empty list. A test that must tell them
        // apart has to look at the tool itself.
        auto* output = dynamic_cast<TEntity*>(tool.GetOutput());
        for (int i = 0; output && i < output->ElementsCount(); ++i)
            if (auto* node = dynamic_cast<TNode*>(output->Get(i)))
                points.emplace_back(node->GetX(), node->GetY());
        // Pairs sort by x and then by y, so expected lists are written in that order, for example
        // (10,0) before (10,10).
        std::sort(points.begin(), points.end());
        return points;
    }
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
};

/// A projection whose model view is a fixed rectangle.
class FixedView : public TPageProjection
{
public:
    QUORDA_ELEMENT_CLASS(FixedView)
public:
    // The rectangle is a public member that a test sets directly, so the view does not depend on
    // any page or scale.
    TDoubleRect GetModelView() override { return view; }
    TDoubleRect view;
};
QUORDA_DEFINE_ELEMENT_CLASS(FixedView, TPageProjection);

} // namespace

TEST(TFindBreakLineConnections, SelectsNodesByTheirNumberOfLineEnds)
{
    // A path of two lines with a dangle at its joint: (0,0)-(10,0)-(20,0), and (10,0)-(10,10); plus a lone line
    // whose middle joint is a pseudo-node: (30,0)-(40,0)-(50,0).
    LineLayer model;
    model.Line({{0, 0}, {5, 1}, {10, 0}});
    model.Line({{10, 0}, {20, 0}});
    model.Line({{10, 0}, {10, 10}});
    model.Line({{30, 0}, {40, 0}});
    model.Line({{40, 0}, {45, 3}, {50, 0}});
    struct Case
    {
        int connections;
        bool all;
        std::vector<Point> nodes;
        int connectionsAfter;
    };
    // The five lines have ten ends: five points with one end, (40,0) with two and (10,0) with
    // three. Numbers below 1 act as 1, and asking for all nodes leaves the number at 0. Inner
    // vertices such as (5,1) are never nodes.
    const Case cases[] = {
        {1, false, {{0, 0}, {10, 10}, {20, 0}, {30, 0}, {50, 0}}, 1},
        {0, false, {{0, 0}, {10, 10}, {20, 0}, {30, 0}, {50, 0}}, 1},
        {-3, false, {{0, 0}, {10, 10}, {20, 0}, {30, 0}, {50, 0}}, 1},
        {2, false, {{40, 0}}, 2},
        {3, false, {{10, 0}}, 3},
        {2, true, {{0, 0}, {10, 0}, {10, 10}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.connections);
        // Each case gets a new tool, since the connections number may differ after a run from the
        // one that was set.
        auto tool = kernel::MakeElement<TFindBreakLineConnections>();
        tool->SetConnectionsNumber(c.connections);
        tool->SetAllNodes(c.all);
        EXPECT_EQ(model.Nodes(*tool), c.nodes);
        EXPECT_EQ(tool->GetConnectionsNumber(), c.connectionsAfter);
    }
}

TEST(TFindBreakLineConnections, ALineEndLeftOutOfTheNodesFindsNoFreeEndAndAnswersAnError)
{
    // Without the failure the two good lines' joint would be missing an end and be handed out as free ends.
    testsupport::ScopedRecordingNotifier notifier;
    LineLayer model;
    model.Line({{0, 0}, {10, 0}});
    // A line without vertices has no ends to place in a node, which is what makes building the
    // nodes fail.
    model.Line({});
    model.Line({{10, 0}, {10, 10}});
    auto tool = kernel::MakeElement<TFindBreakLineConnections>();
    tool->SetConnectionsNumber(1);
    EXPECT_TRUE(model.Nodes(*tool).empty());
    // An empty node list alone could also mean that there are no free ends, so the error code and
    // the message are checked as well.
    EXPECT_EQ(tool->GetError(), 1);
    ASSERT_EQ(notifier->Texts().size(), 1U);
    // rfind with position 0 tests for a prefix only; whatever follows the colon is left open.
    EXPECT_EQ(notifier->Texts().front().rfind("Uzly sítě linií se nepodařilo vytvořit: ", 0), 0U);
}

TEST(TFindBreakLineConnections, FoundNodesKeepTheirBranchesAfterTheRun)
{
    LineLayer model;
    TPolyLineElement* a = model.Line({{0, 0}, {10, 0}});
    TPolyLineElement* b = model.Line({{10, 0}, {10, 10}});
    auto tool = kernel::MakeElement<TFindBreakLineConnections>();
    tool->SetConnectionsNumber(2);
    ASSERT_EQ(model.Nodes(*tool).size(), 1u);
    auto* node = dynamic_cast<TNode*>(dynamic_cast<TEntity*>(tool->GetOutput())->Get(0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetBranchCount(), 2);
    // The flag tells which end of the line lies at the node: false for a, which ends at (10,0),
    // and true for b, which begins there.
    EXPECT_NE(node->GetBranchOfLine(a, false), nullptr);
    EXPECT_NE(node->GetBranchOfLine(b, true), nullptr);
}

TEST(TFindBreakLineConnections, TheViewKeepsOnlyNodesStrictlyInsideIt)
{
    LineLayer model;
    model.Line({{0, 0}, {10, 0}});
    model.Line({{20, 0}, {30, 0}});
    model.Line({{100, 100}, {110, 100}});
    auto view = kernel::MakeElement<FixedView>();
    // The view covers x from -5 to 20 and y from -5 to 5.
    view->view = {-5, -5, 20, 5}; // (20, 0) lies on the border
    auto tool = kernel::MakeElement<TFindBreakLineConnections>();
    tool->SetByProjection(true);
    tool->SetProjection(view.get());
    // No connections number was set, so the tool looks for free ends by default. Of the six,
    // (30,0) and the two ends of the third line lie outside the view and (20,0) is on its border,
    // which leaves two.
    EXPECT_EQ(model.Nodes(*tool), (std::vector<Point>{{0, 0}, {10, 0}}));
}

TEST(TFindBreakLineConnections, InputThatIsNoRectangleEntityLeavesTheOutputAlone)
{
    MapModels_Initialize();
    // An owner entity is not a rectangle entity, so the tool has to leave before it creates any
    // output.
    auto input = kernel::MakeElement<TOwnerEntity>();
    auto tool = kernel::MakeElement<TFindBreakLineConnections>();
    tool->SetInput(input.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// On a generated network of noded lines (ends drawn from a small lattice), the free ends are the points that occur
// once among the line ends and the pseudo-nodes those that occur exactly twice.
TEST(TFindBreakLineConnections, FreeEndsAndPseudoNodesMatchTheCountsOfLineEnds)
{
    LineLayer model;
    std::mt19937 random(1977);
    std::uniform_int_distribution<int> lattice(0, 7);
    std::uniform_real_distribution<double> bend(-3.0, 3.0);
    // Ends are counted by exact coordinates. This works because lattice points are whole multiples
    // of 100, which doubles hold exactly.
    std::map<Point, int> ends;
    for (int i = 0; i < 60; ++i)
    {
        const Point from{lattice(random) * 100.0, lattice(random) * 100.0};
        Point to{lattice(random) * 100.0, lattice(random) * 100.0};
        // Moving a coinciding end by 100 keeps a line from closing on itself, so each line adds
        // one end to two different points.
        if (to == from)
            to.first += 100;
        // The middle vertex bends the line but is not counted, as only ends form nodes.
        const TDoubleCoord middle{(from.first + to.first) / 2 + bend(random), (from.second + to.second) / 2 + 0.5};
        model.Line({{from.first, from.second}, middle, {to.first, to.second}});
        ++ends[from];
        ++ends[to];
    }
    for (int count : {1, 2})
    {
        SCOPED_TRACE(count);
        std::vector<Point> expected;
        // The map iterates in the order of its points, the same order in which Nodes sorts, so the
        // expected list needs no sorting.
        for (const auto& [point, n] : ends)
            if (n == count)
                expected.push_back(point);
        auto tool = kernel::MakeElement<TFindBreakLineConnections>();
        tool->SetConnectionsNumber(count);
        EXPECT_EQ(model.Nodes(*tool), expected);
    }
}

TEST(TFindLinesInNodesForEntity, ListsEachLayerElementOnceWhateverTheNodesItIsReachedThrough)
{
    LineLayer lines;
    auto layer = kernel::MakeElement<TOwnerEntity>();
    auto* element = kernel::NewElement<TGeometryElement>();
    // The line is in the line layer, where the nodes are found, and also inside the element of the
    // other layer, which is what the tool should report.
    TPolyLineElement* line = lines.Line({{0, 0}, {10, 0}});
    element->AddElement(line);
    layer->AddElement(element);
    lines.Line({{50, 50}, {60, 60}}); // a line that no element of the layer holds

    auto finder = kernel::MakeElement<TFindBreakLineConnections>();
    finder->SetAllNodes(true);
    // Two separate lines give four free ends and so four nodes.
    ASSERT_EQ(lines.Nodes(*finder).size(), 4u);

    testsupport::ScopedRecordingMainTool mainTool;
    auto tool = kernel::MakeElement<TFindLinesInNodesForEntity>();
    tool->SetInput(finder->GetOutput());
    tool->SetLinesEntity(layer.get());
    tool->DoIt();
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    // The element is reached through both ends of its line but listed once. The nodes of the
    // second line lead to no element of the layer and add nothing.
    ASSERT_EQ(output->ElementsCount(), 1);
    EXPECT_EQ(output->Get(0), element);
    mainTool.Pump();
}

TEST(TFindLinesInNodesForEntity, WithoutLinesEntityNothingHappens)
{
    MapModels_Initialize();
    // Only the input is set here. Without a lines entity there is nothing to search, so the output
    // stays null.
    auto nodes = kernel::MakeElement<TOwnerEntity>();
    auto tool = kernel::MakeElement<TFindLinesInNodesForEntity>();
    tool->SetInput(nodes.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr);
}
