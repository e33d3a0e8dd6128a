// The geometric checks of single objects over a forest unit's worth of stands, and the overlay check over a line
// network.
//
// Stands: the cells of the wobbly grid (317 × 317, some 100,000 stand polygons of 16 vertices, the label point in
// the middle) checked by the angle, length and label-point checks through TCheckAndCreateErrorElements: a first
// run (a fresh technology), a run with nothing changed, and a run after 100 stands were edited. The peer is
// GEOSisValidDetail_r over the same polygons, built before the clock starts: the price of one geometric pass per
// object. The re-run after 100 edits is measured against the first run itself (goal: under 5 % of it).
//
// Overlay: TCheckPolyLineOverlay over the 20,200 lines of the 100 × 100 wobbly grid (a fresh check per pass, the
// lines meet only at the corners), beside GEOSNode_r of the same lines as one multi-line.
#include "bench/GridCells.h"
#include "bench/PeerRatio.h"
#include "processing/ProcessingPackage.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TGeometricChecks.h"
#include "processing/TNeighbourChecks.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kCells = 317; // 100,489 stands
constexpr int kEdited = 100;
constexpr int kGridCells = 100; // 20,200 lines
constexpr double kFirstRunGoal = 1.0;
constexpr double kEditedRunGoal = 0.05;
constexpr double kOverlayGoal = 2.0;

using Ring = std::vector<testsupport::GridPoint>;

using bench::CellRings;

struct Stands
{
    Stands()
    {
        Processing_Initialize();
        rings = CellRings(kCells);
        layer = kernel::MakeElement<TGeometryElementCollection>();
        for (std::size_t k = 0; k < rings.size(); ++k)
        {
            auto* area = kernel::NewElement<TAreaElement>();
            for (const auto& p : rings[k])
                area->AddXY(p.x, p.y);
            area->RecalculateRect();
            area->SetAbsRefX(area->GetCenterX());
            area->SetAbsRefY(area->GetCenterY());
            auto* stand = kernel::NewElement<TGeometryElement>();
            stand->SetGeometry(area);
            layer->AddElement(stand);
            areas.push_back(area);
        }
    }
    std::vector<Ring> rings;
    kernel::ElementPtr<TGeometryElementCollection> layer;
    std::vector<TAreaElement*> areas;
};

// The layers are built on first use and freed before main returns: freeing elements pumps messages, which must
// find the queue and the packages still alive (a static's destructor would run after they are gone).
std::unique_ptr<Stands>& StandsHolder()
{
    static std::unique_ptr<Stands> stands;
    return stands;
}

Stands& TheStands()
{
    if (!StandsHolder())
        StandsHolder() = std::make_unique<Stands>();
    return *StandsHolder();
}

kernel::ElementPtr<TCheckAndCreateErrorElements> NewRun(TEntity& layer)
{
    auto run = kernel::MakeElement<TCheckAndCreateErrorElements>();
    auto* angles = kernel::NewElement<TCheckPolyAngle>();
    angles->SetMinValue(0.5);
    angles->SetMaxValue(std::numbers::pi);
    auto* lengths = kernel::NewElement<TCheckPolyDistance>();
    lengths->SetMinValue(0.5);
    lengths->SetMaxValue(1e9);
    run->AddTool(angles);
    run->AddTool(lengths);
    run->AddTool(kernel::NewElement<TCheckAreaPointInside>());
    run->SetInput(&layer);
    return run;
}

double g_firstRun = 0; // the first run's time, the measure of the run after edits

void BM_FirstRun(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Stands& stands = TheStands();
    double total = 0;
    for (auto _ : state)
    {
        auto run = NewRun(*stands.layer);
        const double start = bench::ThreadNanoseconds();
        run->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        run.reset();
        mainTool->Clear();
        state.ResumeTiming();
    }
    g_firstRun = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stands.areas.size()));
    bench::PeerRatios::Instance().Ours("first run over 100489 stands", state, g_firstRun, kFirstRunGoal);
}

void BM_RunUnchanged(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Stands& stands = TheStands();
    auto run = NewRun(*stands.layer);
    run->DoIt();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        run->DoIt();
        mainTool->Clear();
    });
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stands.areas.size()));
    bench::PeerRatios::Instance().Ours("run with nothing changed", ns);
    bench::PeerRatios::Instance().Peer("run with nothing changed", g_firstRun, 0);
}

