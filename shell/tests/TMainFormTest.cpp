/*
 * Checks the main window of a program that has really been started. The fixture starts the main
 * tool, keeps it and its window, and turns an action into the list of messages it posted, so most
 * tests work on actions, menus and properties without carrying the commands out. The last three
 * tests use the base fixture instead, because each starts the program with an options file of its
 * own and looks at where the window ends up. Throughout, anything still waiting in the message
 * queue counts as the result of the next triggered action, so the queue has to be emptied first.
 */
#include "shell/TMainForm.h"

#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElementModel.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/IniFile.h"
#include "platform/qt/ObjectHandles.h"
#include "shell/ProgramStart.h"
#include "shell/TMainTool.h"
#include "shell/TMevraProject.h"
#include "shell/WindowPlacement.h"
#include "shell/tests/MainToolFixture.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace main_tool_tests {

namespace {

/** The main window of a started program, its actions triggered as a user would. */
class TMainForm : public TMainTool
{
protected:
    TMainForm()
    {
        // The leading :: is needed: inside this class the plain names TMainTool and TMainForm mean
        // the test fixtures, not the program's classes.
        tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({OptionsFile("")}));
        form = tool->GetMainForm();
        // Trigger returns everything pending, so a message left over from the start would be
        // counted as the first action's. The codes returned here are not needed.
        PendingCodes();
    }

    /// The messages the action posts: their codes and what each carries.
    std::vector<std::pair<int, TElement*>> Trigger(const std::string& name)
    {
        // An unknown name fails the test and gives an empty list, so a loop over many names goes
        // on to the next one.
        QAction* action = form->Action(name);
        EXPECT_NE(action, nullptr) << name;
        if (!action)
            return {};
        // QAction::trigger does nothing on a disabled action, and the project actions are disabled
        // while no project is open. The action stays enabled afterwards, so a test of the enabled
        // state must not go through Trigger.
        action->setEnabled(true);
        action->trigger();
        std::vector<std::pair<int, TElement*>> posted;
        // The messages are taken from the queue rather than pumped, so the commands are not
        // carried out: a_Exit yields its code 2 and the program goes on running.
        for (const platform::PostedMessage& message : scene.application.Queue().TakePending())
        {
            if (kernel::IsElementMessage(message))
            {
                // lParam may be read as a message pointer only after IsElementMessage has said
                // that it is one.
                auto* msg = reinterpret_cast<TMevraMessage*>(message.lParam);
                EXPECT_EQ(msg->GetSender(), tool) << name;
                EXPECT_EQ(msg->GetReceiver(), tool) << name;
                posted.emplace_back(msg->GetMessage(), msg->GetData());
            }
            // Runs for every message taken, of either kind, and only after the code and data have
            // been copied out of msg.
            kernel::DiscardElementMessage(message);
        }
        return posted;
    }

    ::TMainTool* tool = nullptr;
    ::TMainForm* form = nullptr;
};

} // namespace

