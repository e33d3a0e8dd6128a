// The layer checks over a stand map's worth of lines and areas, each beside the GEOS way of finding the same.
//
// Approach: TCheck_LIN_Approaching (tolerance 1 m) over the lines of the wobbly grid with near misses (reach
// 0.5 m), beside an STRtree of the lines queried with each line's extent grown by the tolerance and
// GEOSPreparedDistanceWithin_r per candidate pair. Overlay: TCheck_ARE_Overlay over the grid's cells with 100
// copies shifted by a third of a cell injected, beside an STRtree queried with each cell's extent grown by a metre
// and GEOSPreparedIntersects_r of the prepared cell and each candidate's reference point: the question the check
// asks of each neighbour (a full relate of every neighbouring pair, the earlier peer, answered another one at a
// hundred times the price). Node angles: TCheck_LIN_NodeAngles over the grid's lines (meeting at the
// corners) beside GEOSNode_r of the same lines as one multi-line. Each runs on the 100 × 100 grid and the 300 × 300 grid; the larger one is
// measured against the smaller (9 × the data; goal: within 10.5 × the time).
#include "bench/GridCells.h"
#include "bench/PeerRatio.h"
#include "processing/ProcessingPackage.h"
#include "processing/TAreaOverlayCheck.h"
#include "processing/TLineApproachChecks.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 1.0;
constexpr double kReach = 0.5;
constexpr int kOverlaps = 100;
constexpr double kApproachGoal = 2.0;
constexpr double kOverlayGoal = 2.0;
constexpr double kNodeGoal = 1.0;
constexpr double kGrowthGoal = 10.5;

using Ring = std::vector<testsupport::GridPoint>;

/// The grid's cells with copies of some of them.
std::vector<Ring> CellRings(int cells)
{
    std::vector<Ring> rings = bench::CellRings(cells);
    // Copies of cells spread over the grid, moved by a third of a cell: each overlaps its original.
    for (int k = 0; k < kOverlaps; ++k)
    {
        Ring copy = rings[static_cast<std::size_t>(k) * (cells * cells) / kOverlaps];
        for (auto& p : copy)
            p = {p.x + 10.0 / 3, p.y + 10.0 / 3};
        rings.push_back(std::move(copy));
    }
    return rings;
}

/// What a layer holds: the lines with near misses, the lines meeting at the corners, or the cells as areas.
enum class Kind
{
    NearMisses,
    Network,
    Cells,
};

/// A layer and its GEOS twins over the same vertices.
struct Data
{
    Data(int cells, Kind kind)
    {
        Processing_Initialize();
        const bool areas = kind == Kind::Cells;
        points = areas                    ? CellRings(cells)
                 : kind == Kind::Network ? testsupport::WobblyGridLines(cells)
                                          : testsupport::NearMissGridLines(cells, kReach);
        layer = kernel::MakeElement<TGeometryElementCollection>();
        geos = GEOS_init_r();
        for (const Ring& ring : points)
        {
            TPolyElement* shape = areas ? static_cast<TPolyElement*>(kernel::NewElement<TAreaElement>())
                                        : static_cast<TPolyElement*>(kernel::NewElement<TPolyLineElement>());
            for (const auto& p : ring)
                shape->AddXY(p.x, p.y);
            shape->RecalculateRect();
            shape->SetAbsRefX(shape->GetCenterX());
            shape->SetAbsRefY(shape->GetCenterY());
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(shape);
            layer->AddAndUpdateRect(object);
            const auto n = static_cast<unsigned>(ring.size() + (areas ? 1 : 0));
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, n, 2);
            for (unsigned i = 0; i < n; ++i)
                GEOSCoordSeq_setXY_r(geos, sequence, i, ring[i % ring.size()].x, ring[i % ring.size()].y);
            shapes.push_back(areas ? GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, sequence),
                                                              nullptr, 0)
                                   : GEOSGeom_createLineString_r(geos, sequence));
            references.push_back(GEOSGeom_createPointFromXY_r(geos, shape->GetRefX(), shape->GetRefY()));
        }
    }
    ~Data()
    {
        for (GEOSGeometry* shape : shapes)
            GEOSGeom_destroy_r(geos, shape);
        for (GEOSGeometry* point : references)
            GEOSGeom_destroy_r(geos, point);
        GEOS_finish_r(geos);
    }
    std::vector<Ring> points;
    kernel::ElementPtr<TGeometryElementCollection> layer;
    GEOSContextHandle_t geos = nullptr;
    std::vector<GEOSGeometry*> shapes;
    /// The reference point of each shape, as our elements keep it (the middle of its extent).
    std::vector<GEOSGeometry*> references;
};

