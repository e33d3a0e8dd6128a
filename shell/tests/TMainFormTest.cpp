#include "shell/TMainForm.h"

#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/IniFile.h"
#include "shell/ProgramStart.h"
#include "shell/TMainTool.h"
#include "shell/TMevraProject.h"
#include "shell/tests/MainToolFixture.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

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
        tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({OptionsFile("")}));
        form = tool->GetMainForm();
        PendingCodes();
    }

    /// The messages the action posts: their codes and what each carries.
    std::vector<std::pair<int, TElement*>> Trigger(const std::string& name)
    {
        QAction* action = form->Action(name);
        EXPECT_NE(action, nullptr) << name;
        if (!action)
            return {};
        action->setEnabled(true);
        action->trigger();
        std::vector<std::pair<int, TElement*>> posted;
        for (const platform::PostedMessage& message : scene.application.Queue().TakePending())
        {
            if (kernel::IsElementMessage(message))
            {
                auto* msg = reinterpret_cast<TMevraMessage*>(message.lParam);
                EXPECT_EQ(msg->GetSender(), tool) << name;
                EXPECT_EQ(msg->GetReceiver(), tool) << name;
                posted.emplace_back(msg->GetMessage(), msg->GetData());
            }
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
    for (const auto& [name, code] : commands)
        EXPECT_EQ(Trigger(name), (std::vector<std::pair<int, TElement*>>{{code, nullptr}})) << name;
    EXPECT_EQ(Trigger("a_WorldModel"), (std::vector<std::pair<int, TElement*>>{{39, World}}));
    EXPECT_EQ(Trigger("a_ToolModel"), (std::vector<std::pair<int, TElement*>>{{39, tool}}));
    EXPECT_EQ(Trigger("a_ObjectModel"), (std::vector<std::pair<int, TElement*>>{{39, World->GetObjectModel()}}));
    EXPECT_EQ(form->Action("a_WorldModel")->shortcut(), QKeySequence("Ctrl+W"));
    EXPECT_EQ(form->Action("a_Help")->shortcut(), QKeySequence("F1"));
}

TEST_F(TMainForm, TheProjectActionsWaitForAProjectAndTheEditorForTheEndOfTheStart)
{
    for (const char* name : {"a_SaveProject", "a_SaveProjectAs", "a_ArchiveProjectAs"})
        EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
    EXPECT_TRUE(form->GraphicEditorAction()->isEnabled());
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
    auto* bar = form->GetControlBar()->findChild<TMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->actions().size(), 5);

    QAction* statusBar = form->Action("a_StatusBar");
    statusBar->trigger();
    EXPECT_TRUE(form->statusBar()->isHidden());
    EXPECT_FALSE(statusBar->isChecked());
    statusBar->trigger();
    EXPECT_FALSE(form->statusBar()->isHidden());
    EXPECT_TRUE(statusBar->isChecked());
}

TEST_F(TMainForm, ClosingPostsTheQuitAndAnAnsweredNoKeepsTheWindow)
{
    scene.notifier->ScriptAnswer(platform::Answer::No);
    form->close();
    kernel::PumpMessages();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Opravdu ukončit aplikaci ?"});
}

} // namespace main_tool_tests

namespace main_tool_tests {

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
    kernel::Free(World);
    const platform::IniFile ini(options);
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"Left", 60}, {"Top", 70}, {"Width", 800}, {"Height", 500}, {"AnimatePanel_Left", 0}})
        EXPECT_EQ(ini.ReadInteger("MainForm", key, -1), value) << key;
    EXPECT_NE(ini.ReadInteger("MainForm", "MenuBar_Left", -1), -1);
}

} // namespace main_tool_tests
