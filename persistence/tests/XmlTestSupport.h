#pragma once

#include "testsupport/TempFolder.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace xmlprobes {

using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

/** What an outside command printed and how it ended. */
struct CommandResult
{
    int status = -1;
    std::string output; ///< standard output and standard error together
};

/// Runs a command line of fixed words and quoted temporary paths (tests only: never text from files).
inline CommandResult Run(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// `xmllint --noout` on the file: well-formed XML in its declared encoding. Without xmllint (libxml2-utils, in
/// scripts/install-deps.sh) the status is the shell's "not found", so the check fails rather than passes.
inline CommandResult XmllintWellFormed(const std::string& path)
{
    return Run("xmllint --noout '" + path + "'");
}

/// `xmllint --noout --dtdvalid` on the file against the DTD.
inline CommandResult XmllintValid(const std::string& path, const std::string& dtd)
{
    return Run("xmllint --noout --dtdvalid '" + dtd + "' '" + path + "'");
}

} // namespace xmlprobes
