// The serial port element and the tablet on a pseudo-terminal: a 3,072-byte burst until it is one cluster on the
// main thread, and 99,840 text records (a multiple of the cluster size) until they are decoded tablet events. The
// peer is a plain read loop on the same pseudo-terminal, the floor any reader of the device stands on.
#include "PeerRatio.h"

#include "devices/tools/TSerialPort.h"
#include "devices/tools/TTablet.h"
#include "testsupport/PseudoTerminal.h"
#include "testsupport/QueueWaiter.h"
#include "testsupport/ScopedQueue.h"
#include "testsupport/TempFolder.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kBurst = 3072;
constexpr int kRecords = 99840;

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Records()
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(kRecords) * 14);
    char record[32];
    for (int i = 0; i < kRecords; ++i)
    {
        std::snprintf(record, sizeof record, "%05d,%05d,1\r", (i * 2) % 99998, 5000);
        bytes += record;
    }
    return bytes;
}

/// Reads `count` bytes from the program's end of the terminal as fast as it can.
void ReadPlainly(const std::string& path, std::size_t count, testsupport::PseudoTerminal& pty, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY);
    std::thread writer([&] { pty.Send(bytes); });
    std::size_t got = 0;
    char buffer[4096];
    while (got < count)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            break;
        const ssize_t read = ::read(fd, buffer, sizeof buffer);
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    writer.join();
    ::close(fd);
}

void BM_BurstOurs(benchmark::State& state)
{
    testsupport::ScopedQueue queue;
    testsupport::QueueWaiter waiter(*queue);
    testsupport::PseudoTerminal pty;
    auto port = kernel::MakeElement<TSerialPort>();
    port->SetCommPort(pty.SlavePath());
    port->SetActive(true);
    std::size_t received = 0;
    port->SetOnRxClusterEvent([&](TSerialPort* sender) { received += sender->ReadNextClusterAsString().size(); });
    const std::string burst(kBurst, 'x');
    double total = 0;
    for (auto _ : state)
    {
        received = 0;
        const auto start = std::chrono::steady_clock::now();
        pty.Send(burst);
        waiter.PumpUntil([&] { return received >= kBurst; });
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    port->SetActive(false);
    bench::PeerRatios::Instance().Ours("3,072-byte burst to a cluster", state,
                                       total / static_cast<double>(state.iterations()), 2.0);
}
BENCHMARK(BM_BurstOurs)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BurstPeer(benchmark::State& state)
{
    testsupport::PseudoTerminal pty;
    const std::string burst(kBurst, 'x');
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ReadPlainly(pty.SlavePath(), kBurst, pty, burst);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    bench::PeerRatios::Instance().Peer("3,072-byte burst to a cluster", state,
                                       total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BurstPeer)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RecordsOurs(benchmark::State& state)
{
    testsupport::ScopedQueue queue;
    testsupport::QueueWaiter waiter(*queue);
    testsupport::PseudoTerminal pty;
    testsupport::TempFolder folder;
    std::ofstream(folder / "tablet.tot") << "'" << pty.SlavePath() << "'\n9600\n'N'\n8\n1\n''\n'XXXXX,YYYYY,B'\n''\n";
    auto tablet = kernel::MakeElement<TTablet>();
    tablet->SetConfigFile(folder / "tablet.tot");
    int events = 0;
    tablet->SetOnTabletEvent([&](std::int32_t, bool, double, double) { ++events; });
    // The pseudo-terminal hands the bytes over at memory speed, not at the configured 9600 baud: the port's
    // quiet-time rule would hold the last bytes of a read (up to a cluster's worth) for as long as they take on a
    // real line, seconds here, and the case would time that wait instead of the decoding. A character time of zero
    // makes waiting bytes a cluster as soon as the line is quiet, as they would be at the pseudo-terminal's speed.
    tablet->SetXTOAuto(false);
    tablet->SetRTOCharDelayTime(0);
    tablet->SetRTOExtraDelayTime(0);
    tablet->SetActive(true);
    const std::string records = Records();
    double total = 0;
    for (auto _ : state)
    {
        events = 0;
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] { pty.Send(records); });
        waiter.PumpUntil([&] { return events >= kRecords - 1; });
        writer.join();
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
        state.counters["events/s"] = static_cast<double>(events) / seconds;
    }
    tablet->SetActive(false);
    bench::PeerRatios::Instance().Ours("99,840 tablet records to events", state,
                                       total / static_cast<double>(state.iterations()), 2.0);
}
BENCHMARK(BM_RecordsOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordsPeer(benchmark::State& state)
{
    testsupport::PseudoTerminal pty;
    const std::string records = Records();
    double total = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ReadPlainly(pty.SlavePath(), records.size(), pty, records);
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    bench::PeerRatios::Instance().Peer("99,840 tablet records to events", state,
                                       total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecordsPeer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
