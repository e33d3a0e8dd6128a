#include "shell/ProjectLock.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "shell/ProjectFiles.h"
#include "shell/SystemNames.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace shell {

namespace {

constexpr const char* kSection = "LOCK";

std::string FirstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// The boot of this computer: a process start counts from it, so a start means nothing across boots.
std::string BootId()
{
    return FirstLine("/proc/sys/kernel/random/boot_id");
}

LockOwner ReadLock(const std::string& lockFile)
{
    platform::IniFile ini(lockFile);
    return {ini.ReadString(kSection, "ID", ""),      ini.ReadString(kSection, "User", "?"),
            ini.ReadString(kSection, "Computer", "?"), ini.ReadString(kSection, "Time", ""),
            ini.ReadString(kSection, "Host", ""),    ini.ReadString(kSection, "Process", ""),
            ini.ReadString(kSection, "Started", "")};
}

void WriteLock(const std::string& file, const std::string& user, const std::string& computer,
               const std::string& time)
{
    platform::IniFile ini(file);
    ini.SetWriteThrough(false);
    ini.WriteString(kSection, "ID", LockId(user, computer));
    ini.WriteString(kSection, "User", user);
    ini.WriteString(kSection, "Computer", computer);
    ini.WriteString(kSection, "Time", time);
    ini.WriteString(kSection, "Host", ComputerName());
    ini.WriteString(kSection, "Process", std::to_string(::getpid()));
    ini.WriteString(kSection, "Started", ProcessStart(::getpid()));
    ini.UpdateFile();
}

void RemoveQuietly(const std::string& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

/// Removes the drafts of this lock ("<lock>.<process>~") that programs killed while taking it left: a complete
/// draft whose process no longer runs on this computer, or a cut one whose process number runs here no more and
/// that has not changed for an hour (a draft another computer is writing right now keeps its name only a moment).
void RemoveDeadDrafts(const std::string& lockFile)
{
    namespace fs = std::filesystem;
    const fs::path lockPath(lockFile);
    const std::string prefix = lockPath.filename().string() + ".";
    std::error_code error;
    const fs::path folder = lockPath.has_parent_path() ? lockPath.parent_path() : fs::path(".");
    std::vector<std::string> dead;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name.back() != '~')
            continue;
        const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long process = std::stol(number);
        if (process == ::getpid() || !entry->is_regular_file(error))
            continue;
        const std::string draft = entry->path().string();
        const LockOwner owner = ReadLock(draft);
        if (!owner.host.empty() && !owner.process.empty())
        {
            if (owner.process == number && CheckLockOwner(owner, {}) == LockLife::Gone)
                dead.push_back(draft);
            continue;
        }
        struct stat info = {};
        const bool old = ::stat(draft.c_str(), &info) == 0 && ::time(nullptr) - info.st_mtime > 3600;
        if (old && ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH)
            dead.push_back(draft);
    }
    for (const std::string& draft : dead)
        RemoveQuietly(draft);
}

[[noreturn]] void CannotCreate(const std::string& lockFile, int error)
{
    throw platform::Exception("Nelze vytvořit soubor " + lockFile + ": " + std::strerror(error));
}

/// Where hard links cannot be made, the lock is made exclusively and written in place; a lock being written
/// reads with an empty ID meanwhile, which is never taken for one's own.
bool CreateInPlace(const std::string& lockFile, const std::string& user, const std::string& computer,
                   const std::string& time)
{
    const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        if (errno != EEXIST)
            CannotCreate(lockFile, errno);
        return false;
    }
    ::close(fd);
    try
    {
        WriteLock(lockFile, user, computer, time);
    }
    catch (...)
    {
        RemoveQuietly(lockFile);
        throw;
    }
    return true;
}

