// The rubber band of the frameless graphic selector over 100,000 stand areas (a 317 × 316 grid of 10 m squares,
// each a little wobbly), at bands of 1 %, 10 % and 50 % of the map, selecting into an empty selection level. The
// selector's tree is built at activation, outside the timing. The peer is an STRtree of the same areas queried with
// the band's envelope, each candidate tested with GEOSPreparedIntersects_r of the band (prepared outside the timing)
// and its hits gathered into a list, as ours gathers its selection. Before timing, both sides are checked to select
// the same areas. Goal: no slower than GEOS.

#include "PeerRatio.h"
#include "editing/EditingPackage.h"
#include "editing/TGraphicSelector.h"
#include "kernel/ElementHandle.h"
#include "kernel/TOwnerEntity.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "space/TAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// 317 × 316 gives 100,172 areas; the case name rounds this to 100,000. The map is 3170 m wide and
// 3160 m high, and `Band` works from the same constants.
constexpr int kColumns = 317;
constexpr int kRows = 316;
constexpr double kCell = 10.0;
constexpr double kGoal = 1.0;

// Holds every stand twice, as an element in `level` and as a GEOS polygon in `tree`, both made
// from the same corner numbers. `areas[i]` and `polygons[i]` are the same stand; `SameAreas`
// relies on that, so the two lists must grow together.
struct Stands
{
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* level = nullptr;
    TRectEntity* selection = nullptr;
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> polygons;
    std::vector<TElement*> areas; ///< in the order of `polygons`
    GEOSSTRtree* tree = nullptr;

    Stands()
    {
        level = kernel::NewElement<TRectEntity>();
        model->AddElement(level);
        selection = kernel::NewElement<TRectEntity>();
        model->AddElement(selection);
        tree = GEOSSTRtree_create_r(handle, 10);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
            {
                const double x = column * kCell;
                const double y = row * kCell;
                // At most 0.3 m either way: for row 0, column 1 it is 0.3 · sin(0.7) ≈ 0.19, so
                // the middle of the lower edge lies at (15, 0.19). The upper edge of the area
                // below stays straight, so neighbours may overlap or gape slightly there.
                const double wobble = 0.3 * std::sin(column * 0.7 + row * 1.3);
                // The sixth corner repeats the first, since GEOS accepts only closed linear rings.
                const double corners[][2] = {{x, y},
                                             {x + kCell * 0.5, y + wobble},
                                             {x + kCell, y},
                                             {x + kCell, y + kCell},
                                             {x, y + kCell},
                                             {x, y}};
                auto* area = kernel::NewElement<TAreaElement>();
                // The ring takes over the sequence and the polygon takes over the ring, so only
                // the polygon is destroyed later.
                GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, 6, 2);
                for (unsigned i = 0; i < 6; ++i)
                {
                    area->AddXY(corners[i][0], corners[i][1]);
                    GEOSCoordSeq_setXY_r(handle, sequence, i, corners[i][0], corners[i][1]);
                }
                area->RecalculateRect();
                level->AddAndUpdateRect(area);
                areas.push_back(area);
                GEOSGeometry* polygon =
                    GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
                polygons.push_back(polygon);
                // The first mention gives the envelope to index, the second is the item a query
                // hands back. The tree does not own its items.
                GEOSSTRtree_insert_r(handle, tree, polygon, polygon);
            }
    }
    ~Stands()
    {
        // The tree goes before the polygons it points to, and the context last, because each of
        // these calls needs it.
        GEOSSTRtree_destroy_r(handle, tree);
        for (GEOSGeometry* polygon : polygons)
            GEOSGeom_destroy_r(handle, polygon);
        GEOS_finish_r(handle);
    }
    Stands(const Stands&) = delete;
    Stands& operator=(const Stands&) = delete;

    /// The band covering `percent` of the map's area, centred.
    void Band(int percent, double& x1, double& y1, double& x2, double& y2) const
    {
        // The square root makes the area, not the side, come to `percent`. For 1 % the side is
        // 0.1, so the band is 317 m × 316 m.
        const double side = std::sqrt(percent / 100.0);
        const double width = kColumns * kCell;
        const double height = kRows * kCell;
        // The small shift moves the band slightly off the exact centre. For 1 %, x runs from
        // 1428.2 to 1745.2 and y from 1424.3 to 1740.3, which meets 33 columns and 33 rows, 1089
        // areas.
        x1 = width * (1 - side) / 2 + 1.7;
        y1 = height * (1 - side) / 2 + 2.3;
        x2 = x1 + width * side;
        y2 = y1 + height * side;
    }
};

