// Cost of reading and writing published properties by name as text, and of creating elements by class name: the
// roads scripts, tool models and the property editor take.
#include "PeerRatio.h"

#include "kernel/ElementHandle.h"
#include "kernel/KernelPackage.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"

#include <benchmark/benchmark.h>

namespace {

// The first, a middle and the last property of a text message's list.
const char* const kMessageProperties[] = {"ID", "Sender", "Text"};

} // namespace

static const bench::WithoutPeer
    kNoPeer("published properties by name",
            "the property tables are this object model's own; the figures are the base line");

static void BM_GetPropertyStringByName(benchmark::State& state)
{
    auto message = kernel::MakeElement<TMevraTextMessage>();
    message->SetMessageText("Protokol");
    const std::string name = kMessageProperties[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(message->GetPropertyStringByName(name));
    state.SetLabel(name);
}
BENCHMARK(BM_GetPropertyStringByName)->DenseRange(0, 2);

static void BM_SetPropertyStringByName(benchmark::State& state)
{
    Kernel_Initialize();
    auto message = kernel::MakeElement<TMevraTextMessage>();
    auto sender = kernel::MakeElement<TOwnerEntity>();
    const std::string name = kMessageProperties[state.range(0)];
    const std::string text = state.range(0) == 1 ? std::to_string(kernel::HandleOf(sender.get())) : "12";
    for (auto _ : state)
        message->SetPropertyStringByName(name, text);
    benchmark::DoNotOptimize(message->GetSender());
    state.SetLabel(name);
}
BENCHMARK(BM_SetPropertyStringByName)->DenseRange(0, 2);

static void BM_FloatPropertyRoundTrip(benchmark::State& state)
{
    auto message = kernel::MakeElement<TMevraMessage>();
    for (auto _ : state)
        message->SetPropertyStringByName("Time", message->GetPropertyStringByName("Time"));
}
BENCHMARK(BM_FloatPropertyRoundTrip);

static void BM_GetPropIndex(benchmark::State& state)
{
    auto message = kernel::MakeElement<TMevraTextMessage>();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPropIndex(message.get(), "text"));
}
BENCHMARK(BM_GetPropIndex);

// Creation by name: the registry lookup, the allocation and the virtual constructor, then freeing.
static void BM_CreateElementByName(benchmark::State& state)
{
    Kernel_Initialize();
    const std::string name = state.range(0) == 0 ? "TStringEntity" : "StringEntity";
    for (auto _ : state)
        kernel::Free(CreateElementByName(name));
    state.SetLabel(name);
}
BENCHMARK(BM_CreateElementByName)->Arg(0)->Arg(1);

static void BM_GetMevraClass(benchmark::State& state)
{
    Kernel_Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetMevraClass("tstringentity"));
}
BENCHMARK(BM_GetMevraClass);

// A handle given to a fresh element and released when it is freed: what the first reference as text costs.
static void BM_HandleOfNewElement(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* element = kernel::NewElement<TElement>();
        benchmark::DoNotOptimize(kernel::HandleOf(element));
        kernel::Free(element);
    }
}
BENCHMARK(BM_HandleOfNewElement);
