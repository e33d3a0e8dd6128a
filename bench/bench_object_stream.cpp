// Throughput of the object-model stream ("MEV0"): saving and loading a tree of 1,000,001 elements, the size of a
// large forest-management project's data. Reported as bytes per second of the file and elements per second; the
// lines after the table give the megabytes of file per second of processor time against the goals (the stream
// has no peer to compare with; the saves timed follow an untimed first one, whose figure has a line of its own),
// and the peak memory of a load against the tree it builds.
#include "bench/PeerRatio.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TPointerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kGroups = 1000;
constexpr int kPerGroup = 999; // with the groups and the root: 1,000,001 elements
constexpr int kElements = kGroups * (kPerGroup + 1) + 1;

// The stream is written and read in one sequential pass, so both directions aim at what a sequential format allows.
constexpr double kSaveGoal = 400.0; ///< MB/s
constexpr double kLoadGoal = 400.0; ///< MB/s
constexpr double kPeakGoal = 1.2;   ///< peak memory of a load over the tree it builds

/// Groups of named entities, texts, integers, reals and pointers (a reference to an element of the tree each).
kernel::ElementPtr<TOwnerEntity> BuildTree()
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("Projekt");
    for (int g = 0; g < kGroups; ++g)
    {
        auto* group = kernel::NewElement<TOwnerEntity>();
        group->SetName("Dílec " + std::to_string(g));
        root->AddElement(group);
        TElement* previous = group;
        for (int i = 0; i < kPerGroup; ++i)
        {
            TElement* element = nullptr;
            switch (i % 5)
            {
            case 0:
                element = kernel::NewElement<TStringEntity>();
                element->SetName("Porost " + std::to_string(i));
                static_cast<TStringEntity*>(element)->SetValue("smrk ztepilý, buk lesní");
                break;
            case 1:
                element = kernel::NewElement<TStringElement>("Výměra", std::to_string(i) + ",25 ha");
                break;
            case 2:
                element = kernel::NewElement<TIntegerElement>(g * kPerGroup + i);
                break;
            case 3:
                element = kernel::NewElement<TFloatElement>(i / 3.0);
                break;
            default:
                element = kernel::NewElement<TPointerElement>(previous);
                break;
            }
            group->AddElement(element);
            previous = element;
        }
    }
    return root;
}

std::string BenchFile()
{
    return (std::filesystem::temp_directory_path() / ("quorda-bench-" + std::to_string(::getpid()) + ".mev")).string();
}

void Save(TElement* tree, const std::string& path)
{
    kernel::ElementPtr<TSave> saver(kernel::NewElement<TSave>());
    saver->SetNoProgress(true);
    saver->SetInput(tree);
    saver->SetFileName(path);
    saver->DoIt();
}

TElement* Load(const std::string& path)
{
    kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
    loader->SetNoProgress(true);
    loader->SetFileName(path);
    loader->DoIt();
    return loader->GetOutput();
}

/// Resident memory of the process in bytes, now or at its peak ("VmRSS" or "VmHWM").
double ResidentBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0.0;
}

/// Bytes the allocator has handed out and not taken back.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

/// Starts a new peak of resident memory from the present size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

static void BM_SaveObjectStream(benchmark::State& state)
{
    Persistence_Initialize();
    auto tree = BuildTree();
    const std::string path = BenchFile();
    // The first save of a process is timed apart and printed on its own line: it takes the memory of the saver's
    // tables and of the file's buffers from the system, page by page, and runs two to three times as long as the
    // saves after it, which find that memory in the allocator. Timed in one iteration, the figure measured that.
    static bool saved = false;
    if (!saved)
    {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const double start = bench::ThreadNanoseconds();
        Save(tree.get(), path);
        const double first = bench::ThreadNanoseconds() - start;
        getrusage(RUSAGE_THREAD, &after);
        const auto bytes = static_cast<double>(std::filesystem::file_size(path));
        char line[200];
        std::snprintf(line, sizeof line,
                      "object-model stream save, the first of the process: %.0f MB/s, %ld pages taken from the system",
                      bytes / first * 1e3, after.ru_minflt - before.ru_minflt);
        bench::PeerRatios::Instance().Note("first save", line);
        saved = true;
    }
    const double ns = bench::NanosecondsPerIteration(state, [&] { Save(tree.get(), path); });
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kElements);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    bench::PeerRatios::Instance().Throughput("object-model stream save", state, static_cast<double>(bytes) / ns * 1e3,
                                             kSaveGoal);
}
BENCHMARK(BM_SaveObjectStream)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2);

static void BM_LoadObjectStream(benchmark::State& state)
{
    Persistence_Initialize();
    const std::string path = BenchFile();
    {
        auto tree = BuildTree();
        Save(tree.get(), path);
    }
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    double ns = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ThreadNanoseconds();
        TElement* tree = Load(path);
        ns += bench::ThreadNanoseconds() - start;
        // Freeing the tree is no part of loading.
        state.PauseTiming();
        kernel::Free(tree);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kElements);
    bench::PeerRatios::Instance().Throughput(
        "object-model stream load", state,
        static_cast<double>(bytes) * static_cast<double>(state.iterations()) / ns * 1e3, kLoadGoal);
}
BENCHMARK(BM_LoadObjectStream)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The resident memory a load needs at its peak beside the heap the tree it builds keeps, measured once on a heap
// given back to the system first. The peak counts what the allocator holds unused as well, so it is the stricter
// side of the comparison.
static void BM_LoadPeakMemory(benchmark::State& state)
{
    Persistence_Initialize();
    const std::string path = BenchFile();
    {
        auto tree = BuildTree();
        Save(tree.get(), path);
    }
    double tree = 0.0;
    double peak = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        malloc_trim(0);
        ResetPeak();
        const double residentBefore = ResidentBytes("VmRSS");
        const double heapBefore = HeapInUse();
        state.ResumeTiming();
        TElement* loaded = Load(path);
        state.PauseTiming();
        tree = HeapInUse() - heapBefore;
        peak = ResidentBytes("VmHWM") - residentBefore;
        kernel::Free(loaded);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["tree_B_per_element"] = tree / kElements;
    state.counters["peak_B_per_element"] = peak / kElements;
    char line[160];
    std::snprintf(line, sizeof line,
                  "memory object-model stream load: peak/tree = %.2f (%.0f B against %.0f B an element, goal <= %.2f)",
                  tree > 0 ? peak / tree : 0.0, peak / kElements, tree / kElements, kPeakGoal);
    bench::PeerRatios::Instance().Note("memory", line);
}
BENCHMARK(BM_LoadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
