// The checks that walk an area's rings, on rings that end on a copy of their first vertex (as every shapefile
// polygon does): the copy closes the ring and is no vertex of its own, so the checks find what they find on the
// same ring without it. GEOS, which always stores its rings closed, is the oracle.

#include "processing/TGeometricChecks.h"

#include "CheckFixtures.h"
#include "GeosContext.h"

#include "graphics/PlaneGeometry.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace check_fixtures;

namespace {

constexpr double kDegree = std::numbers::pi / 180;

/// The ring with its first vertex repeated at its end.
Points Closed(Points ring)
{
    ring.push_back(ring.front());
    return ring;
}

/// An area of the outer ring with the holes, each ring closed or not.
TAreaElement* AreaOf(const Points& outer, const std::vector<Points>& holes, bool closed)
{
    TAreaElement* area = Area(closed ? Closed(outer) : outer);
    for (const Points& hole : holes)
        area->AddHole(Area(closed ? Closed(hole) : hole));
    return area;
}

/// The check run on the object with error elements and FullCheck: its findings as (x, y, value text).
template <class Check> std::vector<Finding> FindingsOf(Check& check, TElement* object)
{
    check.SetCreateErrorElements(true);
    check.SetFullCheck(true);
    check.SetInput(object);
    check.DoIt();
    return Findings(check.FindErrors());
}

/// An angle check with the dialog's defaults: 10° and 180°.
kernel::ElementPtr<TCheckPolyAngle> DefaultAngleCheck()
{
    auto check = kernel::MakeElement<TCheckPolyAngle>();
    check->SetMinValue(10 * kDegree);
    check->SetMaxValue(180 * kDegree);
    return check;
}

/// A star-shaped ring of n vertices around (cx, cy), counter-clockwise.
Points Star(std::mt19937& random, double cx, double cy, double r1, double r2, int n)
{
    std::uniform_real_distribution<double> radius(r1, r2);
    Points ring;
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / n;
        const double r = radius(random);
        ring.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return ring;
}

/// The interior angle at every distinct vertex of a GEOS ring (law of cosines), keyed by the vertex.
std::vector<std::tuple<double, double, double>> GeosVertexAngles(const Geos& geos, const GEOSGeometry* ring)
{
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.handle, ring);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(geos.handle, sequence, &size);
    const unsigned n = size - 1; // GEOS repeats the first vertex at the end
    const auto at = [&](unsigned i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(geos.handle, sequence, i % n, &x, &y);
        return std::pair(x, y);
    };
    std::vector<std::tuple<double, double, double>> angles;
    for (unsigned i = 0; i < n; ++i)
    {
        const auto [px, py] = at(i + n - 1);
        const auto [x, y] = at(i);
        const auto [nx, ny] = at(i + 1);
        const double a = std::hypot(px - x, py - y), b = std::hypot(nx - x, ny - y);
        const double c = std::hypot(px - nx, py - ny);
        angles.emplace_back(x, y, std::acos(std::clamp((a * a + b * b - c * c) / (2 * a * b), -1.0, 1.0)));
    }
    std::sort(angles.begin(), angles.end());
    return angles;
}

} // namespace

TEST(ClosedRingChecks, ASquareWithAHoleHasNoFaultWhetherOrNotItsRingsRepeatTheirFirstVertex)
{
    CheckEnvironment environment;
    const Points square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const Points hole = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed ? "closing vertex repeated" : "no closing vertex");
        auto layer = Layer();
        TAreaElement* area = AreaOf(square, {hole}, closed);
        area->SetAbsRefX(7);
        area->SetAbsRefY(5);
        auto* object = Object(area, {}, layer.get());

        auto angles = DefaultAngleCheck();
        EXPECT_TRUE(FindingsOf(*angles, object).empty());
        EXPECT_EQ(angles->GetError(), 0);

        auto lengths = kernel::MakeElement<TCheckPolyDistance>();
        lengths->SetMinValue(0.5);
        lengths->SetMaxValue(100);
        EXPECT_TRUE(FindingsOf(*lengths, object).empty());

        auto inside = kernel::MakeElement<TCheckAreaPointInside>();
        EXPECT_TRUE(FindingsOf(*inside, object).empty());
    }
}

