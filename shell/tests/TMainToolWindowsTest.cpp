/*
 * Drives the windows of an already started main tool by posting codes to it and pumping the queue.
 * The main tool answers by creating an editor, an explorer, a script window or another tool, which
 * the tests then find through its tool list, the docked window or the main form's children. Small
 * tools defined here stand in for real ones and record what reaches them. The fixtures build on
 * one another: the first prepares the editor's scripts, the second adds a project whose map has a
 * known extent. Work posted during handling can need another pump, as the editor's end does.
 */
#include "shell/tests/ProjectsFixture.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
#include "graphics/PaletteEditorHook.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElementModel.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TSystemRegister.h"
#include "outside/explorer/TCommandLineDlg.h"
#include "outside/explorer/TExplorer.h"
#include "persistence/TStreamLoader.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TFormTool.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraProject.h"
#include "shell/ViewReadOut.h"
#include "testsupport/RecordingDialogs.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace main_tool_tests {

/** Stands in for the property editor's library: a tool of the class name the main tool creates. */
class TObjectPropertyEditor : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TObjectPropertyEditor)

    void DoIt() override { ran = true; }
    // Set by DoIt, so a test can tell an editor that was run from one that was merely created.
    bool ran = false;
};

QUORDA_DEFINE_ELEMENT_CLASS(TObjectPropertyEditor, TTool);

/** A member of the editor that notes the codes it is handed. */
class TNotingTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TNotingTool)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The cast gives null for messages without text, so only text messages are noted. The text
        // is copied before the base class is called, since msg is a reference to the pointer and
        // the base may change it.
        if (auto* text = dynamic_cast<TMevraTextMessage*>(msg))
            dropped.push_back(text->GetMessageText());
        // The noting tool only listens: the message still goes the usual way, and handled is left
        // to the base class.
        TTool::HandleMessage(msg, handled);
    }
    // Texts in the order of arrival, duplicates included, so a message delivered twice would show
    // up as two entries.
    std::vector<std::string> dropped;
};

QUORDA_DEFINE_ELEMENT_CLASS(TNotingTool, TTool);

/** A member of the editor in the middle of its work: it refuses to quit while busy. */
class TBusyTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TBusyTool)

    bool IsPossibleToQuit() override { return !busy; }
    // True from the start, so the tool blocks the editor's quit as soon as it is added; a test
    // clears it to let the editor go.
    bool busy = true;
};

QUORDA_DEFINE_ELEMENT_CLASS(TBusyTool, TTool);

namespace {

namespace fs = std::filesystem;

/** The started program with the editor of the demo root's editor script. */
class TMainToolWindows : public TMainToolProjects
{
protected:
    TMainToolWindows()
    {
        RegisterMevraClass(TObjectPropertyEditor::StaticClass());
        RegisterMevraClass(TNotingTool::StaticClass());
        tool->GetProgramOptions()->Set(TOptions::EditorScript, kDemoRoot + "Ryx/Editor.zarvo");
        // Written into the scene's root, so the editor's start script leaves a marker there and a
        // test can check that it ran.
        testsupport::WriteBytes(scene.root + "Ryx/EditorStart.zarvo",
                                MarkerScript(scene.temp / "editorstart.txt", "editorstart"));
        // The demo root's editor scripts load the root's script module from the script folder.
        fs::copy_file(kDemoRoot + "Scripts/Lesnik.zarvo", scripts + "Lesnik.zarvo");
    }

    // Posts the code to the main tool, with the main tool as receiver, and pumps, so the message
    // has been handled on return. Messages posted by that handling may still be waiting; tests
    // that depend on them pump once more. The data must stay alive at least until this returns.
    void Send(int code, TElement* data = nullptr)
    {
        tool->PostMsg(code, tool, data);
        kernel::PumpMessages();
    }

    TMainForm* Form() { return tool->GetMainForm(); }

