#pragma once

// What strace saw of a run of the program: the calls that write the user's files, found in a first traced run, and
// what the fault of a later run hit. The log is strace's with fds shown as their paths (-y), one tracee per line
// prefix ("<pid> call(args) = result").
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app_tests::sweep {

/// The calls the sweep counts, as strace names them on x86-64 and other ABIs alike.
inline const char* const kTracedCalls = "rename,renameat,renameat2,link,linkat,unlink,unlinkat,fsync,fdatasync,"
                                        "write,pwrite64,writev,ftruncate,open,openat,creat";

/// One call of a run that writes the user's files: strace's `when` counts the calls of one name in each tracee.
struct Step
{
    std::string call; ///< the system call's name
    int when = 0;     ///< its number among the calls of that name in its tracee, from 1
    std::string what; ///< the call as the log shows it, the home as "~" and numbers as "#" (pids and counters vary)
};

inline bool IsWriteCall(const std::string& call)
{
    return call == "write" || call == "pwrite64" || call == "writev";
}

/// The call's arguments with the home written "~", numbers "#", the data a write carries and the result dropped.
inline std::string Normalized(std::string line, const std::string& home)
{
    for (std::size_t at = line.find(home); at != std::string::npos; at = line.find(home, at + 1))
        line.replace(at, home.size(), "~");
    const std::size_t data = line.find(">, \"");
    if (data != std::string::npos && (line.starts_with("write") || line.starts_with("pwrite")))
        line = line.substr(0, data + 1) + ", …)";
    const std::size_t result = line.rfind(") = ");
    if (result != std::string::npos)
        line = line.substr(0, result + 1);
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (std::isdigit(static_cast<unsigned char>(line[i])))
        {
            out += '#';
            while (i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))
                ++i;
        }
        else
            out += line[i];
    }
    return out;
}

/// A line of the log taken apart: the tracee, the call and the rest; false for resumed calls, signals and exits.
inline bool SplitLine(const std::string& line, std::string& pid, std::string& call, std::string& rest)
{
    const std::size_t space = line.find(' ');
    if (space == std::string::npos)
        return false;
    pid = line.substr(0, space);
    rest = line.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    const std::size_t open = rest.find('(');
    if (rest.empty() || !std::isalpha(static_cast<unsigned char>(rest.front())) || open == std::string::npos)
        return false;
    call = rest.substr(0, open);
    return true;
}

/// Whether a call of the log writes a file of the home: opening for writing, or any of the other calls on it. The
/// folder `ignored` of the home (caches of libraries) does not count.
inline bool WritesHome(const std::string& call, std::string rest, const std::string& home, const std::string& ignored)
{
    // The working folder (the home) shown for AT_FDCWD says nothing of the file a call names.
    for (std::size_t at = rest.find("AT_FDCWD<"); at != std::string::npos; at = rest.find("AT_FDCWD<", at))
        rest.erase(at + 8, rest.find('>', at) + 1 - (at + 8));
    if (rest.find(home) == std::string::npos)
        return false;
    if (!ignored.empty() && rest.find(home + "/" + ignored + "/") != std::string::npos)
        return false;
    if (call == "open" || call == "openat")
        return rest.find("O_WRONLY") != std::string::npos || rest.find("O_RDWR") != std::string::npos ||
               rest.find("O_CREAT") != std::string::npos || rest.find("O_TRUNC") != std::string::npos;
    return true;
}

/// The call with the name of each file it names made "*", its extensions kept ("~/a/MEL_DREV.DB" gives "~/a/*.DB",
/// "~/a/.Demo.mpr.~#-#" gives "~/a/.*.mpr.~#-#"): the files of one kind in one folder, which a writer treats alike.
inline std::string Pattern(const std::string& what)
{
    std::string out;
    std::size_t at = 0;
    while (at < what.size())
    {
        const std::size_t slash = what.find('/', at);
        if (slash == std::string::npos)
        {
            out += what.substr(at);
            break;
        }
        std::size_t end = slash + 1;
        while (end < what.size() && std::string_view("\"<>,) /").find(what[end]) == std::string_view::npos)
            ++end;
        out += what.substr(at, slash + 1 - at);
        if (end < what.size() && what[end] == '/')
        {
            out += what.substr(slash + 1, end - slash - 1); // a folder of the path: kept
            at = end;
            continue;
        }
        const std::string name = what.substr(slash + 1, end - slash - 1);
        const std::size_t hidden = name.starts_with('.') ? 1 : 0;
        const std::size_t dot = name.find('.', hidden);
        out += name.substr(0, hidden) + (name.size() > hidden ? "*" : "") +
               (dot == std::string::npos ? std::string() : name.substr(dot));
        at = end;
    }
    return out;
}

