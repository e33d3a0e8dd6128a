#include "shell/DialogNotifier.h"

#include "platform/Services.h"
#include "shell/TAnoNeDialog.h"
#include "shell/TMevraConfirmDialog.h"

#include <memory>

platform::Answer DialogNotifier::DoAskYesNo(const std::string& text, const std::string&, platform::Answer)
{
    return RunAnoNeDialog(text) ? platform::Answer::Yes : platform::Answer::No;
}

platform::Answer DialogNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption, platform::Answer)
{
    switch (RunConfirmDialog(caption.empty() ? kConfirmCaption : caption, text))
    {
    case 1:
        return platform::Answer::Yes;
    case 3:
        return platform::Answer::No;
    default:
        return platform::Answer::Cancel;
    }
}

void InstallDialogNotifier()
{
    platform::InstallNotifier(std::make_unique<DialogNotifier>());
}
