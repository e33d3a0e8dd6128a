#pragma once

// Runs the roads of the fault sweep (FaultSweep.h) and judges what each faulted run left.
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace app_tests::sweep {

/// How the sweep runs: the sample CI runs, or every step under every fault.
struct SweepOptions
{
    bool everyStep = false;    ///< every step × every fault; else a spread of steps, one fault each
    int sampleCases = 3;       ///< cases of a road in the sample
    int jobs = 2;              ///< runs of the program at once
    std::string programFolder; ///< the built program's folder (the release build's for the full sweep)
    std::string preload;       ///< a library preloaded into every run (the planted fault); empty: none
    int runLimitSeconds = 120; ///< a run still going then counts as hanging
    std::string stepsOn;       ///< only steps whose call names this (a file); empty: every step
    std::vector<Fault> faults = {Fault::Kill, Fault::Full, Fault::Refused};
};

/// The folder the sweep's program comes from: QUORDA_SWEEP_PROGRAM (the release build's bin), else the test build's.
inline std::string SweptProgramFolder()
{
    const char* chosen = std::getenv("QUORDA_SWEEP_PROGRAM");
    return chosen && *chosen ? chosen : fs::path(QUORDA_PROGRAM_FILE).parent_path().string();
}

inline std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

class Sweeper
{
public:
    explicit Sweeper(SweepOptions options)
        : m_options(std::move(options)), m_runLimit(m_options.runLimitSeconds), m_installed(m_options.programFolder)
    {
        m_asRoot = ::geteuid() == 0;
        // The ordinary user reaches the program and the root through the test's folder; the root is read-only.
        fs::permissions(m_installed.temp.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read | fs::perms::others_exec);
        testsupport::CommandOutput("chmod -R a-w '" + m_installed.root + "'");
        m_rootSums = RootSums(m_installed.root);
    }
    ~Sweeper() { testsupport::CommandOutput("chmod -R u+w '" + m_installed.root + "'"); }
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;

    /// Sweeps one road; `index` spreads the sample's faults over the roads.
    void Sweep(const Road& road, int index);

    std::vector<Finding> findings;
    std::vector<std::string> report; ///< a line for each road, and each case with a finding
    int cases = 0;
    int notReached = 0; ///< cases whose call did not come (the run took another way)
    int elsewhere = 0;  ///< cases whose fault hit another call of the home than the step's (the runs differ)
    int steps = 0;

private:
    struct Run
    {
        std::string home;
        std::string steps;
        std::string injection; ///< empty: a clean run
        std::string log;
        RunEnd end;
    };

    std::string Program() const { return m_installed.program + "/quorda"; }

    /// Writes the run's scripts beside its home and starts the program on them.
    std::unique_ptr<StartedProgram> Start(Run& run)
    {
        const std::string folder = fs::path(run.home).parent_path().string() + "/skripty-" + Numbered(++m_scriptCount);
        fs::create_directories(folder);
        const std::string out = run.home + "/out";
        const std::string start =
            StepsThenQuit(folder, Replaced(Replaced(run.steps, "@OUT@", out), "@HOME@", run.home));
        run.log = folder + "/strace.log";
        QStringList wrapper;
        if (m_asRoot)
        {
            testsupport::CommandOutput("chown -R nobody: '" + folder + "'");
            wrapper << "runuser"
                    << "-u"
                    << "nobody"
                    << "--"
                    << "env" << QString::fromStdString("HOME=" + run.home);
        }
        wrapper << "strace"
                << "-f"
                << "-qq"
                << "-y"
                << "-s"
                << "300"
                << "-o" << QString::fromStdString(run.log) << "-e"
                << QString::fromStdString(std::string("trace=") + kTracedCalls);
        if (!run.injection.empty())
            wrapper << "-e" << QString::fromStdString(run.injection);
        // A run that hangs ends by a signal no fault uses, so that its log tells it from the injected kill.
        wrapper << "timeout"
                << "-s"
                << "USR2" << QString::number(m_runLimit);
        std::vector<std::pair<QString, QString>> variables = {
            {"XDG_CACHE_HOME", QString::fromStdString(run.home + "/" + kIgnored)},
            // LeakSanitizer stops the threads by tracing them, which a traced program cannot.
            {"ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1:abort_on_error=1:verify_asan_link_order=0"},
            {"UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1"}};
        if (!m_options.preload.empty())
            variables.emplace_back("LD_PRELOAD", QString::fromStdString(m_options.preload));
        const std::string root = m_installed.root + "/Projekty/Demo/Demo.mpr";
        return std::make_unique<StartedProgram>(
            Program(), run.home, QStringList{QString::fromStdString(root), QString::fromStdString(start)}, kAnswers,
            wrapper, variables);
    }

    /// Runs the runs, `jobs` at once, and keeps how each ended.
    void RunAll(std::vector<Run*> runs)
    {
        for (std::size_t first = 0; first < runs.size(); first += static_cast<std::size_t>(m_options.jobs))
        {
            std::vector<std::pair<Run*, std::unique_ptr<StartedProgram>>> started;
            const auto begun = std::chrono::steady_clock::now();
            for (std::size_t i = first; i < std::min(runs.size(), first + m_options.jobs); ++i)
                started.emplace_back(runs[i], Start(*runs[i]));
            for (auto& [run, program] : started)
            {
                run->end.status = program->Finish((m_runLimit + 60) * 1000);
                run->end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
                run->end.hung = program->hung;
                run->end.errors = program->errors;
                run->end.hit = HitOfLog(run->log, run->home);
                run->end.hung = run->end.hung || run->end.hit.signal == "SIGUSR2";
            }
        }
    }

    /// A home for a run in a folder of its own (its scripts and logs beside it): the road's ready home copied,
    /// owner and modes kept.
    std::string NewHome(const std::string& from)
    {
        const std::string folder = m_installed.temp / ("beh-" + Numbered(++m_runFolders));
        fs::remove_all(folder);
        fs::create_directories(folder);
        testsupport::CommandOutput("cp -a '" + from + "' '" + folder + "/home'");
        return folder + "/home";
    }

    static void RemoveHome(const std::string& home) { fs::remove_all(fs::path(home).parent_path()); }

    /// A number of six digits: the folders of runs are named alike in length (see Masked).
    static std::string Numbered(int number)
    {
        const std::string digits = std::to_string(number);
        return std::string(6 - std::min<std::size_t>(6, digits.size()), '0') + digits;
    }

    std::string NormalizedBox(const std::string& line, const std::string& home) const
    {
        return Normalized(Replaced(line, m_installed.root, "@ROOT@"), home);
    }

    void Add(Finding finding);

    /// The files that right after a faulted road are neither as before it nor as after it, which the next start
    /// would read: drafts and locks (in hidden ".~" files or folders, "~" ends, locks) are the next start's to clear.
    std::vector<std::string> HalfAtOnce(const std::string& home) const
    {
        const Snapshot now = Snap(home, kIgnored, m_readyHome);
        std::vector<std::string> half;
        for (const auto& [path, state] : now)
        {
            const std::string name = fs::path(path).filename().string();
            if (path.find(".~") != std::string::npos || name.ends_with("~") || name.ends_with(".lck") ||
                name.ends_with(".lock") || name.find(".lck.") != std::string::npos)
                continue;
            const auto before = m_readyState.find(path);
            const auto after = m_roadState.find(path);
            const bool asBefore = before != m_readyState.end() && before->second == state;
            const bool asAfter = after != m_roadState.end() &&
                                 (m_varying.contains(path) ? after->second.size == state.size : after->second == state);
            if (!asBefore && !asAfter)
                half.push_back(path);
        }
        return half;
    }

    /// Whether the run's last box is one no clean run shows: a run that waits there has said why it stopped.
    bool NewBoxLast(const std::string& errors, const std::string& home) const
    {
        const std::vector<std::string> boxes = Boxes(errors);
        return !boxes.empty() && !m_normalBoxes.contains(NormalizedBox(boxes.back(), home));
    }

    /// Judges one case: the faulted run and the next start against the references.
    void Judge(const Road& road, const std::string& fault, Fault kind, const Step& step, const Run& faulted,
               const Run& next);

    SweepOptions m_options;
    /// How long a run may take before it counts as hanging: the options' limit for the clean runs, and for the
    /// faulted runs of a road three times its slowest clean run (at least a minute), as a faulted run that waits
    /// at the box that said why would otherwise hold its slot for the whole limit.
    int m_runLimit = 0;
    InstalledProgram m_installed;
    bool m_asRoot = false;
    std::string m_rootSums;
    int m_scriptCount = 0;
    int m_runFolders = 0;
    std::map<std::string, std::string> m_ready; ///< ready homes by their prepare
    /// The reference of the road not taken by its ready home and next start: the files and the boxes shown.
    std::map<std::string, std::pair<Snapshot, std::set<std::string>>> m_befores;

    // The references of the road being swept.
    Snapshot m_before, m_after;
    Snapshot m_readyState, m_roadState; ///< the home right before the road and right after it, before a next start
    std::string m_readyHome;
    std::vector<std::string> m_halfAtOnce; ///< of the case being judged: files half made right after the road
    std::set<std::string> m_varying;
    std::set<std::string> m_normalBoxes;

public:
    static constexpr const char* kIgnored = "cache";
    static inline const std::string kAnswers = "Ano\nAno\nAno\nAno\nAno\nAno\nAno\nAno\n";
    static inline std::vector<KnownFinding> known;
};

inline void Sweeper::Add(Finding finding)
{
    for (const KnownFinding& entry : known)
        if ((std::string(entry.road) == "*" || finding.road == entry.road) && finding.kind == entry.kind &&
            finding.detail.find(entry.detail) != std::string::npos &&
            finding.step.find(entry.step) != std::string::npos)
        {
            finding.known = entry.reason;
            break;
        }
    report.push_back("  " + finding.Line());
    findings.push_back(std::move(finding));
}

inline void Sweeper::Judge(const Road& road, const std::string& fault, Fault kind, const Step& step, const Run& faulted,
                           const Run& next)
{
    const auto add = [&](const std::string& what, const std::string& detail) {
        Add({road.name, fault, step.what, what, detail, ""});
    };
    const RunEnd& end = faulted.end;
    if (Crashed(end.errors) || (end.hit.killed && kind != Fault::Kill) || (!end.hit.signal.empty() && !end.hung))
        add("crash", end.errors.substr(std::max<std::ptrdiff_t>(0, std::ptrdiff_t(end.errors.size()) - 1500)));
    else if (end.hung && !NewBoxLast(end.errors, faulted.home))
        add("hang", "the faulted run did not end; its last box: " +
                        (Boxes(end.errors).empty() ? std::string("none") : Boxes(end.errors).back()));
    else if (!end.hit.killed && end.status != 0)
        add("exit", "the faulted run ended with status " + std::to_string(end.status));
    if (Crashed(next.end.errors) || next.end.hung || next.end.status != 0)
        add("next start",
            "status " + std::to_string(next.end.status) + (next.end.hung ? ", hung" : "") + ": " +
                next.end.errors.substr(std::max<std::ptrdiff_t>(0, std::ptrdiff_t(next.end.errors.size()) - 1500)));
    for (const std::string& line : InstalledProgram::LinesStartingWith(next.end.errors, "Informace: Kroky selhaly"))
        add("next start", line);

    // The files: each as before the road or as after it; what neither is was left half made.
    const Snapshot now = Snap(faulted.home, kIgnored);
    std::set<std::string> paths;
    for (const Snapshot* snapshot : std::initializer_list<const Snapshot*>{&m_before, &m_after, &now})
        for (const auto& [path, state] : *snapshot)
            paths.insert(path);
    const auto same = [&](const std::string& path, const Snapshot& reference) {
        const auto have = now.find(path);
        const auto want = reference.find(path);
        if (have == now.end() || want == reference.end())
            return have == now.end() && want == reference.end();
        // What varies between clean runs (a time in the file) is held to the size only.
        return m_varying.contains(path) ? have->second.size == want->second.size : have->second == want->second;
    };
    std::vector<std::string> half, leftover, lost;
    for (const std::string& path : paths)
    {
        const bool asBefore = same(path, m_before);
        const bool asAfter = same(path, m_after);
        if (!asBefore && !asAfter)
            (m_before.contains(path) || m_after.contains(path) ? half : leftover).push_back(path);
        else if (asBefore && !asAfter && !m_varying.contains(path))
            lost.push_back(path);
    }
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (std::size_t i = 0; i < names.size() && i < 8; ++i)
            text += (i ? ", " : "") + names[i];
        return text + (names.size() > 8 ? " (+" + std::to_string(names.size() - 8) + ")" : "");
    };
    if (!half.empty())
        add("half", "neither as before nor as after the road: " + list(half));
    if (!m_halfAtOnce.empty())
        add("half", "right after the road (what the next start reads) neither as before nor as after it: " +
                        list(m_halfAtOnce));
    if (!leftover.empty())
        add("leftover", "files no clean run leaves: " + list(leftover));
    // A whole is a folder ("folder") or each file set of one name in a folder ("folder/*": a shapefile's files).
    std::map<std::string, std::pair<bool, bool>> wholes; // → (all as before, all as after)
    for (const std::string& whole : road.wholes)
    {
        const bool byName = whole.ends_with("/*");
        const std::string folder = byName ? whole.substr(0, whole.size() - 2) : whole;
        for (const std::string& path : paths)
            if (path.starts_with(folder + "/"))
            {
                const std::string name = fs::path(path).filename().string();
                const std::string key = byName ? folder + "/" + name.substr(0, name.find('.')) + ".*" : folder;
                auto [entry, added] = wholes.try_emplace(key, true, true);
                entry->second.first = entry->second.first && same(path, m_before);
                entry->second.second = entry->second.second && same(path, m_after);
            }
    }
    for (const auto& [whole, sides] : wholes)
        if (!sides.first && !sides.second)
            add("not whole", "the files of " + whole + " are partly as before and partly as after the road");
    // A refused call that lost the road's work must be said: a box no clean run shows.
    if (kind != Fault::Kill && !lost.empty())
    {
        bool said = false;
        for (const Run* run : {&faulted, &next})
            for (const std::string& box : Boxes(run->end.errors))
                if (box.find("Kroky selhaly") == std::string::npos &&
                    !m_normalBoxes.contains(NormalizedBox(box, run->home)))
                    said = true;
        if (!said)
            add("unsaid", "no box says that these stayed as before the road: " + list(lost));
    }
    if (RootSums(m_installed.root) != m_rootSums)
    {
        add("root", "a file of the read-only root changed");
        testsupport::CommandOutput("chmod -R u+w '" + m_installed.root + "'");
        fs::remove_all(m_installed.root);
        fs::copy(kDemoRoot, m_installed.root, fs::copy_options::recursive);
        testsupport::CommandOutput("chmod -R a-w '" + m_installed.root + "'");
    }
}

