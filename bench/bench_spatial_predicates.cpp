// The meeting predicates of the spatial analysis tool on 100,000 pairs of generated stands (star-shaped rings of 5
// to 60 vertices) and of lines (random walks of 2 to 10 vertices) with stands, beside GEOS's prepared intersects on
// the same pairs; and on a few pairs of stands of 10,000 vertices, where a test of every segment pair would cost
// 10^8 steps. Each stand is paired with one of its near neighbours, so about half the pairs meet. Before anything
// is timed, every pair's answer is checked equal to GEOS's; generated coordinates never touch exactly, so the
// documented differences (shared edges, lines along a border) do not arise, and a mismatch aborts the run. On the
// 100,000 pairs GEOS is given the first geometry of each pair prepared (an index over its edges, built outside the
// timing), as a caller testing one stand against many would keep it; our tool keeps nothing between calls, so on
// the large stands, each pair met once, GEOS prepares the first stand inside the timing too.
#include "PeerRatio.h"

#include "graphics/TCoordinate.h"
#include "testsupport/graphics/GeosSupport.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kPairs = 100000;
constexpr int kPoolSize = 2000;
constexpr int kLargePairs = 8;
constexpr int kLargeVertices = 10000;
constexpr double kGoal = 3.0;

using bench::NanosecondsPerItem;
using bench::PeerRatios;
using Coords = std::vector<TDoubleCoord>;
using graphics::test::Geos;

/// A stand-like ring about the centre, clockwise as the stand maps keep them: vertices at evenly spaced angles
/// shifted by up to a third of a step, at random radii; its first vertex not repeated.
Coords StandRing(std::mt19937& random, TDoubleCoord centre, int vertices, double minRadius, double maxRadius)
{
    const double step = 2 * std::numbers::pi / vertices;
    std::uniform_real_distribution<double> shift(-step / 3, step / 3);
    std::uniform_real_distribution<double> radius(minRadius, maxRadius);
    Coords ring;
    ring.reserve(static_cast<std::size_t>(vertices));
    for (int i = 0; i < vertices; ++i)
    {
        const double angle = -step * i + shift(random);
        const double r = radius(random);
        ring.push_back({centre.X + r * std::cos(angle), centre.Y + r * std::sin(angle)});
    }
    return ring;
}

Coords Walk(std::mt19937& random, TDoubleCoord start, int vertices)
{
    std::uniform_real_distribution<double> step(-150.0, 150.0);
    Coords line{start};
    for (int i = 1; i < vertices; ++i)
        line.push_back({line.back().X + step(random), line.back().Y + step(random)});
    return line;
}

template <class Chain> Chain* NewChain(const Coords& points)
{
    auto* chain = kernel::NewElement<Chain>();
    for (const TDoubleCoord& p : points)
        chain->AddXY(p.X, p.Y);
    chain->RecalculateRect();
    return chain;
}

/// One generated world: stands and lines in our form and in GEOS's, and the pairs to test.
struct World
{
    struct Stand
    {
        kernel::ElementPtr<TAreaElement> area;
        Geos::Geometry geos;
        Geos::Prepared prepared;
    };
    struct Line
    {
        kernel::ElementPtr<TPolyLineElement> line;
        Geos::Geometry geos;
    };

    Geos geos;
    std::vector<Stand> stands;
    std::vector<Line> lines;
    std::vector<std::pair<int, int>> standPairs;
    std::vector<std::pair<int, int>> lineStandPairs; ///< (stand, line)

    void AddStand(const Coords& ring)
    {
        Stand stand;
        stand.area.reset(NewChain<TAreaElement>(ring));
        stand.geos = geos.Polygon(ring);
        stand.prepared = geos.Prepare(stand.geos.get());
        stands.push_back(std::move(stand));
    }
    void AddLine(const Coords& walk)
    {
        Line line;
        line.line.reset(NewChain<TPolyLineElement>(walk));
        line.geos = geos.LineString(walk);
        lines.push_back(std::move(line));
    }
};

/// Indexes of the stands nearest to each stand by centre, the stand itself left out.
std::vector<std::vector<int>> Neighbours(const Coords& centres, int count)
{
    std::vector<std::vector<int>> result(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i)
    {
        std::vector<std::pair<double, int>> byDistance;
        for (std::size_t j = 0; j < centres.size(); ++j)
            if (j != i)
                byDistance.push_back(
                    {std::hypot(centres[i].X - centres[j].X, centres[i].Y - centres[j].Y), static_cast<int>(j)});
        std::partial_sort(byDistance.begin(), byDistance.begin() + count, byDistance.end());
        for (int k = 0; k < count; ++k)
            result[i].push_back(byDistance[static_cast<std::size_t>(k)].second);
    }
    return result;
}

