// Picking the area under a click. Each data set is a stand map: areas built from shared border lines, each held by
// a map object filed in a quad tree. 10,000 positions are picked: by the point finder over the quad tree
// (TFindRectEntityInQTreeByXY), and by the finder followed by the area pick-up in the map object found
// (TPickUpAreaElement), which is what a selector does on a click. The peer is GEOS: an STRtree of the same polygons
// queried with the position, then GEOSPreparedContains_r on each polygon it yields until one holds the point.
//
// The data sets:
// - grid: the 100 × 100 cells of the wobbly grid (testsupport/WobblyGrid.h), positions spread evenly over it;
// - clustered: 16 small wobbly grids of 25 × 25 cells far apart in a wide extent, most positions crowded around
//   the clusters and a tenth of them anywhere (mostly on no area), so the tree has dense and empty regions;
// - slivers on borders: 1,000 strips of 1000 × 1 whose long borders repeat a vertex, with two thirds of the
//   positions exactly on a border or a border's vertex: extents that cross the whole tree, and points that belong
//   to two areas' rings at once.
// Both sides answer the same area for every position, but on a border, where either of the two areas that share it
// (or none, as GEOS's interior test says) is right: the run stops with an error when they differ elsewhere.

#include "bench/PeerRatio.h"
#include "editing/EditingPackage.h"
#include "editing/TPickUpGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"
#include "testsupport/WobblyGrid.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using bench::PeerRatios;
using testsupport::GridPoint;

constexpr int kPickCount = 10000;
/// What a pick may cost beside GEOS, and in time: a click must never wait for it.
constexpr double kPickGoal = 1.5;
constexpr double kPickMicroseconds = 20;

/** Border lines, the areas made of them (line index, runs forward) and the positions to pick. */
struct DataSet
{
    const char* name;
    std::vector<std::vector<GridPoint>> lines;
    std::vector<std::vector<std::pair<std::size_t, bool>>> areas;
    std::vector<GridPoint> positions;
};

/// Appends the cells of a wobbly grid of `cells` × `cells` cells of `side`, moved to (x0, y0).
void AddWobblyGrid(DataSet& data, int cells, double side, double x0, double y0, unsigned seed)
{
    const std::size_t first = data.lines.size();
    for (std::vector<GridPoint>& line : testsupport::WobblyGridLines(cells, side, seed))
    {
        for (GridPoint& p : line)
            p = {p.x + x0, p.y + y0};
        data.lines.push_back(std::move(line));
    }
    // The grid's side from corner (i, j) to (i + 1, j), and from (i, j) to (i, j + 1).
    auto horizontal = [&](int i, int j) { return first + static_cast<std::size_t>(2 * (j * cells + i)); };
    auto vertical = [&](int i, int j) { return first + static_cast<std::size_t>(2 * (i * cells + j) + 1); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            data.areas.push_back(
                {{horizontal(i, j), true}, {vertical(i + 1, j), true}, {horizontal(i, j + 1), false}, {vertical(i, j), false}});
}

DataSet GridData()
{
    DataSet data{"grid", {}, {}, {}};
    AddWobblyGrid(data, 100, 10, 0, 0, 7);
    std::mt19937 random(109);
    std::uniform_real_distribution<double> place(0, 1000);
    for (int k = 0; k < kPickCount; ++k)
        data.positions.push_back({place(random), place(random)});
    return data;
}

DataSet ClusteredData()
{
    DataSet data{"clustered", {}, {}, {}};
    constexpr double kClusterSide = 25; // 25 cells of 1
    std::mt19937 random(110);
    std::uniform_real_distribution<double> jitter(0, 2000);
    std::vector<GridPoint> corners;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            corners.push_back({column * 2500 + jitter(random), row * 2500 + jitter(random)});
            AddWobblyGrid(data, 25, 1, corners.back().x, corners.back().y, 20 + 4 * row + column);
        }
    std::uniform_int_distribution<std::size_t> cluster(0, corners.size() - 1);
    std::normal_distribution<double> around(kClusterSide / 2, kClusterSide / 3);
    std::uniform_real_distribution<double> anywhere(0, 10000);
    std::bernoulli_distribution stray(0.1);
    for (int k = 0; k < kPickCount; ++k)
    {
        if (stray(random))
            data.positions.push_back({anywhere(random), anywhere(random)});
        else
        {
            const GridPoint& corner = corners[cluster(random)];
            data.positions.push_back({corner.x + around(random), corner.y + around(random)});
        }
    }
    return data;
}

