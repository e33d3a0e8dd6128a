#pragma once

#include <chrono>
#include <future>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

/// Makes a FIFO at `path`; false when it cannot be made.
inline bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

/**
 * Runs `read`, which is handed a FIFO in place of a user's file, and answers whether it came back by itself. A
 * reader that waits in its open for a writer would hang the test for ever: after a generous while the FIFO gets a
 * writer for a moment, so the reader ends and the test fails instead of hanging. The while is no measure of speed.
 */
template <class Read> bool ReturnsWithoutAWriter(const std::string& fifo, Read read)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(120)) == std::future_status::ready)
    {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
    {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    done.get();
    return false;
}

} // namespace testsupport
