// Imports a generated DXF drawing of 200,000 entities (lines, polylines of six vertices, arcs, circles and
// insertions of a small block) into a lines layer with TDxfImport, beside GDAL's DXF driver reading every feature
// with its geometry. Both are timed on the processor clock of the thread.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TDxfImport.h"
#include "testsupport/cadastral/DxfFiles.h"
#include "graphics/TRectEntity.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// One generated drawing is read by two benchmarks, ours filling a layer and GDAL's walking through
// the features. DrawingPath writes the file on its first call, and both benchmarks call it before
// their timing starts, so generation is not measured. Each pass starts afresh, with a new layer
// and tool on our side and a newly opened dataset on the other.
constexpr int kEntities = 200000;

const std::string& DrawingPath()
{
    static const std::string path = [] {
        cadastraltest::DxfWriter drawing;
        drawing.Header("ANSI_1250");
        // The block is two crossing lines, defined ahead of the entities that insert it by name.
        drawing.Section("BLOCKS").Block("ZNAK", 1, 1).Line(0, 0, 2, 2).Line(0, 2, 2, 0).EndBlock().EndSection();
        drawing.Section("ENTITIES");
        for (int n = 0; n < kEntities; ++n)
        {
            // Entities stand 20 units apart, 500 to a row. Number 1234 is in column 234 of row 2,
            // at (-695320, -1099960). The division for y is an integer one, which keeps a row
            // level.
            const double x = (n % 500) * 20.0 - 700000;
            const double y = (n / 500) * 20.0 - 1100000;
            // Each of the five kinds gets 40,000 entities. The polyline's flag alternates, being
            // false for n = 1 and true for n = 6.
            switch (n % 5)
            {
            case 0: drawing.Line(x, y, x + 10, y + 5); break;
            case 1: drawing.Polyline({{x, y}, {x + 3, y}, {x + 6, y + 2}, {x + 9, y + 2}, {x + 9, y + 8}, {x, y + 8}}, n % 2 == 0); break;
            case 2: drawing.Arc(x, y, 5, 10, 100); break;
            case 3: drawing.Circle(x, y, 2); break;
            default: drawing.Insert("ZNAK", x, y, 1.5, 1.5, 30); break;
            }
        }
        drawing.EndSection();
        const std::string file = (bench::ScratchFolder("dxf-import") / "drawing.dxf").string();
        std::ofstream(file, std::ios::binary) << drawing.Finished();
        return file;
    }();
    return path;
}

void BM_DxfImport(benchmark::State& state)
{
    Cadastral_Initialize();
    const std::string& path = DrawingPath();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto lines = kernel::MakeElement<TRectEntity>();
        // The tool is declared after the layer it points to, so it is destroyed first.
        auto tool = kernel::MakeElement<TDxfImport>();
        tool->SetNoProgress(true);
        tool->SetFileName(path);
        tool->SetLines(lines.get());
        tool->DoIt();
        benchmark::DoNotOptimize(lines->ElementsCount());
    });
    // The goal of 2.0 lets our import take twice as long as GDAL.
    bench::PeerRatios::Instance().Ours("DXF import", state, ns, 2.0);
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DxfGdal(benchmark::State& state)
{
    const std::string& path = DrawingPath();
    // The drivers have to be registered before a file can be opened.
    GDALAllRegister();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!dataset)
        {
            std::fprintf(stderr, "GDAL cannot open %s\n", path.c_str());
            return;
        }
        double sum = 0;
        for (int l = 0; l < GDALDatasetGetLayerCount(dataset); ++l)
        {
            OGRLayerH layer = GDALDatasetGetLayer(dataset, l);
            OGR_L_ResetReading(layer);
            while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
            {
                // The geometry belongs to the feature and must not be freed here; it is null for a
                // feature without one. Collections report no points of their own, so their parts
                // are counted too.
                if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature))
                    sum += OGR_G_GetPointCount(geometry) + OGR_G_GetGeometryCount(geometry);
                // The caller owns each feature it is given, and all of them have to be released
                // before the dataset is closed.
                OGR_F_Destroy(feature);
            }
        }
        GDALClose(dataset);
        benchmark::DoNotOptimize(sum);
    });
    bench::PeerRatios::Instance().Peer("DXF import", state, ns);
}
BENCHMARK(BM_DxfGdal)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
