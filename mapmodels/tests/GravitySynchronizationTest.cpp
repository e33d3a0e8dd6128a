/*
 * Runs TSynchronizeLinesByGravity over small hand-made layers and one generated grid, then
 * compares the resulting vertices, line counts, indices and error codes with exact expectations. A
 * test fills a Layers fixture through Fixed and Moving, calls DoIt on its tool and reads the
 * outcome from the same collections, because the tool edits the moving lines in place. A run can
 * also cut lines, so an index into the moving layer is only meaningful together with the element
 * count after the run. The last test looks at THBridge alone, as an owner of two lines with
 * published fields.
 */
#include "dunel/TDunelElement.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TSynchronizeLinesByGravity.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Copies the coordinates as they are, so whole lines can be compared with ==. There is no
// tolerance: an expectation holds only if the tool put exactly the target's coordinates into the
// vertex.
Points VerticesOf(const TPolyLineElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

// Returns a raw element that has no owner yet, so the caller has to hand it to a collection or an
// ElementPtr.
TPolyLineElement* MakeLine(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (auto [x, y] : points)
        line->AddXY(x, y);
    // The extent and the label data depend on the vertices, so both follow the last AddXY.
    line->RecalculateRect();
    line->CalculateLabelProps();
    return line;
}

/** A moving and a fixed layer of plain polylines and the synchronization between them. */
struct Layers
{
    // The two recorders are declared first, so they exist before the layers and the tool are made
    // and are destroyed after them.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TPolyLineCollection> fixed = kernel::MakeElement<TPolyLineCollection>();
    // Declared after both layers, so it is released before they are. It starts empty because it is
    // created by class name, and the constructor body initializes the package before that.
    kernel::ElementPtr<TSynchronizeLinesByGravity> tool;

    // With the default gravity of 1, most distances in the tests can be read directly as fractions
    // of the gravity.
    explicit Layers(double gravity = 1)
    {
        MapModels_Initialize();
        tool.reset(static_cast<TSynchronizeLinesByGravity*>(CreateElementByName("TSynchronizeLinesByGravity")));
        tool->SetLines(lines.get());
        tool->SetFixedLines(fixed.get());
        tool->SetGravity(gravity);
    }

    // The layer takes the line. The returned pointer lets a test look at the same object after the
    // run, for example at its GIndex.
    TPolyLineElement* Moving(const Points& points)
    {
        TPolyLineElement* line = MakeLine(points);
        lines->AddAndUpdateRect(line);
        return line;
    }

    TPolyLineElement* Fixed(const Points& points)
    {
        TPolyLineElement* line = MakeLine(points);
        fixed->AddAndUpdateRect(line);
        return line;
    }

    // The cast is unchecked: the index must be below the element count, and the layer may hold
    // only polylines.
    Points MovingAt(int index) const { return VerticesOf(*static_cast<TPolyLineElement*>(lines->Get(index))); }

    /// Whether some moving line has a vertex at the point.
    bool MovingVertexAt(double x, double y) const
    {
        // Searches all lines because a cut leaves open which piece comes at which index.
        for (int i = 0; i < lines->ElementsCount(); ++i)
            for (auto [vx, vy] : MovingAt(i))
                if (vx == x && vy == y)
                    return true;
        return false;
    }
};

TEST(TSynchronizeLinesByGravity, MissingLayersAreErrorsAndPositionsNameTheirProperties)
{
    Layers world;
    world.Fixed({{0, 0}, {10, 0}});
    // The moving layer is set here but holds no line, and that alone gives error 1 although the
    // fixed layer is filled.
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 1);
    world.Moving({{0, 0.5}, {10, 0.5}});
    world.tool->SetLines(nullptr);
    // With Lines cleared, the Input has to serve as the moving layer. Otherwise the run would stop
    // at error 1 again and never get to the missing fixed layer, error 2.
    world.tool->SetInput(world.lines.get());
    world.tool->SetFixedLines(nullptr);
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 2);
    EXPECT_EQ(world.tool->GetLines(), world.lines.get()) << "the Input stands in for the lines";
    EXPECT_EQ(world.tool->NumberToPropertyName(0), "FixedLines");
    EXPECT_EQ(world.tool->NumberToPropertyName(1), "Gravity");
    EXPECT_EQ(world.tool->NumberToPropertyName(2), "Test");
    // A run that ends with an error leaves the moving vertices as they were.
    EXPECT_EQ(world.MovingAt(0), (Points{{0, 0.5}, {10, 0.5}}));
}

