// Turning an old map's Dunel texts and leader lines into labels (TCreateTextAnnotationFromTextsAndLines): every text
// is measured with the vector font, matched to the stand it names (by place, by a leader line, by the nearest
// vertex) and becomes a label; the refresh then lays all labels out and gives hidden ones to stands no text named.
// The peer is the plain part of the same job in GEOS: an STRtree of the stand polygons, built anew each run, and
// for every text's centre the nearest polygon whose stand bears the text (GEOSSTRtree_nearest_generic_r with a
// distance that passes over stands of other names). It neither measures texts nor follows lines nor makes labels,
// so it is the floor, not an equal.
//
// The data sets (stands of 100 × 100 m named by their number in five digits; texts 5 m high):
// - uniform: a grid of stands, every stand's text in it, but two in five written in the stand above with a Dunel
//   line down into their own stand (at 100 × 100 stands: 10,000 texts and 4,000 leaders; at 300 × 300: 90,000 and
//   36,000);
// - clustered: 16 grids of 25 × 25 stands far apart, texts and leaders as in the uniform set;
// - degenerate: a grid whose stands bear only four names in turn, every text centred exactly on the corner where its
//   stand meets three stands of other names, and no lines: the point finder meets a wrong stand three times in four
//   and the nearest-vertex pass decides.
// Where the two sets of rules coincide (a text whose centre lies on a stand of its name) both must answer a stand
// of that name holding the centre: the run stops with an error when they differ. The uniform sets also print how
// the time grows from 10,000 to 90,000 texts (goal: at most 11 times, as every search goes through a quad tree).

#include "bench/BitmapPage.h"
#include "bench/PeerRatio.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/DunelTextTools.h"
#include "editing/EditingPackage.h"
#include "editing/GeometryAnnotation.h"
#include "editing/TCreateTextAnnotationFromTextsAndLines.h"
#include "graphics/TCoordinate.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using bench::PeerRatios;

constexpr double kSide = 100;
/// Ours measures every text and lays out every label with the vector font besides matching; the peer only finds a
/// polygon. Measured at 10-14 times (most of it the font's outlines).
constexpr double kGoal = 15;
/// From 10,000 to 90,000 texts: near-linear growth.
constexpr double kScalingGoal = 11;

struct Point
{
    double x = 0;
    double y = 0;
};

/** A stand map of square stands and its old texts and lines, with the GEOS polygons of the stands. */
class OldMap
{
    /// The packages register their classes before the first member is made.
    const bool m_initialized = (Editing_Initialize(), Dunel_Initialize(), true);

public:
    OldMap() { m_geos = GEOS_init_r(); }
    ~OldMap()
    {
        for (GEOSGeometry* polygon : m_polygons)
            GEOSGeom_destroy_r(m_geos, polygon);
        GEOS_finish_r(m_geos);
    }
    OldMap(const OldMap&) = delete;
    OldMap& operator=(const OldMap&) = delete;

