// Joining and snapping lines. Joining: 200,000 line pieces (the edges of a grid, each cut into four pieces of
// random direction) become one line per edge with TJoinSimpleLines; the peer is GEOS merging the same pieces
// (GEOSLineMerge_r). Snapping: 1,000,000 positions near the lines of a 100 × 100 grid are snapped with
// TPointLineSnapTool over a quad tree of the lines; the peer finds the nearest line within the snap distance with
// an STRtree query of the position's square and GEOSNearestPoints_r on each line it yields.

#include "bench/PeerRatio.h"
#include "linenet/KorvelPackage.h"
#include "linenet/TPointLineSnapTool.h"
#include "mapmodels/LineJoiners.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using bench::PeerRatios;
using Points = std::vector<std::pair<double, double>>;

// A multiple of four, so the cap in Pieces() never leaves an edge half cut: 50,000 edges give
// 200,000 pieces. The benchmark case names spell this number out as text and must change with it.
constexpr int kPieceCount = 200000;
constexpr int kPositionCount = 1000000;
constexpr double kSide = 100;
// Serves both sides: it is the tool's snap distance, and for GEOS both half the side of the query
// square and the limit on the measured distance.
constexpr double kSnapDistance = 2;
/// What the joining and the snapping may cost beside GEOS doing the same.
constexpr double kJoinGoal = 3.0;
constexpr double kSnapGoal = 1.0;

/// Grid edges of `side` with gently bent vertices, each edge as one chain.
std::vector<Points> GridEdges(int cells, int verticesPerEdge, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> bend(-3, 3);
    std::vector<Points> edges;
    // Only the inner vertices are bent. The two ends stay exactly on the grid nodes, so edges that
    // meet at a node share identical coordinates. With 9 vertices they lie 12.5 apart along the
    // edge, and a bend of at most 3 each way cannot swap neighbours.
    auto edge = [&](double x1, double y1, double x2, double y2) {
        Points points{{x1, y1}};
        for (int k = 1; k + 1 < verticesPerEdge; ++k)
        {
            const double t = double(k) / (verticesPerEdge - 1);
            // C++ leaves open which of the two bend draws runs first, so coordinates may differ
            // between compilers. Both sides of a comparison still get the same lines, as they read
            // one shared set.
            points.emplace_back(x1 + (x2 - x1) * t + bend(random), y1 + (y2 - y1) * t + bend(random));
        }
        points.emplace_back(x2, y2);
        edges.push_back(std::move(points));
    };
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
        {
            // Each node adds the edge to its right and the one above it, and the last column and
            // row leave out the edge that would leave the grid. Every edge thus appears once, 2 *
            // cells * (cells + 1) in all: 20,200 for 100 cells.
            if (i < cells)
                edge(i * kSide, j * kSide, (i + 1) * kSide, j * kSide);
            if (j < cells)
                edge(i * kSide, j * kSide, i * kSide, (j + 1) * kSide);
        }
    return edges;
}

/// The pieces to join: every edge of 9 vertices cut into four pieces of 3, each piece in a random direction.
const std::vector<Points>& Pieces()
{
    static const std::vector<Points> pieces = [] {
        std::mt19937 random(83);
        std::bernoulli_distribution flip(0.5);
        std::vector<Points> made;
        // 158 cells give 50,244 edges, enough for 200,976 pieces; 157 cells would give only
        // 198,448. The test on the size stops at 200,000, so the last 244 edges add nothing.
        for (const Points& edge : GridEdges(158, 9, 1))
            for (int p = 0; p < 4 && static_cast<int>(made.size()) < kPieceCount; ++p)
            {
                // Piece p takes vertices 2p to 2p + 2, so the four pieces cover 0-2, 2-4, 4-6 and
                // 6-8. Neighbours repeat their common vertex exactly, which lets the ends be
                // matched without a tolerance.
                Points piece(edge.begin() + 2 * p, edge.begin() + 2 * p + 3);
                if (flip(random))
                    std::reverse(piece.begin(), piece.end());
                made.push_back(std::move(piece));
            }
        // Without the shuffle the pieces of an edge would stand next to each other in the list,
        // and finding the matching ends would be far too easy.
        std::shuffle(made.begin(), made.end(), random);
        return made;
    }();
    return pieces;
}

// Returns a raw pointer that the callers pass straight on to a collection or tree. The rectangle
// is worked out last so that it covers all the vertices.
TPolyLineElement* MakeLine(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (auto [x, y] : points)
        line->AddXY(x, y);
    line->RecalculateRect();
    return line;
}