TEST(ClosedRingChecks, TheFirstVertexIsMeasuredBetweenItsTrueNeighboursAndTheClosingSegmentIsNotMeasured)
{
    CheckEnvironment environment;
    // A sharp spike at vertex 0 (about 4.8°) whose closing segment is short: the spike is found at vertex 0 with its
    // angle, the closing segment is not measured, the same with and without the repeated vertex.
    const Points spike = {{-20, 5}, {0, 6}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 4}, {-19.7, 4.99}};
    std::vector<Finding> reference[2];
    for (const bool closed : {false, true})
    {
        SCOPED_TRACE(closed ? "closing vertex repeated" : "no closing vertex");
        auto layer = Layer();
        auto* object = Object(AreaOf(spike, {}, closed), {}, layer.get());

        auto angles = DefaultAngleCheck();
        const auto angleFindings = FindingsOf(*angles, object);
        ASSERT_EQ(angleFindings.size(), 1u);
        EXPECT_EQ(std::get<3>(angleFindings[0]), -20);
        EXPECT_EQ(std::get<4>(angleFindings[0]), 5);
        EXPECT_NEAR(angles->GetValue(), Uhel2Usecek({-19.7, 4.99}, {-20, 5}, {0, 6}), 1e-12);
        EXPECT_GT(angles->GetValue(), 0.05); // the true angle, not the 0 of a neighbour without length

        auto lengths = kernel::MakeElement<TCheckPolyDistance>();
        lengths->SetMinValue(0.5);
        lengths->SetMaxValue(100);
        const auto lengthFindings = FindingsOf(*lengths, object);
        ASSERT_EQ(lengthFindings.size(), 0u) << "the only short segment closes the ring";
        reference[closed ? 1 : 0] = angleFindings;
    }
    // The findings name the geometry; compare the rest.
    for (auto& findings : reference)
        for (auto& finding : findings)
            std::get<0>(finding) = nullptr;
    EXPECT_EQ(reference[0], reference[1]);
}

