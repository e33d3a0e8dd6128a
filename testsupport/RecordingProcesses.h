#pragma once

#include "platform/Processes.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

/**
 * A process service that starts nothing and keeps the argument vector of every program it was asked to start,
 * with whether the caller waited. Each start answers `SetAnswer`'s error (none by default); a run's exit status is
 * `SetExitStatus`'s (0 by default).
 */
class RecordingProcesses : public platform::ProcessService
{
public:
    struct Started
    {
        std::vector<std::string> arguments;
        bool awaited = false;
    };

    std::error_code Start(const std::vector<std::string>& arguments) override;
    std::error_code Run(const std::vector<std::string>& arguments, int& exitStatus) override;

    void SetAnswer(std::error_code answer) { m_answer = answer; }
    void SetExitStatus(int status) { m_exitStatus = status; }

    const std::vector<Started>& GetStarted() const { return m_started; }
    /// The argument vectors only, in the order of the starts.
    std::vector<std::vector<std::string>> Vectors() const;

private:
    std::vector<Started> m_started;
    std::error_code m_answer;
    int m_exitStatus = 0;
};

/** Installs a RecordingProcesses for one scope and puts the previous service back. */
class ScopedRecordingProcesses
{
public:
    ScopedRecordingProcesses();
    ~ScopedRecordingProcesses();
    ScopedRecordingProcesses(const ScopedRecordingProcesses&) = delete;
    ScopedRecordingProcesses& operator=(const ScopedRecordingProcesses&) = delete;

    RecordingProcesses& operator*() { return *m_processes; }
    RecordingProcesses* operator->() { return m_processes; }

private:
    RecordingProcesses* m_processes;
    std::unique_ptr<platform::ProcessService> m_previous;
};

} // namespace testsupport
