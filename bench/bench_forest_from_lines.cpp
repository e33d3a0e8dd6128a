// The stand map built from lines and label points on the wobbly grids of the area benchmark (100 × 100 and
// 300 × 300 cells, one label point per cell), beside GEOS on the same input. Ours is the forest builder's
// lines-and-points mode: the lines cleaned and walked into areas, holes filed, label points placed, the areas put
// into a quad tree, every label point looked up in it and its stand found or created in the forest model. The
// peer is GEOSPolygonize_r with an STR tree of prepared polygons, asked for the polygon under every point.
//
// The peer above skips two things ours does by design: GEOSPolygonize_r takes the lines as already noded, while
// ours first cleans them (every line compared with its neighbours, ends snapped, crossings cut), and it places no
// label point in a polygon. The "noded stands" case gives the peer the same work: the lines noded by GEOSNode_r
// before polygonizing, and GEOSPointOnSurface_r for every polygon, beside the same look-ups. Its check: the noded
// run gives as many polygons as the plain one.
//
// Before timing, one run is checked: every cell gives a stand whose area equals, within 1e-6 m², the GEOS polygon
// under its label point. A failed check aborts. Goal: no slower than the peer, and the 300 × 300 run within about
// 10 times the 100 × 100 run (9 times the cells).
//
// Watch: the 100 × 100 stand map built and freed under a script's creation watch beside the same without one,
// alternating within each iteration; goal: the watch costs at most 5 %.

#include "PeerRatio.h"
#include "kernel/CreationWatch.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TCreateForestModel.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kSide = 10;

/// A label point as a layer reader makes it: its group and its keys as named values.
class TBenchLabel : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TBenchLabel)
public:
    std::int32_t GetGroup() const override { return 1; }
};

/// The builder with its point layer given instead of read from a model script.
class TBenchForestBuilder : public TCreateForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TBenchForestBuilder)
public:
    void ReadData() override { SetError(0); }
    void LoadData() override { SetError(0); }
    void Work(TRectEntity* work) { AdoptWorkEntity(work); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TBenchLabel, TPropertyGeometryElement);
QUORDA_DEFINE_ELEMENT_CLASS(TBenchForestBuilder, TCreateForestModel);

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::abort();
}

/// One run's input and output: fresh lines (the cleaning changes them in place), the points and the model.
struct OurRun
{
    kernel::ElementPtr<TPolyLineString> lines = kernel::MakeElement<TPolyLineString>();
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TBenchForestBuilder> tool = kernel::MakeElement<TBenchForestBuilder>();

    OurRun(const std::vector<std::vector<testsupport::GridPoint>>& grid, int cells)
    {
        for (const auto& points : grid)
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const testsupport::GridPoint& p : points)
                line->AddXY(p.x, p.y);
            line->RecalculateRect();
            lines->AddAndUpdateRect(line);
        }
        auto* work = kernel::NewElement<TRectEntity>();
        auto* layer = kernel::NewElement<TRectEntity>();
        layer->SetName("PNT");
        work->AddElement(layer);
        auto* labels = kernel::NewElement<TPointCollection>();
        layer->AddElement(labels);
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
            {
                auto* point = kernel::NewElement<TPointElement>();
                point->SetMinX((i + 0.5) * kSide);
                point->SetMinY((j + 0.5) * kSide);
                auto* label = kernel::NewElement<TBenchLabel>();
                label->SetGeometry(point);
                auto* keys = kernel::NewElement<TDynamicProperties>();
                label->SetProperties(keys);
                keys->SetPropertyStringByName("LHC", "1");
                keys->SetPropertyStringByName("LS", "1");
                keys->SetPropertyStringByName("ODD", std::to_string(i + 1));
                keys->SetPropertyStringByName("POR", std::to_string(j + 1));
                labels->AddElement(label);
            }
        tool->Work(work);
        tool->SetForestModel(model.get());
        tool->SetLinesLayer(lines.get());
        tool->SetCreateByLinesAndPoints(true);
        tool->SetPorostGroup(1);
        tool->SetSkupinaGroup(-5);
        tool->SetLHCPropertyName("LHC");
        tool->SetLSPropertyName("LS");
        tool->SetOddeleniPropertyName("ODD");
        tool->SetDilecPropertyName("DIL");
        tool->SetPorostPropertyName("POR");
    }

    void Build() { tool->DoIt(); }
};