/**
 * The steps of a traced run: the calls on the home's files. The sample's list (`collapsed` false) holds every
 * call but writes, and of the writes to one file the first and the last, since a file takes many writes of one
 * kind. The full sweep's (`collapsed`) holds, of each call on files of one kind in one folder (`Pattern`: a call
 * repeated for each table of a set, each write of a file, each file of a copied folder), the first, the one in the
 * middle and the last: further repetitions take the same road through the writer and add nothing.
 */
inline std::vector<Step> StepsOfLog(const std::string& logFile, const std::string& home, const std::string& ignored,
                                    bool collapsed)
{
    std::ifstream log(logFile);
    std::map<std::pair<std::string, std::string>, int> counts; // (tracee, call) → calls so far
    std::vector<Step> steps;
    std::map<std::string, std::vector<std::size_t>> groups; // the key of a kind of call → its steps, in order
    std::string line, pid, call, rest;
    while (std::getline(log, line))
    {
        if (!SplitLine(line, pid, call, rest))
            continue;
        const int when = ++counts[{pid, call}];
        if (!WritesHome(call, rest, home, ignored))
            continue;
        Step step{call, when, Normalized(rest, home)};
        if (!collapsed && !IsWriteCall(call))
        {
            steps.push_back(step);
            continue;
        }
        groups[collapsed ? call + " " + Pattern(step.what) : step.what].push_back(steps.size());
        steps.push_back(step);
    }
    std::vector<bool> kept(steps.size(), !collapsed);
    for (const auto& [key, members] : groups)
    {
        for (const std::size_t index : members)
            kept[index] = false;
        kept[members.front()] = true;
        kept[members.back()] = true;
        if (collapsed)
            kept[members[members.size() / 2]] = true;
    }
    // The sample's list keeps its order of old: the other calls, then the writes file by file.
    std::vector<Step> chosen, writes;
    std::vector<std::string> writeOrder;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (kept[i] && (collapsed || !IsWriteCall(steps[i].call)))
            chosen.push_back(steps[i]);
        else if (kept[i] && std::find(writeOrder.begin(), writeOrder.end(), steps[i].what) == writeOrder.end())
            writeOrder.push_back(steps[i].what);
    for (const std::string& file : writeOrder)
        for (const std::size_t index : groups[file])
            if (kept[index])
                chosen.push_back(steps[index]);
    return chosen;
}

/// What the fault of a run hit, as its log shows it.
struct Hit
{
    bool injected = false; ///< the call came and failed as asked, or the program was killed at it
    bool killed = false;   ///< the program died by SIGKILL (the injected kill)
    std::string signal;    ///< another signal the program died by: a crash, or SIGUSR2 at the run's time limit
    std::string what;      ///< the call that was hit, normalized as the steps are
};

/// Reads a faulted run's log: the injected call (an error "(INJECTED)", or the call a kill ended: "= ?" right
/// before the tracee's "+++ killed by SIGKILL +++").
inline Hit HitOfLog(const std::string& logFile, const std::string& home)
{
    Hit hit;
    std::ifstream log(logFile);
    std::map<std::string, std::string> lastCall; // tracee → its last call line
    std::string line, pid, call, rest;
    while (std::getline(log, line))
    {
        if (line.find("(INJECTED)") != std::string::npos && SplitLine(line, pid, call, rest))
        {
            hit.injected = true;
            hit.what = Normalized(rest, home);
        }
        const std::size_t space = line.find(' ');
        const std::string tracee = space == std::string::npos ? "" : line.substr(0, space);
        if (line.find("+++ killed by SIGKILL") != std::string::npos)
        {
            hit.killed = true;
            if (lastCall.contains(tracee) && lastCall[tracee].find("= ?") != std::string::npos &&
                SplitLine(lastCall[tracee], pid, call, rest))
            {
                hit.injected = true;
                hit.what = Normalized(rest, home);
            }
        }
        else if (const std::size_t at = line.find("+++ killed by SIG"); at != std::string::npos)
            hit.signal = line.substr(at + 14, line.find(' ', at + 14) - at - 14);
        else if (SplitLine(line, pid, call, rest))
            lastCall[tracee] = line;
    }
    return hit;
}

} // namespace app_tests::sweep