    /// The last sub-tool of the main tool when it is of class T.
    template <class T> T* LastTool()
    {
        // Looks only at the highest index, where a newly created tool is expected: with three
        // tools that is index 2. An empty list or a last tool of another class gives null, which
        // the callers check.
        return tool->ToolsCount() > 0 ? dynamic_cast<T*>(tool->GetTool(tool->ToolsCount() - 1)) : nullptr;
    }
};

TEST_F(TMainToolWindows, TheDemoEditorDocksItsMapAndLeavesTheToolListWhenSwitchedOff)
{
    // Taken before the editor exists, for comparison once it is switched off again.
    const int before = tool->ToolsCount();
    Send(shell::kToggleEditor);
    ASSERT_NE(tool->GetEditor(), nullptr);
    auto* window = dynamic_cast<TGraphicForm*>(tool->GetEditor()->GetToolByName("GW"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Form()->DockedWindow(), window);
    EXPECT_EQ(Form()->centralWidget(), window->GetForm());
    // isVisibleTo asks whether the bar would show if the form were shown, so the check does not
    // depend on the form being on screen.
    EXPECT_FALSE(Form()->GetControlBar()->isVisibleTo(Form())) << "the map's menu bar shows the main menu";
    EXPECT_TRUE(Form()->GetAcceptDropFiles());
    EXPECT_TRUE(Ran("editorstart"));

    // The task bars float beside the map at their own size, the task tools right of the tasks.
    std::vector<QWidget*> bars;
    // The order matters: bars[0] becomes the tasks' bar and bars[1] that of the task tools.
    for (TExtendedToolGroup* group : {window->GetTasks(), window->GetTaskTools()})
    {
        ASSERT_NE(group, nullptr);
        auto* bar = reinterpret_cast<QWidget*>(group->GetToolBar());
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isWindow()) << group->GetName();
        bars.push_back(bar);
    }
    EXPECT_EQ(bars[0]->pos(), QPoint(100, 200));
    EXPECT_EQ(bars[1]->y(), 200);
    // The task tools start at 200 or at the right edge of the tasks' frame, whichever is further
    // right. A frame ending at 180 allows 200, one ending at 260 asks for at least 260. This keeps
    // the bars from overlapping whatever width the style gives them.
    EXPECT_GE(bars[1]->x(), std::max(200, bars[0]->frameGeometry().right()));

    // The main window's keys reach the map, and its move and resize hooks the map's form.
    PendingCodes();
    QTest::keyClick(Form(), Qt::Key_Plus);
    std::vector<int> keys;
    // The messages are taken from the queue instead of being pumped, so that their receiver and
    // code can be read before anything handles them.
    for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
    {
        // The check has to come before the cast, as lParam holds a message pointer only in element
        // messages.
        if (kernel::IsElementMessage(posted))
            if (auto* msg = reinterpret_cast<TMevraMessage*>(posted.lParam); msg->GetReceiver() == window)
                keys.push_back(msg->GetMessage());
        // A message taken from the queue is no longer delivered by a pump, so it is discarded by
        // hand, and only after its code was read.
        kernel::DiscardElementMessage(posted);
    }
    EXPECT_EQ(keys, std::vector<int>{tm_KeyDown});
    Form()->EnterSizeMove();
    EXPECT_TRUE(window->GetForm()->GetInSizeMove());
    Form()->ExitSizeMove();
    EXPECT_FALSE(window->GetForm()->GetInSizeMove());

    Send(shell::kToggleEditor);
    kernel::PumpMessages(); // the editor's end, which its quit posted
    EXPECT_EQ(tool->GetToolByName("EDITOR"), nullptr) << "the editor switched off is no tool of the main tool";
    EXPECT_EQ(tool->ToolsCount(), before);
    EXPECT_EQ(Form()->DockedWindow(), nullptr);
    EXPECT_TRUE(Form()->GetControlBar()->isVisibleTo(Form()));
    // topLevelWidgets also lists hidden windows, so only a tool bar that is still visible counts
    // as left behind.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && qobject_cast<QToolBar*>(window)) << "the task bars went with the map";
    EXPECT_FALSE(Form()->GetAcceptDropFiles());

    Send(shell::kToggleEditor);
    ASSERT_NE(tool->GetEditor(), nullptr) << "and it comes on again";
    EXPECT_NE(Form()->DockedWindow(), nullptr);
}

TEST_F(TMainToolWindows, AnEditorWhoseToolCannotQuitStaysOn)
{
    Send(shell::kToggleEditor);
    auto* busy = kernel::NewElement<TBusyTool>();
    // The editor may quit only if its members allow it, so one busy member is enough to keep it
    // on.
    tool->GetEditor()->AddTool(busy);
    Send(shell::kToggleEditor);
    kernel::PumpMessages();
    ASSERT_NE(tool->GetEditor(), nullptr);
    EXPECT_NE(Form()->DockedWindow(), nullptr);
    // The refused switch must leave the menu's check mark and the saved option on as well, or they
    // would disagree with the docked map.
    EXPECT_TRUE(Form()->GraphicEditorAction()->isChecked());
    EXPECT_TRUE(tool->GetProgramOptions()->Get(TOptions::EditorOn));

    // Nothing but the flag changes, which shows that the refusal came from this tool and that a
    // later attempt is not blocked by the earlier one.
    busy->busy = false;
    Send(shell::kToggleEditor);
    kernel::PumpMessages();
    EXPECT_EQ(tool->GetToolByName("EDITOR"), nullptr);
}

TEST_F(TMainToolWindows, TheReadOutShowsTheMapCoordinatesUnderTheCursorAndTheScale)
{
    Send(shell::kToggleEditor);
    TGraphicForm* window = Form()->DockedWindow();
    ASSERT_NE(window, nullptr);
    // Holds the models of the map shown in the window, and so has to outlive that window; the test
    // therefore switches the editor off before it ends.
    auto models = kernel::MakeElement<TOwnerEntity>();
    window->SetInput(graphic_window_probes::NewMap(*models, 5000, 2000, 1000, 750));
    kernel::PumpMessages();
    TPageProjection* projection = window->GetProjection();
    ASSERT_NE(projection, nullptr);
    auto* graphic = dynamic_cast<TGraphic_Form*>(window->GetForm());
    ASSERT_NE(graphic, nullptr);
    QWidget* image = reinterpret_cast<QWidget*>(graphic->GetImage());
    // The event is sent straight to the image widget, so the position is (10, 20) whatever the
    // real mouse does.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), image->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    // The expected point comes from the window's own projection for the same pixel, so the test
    // does not depend on the window's size or on the fitted scale.
    const TDoubleCoord point = projection->GetModelPoint(10, 20);
    EXPECT_EQ(Form()->GetReadOut(), "x: " + shell::CoordinateText(point.X) + "   y: " + shell::CoordinateText(point.Y) +
                                        "   M 1 : " + shell::ScaleText(projection->GetScale()));

    // A wheel step on the docked map changes its scale, and the read-out follows once the map is drawn.
    const double before = projection->GetScale();
    // A sent wheel event is not passed on to the parents as the window system's are: it goes to the form itself.
    QWheelEvent turn(QPointF(10, 20), image->mapToGlobal(QPointF(10, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(graphic, &turn);
    kernel::PumpMessages();
    // Fetched again, so the comparison uses the projection the window has after the wheel step.
    projection = window->GetProjection();
    ASSERT_NE(projection, nullptr);
    EXPECT_NE(projection->GetScale(), before);
    // repaint paints at once instead of queuing an update, and the read-out is renewed when the
    // image is painted.
    image->repaint();
    // The cursor did not move, but the map under it did: the coordinates follow the new view at once.
    const TDoubleCoord zoomed = projection->GetModelPoint(10, 20);
    EXPECT_EQ(Form()->GetReadOut(), "x: " + shell::CoordinateText(zoomed.X) +
                                        "   y: " + shell::CoordinateText(zoomed.Y) +
                                        "   M 1 : " + shell::ScaleText(projection->GetScale()));
    EXPECT_NE(zoomed.X, point.X);

    // Once the cursor left the map there is no point under it to show.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(image, &leave);
    image->repaint();
    // Only the scale part remains; both coordinates and the spaces after them are gone.
    EXPECT_EQ(Form()->GetReadOut(), "M 1 : " + shell::ScaleText(projection->GetScale()));

    // The map goes with the editor before the model it shows.
    Send(shell::kToggleEditor);
    kernel::PumpMessages();
}

TEST_F(TMainToolWindows, DroppedFilesGoToTheEditorOnlyWhileItIsOn)
{
    tool->PostTextMsg(tm_DropFile, "/tmp/a.shp", tool);
    kernel::PumpMessages();
    EXPECT_TRUE(scene.notifier->Texts().empty()) << "without an editor a dropped file does nothing";

    Send(shell::kToggleEditor);
    auto* noting = kernel::NewElement<TNotingTool>();
    tool->GetEditor()->AddTool(noting);
    // Posted to the main tool and not to the editor, so the text must travel through the main tool
    // and the editor to reach the member.
    tool->PostTextMsg(tm_DropFile, "/tmp/a.shp", tool);
    kernel::PumpMessages();
    // Exactly one entry: the file dropped before the editor came on was not kept for later, and
    // the second was handed over once.
    EXPECT_EQ(noting->dropped, std::vector<std::string>{"/tmp/a.shp"});
}

TEST_F(TMainToolWindows, ExplorersOpenOnTheDataOrOnItsOwners)
{
    // Gives the element an owner, so the owners' explorer has something above it to show, and
    // keeps the element alive while both explorers refer to it.
    auto holder = kernel::MakeElement<TOwnerEntity>();
    auto* element = kernel::NewElement<TOwnerEntity>();
    element->SetName("Porost");
    holder->AddElement(element);

    Send(tm_ExploreElement, element);
    auto* explorer = LastTool<TExplorer>();
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->GetInput(), element);
    EXPECT_FALSE(explorer->GetOwners());
    ASSERT_NE(explorer->Tree(), nullptr);
    EXPECT_TRUE(explorer->Tree()->isVisible());

    Send(tm_ExploreOwners, element);
    auto* owners = LastTool<TExplorer>();
    // A second request must open a tool of its own and not turn the first explorer round.
    ASSERT_NE(owners, explorer);
    EXPECT_TRUE(owners->GetOwners());
    EXPECT_EQ(owners->Tree()->windowTitle(), "Model vlastníků");

    // Closing an explorer's window ends it.
    const int count = tool->ToolsCount();
    owners->Tree()->close();
    // The tool leaves the list only when the queue is pumped, and only the closed explorer may go:
    // the count drops by one.
    kernel::PumpMessages();
    EXPECT_EQ(tool->ToolsCount(), count - 1);
}

TEST_F(TMainToolWindows, TheScriptWindowIsBoundToTheDataOrToTheWorld)
{
    auto element = kernel::MakeElement<TOwnerEntity>();
    element->SetName("Porost");
    // One request with data and one without. The checks by index below count on the windows being
    // found in this order.
    Send(shell::kScriptEditorWindow, element.get());
    Send(shell::kScriptEditorWindow);
    const QList<TCommandLineDlg*> windows = Form()->findChildren<TCommandLineDlg*>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_FALSE(windows[0]->isModal());
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->GetFE(), element.get());
    // Shows that the binding reaches the script: Input is the element the window was opened on.
    EXPECT_EQ(windows[0]->RunText("return Input.Name"), "Porost");
    // Without data the window falls back to the world.
    EXPECT_EQ(windows[1]->GetFE(), World);
}

TEST_F(TMainToolWindows, PropertiesPaletteAndProjectManagerOpenTheirTools)
{
    auto element = kernel::MakeElement<TOwnerEntity>();
    Send(shell::kEditProperties, element.get());
    auto* editor = LastTool<TObjectPropertyEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ran);
    EXPECT_EQ(editor->GetInput(), element.get());

    int shown = 0;
    // The hook counts its calls and returns an empty result, so no real dialog opens and no edit
    // comes back. It captures the local counter by reference, so the previous hook must be
    // installed again before this test ends.
    graphics::PaletteEditor previous =
        graphics::InstallPaletteEditor([&shown](const TColorPalette&, const std::string&) {
            ++shown;
            return std::optional<graphics::PaletteEdit>();
        });
    Send(shell::kPaletteDialog);
    graphics::InstallPaletteEditor(previous);
    EXPECT_EQ(shown, 1);

    // The project manager is a script in the root's Ryx folder, so a marker script in its place
    // shows that the code ran it.
    testsupport::WriteBytes(scene.root + "Ryx/Project.zarvo", MarkerScript(scene.temp / "manager.txt", "manager"));
    Send(shell::kProjectManager);
    EXPECT_TRUE(Ran("manager"));
}

TEST_F(TMainToolWindows, TheDemoRootsEditorScriptsMakeTheViewHistoryAndReport)
{
    // The registered entity is removed first, so the one found afterwards can only come from the
    // script.
    World->GetSystemRegister()->FreeElement(World->GetSystemRegister()->FindElementName("Projection"));
    tool->ExecuteScript(kDemoRoot + "Ryx/ProjectionInfoModel.zarvo");
    EXPECT_NE(dynamic_cast<TProjectionInfoEntity*>(World->GetSystemRegister()->FindElementName("Projection")), nullptr);
    tool->ExecuteScript(kDemoRoot + "Ryx/EditorStart.zarvo");
    EXPECT_EQ(tool->GetText(), "Grafický editor je připraven");

    // With a project open, the editor's map shows the project's data.
    tool->GetProgramOptions()->Set(TOptions::EditorDataScript, kDemoRoot + "Ryx/EditorData.zarvo");
    tool->OpenProject(WriteProject("Les", "Porosty"));
    kernel::PumpMessages();
    Send(shell::kToggleEditor);
    ASSERT_NE(Form()->DockedWindow(), nullptr);
    auto* envelope = dynamic_cast<TEntity*>(Form()->DockedWindow()->GetInput());
    ASSERT_NE(envelope, nullptr);
    ASSERT_GT(envelope->ElementsCount(), 0);
    // Compares pointers: the map has to show the model's own DATA element, not a copy of it.
    EXPECT_EQ(envelope->Get(0), World->GetObjectModel()->FindElementName("DATA"));
    EXPECT_TRUE(scene.notifier->Texts().empty());
    Send(shell::kToggleEditor);
    kernel::PumpMessages();
}

/// The import script of the end-to-end run: one stand into "DATA".
constexpr const char* kImportScript = R"(local stand = create("TOwnerEntity")
stand.Name = "Importovany"
World.ObjectModel:FindElementByName("DATA"):AddElement(stand)
)";

