// Balancing 10,000 parcel groups over a layer of 100,000 areas with the areas balancing tool, beside GEOS finding
// the same pieces: an STRtree of the areas queried with each group's extent and a prepared contains of each
// candidate's reference point. The groups are 1 ha squares on a 100 × 100 grid in 100 cadastral areas; each is cut
// into ten strips of random widths, the layer's areas. Before anything is timed, GEOS's pieces of every group are
// checked to be that group's strips, and our run is checked to leave no area untaken and to give each group's
// strips fixed areas that add up to its recorded area; a mismatch aborts the run. Both sides build their index
// and visit every group inside the timing; our side also shares the recorded areas out, which GEOS does not.
#include "PeerRatio.h"

#include "graphics/TRectEntity.h"
#include "testsupport/graphics/GeosSupport.h"
#include "kernel/Rounding.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/TVyrovnani_SKP.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kGridSide = 100;
constexpr int kGroups = kGridSide * kGridSide;
constexpr int kStrips = 10;
constexpr int kGroupsPerArea = 100;
constexpr double kCell = 100.0;
constexpr double kOriginX = -700000.0;
constexpr double kOriginY = -1100000.0;

using bench::NanosecondsPerItem;
using bench::PeerRatios;
using graphics::test::Geos;

TAreaElement* Box(double x, double y, double width, double height)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (auto [px, py] : {std::pair{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    area->SetAbsRefX(x + width / 2);
    area->SetAbsRefY(y + height / 2);
    return area;
}

struct Strip
{
    double x;
    double y;
    double width;
    TAreaElement* area;
};

/// The parcel model, the layer and the strips of each group, in our form and in GEOS's.
struct World
{
    Geos geos;
    kernel::ElementPtr<Tgis_ParcelModel> model = kernel::MakeElement<Tgis_ParcelModel>();
    kernel::ElementPtr<TRectEntity> layer = kernel::MakeElement<TRectEntity>();
    std::vector<Tgis_SkupinaParcel*> groups;
    std::vector<std::vector<Strip>> strips; ///< per group
    std::vector<Geos::Geometry> groupShapes;
    std::vector<Geos::Geometry> pieceShapes;
    std::vector<Geos::Geometry> referencePoints;
    std::vector<int> pieceGroup; ///< the group each piece was cut from
};

std::unique_ptr<World> Generate()
{
    MapModels_Initialize();
    auto world = std::make_unique<World>();
    std::mt19937 random(166);
    std::uniform_real_distribution<double> weight(0.5, 1.5);
    std::uniform_real_distribution<double> recorded(0.95, 1.05);
    for (int g = 0; g < kGroups; ++g)
    {
        const double x = kOriginX + (g % kGridSide) * kCell;
        const double y = kOriginY + (g / kGridSide) * kCell;
        Tgis_Katastr* area = world->model->FindOrCreateKatastr(600000 + g / kGroupsPerArea);
        Tgis_SkupinaParcel* group = area->FindOrCreateSkupinaParcel(g % kGroupsPerArea + 1);
        group->SetGeometry(Box(x, y, kCell, kCell));
        group->PUpdateNoReset(true);
        group->SetVymera(kernel::Simple_RoundTo(recorded(random), -4));
        group->SetKVAL_P(1);
        world->groups.push_back(group);
        world->groupShapes.push_back(world->geos.Box(x, y, x + kCell, y + kCell));

        std::vector<double> widths(kStrips);
        double total = 0;
        for (double& w : widths)
            total += (w = weight(random));
        std::vector<Strip> cut;
        double left = x;
        for (int s = 0; s < kStrips; ++s)
        {
            const double width = s + 1 == kStrips ? x + kCell - left : widths[s] / total * kCell;
            auto* holder = kernel::NewElement<TPropertyGeometryElement>();
            TAreaElement* strip = Box(left, y, width, kCell);
            holder->SetGeometry(strip);
            holder->PUpdateNoReset(true);
            world->layer->AddAndUpdateRect(holder);
            cut.push_back({left, y, width, strip});
            world->pieceShapes.push_back(world->geos.Box(left, y, left + width, y + kCell));
            world->referencePoints.push_back(world->geos.Point(left + width / 2, y + kCell / 2));
            world->pieceGroup.push_back(g);
            left += width;
        }
        world->strips.push_back(std::move(cut));
    }
    return world;
}

kernel::ElementPtr<TVyrovnani_SKP_ARES> RunOurs(World& world)
{
    auto tool = kernel::MakeElement<TVyrovnani_SKP_ARES>();
    tool->SetNoProgress(true);
    tool->SetAres(world.layer.get());
    tool->SetInput(world.model.get());
    tool->DoIt();
    return tool;
}

/// The pieces GEOS finds for every group, as indexes into the pieces.
std::vector<std::vector<int>> RunGeos(World& world)
{
    GEOSContextHandle_t handle = world.geos.Handle();
    GEOSSTRtree* tree = GEOSSTRtree_create_r(handle, 10);
    std::vector<int> ids(world.pieceShapes.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        ids[i] = static_cast<int>(i);
        GEOSSTRtree_insert_r(handle, tree, world.pieceShapes[i].get(), &ids[i]);
    }
    std::vector<std::vector<int>> found(world.groupShapes.size());
    struct Query
    {
        World* world;
        const GEOSPreparedGeometry* group;
        std::vector<int>* found;
    };
    for (std::size_t g = 0; g < world.groupShapes.size(); ++g)
    {
        const Geos::Prepared prepared = world.geos.Prepare(world.groupShapes[g].get());
        Query query{&world, prepared.get(), &found[g]};
        GEOSSTRtree_query_r(
            handle, tree, world.groupShapes[g].get(),
            [](void* item, void* data) {
                auto* q = static_cast<Query*>(data);
                const int piece = *static_cast<int*>(item);
                if (GEOSPreparedContains_r(q->world->geos.Handle(), q->group,
                                           q->world->referencePoints[static_cast<std::size_t>(piece)].get()) == 1)
                    q->found->push_back(piece);
            },
            &query);
    }
    GEOSSTRtree_destroy_r(handle, tree);
    return found;
}

void Fail(const char* what, int group)
{
    std::fprintf(stderr, "group %d: %s\n", group, what);
    std::abort();
}

/// Stops the run unless both sides find each group's own strips.
void CheckAgreement(World& world)
{
    const std::vector<std::vector<int>> peer = RunGeos(world);
    for (int g = 0; g < kGroups; ++g)
    {
        std::vector<int> pieces = peer[static_cast<std::size_t>(g)];
        std::sort(pieces.begin(), pieces.end());
        if (static_cast<int>(pieces.size()) != kStrips || pieces.front() != g * kStrips ||
            pieces.back() != g * kStrips + kStrips - 1)
            Fail("GEOS finds other pieces than the group's strips", g);
    }
    const auto tool = RunOurs(world);
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    for (const char* list : {"Neošetřené plochy", "CHybí AREs", "Plocha 0"})
        if (output && output->FindElementName(list))
            Fail(list, -1);
    for (int g = 0; g < kGroups; ++g)
    {
        double sum = 0;
        for (const Strip& strip : world.strips[static_cast<std::size_t>(g)])
            sum += strip.area->GetFixedArea();
        const double recorded = world.groups[static_cast<std::size_t>(g)]->GetVymera();
        if (std::abs(kernel::Simple_RoundTo(sum, -2) - kernel::Simple_RoundTo(recorded, -2)) > 1e-9)
            Fail("our fixed areas do not add up to the group's recorded area", g);
    }
    std::fprintf(stderr, "%d groups over %zu areas: both sides find each group's own strips\n", kGroups,
                 world.pieceShapes.size());
}

World& TheWorld()
{
    static std::unique_ptr<World> world = [] {
        testsupport::ScopedRecordingMainTool mainTool;
        auto made = Generate();
        CheckAgreement(*made);
        return made;
    }();
    return *world;
}

void BM_BalanceGroupsOverAreas(benchmark::State& state)
{
    World& world = TheWorld();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    const double ns = NanosecondsPerItem(state, kGroups, [&] {
        const auto tool = RunOurs(world);
        benchmark::DoNotOptimize(tool.get());
    });
    PeerRatios::Get().Ours("balancing 10000 groups over 100000 areas", state, ns, 0);
}
BENCHMARK(BM_BalanceGroupsOverAreas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GEOSFindGroupPieces(benchmark::State& state)
{
    World& world = TheWorld();
    const double ns = NanosecondsPerItem(state, kGroups, [&] {
        const auto found = RunGeos(world);
        benchmark::DoNotOptimize(found.data());
    });
    PeerRatios::Get().Peer("balancing 10000 groups over 100000 areas", state, ns);
}
BENCHMARK(BM_GEOSFindGroupPieces)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
