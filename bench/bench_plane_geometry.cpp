// Point in ring and polygon clipping beside GEOS, the peer every GIS measures against. Each GEOS benchmark runs
// after ours on the same data and reports its time per item over ours as "geos_over_ours".
#include "graphics/AnalyticGeometry.h"
#include "graphics/TOrezavacPloch.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int kPoints = 1000000;
constexpr int kPolygons = 100000;

/// Nanoseconds per item of our side, by benchmark argument, for the ratio the GEOS side reports.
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

/// A forest-stand-like ring in negated S-JTSK: star-shaped, random radii.
std::vector<TDoubleCoord> StandRing(int vertices)
{
    std::mt19937 random(static_cast<unsigned>(vertices));
    std::uniform_real_distribution<double> radius(200.0, 500.0);
    std::vector<TDoubleCoord> ring;
    for (int i = 0; i < vertices; ++i)
    {
        const double angle = 2 * std::numbers::pi * i / vertices;
        const double r = radius(random);
        ring.push_back({-700000.0 + r * std::cos(angle), -1100000.0 + r * std::sin(angle)});
    }
    return ring;
}

const std::vector<TDoubleCoord>& TestPoints()
{
    static const std::vector<TDoubleCoord> points = [] {
        std::mt19937 random(1);
        std::uniform_real_distribution<double> x(-700550.0, -699450.0);
        std::uniform_real_distribution<double> y(-1100550.0, -1099450.0);
        std::vector<TDoubleCoord> result(kPoints);
        for (TDoubleCoord& p : result)
            p = {x(random), y(random)};
        return result;
    }();
    return points;
}

/// GEOS, its context and the test points as GEOS points, made once and kept for the run.
struct GeosData
{
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> points;
    std::vector<GEOSGeometry*> polygons;

    GeosData()
    {
        points.reserve(kPoints);
        for (const TDoubleCoord& p : TestPoints())
            points.push_back(GEOSGeom_createPointFromXY_r(handle, p.X, p.Y));
    }
    ~GeosData()
    {
        for (GEOSGeometry* g : points)
            GEOSGeom_destroy_r(handle, g);
        for (GEOSGeometry* g : polygons)
            GEOSGeom_destroy_r(handle, g);
        GEOS_finish_r(handle);
    }

    GEOSGeometry* Polygon(const std::vector<TDoubleCoord>& ring) const
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i)
        {
            const TDoubleCoord& c = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), c.X, c.Y);
        }
        return GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
    }
};

GeosData& Geos()
{
    static GeosData data;
    return data;
}

void BM_InsideTest(benchmark::State& state)
{
    const auto ring = StandRing(static_cast<int>(state.range(0)));
    const auto& points = TestPoints();
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const TDoubleCoord& p : points)
            inside += InsideTest(ring, p) ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    OurTimes()["ring/" + std::to_string(state.range(0))] = ns;
}
BENCHMARK(BM_InsideTest)->Arg(16)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_GEOSPreparedContains(benchmark::State& state)
{
    GeosData& geos = Geos();
    const auto ring = StandRing(static_cast<int>(state.range(0)));
    GEOSGeometry* polygon = geos.Polygon(ring);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.handle, polygon);
    GEOSPreparedContains_r(geos.handle, prepared, geos.points[0]); // builds the index outside the timing
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const GEOSGeometry* point : geos.points)
            inside += GEOSPreparedContains_r(geos.handle, prepared, point) == 1 ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    GEOSPreparedGeom_destroy_r(geos.handle, prepared);
    GEOSGeom_destroy_r(geos.handle, polygon);
    ReportRatio(state, "ring/" + std::to_string(state.range(0)), ns);
}
BENCHMARK(BM_GEOSPreparedContains)->Arg(16)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);

/// Device polygons around a 1000 × 800 window: some inside, many across its sides, some outside.
const std::vector<std::vector<TPoint>>& DevicePolygons()
{
    static const std::vector<std::vector<TPoint>> polygons = [] {
        std::mt19937 random(2);
        std::uniform_int_distribution<int> vertices(8, 40);
        std::uniform_real_distribution<double> cx(-500.0, 1500.0);
        std::uniform_real_distribution<double> cy(-400.0, 1200.0);
        std::uniform_real_distribution<double> radius(50.0, 600.0);
        std::vector<std::vector<TPoint>> result(kPolygons);
        for (auto& polygon : result)
        {
            const int n = vertices(random);
            const double x = cx(random);
            const double y = cy(random);
            for (int i = 0; i < n; ++i)
            {
                const double angle = 2 * std::numbers::pi * i / n;
                const double r = radius(random);
                polygon.push_back({static_cast<std::int32_t>(std::lround(x + r * std::cos(angle))),
                                   static_cast<std::int32_t>(std::lround(y + r * std::sin(angle)))});
            }
        }
        return result;
    }();
    return polygons;
}

constexpr TRect kWindow{0, 0, 1000, 800};

void BM_TOrezavacPloch(benchmark::State& state)
{
    const auto& polygons = DevicePolygons();
    std::int64_t points = 0;
    const double ns = NanosecondsPerItem(state, kPolygons, [&] {
        for (const auto& polygon : polygons)
        {
            // The drawing device hands over a block of its own.
            auto buffer = std::make_unique_for_overwrite<TPoint[]>(polygon.size());
            std::copy(polygon.begin(), polygon.end(), buffer.get());
            TOrezavacPloch clipper(kWindow, std::move(buffer), polygon.size() * sizeof(TPoint),
                                   static_cast<int>(polygon.size()));
            clipper.Orezavej();
            const TPoint* result = nullptr;
            std::size_t size = 0;
            int count = 0;
            clipper.DejPoleVelikostAPocet(result, size, count);
            points += count;
        }
    });
    benchmark::DoNotOptimize(points);
    OurTimes()["clip"] = ns;
}
BENCHMARK(BM_TOrezavacPloch)->Unit(benchmark::kMillisecond);

void BM_GEOSClipByRect(benchmark::State& state)
{
    GeosData& geos = Geos();
    if (geos.polygons.empty())
    {
        for (const auto& polygon : DevicePolygons())
        {
            std::vector<TDoubleCoord> ring;
            for (const TPoint& p : polygon)
                ring.push_back({double(p.X), double(p.Y)});
            geos.polygons.push_back(geos.Polygon(ring));
        }
    }
    std::int64_t empty = 0;
    const double ns = NanosecondsPerItem(state, kPolygons, [&] {
        for (const GEOSGeometry* polygon : geos.polygons)
        {
            GEOSGeometry* clipped =
                GEOSClipByRect_r(geos.handle, polygon, kWindow.Left, kWindow.Top, kWindow.Right, kWindow.Bottom);
            empty += GEOSisEmpty_r(geos.handle, clipped);
            GEOSGeom_destroy_r(geos.handle, clipped);
        }
    });
    benchmark::DoNotOptimize(empty);
    ReportRatio(state, "clip", ns);
}
BENCHMARK(BM_GEOSClipByRect)->Unit(benchmark::kMillisecond);

} // namespace
