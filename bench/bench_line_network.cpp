// The node chain of the line network (end points read into the cell tree, ends gathered into nodes, branches
// linked) on wobbly line grids of 100 × 100 and 300 × 300 cells. Reports line ends per second; the time should
// grow near-linearly with the number of lines (20,200 and 180,600).

#include "PeerRatio.h"

#include "bench/GridLayer.h"
#include "linenet/KorvelPackage.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/WobblyGrid.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>

namespace {

/// Reads, gathers and links the layer's network; answers the number of cell-tree leaves. The network goes with
/// the reader.
std::int32_t BuildNetwork(TPolyLineString& layer)
{
    auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
    reader->SetInput(&layer);
    reader->DoIt();
    auto gather = kernel::MakeElement<TPutNodesIntoQTree>();
    gather->SetInput(reader->GetOutput());
    gather->DoIt();
    auto connect = kernel::MakeElement<TNodesConector>();
    connect->SetInput(reader->GetOutput());
    connect->DoIt();
    return gather->GetLeavesCount();
}

const bench::WithoutPeer
    kNoPeer("the node chain",
            "no outside library builds this node chain; the time should grow near-linearly with the lines");

void BM_NodeChain(benchmark::State& state)
{
    Korvel_Initialize();
    testsupport::ScopedRecordingMainTool mainTool; // takes the progress messages
    auto layer = bench::GridLayer(testsupport::WobblyGridLines(static_cast<int>(state.range(0))));
    // One run first, so the figures show the chain and not the process's first touch of its memory.
    std::int32_t leaves = BuildNetwork(*layer);
    mainTool.Pump();
    for (auto _ : state)
    {
        leaves = BuildNetwork(*layer);
        state.PauseTiming();
        mainTool.Pump();
        mainTool->Clear();
        state.ResumeTiming();
    }
    const double ends = 2.0 * layer->ElementsCount();
    state.counters["lines"] = layer->ElementsCount();
    state.counters["leaves"] = static_cast<double>(leaves);
    state.counters["ends/s"] = benchmark::Counter(ends, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_NodeChain)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->MinTime(2);
