// Two jobs on a generated forest model of 10,000 stands with 1 to 6 stand groups each (from a fixed seed).
//
// Balancing: every stand is a 100 m square recording about 1 ha, its groups strips of random widths across it;
// the model is balanced by stand and by geometry. The ratio printed is by geometry against by stand (no goal: the
// two share out the same areas, by geometry looks up every group area in every part of its stand).
//
// Unit geometry: the stand groups are the cells of a wobbly grid (the lines of the area benchmark), consecutive
// cells of a row making up a stand; ours builds every stand's geometry from the group lines with the unit geometry
// tool (border test, areas walked out of the selected lines, each area given to the stand under its label point).
// The peer is GEOS uniting each stand's group polygons (GEOSUnaryUnion_r of clones of the polygonized cells).
// Before timing one run is checked: every stand's area equals, within 1e-6 m², the union of its groups by GEOS.
// Goal: within 3 times the peer (ours walks the whole line network; the peer is handed the polygons).

#include "PeerRatio.h"
#include "dunel/TDunelElement.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TCreateLHCGeometry.h"
#include "mapmodels/TVyrovnani_ZAK_DET.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/space/Boxes.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStands = 10000;
constexpr int kMaxGroups = 6;
constexpr int kCells = 200;
constexpr double kSide = 10;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "check failed: %s\n", why.c_str());
    std::exit(1);
}

/// The path of stand `k`: twenty stands to a compartment, one to a sub-compartment.
Tgis_Porost* StandOf(Tgis_ForestModel& model, int k)
{
    return model.FindOrCreatePorostPath(1, 1, k / 20 + 1, std::string(1, char('A' + k % 20)), "a");
}

// --- Balancing ---

TAreaElement* Box(double x, double y, double width, double height)
{
    return testsupport::CentredBox(x, y, width, height);
}

kernel::ElementPtr<Tgis_ForestModel> BalancingModel()
{
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    std::mt19937 random(145);
    std::uniform_int_distribution<int> groups(1, kMaxGroups);
    std::uniform_real_distribution<double> share(0.2, 1.0);
    std::uniform_int_distribution<int> hundredths(95, 105);
    for (int k = 0; k < kStands; ++k)
    {
        const double x = 100.0 * (k % 100), y = 100.0 * (k / 100);
        Tgis_Porost* stand = StandOf(*model, k);
        TAreaElement* own = Box(x, y, 100, 100);
        own->SetFixedArea(hundredths(random) / 100.0);
        own->SetFixedAreaIndex(1);
        stand->SetGeometry(own);
        std::vector<double> widths(static_cast<std::size_t>(groups(random)));
        double sum = 0;
        for (double& w : widths)
            sum += (w = share(random));
        double at = x;
        for (std::size_t g = 0; g < widths.size(); ++g)
        {
            const double width = 100 * widths[g] / sum;
            model->FindOrCreateSkupina(std::to_string(g + 1))->SetGeometry(Box(at, y, width, 100));
            model->SetActualPorost(stand);
            at += width;
        }
    }
    model->SetUpdateAll(true);
    return model;
}

// The shared worlds stay to the end of the program and are never freed: elements freed after main has returned
// would outlive the registries they unregister from.

Tgis_ForestModel& SharedBalancingModel()
{
    static Tgis_ForestModel* model = [] {
        MapModels_Initialize();
        return BalancingModel().release();
    }();
    return *model;
}

void Balance(bool byGeometry, benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Tgis_ForestModel& model = SharedBalancingModel();
    const double perRun = bench::NanosecondsPerIteration(state, [&] {
        auto tool = kernel::MakeElement<TVyrovnani_ZAK_DET>();
        tool->SetInput(&model);
        tool->SetByGeometry(byGeometry);
        tool->DoIt();
        mainTool.Pump();
    });
    if (byGeometry)
        bench::PeerRatios::Instance().Ours("balancing by geometry / by stand", state, perRun, 0);
    else
        bench::PeerRatios::Instance().Peer("balancing by geometry / by stand", state, perRun);
    bench::PeerRatios::Instance().Note(byGeometry ? "by geometry" : "by stand",
                                       std::string("balancing ") + (byGeometry ? "by geometry" : "by stand") +
                                           " of 10000 stands: " + std::to_string(perRun / 1e6) + " ms");
}

