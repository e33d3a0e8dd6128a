#include "platform/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int OpenRegularFile(const std::string& path, int flags)
{
    // The kind is looked at before the open so that a device is never opened at all; the open is non-blocking and
    // the kind is checked again on the descriptor, so that a FIFO put there in between cannot make it wait either.
    if (!IsRegularFile(path))
        return -1; // errno as the look said: ENOENT, EACCES, … or EINVAL for another kind
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int mode = ::fcntl(fd, F_GETFL);
    if (mode >= 0)
        ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
    return fd;
}

bool IsRegularFile(const std::string& path)
{
    struct stat status = {};
    if (path.empty())
    {
        errno = ENOENT;
        return false;
    }
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode))
    {
        errno = EINVAL;
        return false;
    }
    return true;
}

} // namespace platform
