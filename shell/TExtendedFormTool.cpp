/*
 * Runs a window whose tools sit in groups, and decides which tool is active and who sees each
 * message. The active tool has two levels: the base class holds the active group, and that group
 * holds its own active tool. A message passes the monitors, then for some codes the bar frames,
 * then the active tool and the base class, and last the handlers here. Those handlers switch
 * tools, including temporary "flash" tools laid over a base tool, and fill the task and task tool
 * bars and their menus. Tools have to be added before they can be selected, since selection looks
 * up the owning group.
 */
#include "shell/TExtendedFormTool.h"

#include "kernel/CaughtError.h"
#include "kernel/HandlerFailures.h"
#include "shell/GraphicWindowSupport.h"

#include "device/TTileDevice.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/toolbars/TMenuBar.h"
#include "platform/Text.h"
#include "shell/ControlWidgets.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TFrameTool.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraFrame.h"
#include "device/TMevraShiftEvent.h"

#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <cctype>

namespace {

/// A bar floating beside the map takes the size of its buttons again when they change.
void FitFloatingBar(TExtendedToolGroup& group)
{
    // Only a bar that is a top-level window is resized here; one inside the main window gets its
    // size from the layout.
    if (TMevraToolBar* bar = group.GetToolBar(); bar && bar->isWindow())
        bar->adjustSize();
}

constexpr kernel::PropInfo kExtendedFormToolProperties[] = {
    kernel::WriteOnly<&TExtendedFormTool::SetToolToSelect>("ToolToSelect"),
    kernel::Property<&TExtendedFormTool::GetText, &TExtendedFormTool::SetText>("Text"),
    kernel::Property<&TExtendedFormTool::GetText1, &TExtendedFormTool::SetText1>("Text1"),
    kernel::Property<&TExtendedFormTool::GetTools, &TExtendedFormTool::SetTools>("Groups"),
    kernel::WriteOnly<&TExtendedFormTool::SetNewGroupName>("NewGroupName"),
    kernel::ReadOnly<&TExtendedFormTool::GetMenu>("Menu"),
    kernel::ReadOnly<&TExtendedFormTool::GetTasks>("Tasks"),
    kernel::ReadOnly<&TExtendedFormTool::GetTaskTools>("TaskTools"),
    kernel::ReadOnly<&TExtendedFormTool::GetMonitors>("Monitors"),
    kernel::ReadOnly<&TExtendedFormTool::GetFrameSelectors>("FrameSelectors"),
    kernel::Property<&TExtendedFormTool::GetAutoDock, &TExtendedFormTool::SetAutoDock>("AutoDock"),
};

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string UpperAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Null is accepted, so callers can pass the action of a group that may have none.
void Check(QAction* action, bool checked)
{
    if (action)
        action->setChecked(checked);
}

/// A refused press springs back: the button goes down and up again.
void SpringBack(QAction* action)
{
    Check(action, true);
    Check(action, false);
}

/// The ways a selection can change the active tool, in the order they are tried.
enum class SwitchMode
{
    FlashStart,
    FlashReturn,
    BaseSwitchUnderFlash,
    FlashSwitch,
    Plain,
};

// For a current tool that is itself a flash, GetFlashTool is read as its partner, the base it was
// laid over, despite the variable's name. Say flash F lies over base A: choosing A gives
// FlashReturn, another tool that allows flashes gives BaseSwitchUnderFlash, and another flash
// gives FlashSwitch. Plain covers the rest, such as a flash without a partner. The order matters
// for a tool that both allows flashes and can be one: FlashStart is tried first.
SwitchMode ChooseMode(TInterfaceTool* current, TInterfaceTool* target)
{
    if (!current)
        return SwitchMode::Plain;
    if (current->GetAllowFlash() && target->GetCanBeFlash())
        return SwitchMode::FlashStart;
    TInterfaceTool* flash = current->GetFlashTool();
    if (current->GetCanBeFlash() && flash && target->GetAllowFlash())
        return flash == target ? SwitchMode::FlashReturn : SwitchMode::BaseSwitchUnderFlash;
    if (current->GetCanBeFlash() && flash && target->GetCanBeFlash())
        return SwitchMode::FlashSwitch;
    return SwitchMode::Plain;
}

/// Fills a menu with one item per action of a group, from the last action to the first.
void FillMenu(QMenu* menu, TExtendedToolGroup* group)
{
    const std::vector<TMevraAction*> actions = group->Actions();
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        menu->addAction(*it);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExtendedFormTool, TFormTool, kExtendedFormToolProperties);

// --- The form ---

void TExtendedFormTool::Create()
{
    TFormTool::Create();
    // A window starts without an active group, not with its first one.
    SetActiveToolIndex(-1);
}

void TExtendedFormTool::CreateForm()
{
    auto* form = new TExtendedMevra_Form();
    AdoptForm(form);
    form->SetTool(this);
    form->SetAllowClose(false);
}

TExtendedMevra_Form* TExtendedFormTool::GetExtendedForm() const
{
    // Null when there is no form or it is of another class, so the callers test the result.
    return dynamic_cast<TExtendedMevra_Form*>(GetForm());
}

QMenu* TExtendedFormTool::GetMainMenu()
{
    TExtendedMevra_Form* form = GetExtendedForm();
    return form ? form->GetMainMenu() : nullptr;
}

std::string TExtendedFormTool::GetText()
{
    return {};
}

// Receives the status texts and the hint of a newly selected tool; this body drops them.
void TExtendedFormTool::SetText(const std::string&)
{
}

std::string TExtendedFormTool::GetText1()
{
    return {};
}

void TExtendedFormTool::SetText1(const std::string&)
{
}

bool TExtendedFormTool::GetAutoDock() const
{
    TExtendedMevra_Form* form = GetExtendedForm();
    return form && form->GetAutoDock();
}

void TExtendedFormTool::SetAutoDock(bool autoDock)
{
    if (TExtendedMevra_Form* form = GetExtendedForm())
        form->SetAutoDock(autoDock);
}

// Opens a bracket that AfterMenuChange closes; the early returns of the task and group handlers
// close it too.
void TExtendedFormTool::BeforeMenuChange()
{
}

void TExtendedFormTool::AfterMenuChange()
{
}

void TExtendedFormTool::RebuildMenuBar()
{
    TExtendedMevra_Form* form = GetExtendedForm();
    if (!form)
        return;
    // A window docked into the main window shows the program's main menu in its bar: a task change must not take
    // the program's menu (and its quit) away, only redraw the bar.
    QMenu* shown = form->GetMenuBar()->GetMenu();
    // The shown menu is read before the bar is emptied, as it could not be told afterwards. A
    // foreign menu is put back; no menu, or the window's own, ends as the window's own.
    QMenu* own = GetMainMenu();
    form->GetMenuBar()->SetMenu(nullptr);
    form->GetMenuBar()->SetMenu(shown && shown != own ? shown : own);
}

// --- Groups and tools ---

void TExtendedFormTool::AddTool(TTool* tool)
{
    // The name is read here, when the tool is added, and compared without regard to case, so
    // "Tasks" and "TASKS" both become the task bar. A later tool of the same name takes the
    // earlier one's place in the member. Groups are tested first: a group named "Monitors" is
    // therefore not taken as the monitors.
    TFormTool::AddTool(tool);
    if (!tool)
        return;
    const std::string name = UpperAscii(tool->GetName());
    if (auto* group = dynamic_cast<TExtendedToolGroup*>(tool))
    {
        group->SetForm(GetExtendedForm());
        if (auto* menu = dynamic_cast<TMenuGroup*>(group))
            m_menu = menu;
        // The two task bars float over the map: their title bars say what they hold in the user's words.
        if (name == "TASKS")
        {
            m_tasks = group;
            if (QToolBar* bar = group->GetToolBar())
                bar->setWindowTitle(QString::fromUtf8("Úlohy"));
        }
        else if (name == "TASKTOOLS")
        {
            m_taskTools = group;
            if (QToolBar* bar = group->GetToolBar())
                bar->setWindowTitle(QString::fromUtf8("Nástroje úlohy"));
        }
    }
    else if (auto* technology = dynamic_cast<TTechnology*>(tool))
    {
        if (name == "FRAMESELECTORS")
            m_frameSelectors = technology;
        else if (name == "MONITORS")
            m_monitors = technology;
    }
}

void TExtendedFormTool::CreateDynamicPart()
{
    TExtendedMevra_Form* form = GetExtendedForm();
    // The top bar is held while the base class builds the dynamic part, and released on both ways
    // out; without the release in the catch a failed build would leave it suspended.
    if (form)
        form->SuspendTopBar(true);
    try
    {
        TFormTool::CreateDynamicPart();
    }
    catch (...)
    {
        if (form)
            form->SuspendTopBar(false);
        throw;
    }
    if (form)
        form->SuspendTopBar(false);
}

TExtendedToolGroup* TExtendedFormTool::GetActiveGroup()
{
    // The qualified call is needed: this class's own GetActiveTool asks GetActiveGroup, so an
    // unqualified call would recurse without end.
    return dynamic_cast<TExtendedToolGroup*>(TFormTool::GetActiveTool());
}

TTool* TExtendedFormTool::GetActiveTool()
{
    TExtendedToolGroup* group = GetActiveGroup();
    return group ? group->GetActiveTool() : nullptr;
}

void TExtendedFormTool::HandMouseMoveToBarFrames(TMevraMessage*& msg)
{
    // A frame on a bar that follows the mouse over the window (the unit finder) or the views it shows (the view
    // history, which also takes a changed view, 56, this way) is neither a monitor nor the chosen tool: it would
    // never see them otherwise. The chosen tool gets the message on its own.
    const TTool* active = GetActiveTool();
    // A frame may set the message pointer to null, so both loops test it before each step. The
    // handled flag of each frame is thrown away: a frame can end the message only by clearing the
    // pointer, not by marking it handled.
    for (int i = 0; i < ToolsCount() && msg; ++i)
    {
        auto* group = dynamic_cast<TExtendedToolGroup*>(GetTool(i));
        if (!group)
            continue;
        for (int j = 0; j < group->ToolsCount() && msg; ++j)
            if (auto* frame = dynamic_cast<TMevraFrame*>(group->GetTool(j)); frame && frame != active)
            {
                bool seen = false;
                frame->HandleMessage(msg, seen);
            }
    }
}

// Searches the groups one level deep and returns the first that holds the tool. A group itself,
// being a direct child of the window, is not found this way.
TExtendedToolGroup* TExtendedFormTool::GroupOfTool(const TTool* tool) const
{
    if (!tool)
        return nullptr;
    for (int i = 0; i < ToolsCount(); ++i)
    {
        auto* group = dynamic_cast<TExtendedToolGroup*>(GetTool(i));
        if (!group)
            continue;
        for (int j = 0; j < group->ToolsCount(); ++j)
            if (group->GetTool(j) == tool)
                return group;
    }
    return nullptr;
}

// Null clears the active group alone; the groups are not told, and GetActiveTool then returns null
// because there is no group to ask. Otherwise both levels are set, the group here and the tool
// within it. A tool outside the groups changes nothing and is reported in the protocol.
void TExtendedFormTool::SetActiveTool(TTool* tool)
{
    if (!tool)
    {
        TFormTool::SetActiveTool(nullptr);
        return;
    }
    TExtendedToolGroup* group = GroupOfTool(tool);
    if (!group)
    {
        PostTextMsg(tm_Protocol, "Tool " + tool->GetName() + " is not component of " + GetName());
        return;
    }
    TFormTool::SetActiveTool(group);
    group->SetActiveTool(tool);
}

void TExtendedFormTool::SetToolToSelect(TTool* tool)
{
    // Selection goes through the message path, so on_tm_SelectTool applies its usual checks;
    // pumping at once lets it be handled within the property write.
    PostMsg(tm_SelectTool, this, tool);
    kernel::PumpMessages();
}

void TExtendedFormTool::SetNewGroupName(const std::string& name)
{
    if (GetToolByName(name))
    {
        PostTextMsg(tm_Protocol, "Group named " + name + " already exists !");
        return;
    }
    auto* group = kernel::NewElement<TExtendedToolGroup>();
    // The name has to be set before AddTool, which recognises the task bars by it.
    group->SetName(name);
    AddTool(group);
}

// --- Messages ---

void TExtendedFormTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // Each stage may consume the message by clearing the pointer or, from the active tool on, by
    // setting handled; later stages then do not run. Monitors get a throwaway flag, so marking a
    // message as handled does not hide it from the active tool.
    handled = false;
    if (!msg)
        return;
    try
    {
        if (TTechnology* monitors = m_monitors.Get())
            for (int i = 0; i < monitors->ToolsCount() && msg; ++i)
                if (TTool* monitor = monitors->GetTool(i))
                {
                    bool seen = false;
                    monitor->HandleMessage(msg, seen);
                }
        // A monitor may have cleared the message; -1 then stands in for its code, so the pointer
        // is not followed.
        const int code = msg ? msg->GetMessage() : -1;
        if (code == tm_MouseMove || code == tm_ViewChanged)
            HandMouseMoveToBarFrames(msg);
        // These two codes skip the active tool and go straight on to the base class, though the
        // monitors have already seen them.
        if (TTool* active = GetActiveTool(); active && msg && code != tm_ReView && code != tm_CursorChange)
            active->HandleMessage(msg, handled);
    }
    catch (...)
    {
        // A monitor or the active tool that fails must not take the window's own handling with it; its error is
        // shown as the program shows the failure of any handler.
        kernel::ShowHandlerFailure(msg ? msg->GetMessage() : -1, kernel::CaughtErrorText());
    }
    if (handled || !msg)
        return;
    TFormTool::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    // Reached only for messages that the base class neither handled nor cleared.
    switch (msg->GetMessage())
    {
    case tm_SelectTool:
        on_tm_SelectTool(msg, handled);
        break;
    case tm_SelectTask:
        on_tm_SelectTask(msg, handled);
        break;
    case tm_GroupChange:
        on_tm_GroupChange(msg, handled);
        break;
    case tm_StatusText:
        on_tm_StatusText(msg, handled);
        break;
    default:
        break;
    }
}

