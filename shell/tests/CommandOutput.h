#pragma once

#include <cstdio>
#include <string>

namespace shell_tests {

/// What a shell command writes to its standard output: the outside tools that check the files the shell writes.
inline std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace shell_tests
