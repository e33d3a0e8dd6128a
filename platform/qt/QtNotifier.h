#pragma once

#include "platform/Notifier.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform_qt {

/**
 * The notifier on QMessageBox: information, warning and error boxes with one "OK" button, questions with "Ano",
 * "Ne" and "Storno" buttons answering the platform's answers (closing a question box answers its cancel or no
 * button), the default answer's button focused. The caption is the application's title when the caller gives
 * none. The beep is QApplication::beep. Main thread only.
 *
 * Under the offscreen platform (no window system) every box is also written to standard error as its kind, its
 * text and its buttons, and a line already waiting on standard input answers it by a button's caption ("Ano",
 * "Ne", "Storno", "OK"; any other line takes the default answer), so an unattended run says where it stops and
 * can be driven. A box with only OK leaves a line that answers a question ("Ano", "Ne", "Storno") for the next
 * question and takes OK: a message shown in between does not take a question's answer.
 */
class QtNotifier : public platform::Notifier
{
public:
    /// Without a window system, a question of buttons of its own (the forest code's question box) written to
    /// standard error as every box is: the index of the caption a waiting line names (ignoring case),
    /// `defaultChoice` for any other line; none when a window shows the question, or no line waits.
    std::optional<std::size_t> ChooseUnattended(const std::string& text, const std::vector<std::string>& captions,
                                                std::size_t defaultChoice);

    /// What a line on standard input gave an input box: "Storno", or the texts of its edit lines.
    struct Entry
    {
        bool applied = false;
        std::vector<std::string> texts;
    };
    /// Without a window system, an input box of edit lines offered with `offered` texts (the forest code's input
    /// box) written to standard error as every box is. A waiting line "Storno" cancels it; otherwise each waiting
    /// line is the text of the next edit line in order, and an edit line no line is left for keeps its offered
    /// text. None when a window shows the box, or no line waits.
    std::optional<Entry> EnterUnattended(const std::string& text, const std::vector<std::string>& offered);

protected:
    void DoShowInformation(const std::string& text, const std::string& caption) override;
    void DoShowWarning(const std::string& text, const std::string& caption) override;
    void DoShowError(const std::string& text, const std::string& caption) override;
    platform::Answer DoAskYesNo(const std::string& text, const std::string& caption,
                                platform::Answer defaultAnswer) override;
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
    void DoBeep() override;

    /// The unattended answer to a yes/no (with `withCancel`, yes/no/cancel) question: under the offscreen platform
    /// the question is written to standard error and a line waiting on standard input answers it, as for every
    /// box; none when a window shows the question, or no line waits.
    std::optional<platform::Answer> AnswerUnattended(const std::string& text, bool withCancel,
                                                     platform::Answer defaultAnswer);

private:
    /// The line from standard input a box with only OK left for the next question.
    std::optional<std::string> m_heldLine;
};

} // namespace platform_qt
