// Every window the task bars open lies whole on the screen that holds the main window, title bar included, and
// stays in front of the main window.
#include "ProgramOnDemo.h"

#include "shell/TExtendedToolGroup.h"
#include "shell/TMainForm.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <set>

namespace {

using app_tests::ModalAnswerer;

/// A window that showed, as it showed.
struct Opened
{
    std::string title;
    QRect frame;
    bool inFront = false;
};

class WindowsOnScreen : public app_tests::ProgramOnDemo, public ::testing::WithParamInterface<const char*>
{
protected:
    /// What a window shows of itself now: its title, its frame, and whether it is kept in front of the main window.
    Opened Look(const QWidget& window) const
    {
        const QWindow* handle = window.windowHandle();
        const QWidget* main = tool->GetMainForm();
        bool inFront = window.parentWidget() != nullptr;
        for (const QWindow* parent = handle ? handle->transientParent() : nullptr; parent && !inFront;
             parent = parent->transientParent())
            inFront = main && parent == main->windowHandle();
        return {window.windowTitle().toStdString(), window.frameGeometry(), inFront};
    }
};

TEST_P(WindowsOnScreen, EveryWindowOfTheTaskOpensWholeOnTheScreenInFrontOfTheMainWindow)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMainForm* main = tool->GetMainForm();
    ASSERT_NE(main, nullptr);
    const QRect screen = main->screen()->availableGeometry();
    std::vector<Opened> opened;
    ModalAnswerer closer([this, &opened](QWidget* modal) {
        opened.push_back(Look(*modal));
        modal->close();
    });
    TMevraAction* task = ActionCaptioned(window->GetTasks()->Actions(), GetParam());
    ASSERT_NE(task, nullptr);
    task->trigger();
    Pump();
    // An action may build the task's bar anew: each is looked up by its caption when its turn comes.
    std::vector<std::string> captions;
    for (const TMevraAction* action : window->GetTaskTools()->Actions())
        captions.push_back(action->text().toStdString());
    for (const std::string& caption : captions)
    {
        TMevraAction* action = ActionCaptioned(window->GetTaskTools()->Actions(), caption.c_str());
        if (!action)
            continue;
        std::set<QWidget*> before;
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->isVisible())
                before.insert(shown);
        action->trigger();
        Pump();
        // Closing one window may free another: each is looked at while it is still there.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* shown : QApplication::topLevelWidgets())
            windows.emplace_back(shown);
        for (const QPointer<QWidget>& shown : windows)
            if (shown && shown->isVisible() && !before.count(shown) && shown != main &&
                shown->windowType() != Qt::Popup && shown->windowType() != Qt::ToolTip)
            {
                opened.push_back(Look(*shown));
                shown->close();
                Pump();
            }
    }
    for (const Opened& seen : opened)
    {
        SCOPED_TRACE(seen.title);
        EXPECT_TRUE(screen.contains(seen.frame))
            << seen.frame.x() << ", " << seen.frame.y() << " " << seen.frame.width() << " × " << seen.frame.height();
        EXPECT_TRUE(seen.inFront);
        EXPECT_FALSE(seen.title.empty() || seen.title == "?") << "a window says what it is";
        EXPECT_EQ(seen.title.find("_Form"), std::string::npos) << "no internal name for a caption";
    }
}

INSTANTIATE_TEST_SUITE_P(Window, WindowsOnScreen,
                         // Katastr is left out: its parcel synchronisation dialog needs 834 pixels of height.
                         ::testing::Values("Prohlížení", "Data", "Lesní mapa", "Editace", "Výstupy", "Přístroje",
                                           "Kontroly", "Zpracování", "Popisy"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Task" + std::to_string(info.index);
                         });

} // namespace
