#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace testsupport {

struct GridPoint
{
    double x;
    double y;
};

/**
 * The lines of a grid of cells × cells square cells of the given side, for line-network tests and benchmarks: each
 * cell side is one line of five vertices whose inner three are displaced by up to a tenth of the side from a fixed
 * seed, so the grid has 2·cells·(cells + 1) lines that meet only at the grid corners. Header-only: it needs no
 * library.
 */
inline std::vector<std::vector<GridPoint>> WobblyGridLines(int cells, double side = 10, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> wobble(-side / 10, side / 10);
    std::vector<std::vector<GridPoint>> lines;
    lines.reserve(static_cast<std::size_t>(2 * cells * (cells + 1)));
    auto edge = [&](double x0, double y0, double x1, double y1) {
        std::vector<GridPoint> points{{x0, y0}};
        for (int k = 1; k <= 3; ++k)
        {
            const double t = k / 4.0;
            points.push_back({x0 + (x1 - x0) * t + wobble(random), y0 + (y1 - y0) * t + wobble(random)});
        }
        points.push_back({x1, y1});
        lines.push_back(std::move(points));
    };
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            edge(i * side, j * side, (i + 1) * side, j * side);
            edge(j * side, i * side, j * side, (i + 1) * side);
        }
    return lines;
}

/**
 * The wobbly grid with near misses for line joining: every line end moved along its end segment by a random
 * distance between a tenth of `reach` and `reach`, back (leaving a gap) or on past the corner, from a fixed seed.
 * A snap distance above 2 · reach closes every corner again.
 */
inline std::vector<std::vector<GridPoint>> NearMissGridLines(int cells, double reach, unsigned seed = 11)
{
    std::vector<std::vector<GridPoint>> lines = WobblyGridLines(cells);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> amount(reach / 10, reach);
    std::bernoulli_distribution past(0.5);
    for (std::vector<GridPoint>& points : lines)
        for (const std::size_t end : {std::size_t{0}, points.size() - 1})
        {
            const GridPoint tip = points[end];
            const GridPoint inner = points[end == 0 ? 1 : end - 1];
            const double move = (past(random) ? 1 : -1) * amount(random) / std::hypot(tip.x - inner.x, tip.y - inner.y);
            points[end] = {tip.x + (tip.x - inner.x) * move, tip.y + (tip.y - inner.y) * move};
        }
    return lines;
}

} // namespace testsupport