TEST_F(TMainToolWindows, ANewProjectWithImportedDataIsSavedAndLeftOnQuit)
{
    testsupport::WriteBytes(scene.temp / "import.zarvo", kImportScript);
    tool->GetProgramOptions()->Set(TOptions::ImportScript, scene.temp / "import.zarvo");
    // Prepared before the code is sent, since a modal dialog holds up the caller until it is
    // closed. The callback types the name and presses OK from inside that wait.
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("ed_Name")->setText("Revir");
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    scene.notifier->ScriptAnswer(platform::Answer::Yes); // import the data now
    Send(shell::kNewProject);
    kernel::PumpMessages();
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Revir");
    Send(shell::kSaveProject);

    scene.notifier->ScriptAnswer(platform::Answer::Yes); // quit
    // Closing only asks to quit; the pump brings up the question, and the Yes scripted above lets
    // the application terminate.
    Form()->close();
    kernel::PumpMessages();
    EXPECT_TRUE(scene.application->Terminated());
    EXPECT_TRUE(fs::exists(projects + "Revir.mpr"));
    ASSERT_TRUE(fs::exists(projects + "Revir.mev"));
    EXPECT_FALSE(fs::exists(projects + "Revir.lck")) << "the quit released the project";

    // Reads the saved file back through a new loader, so the check covers what is on disk and not
    // what the program still holds in memory.
    auto loader = kernel::MakeElement<TStreamLoader>();
    loader->SetFileName(projects + "Revir.mev");
    loader->DoIt();
    kernel::ElementPtr<TElement> data(loader->GetOutput());
    auto* entity = dynamic_cast<TEntity*>(data.get());
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->FindElementName("Importovany"), nullptr) << "the imported stand was saved";
}

