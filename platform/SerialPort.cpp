/*
 * Drives a serial line through a non-blocking termios descriptor and turns port names into device
 * paths. Open must succeed before the other operations, which otherwise answer EBADF or false;
 * Apply then sets the line. Read and Write never wait: they report zero bytes when nothing can
 * move, and the caller uses Wait to sleep until the device is ready or Wake writes to the pipe.
 * NewSerialPort makes these ports unless a factory is installed.
 */
#include "platform/SerialPort.h"

#include "platform/SerialBaud.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int Errno()
{
    // Falls back to EIO so that a failed call can never be reported as 0, which means success.
    return errno ? errno : EIO;
}

/** A serial port on termios: the device descriptor and a wake-up pipe that ends the worker's waits. */
class TermiosSerialPort : public SerialPort
{
public:
    ~TermiosSerialPort() override { Close(); }

    int Open(const std::string& path) override
    {
        // Reopening drops the earlier device and pipe first, so a failed Open leaves the port
        // closed.
        Close();
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return Errno();
        struct stat status = {};
        // Only a terminal: a port name never makes the program read or write an ordinary file.
        if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode) || !::isatty(fd))
        {
            ::close(fd);
            return ENOTTY;
        }
        // TIOCEXCL makes further opens of the device fail with EBUSY, except for privileged
        // processes. The pipe is non-blocking at both ends, which the drain loop in Wait and the
        // write in Wake depend on.
        if (::ioctl(fd, TIOCEXCL) != 0 || ::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        {
            // Saved before close, which may overwrite errno.
            const int error = Errno();
            ::close(fd);
            m_wake[0] = m_wake[1] = -1;
            return error;
        }
        m_fd = fd;
        return 0;
    }

    // Can be called repeatedly, since each descriptor is set to −1 once closed. It also closes the
    // wake pipe, so no thread may still be inside Wait.
    void Close() override
    {
        if (m_fd >= 0)
        {
            ::ioctl(m_fd, TIOCNXCL);
            ::close(m_fd);
        }
        for (int& end : m_wake)
            if (end >= 0)
            {
                ::close(end);
                end = -1;
            }
        m_fd = -1;
    }

    bool IsOpen() const override { return m_fd >= 0; }
    int Descriptor() const override { return m_fd; }

    // Builds the whole line setup from the current one and sends it in one step. An invalid data,
    // stop or parity value returns EINVAL before anything reaches the device.
    int Apply(const SerialSettings& settings) override
    {
        if (m_fd < 0)
            return EBADF;
        termios tio{};
        if (::tcgetattr(m_fd, &tio) != 0)
            return Errno();
        ::cfmakeraw(&tio);
        // CLOCAL ignores the carrier line, so a device that does not raise it still works; CREAD
        // enables the receiver.
        tio.c_cflag |= CLOCAL | CREAD;
        // Cleared first because the cases below only add bits; a leftover of the previous settings
        // would otherwise mix with the new ones.
        tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
        switch (settings.dataBits)
        {
        case 5:
            tio.c_cflag |= CS5;
            break;
        case 6:
            tio.c_cflag |= CS6;
            break;
        case 7:
            tio.c_cflag |= CS7;
            break;
        case 8:
            tio.c_cflag |= CS8;
            break;
        default:
            return EINVAL;
        }
        // termios knows only one or two stop bits, so value 1 (one and a half) gets two.
        if (settings.stopBits == 1 || settings.stopBits == 2)
            tio.c_cflag |= CSTOPB;
        else if (settings.stopBits != 0)
            return EINVAL;
        switch (settings.parity)
        {
        case 0:
            break;
        case 1:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            tio.c_cflag |= PARENB;
            break;
        case 3:
            // With CMSPAR the parity bit is constant: PARODD selects mark, its absence space.
            tio.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 4:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            return EINVAL;
        }
        tio.c_iflag &= ~(INPCK | PARMRK | IGNPAR | IXON | IXOFF | IXANY);
        if (settings.parity != 0)
            tio.c_iflag |= INPCK;
        // PARMRK puts the 0xFF 0x00 prefix before a bad byte. Without it, a byte that fails the
        // parity check is read as 0.
        if (settings.markErrors)
            tio.c_iflag |= INPCK | PARMRK;
        // CRTSCTS covers both directions, so either bit alone, for example 0x2000, turns on RTS
        // and CTS handshaking together.
        if (settings.flowControl & (SerialSettings::kOutxCtsFlow | SerialSettings::kRtsHandshake))
            tio.c_cflag |= CRTSCTS;
        if (settings.flowControl & SerialSettings::kOutX)
            tio.c_iflag |= IXON;
        if (settings.flowControl & SerialSettings::kInX)
            tio.c_iflag |= IXOFF;
        tio.c_cc[VSTART] = static_cast<cc_t>(settings.xonChar);
        tio.c_cc[VSTOP] = static_cast<cc_t>(settings.xoffChar);
        // With both at 0, a read returns at once with whatever is there, even nothing.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        // B0 stands for "no constant for this rate". It must not be set as a speed, because
        // termios takes it as a hang-up. 9600 gives B9600, while 14400 gives B0 and goes to
        // SetCustomSpeed below.
        const speed_t speed = StandardSpeed(settings.baudRate);
        if (speed != B0)
        {
            ::cfsetispeed(&tio, speed);
            ::cfsetospeed(&tio, speed);
        }
        if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
            return Errno();
        // Comes after tcsetattr, since SetCustomSpeed rereads the settings and changes only the
        // rate. If it fails, the other settings are already in force.
        return speed != B0 ? 0 : SetCustomSpeed(m_fd, settings.baudRate);
    }

    int SetRts(bool on) override { return ModemLine(TIOCM_RTS, on); }
    int SetDtr(bool on) override { return ModemLine(TIOCM_DTR, on); }

    int SetBreak(bool on) override
    {
        if (m_fd < 0)
            return EBADF;
        // The break lasts until a call with false; the driver does not end it by itself.
        return ::ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) == 0 ? 0 : Errno();
    }

    int ModemStatus(std::uint32_t& bits) override
    {
        bits = 0;
        if (m_fd < 0)
            return EBADF;
        int lines = 0;
        if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
        {
            // A pseudo-terminal has no modem lines: it reports none rather than an error.
            return errno == ENOTTY || errno == EINVAL ? 0 : Errno();
        }
        if (lines & TIOCM_CTS)
            bits |= kModemCts;
        if (lines & TIOCM_DSR)
            bits |= kModemDsr;
        if (lines & TIOCM_RNG)
            bits |= kModemRing;
        if (lines & TIOCM_CAR)
            bits |= kModemRlsd;
        return 0;
    }

    // On false the caller's counters are left untouched. The values are running totals, to be
    // compared with an earlier reading by LineErrorsBetween.
    bool ErrorCounters(LineCounters& counters) override
    {
        serial_icounter_struct icount{};
        if (m_fd < 0 || ::ioctl(m_fd, TIOCGICOUNT, &icount) != 0)
            return false;
        counters.breaks = static_cast<std::uint32_t>(icount.brk);
        counters.framing = static_cast<std::uint32_t>(icount.frame);
        counters.overrun = static_cast<std::uint32_t>(icount.overrun);
        counters.parity = static_cast<std::uint32_t>(icount.parity);
        counters.bufferOverrun = static_cast<std::uint32_t>(icount.buf_overrun);
        return true;
    }

    int OutQueue(std::size_t& bytes) override
    {
        int count = 0;
        if (m_fd < 0)
            return EBADF;
        if (::ioctl(m_fd, TIOCOUTQ, &count) != 0)
            return Errno();
        bytes = count > 0 ? static_cast<std::size_t>(count) : 0;
        return 0;
    }

    int Purge() override
    {
        if (m_fd < 0)
            return EBADF;
        return ::tcflush(m_fd, TCIOFLUSH) == 0 ? 0 : Errno();
    }

    int Read(char* buffer, std::size_t size, std::size_t& got) override
    {
        got = 0;
        if (m_fd < 0)
            return EBADF;
        const ssize_t count = ::read(m_fd, buffer, size);
        if (count >= 0)
        {
            // A count of 0 is passed on as success, so a lost device is to be recognised by hangUp
            // from Wait, not here.
            got = static_cast<std::size_t>(count);
            return 0;
        }
        return errno == EAGAIN || errno == EINTR ? 0 : Errno();
    }

    int Write(const char* buffer, std::size_t size, std::size_t& written) override
    {
        written = 0;
        if (m_fd < 0)
            return EBADF;
        const ssize_t count = ::write(m_fd, buffer, size);
        if (count >= 0)
        {
            // May be less than size; the caller keeps the remainder and offers it again once Wait
            // reports writable.
            written = static_cast<std::size_t>(count);
            return 0;
        }
        return errno == EAGAIN || errno == EINTR ? 0 : Errno();
    }

    // Polls the device and the wake pipe together. A timeout or an interrupting signal returns 0
    // with no event set, so callers must check the events and not only the result.
    int Wait(bool forRead, bool forWrite, int milliseconds, Events& events) override
    {
        events = {};
        if (m_fd < 0)
            return EBADF;
        pollfd fds[2] = {};
        fds[0].fd = m_fd;
        fds[0].events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
        fds[1].fd = m_wake[0];
        fds[1].events = POLLIN;
        const int ready = ::poll(fds, 2, milliseconds);
        if (ready < 0)
            return errno == EINTR ? 0 : Errno();
        events.readable = (fds[0].revents & POLLIN) != 0;
        events.writable = (fds[0].revents & POLLOUT) != 0;
        // poll reports these conditions even when not asked for, so a wait for neither reading nor
        // writing still notices a hang-up. Input may be flagged readable at the same time.
        events.hangUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        if (fds[1].revents & POLLIN)
        {
            events.woken = true;
            char drain[64];
            // Empties the pipe, so that several Wake calls end one Wait and not one Wait each.
            while (::read(m_wake[0], drain, sizeof drain) > 0)
            {
            }
        }
        return 0;
    }

    void Wake() override
    {
        if (m_wake[1] >= 0)
        {
            const char byte = 1;
            // The result can be ignored: if the pipe is full, it already holds bytes that will end
            // the Wait.
            [[maybe_unused]] const ssize_t ignored = ::write(m_wake[1], &byte, 1);
        }
    }

