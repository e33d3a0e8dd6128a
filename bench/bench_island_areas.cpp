// Islands of 20,000 stand groups: blocks of 3 × 4 stand-group cells parted by rows and columns of cells of another
// class, every cell's area built of shared edge lines as a model layer keeps them. Ours is the island builder over
// the layer; the peer is GEOSCoverageUnion_r over the stand groups' squares. Before timing, one run of each is
// checked island by island: the same islands, each with the same extent corner, area and number of holes. The
// islands have no enclaves, so both answers agree exactly. A timed run counts the islands and sums their areas.
#include "PeerRatio.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TCreateIslandAreas.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

namespace {

// 128 of the 160 rows and 157 of the 209 columns hold stand groups, so there are 128 × 157 =
// 20,096 of them in 32 × 53 = 1,696 islands. Column 208 begins a new block at the edge of the
// grid, so the last islands in each band are one cell wide.
constexpr int kRows = 160;
constexpr int kColumns = 209;
// A whole number keeps every corner coordinate exact in a double, which the exact comparison of
// corners in Check relies on.
constexpr double kSide = 10.0;
/// The island builder walks the shared lines and builds areas from them; the coverage union only merges rings.
constexpr double kGoal = 4.0;
// Both benchmarks report under this one name, which is what pairs their times for the ratio.
const char* const kCase = "islands of 20,000 stand groups";

/// Every fifth row and fourth column holds cells of another class, so the stand groups form 3 × 4 blocks.
bool IsStandGroup(int row, int column)
{
    // Rows 4, 9, … 159 and columns 3, 7, … 207 are the gaps. Cell (3, 2) is the last of the first
    // block, and the next blocks start at column 4 and at row 5.
    return row % 5 != 4 && column % 4 != 3;
}

// Builds the whole layer in its constructor and keeps it alive; Layer() only lends it, so the
// object must outlive every run over it.
class CellLayer
{
public:
    CellLayer()
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                Put(r, c);
    }
    TOwnerEntity* Layer() const { return m_layer.get(); }

private:
    // Makes a line on first request and returns the same one afterwards, so neighbours share it:
    // the right edge of cell (0, 0) and the left edge of cell (0, 1) are both {'v', 0, 1}.
    // Horizontal lines run towards larger x and vertical ones towards larger y.
    TPolyLineElement* Edge(char kind, int r, int c)
    {
        // A reference into the map, so the assignment below also stores the new line for the next
        // cell that asks.
        TPolyLineElement*& line = m_lines[{kind, r, c}];
        if (!line)
        {
            line = kernel::NewElement<TPolyLineElement>();
            line->AddXY(c * kSide, r * kSide);
            line->AddXY(kind == 'h' ? (c + 1) * kSide : c * kSide, kind == 'h' ? r * kSide : (r + 1) * kSide);
            line->RecalculateRect();
        }
        return line;
    }
    void Put(int r, int c)
    {
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        // The ring goes bottom, right, top, left. The flag is true where that walk follows the
        // line's own direction and false where it runs against it, as on the top and left edges.
        area->AddPolyLine(Edge('h', r, c), true);
        area->AddPolyLine(Edge('v', r, c + 1), true);
        area->AddPolyLine(Edge('h', r + 1, c), false);
        area->AddPolyLine(Edge('v', r, c), false);
        area->RecalculateRect();
        TGeometryElement* unit = IsStandGroup(r, c) ? kernel::NewElement<Tgis_PorostniSkupina>()
                                                    : kernel::NewElement<TGeometryElement>();
        unit->SetGeometry(area);
        m_layer->AddElement(unit);
    }

    kernel::ElementPtr<TOwnerEntity> m_layer = kernel::MakeElement<TOwnerEntity>();
    // Lookup only, filled while the layer is built: 33,649 horizontal and 33,600 vertical lines
    // serve the 133,760 cell sides.
    std::map<std::tuple<char, int, int>, TPolyLineElement*> m_lines;
};

struct Answer
{
    int islands = 0;
    double area = 0;
};

