#pragma once

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

/**
 * A pseudo-terminal pair standing in for a serial device: the program opens `SlavePath()` as its port, the test plays
 * the device on the master side. The pair is raw (no echo, no line editing), so bytes pass unchanged both ways. The
 * test keeps the slave open as well, so the line stays up while the program closes and reopens its port.
 */
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_slavePath = name;
        termios tio{};
        ::tcgetattr(m_slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        CloseMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }

    /// The device sends bytes to the program (all of them, waiting for room as needed).
    void Send(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t count = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (count > 0)
                done += static_cast<std::size_t>(count);
            else if (count < 0 && errno != EAGAIN && errno != EINTR)
                throw std::runtime_error("pseudo-terminal write failed");
            else
            {
                pollfd fd{m_master, POLLOUT, 0};
                ::poll(&fd, 1, 1000);
            }
        }
    }

    /// What the program sent, waiting until `count` bytes came or `timeout` passed without new bytes. The default
    /// limit only guards against a program that never sends: a loaded machine may be slow to.
    std::string Receive(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(120))
    {
        std::string got;
        while (got.size() < count)
        {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t read = ::read(m_master, buffer, sizeof buffer);
            if (read <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(read));
        }
        return got;
    }

    /// Hangs the line up: the program's port sees the device gone.
    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace testsupport
