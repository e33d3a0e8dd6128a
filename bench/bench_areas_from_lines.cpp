// Areas from lines on the wobbly grids of the node benchmark (100 × 100 and 300 × 300 cells; 20,200 and 180,600
// lines), beside GEOS on the same lines. Ours is the whole chain of the area building: end points read into the
// cell tree, nodes, linking, dangling lines removed, the leaves' line lists freed, then the areas with their label
// points. The peer is GEOSPolygonize_r; a second case adds GEOSPointOnSurface_r for every polygon, the peer of the
// label points.
//
// Before timing, one run is checked: 10,000 or 90,000 bounded areas and one outside area, and every label point
// inside the GEOS polygon whose area equals its area's within 1e-6 m². A failed check aborts. The notes give how
// many faces the step limits made irregular (none on these grids). Goals: the chain no slower than polygonize, and
// half of polygonize with points on surface; the 300 × 300 run within 10 times the 100 × 100 run (9 times the
// lines), printed as a ratio of the two runs.

#include "PeerRatio.h"
#include "linenet/KorvelPackage.h"
#include "linenet/TCreateAreasForQTree.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "testsupport/QTreeElements.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The lines of one grid, ours and GEOS's.
struct Grid
{
    kernel::ElementPtr<TPolyLineString> layer = kernel::MakeElement<TPolyLineString>();
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;

    explicit Grid(int cells)
    {
        for (const auto& points : testsupport::WobblyGridLines(cells))
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                line->AddXY(points[i].x, points[i].y);
                GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
            }
            line->RecalculateRect();
            layer->AddAndUpdateRect(line);
            lines.push_back(GEOSGeom_createLineString_r(handle, sequence));
        }
    }
    ~Grid()
    {
        for (GEOSGeometry* line : lines)
            GEOSGeom_destroy_r(handle, line);
        GEOS_finish_r(handle);
    }
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    /// GEOS's polygons of the lines; the caller destroys them.
    GEOSGeometry* Polygonize() const
    {
        return GEOSPolygonize_r(handle, lines.data(), static_cast<unsigned>(lines.size()));
    }
};

/// One run of the chain: the areas' tree (the caller's), the reader with the cell tree and the nodes, and the
/// faces the step limits refused. Both sides leave the freeing of their results out of the time.
struct ChainResult
{
    kernel::ElementPtr<TRectEntityQTree> areas;
    kernel::ElementPtr<TReadLinesIntoQTree> reader;
    std::int32_t stepLimited = 0;
};

template <class Tool> void RunOn(TElement* cells)
{
    auto tool = kernel::MakeElement<Tool>();
    tool->SetInput(cells);
    tool->DoIt();
}

ChainResult RunChain(TPolyLineString& layer)
{
    ChainResult result;
    result.reader = kernel::MakeElement<TReadLinesIntoQTree>();
    TReadLinesIntoQTree* reader = result.reader.get();
    reader->SetInput(&layer);
    reader->DoIt();
    TElement* cells = reader->GetOutput();
    RunOn<TPutNodesIntoQTree>(cells);
    RunOn<TNodesConector>(cells);
    RunOn<TRemoveSingleLinesInQTree>(cells);
    RunOn<TDeleteDirectRelationsToLinesInQTree>(cells);
    auto maker = kernel::MakeElement<TCreateAreasForQTree>();
    maker->SetInput(cells);
    maker->DoIt();
    result.areas.reset(static_cast<TRectEntityQTree*>(maker->GetOutput()));
    result.stepLimited = maker->GetStepLimitedCount();
    return result;
}

/// The areas of the tree, each once.
std::vector<TPolyLineAreaElement*> AreasIn(TQTree& tree)
{
    return testsupport::ElementsOnce<TPolyLineAreaElement>(tree);
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::abort();
}

