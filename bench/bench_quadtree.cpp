// The rectangle-entity quad tree beside GEOS's STRtree on the same input: 100,000 and 1,000,000 random boxes
// (sides 1-200 m in a 100 km square) and 100,000 window queries of 500 × 500 m. Building is timed for the bulk
// build of a known set (ExtendAll) and, for reference, for one Extend per box; freeing a built tree is timed on its
// own. Before timing, both trees (ours built both ways) are checked to answer the same hit sets (duplicates removed)
// as GEOS for every query; a mismatch aborts the run. The walker's queries (the first 10,000 windows) are compared
// with the callback queries per query.
#include "PeerRatio.h"

#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "space/SpacePackage.h"
#include "space/TQTree.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kQueries = 100000;
constexpr int kWalkerQueries = 10000; ///< the walker's queries are slower: a tenth of the windows suffices
constexpr double kSquare = 100000;
constexpr double kWindow = 500;

constexpr double kQueryGoal = 0.9;
constexpr double kBuildGoal = 1.5;
constexpr double kWalkerGoal = 2.0;

using bench::Case;
using bench::NanosecondsPerItem;
using bench::PeerRatios;

struct Input
{
    std::vector<TDoubleRect> boxes;
    std::vector<TDoubleRect> windows;
};

/// The boxes and windows of one size, and the layer of rectangle entities that owns the boxes (shared with the
/// trees), made once per size.
struct Data
{
    Input input;
    TEntity* layer = nullptr;
    std::vector<TElement*> elements;

    explicit Data(int boxes)
    {
        std::mt19937_64 rng(20240515 + static_cast<unsigned>(boxes));
        std::uniform_real_distribution<double> pos(0, kSquare), side(1, 200);
        for (int i = 0; i < boxes; ++i)
        {
            const double x = pos(rng), y = pos(rng);
            input.boxes.push_back({x, y, x + side(rng), y + side(rng)});
        }
        for (int i = 0; i < kQueries; ++i)
        {
            const double x = pos(rng), y = pos(rng);
            input.windows.push_back({x, y, x + kWindow, y + kWindow});
        }
        Space_Initialize();
        layer = kernel::NewElement<TEntity>();
        for (const TDoubleRect& r : input.boxes)
        {
            auto* e = kernel::NewElement<TRectEntity>();
            e->SetByDoubleRect(r);
            layer->AddElement(e);
            elements.push_back(e);
        }
    }
};

Data& DataOf(std::int64_t boxes)
{
    static std::map<std::int64_t, std::unique_ptr<Data>> all;
    auto& data = all[boxes];
    if (!data)
        data = std::make_unique<Data>(static_cast<int>(boxes));
    return *data;
}

TRectEntityQTree* BuildBulk(const Data& data)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->ExtendAll(data.elements);
    return tree;
}

TRectEntityQTree* BuildOneByOne(const Data& data)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    for (TElement* e : data.elements)
        tree->SetNextRectEntity(e);
    return tree;
}

struct Geos
{
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSSTRtree* tree = nullptr;
    std::vector<GEOSGeometry*> envelopes;
    std::vector<GEOSGeometry*> windows;

    static GEOSGeometry* Box(GEOSContextHandle_t ctx, const TDoubleRect& r)
    {
        return GEOSGeom_createRectangle_r(ctx, r.MinX, r.MinY, r.MaxX, r.MaxY);
    }
    explicit Geos(const Input& input)
    {
        for (const TDoubleRect& r : input.boxes)
            envelopes.push_back(Box(ctx, r));
        for (const TDoubleRect& r : input.windows)
            windows.push_back(Box(ctx, r));
        Build();
    }
    void Build()
    {
        if (tree)
            GEOSSTRtree_destroy_r(ctx, tree);
        tree = GEOSSTRtree_create_r(ctx, 10);
        for (std::size_t i = 0; i < envelopes.size(); ++i)
            GEOSSTRtree_insert_r(ctx, tree, envelopes[i], reinterpret_cast<void*>(i));
        // The first query builds the packed tree; make it part of building.
        GEOSSTRtree_query_r(
            ctx, tree, windows[0], [](void*, void*) {}, nullptr);
    }
};

Geos& GeosOf(std::int64_t boxes)
{
    static std::map<std::int64_t, std::unique_ptr<Geos>> all;
    auto& geos = all[boxes];
    if (!geos)
        geos = std::make_unique<Geos>(DataOf(boxes).input);
    return *geos;
}

/// Aborts unless the tree answers every window with the boxes GEOS answers (those that really overlap it).
void CheckAgainstGeos(TQTree* tree, std::int64_t boxes, const char* how)
{
    const Data& data = DataOf(boxes);
    Geos& g = GeosOf(boxes);
    std::unordered_map<const TElement*, std::size_t> index;
    for (std::size_t i = 0; i < data.elements.size(); ++i)
        index[data.elements[i]] = i;
    std::vector<std::size_t> ours, theirs;
    for (int q = 0; q < kQueries; ++q)
    {
        const TDoubleRect& w = data.input.windows[q];
        ours.clear();
        theirs.clear();
        tree->ForEachOverRectangle(w.MinX, w.MinY, w.MaxX, w.MaxY, [&](TElement* e) {
            ours.push_back(index.at(e));
            return true;
        });
        GEOSSTRtree_query_r(
            g.ctx, g.tree, g.windows[q],
            [](void* item, void* out) {
                static_cast<std::vector<std::size_t>*>(out)->push_back(reinterpret_cast<std::size_t>(item));
            },
            &theirs);
        std::erase_if(theirs, [&](std::size_t i) {
            const TDoubleRect& b = data.input.boxes[i];
            return !(b.MinX <= w.MaxX && b.MaxX >= w.MinX && b.MinY <= w.MaxY && b.MaxY >= w.MinY);
        });
        std::sort(ours.begin(), ours.end());
        ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
        std::sort(theirs.begin(), theirs.end());
        if (ours != theirs)
        {
            std::fprintf(stderr, "%s tree of %lld boxes: hit sets differ at query %d (%zu vs %zu)\n", how,
                         static_cast<long long>(boxes), q, ours.size(), theirs.size());
            std::abort();
        }
    }
}

