// The rectangle-entity quad tree beside GEOS's STRtree on the same input, in the layouts of real maps: boxes with
// sides of 1-200 m spread evenly over a 100 km square (100,000 and 1,000,000), half of 500,000 in 20 clusters
// (σ 3 km), 100,000 of which 256 or 1,024 are one and the same box, and 100,000 among which 2,000 long thin boxes
// (the extents of roads and rivers, 5-50 km long). Each layout has 100,000 window queries of 500 × 500 m (half of
// them at the clusters or the stack where it has them).
//
// Building is timed for the bulk build of a known set (ExtendAll) and, for reference, for one Extend per box;
// freeing a built tree is timed on its own and set beside its build; the memory a bulk-built tree takes is set
// beside that of the uniform million. Before timing, both trees (ours built both ways) are checked to answer the
// same hit sets (duplicates removed) as GEOS for every query; a mismatch aborts the run. The walker's queries (the
// first 10,000 windows) are compared with the callback queries per query.
#include "PeerRatio.h"

#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "space/SpacePackage.h"
#include "space/TQTree.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <malloc.h>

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
constexpr double kWalkerGoal = 2.0;
/// Freeing a tree takes no longer than building it; a tree over any layout takes at most twice the memory per box
/// of the uniform million.
constexpr double kFreeGoal = 1.0;
constexpr double kMemoryGoal = 2.0;

using bench::NanosecondsPerItem;
using bench::PeerRatios;

/// How the boxes of a case lie.
struct Layout
{
    const char* name;
    int boxes;
    double buildGoal;     ///< the bulk build over GEOS's
    int clusters = 0;     ///< half of the boxes in this many clusters
    int stacked = 0;      ///< this many boxes are one and the same
    int longBoxes = 0;    ///< this many long thin boxes
};

const Layout kLayouts[] = {
    {"uniform 100000", 100000, 1.5},
    {"uniform 1000000", 1000000, 1.0},
    {"clustered 500000", 500000, 1.5, 20},
    {"stacked 256 of 100000", 100000, 1.5, 0, 256},
    {"stacked 1024 of 100000", 100000, 1.5, 0, 1024},
    {"long lines 2000 of 100000", 100000, 1.5, 0, 0, 2000},
};
constexpr int kUniformMillion = 1;
constexpr int kLayoutCount = static_cast<int>(std::size(kLayouts));

std::string Case(const char* what, std::int64_t layout)
{
    return std::string(what) + "/" + kLayouts[layout].name;
}

struct Input
{
    std::vector<TDoubleRect> boxes;
    std::vector<TDoubleRect> windows;
};

Input MakeInput(const Layout& layout, unsigned seed)
{
    Input input;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(0, kSquare), side(1, 200), length(5000, 50000), width(1, 30);
    std::normal_distribution<double> around(0, 3000);
    std::vector<TDoubleRect> centres;
    for (int c = 0; c < layout.clusters; ++c)
        centres.push_back({pos(rng), pos(rng), 0, 0});
    const TDoubleRect stack{41234.5, 57321.25, 41300.75, 57400.5};
    if (layout.stacked > 0)
        centres.push_back(stack);
    for (int i = 0; i < layout.boxes; ++i)
    {
        double x = pos(rng), y = pos(rng);
        if (i < layout.stacked)
        {
            input.boxes.push_back(stack);
            continue;
        }
        if (i < layout.longBoxes)
        {
            // Alternately along and across, starting anywhere: the extents of roads and rivers.
            const double l = length(rng), w = width(rng);
            input.boxes.push_back(i % 2 ? TDoubleRect{x, y, x + l, y + w} : TDoubleRect{x, y, x + w, y + l});
            continue;
        }
        if (layout.clusters > 0 && i % 2)
        {
            const TDoubleRect& centre = centres[static_cast<std::size_t>(i / 2) % centres.size()];
            x = std::clamp(centre.MinX + around(rng), 0.0, kSquare);
            y = std::clamp(centre.MinY + around(rng), 0.0, kSquare);
        }
        input.boxes.push_back({x, y, x + side(rng), y + side(rng)});
    }
    std::uniform_int_distribution<std::size_t> centre(0, centres.empty() ? 0 : centres.size() - 1);
    std::uniform_real_distribution<double> near(-2000, 2000);
    for (int i = 0; i < kQueries; ++i)
    {
        double x = pos(rng), y = pos(rng);
        if (!centres.empty() && i % 2)
        {
            const TDoubleRect& c = centres[centre(rng)];
            x = c.MinX + near(rng);
            y = c.MinY + near(rng);
        }
        input.windows.push_back({x, y, x + kWindow, y + kWindow});
    }
    return input;
}

/// The boxes and windows of one layout, and the layer of rectangle entities that owns the boxes (shared with the
/// trees), made once per layout.
struct Data
{
    Input input;
    TEntity* layer = nullptr;
    std::vector<TElement*> elements;

