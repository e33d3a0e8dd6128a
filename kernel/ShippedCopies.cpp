/*
 * Maps paths below the program's root into the data folder and makes user-writable copies there. A
 * folder is copied into a staging folder beside its target, marked with the source's signature,
 * flushed and then renamed, so the target's name appears only with complete contents. Comparing
 * CopyMarkOf for a copy with FolderSignature of its source tells whether the source has changed
 * since. Staging and scratch names carry the process number, by which a later call finds and
 * removes those of ended processes. The copying functions take no lock themselves; a caller that
 * must keep others out holds a CopyLock around them.
 */
#include "kernel/ShippedCopies.h"

#include "kernel/PathHelpers.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kernel {

namespace fs = std::filesystem;

namespace {

/// `relative` leads into its base: not empty, no step up, not absolute.
bool LeadsInside(const fs::path& relative)
{
    // The first component decides: a path outside its base starts with "..", the base itself is
    // ".", and paths that cannot be related give an empty result.
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != "." && !relative.is_absolute();
}

std::error_code LastError()
{
    // Call it directly after the failing call, before a close or unlink can overwrite errno.
    return {errno, std::generic_category()};
}

/// Flushes a file or folder to disk, so that a rename after it never makes a name for bytes a power cut loses.
std::error_code Flush(const fs::path& path, bool folder)
{
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL; // a folder on some file systems cannot be flushed
    std::error_code error = flushed ? std::error_code() : LastError();
    ::close(fd);
    return error;
}

/// ".<name>.~<pid>-0": the mark of a process's own staging or scratch folder.
std::string OwnName(std::string_view name, pid_t process)
{
    // RemoveStaleOwnFolders takes this form apart again, so the prefix, the number and the "-0"
    // ending must change in both places together.
    return "." + std::string(name) + ".~" + std::to_string(process) + "-0";
}

/// Removes the folders ".<name>.~<pid>-0" below `parent` whose process is gone.
void RemoveStaleOwnFolders(const fs::path& parent, std::string_view name)
{
    const std::string prefix = "." + std::string(name) + ".~";
    std::error_code error;
    // Stale folders are gathered first and removed after the walk, because it is unspecified
    // whether an iterator notices changes made to the folder meanwhile.
    std::vector<fs::path> stale;
    for (fs::directory_iterator entry(parent, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        const std::string file = entry->path().filename().string();
        if (!file.starts_with(prefix) || !file.ends_with("-0"))
            continue;
        // For the name "lesy", ".lesy.~4711-0" leaves "4711": the prefix has 7 characters and the
        // ending 2.
        const std::string number = file.substr(prefix.size(), file.size() - prefix.size() - 2);
        // At most nine digits are taken, so the number fits both stol and a 32-bit process number.
        if (number.empty() || number.size() > 9 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const pid_t process = static_cast<pid_t>(std::stol(number));
        // Signal 0 sends nothing and only tests for the process. Only ESRCH means it is gone; a
        // live process of another user fails with EPERM, and its folder must stay.
        if (process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH)
            stale.push_back(entry->path());
    }
    for (const fs::path& folder : stale)
        fs::remove_all(folder, error);
}

bool IsLockFile(const fs::path& file)
{
    return platform::SameAsciiText(file.extension().string(), ".lck");
}

} // namespace

fs::path PathInsideRoot(const std::string& path)
{
    std::error_code error;
    // Both paths are resolved through symbolic links before they are compared, so a link inside
    // the root that leads elsewhere counts as outside. The weak form also accepts a path whose
    // last parts do not exist yet.
    const fs::path root = fs::weakly_canonical(RootDirectory.empty() ? ExecPath() : RootDirectory, error);
    if (error)
        return {};
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return {};
    // With the root /opt/app, /opt/app/vzory/a.txt gives vzory/a.txt, while /opt/jine gives
    // ../jine and is turned away, as is the root itself.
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
    // The argument must be relative, as PathInsideRoot returns it: joining an absolute path would
    // discard the data folder.
    return fs::path(DataDirStr()) / relative;
}

std::error_code CopyAsUsersFile(const fs::path& from, const fs::path& to)
{
    // Copied by hand rather than by the library, which reports a full disk as an input/output error: the user is
    // told the system's own reason.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return LastError();
    struct stat status = {};
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode))
    {
        std::error_code error = errno != 0 ? LastError() : std::make_error_code(std::errc::invalid_argument);
        ::close(in);
        return error;
    }
    // The source's permissions are kept, with reading and writing added for the owner, so a
    // read-only 0444 file becomes 0644.
    const mode_t mode = (status.st_mode & 0777) | S_IRUSR | S_IWUSR;
    // O_EXCL makes an existing target an error instead of overwriting it. It also means that the
    // unlink at the end can only remove a file created here.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0)
    {
        std::error_code error = LastError();
        ::close(in);
        return error;
    }
    std::error_code error;
    std::vector<char> buffer(64 * 1024);
    for (;;)
    {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
        {
            error = LastError();
            break;
        }
        if (read == 0)
            break;
        // A write may take fewer bytes than asked, so the loop goes on from where the last one
        // stopped.
        for (ssize_t written = 0; written < read;)
        {
            const ssize_t step = ::write(out, buffer.data() + written, static_cast<std::size_t>(read - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
            {
                error = LastError();
                // This leaves only the inner loop; the test of `error` after it ends the copying.
                break;
            }
            written += step;
        }
        if (error)
            break;
    }
    ::close(in);
    if (::fchmod(out, mode) != 0 && !error)
        error = LastError(); // the umask may have taken the owner's right to write
    // Some file systems report a failed write only on closing, so the result counts, but an
    // earlier error is kept as the reason.
    if (::close(out) != 0 && !error)
        error = LastError();
    if (error)
        ::unlink(to.c_str());
    return error;
}

namespace {

/// The copy lock this thread holds, with how many CopyLock objects share it: a flock belongs to one opening of the
/// file, so a second lock taken while the first lives (a copy made while a unit's opening holds the lock for its
/// upgrade) would wait for its own thread for ever.
struct HeldCopyLock
{
    int fd = -1;
    // The lock is held while this is above 0; the descriptor is closed when it returns to 0.
    int holders = 0;
};

// Each thread has its own record, so a second thread opens the file anew and waits at the flock
// like another process.
HeldCopyLock& ThisThreadsCopyLock()
{
    thread_local HeldCopyLock held;
    return held;
}

} // namespace

CopyLock::CopyLock()
{
    HeldCopyLock& held = ThisThreadsCopyLock();
    if (held.holders > 0)
    {
        ++held.holders;
        m_fd = held.fd;
        return;
    }
    const fs::path folder = DataDirStr();
    fs::create_directories(folder, m_error);
    if (m_error)
        return;
    // The lock file is left in place after release. If it were deleted, one process could hold the
    // old file while another locked a new one of the same name.
    m_fd = ::open((folder / ".kopie.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
    {
        m_error = LastError();
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0)
    {
        if (errno == EINTR)
            continue;
        m_error = LastError();
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // The record is made only once the lock is held, so a failed attempt leaves no holder behind.
    held = {m_fd, 1};
}

CopyLock::~CopyLock()
{
    if (m_fd < 0)
        return;
    // The count is per thread, so a CopyLock must be destroyed on the thread that created it.
    HeldCopyLock& held = ThisThreadsCopyLock();
    if (--held.holders > 0)
        return;
    held = {};
    ::close(m_fd); // closing the last descriptor ends the flock
}

std::string FolderSignature(const fs::path& folder)
{
    std::vector<std::string> lines;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
    {
        std::error_code kind;
        const fs::path& file = entry->path();
        // CopyFolderWhole leaves out the same files; the two filters must agree, or the mark would
        // describe files the copy does not hold.
        if (!entry->is_regular_file(kind) || IsLockFile(file) || file.filename() == kCopyMark)
            continue;
        const auto size = fs::file_size(file, kind);
        const auto changed = fs::last_write_time(file, kind).time_since_epoch();
        lines.push_back(file.filename().string() + "\t" + std::to_string(size) + "\t" +
                        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(changed).count()));
    }
    // A folder is listed in no particular order, so without sorting an unchanged folder could give
    // different signatures.
    std::sort(lines.begin(), lines.end());
    std::string signature;
    for (const std::string& line : lines)
        signature += line + "\n";
    return signature;
}

// No value means that the mark cannot be opened; an empty text is a mark written for a source
// without files to list.
std::optional<std::string> CopyMarkOf(const fs::path& copy)
{
    std::ifstream in(copy / kCopyMark, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::error_code CopyFolderWhole(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    // An existing target is never merged into or replaced; it has to be moved away first, for
    // instance by SetCopyAside.
    if (fs::exists(to, error))
        return std::make_error_code(std::errc::file_exists);
    if (!fs::is_directory(from, error))
        return error ? error : std::make_error_code(std::errc::not_a_directory);
    const fs::path parent = to.parent_path();
    fs::create_directories(parent, error);
    if (error)
        return error;
    const std::string name = to.filename().string();
    RemoveStaleOwnFolders(parent, name);
    // Staging lies in the target's own parent so that the final rename stays within one file
    // system, where it is a single step.
    const fs::path staging = parent / OwnName(name, ::getpid());
    // The clean-up above skips this process's own number, so a remnant of an earlier attempt under
    // it is removed here.
    fs::remove_all(staging, error);
    // The clean-up uses its own error variable, so the caller gets the reason of the failure and
    // not the outcome of the removal.
    const auto fail = [&](std::error_code reason) {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return reason;
    };
    if (!fs::create_directory(staging, error) || error)
        return fail(error ? error : std::make_error_code(std::errc::file_exists));
    for (fs::directory_iterator entry(from, error); !error && entry != fs::directory_iterator(); entry.increment(error))
    {
        std::error_code kind;
        const fs::path& file = entry->path();
        if (!entry->is_regular_file(kind) || IsLockFile(file) || file.filename() == kCopyMark)
            continue;
        if (std::error_code copied = CopyAsUsersFile(file, staging / file.filename()))
            return fail(copied);
        if (std::error_code flushed = Flush(staging / file.filename(), false))
            return fail(flushed);
    }
    if (error)
        return fail(error);
    {
        // The signature is that of the source, because the copied files get new write times. A
        // later comparison must therefore use the source folder, not the copy.
        const std::string signature = FolderSignature(from);
        std::ofstream mark(staging / kCopyMark, std::ios::binary | std::ios::trunc);
        mark << signature;
        mark.flush();
        if (!mark)
            return fail(std::make_error_code(std::errc::no_space_on_device));
    }
    if (std::error_code flushed = Flush(staging / kCopyMark, false))
        return fail(flushed);
    // The files were flushed one by one; this flush secures their names in the folder and has to
    // come before the rename.
    if (std::error_code flushed = Flush(staging, true))
        return fail(flushed);
    fs::rename(staging, to, error);
    if (error)
        return fail(error);
    // The result is ignored because the copy is already in place under its final name.
    Flush(parent, true);
    return {};
}

fs::path SetCopyAside(const fs::path& copy, std::error_code& error)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = copy.filename().string() + ".uschovano-" + stamp;
    // A second call within the same second finds the name taken and tries "-2", then on to "-99";
    // after that it gives up with file_exists.
    for (int attempt = 1; attempt < 100; ++attempt)
    {
        const fs::path aside = copy.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        if (fs::exists(aside, error))
            continue;
        fs::rename(copy, aside, error);
        return error ? fs::path() : aside;
    }
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

fs::path OwnScratchFolder(const fs::path& parent, std::string_view name, std::error_code& error)
{
    fs::create_directories(parent, error);
    if (error)
        return {};
    RemoveStaleOwnFolders(parent, name);
    const fs::path folder = parent / OwnName(name, ::getpid());
    // A folder this process already has under that name is returned with its contents.
    // CopyFolderWhole uses the same naming and empties such a folder, so the two must not share a
    // parent and name.
    fs::create_directories(folder, error);
    return error ? fs::path() : folder;
}

std::error_code ProbeWritable(const fs::path& folder)
{
    // The process number in the name keeps two processes probing the same folder from removing
    // each other's file.
    const fs::path probe = folder / OwnName("zapis", ::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return LastError();
    // A full disk still lets an empty file be made: one byte written shows it.
    const bool written = ::write(fd, "x", 1) == 1;
    std::error_code error = written ? std::error_code() : LastError();
    ::close(fd);
    ::unlink(probe.c_str());
    return error;
}

} // namespace kernel
