#pragma once

#include <QMenuBar>
#include <QPointer>

class QMenu;

/**
 * The tool-bar package's menu bar: a flat menu bar that sits in a tool bar and shows a main menu given to it (a
 * menu whose actions, with their sub-menus, are the bar's items). It copies the main menu's top-level items when
 * the menu is set, so a window that changed its menu sets none and then the menu again to have the bar rebuilt.
 * Hidden items of the main menu stay hidden in the bar.
 */
class TMenuBar : public QMenuBar
{
public:
    explicit TMenuBar(QWidget* parent = nullptr);

    QMenu* GetMenu() const { return m_menu.data(); }
    /// Shows `menu`'s items; none clears the bar. Setting the menu it shows already changes nothing.
    void SetMenu(QMenu* menu);

    bool GetFlat() const { return m_flat; }
    void SetFlat(bool flat);

private:
    QPointer<QMenu> m_menu;
    bool m_flat = true;
};
