// Rebuilding the parcel groups of 100,000 parcel parts in 1,000 groups, with the groups' geometry walked out of the
// parcel lines, beside GEOS uniting each group's part polygons (GEOSCoverageUnion_r). The parts are the cells of a
// 400 × 250 grid of cells 9 or 11 m wide and high, each a parcel of its own with an area built of the grid's shared
// lines, carried by Dunel lines; the groups are blocks of 10 × 10 cells told apart by SuperID, in ten cadastral
// areas of 100 blocks. Before anything is timed, every group's geometry is checked to have the area and the part
// count of GEOS's union of its parts; a mismatch aborts the run. Our side also files the parts, numbers the groups,
// tests every parcel line and copies the boundary lines, which GEOS does not.
#include "PeerRatio.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "testsupport/graphics/GeosSupport.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/TCreateSKPfromPAR.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250;
constexpr int kBlock = 10;
constexpr int kBlocksPerArea = 100;
constexpr double kSide = 10.0;
constexpr double kOriginX = -700000.0;
constexpr double kOriginY = -1100000.0;

using bench::NanosecondsPerItem;
using bench::PeerRatios;
using graphics::test::Geos;

struct World
{
    Geos geos;
    kernel::ElementPtr<Tgis_ParcelModel> model = kernel::MakeElement<Tgis_ParcelModel>();
    kernel::ElementPtr<TRectEntity> arePar = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> linPar = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> areSkp = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> linSkp = kernel::MakeElement<TRectEntity>();
    std::vector<std::vector<Geos::Geometry>> groupCells; ///< per block
};

int BlockOf(int c, int r)
{
    return (r / kBlock) * (kColumns / kBlock) + c / kBlock;
}

std::unique_ptr<World> Generate()
{
    MapModels_Initialize();
    auto world = std::make_unique<World>();
    // Cells alternate 9 and 11 m, so the middle of a block (where its area's reference point goes) lies inside
    // a cell and not on a line between two parts.
    auto offset = [](int i) { return (i / 2) * 2 * kSide + (i % 2 ? kSide - 1 : 0.0); };
    auto x = [&](int c) { return kOriginX + offset(c); };
    auto y = [&](int r) { return kOriginY + offset(r); };
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x1, y1);
        geometry->AddXY(x2, y2);
        geometry->RecalculateRect();
        auto* carrier = kernel::NewElement<TDunelLineElement>();
        carrier->SetGeometry(geometry);
        world->linPar->AddAndUpdateRect(carrier);
        return geometry;
    };
    std::vector<TPolyLineElement*> horizontal;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            horizontal.push_back(line(x(c), y(r), x(c + 1), y(r)));
    std::vector<TPolyLineElement*> vertical;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
            vertical.push_back(line(x(c), y(r), x(c), y(r + 1)));
    world->groupCells.resize(static_cast<std::size_t>(kColumns / kBlock * kRows / kBlock));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
            auto* area = kernel::NewElement<TPolyLineAreaElement>();
            area->AddPolyLine(vertical[static_cast<std::size_t>(r * (kColumns + 1) + c)], true);
            area->AddPolyLine(horizontal[static_cast<std::size_t>((r + 1) * kColumns + c)], true);
            area->AddPolyLine(vertical[static_cast<std::size_t>(r * (kColumns + 1) + c + 1)], false);
            area->AddPolyLine(horizontal[static_cast<std::size_t>(r * kColumns + c)], false);
            area->RecalculateRect();
            area->SetAbsRefX(x(c) + kSide / 2);
            area->SetAbsRefY(y(r) + kSide / 2);
            const int block = BlockOf(c, r);
            Tgis_Katastr* katastr = world->model->FindOrCreateKatastr(600000 + block / kBlocksPerArea);
            Tgis_Parcela* parcel = katastr->FindOrCreateParcela(r * kColumns + c + 1, 0, nullptr, -1);
            Tgis_ParcelaCast* part = parcel->NewParCast();
            part->SetGeometry(area);
            part->PUpdateNoReset(true);
            part->SetParZar(true);
            part->SetSuperID(block);
            world->arePar->AddAndUpdateRect(part);
            world->groupCells[static_cast<std::size_t>(block)].push_back(
                world->geos.Box(x(c), y(r), x(c + 1), y(r + 1)));
        }
    return world;
}