void BM_RunAfterEdits(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Stands& stands = TheStands();
    auto run = NewRun(*stands.layer);
    run->DoIt();
    double total = 0;
    int round = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // 100 stands spread over the layer get a vertex moved there and back on alternate rounds.
        const double shift = (round++ % 2 == 0) ? 0.01 : -0.01;
        for (int k = 0; k < kEdited; ++k)
        {
            TAreaElement* area = stands.areas[static_cast<std::size_t>(k) * stands.areas.size() / kEdited];
            area->SetX(3, area->GetX(3) + shift);
        }
        mainTool->Clear();
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        run->DoIt();
        total += bench::ThreadNanoseconds() - start;
    }
    const double ns = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Ours("run after 100 stands edited", ns);
    bench::PeerRatios::Instance().Peer("run after 100 stands edited", g_firstRun, kEditedRunGoal);
}

void BM_GeosIsValid(benchmark::State& state)
{
    Stands& stands = TheStands();
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> polygons;
    for (const Ring& ring : stands.rings)
    {
        const auto n = static_cast<unsigned>(ring.size());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(handle, sequence, i, ring[i % n].x, ring[i % n].y);
        polygons.push_back(GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0));
    }
    int valid = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        valid = 0;
        for (GEOSGeometry* polygon : polygons)
        {
            char* reason = nullptr;
            GEOSGeometry* location = nullptr;
            valid += GEOSisValidDetail_r(handle, polygon, 0, &reason, &location) == 1 ? 1 : 0;
            if (reason)
                GEOSFree_r(handle, reason);
            if (location)
                GEOSGeom_destroy_r(handle, location);
        }
        benchmark::DoNotOptimize(valid);
    });
    if (valid != static_cast<int>(polygons.size()))
        state.SkipWithError("GEOS finds invalid stands");
    for (GEOSGeometry* polygon : polygons)
        GEOSGeom_destroy_r(handle, polygon);
    GEOS_finish_r(handle);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stands.rings.size()));
    bench::PeerRatios::Instance().Peer("first run over 100489 stands", state, ns);
}

// --- Overlay ---

struct GridLines
{
    GridLines()
    {
        Processing_Initialize();
        points = testsupport::WobblyGridLines(kGridCells);
        layer = kernel::MakeElement<TGeometryElementCollection>();
        for (const Ring& line : points)
        {
            auto* geometry = kernel::NewElement<TPolyLineElement>();
            for (const auto& p : line)
                geometry->AddXY(p.x, p.y);
            geometry->RecalculateRect();
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(geometry);
            layer->AddElement(object);
        }
    }
    std::vector<Ring> points;
    kernel::ElementPtr<TGeometryElementCollection> layer;
};

std::unique_ptr<GridLines>& LinesHolder()
{
    static std::unique_ptr<GridLines> lines;
    return lines;
}

GridLines& TheLines()
{
    if (!LinesHolder())
        LinesHolder() = std::make_unique<GridLines>();
    return *LinesHolder();
}

void BM_OverlayCheck(benchmark::State& state)
{
    GridLines& lines = TheLines();
    int failed = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto check = kernel::MakeElement<TCheckPolyLineOverlay>();
        check->SetTolerance(0.01);
        failed = 0;
        for (int i = 0; i < lines.layer->ElementsCount(); ++i)
        {
            check->SetInput(lines.layer->Get(i));
            check->DoIt();
            failed += check->GetError() != 0 ? 1 : 0;
        }
    });
    if (failed != 0)
        state.SkipWithError("the grid's lines overlap nowhere");
    state.SetItemsProcessed(state.iterations() * lines.layer->ElementsCount());
    bench::PeerRatios::Instance().Ours("overlay check over 20200 lines", state, ns, kOverlayGoal);
}

void BM_GeosNode(benchmark::State& state)
{
    GridLines& lines = TheLines();
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> geometries;
    for (const Ring& line : lines.points)
    {
        const auto n = static_cast<unsigned>(line.size());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(handle, sequence, i, line[i].x, line[i].y);
        geometries.push_back(GEOSGeom_createLineString_r(handle, sequence));
    }
    GEOSGeometry* network = GEOSGeom_createCollection_r(handle, GEOS_MULTILINESTRING, geometries.data(),
                                                        static_cast<unsigned>(geometries.size()));
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        GEOSGeometry* noded = GEOSNode_r(handle, network);
        benchmark::DoNotOptimize(noded);
        GEOSGeom_destroy_r(handle, noded);
    });
    GEOSGeom_destroy_r(handle, network);
    GEOS_finish_r(handle);
    bench::PeerRatios::Instance().Peer("overlay check over 20200 lines", state, ns);
}

} // namespace

BENCHMARK(BM_FirstRun)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RunUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_RunAfterEdits)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GeosIsValid)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OverlayCheck)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GeosNode)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    StandsHolder().reset();
    LinesHolder().reset();
    return status;
}