/// The checks of one run against GEOS's polygons; a failed check aborts.
void Check(const Grid& grid, const ChainResult& result, int cells)
{
    const std::size_t expected = static_cast<std::size_t>(cells) * static_cast<std::size_t>(cells);
    std::vector<TPolyLineAreaElement*> bounded;
    int outsides = 0;
    for (TPolyLineAreaElement* area : AreasIn(*result.areas))
        if (area->GetIsHole())
            ++outsides;
        else
            bounded.push_back(area);
    if (bounded.size() != expected || outsides != 1)
        Fail(std::to_string(bounded.size()) + " bounded and " + std::to_string(outsides) + " outside areas");

    GEOSGeometry* polygons = grid.Polygonize();
    std::multimap<double, const GEOSGeometry*> byArea;
    for (int i = 0; i < GEOSGetNumGeometries_r(grid.handle, polygons); ++i)
    {
        const GEOSGeometry* polygon = GEOSGetGeometryN_r(grid.handle, polygons, i);
        double area = 0;
        GEOSArea_r(grid.handle, polygon, &area);
        byArea.emplace(area, polygon);
    }
    if (byArea.size() != expected)
        Fail("GEOS made " + std::to_string(byArea.size()) + " polygons");
    for (TPolyLineAreaElement* area : bounded)
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(grid.handle, area->GetRefX(), area->GetRefY());
        bool inside = false;
        for (auto it = byArea.lower_bound(area->GetFixedArea() - 1e-6);
             !inside && it != byArea.end() && it->first <= area->GetFixedArea() + 1e-6; ++it)
            inside = GEOSContains_r(grid.handle, it->second, point) == 1;
        GEOSGeom_destroy_r(grid.handle, point);
        if (!inside)
            Fail("label point outside its polygon at " + std::to_string(area->GetRefX()) + ", " +
                 std::to_string(area->GetRefY()));
    }
    GEOSGeom_destroy_r(grid.handle, polygons);
}

/// The grids, built once per size for all cases, freed by main: freeing a layer of many lines lets the
/// application's message queue run, which must still exist then.
std::map<int, std::unique_ptr<Grid>>& Grids()
{
    static std::map<int, std::unique_ptr<Grid>> grids;
    return grids;
}

Grid& GridOf(int cells)
{
    auto& grid = Grids()[cells];
    if (!grid)
        grid = std::make_unique<Grid>(cells);
    return *grid;
}

void BM_AreaChain(benchmark::State& state)
{
    Korvel_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    {
        ChainResult checked = RunChain(*grid.layer);
        Check(grid, checked, cells);
        bench::PeerRatios::Instance().Note(bench::Case("irregular", cells),
                                           "faces the step limits made irregular on " + std::to_string(cells) + " x " +
                                               std::to_string(cells) + ": " + std::to_string(checked.stepLimited));
        mainTool.Pump();
        mainTool->Clear();
    }
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        ChainResult result = RunChain(*grid.layer);
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        result.areas.reset();
        result.reader.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double perRun = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Ours(bench::Case("areas", cells), state, perRun, 1.0);
    bench::PeerRatios::Instance().Ours(bench::Case("areas+labels", cells), state, perRun, 0.5);
    // The larger grid's run beside the smaller one's.
    constexpr const char* kGrowth = "chain growth, 300 x 300 over 100 x 100";
    if (cells == 300)
        bench::PeerRatios::Instance().Ours(kGrowth, state, perRun, 10.0);
    else if (cells == 100)
        bench::PeerRatios::Instance().Peer(kGrowth, state, perRun);
    bench::PeerRatios::Instance().Note(bench::Case("ms", cells), "chain " + std::to_string(cells) + ": " +
                                                                     std::to_string(perRun / 1e6) + " ms per run");
    state.counters["lines"] = static_cast<double>(grid.lines.size());
}

void BM_GEOSPolygonize(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons = grid.Polygonize();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        GEOSGeom_destroy_r(grid.handle, polygons);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer(bench::Case("areas", cells), state,
                                       total / static_cast<double>(state.iterations()));
}

void BM_GEOSPolygonizeAndPointOnSurface(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    double total = 0;
    std::vector<GEOSGeometry*> points;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons = grid.Polygonize();
        const int count = GEOSGetNumGeometries_r(grid.handle, polygons);
        for (int i = 0; i < count; ++i)
            points.push_back(GEOSPointOnSurface_r(grid.handle, GEOSGetGeometryN_r(grid.handle, polygons, i)));
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        for (GEOSGeometry* point : points)
            GEOSGeom_destroy_r(grid.handle, point);
        points.clear();
        GEOSGeom_destroy_r(grid.handle, polygons);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer(bench::Case("areas+labels", cells), state,
                                       total / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_AreaChain)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GEOSPolygonize)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GEOSPolygonizeAndPointOnSurface)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    Grids().clear();
    return status;
}
