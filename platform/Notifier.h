#pragma once

#include <string>

namespace platform {

/** The answers of the platform's message boxes. */
enum class Answer
{
    Ok,
    Yes,
    No,
    Cancel
};

/**
 * The user notifier: message boxes, questions and the beep.
 *
 * Texts are UTF-8. The headless implementation writes to standard error and answers every question with the
 * default the caller names, so a program without a window never takes a destructive choice it was not told to.
 */
class Notifier
{
public:
    virtual ~Notifier() = default;

    void ShowInformation(const std::string& text, const std::string& caption = {}) { DoShowInformation(text, caption); }
    void ShowWarning(const std::string& text, const std::string& caption = {}) { DoShowWarning(text, caption); }
    void ShowError(const std::string& text, const std::string& caption = {}) { DoShowError(text, caption); }
    /// Returns Answer::Yes or Answer::No.
    Answer AskYesNo(const std::string& text, const std::string& caption = {}, Answer defaultAnswer = Answer::No)
    {
        return DoAskYesNo(text, caption, defaultAnswer);
    }
    /// Returns Answer::Yes, Answer::No or Answer::Cancel.
    Answer AskYesNoCancel(const std::string& text, const std::string& caption = {},
                          Answer defaultAnswer = Answer::Cancel)
    {
        return DoAskYesNoCancel(text, caption, defaultAnswer);
    }
    void Beep() { DoBeep(); }

protected:
    virtual void DoShowInformation(const std::string& text, const std::string& caption) = 0;
    virtual void DoShowWarning(const std::string& text, const std::string& caption) = 0;
    virtual void DoShowError(const std::string& text, const std::string& caption) = 0;
    virtual Answer DoAskYesNo(const std::string& text, const std::string& caption, Answer defaultAnswer) = 0;
    virtual Answer DoAskYesNoCancel(const std::string& text, const std::string& caption, Answer defaultAnswer) = 0;
    virtual void DoBeep() = 0;
};

/** Writes every text to standard error and answers with the caller's default. */
class HeadlessNotifier : public Notifier
{
protected:
    void DoShowInformation(const std::string& text, const std::string& caption) override;
    void DoShowWarning(const std::string& text, const std::string& caption) override;
    void DoShowError(const std::string& text, const std::string& caption) override;
    Answer DoAskYesNo(const std::string& text, const std::string& caption, Answer defaultAnswer) override;
    Answer DoAskYesNoCancel(const std::string& text, const std::string& caption, Answer defaultAnswer) override;
    void DoBeep() override;
};

const char* AnswerName(Answer answer);

} // namespace platform
