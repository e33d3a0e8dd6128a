// The crossing test of one fixed segment against many must answer as the plane geometry's crossing test does, bit
// for bit: the network's result (which candidate edges are blocked) depends on every answer, also where rounding
// decides near-touching and nearly parallel segments.
#include "processing/SegmentCrossing.h"

#include "graphics/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

struct Pair
{
    double x1, y1, x2, y2; // the fixed segment
    double x3, y3, x4, y4; // the other
};

/// Asks both tests about `count` pairs that `make` draws; answers how many pairs crossed, after failing on the
/// first pair where the answers differ.
int CompareOn(const std::string& family, int count, const std::function<Pair()>& make)
{
    int crossing = 0;
    for (int i = 0; i < count; ++i)
    {
        const Pair p = make();
        const bool expected = ProtnutyUsecky(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4);
        const bool answered = processing::SegmentCrossing(p.x1, p.y1, p.x2, p.y2).Crosses(p.x3, p.y3, p.x4, p.y4);
        if (answered != expected)
        {
            ADD_FAILURE() << family << ": (" << p.x1 << ' ' << p.y1 << ", " << p.x2 << ' ' << p.y2 << ") against ("
                          << p.x3 << ' ' << p.y3 << ", " << p.x4 << ' ' << p.y4 << ") answered " << answered;
            return crossing;
        }
        crossing += expected ? 1 : 0;
    }
    return crossing;
}

double Ulps(double value, int steps)
{
    for (; steps > 0; --steps)
        value = std::nextafter(value, HUGE_VAL);
    for (; steps < 0; ++steps)
        value = std::nextafter(value, -HUGE_VAL);
    return value;
}

} // namespace

TEST(SegmentCrossing, AnswersAsThePlaneGeometrysTestOnEveryKindOfPair)
{
    std::mt19937_64 random(150);
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    const auto whole = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    constexpr int kPairs = 100000;

    struct Family
    {
        std::string name;
        std::function<Pair()> make;
    };
    const std::vector<Family> families = {
        // Shared ends, touching ends, collinear overlaps, points, flat and upright segments by the thousand.
        {"small whole numbers",
         [&] {
             return Pair{double(whole(0, 4)), double(whole(0, 4)), double(whole(0, 4)), double(whole(0, 4)),
                         double(whole(0, 4)), double(whole(0, 4)), double(whole(0, 4)), double(whole(0, 4))};
         }},
        // An end of the other segment on the fixed one (as rounding puts it), moved by a few units in the last
        // place: where the answer turns.
        {"an end a few units in the last place off the fixed segment",
         [&] {
             const double ox = whole(0, 1) ? -745318.37 : 0.0, oy = ox == 0.0 ? 0.0 : -1043207.81;
             Pair p{ox + uniform(0, 200), oy + uniform(0, 200), ox + uniform(0, 200), oy + uniform(0, 200), 0, 0, 0, 0};
             const double s = uniform(-0.1, 1.1);
             p.x3 = Ulps(p.x1 + s * (p.x2 - p.x1), whole(-3, 3));
             p.y3 = Ulps(p.y1 + s * (p.y2 - p.y1), whole(-3, 3));
             p.x4 = p.x3 + uniform(-30, 30);
             p.y4 = p.y3 + uniform(-30, 30);
             return p;
         }},
        // Nearly parallel segments side by side, at gaps from below the rounding of the coordinates to clear ones.
        {"nearly parallel segments at every gap",
         [&] {
             const double ox = whole(0, 1) ? -745318.37 : 0.0, oy = ox == 0.0 ? 0.0 : -1043207.81;
             Pair p{ox + uniform(0, 200), oy + uniform(0, 200), ox + uniform(0, 200), oy + uniform(0, 200), 0, 0, 0, 0};
             const double gap = std::pow(10.0, uniform(-16, -4)) * (whole(0, 1) ? 1 : -1);
             const double turn = std::pow(10.0, uniform(-16, -6)) * (whole(0, 1) ? 1 : -1);
             const double dx = p.x2 - p.x1, dy = p.y2 - p.y1;
             const double from = uniform(-0.5, 0.5), to = uniform(0.5, 1.5);
             p.x3 = p.x1 + from * dx - gap * dy;
             p.y3 = p.y1 + from * dy + gap * dx;
             p.x4 = p.x1 + to * dx - (gap + turn) * dy;
             p.y4 = p.y1 + to * dy + (gap + turn) * dx;
             return p;
         }},
        // Segments with a rise at the size where the test takes one for flat, just above and just below it.
        {"nearly flat segments",
         [&] {
             const double rise[] = {0.0, 1e-21, 1e-20, 2e-20, 1e-12, 1e-6};
             const double y = uniform(-5, 5);
             const double other = uniform(-5, 5);
             return Pair{uniform(-10, 0),  y,
                         uniform(0, 10),   y + rise[whole(0, 5)] * (whole(0, 1) ? 1 : -1),
                         uniform(-10, 10), other - uniform(-3, 3),
                         uniform(-10, 10), whole(0, 2) ? other + uniform(-3, 3) : other + rise[whole(0, 5)]};
         }},
        // Coordinates of mixed sizes, down to where products leave the range of doubles and up to where the test
        // takes every pair for parallel.
        {"coordinates of mixed sizes",
         [&] {
             const double scale[] = {1e-300, 1e-160, 1e-20, 1e-8, 1, 1, 1e8, 1e16, 1e160};
             const auto any = [&] { return scale[whole(0, 8)] * uniform(-1, 1); };
             return Pair{any(), any(), any(), any(), any(), any(), any(), any()};
         }},
        // Contours and long candidate edges where the national grid puts them.
        {"edges at national grid coordinates",
         [&] {
             const double ox = -745318.37 + uniform(0, 10000), oy = -1043207.81 + uniform(0, 10000);
             const double x3 = ox + uniform(-200, 200), y3 = oy + uniform(-200, 200);
             return Pair{ox, oy, ox + uniform(-200, 200), oy + uniform(-200, 200),
                         x3, y3, x3 + uniform(-30, 30),   y3 + uniform(-30, 30)};
         }},
    };
    for (const Family& family : families)
    {
        SCOPED_TRACE(family.name);
        const int crossing = CompareOn(family.name, kPairs, family.make);
        // A family of only one answer would show nothing about where the answer turns.
        EXPECT_GT(crossing, 0);
        EXPECT_LT(crossing, kPairs);
    }
}
