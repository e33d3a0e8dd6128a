/*
 * Gives a yes/no/cancel question that has no caption the confirm caption and leaves the asking to
 * QtNotifier. Installing hands the replaced notifier to the caller, who then owns it.
 */
#include "shell/DialogNotifier.h"

#include "platform/Services.h"
#include "shell/TMevraConfirmDialog.h"

#include <memory>

platform::Answer DialogNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                                  platform::Answer defaultAnswer)
{
    return QtNotifier::DoAskYesNoCancel(text, caption.empty() ? kConfirmCaption : caption, defaultAnswer);
}

std::unique_ptr<platform::Notifier> InstallDialogNotifier()
{
    return platform::InstallNotifier(std::make_unique<DialogNotifier>());
}
