#include "NetworkFixtures.h"
#include "linenet/TCreateAreasForQTree.h"
#include "linenet/TNode.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TSpaceLineBegEndCell.h"
#include "testsupport/QTreeElements.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

using fixtures::Coords;
using fixtures::Layer;

namespace {

/// The area building's chain up to the faces: lines read into an end-point tree (owned by the reader), nodes
/// gathered and linked, dangling lines removed when asked, the leaves' line lists freed.
struct FaceChain
{
    kernel::ElementPtr<TReadLinesIntoQTree> reader = kernel::MakeElement<TReadLinesIntoQTree>();
    TSpaceLineBegEndCell* cells = nullptr;

    FaceChain(Layer& layer, bool removeDangling)
    {
        reader->SetInput(layer.list.get());
        reader->DoIt();
        cells = static_cast<TSpaceLineBegEndCell*>(reader->GetOutput());
        Run<TPutNodesIntoQTree>();
        Run<TNodesConector>();
        if (removeDangling)
            Run<TRemoveSingleLinesInQTree>();
        Run<TDeleteDirectRelationsToLinesInQTree>();
    }

    /// One run of the tool over the cells; answers its Error.
    template <class Tool> std::int32_t Run()
    {
        auto tool = kernel::MakeElement<Tool>();
        tool->SetInput(cells);
        tool->DoIt();
        return tool->GetError();
    }

    /// One run of the area maker; the tree (with its areas) is the caller's.
    kernel::ElementPtr<TRectEntityQTree> Areas(std::int32_t* count = nullptr) const
    {
        auto maker = kernel::MakeElement<TCreateAreasForQTree>();
        maker->SetInput(cells);
        maker->DoIt();
        if (count)
            *count = maker->GetAreaCount();
        return kernel::ElementPtr<TRectEntityQTree>(static_cast<TRectEntityQTree*>(maker->GetOutput()));
    }

