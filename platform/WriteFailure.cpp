/*
 * Turns write errors into Czech phrases for the user, and finds out ahead of time whether a folder
 * takes a file of a given size by writing zeros to a scratch file there and deleting it.
 */
#include "platform/WriteFailure.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {

std::string WriteFailureText(const std::error_code& error)
{
    // std::errc has no name for a used-up quota, so EDQUOT is compared by its number.
    if (error == std::errc::no_space_on_device || error.value() == EDQUOT)
        return "na disku není dost místa";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "do složky nemá uživatel právo zapisovat";
    if (error == std::errc::read_only_file_system)
        return "složka je jen pro čtení";
    return "chyba zápisu na disk (" + error.message() + ")";
}

std::error_code TryWriteBeside(const std::string& target, std::size_t bytes)
{
    const std::string probe = TemporaryNameFor(target);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {errno, std::generic_category()};
    // 150,000 bytes go out as 65,536, 65,536 and 18,928.
    const std::vector<char> block(std::min<std::size_t>(bytes, 64 * 1024), '\0');
    std::error_code error;
    for (std::size_t left = bytes; left > 0 && !error;)
    {
        const ssize_t written = ::write(fd, block.data(), std::min(left, block.size()));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno; it counts as a full disk, or the loop would never end.
        if (written <= 0)
            error = {written < 0 ? errno : ENOSPC, std::generic_category()};
        else
            left -= static_cast<std::size_t>(written);
    }
    // Some file systems tell of a full disk only when the data go to it.
    if (!error && ::fsync(fd) != 0)
        error = {errno, std::generic_category()};
    ::close(fd);
    ::unlink(probe.c_str());
    return error;
}

} // namespace platform