bool SameFile(int fd, const std::string& path)
{
    struct stat open = {};
    struct stat named = {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

std::string LockFileOf(const std::string& projectFile)
{
    return ChangeFileExt(projectFile, ".lck");
}

std::string LockId(const std::string& user, const std::string& computer)
{
    return user + "@" + computer;
}

std::string ProcessStart(long process)
{
    if (process <= 0)
        return {};
    // The 22nd field of the process's stat line is its start in clock ticks since the boot; the name in
    // parentheses (the 2nd) may hold blanks, so the fields are counted after its closing parenthesis.
    const std::string line = FirstLine("/proc/" + std::to_string(process) + "/stat");
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22)
        {
            const std::string boot = BootId();
            return boot.empty() ? std::string() : boot + ":" + field;
        }
    return {};
}

LockLife CheckLockOwner(const LockOwner& owner, const std::string& ownId)
{
    if (owner.host.empty() || owner.process.empty())
        return !owner.id.empty() && owner.id == ownId ? LockLife::Gone : LockLife::Unknown;
    if (owner.host != ComputerName() || ProcessStart(::getpid()).empty())
        return LockLife::Unknown;
    long process = 0;
    try
    {
        process = std::stol(owner.process);
    }
    catch (const std::exception&)
    {
        return LockLife::Gone;
    }
    const std::string started = ProcessStart(process);
    return !started.empty() && started == owner.started ? LockLife::Alive : LockLife::Gone;
}

bool IsThisProcess(const LockOwner& owner)
{
    return owner.host == ComputerName() && owner.process == std::to_string(::getpid()) &&
           !owner.started.empty() && owner.started == ProcessStart(::getpid());
}

std::optional<LockOwner> ReadProjectLock(const std::string& lockFile)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(lockFile, error))
        return std::nullopt;
    return ReadLock(lockFile);
}

std::string DescribeLockOwner(const LockOwner& owner)
{
    std::string text = "uživatel " + owner.user + " na počítači " + owner.computer;
    std::string details;
    if (!owner.process.empty())
        details = "program s číslem procesu " + owner.process;
    if (!owner.time.empty())
        details += (details.empty() ? "" : ", ") + std::string("otevřeno ") + owner.time;
    return details.empty() ? text : text + " (" + details + ")";
}

LockOutcome AcquireProjectLock(const std::string& lockFile, const std::string& user, const std::string& computer,
                               const std::string& time, LockOwner& found)
{
    const std::string ownId = LockId(user, computer);
    const std::string draft = lockFile + "." + std::to_string(::getpid()) + "~";
    RemoveDeadDrafts(lockFile);
    try
    {
        WriteLock(draft, user, computer, time);
    }
    catch (const std::exception&)
    {
        // A folder the user cannot write to: a lock there is still read and said.
        RemoveQuietly(draft);
        std::optional<LockOwner> there = ReadProjectLock(lockFile);
        if (!there)
            throw;
        found = *there;
        return IsThisProcess(found) ? LockOutcome::Created : LockOutcome::Held;
    }
    struct DraftGone
    {
        const std::string& file;
        ~DraftGone() { RemoveQuietly(file); }
    } draftGone{draft};
    // A lock replaced while it was looked at is looked at again; a few rounds settle any race.
    for (int round = 0; round < 8; ++round)
    {
        if (::link(draft.c_str(), lockFile.c_str()) == 0)
        {
            found = {};
            return LockOutcome::Created;
        }
        if (errno != EEXIST)
        {
            if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
                CannotCreate(lockFile, errno);
            if (CreateInPlace(lockFile, user, computer, time))
            {
                found = {};
                return LockOutcome::Created;
            }
        }
        const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            if (errno == ENOENT)
                continue; // its owner removed it meanwhile
            throw platform::Exception("Nelze číst soubor " + lockFile + ": " + std::strerror(errno));
        }
        // Programs replacing a lock left by a crash take turns on the old file, and the one that comes second
        // finds the lock's name on a new file and reads that one.
        struct Closer
        {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
        if (!SameFile(fd, lockFile))
            continue;
        found = ReadLock(lockFile);
        if (IsThisProcess(found))
            return LockOutcome::Created;
        if (CheckLockOwner(found, ownId) != LockLife::Gone)
            return LockOutcome::Held;
        std::error_code error;
        std::filesystem::rename(draft, lockFile, error);
        if (error)
            CannotCreate(lockFile, error.value());
        return LockOutcome::Recovered;
    }
    found = ReadLock(lockFile);
    return LockOutcome::Held;
}

bool ReleaseProjectLock(const std::string& lockFile)
{
    const std::optional<LockOwner> owner = ReadProjectLock(lockFile);
    if (!owner || !IsThisProcess(*owner))
        return false;
    std::error_code error;
    return std::filesystem::remove(lockFile, error);
}

} // namespace shell
