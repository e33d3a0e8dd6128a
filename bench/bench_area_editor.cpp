// The stand map's area editor getting ready: its activation builds every area of the lines in view, which is what
// the operator waits for after choosing the tool. The lines are the 100 × 100 wobbly grid of the node benchmark
// (20,200 lines of five vertices, 10 m cells), all in view on a 1000 × 1000 pixel page at a metre a pixel. The peer
// is GEOSPolygonize_r on the same lines; bench_areas_from_lines measures the area chain alone, this one adds what
// the editor does around it (the view's region, the lines over it, the label points, the list it keeps).
//
// Before timing, one activation is checked: 10,000 built areas. Goal: within twice the polygonize time.

#include "PeerRatio.h"
#include "bench/BitmapPage.h"
#include "editing/EditingPackage.h"
#include "editing/TPolyLineAreaEditor.h"
#include "kernel/ElementHandle.h"
#include "kernel/TOwnerEntity.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 100;
constexpr int kPage = 1000;
constexpr double kGoal = 2.0;
const std::string kCase = "area editor activation, 100 x 100 grid";

/// The grid's lines in a level of the model and as GEOS line strings.
struct StandLines
{
    kernel::ElementPtr<TOwnerEntity> model = kernel::MakeElement<TOwnerEntity>();
    TPolyLineCollection* lines = nullptr;
    TRectEntity* areas = nullptr;
    GEOSContextHandle_t handle = GEOS_init_r();
    std::vector<GEOSGeometry*> strings;

    StandLines()
    {
        lines = kernel::NewElement<TPolyLineCollection>();
        model->AddElement(lines);
        areas = kernel::NewElement<TRectEntity>();
        model->AddElement(areas);
        for (const auto& points : testsupport::WobblyGridLines(kCells))
        {
            auto* line = kernel::NewElement<TPolyLineElement>();
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(points.size()), 2);
            for (std::size_t i = 0; i < points.size(); ++i)
            {
                line->AddXY(points[i].x, points[i].y);
                GEOSCoordSeq_setXY_r(handle, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
            }
            line->RecalculateRect();
            lines->AddAndUpdateRect(line);
            strings.push_back(GEOSGeom_createLineString_r(handle, sequence));
        }
    }
    ~StandLines()
    {
        for (GEOSGeometry* string : strings)
            GEOSGeom_destroy_r(handle, string);
        GEOS_finish_r(handle);
    }
    StandLines(const StandLines&) = delete;
    StandLines& operator=(const StandLines&) = delete;
};

std::unique_ptr<StandLines>& Lines()
{
    static std::unique_ptr<StandLines> lines;
    if (!lines)
        lines = std::make_unique<StandLines>();
    return lines;
}

/// A new editor over the levels, on the page; the caller frees it.
TPolyLineAreaEditorNoFrame* NewEditor(StandLines& stand, TDevice* device)
{
    auto* editor = kernel::NewElement<TPolyLineAreaEditorNoFrame>();
    editor->SetDevice(device);
    editor->SetLinesLevel(std::to_string(kernel::HandleOf(stand.lines)));
    editor->SetOldAreasLevel(std::to_string(kernel::HandleOf(stand.areas)));
    return editor;
}

void BM_AreaEditorActivation(benchmark::State& state)
{
    Editing_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    StandLines& stand = *Lines();
    bench::BitmapPage<kPage, kPage> page;
    page.device->GetProjection()->SetModelView(TDoubleRect{-5, -5, kCells * 10.0 + 5, kCells * 10.0 + 5});
    {
        TPolyLineAreaEditorNoFrame* editor = NewEditor(stand, page.device.get());
        editor->Activate();
        const int built = editor->GetBuiltAreas() ? editor->GetBuiltAreas()->ElementsCount() : 0;
        if (built != kCells * kCells)
        {
            std::fprintf(stderr, "bench_area_editor: %d areas built, %d expected\n", built, kCells * kCells);
            std::abort();
        }
        editor->SetDevice(nullptr); // the page keeps its device
        kernel::Free(editor);
        mainTool.Pump();
        mainTool->Clear();
    }
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        TPolyLineAreaEditorNoFrame* editor = NewEditor(stand, page.device.get());
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        editor->Activate();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        editor->SetDevice(nullptr);
        kernel::Free(editor);
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Ours(kCase, state, total / static_cast<double>(state.iterations()), kGoal);
}

void BM_GEOSPolygonize(benchmark::State& state)
{
    StandLines& stand = *Lines();
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        GEOSGeometry* polygons =
            GEOSPolygonize_r(stand.handle, stand.strings.data(), static_cast<unsigned>(stand.strings.size()));
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        GEOSGeom_destroy_r(stand.handle, polygons);
        state.ResumeTiming();
    }
    bench::PeerRatios::Instance().Peer(kCase, state, total / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_AreaEditorActivation)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GEOSPolygonize)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    const int status = bench::RunAndPrintRatios(argc, argv);
    Lines().reset();
    return status;
}