/** The started program with the editor on, its map window showing the project's data by the demo root's scripts. */
class OpenProjectWithEditor : public TMainToolWindows
{
protected:
    OpenProjectWithEditor()
    {
        tool->GetProgramOptions()->Set(TOptions::EditorDataScript, kDemoRoot + "Ryx/EditorData.zarvo");
        // Sets the option only, which creates no editor here. The main tool finds it set when a
        // project is opened by the menu.
        tool->GetProgramOptions()->SetFlag<TOptions::EditorOn>(true);
    }

    /// A project whose data are a map of 1000 × 750 m at (5000, 2000).
    std::string WriteMapProject(const std::string& name)
    {
        auto project = kernel::MakeElement<TMevraLHCProject>();
        project->SetName(name);
        // Project and data share the name and differ only in the extension, .mpr and .mev, so both
        // have to be written before the project is opened.
        Save(project.get(), projects + name + ".mpr");
        auto data = kernel::MakeElement<TRectEntity>();
        data->SetName("DATA");
        auto models = kernel::MakeElement<TOwnerEntity>();
        // Adds the map and updates the entity's rectangle along with it, so the saved data carry
        // the extent to which the view is fitted.
        data->AddAndUpdateRect(graphic_window_probes::NewMap(*models, 5000, 2000, 1000, 750));
        Save(data.get(), projects + name + ".mev");
        return projects + name + ".mpr";
    }

