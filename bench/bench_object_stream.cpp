// Throughput of the object-model stream ("MEV0"): saving and loading a tree of 1,000,000 elements, the size of a
// large forest-management project's data. Reported as bytes per second of the file and elements per second.
#include "kernel/TOwnerEntity.h"
#include "kernel/TPointerElement.h"
#include "kernel/TStringElement.h"
#include "kernel/TTypeElement.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kGroups = 1000;
constexpr int kPerGroup = 999; // with the groups and the root: 1,000,001 elements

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

} // namespace

static void BM_SaveObjectStream(benchmark::State& state)
{
    Persistence_Initialize();
    auto tree = BuildTree();
    const std::string path = BenchFile();
    for (auto _ : state)
        Save(tree.get(), path);
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * (kGroups * (kPerGroup + 1) + 1));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SaveObjectStream)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_LoadObjectStream(benchmark::State& state)
{
    Persistence_Initialize();
    const std::string path = BenchFile();
    {
        auto tree = BuildTree();
        Save(tree.get(), path);
    }
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
        loader->SetNoProgress(true);
        loader->SetFileName(path);
        loader->DoIt();
        state.PauseTiming();
        kernel::Free(loader->GetOutput());
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * (kGroups * (kPerGroup + 1) + 1));
}
BENCHMARK(BM_LoadObjectStream)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
