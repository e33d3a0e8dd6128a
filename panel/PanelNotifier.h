#pragma once

#include "platform/Notifier.h"

namespace panel {

/**
 * The panel's message boxes: Qt's standard boxes over the active window, so that a box is not hidden behind the
 * panel, which stays on top. The program's own notifier lies above the packages the panel does without.
 */
class PanelNotifier : public platform::Notifier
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

} // namespace panel