    void Stand(const std::string& name, double x, double y)
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (Point p : {Point{x, y}, Point{x, y + kSide}, Point{x + kSide, y + kSide}, Point{x + kSide, y}})
            area->AddXY(p.x, p.y);
        area->RecalculateRect();
        area->SetAbsRefX(x + kSide / 2);
        area->SetAbsRefY(y + kSide / 2);
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(name);
        stand->SetGeometry(area);
        stands->AddAndUpdateRect(stand);
        m_standOf[area] = m_names.size();
        m_names.push_back(name);
        GEOSCoordSequence* ring = GEOSCoordSeq_create_r(m_geos, 5, 2);
        const Point corners[5] = {{x, y}, {x, y + kSide}, {x + kSide, y + kSide}, {x + kSide, y}, {x, y}};
        for (unsigned i = 0; i < 5; ++i)
            GEOSCoordSeq_setXY_r(m_geos, ring, i, corners[i].x, corners[i].y);
        m_polygons.push_back(GEOSGeom_createPolygon_r(m_geos, GEOSGeom_createLinearRing_r(m_geos, ring), nullptr, 0));
    }
    /// A text whose box is centred on the point.
    void Text(const std::string& value, Point centre)
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(value);
        text->SetDruh(1);
        text->SetHeight(5);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(centre.x, centre.y));
        m_fitter->FitDunelText(*text);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(2 * centre.x - text->GetCenterX(),
                                                              2 * centre.y - text->GetCenterY()));
        m_fitter->FitDunelText(*text);
        texts->AddElement(text);
        m_centres.push_back({text->GetCenterX(), text->GetCenterY()});
        m_textNames.push_back(value);
    }
    void Line(Point from, Point to)
    {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(from.x, from.y);
        geometry->AddXY(to.x, to.y);
        geometry->RecalculateRect();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(geometry);
        texts->AddAndUpdateRect(line);
        ++m_lines;
    }
    /// A grid of `cells` × `cells` stands at (x0, y0) named from `first` on; every text in its stand, or every
    /// `leaderEvery`-th pair in the stand above with a line down into its own.
    void Grid(int cells, double x0, double y0, int& first)
    {
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
            {
                const double x = x0 + i * kSide;
                const double y = y0 + j * kSide;
                // Numbers of one width at every size: a longer name is more glyphs to measure and lay out, and
                // the growth would count the extra digit of the larger set's numbers.
                char name[16];
                std::snprintf(name, sizeof name, "%05d", first++);
                Stand(name, x, y);
                if ((i + j) % 5 < 2 && j + 1 < cells)
                {
                    const Point centre{x + 70, y + kSide + 80};
                    Text(name, centre);
                    Line({centre.x, centre.y - 6}, {x + 40, y + 40});
                }
                else
                    Text(name, {x + 35, y + 40});
            }
    }

    int TextCount() const { return static_cast<int>(m_centres.size()); }
    int LineCount() const { return m_lines; }

    /// One conversion into a fresh layer; the tool answers it (and holds it).
    kernel::ElementPtr<TCreateTextAnnotationFromTextsAndLines> Convert()
    {
        auto tool = kernel::MakeElement<TCreateTextAnnotationFromTextsAndLines>();
        tool->SetElementClassName("TGeometryElement");
        tool->SetPropertyName("Name");
        tool->SetStyle(1);
        tool->SetDevice(m_page.device.get());
        tool->SetInput(stands.get());
        tool->SetTexts(texts.get());
        tool->DoIt();
        return tool;
    }

    /// For every text, the index of the stand polygon of its name nearest its centre (by GEOS), and its distance.
    struct Nearest
    {
        std::size_t stand = 0;
        double distance = -1;
    };
    std::vector<Nearest> PeerMatch() const
    {
        GEOSSTRtree* tree = GEOSSTRtree_create_r(m_geos, 10);
        std::vector<Item> items(m_polygons.size());
        for (std::size_t i = 0; i < m_polygons.size(); ++i)
        {
            items[i] = {m_polygons[i], &m_names[i], i};
            GEOSSTRtree_insert_r(m_geos, tree, m_polygons[i], &items[i]);
        }
        std::vector<Nearest> found(m_centres.size());
        Query query{m_geos};
        for (std::size_t t = 0; t < m_centres.size(); ++t)
        {
            GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_geos, m_centres[t].x, m_centres[t].y);
            Item probe{point, &m_textNames[t], 0};
            const auto* nearest = static_cast<const Item*>(
                GEOSSTRtree_nearest_generic_r(m_geos, tree, &probe, point, &Query::Distance, &query));
            if (nearest && *nearest->name == m_textNames[t])
            {
                found[t].stand = nearest->index;
                GEOSDistance_r(m_geos, point, nearest->geometry, &found[t].distance);
            }
            GEOSGeom_destroy_r(m_geos, point);
        }
        GEOSSTRtree_destroy_r(m_geos, tree);
        return found;
    }

    /// The texts whose centre lies on a stand of their name, where both must answer such a stand: the number of
    /// them ours answered otherwise.
    int Disagreements(TCreateTextAnnotationFromTextsAndLines& tool, const std::vector<Nearest>& peer) const
    {
        // Labels start where their texts started (to the rounding of the reference point's fraction).
        auto key = [](double x, double y) { return std::pair{std::llround(x * 1000), std::llround(y * 1000)}; };
        std::map<std::pair<long long, long long>, std::size_t> textAt;
        for (int i = 0, t = 0; i < texts->ElementsCount(); ++i)
            if (auto* text = dynamic_cast<TDunelTextElement*>(texts->Get(i)))
            {
                textAt[key(text->GetStartPoint()->GetX(), text->GetStartPoint()->GetY())] = static_cast<std::size_t>(t);
                ++t;
            }
        std::vector<double> ours(m_centres.size(), -1);
        auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(tool.GetOutput());
        for (int i = 0; layer && i < layer->ElementsCount(); ++i)
        {
            auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i));
            if (!label || !label->GetVisible())
                continue;
            const auto text = textAt.find(key(label->GetRefX(), label->GetRefY()));
            const auto stand = m_standOf.find(label->MainGeometry());
            if (text == textAt.end() || stand == m_standOf.end() || m_names[stand->second] != m_textNames[text->second])
                continue;
            GEOSGeometry* point =
                GEOSGeom_createPointFromXY_r(m_geos, m_centres[text->second].x, m_centres[text->second].y);
            GEOSDistance_r(m_geos, point, m_polygons[stand->second], &ours[text->second]);
            GEOSGeom_destroy_r(m_geos, point);
        }
        int differing = 0;
        for (std::size_t t = 0; t < peer.size(); ++t)
            if (peer[t].distance == 0 && ours[t] != 0)
                ++differing;
        return differing;
    }

    kernel::ElementPtr<TGeometryElementCollection> stands = kernel::MakeElement<TGeometryElementCollection>();
    kernel::ElementPtr<TGeometryElementCollection> texts = kernel::MakeElement<TGeometryElementCollection>();

