// Filling a typed set of 20,000 elements by NovyPrvek and selecting each by JmenoAktualnihoPrvku, the roads of
// scripts and exchange readers, beside the same names in a std::unordered_map as the floor. Look-ups by name go
// through the set's index of its children; the ratio says what the set's own bookkeeping (creating the element,
// the prefix, the current element) costs beyond a hashed map.
#include "PeerRatio.h"

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCount = 20000;

std::vector<std::string> ShortNames()
{
    std::vector<std::string> names;
    names.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        names.push_back(std::to_string(i));
    return names;
}

kernel::ElementPtr<TLesniMnozina> NewSet()
{
    auto set = kernel::MakeElement<TLesniMnozina>();
    set->SetTridaPrvku(&TObecnyLesniPrvek::StaticClass());
    set->SetPredponaName("ODD");
    return set;
}

// The floor: the same names filled into and found in a hashed map; returns the count found so nothing is dropped.
int FillAndFindInMap(const std::vector<std::string>& names)
{
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < kCount; ++i)
        index.try_emplace("ODD " + names[i], i);
    int found = 0;
    for (const std::string& name : names)
        found += index.find("ODD " + name) != index.end();
    return found;
}

constexpr const char* kCase = "20,000 names filled and selected";

} // namespace

static void BM_SetFillAndSelectByName(benchmark::State& state)
{
    const std::vector<std::string> names = ShortNames();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto set = NewSet();
        for (const std::string& name : names)
            set->SetNovyPrvek(name);
        for (const std::string& name : names)
            set->SetJmenoAktualnihoPrvku(name);
        benchmark::DoNotOptimize(set->GetAktualniPrvek());
    });
    state.SetItemsProcessed(state.iterations() * kCount);
    bench::PeerRatios::Get().Ours(kCase, state, ns, 0.0);
}
BENCHMARK(BM_SetFillAndSelectByName)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_UnorderedMapFillAndFind(benchmark::State& state)
{
    const std::vector<std::string> names = ShortNames();
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(FillAndFindInMap(names)); });
    state.SetItemsProcessed(state.iterations() * kCount);
    bench::PeerRatios::Get().Peer(kCase, state, ns);
}
BENCHMARK(BM_UnorderedMapFillAndFind)->Unit(benchmark::kMillisecond);
