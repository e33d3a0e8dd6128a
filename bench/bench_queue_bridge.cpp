// The queue bridge: platform messages posted and delivered through the Qt loop, beside Qt's own posted events
// (QCoreApplication::postEvent to a QObject), a million of each per run.
#include "PeerRatio.h"

#include "platform/MessageQueue.h"
#include "platform/qt/QueueBridge.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr std::int64_t kMessages = 1'000'000;
/// The bridge adds a locked deque and one wake-up per burst to Qt's own posting; it may cost up to this much more.
constexpr double kGoal = 2.0;
const char* const kCase = "1,000,000 posted messages";

QCoreApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_queue_bridge";
    static char* argv[] = {name, nullptr};
    static auto* application = new QCoreApplication(argc, argv);
    return *application;
}

/// Handles Qt events until `delivered` reaches `expected`.
template <class Count> void DeliverAll(Count delivered, std::int64_t expected)
{
    while (delivered() < expected)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Report(benchmark::State& state, double nanoseconds, bool ours)
{
    const double perSecond = static_cast<double>(kMessages) * 1e9 / nanoseconds;
    state.counters["messages_per_second"] = perSecond;
    if (ours)
        bench::PeerRatios::Instance().Ours(kCase, state, nanoseconds, kGoal);
    else
        bench::PeerRatios::Instance().Peer(kCase, state, nanoseconds);
}

} // namespace

static void BM_QueueBridge(benchmark::State& state)
{
    Application();
    platform::HeadlessMessageQueue queue;
    platform_qt::QueueBridge bridge;
    bridge.Attach(queue);
    std::int64_t delivered = 0;
    queue.SetDispatcher([&](const platform::PostedMessage&) { ++delivered; });
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        delivered = 0;
        for (std::int64_t i = 0; i < kMessages; ++i)
            queue.Post({platform::kMevraMessageCode, platform::kMevraMessageWParam, static_cast<std::intptr_t>(i)});
        DeliverAll([&] { return delivered; }, kMessages);
    });
    Report(state, ns, true);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_QueueBridge)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

/// Counts the events of the peer run.
class CountingReceiver : public QObject
{
public:
    std::int64_t delivered = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++delivered;
        return true;
    }
};

} // namespace

static void BM_QtPostEvent(benchmark::State& state)
{
    Application();
    CountingReceiver receiver;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        receiver.delivered = 0;
        for (std::int64_t i = 0; i < kMessages; ++i)
            QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        DeliverAll([&] { return receiver.delivered; }, kMessages);
    });
    Report(state, ns, false);
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_QtPostEvent)->Unit(benchmark::kMillisecond)->Iterations(3);