    /// The branch of the line's end at its node.
    static TNodeBranch* BranchOf(const TPolyLineElement* line, bool lineBegin)
    {
        TNode* node = nullptr;
        TNodeBranch* branch = nullptr;
        GiveNodeBranchForLine(line, lineBegin, node, branch);
        return branch;
    }
};

/// The areas of the tree, each once.
std::vector<TPolyLineAreaElement*> AreasIn(TQTree& tree)
{
    return testsupport::ElementsOnce<TPolyLineAreaElement>(tree);
}

std::vector<TPolyLineAreaElement*> Bounded(const std::vector<TPolyLineAreaElement*>& areas)
{
    std::vector<TPolyLineAreaElement*> bounded;
    for (TPolyLineAreaElement* area : areas)
        if (!area->GetIsHole())
            bounded.push_back(area);
    return bounded;
}

/// The four sides of the square from (x, y) of side a, anticlockwise from its lower left corner.
std::vector<TPolyLineElement*> Square(Layer& layer, double x, double y, double a)
{
    return {layer.Line({{x, y}, {x + a, y}}), layer.Line({{x + a, y}, {x + a, y + a}}),
            layer.Line({{x + a, y + a}, {x, y + a}}), layer.Line({{x, y + a}, {x, y}})};
}

/// A regular n-gon of radius r as n one-segment lines.
void Polygon(Layer& layer, int n, double r)
{
    const auto corner = [&](int i) {
        const double angle = 2 * std::numbers::pi * (i % n) / n;
        return TDoubleCoord{r * std::cos(angle), r * std::sin(angle)};
    };
    for (int i = 0; i < n; ++i)
        layer.Line({corner(i), corner(i + 1)});
}

/// A node that raises when its children are counted while armed: a leaf whose nodes cannot be read.
class TFailingNode : public TNode
{
public:
    QUORDA_ELEMENT_CLASS(TFailingNode)
public:
    bool armed = false;
    int ElementsCount() const override
    {
        if (armed)
            throw std::runtime_error("unreadable node");
        return TNode::ElementsCount();
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TFailingNode, TNode);

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreasForQTree

TEST(TCreateAreasForQTree, OneSquareGivesItsInsideAndItsOutside)
{
    Layer layer;
    const auto sides = Square(layer, 0, 0, 10);
    FaceChain chain(layer, true);
    std::int32_t count = 0;
    auto tree = chain.Areas(&count);
    ASSERT_TRUE(tree);
    const auto areas = AreasIn(*tree);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(count, 2);
    const auto bounded = Bounded(areas);
    ASSERT_EQ(bounded.size(), 1u);
    TPolyLineAreaElement* inside = bounded[0];
    TPolyLineAreaElement* outside = areas[0] == inside ? areas[1] : areas[0];
    EXPECT_TRUE(outside->GetIsHole());
    EXPECT_DOUBLE_EQ(inside->GetFixedArea(), 100);
    EXPECT_DOUBLE_EQ(outside->GetFixedArea(), 100);
    EXPECT_EQ(inside->ElementsCount(), 4);
    EXPECT_EQ(outside->ElementsCount(), 4);
    EXPECT_NEAR(inside->GetRefX(), 5, 0.05);
    EXPECT_NEAR(inside->GetRefY(), 5, 0.05);
    EXPECT_GT(inside->GetWholeArea(), 0);
    // Inside, every branch has the inside on its right; outside, all but the starting branch have the outside.
    int insideLinks = 0, outsideLinks = 0, none = 0;
    for (TPolyLineElement* side : sides)
        for (bool begin : {true, false})
        {
            TAreaElement* right = FaceChain::BranchOf(side, begin)->GetRightArea();
            insideLinks += right == inside;
            outsideLinks += right == outside;
            none += right == nullptr;
            EXPECT_FALSE(FaceChain::BranchOf(side, begin)->GetNotRegularArea());
        }
    EXPECT_EQ(insideLinks, 4);
    EXPECT_EQ(outsideLinks, 3);
    EXPECT_EQ(none, 1);
}

TEST(TCreateAreasForQTree, TwoSquaresSharingASideTakeTheSharedLineEachWay)
{
    Layer layer;
    Square(layer, 0, 0, 10);
    TPolyLineElement* shared = layer.Line({{10, 0}, {10, 10}});
    layer.Line({{10, 0}, {20, 0}});
    layer.Line({{20, 0}, {20, 10}});
    layer.Line({{20, 10}, {10, 10}});
    // The square's own right side is the shared one: take it out of the layer first.
    layer.list->FreeElementIndex(1);
    FaceChain chain(layer, true);
    auto tree = chain.Areas();
    const auto areas = AreasIn(*tree);
    ASSERT_EQ(areas.size(), 3u);
    const auto bounded = Bounded(areas);
    ASSERT_EQ(bounded.size(), 2u);
    EXPECT_NE(bounded[0]->HasLine(shared, true), bounded[1]->HasLine(shared, true));
    EXPECT_NE(bounded[0]->HasLine(shared, false), bounded[1]->HasLine(shared, false));
    for (TPolyLineAreaElement* area : bounded)
    {
        EXPECT_TRUE(area->HasLine(shared, true) || area->HasLine(shared, false));
        EXPECT_DOUBLE_EQ(area->GetFixedArea(), 100);
        EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
    }
}

TEST(TCreateAreasForQTree, ADanglingLineIsRemovedOrWalkedThereAndBack)
{
    for (bool removeDangling : {true, false})
    {
        SCOPED_TRACE(removeDangling ? "removed" : "kept");
        Layer layer;
        Square(layer, 0, 0, 10);
        TPolyLineElement* dangling = layer.Line({{10, 10}, {15, 15}});
        FaceChain chain(layer, removeDangling);
        auto tree = chain.Areas();
        const auto areas = AreasIn(*tree);
        ASSERT_EQ(areas.size(), 2u);
        for (TPolyLineAreaElement* area : areas)
        {
            EXPECT_DOUBLE_EQ(area->GetFixedArea(), 100);
            const bool walked = area->HasLine(dangling, true) && area->HasLine(dangling, false);
            EXPECT_EQ(walked, !removeDangling && area->GetIsHole());
            EXPECT_EQ(area->ElementsCount(), walked ? 6 : 4);
        }
        // Removed, the line stays in its layer.
        EXPECT_EQ(layer.list->IndexOf(dangling), 4);
    }
}

TEST(TCreateAreasForQTree, ASliverGivesNoAreaAndKeepsItsMarks)
{
    Layer layer;
    TPolyLineElement* straight = layer.Line({{0, 0}, {10, 0}});
    TPolyLineElement* bent = layer.Line({{0, 0}, {5, 0.0001}, {10, 0}});
    FaceChain chain(layer, true);
    std::int32_t count = -1;
    auto tree = chain.Areas(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(AreasIn(*tree).empty());
    for (TPolyLineElement* line : {straight, bent})
        for (bool begin : {true, false})
            EXPECT_TRUE(FaceChain::BranchOf(line, begin)->GetNotRegularArea());
}

TEST(TCreateAreasForQTree, ASecondRunMakesOnlyTheOutsideAgain)
{
    Layer layer;
    Square(layer, 0, 0, 10);
    layer.Line({{10, 0}, {20, 0}});
    layer.Line({{20, 0}, {20, 10}});
    layer.Line({{20, 10}, {10, 10}});
    FaceChain chain(layer, true);
    auto first = chain.Areas();
    EXPECT_EQ(AreasIn(*first).size(), 3u);
    auto second = chain.Areas();
    const auto again = AreasIn(*second);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0]->GetIsHole());
    EXPECT_DOUBLE_EQ(again[0]->GetFixedArea(), 200);
}

TEST(TCreateAreasForQTree, ASquareInsideASquareGivesTwoOutsides)
{
    Layer layer;
    Square(layer, 0, 0, 100);
    Square(layer, 40, 40, 10);
    FaceChain chain(layer, true);
    auto tree = chain.Areas();
    const auto areas = AreasIn(*tree);
    ASSERT_EQ(areas.size(), 4u);
    std::multiset<double> outsides, insides;
    for (TPolyLineAreaElement* area : areas)
        (area->GetIsHole() ? outsides : insides).insert(area->GetFixedArea());
    EXPECT_EQ(outsides, (std::multiset<double>{100, 10000}));
    // Filing islands as holes is the caller's work: the big face still covers the small square.
    EXPECT_EQ(insides, (std::multiset<double>{100, 10000}));
}

TEST(TCreateAreasForQTree, ARingDrawnAsOneClosedLineGivesItsInsideAndItsOutside)
{
    Layer layer;
    layer.Line({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    FaceChain chain(layer, true);
    auto tree = chain.Areas();
    const auto areas = AreasIn(*tree);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(Bounded(areas).size(), 1u);
    for (TPolyLineAreaElement* area : areas)
        EXPECT_EQ(area->GetFixedArea(), 100.0);
}

TEST(TCreateAreasForQTree, AFaceOfFiveThousandBranchesIsIrregular)
{
    testsupport::ScopedRecordingMainTool mainTool; // the progress of thousands of lines
    for (int n : {4999, 5000})
    {
        SCOPED_TRACE(n);
        Layer layer;
        Polygon(layer, n, 1000);
        FaceChain chain(layer, true);
        auto maker = kernel::MakeElement<TCreateAreasForQTree>();
        maker->SetInput(chain.cells);
        maker->DoIt();
        kernel::ElementPtr<TRectEntityQTree> tree(static_cast<TRectEntityQTree*>(maker->GetOutput()));
        const auto areas = AreasIn(*tree);
        const bool regular = n < TCreateAreaForBranch::kMaxRegularSteps;
        EXPECT_EQ(areas.size(), regular ? 2u : 0u);
        EXPECT_EQ(maker->GetStepLimitedCount(), regular ? 0 : 2);
        TNodeBranch* branch = FaceChain::BranchOf(static_cast<TPolyLineElement*>(layer.list->Get(0)), true);
        EXPECT_EQ(branch->GetNotRegularArea(), !regular);
        for (TPolyLineAreaElement* area : Bounded(areas))
            EXPECT_NEAR(area->GetFixedArea(), n / 2.0 * 1000 * 1000 * std::sin(2 * std::numbers::pi / n), 1e-3);
        mainTool.Pump();
    }
}

TEST(TCreateAreasForQTree, ANodeThatFailsIsSaidOnceAndTheRunAnswersAnError)
{
    // Each tool of the chain that walks the nodes leaf by leaf: the failing node is said once in the user's words,
    // and the run answers Error 1 so that the area building does not hand on a partial network as whole.
    enum class Walker
    {
        Linking,
        Removing,
        Making
    };
    const struct
    {
        Walker walker;
        const char* box;
    } cases[] = {
        {Walker::Linking, "Uzel sítě linií se nepodařilo zapojit: plochy z ní nebudou úplné."},
        {Walker::Removing,
         "Volné konce sítě linií se nepodařilo odstranit ve všech buňkách: plochy z ní nebudou úplné."},
        {Walker::Making, "Plochy se nepodařilo sestavit ve všech buňkách sítě linií: vrstva ploch není úplná."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.box);
        Layer layer;
        Square(layer, 0, 0, 10);
        FaceChain chain(layer, true);
        ASSERT_TRUE(chain.cells->GetLast());
        auto* nodes = static_cast<TEntity*>(chain.cells->FindElementName("NODES"));
        // Two failing nodes: the second must not add a box of its own.
        TFailingNode* failing[2] = {kernel::NewElement<TFailingNode>(), kernel::NewElement<TFailingNode>()};
        for (TFailingNode* node : failing)
        {
            nodes->InsertElement(0, node);
            node->armed = true;
        }
        kernel::ElementPtr<TRectEntityQTree> tree;
        const auto run = [&] {
            if (c.walker == Walker::Linking)
                return chain.Run<TNodesConector>();
            if (c.walker == Walker::Removing)
                return chain.Run<TRemoveSingleLinesInQTree>();
            auto maker = kernel::MakeElement<TCreateAreasForQTree>();
            maker->SetInput(chain.cells);
            maker->DoIt();
            tree.reset(static_cast<TRectEntityQTree*>(maker->GetOutput()));
            return maker->GetError();
        };
        testsupport::ScopedRecordingNotifier notifier;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{c.box});
        if (tree)
        {
            EXPECT_TRUE(AreasIn(*tree).empty()); // the failing node came first in its leaf
        }

        // Readable again, the same walk answers success and says nothing.
        for (TFailingNode* node : failing)
            node->armed = false;
        notifier->Clear();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
    }
}

TEST(TCreateAreasForQTree, AnInputWithoutCellsGivesAnEmptyTree)
{
    Layer layer;
    Square(layer, 0, 0, 10);
    FaceChain chain(layer, true);
    testsupport::ScopedRecordingNotifier notifier;
    auto maker = kernel::MakeElement<TCreateAreasForQTree>();
    maker->SetInput(layer.list.get());
    maker->DoIt();
    kernel::ElementPtr<TRectEntityQTree> tree(static_cast<TRectEntityQTree*>(maker->GetOutput()));
    ASSERT_TRUE(tree);
    EXPECT_TRUE(AreasIn(*tree).empty());
    EXPECT_TRUE(notifier->Texts().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreaForBranch

TEST(TCreateAreaForBranch, RefusesBranchesItCannotWalk)
{
    Layer layer;
    const auto sides = Square(layer, 0, 0, 10);
    FaceChain chain(layer, true);
    auto maker = kernel::MakeElement<TCreateAreaForBranch>();
    // The bottom side from its end at (10, 0) has the inside on its right.
    TNodeBranch* branch = FaceChain::BranchOf(sides[0], false);
    // No branch, a branch without its far node, a marked branch: no area and nothing changed.
    maker->SetInput(sides[0]);
    maker->DoIt();
    EXPECT_EQ(maker->GetOutput(), nullptr);
    TNode* farNode = branch->GetNode();
    branch->SetNode(nullptr);
    maker->SetInput(branch);
    maker->DoIt();
    EXPECT_EQ(maker->GetOutput(), nullptr);
    EXPECT_FALSE(branch->GetNotRegularArea());
    branch->SetNode(farNode);
    branch->SetNotRegularArea(true);
    maker->DoIt();
    EXPECT_EQ(maker->GetOutput(), nullptr);
    branch->SetNotRegularArea(false);
    // Then the inside, whose area is the caller's.
    maker->DoIt();
    kernel::ElementPtr<TElement> area(maker->GetOutput());
    ASSERT_TRUE(area);
    EXPECT_DOUBLE_EQ(maker->GetAreaValue(), 100);
    EXPECT_EQ(branch->GetRightArea(), area.get());
    // A branch with its RightArea set is not walked again.
    maker->DoIt();
    EXPECT_EQ(maker->GetOutput(), nullptr);
}

TEST(TCreateAreaForBranch, TheOutsideStartsFromABranchThatKeepsNoRightArea)
{
    Layer layer;
    const auto sides = Square(layer, 0, 0, 10);
    FaceChain chain(layer, true);
    auto maker = kernel::MakeElement<TCreateAreaForBranch>();
    // The bottom side from (0, 0) has the outside on its right.
    TNodeBranch* branch = FaceChain::BranchOf(sides[0], true);
    maker->SetInput(branch);
    maker->DoIt();
    kernel::ElementPtr<TElement> output(maker->GetOutput());
    auto* area = static_cast<TPolyLineAreaElement*>(output.get());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->GetIsHole());
    EXPECT_DOUBLE_EQ(maker->GetAreaValue(), -100);
    EXPECT_DOUBLE_EQ(area->GetFixedArea(), 100);
    EXPECT_EQ(branch->GetRightArea(), nullptr);
    EXPECT_TRUE(area->HasLine(sides[0], true));
    EXPECT_EQ(FaceChain::BranchOf(sides[1], true)->GetRightArea(), area);
    EXPECT_EQ(area->ElementsCount(), 4);
}

// ---------------------------------------------------------------------------------------------------------------
// TRemoveSingleLinesInQTree

TEST(TRemoveSingleLinesInQTree, RemovesDanglingNodesAndTheBranchesAtTheirFarEnds)
{
    Layer layer;
    Square(layer, 0, 0, 10);
    // A chain of two dangling lines: the outer end goes in the pass, and so does the middle node when the pass
    // meets it later in its leaf; otherwise it waits for the next pass.
    TPolyLineElement* inner = layer.Line({{10, 10}, {15, 15}});
    TPolyLineElement* outer = layer.Line({{15, 15}, {20, 20}});
    FaceChain chain(layer, false);
    chain.Run<TRemoveSingleLinesInQTree>();
    chain.Run<TRemoveSingleLinesInQTree>();
    EXPECT_EQ(FaceChain::BranchOf(inner, true), nullptr);
    EXPECT_EQ(FaceChain::BranchOf(inner, false), nullptr);
    EXPECT_EQ(FaceChain::BranchOf(outer, true), nullptr);
    EXPECT_EQ(FaceChain::BranchOf(outer, false), nullptr);
    // The square's corner keeps its two sides; the lines stay in the layer.
    EXPECT_EQ(layer.list->ElementsCount(), 6);
    TNode* corner = nullptr;
    TNodeBranch* branch = nullptr;
    GiveNodeBranchForLine(static_cast<TPolyLineElement*>(layer.list->Get(1)), false, corner, branch);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetBranchCount(), 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Against GEOS polygonize

namespace {

/// A connected, noded planar line set: a jittered k × k grid of nodes, a random spanning tree of its neighbour
/// edges and about half of the other edges, every edge a line with three wobbly inner vertices.
void RandomPlanarNetwork(Layer& layer, int k, unsigned seed, std::vector<Coords>& lines)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-1.5, 1.5), wobble(-0.8, 0.8), coin(0, 1);
    std::vector<TDoubleCoord> nodes;
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i)
            nodes.push_back({i * 10 + jitter(random), j * 10 + jitter(random)});
    std::set<std::pair<int, int>> edges;
    std::vector<bool> visited(nodes.size());
    std::vector<int> stack{0};
    visited[0] = true;
    while (!stack.empty())
    {
        const int n = stack.back();
        std::vector<int> next;
        const int i = n % k, j = n / k;
        if (i > 0)
            next.push_back(n - 1);
        if (i < k - 1)
            next.push_back(n + 1);
        if (j > 0)
            next.push_back(n - k);
        if (j < k - 1)
            next.push_back(n + k);
        std::erase_if(next, [&](int m) { return visited[m]; });
        if (next.empty())
        {
            stack.pop_back();
            continue;
        }
        const int m = next[std::uniform_int_distribution<int>(0, static_cast<int>(next.size()) - 1)(random)];
        visited[m] = true;
        edges.insert({std::min(n, m), std::max(n, m)});
        stack.push_back(m);
    }
    for (int n = 0; n < k * k; ++n)
        for (int m : {n + 1, n + k})
            if ((m == n + 1 ? n % k < k - 1 : m < k * k) && coin(random) < 0.5)
                edges.insert({n, m});
    for (const auto& [a, b] : edges)
    {
        Coords points{nodes[a]};
        for (int s = 1; s <= 3; ++s)
            points.push_back({nodes[a].X + (nodes[b].X - nodes[a].X) * s / 4 + wobble(random),
                              nodes[a].Y + (nodes[b].Y - nodes[a].Y) * s / 4 + wobble(random)});
        points.push_back(nodes[b]);
        layer.Line(points);
        lines.push_back(points);
    }
}

/// The areas of GEOS's polygons of the lines, sorted.
std::vector<double> GeosPolygonAreas(const std::vector<Coords>& lines)
{
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> geometries;
    for (const Coords& line : lines)
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(line.size()), 2);
        for (std::size_t i = 0; i < line.size(); ++i)
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), line[i].X, line[i].Y);
        geometries.push_back(GEOSGeom_createLineString_r(handle, sequence));
    }
    GEOSGeometry* polygons = GEOSPolygonize_r(handle, geometries.data(), static_cast<unsigned>(geometries.size()));
    std::vector<double> areas;
    for (int i = 0; polygons && i < GEOSGetNumGeometries_r(handle, polygons); ++i)
    {
        double area = 0;
        GEOSArea_r(handle, GEOSGetGeometryN_r(handle, polygons, i), &area);
        areas.push_back(area);
    }
    GEOSGeom_destroy_r(handle, polygons);
    for (GEOSGeometry* geometry : geometries)
        GEOSGeom_destroy_r(handle, geometry);
    GEOS_finish_r(handle);
    std::sort(areas.begin(), areas.end());
    return areas;
}

} // namespace

TEST(TCreateAreasForQTree, BoundedAreasMatchGeosPolygonizeOnRandomNetworks)
{
    testsupport::ScopedRecordingMainTool mainTool;
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        Layer layer;
        std::vector<Coords> lines;
        RandomPlanarNetwork(layer, 12, seed, lines);
        FaceChain chain(layer, true);
        auto tree = chain.Areas();
        std::vector<double> ours;
        int outsides = 0;
        for (TPolyLineAreaElement* area : AreasIn(*tree))
        {
            if (area->GetIsHole())
            {
                ++outsides;
                continue;
            }
            ours.push_back(area->GetFixedArea());
            EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));
        }
        std::sort(ours.begin(), ours.end());
        const std::vector<double> theirs = GeosPolygonAreas(lines);
        EXPECT_EQ(outsides, 1);
        ASSERT_EQ(ours.size(), theirs.size());
        ASSERT_GT(ours.size(), 20u);
        for (std::size_t i = 0; i < ours.size(); ++i)
            EXPECT_NEAR(ours[i], theirs[i], 1e-6);
        mainTool.Pump();
        mainTool->Clear();
    }
}