void TExtendedFormTool::on_tm_StatusText(TMevraMessage*& msg, bool&)
{
    if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
        SetText(text->GetMessageText());
}

// --- Selecting a tool ---

void TExtendedFormTool::on_tm_SelectTool(TMevraMessage*& msg, bool& handled)
{
    // Data that is null or not a tool means "select nothing": the active tool's button is
    // released, the active group cleared and the cursor reset. With no active tool there is
    // nothing to do.
    auto* target = dynamic_cast<TTool*>(msg->GetData());
    TExtendedToolGroup* activeGroup = GetActiveGroup();
    if (!target)
    {
        if (GetActiveTool())
        {
            Check(activeGroup ? activeGroup->GetActualAction() : nullptr, false);
            TFormTool::SetActiveTool(nullptr);
            SetCursor(0);
        }
        return;
    }
    TExtendedToolGroup* group = GroupOfTool(target);
    if (!group)
    {
        PostTextMsg(tm_Protocol, "Tool: " + target->GetName() + " is not component of " + GetName());
        return;
    }
    TMevraAction* action = group->ActionOfTool(target);
    TTool* current = GetActiveTool();
    auto* currentInterface = dynamic_cast<TInterfaceTool*>(current);

    // Tasks do not become the active tool; choosing one only posts tm_SelectTask. The old task's
    // button is released first, then pressed again if the same task was chosen or the active tool
    // refuses to switch. An active tool that is not an interface tool has no say.
    if (group == m_tasks.Get())
    {
        Check(group->GetActualAction(), false);
        if (target == m_currentTask.Get())
        {
            Check(group->GetActualAction(), true);
            return;
        }
        if (!currentInterface || currentInterface->CanSwitch())
        {
            // Set before the message is posted, because on_tm_SelectTask presses this action and
            // FillTaskTools takes the menu title from it.
            group->SetActualAction(action);
            PostMsg(tm_SelectTask, this, target);
        }
        else
        {
            SpringBack(action);
            Check(group->GetActualAction(), true);
        }
        return;
    }

    auto* targetInterface = dynamic_cast<TInterfaceTool*>(target);
    if (!targetInterface)
    {
        // A command: it runs once under its pressed button and the active tool stays.
        Check(action, true);
        // The button must come up even when the command throws; the error then goes on to the
        // caller.
        try
        {
            target->DoIt();
        }
        catch (...)
        {
            Check(action, false);
            throw;
        }
        Check(action, false);
        if (current && activeGroup)
            Check(activeGroup->GetActualAction(), true);
        return;
    }
    SelectInterfaceTool(group, targetInterface, action, handled);
}

