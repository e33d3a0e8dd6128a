/*
 * Keeps messages, beeps and questions in one list in the order they came, and takes the answers to
 * questions from a queue. The platform's notifier calls end in the Do methods here, which show
 * nothing and return at once. The scope class at the end swaps such a notifier in and later
 * restores the one before it.
 */
#include "testsupport/RecordingNotifier.h"

#include "platform/Services.h"

namespace testsupport {

// Beeps are left out because their entries carry no text; questions count as texts.
std::vector<std::string> RecordingNotifier::Texts() const
{
    std::vector<std::string> texts;
    for (const Shown& shown : m_shown)
        if (shown.kind != Kind::Beep)
            texts.push_back(shown.text);
    return texts;
}

// Drops answers not yet used as well, so a script for later questions must be given after this
// call.
void RecordingNotifier::Clear()
{
    m_shown.clear();
    m_answers.clear();
    m_unscripted = 0;
}

void RecordingNotifier::DoShowInformation(const std::string& text, const std::string& caption)
{
    m_shown.push_back({Kind::Information, text, caption});
}

void RecordingNotifier::DoShowWarning(const std::string& text, const std::string& caption)
{
    m_shown.push_back({Kind::Warning, text, caption});
}

void RecordingNotifier::DoShowError(const std::string& text, const std::string& caption)
{
    m_shown.push_back({Kind::Error, text, caption});
}

platform::Answer RecordingNotifier::DoAskYesNo(const std::string& text, const std::string& caption,
                                               platform::Answer defaultAnswer)
{
    // The answer is taken before the entry is added, so that the entry can hold it.
    const platform::Answer answer = NextAnswer(defaultAnswer);
    m_shown.push_back({Kind::YesNo, text, caption, answer});
    return answer;
}

platform::Answer RecordingNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                                     platform::Answer defaultAnswer)
{
    const platform::Answer answer = NextAnswer(defaultAnswer);
    m_shown.push_back({Kind::YesNoCancel, text, caption, answer});
    return answer;
}

void RecordingNotifier::DoBeep()
{
    m_shown.push_back({Kind::Beep, {}, {}});
}

platform::Answer RecordingNotifier::NextAnswer(platform::Answer defaultAnswer)
{
    if (m_answers.empty())
    {
        ++m_unscripted;
        return defaultAnswer;
    }
    const platform::Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

ScopedRecordingNotifier::ScopedRecordingNotifier()
{
    auto notifier = std::make_unique<RecordingNotifier>();
    // The pointer is taken before the move, which leaves the local owner empty.
    m_notifier = notifier.get();
    m_previous = platform::InstallNotifier(std::move(notifier));
}

ScopedRecordingNotifier::~ScopedRecordingNotifier()
{
    platform::InstallNotifier(std::move(m_previous));
}

} // namespace testsupport
