// Area and point-in-area of an area bounded by shared polylines (a ring of 16, 128, 1,024 and 10,000 vertices cut
// into pieces travelled in both directions) beside GEOS on the same ring. Before timing, the point-in-area answers
// are checked equal to GEOS's prepared contains for every test point off the boundary; a mismatch aborts the run.
// BM_PiecedPointInAreaByCopy times the plain-copy-per-test procedure the in-place reading replaces. GEOS is given
// its prepared polygon (an index over the edges, built outside the timing), as the pieced area keeps its edge
// index between tests; its unprepared contains builds a topology graph per call and is far slower than either.
#include "PeerRatio.h"

#include "graphics/TCoordinate.h"
#include "space/TPolyLineAreaElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 2000;
constexpr double kAreaGoal = 0; ///< shown for reference: no goal is set for the area
constexpr double kInsideGoal = 1.0;

using bench::Case;
using bench::NanosecondsPerItem;
using bench::PeerRatios;

/// A stand-like ring in negated S-JTSK, clockwise, its first vertex not repeated.
std::vector<TDoubleCoord> Ring(int vertices)
{
    std::mt19937 random(13);
    std::uniform_real_distribution<double> radius(200.0, 500.0);
    std::vector<TDoubleCoord> result;
    for (int i = 0; i < vertices; ++i)
    {
        const double angle = -2 * std::numbers::pi * i / vertices;
        const double r = radius(random);
        result.push_back({-700000.0 + r * std::cos(angle), -1100000.0 + r * std::sin(angle)});
    }
    return result;
}

std::vector<TDoubleCoord> Points()
{
    std::mt19937 random(14);
    std::uniform_real_distribution<double> x(-700550.0, -699450.0);
    std::uniform_real_distribution<double> y(-1100550.0, -1099450.0);
    std::vector<TDoubleCoord> result(kPoints);
    for (TDoubleCoord& p : result)
        p = {x(random), y(random)};
    return result;
}

/// The ring as pieces of 5 to 100 edges (at most an eighth of the ring), each stored in a random direction, as a
/// face walk over a stand map's boundary lines makes it.
TPolyLineAreaElement* PiecedArea(const std::vector<TDoubleCoord>& ring)
{
    const int n = static_cast<int>(ring.size());
    std::mt19937 random(15);
    std::uniform_int_distribution<int> edges(std::min(5, std::max(1, n / 8)), std::clamp(n / 8, 1, 100));
    std::bernoulli_distribution forward(0.5);
    auto* result = kernel::NewElement<TPolyLineAreaElement>();
    for (int start = 0; start < n;)
    {
        const int end = std::min(n, start + edges(random));
        const bool isForward = forward(random);
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (int i = 0; i <= end - start; ++i)
        {
            const int k = isForward ? start + i : end - i;
            const TDoubleCoord& c = ring[static_cast<std::size_t>(k % n)];
            line->AddXY(c.X, c.Y);
        }
        line->RecalculateRect();
        result->AddPolyLine(line, isForward);
        start = end;
    }
    return result;
}

/// One size: the pieced area, GEOS's polygon and prepared polygon of the same ring, and the test points. The
/// answers of both are checked equal before anything is timed.
struct Subject
{
    GEOSContextHandle_t handle = GEOS_init_r();
    GEOSGeometry* polygon = nullptr;
    const GEOSPreparedGeometry* prepared = nullptr;
    std::vector<GEOSGeometry*> geosPoints;
    std::vector<TDoubleCoord> points = Points();
    TPolyLineAreaElement* area = nullptr;