void BM_BalanceByStand(benchmark::State& state)
{
    Balance(false, state);
}

void BM_BalanceByGeometry(benchmark::State& state)
{
    Balance(true, state);
}

// --- Unit geometry ---

/// The grid's group lines, the model whose stands hold runs of its cells, and GEOS's cell polygons by stand.
struct UnitWorld
{
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    std::vector<Tgis_Porost*> stands;
    GEOSContextHandle_t handle = GEOS_init_r();
    GEOSGeometry* polygons = nullptr;
    /// GEOS's polygons of each stand's cells.
    std::vector<std::vector<const GEOSGeometry*>> standPolygons;

    UnitWorld()
    {
        MapModels_Initialize();
        const auto grid = testsupport::WobblyGridLines(kCells, kSide);
        std::vector<GEOSGeometry*> geosLines;
        for (const auto& points : grid)
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                line->AddXY(points[i].x, points[i].y);
                GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
            }
            line->RecalculateRect();
            line->CalculateLabelProps();
            auto* dunel = kernel::NewElement<TDunelLineElement>();
            dunel->SetGeometry(line);
            lines->AddAndUpdateRect(dunel);
            geosLines.push_back(GEOSGeom_createLineString_r(handle, sequence));
        }
        polygons = GEOSPolygonize_r(handle, geosLines.data(), static_cast<unsigned>(geosLines.size()));
        for (GEOSGeometry* g : geosLines)
            GEOSGeom_destroy_r(handle, g);

        // Cells in rows, runs of 1 to 6 making up one stand (a run ends at the row's end).
        std::vector<Tgis_PorostniSkupina*> cellGroups(kCells * kCells, nullptr);
        std::vector<int> cellStand(kCells * kCells, -1);
        std::mt19937 random(144);
        std::uniform_int_distribution<int> groups(1, kMaxGroups);
        for (int cell = 0; cell < kCells * kCells && static_cast<int>(stands.size()) < kStands;)
        {
            const int row = cell / kCells;
            const int run = std::min(groups(random), (row + 1) * kCells - cell);
            const int k = static_cast<int>(stands.size());
            model->SetActualLHC(nullptr);
            stands.push_back(StandOf(*model, k));
            standPolygons.emplace_back();
            for (int g = 0; g < run; ++g, ++cell)
            {
                model->SetActualPorost(stands.back());
                cellGroups[static_cast<std::size_t>(cell)] = model->FindOrCreateSkupina(std::to_string(g + 1));
                cellStand[static_cast<std::size_t>(cell)] = k;
            }
        }
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines.get());
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int i = 0; areas && i < areas->ElementsCount(); ++i)
            if (auto* area = dynamic_cast<TPolyLineAreaElement*>(areas->Get(i)))
                if (Tgis_PorostniSkupina* group = cellGroups[CellAt(area->GetRefX(), area->GetRefY())])
                    group->SetGeometry(area);
        builder.reset();
        for (int p = 0; p < GEOSGetNumGeometries_r(handle, polygons); ++p)
        {
            const GEOSGeometry* polygon = GEOSGetGeometryN_r(handle, polygons, p);
            GEOSGeometry* inside = GEOSPointOnSurface_r(handle, polygon);
            double x = 0, y = 0;
            GEOSGeomGetX_r(handle, inside, &x);
            GEOSGeomGetY_r(handle, inside, &y);
            GEOSGeom_destroy_r(handle, inside);
            const int k = cellStand[CellAt(x, y)];
            if (k >= 0)
                standPolygons[static_cast<std::size_t>(k)].push_back(polygon);
        }
        model->SetUpdateAll(true);
        mainTool.Pump();
    }
    ~UnitWorld()
    {
        GEOSGeom_destroy_r(handle, polygons);
        GEOS_finish_r(handle);
    }
    UnitWorld(const UnitWorld&) = delete;
    UnitWorld& operator=(const UnitWorld&) = delete;

    static std::size_t CellAt(double x, double y)
    {
        const int i = std::clamp(static_cast<int>(std::floor(x / kSide)), 0, kCells - 1);
        const int j = std::clamp(static_cast<int>(std::floor(y / kSide)), 0, kCells - 1);
        return static_cast<std::size_t>(j * kCells + i);
    }

    void Build()
    {
        auto units = kernel::MakeElement<TAreaCollection>();
        auto tool = kernel::MakeElement<TCreateLHCGeometry>();
        tool->SetLIN_DET(lines.get());
        tool->SetARE_Unit(units.get());
        tool->SetForestModel(model.get());
        tool->SetUnitClassName("Tgis_Porost");
        tool->SetWithoutFinishPrompt(true);
        tool->DoIt();
        if (tool->GetError() != 0)
            Fail("the unit geometry tool refused the run");
        mainTool.Pump();
    }

    /// The area of GEOS's union of stand k's polygons.
    double UnionArea(std::size_t k)
    {
        std::vector<GEOSGeometry*> clones;
        for (const GEOSGeometry* polygon : standPolygons[k])
            clones.push_back(GEOSGeom_clone_r(handle, polygon));
        GEOSGeometry* collection = GEOSGeom_createCollection_r(handle, GEOS_GEOMETRYCOLLECTION, clones.data(),
                                                               static_cast<unsigned>(clones.size()));
        GEOSGeometry* united = GEOSUnaryUnion_r(handle, collection);
        double area = 0;
        GEOSArea_r(handle, united, &area);
        GEOSGeom_destroy_r(handle, united);
        GEOSGeom_destroy_r(handle, collection);
        return area;
    }

    void Check()
    {
        Build();
        for (std::size_t k = 0; k < stands.size(); ++k)
        {
            auto* area = dynamic_cast<TAreaElement*>(stands[k]->GetGeometry());
            if (!area)
                Fail("stand " + std::to_string(k) + " got no geometry");
            const double ours = std::fabs(area->GetArea());
            const double peer = UnionArea(k);
            if (std::fabs(ours - peer) > 1e-6)
                Fail("stand " + std::to_string(k) + ": " + std::to_string(ours) + " against " + std::to_string(peer));
        }
    }
};

