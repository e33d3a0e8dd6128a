// The thinning from a line's end against a plain rendering of its rule: each vertex's distance from the chord taken
// by graphics/PlaneGeometry's DejVztahyBod_Usecka, the chord checked again vertex by vertex for every step back.
// The thinning must keep the very same vertex elements in the same order, also on lines where distances fall on
// the tolerance, chords run along an axis or shrink to a point.
#include "mapmodels/LineGeneralisation.h"

#include "graphics/PlaneGeometry.h"
#include "space/TPolyElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Points = std::vector<TDoubleCoord>;

double PlainDistanceFromChord(double x, double y, double x1, double y1, double x2, double y2)
{
    if (x1 == x2 && y1 == y2)
        return std::hypot(x - x1, y - y1);
    bool between = false;
    double fx = 0, fy = 0, distance = 0;
    DejVztahyBod_Usecka(x, y, x1, y1, x2, y2, between, fx, fy, distance);
    return distance;
}

/// The vertices the rule keeps, by index, worked out on the line's values without touching it.
std::vector<int> PlainThinning(const TPolyLineElement& line, double tolerance)
{
    const int count = line.GetCoordsCount();
    std::vector<bool> kept(static_cast<std::size_t>(count), true);
    int anchor = count - 1;
    for (int c = anchor - 1; count > 2 && c >= 0; --c)
    {
        const int back = c - 1;
        bool holds = back >= 0 && anchor - back >= 2;
        for (int k = back + 1; holds && k < anchor; ++k)
            // Only a distance above the tolerance breaks the chord: one that cannot be measured does not.
            holds = !(PlainDistanceFromChord(line.GetX(k), line.GetY(k), line.GetX(anchor), line.GetY(anchor),
                                             line.GetX(back), line.GetY(back)) > tolerance);
        if (holds)
            continue;
        for (int k = anchor - 1; k > c; --k)
            kept[static_cast<std::size_t>(k)] = false;
        anchor = c;
    }
    std::vector<int> indices;
    for (int i = 0; i < count; ++i)
        if (kept[static_cast<std::size_t>(i)])
            indices.push_back(i);
    return indices;
}

struct LineDeleter
{
    void operator()(TPolyLineElement* line) const { kernel::Free(line); }
};
using Line = std::unique_ptr<TPolyLineElement, LineDeleter>;

Line MakeLine(const Points& points)
{
    Line line(kernel::NewElement<TPolyLineElement>());
    for (const TDoubleCoord& p : points)
        line->AddXY(p.X, p.Y);
    return line;
}

/// Thins a line made of the points and checks that exactly the vertex elements the plain rule keeps are left, in
/// their order, and that the count removed is told.
void ExpectThinnedAsThePlainRule(const Points& points, double tolerance, const std::string& what)
{
    Line line = MakeLine(points);
    const std::vector<int> keep = PlainThinning(*line, tolerance);
    std::vector<const T2DCoordinate*> expected;
    for (int i : keep)
        expected.push_back(line->GetCoordElement(i));
    const int removed = mapmodels::GeneraliseFromEnd(*line, tolerance);
    std::vector<const T2DCoordinate*> left;
    for (int i = 0; i < line->GetCoordsCount(); ++i)
        left.push_back(line->GetCoordElement(i));
    EXPECT_EQ(left, expected) << what << " at tolerance " << tolerance;
    EXPECT_EQ(removed, static_cast<int>(points.size() - left.size())) << what;
}