// Carries out the switch in a fixed order: consent of the old tools, pairing, buttons,
// deactivation, then activation of the target. Take base A active and flash F chosen: A is paired
// with F, gets FlashBegin and is not deactivated, and F is activated. Choosing A again asks F for
// consent, unpairs and deactivates it, and gives A FlashEnd instead of Activate.
void TExtendedFormTool::SelectInterfaceTool(TExtendedToolGroup* group, TInterfaceTool* target, TMevraAction* action,
                                            bool& handled)
{
    TExtendedToolGroup* activeGroup = GetActiveGroup();
    TTool* current = GetActiveTool();
    auto* currentInterface = dynamic_cast<TInterfaceTool*>(current);
    QAction* activeAction = activeGroup ? activeGroup->GetActualAction() : nullptr;
    if (current)
        Check(activeAction, false);
    // The active tool was chosen again: its button was released just above and is only pressed
    // back.
    if (current == target)
    {
        Check(activeAction, true);
        return;
    }

    const SwitchMode mode = ChooseMode(currentInterface, target);
    // Starting a flash needs no consent, as the current tool is interrupted and not left.
    // Replacing the base under a flash needs the consent of both, since both get deactivated
    // below. Nothing has been changed yet, so a refusal only has to restore the buttons.
    bool allowed = true;
    if (currentInterface && mode != SwitchMode::FlashStart)
    {
        if (mode == SwitchMode::BaseSwitchUnderFlash)
        {
            TInterfaceTool* base = currentInterface->GetFlashTool();
            allowed = base->CanSwitch() && currentInterface->CanSwitch();
        }
        else
            allowed = currentInterface->CanSwitch();
    }
    if (!allowed)
    {
        SpringBack(action);
        Check(activeAction, true);
        return;
    }

    switch (mode)
    {
    case SwitchMode::FlashStart:
        currentInterface->SetFlashTool(target);
        currentInterface->FlashBegin();
        break;
    case SwitchMode::FlashSwitch:
        // The new flash takes the base over; the old flash is left unpaired.
        target->SetFlashTool(currentInterface->GetFlashTool());
        break;
    case SwitchMode::FlashReturn:
        currentInterface->SetFlashTool(nullptr);
        break;
    // BaseSwitchUnderFlash keeps its pairing for now: the base is still looked up through it
    // below.
    default:
        break;
    }
    if (action)
    {
        Check(action, true);
        const bool flash = mode == SwitchMode::FlashStart || mode == SwitchMode::FlashSwitch;
        // A tool with the hint "Zoom" shows "Zoom > F" while it runs as a flash, and plain "Zoom"
        // otherwise.
        SetText(action->GetHint() + (flash ? " > F" : ""));
        SetText1("");
    }
    group->SetActualAction(action);
    if (mode == SwitchMode::BaseSwitchUnderFlash)
    {
        // Both old partners go: the pairing must not outlive them.
        TInterfaceTool* base = currentInterface->GetFlashTool();
        base->Deactivate();
        currentInterface->SetFlashTool(nullptr);
    }
    // Here the flash goes in a base switch, its base having gone just above. At the start of a
    // flash the current tool stays activated underneath.
    if (mode != SwitchMode::FlashStart && currentInterface)
        currentInterface->Deactivate();
    // Reset before the target starts, so that a cursor it sets while activating is not
    // overwritten.
    SetCursor(0);
    SetActiveTool(target);
    // A base coming back resumes with FlashEnd and is not given the device and input again. Any
    // other target gets both before Activate, so they are in place when it starts.
    if (mode == SwitchMode::FlashReturn)
        target->FlashEnd();
    else
    {
        target->SetDevice(GetDevice());
        target->SetInput(GetInput());
        if (auto* frameTool = dynamic_cast<TFrameTool*>(target))
        {
            TTechnology* selectors = m_frameSelectors.Get();
            // A frame tool that names a frame makes the selector of that name the active one; with
            // an empty name the selector already active is used. Without selectors, or when the
            // active one is not a TFrameSelector, the tool gets null.
            if (selectors && !frameTool->GetFrameName().empty())
                selectors->SetActiveTool(selectors->GetToolByName(frameTool->GetFrameName()));
            frameTool->SetFrameSelector(selectors ? dynamic_cast<TFrameSelector*>(selectors->GetActiveTool())
                                                  : nullptr);
        }
        target->Activate();
    }
    handled = true;
}