/// Stops the run when our answer and GEOS's differ for any pair.
void CheckAgreement(World& world, const char* what)
{
    auto tool = kernel::MakeElement<TSpatialAnalysisTool>();
    int meetings = 0;
    for (const auto& [a, b] : world.standPairs)
    {
        const bool ours = tool->AreasIntersect(world.stands[a].area.get(), world.stands[b].area.get());
        const bool peer = GEOSPreparedIntersects_r(world.geos.Handle(), world.stands[a].prepared.get(),
                                                   world.stands[b].geos.get()) == 1;
        if (ours != peer)
        {
            std::fprintf(stderr, "%s: stands %d and %d: ours %d, GEOS %d\n", what, a, b, ours, peer);
            std::abort();
        }
        meetings += ours ? 1 : 0;
    }
    for (const auto& [stand, line] : world.lineStandPairs)
    {
        const bool ours = tool->LineAreaIntersect(world.lines[line].line.get(), world.stands[stand].area.get());
        const bool peer = GEOSPreparedIntersects_r(world.geos.Handle(), world.stands[stand].prepared.get(),
                                                   world.lines[line].geos.get()) == 1;
        if (ours != peer)
        {
            std::fprintf(stderr, "%s: stand %d and line %d: ours %d, GEOS %d\n", what, stand, line, ours, peer);
            std::abort();
        }
    }
    std::fprintf(stderr, "%s: %d of %zu stand pairs meet; all answers agree with GEOS\n", what, meetings,
                 world.standPairs.size());
}

/// Stands on a square of side `side`, each paired with one of its eight nearest; lines starting near a stand's
/// centre, each paired with that stand or a neighbour.
std::unique_ptr<World> Generate(int poolSize, int pairs, int minVertices, int maxVertices, double side,
                                double minRadius, double maxRadius)
{
    MapModels_Initialize();
    auto world = std::make_unique<World>();
    std::mt19937 random(129);
    std::uniform_real_distribution<double> coordinate(0.0, side);
    std::uniform_int_distribution<int> vertices(minVertices, maxVertices);
    std::uniform_int_distribution<int> lineVertices(2, 10);
    std::normal_distribution<double> jitter(0.0, 50.0);
    Coords centres;
    for (int i = 0; i < poolSize; ++i)
    {
        const TDoubleCoord centre{-700000.0 - coordinate(random), -1100000.0 - coordinate(random)};
        centres.push_back(centre);
        world->AddStand(StandRing(random, centre, vertices(random), minRadius, maxRadius));
        world->AddLine(Walk(random, {centre.X + jitter(random), centre.Y + jitter(random)}, lineVertices(random)));
    }
    const int nearest = std::min(8, poolSize - 1);
    const std::vector<std::vector<int>> neighbours = Neighbours(centres, nearest);
    std::uniform_int_distribution<int> any(0, poolSize - 1);
    std::uniform_int_distribution<int> near(0, nearest - 1);
    for (int i = 0; i < pairs; ++i)
    {
        const int a = any(random);
        world->standPairs.push_back(
            {a, neighbours[static_cast<std::size_t>(a)][static_cast<std::size_t>(near(random))]});
        const int line = any(random);
        const int stand = near(random) < 2 ? line : neighbours[static_cast<std::size_t>(line)][0];
        world->lineStandPairs.push_back({stand, line});
    }
    return world;
}

World& Stands()
{
    static std::unique_ptr<World> world = [] {
        auto made = Generate(kPoolSize, kPairs, 5, 60, 20000.0, 50, 350);
        CheckAgreement(*made, "stands of 5 to 60 vertices");
        return made;
    }();
    return *world;
}

/// Pairs of nearly round stands side by side on a diagonal, so their extents overlap: every other pair stands
/// apart (the worst case, where no vertex settles the answer) and the others overlap.
World& LargeStands()
{
    static std::unique_ptr<World> world = [] {
        MapModels_Initialize();
        auto made = std::make_unique<World>();
        std::mt19937 random(130);
        for (int k = 0; k < kLargePairs; ++k)
        {
            const TDoubleCoord a{-700000.0 - 3000.0 * k, -1100000.0};
            const double offset = k % 2 ? 400.0 : 500.0;
            made->AddStand(StandRing(random, a, kLargeVertices, 300, 320));
            made->AddStand(StandRing(random, {a.X + offset, a.Y + offset}, kLargeVertices, 300, 320));
            made->standPairs.push_back({2 * k, 2 * k + 1});
        }
        CheckAgreement(*made, "stands of 10,000 vertices");
        return made;
    }();
    return *world;
}