    explicit Data(std::int64_t layout)
        : input(MakeInput(kLayouts[layout], 20240515 + static_cast<unsigned>(kLayouts[layout].boxes) +
                                                 static_cast<unsigned>(layout)))
    {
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

Data& DataOf(std::int64_t layout)
{
    static std::map<std::int64_t, std::unique_ptr<Data>> all;
    auto& data = all[layout];
    if (!data)
        data = std::make_unique<Data>(layout);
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

Geos& GeosOf(std::int64_t layout)
{
    static std::map<std::int64_t, std::unique_ptr<Geos>> all;
    auto& geos = all[layout];
    if (!geos)
        geos = std::make_unique<Geos>(DataOf(layout).input);
    return *geos;
}

/// Aborts unless the tree answers every window with the boxes GEOS answers (those that really overlap it).
void CheckAgainstGeos(TQTree* tree, std::int64_t layout, const char* how)
{
    const Data& data = DataOf(layout);
    Geos& g = GeosOf(layout);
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
            std::fprintf(stderr, "%s tree, %s: hit sets differ at query %d (%zu vs %zu)\n", how,
                         kLayouts[layout].name, q, ours.size(), theirs.size());
            std::abort();
        }
    }
}

/// The bytes the allocator hands out at this moment.
std::size_t AllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// Checks the layout's trees (one built box by box, one bulk-built) against GEOS once, and notes the memory per box
/// of the bulk-built one. The trees are freed again: a tree kept while others are built would be one owner more of
/// every box, which real data, held by its layer and one tree, do not have.
void CheckOnce(std::int64_t layout)
{
    static std::map<std::int64_t, bool> checked;
    if (checked[layout])
        return;
    checked[layout] = true;
    TRectEntityQTree* oneByOne = BuildOneByOne(DataOf(layout));
    CheckAgainstGeos(oneByOne, layout, "one-by-one");
    kernel::Free(oneByOne);
    const std::size_t before = AllocatedBytes();
    TRectEntityQTree* tree = BuildBulk(DataOf(layout));
    const double bytesPerBox = static_cast<double>(AllocatedBytes() - before) / kLayouts[layout].boxes;
    CheckAgainstGeos(tree, layout, "bulk-built");
    kernel::Free(tree);
    PeerRatios::Get().Note(Case("bytes", layout), "memory " + std::string(kLayouts[layout].name) + ": " +
                                                      std::to_string(static_cast<long>(bytesPerBox)) +
                                                      " bytes per box");
    if (layout != kUniformMillion)
    {
        CheckOnce(kUniformMillion);
        PeerRatios::Get().Ours(Case("memory per box over the uniform million's", layout), bytesPerBox);
    }
    else
        for (std::int64_t other = 0; other < kLayoutCount; ++other)
            if (other != kUniformMillion)
                PeerRatios::Get().Peer(Case("memory per box over the uniform million's", other), bytesPerBox,
                                       kMemoryGoal);
}

/// The bulk-built tree the queries search, checked first; kept to the end of the program (the queries run after
/// every build).
TRectEntityQTree* OurTree(std::int64_t layout)
{
    CheckOnce(layout);
    static std::map<std::int64_t, TRectEntityQTree*> trees;
    TRectEntityQTree*& tree = trees[layout];
    if (!tree)
        tree = BuildBulk(DataOf(layout));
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

void Layouts(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < kLayoutCount; ++i)
        b->Arg(i);
}

void BM_QuadTreeBuild(benchmark::State& state)
{
    CheckOnce(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = nullptr;
    const double ns = ManualNanosecondsPerItem(
        state, kLayouts[state.range(0)].boxes, [&] { tree = BuildBulk(data); }, [&] { kernel::Free(tree); });
    PeerRatios::Get().Ours(Case("build", state.range(0)), ns);
    PeerRatios::Get().Peer(Case("free over build", state.range(0)), ns, kFreeGoal);
}
BENCHMARK(BM_QuadTreeBuild)->Apply(Layouts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_QuadTreeBuildOneByOne(benchmark::State& state)
{
    CheckOnce(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = nullptr;
    ManualNanosecondsPerItem(
        state, kLayouts[state.range(0)].boxes, [&] { tree = BuildOneByOne(data); }, [&] { kernel::Free(tree); });
}
BENCHMARK(BM_QuadTreeBuildOneByOne)->Apply(Layouts)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GeosStrTreeBuild(benchmark::State& state)
{
    CheckOnce(state.range(0));
    Geos& g = GeosOf(state.range(0));
    PeerRatios::Get().Peer(Case("build", state.range(0)),
                           NanosecondsPerItem(state, kLayouts[state.range(0)].boxes, [&] { g.Build(); }),
                           kLayouts[state.range(0)].buildGoal);
}
BENCHMARK(BM_GeosStrTreeBuild)->Apply(Layouts)->Unit(benchmark::kMillisecond);

void BM_QuadTreeFree(benchmark::State& state)
{
    CheckOnce(state.range(0));
    const Data& data = DataOf(state.range(0));
    TRectEntityQTree* tree = BuildBulk(data);
    PeerRatios::Get().Ours(Case("free over build", state.range(0)),
                           ManualNanosecondsPerItem(
                               state, kLayouts[state.range(0)].boxes, [&] { kernel::Free(tree); },
                               [&] { tree = BuildBulk(data); }));
    kernel::Free(tree);
}
BENCHMARK(BM_QuadTreeFree)->Apply(Layouts)->UseManualTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_QuadTreeQuery)->Apply(Layouts)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_QuadTreeWalkerQuery)->Apply(Layouts)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_GeosStrTreeQuery)->Apply(Layouts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