// Built at first use and shared by all cases, so the areas are made once. It returns the pointer
// itself, by reference, so that `main` can reset it.
std::unique_ptr<Stands>& Map()
{
    static std::unique_ptr<Stands> stands;
    if (!stands)
        stands = std::make_unique<Stands>();
    return stands;
}

// The levels are passed as their handles written in decimal, not as names. Activation comes last,
// when the levels are set and the areas are in place for the tree. The caller frees the selector.
TGraphicSelectorNoFrame* NewSelector(Stands& stands)
{
    auto* selector = kernel::NewElement<TGraphicSelectorNoFrame>();
    selector->SetLevelName(std::to_string(kernel::HandleOf(stands.level)));
    selector->SetSelectLevelName(std::to_string(kernel::HandleOf(stands.selection)));
    selector->SetMultiSelect(true);
    selector->Activate();
    return selector;
}

// Carries the context, band and result list through the single `void*` GEOS passes to its
// callback; the lambda captures nothing, so it can serve as a C function pointer.
struct Query
{
    const GEOSPreparedGeometry* band = nullptr;
    GEOSContextHandle_t handle = nullptr;
    std::vector<const GEOSGeometry*> hits;
};

/// The polygons the band meets, in the tree's order.
std::vector<const GEOSGeometry*> GeosSelect(Stands& stands, const GEOSPreparedGeometry* prepared,
                                            const GEOSGeometry* band)
{
    Query query{prepared, stands.handle, {}};
    GEOSSTRtree_query_r(
        stands.handle, stands.tree, band,
        [](void* item, void* data) {
            auto* q = static_cast<Query*>(data);
            const auto* polygon = static_cast<const GEOSGeometry*>(item);
            // The tree offers polygons whose envelopes meet the band's; this is the exact test.
            // Comparing with 1 leaves out both 0 (no) and 2 (an error in GEOS).
            if (GEOSPreparedIntersects_r(q->handle, q->band, polygon) == 1)
                q->hits.push_back(polygon);
        },
        &query);
    // `hits` is a member, so without the move the return would copy the list within the measured
    // time.
    return std::move(query.hits);
}

/// Whether our selection holds the areas of GEOS's hits, each once, and nothing else.
bool SameAreas(const Stands& stands, const TEntity& selection, const std::vector<const GEOSGeometry*>& hits)
{
    // Elements and polygons have no common key, so both sides are translated into positions in the
    // map and compared there, whatever order they were found in.
    std::unordered_map<const TElement*, std::size_t> indexOf;
    for (std::size_t i = 0; i < stands.areas.size(); ++i)
        indexOf.emplace(stands.areas[i], i);
    std::vector<char> ours(stands.areas.size(), 0), theirs(stands.areas.size(), 0);
    for (int i = 0; i < selection.ElementsCount(); ++i)
    {
        const auto found = indexOf.find(selection.Get(i));
        // The increment yields the old mark: 0 the first time, 1 for a repeated area, which fails
        // the check just as an unknown element does.
        if (found == indexOf.end() || ours[found->second]++)
            return false;
    }
    std::unordered_map<const GEOSGeometry*, std::size_t> polygonIndex;
    for (std::size_t i = 0; i < stands.polygons.size(); ++i)
        polygonIndex.emplace(stands.polygons[i], i);
    for (const GEOSGeometry* hit : hits)
        if (theirs[polygonIndex.at(hit)]++)
            return false;
    return ours == theirs;
}

