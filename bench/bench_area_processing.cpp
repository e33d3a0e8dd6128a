// The area layer tools on wobbly grids, beside GEOS on the same data:
// - reconstruction of the area layers of the 100 × 100 and 300 × 300 grids (10,000 and 90,000 areas; one object
//   per cell with a plain square and its label point at the cell's centre) from their Dunel lines, beside
//   GEOSPolygonize_r of the lines and an STRtree point-in-polygon lookup per old object;
// - the overlay of the 100 × 100 grid with a copy shifted by a third of a cell and turned by 10°, beside an STRtree
//   of one layer's polygons with GEOSIntersection_r per candidate pair;
// - duplicate areas among 100,000 squares of which 1 % are duplicated, beside an STRtree of the squares with
//   GEOSPreparedContains_r of the label points.
//
// Before timing, one run of each is checked (every object rebuilt, the overlay's shared ground against GEOS, the
// duplicates gone); a failed check aborts. Goals: reconstruction and overlay no slower than GEOS (ratio ≤ 1), and the
// 300 × 300 reconstruction within 11 times the 100 × 100 one (9 times the input), printed as a ratio of the two.

#include "PeerRatio.h"
#include "dunel/TDunelElement.h"
#include "mapmodels/AreasFromLines.h"
#include "processing/AreaLayerConstruction.h"
#include "processing/AreaOverlay.h"
#include "processing/DuplicateRemoval.h"
#include "processing/ProcessingPackage.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Layer = kernel::ElementPtr<TGeometryElementCollection>;

// Ends the process at once through abort, without unwinding, so a wrong result never reaches the
// printed ratios.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    std::abort();
}

/// The wobbly grid's lines moved by (dx, dy) after a turn by `angle` about the origin.
std::vector<std::vector<testsupport::GridPoint>> GridLines(int cells, double dx = 0, double dy = 0, double angle = 0)
{
    // The turn comes before the shift, so dx and dy are not turned themselves. With the default
    // arguments c is 1 and s is 0, and the points keep their places.
    std::vector<std::vector<testsupport::GridPoint>> lines = testsupport::WobblyGridLines(cells);
    const double c = std::cos(angle), s = std::sin(angle);
    // The braces build the whole new point before it is assigned, so the y formula still reads the
    // old p.x. Assigning x and y in two statements would turn y with an x already changed.
    for (auto& line : lines)
        for (auto& p : line)
            p = {p.x * c - p.y * s + dx, p.x * s + p.y * c + dy};
    return lines;
}

// Wraps each polyline in a line object of its own, because the tools take layers of objects that
// carry geometry, not bare polylines. LineLayer feeds both the reconstruction and AreaMap.
Layer LineLayer(const std::vector<std::vector<testsupport::GridPoint>>& lines)
{
    Layer layer = kernel::MakeElement<TGeometryElementCollection>();
    for (const auto& points : lines)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& p : points)
            line->AddXY(p.x, p.y);
        // The rectangle is worked out once all points are in and before the object joins the
        // layer, whose own rectangle is updated on adding.
        line->RecalculateRect();
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(line);
        layer->AddAndUpdateRect(object);
    }
    return layer;
}

// Lists the four corners without repeating the first one, starting at the lower left and going up
// first. The reference point is set to the centre: Square(20, 30, 10) gets (25, 35). GeosPolygon
// relies on the open ring and closes it itself.
TAreaElement* Square(double x, double y, double side)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(x, y);
    area->AddXY(x, y + side);
    area->AddXY(x + side, y + side);
    area->AddXY(x + side, y);
    area->RecalculateRect();
    area->SetAbsRefX(x + side / 2);
    area->SetAbsRefY(y + side / 2);
    return area;
}

// The cast down to TRectEntity is unchecked, so the layer passed in must really be one; the
// callers here pass a TGeometryElementCollection.
void AddObject(TEntity& layer, TGeometry* geometry)
{
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetGeometry(geometry);
    static_cast<TRectEntity&>(layer).AddAndUpdateRect(object);
}

/// One object per grid cell with a plain square.
Layer CellLayer(int cells, double side = 10)
{
    // Cell (i, j) becomes object i * cells + j with its lower left corner at (i * side, j * side).
    // The default side of 10 has to agree with the label points that BM_GEOSPolygonizeAndLookup
    // computes for itself.
    Layer layer = kernel::MakeElement<TGeometryElementCollection>();
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            AddObject(*layer, Square(i * side, j * side, side));
    return layer;
}