Data& TheData(int cells, Kind kind)
{
    // Kept to the end of the program and never destroyed: the element kernel's own statics may be gone by then.
    static auto* data = new std::map<std::pair<int, Kind>, std::unique_ptr<Data>>;
    auto& entry = (*data)[{cells, kind}];
    if (!entry)
        entry = std::make_unique<Data>(cells, kind);
    return *entry;
}

std::string Name(const char* what, int cells)
{
    return std::string(what) + " " + std::to_string(cells) + "x" + std::to_string(cells);
}

/// Our times on the small grid, the measure of the large one.
std::map<std::string, double> g_small;

void Record(const char* what, int cells, benchmark::State& state, double ns, double goal)
{
    bench::PeerRatios::Instance().Ours(Name(what, cells), state, ns, goal);
    if (cells == 100)
        g_small[what] = ns;
    else if (g_small.contains(what))
    {
        const std::string growth = std::string(what) + " 300x300 against 100x100";
        bench::PeerRatios::Instance().Ours(growth, ns);
        bench::PeerRatios::Instance().Peer(growth, g_small[what], kGrowthGoal);
    }
}

/**
 * Runs `body` once untimed the first time a case asks in this process, then times it. The 300 × 300 cases take one
 * iteration each, the 100 × 100 ones several: without the warm-up the large case timed a first run (fresh memory
 * for everything the check builds) against the small case's later ones, and the growth measured that difference.
 */
template <class Body> double WarmThenTime(const std::string& name, benchmark::State& state, Body body)
{
    static std::set<std::string> warmed;
    if (warmed.insert(name).second)
        body();
    return bench::NanosecondsPerIteration(state, body);
}

/// Candidate pairs from an STRtree of the shapes, each tested by `test` (the data, the first shape prepared, the
/// index of each shape of the pair).
template <class Test> int GeosPairs(Data& data, double grow, Test test)
{
    GEOSSTRtree* tree = GEOSSTRtree_create_r(data.geos, 10);
    std::vector<std::size_t> indices(data.shapes.size());
    for (std::size_t i = 0; i < data.shapes.size(); ++i)
    {
        indices[i] = i;
        GEOSSTRtree_insert_r(data.geos, tree, data.shapes[i], &indices[i]);
    }
    int found = 0;
    for (std::size_t self = 0; self < data.shapes.size(); ++self)
    {
        GEOSGeometry* shape = data.shapes[self];
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(data.geos, shape);
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        GEOSGeom_getXMin_r(data.geos, shape, &minX);
        GEOSGeom_getYMin_r(data.geos, shape, &minY);
        GEOSGeom_getXMax_r(data.geos, shape, &maxX);
        GEOSGeom_getYMax_r(data.geos, shape, &maxY);
        GEOSGeometry* box = GEOSGeom_createRectangle_r(data.geos, minX - grow, minY - grow, maxX + grow, maxY + grow);
        struct Query
        {
            Data* data;
            const GEOSPreparedGeometry* prepared;
            std::size_t self;
            Test* test;
            int* found;
        } query{&data, prepared, self, &test, &found};
        GEOSSTRtree_query_r(
            data.geos, tree, box,
            [](void* item, void* context) {
                auto* q = static_cast<Query*>(context);
                const std::size_t other = *static_cast<std::size_t*>(item);
                if (other != q->self && (*q->test)(*q->data, q->prepared, q->self, other))
                    ++*q->found;
            },
            &query);
        GEOSGeom_destroy_r(data.geos, box);
        GEOSPreparedGeom_destroy_r(data.geos, prepared);
    }
    GEOSSTRtree_destroy_r(data.geos, tree);
    return found;
}

