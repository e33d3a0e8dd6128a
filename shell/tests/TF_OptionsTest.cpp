/*
 * Checks the options form first on its own and then as the dialog that a started main tool opens.
 * The first fixture clicks the form's check boxes and folder buttons directly. The second posts
 * the message that opens the dialog, answers it from a handler registered beforehand, and compares
 * the program options and the auto-save timer before and after. Values travel from the options
 * into the form on opening and back only on OK; Cancel leaves the options alone and restores the
 * timer.
 */
#include "shell/TOptionsForm.h"

#include "kernel/MessagePump.h"
#include "platform/Timer.h"
#include "shell/TMainForm.h"
#include "shell/TSelectDirDialog.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace options_form_tests {

namespace {

// Shares its name with the form class, hence the :: on the member below. The application is
// declared first because the form is a widget and cannot exist without it.
class TF_Options : public ::testing::Test
{
protected:
    testsupport::ScopedQtApplication application;
    testsupport::TempFolder folder;
    ::TF_Options form;
};

TEST_F(TF_Options, TheIntroCheckBoxesHangTogetherAndAutoSaveEnablesTheInterval)
{
    EXPECT_EQ(form.windowTitle().toStdString(), "Možnosti");
    EXPECT_EQ(form.AutoSaveInterval()->minimum(), 1);
    EXPECT_EQ(form.AutoSaveInterval()->maximum(), 180);
    EXPECT_FALSE(form.ProgramFolder()->isEnabled());

    // click() is used rather than setChecked() because it also emits clicked, as a user's press
    // does.
    form.findChild<QCheckBox*>("c_OpenLastProject")->click();
    EXPECT_TRUE(form.DontViewDialog()->isChecked()) << "opening the last project skips the intro dialog";
    // The link runs both ways, but not evenly. Ticking "open last" ticks "don't view"; unticking
    // "don't view" unticks "open last"; ticking "don't view" again leaves "open last" off.
    form.findChild<QCheckBox*>("c_DontViewDialog")->click();
    EXPECT_FALSE(form.OpenLastProject()->isChecked()) << "showing the intro dialog again";
    form.findChild<QCheckBox*>("c_DontViewDialog")->click();
    EXPECT_FALSE(form.OpenLastProject()->isChecked()) << "hiding the dialog alone opens nothing";

    // Disabled by hand so that the first click on auto-save has something to change.
    form.AutoSaveInterval()->setEnabled(false);
    form.findChild<QCheckBox*>("cb_AutoSave")->click();
    EXPECT_TRUE(form.AutoSaveInterval()->isEnabled());
    form.findChild<QCheckBox*>("cb_AutoSave")->click();
    EXPECT_FALSE(form.AutoSaveInterval()->isEnabled());
}

TEST_F(TF_Options, FolderButtonsPickAFolderAndDropAFolderThatIsGone)
{
    const std::string chosen = folder.Path() + "projekty";
    std::filesystem::create_directories(chosen);
    std::string startedAt = "-";
    std::string caption;
    // The handler has to be in place before the button is clicked: the picker is modal, so that
    // click does not return until the handler has closed it.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* picker = dynamic_cast<Tf_SelectDir*>(modal);
        ASSERT_NE(picker, nullptr);
        caption = picker->windowTitle().toStdString();
        // Read while the picker is open, which shows that the field was emptied before and not
        // after the choice.
        startedAt = form.ProjectFolder()->text().toStdString();
        picker->SetDirectory(chosen);
        picker->findChild<QPushButton*>("b_OK")->click();
    });
    form.ProjectFolder()->setText("/nikde/neni");
    form.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(caption, "Výběr složky");
    EXPECT_EQ(startedAt, "") << "a folder that does not exist is cleared before the picker opens";
    EXPECT_EQ(form.ProjectFolder()->text().toStdString(), chosen);

    testsupport::WhenModalOpens([](QWidget* modal) { modal->findChild<QPushButton*>("b_Cancel")->click(); });
    // This folder exists, so it is not cleared on the way into the picker and a cancelled pick can
    // be seen to leave it as it was.
    form.ServiceFolder()->setText(QString::fromStdString(folder.Path()));
    form.findChild<QPushButton*>("Button2")->click();
    EXPECT_EQ(form.ServiceFolder()->text().toStdString(), folder.Path()) << "a cancelled pick changes nothing";
}

} // namespace

} // namespace options_form_tests

