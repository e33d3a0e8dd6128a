#include "shell/DialogNotifier.h"

#include "platform/Services.h"
#include "shell/TAnoNeDialog.h"
#include "shell/TMevraConfirmDialog.h"

#include <memory>
#include <optional>

platform::Answer DialogNotifier::DoAskYesNo(const std::string& text, const std::string&,
                                            platform::Answer defaultAnswer)
{
    if (const std::optional<platform::Answer> answer = AnswerUnattended(text, false, defaultAnswer))
        return *answer;
    return RunAnoNeDialog(text) ? platform::Answer::Yes : platform::Answer::No;
}

platform::Answer DialogNotifier::DoAskYesNoCancel(const std::string& text, const std::string& caption,
                                                  platform::Answer defaultAnswer)
{
    if (const std::optional<platform::Answer> answer = AnswerUnattended(text, true, defaultAnswer))
        return *answer;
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

std::unique_ptr<platform::Notifier> InstallDialogNotifier()
{
    return platform::InstallNotifier(std::make_unique<DialogNotifier>());
}
