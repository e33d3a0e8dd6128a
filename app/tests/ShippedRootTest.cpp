// The shipped root as a forester meets it, whole: the project opens with both task bars, every main menu item
// and every task's action runs without an error, the quit asks once, the windows fit a small screen and each
// tool gives way to the next. The tasks' own tools have their files beside this one (ShippedRoot*Test.cpp).
#include "ShippedRoot.h"

#include "testsupport/RecordingProcesses.h"

#include <QMenu>

#include <QStatusBar>

#include <gtest/gtest.h>

using namespace app_tests;

namespace fs = std::filesystem;

TEST_F(ShippedRoot, TheProjectOpensWithTheEditorAndBothTaskBarsCarryTheirButtons)
{
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_NE(tool->GetProject(), nullptr);
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    const std::vector<TMevraAction*> tasks = window->GetTasks()->Actions();
    std::vector<std::string> captions;
    for (TMevraAction* action : tasks)
        captions.push_back(action->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Prohlížení", "Data", "Lesní mapa", "Editace", "Výstupy", "Přístroje",
                                                  "Kontroly", "Katastr", "Zpracování", "Popisy"}));
    ASSERT_FALSE(tasks.empty());
    EXPECT_TRUE(tasks.front()->isChecked()) << "the first task is chosen at the start";
    EXPECT_EQ(window->GetTaskTools()->Actions().size(), 14u) << "its actions fill the task tools";
}

TEST_F(ShippedRoot, EveryMainMenuItemRunsWithoutAnErrorOrAMissingScript)
{
    TMainForm* form = tool->GetMainForm();
    ASSERT_NE(form, nullptr);
    auto* menu = form->findChild<QMenu*>("MainMenu1");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> triggered;
    for (QAction* group : menu->actions())
        for (QAction* item : group->menu() ? group->menu()->actions() : QList<QAction*>{})
        {
            // The quit and the editor's switch have tests of their own; the developer's items are hidden.
            if (item->isSeparator() || !item->isVisible() || item->objectName() == "a_Exit" ||
                item->objectName() == "a_GraphicEditor")
                continue;
            triggered.push_back(item->text().toStdString());
            Trigger(item);
        }
    EXPECT_GE(triggered.size(), 20u);
}

class ShippedRootTask : public ShippedRoot, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ShippedRootTask, EveryActionHasAnIconAndAHintAndRunsWithoutAnError)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* task = nullptr;
    for (TMevraAction* action : window->GetTasks()->Actions())
        if (action->text() == QString::fromUtf8(GetParam()))
            task = action;
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(task->icon().isNull());
    EXPECT_FALSE(task->GetHint().empty());
    Trigger(task);
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    ASSERT_FALSE(actions.empty());
    for (TMevraAction* action : actions)
    {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_FALSE(action->GetHint().empty());
        Trigger(action);
        EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});
    }
    // Another task and back: the task's tools are its own again.
    for (TMevraAction* other : window->GetTasks()->Actions())
        if (other != task)
        {
            Trigger(other);
            break;
        }
    Trigger(task);
    EXPECT_EQ(window->GetTaskTools()->Actions().size(), actions.size());
}

