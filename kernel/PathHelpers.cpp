/*
 * Turns stored paths into absolute Linux paths and finds the program's own folders. The base is
 * the caller's, else `RootDirectory`, else the folder of the executable. Joining happens on the
 * stored spelling, and the platform translation comes last.
 */
#include "kernel/PathHelpers.h"

#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace kernel {

std::string RootDirectory;
std::string USR = "USR";

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable link the answer is "./", which makes paths depend on the working
    // directory.
    if (error || program.parent_path().empty())
        return "./";
    std::string folder = program.parent_path().string();
    // A program directly in "/" already has its separator.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HomeFolder()
{
    // An empty HOME counts as unset; the user database is asked next, and "." is the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return ".";
}

std::string Resolve(std::string_view base, std::string_view path)
{
    std::string joined(base);
    AddBackSlash(joined);
    if (path.empty())
        return platform::ToLinuxPath(joined);
    if (!IsRelativePath(path))
        return platform::ToLinuxPath(path);
    // "\data\x.mev" hangs from the base as "data\x.mev" does.
    while (!path.empty() && IsSeparator(path.front()))
        path.remove_prefix(1);
    // With base "/srv/root" the path "\data\x.mev" is joined as "/srv/root/data\x.mev" before the
    // translation.
    joined += path;
    return platform::ToLinuxPath(joined);
}

} // namespace

std::string ExecPath()
{
    // Worked out on the first call and kept for the rest of the run.
    static const std::string folder = ProgramFolder();
    return folder;
}

std::string WinDirStr()
{
    // The XDG rule: a relative XDG_CONFIG_HOME is ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::string(config) + "/quorda";
    return HomeFolder() + "/.config/quorda";
}

std::string DataDirStr()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return std::string(data) + "/quorda";
    return HomeFolder() + "/.local/share/quorda";
}

bool IsRelativePath(std::string_view path)
{
    if (path.find(':') != std::string_view::npos)
        return false;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return false;
    return path.empty() || path[0] != '/';
}

std::string GetAbsolutePath(std::string_view path)
{
    return Resolve(RootDirectory.empty() ? ExecPath() : RootDirectory, path);
}

std::string GetAbsolutePath(std::string_view base, std::string_view path)
{
    // `AddBackSlash` leaves an empty base empty, so without this branch a relative path would stay
    // relative.
    if (base.empty())
        return GetAbsolutePath(path);
    return Resolve(base, path);
}

std::string CheckBackSlash(std::string& text)
{
    if (text.empty())
        return "/";
    if (!IsSeparator(text.back()))
        text += '/';
    return text;
}

std::string AddBackSlash(std::string& text)
{
    return CheckBackSlash(text);
}

std::string RemoveBackSlash(std::string& text)
{
    // One separator goes per call: "a//" becomes "a/".
    if (!text.empty() && IsSeparator(text.back()) && text != "/")
        text.pop_back();
    return text;
}

} // namespace kernel
