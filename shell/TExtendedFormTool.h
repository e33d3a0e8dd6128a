#pragma once

#include "kernel/Ref.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TFormTool.h"

#include <string>

class QMenu;

/** The window tool's message codes. */
enum TExtendedFormToolMessageCode : int
{
    tm_SelectTask = 5,
    tm_GroupChange = 6,
};

/**
 * A form tool whose window carries tool bars, a menu bar, a status line and task menus, and which keeps its
 * interface tools in tool groups, one tool of one group being active: the tool that gets the window's input.
 * The window's own active tool is always a group; GetActiveTool answers that group's active tool.
 *
 * Selecting a tool (4, Data the tool) follows the switching protocol of on_tm_SelectTool: the current tool may
 * refuse (CanSwitch), a flash tool (a pan or zoom used for a moment) may go over a tool that allows it and
 * return to it later, and the buttons show the active tool as checked. Selecting a task (5) fills the task-tools
 * group and menu from the task; a group change (6) fills the tasks. Every menu change is announced by
 * BeforeMenuChange and closed by AfterMenuChange, also when it is refused or carries no task.
 *
 * The groups named "TASKS" and "TASKTOOLS", the menu group and the technologies named "MONITORS" (tools that
 * see every message the window gets) and "FRAMESELECTORS" are recognised when they are added.
 */
class TExtendedFormTool : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtendedFormTool)

    // --- Virtual slots added by the window tool, in slot order ---
    /// The form's main menu; none without a form.
    virtual QMenu* GetMainMenu();
    virtual std::string GetText();
    virtual void SetText(const std::string& text);
    virtual std::string GetText1();
    virtual void SetText1(const std::string& text);
    virtual void ClearTaskTools();
    virtual void ClearTasks();
    virtual void FillTasks(TTechnology* technology);
    virtual void FillTaskTools(TTechnology* task);
    virtual void on_tm_GroupChange(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_SelectTask(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_SelectTool(TMevraMessage*& msg, bool& handled);
    virtual void on_tm_StatusText(TMevraMessage*& msg, bool& handled);
    virtual void BeforeMenuChange();
    virtual void AfterMenuChange();

    // --- Overrides ---
    /// The form tool's construction, with no active group.
    void Create() override;
    /// The active tool of the active group; none when the window's active tool is no group.
    TTool* GetActiveTool() override;
    /// Null clears; otherwise the tool's group becomes active with the tool as its active tool.
    void SetActiveTool(TTool* tool) override;
    /// The form tool's AddTool, then the groups and technologies of fixed roles are recognised.
    void AddTool(TTool* tool) override;
    /// The technology's, with the top bar held back meanwhile.
    void CreateDynamicPart() override;
    /// A TExtendedMevra_Form with this tool, which the user cannot close.
    void CreateForm() override;
    /// Monitors and the active tool first, then the form tool's dispatch, then 4, 5, 6 and 47.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    TExtendedMevra_Form* GetExtendedForm() const;
    /// The window's active tool as a technology: the active group.
    TExtendedToolGroup* GetActiveGroup();
    /// The group whose list holds `tool`; none when no group does.
    TExtendedToolGroup* GroupOfTool(const TTool* tool) const;
    /// Hands a mouse move (69) to every frame tool on the window's bars but the chosen tool.
    void HandMouseMoveToBarFrames(TMevraMessage*& msg);
    TTechnology* GetCurrentTask() const { return m_currentTask.Get(); }

    // --- Published accessors ---
    void SetToolToSelect(TTool* tool);
    void SetNewGroupName(const std::string& name);
    TMenuGroup* GetMenu() const { return m_menu.Get(); }
    TExtendedToolGroup* GetTasks() const { return m_tasks.Get(); }
    TExtendedToolGroup* GetTaskTools() const { return m_taskTools.Get(); }
    TTechnology* GetMonitors() const { return m_monitors.Get(); }
    TTechnology* GetFrameSelectors() const { return m_frameSelectors.Get(); }
    bool GetAutoDock() const;
    void SetAutoDock(bool autoDock);

private:
    /// Sets the menu bar's menu to none and back, so it shows the changed main menu.
    void RebuildMenuBar();
    /// Runs the tool selection for an interface tool of an ordinary group (steps of on_tm_SelectTool).
    void SelectInterfaceTool(TExtendedToolGroup* group, class TInterfaceTool* tool, class TMevraAction* action,
                             bool& handled);

    kernel::Ref<TMenuGroup> m_menu;
    kernel::Ref<TExtendedToolGroup> m_tasks;
    kernel::Ref<TExtendedToolGroup> m_taskTools;
    kernel::Ref<TTechnology> m_monitors;
    kernel::Ref<TTechnology> m_frameSelectors;
    kernel::Ref<TTechnology> m_currentTask;
};
