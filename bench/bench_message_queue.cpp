// Cost of posting and pumping window messages, the road every element message takes.
#include "PeerRatio.h"

#include "platform/MessageQueue.h"

#include <benchmark/benchmark.h>

static const bench::WithoutPeer
    kNoPeer("posting and pumping window messages",
            "the queue is this system's own headless stand-in; the figures are the base line");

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
