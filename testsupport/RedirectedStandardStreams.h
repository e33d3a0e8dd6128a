#pragma once

// Standard input fed from a pipe and standard error caught in a file, for a test of what an unattended run
// writes and reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace testsupport {

/// Standard input fed from a pipe that holds `lines`, and standard error caught in a file, for the scope.
class RedirectedStandardStreams
{
public:
    explicit RedirectedStandardStreams(const std::string& lines)
    {
        int fds[2] = {-1, -1};
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        ::close(fds[1]);
        m_stdin = ::dup(STDIN_FILENO);
        ::dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        std::fflush(stderr);
        m_stderr = ::dup(STDERR_FILENO);
        m_caught = std::tmpfile();
        ::dup2(::fileno(m_caught), STDERR_FILENO);
    }
    ~RedirectedStandardStreams()
    {
        Restore();
        std::fclose(m_caught);
    }

    /// What was written to standard error so far; standard input and error are the process's own again.
    std::string Restore()
    {
        if (m_stdin >= 0)
        {
            std::fflush(stderr);
            ::dup2(m_stdin, STDIN_FILENO);
            ::dup2(m_stderr, STDERR_FILENO);
            ::close(m_stdin);
            ::close(m_stderr);
            m_stdin = m_stderr = -1;
        }
        std::rewind(m_caught);
        std::string text;
        for (int c = std::fgetc(m_caught); c != EOF; c = std::fgetc(m_caught))
            text += static_cast<char>(c);
        return text;
    }

private:
    int m_stdin = -1;
    int m_stderr = -1;
    std::FILE* m_caught = nullptr;
};

} // namespace testsupport
