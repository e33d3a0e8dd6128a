#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>

namespace xmlprobes {

/** A fresh folder for one test, removed with everything in it afterwards. */
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorda-xml-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
