// The fault sweep over the program's writers (FaultSweep.h, FaultSweepRoads.h). The suite runs the sample: every
// road, a spread of its steps, one fault each; `scripts/fault-sweep.sh` runs every step under every fault on the
// release program (QUORDA_FAULT_SWEEP=full). A sweep that cannot fail proves nothing, so the suite also plants a
// writer that replaces a file in place and expects the sweep to report it.
#include "FaultSweepRoads.h"
#include "FaultSweepRunner.h"

#include "testsupport/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace app_tests::sweep;

/// Whether strace can trace a program here (no ptrace in some containers) and runuser is there when run as root.
bool CanSweep(std::string& why)
{
    if (testsupport::CommandOutput("command -v strace").empty())
        why = "strace is not installed (scripts/install-deps.sh installs it)";
    else if (testsupport::CommandOutput("strace -f -qq -o /dev/null true; echo $?") != "0")
        why = "strace cannot trace here";
    else if (::geteuid() == 0 && testsupport::CommandOutput("runuser -u nobody -- true; echo $?") != "0")
        why = "runuser cannot start a program as nobody";
    return why.empty();
}

std::string Variable(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? value : otherwise;
}

/// Writes the sweep's result: the totals, each road, each finding.
void Report(const Sweeper& sweeper, const std::string& title)
{
    std::string text = title + ": " + std::to_string(sweeper.steps) + " steps, " + std::to_string(sweeper.cases) +
                       " cases (" + std::to_string(sweeper.notReached) + " whose call did not come, " +
                       std::to_string(sweeper.elsewhere) + " that hit another call of the user's files), " +
                       std::to_string(sweeper.findings.size()) + " findings\n";
    for (const std::string& line : sweeper.report)
        text += line + "\n";
    std::cout << text;
    const std::string file = Variable("QUORDA_SWEEP_REPORT", "");
    if (!file.empty())
        std::ofstream(file, std::ios::app) << text;
}

/**
 * A library preloaded into the program that makes the options file's writer write in place: the finished draft is
 * copied into the options file in small pieces instead of renamed over it, as a writer that does not stage would.
 * It writes with pwrite, which nothing else of a start that quits calls, so that the numbers of its calls are the
 * same in every run.
 */
const char* const kPlantedWriter = R"C(
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
int rename(const char* from, const char* to)
{
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    size_t length = strlen(to);
    struct stat status;
    if (length < 4 || strcmp(to + length - 4, ".INI") != 0 || stat(from, &status) != 0 || !S_ISREG(status.st_mode))
        return real(from, to);
    int in = open(from, O_RDONLY);
    int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char piece[64];
    ssize_t got;
    off_t at = 0;
    while (in >= 0 && out >= 0 && (got = read(in, piece, sizeof piece)) > 0)
        at += pwrite(out, piece, (size_t)got, at);
    close(in);
    close(out);
    return unlink(from);
}
)C";

} // namespace

namespace {

/// Sweeps the road of that name (a sample, or every step under QUORDA_FAULT_SWEEP=full); every finding must be
/// a known one. QUORDA_SWEEP_ROADS (names or parts of names, by commas) leaves the other roads out.
void SweepRoad(const std::string& name)
{
    std::string why;
    if (!CanSweep(why))
        GTEST_SKIP() << why;
    const std::string only = Variable("QUORDA_SWEEP_ROADS", "");
    bool chosen = only.empty();
    for (std::size_t start = 0; !chosen && start <= only.size();)
    {
        const std::size_t comma = std::min(only.find(',', start), only.size());
        chosen = name.find(only.substr(start, comma - start)) != std::string::npos;
        start = comma + 1;
    }
    if (!chosen)
        GTEST_SKIP() << "not among QUORDA_SWEEP_ROADS";
    SweepOptions options;
    options.everyStep = Variable("QUORDA_FAULT_SWEEP", "") == "full";
    options.jobs = std::stoi(Variable("QUORDA_SWEEP_JOBS", "2"));
    options.programFolder = SweptProgramFolder();
    // QUORDA_SWEEP_STEPS (a part of the call, such as a file's name) and QUORDA_SWEEP_FAULTS ("kill", "ENOSPC",
    // "EACCES", by commas) narrow a sweep to the steps and faults looked into.
    options.stepsOn = Variable("QUORDA_SWEEP_STEPS", "");
    if (const std::string faults = Variable("QUORDA_SWEEP_FAULTS", ""); !faults.empty())
        std::erase_if(options.faults, [&](Fault fault) {
            return faults.find(std::string(FaultName(fault)).substr(0, 4)) == std::string::npos;
        });
    Sweeper::known = kKnownFindings;
    Sweeper sweeper(options);
    const std::vector<Road> roads = Roads();
    for (std::size_t i = 0; i < roads.size(); ++i)
        if (roads[i].name == name)
            sweeper.Sweep(roads[i], static_cast<int>(i));
    Report(sweeper, options.everyStep ? "full sweep" : "sample");
    for (const Finding& finding : sweeper.findings)
        EXPECT_FALSE(finding.known.empty()) << finding.Line();
    EXPECT_GT(sweeper.cases, 0);
}

} // namespace

