// The parcel list by parcel group on a generated cadastral area of 5,041 parcels (2 × 2 cells each) and 20,164
// stand groups (one cell each) of a 142 × 142 wobbly grid, beside the same overlay computed with GEOS. Ours is the
// whole run of TSoupisParcel: the lines of both layers copied, joined and filed in the quad tree, faces built
// around every parcel, each face given to its stand group, and the workbook written. The peer polygonizes the
// parcel lines and the stand lines and sums the intersection areas of every parcel with the stand polygons its
// envelope meets (an STRtree). Before timing, one run is checked: the parcel's area in the workbook agrees with
// GEOS's within 0.0001 ha for every parcel. Goal: ours within twice the peer's time.

#include "PeerRatio.h"
#include "ScratchFolder.h"
#include "dunel/TDunelElement.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TSoupisParcel.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "persistence/Workbook.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one generated map and times two ways of overlaying its parcels with its stands. Area
// makes both inputs from the same grid lines: element lines and models for the tool, line strings
// for GEOS. RunList drives the tool into a workbook; Check reads it back and compares it with
// GeosOverlay by a parcel number that both sides work out from a position. TheArea keeps the
// single Area both benchmarks use. The cell count must stay even, since a parcel takes two cells
// each way: 142 / 2 = 71 a side.
constexpr int kCells = 142;
constexpr double kSide = 10;

/// The cadastral area, the stand map and GEOS's lines of both.
struct Area
{
    std::vector<std::vector<testsupport::GridPoint>> grid = testsupport::WobblyGridLines(kCells, kSide);
    kernel::ElementPtr<Tgis_ParcelModel> model = kernel::MakeElement<Tgis_ParcelModel>();
    kernel::ElementPtr<Tgis_ForestModel> forest = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TRectEntity> linPar = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> linDet = kernel::MakeElement<TRectEntity>();
    // Lines for the face building alone; the tool is given linPar and linDet, whose carriers hold
    // lines of their own.
    kernel::ElementPtr<TPolyLineCollection> parcelCopy = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TPolyLineCollection> detailCopy = kernel::MakeElement<TPolyLineCollection>();
    // Made before the constructor body runs, which already needs it in GeosLine, and finished last
    // in the destructor.
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> parcelLines;
    std::vector<GEOSGeometry*> standLines;

