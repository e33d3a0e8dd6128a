#include "outside/toolbars/TMenuBar.h"

#include <QMenu>

TMenuBar::TMenuBar(QWidget* parent) : QMenuBar(parent)
{
    // In a tool bar the menu bar is one of its widgets, never the window's native menu.
    setNativeMenuBar(false);
    SetFlat(true);
}

void TMenuBar::SetMenu(QMenu* menu)
{
    if (menu == m_menu)
        return;
    clear();
    m_menu = menu;
    if (!menu)
        return;
    for (QAction* item : menu->actions())
        addAction(item);
}

void TMenuBar::SetFlat(bool flat)
{
    m_flat = flat;
    setStyleSheet(flat ? QStringLiteral("QMenuBar { border: none; background: transparent; }") : QString());
}