// The line string takes over the coordinate sequence, so only the returned geometry has to be
// destroyed, with the same context handle.
GEOSGeometry* GeosLine(GEOSContextHandle_t handle, const std::vector<testsupport::GridPoint>& points)
{
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
    for (std::size_t i = 0; i < points.size(); ++i)
        GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
    return GEOSGeom_createLineString_r(handle, sequence);
}

// GEOS wants a closed ring, while the area stores each corner once. One extra point is written and
// the index wraps with i % count: four corners give the points 0, 1, 2, 3, 0. The area must have
// corners, since count is the divisor. The polygon takes over the ring and the ring its sequence;
// no holes are passed.
GEOSGeometry* GeosPolygon(GEOSContextHandle_t handle, const TPolyElement& area)
{
    const int count = area.GetCoordsCount();
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(count + 1), 2);
    for (int i = 0; i <= count; ++i)
        GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), area.GetX(i % count), area.GetY(i % count));
    return GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
}

/// GEOS's side of the data: a context and the geometries it made, destroyed with it.
struct GeosData
{
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> owned;

    ~GeosData()
    {
        // Each geometry needs the context for its destruction, so the context is finished last.
        for (GEOSGeometry* geometry : owned)
            GEOSGeom_destroy_r(handle, geometry);
        GEOS_finish_r(handle);
    }
};

/// A tree of the polygons' envelopes; the caller destroys it.
GEOSSTRtree* TreeOf(GEOSContextHandle_t handle, const std::vector<GEOSGeometry*>& polygons)
{
    // Each polygon is both the envelope and the item, so a query callback gets the geometry itself
    // back. The tree does not own its items: they must outlive its use and be freed separately.
    // GEOS packs the tree on the first query, so that part of the cost falls into the callers'
    // query loops, and nothing may be inserted after it.
    GEOSSTRtree* tree = GEOSSTRtree_create_r(handle, 10);
    for (GEOSGeometry* polygon : polygons)
        GEOSSTRtree_insert_r(handle, tree, polygon, polygon);
    return tree;
}

// Compares our tool with itself: the 300 run is entered as ours and the 100 run as its peer under
// one key. Nine times the input at a steady cost per cell would give a ratio of 9, so the limit of
// 11 leaves some room. Other sizes enter nothing.
void AddReconstructionGrowth(benchmark::State& state, int cells, double perRun)
{
    constexpr const char* kGrowth = "reconstruction growth, 300 x 300 over 100 x 100";
    if (cells == 300)
        bench::PeerRatios::Instance().Ours(kGrowth, state, perRun, 11.0);
    else if (cells == 100)
        bench::PeerRatios::Instance().Peer(kGrowth, state, perRun);
}

// --- Reconstruction ---

