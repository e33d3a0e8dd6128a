#include "kernel/ShippedCopies.h"

#include "kernel/PathHelpers.h"
#include "platform/Text.h"

#include <system_error>

namespace kernel {

namespace fs = std::filesystem;

namespace {

/// `relative` leads into its base: not empty, no step up, not absolute.
bool LeadsInside(const fs::path& relative)
{
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != "." && !relative.is_absolute();
}

} // namespace

fs::path PathInsideRoot(const std::string& path)
{
    std::error_code error;
    const fs::path root = fs::weakly_canonical(RootDirectory.empty() ? ExecPath() : RootDirectory, error);
    if (error)
        return {};
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return {};
    const fs::path relative = resolved.lexically_relative(root);
    if (!LeadsInside(relative))
        return {};
    // A data folder kept inside the root holds copies already: they are the user's own.
    const fs::path data = fs::weakly_canonical(DataDirStr(), error);
    if (!error && LeadsInside(resolved.lexically_relative(data)))
        return {};
    return relative;
}

fs::path UserCopyPath(const fs::path& relative)
{
    return fs::path(DataDirStr()) / relative;
}

std::error_code CopyAsUsersFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::copy_file(from, to, error) || error)
        return error ? error : std::make_error_code(std::errc::file_exists);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    return error;
}

bool CopyFolderFiles(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (fs::exists(to, error) || !fs::is_directory(from, error))
        return false;
    fs::path partial = to;
    partial += ".kopie";
    fs::remove_all(partial, error);
    bool copied = fs::create_directories(partial, error) && !error;
    fs::directory_iterator entry(from, error);
    copied = copied && !error;
    for (; copied && entry != fs::directory_iterator(); entry.increment(error))
    {
        std::error_code kind;
        const fs::path& file = entry->path();
        if (!entry->is_regular_file(kind) || platform::SameAsciiText(file.extension().string(), ".lck"))
            continue;
        copied = !CopyAsUsersFile(file, partial / file.filename());
    }
    copied = copied && !error;
    if (copied)
    {
        fs::rename(partial, to, error);
        copied = !error;
    }
    if (!copied)
        fs::remove_all(partial, error);
    return copied;
}

} // namespace kernel
