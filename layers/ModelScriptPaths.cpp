#include "layers/ModelScriptPaths.h"

#include "kernel/PathHelpers.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace lumaro {

namespace {

namespace fs = std::filesystem;

/// Folders of the running system: what lies there describes the machine, not data.
constexpr std::array<std::string_view, 3> kSystemFolders = {"/proc", "/sys", "/dev"};

/// The path made absolute, "." and ".." resolved by name; empty when it cannot be.
fs::path Normal(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? fs::path() : absolute.lexically_normal();
}

/// Whether `path` is `folder` or lies below it (both normal and absolute).
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    if (folder.empty() || path.empty())
        return false;
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

std::string RefusedSearch(const std::string& base, const std::string& dataFolder, bool explicitFolder)
{
    // The system would read such a path only up to the zero and search somewhere else than it names.
    if (base.find('\0') != std::string::npos)
        return "cesta obsahuje neplatný znak (nulový bajt)";
    const fs::path normal = Normal(base);
    std::error_code error;
    fs::path real = fs::weakly_canonical(normal, error);
    if (error)
        real = normal;
    if (normal == normal.root_path() || real == real.root_path())
        return "hledání od kořene souborového systému (" + base + ") není dovoleno";
    for (std::string_view system : kSystemFolders)
    {
        if (IsWithin(real, fs::path(system)))
            return "hledání v systémové složce " + real.string() + " není dovoleno";
    }
    if (explicitFolder)
        return {};
    // A relative folder that climbs out of the data folder with "..": only as far as the program's root folder.
    if (IsWithin(normal, Normal(dataFolder)) ||
        (!kernel::RootDirectory.empty() && IsWithin(normal, Normal(kernel::RootDirectory))))
        return {};
    return "hledání mimo složku dat projektu a složky programu (" + normal.string() +
           ") není dovoleno; složku jinde je třeba zapsat celou cestou";
}

} // namespace lumaro
