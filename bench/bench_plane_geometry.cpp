// Point in ring and polygon clipping beside GEOS, the peer every GIS measures against. Each GEOS benchmark runs
// after ours on the same data and reports its time per item over ours as "geos_over_ours".
#include "bench/PeerRatio.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/TOrezavacPloch.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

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
/// Our clipper may take as long as GEOS.
constexpr double kClipGoal = 1.0;

/// Clips one device polygon with our clipper and hands its result (points and count) to `use`.
template <class Use> void ClipWithOurs(const std::vector<TPoint>& polygon, Use use)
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
    use(result, count);
}

/// Our clipper's ring for one device polygon.
std::vector<TPoint> ClipOurs(const std::vector<TPoint>& polygon)
{
    std::vector<TPoint> ring;
    ClipWithOurs(polygon, [&](const TPoint* result, int count) {
        if (result)
            ring.assign(result, result + count);
    });
    return ring;
}

/// The area a ring of pixels encloses (shoelace); bridges the clipper draws along the window's sides enclose none.
double RingArea(const std::vector<TPoint>& ring)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const TPoint& a = ring[i];
        const TPoint& b = ring[(i + 1) % ring.size()];
        twice += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return std::abs(twice) / 2.0;
}

/**
 * Before either side is timed: the area our clipper leaves of every polygon against the area of GEOSClipByRect's
 * result, equal within 1e-9 relative or different by design:
 * - rounding: our clipper works in whole pixels, so each point it puts on a side of the window is rounded to its
 *   pixel, which moves the area by at most half a pixel times the longest edge (the window's diagonal) each;
 * - bottom row: crossings of the bottom side are placed one row below the window (Bottom + 1), which adds at most
 *   a row of the window's width.
 * A difference beyond those bounds is a wrong clip and stops the benchmark.
 */
std::string CheckClipAgainstGeos()
{
    GeosData& geos = Geos();
    const double width = kWindow.Right - kWindow.Left;
    const double diagonal = std::hypot(width, kWindow.Bottom - kWindow.Top);
    int equal = 0;
    int rounded = 0;
    int bottomRow = 0;
    for (const auto& polygon : DevicePolygons())
    {
        const std::vector<TPoint> ours = ClipOurs(polygon);
        std::vector<TDoubleCoord> ring;
        for (const TPoint& p : polygon)
            ring.push_back({double(p.X), double(p.Y)});
        GEOSGeometry* input = geos.Polygon(ring);
        GEOSGeometry* clipped =
            GEOSClipByRect_r(geos.handle, input, kWindow.Left, kWindow.Top, kWindow.Right, kWindow.Bottom);
        double geosArea = 0.0;
        GEOSArea_r(geos.handle, clipped, &geosArea);
        GEOSGeom_destroy_r(geos.handle, clipped);
        GEOSGeom_destroy_r(geos.handle, input);
        const double ourArea = ours.size() >= 3 ? RingArea(ours) : 0.0;
        const double difference = std::abs(ourArea - geosArea);
        if (difference <= 1e-9 * std::max(geosArea, 1.0))
        {
            ++equal;
            continue;
        }
        const auto onSides = std::count_if(ours.begin(), ours.end(), [](const TPoint& p) {
            return p.X == kWindow.Left || p.X == kWindow.Right || p.Y == kWindow.Top || p.Y >= kWindow.Bottom;
        });
        const bool crossesBottom =
            std::any_of(ours.begin(), ours.end(), [](const TPoint& p) { return p.Y == kWindow.Bottom + 1; });
        const double bound = 0.5 * diagonal * static_cast<double>(onSides) + (crossesBottom ? width : 0.0);
        if (difference > bound)
            return "polygon " + std::to_string(&polygon - DevicePolygons().data()) + ": area " +
                   std::to_string(ourArea) + " against GEOS " + std::to_string(geosArea);
        ++(crossesBottom ? bottomRow : rounded);
    }
    char line[300];
    std::snprintf(
        line, sizeof line,
        "check polygon clipping: %d of %zu areas equal to GEOSClipByRect within 1e-9; different by design: %d "
        "by whole-pixel rounding of crossings, %d by crossings of the bottom side placed one row below it",
        equal, DevicePolygons().size(), rounded, bottomRow);
    bench::PeerRatios::Instance().Note("clip check", line);
    return {};
}

/// The check, once per run; the error text when the clip is wrong.
const std::string& ClipCheck()
{
    static const std::string error = CheckClipAgainstGeos();
    return error;
}

void BM_TOrezavacPloch(benchmark::State& state)
{
    if (!ClipCheck().empty())
    {
        state.SkipWithError(ClipCheck().c_str());
        return;
    }
    const auto& polygons = DevicePolygons();
    std::int64_t points = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (const auto& polygon : polygons)
            ClipWithOurs(polygon, [&](const TPoint*, int count) { points += count; });
    });
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(state.iterations() * kPolygons);
    bench::PeerRatios::Instance().Ours("polygon clipping", state, ns, kClipGoal);
}
BENCHMARK(BM_TOrezavacPloch)->Unit(benchmark::kMillisecond);

void BM_GEOSClipByRect(benchmark::State& state)
{
    if (!ClipCheck().empty())
    {
        state.SkipWithError(ClipCheck().c_str());
        return;
    }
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
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (const GEOSGeometry* polygon : geos.polygons)
        {
            GEOSGeometry* clipped =
                GEOSClipByRect_r(geos.handle, polygon, kWindow.Left, kWindow.Top, kWindow.Right, kWindow.Bottom);
            empty += GEOSisEmpty_r(geos.handle, clipped);
            GEOSGeom_destroy_r(geos.handle, clipped);
        }
    });
    benchmark::DoNotOptimize(empty);
    state.SetItemsProcessed(state.iterations() * kPolygons);
    bench::PeerRatios::Instance().Peer("polygon clipping", state, ns);
}
BENCHMARK(BM_GEOSClipByRect)->Unit(benchmark::kMillisecond);

} // namespace
