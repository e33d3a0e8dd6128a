#include "linenet/NodeIndex.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TNode* Tag(int i)
{
    // Adding one keeps Tag(0) from being null, which Find answers when nothing matches.
    return reinterpret_cast<TNode*>(static_cast<std::uintptr_t>(16 * (i + 1)));
}

} // namespace

TEST(NodeIndex, MatchesAgreeWithAScanOfEveryNodeAroundCellBorders)
{
    // Points on and around the grid's cell borders (multiples of 0.0002) and middles, compared with the plain
    // rule: the first node strictly within the tolerance on both axes.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> step(-12, 12);
    const double offsets[] = {0, 0.00001, 0.0000999, 0.0001, 0.0001001, 0.0002, -0.0001, -0.0000999};
    linenet::NodeIndex index;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 300; ++i)
    {
        const double x = 1000.0002 + step(random) * 0.00005;
        const double y = -50 + step(random) * 0.00005;
        // Adding only unmatched points keeps every pair at least the tolerance apart on one axis,
        // and each tag number equals its place in points.
        if (!index.Find(x, y))
        {
            index.Add(Tag(static_cast<int>(points.size())), x, y);
            points.emplace_back(x, y);
        }
    }
    for (const auto& [px, py] : points)
        for (double dx : offsets)
            for (double dy : offsets)
            {
                const double x = px + dx, y = py + dy;
                TNode* expected = nullptr;
                // Stops at the first match, so where several nodes are in reach the index must
                // answer the one added earliest.
                for (std::size_t i = 0; i < points.size() && !expected; ++i)
                    if (std::fabs(points[i].first - x) < 1e-4 && std::fabs(points[i].second - y) < 1e-4)
                        expected = Tag(static_cast<int>(i));
                EXPECT_EQ(index.Find(x, y), expected) << x << ", " << y;
            }
}

TEST(NodeIndex, ExactToleranceApartIsAnotherNodeAndFarValuesStillMatch)
{
    linenet::NodeIndex index;
    index.Add(Tag(0), 0, 0);
    EXPECT_EQ(index.Find(0.0001, 0), nullptr);
    EXPECT_EQ(index.Find(0.00009, -0.00009), Tag(0));
    // Coordinates this large do not fit an integer cell number, yet the same position must still
    // be found.
    index.Add(Tag(1), 1e300, -1e300);
    EXPECT_EQ(index.Find(1e300, -1e300), Tag(1));
    index.Clear();
    EXPECT_EQ(index.Find(0, 0), nullptr);
}