/// GEOS's side: the lines once, polygonized per run, with an STR tree of prepared polygons.
struct Peer
{
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    std::vector<GEOSGeometry*> points;

    Peer(const std::vector<std::vector<testsupport::GridPoint>>& grid, int cells)
    {
        for (const auto& line : grid)
        {
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(line.size()), 2);
            for (std::size_t i = 0; i < line.size(); ++i)
                GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), line[i].x, line[i].y);
            lines.push_back(GEOSGeom_createLineString_r(handle, sequence));
        }
        std::vector<GEOSGeometry*> copies;
        copies.reserve(lines.size());
        for (const GEOSGeometry* line : lines)
            copies.push_back(GEOSGeom_clone_r(handle, line));
        network = GEOSGeom_createCollection_r(handle, GEOS_MULTILINESTRING, copies.data(),
                                              static_cast<unsigned>(copies.size()));
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j)
                points.push_back(GEOSGeom_createPointFromXY_r(handle, (i + 0.5) * kSide, (j + 0.5) * kSide));
    }
    ~Peer()
    {
        for (GEOSGeometry* g : lines)
            GEOSGeom_destroy_r(handle, g);
        for (GEOSGeometry* g : points)
            GEOSGeom_destroy_r(handle, g);
        GEOSGeom_destroy_r(handle, network);
        GEOS_finish_r(handle);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// One run: the polygon under every point (null for none), in the points' order; `polygons` is the caller's.
    std::vector<const GEOSGeometry*> Run(GEOSGeometry*& polygons) const
    {
        polygons = GEOSPolygonize_r(handle, lines.data(), static_cast<unsigned>(lines.size()));
        return LookUp(polygons);
    }

    /// The same with the lines noded first and a point on the surface of every polygon (the caller's, with
    /// `polygons`).
    std::vector<const GEOSGeometry*> RunNodedWithLabels(GEOSGeometry*& polygons,
                                                        std::vector<GEOSGeometry*>& labels) const
    {
        GEOSGeometry* noded = GEOSNode_r(handle, network);
        const GEOSGeometry* nodedLines[] = {noded};
        polygons = GEOSPolygonize_r(handle, nodedLines, 1);
        GEOSGeom_destroy_r(handle, noded);
        const int count = GEOSGetNumGeometries_r(handle, polygons);
        for (int k = 0; k < count; ++k)
            labels.push_back(GEOSPointOnSurface_r(handle, GEOSGetGeometryN_r(handle, polygons, k)));
        return LookUp(polygons);
    }

    /// The lines as one multi-line, the input of the noding.
    GEOSGeometry* network = nullptr;

private:
    std::vector<const GEOSGeometry*> LookUp(const GEOSGeometry* polygons) const
    {
        const int count = GEOSGetNumGeometries_r(handle, polygons);
        GEOSSTRtree* tree = GEOSSTRtree_create_r(handle, 10);
        std::vector<const GEOSPreparedGeometry*> prepared(static_cast<std::size_t>(count));
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k)
        {
            const GEOSGeometry* polygon = GEOSGetGeometryN_r(handle, polygons, k);
            prepared[static_cast<std::size_t>(k)] = GEOSPrepare_r(handle, polygon);
            ids[static_cast<std::size_t>(k)] = k;
            GEOSSTRtree_insert_r(handle, tree, polygon, &ids[static_cast<std::size_t>(k)]);
        }
        struct Query
        {
            GEOSContextHandle_t handle;
            const std::vector<const GEOSPreparedGeometry*>* prepared;
            const GEOSGeometry* point;
            int found;
        };
        std::vector<const GEOSGeometry*> answers;
        answers.reserve(points.size());
        for (const GEOSGeometry* point : points)
        {
            Query query{handle, &prepared, point, -1};
            GEOSSTRtree_query_r(
                handle, tree, point,
                [](void* item, void* data) {
                    auto* q = static_cast<Query*>(data);
                    const int id = *static_cast<int*>(item);
                    if (q->found < 0 &&
                        GEOSPreparedContains_r(q->handle, (*q->prepared)[static_cast<std::size_t>(id)], q->point) == 1)
                        q->found = id;
                },
                &query);
            answers.push_back(query.found < 0 ? nullptr : GEOSGetGeometryN_r(handle, polygons, query.found));
        }
        for (const GEOSPreparedGeometry* p : prepared)
            GEOSPreparedGeom_destroy_r(handle, p);
        GEOSSTRtree_destroy_r(handle, tree);
        return answers;
    }
};

