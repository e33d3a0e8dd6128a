/*
 * Builds a whole program window from one script and checks the result through the C++ objects and
 * their Qt widgets. The script receives the window as its Input and creates groups, tools, a
 * script button and a task list through property writes, many of which act as commands. The test
 * then looks up what was made by name, delivers the queued message that fills the task menu, and
 * presses the script button. The window is shown last, to check where its bars stand.
 */
#include "shell/TExtendedFormTool.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessagePump.h"
#include "outside/toolbars/TMenuBar.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/ControlWidgets.h"
#include "shell/ShellPackage.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraAction.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace script_built_window_tests {

namespace {

/// What a new user's start script would do: two groups of tool and script buttons with pictures, the task
/// groups, and a task list described by models.
constexpr const char* kWindowScript = R"(
local w = Input
w.Caption = 'Hospodářská kniha'
w.Width = 640
w.Height = 360
w.NewGroupName = 'TASKS'
w.NewGroupName = 'TASKTOOLS'
w.NewGroupName = 'Editace'
w.NewGroupName = 'Skripty'

local editace = w.Groups:FindElementByName('Editace')
editace.NewImage = FOLDER .. '/posun.png'
editace.NewImage = FOLDER .. '/lupa.png'
local first
for i, name in ipairs({'Posun', 'Lupa'}) do
  local tool = create('InterfaceTool')
  tool.Name = name
  editace.ToolToAdd = tool
  first = first or tool
  editace.NewToolAction = true
  editace.ActualTool = tool
  editace.ActualCaption = name
  editace.ActualHint = 'Nástroj ' .. name
  editace.ActualImageIndex = i - 1
end
editace.NewSeparator = '|'

local skripty = w.Groups:FindElementByName('Skripty')
skripty.NewImage = FOLDER .. '/tisk.png'
skripty.NewScriptAction = true
skripty.ActualCaption = 'Tisk'
skripty.ActualHint = 'Tisk mapy'
skripty.ActualScript = FOLDER .. '/tisk.zarvo'
skripty.ActualShortCut = 'Ctrl+P'
skripty.ActualImageIndex = 0

local model = create('ToolModel')
model.Name = 'Seznam'
model.NewToolName = 'Porosty'
local task = model.LastTool
task.ElementClassName = 'TTechnology'
task.Comment = 'Úloha porostů'
task.NewToolName = 'Editor porostů'
task.LastTool.ElementClassName = 'TInterfaceTool'
task.LastTool.Comment = 'Editace porostů'
local list = create('Technology')
list.Name = 'Seznam'
list.SelfModel = model
w.ToolToAdd = list
list.NewToolByModel = task
w.ToolToSelect = first
)";

// A 16 by 16 picture without an alpha channel, in one colour except for a magenta pixel in the top
// left corner.
void WritePicture(const std::string& path, QColor colour)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(colour);
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    picture.save(QString::fromStdString(path));
}

// The constructor's body runs after the members are built, so the packages are initialised with
// the Qt application and the main tool already there.
class TExtendedFormToolScript : public ::testing::Test
{
protected:
    TExtendedFormToolScript()
    {
        Kernel_Initialize();
        Zarvo_Initialize();
        Shell_Initialize();
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::TempFolder folder;
};

} // namespace

TEST_F(TExtendedFormToolScript, AScriptBuildsAWindowWithBarsTasksAndTheCheckedTool)
{
    // The pictures must be on disk before the script runs, since it hands their paths to the
    // groups as it builds them.
    WritePicture(folder / "posun.png", Qt::darkGreen);
    WritePicture(folder / "lupa.png", Qt::darkBlue);
    WritePicture(folder / "tisk.png", Qt::darkRed);
    // Read when its button is pressed; renaming the main tool is an effect the test can check from
    // outside.
    testsupport::WriteBytes(folder / "tisk.zarvo", "MainTool.Name = 'Vytištěno'\n");

    kernel::ElementPtr<TExtendedFormTool> window(kernel::NewElement<TExtendedFormTool>());
    window->SetName("Okno");
    kernel::ElementPtr<TCommandLine> line(kernel::NewElement<TCommandLine>());
    line->SetInput(window.get());
    // The folder is put in front as a local of the same chunk, so the script sees FOLDER without a
    // global being set. The path stands in single quotes and must not contain one.
    line->SetLine(std::string("local FOLDER = '") + folder.Path() + "'\n" + kWindowScript);
    line->DoIt();
    // Fatal, because everything below looks for objects that a failed script would not have made.
    ASSERT_EQ(line->GetError(), 0) << line->GetErrorText();

    TExtendedToolGroup* editace = dynamic_cast<TExtendedToolGroup*>(window->GetToolByName("Editace"));
    ASSERT_NE(editace, nullptr);
    TTool* pan = editace->GetToolByName("Posun");
    EXPECT_EQ(window->GetActiveTool(), pan) << "ToolToSelect selected it before the write returned";
    // The tool is selected at the script's end, after its button was made, and the button has to
    // follow the selection.
    EXPECT_TRUE(editace->ActionOfTool(pan)->isChecked());
    // Posun is the first name in the loop, so its image index is 1 - 1 = 0, the first picture
    // added to the group.
    EXPECT_FALSE(editace->ActionOfTool(pan)->icon().isNull());

    // The program's main tool announces the task list to the window.
    window->PostMsg(tm_GroupChange, window.get(), window->GetToolByName("Seznam"));
    // The message above is only queued; pumping delivers it, and the task menu is checked after
    // that.
    mainTool.Pump();
    TExtendedMevra_Form* form = window->GetExtendedForm();
    EXPECT_TRUE(form->GetTasksMenu()->menuAction()->isVisible());
    // The list was given one task by model. The "Editor porostů" nested in that model adds no
    // entry of its own at this level.
    ASSERT_EQ(form->GetTasksMenu()->actions().size(), 1);
    EXPECT_EQ(form->GetTasksMenu()->actions().at(0)->text(), "Porosty");

    TExtendedToolGroup* skripty = dynamic_cast<TExtendedToolGroup*>(window->GetToolByName("Skripty"));
    // The group asked for one script action, and its picture must not count as another.
    ASSERT_EQ(skripty->Actions().size(), 1u);
    // The script runs within the trigger: the new name is checked at once, with no pumping in
    // between.
    skripty->Actions()[0]->trigger();
    EXPECT_EQ(mainTool->GetName(), "Vytištěno") << "the script button ran its script";

    window->SetVisible(true);
    // Showing the window leaves events behind, which are handled before the bars are asked whether
    // they are visible.
    kernel::PumpMessages();
    EXPECT_TRUE(editace->GetToolBar()->isVisible());
    EXPECT_EQ(form->toolBarArea(skripty->GetToolBar()), Qt::TopToolBarArea);

    // Set QUORDA_SCREENSHOT to a file name to keep a picture of the window for a look by eye (under Xvfb).
    if (const char* screenshot = std::getenv("QUORDA_SCREENSHOT"))
    {
        // Hovering over the menu's action lets the task menu open, so that it can be in the
        // picture.
        form->GetTasksMenu()->menuAction()->hover();
        // The condition is never true, so this uses up its whole limit and gives the window time
        // to paint.
        testsupport::ProcessEventsUntil([] { return false; }, 50);
        // Window 0 stands for the whole screen, which takes in menus that are windows of their
        // own.
        QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot);
    }
}

} // namespace script_built_window_tests