/// One island as both sides describe it.
struct Island
{
    double minX = 0;
    double minY = 0;
    double area = 0;
    int holes = 0;
};

// The two sides may list their islands in different orders. Sorting by corner, x before y, lets
// Check compare them by index: (0, 0), (0, 50), then (40, 0). No two islands here share a corner,
// so the order is unambiguous.
std::vector<Island> Sorted(std::vector<Island> islands)
{
    std::sort(islands.begin(), islands.end(),
              [](const Island& a, const Island& b) { return std::tie(a.minX, a.minY) < std::tie(b.minX, b.minY); });
    return islands;
}

// Collects the details of each island for the untimed check. Output that is not a TEntity gives an
// empty list, which Check rejects.
std::vector<Island> OurIslands(TOwnerEntity* layer)
{
    auto tool = kernel::MakeElement<TCreateIslandAreas>();
    tool->SetRefAreaClassName("Tgis_PorostniSkupina");
    tool->SetInput(layer);
    tool->DoIt();
    // The smart pointer takes over the output, so it is released when the function returns.
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    std::vector<Island> islands;
    auto* list = dynamic_cast<TEntity*>(output.get());
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
            islands.push_back({area->GetMinX(), area->GetMinY(), std::abs(area->GetArea()),
                               area->GetHoles() ? area->GetHoles()->ElementsCount() : 0});
    return Sorted(islands);
}

// The timed counterpart of OurIslands: a fresh tool for each call, but only a count and a sum, so
// no list building or sorting enters the time.
Answer Ours(TOwnerEntity* layer)
{
    auto tool = kernel::MakeElement<TCreateIslandAreas>();
    tool->SetRefAreaClassName("Tgis_PorostniSkupina");
    tool->SetInput(layer);
    tool->DoIt();
    kernel::ElementPtr<TElement> output(tool->GetOutput());
    Answer answer;
    auto* list = dynamic_cast<TEntity*>(output.get());
    for (int i = 0; list && i < list->ElementsCount(); ++i)
        if (auto* area = dynamic_cast<TAreaElement*>(list->Get(i)))
        {
            ++answer.islands;
            answer.area += std::abs(area->GetArea());
        }
    return answer;
}

class Peer
{
public:
    Peer() : m_handle(GEOS_init_r())
    {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (IsStandGroup(r, c))
                    m_squares.push_back(Square(c * kSide, r * kSide));
    }
    ~Peer()
    {
        // The squares belong to the context, so they go before it is finished.
        for (GEOSGeometry* square : m_squares)
            GEOSGeom_destroy_r(m_handle, square);
        GEOS_finish_r(m_handle);
    }
    // A copy would destroy the same squares and context a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    Answer Union()
    {
        // Union is the timed call, so cloning the squares counts towards the peer's time.
        GEOSGeometry* coverage = Coverage();
        GEOSGeometry* united = GEOSCoverageUnion_r(m_handle, coverage);
        Answer answer;
        if (united)
        {
            // The blocks do not touch, so each part of the united geometry is one island. If the
            // union fails, the answer stays at zero.
            answer.islands = GEOSGetNumGeometries_r(m_handle, united);
            GEOSArea_r(m_handle, united, &answer.area);
            GEOSGeom_destroy_r(m_handle, united);
        }
        GEOSGeom_destroy_r(m_handle, coverage);
        return answer;
    }

