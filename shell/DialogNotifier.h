#pragma once

#include "platform/qt/QtNotifier.h"

#include <memory>

/**
 * The program's notifier: plain boxes stay the platform's message boxes, and questions run the program's own
 * dialogs: yes/no/cancel the confirmation dialog (under the caller's caption, "Potvrzení" without one), yes/no the
 * yes/no box. The caller's default answer does not apply: the user chooses. Under the offscreen platform a
 * question is also written to standard error and a line waiting on standard input answers it, as the Qt
 * notifier's boxes are, so an unattended run of the program can still be driven.
 */
class DialogNotifier : public platform_qt::QtNotifier
{
protected:
    platform::Answer DoAskYesNo(const std::string& text, const std::string& caption,
                                platform::Answer defaultAnswer) override;
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
};

/// Makes DialogNotifier the platform's notifier (the program's start does this once the Qt services are in place);
/// answers the notifier it replaces.
std::unique_ptr<platform::Notifier> InstallDialogNotifier();