    TGraphicForm* Map() { return Form()->DockedWindow(); }

    /// The map window shows the data of the open project, fitted, and has drawn them.
    void ExpectTheDataDrawn()
    {
        // The ASSERTs in this helper leave only the helper, not the calling test, so a test goes
        // on after a failure here.
        TGraphicForm* window = Map();
        ASSERT_NE(window, nullptr);
        TPageProjection* projection = window->GetProjection();
        ASSERT_NE(projection, nullptr);
        EXPECT_GT(projection->GetScale(), 0.0);
        // The fitted view is centred on the map: 5000 + 1000 / 2 = 5500 across and 2000 + 750 / 2
        // = 2375 up.
        EXPECT_NEAR(projection->GetCenter_X(), 5500, 1e-6);
        EXPECT_NEAR(projection->GetCenter_Y(), 2375, 1e-6);
        // The read-out follows the map each time its image is painted: the drawn map reaches the screen without
        // a wheel step.
        const std::string expected = "M 1 : " + shell::ScaleText(projection->GetScale());
        // Painting happens in the event loop, so the text is awaited. The check is repeated below
        // because the wait alone reports no failure. The expected text has no coordinates, as no
        // cursor is over the map.
        testsupport::ProcessEventsUntil([&] { return Form()->GetReadOut() == expected; });
        EXPECT_EQ(Form()->GetReadOut(), expected);
    }
};