inline void Sweeper::Sweep(const Road& road, int index)
{
    const std::size_t firstFinding = findings.size();
    m_runLimit = m_options.runLimitSeconds;
    // The road's ready home: its folders, what the road's seed makes, and the prepare run. Roads of one prepare
    // and no seed of their own share it, and the reference of the road not taken with it.
    const std::string key = (road.fresh ? "fresh\n" : "prepare\n") + road.prepare;
    const bool shared = !road.seed;
    std::string ready = shared && m_ready.contains(key) ? m_ready[key] : "";
    if (ready.empty())
    {
        ready = m_installed.temp / ("beh-" + Numbered(++m_runFolders) + "/home");
        for (const char* folder : {"config", "data", "out"})
            fs::create_directories(ready + "/" + folder);
        if (road.seed)
            road.seed(ready);
        if (m_asRoot)
            testsupport::CommandOutput("chown -R nobody: '" + fs::path(ready).parent_path().string() + "'");
        if (!road.fresh)
        {
            Run prepare{ready, road.prepare, "", "", {}};
            RunAll({&prepare});
            if (prepare.end.status != 0 || Crashed(prepare.end.errors) ||
                !InstalledProgram::LinesStartingWith(prepare.end.errors, "Informace: Kroky selhaly").empty())
            {
                Add({road.name, "clean", "", "prepare",
                     "the road's home could not be made ready: " + prepare.end.errors, ""});
                return;
            }
        }
        if (shared)
            m_ready[key] = ready;
    }
    // The references: the next start alone; the road and the next start, twice.
    const std::string beforeKey = key + "\nnext\n" + road.next;
    Run before{NewHome(ready), road.next, "", "", {}};
    Run after{NewHome(ready), road.steps, "", "", {}};
    Run again{NewHome(ready), road.steps, "", "", {}};
    RunAll({&after, &again});
    m_readyState = Snap(ready, kIgnored, ready);
    m_roadState = Snap(after.home, kIgnored, ready);
    m_readyHome = ready;
    Run afterNext{after.home, road.next, "", "", {}};
    Run againNext{again.home, road.next, "", "", {}};
    const bool knownBefore = shared && m_befores.contains(beforeKey);
    if (knownBefore)
        RunAll({&afterNext, &againNext});
    else
        RunAll({&before, &afterNext, &againNext});
    for (const Run* run : {&after, &again, &before, &afterNext, &againNext})
        if (run->end.status != 0 || Crashed(run->end.errors) ||
            !InstalledProgram::LinesStartingWith(run->end.errors, "Informace: Kroky selhaly").empty())
        {
            if (run == &before && knownBefore)
                continue;
            Add({road.name, "clean", "", "clean run", "a run without a fault failed: " + run->end.errors, ""});
            return;
        }
    if (!knownBefore)
    {
        std::set<std::string> boxes;
        for (const std::string& box : Boxes(before.end.errors))
            boxes.insert(NormalizedBox(box, before.home));
        m_befores[beforeKey] = {Snap(before.home, kIgnored), boxes};
    }
    m_before = m_befores[beforeKey].first;
    m_after = Snap(after.home, kIgnored);
    const Snapshot second = Snap(again.home, kIgnored);
    m_varying.clear();
    for (const auto& [path, state] : m_after)
        if (!second.contains(path) || second.at(path) != state)
            m_varying.insert(path);
    m_normalBoxes = m_befores[beforeKey].second;
    double slowest = 0;
    for (const Run* run : {&after, &again, &afterNext, &againNext})
        slowest = std::max(slowest, run->end.seconds);
    m_runLimit = std::min(m_options.runLimitSeconds, std::max(60, static_cast<int>(3 * slowest)));
    for (const Run* run : {&after, &again, &afterNext, &againNext})
        for (const std::string& box : Boxes(run->end.errors))
            m_normalBoxes.insert(NormalizedBox(box, run->home));
    std::vector<Step> found = StepsOfLog(after.log, after.home, kIgnored, m_options.everyStep);
    std::erase_if(found, [this](const Step& step) { return step.what.find(m_options.stepsOn) == std::string::npos; });
    steps += static_cast<int>(found.size());
    if (const char* keep = std::getenv("QUORDA_SWEEP_KEEP"); keep && *keep)
        testsupport::CommandOutput("mkdir -p '" + std::string(keep) + "' && cp -a '" +
                                   fs::path(after.home).parent_path().string() + "' '" + keep + "/" + road.name +
                                   "-after' && cp -a '" + fs::path(before.home).parent_path().string() + "' '" + keep +
                                   "/" + road.name + "-before'");
    for (const std::string& home : {before.home, after.home, again.home})
        RemoveHome(home);

    // The cases: every step under every fault, or a spread of steps, the faults taking turns.
    std::vector<std::pair<Step, Fault>> chosen;
    const std::vector<Fault>& faults = m_options.faults;
    if (m_options.everyStep)
    {
        for (const Step& step : found)
            for (const Fault fault : faults)
                chosen.emplace_back(step, fault);
    }
    else if (!found.empty())
    {
        // An opening's number moves between runs more than the other calls' (libraries open files as they go):
        // the sample takes the calls that place a file, the full sweep every call.
        std::erase_if(found, [](const Step& step) { return step.call == "openat" || step.call == "open"; });
        const int count = std::min<int>(m_options.sampleCases, static_cast<int>(found.size()));
        for (int k = 0; k < count; ++k)
        {
            const std::size_t at = count == 1 ? found.size() / 2 : k * (found.size() - 1) / (count - 1);
            chosen.emplace_back(found[at], faults[(k + index) % faults.size()]);
        }
    }
    const std::size_t batch = static_cast<std::size_t>(m_options.jobs) * 2;
    for (std::size_t first = 0; first < chosen.size(); first += batch)
    {
        std::vector<std::unique_ptr<Run>> faulted, next;
        for (std::size_t i = first; i < std::min(chosen.size(), first + batch); ++i)
        {
            const auto& [step, fault] = chosen[i];
            const std::string home = NewHome(ready);
            faulted.push_back(std::make_unique<Run>(Run{home, road.steps, Injection(fault, step), "", {}}));
            next.push_back(std::make_unique<Run>(Run{home, road.next, "", "", {}}));
        }
        std::vector<Run*> runs;
        for (const auto& run : faulted)
            runs.push_back(run.get());
        RunAll(runs);
        std::vector<std::vector<std::string>> halfAtOnce;
        for (const auto& run : faulted)
            halfAtOnce.push_back(HalfAtOnce(run->home));
        runs.clear();
        for (const auto& run : next)
            runs.push_back(run.get());
        RunAll(runs);
        for (std::size_t i = 0; i < faulted.size(); ++i)
        {
            const auto& [step, fault] = chosen[first + i];
            ++cases;
            if (!faulted[i]->end.hit.injected)
                ++notReached;
            else if (faulted[i]->end.hit.what != step.what)
                ++elsewhere;
            const std::size_t before = findings.size();
            m_halfAtOnce = halfAtOnce[i];
            Judge(road, FaultName(fault), fault, step, *faulted[i], *next[i]);
            // QUORDA_SWEEP_KEEP names a folder that keeps what each case with a finding left, and its runs' logs.
            const char* keep = std::getenv("QUORDA_SWEEP_KEEP");
            if (keep && *keep && findings.size() > before)
                testsupport::CommandOutput("mkdir -p '" + std::string(keep) + "' && cp -a '" +
                                           fs::path(faulted[i]->home).parent_path().string() + "' '" + keep + "/" +
                                           road.name + "-" + std::to_string(cases) + "'");
            RemoveHome(faulted[i]->home);
        }
    }
    if (!shared)
        RemoveHome(ready);
    std::ostringstream line;
    line << road.name << ": " << found.size() << " steps, " << chosen.size() << " cases, "
         << findings.size() - firstFinding << " findings";
    report.insert(report.end() - static_cast<std::ptrdiff_t>(findings.size() - firstFinding), line.str());
}

} // namespace app_tests::sweep