kernel::ElementPtr<TCreateSKPfromPAR> Tool(World& world)
{
    auto tool = kernel::MakeElement<TCreateSKPfromPAR>();
    tool->SetNoProgress(true);
    tool->SetARE_PAR(world.arePar.get());
    tool->SetLIN_PAR(world.linPar.get());
    tool->SetARE_SKP(world.areSkp.get());
    tool->SetLIN_SKP(world.linSkp.get());
    tool->SetParcelModel(world.model.get());
    tool->SetSimpleKatparMode(true);
    tool->SetUseSuperID(true);
    return tool;
}

/// Each group's part polygons united by GEOS; the caller owns the results.
std::vector<GEOSGeometry*> UniteWithGeos(World& world)
{
    GEOSContextHandle_t handle = world.geos.Handle();
    std::vector<GEOSGeometry*> united;
    united.reserve(world.groupCells.size());
    std::vector<GEOSGeometry*> copies;
    for (const std::vector<Geos::Geometry>& cells : world.groupCells)
    {
        copies.clear();
        for (const Geos::Geometry& cell : cells)
            copies.push_back(GEOSGeom_clone_r(handle, cell.get()));
        GEOSGeometry* collection = GEOSGeom_createCollection_r(handle, GEOS_GEOMETRYCOLLECTION, copies.data(),
                                                               static_cast<unsigned>(copies.size()));
        united.push_back(GEOSCoverageUnion_r(handle, collection));
        GEOSGeom_destroy_r(handle, collection);
    }
    return united;
}

void CheckAgreement(World& world)
{
    Tool(world)->DoIt();
    const std::vector<GEOSGeometry*> united = UniteWithGeos(world);
    GEOSContextHandle_t handle = world.geos.Handle();
    int checked = 0;
    for (int i = 0; i < world.model->ElementsCount(); ++i)
    {
        auto* area = static_cast<Tgis_Katastr*>(world.model->Get(i));
        Tgis_SkupinyParcel* groups = area->GetSkupinyParcel();
        for (int g = 0; groups && g < groups->ElementsCount(); ++g)
        {
            auto* group = static_cast<Tgis_SkupinaParcel*>(groups->Get(g));
            const int block = group->FirstParCast()->GetSuperID();
            double peerArea = 0;
            GEOSArea_r(handle, united[static_cast<std::size_t>(block)], &peerArea);
            auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry());
            const int parts = !group->GetGeometry() ? 0 : multi ? multi->ElementsCount() : 1;
            if (std::abs(group->GetPlocha() - peerArea) > 1e-6 ||
                parts != GEOSGetNumGeometries_r(handle, united[static_cast<std::size_t>(block)]))
            {
                std::fprintf(stderr, "group %s: area %f, %d parts; GEOS %f\n", group->GetComment().c_str(),
                             group->GetPlocha(), parts, peerArea);
                std::abort();
            }
            ++checked;
        }
    }
    for (GEOSGeometry* geometry : united)
        GEOSGeom_destroy_r(handle, geometry);
    if (checked != static_cast<int>(world.groupCells.size()))
    {
        std::fprintf(stderr, "%d groups built of %zu\n", checked, world.groupCells.size());
        std::abort();
    }
    std::fprintf(stderr, "%d groups of %d parts: every geometry has the area and parts of GEOS's union\n", checked,
                 kColumns * kRows);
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

constexpr const char* kCase = "groups from 100000 parts in 1000 groups";

void BM_GroupsFromParts(benchmark::State& state)
{
    World& world = TheWorld();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    auto tool = Tool(world);
    const double ns = NanosecondsPerItem(state, 1, [&] { tool->DoIt(); });
    PeerRatios::Get().Ours(kCase, state, ns, 0);
    state.counters["seconds"] = ns / 1e9;
}
BENCHMARK(BM_GroupsFromParts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GEOSCoverageUnionOfGroups(benchmark::State& state)
{
    World& world = TheWorld();
    const double ns = NanosecondsPerItem(state, 1, [&] {
        for (GEOSGeometry* geometry : UniteWithGeos(world))
            GEOSGeom_destroy_r(world.geos.Handle(), geometry);
    });
    PeerRatios::Get().Peer(kCase, state, ns);
    state.counters["seconds"] = ns / 1e9;
}
BENCHMARK(BM_GEOSCoverageUnionOfGroups)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
