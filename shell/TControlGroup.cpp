/*
 * Provides a tool that owns a menu window and spreads messages over its member tools. The "Konec"
 * action posts a quit message to the tool, which HandleMessage recognises and deals with in the
 * group itself; other messages are offered to the members one after another.
 */
#include "shell/TControlGroup.h"

#include "kernel/TMevraMessage.h"
#include "platform/qt/QtApplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

QUORDA_DEFINE_ELEMENT_CLASS(TControlGroup, TFormTool);

TControlGroupForm::TControlGroupForm()
{
    setObjectName(QStringLiteral("ControlGroupForm"));
    setWindowTitle(QStringLiteral("ControlGroupForm"));
    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("ControlBar1"));
    setCentralWidget(m_controlBar);
    setDockOptions(QMainWindow::AllowNestedDocks | QMainWindow::AnimatedDocks);
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    m_windowsMenu = menu->addMenu(QStringLiteral("Okna"));
    m_quitAction = menu->addAction(QStringLiteral("Konec"));
    m_quitAction->setObjectName(QStringLiteral("ac_Konec"));
    m_quitAction->setToolTip(QStringLiteral("Ukončení "));
    m_quitAction->setStatusTip(QStringLiteral("Ukončení "));
    // The tool is looked up when the action is triggered, not when the menu is built, because
    // CreateForm sets it only after this constructor has finished. Without a tool nothing is
    // posted.
    connect(m_quitAction, &QAction::triggered, this, [this] {
        if (TElement* tool = GetTool())
            kernel::NewElement<TMevraMessage>(tm_QuitTask, tool, tool, nullptr, false)->Post();
    });
}

void TControlGroup::CreateForm()
{
    auto* form = new TControlGroupForm();
    AdoptForm(form);
    form->SetTool(this);
    if (platform_qt::QtApplication* application = platform_qt::CurrentQtApplication())
        application->KeepUntilExit(form);
}

void TControlGroup::SetVisible(bool visible)
{
    for (int i = 0; i < ToolsCount(); ++i)
        if (TTool* tool = GetTool(i))
            PostMsg(visible ? tm_ShowForm : tm_HideForm, tool);
}

void TControlGroup::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // Whatever the caller had in `handled` is discarded, so the loop below starts with the message
    // open.
    handled = false;
    if (!msg)
        return;
    // A quit request stays with the group and is not offered to the members.
    if (msg->GetMessage() == tm_QuitTask)
    {
        on_tm_QuitTask(msg, handled);
        return;
    }
    // A member may free another while handling: the list is read again at every step.
    for (int i = 0; i < ToolsCount() && msg && !handled; ++i)
    {
        TTool* tool = GetTool(i);
        // Skipping the sender keeps a member's own message from coming straight back to it.
        if (tool && tool != msg->GetSender())
            tool->HandleMessage(msg, handled);
    }
}
