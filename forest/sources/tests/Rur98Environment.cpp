/*
 * Replaces the process-wide state a test touches, namely the model switches, XDG_DATA_HOME, the
 * notifier and the dialogs, and puts it back afterwards.
 */
#include "forest/sources/tests/Rur98Environment.h"

#include "forest/model/ForestSwitches.h"
#include "platform/Services.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <algorithm>
#include <cstdlib>

namespace rur98test {

void Rur98Environment::SetUp()
{
    forest::ObnovPrepinace();
    if (const char* previous = std::getenv("XDG_DATA_HOME"))
        m_previousData = previous;
    ::setenv("XDG_DATA_HOME", (m_root / "kopie").c_str(), 1);
    auto notifier = std::make_unique<testsupport::RecordingNotifier>();
    // Ownership moves away in the next line, so this pointer is valid only until TearDown
    // reinstalls the previous notifier.
    m_notifier = notifier.get();
    m_previousNotifier = platform::InstallNotifier(std::move(notifier));
    m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
}

void Rur98Environment::TearDown()
{
    forest::InstallDialogs(std::move(m_previousDialogs));
    platform::InstallNotifier(std::move(m_previousNotifier));
    // A variable that did not exist before is removed again, since an empty value is not the same
    // as none.
    if (m_previousData)
        ::setenv("XDG_DATA_HOME", m_previousData->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    forest::ObnovPrepinace();
}

bool Rur98Environment::Shown(const std::string& text) const
{
    // The whole message has to match, not a part of it.
    const std::vector<std::string> texts = Messages();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace rur98test