    Area()
    {
        Tgis_Katastr* katastr = model->FindOrCreateKatastr(600016);
        // j picks a grid line and i a step along it, for rows and columns alike; j includes kCells
        // because 142 cells have 143 lines around them.
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i < kCells; ++i)
                for (const bool horizontal : {true, false})
                {
                    // Horizontal and vertical sides alternate in the grid, so side i of line j
                    // sits at 2 * (j * 142 + i), plus 1 when vertical. With j = 2 and i = 3 that
                    // is 574 and 575.
                    const auto& points = grid[2 * (j * kCells + i) + (horizontal ? 0 : 1)];
                    const bool parcelLine = j % 2 == 0;
                    // The stand faces need every line, as a parcel border is a stand border too.
                    detailCopy->AddAndUpdateRect(Line(points));
                    standLines.push_back(GeosLine(points));
                    if (parcelLine)
                    {
                        parcelCopy->AddAndUpdateRect(Line(points));
                        parcelLines.push_back(GeosLine(points));
                    }
                    // The tool's layers split the lines instead: a parcel border goes into linPar
                    // alone, and linDet gets just the lines inside the parcels.
                    auto* carrier = kernel::NewElement<TDunelLineElement>();
                    carrier->SetGeometry(Line(points));
                    (parcelLine ? *linPar : *linDet).AddAndUpdateRect(carrier);
                }
        Faces(*parcelCopy, [&](TPolyLineAreaElement* face) {
            // The reference point tells the 20 m square of the face: (65, 48) gives bx = 3 and by
            // = 2, so parcel 2004. GeosOverlay repeats this formula, and the two must change
            // together. The numbers stay distinct while bx is below 1000; here it ends at 70.
            const int bx = int(std::floor(face->GetRefX() / (2 * kSide)));
            const int by = int(std::floor(face->GetRefY() / (2 * kSide)));
            Tgis_Parcela* parcel = katastr->FindOrCreateParcela(by * 1000 + bx + 1, 0, nullptr, -1);
            Tgis_ParcelaCast* part = parcel->NewParCast();
            part->SetGeometry(face);
            part->PUpdateNoReset(true);
            // Whole square metres written as hectares: 403.4 m² becomes 0.0403. The rounding
            // shifts the value by at most 0.00005 ha, which fits within the 0.0001 ha that Check
            // allows.
            part->SetVymera(std::round(face->GetArea()) / 10000);
            part->SetSkupinaParcel(katastr->FindOrCreateSkupinaParcel(by + 1));
        });
        Faces(*detailCopy, [&](TPolyLineAreaElement* face) {
            // Row, letter and last number together name one cell: i = 20 gives the letter D and
            // the number 3. With six columns to a letter, 142 columns end at X; more than 156
            // would run past Z.
            const int i = int(std::floor(face->GetRefX() / kSide));
            const int j = int(std::floor(face->GetRefY() / kSide));
            forest
                ->FindOrCreateSkupinaPath(5, 2, j + 1, std::string(1, char('A' + i / 6)), "1",
                                          std::to_string(i % 6 + 1))
                ->SetGeometry(face);
        });
        forest->SetUpdateAll(true);
    }
    ~Area()
    {
        // The vectors hold plain pointers, so the lines are destroyed by hand, and before the
        // handle that destroying them needs.
        for (GEOSGeometry* line : parcelLines)
            GEOSGeom_destroy_r(handle, line);
        for (GEOSGeometry* line : standLines)
            GEOSGeom_destroy_r(handle, line);
        GEOS_finish_r(handle);
    }

    // Makes a fresh line on every call, so no two containers hold the same object. A parcel border
    // exists three times: in detailCopy, in parcelCopy and in its carrier.
    static TPolyLineElement* Line(const std::vector<testsupport::GridPoint>& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& p : points)
            line->AddXY(p.x, p.y);
        line->RecalculateRect();
        line->CalculateLabelProps();
        return line;
    }

    GEOSGeometry* GeosLine(const std::vector<testsupport::GridPoint>& points) const
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
        // The line string takes over the sequence, so only the returned geometry is left for the
        // caller to destroy.
        return GEOSGeom_createLineString_r(handle, sequence);
    }

    // Hands each face built from the lines to `give` as a plain pointer. `give` has to file the
    // face in a model, since `built` lets go of the output when this returns.
    template <class Give> static void Faces(TPolyLineCollection& lines, Give give)
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetNoProgress(true);
        builder->SetInput(&lines);
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        // A null output, or one of another type, leaves `areas` null, and the loop then hands out
        // nothing.
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int k = 0; areas && k < areas->ElementsCount(); ++k)
            if (auto* face = dynamic_cast<TPolyLineAreaElement*>(areas->Get(k)))
                give(face);
    }

    /// The forest area (ha) of every parcel by GEOS, keyed by the parcel's lower left corner cell.
    std::vector<std::pair<double, double>> GeosOverlay() const
    {
        // Polygonizing needs lines that meet only at their ends, which holds because the grid's
        // lines are cut at every cell corner. The input lines stay untouched, so the same vectors
        // serve every call.
        GEOSGeometry* parcels = GEOSPolygonize_r(handle, parcelLines.data(), static_cast<unsigned>(parcelLines.size()));
        GEOSGeometry* stands = GEOSPolygonize_r(handle, standLines.data(), static_cast<unsigned>(standLines.size()));
        GEOSSTRtree* tree = GEOSSTRtree_create_r(handle, 10);
        for (int i = 0; i < GEOSGetNumGeometries_r(handle, stands); ++i)
        {
            // The polygon belongs to the collection and the tree stores just its pointer, so
            // `stands` has to outlive the queries.
            const GEOSGeometry* stand = GEOSGetGeometryN_r(handle, stands, i);
            GEOSSTRtree_insert_r(handle, tree, stand, const_cast<GEOSGeometry*>(stand));
        }
        std::vector<std::pair<double, double>> result;
        for (int i = 0; i < GEOSGetNumGeometries_r(handle, parcels); ++i)
        {
            const GEOSGeometry* parcel = GEOSGetGeometryN_r(handle, parcels, i);
            // The C callback can capture nothing, so the handle, the parcel and the running sum
            // travel through its void pointer.
            struct Query
            {
                GEOSContextHandle_t handle;
                const GEOSGeometry* parcel;
                double area = 0;
            } query{handle, parcel};
            GEOSSTRtree_query_r(
                handle, tree, parcel,
                [](void* item, void* data) {
                    auto* q = static_cast<Query*>(data);
                    // The tree goes by envelopes, so it also yields neighbours that merely touch
                    // the parcel; their intersection has area 0.
                    GEOSGeometry* common = GEOSIntersection_r(q->handle, q->parcel, static_cast<GEOSGeometry*>(item));
                    double area = 0;
                    // A failed intersection adds nothing. Losing one of the parcel's own four
                    // cells would take away about 0.01 ha, a hundred times what Check allows, so
                    // it would not pass unnoticed.
                    if (common && GEOSArea_r(q->handle, common, &area))
                        q->area += area;
                    GEOSGeom_destroy_r(q->handle, common);
                },
                &query);
            double x = 0, y = 0;
            GEOSGeometry* point = GEOSPointOnSurface_r(handle, parcel);
            GEOSGeomGetX_r(handle, point, &x);
            GEOSGeomGetY_r(handle, point, &y);
            GEOSGeom_destroy_r(handle, point);
            // First the parcel number as the constructor makes it, then square metres turned into
            // hectares: 400 m² gives 0.04.
            result.emplace_back(std::floor(y / (2 * kSide)) * 1000 + std::floor(x / (2 * kSide)) + 1,
                                query.area / 10000);
        }
        GEOSSTRtree_destroy_r(handle, tree);
        GEOSGeom_destroy_r(handle, parcels);
        GEOSGeom_destroy_r(handle, stands);
        return result;
    }
};