TEST_F(TMainForm, EachActionPostsItsCommandToTheMainTool)
{
    ASSERT_NE(form, nullptr);
    const std::vector<std::pair<const char*, int>> commands = {{"a_NewProject", 97},
                                                               {"a_OpenProject", 98},
                                                               {"a_SaveProject", 99},
                                                               {"a_SaveProjectAs", 100},
                                                               {"a_ArchiveProjectAs", 101},
                                                               {"a_Exit", 2},
                                                               {"a_GraphicEditor", 116},
                                                               {"a_Zarvo", 87},
                                                               {"a_Options", 106},
                                                               {"a_ColorPalette", 120},
                                                               {"a_About", 32},
                                                               {"a_DataImport", 114},
                                                               {"a_DataExport", 115},
                                                               {"a_ProjectOptions", 107},
                                                               {"a_ProjectManager", 117},
                                                               {"a_Help", 31}};
    // The whole list is compared, so an action must post exactly one message, without data:
    // a_NewProject has to give {{97, nullptr}}, and a second message would fail as surely as a
    // wrong code.
    for (const auto& [name, code] : commands)
        EXPECT_EQ(Trigger(name), (std::vector<std::pair<int, TElement*>>{{code, nullptr}})) << name;
    // The three model actions share code 39. Only the element carried as data tells the receiver
    // which model is meant.
    EXPECT_EQ(Trigger("a_WorldModel"), (std::vector<std::pair<int, TElement*>>{{39, World}}));
    EXPECT_EQ(Trigger("a_ToolModel"), (std::vector<std::pair<int, TElement*>>{{39, tool}}));
    EXPECT_EQ(Trigger("a_ObjectModel"), (std::vector<std::pair<int, TElement*>>{{39, World->GetObjectModel()}}));
    EXPECT_EQ(form->Action("a_WorldModel")->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(form->Action("a_Help")->shortcut(), QKeySequence("F1"));
}

TEST_F(TMainForm, TheProjectActionsWaitForAProjectAndTheEditorForTheEndOfTheStart)
{
    // The state is read from the actions directly, as Trigger would enable them itself.
    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
        EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
    EXPECT_TRUE(form->GraphicEditorAction()->isEnabled());
    // No messages are pumped between this call and the checks, so the actions must be enabled by
    // the time SetProject returns.
    tool->SetProject(kernel::NewElement<TMevraLHCProject>());
    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
        EXPECT_TRUE(form->Action(name)->isEnabled()) << name;
}

TEST_F(TMainForm, TheControlBarShowsTheMainMenuAndTheStatusBarActionTogglesTheStatusBar)
{
    ASSERT_NE(form->GetControlBar(), nullptr);
    EXPECT_FALSE(form->GetControlBar()->isHidden());
    QStringList titles;
    for (QAction* item : form->GetMainMenu()->actions())
        titles << item->text();
    EXPECT_EQ(titles, QStringList({"&Soubor", "&Zobrazení", "&Nastavení", "&Projekt", "Ná&pověda"}));
    // findChild searches the whole tree below the control bar, so the menu bar may sit inside
    // another widget there. Its five actions match the five titles above.
    auto* bar = form->GetControlBar()->findChild<TMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 5);

    QAction* statusBar = form->Action("a_StatusBar");
    // Two triggers make a full round: the first hides the bar and clears the check mark, the
    // second restores both, so a mark that drifted from the bar's real state would show.
    statusBar->trigger();
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(statusBar->isChecked());
    statusBar->trigger();
    EXPECT_FALSE(form->statusBar()->isHidden());
    EXPECT_TRUE(statusBar->isChecked());
}

TEST_F(TMainForm, ClosingPostsTheQuitAndAnAnsweredNoKeepsTheWindow)
{
    // The answer has to be scripted before the messages are pumped, because the question is asked
    // in the course of closing. The full list of texts is compared below, so the user must be
    // asked exactly once.
    scene.notifier->ScriptAnswer(platform::Answer::No);
    form->close();
    kernel::PumpMessages();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Opravdu ukončit aplikaci ?"});
}

