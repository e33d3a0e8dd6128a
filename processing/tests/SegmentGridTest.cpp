// The grid of filed segments must show a question every segment near it, however many segments share a cell and
// whichever way the question runs: a segment left out would let the network accept an edge that crosses it.
#include "processing/SegmentGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using processing::SegmentGrid;

double Cross(const SegmentGrid::Point& a, const SegmentGrid::Point& b, const SegmentGrid::Point& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// Whether the segments cross with every end clearly off the other's line (no rounding question).
bool ClearlyCross(const SegmentGrid::Point& a, const SegmentGrid::Point& b, const SegmentGrid::Point& c,
                  const SegmentGrid::Point& d)
{
    constexpr double kClear = 1e-6;
    const double c1 = Cross(a, b, c), c2 = Cross(a, b, d), c3 = Cross(c, d, a), c4 = Cross(c, d, b);
    return ((c1 > kClear && c2 < -kClear) || (c1 < -kClear && c2 > kClear)) &&
           ((c3 > kClear && c4 < -kClear) || (c3 < -kClear && c4 > kClear));
}

/// The distance from p to the segment a-b.
double Distance(const SegmentGrid::Point& p, const SegmentGrid::Point& a, const SegmentGrid::Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

TEST(SegmentGrid, ShowsAQuestionEverySegmentThatCrossesItOrEndsNearIt)
{
    std::mt19937_64 random(150);
    const auto uniform = [&](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    struct Case
    {
        std::string name;
        double side;    // of the square the vertices lie in
        double typical; // the grid's typical segment length
        int segments;
        double cluster; // vertices within this of the square's centre (the side: none)
        double covered; // the side of the grid's rectangle, about the same centre
    };
    // Crowded cells chain many blocks; segments longer than the cells cross many; segments and questions reach
    // beyond the grid's rectangle into its border cells.
    const Case cases[] = {
        {"spread segments", 1000, 20, 3000, 1000, 1000},
        {"a crowd in a few cells", 1000, 20, 3000, 30, 1000},
        {"segments far longer than the cells", 1000, 2, 1500, 1000, 1000},
        {"one cell for everything", 10, 1000, 400, 10, 10},
        {"segments beyond the grid's rectangle", 1000, 20, 2000, 1000, 400},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<SegmentGrid::Point> places;
        const auto place = [&] {
            const double c = test.side / 2;
            const double r = test.cluster / 2;
            return SegmentGrid::Point{uniform(c - r, c + r), uniform(c - r, c + r)};
        };
        for (int i = 0; i < 2 * test.segments; ++i)
            places.push_back(place());
        // Nearly upright and flat segments, whose walks divide by almost nothing.
        for (int i = 0; i + 1 < static_cast<int>(places.size()); i += 97)
            places[i + 1].x = std::nextafter(places[i].x, HUGE_VAL);
        for (int i = 0; i + 1 < static_cast<int>(places.size()); i += 89)
            places[i + 1].y = places[i].y;
        const double low = (test.side - test.covered) / 2, high = low + test.covered;
        SegmentGrid grid(places, low, low, high, high, static_cast<std::size_t>(test.segments), test.typical);
        std::vector<SegmentGrid::Segment> filed;
        for (int i = 0; i < test.segments; ++i)
        {
            filed.push_back({static_cast<std::uint32_t>(2 * i), static_cast<std::uint32_t>(2 * i + 1)});
            grid.Add(filed.back().a, filed.back().b);
        }
        ASSERT_EQ(grid.Count(), filed.size());

        constexpr double kMargin = 1;
        for (int q = 0; q < 400; ++q)
        {
            const SegmentGrid::Point from = place(),
                                     to = q % 10 == 0 ? SegmentGrid::Point{from.x, from.y + 50} : place();
            std::set<std::pair<std::uint32_t, std::uint32_t>> visited;
            std::vector<std::pair<std::uint32_t, std::uint32_t>> order;
            grid.AnyNear(from.x, from.y, to.x, to.y, kMargin, [&](const SegmentGrid::Segment& s) {
                visited.insert({s.a, s.b});
                order.push_back({s.a, s.b});
                return false;
            });
            for (const SegmentGrid::Segment& s : filed)
            {
                const bool crosses = ClearlyCross(from, to, places[s.a], places[s.b]);
                const bool endsNear =
                    Distance(places[s.a], from, to) < kMargin / 2 || Distance(places[s.b], from, to) < kMargin / 2;
                if (crosses || endsNear)
                {
                    ASSERT_TRUE(visited.contains({s.a, s.b})) << "question " << q << " missed segment " << s.a
                                                              << (crosses ? " crossing it" : " ending near it");
                }
            }
            // The cells found ahead (all, or the first few and then the rest of the walk) give the same visits in
            // the same order.
            for (std::size_t most : {std::size_t{1}, std::size_t{3}, std::numeric_limits<std::size_t>::max()})
            {
                std::vector<std::uint32_t> cells;
                const bool all = grid.CellsAlong(from.x, from.y, to.x, to.y, kMargin, cells, most);
                ASSERT_LE(cells.size(), most);
                std::vector<std::pair<std::uint32_t, std::uint32_t>> again;
                const auto note = [&](const SegmentGrid::Segment& s) {
                    again.push_back({s.a, s.b});
                    return false;
                };
                grid.AnyIn(cells, note);
                if (!all)
                    grid.AnyNearAfter(from.x, from.y, to.x, to.y, kMargin, cells.size(), note);
                ASSERT_EQ(again, order) << "with the first " << most << " cells found ahead";
            }
        }
    }
}
