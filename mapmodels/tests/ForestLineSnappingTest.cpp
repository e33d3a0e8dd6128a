#include "dunel/TDunelElement.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TSingularity.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TJoinLHCLines.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

Points VerticesOf(const TPolyLineElement* line)
{
    Points points;
    for (int i = 0; line && i < line->GetCoordsCount(); ++i)
        points.emplace_back(line->GetX(i), line->GetY(i));
    return points;
}

/** Master and slave layers of Dunel lines and the snapping tool, created by name. */
struct ForestLines
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TPolyLineCollection> masters = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TPolyLineCollection> slaves = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TJoinLHCLines> tool;

    ForestLines()
    {
        MapModels_Initialize();
        tool.reset(static_cast<TJoinLHCLines*>(CreateElementByName("TJoinLHCLines")));
        tool->SetMasterLines(masters.get());
        tool->SetSlaveLines(slaves.get());
        tool->SetMasterSnapDistance(0.5);
        tool->SetSlaveSnapDistance(0.5);
    }

    static TPolyLineElement* Add(TPolyLineCollection& layer, const Points& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (auto [x, y] : points)
            line->AddXY(x, y);
        line->RecalculateRect();
        auto* dunel = kernel::NewElement<TDunelLineElement>();
        dunel->SetGeometry(line);
        layer.AddAndUpdateRect(dunel);
        return line;
    }
    TPolyLineElement* Master(const Points& points) { return Add(*masters, points); }
    TPolyLineElement* Slave(const Points& points) { return Add(*slaves, points); }
};

TEST(TJoinLHCLines, WithoutMasterLinesABoxSaysSo)
{
    ForestLines world;
    world.tool->SetMasterLines(nullptr);
    world.tool->DoIt();
    EXPECT_EQ(world.notifier->Texts(), std::vector<std::string>{"JoinLHCLines - MasterLines not found !!!!"});
    EXPECT_EQ(world.tool->GetLResult(), nullptr);
}

TEST(TJoinLHCLines, AMasterStartNearAnotherMasterLineMovesOntoIt)
{
    ForestLines world;
    world.Master({{0, 0}, {10, 0}});
    TPolyLineElement* line = world.Master({{5, 0.3}, {5, 10}});
    world.tool->DoIt();
    EXPECT_EQ(VerticesOf(line), (Points{{5, 0}, {5, 10}}));
    ASSERT_NE(world.tool->GetLResult(), nullptr);
    EXPECT_EQ(world.tool->GetLResult()->GetName(), "ResMaster");
    EXPECT_EQ(VerticesOf(world.tool->GetLResult()), (Points{{5, 0.3}}));
    EXPECT_EQ(world.tool->GetLSing()->GetName(), "ResSing");
    EXPECT_EQ(world.tool->GetLSlave()->GetName(), "ResSlave");
    EXPECT_DOUBLE_EQ(line->GetMinY(), 0) << "the extent follows the moved end";

    // A second run replaces the results; the end already in place adds nothing.
    TPolyLineElement* first = world.tool->GetLResult();
    world.tool->DoIt();
    EXPECT_NE(world.tool->GetLResult(), first);
    EXPECT_EQ(world.tool->GetLResult()->GetCoordsCount(), 0);
    EXPECT_EQ(VerticesOf(line), (Points{{5, 0}, {5, 10}}));
}

TEST(TJoinLHCLines, InAngleAnEndMovesAlongTheDirectionItsLineRunsOut)
{
    ForestLines world;
    world.Master({{0, 0}, {20, 0}});
    // Running out south-west: the direction meets the master line at (4.7, 0), not at the foot (5, 0).
    TPolyLineElement* line = world.Master({{9, 4.3}, {5, 0.3}});
    world.tool->SetSnapInAngle(true);
    world.tool->SetAngleTolerance(std::numbers::pi / 36);
    world.tool->DoIt();
    ASSERT_EQ(line->GetCoordsCount(), 2);
    EXPECT_NEAR(line->GetX(1), 4.7, 1e-9);
    EXPECT_NEAR(line->GetY(1), 0, 1e-9);
}

TEST(TJoinLHCLines, AShortLineDoesNotCollapseOntoTheLineAtItsOtherEnd)
{
    ForestLines world;
    // The short line (length 0.8) starts where the long one ends; its end lies 0.3 from the long line.
    world.Master({{0, 0}, {10, 0}});
    TPolyLineElement* shortLine = world.Master({{10, 0}, {10, 0.8}});
    world.Master({{10.3, 0.8}, {20, 0.8}});
    world.tool->DoIt();
    EXPECT_EQ(VerticesOf(shortLine).front(), std::make_pair(10.0, 0.0));
    // Its end snaps onto the third line (it does not start at the short line's start), not onto the first.
    EXPECT_EQ(VerticesOf(shortLine).back(), std::make_pair(10.3, 0.8));

    ForestLines guarded;
    guarded.Master({{0, 0}, {10, 0}});
    TPolyLineElement* hook = guarded.Master({{10, 0}, {10.2, 0.2}});
    guarded.tool->DoIt();
    EXPECT_EQ(VerticesOf(hook), (Points{{10, 0}, {10.2, 0.2}}));
    EXPECT_EQ(guarded.tool->GetLResult()->GetCoordsCount(), 0);
}

TEST(TJoinLHCLines, SlaveEndsSnapOnlyToMasterLinesAndTryAgainWithoutDirection)
{
    ForestLines world;
    world.Master({{0, 0}, {10, 0}});
    world.tool->SetSnapInAngle(true);
    world.tool->SetAngleTolerance(std::numbers::pi / 36);
    // The slave runs out eastwards at its end, parallel to the master line 0.3 below it.
    TPolyLineElement* slave = world.Slave({{0, 5}, {2, 0.3}, {5, 0.3}});
    // Another slave's end lies right beside the first slave's start: slaves never snap to each other.
    TPolyLineElement* other = world.Slave({{0.1, 5.1}, {0.1, 9}});
    world.tool->DoIt();
    EXPECT_EQ(VerticesOf(slave).back(), std::make_pair(5.0, 0.0));
    EXPECT_EQ(VerticesOf(world.tool->GetLSlave()), (Points{{5, 0.3}}));
    EXPECT_EQ(VerticesOf(other), (Points{{0.1, 5.1}, {0.1, 9}}));
    EXPECT_EQ(VerticesOf(slave).front(), std::make_pair(0.0, 5.0));
}

TEST(TJoinLHCLines, SharpBreaksOfMasterLinesSnapToo)
{
    ForestLines world;
    world.Master({{0, 0}, {20, 0}});
    TPolyLineElement* corner = world.Master({{5, 10}, {10, 0.4}, {15, 10}});
    world.tool->SetSingularities(true);
    world.tool->DoIt();
    ASSERT_NE(world.tool->GetBreaks(), nullptr);
    ASSERT_EQ(world.tool->GetBreaks()->ElementsCount(), 1);
    EXPECT_EQ(VerticesOf(corner)[1], std::make_pair(10.0, 0.0));
    EXPECT_EQ(VerticesOf(world.tool->GetLSing()), (Points{{10, 0.4}}));
}

} // namespace
