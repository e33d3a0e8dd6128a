#pragma once

#include "platform/Notifier.h"

namespace platform_qt {

/**
 * The notifier on QMessageBox: information, warning and error boxes with one "OK" button, questions with "Ano",
 * "Ne" and "Storno" buttons answering the platform's answers (closing a question box answers its cancel or no
 * button), the default answer's button focused. The caption is the application's title when the caller gives
 * none. The beep is QApplication::beep. Main thread only.
 */
class QtNotifier : public platform::Notifier
{
protected:
    void DoShowInformation(const std::string& text, const std::string& caption) override;
    void DoShowWarning(const std::string& text, const std::string& caption) override;
    void DoShowError(const std::string& text, const std::string& caption) override;
    platform::Answer DoAskYesNo(const std::string& text, const std::string& caption,
                                platform::Answer defaultAnswer) override;
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
    void DoBeep() override;
};

} // namespace platform_qt
