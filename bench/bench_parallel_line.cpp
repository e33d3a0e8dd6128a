// The parallel of a long line, as the road editor draws its companion lines: TParalel on a polyline element
// (reading it and building the parallel polyline included) beside GEOSOffsetCurve_r on the same vertices, with the
// same distance and the same arc spacing (5 % of the distance, about 32 segments a quadrant in GEOS).
//
// Lines of 10,000 and 100,000 vertices:
// - "wobbly": a winding line, vertices a metre apart, both kinds of corner on either side;
// - "clustered": bursts of ten vertices within a few centimetres every ten metres, as a receiver standing still
//   records them, so most segments are far shorter than the distance;
// - "degenerate": the wobbly line with every vertex twice and straight runs of collinear vertices.
// Before timing, the two results are checked to agree: every 50th vertex of ours at the distance from the line and
// on GEOS's curve within the chord error, and the two of about the same length (for the clustered line, on the
// edge of GEOS's buffer instead). Goal: within twice GEOS's time.

#include "PeerRatio.h"
#include "kernel/ElementHandle.h"
#include "outside/symbol/TParalel.h"
#include "space/TPolyElement.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kGoal = 2.0;
constexpr double kDistance = 2.0;
constexpr double kArcStep = 5.0;
/// How far the vertices of a burst lie from its centre, in each coordinate.
constexpr double kJitter = 0.03;

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

std::vector<Point> Wobbly(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
    {
        const double x = i;
        points.push_back({x, 6.0 * std::sin(x / 9.0) + 1.5 * std::sin(x / 2.3)});
    }
    return points;
}

std::vector<Point> Clustered(int count)
{
    std::mt19937 random(111);
    std::uniform_real_distribution<double> jitter(-kJitter, kJitter);
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
    {
        const double x = (i / 10) * 10.0;
        points.push_back({x + jitter(random), 4.0 * std::sin(x / 40.0) + jitter(random)});
    }
    return points;
}

std::vector<Point> Degenerate(int count)
{
    std::vector<Point> points;
    const std::vector<Point> wobbly = Wobbly(count / 2);
    for (std::size_t i = 0; i < wobbly.size(); ++i)
    {
        // Every vertex twice; every eighth stretch straightened into collinear vertices.
        const Point p = (i / 4) % 8 == 0 && i > 0 ? Point{wobbly[i].x, points.back().y} : wobbly[i];
        points.push_back(p);
        points.push_back(p);
    }
    return points;
}

/// One input: the polyline element and its GEOS line string.
struct Input
{
    GEOSContextHandle_t handle = GEOS_init_r();
    TPolyLineElement* line = kernel::NewElement<TPolyLineElement>();
    GEOSGeometry* string = nullptr;

    explicit Input(const std::vector<Point>& points)
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            line->AddXY(points[i].x, points[i].y);
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
        }
        line->RecalculateRect();
        string = GEOSGeom_createLineString_r(handle, sequence);
    }
    ~Input()
    {
        GEOSGeom_destroy_r(handle, string);
        GEOS_finish_r(handle);
        kernel::Free(line);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    GEOSGeometry* Offset() const
    {
        const int quadrantSegments = static_cast<int>(std::ceil(std::numbers::pi / 2.0 / (kArcStep / 100.0)));
        return GEOSOffsetCurve_r(handle, string, -kDistance, quadrantSegments, GEOSBUF_JOIN_ROUND, 5.0);
    }
};

std::map<std::string, std::unique_ptr<Input>>& Inputs()
{
    static std::map<std::string, std::unique_ptr<Input>> inputs;
    return inputs;
}

std::unique_ptr<Input>& InputFor(const std::string& name)
{
    return Inputs()[name];
}

std::vector<Point> Generate(int kind, int count)
{
    switch (kind)
    {
    case 0: return Wobbly(count);
    case 1: return Clustered(count);
    default: return Degenerate(count);
    }
}

std::string CaseName(int kind, int count)
{
    static const char* const kinds[] = {"wobbly", "clustered", "degenerate"};
    return std::string("parallel line, ") + kinds[kind] + ", " + std::to_string(count) + " vertices";
}

Input& Get(int kind, int count)
{
    std::unique_ptr<Input>& input = InputFor(CaseName(kind, count));
    if (!input)
        input = std::make_unique<Input>(Generate(kind, count));
    return *input;
}

TParalel* NewTool(TPolyLineElement* line)
{
    auto* tool = kernel::NewElement<TParalel>();
    tool->SetInput(line);
    tool->SetDistance(kDistance);
    tool->SetSide(1);
    tool->SetArcStep(kArcStep);
    return tool;
}

