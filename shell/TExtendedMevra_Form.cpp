/*
 * Builds the widgets of a window tool's main window and lets tool bars be placed and docked around
 * its edges. The constructor makes the menu tree first, because the menu bar created after it is
 * handed that finished menu. Bars made elsewhere arrive later through PutIntoBar, and SetAutoDock
 * then sets the areas to which they may be dragged.
 */
#include "shell/TExtendedMevra_Form.h"

#include "outside/toolbars/TMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

TExtendedMevra_Form::TExtendedMevra_Form()
{
    setObjectName(QStringLiteral("ExtendedMevra_Form"));
    setWindowTitle(QStringLiteral("ExtendedMevra_Form"));

    m_mainMenu = new QMenu(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* view = m_mainMenu->addMenu(QStringLiteral("Zobrazení"));
    view->setObjectName(QStringLiteral("mi_Zobrazeni"));
    m_statusBarAction = view->addAction(QStringLiteral("Status bar"));
    m_statusBarAction->setObjectName(QStringLiteral("ac_StatusBar"));
    m_statusBarAction->setCheckable(true);
    m_statusBarAction->setChecked(true);
    m_statusBarAction->setStatusTip(QStringLiteral("Zobrazení status baru"));
    m_statusBarAction->setToolTip(QStringLiteral("Zobrazení status baru"));
    m_menuAction = view->addAction(QStringLiteral("Menu"));
    m_menuAction->setObjectName(QStringLiteral("ac_Menu"));
    m_menuAction->setCheckable(true);
    m_menuAction->setChecked(true);
    m_tasksMenu = m_mainMenu->addMenu(QStringLiteral("Úlohy"));
    m_tasksMenu->setObjectName(QStringLiteral("mi_Ulohy"));
    // A submenu appears in its parent through its action, so hiding the action removes the entry
    // while the menu itself can still be filled.
    m_tasksMenu->menuAction()->setVisible(false);
    m_taskToolsMenu = m_mainMenu->addMenu(QStringLiteral("-"));
    m_taskToolsMenu->setObjectName(QStringLiteral("mi_TaskTools"));
    m_taskToolsMenu->menuAction()->setVisible(false);

    m_menuBarHolder = new QToolBar(QStringLiteral("Menu"), this);
    m_menuBarHolder->setObjectName(QStringLiteral("TopBar"));
    m_menuBarHolder->setMovable(false);
    m_menuBar = new TMenuBar(m_menuBarHolder);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    m_menuBarHolder->addWidget(m_menuBar);
    addToolBar(Qt::TopToolBarArea, m_menuBarHolder);
    // The groups' bars start on a row of their own below the menu.
    addToolBarBreak(Qt::TopToolBarArea);
    m_menuBar->SetMenu(m_mainMenu);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(true);
    setStatusBar(m_statusBar);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);
}

void TExtendedMevra_Form::PutIntoBar(QToolBar* bar, int alignment)
{
    static constexpr Qt::ToolBarArea kAreas[] = {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea,
                                                 Qt::RightToolBarArea};
    if (!bar || alignment < 1 || alignment > 4)
        return;
    // isHidden is also true for a bar that was never shown, so the attribute is tested too: only a
    // bar hidden on purpose stays hidden after the move.
    const bool hidden = bar->testAttribute(Qt::WA_WState_ExplicitShowHide) && bar->isHidden();
    addToolBar(kAreas[alignment - 1], bar);
    bar->setVisible(!hidden);
}

void TExtendedMevra_Form::SetAutoDock(bool autoDock)
{
    m_autoDock = autoDock;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    {
        if (bar == m_menuBarHolder)
            continue;
        // The bar's present area stays allowed: with autoDock false, a bar lying at the top may
        // use left, right and top, but not the bottom.
        Qt::ToolBarAreas areas = Qt::LeftToolBarArea | Qt::RightToolBarArea | toolBarArea(bar);
        if (autoDock)
            areas |= Qt::TopToolBarArea | Qt::BottomToolBarArea;
        bar->setAllowedAreas(areas);
    }
}

void TExtendedMevra_Form::SuspendTopBar(bool suspend)
{
    // Painting stops for the whole window. This is a plain switch, so calls do not nest and the
    // first false turns painting on again.
    setUpdatesEnabled(!suspend);
}