void BM_Reconstruction(benchmark::State& state)
{
    Processing_Initialize();
    // Declared ahead of the layers, so it is destroyed after them: freeing a layer of many lines
    // can let the message queue run, which must still exist then.
    testsupport::ScopedRecordingMainTool mainTool;
    const int cells = static_cast<int>(state.range(0));
    const auto lines = GridLines(cells);
    double total = 0;
    bool checked = false;
    for (auto _ : state)
    {
        // The tool rebuilds the objects of the area layer in place, so every run needs fresh
        // layers; reusing them would time a layer that is already rebuilt. Making them stays out
        // of the benchmark's time.
        state.PauseTiming();
        Layer lineLayer = LineLayer(lines);
        Layer areas = CellLayer(cells);
        auto tool = kernel::MakeElement<TAreaLayerReconstruction>();
        tool->SetNoProgress(true);
        tool->SetLines(lineLayer.get());
        tool->SetAreas(areas.get());
        state.ResumeTiming();
        // This clock encloses DoIt alone, and only its sum goes into the ratios. The benchmark's
        // own time is kept apart from it.
        const double start = bench::ThreadNanoseconds();
        tool->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        // The check follows the first run with the clock already stopped. Later runs have the same
        // input, so it is not repeated.
        if (!checked)
        {
            for (int i = 0; i < areas->ElementsCount(); ++i)
            {
                // The dynamic cast gives null when an object has no geometry or one of another
                // type, and that counts as not rebuilt, just like a fixed area index other than 1.
                auto* area = dynamic_cast<TAreaElement*>(static_cast<TGeometryElement*>(areas->Get(i))->GetGeometry());
                if (!area || area->GetFixedAreaIndex() != 1)
                    Fail("object " + std::to_string(i) + " was not rebuilt");
            }
            checked = true;
        }
        // The tool was handed bare pointers to both layers, so it goes before them. Pumping and
        // clearing afterwards keeps messages of this run from piling up into the next one.
        tool.reset();
        areas.reset();
        lineLayer.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double perRun = total / static_cast<double>(state.iterations());
    // The key must be the one BM_GEOSPolygonizeAndLookup uses for the same number of cells, or the
    // two means are not paired.
    bench::PeerRatios::Instance().Ours(bench::Case("reconstruction", cells), state, perRun, 1.0);
    AddReconstructionGrowth(state, cells, perRun);
}

// Does the same job with GEOS in three timed steps: polygonize the lines, put the polygons into a
// tree, and look up the polygon around each label point. The lines and label points are made once,
// outside the time, because GEOS leaves them unchanged.
void BM_GEOSPolygonizeAndLookup(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    GeosData data;
    for (const auto& line : GridLines(cells))
        data.owned.push_back(GeosLine(data.handle, line));
    std::vector<GEOSGeometry*> labels;
    // These are the centres of the squares from CellLayer: cell (2, 3) gives (25, 35).
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            labels.push_back(GEOSGeom_createPointFromXY_r(data.handle, i * 10 + 5, j * 10 + 5));
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons =
            GEOSPolygonize_r(data.handle, data.owned.data(), static_cast<unsigned>(data.owned.size()));
        // The parts are borrowed from the collection and are freed with it, so they must not be
        // destroyed one by one. The const_cast only serves the parameter type of TreeOf.
        std::vector<GEOSGeometry*> parts;
        for (int i = 0; i < GEOSGetNumGeometries_r(data.handle, polygons); ++i)
            parts.push_back(const_cast<GEOSGeometry*>(GEOSGetGeometryN_r(data.handle, polygons, i)));
        GEOSSTRtree* tree = TreeOf(data.handle, parts);
        int found = 0;
        for (GEOSGeometry* label : labels)
        {
            // The GEOS callback is a plain function pointer, so the lambda cannot capture
            // anything; what it needs travels through the user pointer. The struct lives on the
            // stack, which suffices because the query calls back before it returns.
            struct Query
            {
                GEOSContextHandle_t handle;
                const GEOSGeometry* point;
                int* found;
            } query{data.handle, label, &found};
            GEOSSTRtree_query_r(
                data.handle, tree, label,
                [](void* item, void* user) {
                    auto* q = static_cast<Query*>(user);
                    // The tree compares envelopes only, and those of wobbly neighbours can
                    // overlap, so the exact test decides. Comparing with 1 matters: GEOS reports
                    // an exception as 2, which would otherwise count as true.
                    if (GEOSContains_r(q->handle, static_cast<GEOSGeometry*>(item), q->point) == 1)
                        ++*q->found;
                },
                &query);
        }
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        // One polygon per label point is expected, 10,000 hits for 100 cells. A point found in no
        // polygon or in two changes the sum.
        if (found != cells * cells)
            Fail("GEOS found " + std::to_string(found) + " label points");
        GEOSSTRtree_destroy_r(data.handle, tree);
        GEOSGeom_destroy_r(data.handle, polygons);
        state.ResumeTiming();
    }
    // The label points were not put into data.owned, so they are freed here, while the context
    // still exists.
    for (GEOSGeometry* label : labels)
        GEOSGeom_destroy_r(data.handle, label);
    const double perRun = total / static_cast<double>(state.iterations());
    bench::PeerRatios::Instance().Peer(bench::Case("reconstruction", cells), state, perRun);
}

// --- Overlay ---

/// An area layer built from its lines: one object per area (the areas share the lines).
struct AreaMap
{
    // The order of the members matters: they are destroyed in reverse, so the built list and the
    // area objects go before the lines that the areas share.
    Layer lines;
    Layer areas = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TElement> built;

    explicit AreaMap(const std::vector<std::vector<testsupport::GridPoint>>& gridLines) : lines(LineLayer(gridLines))
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetNoProgress(true);
        builder->SetInput(lines.get());
        builder->DoIt();
        // Takes over the builder's output, so that the list outlives the builder, which is gone at
        // the end of this constructor.
        built.reset(builder->GetOutput());
        auto* list = static_cast<TEntity*>(built.get());
        for (int i = 0; i < list->ElementsCount(); ++i)
            AddObject(*areas, static_cast<TGeometry*>(list->Get(i)));
    }
};

constexpr int kOverlayCells = 100;

// The grid's cells measure 10, so 10 / 3 is a third of a cell, and the angle is given in radians.
// The point (1000, 0) is first turned to about (984.8, 173.6) and then shifted to about (988.1,
// 177.0). Lines that cross at a slant make the overlay cut cells instead of matching equal edges.
std::vector<std::vector<testsupport::GridPoint>> TurnedLines()
{
    return GridLines(kOverlayCells, 10.0 / 3, 10.0 / 3, 10 * std::numbers::pi / 180);
}

