/*
 * Checks how an extended window switches between its tools, how it recognises groups with fixed
 * roles, and how a task list fills its menus and tool groups. Probe tools, tasks and the window
 * write their calls into one shared log, so a test can compare the exact order of a switch and not
 * only its outcome. Selecting an ordinary tool takes effect at once, while selecting a task,
 * changing the group and protocol texts go through posted messages and need the main tool to be
 * pumped. The log is cleared after the setup steps, so that only the step under test is compared.
 */
#include "shell/TExtendedFormTool.h"

#include "WindowToolProbes.h"
#include "kernel/MessagePump.h"
#include "kernel/TElementModel.h"
#include "outside/toolbars/TMenuBar.h"
#include "shell/ControlWidgets.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TFrameTool.h"
#include "shell/TMevraAction.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace extended_form_tool_tests {

using window_probes::Log;
using window_probes::TCountingCommand;
using window_probes::TProbeWindow;
using window_probes::TRecordingTool;

namespace {

/// A task that records when it is started.
class TRecordingTask : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingTask)

    void DoIt() override
    {
        Log().push_back(GetName() + ".DoIt");
        // The fixture sets its tasks idle, and an idle task is started when it is selected.
        // Clearing the flag here marks this one as started.
        SetIdle(false);
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingTask, TTechnology);

/// A monitor that fails on every message.
class TThrowingMonitor : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TThrowingMonitor)

    void HandleMessage(TMevraMessage*&, bool&) override { throw std::runtime_error("monitor failed"); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TThrowingMonitor, TTool);

// The result is a bare pointer without an owner here; the callers pass it straight on to
// SetSelfModel.
TToolModel* NewModel(const std::string& name, const std::string& comment)
{
    auto* model = kernel::NewElement<TToolModel>();
    model->SetName(name);
    model->SetComment(comment);
    return model;
}

class TExtendedFormTool : public ::testing::Test
{
protected:
    TExtendedFormTool()
    {
        Log().clear();
        window->SetName("Okno");
    }

    // Creates the group by assigning the window's NewGroupName, then finds it again by that name.
    // The result is null if the window holds no extended group under that name. A name already in
    // use creates nothing and posts a protocol text.
    TExtendedToolGroup* NewGroup(const std::string& name)
    {
        window->SetNewGroupName(name);
        return dynamic_cast<TExtendedToolGroup*>(window->GetToolByName(name));
    }

    /// A tool with a button in `group`, its hint "hint " + name.
    template <class T> T* AddTool(TExtendedToolGroup* group, const std::string& name)
    {
        auto* tool = kernel::NewElement<T>();
        tool->SetName(name);
        // The order matters: the tool joins the group first, SetNewToolAction then starts a new
        // button, and the two SetActual calls give that newest button its tool and its hint.
        group->AddTool(tool);
        group->SetNewToolAction(true);
        group->SetActualTool(tool);
        group->SetActualHint("hint " + name);
        tools[name] = tool;
        return tool;
    }

    // The assignment itself runs the switch, with its questions, calls and status text. A task is
    // the exception: it only posts a message, so the caller has to pump afterwards.
    void Select(TTool* tool) { window->SetToolToSelect(tool); }

    /// The tools whose buttons are down, in the order of `tools`.
    std::vector<std::string> Checked()
    {
        // Tools that belong to no group of the window, or have no button, are passed over. The map
        // is sorted by name, so the result is alphabetical and not in the order of adding.
        std::vector<std::string> names;
        for (const auto& [name, tool] : tools)
            if (TExtendedToolGroup* group = window->GroupOfTool(tool))
                if (TMevraAction* action = group->ActionOfTool(tool); action && action->isChecked())
                    names.push_back(name);
        return names;
    }