namespace main_tool_tests {

namespace {

/** The options dialog of a started main tool with its main window. */
class TMainToolOptions : public TMainToolProjects
{
protected:
    /// Opens the options dialog (106) and lets `answer` work on the form before it clicks `button`.
    void RunDialog(const char* button, std::function<void(::TF_Options*)> answer = {})
    {
        // Registered before the message is posted, since the dialog opens inside PumpMessages and
        // blocks there until a button closes it. When RunDialog returns, the dialog has been
        // answered.
        testsupport::WhenModalOpens([button, answer](QWidget* modal) {
            auto* form = dynamic_cast<::TF_Options*>(modal);
            ASSERT_NE(form, nullptr);
            // Calling an empty std::function throws, so a test with nothing to change may leave
            // the argument out.
            if (answer)
                answer(form);
            form->findChild<QPushButton*>(button)->click();
        });
        tool->PostMsg(shell::kOptionsDialog, tool);
        kernel::PumpMessages();
    }

    TOptions* Options() { return tool->GetProgramOptions(); }
    platform::Timer& Timer() { return tool->GetMainForm()->Timer(); }
};

TEST_F(TMainToolOptions, TheFormShowsTheOptionsAndOkWritesThemBackAndSetsTheTimerUp)
{
    Options()->Set(TOptions::ScriptDirectory, scripts);
    Options()->SetFlag<TOptions::AutoSave>(false);
    // Lies outside the 1..180 range of the spin box on purpose; the form then shows 1.
    Options()->SetAutoSaveInterval(200);
    tool->SetupAutoSaveTimer();
    bool timerOffWhileOpen = false;
    const std::string newProjects = scene.temp / "jine_projekty";
    RunDialog("BitBtn1", [&](::TF_Options* form) {
        timerOffWhileOpen = !Timer().GetEnabled();
        EXPECT_EQ(form->ScriptFolder()->text().toStdString(), scripts);
        EXPECT_EQ(form->ProjectFolder()->text().toStdString(), projects);
        // The program folder is shown as two parts in one text: the executable's path, then the
        // root in brackets after "::".
        EXPECT_EQ(form->ProgramFolder()->text().toStdString(), kernel::ExecPath() + "::(" + scene.root + ")");
        EXPECT_TRUE(form->DontViewDialog()->isChecked());
        EXPECT_EQ(form->AutoSaveInterval()->value(), 1) << "an interval outside 1..180 is not shown";
        EXPECT_FALSE(form->AutoSaveInterval()->isEnabled());
        form->ProjectFolder()->setText(QString::fromStdString(newProjects));
        // Ticking auto-save enables the interval box, which started disabled because the option
        // was off.
        form->findChild<QCheckBox*>("cb_AutoSave")->click();
        form->AutoSaveInterval()->setValue(5);
        form->findChild<QCheckBox*>("c_OpenLastProject")->click();
    });
    EXPECT_TRUE(timerOffWhileOpen);
    EXPECT_EQ(Option(TOptions::ProjectDirectory), newProjects);
    EXPECT_TRUE(Options()->Get(TOptions::AutoSave));
    EXPECT_EQ(Options()->GetAutoSaveInterval(), 5);
    EXPECT_TRUE(Options()->Get(TOptions::AutoOpenLastProject));
    EXPECT_TRUE(Timer().GetEnabled());
    // The option counts minutes and the timer milliseconds: 5 gives 5 * 60,000 = 300,000.
    EXPECT_EQ(Timer().GetInterval(), 5u * 60'000u);
}

TEST_F(TMainToolOptions, CancelChangesNothingAndGivesTheTimerItsStateBack)
{
    Options()->SetFlag<TOptions::AutoSave>(true);
    Options()->SetAutoSaveInterval(10);
    tool->SetupAutoSaveTimer();
    RunDialog("CancelBtn", [](::TF_Options* form) {
        EXPECT_EQ(form->AutoSaveInterval()->value(), 10);
        EXPECT_TRUE(form->AutoSaveInterval()->isEnabled());
        // Unticks auto-save in the form alone. As the dialog is then cancelled, the option must
        // still read true.
        form->findChild<QCheckBox*>("cb_AutoSave")->click();
    });
    EXPECT_TRUE(Options()->Get(TOptions::AutoSave));
    EXPECT_TRUE(Timer().GetEnabled());

    // The option stays on while the timer is stopped by hand. After Cancel the timer is still off,
    // so its earlier state is restored and not worked out anew from the option.
    Timer().SetEnabled(false);
    RunDialog("CancelBtn");
    EXPECT_FALSE(Timer().GetEnabled()) << "a timer that was off stays off";
}

} // namespace

} // namespace main_tool_tests
