#pragma once

#include "platform/Notifier.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/**
 * A notifier that keeps every text shown and answers questions from a script of answers given in advance.
 * A question without a scripted answer gets the caller's default and is recorded as unscripted, so a test
 * can tell that code asked something it did not expect.
 */
class RecordingNotifier : public platform::Notifier
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Error,
        YesNo,
        YesNoCancel,
        Beep
    };

    struct Shown
    {
        Kind kind;
        std::string text;
        std::string caption;
        platform::Answer answer = platform::Answer::Ok;
    };

    void ScriptAnswer(platform::Answer answer) { m_answers.push_back(answer); }

    const std::vector<Shown>& GetShown() const { return m_shown; }
    std::vector<std::string> Texts() const;
    int UnscriptedQuestions() const { return m_unscripted; }
    std::size_t PendingAnswers() const { return m_answers.size(); }
    void Clear();

protected:
    void DoShowInformation(const std::string& text, const std::string& caption) override;
    void DoShowWarning(const std::string& text, const std::string& caption) override;
    void DoShowError(const std::string& text, const std::string& caption) override;
    platform::Answer DoAskYesNo(const std::string& text, const std::string& caption,
                                platform::Answer defaultAnswer) override;
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
    void DoBeep() override;

private:
    platform::Answer NextAnswer(platform::Answer defaultAnswer);

    std::vector<Shown> m_shown;
    std::deque<platform::Answer> m_answers;
    int m_unscripted = 0;
};

/**
 * Installs a RecordingNotifier as the platform notifier for one scope and puts the previous one back.
 */
class ScopedRecordingNotifier
{
public:
    ScopedRecordingNotifier();
    ~ScopedRecordingNotifier();
    ScopedRecordingNotifier(const ScopedRecordingNotifier&) = delete;
    ScopedRecordingNotifier& operator=(const ScopedRecordingNotifier&) = delete;

    RecordingNotifier& operator*() { return *m_notifier; }
    RecordingNotifier* operator->() { return m_notifier; }

private:
    RecordingNotifier* m_notifier;
    std::unique_ptr<platform::Notifier> m_previous;
};

} // namespace testsupport