// The line string takes over the coordinate sequence, so only the returned geometry is left for
// the caller to destroy.
GEOSGeometry* GeosLine(GEOSContextHandle_t h, const Points& points)
{
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(points.size()), 2);
    for (std::size_t i = 0; i < points.size(); ++i)
        GEOSCoordSeq_setXY_r(h, sequence, static_cast<unsigned>(i), points[i].first, points[i].second);
    return GEOSGeom_createLineString_r(h, sequence);
}

void BM_JoinSimpleLines(benchmark::State& state)
{
    MapModels_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    const std::vector<Points>& pieces = Pieces();
    double total = 0;
    int left = 0;
    for (auto _ : state)
    {
        // The join changes the layer it is given, so each pass needs a new one, built with the
        // clock stopped.
        state.PauseTiming();
        auto layer = kernel::MakeElement<TPolyLineCollection>();
        for (const Points& piece : pieces)
            layer->AddAndUpdateRect(MakeLine(piece));
        auto join = kernel::MakeElement<TJoinSimpleLines>();
        join->SetInput(layer.get());
        state.ResumeTiming();
        const double start = bench::ThreadSeconds();
        join->DoIt();
        total += bench::ThreadSeconds() - start;
        state.PauseTiming();
        // Read before the layer is released, since the joined lines are counted in the input layer
        // itself.
        left = layer->ElementsCount();
        join.reset();
        layer.reset();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    // Nanoseconds of thread time per piece: a single pass of 0.2 s over 200,000 pieces gives 1000
    // ns, or 1,000,000 pieces per second.
    const double perPiece = total * 1e9 / static_cast<double>(state.iterations() * pieces.size());
    PeerRatios::Get().Ours("join 200000 pieces", state, perPiece, kJoinGoal);
    state.counters["lines"] = left;
    state.counters["pieces/s"] = 1e9 / perPiece;
}
BENCHMARK(BM_JoinSimpleLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_GeosLineMerge(benchmark::State& state)
{
    const std::vector<Points>& pieces = Pieces();
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const Points& piece : pieces)
        lines.push_back(GeosLine(h, piece));
    // The collection takes over the lines but not the vector's array, so destroying the collection
    // later frees them all, and they must not be destroyed singly.
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size()));
    int left = 0;
    // The merge returns a new geometry and leaves its input alone, so one collection serves every
    // pass, unlike the layer in the join benchmark.
    const double perPiece = bench::NanosecondsPerItem(state, static_cast<std::int64_t>(pieces.size()), [&] {
        GEOSGeometry* merged = GEOSLineMerge_r(h, all);
        left = GEOSGetNumGeometries_r(h, merged);
        GEOSGeom_destroy_r(h, merged);
    });
    PeerRatios::Get().Peer("join 200000 pieces", state, perPiece);
    state.counters["lines"] = left;
    state.counters["pieces/s"] = 1e9 / perPiece;
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
}
BENCHMARK(BM_GeosLineMerge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// --- Snapping ---

const std::vector<Points>& SnapLines()
{
    static const std::vector<Points> lines = GridEdges(100, 6, 2);
    return lines;
}

/// Positions near the lines: a random vertex or segment middle of a random line, moved by up to 1.5 each way.
const Points& Positions()
{
    static const Points positions = [] {
        std::mt19937 random(3);
        const std::vector<Points>& lines = SnapLines();
        std::uniform_int_distribution<std::size_t> pick(0, lines.size() - 1);
        std::uniform_real_distribution<double> offset(-1.5, 1.5);
        std::uniform_real_distribution<double> along(0, 1);
        Points made;
        made.reserve(kPositionCount);
        for (int i = 0; i < kPositionCount; ++i)
        {
            const Points& line = lines[pick(random)];
            // The upper bound is size - 2 because k + 1 is read too: with 6 vertices k runs from 0
            // to 4.
            const std::size_t k = std::uniform_int_distribution<std::size_t>(0, line.size() - 2)(random);
            const double t = along(random);
            // The offset can reach 1.5 on both axes, about 2.12 from the line and so just beyond
            // the snap distance of 2. A few positions may therefore fail to snap, and the count
            // need not reach 1,000,000.
            made.emplace_back(line[k].first + (line[k + 1].first - line[k].first) * t + offset(random),
                              line[k].second + (line[k + 1].second - line[k].second) * t + offset(random));
        }
        return made;
    }();
    return positions;
}

void BM_PointLineSnapTool(benchmark::State& state)
{
    Korvel_Initialize();
    // Declared before the tool that refers to it, so it is destroyed after the tool.
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    for (const Points& points : SnapLines())
        tree->SetNextRectEntity(MakeLine(points));
    auto tool = kernel::MakeElement<TPointLineSnapTool>();
    tool->SetFrameQT(tree.get());
    tool->SetSnapToLine(true);
    tool->SetSnapToLinePoint(true);
    tool->SetSnapToLineBody(true);
    tool->SetSnapDistance(kSnapDistance);
    // Fetched ahead of the timed part, because the first call generates all the positions.
    const Points& positions = Positions();
    int snapped = 0;
    const double perPosition = bench::NanosecondsPerItem(state, static_cast<std::int64_t>(positions.size()), [&] {
        // Starts again in each pass, so the counter reports one pass and not a sum.
        snapped = 0;
        for (auto [x, y] : positions)
        {
            tool->SetX(x);
            tool->SetY(y);
            tool->DoIt();
            snapped += tool->GetSnapped();
        }
    });
    PeerRatios::Get().Ours("snap 1000000 positions", state, perPosition, kSnapGoal);
    state.counters["snapped"] = snapped;
}
BENCHMARK(BM_PointLineSnapTool)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_GeosNearestLine(benchmark::State& state)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSSTRtree* index = GEOSSTRtree_create_r(h, 10);
    std::vector<GEOSGeometry*> lines;
    for (const Points& points : SnapLines())
    {
        lines.push_back(GeosLine(h, points));
        // The line is passed twice, first for its envelope and then as the item handed back by the
        // query. All inserts must come before the first query, which builds the tree.
        GEOSSTRtree_insert_r(h, index, lines.back(), lines.back());
    }
    const Points& positions = Positions();
    // The query takes a plain C callback, so the lambda cannot capture, and everything it needs
    // travels through this struct.
    struct Search
    {
        GEOSContextHandle_t h;
        GEOSGeometry* point;
        double best;
    };
    int snapped = 0;
    const double perPosition = bench::NanosecondsPerItem(state, static_cast<std::int64_t>(positions.size()), [&] {
        snapped = 0;
        for (auto [x, y] : positions)
        {
            // A line within the snap distance has an envelope that meets this square, so the query
            // misses none. It may also yield lines that are too far away, such as one near a
            // corner of the square, which the measured distance rules out.
            GEOSGeometry* square = GEOSGeom_createRectangle_r(h, x - kSnapDistance, y - kSnapDistance,
                                                              x + kSnapDistance, y + kSnapDistance);
            // The best distance starts at 3, above the limit of 2, so a query that yields nothing
            // counts as not snapped.
            Search search{h, GEOSGeom_createPointFromXY_r(h, x, y), kSnapDistance + 1};
            GEOSSTRtree_query_r(
                h, index, square,
                [](void* item, void* data) {
                    auto* s = static_cast<Search*>(data);
                    GEOSCoordSequence* nearest = GEOSNearestPoints_r(s->h, s->point, static_cast<GEOSGeometry*>(item));
                    if (!nearest)
                        return;
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    // Entry 0 is the nearest point on the position's geometry and entry 1 the one
                    // on the line. The caller owns the sequence and must destroy it.
                    GEOSCoordSeq_getXY_r(s->h, nearest, 0, &x1, &y1);
                    GEOSCoordSeq_getXY_r(s->h, nearest, 1, &x2, &y2);
                    s->best = std::min(s->best, std::hypot(x2 - x1, y2 - y1));
                    GEOSCoordSeq_destroy_r(s->h, nearest);
                },
                &search);
            snapped += search.best <= kSnapDistance;
            GEOSGeom_destroy_r(h, search.point);
            GEOSGeom_destroy_r(h, square);
        }
    });
    PeerRatios::Get().Peer("snap 1000000 positions", state, perPosition);
    state.counters["snapped"] = snapped;
    // The tree holds only pointers to the lines, so it goes first, then the lines, and last the
    // context that all these calls need.
    GEOSSTRtree_destroy_r(h, index);
    for (GEOSGeometry* line : lines)
        GEOSGeom_destroy_r(h, line);
    GEOS_finish_r(h);
}
BENCHMARK(BM_GeosNearestLine)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
