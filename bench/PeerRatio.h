#pragma once

// Ratios of our time to the peer's, printed after the run: each benchmark records its time per item under a case
// name, ours and the peer's, and the run ends with one line per case, "ratio <case>: ours/peer = X.XX (goal <=
// Y.YY)", from the medians of the repetitions. Run with --benchmark_enable_random_interleaving=true (and
// repetitions) so that ours and the peer share the machine's load alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <time.h>
#include <vector>

namespace bench {

class PeerRatios
{
public:
    static PeerRatios& Get()
    {
        static PeerRatios ratios;
        return ratios;
    }

    void Ours(const std::string& name, double ns) { m_cases[name].ours.push_back(ns); }
    /// A goal of 0 or less: the ratio is shown without one.
    void Peer(const std::string& name, double ns, double goal)
    {
        Case& c = m_cases[name];
        c.peer.push_back(ns);
        c.goal = goal;
    }

    void Print() const
    {
        for (const auto& [name, c] : m_cases)
        {
            if (c.ours.empty() || c.peer.empty())
                continue;
            const double ratio = Median(c.ours) / Median(c.peer);
            if (c.goal > 0)
                std::printf("ratio %s: ours/peer = %.2f (goal <= %.2f)\n", name.c_str(), ratio, c.goal);
            else
                std::printf("ratio %s: ours/peer = %.2f (no goal set)\n", name.c_str(), ratio);
        }
    }

private:
    struct Case
    {
        std::vector<double> ours;
        std::vector<double> peer;
        double goal = 1.0;
    };

    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    std::map<std::string, Case> m_cases;
};

/// The name of a case at one size, "what/size".
inline std::string Case(const char* what, std::int64_t size)
{
    return std::string(what) + "/" + std::to_string(size);
}

/// The processor time of the calling thread in seconds: on a shared machine it leaves out the time the thread
/// waited for a processor, which wall time would charge to whichever side happened to run then.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Runs the body for every iteration and answers the thread's processor time per item in nanoseconds.
template <class Body> double NanosecondsPerItem(benchmark::State& state, std::int64_t itemsPerIteration, Body body)
{
    const double start = ThreadSeconds();
    for (auto _ : state)
        body();
    const double elapsed = (ThreadSeconds() - start) * 1e9;
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    return elapsed / static_cast<double>(state.iterations() * itemsPerIteration);
}

/// The benchmark's main: the run, then the ratio lines.
inline int RunAndPrintRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PeerRatios::Get().Print();
    return 0;
}

} // namespace bench
