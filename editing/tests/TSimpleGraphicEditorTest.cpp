/*
 * Tests the editor that turns a mouse button event into a stored model point and a script run. One
 * test feeds events straight to the handler and looks at the script requests a recording main tool
 * receives. The other clicks in a real graphic window, where TScriptRunningMainTool executes the
 * requested scripts and these write the editor's point and button into a list. That test replaces
 * the global main tool and root directory, so it has to restore both before it ends.
 */
#include "editing/TSimpleGraphicEditor.h"

#include "EditorScene.h"

#include "device/TPageProjection.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/TCommandLine.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace editing_tests {

namespace {

/// A main tool that runs the scripts posted to it (112) as the program's does, with the sender as ScriptSender.
class TScriptRunningMainTool : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TScriptRunningMainTool)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The base class records the message first, so a script request is logged as well as run.
        TRecordingMainTool::HandleMessage(msg, handled);
        auto* text = dynamic_cast<TMevraTextMessage*>(msg);
        // Also leaves when msg is null, because the cast of a null pointer gives null.
        if (!text || text->GetMessage() != tm_RunScript)
            return;
        // The sender is set only around DoIt, so a script can read ScriptSender while it runs and
        // finds nothing there afterwards.
        m_scriptSender = msg->GetSender();
        auto commandLine = kernel::MakeElement<TCommandLine>();
        commandLine->SetFileName(text->GetMessageText());
        commandLine->DoIt();
        m_scriptSender.Reset();
        handled = true;
    }
    TElement* GetScriptSender() const { return m_scriptSender.Get(); }

private:
    kernel::Ref<TElement> m_scriptSender;
};

