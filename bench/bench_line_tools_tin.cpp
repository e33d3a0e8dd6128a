// The processing tools over lines, each on the same data as its peer:
// - the triangulated network of contours that gdal_contour drew from a synthetic DEM (about 40,000 vertices, read
//   through our shapefile import), at a search window of 200 m (and of 1000 m on a sixteenth of it), beside GEOS's
//   Delaunay triangulation of the contours' vertices (its constrained triangulation takes polygons only, and
//   contours are lines). The two do different work (greedy shortest edges against an exact triangulation); the
//   network aims at ten times GEOS's time and at n log n growth: four times the vertices within five times the time
//   at 200 m. Both sides and both sizes are timed in interleaved repetitions after an untimed first run. The time
//   per vertex is printed for each window.
// - the thinning tool over a layer of 100,000 stand lines (the walk, the thinning and the extents of the lines),
//   beside GEOS's topology-preserving simplification of the same lines; the vertices each side keeps are printed.
// - the area filter: 100,000 objects (points, lines, small areas) against 1,000 filter areas, beside GEOS's
//   STRtree of the filter areas with prepared intersection tests.
// Times are the thread's processor time of the measured work; inputs are built outside it.
#include "PeerRatio.h"
#include "ScratchFolder.h"

#include "dunel/TDunelElement.h"
#include "testsupport/graphics/GeosSupport.h"
#include "kernel/TWorld.h"
#include "layers/LumaroPackage.h"
#include "layers/TShapeFileImport.h"
#include "processing/LineConversion.h"
#include "processing/ProcessingPackage.h"
#include "processing/SpatialFilters.h"
#include "processing/TriangulatedNetwork.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::PeerRatios;
using bench::ThreadNanoseconds;
using graphics::test::Geos;
using Coords = std::vector<TDoubleCoord>;

// --- Contours from a DEM ---

/// Hills of a synthetic terrain: a sum of Gaussian bumps over a tilted plane.
double Terrain(double x, double y)
{
    static const std::vector<std::array<double, 4>> hills = [] {
        std::mt19937 random(118);
        std::uniform_real_distribution<double> at(0, 10000), height(40, 180), width(400, 1500);
        std::vector<std::array<double, 4>> made;
        for (int i = 0; i < 40; ++i)
            made.push_back({at(random), at(random), height(random), width(random)});
        return made;
    }();
    double z = 300 + 0.01 * x + 0.005 * y;
    for (const auto& [hx, hy, h, w] : hills)
        z += h * std::exp(-((x - hx) * (x - hx) + (y - hy) * (y - hy)) / (w * w));
    return z;
}

/// Writes the DEM of `size` metres square (cells of 20 m) as an ASCII grid, draws its contours every `interval`
/// metres with gdal_contour into a shapefile and answers the shapefile's path.
std::string ContourFile(const std::string& name, double size, double interval)
{
    const auto& folder = bench::ScratchFolder("tin");
    const std::string grid = (folder / (name + ".asc")).string();
    const std::string shape = (folder / (name + ".shp")).string();
    constexpr double kCell = 20;
    const int cells = static_cast<int>(size / kCell);
    {
        std::ofstream out(grid);
        out << "ncols " << cells << "\nnrows " << cells << "\nxllcorner 0\nyllcorner 0\ncellsize " << kCell
            << "\nNODATA_value -9999\n";
        for (int row = cells - 1; row >= 0; --row)
        {
            for (int col = 0; col < cells; ++col)
                out << Terrain((col + 0.5) * kCell, (row + 0.5) * kCell) << ' ';
            out << '\n';
        }
    }
    const std::string command =
        "gdal_contour -q -a ELEV -i " + std::to_string(interval) + " " + grid + " " + shape + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "gdal_contour failed: %s\n", command.c_str());
        std::abort();
    }
    return shape;
}

struct Contours
{
    kernel::ElementPtr<TPolyLineCollection> layer;
    int vertices = 0;
};

