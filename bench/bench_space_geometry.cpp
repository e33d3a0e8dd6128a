// Area and point-in-area of an area bounded by shared polylines (a 10,000-vertex ring of pieces travelled in both
// directions) beside GEOS on the same ring. Each GEOS benchmark runs after ours and reports its time per item over
// ours as "geos_over_ours". BM_PiecedPointInAreaByCopy times the plain-copy-per-test procedure the in-place
// reading replaces. GEOS is given its prepared polygon (an index over the edges, built outside the timing); its
// unprepared contains builds a topology graph per call and is far slower than either.
#include "graphics/TCoordinate.h"
#include "space/TPolyLineAreaElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kVertices = 10000;
constexpr int kPoints = 2000;

std::map<std::string, double>& OurTimes()
{
    static std::map<std::string, double> times;
    return times;
}

template <class Body> double NanosecondsPerItem(benchmark::State& state, std::int64_t itemsPerIteration, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    return elapsed / static_cast<double>(state.iterations() * itemsPerIteration);
}

void ReportRatio(benchmark::State& state, const std::string& key, double geosNs)
{
    const auto ours = OurTimes().find(key);
    if (ours != OurTimes().end() && ours->second > 0)
        state.counters["geos_over_ours"] = geosNs / ours->second;
}

/// A stand-like ring in negated S-JTSK, clockwise, its first vertex not repeated.
const std::vector<TDoubleCoord>& Ring()
{
    static const std::vector<TDoubleCoord> ring = [] {
        std::mt19937 random(13);
        std::uniform_real_distribution<double> radius(200.0, 500.0);
        std::vector<TDoubleCoord> result;
        for (int i = 0; i < kVertices; ++i)
        {
            const double angle = -2 * std::numbers::pi * i / kVertices;
            const double r = radius(random);
            result.push_back({-700000.0 + r * std::cos(angle), -1100000.0 + r * std::sin(angle)});
        }
        return result;
    }();
    return ring;
}

const std::vector<TDoubleCoord>& Points()
{
    static const std::vector<TDoubleCoord> points = [] {
        std::mt19937 random(14);
        std::uniform_real_distribution<double> x(-700550.0, -699450.0);
        std::uniform_real_distribution<double> y(-1100550.0, -1099450.0);
        std::vector<TDoubleCoord> result(kPoints);
        for (TDoubleCoord& p : result)
            p = {x(random), y(random)};
        return result;
    }();
    return points;
}

/// The ring as pieces of 5 to 100 edges, each stored in a random direction, as a face walk over a stand map's
/// boundary lines makes it. Built once and kept for the run.
TPolyLineAreaElement& PiecedArea()
{
    static TPolyLineAreaElement* area = [] {
        const auto& ring = Ring();
        std::mt19937 random(15);
        std::uniform_int_distribution<int> edges(5, 100);
        std::bernoulli_distribution forward(0.5);
        auto* result = kernel::NewElement<TPolyLineAreaElement>();
        for (int start = 0; start < kVertices;)
        {
            const int end = std::min(kVertices, start + edges(random));
            const bool isForward = forward(random);
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (int i = 0; i <= end - start; ++i)
            {
                const int k = isForward ? start + i : end - i;
                const TDoubleCoord& c = ring[static_cast<std::size_t>(k % kVertices)];
                line->AddXY(c.X, c.Y);
            }
            line->RecalculateRect();
            result->AddPolyLine(line, isForward);
            start = end;
        }
        return result;
    }();
    return *area;
}

struct GeosData
{
    GEOSContextHandle_t handle = GEOS_init_r();
    GEOSGeometry* polygon = nullptr;
    std::vector<GEOSGeometry*> points;

    GeosData()
    {
        const auto& ring = Ring();
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i)
        {
            const TDoubleCoord& c = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), c.X, c.Y);
        }
        polygon = GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
        for (const TDoubleCoord& p : Points())
            points.push_back(GEOSGeom_createPointFromXY_r(handle, p.X, p.Y));
    }
    ~GeosData()
    {
        for (GEOSGeometry* g : points)
            GEOSGeom_destroy_r(handle, g);
        GEOSGeom_destroy_r(handle, polygon);
        GEOS_finish_r(handle);
    }
};

GeosData& Geos()
{
    static GeosData data;
    return data;
}

void BM_PiecedArea(benchmark::State& state)
{
    TPolyLineAreaElement& area = PiecedArea();
    double sum = 0;
    const double ns = NanosecondsPerItem(state, 1, [&] { sum += area.GetArea(); });
    benchmark::DoNotOptimize(sum);
    OurTimes()["area"] = ns;
}
BENCHMARK(BM_PiecedArea)->Unit(benchmark::kMicrosecond);

void BM_GEOSArea(benchmark::State& state)
{
    GeosData& geos = Geos();
    double sum = 0;
    const double ns = NanosecondsPerItem(state, 1, [&] {
        double area = 0;
        GEOSArea_r(geos.handle, geos.polygon, &area);
        sum += area;
    });
    benchmark::DoNotOptimize(sum);
    ReportRatio(state, "area", ns);
}
BENCHMARK(BM_GEOSArea)->Unit(benchmark::kMicrosecond);

void BM_PiecedPointInArea(benchmark::State& state)
{
    TPolyLineAreaElement& area = PiecedArea();
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const TDoubleCoord& p : Points())
            inside += area.XYIsInsideNoHoles(p.X, p.Y) ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    OurTimes()["inside"] = ns;
}
BENCHMARK(BM_PiecedPointInArea)->Unit(benchmark::kMillisecond);

void BM_PiecedPointInAreaByCopy(benchmark::State& state)
{
    TPolyLineAreaElement& area = PiecedArea();
    std::int64_t inside = 0;
    constexpr int kSample = 100;
    NanosecondsPerItem(state, kSample, [&] {
        for (int i = 0; i < kSample; ++i)
        {
            const TDoubleCoord& p = Points()[static_cast<std::size_t>(i)];
            kernel::ElementPtr<TAreaElement> copy(area.CreateAreaElement());
            inside += copy->XYIsInsideNoHoles(p.X, p.Y) ? 1 : 0;
        }
    });
    benchmark::DoNotOptimize(inside);
}
BENCHMARK(BM_PiecedPointInAreaByCopy)->Unit(benchmark::kMillisecond);

void BM_GEOSPreparedContains(benchmark::State& state)
{
    GeosData& geos = Geos();
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.handle, geos.polygon);
    GEOSPreparedContains_r(geos.handle, prepared, geos.points[0]); // builds the index outside the timing
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const GEOSGeometry* point : geos.points)
            inside += GEOSPreparedContains_r(geos.handle, prepared, point) == 1 ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    GEOSPreparedGeom_destroy_r(geos.handle, prepared);
    ReportRatio(state, "inside", ns);
}
BENCHMARK(BM_GEOSPreparedContains)->Unit(benchmark::kMillisecond);

} // namespace