// --- Tasks ---

void TExtendedFormTool::on_tm_SelectTask(TMevraMessage*& msg, bool& handled)
{
    // Order of a task change: the old task tools go, the new task is started if idle, the old
    // task's dynamic part is destroyed, and only then is the new one's built and its tools shown.
    // Data that is not a technology just ends the current task.
    BeforeMenuChange();
    ClearTaskTools();
    auto* task = dynamic_cast<TTechnology*>(msg->GetData());
    TExtendedToolGroup* tasks = m_tasks.Get();
    if (!task)
    {
        if (TTechnology* current = m_currentTask.Get())
        {
            if (current->GetDynamicTool())
                current->DestroyDynamicPart();
            // SpringBack ends with the action unchecked, so the task's button is left up.
            if (tasks)
                SpringBack(tasks->GetActualAction());
            m_currentTask.Reset();
        }
        // The window must not stay waiting for a menu change that never completes.
        AfterMenuChange();
        return;
    }
    if (task->GetIdle())
    {
        try
        {
            task->DoIt();
        }
        catch (...)
        {
            // A task that fails to start still shows its tools; the protocol says why it failed.
            kernel::ProtocolCaughtError("Úloha " + task->GetName() + " se nespustila", this);
        }
    }
    // Also runs when the message names the current task again: its dynamic part is then destroyed
    // and built anew.
    if (TTechnology* current = m_currentTask.Get())
    {
        if (current->GetDynamicTool())
            current->DestroyDynamicPart();
        m_currentTask.Reset();
    }
    if (task->GetDynamicTool())
        task->CreateDynamicPart();
    // Comes after CreateDynamicPart, so the bar is filled from the task as it stands with its
    // dynamic part built.
    FillTaskTools(task);
    m_currentTask = task;
    if (tasks)
        Check(tasks->GetActualAction(), true);
    RebuildMenuBar();
    AfterMenuChange();
    handled = true;
}

