/*
 * Checks that the bar mirrors a main menu's items, keeps their visibility and sub-menus, and picks
 * up later changes only after the menu is set to none and back.
 */
#include "outside/toolbars/TMenuBar.h"

#include "testsupport/qt/ScopedQtApplication.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Hidden items are listed too, so visibility needs its own check.
QStringList Captions(const QMenuBar& bar)
{
    QStringList captions;
    for (QAction* item : bar.actions())
        captions << item->text();
    return captions;
}

TEST(TMenuBar, ShowsTheMainMenuAndRebuildsWhenSetToNoneAndBack)
{
    testsupport::ScopedQtApplication application;
    QMenu mainMenu;
    QMenu* view = mainMenu.addMenu(QStringLiteral("Zobrazení"));
    view->addAction(QStringLiteral("Status bar"));
    QAction* tasks = mainMenu.addMenu(QStringLiteral("Úlohy"))->menuAction();
    tasks->setVisible(false);

    TMenuBar bar;
    bar.SetMenu(&mainMenu);
    EXPECT_EQ(Captions(bar), QStringList({"Zobrazení", "Úlohy"}));
    EXPECT_FALSE(bar.actions().at(1)->isVisible()) << "a hidden item stays hidden in the bar";
    EXPECT_EQ(bar.actions().at(0)->menu(), view) << "the items open the main menu's own sub-menus";

    // The bar holds a copy of the item list, so this third item must not show until the rebuild.
    mainMenu.addAction(QStringLiteral("Nápověda"));
    bar.SetMenu(&mainMenu);
    EXPECT_EQ(Captions(bar).size(), 2) << "setting the same menu again does not rebuild";
    bar.SetMenu(nullptr);
    EXPECT_TRUE(bar.actions().isEmpty());
    bar.SetMenu(&mainMenu);
    EXPECT_EQ(Captions(bar), QStringList({"Zobrazení", "Úlohy", "Nápověda"}));
}

} // namespace
