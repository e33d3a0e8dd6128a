// The forester's whole road in the release program, as the README's first hour walks it: the built `quorda`
// started without a window system on a root whose forest unit and stand map the demo's own generator made at
// 3,000, 6,000, 12,000 and 24,000 stand groups, driven by a start script through the shipped task scripts: open the
// unit, build the stand map, check lines against areas, export the forest-plan XML, read it into an empty Rur98 set,
// read it into the project, save and quit.
//
// The script shows a box after each step, which the program without a window writes to standard error at once;
// the benchmark reads the program's processor time (/proc/<pid>/stat) as each line arrives, and its whole time when
// it ends, so each step's time is the processor time the program spent between two boxes. The sizes run
// interleaved, 3 times (WHOLE_ROAD_ROUNDS sets how many), and each step prints the median of its rounds and its
// growth per doubling of the unit beside the goal of 2.1 (near-linear). A growth over its goal ends the benchmark
// with status 1, as a failed step does: a road that grows faster than the unit is a fault a forester meets.
//
// Every step's own result is checked, not only that the road went on: the unit opened, the map built, the check of
// lines and areas ran, the export answered 0, the reading into the Rur98 set answered 0 after the set was written,
// the project was saved, and no error box came. A step that failed would be timed as a fast one, so a size with a
// failed step is not measured and the benchmark ends with status 1.
#include "testsupport/demo/DemoForestUnit.h"
#include "testsupport/forest/Rur98SetBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr double kGrowthGoal = 2.1;
/// Thirty stand groups per compartment keep the largest unit's compartment numbers within three digits (800).
constexpr int kGroupsPerCompartment = 30;
const std::array<int, 4> kSizes = {3000, 6000, 12000, 24000};
/// The steps in road order; "start" is the program's start with the project open, "save" the save and the quit.
const std::vector<std::string> kSteps = {"start", "open", "standmap", "checks", "xml_export", "xml_rur98",
                                         "xml_project", "save"};