DataSet SliverData()
{
    DataSet data{"slivers on borders", {}, {}, {}};
    constexpr int kStrips = 1000;
    constexpr double kWidth = 1000;
    // Line 3k: the border y = k, vertices every 100 with the middle one twice; 3k + 1 and 3k + 2: the strip's left
    // and right ends.
    for (int k = 0; k <= kStrips; ++k)
    {
        std::vector<GridPoint> border;
        for (int m = 0; m <= 10; ++m)
        {
            border.push_back({100.0 * m, double(k)});
            if (m == 5)
                border.push_back({100.0 * m, double(k)});
        }
        data.lines.push_back(std::move(border));
        data.lines.push_back({{0, double(k)}, {0, double(k + 1)}});
        data.lines.push_back({{kWidth, double(k)}, {kWidth, double(k + 1)}});
    }
    for (std::size_t k = 0; k < kStrips; ++k)
        data.areas.push_back({{3 * k, true}, {3 * k + 2, true}, {3 * (k + 1), false}, {3 * k + 1, false}});
    std::mt19937 random(111);
    std::uniform_real_distribution<double> place(0, kWidth);
    std::uniform_int_distribution<int> border(0, kStrips);
    std::uniform_int_distribution<int> vertex(0, 10);
    for (int k = 0; k < kPickCount; ++k)
        switch (k % 3)
        {
        case 0:
            data.positions.push_back({place(random), place(random)});
            break;
        case 1:
            data.positions.push_back({place(random), double(border(random))});
            break;
        default:
            data.positions.push_back({100.0 * vertex(random), double(border(random))});
            break;
        }
    return data;
}

const std::vector<DataSet>& DataSets()
{
    static const std::vector<DataSet> sets = {GridData(), ClusteredData(), SliverData()};
    return sets;
}

/** Our side: shared lines, pieced areas in map objects, the map objects in a layer and in a quad tree. */
struct StandMap
{
    kernel::ElementPtr<TGeometryElementCollection> layer = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();
    /// The number of the area of each map object and of each area, in the data set's order.
    std::unordered_map<const TElement*, int> numbers;

    explicit StandMap(const DataSet& data)
    {
        Editing_Initialize();
        std::vector<TPolyLineElement*> lines;
        auto* pool = kernel::NewElement<TPolyLineCollection>(); // holds the lines as the line level does
        layer->AddElement(pool);
        for (const std::vector<GridPoint>& points : data.lines)
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            for (const GridPoint& p : points)
                line->AddXY(p.x, p.y);
            line->RecalculateRect();
            pool->AddElement(line);
            lines.push_back(line);
        }
        for (const std::vector<std::pair<std::size_t, bool>>& pieces : data.areas)
        {
            auto* area = kernel::NewElement<TPolyLineAreaElement>();
            for (auto [index, forward] : pieces)
                area->AddPolyLine(lines[index], forward);
            area->RecalculateRect();
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(area);
            layer->AddElement(object);
            tree->SetNextRectEntity(object);
            const int number = static_cast<int>(numbers.size() / 2);
            numbers[object] = number;
            numbers[area] = number;
        }
    }

    int NumberOf(const TElement* element) const
    {
        const auto found = numbers.find(element);
        return found == numbers.end() ? -1 : found->second;
    }
};

