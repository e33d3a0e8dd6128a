#pragma once

#include "device/TMevraShiftEvent.h"
#include "kernel/MessageDispatch.h"
#include "kernel/TMevraMessage.h"
#include "platform/MessageQueue.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/TempFolder.h"

#include <string>
#include <vector>

namespace device_tool_tests {

/** A message the tools posted: its code and receiver, and what an external-device event or a text carries. */
struct Posted
{
    int code = 0;
    const TElement* receiver = nullptr;
    const TElement* data = nullptr;
    int action = -1;
    double x = 0;
    double y = 0;
    std::string text;
};

/// Takes what waits in the queue, in order, and frees it unrun (the tools' owners in these tests are stand-ins).
inline std::vector<Posted> TakePosted(platform::HeadlessMessageQueue& queue)
{
    std::vector<Posted> taken;
    for (const platform::PostedMessage& item : queue.TakePending())
    {
        if (auto* msg = reinterpret_cast<TMevraMessage*>(item.lParam); msg && kernel::IsElementMessage(item))
        {
            Posted posted{msg->GetMessage(), msg->GetReceiver(), msg->GetData()};
            if (auto* device = dynamic_cast<TMevraExternalDeviceEvent*>(msg))
            {
                posted.action = device->GetEventKind();
                posted.x = device->GetX();
                posted.y = device->GetY();
            }
            if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
                posted.text = text->GetMessageText();
            taken.push_back(posted);
        }
        kernel::DiscardElementMessage(item);
    }
    return taken;
}

inline std::vector<Posted> OfCode(const std::vector<Posted>& posted, int code)
{
    std::vector<Posted> found;
    for (const Posted& one : posted)
        if (one.code == code)
            found.push_back(one);
    return found;
}

/// The text of the last message of `code`; empty when there is none.
inline std::string LastText(const std::vector<Posted>& posted, int code)
{
    const std::vector<Posted> found = OfCode(posted, code);
    return found.empty() ? std::string() : found.back().text;
}

/** The user's configuration folder in a temporary folder for one scope. */
class ScopedConfigFolder
{
public:
    ScopedConfigFolder() : m_previous(testsupport::EnvironmentValue("XDG_CONFIG_HOME"))
    {
        ::setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
    }
    ~ScopedConfigFolder() { testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_previous); }
    ScopedConfigFolder(const ScopedConfigFolder&) = delete;
    ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

    testsupport::TempFolder& Folder() { return m_folder; }

private:
    testsupport::TempFolder m_folder;
    std::optional<std::string> m_previous;
};

} // namespace device_tool_tests