TEST(ClosedRingChecks, RandomRingsAgreeWithGeosWithAndWithoutTheRepeatedVertex)
{
    CheckEnvironment environment;
    Geos geos;
    std::mt19937 random(143);
    std::uniform_real_distribution<double> offset(-12, 12);
    int outside = 0;
    for (int k = 0; k < 200; ++k)
    {
        const double cx = (k % 20) * 30.0, cy = (k / 20) * 30.0;
        const Points outer = Star(random, cx, cy, 6, 11, 3 + static_cast<int>(random() % 12));
        std::vector<Points> holes;
        if (k % 2 == 0)
            holes.push_back(Star(random, cx, cy, 1, 3, 3 + static_cast<int>(random() % 5)));
        // Half of the label points lie on the line of the first vertex, where a closing edge without length
        // meets the ray of the inside test.
        const double x = cx + offset(random);
        const double y = k % 4 < 2 ? outer.front().second : cy + offset(random);

        GEOSGeometry* polygon = geos.Polygon(outer, holes);
        ASSERT_EQ(GEOSisValid_r(geos.handle, polygon), 1) << "area " << k;
        std::vector<std::tuple<double, double, double>> expected =
            GeosVertexAngles(geos, GEOSGetExteriorRing_r(geos.handle, polygon));
        for (int h = 0; h < GEOSGetNumInteriorRings_r(geos.handle, polygon); ++h)
        {
            const auto hole = GeosVertexAngles(geos, GEOSGetInteriorRingN_r(geos.handle, polygon, h));
            expected.insert(expected.end(), hole.begin(), hole.end());
        }
        std::sort(expected.begin(), expected.end());
        GEOSGeometry* point = geos.Point(x, y);
        const bool contains = GEOSContains_r(geos.handle, polygon, point) == 1;
        GEOSGeom_destroy_r(geos.handle, point);
        GEOSGeom_destroy_r(geos.handle, polygon);
        outside += contains ? 0 : 1;

        for (const bool closed : {false, true})
        {
            SCOPED_TRACE(std::string(closed ? "closing vertex repeated" : "no closing vertex") + ", area " +
                         std::to_string(k));
            auto layer = Layer();
            TAreaElement* area = AreaOf(outer, holes, closed);
            area->SetAbsRefX(x);
            area->SetAbsRefY(y);
            auto* object = Object(area, {}, layer.get());

            // Every vertex reported once with its angle: OutSide over the whole range of angles.
            auto angles = kernel::MakeElement<TCheckPolyAngle>();
            angles->SetMinValue(-1);
            angles->SetMaxValue(4);
            angles->SetOutSide(true);
            const auto found = FindingsOf(*angles, object);
            std::vector<std::tuple<double, double, double>> measured;
            for (const Finding& finding : found)
                // Named by the angle in degrees to two places ("Úhel 90,00°"): back to radians.
                measured.emplace_back(std::get<3>(finding), std::get<4>(finding),
                                      std::stod([&] {
                                          std::string text = std::get<2>(finding);
                                          text = text.substr(text.find(' ') + 1);
                                          text = text.substr(0, text.find("°"));
                                          std::replace(text.begin(), text.end(), ',', '.');
                                          return text;
                                      }()) * std::numbers::pi / 180);
            std::sort(measured.begin(), measured.end());
            ASSERT_EQ(measured.size(), expected.size());
            for (std::size_t i = 0; i < measured.size(); ++i)
            {
                EXPECT_EQ(std::get<0>(measured[i]), std::get<0>(expected[i]));
                EXPECT_EQ(std::get<1>(measured[i]), std::get<1>(expected[i]));
                EXPECT_NEAR(std::get<2>(measured[i]), std::get<2>(expected[i]), 1e-4) << "to a hundredth of a degree";
            }

            auto inside = kernel::MakeElement<TCheckAreaPointInside>();
            EXPECT_EQ(FindingsOf(*inside, object).empty(), contains);
        }
    }
    EXPECT_GT(outside, 20);
    EXPECT_LT(outside, 180);
}

TEST(ClosedRingChecks, AnImportedShapefilePolygonWithAHolePassesTheGeometryChecks)
{
    if (testsupport::CommandOutput("command -v ogr2ogr").empty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    CheckEnvironment environment;
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "porosty.csv",
                            "WKT,ID\n\"POLYGON ((0 0,10 0,10 10,0 10,0 0),(2 2,2 4,4 4,4 2,2 2))\",1\n");
    const std::string converted = testsupport::CommandOutput(
        "ogr2ogr -q -f 'ESRI Shapefile' -nlt POLYGON -oo KEEP_GEOM_COLUMNS=NO '" + (folder / "porosty.shp") + "' '" +
        (folder / "porosty.csv") + "'");
    ASSERT_EQ(converted, "");

    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(folder / "porosty.shp");
    auto layer = Layer();
    import->SetOutput(layer.get());
    import->DoIt();
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* object = static_cast<TGeometryElement*>(layer->Get(0));
    auto* area = dynamic_cast<TAreaElement*>(object->GetGeometry());
    ASSERT_NE(area, nullptr);
    // The file's rings end on their first vertex, which the import keeps.
    ASSERT_EQ(area->GetCoordsCount(), 5);
    ASSERT_EQ(area->GetHoles()->ElementsCount(), 1);
    area->SetAbsRefX(7);
    area->SetAbsRefY(5);

    auto angles = DefaultAngleCheck();
    EXPECT_TRUE(FindingsOf(*angles, object).empty());
    auto lengths = kernel::MakeElement<TCheckPolyDistance>();
    lengths->SetMinValue(0.5);
    lengths->SetMaxValue(100);
    EXPECT_TRUE(FindingsOf(*lengths, object).empty());
    auto inside = kernel::MakeElement<TCheckAreaPointInside>();
    EXPECT_TRUE(FindingsOf(*inside, object).empty());
}
