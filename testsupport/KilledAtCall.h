#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

/**
 * A writer killed at a chosen system call, as a user's kill or a crash meets it: the running test program is run
 * again with one test case only, under strace, which kills it at the N-th call of the named system calls. The case
 * does its work only in that run (it finds its task in QUORDA_KILLED_CHILD) and skips in an ordinary one; the
 * calling test then looks at what the killed writer left behind.
 */
inline constexpr const char* kKilledChildVariable = "QUORDA_KILLED_CHILD";

/// The task of the program run again (the variable's value); empty in an ordinary run.
inline std::string KilledChildTask()
{
    const char* task = std::getenv(kKilledChildVariable);
    return task ? task : "";
}

struct KilledRun
{
    bool ran = false;    ///< strace could be started
    bool killed = false; ///< the program died by the kill (the call came); false when it ended first
    int exitCode = -1;   ///< when it ended by itself
};

/// Runs `testName` ("Suite.Case") of this program again with `task`, killed at the `when`-th call of any of
/// `calls` (strace's list, e.g. "rename,renameat,renameat2"). Not run when strace is missing or cannot trace.
inline KilledRun RunKilledAt(const std::string& testName, const std::string& task, const std::string& calls, int when)
{
    KilledRun result;
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return result;
    std::vector<std::string> args = {"strace",
                                     "-f",
                                     "-qq",
                                     "-o",
                                     "/dev/null",
                                     "-e",
                                     "trace=" + calls,
                                     "-e",
                                     "inject=" + calls + ":signal=KILL:when=" + std::to_string(when),
                                     std::string(self, static_cast<std::size_t>(length)),
                                     "--gtest_filter=" + testName};
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string text = *variable;
        if (!text.starts_with(std::string(kKilledChildVariable) + "=") && !text.starts_with("ASAN_OPTIONS="))
            variables.push_back(text);
    }
    variables.push_back(std::string(kKilledChildVariable) + "=" + task);
    // The leak check at exit stops the program's threads by tracing them, which a traced program cannot.
    variables.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "strace", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
    {
    }
    // strace ends as its program did: killed by the same signal, or with its exit code. It answers 1 by itself
    // when it cannot trace at all (no ptrace in a container); a test case that fails answers 1 too, so the case
    // is told apart by running it without a kill first (see RunUntilEnd).
    result.ran = true;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/**
 * How many calls of `calls` the program run again with `task` makes before its first one on a file whose path
 * holds `marker` (strace logs the calls and the openings): the kills of a test then start where the write of
 * interest starts, not among the program's own start. -1 when strace cannot run or no such call came.
 */
inline int CallsBeforeFile(const std::string& testName, const std::string& task, const std::string& calls,
                           const std::string& marker)
{
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    char logName[] = "/tmp/quorda-strace-XXXXXX";
    const int logFd = ::mkstemp(logName);
    if (logFd < 0)
        return -1;
    ::close(logFd);
    const std::string command = "QUORDA_KILLED_CHILD='" + task + "' ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " +
                                logName + " -e trace=openat," + calls + " '" +
                                std::string(self, static_cast<std::size_t>(length)) + "' --gtest_filter=" + testName +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(logName);
    std::string line;
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= calls.size())
    {
        const std::size_t comma = std::min(calls.find(',', start), calls.size());
        names.push_back(calls.substr(start, comma - start));
        start = comma + 1;
    }
    int counted = 0;
    int result = -1;
    std::vector<std::string> markedFds;
    while (result < 0 && status == 0 && std::getline(log, line))
    {
        // "<pid> call(args) = result"
        const std::size_t space = line.find(' ');
        const bool withProcess = !line.empty() && line[0] >= '0' && line[0] <= '9' && space != std::string::npos;
        const std::string call =
            withProcess ? line.substr(std::min(line.find_first_not_of(' ', space), line.size())) : line;
        if (call.starts_with("openat(") && call.find(marker) != std::string::npos)
        {
            const std::size_t equals = call.rfind("= ");
            if (equals != std::string::npos && call[equals + 2] != '-')
                markedFds.push_back(call.substr(equals + 2, call.find_first_not_of("0123456789", equals + 2) -
                                                                (equals + 2)));
            continue;
        }
        for (const std::string& name : names)
            if (call.starts_with(name + "("))
            {
                const std::string fd = call.substr(name.size() + 1, call.find(',') - name.size() - 1);
                if (std::find(markedFds.begin(), markedFds.end(), fd) != markedFds.end())
                    result = counted;
                ++counted;
                break;
            }
    }
    log.close();
    ::unlink(logName);
    return result;
}

/// Whether strace can run this program here: the case run once under it with a kill that never comes.
inline bool CanKillAtCalls(const std::string& testName, const std::string& task)
{
    const KilledRun run = RunKilledAt(testName, task, "rename", 65535);
    return run.ran && !run.killed && run.exitCode == 0;
}

} // namespace testsupport
