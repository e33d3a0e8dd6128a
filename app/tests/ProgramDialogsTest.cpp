// The running program asks its questions in message boxes under its title, not in the older dialogs with an
// editable text: the program is started on a copy of the demo root through its own start (what follows the Qt
// platform's services), so the notifier is the one that start installs, and the boxes are answered by clicking
// their buttons; F1 runs the help script the options name, or opens the root's Czech help page, and the task
// buttons show their hints under the mouse.
#include "ProgramOnDemo.h"

#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/ControlWidgets.h"
#include "shell/ProgramStart.h"
#include "shell/TMevraConfirmDialog.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace app_tests;

namespace {

/// What a confirmation dialog showed, and the button that answered it.
struct Asked
{
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
};

class ProgramDialogs : public ::testing::Test
{
protected:
    ProgramDialogs()
    {
        CopyDemoRoot(scene.root);
        LetQuitSettle();
        app::InitializeAllPackages();
        // The program's start replaces the notifier before it by the program's (the scene's recording notifier
        // here, which comes back when the test ends) and enters the program's folder.
        TOldMainTool* started =
            shell::StartProgram({scene.root + "Projekty/Demo/Demo.mpr", scene.root + "quorda.INI"}, m_sceneNotifier);
        PumpProgram();
        tool = dynamic_cast<TMainTool*>(started);
        EXPECT_NE(tool, nullptr) << "the program's start made no main tool";
    }

    ~ProgramDialogs() override
    {
        FreeProjectData(scene);
        platform::InstallNotifier(std::move(m_sceneNotifier));
        std::error_code ignored;
        std::filesystem::current_path(m_startFolder, ignored);
    }

    /// An answer that keeps what the question box shows and clicks its button of that caption.
    Answer Click(const char* button)
    {
        return [this, button](QWidget* modal) {
            Asked seen;
            seen.caption = modal->windowTitle().toStdString();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box)
            {
                seen.text = box->text().toStdString();
                for (QAbstractButton* shown : box->buttons())
                    seen.buttons.push_back(shown->text().toStdString());
                // The window system's style lays the buttons out in its own order.
                std::sort(seen.buttons.begin(), seen.buttons.end());
            }
            asked.push_back(seen);
            auto* target = box ? box->findChild<QPushButton*>(button) : nullptr;
            ASSERT_TRUE(target) << "not the program's question box: " << seen.caption;
            QTest::mouseClick(target, Qt::LeftButton);
        };
    }

    /// Soubor → Konec aplikace, as the main window's close asks it.
    void Quit()
    {
        ASSERT_NE(tool, nullptr);
        tool->GetMainForm()->close();
        PumpProgram();
        QCoreApplication::processEvents();
        PumpProgram();
    }

    starttest::StartScene scene;
    TMainTool* tool = nullptr;
    ModalAnswers answers;
    std::vector<Asked> asked;

private:
    const std::filesystem::path m_startFolder = std::filesystem::current_path();
    std::unique_ptr<platform::Notifier> m_sceneNotifier;
};

const std::vector<std::string> kConfirmButtons{"Ano", "Ne", "Storno"}; // sorted
/// A question without a caption of its own, under the program's name.
const std::string kConfirmTitle = "Potvrzení – Ryx";

} // namespace

TEST_F(ProgramDialogs, TheQuitQuestionIsAQuestionBoxAndOnlyAnoEndsTheProgram)
{
    struct Case
    {
        const char* button;
        bool ends;
    };
    for (const Case& answer : {Case{"Storno", false}, Case{"Ne", false}, Case{"Ano", true}})
    {
        SCOPED_TRACE(answer.button);
        asked.clear();
        answers.Then(Click(answer.button));
        Quit();
        EXPECT_TRUE(answers.AllGiven()) << "the quit asked nothing";
        EXPECT_EQ(answers.unexpected, std::vector<std::string>{});
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, kConfirmTitle);
        EXPECT_EQ(asked[0].text, "Opravdu ukončit aplikaci ?");
        EXPECT_EQ(asked[0].buttons, kConfirmButtons);
        EXPECT_EQ(scene.application->Terminated(), answer.ends);
    }
}

TEST_F(ProgramDialogs, AChangedProjectIsOfferedForSavingBeforeTheQuitQuestion)
{
    ASSERT_NE(tool, nullptr);
    TMevraLHCProject* project = tool->GetProject();
    ASSERT_NE(project, nullptr);
    project->SetModified(true);
    answers.Then(Click("Ne"));   // not saved
    answers.Then(Click("Storno")); // and not quit after all
    Quit();
    EXPECT_TRUE(answers.AllGiven());
    EXPECT_EQ(answers.unexpected, std::vector<std::string>{});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, kConfirmTitle);
    EXPECT_NE(asked[0].text.find("změněn - přejete si ho uložit ?"), std::string::npos) << asked[0].text;
    EXPECT_EQ(asked[0].buttons, kConfirmButtons);
    EXPECT_EQ(asked[1].text, "Opravdu ukončit aplikaci ?");
    EXPECT_FALSE(scene.application->Terminated());
}