void OursStandPairs(benchmark::State& state, World& world, const std::string& name)
{
    auto tool = kernel::MakeElement<TSpatialAnalysisTool>();
    std::int64_t meetings = 0;
    const auto pairs = static_cast<std::int64_t>(world.standPairs.size());
    const double ns = NanosecondsPerItem(state, pairs, [&] {
        for (const auto& [a, b] : world.standPairs)
            meetings += tool->AreasIntersect(world.stands[a].area.get(), world.stands[b].area.get()) ? 1 : 0;
    });
    benchmark::DoNotOptimize(meetings);
    PeerRatios::Get().Ours(name, state, ns, kGoal);
}

void GeosStandPairs(benchmark::State& state, World& world, const std::string& name)
{
    std::int64_t meetings = 0;
    const auto pairs = static_cast<std::int64_t>(world.standPairs.size());
    const double ns = NanosecondsPerItem(state, pairs, [&] {
        for (const auto& [a, b] : world.standPairs)
            meetings += GEOSPreparedIntersects_r(world.geos.Handle(), world.stands[a].prepared.get(),
                                                 world.stands[b].geos.get()) == 1;
    });
    benchmark::DoNotOptimize(meetings);
    PeerRatios::Get().Peer(name, state, ns);
}

void BM_StandPairs(benchmark::State& state)
{
    OursStandPairs(state, Stands(), "stand pairs/100000");
}
BENCHMARK(BM_StandPairs)->Unit(benchmark::kMillisecond);

void BM_GEOSStandPairs(benchmark::State& state)
{
    GeosStandPairs(state, Stands(), "stand pairs/100000");
}
BENCHMARK(BM_GEOSStandPairs)->Unit(benchmark::kMillisecond);

void BM_LineAndStand(benchmark::State& state)
{
    World& world = Stands();
    auto tool = kernel::MakeElement<TSpatialAnalysisTool>();
    std::int64_t meetings = 0;
    const double ns = NanosecondsPerItem(state, kPairs, [&] {
        for (const auto& [stand, line] : world.lineStandPairs)
            meetings += tool->LineAreaIntersect(world.lines[line].line.get(), world.stands[stand].area.get()) ? 1 : 0;
    });
    benchmark::DoNotOptimize(meetings);
    PeerRatios::Get().Ours("line and stand/100000", state, ns, kGoal);
}
BENCHMARK(BM_LineAndStand)->Unit(benchmark::kMillisecond);

void BM_GEOSLineAndStand(benchmark::State& state)
{
    World& world = Stands();
    std::int64_t meetings = 0;
    const double ns = NanosecondsPerItem(state, kPairs, [&] {
        for (const auto& [stand, line] : world.lineStandPairs)
            meetings += GEOSPreparedIntersects_r(world.geos.Handle(), world.stands[stand].prepared.get(),
                                                 world.lines[line].geos.get()) == 1;
    });
    benchmark::DoNotOptimize(meetings);
    PeerRatios::Get().Peer("line and stand/100000", state, ns);
}
BENCHMARK(BM_GEOSLineAndStand)->Unit(benchmark::kMillisecond);

void BM_LargeStandPairs(benchmark::State& state)
{
    OursStandPairs(state, LargeStands(), "stand pairs of 10000 vertices, prepared per pair");
}
BENCHMARK(BM_LargeStandPairs)->Unit(benchmark::kMillisecond);

// Our tool keeps nothing between calls, so for two stands met once GEOS pays for preparing the first one too.
void BM_GEOSLargeStandPairs(benchmark::State& state)
{
    World& world = LargeStands();
    std::int64_t meetings = 0;
    const auto pairs = static_cast<std::int64_t>(world.standPairs.size());
    const double ns = NanosecondsPerItem(state, pairs, [&] {
        for (const auto& [a, b] : world.standPairs)
        {
            const Geos::Prepared prepared = world.geos.Prepare(world.stands[a].geos.get());
            meetings += GEOSPreparedIntersects_r(world.geos.Handle(), prepared.get(), world.stands[b].geos.get()) == 1;
        }
    });
    benchmark::DoNotOptimize(meetings);
    PeerRatios::Get().Peer("stand pairs of 10000 vertices, prepared per pair", state, ns);
}
BENCHMARK(BM_GEOSLargeStandPairs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