TEST(FaultSweep, FirstStart)
{
    SweepRoad("first start");
}
TEST(FaultSweep, UnitCopyAndDerivedTables)
{
    SweepRoad("unit copy and derived tables");
}
TEST(FaultSweep, ProjectSave)
{
    SweepRoad("project save");
}
TEST(FaultSweep, XmlExport)
{
    SweepRoad("XML export");
}
TEST(FaultSweep, ShapefileExport)
{
    SweepRoad("shapefile export");
}
TEST(FaultSweep, PdfPrint)
{
    SweepRoad("PDF print");
}
TEST(FaultSweep, DunelExport)
{
    SweepRoad("Dunel export");
}
TEST(FaultSweep, XmlIntoARur98Set)
{
    SweepRoad("XML into a Rur98 set");
}

TEST(FaultSweep, AWriterPlantedToWriteInPlaceIsReported)
{
    std::string why;
    if (!CanSweep(why))
        GTEST_SKIP() << why;
    if (testsupport::CommandOutput("command -v cc").empty())
        GTEST_SKIP() << "no C compiler for the planted library";
    testsupport::TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                                       fs::perms::group_read | fs::perms::group_exec);
    testsupport::WriteBytes(folder / "planted.c", kPlantedWriter);
    ASSERT_EQ(testsupport::CommandOutput("cc -O2 -shared -fPIC -o '" + folder / "planted.so" + "' '" +
                                         folder / "planted.c" + "' -ldl; echo $?"),
              "0");
    SweepOptions options;
    options.everyStep = true; // every step of the one road, so that the writes in place are among them
    options.jobs = std::stoi(Variable("QUORDA_SWEEP_JOBS", "2"));
    options.programFolder = SweptProgramFolder();
    options.preload = folder / "planted.so";
    options.stepsOn = "/quorda.INI>"; // the calls on the options file itself: the writes in place
    options.faults = {Fault::Kill};
    Sweeper::known = {};
    Sweeper sweeper(options);
    // The options file alone is written at a start that only quits, whose other files are already there.
    sweeper.Sweep({"planted options", "", false, "", "", {}, {}}, 0);
    Report(sweeper, "planted");
    bool found = false;
    for (const Finding& finding : sweeper.findings)
        found = found || (finding.kind == "half" && finding.detail.find("quorda.INI") != std::string::npos);
    EXPECT_TRUE(found) << "the sweep did not report the options file written in place";
}

TEST(FaultSweepSteps, TheFullListKeepsOfEachKindOfCallTheFirstTheMiddleAndTheLast)
{
    testsupport::TempFolder folder;
    const std::string home = "/tmp/h";
    std::string log;
    // A copy of a set of five tables: an opening, writes and a rename of each; a write elsewhere; a reading.
    for (int table = 1; table <= 5; ++table)
    {
        const std::string name = home + "/data/Rur98/T" + std::to_string(table) + ".DB";
        log += "7 openat(AT_FDCWD</tmp/h>, \"" + name + "\", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5<" + name + ">\n";
        for (int piece = 0; piece < 3; ++piece)
            log += "7 write(5<" + name + ">, \"ab\", 2) = 2\n";
        log += "7 rename(\"" + name + ".new\", \"" + name + "\") = 0\n";
    }
    log += "7 write(6<" + home + "/config/quorda.INI>, \"x\", 1) = 1\n";
    log += "7 openat(AT_FDCWD</tmp/h>, \"/usr/lib/x.so\", O_RDONLY) = 3\n";
    testsupport::WriteBytes(folder / "strace.log", log);

    const auto listed = [&](bool collapsed) {
        std::vector<std::string> steps;
        for (const Step& step : StepsOfLog(folder / "strace.log", home, "cache", collapsed))
            steps.push_back(step.call + "#" + std::to_string(step.when));
        return steps;
    };
    // Of five openings, fifteen writes and five renames on tables of one kind: 1st, 3rd, 5th; 1st, 8th, 15th.
    EXPECT_EQ(listed(true), (std::vector<std::string>{"openat#1", "write#1", "rename#1", "openat#3", "write#8",
                                                      "rename#3", "openat#5", "write#15", "rename#5", "write#16"}));
    // The sample's list: every other call, then the first and last write of each file (the tables' names differ
    // in numbers alone, which the steps do not tell apart).
    EXPECT_EQ(listed(false).size(), 10u + 2 + 1);
    EXPECT_EQ(Pattern("rename(\"~/a/.Demo.mpr.~#-#\", \"~/a/Demo.mpr\")"),
              "rename(\"~/a/.*.mpr.~#-#\", \"~/a/*.mpr\")");
    EXPECT_EQ(Pattern("write(#<~/d/LHC#/MAKEFILE>, …)"), "write(#<~/d/LHC#/*>, …)");
}