// The caller destroys the returned polygon.
GEOSGeometry* BandPolygon(Stands& stands, int percent)
{
    double x1, y1, x2, y2;
    stands.Band(percent, x1, y1, x2, y2);
    return GEOSGeom_createRectangle_r(stands.handle, x1, y1, x2, y2);
}

// Both benchmarks report under this text, so it must be identical for the two sides of a case.
std::string CaseName(int percent)
{
    return "rubber band over 100,000 areas, " + std::to_string(percent) + " % of the map";
}

void BM_SelectorBand(benchmark::State& state)
{
    Editing_Initialize();
    Zarvo_Initialize();
    testsupport::ScopedRecordingMainTool mainTool;
    const int percent = static_cast<int>(state.range(0));
    Stands& stands = *Map();
    TGraphicSelectorNoFrame* selector = NewSelector(stands);
    double x1, y1, x2, y2;
    stands.Band(percent, x1, y1, x2, y2);
    {
        selector->SelectInRectangle(0, x1, y1, x2, y2);
        const int ours = stands.selection->ElementsCount();
        GEOSGeometry* band = BandPolygon(stands, percent);
        const GEOSPreparedGeometry* prepared = GEOSPrepare_r(stands.handle, band);
        // GEOS packs an STRtree at its first query, so this untimed one also spares the peer's
        // later timing that work.
        const std::vector<const GEOSGeometry*> hits = GeosSelect(stands, prepared, band);
        const int theirs = static_cast<int>(hits.size());
        // The prepared geometry refers to `band`, so it is destroyed first.
        GEOSPreparedGeom_destroy_r(stands.handle, prepared);
        GEOSGeom_destroy_r(stands.handle, band);
        // The zero test catches a band that selects nothing on either side, which would otherwise
        // pass as agreement.
        if (ours != theirs || ours == 0 || !SameAreas(stands, *stands.selection, hits))
        {
            std::fprintf(stderr, "bench_graphic_selectors: %d areas selected, GEOS %d (or other areas)\n", ours,
                         theirs);
            std::abort();
        }
        // Empties the selection and runs off the messages left by the check, so the first timed
        // pass starts like the later ones.
        stands.selection->FreeAll();
        mainTool.Pump();
        mainTool->Clear();
    }
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        selector->SelectInRectangle(0, x1, y1, x2, y2);
        total += bench::ThreadNanoseconds() - start;
        // The clean-up lies outside both clocks: `total` is already added up, and the pause keeps
        // it out of the library's own time.
        state.PauseTiming();
        stands.selection->FreeAll();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    kernel::Free(selector);
    bench::PeerRatios::Instance().Ours(CaseName(percent), state, total / static_cast<double>(state.iterations()), kGoal);
}

void BM_GEOSBand(benchmark::State& state)
{
    const int percent = static_cast<int>(state.range(0));
    Stands& stands = *Map();
    GEOSGeometry* band = BandPolygon(stands, percent);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(stands.handle, band);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        // The temporary list dies at the end of this statement, so its release is measured along
        // with the query.
        benchmark::DoNotOptimize(GeosSelect(stands, prepared, band));
        total += bench::ThreadNanoseconds() - start;
    }
    GEOSPreparedGeom_destroy_r(stands.handle, prepared);
    GEOSGeom_destroy_r(stands.handle, band);
    bench::PeerRatios::Instance().Peer(CaseName(percent), state, total / static_cast<double>(state.iterations()));
}

} // namespace

// The argument is the percentage of the map. The selector's cases are registered first, so their
// check of both sides precedes the peer's timing.
BENCHMARK(BM_SelectorBand)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GEOSBand)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    // Destroys the map while `main` still runs, rather than leaving it to the destruction of
    // statics.
    Map().reset();
    return status;
}