// Built on the first call and then shared, so both benchmarks overlay the same lines.
Area& TheArea()
{
    static Area area;
    return area;
}

// Aborting keeps a wrong list from being reported with a time.
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_parcel_list: %s\n", what.c_str());
    std::abort();
}

/// The by-group list of one run into `file`.
void RunList(Area& area, const std::string& file)
{
    // A new tool for every run, so only the models and layers in `area` carry over to the next.
    auto tool = kernel::MakeElement<TSoupisParcel>();
    tool->SetParcelModel(area.model.get());
    tool->SetForestModel(area.forest.get());
    tool->SetPARLines(area.linPar.get());
    tool->SetDETLines(area.linDet.get());
    tool->SetByPAR(true);
    tool->SetBySKP(true);
    tool->SetTolerance(0.0001);
    tool->SetFileName(file);
    tool->DoIt();
}

/// Every parcel row's area (column E) against GEOS's overlay.
void Check(Area& area, const std::string& file)
{
    const persistence::Workbook book = persistence::ReadWorkbook(file);
    std::map<double, double> listed;
    // Columns count from 0: column 2 holds the parcel numbers and column 4 is E. Cells that are
    // not numbers are passed over.
    for (const auto& [position, cell] : book.sheets.at(0).cells)
        if (position.column == 2 && cell.kind == persistence::Cell::Kind::Number && position.row >= 3)
        {
            const persistence::Cell& w = book.sheets[0].At({position.row, 4});
            listed[cell.number] = w.number;
        }
    const auto peer = area.GeosOverlay();
    // The loop below looks up GEOS's parcels only, so the counts must match to rule out extra
    // numbers in the workbook. The 71 is kCells / 2 and has to follow it.
    if (peer.size() != 71u * 71u || listed.size() != peer.size())
        Fail("parcels: GEOS " + std::to_string(peer.size()) + ", listed " + std::to_string(listed.size()));
    for (const auto& [key, hectares] : peer)
    {
        // The list writes the recorded area of a parcel the forest covers; here it covers all of each parcel.
        const auto found = listed.find(key);
        // The keys are whole numbers, which a double holds exactly, so finding them by equality
        // works.
        if (found == listed.end() || std::abs(found->second - hectares) > 0.0001)
            Fail("parcel " + std::to_string(key) + ": GEOS " + std::to_string(hectares) + " ha");
    }
}

void BM_ParcelListByGroup(benchmark::State& state)
{
    Cadastral_Initialize();
    // The recorders stay in place until the function returns, so they also cover the checked run.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingProcesses processes;
    Area& area = TheArea();
    const std::string file = (bench::ScratchFolder("parcel_list") / "soupis.xlsx").string();
    RunList(area, file);
    Check(area, file);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        RunList(area, file);
        total += bench::ThreadNanoseconds() - start;
        // Messages gathered during a run are cleared after its time is taken; left in place they
        // would pile up over the runs.
        state.PauseTiming();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    // `total` covers all iterations, so this passes the mean of one run. BM_GEOSOverlay must pass
    // the same name for the two to be set side by side.
    bench::PeerRatios::Instance().Ours("parcel list by group", state, total / static_cast<double>(state.iterations()),
                                       2.0);
}

void BM_GEOSOverlay(benchmark::State& state)
{
    Area& area = TheArea();
    double total = 0;
    for (auto _ : state)
    {
        // Polygonizing, building the tree and freeing both count; making the line strings does
        // not, as Area did that beforehand.
        const double start = bench::ThreadNanoseconds();
        benchmark::DoNotOptimize(area.GeosOverlay());
        total += bench::ThreadNanoseconds() - start;
    }
    bench::PeerRatios::Instance().Peer("parcel list by group", state, total / static_cast<double>(state.iterations()));
}

} // namespace

// The iterations are fixed at three for both benchmarks, so both means come from equally many
// runs.
BENCHMARK(BM_ParcelListByGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GEOSOverlay)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
