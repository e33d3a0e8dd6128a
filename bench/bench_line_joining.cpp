// Line joining (TJoinLines) on near-miss grids of 100 × 100 and 300 × 300 cells: the wobbly grid of the node
// benchmark with every line end pulled back or pushed past its corner by up to 0.02, cleaned with a snap
// distance of 0.05. Reports lines per second; the time should grow near-linearly with the number of lines
// (20,200 and 180,600). The peer is GEOS cleaning the same lines by snap-rounding: a union of the lines on a grid
// of the snap distance (GEOSUnaryUnionPrec_r).

#include "bench/GridLayer.h"
#include "bench/PeerRatio.h"
#include "linenet/KorvelPackage.h"
#include "linenet/TJoinLines.h"
#include "linenet/TQTreeTopLin.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <map>
#include <vector>

namespace {

using bench::Case;
using bench::PeerRatios;

constexpr double kReach = 0.02;
constexpr double kSnap = 0.05;
/// What cleaning a layer may cost beside GEOS's snap-rounding of the same lines.
constexpr double kGoal = 1.0;

const std::vector<std::vector<testsupport::GridPoint>>& GridOf(std::int64_t cells)
{
    static std::map<std::int64_t, std::vector<std::vector<testsupport::GridPoint>>> grids;
    auto found = grids.find(cells);
    if (found == grids.end())
        found = grids.emplace(cells, testsupport::NearMissGridLines(static_cast<int>(cells), kReach)).first;
    return found->second;
}

void BM_JoinLines(benchmark::State& state)
{
    Korvel_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    const auto& grid = GridOf(state.range(0));
    const auto lines = static_cast<std::int64_t>(grid.size());
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto layer = bench::GridLayer(grid);
        auto join = kernel::MakeElement<TJoinLines>();
        join->SetInput(layer.get());
        join->SetSnapDistance(kSnap);
        state.ResumeTiming();
        const double start = bench::ThreadSeconds();
        join->DoIt();
        total += bench::ThreadSeconds() - start;
        state.PauseTiming();
        kernel::Free(join->GetOutput());
        join.reset();
        layer.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double perLine = total * 1e9 / static_cast<double>(state.iterations() * lines);
    PeerRatios::Get().Ours(Case("join near-miss grid", state.range(0)), state, perLine, kGoal);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines/s"] = 1e9 / perLine;
}
BENCHMARK(BM_JoinLines)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeosSnapRounding(benchmark::State& state)
{
    const auto& grid = GridOf(state.range(0));
    const auto lines = static_cast<std::int64_t>(grid.size());
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<GEOSGeometry*> parts;
    for (const auto& points : grid)
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(geos, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
        parts.push_back(GEOSGeom_createLineString_r(geos, sequence));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
    std::size_t pieces = 0;
    const double perLine = bench::NanosecondsPerItem(state, lines, [&] {
        GEOSGeometry* cleaned = GEOSUnaryUnionPrec_r(geos, all, kSnap);
        pieces = static_cast<std::size_t>(GEOSGetNumGeometries_r(geos, cleaned));
        GEOSGeom_destroy_r(geos, cleaned);
    });
    PeerRatios::Get().Peer(Case("join near-miss grid", state.range(0)), state, perLine);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["lines/s"] = 1e9 / perLine;
    GEOSGeom_destroy_r(geos, all);
    GEOS_finish_r(geos);
}
BENCHMARK(BM_GeosSnapRounding)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
