/*
 * Holds two process-wide settings of the symbol code; the fallback folder is worked out once, at
 * the first read, and serves whenever the set path is empty.
 */
#include "outside/symbol/SymbolSettings.h"

#include <filesystem>
#include <system_error>

namespace {

std::string InstalledLibraries()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the relative name is left, which depends on the working
    // directory.
    return error ? std::string("symbol") : (program.parent_path() / "symbol").string();
}

std::string g_pathOfLibraries;
bool g_strictRects = false;

} // namespace

const std::string& symbol::PathOfLibraries()
{
    static const std::string installed = InstalledLibraries();
    return g_pathOfLibraries.empty() ? installed : g_pathOfLibraries;
}

void symbol::SetPathOfLibraries(const std::string& path)
{
    g_pathOfLibraries = path;
}

bool symbol::StrictRects()
{
    return g_strictRects;
}

void symbol::SetStrictRects(bool strict)
{
    g_strictRects = strict;
}