/// The sides of the DEMs: the whole terrain (about 40,000 contour vertices), its lower-left quarter and a
/// sixteenth of it (for the wide search window, whose candidate edges grow with its area).
enum class Extent
{
    Sixteenth,
    Quarter,
    Whole
};
constexpr double kSides[] = {2500, 5000, 10000};
const char* const kNames[] = {"sixteenth", "quarter", "whole"};

Contours& ContoursOf(Extent extent)
{
    // Kept to the end of the program, as the world their shapefile elements read from is: freed after the world
    // at exit, they would ask a register that is gone.
    static Contours* const sets = new Contours[3];
    const auto index = static_cast<std::size_t>(extent);
    Contours& set = sets[index];
    if (!set.layer)
    {
        static bool started = [] {
            Processing_Initialize();
            Lumaro_Initialize();
            World = kernel::NewElement<TWorld>();
            return true;
        }();
        (void)started;
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(ContourFile(kNames[index], kSides[index], 20));
        set.layer.reset(import->ReadLines());
        for (int i = 0; i < set.layer->ElementsCount(); ++i)
            if (auto* object = dynamic_cast<TGeometryElement*>(set.layer->Get(i)))
                if (auto* line = dynamic_cast<TPolyElement*>(object->GetGeometry()))
                    set.vertices += line->GetCoordsCount();
    }
    return set;
}

const std::string kTinCase = "triangulated network of contours at 200 m";
const std::string kTinGrowthCase = "triangulated network at 200 m, whole against its quarter";
constexpr double kTinGoal = 10.0;
/// Four times the vertices within five times the time, at the ratio of vertices the two terrains have (3.5, not 4:
/// the quarter's contours are not a quarter of the whole's): the time may grow as the vertices to the power
/// log 5 / log 4.
double GrowthGoal(const Contours& large, const Contours& small)
{
    const double vertices = static_cast<double>(large.vertices) / small.vertices;
    return std::pow(vertices, std::log(5.0) / std::log(4.0));
}

/// One run of the network over the contours at the search window `tolerance`: its processor time in nanoseconds
/// and the edges it made.
struct TinTiming
{
    double nanoseconds = 0;
    int edges = 0;
};

TinTiming TimeTin(Contours& contours, double tolerance)
{
    auto tin = kernel::MakeElement<TCreate_TIN>();
    tin->SetNoProgress(true);
    tin->SetLines(contours.layer.get());
    tin->SetZ_LIN("ELEV");
    tin->SetTolerance(tolerance);
    const double start = ThreadNanoseconds();
    tin->DoIt();
    return {ThreadNanoseconds() - start, tin->GetNRealEdges()};
}

/// The contours' vertices as one GEOS multi-line, for its Delaunay triangulation.
Geos::Geometry GeosVertices(Geos& geos, Contours& contours)
{
    std::vector<GEOSGeometry*> strings;
    for (int i = 0; i < contours.layer->ElementsCount(); ++i)
        if (auto* object = dynamic_cast<TGeometryElement*>(contours.layer->Get(i)))
            if (auto* line = dynamic_cast<TPolyElement*>(object->GetGeometry()))
            {
                Coords points;
                for (int k = 0; k < line->GetCoordsCount(); ++k)
                    points.push_back({line->GetX(k), line->GetY(k)});
                strings.push_back(geos.LineString(points).release());
            }
    return geos.Own(GEOSGeom_createCollection_r(geos.Handle(), GEOS_MULTILINESTRING, strings.data(),
                                                static_cast<unsigned>(strings.size())));
}

void PrintPerVertex(const std::string& label, const Contours& contours, const TinTiming& timing)
{
    PeerRatios::Get().Note(label, label + ": " + std::to_string(contours.vertices) + " vertices, " +
                                      std::to_string(timing.edges) + " edges, " +
                                      std::to_string(timing.nanoseconds / contours.vertices / 1000) +
                                      " µs per vertex");
}

/**
 * Each repetition runs the network over the quarter and over the whole terrain, then GEOS over the whole, one after
 * the other, so that both sides and both sizes meet the same load of the machine and the same state of the heap;
 * the ratio lines take the medians of the repetitions. The first runs of a process are made untimed: the first
 * network over the whole terrain takes 11,000 fresh pages from the system (0.13 s of system time, against 18 pages
 * in each later run, once the allocator keeps the freed blocks) and runs 1.4 to 1.5 times as long as the later
 * ones, the quarter's first run 1.5 to 1.7 times. Timed once each, cold, the network measured that price, not its
 * own work, and more of it the smaller the run.
 */
