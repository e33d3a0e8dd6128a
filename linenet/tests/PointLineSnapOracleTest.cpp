// The snap tool against GEOS, the independent reference: on seeded random lines, every snap to a line body lands on
// the point GEOS projects onto that segment, every snap to a vertex takes the nearest vertex within the distance
// of the lines an STRtree finds, and nothing snaps where GEOS finds every line farther than the distance.
#include "linenet/KorvelPackage.h"
#include "linenet/TPointLineSnapTool.h"
#include "space/TPolyElement.h"
#include "testsupport/graphics/GeosSupport.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using graphics::test::Geos;

constexpr double kSnapDistance = 5;

// One line in three forms: its vertices, the element the tool sees and the GEOS geometry. All come
// from the same points, so a snap index can be looked up in points.
struct Line
{
    std::vector<TDoubleCoord> points;
    TPolyLineElement* element = nullptr;
    Geos::Geometry geometry;
};

/// Lines of 2 to 6 vertices in a 500 m square, each a random walk of steps up to 60 m.
std::vector<Line> RandomLines(const Geos& geos, std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> place(0, 500);
    std::uniform_real_distribution<double> step(-60, 60);
    std::uniform_int_distribution<int> vertices(2, 6);
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i)
    {
        Line line;
        // Braced initialisers are evaluated left to right, so X is drawn before Y and a given
        // engine state yields the same draws in that order.
        TDoubleCoord at{place(random), place(random)};
        const int n = vertices(random);
        for (int k = 0; k < n; ++k)
        {
            line.points.push_back(at);
            at = {at.X + step(random), at.Y + step(random)};
        }
        line.geometry = geos.LineString(line.points);
        lines.push_back(std::move(line));
    }
    return lines;
}

/// Where GEOS puts the position on segment `index` of the line: projected, then interpolated.
TDoubleCoord GeosFoot(const Geos& geos, const Line& line, int index, double x, double y)
{
    // Reads index + 1, so index must name a segment, not the last vertex. Using this segment
    // alone, not the whole line, also tests the index the tool reports.
    const std::vector<TDoubleCoord> segment{line.points[index], line.points[index + 1]};
    auto geometry = geos.LineString(segment);
    auto point = geos.Point(x, y);
    // Projection gives the distance along the segment and interpolation turns it back into a
    // point: for (0, 0) – (10, 0) and the position (3, 2) that is 3, then (3, 0).
    const double along = GEOSProject_r(geos.Handle(), geometry.get(), point.get());
    auto foot = geos.Own(GEOSInterpolate_r(geos.Handle(), geometry.get(), along));
    double fx = 0, fy = 0;
    GEOSGeomGetX_r(geos.Handle(), foot.get(), &fx);
    GEOSGeomGetY_r(geos.Handle(), foot.get(), &fy);
    return {fx, fy};
}

/// The lines an STRtree query yields, by their index.
struct Query
{
    std::vector<int> found;
};

TPolyLineElement* NewLine(const std::vector<TDoubleCoord>& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const TDoubleCoord& p : points)
        line->AddXY(p.X, p.Y);
    // The rectangle must be up to date before the line goes into the quadtree, which files
    // elements by it.
    line->RecalculateRect();
    return line;
}