private:
    int ModemLine(int line, bool on)
    {
        if (m_fd < 0)
            return EBADF;
        // TIOCMBIS and TIOCMBIC change only the named line, so RTS and DTR do not disturb each
        // other.
        if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0)
            return 0;
        // A pseudo-terminal has no modem lines to raise: nothing to do, nothing failed.
        return errno == ENOTTY || errno == EINVAL ? 0 : Errno();
    }

    static speed_t StandardSpeed(std::uint32_t rate)
    {
        struct Pair
        {
            std::uint32_t rate;
            speed_t speed;
        };
        static constexpr Pair kSpeeds[] = {
            {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
            {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
            {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
            {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
        };
        for (const Pair& pair : kSpeeds)
            if (pair.rate == rate)
                return pair.speed;
        return B0;
    }

    int m_fd = -1;
    // Read end, then write end. A byte written while nobody waits stays in the pipe and ends the
    // next Wait.
    int m_wake[2] = {-1, -1};
};

SerialPortFactory& Factory()
{
    static SerialPortFactory factory;
    return factory;
}

} // namespace

// Compares for difference, not for size, so a counter that wraps from 0xFFFFFFFF to 0 still
// counts. Framing going from 2 to 3 gives 0x08.
std::uint32_t LineErrorsBetween(const LineCounters& before, const LineCounters& after)
{
    std::uint32_t bits = 0;
    if (after.bufferOverrun != before.bufferOverrun)
        bits |= kLineRxOver;
    if (after.overrun != before.overrun)
        bits |= kLineOverrun;
    if (after.parity != before.parity)
        bits |= kLineRxParity;
    if (after.framing != before.framing)
        bits |= kLineFrame;
    if (after.breaks != before.breaks)
        bits |= kLineBreak;
    return bits;
}

std::unique_ptr<SerialPort> NewSerialPort()
{
    // An empty std::function tests false, which is how "no factory installed" is expressed.
    if (const SerialPortFactory& factory = Factory())
        return factory();
    return std::make_unique<TermiosSerialPort>();
}

SerialPortFactory InstallSerialPortFactory(SerialPortFactory factory)
{
    SerialPortFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

std::string SerialDevicePath(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return name;
    if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(name[2])) == 'M')
    {
        // At most three digits, which also keeps stoi within range: "COM999" is converted,
        // "COM1234" becomes "/dev/COM1234".
        bool digits = name.size() <= 6;
        for (std::size_t i = 3; i < name.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
        if (digits)
        {
            const int number = std::stoi(name.substr(3));
            // COM ports count from 1 and ttyS devices from 0, so "com3" gives "/dev/ttyS2". "COM0"
            // has no counterpart and falls through to "/dev/COM0".
            if (number >= 1)
                return "/dev/ttyS" + std::to_string(number - 1);
        }
    }
    return "/dev/" + name;
}

} // namespace platform