void TExtendedFormTool::on_tm_GroupChange(TMevraMessage*& msg, bool& handled)
{
    BeforeMenuChange();
    // An active interface tool that refuses to switch stops the change before anything is cleared;
    // the bars, menus and current task stay as they were.
    if (auto* active = dynamic_cast<TInterfaceTool*>(GetActiveTool()); active && !active->CanSwitch())
    {
        AfterMenuChange();
        return;
    }
    ClearTaskTools();
    ClearTasks();
    FillTasks(dynamic_cast<TTechnology*>(msg->GetData()));
    // Without this, on_tm_SelectTool would take a later choice of the same task as already current
    // and not start it.
    m_currentTask.Reset();
    RebuildMenuBar();
    AfterMenuChange();
    handled = true;
}

void TExtendedFormTool::FillTasks(TTechnology* technology)
{
    TExtendedToolGroup* tasks = m_tasks.Get();
    if (!tasks)
        return;
    // The menu is only appended to here, so ClearTasks must run first or the former entries would
    // stay. Without a form or an action list the bar is still filled, but the menu stays hidden.
    tasks->FillFromTechnology(technology);
    FitFloatingBar(*tasks);
    TExtendedMevra_Form* form = GetExtendedForm();
    if (!form || !tasks->GetActionList())
        return;
    FillMenu(form->GetTasksMenu(), tasks);
    form->GetTasksMenu()->menuAction()->setVisible(true);
}