    std::string ActiveName()
    {
        TTool* active = window->GetActiveTool();
        return active ? active->GetName() : "none";
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TProbeWindow> window{kernel::NewElement<TProbeWindow>()};
    // Plain pointers to tools held by the window's groups. They must be cleared whenever the
    // window is replaced.
    std::map<std::string, TTool*> tools;
};

/// One selection: the tools selected before, those that then refuse to be left, the tool selected, and what it
/// must give: the switching calls in order, the active tool, the flash partner of each tool, the new status text
/// and the buttons down.
struct SelectionCase
{
    const char* name;
    std::vector<const char*> before;
    std::vector<const char*> refusing;
    const char* target;
    std::vector<std::string> calls;
    const char* active;
    std::map<std::string, std::string> partners;
    // Empty when the selection is refused or repeats the active tool, since the status text is
    // then left alone.
    std::vector<std::string> texts;
    std::vector<std::string> checked;
};

// A plain switch asks the active tool whether it may be left, deactivates it and activates the
// next one. A flash lays a tool over an editor that allows it: the editor gets FlashBegin instead
// of the question, so even a refusing editor cannot stop it, and both tools name each other as
// partners. Going back deactivates the flash tool and gives the editor FlashEnd, not a second
// Activate.
TEST_F(TExtendedFormTool, SelectionFollowsTheSwitchingProtocol)
{
    // E and E2 allow a flash, Q does not, and P and Z can be one. Selecting E2 while P flashes
    // over E replaces both: first E is asked, then P, and only when both agree are they
    // deactivated, in the same order. If E refuses, P is not even asked and the flash goes on.
    // Going from P to Z keeps E underneath, so only P is asked and the partners become E and Z.
    // While a flash lasts, the status text ends in " > F".
    const SelectionCase cases[] = {
        {"plain from no tool", {}, {}, "E", {"E.Activate"}, "E", {}, {"hint E"}, {"E"}},
        {"plain switch", {"Q"}, {}, "E", {"Q.CanSwitch", "Q.Deactivate", "E.Activate"}, "E", {}, {"hint E"}, {"E"}},
        {"flash start",
         {"E"},
         {},
         "P",
         {"E.FlashBegin", "P.Activate"},
         "P",
         {{"E", "P"}, {"P", "E"}},
         {"hint P > F"},
         {"P"}},
        {"flash start over a refusing editor",
         {"E"},
         {"E"},
         "P",
         {"E.FlashBegin", "P.Activate"},
         "P",
         {{"E", "P"}, {"P", "E"}},
         {"hint P > F"},
         {"P"}},
        {"flash return",
         {"E", "P"},
         {},
         "E",
         {"P.CanSwitch", "P.Deactivate", "E.FlashEnd"},
         "E",
         {},
         {"hint E"},
         {"E"}},
        {"flash return refused", {"E", "P"}, {"P"}, "E", {"P.CanSwitch"}, "P", {{"E", "P"}, {"P", "E"}}, {}, {"P"}},
        {"flash switch",
         {"E", "P"},
         {},
         "Z",
         {"P.CanSwitch", "P.Deactivate", "Z.Activate"},
         "Z",
         {{"E", "Z"}, {"Z", "E"}},
         {"hint Z > F"},
         {"Z"}},
        {"base switch under a flash",
         {"E", "P"},
         {},
         "E2",
         {"E.CanSwitch", "P.CanSwitch", "E.Deactivate", "P.Deactivate", "E2.Activate"},
         "E2",
         {},
         {"hint E2"},
         {"E2"}},
        {"base switch refused by the base",
         {"E", "P"},
         {"E"},
         "E2",
         {"E.CanSwitch"},
         "P",
         {{"E", "P"}, {"P", "E"}},
         {},
         {"P"}},
        {"refused plain switch", {"E"}, {"E"}, "Q", {"E.CanSwitch"}, "E", {}, {}, {"E"}},
        {"the active tool again", {"Q"}, {}, "Q", {}, "Q", {}, {}, {"Q"}},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so no active tool or flash is carried over from the case
        // before. The map has to be emptied as well, since it still points to the tools of the old
        // window.
        window.reset(kernel::NewElement<TProbeWindow>());
        window->SetName("Okno");
        tools.clear();
        TExtendedToolGroup* edit = NewGroup("Editace");
        TExtendedToolGroup* view = NewGroup("Pohled");
        for (const char* name : {"E", "E2", "Q"})
            AddTool<TRecordingTool>(edit, name);
        for (const char* name : {"P", "Z"})
            AddTool<TRecordingTool>(view, name);
        for (const char* name : {"E", "E2"})
            static_cast<TRecordingTool*>(tools[name])->SetAllowFlash(true);
        for (const char* name : {"P", "Z"})
            static_cast<TRecordingTool*>(tools[name])->SetCanBeFlash(true);

        // Selected in turn, so "E", "P" ends with P flashing over E.
        for (const char* name : c.before)
            Select(tools[name]);
        // Set only after the setup selections, which a refusing tool would otherwise block.
        for (const char* name : c.refusing)
            static_cast<TRecordingTool*>(tools[name])->canSwitch = false;
        Log().clear();
        window->texts.clear();
        // A marker that shows whether the selection touched this text: a new status text must also
        // set it to empty.
        window->text1 = "unset";

        Select(tools[c.target]);
        EXPECT_EQ(Log(), c.calls);
        EXPECT_EQ(ActiveName(), c.active);
        // Only tools with a partner are entered, so an empty map means that no flash is left on
        // either side.
        std::map<std::string, std::string> partners;
        for (const auto& [name, tool] : tools)
            if (TInterfaceTool* partner = static_cast<TRecordingTool*>(tool)->GetFlashTool())
                partners[name] = partner->GetName();
        EXPECT_EQ(partners, c.partners);
        EXPECT_EQ(window->texts, c.texts);
        if (!c.texts.empty())
        {
            EXPECT_EQ(window->text1, "");
        }
        EXPECT_EQ(Checked(), c.checked);
        EXPECT_TRUE(static_cast<TRecordingTool*>(tools[c.active])->GetActive());
    }
}

TEST_F(TExtendedFormTool, ACommandRunsOnceAndLeavesTheActiveTool)
{
    TExtendedToolGroup* edit = NewGroup("Editace");
    TTool* editor = AddTool<TRecordingTool>(edit, "E");
    auto* command = AddTool<TCountingCommand>(edit, "C");
    Select(editor);
    Log().clear();
    // A command is not a switch: E is neither asked nor deactivated, and the log holds nothing but
    // the command's own run.
    Select(command);
    EXPECT_EQ(command->runs, 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"C.DoIt"});
    EXPECT_EQ(ActiveName(), "E");
    EXPECT_EQ(Checked(), std::vector<std::string>{"E"}) << "the command's button springs back";
}