/** The peer's side: the same areas as GEOS polygons, prepared, in an STRtree. */
class GeosMap
{
public:
    explicit GeosMap(const DataSet& data) : m_h(GEOS_init_r()), m_index(GEOSSTRtree_create_r(m_h, 10))
    {
        for (const std::vector<std::pair<std::size_t, bool>>& pieces : data.areas)
        {
            std::vector<GridPoint> ring;
            for (auto [index, forward] : pieces)
            {
                const std::vector<GridPoint>& points = data.lines[index];
                for (std::size_t k = 0; k + 1 < points.size(); ++k)
                    ring.push_back(forward ? points[k] : points[points.size() - 1 - k]);
            }
            ring.push_back(ring.front());
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(m_h, static_cast<unsigned>(ring.size()), 2);
            for (std::size_t k = 0; k < ring.size(); ++k)
                GEOSCoordSeq_setXY_r(m_h, sequence, static_cast<unsigned>(k), ring[k].x, ring[k].y);
            m_polygons.push_back(GEOSGeom_createPolygon_r(m_h, GEOSGeom_createLinearRing_r(m_h, sequence), nullptr, 0));
            m_prepared.push_back(GEOSPrepare_r(m_h, m_polygons.back()));
            GEOSSTRtree_insert_r(m_h, m_index, m_polygons.back(), reinterpret_cast<void*>(m_prepared.size() - 1));
        }
    }
    ~GeosMap()
    {
        GEOSSTRtree_destroy_r(m_h, m_index);
        for (const GEOSPreparedGeometry* p : m_prepared)
            GEOSPreparedGeom_destroy_r(m_h, p);
        for (GEOSGeometry* polygon : m_polygons)
            GEOSGeom_destroy_r(m_h, polygon);
        GEOS_finish_r(m_h);
    }
    GeosMap(const GeosMap&) = delete;
    GeosMap& operator=(const GeosMap&) = delete;

    /// The number of the first area the tree yields that holds the point inside, -1 when none does.
    int Pick(const GridPoint& p) const
    {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_h, p.x, p.y);
        Search search{this, point, -1};
        GEOSSTRtree_query_r(
            m_h, m_index, point,
            [](void* item, void* data) {
                auto* s = static_cast<Search*>(data);
                const int number = static_cast<int>(reinterpret_cast<std::size_t>(item));
                if (s->found < 0 && GEOSPreparedContains_r(s->map->m_h, s->map->m_prepared[number], s->point) == 1)
                    s->found = number;
            },
            &search);
        GEOSGeom_destroy_r(m_h, point);
        return search.found;
    }

    /// Whether the point lies on the ring of the area `number` (no area: true).
    bool OnBorder(int number, const GridPoint& p) const
    {
        if (number < 0)
            return true;
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_h, p.x, p.y);
        const bool touches = GEOSPreparedTouches_r(m_h, m_prepared[static_cast<std::size_t>(number)], point) == 1;
        GEOSGeom_destroy_r(m_h, point);
        return touches;
    }

private:
    struct Search
    {
        const GeosMap* map;
        const GEOSGeometry* point;
        int found;
    };

    GEOSContextHandle_t m_h;
    GEOSSTRtree* m_index;
    std::vector<GEOSGeometry*> m_polygons;
    std::vector<const GEOSPreparedGeometry*> m_prepared;
};

/** The two ways of our side to pick, on one stand map. */
class OurPicker
{
public:
    explicit OurPicker(const StandMap& map)
    {
        m_finder->SetInput(map.tree.get());
    }

    /// The map object the finder hits.
    TElement* Find(const GridPoint& p)
    {
        m_finder->SetX(p.x);
        m_finder->SetY(p.y);
        m_finder->DoIt();
        return m_finder->GetOutput();
    }
    /// The area the pick-up finds in the map object the finder hits.
    TElement* FindAndPickUp(const GridPoint& p)
    {
        m_pickUp->SetInput(Find(p));
        m_pickUp->SetX(p.x);
        m_pickUp->SetY(p.y);
        m_pickUp->DoIt();
        return m_pickUp->GetFound() ? m_pickUp->GetOutput() : nullptr;
    }

private:
    kernel::ElementPtr<TFindRectEntityInQTreeByXY> m_finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    kernel::ElementPtr<TPickUpAreaElement> m_pickUp = kernel::MakeElement<TPickUpAreaElement>();
};

