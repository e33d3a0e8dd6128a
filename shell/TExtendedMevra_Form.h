#pragma once

#include "shell/TMevraForm.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class TMenuBar;

/**
 * The window of a window tool: a main window whose four tool-bar areas are its bars (the top one holding the
 * menu bar first, then the tool groups' bars; left and right as docking sites; the bottom bar), a status bar of
 * one simple panel that shows the hints by itself, and a main menu shown by the menu bar: "Zobrazení" with the
 * checked view actions "Status bar" and "Menu", a hidden "Úlohy" (the tasks) and a hidden "-" (the tools of the
 * current task).
 */
class TExtendedMevra_Form : public TMevraForm
{
public:
    TExtendedMevra_Form();

    const char* FormClassName() const override { return "TExtendedMevra_Form"; }

    QMenu* GetMainMenu() const { return m_mainMenu; }
    TMenuBar* GetMenuBar() const { return m_menuBar; }
    QToolBar* GetMenuBarHolder() const { return m_menuBarHolder; }
    QStatusBar* GetStatusBarControl() const { return m_statusBar; }
    QMenu* GetTasksMenu() const { return m_tasksMenu; }
    QMenu* GetTaskToolsMenu() const { return m_taskToolsMenu; }
    QAction* GetStatusBarAction() const { return m_statusBarAction; }
    QAction* GetMenuAction() const { return m_menuAction; }

    /// Puts a tool bar into one of the four bars (top 1, bottom 2, left 3, right 4).
    void PutIntoBar(QToolBar* bar, int alignment);
    /// Whether tool bars may be docked into the top and bottom bars.
    bool GetAutoDock() const { return m_autoDock; }
    void SetAutoDock(bool autoDock);
    /// Holds the top bar's arrangement back while many bars arrive at once.
    void SuspendTopBar(bool suspend);

private:
    QMenu* m_mainMenu = nullptr;
    QToolBar* m_menuBarHolder = nullptr;
    TMenuBar* m_menuBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QMenu* m_tasksMenu = nullptr;
    QMenu* m_taskToolsMenu = nullptr;
    QAction* m_statusBarAction = nullptr;
    QAction* m_menuAction = nullptr;
    bool m_autoDock = true;
};
