/*
 * Runs command-line tools through a shell pipe, gathering normal and error output into one string
 * and passing back the exit code on request.
 */
#include "TestFolder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace dbtest {

std::string RunTool(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        output += buffer.data();
    const int result = ::pclose(pipe);
    // A process ended by a signal has no exit code, so it is reported as -1.
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

bool HasTool(const std::string& name)
{
    int status = 0;
    RunTool("command -v " + name, &status);
    return status == 0;
}

} // namespace dbtest
