#include "processing/TTerrainGeometryElement.h"
#include "processing/tests/CheckFixtures.h"

#include "graphics/TCoordinate.h"
#include "kernel/NumberText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace check_fixtures;

namespace {

using Corners = std::array<std::array<double, 3>, 3>;

TAreaElement* Triangle(const Corners& corners)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const auto& [x, y, z] : corners)
    {
        auto* corner = kernel::NewElement<T3DCoordinate>();
        corner->Create(x, y, z);
        area->AddElement(corner);
    }
    area->RecalculateRect();
    return area;
}

kernel::ElementPtr<TTerrainGeometryElement> Calculated(TGeometry* geometry)
{
    auto terrain = kernel::MakeElement<TTerrainGeometryElement>();
    terrain->SetGeometry(geometry);
    terrain->SetSlope(1); // stale values that a calculation must clear
    terrain->SetOrientation(1);
    terrain->SetPropertyBooleanByName("Calculate", true);
    return terrain;
}

} // namespace

TEST(TTerrainGeometryElement, SlopeOrientationAndHeightRangeOfTriangles)
{
    CheckEnvironment environment;
    struct Case
    {
        Corners corners;
        double slopeDeg;
        double orientationDeg;
        double minZ;
        double maxZ;
    };
    const double planeSlope = std::atan(std::sqrt(2.0)) * 180 / std::numbers::pi; // gradient √2
    const Case cases[] = {
        // Falls towards the south: the high vertex lies north of the level edge.
        {{{{0, 0, 100}, {10, 0, 100}, {0, 10, 110}}}, 45, 270, 100, 110},
        // The same plane with the vertices in another order.
        {{{{0, 10, 110}, {0, 0, 100}, {10, 0, 100}}}, 45, 270, 100, 110},
        // Falls towards the east: the low vertex is the outer one.
        {{{{0, 0, 50}, {0, 10, 50}, {10, 5, 40}}}, 45, 0, 40, 50},
        // A plane falling north-east: z = 100 - x - y, the level line through the middle vertex.
        {{{{0, 0, 100}, {10, 0, 90}, {0, 10, 90}}}, planeSlope, 45, 90, 100},
        // Nearly flat: within 1e-4 of the first vertex.
        {{{{0, 0, 200}, {10, 0, 200.00005}, {0, 10, 199.99995}}}, 0, 0, 200, 200},
    };
    for (const Case& c : cases)
    {
        auto terrain = Calculated(Triangle(c.corners));
        EXPECT_NEAR(terrain->GetSlope_DEG(), c.slopeDeg, 1e-9);
        EXPECT_NEAR(terrain->GetOrientation_DEG(), c.orientationDeg, 1e-9);
        EXPECT_DOUBLE_EQ(terrain->GetMinZ(), c.minZ);
        EXPECT_DOUBLE_EQ(terrain->GetMaxZ(), c.maxZ);
        EXPECT_DOUBLE_EQ(terrain->GetZ(), (c.minZ + c.maxZ) / 2);
    }
}

TEST(TTerrainGeometryElement, GeometriesWithoutHeightsGiveZeros)
{
    CheckEnvironment environment;
    TGeometry* geometries[] = {Line({{0, 0}, {10, 0}, {0, 10}}), Area({{0, 0}, {10, 0}, {0, 10}}), nullptr};
    for (TGeometry* geometry : geometries)
    {
        auto terrain = Calculated(geometry);
        EXPECT_EQ(terrain->GetSlope(), 0);
        EXPECT_EQ(terrain->GetOrientation(), 0);
        EXPECT_EQ(terrain->GetMinZ(), 0);
        EXPECT_EQ(terrain->GetMaxZ(), 0);
    }
}

TEST(TTerrainGeometryElement, DegreesAndTheMiddleOfTheRange)
{
    CheckEnvironment environment;
    auto terrain = kernel::MakeElement<TTerrainGeometryElement>();
    terrain->SetPropertyStringByName("Slope_DEG", "30");
    EXPECT_NEAR(terrain->GetSlope(), std::numbers::pi / 6, 1e-12);
    terrain->SetPropertyStringByName("Orientation_DEG", "90");
    EXPECT_NEAR(terrain->GetOrientation(), std::numbers::pi / 2, 1e-12);

    // Heights 100, 101, 110: the middle of the range is 105, the mean would be 103.67.
    auto skewed = Calculated(Triangle({{{0, 0, 100}, {10, 0, 101}, {0, 10, 110}}}));
    EXPECT_DOUBLE_EQ(skewed->GetZ(), 105);
    EXPECT_DOUBLE_EQ(kernel::StrToExtended(skewed->GetPropertyStringByName("Z")), 105);
}
