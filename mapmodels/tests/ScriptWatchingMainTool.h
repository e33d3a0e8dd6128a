#pragma once

#include "kernel/MessageDispatch.h"
#include "kernel/TMevraMessage.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <functional>
#include <string>

/**
 * A recording main tool that also tells a test about each script it is handed (message 112), while the message is
 * being handled: the test sees what the sender's state was when the script ran.
 */
class TScriptWatchingMainTool : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TScriptWatchingMainTool)

    void SetOnScript(std::function<void(const std::string& script)> hook) { m_onScript = std::move(hook); }

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        if (msg && msg->GetMessage() == 112 && m_onScript)
            if (const auto* text = dynamic_cast<const TMevraTextMessage*>(msg))
                m_onScript(text->GetMessageText());
        TRecordingMainTool::HandleMessage(msg, handled);
    }

private:
    std::function<void(const std::string&)> m_onScript;
};

namespace mapmodels::test {

/// For one scope: the recording main tool's queue and dispatcher, with a script-watching main tool in its place.
class ScopedScriptWatchingMainTool
{
public:
    ScopedScriptWatchingMainTool() : m_tool(kernel::NewElement<TScriptWatchingMainTool>())
    {
        kernel::SetMainTool(m_tool);
    }
    ~ScopedScriptWatchingMainTool()
    {
        kernel::SetMainTool(m_recording.get());
        kernel::Free(m_tool);
    }
    ScopedScriptWatchingMainTool(const ScopedScriptWatchingMainTool&) = delete;
    ScopedScriptWatchingMainTool& operator=(const ScopedScriptWatchingMainTool&) = delete;

    TScriptWatchingMainTool* operator->() { return m_tool; }
    int Pump() { return m_recording.Pump(); }

private:
    testsupport::ScopedRecordingMainTool m_recording;
    TScriptWatchingMainTool* m_tool;
};

} // namespace mapmodels::test
