/*
 * Reads the port's current kernel settings, replaces only the speed and writes them back, so that
 * settings made earlier through termios stay.
 */
#include "platform/SerialBaud.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace platform {

int SetCustomSpeed(int fd, std::uint32_t rate)
{
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return errno ? errno : EIO;
    tio.c_cflag &= ~CBAUD;
    // BOTHER makes the kernel take the rate from c_ispeed and c_ospeed instead of a speed
    // constant.
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = rate;
    tio.c_ospeed = rate;
    return ::ioctl(fd, TCSETS2, &tio) == 0 ? 0 : (errno ? errno : EIO);
}

} // namespace platform
