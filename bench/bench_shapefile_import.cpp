// Imports a shapefile of 100,000 polygons of 41 vertices with a four-field table: our import reads the areas into
// elements and then the four attributes of every element through its register, and frees them. The peer doing the
// same work is OGR (GDAL's C API): it reads the same file into its features, each with its polygon geometry and its
// fields, keeps them all, reads the four fields of each as text and frees them. For reference, the floor of any
// reader: shapelib's loop over the same files (SHPReadObject and DBFReadStringAttribute per record, nothing kept),
// printed without a goal. All sides are timed on the processor clock of the process.
//
// Each side runs its whole work once untimed before its timed runs. Without it a single run (no repetitions)
// timed our one iteration on fresh memory (the first import of the process faults in every page of its 4.1
// million vertex elements) against the peer's later iterations, which Google Benchmark's sizing had already warmed;
// with it a single run and the median of repetitions measure the same thing on both sides: an import into a
// process that has imported before.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "kernel/TWorld.h"
#include "layers/LumaroPackage.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_api.h>
#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPolygons = 100000;
constexpr int kVertices = 41; ///< 40 and the closing one
const char* const kFields[] = {"NAZEV", "KOD", "PLOCHA", "DRUH"};

/// Writes the shapefile with shapelib once and answers the path of its main file.
std::string WriteFiles()
{
    const auto& folder = bench::ScratchFolder("shapefile");
    const std::string stem = (folder / "parcely").string();
    SHPHandle shp = SHPCreate(stem.c_str(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate(stem.c_str());
    DBFAddField(dbf, kFields[0], FTString, 20, 0);
    DBFAddField(dbf, kFields[1], FTInteger, 8, 0);
    DBFAddField(dbf, kFields[2], FTDouble, 12, 2);
    DBFAddField(dbf, kFields[3], FTInteger, 4, 0);
    std::vector<double> xs(kVertices), ys(kVertices);
    for (int i = 0; i < kPolygons; ++i)
    {
        const double cx = 600000.0 + 100.0 * (i % 1000);
        const double cy = 1100000.0 + 100.0 * (i / 1000);
        // Clockwise, as the standard writes outer rings.
        for (int v = 0; v < kVertices - 1; ++v)
        {
            const double angle = -2.0 * M_PI * v / (kVertices - 1);
            xs[v] = cx + 40.0 * std::cos(angle);
            ys[v] = cy + 40.0 * std::sin(angle);
        }
        xs[kVertices - 1] = xs[0];
        ys[kVertices - 1] = ys[0];
        SHPObject* object = SHPCreateSimpleObject(SHPT_POLYGON, kVertices, xs.data(), ys.data(), nullptr);
        SHPWriteObject(shp, -1, object);
        SHPDestroyObject(object);
        DBFWriteStringAttribute(dbf, i, 0, ("parcela " + std::to_string(i + 1)).c_str());
        DBFWriteIntegerAttribute(dbf, i, 1, 1000 + i);
        DBFWriteDoubleAttribute(dbf, i, 2, 5026.55);
        DBFWriteIntegerAttribute(dbf, i, 3, i % 7);
    }
    SHPClose(shp);
    DBFClose(dbf);
    return stem + ".shp";
}

const std::string& ShapefilePath()
{
    static const std::string path = WriteFiles();
    return path;
}

/// Runs `work` once, untimed, the first time a side asks in this process.
template <class Work> void WarmUpOnce(bool& warmedUp, Work work)
{
    if (warmedUp)
        return;
    work();
    warmedUp = true;
}

/// The attribute register of the world's object model, so each run starts without the registers of the last.
void FreeRegister()
{
    if (TRegister* attributeRegister = World->GetObjectModel()->FindElementClass<TRegister>())
        kernel::Free(attributeRegister);
}

void BM_ImportAreasWithAttributes(benchmark::State& state)
{
    Lumaro_Initialize();
    World = kernel::NewElement<TWorld>();
    const std::string& path = ShapefilePath();
    std::size_t characters = 0;
    const auto importAndRead = [&] {
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        kernel::ElementPtr<TAreaCollection> areas(import->ReadAreas());
        for (int i = 0; i < areas->ElementsCount(); ++i)
            for (const char* field : kFields)
                characters += areas->Get(i)->GetPropertyStringByName(field).size();
        areas.reset();
        FreeRegister();
    };
    static bool warmedUp = false;
    WarmUpOnce(warmedUp, importAndRead);
    const double ns = bench::NanosecondsPerIteration(state, importAndRead);
    kernel::Free(World);
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * kPolygons);
    bench::PeerRatios::Instance().Ours("shapefile import", state, ns, 1.0);
    bench::PeerRatios::Instance().Ours("shapefile import over a bare shapelib read", state, ns, 0.0);
}
BENCHMARK(BM_ImportAreasWithAttributes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ShapelibReadLoop(benchmark::State& state)
{
    const std::string& path = ShapefilePath();
    const std::string stem = path.substr(0, path.size() - 4);
    std::size_t characters = 0;
    double vertices = 0.0;
    const auto read = [&] {
        SHPHandle shp = SHPOpen(stem.c_str(), "rb");
        DBFHandle dbf = DBFOpen(stem.c_str(), "rb");
        int count = 0;
        SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
        for (int i = 0; i < count; ++i)
        {
            SHPObject* object = SHPReadObject(shp, i);
            vertices += object->padfX[object->nVertices - 1];
            SHPDestroyObject(object);
            for (int field = 0; field < 4; ++field)
                characters += std::string(DBFReadStringAttribute(dbf, i, field)).size();
        }
        DBFClose(dbf);
        SHPClose(shp);
    };
    static bool warmedUp = false;
    WarmUpOnce(warmedUp, read);
    const double ns = bench::NanosecondsPerIteration(state, read);
    benchmark::DoNotOptimize(characters);
    benchmark::DoNotOptimize(vertices);
    state.SetItemsProcessed(state.iterations() * kPolygons);
    bench::PeerRatios::Instance().Peer("shapefile import over a bare shapelib read", state, ns);
}
BENCHMARK(BM_ShapelibReadLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_OgrReadFeatures(benchmark::State& state)
{
    GDALAllRegister();
    const std::string& path = ShapefilePath();
    std::size_t characters = 0;
    double area = 0.0;
    std::vector<OGRFeatureH> features;
    features.reserve(kPolygons);
    const auto read = [&] {
        GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        if (!dataset)
        {
            std::fprintf(stderr, "OGR cannot open %s\n", path.c_str());
            std::abort();
        }
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
            features.push_back(feature);
        for (OGRFeatureH feature : features)
        {
            area += OGR_G_GetX(OGR_G_GetGeometryRef(OGR_F_GetGeometryRef(feature), 0), 0);
            for (int field = 0; field < 4; ++field)
                characters += std::string(OGR_F_GetFieldAsString(feature, field)).size();
        }
        for (OGRFeatureH feature : features)
            OGR_F_Destroy(feature);
        features.clear();
        GDALClose(dataset);
    };
    static bool warmedUp = false;
    WarmUpOnce(warmedUp, read);
    const double ns = bench::NanosecondsPerIteration(state, read);
    benchmark::DoNotOptimize(characters);
    benchmark::DoNotOptimize(area);
    state.SetItemsProcessed(state.iterations() * kPolygons);
    bench::PeerRatios::Instance().Peer("shapefile import", state, ns);
}
BENCHMARK(BM_OgrReadFeatures)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
