/*
 * Checks the map view: how it fits, zooms, redraws and turns mouse and key input into messages.
 * ShownFrame sets up a visible view of fixed size and a separate owner for the maps, so the view
 * never has to free what it shows. Messages wait in the main tool's queue until pumped: some tests
 * count them while still pending, others pump and look at the effect. What is pending must
 * therefore be discarded or pumped between steps, or earlier messages would be counted again.
 */
#include "shell/TMevraGraphicFrame.h"

#include "device/TMevraShiftEvent.h"
#include "device/TPageProjection.h"
#include "graphics/TRectEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/TInterpret.h"
#include "shell/ShellPackage.h"
#include "shell/TGraphicForm.h"
#include "shell/TMevraImage.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using graphic_window_probes::NewMap;
using graphic_window_probes::PendingCodes;

/// A map view shown at 320 × 240 with maps of its own to look at.
struct ShownFrame
{
    ShownFrame()
    {
        // Runs after the members below are constructed, so the application and the main tool
        // already exist when the first element is created.
        Shell_Initialize();
        frame = kernel::NewElement<TMevraGraphicFrame>();
        maps = kernel::NewElement<TOwnerEntity>();
        view = frame->GetGraphicFrame();
        view->GetImage()->setFixedSize(320, 240);
        view->show();
        // Handles the messages posted by creating and showing the view, so a test starts after
        // them.
        mainTool.Pump();
    }

    ~ShownFrame()
    {
        // Pending messages can refer to the frame, so they go before it is freed. The maps follow
        // the frame that shows them, and the last pump clears whatever the freeing posted.
        graphic_window_probes::DiscardPending(mainTool.Queue());
        kernel::Free(frame);
        kernel::Free(maps);
        mainTool.Pump();
    }

    // The destructor frees plain pointers, so a copy would free them a second time.
    ShownFrame(const ShownFrame&) = delete;
    ShownFrame& operator=(const ShownFrame&) = delete;

    int Count(int code)
    {
        // Sees only messages still waiting; after a Pump the handled ones no longer count.
        const std::vector<int> codes = PendingCodes(mainTool.Queue());
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }

    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    TMevraGraphicFrame* frame = nullptr;
    TOwnerEntity* maps = nullptr;
    TMevraGraphic_Frame* view = nullptr;
};

} // namespace

TEST(TMevraGraphicFrame, TheFirstInputFitsTheViewAndANewThematicMapKeepsIt)
{
    ShownFrame shown;
    shown.frame->SetInput(NewMap(*shown.maps, 1000, 2000, 400, 300));
    TPageProjection* projection = shown.frame->GetProjection();
    ASSERT_NE(projection, nullptr);
    ASSERT_GT(projection->GetScale(), 0.0);
    // The map starts at 1000 and is 400 wide, so its middle is 1000 + 400 / 2 = 1200.
    EXPECT_NEAR(projection->GetCenter_X(), 1200, 1e-6) << "fitted to the first map";
    // The view does not hold the map directly but inside an envelope, which is why the thematic
    // map is looked up with IndexOf further down.
    EXPECT_EQ(shown.frame->GetInput()->GetName(), "Obálka");
    // Zooming first makes the scale differ from the fitted one, so a view fitted anew to the first
    // map would be noticed as well.
    shown.frame->SetZoom("in");
    const double scale = projection->GetScale();
    const double centerX = projection->GetCenter_X();
    const double centerY = projection->GetCenter_Y();

    // Far away and ten times larger: fitting to it would move the centre to 9000 + 4000 / 2 =
    // 11000.
    TRectEntity* thematic = NewMap(*shown.maps, 9000, 9000, 4000, 3000);
    shown.frame->SetNewThematic(thematic);
    projection = shown.frame->GetProjection();
    EXPECT_DOUBLE_EQ(projection->GetScale(), scale);
    EXPECT_DOUBLE_EQ(projection->GetCenter_X(), centerX);
    EXPECT_DOUBLE_EQ(projection->GetCenter_Y(), centerY);
    auto* envelope = dynamic_cast<TEntity*>(shown.frame->GetInput());
    ASSERT_NE(envelope, nullptr);
    EXPECT_GE(envelope->IndexOf(thematic), 0) << "the new map is what the view shows";
}

TEST(TMevraGraphicFrame, ZoomTakesAnyCaseAndTheSmallestScaleHoldsForATinyElement)
{
    ShownFrame shown;
    shown.frame->SetInput(NewMap(*shown.maps, 0, 0, 400, 300));
    const double scale = shown.frame->GetDeviceScale();
    shown.frame->SetZoom("in");
    // Zooming in divides the scale by 1.5 and zooming out multiplies it by 1.5, so one of each
    // returns to the start. The tolerance grows with the scale.
    EXPECT_NEAR(shown.frame->GetDeviceScale(), scale / 1.5, 1e-6 * scale);
    shown.frame->SetZoom("sideways");
    EXPECT_NEAR(shown.frame->GetDeviceScale(), scale / 1.5, 1e-6 * scale) << "another text changes nothing";
    shown.frame->SetZoom("OUT");
    EXPECT_NEAR(shown.frame->GetDeviceScale(), scale, 1e-6 * scale);

    shown.frame->SetMinScale(500);
    // A map of 1 by 1 would fill the view at a far smaller scale; the minimum of 500 stops it
    // exactly there.
    shown.frame->SetElementForProjection(NewMap(*shown.maps, 100, 100, 1, 1));
    EXPECT_DOUBLE_EQ(shown.frame->GetDeviceScale(), 500);
}

