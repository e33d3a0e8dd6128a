#pragma once

// The fault sweep: each road of the program that writes files runs once under strace, which finds its steps (every
// call of rename, link, unlink, fsync, ftruncate, openat for writing and write on the user's files), and then once
// for each step and fault: killed at that call, the call failing with ENOSPC (a full disk), the call refused
// (EACCES; EIO for calls on an open file). The program runs as users run it: the installed program, an ordinary
// user (nobody, when the test runs as root), the root read-only. After each run the next start runs, and the
// user's files are held against two references: the road not taken (the next start alone) and the road completed
// (twice, to see what varies between clean runs). See FaultSweepRoads.h for the roads.
#include "FaultSweepTrace.h"
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include "testsupport/CommandOutput.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace app_tests::sweep {

namespace fs = std::filesystem;

enum class Fault
{
    Kill,    ///< SIGKILL at the call
    Full,    ///< the call fails with ENOSPC
    Refused, ///< the call fails with EACCES, or EIO on an open file
};

inline const char* FaultName(Fault fault)
{
    switch (fault)
    {
    case Fault::Kill:
        return "kill";
    case Fault::Full:
        return "ENOSPC";
    case Fault::Refused:
        return "EACCES/EIO";
    }
    return "";
}

/// strace's injection of the fault at the step.
inline std::string Injection(Fault fault, const Step& step)
{
    const std::string when = ":when=" + std::to_string(step.when);
    const bool onOpenFile = step.call.starts_with("f") || IsWriteCall(step.call);
    switch (fault)
    {
    case Fault::Kill:
        return "inject=" + step.call + ":signal=KILL" + when;
    case Fault::Full:
        return "inject=" + step.call + ":error=ENOSPC" + when;
    case Fault::Refused:
        return "inject=" + step.call + ":error=" + (onOpenFile ? "EIO" : "EACCES") + when;
    }
    return {};
}

/**
 * A road: what the program is made to do in one run, from a home made ready by a clean run of `prepare`. In the
 * scripts "@HOME@" stands for the user's home and "@OUT@" for the folder the outputs go to.
 */
struct Road
{
    std::string name;
    std::string prepare;             ///< steps of the clean run that makes the home ready; empty with `fresh`
    bool fresh = false;              ///< the road starts on a home the program never ran on (no prepare run)
    std::string steps;               ///< the road
    std::string next;                ///< steps of the next start, which read what the road wrote
    std::vector<std::string> wholes; ///< folders of the home whose files are replaced together or not at all
    /// Makes files in the home before the prepare run (a table set of the user's own, …).
    std::function<void(const std::string& home)> seed;
};

/// A file of the home: its content's digest and its size.
struct FileState
{
    std::uint64_t digest = 0;
    std::uintmax_t size = 0;
    bool operator==(const FileState&) const = default;
};

/// The home's plain files by their path inside it; symbolic links and other kinds as a state of their own.
using Snapshot = std::map<std::string, FileState>;

inline std::uint64_t Digest(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

/// The bytes with the run's own folder (the home's parent, which holds its scripts) masked: the options keep the
/// paths of the last project and start script. Run folders are named alike in length, so that a length written
/// before a path stays the same.
inline std::string Masked(std::string bytes, const std::string& runFolder)
{
    const std::string mask = "@RUN@";
    for (std::size_t at = bytes.find(runFolder); at != std::string::npos; at = bytes.find(runFolder, at))
    {
        bytes.replace(at, runFolder.size(), mask);
        at += mask.size();
        if (bytes.compare(at, 9, "/skripty-") == 0)
            for (std::size_t digit = at + 9;
                 digit < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[digit])); ++digit)
                bytes[digit] = '#';
    }
    return bytes;
}

/// The home's files, without `ignored` (the libraries' caches), the run's folder (and the ready home's it was
/// copied from) masked in their content.
inline Snapshot Snap(const std::string& home, const std::string& ignored, const std::string& readyHome = "")
{
    const std::string runFolder = fs::path(home).parent_path().string();
    const std::string readyFolder = readyHome.empty() ? runFolder : fs::path(readyHome).parent_path().string();
    Snapshot files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home, error), end; !error && it != end; it.increment(error))
    {
        const std::string relative = fs::relative(it->path(), home).string();
        if (relative == ignored || relative.starts_with(ignored + "/"))
            continue;
        if (it->is_symlink() || (!it->is_regular_file() && !it->is_directory()))
            files[relative] = FileState{1, static_cast<std::uintmax_t>(-1)};
        else if (it->is_regular_file())
        {
            std::ifstream in(it->path(), std::ios::binary);
            const std::string bytes = Masked(
                Masked({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, runFolder), readyFolder);
            files[relative] = FileState{Digest(bytes), bytes.size()};
        }
    }
    return files;
}

/// md5sum's line for every file under `folder`: the root must never change.
inline std::string RootSums(const std::string& folder)
{
    return testsupport::CommandOutput("cd '" + folder + "' && find . -type f -print0 | sort -z | xargs -0 md5sum");
}

/// The box lines of a run's standard error in their order: every box the program showed (questions, errors,
/// warnings, notes).
inline std::vector<std::string> Boxes(const std::string& errors)
{
    std::vector<std::string> boxes;
    for (std::string& line : InstalledProgram::LinesStartingWith(errors, ""))
        for (const char* prefix : {"Chyba:", "Varování:", "Otázka:", "Informace:"})
            if (line.starts_with(prefix))
                boxes.push_back(std::move(line));
    return boxes;
}

/// A report of the sanitizers or of the program's own fatal end.
inline bool Crashed(const std::string& errors)
{
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "AddressSanitizer:DEADLYSIGNAL", "terminate called", "Segmentation fault"})
        if (errors.find(marker) != std::string::npos)
            return true;
    return false;
}

/// What one run ended with.
struct RunEnd
{
    int status = -1; ///< the exit code; -2 when it died by a signal or hung
    bool hung = false;
    double seconds = 0; ///< from the start of its batch to its end
    std::string errors; ///< standard error: the boxes and any sanitizer's report
    Hit hit;            ///< what strace saw the fault hit
};

/// What the sweep found wrong in one case (a road under a fault at a step), or in a road's clean runs.
struct Finding
{
    std::string road;
    std::string fault; ///< "kill", "ENOSPC", "EACCES/EIO", or "clean"
    std::string step;  ///< the call, normalized
    std::string kind;  ///< "crash", "hang", "half", "unsaid", "root", "leftover", "next start", "not whole"
    std::string detail;
    std::string known; ///< the reason when the finding is known and mended elsewhere

    std::string Line() const
    {
        return road + " | " + fault + " | " + step + " | " + kind + ": " + detail +
               (known.empty() ? "" : " [known: " + known + "]");
    }
};

/// A finding the sweep already knows: its road, kind and a part of its detail, and why it is still open.
struct KnownFinding
{
    const char* road;
    const char* kind;
    const char* detail; ///< a part of the finding's detail ("" for any)
    const char* reason;
    const char* step = ""; ///< a part of the step the fault hit ("" for any)
};

} // namespace app_tests::sweep