/// The test names of the tasks, in the order of their captions.
std::string TaskName(const ::testing::TestParamInfo<const char*>& info)
{
    static const char* const names[] = {"Prohlizeni", "Data",     "LesniMapa", "Editace",    "Vystupy",
                                        "Pristroje",  "Kontroly", "Katastr",   "Zpracovani", "Popisy"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(ShippedRoot, ShippedRootTask,
                         ::testing::Values("Prohlížení", "Data", "Lesní mapa", "Editace", "Výstupy", "Přístroje",
                                           "Kontroly", "Katastr", "Zpracování", "Popisy"),
                         TaskName);

TEST_F(ShippedRoot, ClosingTheMainWindowAsksOnceAndEndsTheLoop)
{
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->GetMainForm()->close();
    Pump();
    // Qt's own handling of the quit runs here: it must not ask the window to close again.
    QCoreApplication::processEvents();
    Pump();
    EXPECT_TRUE(scene.application->Terminated());
    int questions = 0;
    for (const testsupport::RecordingNotifier::Shown& shown : scene.notifier->GetShown())
        if (shown.text == "Opravdu ukončit aplikaci ?")
            ++questions;
    EXPECT_EQ(questions, 1);
}

/// The least size a window lets itself be made: what its layout needs, or more where it is held at a minimum.
QSize LeastSize(const QWidget& window)
{
    return window.minimumSizeHint().expandedTo(window.minimumSize());
}

TEST_F(ShippedRoot, TheMainWindowAndTheMapWindowFitASmallScreenInEveryTask)
{
    constexpr int kScreenWidth = 1024;
    constexpr int kScreenHeight = 768;
    TMainForm* main = tool->GetMainForm();
    TGraphicForm* window = Window();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(window, nullptr);
    TGraphic_Form* map = window->GetGraphicForm();
    ASSERT_NE(map, nullptr);
    main->show();
    for (const char* monitor : {"CoordMonitor_Frame", "ScaleMonitor_Frame"})
        EXPECT_NE(map->GetStatusBarControl()->findChild<QWidget*>(QString::fromLatin1(monitor)), nullptr)
            << monitor << " sits in the map's status bar, where it takes its room";

    const std::string longText(400, 'W');
    for (TMevraAction* task : window->GetTasks()->Actions())
    {
        SCOPED_TRACE(task->text().toStdString());
        Trigger(task);
        // Texts far longer than a panel, in the map's three panels, are cut, not let to widen the window; what a
        // script reads back is the whole text.
        window->SetText(longText);
        window->SetText1(longText);
        window->SetText2(longText);
        QApplication::processEvents();
        EXPECT_EQ(window->GetText2(), longText);
        for (QWidget* form : {static_cast<QWidget*>(main), static_cast<QWidget*>(map)})
        {
            SCOPED_TRACE(form->objectName().toStdString());
            EXPECT_LE(LeastSize(*form).width(), kScreenWidth);
            EXPECT_LE(LeastSize(*form).height(), kScreenHeight);
        }
        // The task bars float beside the docked map as windows of their own: they too stay on the screen.
        for (TExtendedToolGroup* group : {window->GetTasks(), window->GetTaskTools()})
            if (QWidget* bar = group->GetToolBar(); bar && bar->isWindow())
                EXPECT_LE(bar->frameGeometry().right(), kScreenWidth) << bar->objectName().toStdString();
    }

    main->resize(kScreenWidth, kScreenHeight);
    if (map->isWindow())
        map->resize(kScreenWidth, kScreenHeight);
    Pump();
    QApplication::processEvents();
    EXPECT_EQ(main->width(), kScreenWidth);
    const QWidget* image = map->GetImage();
    EXPECT_GE(image->width(), kScreenWidth / 2) << "the map keeps most of the window's width";
    EXPECT_GE(image->height(), kScreenHeight / 3) << "the map keeps a good part of the window's height";
}

TEST_F(ShippedRoot, EveryToolOfEveryTaskGivesWayToTheNextToolAndToAnotherTask)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    int tools = 0;
    const std::vector<TMevraAction*> tasks = window->GetTasks()->Actions();
    for (TMevraAction* task : tasks)
    {
        SCOPED_TRACE(task->text().toStdString());
        Trigger(task);
        std::string last;
        for (TMevraAction* action : window->GetTaskTools()->Actions())
            if (auto* toolAction = dynamic_cast<TToolAction*>(action);
                toolAction && dynamic_cast<TInterfaceTool*>(toolAction->GetTool()))
            {
                SCOPED_TRACE(action->text().toStdString());
                Trigger(action);
                EXPECT_EQ(window->GetActiveTool(), toolAction->GetTool()) << "the tool before it let it in";
                last = action->text().toStdString();
                ++tools;
            }
        if (last.empty())
            continue;
        // The last tool chosen lets the window go to another task (whose bar replaces this task's buttons).
        TMevraAction* other = task == tasks.front() ? tasks.back() : tasks.front();
        Trigger(other);
        EXPECT_EQ(ActionCaptioned(window->GetTaskTools()->Actions(), last.c_str()), nullptr)
            << "the task bar still shows " << last;
    }
    EXPECT_GE(tools, 20);
}
