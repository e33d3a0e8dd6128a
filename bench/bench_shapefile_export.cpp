// Exports a layer of 100,000 areas of 40 vertices (41 with the closing one) with a table of five fields as a
// shapefile: TExportSHPFile with its transfer model, beside shapelib writing the same shapes and rows. Both are
// timed on the processor clock of the thread and write into the same scratch folder.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "dunel/TDunelElement.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TExportSHPFile.h"
#include "graphics/TRectEntity.h"
#include "kernel/TStringListElement.h"
#include "space/TAreaElement.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Both cases draw on one in-memory layer, built on first use by `Layer()` from the rings that
// `Ring()` computes, and turn it into shapes and table rows. Our side hands the whole layer to the
// export tool, while the peer walks the same elements and writes each shape and row itself. The
// two results meet in `PeerRatios` under one shared case name. The field lists of both sides have
// to stay equal for the comparison to hold.
constexpr int kAreas = 100000;
constexpr int kVertices = 40;
constexpr int kColumns = 400;

/// The vertices of area `n`, clockwise, open: a forty-gon in a cell of a 400-wide grid.
std::vector<double> Ring(int n, bool xs)
{
    std::vector<double> values;
    // The remainder picks the column and the integer division the row, so 100,000 areas fill 250
    // rows. Area 401 lands in column 1, row 1, with its centre at (-699900, -1099900). A radius of
    // 40 in a cell of 100 leaves neighbours at least 20 apart.
    const double cx = (n % kColumns) * 100.0 - 700000;
    const double cy = (n / kColumns) * 100.0 - 1100000;
    for (int i = 0; i < kVertices; ++i)
    {
        // The minus sign makes the ring clockwise, the direction shapefiles use for outer rings:
        // vertex 0 lies east of the centre and vertex 10, at a quarter turn, south of it.
        const double a = -2 * std::numbers::pi * i / kVertices;
        values.push_back(xs ? cx + 40 * std::cos(a) : cy + 40 * std::sin(a));
    }
    return values;
}

TRectEntity* Layer()
{
    // Built once per process and shared by both cases, so neither may change it.
    static TRectEntity* layer = [] {
        auto* entity = kernel::NewElement<TRectEntity>();
        for (int n = 0; n < kAreas; ++n)
        {
            const std::vector<double> xs = Ring(n, true);
            const std::vector<double> ys = Ring(n, false);
            auto* area = kernel::NewElement<TAreaElement>();
            for (int i = 0; i < kVertices; ++i)
                area->AddXY(xs[i], ys[i]);
            area->RecalculateRect();
            auto* element = kernel::NewElement<TDunelAreaElement>();
            element->SetGeometry(area);
            // The values follow from `n` alone: area 20 gets number 21, colour 4, kind 6 and the
            // name "Plocha 20".
            element->SetCislo(n + 1);
            element->SetBarva(n % 16);
            element->SetDruh(n % 7);
            element->SetName("Plocha " + std::to_string(n));
            entity->AddElement(element);
        }
        return entity;
    }();
    return layer;
}

void BM_ExportSHPFile(benchmark::State& state)
{
    Cadastral_Initialize();
    // Fetched ahead of the timed work, so building the layer isn't counted as export time.
    TRectEntity* layer = Layer();
    const std::string path = (bench::ScratchFolder("shapefile-export") / "ours.shp").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // A new tool for each iteration keeps field definitions and model lines from piling up;
        // its setup is part of the measured time.
        auto tool = kernel::MakeElement<TExportSHPFile>();
        tool->SetNoProgress(true);
        tool->SetLayer(layer);
        tool->SetFileName(path);
        tool->SetExportDBF(true);
        tool->SetNextFieldDef("CISLO,N,10");
        tool->SetNextFieldDef("BARVA,N,6");
        tool->SetNextFieldDef("DRUH,N,6");
        tool->SetNextFieldDef("NAZEV,C,30");
        tool->SetNextFieldDef("ZAZNAM,N,10");
        TStringListElement* model = tool->GetTransferModel();
        // The right-hand names repeat the fields defined above and must change with them.
        model->AddNameIsValue("Cislo=CISLO");
        model->AddNameIsValue("Barva=BARVA");
        model->AddNameIsValue("Druh=DRUH");
        model->AddNameIsValue("Name=NAZEV");
        model->AddNameIsValue("RecNo=ZAZNAM");
        tool->DoIt();
    });
    bench::PeerRatios::Instance().Ours("shapefile export", state, ns, 1.5);
}
BENCHMARK(BM_ExportSHPFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShapelibExport(benchmark::State& state)
{
    const std::string stem = (bench::ScratchFolder("shapefile-export") / "peer").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // Shapelib adds the file extensions to the stem itself.
        SHPHandle shp = SHPCreate(stem.c_str(), SHPT_POLYGON);
        DBFHandle dbf = DBFCreateEx(stem.c_str(), "LDID/200");
        // The order of these calls fixes the column indexes 0 to 4 used by the writes below.
        DBFAddField(dbf, "CISLO", FTInteger, 10, 0);
        DBFAddField(dbf, "BARVA", FTInteger, 6, 0);
        DBFAddField(dbf, "DRUH", FTInteger, 6, 0);
        DBFAddField(dbf, "NAZEV", FTString, 30, 0);
        DBFAddField(dbf, "ZAZNAM", FTInteger, 10, 0);
        std::vector<double> xs;
        std::vector<double> ys;
        for (int n = 0; n < kAreas; ++n)
        {
            // The same work of gathering the ring as the export does: from the layer's vertices, closed.
            const auto* element = static_cast<TDunelAreaElement*>(Layer()->Get(n));
            const auto* area = static_cast<TAreaElement*>(element->GetGeometry());
            // Clearing keeps the capacity, so later rings need no new allocation.
            xs.clear();
            ys.clear();
            for (int i = 0; i < area->GetCoordsCount(); ++i)
            {
                xs.push_back(area->GetX(i));
                ys.push_back(area->GetY(i));
            }
            // The layer's rings are open; repeating the first vertex turns 40 points into the 41
            // of a closed ring.
            xs.push_back(xs.front());
            ys.push_back(ys.front());
            SHPObject* object = SHPCreateSimpleObject(SHPT_POLYGON, static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr);
            // An index of -1 appends, which keeps shape `n` beside table row `n`.
            SHPWriteObject(shp, -1, object);
            SHPDestroyObject(object);
            DBFWriteIntegerAttribute(dbf, n, 0, element->GetCislo());
            DBFWriteIntegerAttribute(dbf, n, 1, element->GetBarva());
            DBFWriteIntegerAttribute(dbf, n, 2, element->GetDruh());
            DBFWriteStringAttribute(dbf, n, 3, element->GetName().c_str());
            DBFWriteIntegerAttribute(dbf, n, 4, n + 1);
        }
        // Closing completes the files, so it belongs inside the timed work.
        DBFClose(dbf);
        SHPClose(shp);
    });
    bench::PeerRatios::Instance().Peer("shapefile export", state, ns);
}
BENCHMARK(BM_ShapelibExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
