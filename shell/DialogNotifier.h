#pragma once

#include "platform/qt/QtNotifier.h"

/**
 * The program's notifier: plain boxes stay the platform's message boxes, and questions run the program's own
 * dialogs: yes/no/cancel the confirmation dialog (under the caller's caption, "?" without one), yes/no the
 * yes/no box. The caller's default answer does not apply: the user chooses.
 */
class DialogNotifier : public platform_qt::QtNotifier
{
protected:
    platform::Answer DoAskYesNo(const std::string& text, const std::string& caption,
                                platform::Answer defaultAnswer) override;
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
};

/// Makes DialogNotifier the platform's notifier (the program does this at start).
void InstallDialogNotifier();
