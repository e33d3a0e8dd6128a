// The model comparison on wide models: two trees whose root holds N children (named, with a key property), compared
// by names and by class and key properties. The counterpart search indexes the right children once per node, so
// the time grows with N, not with N²; the complexity line after each family shows the fitted order.
#include "PeerRatio.h"

#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TCompareClassModel.h"
#include "persistence/TCompareModel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

/// A root of `count` string entities named "Porost <i>" with the value "<i>", the right one in reverse order.
kernel::ElementPtr<TOwnerEntity> BuildModel(int count, bool reversed)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->SetName("Projekt");
    for (int n = 0; n < count; ++n)
    {
        const int i = reversed ? count - 1 - n : n;
        auto* element = kernel::NewElement<TStringEntity>();
        element->SetName("Porost " + std::to_string(i));
        element->SetValue(std::to_string(i));
        root->AddElement(element);
    }
    return root;
}

void Compare(benchmark::State& state, TCompareType type)
{
    Persistence_Initialize();
    const int count = static_cast<int>(state.range(0));
    const auto left = BuildModel(count, false);
    const auto right = BuildModel(count, true);
    for (auto _ : state)
    {
        auto compare = kernel::MakeElement<TCompareModel>();
        compare->SetCompareType(type);
        // The roots need a class model of their own, or the comparison by keys stops at them.
        TCompareClassModels* script = compare->GetCompareScript();
        script->SetNewClassName("TOwnerEntity");
        script->SetNewClassName("TStringEntity");
        if (auto* model = dynamic_cast<TCompareClassModel*>(script->GetActualItem()))
            model->SetNextKeyProperty("Value");
        compare->SetModel1(left.get());
        compare->SetModel2(right.get());
        benchmark::DoNotOptimize(compare->GetGlobalStatus());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

const bench::WithoutPeer
    kNoPeer("the model comparison",
            "no outside library compares trees of this object model; the complexity lines show its growth");

void BM_CompareByNames(benchmark::State& state)
{
    Compare(state, ctCompareNames);
}

void BM_CompareByKeys(benchmark::State& state)
{
    Compare(state, ctCompareAll);
}

BENCHMARK(BM_CompareByNames)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareByKeys)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