UnitWorld& SharedUnitWorld()
{
    static UnitWorld* world = [] {
        auto* made = new UnitWorld;
        made->Check();
        return made;
    }();
    return *world;
}

void BM_CreateLHCGeometry(benchmark::State& state)
{
    UnitWorld& world = SharedUnitWorld();
    const double perRun = bench::NanosecondsPerIteration(state, [&] { world.Build(); });
    bench::PeerRatios::Instance().Ours("stand geometry", state, perRun, 3.0);
    bench::PeerRatios::Instance().Note("ours ms", "unit geometry of " + std::to_string(world.stands.size()) +
                                                      " stands: " + std::to_string(perRun / 1e6) + " ms");
}

void BM_GEOSUnionOfGroups(benchmark::State& state)
{
    UnitWorld& world = SharedUnitWorld();
    const double perRun = bench::NanosecondsPerIteration(state, [&] {
        double sum = 0;
        for (std::size_t k = 0; k < world.stands.size(); ++k)
            sum += world.UnionArea(k);
        benchmark::DoNotOptimize(sum);
    });
    bench::PeerRatios::Instance().Peer("stand geometry", state, perRun);
    bench::PeerRatios::Instance().Note("geos ms", "GEOS union of the groups of " + std::to_string(world.stands.size()) +
                                                      " stands: " + std::to_string(perRun / 1e6) + " ms");
}

} // namespace

BENCHMARK(BM_BalanceByStand)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_BalanceByGeometry)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_CreateLHCGeometry)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GEOSUnionOfGroups)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
