#include "shell/ProjectFiles.h"

#include "platform/AtomicFile.h"
#include "platform/ErrorKind.h"
#include "platform/Exception.h"
#include "platform/Paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void Rename(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        throw platform::Named<platform::Exception>(
            platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), from,
            "Nelze přejmenovat soubor " + from + " na " + to + ": " + error.message());
}

void Remove(const std::string& path)
{
    std::error_code error;
    fs::remove(path, error);
    if (error)
        throw platform::Named<platform::Exception>(
            platform::KindOfErrno(error.value(), platform::ErrorKind::WriteFailed), path,
            "Nelze smazat soubor " + path + ": " + error.message());
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return false;
    return true;
}

std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

std::string ExistingOrSame(const std::string& path)
{
    if (std::optional<std::string> found = platform::FindCaseInsensitive(path))
        return *found;
    return path;
}

FileStamp StampOf(const std::string& path)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {true, static_cast<std::uintmax_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool StandsThere(const std::string& path)
{
    return Exists(path);
}

std::optional<std::string> WhyNoRegularFile(const std::string& path)
{
    struct stat link = {};
    if (::lstat(path.c_str(), &link) != 0)
        return std::nullopt;
    struct stat target = {};
    if (::stat(path.c_str(), &target) != 0)
    {
        if (errno == ELOOP)
            return "je to symbolický odkaz, který vede v kruhu sám na sebe";
        if (errno == ENOENT)
            return "je to symbolický odkaz na soubor, který neexistuje";
        if (errno == EACCES)
            return "do složky, kam vede, nemá uživatel přístup";
        return "nelze zjistit, co to je (" + std::string(std::strerror(errno)) + ")";
    }
    if (S_ISREG(target.st_mode))
        return std::nullopt;
    if (S_ISFIFO(target.st_mode))
        return "je to pojmenovaná roura, ne soubor";
    if (S_ISDIR(target.st_mode))
        return "je to složka, ne soubor";
    return "není to obyčejný soubor";
}

namespace {

bool IsRegular(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

/// Whether the two names are one file (a hard link made by a turn that was cut off after it).
bool SameFile(const std::string& a, const std::string& b)
{
    const FileStamp first = StampOf(a);
    const FileStamp second = StampOf(b);
    return first.exists && second.exists && first.device == second.device && first.inode == second.inode;
}

} // namespace

DataFiles::DataFiles(const std::string& dataFile)
    : data(dataFile), fresh(ChangeFileExt(dataFile, ".MEN")), first(ChangeFileExt(dataFile, ".ME_")),
      second(ChangeFileExt(dataFile, ".ME2")), olderSecond(ChangeFileExt(dataFile, ".ME ")),
      swap(ChangeFileExt(dataFile, ".ME1"))
{
}

std::vector<std::string> DataFiles::Backups() const
{
    std::vector<std::string> found;
    for (const std::string* backup : {&first, &second, &olderSecond})
        if (Exists(*backup))
            found.push_back(*backup);
    return found;
}

void TurnDataBackups(const DataFiles& files)
{
    // No data file to keep: the backups stay as they are, as the data they hold may be the last there are.
    if (!IsRegular(files.data))
    {
        Rename(files.fresh, files.data);
        return;
    }
    // A turn cut off after D got its second name: the backups have turned already.
    if (SameFile(files.data, files.first))
    {
        Rename(files.fresh, files.data);
        return;
    }
    if (Exists(files.olderSecond) && !Exists(files.second))
        Rename(files.olderSecond, files.second);
    // A rename replaces its target at once, so the second backup is gone only when the first takes its place.
    if (Exists(files.first))
        Rename(files.first, files.second);
    if (Exists(files.data))
    {
        // A second name for D keeps D on disk until the new file replaces it; where links are not possible, D is
        // moved and the new file follows at once.
        std::error_code error;
        fs::create_hard_link(files.data, files.first, error);
        if (error)
            Rename(files.data, files.first);
    }
    Rename(files.fresh, files.data);
}

void SwapDataWithBackup(const DataFiles& files, const std::string& backup)
{
    if (Exists(files.swap))
        Remove(files.swap);
    Rename(files.data, files.swap);
    try
    {
        Rename(backup, files.data);
    }
    catch (...)
    {
        std::error_code ignored;
        fs::rename(files.swap, files.data, ignored);
        throw;
    }
    try
    {
        Rename(files.swap, backup);
    }
    catch (...)
    {
        std::error_code ignored;
        fs::rename(files.data, backup, ignored);
        fs::rename(files.swap, files.data, ignored);
        throw;
    }
}

void CopyWholeTo(const std::string& file, const std::string& backup)
{
    // The draft is named as every whole-file writer names its own, so a copy killed half way is removed at the next
    // start instead of lying beside the backup for good.
    const std::string draft = platform::TemporaryNameFor(backup);
    std::error_code error;
    fs::copy_file(file, draft, fs::copy_options::overwrite_existing, error);
    if (!error)
        error = platform::CommitTemporary(draft, backup);
    if (error)
    {
        const std::error_code reason = error;
        fs::remove(draft, error);
        throw platform::Named<platform::Exception>(
            platform::KindOfErrno(reason.value(), platform::ErrorKind::WriteFailed), backup,
            "Nelze zkopírovat soubor " + file + " do " + backup + ": " + reason.message());
    }
}

} // namespace shell