[[noreturn]] void Fail(const std::string& name, const char* what, double value)
{
    std::fprintf(stderr, "bench_parallel_line: %s: %s (%g)\n", name.c_str(), what, value);
    std::abort();
}

/// Ours and GEOS's parallel agree: sampled vertices at the distance and on GEOS's curve, about the same length.
/// GEOS 3.11's offset curve of the clustered line leaves out stretches of the band's edge around the bursts, so
/// there the reference is the edge itself, the boundary of GEOS's buffer of the line.
void CheckAgreement(const std::string& name, Input& input, bool againstTheBuffer)
{
    TParalel* tool = NewTool(input.line);
    tool->DoIt();
    TPolyLineElement* ours = tool->GetParallel();
    GEOSGeometry* theirs = input.Offset();
    if (againstTheBuffer)
    {
        const int quadrantSegments = static_cast<int>(std::ceil(std::numbers::pi / 2.0 / (kArcStep / 100.0)));
        GEOSGeometry* buffer = GEOSBuffer_r(input.handle, input.string, kDistance, quadrantSegments);
        GEOSGeom_destroy_r(input.handle, theirs);
        theirs = GEOSBoundary_r(input.handle, buffer);
        GEOSGeom_destroy_r(input.handle, buffer);
    }
    const GEOSPreparedGeometry* preparedTheirs = GEOSPrepare_r(input.handle, theirs);
    const GEOSPreparedGeometry* preparedLine = GEOSPrepare_r(input.handle, input.string);
    const double chord = kDistance * (1.0 - std::cos(kArcStep / 100.0 / 2.0));
    // Each side's chords cut inside its arcs, and where two arcs meet, their chords cross deeper still.
    const double tolerance = 3.0 * chord + 1e-6;
    if (!ours || ours->GetCoordsCount() < 2)
        Fail(name, "no parallel", 0);
    for (int i = 0; i < ours->GetCoordsCount(); i += 50)
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(input.handle, ours->GetX(i), ours->GetY(i));
        double toLine = 0.0;
        double toTheirs = 0.0;
        GEOSPreparedDistance_r(input.handle, preparedLine, point, &toLine);
        GEOSPreparedDistance_r(input.handle, preparedTheirs, point, &toTheirs);
        GEOSGeom_destroy_r(input.handle, point);
        if (std::fabs(toLine - kDistance) > tolerance)
            Fail(name, "a vertex off the distance", toLine);
        // GEOS simplifies the line by a hundredth of the distance before it offsets it, which around a burst moves
        // its edge by up to the burst's size.
        if (toTheirs > tolerance + (againstTheBuffer ? 2.0 * kJitter : kDistance / 100.0))
            Fail(name, "a vertex off GEOS's parallel", toTheirs);
    }
    double theirLength = 0.0;
    GEOSLength_r(input.handle, theirs, &theirLength);
    if (!againstTheBuffer && std::fabs(ours->GetLength() - theirLength) > 1e-3 * theirLength)
        Fail(name, "lengths differ", ours->GetLength() - theirLength);
    GEOSPreparedGeom_destroy_r(input.handle, preparedTheirs);
    GEOSPreparedGeom_destroy_r(input.handle, preparedLine);
    GEOSGeom_destroy_r(input.handle, theirs);
    kernel::Free(ours);
    kernel::Free(tool);
}

void BM_TParalel(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::string name = CaseName(kind, count);
    Input& input = Get(kind, count);
    static std::map<std::string, bool> checked;
    if (!checked[name])
    {
        CheckAgreement(name, input, kind == 1);
        checked[name] = true;
    }
    TParalel* tool = NewTool(input.line);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        tool->DoIt();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        kernel::Free(tool->GetParallel());
        state.ResumeTiming();
    }
    kernel::Free(tool);
    bench::PeerRatios::Instance().Ours(name, state, total / static_cast<double>(state.iterations()), kGoal);
}

void BM_GEOSOffsetCurve(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const std::string name = CaseName(kind, count);
    Input& input = Get(kind, count);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* offset = input.Offset();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        GEOSGeom_destroy_r(input.handle, offset);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer(name, state, total / static_cast<double>(state.iterations()));
}

void Cases(benchmark::internal::Benchmark* benchmark)
{
    for (int kind : {0, 1, 2})
        for (int count : {10000, 100000})
            benchmark->Args({kind, count});
}

} // namespace

BENCHMARK(BM_TParalel)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GEOSOffsetCurve)->Apply(Cases)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    Inputs().clear(); // while the element model still stands
    return status;
}