    explicit Subject(int vertices)
    {
        const std::vector<TDoubleCoord> ring = Ring(vertices);
        area = PiecedArea(ring);
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i)
        {
            const TDoubleCoord& c = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), c.X, c.Y);
        }
        polygon = GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, sequence), nullptr, 0);
        prepared = GEOSPrepare_r(handle, polygon);
        GEOSGeometry* boundary = GEOSBoundary_r(handle, polygon);
        for (const TDoubleCoord& p : points)
        {
            GEOSGeometry* point = GEOSGeom_createPointFromXY_r(handle, p.X, p.Y);
            geosPoints.push_back(point);
            double distance = 0;
            GEOSDistance_r(handle, point, boundary, &distance);
            if (distance < 1e-6)
                continue; // on the boundary: the two agree only up to rounding
            if (area->XYIsInsideNoHoles(p.X, p.Y) != (GEOSPreparedContains_r(handle, prepared, point) == 1))
            {
                std::fprintf(stderr, "point-in-area differs from GEOS at (%.3f, %.3f), %d vertices\n", p.X, p.Y,
                             vertices);
                std::abort();
            }
        }
        GEOSGeom_destroy_r(handle, boundary);
    }
};

Subject& SubjectOf(std::int64_t vertices)
{
    static std::map<std::int64_t, std::unique_ptr<Subject>> all;
    auto& subject = all[vertices];
    if (!subject)
        subject = std::make_unique<Subject>(static_cast<int>(vertices));
    return *subject;
}

void BM_PiecedArea(benchmark::State& state)
{
    TPolyLineAreaElement& area = *SubjectOf(state.range(0)).area;
    double sum = 0;
    const double ns = NanosecondsPerItem(state, 1, [&] { sum += area.GetArea(); });
    benchmark::DoNotOptimize(sum);
    PeerRatios::Get().Ours(Case("area", state.range(0)), ns);
}
BENCHMARK(BM_PiecedArea)->Arg(16)->Arg(128)->Arg(1024)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GEOSArea(benchmark::State& state)
{
    Subject& subject = SubjectOf(state.range(0));
    double sum = 0;
    const double ns = NanosecondsPerItem(state, 1, [&] {
        double area = 0;
        GEOSArea_r(subject.handle, subject.polygon, &area);
        sum += area;
    });
    benchmark::DoNotOptimize(sum);
    PeerRatios::Get().Peer(Case("area", state.range(0)), ns, kAreaGoal);
}
BENCHMARK(BM_GEOSArea)->Arg(16)->Arg(128)->Arg(1024)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PiecedPointInArea(benchmark::State& state)
{
    Subject& subject = SubjectOf(state.range(0));
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const TDoubleCoord& p : subject.points)
            inside += subject.area->XYIsInsideNoHoles(p.X, p.Y) ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    PeerRatios::Get().Ours(Case("point in area", state.range(0)), ns);
}
BENCHMARK(BM_PiecedPointInArea)->Arg(16)->Arg(128)->Arg(1024)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PiecedPointInAreaByCopy(benchmark::State& state)
{
    Subject& subject = SubjectOf(state.range(0));
    std::int64_t inside = 0;
    constexpr int kSample = 100;
    NanosecondsPerItem(state, kSample, [&] {
        for (int i = 0; i < kSample; ++i)
        {
            const TDoubleCoord& p = subject.points[static_cast<std::size_t>(i)];
            kernel::ElementPtr<TAreaElement> copy(subject.area->CreateAreaElement());
            inside += copy->XYIsInsideNoHoles(p.X, p.Y) ? 1 : 0;
        }
    });
    benchmark::DoNotOptimize(inside);
}
BENCHMARK(BM_PiecedPointInAreaByCopy)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GEOSPreparedContains(benchmark::State& state)
{
    Subject& subject = SubjectOf(state.range(0));
    std::int64_t inside = 0;
    const double ns = NanosecondsPerItem(state, kPoints, [&] {
        for (const GEOSGeometry* point : subject.geosPoints)
            inside += GEOSPreparedContains_r(subject.handle, subject.prepared, point) == 1 ? 1 : 0;
    });
    benchmark::DoNotOptimize(inside);
    PeerRatios::Get().Peer(Case("point in area", state.range(0)), ns, kInsideGoal);
}
BENCHMARK(BM_GEOSPreparedContains)->Arg(16)->Arg(128)->Arg(1024)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
