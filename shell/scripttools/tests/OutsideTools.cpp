/*
 * Runs a shell command with its input redirected from a temporary file and gathers its standard
 * output until the pipe closes.
 */
#include "OutsideTools.h"

#include "testsupport/TempFolder.h"

#include <cstdio>

namespace scripttools_test {

std::string RunTool(const std::string& command, const std::string& input)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "input";
    testsupport::WriteBytes(path, input);
    // The parentheses feed the file to the start of a pipeline such as `md5sum | cut -c1-32`;
    // without them the redirection would go to the last command.
    FILE* pipe = ::popen(("(" + command + ") < '" + path + "'").c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    ::pclose(pipe);
    return output;
}

} // namespace scripttools_test