void BM_Approaching(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    testsupport::ScopedRecordingMainTool mainTool;
    Data& data = TheData(cells, Kind::NearMisses);
    const double ns = WarmThenTime(Name("approach ours", cells), state, [&] {
        auto check = kernel::MakeElement<TCheck_LIN_Approaching>();
        check->SetNoProgress(true);
        check->SetLines(data.layer.get());
        check->SetTolerance(kTolerance);
        check->DoIt();
        mainTool->Clear();
    });
    Record("approach check", cells, state, ns, kApproachGoal);
}

void BM_GeosApproaching(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Data& data = TheData(cells, Kind::NearMisses);
    int found = 0;
    const double ns = WarmThenTime(Name("approach GEOS", cells), state, [&] {
        found = GeosPairs(data, kTolerance,
                          [](Data& lines, const GEOSPreparedGeometry* prepared, std::size_t, std::size_t other) {
                              return GEOSPreparedDistanceWithin_r(lines.geos, prepared, lines.shapes[other],
                                                                  kTolerance) == 1;
                          });
        benchmark::DoNotOptimize(found);
    });
    bench::PeerRatios::Instance().Peer(Name("approach check", cells), state, ns);
}

void BM_Overlay(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    testsupport::ScopedRecordingMainTool mainTool;
    Data& data = TheData(cells, Kind::Cells);
    const double ns = WarmThenTime(Name("overlay ours", cells), state, [&] {
        auto check = kernel::MakeElement<TCheck_ARE_Overlay>();
        check->SetNoProgress(true);
        check->SetAreas(data.layer.get());
        check->DoIt();
        mainTool->Clear();
    });
    Record("overlay check", cells, state, ns, kOverlayGoal);
}

void BM_GeosOverlay(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Data& data = TheData(cells, Kind::Cells);
    int found = 0;
    const double ns = WarmThenTime(Name("overlay GEOS", cells), state, [&] {
        found = GeosPairs(data, 1,
                          [](Data& cells, const GEOSPreparedGeometry* prepared, std::size_t, std::size_t other) {
                              return GEOSPreparedIntersects_r(cells.geos, prepared, cells.references[other]) == 1;
                          });
        benchmark::DoNotOptimize(found);
    });
    // Each copy and its original hold each other's reference point: both ways of every pair, and no other.
    if (found != 2 * kOverlaps)
        state.SkipWithError(("the peer found " + std::to_string(found) + " overlapping pairs, not " +
                             std::to_string(2 * kOverlaps))
                                .c_str());
    bench::PeerRatios::Instance().Peer(Name("overlay check", cells), state, ns);
}

void BM_NodeAngles(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    testsupport::ScopedRecordingMainTool mainTool;
    Data& data = TheData(cells, Kind::Network);
    const double ns = WarmThenTime(Name("node angles ours", cells), state, [&] {
        auto check = kernel::MakeElement<TCheck_LIN_NodeAngles>();
        check->SetNoProgress(true);
        check->SetLines(data.layer.get());
        check->DoIt();
        mainTool->Clear();
    });
    Record("node angle check", cells, state, ns, kNodeGoal);
}

void BM_GeosNode(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Data& data = TheData(cells, Kind::Network);
    std::vector<GEOSGeometry*> copies;
    for (GEOSGeometry* shape : data.shapes)
        copies.push_back(GEOSGeom_clone_r(data.geos, shape));
    GEOSGeometry* network = GEOSGeom_createCollection_r(data.geos, GEOS_MULTILINESTRING, copies.data(),
                                                        static_cast<unsigned>(copies.size()));
    const double ns = WarmThenTime(Name("node angles GEOS", cells), state, [&] {
        GEOSGeometry* noded = GEOSNode_r(data.geos, network);
        benchmark::DoNotOptimize(noded);
        GEOSGeom_destroy_r(data.geos, noded);
    });
    GEOSGeom_destroy_r(data.geos, network);
    bench::PeerRatios::Instance().Peer(Name("node angle check", cells), state, ns);
}

} // namespace

BENCHMARK(BM_Approaching)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosApproaching)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overlay)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosOverlay)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeAngles)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosNode)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