void BM_TinBesideGeosDelaunay(benchmark::State& state)
{
    Contours& quarter = ContoursOf(Extent::Quarter);
    Contours& whole = ContoursOf(Extent::Whole);
    Geos geos;
    const Geos::Geometry vertices = GeosVertices(geos, whole);
    static bool warmed = false;
    if (!warmed)
    {
        TimeTin(quarter, 200);
        TimeTin(whole, 200);
        geos.Own(GEOSDelaunayTriangulation_r(geos.Handle(), vertices.get(), 0, 1));
        warmed = true;
    }
    for (auto _ : state)
    {
        const TinTiming small = TimeTin(quarter, 200);
        const TinTiming large = TimeTin(whole, 200);
        const double start = ThreadNanoseconds();
        Geos::Geometry triangles = geos.Own(GEOSDelaunayTriangulation_r(geos.Handle(), vertices.get(), 0, 1));
        const double peer = ThreadNanoseconds() - start;
        benchmark::DoNotOptimize(triangles.get());
        state.SetIterationTime(large.nanoseconds / 1e9);
        state.counters["GEOS ms"] = peer / 1e6;
        state.counters["quarter ms"] = small.nanoseconds / 1e6;
        PeerRatios::Get().Ours(kTinCase, large.nanoseconds);
        PeerRatios::Get().Peer(kTinCase, peer, kTinGoal);
        PeerRatios::Get().Ours(kTinGrowthCase, large.nanoseconds);
        PeerRatios::Get().Peer(kTinGrowthCase, small.nanoseconds, GrowthGoal(whole, quarter));
        PrintPerVertex("TIN quarter at 200 m", quarter, small);
        PrintPerVertex("TIN whole at 200 m", whole, large);
    }
    PeerRatios::Get().Note("TIN growth", "TIN growth at 200 m: the whole terrain has " +
                                             std::to_string(static_cast<double>(whole.vertices) / quarter.vertices) +
                                             " times the vertices of its quarter; the goal is the growth that takes "
                                             "five times the time for four times the vertices");
}
// The network's runs take seconds each: one measured run per repetition.
BENCHMARK(BM_TinBesideGeosDelaunay)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The sixteenth at both windows: the time per vertex of each, with no peer.
void TinSixteenth(benchmark::State& state, double tolerance, const std::string& label)
{
    Contours& contours = ContoursOf(Extent::Sixteenth);
    for (auto _ : state)
    {
        const TinTiming timing = TimeTin(contours, tolerance);
        state.SetIterationTime(timing.nanoseconds / 1e9);
        PrintPerVertex(label, contours, timing);
    }
}
void BM_TinSixteenthAt200(benchmark::State& state)
{
    TinSixteenth(state, 200, "TIN sixteenth at 200 m");
}
void BM_TinSixteenthAt1000(benchmark::State& state)
{
    TinSixteenth(state, 1000, "TIN sixteenth at 1000 m");
}
BENCHMARK(BM_TinSixteenthAt200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinSixteenthAt1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Thinning a layer ---

constexpr int kLines = 100000;
constexpr int kLineVertices = 60;
constexpr double kThinning = 0.5;
const std::string kThinCase = "thinning tool over 100000 stand lines of 60 vertices";

/// Stand borders: steps of about 2 m along a slowly turning heading, each vertex jittered by up to 0.4 m.
const std::vector<Coords>& StandLines()
{
    static const std::vector<Coords> lines = [] {
        std::mt19937 random(20261215);
        std::uniform_real_distribution<double> turn(-0.15, 0.15), jitter(-0.4, 0.4), start(0.0, 10000.0);
        std::vector<Coords> made(kLines);
        for (Coords& line : made)
        {
            double x = start(random), y = start(random), heading = start(random);
            for (int i = 0; i < kLineVertices; ++i)
            {
                line.push_back({x + jitter(random), y + jitter(random)});
                heading += turn(random);
                x += 2.0 * std::cos(heading);
                y += 2.0 * std::sin(heading);
            }
        }
        return made;
    }();
    return lines;
}

void BM_GeneralizeLinesTool(benchmark::State& state)
{
    Processing_Initialize();
    std::int64_t kept = 0;
    for (auto _ : state)
    {
        auto layer = kernel::MakeElement<TPolyLineCollection>();
        for (const Coords& points : StandLines())
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const TDoubleCoord& c : points)
                line->AddXY(c.X, c.Y);
            line->RecalculateRect();
            auto* object = kernel::NewElement<TDunelLineElement>();
            object->SetGeometry(line);
            layer->AddElement(object);
        }
        auto tool = kernel::MakeElement<TGeneralizeLines>();
        tool->SetNoProgress(true);
        tool->SetInput(layer.get());
        tool->SetTolerance(kThinning);
        const double start = ThreadNanoseconds();
        tool->DoIt();
        const double elapsed = ThreadNanoseconds() - start;
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Ours(kThinCase, elapsed);
        kept = 0;
        for (int i = 0; i < layer->ElementsCount(); ++i)
            kept += static_cast<TPolyElement*>(static_cast<TGeometryElement*>(layer->Get(i))->GetGeometry())
                        ->GetCoordsCount();
    }
    PeerRatios::Get().Note("thinning kept ours", "vertices kept by the thinning tool: " + std::to_string(kept) +
                                                     " of " + std::to_string(std::int64_t{kLines} * kLineVertices));
}
BENCHMARK(BM_GeneralizeLinesTool)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GeosTopologyPreserveSimplify(benchmark::State& state)
{
    Geos geos;
    std::int64_t kept = 0;
    for (auto _ : state)
    {
        std::vector<Geos::Geometry> lines;
        lines.reserve(kLines);
        for (const Coords& points : StandLines())
            lines.push_back(geos.LineString(points));
        std::vector<Geos::Geometry> simplified;
        simplified.reserve(kLines);
        const double start = ThreadNanoseconds();
        for (const Geos::Geometry& line : lines)
            simplified.push_back(geos.Own(GEOSTopologyPreserveSimplify_r(geos.Handle(), line.get(), kThinning)));
        const double elapsed = ThreadNanoseconds() - start;
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Peer(kThinCase, elapsed, 3.0);
        kept = 0;
        for (const Geos::Geometry& line : simplified)
            kept += GEOSGeomGetNumPoints_r(geos.Handle(), line.get());
    }
    PeerRatios::Get().Note("thinning kept GEOS", "vertices kept by GEOS: " + std::to_string(kept) + " of " +
                                                     std::to_string(std::int64_t{kLines} * kLineVertices));
}
BENCHMARK(BM_GeosTopologyPreserveSimplify)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- The area filter ---