/// A digitised border: steps along a turning heading, vertices jittered, some of them gathered into tight clusters
/// (a point clicked several times) and some repeated outright.
Points ClusteredLine(std::mt19937& random, int vertices)
{
    std::uniform_real_distribution<double> turn(-0.6, 0.6);
    std::uniform_real_distribution<double> jitter(-0.5, 0.5);
    std::uniform_real_distribution<double> tiny(-0.01, 0.01);
    std::uniform_int_distribution<int> kind(0, 9);
    double x = -740000.0, y = -1040000.0, heading = 0;
    Points line;
    while (static_cast<int>(line.size()) < vertices)
    {
        const int k = kind(random);
        if (k == 0 && !line.empty())
            line.push_back(line.back());
        else if (k == 1 && !line.empty())
            for (int i = 0; i < 4; ++i)
                line.push_back({line.back().X + tiny(random), line.back().Y + tiny(random)});
        else
        {
            line.push_back({x + jitter(random), y + jitter(random)});
            heading += turn(random);
            x += 1.5 * std::cos(heading);
            y += 1.5 * std::sin(heading);
        }
    }
    line.resize(static_cast<std::size_t>(vertices));
    return line;
}

TEST(LineThinning, KeepsTheSameVerticesAsThePlainRuleOnDigitisedLines)
{
    std::mt19937 random(151);
    for (int n : {3, 4, 7, 40, 300})
        for (int i = 0; i < 40; ++i)
        {
            const Points points = ClusteredLine(random, n);
            for (double tolerance : {0.0, 0.05, 0.5, 2.0, 50.0})
                ExpectThinnedAsThePlainRule(points, tolerance, std::to_string(n) + " vertices, line " +
                                                                   std::to_string(i));
        }
}

TEST(LineThinning, KeepsTheSameVerticesAsThePlainRuleOnDegenerateLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        Points points;
        double tolerance;
    };
    const Case cases[] = {
        {"two vertices", {{0, 0}, {5, 5}}, 0.5},
        {"one vertex", {{1, 1}}, 0.5},
        {"collinear run", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 0.0},
        {"collinear run, some doubled back", {{0, 0}, {4, 0}, {2, 0}, {6, 0}, {1, 0}, {8, 0}}, 0.1},
        {"one point repeated", {{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 0.0},
        {"repeated points along a bend", {{0, 0}, {0, 0}, {5, 1}, {5, 1}, {5, 1}, {10, 0}, {10, 0}}, 0.5},
        {"closed ring", {{0, 0}, {10, 0}, {10, 10}, {0.2, 0.1}, {0, 0}}, 0.5},
        {"closed ring within the tolerance of its point", {{0, 0}, {0.3, 0}, {0.3, 0.3}, {0, 0.3}, {0, 0}}, 0.5},
        {"chord along the y axis", {{0, 0}, {0.5, 3}, {-0.5, 6}, {1e-10, 9}, {0, 12}}, 0.5},
        {"chord along the x axis", {{0, 0}, {3, 0.5}, {6, -0.5}, {9, 1e-10}, {12, 0}}, 0.5},
        {"nearly axis-parallel chords", {{0, 0}, {1e-9, 5}, {2e-9, 10}, {5, 10 + 1e-9}, {10, 10}}, 1e-12},
        {"distances exactly at the tolerance", {{0, 0}, {1, 0.5}, {2, -0.5}, {3, 0.5}, {4, 0}}, 0.5},
        {"a vertex without a value", {{0, 0}, {1, nan}, {2, 0}, {3, 1}, {4, 0}}, 0.5},
        {"national grid magnitudes", {{-745123.25, -1043210.5}, {-745122.0, -1043210.0}, {-745121.0, -1043210.6},
                                      {-745119.75, -1043209.9}, {-745118.5, -1043210.3}},
         0.5},
    };
    for (const Case& c : cases)
        ExpectThinnedAsThePlainRule(c.points, c.tolerance, c.what);
}

TEST(LineThinning, AStraightRunKeepsOnlyItsEndsAndABendStays)
{
    Line straight = MakeLine({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    EXPECT_EQ(mapmodels::GeneraliseFromEnd(*straight, 0.0), 3);
    ASSERT_EQ(straight->GetCoordsCount(), 2);
    EXPECT_EQ(straight->GetX(1), 4);

    Line bent = MakeLine({{0, 0}, {5, 3}, {10, 0}});
    EXPECT_EQ(mapmodels::GeneraliseFromEnd(*bent, 2.9), 0) << "the bend lies beyond the tolerance";
    EXPECT_EQ(bent->GetCoordsCount(), 3);
}

} // namespace
