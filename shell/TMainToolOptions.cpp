// The options dialog of the main tool: the form is filled from the options and writes them back on OK.
#include "kernel/PathHelpers.h"
#include "platform/Timer.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/TOptions.h"
#include "shell/TOptionsForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The length is passed explicitly, so the conversion doesn't stop at a NUL inside the text.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// The form is a working copy: options are written only after OK, so any other way of closing it
// leaves them untouched.
void TMainTool::OptionsDialog()
{
    // The timer stays off while the options may change under it.
    TMainForm* mainForm = GetMainForm();
    // Without a main form this is false, and the timer is left alone throughout.
    const bool timerWasOn = mainForm && mainForm->Timer().GetEnabled();
    if (mainForm)
        mainForm->Timer().SetEnabled(false);

    TOptions* options = GetProgramOptions();
    TF_Options form;
    form.ScriptFolder()->setText(FromUtf8(options->Get(TOptions::ScriptDirectory)));
    // Shown for information only: unlike the other folders, this text is not read back after OK.
    form.ProgramFolder()->setText(FromUtf8(kernel::ExecPath() + "::(" + kernel::RootDirectory + ")"));
    form.ServiceFolder()->setText(FromUtf8(options->Get(TOptions::ServiceDirectory)));
    form.ProjectFolder()->setText(FromUtf8(options->Get(TOptions::ProjectDirectory)));
    form.DontViewDialog()->setChecked(options->Get(TOptions::DontViewProjectIntroDialog));
    form.OpenLastProject()->setChecked(options->Get(TOptions::AutoOpenLastProject));
    form.AutoSave()->setChecked(options->Get(TOptions::AutoSave));
    const std::int32_t interval = options->GetAutoSaveInterval();
    // A stored interval outside the spin box's range is not clamped: the box keeps its initial
    // value, and OK stores whatever it then shows.
    if (interval >= form.AutoSaveInterval()->minimum() && interval <= form.AutoSaveInterval()->maximum())
        form.AutoSaveInterval()->setValue(interval);
    form.AutoSaveInterval()->setEnabled(options->Get(TOptions::AutoSave));

    // exec() runs its own event loop, so a timer left enabled could still fire while the dialog is
    // open.
    if (form.exec() != QDialog::Accepted)
    {
        // Restores the earlier state instead of simply enabling, so a timer that was off stays
        // off.
        if (mainForm)
            mainForm->Timer().SetEnabled(timerWasOn);
        return;
    }
    options->Set(TOptions::ScriptDirectory, ToUtf8(form.ScriptFolder()->text()));
    options->Set(TOptions::ServiceDirectory, ToUtf8(form.ServiceFolder()->text()));
    options->Set(TOptions::ProjectDirectory, ToUtf8(form.ProjectFolder()->text()));
    options->SetFlag<TOptions::DontViewProjectIntroDialog>(form.DontViewDialog()->isChecked());
    options->SetFlag<TOptions::AutoOpenLastProject>(form.OpenLastProject()->isChecked());
    options->SetFlag<TOptions::AutoSave>(form.AutoSave()->isChecked());
    options->SetAutoSaveInterval(form.AutoSaveInterval()->value());
    // After OK timerWasOn no longer counts; this call comes last, once the new auto-save flag and
    // interval are stored.
    SetupAutoSaveTimer();
}