/// Every cell's stand against GEOS's polygon under the same label point.
void Check(OurRun& run, const Peer& peer, int cells)
{
    if (run.tool->GetError() != 0)
        Fail("the build ended with an error");
    GEOSGeometry* polygons = nullptr;
    const std::vector<const GEOSGeometry*> answers = peer.Run(polygons);
    Tgis_ForestModel& model = *run.model;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
        {
            model.SetActualLHC(nullptr);
            Tgis_Porost* stand = nullptr;
            if (model.FindLHC(1) && model.FindLS(1) && model.FindOddeleni(i + 1))
                if (model.FindDilec(std::to_string(j + 1)))
                    stand = model.FindPorost(std::to_string(j + 1));
            const auto* area = stand ? dynamic_cast<const TAreaElement*>(stand->GetGeometry()) : nullptr;
            const GEOSGeometry* polygon = answers[static_cast<std::size_t>(i * cells + j)];
            if (!area || !polygon)
                Fail("no stand or no polygon in cell " + std::to_string(i) + ", " + std::to_string(j));
            double geosArea = 0;
            GEOSArea_r(peer.handle, polygon, &geosArea);
            const double ours = std::fabs(const_cast<TAreaElement*>(area)->GetArea());
            if (std::fabs(ours - geosArea) > 1e-6)
                Fail("area " + std::to_string(ours) + " against " + std::to_string(geosArea));
            GEOSGeometry* label = GEOSGeom_createPointFromXY_r(peer.handle, area->GetRefX(), area->GetRefY());
            const bool inside = GEOSContains_r(peer.handle, polygon, label) == 1;
            GEOSGeom_destroy_r(peer.handle, label);
            if (!inside)
                Fail("label point outside its polygon in cell " + std::to_string(i) + ", " + std::to_string(j));
        }
    GEOSGeom_destroy_r(peer.handle, polygons);
}

/// The time per run of each side by grid size, for the growth from the small grid to the large one.
void NoteGrowth(const char* side, int cells, double perRun)
{
    static std::map<std::string, std::map<int, double>> times;
    auto& bySize = times[side];
    bySize[cells] = perRun;
    if (bySize.size() < 2)
        return;
    const double growth = bySize.rbegin()->second / bySize.begin()->second;
    bench::PeerRatios::Instance().Note(std::string("growth ") + side,
                                       std::string("growth ") + side + " " + std::to_string(bySize.begin()->first) +
                                           " -> " + std::to_string(bySize.rbegin()->first) + ": x" +
                                           std::to_string(growth));
}

struct Grid
{
    std::vector<std::vector<testsupport::GridPoint>> lines;
    std::unique_ptr<Peer> peer;
};

Grid& GridOf(int cells)
{
    static std::map<int, Grid> grids;
    Grid& grid = grids[cells];
    if (!grid.peer)
    {
        grid.lines = testsupport::WobblyGridLines(cells, kSide);
        grid.peer = std::make_unique<Peer>(grid.lines, cells);
    }
    return grid;
}

void BM_ForestFromLinesAndPoints(benchmark::State& state)
{
    MapModels_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    {
        OurRun checked(grid.lines, cells);
        checked.Build();
        Check(checked, *grid.peer, cells);
        mainTool.Pump();
        mainTool->Clear();
    }
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto run = std::make_unique<OurRun>(grid.lines, cells);
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        run->Build();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        run.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double perRun = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Ours(bench::Case("stands", cells), state, perRun, 1.0);
    bench::PeerRatios::Instance().Ours(bench::Case("noded stands", cells), state, perRun, 1.0);
    bench::PeerRatios::Instance().Note(bench::Case("ms", cells), "lines and points " + std::to_string(cells) + ": " +
                                                                     std::to_string(perRun / 1e6) + " ms per run");
    NoteGrowth("ours", cells, perRun);
}