fs::path Scratch()
{
    static const fs::path folder =
        fs::temp_directory_path() / ("quorda-bench-road-" + std::to_string(::getpid()));
    return folder;
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// The program installed as `make run` installs it, beside a Root.ini naming `root`: this build's, or the one
/// WHOLE_ROAD_PROGRAM names (another build's `quorda`, to compare two builds on the same units).
fs::path InstallProgram(const fs::path& place, const fs::path& root)
{
    const char* other = std::getenv("WHOLE_ROAD_PROGRAM");
    const fs::path built = fs::path(other ? other : QUORDA_PROGRAM_FILE).parent_path();
    fs::create_directories(place);
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
    {
        const std::string name = entry.path().filename().string();
        const bool library = name.starts_with("lib") && name.find(".so") != std::string::npos;
        if (!entry.is_regular_file() || !(library || name == "quorda" || name.starts_with("mevrapanel")))
            continue;
        std::error_code error;
        fs::create_hard_link(entry.path(), place / name, error);
        if (error)
            fs::copy_file(entry.path(), place / name, fs::copy_options::overwrite_existing);
    }
    if (fs::is_directory(built / "symbol"))
        fs::copy(built / "symbol", place / "symbol", fs::copy_options::recursive);
    WriteText(place / "Root.ini", "[OPTIONS]\nRootDirectory=" + root.string() + "/\n");
    return place / "quorda";
}

/// A copy of the demo root whose forest unit and stand map have `groups` stand groups.
void MakeRoot(const fs::path& root, int groups)
{
    fs::copy(fs::path(QUORDA_SOURCE_DIR) / "demo", root, fs::copy_options::recursive);
    demodata::WriteDemoForest(root.string(), groups, groups / kGroupsPerCompartment);
    // The generator writes the code lists of the unit afresh; the shipped ones it does not make stay.
    fs::copy(fs::path(QUORDA_SOURCE_DIR) / "demo/CISELNIK", root / "CISELNIK",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
}

/// An empty Rur98 set for the XML to be read into (its data folder "lhc1" with its plan folder "PHS" beside),
/// copied afresh for each run.
fs::path EmptySets()
{
    static const fs::path made = [] {
        const fs::path work = Scratch() / "empty-work";
        testsupport::Rur98SetBuilder empty(work.string());
        empty.Write();
        fs::copy(fs::path(empty.Data()).parent_path(), Scratch() / "empty-set", fs::copy_options::recursive);
        return Scratch() / "empty-set";
    }();
    return made;
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

/// The start script: the editor's data script runs the shipped one, then the road, then saves and quits.
fs::path RoadScripts(const fs::path& folder, const fs::path& emptySet)
{
    const fs::path xml = folder / "lhc.xml";
    const std::string road =
        "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
        "local lesnik = require(\"Lesnik\")\n"
        "local function krok(nazev) lesnik.Informace(\"KROK \" .. nazev) end\n"
        "local ok, chyba = pcall(function()\n"
        "    krok(\"start\")\n"
        "    assert(lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaRur98)), \"lesní celek se neotevřel\")\n"
        "    krok(\"open\")\n"
        "    MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
        "    assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
        "    krok(\"standmap\")\n"
        "    assert(lesnik.KontrolaLiniiPloch(lesnik.Data():FindElementByName(\"Porostni_skupiny\"),\n"
        "                                     lesnik.Data():FindElementByName(\"Porostni_linie\")),\n"
        "           \"kontrola linií a ploch neproběhla\")\n"
        "    krok(\"checks\")\n"
        "    local vysledek = lesnik.ExportXML(" +
        Quoted(xml) +
        ")\n"
        "    assert(vysledek == 0, \"zápis XML skončil chybou \" .. tostring(vysledek))\n"
        "    krok(\"xml_export\")\n"
        "    local cteni = create(\"TLHC_XMLLoader\")\n"
        "    cteni.PripravLesniCelekZAdresare = " +
        Quoted(emptySet) +
        "\n"
        "    cteni.FileName = " +
        Quoted(xml) +
        "\n"
        "    cteni:DoIt()\n"
        "    local velikost = cteni.XMLSize\n"
        "    -- The set is written when the unit is finished, so its failure shows only then.\n"
        "    cteni.UkonciLesniCelek = true\n"
        "    local chybaCteni = cteni.Error\n"
        "    free(cteni)\n"
        "    assert(chybaCteni == 0 and velikost > 0, \"XML se do sady Rur98 nenačetlo (chyba \" ..\n"
        "           tostring(chybaCteni) .. \")\")\n"
        "    krok(\"xml_rur98\")\n"
        "    assert(lesnik.ImportXML(" +
        Quoted(xml) +
        "), \"XML se nenačetlo\")\n"
        "    krok(\"xml_project\")\n"
        "end)\n"
        "if not ok then lesnik.Informace(\"Cesta selhala: \" .. tostring(chyba)) end\n"
        "lesnik.Prikaz(99)\n"
        "lesnik.Prikaz(2)\n";
    WriteText(folder / "cesta.zarvo", road);
    WriteText(folder / "start.zarvo", "MainTool.Options.EditorDataScript = " + Quoted(folder / "cesta.zarvo") + "\n");
    return folder / "start.zarvo";
}

/// Processor time (user and system) a running process has used, in seconds.
double ProcessSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < stat.size())
    {
        const std::size_t end = stat.find(' ', at);
        fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // Fields 14 and 15 of the line; the list starts at field 3 (the state).
    if (fields.size() < 13)
        return 0;
    return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct RoadRun
{
    std::map<std::string, double> seconds; ///< processor time per step
    std::string failure;                   ///< empty when the whole road ran
};

/// Whether the project's data file (the user's copy of the project, or the project in the root) was written since
/// `since`: the save is posted to the program and says nothing when it succeeds.
bool ProjectSavedSince(fs::file_time_type since, const std::vector<fs::path>& places)
{
    std::error_code error;
    for (const fs::path& place : places)
        for (auto entry = fs::recursive_directory_iterator(place, error); !error && entry != fs::end(entry);
             entry.increment(error))
            if (entry->is_regular_file(error) && entry->path().filename() == "Demo.mev" &&
                entry->last_write_time(error) >= since)
                return true;
    return false;
}

/// One run of the program on a root; answers each step's processor time.
RoadRun RunRoad(const fs::path& program, const fs::path& root, const fs::path& folder)
{
    RoadRun run;
    fs::remove_all(folder);
    fs::create_directories(folder / "config");
    fs::create_directories(folder / "data");
    fs::copy(EmptySets(), folder / "prazdny", fs::copy_options::recursive);
    const fs::path start = RoadScripts(folder, folder / "prazdny" / "lhc1");
    int input[2];
    int errors[2];
    if (::pipe(input) != 0 || ::pipe(errors) != 0)
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::dup2(input[0], 0);
        ::dup2(errors[1], 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(input[1]);
        ::close(errors[0]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("HOME", folder.c_str(), 1);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        const std::string project = (root / "Projekty/Demo/Demo.mpr").string();
        ::execl(program.c_str(), program.c_str(), project.c_str(), start.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(errors[1]);
    const fs::file_time_type started = fs::file_time_type::clock::now();
    // The quit's answer and spares, so that a question the road did not expect cannot keep it from ending.
    const std::string answers = "Ano\nAno\nAno\nAno\n";
    (void)!::write(input[1], answers.data(), answers.size());
    ::close(input[1]);

    FILE* lines = ::fdopen(errors[0], "r");
    char* line = nullptr;
    std::size_t capacity = 0;
    double last = 0;
    std::string step;
    std::string log;
    while (::getline(&line, &capacity, lines) > 0)
    {
        const std::string text(line);
        if (text.find("propagateSizeHints") == std::string::npos)
            log += text;
        const std::size_t marker = text.find("KROK ");
        if (text.starts_with("Informace:") && marker != std::string::npos)
        {
            const double now = ProcessSeconds(pid);
            // The box's line: "Informace: KROK <step> [OK]".
            std::string name = text.substr(marker + 5);
            name = name.substr(0, name.find_first_of(" \r\n"));
            if (name == "start")
                run.seconds["start"] = now;
            else if (!step.empty())
                run.seconds[name] = now - last;
            step = name;
            last = now;
        }
        else if (text.find("Cesta selhala") != std::string::npos)
            run.failure = text;
        // A box of an error (a check that failed, a save refused) marks a step that did not do its work; timed,
        // it would pass for a fast one.
        else if (text.starts_with("Chyba:"))
            run.failure += text;
    }
    std::free(line);
    std::fclose(lines);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double whole = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.seconds["save"] = whole - last;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.failure += " status " + std::to_string(status);
    else if (run.failure.empty() && !ProjectSavedSince(started, {folder, root / "Projekty"}))
        run.failure = "the project was not saved";
    if (run.seconds.size() != kSteps.size() && run.failure.empty())
        run.failure = "the road stopped after step \"" + step + "\"";
    if (!run.failure.empty())
        run.failure += "\n" + log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Every round's times by size and step, measured once for the program: the sizes interleaved round by round.
struct Measurements
{
    std::map<int, std::map<std::string, std::vector<double>>> seconds;
    /// Why a size was not measured; a size that failed once is not run again.
    std::map<int, std::string> failures;
};

int Rounds()
{
    const char* text = std::getenv("WHOLE_ROAD_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 3;
}

bool g_measured = false;

const Measurements& Measured()
{
    static const Measurements measured = [] {
        g_measured = true;
        Measurements result;
        fs::remove_all(Scratch());
        fs::create_directories(Scratch());
        std::map<int, fs::path> roots;
        for (const int size : kSizes)
        {
            roots[size] = Scratch() / ("root-" + std::to_string(size));
            MakeRoot(roots[size], size);
        }
        const fs::path program = InstallProgram(Scratch() / "program", roots[kSizes.front()]);
        for (int round = 0; round < Rounds(); ++round)
            for (const int size : kSizes)
            {
                if (result.failures.contains(size))
                    continue;
                // The program's Root.ini names the root of this run.
                WriteText(program.parent_path() / "Root.ini",
                          "[OPTIONS]\nRootDirectory=" + roots[size].string() + "/\n");
                const RoadRun run = RunRoad(program, roots[size], Scratch() / ("run-" + std::to_string(size)));
                if (!run.failure.empty())
                {
                    result.failures[size] = run.failure;
                    result.seconds.erase(size);
                    continue;
                }
                std::fprintf(stderr, "whole road, round %d, %d stand groups:", round + 1, size);
                for (const auto& [step, seconds] : run.seconds)
                {
                    result.seconds[size][step].push_back(seconds);
                    std::fprintf(stderr, " %s %.2f s", step.c_str(), seconds);
                }
                std::fprintf(stderr, "\n");
            }
        return result;
    }();
    return measured;
}

void BM_WholeRoad(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const Measurements& measured = Measured();
    for (auto _ : state)
    {
        if (const auto failed = measured.failures.find(size); failed != measured.failures.end())
        {
            state.SkipWithError(failed->second.c_str());
            return;
        }
        double total = 0;
        for (const std::string& step : kSteps)
        {
            const double median = Median(measured.seconds.at(size).at(step));
            state.counters[step] = median;
            total += median;
        }
        state.SetIterationTime(total);
    }
}

/// Each step's median at every size and its growth per doubling beside the goal.
/// False when the road failed or a step grew faster than its goal; nothing is printed when no benchmark of it ran.
bool PrintGrowth()
{
    if (!g_measured)
        return true;
    const Measurements& measured = Measured();
    for (const auto& [size, failure] : measured.failures)
        std::printf("whole road at %d stand groups: not measured: %s\n", size, failure.c_str());
    std::vector<int> sizes;
    for (const int size : kSizes)
        if (measured.seconds.contains(size))
            sizes.push_back(size);
    std::printf("whole road, processor seconds (median of %d interleaved rounds):\n", Rounds());
    for (const std::string& step : kSteps)
    {
        std::string line = "  " + step + ":";
        for (const int size : sizes)
        {
            char figure[64];
            std::snprintf(figure, sizeof figure, " %.2f s at %d", Median(measured.seconds.at(size).at(step)), size);
            line += figure;
        }
        std::printf("%s\n", line.c_str());
    }
    int missed = 0;
    for (const std::string& step : kSteps)
        for (std::size_t i = 1; i < sizes.size(); ++i)
        {
            const double before = Median(measured.seconds.at(sizes[i - 1]).at(step));
            const double after = Median(measured.seconds.at(sizes[i]).at(step));
            const double doublings = std::log2(static_cast<double>(sizes[i]) / sizes[i - 1]);
            const double growth = before > 0 ? std::pow(after / before, 1.0 / doublings) : 0.0;
            const bool met = growth <= kGrowthGoal;
            missed += met ? 0 : 1;
            std::printf("growth whole road %s %d -> %d: %.2f per doubling (goal <= %.1f)%s\n", step.c_str(),
                        sizes[i - 1], sizes[i], growth, kGrowthGoal, met ? "" : " MISSED");
        }
    if (missed > 0)
        std::printf("whole road: %d growth rows over their goal\n", missed);
    return measured.failures.empty() && missed == 0;
}

} // namespace

BENCHMARK(BM_WholeRoad)
    ->Arg(3000)
    ->Arg(6000)
    ->Arg(12000)
    ->Arg(24000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    const bool ran = PrintGrowth();
    benchmark::Shutdown();
    // WHOLE_ROAD_KEEP keeps the roots, the installed program and the last run's scripts, for a profiler.
    std::error_code ignored;
    if (std::getenv("WHOLE_ROAD_KEEP"))
        std::printf("whole road: kept %s\n", Scratch().c_str());
    else
        fs::remove_all(Scratch(), ignored);
    return ran ? 0 : 1;
}
