#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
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

/// Whether strace can run this program here: the case run once under it with a kill that never comes.
inline bool CanKillAtCalls(const std::string& testName, const std::string& task)
{
    const KilledRun run = RunKilledAt(testName, task, "rename", 65535);
    return run.ran && !run.killed && run.exitCode == 0;
}

} // namespace testsupport
