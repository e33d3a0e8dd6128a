#pragma once

#include "platform/qt/QtNotifier.h"

#include <memory>

/**
 * The program's notifier: every box, questions among them, is the platform's message box under the program's
 * title, over the window that asked, its text read-only, Enter choosing the caller's default answer. A
 * yes/no/cancel question without a caption of its own is captioned "Potvrzení". Under the offscreen platform a
 * question is also written to standard error and a line waiting on standard input answers it, so an unattended run
 * of the program can still be driven.
 */
class DialogNotifier : public platform_qt::QtNotifier
{
protected:
    platform::Answer DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                      platform::Answer defaultAnswer) override;
};

/// Makes DialogNotifier the platform's notifier (the program's start does this once the Qt services are in place);
/// answers the notifier it replaces.
std::unique_ptr<platform::Notifier> InstallDialogNotifier();
