// Picking the area under a click. The 100 × 100 cells of the wobbly grid (testsupport/WobblyGrid.h) are areas built
// from the shared grid lines, each held by a map object filed in a quad tree, as a stand map is. 10,000 random
// positions are picked: by the point finder over the quad tree (TFindRectEntityInQTreeByXY), and by the finder
// followed by the area pick-up in the map object found (TPickUpAreaElement), which is what a selector does on a
// click. The peer is GEOS: an STRtree of the same polygons queried with the position, then GEOSPreparedContains_r on
// each polygon it yields until one holds the point.

#include "bench/PeerRatio.h"
#include "editing/EditingPackage.h"
#include "editing/TPickUpGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "testsupport/WobblyGrid.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::PeerRatios;
using testsupport::GridPoint;

constexpr int kCells = 100;
constexpr double kSide = 10;
constexpr int kPickCount = 10000;
/// What a pick may cost beside GEOS, and in time: a click must never wait for it.
constexpr double kPickGoal = 1.5;
constexpr double kPickMicroseconds = 20;

const std::vector<std::vector<GridPoint>>& GridLines()
{
    static const std::vector<std::vector<GridPoint>> lines = testsupport::WobblyGridLines(kCells, kSide);
    return lines;
}

/// The line of the grid side from corner (i, j) to (i + 1, j), and from (i, j) to (i, j + 1).
std::size_t Horizontal(int i, int j)
{
    return static_cast<std::size_t>(2 * (j * kCells + i));
}
std::size_t Vertical(int i, int j)
{
    return static_cast<std::size_t>(2 * (i * kCells + j) + 1);
}

/// The pieces of cell (i, j) in ring order, with whether each runs forward.
std::vector<std::pair<std::size_t, bool>> CellPieces(int i, int j)
{
    return {
        {Horizontal(i, j), true}, {Vertical(i + 1, j), true}, {Horizontal(i, j + 1), false}, {Vertical(i, j), false}};
}

const std::vector<GridPoint>& Positions()
{
    static const std::vector<GridPoint> positions = [] {
        std::mt19937 random(109);
        std::uniform_real_distribution<double> place(0, kCells * kSide);
        std::vector<GridPoint> made;
        for (int k = 0; k < kPickCount; ++k)
            made.push_back({place(random), place(random)});
        return made;
    }();
    return positions;
}

/** The stand map: shared lines, pieced areas in map objects, the map objects in a layer and in a quad tree. */
struct StandMap
{
    kernel::ElementPtr<TGeometryElementCollection> layer = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();

    StandMap()
    {
        Editing_Initialize();
        std::vector<TPolyLineElement*> lines;
        for (const std::vector<GridPoint>& points : GridLines())
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const GridPoint& p : points)
                line->AddXY(p.x, p.y);
            line->RecalculateRect();
            lines.push_back(line);
        }
        auto* pool = kernel::NewElement<TPolyLineCollection>(); // holds the lines as the line level does
        layer->AddElement(pool);
        for (TPolyLineElement* line : lines)
            pool->AddElement(line);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i)
            {
                auto* area = kernel::NewElement<TPolyLineAreaElement>();
                for (auto [index, forward] : CellPieces(i, j))
                    area->AddPolyLine(lines[index], forward);
                area->RecalculateRect();
                auto* object = kernel::NewElement<TGeometryElement>();
                object->SetGeometry(area);
                layer->AddElement(object);
                tree->SetNextRectEntity(object);
            }
    }
};

void BM_QuadTreeFinder(benchmark::State& state)
{
    StandMap map;
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetInput(map.tree.get());
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : Positions())
        {
            finder->SetX(p.x);
            finder->SetY(p.y);
            finder->DoIt();
            found += finder->GetOutput() != nullptr;
        }
    });
    PeerRatios::Get().Ours("pick 10000 positions (quad tree)", state, perPick, kPickGoal);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
}
BENCHMARK(BM_QuadTreeFinder)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_FinderAndAreaPickUp(benchmark::State& state)
{
    StandMap map;
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetInput(map.tree.get());
    auto pickUp = kernel::MakeElement<TPickUpAreaElement>();
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : Positions())
        {
            finder->SetX(p.x);
            finder->SetY(p.y);
            finder->DoIt();
            pickUp->SetInput(finder->GetOutput());
            pickUp->SetX(p.x);
            pickUp->SetY(p.y);
            pickUp->DoIt();
            found += pickUp->GetFound();
        }
    });
    PeerRatios::Get().Ours("pick 10000 positions (quad tree + pick-up)", state, perPick, kPickGoal);
    char line[96];
    std::snprintf(line, sizeof line, "pick with the pick-up: %.2f us (goal < %.0f us)", perPick / 1000,
                  kPickMicroseconds);
    PeerRatios::Get().Note("pick time", line);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
}
BENCHMARK(BM_FinderAndAreaPickUp)->Unit(benchmark::kMillisecond)->Repetitions(3);

struct GeosSearch
{
    GEOSContextHandle_t h;
    const GEOSGeometry* point;
    const std::vector<const GEOSPreparedGeometry*>* prepared;
    bool found;
};

void BM_GeosStrTreeContains(benchmark::State& state)
{
    GEOSContextHandle_t h = GEOS_init_r();
    const std::vector<std::vector<GridPoint>>& lines = GridLines();
    std::vector<GEOSGeometry*> polygons;
    std::vector<const GEOSPreparedGeometry*> prepared;
    GEOSSTRtree* index = GEOSSTRtree_create_r(h, 10);
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
        {
            std::vector<GridPoint> ring;
            for (auto [piece, forward] : CellPieces(i, j))
            {
                const std::vector<GridPoint>& points = lines[piece];
                for (std::size_t k = 0; k + 1 < points.size(); ++k)
                    ring.push_back(forward ? points[k] : points[points.size() - 1 - k]);
            }
            ring.push_back(ring.front());
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size()), 2);
            for (std::size_t k = 0; k < ring.size(); ++k)
                GEOSCoordSeq_setXY_r(h, sequence, static_cast<unsigned>(k), ring[k].x, ring[k].y);
            polygons.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, sequence), nullptr, 0));
            prepared.push_back(GEOSPrepare_r(h, polygons.back()));
            GEOSSTRtree_insert_r(h, index, polygons.back(), reinterpret_cast<void*>(prepared.size() - 1));
        }
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : Positions())
        {
            GEOSGeometry* point = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
            GeosSearch search{h, point, &prepared, false};
            GEOSSTRtree_query_r(
                h, index, point,
                [](void* item, void* data) {
                    auto* s = static_cast<GeosSearch*>(data);
                    if (!s->found)
                        s->found = GEOSPreparedContains_r(s->h, (*s->prepared)[reinterpret_cast<std::size_t>(item)],
                                                          s->point) == 1;
                },
                &search);
            found += search.found;
            GEOSGeom_destroy_r(h, point);
        }
    });
    PeerRatios::Get().Peer("pick 10000 positions (quad tree)", state, perPick);
    PeerRatios::Get().Peer("pick 10000 positions (quad tree + pick-up)", state, perPick);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
    GEOSSTRtree_destroy_r(h, index);
    for (const GEOSPreparedGeometry* p : prepared)
        GEOSPreparedGeom_destroy_r(h, p);
    for (GEOSGeometry* polygon : polygons)
        GEOSGeom_destroy_r(h, polygon);
    GEOS_finish_r(h);
}
BENCHMARK(BM_GeosStrTreeContains)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