TEST(TSynchronizeLinesByGravity, ALineWhoseEndsMeetOneFixedLineBecomesItsCopy)
{
    const Points fixedPoints{{0, 0}, {30, 5}, {60, 0}, {100, 0}};
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        Layers world;
        world.tool->SetGIndexSetting(true);
        TPolyLineElement* fixed = world.Fixed(fixedPoints);
        // The ends lie 0.3 and 0.2 from the fixed ends, within gravity 1. The middle vertex is
        // more than 10 from the nearest fixed vertex, so it cannot simply snap: the three vertices
        // have to be replaced by the fixed line's four.
        Points moving{{0, 0.3}, {50, 3}, {100, -0.2}};
        if (reversed)
            std::reverse(moving.begin(), moving.end());
        TPolyLineElement* line = world.Moving(moving);
        world.tool->DoIt();
        EXPECT_EQ(world.tool->GetError(), 0);
        ASSERT_EQ(world.lines->ElementsCount(), 1);
        Points expected = fixedPoints;
        if (reversed)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(world.MovingAt(0), expected) << "its own direction is kept";
        EXPECT_EQ(VerticesOf(*fixed), fixedPoints);
        // Both lines, not just the moving one, carry the same sum, 211.
        EXPECT_EQ(line->GetGIndex(), 1 + 10 + 200);
        EXPECT_EQ(fixed->GetGIndex(), 1 + 10 + 200);
        TEntity* bridges = world.tool->WorkingEntity("Komplement");
        ASSERT_NE(bridges, nullptr);
        ASSERT_EQ(bridges->ElementsCount(), 1);
        auto* bridge = static_cast<THBridge*>(bridges->Get(0));
        EXPECT_TRUE(bridge->GetDone());
        // The bridge records whether the two lines run the same way, which is true only in the
        // pass that does not reverse the moving line.
        EXPECT_EQ(bridge->GetSameDirection(), !reversed);
        for (const char* name : {"DstNode", "SrcNode", "DestNode QT", "Solved N", "Solved L"})
            EXPECT_NE(world.tool->WorkingEntity(name), nullptr) << name;
        // One bridged pair leaves two entries here, while Komplement holds a single bridge.
        EXPECT_EQ(world.tool->WorkingEntity("Solved L")->ElementsCount(), 2);
    }
}

/// Fixed lines leaving a node at (x, 0) to the right, `branches` of them.
void FixedNode(Layers& world, double x, int branches)
{
    // The array has four ends, so branches must be between 0 and 4. The first two run straight up
    // and down from the node and the others to the right, so none of them goes towards the moving
    // lines on the left.
    const std::pair<double, double> ends[] = {{x, 60}, {x, -60}, {60, 40}, {60, -40}};
    for (int b = 0; b < branches; ++b)
        world.Fixed({{x, 0}, ends[b]});
}

