#pragma once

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

} // namespace testsupport