TEST_F(TMainForm, TheCaptionComesFromTheProgramsVersionDataAndTheAnimationFromItsFolder)
{
    EXPECT_EQ(form->windowTitle(), " verze ") << "the test program carries no version data";
    // The same caption is built from another binary that does carry version data: the name goes
    // before " verze " and the number after it, where the test program left both empty.
    form->SetCaptionFromVersion(std::string(QUORDA_TEST_PLUGIN_DIR) + "/probe_plugin.so");
    EXPECT_TRUE(form->windowTitle().startsWith("Quorda verze 0.")) << form->windowTitle().toStdString();

    ASSERT_NE(form->Animation(), nullptr);
    form->StartAnimation(scene.temp.Path());
    EXPECT_EQ(form->Animation()->movie(), nullptr) << "no file, no animation";
    // The smallest GIF: one transparent pixel.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // The length is passed explicitly because the data contain zero bytes. Built from the pointer
    // alone, the string would end at the first of them, after 7 bytes.
    testsupport::WriteBytes(scene.temp / "Mevra00M.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    form->StartAnimation(scene.temp.Path());
    ASSERT_NE(form->Animation()->movie(), nullptr);
    EXPECT_EQ(form->Animation()->movie()->state(), QMovie::Running);
}

TEST_F(TMainForm, TheWorldNamesTheMainWindowAsTheApplicationsMainForm)
{
    const std::string handle = GetPropStringByName(World, "ApplicMainForm");
    // The property holds the handle as decimal text, and std::stoll throws on empty or non-numeric
    // text, which fails the test. The cast makes both sides QObject pointers.
    EXPECT_EQ(platform_qt::ObjectOfHandle(std::stoll(handle)), static_cast<QObject*>(form));
}

TEST_F(TMainForm, TheHiddenDeveloperItemsWriteTheEditorModelAndReadItBack)
{
    QStringList hidden;
    for (QAction* item : form->findChildren<QAction*>())
        if (item->objectName().startsWith("developer_"))
        {
            EXPECT_FALSE(item->isVisible());
            hidden << item->text();
        }
    // Sorted so that the order in which the actions were created does not matter.
    hidden.sort();
    EXPECT_EQ(hidden, QStringList({"1", "2", "DEBUG", "tst"}));

    auto* model = kernel::NewElement<TToolModel>();
    model->SetName("EDITOR");
    model->SetElementClassName("TControlGroup");
    // The model is put into the system register but looked up below in the object model, after the
    // second item has read the file that the first one wrote.
    World->GetSystemRegister()->AddElement(model);
    form->findChild<QAction*>("developer_1")->trigger();
    ASSERT_TRUE(std::filesystem::exists(scene.ConfigFolder() + "RyxEDITOR.xml"));
    EXPECT_FALSE(std::filesystem::exists(scene.root + "RyxEDITOR.xml"));
    form->findChild<QAction*>("developer_2")->trigger();
    auto* read = dynamic_cast<TToolModel*>(World->GetObjectModel()->FindElementName("EDITOR"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetElementClassName(), "TControlGroup");
}

} // namespace main_tool_tests

namespace main_tool_tests {

TEST_F(TMainTool, BoundsSavedOffEveryScreenAreMovedOntoOne)
{
    // Both coordinates lie far outside an ordinary screen, one on each side of zero. Height is
    // left out, and the test makes no claim about it.
    const std::string options = OptionsFile("", "[MainForm]\r\nLeft=9000\r\nTop=-7000\r\nWidth=600\r\n");
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({options}));
    ASSERT_NE(tool->GetMainForm(), nullptr);
    const QRect bounds = tool->GetMainForm()->geometry();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(bounds.topLeft())) << "the window comes back at the top left of the screen";
    // The saved width is kept unless the screen is narrower: 600 on a screen 1920 wide, 500 on one
    // 500 wide.
    EXPECT_EQ(bounds.width(), std::min(600, screen.width()));
}

TEST_F(TMainTool, AtTheFirstStartTheMainWindowTakesTheFreeAreaOfItsScreen)
{
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({OptionsFile("")}));
    ASSERT_NE(tool->GetMainForm(), nullptr);
    const QRect frame = shell::ExpectedFrame(*tool->GetMainForm());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // No placement saved yet: the window is as large as the screen lets it be (up to the frame a window system
    // gives it beyond the one reckoned with).
    EXPECT_TRUE(screen.adjusted(-8, -8, 8, 8).contains(frame));
    // The frame may fall short of the screen by 16 in width and 40 in height: on a free area of
    // 1920 by 1040 it must be at least 1904 by 1000.
    EXPECT_GE(frame.width(), screen.width() - 16);
    EXPECT_GE(frame.height(), screen.height() - 40);
}

TEST_F(TMainTool, TheMainWindowsPlaceIsWrittenAtTheEndAndReadAtTheNextStart)
{
    const std::string options = OptionsFile("", "[MainForm]\r\nLeft=40\r\nTop=50\r\nWidth=700\r\n");
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({options}));
    ASSERT_NE(tool->GetMainForm(), nullptr);
    const QRect bounds = tool->GetMainForm()->geometry();
    EXPECT_EQ(bounds.left(), 40);
    EXPECT_EQ(bounds.top(), 50);
    EXPECT_EQ(bounds.width(), 700);
    EXPECT_EQ(bounds.height(), 565) << "a missing key keeps the design value";
    tool->GetMainForm()->setGeometry(60, 70, 800, 500);
    // The placement is written while the world is being freed, so the file is opened only after
    // this, and tool is not used again.
    kernel::Free(World);
    const platform::IniFile ini(options);
    // The default of -1 stands for a missing key. It differs from each expected value, 0 included,
    // so a key that was not written cannot pass.
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"Left", 60}, {"Top", 70}, {"Width", 800}, {"Height", 500}, {"AnimatePanel_Left", 0}})
        EXPECT_EQ(ini.ReadInteger("MainForm", key, -1), value) << key;
    EXPECT_NE(ini.ReadInteger("MainForm", "MenuBar_Left", -1), -1);
}

} // namespace main_tool_tests