// Both fixed nodes lie on the positive x axis, so x1 and x2 are their distances from the source
// node. Three branches at 0.5 win over two at 0.8, but three at 0.8 lose to two at 0.5. A matching
// count at 0.9 loses to a single branch at 0.3. Nodes at 1.5 and 2 are beyond gravity 1, so the
// source stays at 0.
TEST(TSynchronizeLinesByGravity, TheTargetNodeIsChosenByBranchesAndDistance)
{
    struct Case
    {
        const char* name;
        double x1;
        int branches1;
        double x2;
        int branches2;
        double expected;
    };
    // The source node at (0, 0) has two branches; gravity 1.
    const Case cases[] = {
        {"more branches and nearer", 0.8, 2, 0.5, 3, 0.5},
        {"more branches but farther than the same count", 0.5, 2, 0.8, 3, 0.5},
        {"the same count at 0.9 loses to a node at 0.3", 0.9, 2, 0.3, 1, 0.3},
        {"nothing within gravity", 1.5, 2, 2, 3, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layers world;
        // The two lines start at the same point, which makes it a node of two branches, and they
        // lead away from the fixed lines.
        world.Moving({{0, 0}, {-50, 20}});
        world.Moving({{0, 0}, {-50, -20}});
        FixedNode(world, c.x1, c.branches1);
        FixedNode(world, c.x2, c.branches2);
        world.tool->DoIt();
        ASSERT_EQ(world.lines->ElementsCount(), 2);
        EXPECT_EQ(world.MovingAt(0).front(), std::make_pair(c.expected, 0.0));
        // Both lines must arrive at the same point, so the node stays whole when it moves.
        EXPECT_EQ(world.MovingAt(1).front(), std::make_pair(c.expected, 0.0));
    }
}

// The last vertex lies exactly on a fixed end, but the first is 0.001 off and has to stay there.
// With only one end matched, the line is not replaced by a copy of the fixed one, so the middle
// vertex keeps its 10.5 too.
TEST(TSynchronizeLinesByGravity, GravityZeroMovesOnlyOntoANodeInPlace)
{
    Layers world(0);
    world.Fixed({{0, 0}, {50, 10}, {100, 0}});
    world.Moving({{0, 0.001}, {50, 10.5}, {100, 0}});
    world.tool->DoIt();
    EXPECT_EQ(world.MovingAt(0), (Points{{0, 0.001}, {50, 10.5}, {100, 0}}));
}

// Both ends are within gravity of the one fixed node at (20, 0), at 0.2 and about 0.54. Pulling
// both onto it would leave a line without length, so the line is expected untouched.
TEST(TSynchronizeLinesByGravity, AShortFreeLineStaysWhereItIs)
{
    Layers world;
    world.Fixed({{20, 0}, {20, -50}});
    world.Moving({{20, 0.2}, {20.5, 0.2}});
    world.tool->DoIt();
    EXPECT_EQ(world.MovingAt(0), (Points{{20, 0.2}, {20.5, 0.2}}));
}

TEST(TSynchronizeLinesByGravity, AFixedNodeBesideAMovingLineCutsIt)
{
    Layers world;
    world.Fixed({{50, 0.5}, {50, 50}});
    world.Moving({{0, 0}, {100, 0}});
    world.tool->DoIt();
    ASSERT_EQ(world.lines->ElementsCount(), 2);
    // The new vertex was the node's foot on the line; the node pass then pulled it onto the node.
    EXPECT_TRUE(world.MovingVertexAt(50, 0.5));
    // Four vertices in all mean two pieces of two vertices, with the cut point present in both.
    EXPECT_EQ(world.MovingAt(0).size() + world.MovingAt(1).size(), 4u);
}

TEST(TSynchronizeLinesByGravity, SharpCornersCutALineAndTheCutsReachTheLayerElements)
{
    Layers world;
    // This line is far outside gravity. It only keeps the fixed layer from being empty while the
    // corners are tested.
    world.Fixed({{500, 500}, {600, 500}});
    world.Moving({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    world.tool->DoIt();
    // The right-angle corners at (10, 0) and (10, 10) each cut the line, which gives three pieces.
    ASSERT_EQ(world.lines->ElementsCount(), 3);

    // A line held by a Dunel element: the element's copy carries the piece into the layer.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TPolyLineCollection> layer = kernel::MakeElement<TPolyLineCollection>();
    auto* dunel = kernel::NewElement<TDunelLineElement>();
    TPolyLineElement* line = MakeLine({{0, 0}, {10, 0}, {20, 0}});
    dunel->SetGeometry(line);
    // A value to recognize the element's data by when it turns up in the copy.
    dunel->SetDruh(7);
    layer->AddAndUpdateRect(dunel);
    // The new piece takes the vertices up to index 1 and the given line keeps those from index 1
    // on, so (10, 0) belongs to both.
    TPolyLineElement* piece = TSynchronizeLinesByGravity::SplitLineAt(*line, 1);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(layer->ElementsCount(), 2);
    auto* copy = static_cast<TDunelLineElement*>(layer->Get(1));
    EXPECT_EQ(copy->GetGeometry(), piece);
    EXPECT_EQ(copy->GetDruh(), 7);
    EXPECT_EQ(VerticesOf(*piece), (Points{{0, 0}, {10, 0}}));
    EXPECT_EQ(VerticesOf(*line), (Points{{10, 0}, {20, 0}}));

    // A line nobody would take a piece of keeps all its vertices.
    kernel::ElementPtr<TPolyLineElement> alone(MakeLine({{0, 0}, {10, 0}, {20, 0}}));
    EXPECT_EQ(TSynchronizeLinesByGravity::SplitLineAt(*alone, 1), nullptr);
    EXPECT_EQ(VerticesOf(*alone), (Points{{0, 0}, {10, 0}, {20, 0}}));
}

TEST(TSynchronizeLinesByGravity, AShorterMovingLineIsCutBackToAStretchOfTheFixedLine)
{
    Layers world;
    world.tool->SetGIndexSetting(true);
    world.Fixed({{0, 0}, {50, 3}, {100, 0}, {150, 3}, {200, 0}});
    // The far end lies beyond the snapping of nodes onto lines (0.75 × gravity) but within gravity of a vertex.
    TPolyLineElement* line = world.Moving({{0, 0.4}, {60, 2}, {100, 0.9}});
    world.tool->DoIt();
    // The ends fall on the first and third fixed vertices, so the result is that stretch alone,
    // and the moving line's own (60, 2) gives way to (50, 3).
    EXPECT_EQ(world.MovingAt(0), (Points{{0, 0}, {50, 3}, {100, 0}}));
    EXPECT_EQ(line->GetGIndex(), 10);
}

TEST(TSynchronizeLinesByGravity, ALongerMovingLineTakesOverTheFixedLinesStretch)
{
    Layers world;
    world.tool->SetGIndexSetting(true);
    world.Fixed({{0, 0}, {50, 2}, {100, 0}});
    // The fixed line's far end lies 0.9 from the moving line: within gravity, beyond the cutting of 0.75.
    TPolyLineElement* line = world.Moving({{0, 0.4}, {60, 2.5}, {100, 0.9}, {200, 0.9}});
    world.tool->DoIt();
    ASSERT_EQ(world.lines->ElementsCount(), 1);
    // The vertices up to x = 100 come from the fixed line, and the rest of the moving line, here
    // (200, 0.9), is joined on. The count of one shows that no cut was made at the joint.
    EXPECT_EQ(world.MovingAt(0), (Points{{0, 0}, {50, 2}, {100, 0}, {200, 0.9}}));
    EXPECT_EQ(line->GetGIndex(), 9);
}

// --- The generated layers ---

/// The Hausdorff distance between two lines, by GEOS.
double Hausdorff(GEOSContextHandle_t h, const Points& a, const Points& b)
{
    // The line string takes over the coordinate sequence, so only the geometries are destroyed
    // below.
    auto make = [&](const Points& points) {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(h, sequence, static_cast<unsigned>(i), points[i].first, points[i].second);
        return GEOSGeom_createLineString_r(h, sequence);
    };
    GEOSGeometry* ga = make(a);
    GEOSGeometry* gb = make(b);
    // No real distance is negative. If GEOS fails and writes nothing, -1 reaches the caller and
    // fails the comparison with 0.
    double distance = -1;
    GEOSHausdorffDistance_r(h, ga, gb, &distance);
    GEOSGeom_destroy_r(h, ga);
    GEOSGeom_destroy_r(h, gb);
    return distance;
}

TEST(TSynchronizeLinesByGravity, AStandLayerMovedOffTheCadastralLayerBecomesItLineForLine)
{
    const double gravity = 5;
    const double side = 100;
    const int n = 5;
    // The seed is fixed, so repeated runs with the same standard library build the same layers.
    std::mt19937 random(83);
    std::uniform_real_distribution<double> bend(-3, 3);
    // Vertices move by less than a fifth of the gravity.
    std::uniform_real_distribution<double> shift(-0.13, 0.13);
    Layers world(gravity);
    std::vector<Points> cadastral;
    // Appends one grid edge with three inner vertices. Only these are bent; the ends keep the
    // exact node coordinates, so edges meeting at a node share equal values.
    auto edge = [&](double x1, double y1, double x2, double y2) {
        Points points{{x1, y1}};
        for (int k = 1; k < 4; ++k)
        {
            // With a side of 100 the inner vertices stand at 25, 50 and 75, so neighbours are at
            // least 25 apart against 3 × gravity = 15.
            const double t = k / 4.0;
            // Gentle bends, across the edge: no sharp break, and vertices far more than 3 × gravity apart.
            const double off = bend(random);
            points.emplace_back(x1 + (x2 - x1) * t + (y1 != y2 ? off : 0), y1 + (y2 - y1) * t + (x1 != x2 ? off : 0));
        }
        points.emplace_back(x2, y2);
        cadastral.push_back(points);
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            // The guards leave out edges beyond the last row and column, which gives 2 × 5 × 4 =
            // 40 lines.
            if (i + 1 < n)
                edge(i * side, j * side, (i + 1) * side, j * side);
            if (j + 1 < n)
                edge(i * side, j * side, i * side, (j + 1) * side);
        }
    for (const Points& points : cadastral)
        world.Fixed(points);
    // The stand map: every vertex moved, every node by one shift for all its lines.
    std::map<std::pair<double, double>, std::pair<double, double>> nodeShift;
    for (const Points& points : cadastral)
    {
        Points moved;
        for (std::size_t k = 0; k < points.size(); ++k)
        {
            std::pair<double, double> d{shift(random), shift(random)};
            if (k == 0 || k + 1 == points.size())
                d = nodeShift.try_emplace(points[k], d).first->second;
            moved.emplace_back(points[k].first + d.first, points[k].second + d.second);
        }
        world.Moving(moved);
    }
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);
    // Equal counts show that no line was cut or lost.
    ASSERT_EQ(world.lines->ElementsCount(), static_cast<int>(cadastral.size()));
    ASSERT_EQ(world.fixed->ElementsCount(), static_cast<int>(cadastral.size()));
    GEOSContextHandle_t h = GEOS_init_r();
    for (int i = 0; i < world.lines->ElementsCount(); ++i)
    {
        const Points moving = world.MovingAt(i);
        double best = 1e9;
        // A moving line may match any fixed line; the test does not rely on the order in the
        // layer.
        for (const Points& fixed : cadastral)
            best = std::min(best, Hausdorff(h, moving, fixed));
        // Zero means that the two lines cover each other. The measure ignores direction, so a line
        // running the other way would match as well.
        EXPECT_EQ(best, 0) << "line " << i;
    }
    GEOS_finish_r(h);
}

// --- The bridge ---

TEST(THBridge, HoldsBothLinesAsOneMoreOwnerAndPublishesItsFields)
{
    Layers world;
    TPolyLineElement* fixed = world.Fixed({{0, 0}, {10, 0}});
    TPolyLineElement* moving = world.Moving({{0, 1}, {10, 1}});
    {
        // The bridge lives only inside this block, so the checks after it see the lines once it
        // has gone.
        kernel::ElementPtr<TElement> made(CreateElementByName("THBridge"));
        ASSERT_NE(made, nullptr);
        auto* bridge = static_cast<THBridge*>(made.get());
        EXPECT_TRUE(SetObjectPropByName(bridge, "A1", fixed));
        EXPECT_TRUE(SetObjectPropByName(bridge, "A2", moving));
        // Setting the fields through their published names must register the bridge as an owner,
        // just as the setter does.
        EXPECT_TRUE(fixed->IsMyOwner(bridge));
        EXPECT_TRUE(moving->IsMyOwner(bridge));
        EXPECT_TRUE(SetPropStringByName(bridge, "A1b", "True"));
        EXPECT_TRUE(bridge->GetA1b());
        for (const char* name : {"A2b", "SameDirection", "Done", "A1Index", "A2Index", "A1Index1", "A2Index1"})
            EXPECT_GE(GetPropIndex(bridge, name), 0) << name;
        // Replacing A2 gives up the moving line. The fixed line is now held through both A1 and
        // A2, and the bridge still counts as its owner.
        bridge->SetA2(fixed);
        EXPECT_FALSE(moving->IsMyOwner(bridge));
        EXPECT_TRUE(fixed->IsMyOwner(bridge));
    }
    // The lines stay with their layers when the bridge goes.
    EXPECT_EQ(world.fixed->Get(0), fixed);
    // The fixed layer's ownership remains, so the line outlives the bridge that held it twice.
    EXPECT_FALSE(fixed->NoOwners());
    EXPECT_EQ(VerticesOf(*moving), (Points{{0, 1}, {10, 1}}));
}

} // namespace
