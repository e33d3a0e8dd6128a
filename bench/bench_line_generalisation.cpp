// The thinning of stand lines before a block export: 100,000 generated stand lines of 200 vertices (a gently
// curving course with small jitter, as digitised stand borders look) thinned from their ends at a tolerance of
// 0.5 m, beside GEOS's GEOSSimplify_r (Douglas-Peucker) at the same tolerance. The two rules differ, so they keep
// different vertices; GEOS is the peer for speed only. The lines are built in batches outside the timing (our
// thinning changes the lines it works on, so each pass needs fresh ones); only the thinning itself is timed, as
// the thread's processor time, and the count of the vertices each side keeps is printed for comparison.
#include "PeerRatio.h"

#include "testsupport/graphics/GeosSupport.h"
#include "mapmodels/LineGeneralisation.h"
#include "space/TPolyElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kVertices = 200;
constexpr int kBatch = 1000;
constexpr double kTolerance = 0.5;
constexpr double kGoal = 3.0;
const std::string kCase = "thinning 100000 stand lines of 200 vertices";

using bench::PeerRatios;
using bench::ThreadNanoseconds;
using Coords = std::vector<TDoubleCoord>;
using graphics::test::Geos;

/// A stand border: steps of about 2 m along a slowly turning heading, each vertex jittered by up to 0.4 m.
Coords StandLine(std::mt19937& random)
{
    std::uniform_real_distribution<double> turn(-0.15, 0.15);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::uniform_real_distribution<double> start(0.0, 10000.0);
    double x = start(random), y = start(random), heading = start(random);
    Coords line;
    line.reserve(kVertices);
    for (int i = 0; i < kVertices; ++i)
    {
        line.push_back({x + jitter(random), y + jitter(random)});
        heading += turn(random);
        x += 2.0 * std::cos(heading);
        y += 2.0 * std::sin(heading);
    }
    return line;
}

/// The same lines for both sides, made once.
const std::vector<Coords>& Lines()
{
    static const std::vector<Coords> lines = [] {
        std::mt19937 random(20261213);
        std::vector<Coords> made;
        made.reserve(kLines);
        for (int i = 0; i < kLines; ++i)
            made.push_back(StandLine(random));
        return made;
    }();
    return lines;
}

struct LineDeleter
{
    void operator()(TPolyLineElement* line) const { kernel::Free(line); }
};

void BM_StepG(benchmark::State& state)
{
    const std::vector<Coords>& lines = Lines();
    std::int64_t kept = 0;
    for (auto _ : state)
    {
        double elapsed = 0;
        kept = 0;
        for (int first = 0; first < kLines; first += kBatch)
        {
            std::vector<std::unique_ptr<TPolyLineElement, LineDeleter>> batch;
            for (int i = first; i < first + kBatch; ++i)
            {
                auto* line = kernel::NewElement<TPolyLineElement>();
                for (const TDoubleCoord& c : lines[static_cast<std::size_t>(i)])
                    line->AddXY(c.X, c.Y);
                batch.emplace_back(line);
            }
            const double start = ThreadNanoseconds();
            for (auto& line : batch)
                mapmodels::GeneraliseFromEnd(*line, kTolerance);
            elapsed += ThreadNanoseconds() - start;
            for (auto& line : batch)
                kept += line->GetCoordsCount();
        }
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Ours(kCase, elapsed);
    }
    PeerRatios::Get().Note("kept ours", "vertices kept by ours: " + std::to_string(kept) + " of " +
                                            std::to_string(std::int64_t{kLines} * kVertices));
}
BENCHMARK(BM_StepG)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GEOSSimplify(benchmark::State& state)
{
    const std::vector<Coords>& lines = Lines();
    Geos geos;
    std::int64_t kept = 0;
    for (auto _ : state)
    {
        double elapsed = 0;
        kept = 0;
        for (int first = 0; first < kLines; first += kBatch)
        {
            std::vector<Geos::Geometry> batch;
            for (int i = first; i < first + kBatch; ++i)
                batch.push_back(geos.LineString(lines[static_cast<std::size_t>(i)]));
            std::vector<Geos::Geometry> simplified;
            simplified.reserve(batch.size());
            const double start = ThreadNanoseconds();
            for (auto& line : batch)
                simplified.push_back(geos.Own(GEOSSimplify_r(geos.Handle(), line.get(), kTolerance)));
            elapsed += ThreadNanoseconds() - start;
            for (auto& line : simplified)
                kept += GEOSGeomGetNumPoints_r(geos.Handle(), line.get());
        }
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Peer(kCase, elapsed, kGoal);
    }
    PeerRatios::Get().Note("kept GEOS", "vertices kept by GEOS: " + std::to_string(kept) + " of " +
                                            std::to_string(std::int64_t{kLines} * kVertices));
}
BENCHMARK(BM_GEOSSimplify)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
