// The conversion between WGS84 and S-JTSK on 100,000 points of a grid over the country, both ways, beside PROJ's
// proj_trans on the pipeline that defines the same conversion (Helmert shift to Bessel 1841, Křovák projection).
// The inverse is a search over the forward conversion, so it is expected to cost many forward conversions.
#include "bench/PeerRatio.h"
#include "devices/JtskConversion.h"

#include <proj.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 316; // 316 × 316 ≈ 100,000 points
constexpr const char* kPipeline =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +ellps=WGS84 +step "
    "+proj=helmert +x=-570.69 +y=-85.69 +z=-462.84 +rx=4.99821 +ry=1.58676 +rz=5.2611 +s=-3.543 "
    "+convention=coordinate_frame +step +inv +proj=cart +ellps=bessel +step +proj=krovak +lat_0=49.5 "
    "+lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999 +ellps=bessel";

struct Grid
{
    std::vector<double> latitudes;
    std::vector<double> longitudes;
    std::vector<TDoubleCoord> points;
};

const Grid& CountryGrid()
{
    static const Grid grid = [] {
        Grid made;
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
            {
                const double latitude = 48.55 + 2.5 * i / (kSide - 1);
                const double longitude = 12.1 + 6.7 * j / (kSide - 1);
                TDoubleCoord point{};
                devices::WGS84ToJTSK(latitude, longitude, point);
                made.latitudes.push_back(latitude);
                made.longitudes.push_back(longitude);
                made.points.push_back(point);
            }
        return made;
    }();
    return grid;
}

/// PROJ's transformation of the pipeline, made once.
PJ* Pipeline()
{
    static PJ* pipeline = [] {
        PJ* made = proj_create(PJ_DEFAULT_CTX, kPipeline);
        if (!made)
        {
            std::fprintf(stderr, "PROJ does not know the pipeline\n");
            std::exit(1);
        }
        return made;
    }();
    return pipeline;
}

void BM_WGS84ToJTSK(benchmark::State& state)
{
    const Grid& grid = CountryGrid();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        TDoubleCoord point{};
        for (std::size_t i = 0; i < grid.points.size(); ++i)
        {
            devices::WGS84ToJTSK(grid.latitudes[i], grid.longitudes[i], point);
            benchmark::DoNotOptimize(point);
        }
    });
    bench::PeerRatios::Instance().Ours("WGS84 -> S-JTSK", state, ns, 0.5);
}

void BM_ProjForward(benchmark::State& state)
{
    const Grid& grid = CountryGrid();
    PJ* pipeline = Pipeline();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (std::size_t i = 0; i < grid.points.size(); ++i)
        {
            PJ_COORD out = proj_trans(pipeline, PJ_FWD, proj_coord(grid.longitudes[i], grid.latitudes[i], 0, 0));
            benchmark::DoNotOptimize(out);
        }
    });
    bench::PeerRatios::Instance().Peer("WGS84 -> S-JTSK", state, ns);
}

void BM_JTSKToWGS84(benchmark::State& state)
{
    const Grid& grid = CountryGrid();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        double latitude = 0;
        double longitude = 0;
        for (const TDoubleCoord& point : grid.points)
        {
            devices::JTSKToWGS84(point, latitude, longitude);
            benchmark::DoNotOptimize(latitude);
            benchmark::DoNotOptimize(longitude);
        }
    });
    // A search of 22 passes of four forward conversions against PROJ's inverse formulas: some 90 forward
    // conversions a point, each about half of PROJ's cost.
    bench::PeerRatios::Instance().Ours("S-JTSK -> WGS84", state, ns, 40);
}

void BM_ProjInverse(benchmark::State& state)
{
    const Grid& grid = CountryGrid();
    PJ* pipeline = Pipeline();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        for (const TDoubleCoord& point : grid.points)
        {
            // PROJ's Křovák answers the negated pair.
            PJ_COORD out = proj_trans(pipeline, PJ_INV, proj_coord(-point.X, -point.Y, 0, 0));
            benchmark::DoNotOptimize(out);
        }
    });
    bench::PeerRatios::Instance().Peer("S-JTSK -> WGS84", state, ns);
}

} // namespace

BENCHMARK(BM_WGS84ToJTSK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JTSKToWGS84)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjInverse)->Unit(benchmark::kMillisecond);
