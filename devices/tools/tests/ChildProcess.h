#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace device_tool_tests {

/**
 * A program the test starts (socat, gpsd) with its standard error read by the test; stopped by its process id when
 * the test ends.
 */
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& arguments)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        m_errors = pipeEnds[0];
    }
    ~ChildProcess()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_errors >= 0)
            ::close(m_errors);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }

    /// Reads standard error line by line until a line matches `pattern`; its first group, or nothing when the
    /// program ends first or says nothing for `limit`.
    std::string WaitForLine(const std::string& pattern, std::chrono::milliseconds limit = std::chrono::seconds(120))
    {
        const std::regex expression(pattern);
        for (;;)
        {
            for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;)
            {
                const std::string text = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                m_seen += text + "\n";
                std::smatch match;
                if (std::regex_search(text, match, expression))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            pollfd waiting{m_errors, POLLIN, 0};
            if (m_errors < 0 || ::poll(&waiting, 1, static_cast<int>(limit.count())) <= 0)
                return {};
            char buffer[1024];
            const ssize_t got = ::read(m_errors, buffer, sizeof buffer);
            if (got <= 0)
                return {};
            m_pending.append(buffer, static_cast<std::size_t>(got));
        }
    }
    const std::string& Seen() const { return m_seen; }

private:
    pid_t m_pid = -1;
    int m_errors = -1;
    std::string m_pending;
    std::string m_seen;
};

/** Two pseudo-terminals joined by socat: what is written to one end comes out of the other. */
class SocatPair
{
public:
    SocatPair() : m_socat({"socat", "-d", "-d", "pty,raw,echo=0", "pty,raw,echo=0"})
    {
        m_first = m_socat.WaitForLine("PTY is (/dev/pts/[0-9]+)");
        m_second = m_socat.WaitForLine("PTY is (/dev/pts/[0-9]+)");
        m_socat.WaitForLine("starting data transfer loop");
    }
    ~SocatPair()
    {
        if (m_feed >= 0)
            ::close(m_feed);
    }
    SocatPair(const SocatPair&) = delete;
    SocatPair& operator=(const SocatPair&) = delete;
    bool Ready() const { return !m_first.empty() && !m_second.empty(); }
    /// The end the test writes to and the end the program reads.
    const std::string& FeedPath() const { return m_first; }
    const std::string& DevicePath() const { return m_second; }
    /// Writes the bytes into the feed end. The end opens at the first write, once the reader holds the other end
    /// (gpsd, opening its end, drops what an open feed end held), and stays open: socat ends the transfer when the
    /// last writer closes it.
    bool Write(const std::string& bytes)
    {
        if (m_feed < 0)
            m_feed = ::open(m_first.c_str(), O_WRONLY | O_NOCTTY);
        const int fd = m_feed;
        if (fd < 0)
            return false;
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                break;
            done += static_cast<std::size_t>(written);
        }
        return done == bytes.size();
    }

private:
    ChildProcess m_socat;
    int m_feed = -1;
    std::string m_first;
    std::string m_second;
};

/// A TCP port of the loopback interface that nothing listens on now.
inline int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace device_tool_tests
