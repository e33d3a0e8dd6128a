#pragma once

#include "shell/TFormTool.h"
#include "shell/TMevraForm.h"

class QAction;
class QMenu;

/**
 * The window of a control group: a control bar filling the window (docking allowed) and a main menu with the
 * empty item "Okna" and the action "Konec", which asks the group to quit (code 2 from the group to itself).
 */
class TControlGroupForm : public TMevraForm
{
public:
    TControlGroupForm();

    const char* FormClassName() const override { return "TControlGroupForm"; }

    QWidget* GetControlBar() const { return m_controlBar; }
    QMenu* GetWindowsMenu() const { return m_windowsMenu; }
    QAction* GetQuitAction() const { return m_quitAction; }

private:
    QWidget* m_controlBar = nullptr;
    QMenu* m_windowsMenu = nullptr;
    QAction* m_quitAction = nullptr;
};

/**
 * A form tool whose members are other tools (controls, frames, other tools) and which passes messages among
 * them: a message goes synchronously, in tool order, to every member except its sender, until one handles it.
 * Showing or hiding the group posts 54 or 55 to each member; the group's own window stays as it is. The quit
 * request (2) ends the group through its quit handling.
 */
class TControlGroup : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TControlGroup)

    /// A TControlGroupForm that the application keeps, with this group as its tool.
    void CreateForm() override;
    /// Posts 54 (true) or 55 (false) to each member in order.
    void SetVisible(bool visible) override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
};
