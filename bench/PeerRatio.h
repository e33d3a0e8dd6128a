#pragma once

// The line each benchmark prints per case beside its peer, after Google Benchmark's table:
//     ratio <case>: ours/peer = X.XX (goal <= Y.YY)
// Both sides record the time of every repetition they run; the ratio is that of the medians, so a run with
// --benchmark_repetitions=5 compares the middle repetition of each side, not one lucky or unlucky pass. Google
// Benchmark first runs a case with few iterations to size it: only the runs with the most iterations count.
// Times are the thread's processor time (ThreadNanoseconds), which other programs on a busy machine disturb less
// than the clock on the wall.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <time.h>

namespace bench {

/// The processor time this thread has used, in nanoseconds.
inline double ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/// Runs `body` once per iteration of the state; the thread's processor time per iteration in nanoseconds.
template <class Body> double NanosecondsPerIteration(benchmark::State& state, Body body)
{
    const double start = ThreadNanoseconds();
    for (auto _ : state)
        body();
    return (ThreadNanoseconds() - start) / static_cast<double>(state.iterations());
}

class PeerRatios
{
public:
    /// The one table of the program; it prints its lines when the program ends.
    static PeerRatios& Instance()
    {
        static PeerRatios ratios;
        return ratios;
    }

    /// A time of our side for `name` (any unit, the same as the peer's) from the run `state` ends, with the
    /// ratio the case aims at.
    void Ours(const std::string& name, const benchmark::State& state, double time, double goal)
    {
        Case& entry = Entry(name);
        Add(entry.ours, state, time);
        entry.goal = goal;
    }
    /// A time of the peer for `name`.
    void Peer(const std::string& name, const benchmark::State& state, double time)
    {
        Add(Entry(name).peer, state, time);
    }
    /// The same without the sizing filter, for benchmarks that time only their measured runs themselves; a goal
    /// of 0 or less prints the ratio without one.
    void Ours(const std::string& name, double time) { Entry(name).ours.times.push_back(time); }
    void Peer(const std::string& name, double time, double goal)
    {
        Case& entry = Entry(name);
        entry.peer.times.push_back(time);
        entry.goal = goal;
    }
    static PeerRatios& Get() { return Instance(); }
    /// For a case without a peer: megabytes (or the `unit` given) per second of processor time, the median of the
    /// runs printed as "throughput <case>: X MB/s (goal >= Y MB/s)"; a goal of 0 or less prints none.
    void Throughput(const std::string& name, const benchmark::State& state, double perSecond, double goal,
                    const std::string& unit = "MB/s")
    {
        Case& entry = Entry(name);
        Add(entry.ours, state, perSecond);
        entry.goal = goal;
        entry.throughput = true;
        entry.unit = unit;
    }
    /// A line printed as it stands after the ratios (a figure measured once, such as memory); a repetition of the
    /// run replaces the line of the same `key`.
    void Note(const std::string& key, const std::string& line)
    {
        if (!m_notes.contains(key))
            m_noteOrder.push_back(key);
        m_notes[key] = line;
    }

    PeerRatios(const PeerRatios&) = delete;
    PeerRatios& operator=(const PeerRatios&) = delete;

    ~PeerRatios()
    {
        for (const std::string& name : m_order)
        {
            const Case& entry = m_cases.at(name);
            if (entry.throughput)
            {
                if (entry.goal > 0)
                    std::printf("throughput %s: %.0f %s (goal >= %.0f %s)\n", name.c_str(), Median(entry.ours),
                                entry.unit.c_str(), entry.goal, entry.unit.c_str());
                else
                    std::printf("throughput %s: %.0f %s (no goal set)\n", name.c_str(), Median(entry.ours),
                                entry.unit.c_str());
                continue;
            }
            // A filter that ran one side only leaves nothing to compare.
            if (entry.ours.empty() || entry.peer.empty())
                continue;
            const double peer = Median(entry.peer);
            const double ratio = peer > 0 ? Median(entry.ours) / peer : 0.0;
            if (entry.goal > 0)
                std::printf("ratio %s: ours/peer = %.2f (goal <= %.2f)\n", name.c_str(), ratio, entry.goal);
            else
                std::printf("ratio %s: ours/peer = %.2f (no goal set)\n", name.c_str(), ratio);
        }
        for (const std::string& key : m_noteOrder)
            std::printf("%s\n", m_notes.at(key).c_str());
        std::fflush(stdout);
    }

private:
    /// The times of one side, of the runs with the most iterations seen.
    struct Times
    {
        std::vector<double> times;
        benchmark::IterationCount iterations = 0;
        bool empty() const { return times.empty(); }
    };
    struct Case
    {
        Times ours;
        Times peer;
        double goal = 0.0;
        bool throughput = false;
        std::string unit;
    };

    static void Add(Times& side, const benchmark::State& state, double time)
    {
        if (state.iterations() < side.iterations)
            return;
        if (state.iterations() > side.iterations)
            side.times.clear();
        side.iterations = state.iterations();
        side.times.push_back(time);
    }

    PeerRatios() = default;

    Case& Entry(const std::string& name)
    {
        if (!m_cases.contains(name))
            m_order.push_back(name);
        return m_cases[name];
    }

    static double Median(const Times& side)
    {
        std::vector<double> times = side.times;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    std::map<std::string, Case> m_cases;
    std::vector<std::string> m_order; ///< cases in the order they first ran
    std::map<std::string, std::string> m_notes;
    std::vector<std::string> m_noteOrder;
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

/// The benchmark's main: the run; the ratio lines are printed at exit.
inline int RunAndPrintRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0; // the ratio lines follow when the table is destroyed at exit
}

/// Defined once at namespace scope in a benchmark no outside library can be set beside: prints "no peer for <what>:
/// <why>" after the ratios whichever of its cases a filter runs, so every benchmark says what it is compared with.
struct WithoutPeer
{
    WithoutPeer(const std::string& what, const std::string& why)
    {
        PeerRatios::Get().Note("no peer " + what, "no peer for " + what + ": " + why);
    }
};

} // namespace bench