TEST_F(ProgramDialogs, F1OpensTheCzechHelpPageOfTheFirstHour)
{
    ASSERT_NE(tool, nullptr);
    TMainForm* main = tool->GetMainForm();
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    // Without a help script the key opens the root's help page in the desktop's browser, and no box shows.
    testsupport::ScopedRecordingProcesses processes;
    QTest::keyClick(main, Qt::Key_F1);
    PumpProgram();
    EXPECT_EQ(asked.size(), 0u);
    ASSERT_EQ(processes->Vectors().size(), 1u);
    const std::vector<std::string> started = processes->Vectors().front();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], "xdg-open");
    EXPECT_EQ(std::filesystem::path(started[1]).filename(), "Prvni_hodina.html");
    const std::string page = testsupport::ReadBytes(started[1]);
    EXPECT_NE(page.find("<html lang=\"cs\">"), std::string::npos);
    EXPECT_NE(page.find("První hodina"), std::string::npos);
    EXPECT_EQ(page.find("README"), std::string::npos) << "the forester is not sent to the developers' text";

    // A root without the page: F1 opens nothing and shows no box.
    std::filesystem::remove_all(scene.root + "Napoveda");
    QTest::keyClick(main, Qt::Key_F1);
    PumpProgram();
    EXPECT_EQ(asked.size(), 0u);
    EXPECT_EQ(processes->Vectors().size(), 1u);
}

TEST_F(ProgramDialogs, F1RunsTheHelpScriptOnceOneIsSet)
{
    ASSERT_NE(tool, nullptr);
    TMainForm* main = tool->GetMainForm();
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    // The options' help script, when one is set, is what F1 opens: it runs, and no box shows.
    const std::string script = scene.root + "napoveda.zarvo";
    testsupport::WriteBytes(script, "MainTool.Text = \"Nápověda otevřena\"\n");
    tool->GetProgramOptions()->Set(TOptions::HelpScript, script);
    QTest::keyClick(main, Qt::Key_F1);
    PumpProgram();
    EXPECT_EQ(asked.size(), 0u) << "a box instead of the help script";
    EXPECT_EQ(answers.unexpected, std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Nápověda otevřena");

    // A help script that is not there is named in a box.
    tool->SetText("");
    answers.Then(Click("OK"));
    tool->GetProgramOptions()->Set(TOptions::HelpScript, scene.root + "chybi.zarvo");
    QTest::keyClick(main, Qt::Key_F1);
    PumpProgram();
    EXPECT_TRUE(answers.AllGiven()) << "F1 said nothing";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, "Nápověda k programu – Ryx");
    EXPECT_EQ(asked[0].text.rfind("Skript nápovědy " + scene.root + "chybi.zarvo nelze nalézt.", 0), 0u)
        << asked[0].text;
}

TEST_F(ProgramDialogs, TheTaskButtonsShowTheirHintsUnderTheMouseWhileTheirBarIsNotActive)
{
    ASSERT_NE(tool, nullptr);
    TGraphicForm* window = MapWindow(*tool);
    ASSERT_NE(window, nullptr);
    TMainForm* main = tool->GetMainForm();
    ASSERT_NE(main, nullptr);
    // The bars have never been clicked: the forester works in the main window, or in another one (here one of its
    // own, none of the program's bars belongs to it). A window activated settles only once its events were
    // delivered, and an activation puts a hint's timer to sleep: the hover starts after that.
    QWidget elsewhere;
    elsewhere.setWindowTitle("Jiné okno");
    elsewhere.setGeometry(1500, 800, 200, 100);
    elsewhere.show();
    const auto workIn = [](QWidget& active) {
        active.activateWindow();
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &active; }, 60000);
    };
    struct Case
    {
        const char* task; // chosen before, or none
        QWidget* active;
    };
    // The bars as the program starts, then with the tools of another task chosen.
    for (const Case& hover : {Case{"", main}, Case{"", &elsewhere}, Case{"Kontroly", &elsewhere}})
    {
        SCOPED_TRACE(std::string(hover.task) + " in " + hover.active->windowTitle().toStdString());
        if (*hover.task)
        {
            TMevraAction* chosen = ActionCaptioned(window->GetTasks()->Actions(), hover.task);
            ASSERT_NE(chosen, nullptr);
            chosen->trigger();
            PumpProgram();
        }
        ASSERT_TRUE(workIn(*hover.active));
        for (TExtendedToolGroup* group : {window->GetTasks(), window->GetTaskTools()})
        {
            ASSERT_NE(group, nullptr);
            TMevraToolBar* bar = group->GetToolBar();
            ASSERT_NE(bar, nullptr);
            SCOPED_TRACE(bar->objectName().toStdString());
            ASSERT_TRUE(bar->isWindow()) << "the bar floats beside the map";
            ASSERT_NE(QApplication::activeWindow(), bar);
            QWindow* barWindow = bar->windowHandle();
            ASSERT_NE(barWindow, nullptr);
            int hovered = 0;
            for (QToolButton* button : bar->findChildren<QToolButton*>())
            {
                if (!button->isVisible() || button->toolTip().isEmpty())
                    continue;
                SCOPED_TRACE(button->toolTip().toStdString());
                ++hovered;
                QToolTip::hideText();
                // The window system's move onto the button, as the mouse makes it.
                QTest::mouseMove(barWindow, button->mapTo(bar, button->rect().center()));
                // Waits for the hint, which shows after the style's delay; a hung test ends at the limit.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return QToolTip::isVisible() && QToolTip::text() == button->toolTip(); }, 60000))
                    << "shown: " << QToolTip::text().toStdString();
            }
            EXPECT_GT(hovered, 1) << "the bar's buttons with hints";
            QToolTip::hideText();
        }
    }
}
