/*
 * Decides by resolved path whether a library lies in a permitted folder, then loads it and calls
 * its entry point. Failures come back as text for the user, and an empty string means success.
 */
#include "shell/PlugInLibraries.h"

#include "kernel/PathHelpers.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace shell {

namespace {

using EntryPoint = void (*)();

/// The path with its links followed; empty when it does not exist.
std::filesystem::path Resolved(const std::string& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    return error ? std::filesystem::path() : resolved;
}

// Compares whole path steps, not characters, so "/p/plugins2/x.so" is not inside "/p/plugins".
// Files in subfolders count as inside; the folder itself does not, as no step remains after it.
bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    auto fileStep = file.begin();
    for (auto folderStep = folder.begin(); folderStep != folder.end(); ++folderStep, ++fileStep)
    {
        if (folderStep->empty())
            continue; // the empty last step of a folder written with a trailing "/"
        if (fileStep == file.end() || *fileStep != *folderStep)
            return false;
    }
    return fileStep != file.end();
}

} // namespace

std::vector<std::string> PlugInFolders()
{
    // The first name is joined without a slash, so ExecPath has to end in one.
    return {kernel::ExecPath() + "plugins", kernel::DataDirStr() + "/plugins"};
}

bool IsInsideFolders(const std::string& file, const std::vector<std::string>& folders)
{
    const std::filesystem::path resolvedFile = Resolved(file);
    if (resolvedFile.empty())
        return false;
    for (const std::string& folder : folders)
    {
        const std::filesystem::path resolvedFolder = Resolved(folder);
        // A folder that does not exist must be passed over: its empty path has no steps to
        // compare, and IsInside would accept every file.
        if (!resolvedFolder.empty() && IsInside(resolvedFile, resolvedFolder))
            return true;
    }
    return false;
}

std::string LoadPlugInLibrary(const std::string& file, const std::vector<std::string>& folders)
{
    if (!IsInsideFolders(file, folders))
        return "knihovna neleží ve složce zásuvných modulů programu";
    // The resolved path is what was checked, so a link changed meanwhile cannot redirect the load.
    const std::string resolved = Resolved(file).string();
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the plug-in's symbols from serving libraries loaded after it.
    void* library = dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        // dlerror may answer null, which a std::string cannot be built from.
        const char* reason = dlerror();
        return reason ? reason : "knihovnu nelze načíst";
    }
    auto entry = reinterpret_cast<EntryPoint>(dlsym(library, kPlugInEntryPoint));
    if (!entry)
    {
        dlclose(library);
        return std::string("knihovna nemá vstupní bod ") + kPlugInEntryPoint;
    }
    entry();
    return {};
}

} // namespace shell