/// One stand map built and freed, under a creation watch or not: the processor time in nanoseconds.
double TimedBuild(const Grid& grid, int cells, testsupport::ScopedRecordingMainTool& mainTool, bool watched)
{
    std::optional<kernel::CreationWatch> watch;
    if (watched)
        watch.emplace();
    const double start = bench::ThreadNanoseconds();
    auto run = std::make_unique<OurRun>(grid.lines, cells);
    run->Build();
    run.reset();
    const double end = bench::ThreadNanoseconds();
    mainTool.Pump();
    mainTool->Clear();
    return end - start;
}

void BM_CreationWatchOverStands(benchmark::State& state)
{
    MapModels_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    const int cells = static_cast<int>(state.range(0));
    const Grid& grid = GridOf(cells);
    // Every run is one sample, so the ratio is that of the median runs: a run that meets a heap just emptied by the
    // other side's run moves its own sample, not a sum.
    const std::string name = bench::Case("creation watch over stands", cells);
    bool watchFirst = false;
    for (auto _ : state)
    {
        // Alternating which goes first keeps the caches' and the allocator's warm-up off one side.
        watchFirst = !watchFirst;
        if (watchFirst)
            bench::PeerRatios::Instance().Ours(name, TimedBuild(grid, cells, mainTool, true));
        bench::PeerRatios::Instance().Peer(name, TimedBuild(grid, cells, mainTool, false), 1.05);
        if (!watchFirst)
            bench::PeerRatios::Instance().Ours(name, TimedBuild(grid, cells, mainTool, true));
    }
}

void BM_GEOSPolygonizeAndLookUp(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons = nullptr;
        const auto answers = grid.peer->Run(polygons);
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        benchmark::DoNotOptimize(answers.data());
        GEOSGeom_destroy_r(grid.peer->handle, polygons);
        state.ResumeTiming();
    }
    const double perRun = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Peer(bench::Case("stands", cells), state, perRun);
    bench::PeerRatios::Instance().Note(bench::Case("geos ms", cells), "GEOS " + std::to_string(cells) + ": " +
                                                                          std::to_string(perRun / 1e6) + " ms per run");
    NoteGrowth("GEOS", cells, perRun);
}

void BM_GEOSNodePolygonizeLabelAndLookUp(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Grid& grid = GridOf(cells);
    {
        GEOSGeometry* plain = nullptr;
        GEOSGeometry* noded = nullptr;
        std::vector<GEOSGeometry*> labels;
        grid.peer->Run(plain);
        grid.peer->RunNodedWithLabels(noded, labels);
        const int plainCount = GEOSGetNumGeometries_r(grid.peer->handle, plain);
        const int nodedCount = GEOSGetNumGeometries_r(grid.peer->handle, noded);
        if (plainCount != nodedCount || static_cast<int>(labels.size()) != nodedCount)
            Fail("noding gave " + std::to_string(nodedCount) + " polygons against " + std::to_string(plainCount));
        for (GEOSGeometry* label : labels)
            GEOSGeom_destroy_r(grid.peer->handle, label);
        GEOSGeom_destroy_r(grid.peer->handle, plain);
        GEOSGeom_destroy_r(grid.peer->handle, noded);
    }
    double total = 0;
    std::vector<GEOSGeometry*> labels;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons = nullptr;
        const auto answers = grid.peer->RunNodedWithLabels(polygons, labels);
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        benchmark::DoNotOptimize(answers.data());
        for (GEOSGeometry* label : labels)
            GEOSGeom_destroy_r(grid.peer->handle, label);
        labels.clear();
        GEOSGeom_destroy_r(grid.peer->handle, polygons);
        state.ResumeTiming();
    }
    const double perRun = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Peer(bench::Case("noded stands", cells), state, perRun);
    bench::PeerRatios::Instance().Note(bench::Case("geos noded ms", cells),
                                       "GEOS noded with labels " + std::to_string(cells) + ": " +
                                           std::to_string(perRun / 1e6) + " ms per run");
}

} // namespace

BENCHMARK(BM_ForestFromLinesAndPoints)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CreationWatchOverStands)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(4);
BENCHMARK(BM_GEOSPolygonizeAndLookUp)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GEOSNodePolygonizeLabelAndLookUp)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
