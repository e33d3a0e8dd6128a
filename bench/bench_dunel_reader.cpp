// Reads a Dunel block of 200,000 lines and 50,000 areas written with the record codec: the areas first (each
// walks its boundary line and registers it), then the line layer, which takes the registered lines back. No
// outside reader of blocks exists, so the figures are the base line. Peak memory is the process's resident peak.
#include "PeerRatio.h"
#include "bench/ScratchFolder.h"

#include "dunel/DunelPackage.h"
#include "dunel/TDunelBlokReader.h"
#include "testsupport/dunel/DunelBlockBuilder.h"
#include "kernel/TWorld.h"
#include "space/TGeometryElementCollection.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kAreas = 50000;
constexpr int kLines = 200000;

std::string WriteBlock()
{
    const auto& folder = bench::ScratchFolder("dunel-block");
    dunel::test::BlockBuilder block;
    for (int i = 0; i < kLines; ++i)
    {
        const double x = 600000.0 + 20.0 * (i % 500);
        const double y = 1100000.0 + 20.0 * (i / 500);
        if (i < kAreas)
        {
            const auto line = block.AddClosedLine({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}, i + 1, 0);
            block.AddArea(line, 0, {x + 5, y + 5});
        }
        else
            block.AddLine({{x, y}, {x + 5, y + 3}, {x + 10, y + 1}, {x + 15, y + 8}});
    }
    block.Write(folder.string());
    return folder.string();
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const bench::WithoutPeer kNoPeer("reading a Dunel block",
                                 "no outside reader of blocks exists; the figures are the base line");

void BM_ReadAreasAndLines(benchmark::State& state)
{
    static const std::string directory = WriteBlock();
    Dunel_Initialize();
    std::int64_t elements = 0;
    for (auto _ : state)
    {
        World = kernel::NewElement<TWorld>();
        {
            auto reader = kernel::MakeElement<TDunelBlokReader>(directory);
            kernel::ElementPtr<TAreaCollection> areas(reader->ReadAreas());
            kernel::ElementPtr<TPolyLineCollection> lines(reader->ReadLines());
            elements += areas->ElementsCount() + lines->ElementsCount();
            benchmark::DoNotOptimize(lines.get());
        }
        kernel::Free(World);
    }
    state.counters["elements_per_s"] = benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ReadAreasAndLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