TEST_F(TExtendedFormTool, SelectingNoToolClearsTheActiveToolWithoutDeactivatingIt)
{
    TExtendedToolGroup* edit = NewGroup("Editace");
    Select(AddTool<TRecordingTool>(edit, "E"));
    Log().clear();
    // Not even CanSwitch is called, so a tool cannot object to this.
    Select(nullptr);
    EXPECT_EQ(ActiveName(), "none");
    EXPECT_TRUE(Checked().empty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(TExtendedFormTool, ToolsOutsideTheGroupsAreRefusedWithTheProtocolText)
{
    NewGroup("Editace");
    kernel::ElementPtr<TRecordingTool> stray(kernel::NewElement<TRecordingTool>());
    stray->SetName("Cizi");
    // Both ways of choosing a tool refuse a stranger, each with its own wording; the first text
    // has a colon after "Tool". The texts are posted and can be read only after the pump.
    Select(stray.get());
    window->SetActiveTool(stray.get());
    mainTool.Pump();
    EXPECT_EQ(mainTool->Protocol(),
              (std::vector<std::string>{"Tool: Cizi is not component of Okno", "Tool Cizi is not component of Okno"}));
    EXPECT_EQ(ActiveName(), "none");
}

TEST_F(TExtendedFormTool, GroupsOfFixedRolesAreRecognisedWhenAdded)
{
    // Roles are found by name without regard to case, as the mixed spellings here and the capitals
    // in other tests show. The window looks at the name when a group is added, so SetName has to
    // come before AddTool.
    TExtendedToolGroup* tasks = NewGroup("tasks");
    TExtendedToolGroup* taskTools = NewGroup("TaskTools");
    auto* menu = kernel::NewElement<TMenuGroup>();
    menu->SetName("Menu");
    window->AddTool(menu);
    auto* monitors = kernel::NewElement<TTechnology>();
    monitors->SetName("Monitors");
    window->AddTool(monitors);
    auto* selectors = kernel::NewElement<TTechnology>();
    selectors->SetName("FRAMESELECTORS");
    window->AddTool(selectors);

    EXPECT_EQ(window->GetTasks(), tasks);
    EXPECT_EQ(window->GetTaskTools(), taskTools);
    EXPECT_EQ(window->GetMenu(), menu);
    EXPECT_EQ(window->GetMonitors(), monitors);
    EXPECT_EQ(window->GetFrameSelectors(), selectors);
    TExtendedMevra_Form* form = window->GetExtendedForm();
    EXPECT_EQ(menu->GetControl(), form->GetMenuBar()) << "the menu group wraps the form's menu bar";
    EXPECT_EQ(menu->GetActionList(), nullptr);
    ASSERT_NE(tasks->GetToolBar(), nullptr);
    // The Qt objects of a group are named by a prefix and the group's name as it was typed: tb_
    // for the tool bar, al_ for the action list and img_ for the images.
    EXPECT_EQ(tasks->GetToolBar()->objectName(), "tb_tasks");
    EXPECT_EQ(form->toolBarArea(tasks->GetToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(form->findChild<QObject*>("al_TaskTools"), taskTools->GetActionList());
    EXPECT_NE(form->findChild<QObject*>("img_TaskTools"), nullptr);
}

TEST_F(TExtendedFormTool, NewGroupNameTwicePostsTheProtocolTextOnly)
{
    NewGroup("Editace");
    // The same request made through the property's name as a string. The first group stays the
    // only one, and the refusal shows up just as a posted text.
    window->SetPropertyStringByName("NewGroupName", "Editace");
    mainTool.Pump();
    EXPECT_EQ(window->ToolsCount(), 1);
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{"Group named Editace already exists !"});
}

TEST_F(TExtendedFormTool, AFailingMonitorDoesNotStopTheWindowsOwnHandling)
{
    auto* monitors = kernel::NewElement<TTechnology>();
    monitors->SetName("MONITORS");
    window->AddTool(monitors);
    monitors->AddTool(kernel::NewElement<TThrowingMonitor>());
    // Monitors see the window's messages too, and this one throws. The exception must not get in
    // the way of the window showing the text that 47 carries.
    window->PostTextMsg(47, "Souřadnice 12 34", window.get());
    mainTool.Pump();
    EXPECT_EQ(window->texts, std::vector<std::string>{"Souřadnice 12 34"});
}

TEST_F(TExtendedFormTool, AFrameToolGetsTheFrameSelectorItNames)
{
    auto* selectors = kernel::NewElement<TTechnology>();
    selectors->SetName("FrameSelectors");
    window->AddTool(selectors);
    for (const char* name : {"Listy", "Porosty"})
    {
        auto* selector = kernel::NewElement<TFrameSelector>();
        selector->SetName(name);
        selectors->AddTool(selector);
    }
    TExtendedToolGroup* edit = NewGroup("Editace");
    auto* frameTool = AddTool<TFrameTool>(edit, "Vyber");
    // Written in lower case, while the selector is called "Porosty": the lookup ignores case.
    // Selecting the tool makes the lookup, and the selector found also becomes the active tool of
    // its group.
    frameTool->SetFrameName("porosty");
    Select(frameTool);
    ASSERT_NE(frameTool->GetFrameSelector(), nullptr);
    EXPECT_EQ(frameTool->GetFrameSelector()->GetName(), "Porosty");
    EXPECT_EQ(selectors->GetActiveTool(), frameTool->GetFrameSelector());
    EXPECT_TRUE(frameTool->GetActive());
}

/// A window with the task groups and a task list of two tasks with one tool each.
class TExtendedFormToolTasks : public TExtendedFormTool
{
protected:
    TExtendedFormToolTasks()
    {
        tasksGroup = NewGroup("TASKS");
        taskToolsGroup = NewGroup("TASKTOOLS");
        taskList->SetName("Ulohy");
        taskList->SetSelfModel(NewModel("Ulohy", ""));
        for (const char* name : {"Porosty", "Cesty"})
        {
            auto* task = kernel::NewElement<TRecordingTask>();
            task->SetName(name);
            task->SetSelfModel(NewModel(name, std::string("Úloha ") + name));
            task->SetIdle(true);
            auto* tool = kernel::NewElement<TRecordingTool>();
            tool->SetName(std::string("Editor_") + name);
            // The tool is called Editor_Porosty and its model "Editor Porosty". The button's text
            // comes from the model, so the two spellings tell which one was used.
            tool->SetSelfModel(NewModel(std::string("Editor ") + name, "Editace"));
            task->AddTool(tool);
            taskList->AddTool(task);
        }
    }

    // Posts and pumps in one step, so the window has dealt with the message when this returns.
    void PostToWindow(int code, TElement* data)
    {
        window->PostMsg(code, window.get(), data);
        mainTool.Pump();
    }

    QStringList MenuItems(QMenu* menu)
    {
        QStringList items;
        for (QAction* item : menu->actions())
            items << item->text();
        return items;
    }

    // Not added to the window, which gets to know it only as the data of a tm_GroupChange message.
    kernel::ElementPtr<TTechnology> taskList{kernel::NewElement<TTechnology>()};
    TExtendedToolGroup* tasksGroup = nullptr;
    TExtendedToolGroup* taskToolsGroup = nullptr;
};

TEST_F(TExtendedFormToolTasks, AGroupChangeFillsTheTasksAndSelectingATaskStartsItAndShowsItsTools)
{
    TExtendedMevra_Form* form = window->GetExtendedForm();
    PostToWindow(tm_GroupChange, taskList.get());
    EXPECT_EQ(tasksGroup->Actions().size(), 2u);
    EXPECT_EQ(MenuItems(form->GetTasksMenu()), QStringList({"Cesty", "Porosty"})) << "taken from the last action";
    EXPECT_TRUE(form->GetTasksMenu()->menuAction()->isVisible());
    // Before and After enclose a change of the menus. No task has been started yet; that waits
    // until one is selected.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Before", "After"}));

    Log().clear();
    TTool* task = taskList->GetTool(0);
    Select(task); // the task's button: posts 5, which the pump delivers
    mainTool.Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{"Before", "Porosty.DoIt", "After"})) << "an idle task starts first";
    EXPECT_EQ(window->GetCurrentTask(), task);
    // Only the tools of the chosen task get buttons, so there is one although the list holds two
    // tools in total.
    ASSERT_EQ(taskToolsGroup->Actions().size(), 1u);
    EXPECT_EQ(taskToolsGroup->Actions()[0]->text(), "Editor Porosty");
    EXPECT_EQ(form->GetTaskToolsMenu()->title(), "Porosty");
    EXPECT_TRUE(form->GetTaskToolsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(tasksGroup->ActionOfTool(task)->isChecked());
    EXPECT_EQ(form->GetMenuBar()->GetMenu(), form->GetMainMenu()) << "the menu bar shows the main menu again";

    Log().clear();
    Select(task);
    mainTool.Pump();
    EXPECT_TRUE(Log().empty()) << "the current task again only re-checks its button";
    EXPECT_TRUE(tasksGroup->ActionOfTool(task)->isChecked());
}

TEST_F(TExtendedFormToolTasks, RefusedGroupChangesAndTaskSelectionsWithoutATaskStillEndTheMenuChange)
{
    PostToWindow(tm_GroupChange, taskList.get());
    TExtendedToolGroup* edit = NewGroup("Editace");
    auto* editor = AddTool<TRecordingTool>(edit, "E");
    Select(editor);
    editor->canSwitch = false;
    Log().clear();
    // Here the menu change begins before the active tool is asked. When E refuses, After must
    // still follow, or the menus would be left in the middle of a change.
    PostToWindow(tm_GroupChange, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Before", "E.CanSwitch", "After"}));
    EXPECT_EQ(tasksGroup->Actions().size(), 2u) << "the refused change leaves the tasks";

    Log().clear();
    // Without a task there is nothing to switch to, so E is not asked although it would still
    // refuse.
    PostToWindow(tm_SelectTask, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Before", "After"}));
}

TEST_F(TExtendedFormToolTasks, AnotherTaskIsRefusedWhileTheActiveToolMustNotBeLeft)
{
    PostToWindow(tm_GroupChange, taskList.get());
    // The first task has to become current before the editor starts to refuse, because the refusal
    // would block this selection as well.
    Select(taskList->GetTool(0));
    mainTool.Pump();
    TExtendedToolGroup* edit = NewGroup("Editace");
    auto* editor = AddTool<TRecordingTool>(edit, "E");
    Select(editor);
    editor->canSwitch = false;
    Log().clear();
    Select(taskList->GetTool(1));
    mainTool.Pump();
    // Unlike a group change, a task selection asks the active tool first. A refusal therefore
    // leaves no Before or After in the log, and the second task is not started.
    EXPECT_EQ(Log(), std::vector<std::string>{"E.CanSwitch"});
    EXPECT_EQ(window->GetCurrentTask(), taskList->GetTool(0));
    EXPECT_FALSE(tasksGroup->ActionOfTool(taskList->GetTool(1))->isChecked()) << "the button springs back";
    EXPECT_TRUE(tasksGroup->ActionOfTool(taskList->GetTool(0))->isChecked());
}

TEST_F(TExtendedFormTool, TheFormHasItsBarsAndTheViewMenu)
{
    TExtendedMevra_Form* form = window->GetExtendedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->GetAllowClose());
    QStringList items;
    for (QAction* item : form->GetMainMenu()->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"Zobrazení", "Úlohy", "-"}));
    // Both task menus exist from the start but stay hidden until a group change brings tasks and a
    // selected task brings its tools.
    EXPECT_FALSE(form->GetTasksMenu()->menuAction()->isVisible());
    EXPECT_FALSE(form->GetTaskToolsMenu()->menuAction()->isVisible());
    EXPECT_TRUE(form->GetStatusBarAction()->isChecked());
    EXPECT_EQ(form->GetStatusBarAction()->statusTip(), "Zobrazení status baru");
    EXPECT_TRUE(form->GetMenuAction()->isChecked());
    EXPECT_EQ(form->toolBarArea(form->GetMenuBarHolder()), Qt::TopToolBarArea);
}

} // namespace

} // namespace extended_form_tool_tests
