#include "platform/db/TableFile.h"

#include "platform/ErrorKind.h"
#include "platform/RegularFile.h"
#include "platform/db/DbError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace platform::db {

namespace {

/// Whether the flock that holds the file is this process's own (another opening of the table here): the system's
/// list of locks names the process that took each one and the file by its inode.
bool LockedByThisProcess(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    const std::string ownProcess = std::to_string(::getpid());
    const std::string inode = ":" + std::to_string(info.st_ino);
    std::string line;
    while (std::getline(locks, line))
    {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting lock's line holds "->" and is not a holder.
        std::istringstream fields(line);
        std::string number, kind, mode, access, process, file;
        if (!(fields >> number >> kind) || kind != "FLOCK" || !(fields >> mode >> access >> process >> file))
            continue;
        if (process == ownProcess && file.size() > inode.size() &&
            file.compare(file.size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

} // namespace

LockedTableFile OpenLockedTableFile(const std::string& path, bool exclusive)
{
    LockedTableFile file;
    file.writable = true;
    // A FIFO or device named as a table would make a plain open wait or act: only regular files are opened.
    file.fd = platform::OpenRegularFile(path, O_RDWR);
    if (file.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    {
        file.writable = false;
        file.fd = platform::OpenRegularFile(path, O_RDONLY);
    }
    if (file.fd < 0)
        throw platform::Named<DbError>(platform::KindOfOpenFailure(errno), path, "Cannot open table file: " + path);
    if (::flock(file.fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    {
        const bool ours = LockedByThisProcess(file.fd);
        ::close(file.fd);
        if (ours)
            throw TableBusy("Tabulku \"" + path +
                            "\" má otevřenou tento program (jinde, např. lesní celek otevřený "
                            "v projektu); zavřete ji tam a zkuste to znovu.");
        throw TableBusy("Tabulku \"" + path + "\" právě používá jiný program; zkuste to znovu, až ji uvolní.");
    }
    return file;
}

FileBytes ReadWholeFile(int fd, const std::string& path)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        throw platform::Named<DbError>(platform::KindOfErrno(errno, platform::ErrorKind::ReadFailed), path,
                                       "Cannot read table file: " + path);
    FileBytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A file that ends before its size said has been cut short while it was read.
        if (n <= 0)
            throw platform::Named<DbError>(n < 0 ? platform::KindOfErrno(errno, platform::ErrorKind::ReadFailed)
                                                 : platform::ErrorKind::Truncated,
                                           path, "Cannot read table file: " + path);
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

FileBytes ReadMemoFile(const std::string& path)
{
    const int fd = platform::OpenRegularFile(path, O_RDONLY);
    if (fd < 0 && errno == EINVAL)
        throw platform::Named<DbError>(platform::ErrorKind::NotRegularFile, path,
                                       "The memo file of the table is no regular file: " + path);
    if (fd < 0)
        throw platform::Named<CorruptTable>(platform::ErrorKind::NotFound, path,
                                            "The memo file of the table is missing: " + path);
    try
    {
        FileBytes bytes = ReadWholeFile(fd, path);
        ::close(fd);
        return bytes;
    }
    catch (...)
    {
        ::close(fd);
        throw;
    }
}

} // namespace platform::db
