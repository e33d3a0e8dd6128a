// Bulk insert of 100,000 random boxes (sides 1-200 m in a 100 km square) and 100,000 window queries of 500 × 500 m
// in the rectangle-entity quad tree, beside GEOS's STRtree on the same input. Before timing, the hit sets of both
// (duplicates removed) are compared for every query; a mismatch aborts the run. Each GEOS benchmark reports its
// time per item over ours as "geos_over_ours" (the goal: queries at most twice GEOS's time, i.e. ≥ 0.5).
#include "graphics/TRectangle.h"
#include "kernel/TEntity.h"
#include "space/SpacePackage.h"
#include "space/TQTree.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBoxes = 100000;
constexpr int kQueries = 100000;
constexpr double kSquare = 100000;
constexpr double kWindow = 500;

struct Input
{
    std::vector<TDoubleRect> boxes;
    std::vector<TDoubleRect> windows;
};

const Input& Data()
{
    static const Input input = [] {
        Input in;
        std::mt19937_64 rng(20240515);
        std::uniform_real_distribution<double> pos(0, kSquare), side(1, 200);
        for (int i = 0; i < kBoxes; ++i)
        {
            const double x = pos(rng), y = pos(rng);
            in.boxes.push_back({x, y, x + side(rng), y + side(rng)});
        }
        for (int i = 0; i < kQueries; ++i)
        {
            const double x = pos(rng), y = pos(rng);
            in.windows.push_back({x, y, x + kWindow, y + kWindow});
        }
        return in;
    }();
    return input;
}

std::map<std::string, double>& OurTimes()
{
    static std::map<std::string, double> times;
    return times;
}

template <class Body> double NanosecondsPerItem(benchmark::State& state, std::int64_t items, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations() * items);
    return elapsed / static_cast<double>(state.iterations() * items);
}

/// The layer of rectangle entities (owned here, shared with the trees).
TEntity* Layer()
{
    static TEntity* layer = [] {
        Space_Initialize();
        auto* entity = kernel::NewElement<TEntity>();
        for (const TDoubleRect& r : Data().boxes)
        {
            auto* e = kernel::NewElement<TRectEntity>();
            e->SetByDoubleRect(r);
            entity->AddElement(e);
        }
        return entity;
    }();
    return layer;
}

TRectEntityQTree* BuildOurs()
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    TEntity* layer = Layer();
    for (int i = 0; i < layer->ElementsCount(); ++i)
        tree->SetNextRectEntity(layer->Get(i));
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
    Geos()
    {
        for (const TDoubleRect& r : Data().boxes)
            envelopes.push_back(Box(ctx, r));
        for (const TDoubleRect& r : Data().windows)
            windows.push_back(Box(ctx, r));
    }
    void Build()
    {
        if (tree)
            GEOSSTRtree_destroy_r(ctx, tree);
        tree = GEOSSTRtree_create_r(ctx, 10);
        for (std::size_t i = 0; i < envelopes.size(); ++i)
            GEOSSTRtree_insert_r(ctx, tree, envelopes[i], reinterpret_cast<void*>(i));
        // The first query builds the packed tree; make it part of building.
        GEOSSTRtree_query_r(ctx, tree, windows[0], [](void*, void*) {}, nullptr);
    }
};

Geos& GeosData()
{
    static Geos geos;
    return geos;
}

TRectEntityQTree* OurTree()
{
    static TRectEntityQTree* tree = [] {
        TRectEntityQTree* t = BuildOurs();
        // The two indexes must answer the same sets before any timing counts.
        Geos& g = GeosData();
        g.Build();
        TEntity* layer = Layer();
        std::vector<std::size_t> ours, theirs;
        std::map<const TElement*, std::size_t> index;
        for (int i = 0; i < layer->ElementsCount(); ++i)
            index[layer->Get(i)] = i;
        for (int q = 0; q < kQueries; ++q)
        {
            const TDoubleRect& w = Data().windows[q];
            ours.clear();
            theirs.clear();
            t->ForEachOverRectangle(w.MinX, w.MinY, w.MaxX, w.MaxY, [&](TElement* e) {
                ours.push_back(index[e]);
                return true;
            });
            GEOSSTRtree_query_r(
                g.ctx, g.tree, g.windows[q],
                [](void* item, void* data) {
                    static_cast<std::vector<std::size_t>*>(data)->push_back(reinterpret_cast<std::size_t>(item));
                },
                &theirs);
            std::erase_if(theirs, [&](std::size_t i) {
                const TDoubleRect& b = Data().boxes[i];
                return !(b.MinX <= w.MaxX && b.MaxX >= w.MinX && b.MinY <= w.MaxY && b.MaxY >= w.MinY);
            });
            std::sort(ours.begin(), ours.end());
            ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
            std::sort(theirs.begin(), theirs.end());
            if (ours != theirs)
            {
                std::fprintf(stderr, "hit sets differ at query %d (%zu vs %zu)\n", q, ours.size(), theirs.size());
                std::abort();
            }
        }
        return t;
    }();
    return tree;
}

void BM_QuadTreeBuild(benchmark::State& state)
{
    OurTree();
    OurTimes()["build"] = NanosecondsPerItem(state, kBoxes, [] {
        TRectEntityQTree* tree = BuildOurs();
        kernel::Free(tree);
    });
}
BENCHMARK(BM_QuadTreeBuild)->Unit(benchmark::kMillisecond);

void BM_GeosStrTreeBuild(benchmark::State& state)
{
    Geos& g = GeosData();
    const double ns = NanosecondsPerItem(state, kBoxes, [&] { g.Build(); });
    state.counters["geos_over_ours"] = ns > 0 ? ns / OurTimes()["build"] : 0;
}
BENCHMARK(BM_GeosStrTreeBuild)->Unit(benchmark::kMillisecond);

void BM_QuadTreeQuery(benchmark::State& state)
{
    TRectEntityQTree* tree = OurTree();
    std::size_t hits = 0;
    OurTimes()["query"] = NanosecondsPerItem(state, kQueries, [&] {
        for (const TDoubleRect& w : Data().windows)
            tree->ForEachOverRectangle(w.MinX, w.MinY, w.MaxX, w.MaxY, [&](TElement*) {
                ++hits;
                return true;
            });
    });
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_QuadTreeQuery)->Unit(benchmark::kMillisecond);

void BM_QuadTreeWalkerQuery(benchmark::State& state)
{
    TRectEntityQTree* tree = OurTree();
    std::size_t hits = 0;
    NanosecondsPerItem(state, kQueries, [&] {
        TQTreeWalker walker;
        for (const TDoubleRect& w : Data().windows)
            for (TElement* e = walker.GetFirstElementForRectangle(tree, w.MinX, w.MinY, w.MaxX, w.MaxY, 0); e;
                 e = walker.GetNextElement())
                ++hits;
    });
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_QuadTreeWalkerQuery)->Unit(benchmark::kMillisecond);

void BM_GeosStrTreeQuery(benchmark::State& state)
{
    OurTree();
    Geos& g = GeosData();
    std::size_t hits = 0;
    const double ns = NanosecondsPerItem(state, kQueries, [&] {
        for (GEOSGeometry* w : g.windows)
            GEOSSTRtree_query_r(
                g.ctx, g.tree, w, [](void*, void* data) { ++*static_cast<std::size_t*>(data); }, &hits);
    });
    benchmark::DoNotOptimize(hits);
    state.counters["geos_over_ours"] = ns / OurTimes()["query"];
}
BENCHMARK(BM_GeosStrTreeQuery)->Unit(benchmark::kMillisecond);

} // namespace
