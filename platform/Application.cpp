/*
 * Runs the message loop and routes what escapes it. Each pass delivers queued messages, then fires
 * due timers; timers are not counted, so a pass that only fired timers also ends Run. An exception
 * out of the queue skips that pass's timers.
 */
#include "platform/Application.h"

#include "platform/MessageQueue.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Timer.h"

#include <climits>
#include <unistd.h>

namespace platform {

int Application::ProcessMessages()
{
    const int delivered = Queue().ProcessMessages();
    Timers().FireDue();
    return delivered;
}

void Application::Run()
{
    while (!m_terminated)
    {
        try
        {
            if (ProcessMessages() == 0)
                return;
        }
        catch (const std::exception& exception)
        {
            // The pass ends at the failing handler; what it left waits for the next pass.
            HandleException(exception);
        }
    }
}

void Application::HandleException(const std::exception& exception)
{
    if (m_exceptionHandler)
        m_exceptionHandler(exception);
    else
        Notify().ShowError(exception.what());
}

std::string HeadlessApplication::GetExeName() const
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path silently, so a completely filled buffer counts as failure; it adds
    // no terminator either, hence the explicit length below.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

} // namespace platform