    std::vector<Island> Islands()
    {
        std::vector<Island> islands;
        GEOSGeometry* coverage = Coverage();
        if (GEOSGeometry* united = GEOSCoverageUnion_r(m_handle, coverage))
        {
            for (int i = 0; i < GEOSGetNumGeometries_r(m_handle, united); ++i)
            {
                // The polygon is still owned by the united geometry, so it is not destroyed here
                // and must not be used after it.
                const GEOSGeometry* polygon = GEOSGetGeometryN_r(m_handle, united, i);
                Island island;
                GEOSGeom_getXMin_r(m_handle, polygon, &island.minX);
                GEOSGeom_getYMin_r(m_handle, polygon, &island.minY);
                GEOSArea_r(m_handle, polygon, &island.area);
                island.holes = GEOSGetNumInteriorRings_r(m_handle, polygon);
                islands.push_back(island);
            }
            GEOSGeom_destroy_r(m_handle, united);
        }
        GEOSGeom_destroy_r(m_handle, coverage);
        return Sorted(islands);
    }

private:
    /// A collection of copies of the squares (the collection takes what it is given).
    GEOSGeometry* Coverage()
    {
        // Cloning leaves m_squares intact for the next run; destroying the collection frees the
        // clones with it.
        std::vector<GEOSGeometry*> clones;
        clones.reserve(m_squares.size());
        for (GEOSGeometry* square : m_squares)
            clones.push_back(GEOSGeom_clone_r(m_handle, square));
        return GEOSGeom_createCollection_r(m_handle, GEOS_GEOMETRYCOLLECTION, clones.data(),
                                           static_cast<unsigned>(clones.size()));
    }
    // A ring must close, so the first corner is repeated as the fifth point: (10, 0), (20, 0),
    // (20, 10), (10, 10), (10, 0). The ring takes the sequence and the polygon takes the ring,
    // which leaves nothing to free here.
    GEOSGeometry* Square(double x, double y)
    {
        GEOSCoordSequence* ring = GEOSCoordSeq_create_r(m_handle, 5, 2);
        const double xs[] = {x, x + kSide, x + kSide, x, x};
        const double ys[] = {y, y, y + kSide, y + kSide, y};
        for (unsigned i = 0; i < 5; ++i)
            GEOSCoordSeq_setXY_r(m_handle, ring, i, xs[i], ys[i]);
        return GEOSGeom_createPolygon_r(m_handle, GEOSGeom_createLinearRing_r(m_handle, ring), nullptr, 0);
    }

    GEOSContextHandle_t m_handle;
    std::vector<GEOSGeometry*> m_squares;
};

// Expects both lists sorted and stops the whole program at the first difference. Two empty lists
// also count as a failure, so a run that finds nothing cannot pass.
void Check(const std::vector<Island>& ours, const std::vector<Island>& peer)
{
    if (ours.size() != peer.size() || ours.empty())
    {
        std::fprintf(stderr, "islands differ: ours %zu, GEOS %zu\n", ours.size(), peer.size());
        std::abort();
    }
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        const Island& a = ours[i];
        const Island& b = peer[i];
        // Corners must match exactly, while areas may differ by rounding: for a full block of 1200
        // m² the tolerance is 0.0000012 m².
        if (a.minX != b.minX || a.minY != b.minY || a.holes != b.holes ||
            std::abs(a.area - b.area) > 1e-9 * std::max(1.0, b.area))
        {
            std::fprintf(stderr,
                         "island %zu differs: ours at %.3f, %.3f of %.3f m² with %d holes, GEOS at %.3f, %.3f "
                         "of %.3f m² with %d holes\n",
                         i, a.minX, a.minY, a.area, a.holes, b.minX, b.minY, b.area, b.holes);
            std::abort();
        }
    }
}

void BM_IslandAreas(benchmark::State& state)
{
    MapModels_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    CellLayer cells;
    {
        // The inner block releases the peer's geometries before the timing starts.
        Peer peer;
        const auto ours = OurIslands(cells.Layer());
        Check(ours, peer.Islands());
    }
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        benchmark::DoNotOptimize(Ours(cells.Layer()));
        // Runs within the timed body, so messages from one iteration do not pile up into the next.
        mainTool.Pump();
        mainTool->Clear();
    });
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_IslandAreas)->Unit(benchmark::kMillisecond);

void BM_GeosCoverageUnion(benchmark::State& state)
{
    // The squares are built once, outside the timed body.
    Peer peer;
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(peer.Union()); });
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_GeosCoverageUnion)->Unit(benchmark::kMillisecond);

} // namespace
