/*
 * Records each requested program, in order, and replies with the preset error and exit status
 * without launching anything.
 */
#include "testsupport/RecordingProcesses.h"

namespace testsupport {

std::error_code RecordingProcesses::Start(const std::vector<std::string>& arguments)
{
    m_started.push_back({arguments, false});
    return m_answer;
}

std::error_code RecordingProcesses::Run(const std::vector<std::string>& arguments, int& exitStatus)
{
    m_started.push_back({arguments, true});
    // On an error the caller's exitStatus stays as it was, since no program ran to give one.
    if (!m_answer)
        exitStatus = m_exitStatus;
    return m_answer;
}

std::vector<std::vector<std::string>> RecordingProcesses::Vectors() const
{
    std::vector<std::vector<std::string>> vectors;
    for (const Started& started : m_started)
        vectors.push_back(started.arguments);
    return vectors;
}

ScopedRecordingProcesses::ScopedRecordingProcesses()
{
    // The platform owns the service; the raw pointer only gives the test access.
    auto processes = std::make_unique<RecordingProcesses>();
    m_processes = processes.get();
    m_previous = platform::InstallProcessService(std::move(processes));
}

ScopedRecordingProcesses::~ScopedRecordingProcesses()
{
    platform::InstallProcessService(std::move(m_previous));
}

} // namespace testsupport