// Publishes the getter by name; without this entry the scripts could not resolve ScriptSender.
constexpr kernel::PropInfo kScriptRunningMainToolProperties[] = {
    kernel::ReadOnly<&TScriptRunningMainTool::GetScriptSender>("ScriptSender"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TScriptRunningMainTool, TRecordingMainTool, kScriptRunningMainToolProperties);

TEST(TSimpleGraphicEditor, RegisteredWithItsPropertiesInOrder)
{
    // Has to come first: creating an element by its class name works only once the class is
    // registered.
    Editing_Initialize();
    kernel::ElementPtr<TElement> made(CreateElementByName("TSimpleGraphicEditor"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->Is<TSimpleGraphicEditor>());
    const int first = GetPropIndex(made.get(), "Y");
    ASSERT_GE(first, 0);
    // Y may stand at any index n because inherited properties can precede it; the others must
    // follow without a gap, from X at n + 1 to MB at n + 4.
    int at = first;
    for (const char* name : {"Y", "X", "OnMouseUpScript", "OnMouseDownScript", "MB"})
        EXPECT_EQ(GetPropIndex(made.get(), name), at++) << name;
}

TEST(TSimpleGraphicEditor, AButtonStoresThePointAndStartsTheScript)
{
    EditorScene scene;
    auto* editor = kernel::NewElement<TSimpleGraphicEditor>();
    scene.window->AddTool(editor);
    editor->SetDevice(scene.device);
    // Only the down script is set, which makes the mouse-up row the case of an event without a
    // script.
    editor->SetOnMouseDownScript("$SCRIPT\\dolu.zarvo");

    struct Row
    {
        const char* name;
        int code;
        std::uint8_t button;
        bool runs;
    };
    const Row rows[] = {
        {"down_right", tm_MouseDown, 1, true},
        {"up_without_script", tm_MouseUp, 0, false},
        {"down_middle", tm_MouseDown, 2, true},
    };
    int x = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new position for each row, 7, 14 and then 21, so a point left over from an earlier
        // event cannot pass for the current one.
        x += 7;
        scene.mainTool->Clear();
        auto* msg = kernel::NewElement<TMevraMouseEvent>(row.code, scene.window, editor, 0, row.button, x, 12, 1);
        bool handled = false;
        // The handler takes a reference to a base class pointer, to which msg with its derived
        // type cannot bind, hence this second variable.
        TMevraMessage* message = msg;
        editor->HandleMessage(message, handled);
        kernel::Free(msg);
        EXPECT_EQ(handled, row.runs) << "an event without a script is left to the window";
        std::vector<std::string> scripts;
        for (const TRecordingMainTool::Record& record : scene.mainTool->Records())
            if (record.code == tm_RunScript)
            {
                scripts.push_back(record.text);
                EXPECT_EQ(record.sender, editor);
            }
        // The queue is not pumped between the handler and this check, so the request must have
        // reached the main tool directly.
        EXPECT_EQ(scripts, row.runs ? std::vector<std::string>{"$SCRIPT\\dolu.zarvo"} : std::vector<std::string>{})
            << "run before the handler returns";
        if (row.runs)
        {
            EXPECT_DOUBLE_EQ(editor->GetX(), 10.0 * x);
            // Model y grows upwards: pixel row 12 is 120 m below the top edge at 400, which gives
            // 280.
            EXPECT_DOUBLE_EQ(editor->GetY(), 400 - 120);
            EXPECT_EQ(editor->GetMB(), row.button);
        }
    }
}

/**
 * The simple editor as the active tool of a shown graphic window of 400 × 300 pixels over a map of 1000 × 750 m
 * at (5000, 2000), clicked by QTest on the window's image: the window turns the clicks into 67 and 68, and the
 * scripts run through the main tool write what they read of the editor into a list.
 */
TEST(TSimpleGraphicEditor, AClickInTheWindowRunsTheScriptsAtTheModelPoint)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool queue;
    Editing_Initialize();
    auto* runner = kernel::NewElement<TScriptRunningMainTool>();
    kernel::SetMainTool(runner);
    testsupport::TempFolder root;
    // The root directory is global to the process; it is kept here to be put back at the end.
    const std::string previousRoot = kernel::RootDirectory;
    kernel::RootDirectory = root.Path();
    auto log = kernel::MakeElement<TStringListElement>();
    // The scripts find the list through this number written into their text, so the list must stay
    // alive until they have run.
    const std::string handle = std::to_string(kernel::HandleOf(log.get()));
    // The file names match the scripts set on the editor below. A run adds one line made of the
    // script's name, X, Y and MB.
    for (const char* which : {"dolu", "nahoru"})
        testsupport::WriteBytes(root / (std::string(which) + ".zarvo"),
                                "element(" + handle + ").NextValue = string.format('" + which +
                                    " %.6f %.6f %d', ScriptSender.X, ScriptSender.Y, ScriptSender.MB)\n");

    auto models = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* map = graphic_window_probes::NewMap(*models, 5000, 2000, 1000, 750);
    auto* window = kernel::NewElement<TGraphicForm>();
    auto* group = kernel::NewElement<TExtendedToolGroup>();
    group->SetName("TASKTOOLS");
    window->AddTool(group);
    auto* editor = kernel::NewElement<TSimpleGraphicEditor>();
    group->AddTool(editor);
    editor->SetOnMouseDownScript("dolu.zarvo");
    editor->SetOnMouseUpScript("nahoru.zarvo");
    TGraphic_Form* form = window->GetGraphicForm();
    // Image and map both have the ratio 4:3, which makes 2.5 m a pixel where the map fills the
    // image.
    form->GetImage()->setFixedSize(400, 300);
    form->show();
    form->ExitSizeMove();
    queue.Pump();
    window->SetInput(map);
    window->SetActiveToolClassName("TSimpleGraphicEditor");
    queue.Pump();
    ASSERT_EQ(window->GetActiveTool(), editor);
    EXPECT_TRUE(editor->GetActive());
    EXPECT_EQ(editor->GetDevice(), window->GetDevice());

    const QPoint pixel(120, 75);
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixel);
    // Handling one message can post another, so a single pass might stop before the scripts have
    // run.
    for (int pass = 0; pass < 5; ++pass)
        queue.Pump();

    // The expected point comes from the window's own projection, so the test does not depend on
    // how the map is fitted into the image.
    const TDoubleCoord expected = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    ASSERT_EQ(log->Count(), 2) << "one run on the way down, one on the way up";
    for (int i = 0; i < 2; ++i)
    {
        std::istringstream line(log->GetString(i));
        std::string which;
        double x = 0, y = 0;
        // Starts at a value no expected button has, so a line that lacks the number cannot pass.
        int button = -1;
        line >> which >> x >> y >> button;
        EXPECT_EQ(which, i == 0 ? "dolu" : "nahoru");
        EXPECT_NEAR(x, expected.X, 1e-6);
        EXPECT_NEAR(y, expected.Y, 1e-6);
        EXPECT_EQ(button, 1);
    }
    // Guards against a projection that was never set up: the point must lie right of the map's
    // left edge and below its top edge, 2000 + 750 = 2750.
    EXPECT_GT(expected.X, 5000);
    EXPECT_LT(expected.Y, 2750);

    // Queued messages go first, so that none is delivered to the window after it has been freed.
    graphic_window_probes::DiscardPending(queue.Queue());
    kernel::Free(window);
    queue.Pump();
    kernel::RootDirectory = previousRoot;
    // The recording main tool is put back before the runner is freed, so the kernel is not left
    // pointing at a deleted object.
    kernel::SetMainTool(queue.get());
    kernel::Free(runner);
}

} // namespace editing_tests