/// The positions where our answers (area numbers) and GEOS's differ but on a border: none when they agree.
std::vector<std::size_t> Disagreements(const DataSet& data, const std::vector<int>& ours)
{
    const GeosMap peer(data);
    std::vector<std::size_t> differing;
    for (std::size_t k = 0; k < data.positions.size(); ++k)
    {
        const GridPoint& p = data.positions[k];
        const int theirs = peer.Pick(p);
        if (ours[k] != theirs && !(peer.OnBorder(ours[k], p) && peer.OnBorder(theirs, p)))
            differing.push_back(k);
    }
    return differing;
}

/// Stops the case with an error when our answers and GEOS's differ off the borders.
bool AgreesWithGeos(benchmark::State& state, const DataSet& data, const std::vector<int>& ours)
{
    const std::vector<std::size_t> differing = Disagreements(data, ours);
    if (differing.empty())
        return true;
    const GridPoint& p = data.positions[differing.front()];
    std::fprintf(stderr, "%s: %zu picks differ from GEOS, the first at (%.6f, %.6f)\n", data.name, differing.size(),
                 p.x, p.y);
    state.SkipWithError("our picks differ from GEOS's off the borders");
    return false;
}

std::string CaseName(const DataSet& data, bool withPickUp)
{
    return std::string("pick 10000 positions, ") + data.name + (withPickUp ? " (quad tree + pick-up)" : " (quad tree)");
}

void BM_QuadTreeFinder(benchmark::State& state)
{
    const DataSet& data = DataSets()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(data.name);
    const StandMap map(data);
    OurPicker picker(map);
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : data.positions)
            found += picker.Find(p) != nullptr;
    });
    std::vector<int> answers;
    for (const GridPoint& p : data.positions)
        answers.push_back(map.NumberOf(picker.Find(p)));
    if (!AgreesWithGeos(state, data, answers))
        return;
    PeerRatios::Get().Ours(CaseName(data, false), state, perPick, kPickGoal);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
}
BENCHMARK(BM_QuadTreeFinder)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_FinderAndAreaPickUp(benchmark::State& state)
{
    const DataSet& data = DataSets()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(data.name);
    const StandMap map(data);
    OurPicker picker(map);
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : data.positions)
            found += picker.FindAndPickUp(p) != nullptr;
    });
    std::vector<int> answers;
    for (const GridPoint& p : data.positions)
        answers.push_back(map.NumberOf(picker.FindAndPickUp(p)));
    if (!AgreesWithGeos(state, data, answers))
        return;
    PeerRatios::Get().Ours(CaseName(data, true), state, perPick, kPickGoal);
    char line[128];
    std::snprintf(line, sizeof line, "pick %s with the pick-up: %.2f us (goal < %.0f us)", data.name, perPick / 1000,
                  kPickMicroseconds);
    PeerRatios::Get().Note(std::string("pick time ") + data.name, line);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
}
BENCHMARK(BM_FinderAndAreaPickUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_GeosStrTreeContains(benchmark::State& state)
{
    const DataSet& data = DataSets()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(data.name);
    const GeosMap map(data);
    int found = 0;
    const double perPick = bench::NanosecondsPerItem(state, kPickCount, [&] {
        found = 0;
        for (const GridPoint& p : data.positions)
            found += map.Pick(p) >= 0;
    });
    PeerRatios::Get().Peer(CaseName(data, false), state, perPick);
    PeerRatios::Get().Peer(CaseName(data, true), state, perPick);
    state.counters["found"] = found;
    state.counters["us/pick"] = perPick / 1000;
}
BENCHMARK(BM_GeosStrTreeContains)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