// Both maps are built once and serve all runs; only the tool is new each time. Creating and
// setting it up lies outside `total`, which covers DoIt alone.
void BM_Overlay(benchmark::State& state)
{
    Processing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    AreaMap first(GridLines(kOverlayCells));
    AreaMap second(TurnedLines());
    double total = 0;
    for (auto _ : state)
    {
        auto tool = kernel::MakeElement<TCreateOverlayAreas>();
        tool->SetNoProgress(true);
        tool->SetA1_Areas(first.areas.get());
        tool->SetA1_Lines(first.lines.get());
        tool->SetA2_Areas(second.areas.get());
        tool->SetA2_Lines(second.lines.get());
        const double start = bench::ThreadNanoseconds();
        tool->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        auto* overlay = dynamic_cast<TEntity*>(tool->GetOutput());
        // This is only a lower bound: the turned grid cuts cells into several pieces, so a
        // complete overlay has well over 10,000 elements. Output of another type gives null and
        // fails as well.
        if (!overlay || overlay->ElementsCount() < kOverlayCells * kOverlayCells)
            Fail("the overlay made too few elements");
        tool.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    // The text is the key that pairs this mean with the one from BM_GEOSIntersections, so both
    // must change together.
    bench::PeerRatios::Instance().Ours("overlay 100 x 100", state, total / static_cast<double>(state.iterations()),
                                       1.0);
}

// The polygons come from our own area builder, so both sides of the comparison overlay the same
// areas; this is why the package and the main tool are needed here too. Only building the tree and
// intersecting are timed, not the conversion to GEOS.
void BM_GEOSIntersections(benchmark::State& state)
{
    Processing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    AreaMap first(GridLines(kOverlayCells));
    AreaMap second(TurnedLines());
    GeosData data;
    std::vector<GEOSGeometry*> polygons1, polygons2;
    for (int i = 0; i < first.areas->ElementsCount(); ++i)
        polygons1.push_back(GeosPolygon(
            data.handle, *static_cast<TPolyElement*>(static_cast<TGeometryElement*>(first.areas->Get(i))->GetGeometry())));
    for (int i = 0; i < second.areas->ElementsCount(); ++i)
        polygons2.push_back(GeosPolygon(
            data.handle, *static_cast<TPolyElement*>(static_cast<TGeometryElement*>(second.areas->Get(i))->GetGeometry())));
    // From here on `data` owns the polygons, and the two vectors merely refer to them. `data` is
    // declared after the maps and so is destroyed before them.
    data.owned.insert(data.owned.end(), polygons1.begin(), polygons1.end());
    data.owned.insert(data.owned.end(), polygons2.begin(), polygons2.end());
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSSTRtree* tree = TreeOf(data.handle, polygons2);
        // The pieces are collected rather than destroyed at once, so that freeing them can wait
        // until the clock has stopped.
        std::vector<GEOSGeometry*> pieces;
        for (GEOSGeometry* polygon : polygons1)
        {
            struct Query
            {
                GEOSContextHandle_t handle;
                GEOSGeometry* polygon;
                std::vector<GEOSGeometry*>* pieces;
            } query{data.handle, polygon, &pieces};
            GEOSSTRtree_query_r(
                data.handle, tree, polygon,
                [](void* item, void* user) {
                    auto* q = static_cast<Query*>(user);
                    // Every pair whose envelopes meet is intersected, also when the polygons
                    // themselves turn out to be disjoint; the result is then an empty geometry
                    // that still has to be destroyed.
                    q->pieces->push_back(GEOSIntersection_r(q->handle, q->polygon, static_cast<GEOSGeometry*>(item)));
                },
                &query);
        }
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        for (GEOSGeometry* piece : pieces)
            GEOSGeom_destroy_r(data.handle, piece);
        GEOSSTRtree_destroy_r(data.handle, tree);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer("overlay 100 x 100", state, total / static_cast<double>(state.iterations()));
}

// --- Duplicate areas ---

constexpr int kDuplicateSide = 316; // 99,856 squares
// The indices 0, 100, up to 99,800 are doubled. That makes 999 extra squares and a layer of
// 100,855 objects.
constexpr int kDuplicateEvery = 100;

/// The squares of the grid, every hundredth twice.
Layer DuplicateLayer()
{
    Layer layer = kernel::MakeElement<TGeometryElementCollection>();
    for (int i = 0; i < kDuplicateSide * kDuplicateSide; ++i)
    {
        // Squares run along a row first: i = 400 is column 84 of row 1, at (840, 10). A side of 9
        // on a spacing of 10 leaves a gap of 1, so neighbours never touch. The duplicate is
        // smaller but has the same centre: 840 + 4.5 and 840.5 + 4 both give 844.5. Each square of
        // a pair therefore contains the other's label point.
        const double x = (i % kDuplicateSide) * 10.0, y = (i / kDuplicateSide) * 10.0;
        AddObject(*layer, Square(x, y, 9));
        if (i % kDuplicateEvery == 0)
            AddObject(*layer, Square(x + 0.5, y + 0.5, 8));
    }
    return layer;
}

// The tool removes objects from the layer it is given, so the layer is built anew for each run
// while the benchmark's time is paused.
void BM_DuplicateAreas(benchmark::State& state)
{
    Processing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Layer layer = DuplicateLayer();
        auto tool = kernel::MakeElement<TFreeDuplicateGeometryAreas>();
        tool->SetNoProgress(true);
        // Keeps the run from waiting for an answer that nobody gives in a benchmark.
        tool->SetWithoutPrompt(true);
        tool->SetInput(layer.get());
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        tool->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        // Exactly the 999 extra squares must go, from 100,855 down to 99,856. The count does not
        // show which square of a pair was kept.
        if (layer->ElementsCount() != kDuplicateSide * kDuplicateSide)
            Fail(std::to_string(layer->ElementsCount()) + " squares left");
        tool.reset();
        layer.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Ours("duplicate areas", state, total / static_cast<double>(state.iterations()),
                                       1.0);
}

// Finds the duplicates without removing them, so one unchanged layer serves all runs. Each square
// queries the tree with its envelope and tests the label points found there for real containment.
void BM_GEOSPreparedContains(benchmark::State& state)
{
    Processing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    Layer layer = DuplicateLayer();
    GeosData data;
    std::vector<GEOSGeometry*> polygons, labels;
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* area = static_cast<TAreaElement*>(static_cast<TGeometryElement*>(layer->Get(i))->GetGeometry());
        polygons.push_back(GeosPolygon(data.handle, *area));
        labels.push_back(GEOSGeom_createPointFromXY_r(data.handle, area->GetRefX(), area->GetRefY()));
    }
    data.owned.insert(data.owned.end(), polygons.begin(), polygons.end());
    data.owned.insert(data.owned.end(), labels.begin(), labels.end());
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        // The tree holds the label points here, not the squares, so the items handed to the
        // callback are points.
        GEOSSTRtree* tree = TreeOf(data.handle, labels);
        // Counts containments, not pairs. A single square gives 1 and a duplicated pair 4, so this
        // layer should reach 98,857 + 999 * 4 = 102,853, against 100,855 squares.
        int duplicates = 0;
        for (GEOSGeometry* polygon : polygons)
        {
            const GEOSPreparedGeometry* prepared = GEOSPrepare_r(data.handle, polygon);
            struct Query
            {
                GEOSContextHandle_t handle;
                const GEOSPreparedGeometry* prepared;
                const GEOSGeometry* own;
                int* duplicates;
            } query{data.handle, prepared, nullptr, &duplicates};
            GEOSSTRtree_query_r(
                data.handle, tree, polygon,
                [](void* item, void* user) {
                    auto* q = static_cast<Query*>(user);
                    if (GEOSPreparedContains_r(q->handle, q->prepared, static_cast<GEOSGeometry*>(item)) == 1)
                        ++*q->duplicates;
                },
                &query);
            // The prepared geometry refers to its polygon without owning it, so it is freed here
            // while the polygon stays for the next run.
            GEOSPreparedGeom_destroy_r(data.handle, prepared);
        }
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        // Each square holds its own label point; a duplicated pair holds both of each other's.
        if (duplicates <= static_cast<int>(polygons.size()))
            Fail("GEOS found no duplicates");
        GEOSSTRtree_destroy_r(data.handle, tree);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer("duplicate areas", state, total / static_cast<double>(state.iterations()));
}

} // namespace

// A run at 100 x 100 takes about a tenth of one at 300 x 300: ten of them give its mean the same weight against
// the noise of a loaded machine.
BENCHMARK(BM_Reconstruction)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Reconstruction)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
// The peer has the same iteration counts as our side, so both means rest on equally many runs.
BENCHMARK(BM_GEOSPolygonizeAndLookup)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GEOSPolygonizeAndLookup)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Overlay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GEOSIntersections)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DuplicateAreas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GEOSPreparedContains)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // The layers and GEOS data live inside the benchmark functions, so nothing is left to free
    // after the run.
    return bench::RunAndPrintRatios(argc, argv);
}
