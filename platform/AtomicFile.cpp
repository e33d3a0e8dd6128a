#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

/// Where the bytes must end up: the file a symbolic link names, so the link stays a link.
std::string ResolveLink(const std::string& path)
{
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path; // a dangling link: replaced by the file, as writing through it would not work either
    std::string target = real;
    std::free(real);
    return target;
}

/// The mark between a temporary's target name and its process number.
constexpr std::string_view kTemporaryMark = ".~";

/// The target and the process of a temporary file's name (".<target>.~<pid>-<counter>"); false for other names.
bool ParseTemporaryName(std::string_view name, std::string_view& target, pid_t& process)
{
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2)
        return false;
    const std::string_view suffix = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = suffix.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == suffix.size())
        return false;
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view number = suffix.substr(0, dash);
    if (!digits(number) || !digits(suffix.substr(dash + 1)) || number.size() > 9)
        return false;
    target = name.substr(1, mark - 1);
    process = static_cast<pid_t>(std::stol(std::string(number)));
    return process > 0;
}

/// Whether no process of that number runs: a process of another user answers "not permitted", so it counts as
/// running.
bool ProcessGone(pid_t process)
{
    return process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

/// Flushes the file or folder at `path` to disk.
std::error_code SyncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    // A folder on some file systems cannot be flushed: its entries are then as durable as they get.
    const bool flushed = ::fsync(fd) == 0 || ((flags & O_DIRECTORY) != 0 && errno == EINVAL);
    const std::error_code error = flushed ? std::error_code() : LastError();
    ::close(fd);
    return error;
}

} // namespace

std::string TemporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    std::string name = targetPath.filename().string();
    name.insert(0, 1, '.'); // hidden, beside the target, so the rename stays on one file system
    name += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return (folder / name).string();
}

std::error_code CommitTemporary(const std::string& temporary, const std::string& target)
{
    std::error_code error = SyncPath(temporary, O_RDONLY);
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = LastError();
    if (error)
    {
        ::unlink(temporary.c_str());
        return error;
    }
    const fs::path targetPath(target);
    SyncPath(targetPath.has_parent_path() ? targetPath.parent_path().string() : std::string("."),
             O_RDONLY | O_DIRECTORY); // makes the rename itself durable; a failure here cannot undo it
    return {};
}

std::size_t RemoveStaleTemporaries(const std::string& folder, std::string_view fileName)
{
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing))
    {
        std::string_view target;
        pid_t process = 0;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        if (!ParseTemporaryName(entry->d_name, target, process) || (!fileName.empty() && target != fileName))
            continue;
        if (ProcessGone(process))
            stale.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
    std::size_t removed = 0;
    for (const std::string& name : stale)
    {
        struct stat status = {};
        const std::string path = (base / name).string();
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::size_t RemoveStaleTemporariesBelow(const std::string& folder)
{
    struct stat root = {};
    if (::stat(folder.c_str(), &root) != 0 || !S_ISDIR(root.st_mode))
        return 0;
    std::size_t removed = RemoveStaleTemporaries(folder);
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error))
    {
        struct stat status = {};
        const std::string path = walk->path().string();
        if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
            continue;
        if (status.st_dev != root.st_dev)
        {
            walk.disable_recursion_pending();
            continue;
        }
        removed += RemoveStaleTemporaries(path);
    }
    return removed;
}

AtomicFile::~AtomicFile()
{
    Discard();
}

std::error_code AtomicFile::Open(const std::string& path)
{
    Discard();
    if (path.empty())
        return {ENOENT, std::generic_category()};
    const std::string target = ResolveLink(path);
    struct stat status = {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return {EISDIR, std::generic_category()};
    if (exists && !S_ISREG(status.st_mode))
    {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return LastError();
        m_fd = fd;
        m_target = target;
        return {};
    }
    // A read-only file is not replaced, although the folder would allow the rename.
    if (exists && ((status.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0))
        return {EACCES, std::generic_category()};

    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    // What an earlier writer of this file that was killed left behind goes now; nothing else would ever remove it.
    RemoveStaleTemporaries(folder.string(), targetPath.filename().string());
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = TemporaryNameFor(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return LastError();
    }
    if (fd < 0)
        return {EEXIST, std::generic_category()};
    if (exists)
    {
        if (::fchmod(fd, status.st_mode & 07777) != 0)
        {
            const std::error_code error = LastError();
            ::close(fd);
            ::unlink(temporary.c_str());
            return error;
        }
        [[maybe_unused]] const int ignored = ::fchown(fd, status.st_uid, status.st_gid); // only root may give away
    }
    m_fd = fd;
    m_target = target;
    m_temporary = temporary;
    return {};
}

std::error_code AtomicFile::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return {EBADF, std::generic_category()};
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? LastError() : std::make_error_code(std::errc::io_error);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code AtomicFile::Commit()
{
    if (m_fd < 0)
        return {EBADF, std::generic_category()};
    if (m_temporary.empty())
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? std::error_code() : LastError();
    }
    if (::fsync(m_fd) != 0)
    {
        const std::error_code error = LastError();
        Discard();
        return error;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
    {
        const std::error_code error = LastError();
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return error;
    }
    m_temporary.clear();
    const fs::path folder = fs::path(m_target).has_parent_path() ? fs::path(m_target).parent_path() : fs::path(".");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd); // makes the rename itself durable; a failure here cannot undo it
        ::close(folderFd);
    }
    return {};
}

void AtomicFile::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace platform
