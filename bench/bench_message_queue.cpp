// Cost of posting and pumping window messages, the road every element message takes.
#include "PeerRatio.h"

#include "platform/MessageQueue.h"

#include <benchmark/benchmark.h>

static const bench::WithoutPeer
    kNoPeer("posting and pumping window messages",
            "the queue is this system's own headless stand-in; a pump without a dispatcher is compared with one "
            "that delivers the same posts");

static void BM_PostAndPump(benchmark::State& state)
{
    platform::HeadlessMessageQueue queue;
    std::intptr_t sum = 0;
    queue.SetDispatcher([&](const platform::PostedMessage& m) { sum += m.lParam; });
    const auto batch = state.range(0);
    for (auto _ : state)
    {
        for (std::int64_t i = 0; i < batch; ++i)
            queue.Post({platform::kMevraMessageCode, platform::kMevraMessageWParam, static_cast<std::intptr_t>(i)});
        queue.ProcessMessages();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostAndPump)->Arg(1)->Arg(1000);

// A headless run that posts a batch and pumps after every post with nobody to deliver to (as element work in a
// script or a benchmark does), against the same posts and pumps delivered by a dispatcher: the undelivered items
// left queued must not make each pump dearer.
static void PumpAfterEachPost(benchmark::State& state, bool withDispatcher)
{
    const auto batch = state.range(0);
    std::intptr_t sum = 0;
    double timed = 0;
    for (auto _ : state)
    {
        platform::HeadlessMessageQueue queue;
        queue.SetProtocol([](const std::string&) {});
        if (withDispatcher)
            queue.SetDispatcher([&](const platform::PostedMessage& m) { sum += m.lParam; });
        const double start = bench::ThreadNanoseconds();
        for (std::int64_t i = 0; i < batch; ++i)
        {
            queue.Post({platform::kMevraMessageCode, platform::kMevraMessageWParam, static_cast<std::intptr_t>(i)});
            queue.ProcessMessages();
        }
        timed += bench::ThreadNanoseconds() - start;
        sum += static_cast<std::intptr_t>(queue.PendingCount());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * batch);
    const double perItem = timed / static_cast<double>(state.iterations() * batch);
    const std::string name = bench::Case("pump after each post without a dispatcher, per item", batch);
    if (withDispatcher)
        bench::PeerRatios::Get().Peer(name, state, perItem);
    else
        bench::PeerRatios::Get().Ours(name, state, perItem, 1.5);
}
static void BM_PumpAfterEachPostWithoutDispatcher(benchmark::State& state)
{
    PumpAfterEachPost(state, false);
}
static void BM_PumpAfterEachPostDelivered(benchmark::State& state)
{
    PumpAfterEachPost(state, true);
}
BENCHMARK(BM_PumpAfterEachPostWithoutDispatcher)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PumpAfterEachPostDelivered)->Arg(100000)->Unit(benchmark::kMillisecond);

// 100,000 posts with no dispatcher, then one pump: the pump costs what it drops, not a scan per item.
static void BM_PostManyThenPumpWithoutDispatcher(benchmark::State& state)
{
    const auto batch = state.range(0);
    std::size_t left = 0;
    for (auto _ : state)
    {
        platform::HeadlessMessageQueue queue;
        queue.SetProtocol([](const std::string&) {});
        for (std::int64_t i = 0; i < batch; ++i)
            queue.Post({platform::kMevraMessageCode, platform::kMevraMessageWParam, static_cast<std::intptr_t>(i)});
        queue.ProcessMessages();
        left += queue.PendingCount();
    }
    benchmark::DoNotOptimize(left);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostManyThenPumpWithoutDispatcher)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
