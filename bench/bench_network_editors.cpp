// The node editor on wobbly line grids of 100 × 100 and 300 × 300 cells (20,200 and 180,600 lines):
// - its activation (the nodes of the network, the node tree and the line tree) beside GEOS noding the same lines
//   (GEOSNode_r), the goal being no slower than GEOS;
// - the hover test of one mouse move, and a commit that picks up a node of degree 4, moves it one pixel and drops
//   it: both under a millisecond, and the 300 × 300 time within twice the 100 × 100 one (no peer: no outside library
//   edits a line network interactively).

#include "bench/BitmapPage.h"
#include "bench/GridLayer.h"
#include "bench/PeerRatio.h"
#include "device/TMevraShiftEvent.h"
#include "editing/EditingPackage.h"
#include "editing/TNodeEditor.h"
#include "editing/ViewMapping.h"
#include "kernel/ElementHandle.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <geos_c.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using bench::PeerRatios;

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

std::string ActivationCase(int cells)
{
    return "node editor activation, " + std::to_string(cells) + " x " + std::to_string(cells) + " grid";
}

const bench::WithoutPeer kNoHoverPeer("the node editor's hover and commit",
                                      "no outside library edits a line network under the mouse; the goal is under a "
                                      "millisecond, the 300 x 300 grid within twice the 100 x 100 one");

/** A node editor over a grid layer on a bitmap page (a model metre a pixel). */
struct EditorOnGrid
{
    explicit EditorOnGrid(int cells) : layer(bench::GridLayer(testsupport::WobblyGridLines(cells)))
    {
        Editing_Initialize();
        editor = kernel::MakeElement<TNodeEditor>();
        editor->SetDevice(page.device.get());
        editor->SetLevelName(std::to_string(kernel::HandleOf(layer.get())));
        editor->SetPixelTolerance(3);
    }
    ~EditorOnGrid()
    {
        editor->Deactivate();
        editor->SetDevice(nullptr);
        mainTool.Pump();
    }

    void Mouse(int code, int x, int y)
    {
        TMevraMessage* msg = kernel::NewElement<TMevraMouseEvent>(code, nullptr, editor.get(), 0, 0, x, y, 1);
        bool handled = false;
        editor->HandleMessage(msg, handled);
        kernel::Free(msg);
    }
    void Click(int x, int y)
    {
        Mouse(tm_MouseMove, x, y);
        Mouse(tm_MouseDown, x, y);
        Mouse(tm_MouseUp, x, y);
    }
    /// The pixel of a model point.
    std::pair<int, int> PixelOf(double x, double y) const
    {
        const TDoubleCoord origin = editing::ModelPointOfPixel(page.device.get(), 0, 0);
        const TDoubleCoord unit = editing::ModelPointOfPixel(page.device.get(), 1, 1);
        return {static_cast<int>(std::lround((x - origin.X) / (unit.X - origin.X))),
                static_cast<int>(std::lround((y - origin.Y) / (unit.Y - origin.Y)))};
    }

    testsupport::ScopedRecordingMainTool mainTool;
    bench::BitmapPage<kWidth, kHeight> page;
    kernel::ElementPtr<TPolyLineString> layer;
    kernel::ElementPtr<TNodeEditor> editor;
};

void BM_NodeEditorActivation(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    EditorOnGrid scene(cells);
    double total = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        scene.editor->Activate();
        total += bench::ThreadNanoseconds() - start;
        state.PauseTiming();
        scene.editor->Deactivate();
        scene.mainTool.Pump();
        scene.mainTool->Clear();
        state.ResumeTiming();
    }
    state.counters["lines"] = scene.layer->ElementsCount();
    PeerRatios::Get().Ours(ActivationCase(cells), state, total / static_cast<double>(state.iterations()), 1.0);
}
BENCHMARK(BM_NodeEditorActivation)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_GeosNode(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<GEOSGeometry*> lines;
    for (const auto& points : testsupport::WobblyGridLines(cells))
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(geos, sequence, static_cast<unsigned>(i), points[i].x, points[i].y);
        lines.push_back(GEOSGeom_createLineString_r(geos, sequence));
    }
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, lines.data(),
                                                    static_cast<unsigned>(lines.size()));
    const double time = bench::NanosecondsPerIteration(state, [&] {
        GEOSGeometry* noded = GEOSNode_r(geos, all);
        benchmark::DoNotOptimize(noded);
        GEOSGeom_destroy_r(geos, noded);
    });
    GEOSGeom_destroy_r(geos, all);
    GEOS_finish_r(geos);
    PeerRatios::Get().Peer(ActivationCase(cells), state, time);
}
BENCHMARK(BM_GeosNode)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_NodeEditorHover(benchmark::State& state)
{
    EditorOnGrid scene(static_cast<int>(state.range(0)));
    scene.editor->Activate();
    scene.mainTool.Pump();
    // The mouse runs over the 1 km square that both grids cover, so that both cases hover over lines and nodes
    // alike (the smaller grid leaves most of the page empty, where a hover finds nothing at once).
    std::vector<std::pair<int, int>> path;
    for (int step = 0; step < 997; ++step)
        path.push_back(scene.PixelOf(50 + (step * 37) % 900, 50 + (step * 53) % 900));
    std::size_t step = 0;
    for (auto _ : state)
    {
        const auto [x, y] = path[step++ % path.size()];
        scene.Mouse(tm_MouseMove, x, y);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NodeEditorHover)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_NodeEditorCommitOfADegreeFourNode(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    EditorOnGrid scene(cells);
    scene.editor->Activate();
    scene.mainTool.Pump();
    // A corner inside both grids and on the page: four lines meet there.
    auto [x, y] = scene.PixelOf(500, 500);
    int shift = 1;
    for (auto _ : state)
    {
        scene.Click(x, y);
        x += shift;
        scene.Click(x, y);
        shift = -shift;
        state.PauseTiming();
        scene.mainTool.Pump();
        scene.mainTool->Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NodeEditorCommitOfADegreeFourNode)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