TEST(TPointLineSnapTool, AgreesWithGeosOnRandomLines)
{
    Korvel_Initialize();
    const Geos geos;
    std::mt19937 random(1090);
    std::vector<Line> lines = RandomLines(geos, random, 150);
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    GEOSSTRtree* index = GEOSSTRtree_create_r(geos.Handle(), 10);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        lines[i].element = NewLine(lines[i].points);
        tree->SetNextRectEntity(lines[i].element);
        // The item is the line's number carried in a pointer, not an address; the query callback
        // casts it back. The tree refers to the geometry, so lines must outlive it.
        GEOSSTRtree_insert_r(geos.Handle(), index, lines[i].geometry.get(), reinterpret_cast<void*>(i));
    }
    auto tool = kernel::MakeElement<TPointLineSnapTool>();
    tool->SetFrameQT(tree.get());
    tool->SetSnapToLine(true);
    tool->SetSnapToLinePoint(true);
    tool->SetSnapToLineBody(true);
    tool->SetSnapDistance(kSnapDistance);

    std::uniform_real_distribution<double> place(-20, 520);
    // Up to 6 on each axis against a reach of 5, so some probes near a vertex still fall outside
    // its reach.
    std::uniform_real_distribution<double> nudge(-1.2 * kSnapDistance, 1.2 * kSnapDistance);
    std::uniform_int_distribution<std::size_t> pickLine(0, lines.size() - 1);
    int counts[3] = {0, 0, 0};
    for (int probe = 0; probe < 3000; ++probe)
    {
        double x = place(random);
        double y = place(random);
        if (probe % 2 == 0)
        {
            // Near a vertex of a random line, so that vertices are met as often as bodies.
            const Line& near = lines[pickLine(random)];
            // Half the probe number walks through the vertices: probe 14 on a line of four takes 7
            // % 4, vertex 3.
            const TDoubleCoord& v = near.points[probe / 2 % near.points.size()];
            x = v.X + nudge(random);
            y = v.Y + nudge(random);
        }
        tool->SetX(x);
        tool->SetY(y);
        tool->DoIt();
        SCOPED_TRACE(testing::Message() << "probe " << probe << " at " << x << ", " << y);

        Query query;
        // The query compares bounding boxes, so it may yield lines that are too far away, but no
        // line with a vertex within the distance is missed. The exact distances are measured
        // below.
        auto square = geos.Box(x - kSnapDistance, y - kSnapDistance, x + kSnapDistance, y + kSnapDistance);
        GEOSSTRtree_query_r(
            geos.Handle(), index, square.get(),
            [](void* item, void* data) {
                static_cast<Query*>(data)->found.push_back(static_cast<int>(reinterpret_cast<std::size_t>(item)));
            },
            &query);
        // Stays infinite when the query finds no line, which the checks below read as no vertex
        // within reach.
        double nearestVertex = std::numeric_limits<double>::infinity();
        for (const int i : query.found)
            for (const TDoubleCoord& v : lines[i].points)
                nearestVertex = std::min(nearestVertex, std::hypot(v.X - x, v.Y - y));
        auto point = geos.Point(x, y);
        double nearestLine = std::numeric_limits<double>::infinity();
        // Measured over all lines, not just those found, so this minimum does not depend on the
        // tree query.
        for (const Line& line : lines)
            nearestLine = std::min(nearestLine, geos.Distance(point.get(), line.geometry.get()));

        const int status = tool->GetSnapStatus();
        // The status doubles as an index: 0 for no snap, 1 for a vertex, 2 for a line body.
        ++counts[status];
        if (status == 0)
        {
            EXPECT_GT(nearestLine, kSnapDistance);
            continue;
        }
        const auto* snapped = static_cast<const TPolyLineElement*>(tool->GetOutput());
        const Line* line = nullptr;
        // Maps the element the tool answered back to its test line, needed for the vertices and
        // segments that the snap index refers to.
        for (const Line& candidate : lines)
            if (candidate.element == snapped)
                line = &candidate;
        ASSERT_NE(line, nullptr);
        const double distance = std::hypot(tool->GetSnapX() - x, tool->GetSnapY() - y);
        if (status == 1)
        {
            EXPECT_LE(nearestVertex, kSnapDistance);
            EXPECT_DOUBLE_EQ(distance, nearestVertex) << "the nearest vertex";
            // For a vertex snap the index is a vertex number; in the other branch it is the number
            // of a segment.
            const TDoubleCoord& v = line->points[static_cast<std::size_t>(tool->GetSnapIndex())];
            // Compared exactly, because a vertex snap must return the stored coordinates; a
            // computed foot is allowed 1e-9.
            EXPECT_EQ(tool->GetSnapX(), v.X);
            EXPECT_EQ(tool->GetSnapY(), v.Y);
        }
        else
        {
            // Vertices take precedence: a body snap is right only if no vertex is within the
            // distance, even when the body is nearer.
            EXPECT_GT(nearestVertex, kSnapDistance) << "a vertex within reach would have won";
            const TDoubleCoord foot = GeosFoot(geos, *line, tool->GetSnapIndex(), x, y);
            EXPECT_NEAR(tool->GetSnapX(), foot.X, 1e-9);
            EXPECT_NEAR(tool->GetSnapY(), foot.Y, 1e-9);
            EXPECT_NEAR(distance, nearestLine, 1e-9) << "the nearest line body";
        }
    }
    // Destroyed while the GEOS handle and the geometries it refers to are still alive.
    GEOSSTRtree_destroy_r(geos.Handle(), index);
    // Each outcome must come up more than 300 times in 3000 probes, so that none of the branches
    // above passes for lack of cases.
    EXPECT_GT(counts[0], 300);
    EXPECT_GT(counts[1], 300);
    EXPECT_GT(counts[2], 300);
}

} // namespace
