/*
 * Starts programs through one replaceable service. Start and Run both build the child with Spawn
 * and differ only in who waits for it: a detached thread for Start, the caller for Run.
 * OpenDocument sorts its text with IsAddress and goes through the virtual Start, so an installed
 * replacement sees those requests too. The service in use sits in Slot, which Processes reads and
 * InstallProcessService swaps.
 */
#include "platform/Processes.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform {

namespace {

std::unique_ptr<ProcessService>& Slot()
{
    // Made on first use and handed out by reference, so that InstallProcessService can swap the
    // pointer itself.
    static std::unique_ptr<ProcessService> service = std::make_unique<SystemProcessService>();
    return service;
}

/// Starts the vector's program in its own session with a clean signal state; the child's id.
std::error_code Spawn(const std::vector<std::string>& arguments, pid_t& pid)
{
    if (arguments.empty() || arguments.front().empty())
        return std::make_error_code(std::errc::invalid_argument);
    // posix_spawnp wants writable, null-terminated strings; argv points into these copies, so they
    // must stay unchanged until the call returns.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (int rc = ::posix_spawnattr_init(&attributes); rc != 0)
        return {rc, std::generic_category()};
    // Its own session, so the program outlives us and our terminal's signals.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The spawn functions return their error number instead of setting errno, hence rc goes
    // straight into the error code.
    const int rc = ::posix_spawnp(&pid, argv.front(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return rc == 0 ? std::error_code() : std::error_code(rc, std::generic_category());
}

// Blocks until the child ends and reaps it; a child killed by signal 9 gives 128 + 9 = 137, and −1
// means waitpid itself failed.
int Wait(pid_t pid)
{
    int status = 0;
    // A signal handled in this thread may interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

std::error_code SystemProcessService::Start(const std::vector<std::string>& arguments)
{
    pid_t pid = 0;
    if (std::error_code error = Spawn(arguments, pid))
        return error;
    // Nobody waits for the program; collect it when it ends.
    std::thread([pid] { Wait(pid); }).detach();
    return {};
}

std::error_code SystemProcessService::Run(const std::vector<std::string>& arguments, int& exitStatus)
{
    pid_t pid = 0;
    if (std::error_code error = Spawn(arguments, pid))
        return error;
    exitStatus = Wait(pid);
    return {};
}

std::error_code ProcessService::OpenDocument(const std::string& documentOrAddress)
{
    if (documentOrAddress.empty())
        return std::make_error_code(std::errc::invalid_argument);
    if (IsAddress(documentOrAddress))
        return Start({"xdg-open", documentOrAddress});
    std::error_code error;
    // Resolved against the current folder, so "-x.txt" becomes something like "/home/-x.txt"; the
    // file need not exist for this.
    const std::filesystem::path absolute = std::filesystem::absolute(documentOrAddress, error);
    if (error)
        return error;
    return Start({"xdg-open", absolute.string()});
}

bool IsAddress(const std::string& text)
{
    const std::size_t colon = text.find(':');
    // In "C:\x" the colon is at index 1, below 2, so it is a drive; in "mailto:a" it is at 6.
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

ProcessService& Processes()
{
    return *Slot();
}

std::unique_ptr<ProcessService> InstallProcessService(std::unique_ptr<ProcessService> service)
{
    // Replaced before the swap, because Processes dereferences the slot without a check.
    if (!service)
        service = std::make_unique<SystemProcessService>();
    std::swap(service, Slot());
    return service;
}

} // namespace platform
