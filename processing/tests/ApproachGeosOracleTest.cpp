// The approach check against GEOS over seeded random line networks: the lines it marks are exactly the lines GEOS
// finds coming within the tolerance of another line (a vertex near the other line, or crossing interiors), leaving
// out the vertices near an end node the two lines share.

#include "processing/TLineApproachChecks.h"

#include "CheckFixtures.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

using namespace check_fixtures;

namespace {

GEOSGeometry* LineString(GEOSContextHandle_t geos, const Points& points)
{
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i)
        GEOSCoordSeq_setXY_r(geos, sequence, i, points[i].first, points[i].second);
    return GEOSGeom_createLineString_r(geos, sequence);
}

/// Whether a vertex of `a` comes within `tolerance` of line `b`, vertices near an end both lines share left out.
bool VertexNear(GEOSContextHandle_t geos, const Points& a, const GEOSGeometry* b, const Points& bPoints,
                double tolerance)
{
    std::vector<std::pair<double, double>> shared;
    for (const auto& end : {a.front(), a.back()})
        if (end == bPoints.front() || end == bPoints.back())
            shared.push_back(end);
    for (const auto& [x, y] : a)
    {
        bool nearShared = false;
        for (const auto& [nx, ny] : shared)
            nearShared = nearShared || std::hypot(x - nx, y - ny) <= tolerance;
        if (nearShared)
            continue;
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos, x, y);
        double distance = 0;
        GEOSDistance_r(geos, point, b, &distance);
        GEOSGeom_destroy_r(geos, point);
        if (distance <= tolerance)
            return true;
    }
    return false;
}

} // namespace

TEST(TCheck_LIN_Approaching, MarksExactlyTheLinesGeosFindsApproachingInRandomNetworks)
{
    CheckEnvironment environment;
    GEOSContextHandle_t geos = GEOS_init_r();
    const double tolerance = 1.0;
    for (unsigned seed : {114u, 7u, 2026u})
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> coordinate(0, 120);
        std::uniform_int_distribution<int> vertices(2, 4);
        std::uniform_real_distribution<double> chance(0, 1);
        std::vector<Points> lines;
        for (int i = 0; i < 120; ++i)
        {
            Points line;
            // Some lines start at an end of an earlier line: joined at a node, which is no fault.
            if (!lines.empty() && chance(random) < 0.3)
                line.push_back(lines[random() % lines.size()].back());
            else
                line.emplace_back(coordinate(random), coordinate(random));
            const int count = vertices(random);
            while (static_cast<int>(line.size()) < count)
            {
                const auto& [x, y] = line.back();
                std::uniform_real_distribution<double> step(-15, 15);
                line.emplace_back(x + step(random), y + step(random));
            }
            lines.push_back(line);
        }

        std::vector<GEOSGeometry*> shapes;
        for (const Points& line : lines)
            shapes.push_back(LineString(geos, line));
        std::set<int> expected;
        for (size_t i = 0; i < lines.size(); ++i)
            for (size_t j = i + 1; j < lines.size(); ++j)
                if (VertexNear(geos, lines[i], shapes[j], lines[j], tolerance) ||
                    VertexNear(geos, lines[j], shapes[i], lines[i], tolerance) ||
                    GEOSRelatePattern_r(geos, shapes[i], shapes[j], "T********") == 1)
                {
                    expected.insert(static_cast<int>(i));
                    expected.insert(static_cast<int>(j));
                }
        for (GEOSGeometry* shape : shapes)
            GEOSGeom_destroy_r(geos, shape);

        auto layer = Layer("Linie");
        std::vector<const TGeometry*> geometries;
        for (const Points& line : lines)
            geometries.push_back(Object(Line(line), {}, layer.get())->GetGeometry());
        auto check = kernel::MakeElement<TCheck_LIN_Approaching>();
        check->SetCreateErrorElements(true);
        check->SetLines(layer.get());
        check->SetTolerance(tolerance);
        check->DoIt();
        std::set<int> marked;
        for (const TErrorGeometryElement* error : ErrorsIn(check->FindErrors()))
            marked.insert(static_cast<int>(std::find(geometries.begin(), geometries.end(), error->GetGeometry()) -
                                           geometries.begin()));
        EXPECT_GT(expected.size(), 10u) << seed;
        EXPECT_LT(expected.size(), lines.size()) << seed;
        EXPECT_EQ(marked, expected) << seed;
    }
    GEOS_finish_r(geos);
}