TEST_F(OpenProjectWithEditor, OpeningAProjectByTheMenuKeepsTheEditorOnAndDrawsTheMap)
{
    Send(shell::kToggleEditor);
    ASSERT_NE(tool->GetEditor(), nullptr);
    testsupport::ScopedRecordingDialogs dialogs;
    // The path is handed to the recording dialogs before the menu code is sent, so the open dialog
    // answers without a user.
    dialogs->ScriptPath(WriteMapProject("Les"));
    Send(shell::kOpenProject);
    kernel::PumpMessages();
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_NE(tool->GetEditor(), nullptr) << "the editor that was on stays on";
    EXPECT_TRUE(tool->GetProgramOptions()->Get(TOptions::EditorOn));
    EXPECT_TRUE(Form()->GraphicEditorAction()->isChecked());
    ExpectTheDataDrawn();

    // A cancelled dialog changes nothing either.
    dialogs->ScriptPath(std::nullopt);
    Send(shell::kOpenProject);
    kernel::PumpMessages();
    EXPECT_NE(tool->GetEditor(), nullptr);
}

TEST_F(OpenProjectWithEditor, AnEditorSwitchedOffAndOnAgainDrawsTheMapAtOnce)
{
    tool->OpenProject(WriteMapProject("Les"));
    // The second round matters most: the editor and its window are built anew while the project
    // stays open, and the map must be drawn again without another opening. SCOPED_TRACE names the
    // round in a failure.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Send(shell::kToggleEditor);
        kernel::PumpMessages();
        ASSERT_NE(tool->GetEditor(), nullptr);
        ExpectTheDataDrawn();
        Send(shell::kToggleEditor);
        kernel::PumpMessages();
        EXPECT_EQ(tool->GetEditor(), nullptr);
    }
}

TEST_F(OpenProjectWithEditor, OpeningByTheMenuWithTheEditorOffBringsItBackOn)
{
    testsupport::ScopedRecordingDialogs dialogs;
    dialogs->ScriptPath(WriteMapProject("Les"));
    // No toggle was sent before, so an editor found afterwards was brought on by the opening
    // itself.
    Send(shell::kOpenProject);
    kernel::PumpMessages();
    EXPECT_NE(tool->GetEditor(), nullptr) << "the option says the editor was on";
}

} // namespace
} // namespace main_tool_tests