void TExtendedFormTool::FillTaskTools(TTechnology* task)
{
    TExtendedToolGroup* taskTools = m_taskTools.Get();
    if (!taskTools)
        return;
    taskTools->FillFromTechnology(task);
    FitFloatingBar(*taskTools);
    TExtendedMevra_Form* form = GetExtendedForm();
    if (!form)
        return;
    QMenu* menu = form->GetTaskToolsMenu();
    TExtendedToolGroup* tasks = m_tasks.Get();
    // The menu bears the text of the task's button; with no such action it keeps the "-" set by
    // ClearTaskTools.
    if (TMevraAction* taskAction = tasks ? tasks->GetActualAction() : nullptr)
        menu->setTitle(taskAction->text());
    FillMenu(menu, taskTools);
    menu->menuAction()->setVisible(true);
}

void TExtendedFormTool::ClearTasks()
{
    if (TExtendedMevra_Form* form = GetExtendedForm())
    {
        // The menu only borrows the group's actions, as QMenu::addAction with an existing action
        // takes no ownership. It lets go of them before the group is cleared.
        form->GetTasksMenu()->clear();
        form->GetTasksMenu()->menuAction()->setVisible(false);
    }
    if (TExtendedToolGroup* tasks = m_tasks.Get())
        tasks->Clear();
}

// Returns the menu to its neutral state, empty, titled "-" and hidden, before the bar is emptied.
// Both the task and the group change start with it, so tools of the former task do not mix with
// new ones.
void TExtendedFormTool::ClearTaskTools()
{
    if (TExtendedMevra_Form* form = GetExtendedForm())
    {
        QMenu* menu = form->GetTaskToolsMenu();
        menu->clear();
        menu->setTitle(QStringLiteral("-"));
        menu->menuAction()->setVisible(false);
    }
    if (TExtendedToolGroup* taskTools = m_taskTools.Get())
        taskTools->Clear();
}