constexpr int kObjects = 100000;
constexpr int kFilterAreas = 1000;
const std::string kFilterCase = "area filter of 100000 objects by 1000 areas";

struct FilterScene
{
    std::vector<Coords> filters;  ///< rings
    std::vector<Coords> objects;  ///< one point, a line of three vertices, or a ring of three
};

const FilterScene& Scene()
{
    static const FilterScene scene = [] {
        std::mt19937 random(117);
        std::uniform_real_distribution<double> at(0, 20000), size(50, 400), small(2, 30);
        FilterScene made;
        for (int i = 0; i < kFilterAreas; ++i)
        {
            const double x = at(random), y = at(random), w = size(random), h = size(random);
            made.filters.push_back({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}});
        }
        for (int i = 0; i < kObjects; ++i)
        {
            const double x = at(random), y = at(random), d = small(random);
            if (i % 3 == 0)
                made.objects.push_back({{x, y}});
            else
                made.objects.push_back({{x, y}, {x + d, y + d / 3}, {x + d / 2, y + d}});
        }
        return made;
    }();
    return scene;
}

template <class Chain> Chain* NewChain(const Coords& points)
{
    auto* chain = kernel::NewElement<Chain>();
    for (const TDoubleCoord& c : points)
        chain->AddXY(c.X, c.Y);
    chain->RecalculateRect();
    return chain;
}