private:
    struct Item
    {
        const GEOSGeometry* geometry;
        const std::string* name;
        std::size_t index;
    };
    struct Query
    {
        GEOSContextHandle_t geos;
        /// The distance between the texts' centre and a stand of its name; stands of other names lie beyond all.
        static int Distance(const void* first, const void* second, double* distance, void* userdata)
        {
            const auto* a = static_cast<const Item*>(first);
            const auto* b = static_cast<const Item*>(second);
            if (*a->name != *b->name)
            {
                *distance = 1e300;
                return 1;
            }
            return GEOSDistance_r(static_cast<Query*>(userdata)->geos, a->geometry, b->geometry, distance);
        }
    };

    GEOSContextHandle_t m_geos = nullptr;
    bench::BitmapPage<200, 200> m_page;
    kernel::ElementPtr<TCheckDunelTextRectangle> m_fitter = [this] {
        auto fitter = kernel::MakeElement<TCheckDunelTextRectangle>();
        fitter->SetDevice(m_page.device.get());
        return fitter;
    }();
    std::vector<GEOSGeometry*> m_polygons;
    std::vector<std::string> m_names;
    std::unordered_map<const TElement*, std::size_t> m_standOf;
    std::vector<Point> m_centres;
    std::vector<std::string> m_textNames;
    int m_lines = 0;
};

std::unique_ptr<OldMap> UniformMap(int cells)
{
    auto map = std::make_unique<OldMap>();
    int first = 1;
    map->Grid(cells, 0, 0, first);
    return map;
}

std::unique_ptr<OldMap> ClusteredMap()
{
    auto map = std::make_unique<OldMap>();
    int first = 1;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            map->Grid(25, column * 10000.0 + row * 700.0, row * 10000.0 + column * 300.0, first);
    return map;
}

std::unique_ptr<OldMap> DegenerateMap()
{
    auto map = std::make_unique<OldMap>();
    constexpr int kCells = 100;
    const char* const names[] = {"1a", "1b", "2a", "2b"};
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
            map->Stand(names[(i + j) % 4], i * kSide, j * kSide);
    // Each text on the lower left corner of its stand, where three stands of other names meet it.
    for (int j = 1; j < kCells; ++j)
        for (int i = 1; i < kCells; ++i)
            map->Text(names[(i + j) % 4], {i * kSide, j * kSide});
    return map;
}

std::string CaseName(const char* set, const OldMap& map)
{
    return std::string(set) + " (" + std::to_string(map.TextCount()) + " texts, " + std::to_string(map.LineCount()) +
           " lines)";
}

const char* const kGrowthCase = "growth uniform 90000 texts over 10000 texts";

template <class Make> void Ours(benchmark::State& state, const char* set, Make make)
{
    testsupport::ScopedRecordingMainTool mainTool;
    std::unique_ptr<OldMap> map = make();
    {
        auto tool = map->Convert();
        if (const int differing = map->Disagreements(*tool, map->PeerMatch()); differing > 0)
        {
            state.SkipWithError(("ours and GEOS answer different stands for " + std::to_string(differing) +
                                 " texts on a stand of their name")
                                    .c_str());
            return;
        }
    }
    const double time = bench::NanosecondsPerIteration(state, [&] {
        auto tool = map->Convert();
        benchmark::DoNotOptimize(tool->GetOutput());
    });
    state.SetItemsProcessed(state.iterations() * map->TextCount());
    PeerRatios::Get().Ours(CaseName(set, *map), state, time, kGoal);
    // The growth from the medians of the repetitions at both sizes, not from the last repetition of each.
    if (state.range(0) == 100)
        PeerRatios::Get().Peer(kGrowthCase, time, kScalingGoal);
    else if (state.range(0) == 300)
        PeerRatios::Get().Ours(kGrowthCase, time);
}

template <class Make> void Peer(benchmark::State& state, const char* set, Make make)
{
    testsupport::ScopedRecordingMainTool mainTool;
    std::unique_ptr<OldMap> map = make();
    const double time = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(map->PeerMatch()); });
    state.SetItemsProcessed(state.iterations() * map->TextCount());
    PeerRatios::Get().Peer(CaseName(set, *map), state, time);
}

void BM_OursUniform(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Ours(state, "uniform", [cells] { return UniformMap(cells); });
}
void BM_GeosUniform(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    Peer(state, "uniform", [cells] { return UniformMap(cells); });
}
void BM_OursClustered(benchmark::State& state)
{
    Ours(state, "clustered", ClusteredMap);
}
void BM_GeosClustered(benchmark::State& state)
{
    Peer(state, "clustered", ClusteredMap);
}
void BM_OursDegenerate(benchmark::State& state)
{
    Ours(state, "degenerate", DegenerateMap);
}
void BM_GeosDegenerate(benchmark::State& state)
{
    Peer(state, "degenerate", DegenerateMap);
}

BENCHMARK(BM_OursUniform)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_GeosUniform)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OursClustered)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_GeosClustered)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_OursDegenerate)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_GeosDegenerate)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    // Texts are measured with the platform's fonts, which come with a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench_annotations_from_texts";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    return bench::RunAndPrintRatios(argc, argv);
}
