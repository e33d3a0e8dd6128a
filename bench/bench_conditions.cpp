// Cost of condition texts: one compiled condition evaluated over a million elements (rule tables, checks and
// filters over whole models), the selector walking a million-element model, and compiling anew per element as
// the readers and views do, with and without the compile cache.
#include "PeerRatio.h"

#include "outside/zarvo/AllSelector.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/TCondCreator.h"

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

/** A stand-group-like element with the attributes rule texts test. */
class TBenchGroup : public TNameElement
{
public:
    QUORDA_ELEMENT_CLASS(TBenchGroup)

    std::int32_t GetDruh() const { return druh; }
    void SetDruh(std::int32_t value) { druh = value; }
    const std::string& GetTyp() const { return typ; }
    void SetTyp(const std::string& value) { typ = value; }
    double GetPlocha() const { return plocha; }
    void SetPlocha(double value) { plocha = value; }

    std::int32_t druh = 0;
    std::string typ;
    double plocha = 0;
};

namespace {

constexpr kernel::PropInfo kBenchGroupProperties[] = {
    kernel::Property<&TBenchGroup::GetDruh, &TBenchGroup::SetDruh>("DRUH"),
    kernel::Property<&TBenchGroup::GetTyp, &TBenchGroup::SetTyp>("TYP"),
    kernel::Property<&TBenchGroup::GetPlocha, &TBenchGroup::SetPlocha>("Plocha"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TBenchGroup, TNameElement, kBenchGroupProperties);

namespace {

constexpr int kElements = 1'000'000;

const char* const kConditions[] = {
    "((DRUH=1)AND(TYP='A'))OR((DRUH=2)AND(TYP='B'))",
    "CLASS(TBenchGroup)",
    "Plocha>2.5",
    "TYP='C'",
};

/// A model of kElements groups: 1000 entities of 1000 groups, attributes cycling through a few values.
kernel::ElementPtr<TOwnerEntity> MakeModel()
{
    auto model = kernel::MakeElement<TOwnerEntity>();
    for (int block = 0; block < kElements / 1000; ++block)
    {
        auto* stand = kernel::NewElement<TOwnerEntity>();
        model->AddElement(stand);
        for (int i = 0; i < 1000; ++i)
        {
            auto* group = kernel::NewElement<TBenchGroup>();
            group->druh = i % 3;
            group->typ = std::string(1, static_cast<char>('A' + i % 4));
            group->plocha = (i % 50) * 0.1;
            stand->AddElement(group);
        }
    }
    return model;
}

std::vector<TElement*> Leaves(TOwnerEntity& model)
{
    std::vector<TElement*> leaves;
    leaves.reserve(kElements);
    for (int i = 0; i < model.ElementsCount(); ++i)
    {
        auto* stand = static_cast<TEntity*>(model.Get(i));
        for (int j = 0; j < stand->ElementsCount(); ++j)
            leaves.push_back(stand->Get(j));
    }
    return leaves;
}

kernel::ElementPtr<TCondition> Compile(const std::string& text)
{
    auto creator = kernel::MakeElement<TCondCreator>();
    creator->SetCondition(text);
    creator->DoIt();
    return kernel::ElementPtr<TCondition>(creator->TakeCondition());
}

} // namespace

static const bench::WithoutPeer kNoPeer("condition texts", "the condition language is this system's own");

// One compiled condition, evaluated for every element of a million.
static void BM_ConditionOverMillionElements(benchmark::State& state)
{
    const auto model = MakeModel();
    const auto leaves = Leaves(*model);
    const auto condition = Compile(kConditions[state.range(0)]);
    std::int64_t fulfilled = 0;
    for (auto _ : state)
    {
        fulfilled = 0;
        for (TElement* element : leaves)
        {
            condition->SetObject(0, element);
            fulfilled += condition->Evaluate();
        }
        benchmark::DoNotOptimize(fulfilled);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(std::string(kConditions[state.range(0)]) + " -> " + std::to_string(fulfilled));
}
BENCHMARK(BM_ConditionOverMillionElements)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The selector walking a model of a million groups below a thousand entities.
static void BM_AllSelectorOverMillionElements(benchmark::State& state)
{
    const auto model = MakeModel();
    const zarvo::AllSelector selector(kConditions[state.range(0)]);
    std::size_t found = 0;
    for (auto _ : state)
    {
        found = selector.Select(model.get()).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (kElements + kElements / 1000));
    state.SetLabel(std::string(kConditions[state.range(0)]) + " -> " + std::to_string(found));
}
BENCHMARK(BM_AllSelectorOverMillionElements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Readers and views compile their text anew for every element: through the compiler (cached by text) ...
static void BM_CompilePerElementCached(benchmark::State& state)
{
    const std::string text = kConditions[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(Compile(text));
}
BENCHMARK(BM_CompilePerElementCached);

// ... and what each of those compilations would cost without the cache.
static void BM_CompilePerElementUncached(benchmark::State& state)
{
    const std::string text = kConditions[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(zarvo::CompileCondition(text));
}
BENCHMARK(BM_CompilePerElementUncached);