void BM_SelectByAreas(benchmark::State& state)
{
    Processing_Initialize();
    const FilterScene& scene = Scene();
    auto filters = kernel::MakeElement<TGeometryElementCollection>();
    for (const Coords& ring : scene.filters)
    {
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(NewChain<TAreaElement>(ring));
        filters->AddAndUpdateRect(object);
    }
    auto layer = kernel::MakeElement<TGeometryElementCollection>();
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
    {
        const Coords& points = scene.objects[i];
        TGeometry* geometry = nullptr;
        if (points.size() == 1)
        {
            auto* point = kernel::NewElement<TPointElement>();
            point->SetMinX(points[0].X);
            point->SetMinY(points[0].Y);
            geometry = point;
        }
        else if (i % 3 == 1)
            geometry = NewChain<TPolyLineElement>(points);
        else
            geometry = NewChain<TAreaElement>(points);
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(geometry);
        layer->AddAndUpdateRect(object);
    }
    int selected = 0;
    for (auto _ : state)
    {
        auto tool = kernel::MakeElement<TSelectGeometryElementsByAreas>();
        tool->SetNoProgress(true);
        tool->SetInput(layer.get());
        tool->SetAreas(filters.get());
        const double start = ThreadNanoseconds();
        tool->DoIt();
        const double elapsed = ThreadNanoseconds() - start;
        kernel::ElementPtr<TElement> output(tool->GetOutput());
        selected = output ? static_cast<TEntity*>(output.get())->ElementsCount() : 0;
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Ours(kFilterCase, elapsed);
    }
    PeerRatios::Get().Note("filter ours", "objects selected by ours: " + std::to_string(selected));
}
BENCHMARK(BM_SelectByAreas)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GeosStrTreePreparedIntersects(benchmark::State& state)
{
    const FilterScene& scene = Scene();
    Geos geos;
    std::vector<Geos::Geometry> filters;
    for (const Coords& ring : scene.filters)
        filters.push_back(geos.Polygon(ring));
    std::vector<Geos::Geometry> objects;
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
    {
        const Coords& points = scene.objects[i];
        if (points.size() == 1)
            objects.push_back(geos.Point(points[0].X, points[0].Y));
        else if (i % 3 == 1)
            objects.push_back(geos.LineString(points));
        else
            objects.push_back(geos.Polygon(points));
    }
    int selected = 0;
    for (auto _ : state)
    {
        const double start = ThreadNanoseconds();
        // The peer builds its index and prepares its areas inside the timing, as our tool builds its tree.
        GEOSSTRtree* tree = GEOSSTRtree_create_r(geos.Handle(), 10);
        std::vector<Geos::Prepared> prepared;
        prepared.reserve(filters.size());
        for (const Geos::Geometry& filter : filters)
        {
            prepared.push_back(geos.Prepare(filter.get()));
            GEOSSTRtree_insert_r(geos.Handle(), tree, filter.get(), (void*)prepared.back().get());
        }
        struct Query
        {
            GEOSContextHandle_t handle;
            const GEOSGeometry* object;
            bool hit;
        };
        selected = 0;
        for (const Geos::Geometry& object : objects)
        {
            Query query{geos.Handle(), object.get(), false};
            GEOSSTRtree_query_r(
                geos.Handle(), tree, object.get(),
                [](void* item, void* data) {
                    auto* q = static_cast<Query*>(data);
                    if (!q->hit && GEOSPreparedIntersects_r(q->handle, static_cast<const GEOSPreparedGeometry*>(item),
                                                            q->object) == 1)
                        q->hit = true;
                },
                &query);
            selected += query.hit;
        }
        GEOSSTRtree_destroy_r(geos.Handle(), tree);
        const double elapsed = ThreadNanoseconds() - start;
        state.SetIterationTime(elapsed / 1e9);
        PeerRatios::Get().Peer(kFilterCase, elapsed, 1.0);
    }
    PeerRatios::Get().Note("filter GEOS", "objects selected by GEOS: " + std::to_string(selected));
}
BENCHMARK(BM_GeosStrTreePreparedIntersects)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