/// The bulk-built tree of the size, checked (with one built box by box) against GEOS once.
TRectEntityQTree* OurTree(std::int64_t boxes)
{
    static std::map<std::int64_t, TRectEntityQTree*> trees;
    TRectEntityQTree*& tree = trees[boxes];
    if (!tree)
    {
        TRectEntityQTree* oneByOne = BuildOneByOne(DataOf(boxes));
        CheckAgainstGeos(oneByOne, boxes, "one-by-one");
        kernel::Free(oneByOne);
        tree = BuildBulk(DataOf(boxes));
        CheckAgainstGeos(tree, boxes, "bulk-built");
    }
    return tree;
}

/// Times `timed` per iteration, running `untimed` after it outside the timing; answers nanoseconds per item.
template <class Timed, class Untimed>
double ManualNanosecondsPerItem(benchmark::State& state, std::int64_t items, Timed timed, Untimed untimed)
{
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        timed();
        const double seconds = bench::ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
        untimed();
    }
    state.SetItemsProcessed(state.iterations() * items);
    return total * 1e9 / static_cast<double>(state.iterations() * items);
}

void BM_QuadTreeBuild(benchmark::State& state)
{
    OurTree(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = nullptr;
    PeerRatios::Get().Ours(Case("build", state.range(0)),
                           ManualNanosecondsPerItem(
                               state, state.range(0), [&] { tree = BuildBulk(data); }, [&] { kernel::Free(tree); }));
}
BENCHMARK(BM_QuadTreeBuild)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuadTreeBuildOneByOne(benchmark::State& state)
{
    OurTree(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = nullptr;
    ManualNanosecondsPerItem(
        state, state.range(0), [&] { tree = BuildOneByOne(data); }, [&] { kernel::Free(tree); });
}
BENCHMARK(BM_QuadTreeBuildOneByOne)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GeosStrTreeBuild(benchmark::State& state)
{
    OurTree(state.range(0));
    Geos& g = GeosOf(state.range(0));
    PeerRatios::Get().Peer(Case("build", state.range(0)), NanosecondsPerItem(state, state.range(0), [&] { g.Build(); }),
                           kBuildGoal);
}
BENCHMARK(BM_GeosStrTreeBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_QuadTreeFree(benchmark::State& state)
{
    OurTree(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = BuildBulk(data);
    ManualNanosecondsPerItem(
        state, state.range(0), [&] { kernel::Free(tree); }, [&] { tree = BuildBulk(data); });
    kernel::Free(tree);
}
BENCHMARK(BM_QuadTreeFree)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuadTreeQuery(benchmark::State& state)
{
    TRectEntityQTree* tree = OurTree(state.range(0));
    const Data& data = DataOf(state.range(0));
    std::size_t hits = 0;
    const double ns = NanosecondsPerItem(state, kQueries, [&] {
        for (const TDoubleRect& w : data.input.windows)
            tree->ForEachOverRectangle(w.MinX, w.MinY, w.MaxX, w.MaxY, [&](TElement*) {
                ++hits;
                return true;
            });
    });
    benchmark::DoNotOptimize(hits);
    PeerRatios::Get().Ours(Case("query", state.range(0)), ns);
    PeerRatios::Get().Peer(Case("walker query over callback query", state.range(0)), ns, kWalkerGoal);
}
BENCHMARK(BM_QuadTreeQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_QuadTreeWalkerQuery(benchmark::State& state)
{
    TRectEntityQTree* tree = OurTree(state.range(0));
    const Data& data = DataOf(state.range(0));
    std::size_t hits = 0;
    const std::span<const TDoubleRect> windows(data.input.windows.data(), kWalkerQueries);
    const double ns = NanosecondsPerItem(state, kWalkerQueries, [&] {
        TQTreeWalker walker;
        for (const TDoubleRect& w : windows)
            for (TElement* e = walker.GetFirstElementForRectangle(tree, w.MinX, w.MinY, w.MaxX, w.MaxY, 0); e;
                 e = walker.GetNextElement())
                ++hits;
    });
    benchmark::DoNotOptimize(hits);
    PeerRatios::Get().Ours(Case("walker query over callback query", state.range(0)), ns);
}
BENCHMARK(BM_QuadTreeWalkerQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GeosStrTreeQuery(benchmark::State& state)
{
    OurTree(state.range(0));
    Geos& g = GeosOf(state.range(0));
    std::size_t hits = 0;
    const double ns = NanosecondsPerItem(state, kQueries, [&] {
        for (GEOSGeometry* w : g.windows)
            GEOSSTRtree_query_r(
                g.ctx, g.tree, w, [](void*, void* data) { ++*static_cast<std::size_t*>(data); }, &hits);
    });
    benchmark::DoNotOptimize(hits);
    PeerRatios::Get().Peer(Case("query", state.range(0)), ns, kQueryGoal);
}
BENCHMARK(BM_GeosStrTreeQuery)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
