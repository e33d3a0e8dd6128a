#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

/**
 * Starting other programs. A program is started from an argument vector (the program first, then its arguments),
 * never through a shell, so quotes, blanks and ";" in an argument reach the program as text. A program name
 * without "/" is searched on PATH. Started programs run in their own session and outlive the program; one that is
 * not awaited is collected when it ends, so none lingers as a zombie.
 */
class ProcessService
{
public:
    virtual ~ProcessService() = default;

    /// Starts the program and does not wait; an error when it cannot be started (or the vector is empty).
    virtual std::error_code Start(const std::vector<std::string>& arguments) = 0;
    /// Starts the program and waits for its end; `exitStatus` is its exit code, or 128 + the signal that ended it.
    virtual std::error_code Run(const std::vector<std::string>& arguments, int& exitStatus) = 0;

    /**
     * Opens a document or an address ("https://…", "mailto:…") with the desktop's handler (xdg-open) and does not
     * wait. A document is passed by its absolute path, so no name reads as an option of the handler.
     */
    std::error_code OpenDocument(const std::string& documentOrAddress);
};

/** The operating system's processes (posix_spawn). */
class SystemProcessService : public ProcessService
{
public:
    std::error_code Start(const std::vector<std::string>& arguments) override;
    std::error_code Run(const std::vector<std::string>& arguments, int& exitStatus) override;
};

/// The process service in use: the system's until another is installed.
ProcessService& Processes();
/// Installs a process service and returns the previous one (so a test can put it back); null restores the
/// system's.
std::unique_ptr<ProcessService> InstallProcessService(std::unique_ptr<ProcessService> service);

/// Whether a text names an address rather than a file: a scheme of two or more letters before ":" ("https:",
/// "mailto:"); "C:\x" is a drive.
bool IsAddress(const std::string& text);

} // namespace platform
