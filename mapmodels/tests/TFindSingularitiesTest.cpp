// Sharp breaks inside lines: the default angle, the border rule and the marks' contents.
#include "mapmodels/TFindSingularities.h"
#include "kernel/TOwnerEntity.h"
#include "linenet/TSingularity.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TPolyElement.h"
#include "testsupport/space/SpaceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using fixtures::Coords;

namespace {

struct SingularityRun
{
    explicit SingularityRun(const Coords& points, bool noBorderPoints = false)
    {
        MapModels_Initialize();
        line = fixtures::New<TPolyLineElement>(points);
        layer->AddElement(line);
        tool->SetInput(layer.get());
        tool->SetNoBorderPoints(noBorderPoints);
        tool->DoIt();
    }
    TSingularity* Mark(int index) const
    {
        return dynamic_cast<TSingularity*>(dynamic_cast<TEntity*>(tool->GetOutput())->Get(index));
    }
    int Count() const { return dynamic_cast<TEntity*>(tool->GetOutput())->ElementsCount(); }

    kernel::ElementPtr<TOwnerEntity> layer = kernel::MakeElement<TOwnerEntity>();
    kernel::ElementPtr<TFindSingularities> tool = kernel::MakeElement<TFindSingularities>();
    TPolyLineElement* line = nullptr;
};

/// A corner of the given inner angle (degrees) at (100, 0), between arms of length 100.
Coords Corner(double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return {{0, 0}, {100, 0}, {100 - 100 * std::cos(a), 100 * std::sin(a)}};
}

} // namespace

TEST(TFindSingularities, TheDefaultAngleSeparatesBreaksFromBends)
{
    struct Case
    {
        const char* name;
        Coords points;
        int breaks;
    };
    const Case cases[] = {
        {"straight with a middle vertex", {{0, 0}, {50, 0}, {100, 0}}, 0},
        {"right angle", Corner(90), 1},
        {"135 degrees exactly is a break", Corner(135), 1},
        {"140 degrees", Corner(140), 0},
        {"two vertices", {{0, 0}, {100, 0}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SingularityRun run(c.points);
        EXPECT_EQ(run.tool->GetError(), 0);
        EXPECT_EQ(run.Count(), c.breaks);
    }
}

TEST(TFindSingularities, AMarkCarriesItsLineVertexAngleAndExtent)
{
    SingularityRun run(Corner(90));
    ASSERT_EQ(run.Count(), 1);
    TSingularity* mark = run.Mark(0);
    EXPECT_EQ(mark->GetLine(), run.line);
    EXPECT_EQ(mark->GetCoordIndex(), 1);
    EXPECT_DOUBLE_EQ(mark->GetX(), 100);
    EXPECT_DOUBLE_EQ(mark->GetY(), 0);
    EXPECT_NEAR(mark->GetAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(mark->GetMinX(), 99);
    EXPECT_DOUBLE_EQ(mark->GetMaxY(), 1);
    EXPECT_DOUBLE_EQ(run.tool->GetAngle(), 3 * std::numbers::pi / 4);
}

TEST(TFindSingularities, CornersNearTheLinesEndsAreLeftOutWithNoBorderPoints)
{
    // A hook 5 units from the start, two corners far from both ends, and a hook 5 units before the end.
    const Coords points{{0, 0}, {5, 0}, {5, 50}, {55, 50}, {55, 100}, {60, 100}};
    EXPECT_EQ(SingularityRun(points).Count(), 4);
    SingularityRun borderless(points, true);
    EXPECT_DOUBLE_EQ(borderless.tool->GetBorderLength(), 10);
    ASSERT_EQ(borderless.Count(), 2);
    EXPECT_EQ(borderless.Mark(0)->GetCoordIndex(), 2);
    EXPECT_EQ(borderless.Mark(1)->GetCoordIndex(), 3);
}

TEST(TFindSingularities, InputThatIsNoEntityIsRefused)
{
    MapModels_Initialize();
    auto tool = kernel::MakeElement<TFindSingularities>();
    EXPECT_NO_THROW(tool->DoIt());
    EXPECT_EQ(tool->GetError(), 1);
}