TEST(TMevraGraphicFrame, AClickGivesExactlyOneMouseUpAndADragNone)
{
    ShownFrame shown;
    TMevraImage* image = shown.view->GetImage();
    QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(shown.Count(tm_MouseDown), 1);
    EXPECT_EQ(shown.Count(tm_MouseUp), 1);
    // Removes the click's messages, otherwise its tm_MouseUp would spoil the count of 0 expected
    // after the drag.
    graphic_window_probes::DiscardPending(shown.mainTool.Queue());

    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // A move changes no button, hence NoButton, while the left one is still held. The pointer goes
    // 1 pixel first and then much further; however many moves follow, the drag starts once.
    SendMouse(image, QEvent::MouseMove, {101, 100}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {120, 110}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {140, 120}, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
    EXPECT_EQ(shown.Count(tm_StartDrag), 1);
    EXPECT_GE(shown.Count(tm_DragOver), 1);
    EXPECT_EQ(shown.Count(tm_DragDrop), 1);
    EXPECT_EQ(shown.Count(tm_EndDrag), 1);
    EXPECT_EQ(shown.Count(tm_MouseUp), 0);
}

/// A layer handed to ElementForKillReView is redrawn and left alive; a temporary element goes with the message.
TEST(TMevraGraphicFrame, ElementForKillReViewFreesOnlyAnElementNothingOwns)
{
    ShownFrame shown;
    shown.frame->SetInput(NewMap(*shown.maps, 0, 0, 400, 300));
    shown.mainTool.Pump();
    // Owned by maps, so the view may redraw it but must not free it.
    TRectEntity* layer = NewMap(*shown.maps, 10, 10, 20, 20);
    shown.frame->SetElementForKillReView(layer);
    shown.mainTool.Pump();
    EXPECT_GE(shown.maps->IndexOf(layer), 0);
    EXPECT_EQ(layer->GetName(), "mapa") << "still alive";

    // Has no owner, so it is freed once its message has been handled, which happens in the Pump
    // below.
    auto* temporary = kernel::NewElement<TRectEntity>();
    shown.frame->SetElementForKillReView(temporary);
    shown.mainTool.Pump();
    // The sanitizer reports a leak if the temporary element was not freed, and a double free if freed twice.

    auto* window = kernel::NewElement<TGraphicForm>();
    window->SetInput(NewMap(*shown.maps, 0, 0, 400, 300));
    window->SetElementForKillReView(layer);
    shown.mainTool.Pump();
    EXPECT_GE(shown.maps->IndexOf(layer), 0) << "the map window keeps the layer too";
    graphic_window_probes::DiscardPending(shown.mainTool.Queue());
    kernel::Free(window);
}

/// Two redraws asked while the interpret draws break it and are done once, after it reports its end.
TEST(TMevraGraphicFrame, ARedrawAskedTwiceWhileDrawingIsDoneOnceAfterTheDrawing)
{
    ShownFrame shown;
    shown.frame->SetInput(NewMap(*shown.maps, 0, 0, 400, 300));
    // Lets the drawing started by SetInput run its course; the records are then cleared so that
    // only later redraws are counted.
    for (int pass = 0; pass < 4; ++pass)
        shown.mainTool.Pump();
    shown.mainTool->Clear();
    TInterpret* interpret = shown.frame->GetInterpret();
    ASSERT_NE(interpret, nullptr);
    auto redraws = [&shown] {
        int done = 0;
        // A redraw shows as a message with code 3 sent by the frame; the interpret's own message
        // with that code is left out by the sender check.
        for (const auto& record : shown.mainTool->Records())
            done += record.code == 3 && record.sender == shown.frame;
        return done;
    };
    // Only pretends that a drawing runs. Both DoIt calls must then leave nothing but the
    // st_BREAK_AND_DOIT status behind, which is why two requests later become one redraw.
    interpret->SetBusy(true);
    shown.frame->DoIt();
    shown.frame->DoIt();
    shown.mainTool.Pump();
    EXPECT_EQ(redraws(), 0) << "nothing is drawn over a drawing";
    EXPECT_TRUE(shown.frame->HasStatus(st_BREAK_AND_DOIT));

    interpret->SetBusy(false);
    // Since no drawing really ran, its end is reported by hand. Handling it can post further
    // messages, so several passes follow.
    kernel::NewElement<TMevraMessage>(3, interpret, shown.frame, nullptr, false)->Post();
    for (int pass = 0; pass < 3; ++pass)
        shown.mainTool.Pump();
    EXPECT_EQ(redraws(), 1);
    EXPECT_FALSE(shown.frame->HasStatus(st_BREAK_AND_DOIT));
}

TEST(TMevraGraphicFrame, F5HalvesAndF6DoublesTheScaleAndEscBreaksTheDrawing)
{
    ShownFrame shown;
    shown.frame->SetInput(NewMap(*shown.maps, 0, 0, 400, 300));
    const double scale = shown.frame->GetDeviceScale();
    auto key = [&shown](std::uint16_t code) {
        TMevraMessage* msg = kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, shown.frame, shown.frame, 0, code);
        bool handled = false;
        // Handed straight to the frame, past the queue, so the test frees the message itself.
        shown.frame->HandleMessage(msg, handled);
        kernel::Free(msg);
    };
    key(116);
    EXPECT_NEAR(shown.frame->GetDeviceScale(), scale / 2, 1e-6 * scale);
    key(117);
    // From half the scale, two doublings give scale / 2 * 2 * 2 = scale * 2.
    key(117);
    EXPECT_NEAR(shown.frame->GetDeviceScale(), scale * 2, 1e-6 * scale);
    // Clears what the zooming posted, so the one tm_Break counted below must come from Esc.
    graphic_window_probes::DiscardPending(shown.mainTool.Queue());
    key(27);
    EXPECT_EQ(shown.Count(tm_Break), 1);
}
