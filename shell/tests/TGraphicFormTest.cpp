/*
 * Drives a graphic window through its message handler, its form and its script properties, with a
 * recording interpret in place of real drawing, and checks the projection, the status flags and
 * the message codes that come out. The fixture leaves a shown, fitted map and an empty queue, so
 * the codes a test reads were caused by that test. A message reaches the window either at once,
 * through a direct HandleMessage call, or from the queue when the main tool is pumped. Codes must
 * therefore be read before a Pump, which delivers them, or before they are dropped. The last test
 * builds its own window, because it needs the input to arrive before the form has a size.
 */
#include "shell/TGraphicForm.h"

#include "testsupport/qt/GraphicWindowProbes.h"

#include "outside/interpret/TInterpretScript.h"
#include "platform/CancelRequest.h"

#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "outside/toolbars/TMenuBar.h"
#include "outside/zarvo/ScriptMethods.h"
#include "shell/ShellPackage.h"
#include "shell/GraphicWindowSupport.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "space/TGeometry.h"
#include "testsupport/interpret/TRecordingInterpret.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace graphic_form_tests {

using namespace graphic_window_probes;

namespace {

/**
 * A graphic window of 400 × 300 image pixels, shown, with a recording interpret that reports the end of each
 * drawing as the universal interpret does, and a map of 1000 × 750 m at (5000, 2000) as its input.
 */
class TGraphicForm : public ::testing::Test
{
protected:
    // The image gets its size before SetInput, because the input is fitted to the page and a page
    // of no size cannot be fitted. The last call throws away the codes posted on the way; without
    // it the tests that compare the whole queue would see them.
    void SetUp() override
    {
        window = kernel::NewElement<::TGraphicForm>();
        interpret = kernel::NewElement<TRecordingInterpret>();
        interpret->reportDone = true;
        window->SetInterpret(interpret);
        form = window->GetGraphicForm();
        form->GetImage()->setFixedSize(400, 300);
        form->show();
        form->ExitSizeMove();
        mainTool.Pump();
        window->SetInput(map);
        DiscardPending(mainTool.Queue());
    }
    // Messages still queued are dropped before the window goes, so that none is delivered to a
    // freed receiver. The Alive check allows for a test whose window is already gone, and the last
    // Pump delivers whatever the freeing itself posted.
    void TearDown() override
    {
        DiscardPending(mainTool.Queue());
        if (kernel::Alive(window))
            kernel::Free(window);
        mainTool.Pump();
    }

    /// Delivers a message to the window at once; answers Handled.
    bool Deliver(int code, TElement* data = nullptr, TElement* sender = nullptr)
    {
        // The final false is the kill-data flag: the element in data stays with the test when the
        // message is freed below.
        auto* msg = kernel::NewElement<TMevraMessage>(code, sender, window, data, false);
        bool handled = false;
        window->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }
    bool DeliverKey(std::uint16_t key, std::uint8_t shift = 0)
    {
        // Declared as the base pointer, because HandleMessage takes a reference to a TMevraMessage
        // pointer and a pointer to the derived class would not bind to it.
        TMevraMessage* msg = kernel::NewElement<TMevraKeyEvent>(tm_KeyDown, window, window, shift, key);
        bool handled = false;
        window->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }
    std::vector<int> Codes() { return PendingCodes(mainTool.Queue()); }
    void Drop() { DiscardPending(mainTool.Queue()); }
    TPageProjection& View() { return *window->GetProjection(); }
    // Counts whole drawings; the interpret notes the redraw of a single element under another
    // word, so such redraws are not included.
    int Reviews() const
    {
        return static_cast<int>(std::count(interpret->calls.begin(), interpret->calls.end(), "review"));
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // application and the main tool outlive the models, and map can be built only after models
    // exists. The window is freed earlier still, in TearDown.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerEntity> models = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* map = NewMap(*models, 5000, 2000, 1000, 750);
    ::TGraphicForm* window = nullptr;
    // Handed to the window in SetUp and freed along with it, so the fixture does not free it.
    TRecordingInterpret* interpret = nullptr;
    TGraphic_Form* form = nullptr;
};

} // namespace

TEST_F(TGraphicForm, ConstructionBindsDeviceBitmapAndInterpret)
{
    auto* device = dynamic_cast<TImageCanvasDevice*>(window->GetDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetBitmap(), &form->GetImage()->GetBitmap()) << "the device draws on the image's bitmap";
    EXPECT_EQ(interpret->GetDevice(), device);
    EXPECT_EQ(form->GetTool(), window);
    EXPECT_FALSE(form->GetAllowClose());
    EXPECT_EQ(form->GetMenuBar1()->objectName(), "MenuBar1");
    QMenu* view = form->GetMainMenu()->findChild<QMenu*>("mi_Zobrazeni");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(view->menuAction()->isVisible());
    EXPECT_EQ(form->GetImage()->GetBitmap().GetWidth(), 400) << "the bitmap follows the image";

    // A fresh window builds its own universal interpret.
    auto fresh = kernel::MakeElement<::TGraphicForm>();
    // The fresh window was given no interpret, unlike the fixture's one. MakeElement returns an
    // owning pointer, so this second window goes at the end of the test body, before TearDown.
    EXPECT_NE(dynamic_cast<TUniversalInterpret*>(fresh->GetInterpret()), nullptr);
    EXPECT_EQ(fresh->GetInterpret()->GetDevice(), fresh->GetDevice());
}

TEST_F(TGraphicForm, StatusTextsAreThePanels)
{
    // Text, Text1 and Text2 are the panels 0, 1 and 2; the first two are read back from the form
    // and the third through the property, which covers both directions.
    window->SetPropertyStringByName("Text", "x: 5100");
    window->SetPropertyStringByName("Text1", "y: 2300");
    window->SetPropertyStringByName("Text2", "M 1 : 5000");
    EXPECT_EQ(form->GetPanelText(0), "x: 5100");
    EXPECT_EQ(form->GetPanelText(1), "y: 2300");
    EXPECT_EQ(window->GetPropertyStringByName("Text2"), "M 1 : 5000");
    // From here the window has no form, so the fixture's form pointer must not be used again in
    // this test. Setting a text must then pass without failing, and the cursor reads 0.
    window->SetFreeForm(true);
    EXPECT_EQ(window->GetForm(), nullptr);
    EXPECT_EQ(window->GetText(), "") << "without a form the texts read empty";
    window->SetText("nic");
    EXPECT_EQ(window->GetCursor(), 0);
}

TEST_F(TGraphicForm, TheStatusPanelsGiveWayOnANarrowWindowAndKeepTheirWidthOnAWideOne)
{
    QStatusBar* status = form->findChild<QStatusBar*>("StatusBar");
    ASSERT_NE(status, nullptr);
    window->SetPropertyStringByName("Text", std::string(200, 'x'));
    // The bound is 220 pixels for all three panels together. A label that asked for the full width
    // of 200 characters would go far beyond it.
    EXPECT_LE(status->minimumSizeHint().width(), 3 * 60 + 40) << "a long text does not widen the window";
    // SetUp gave the image a fixed size, which would also hold the form's layout; lifting both
    // limits lets the resizes below take effect.
    form->GetImage()->setMinimumSize(0, 0);
    form->GetImage()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The second number is the exact panel width, or 0 for "narrower than 300". Three panels of
    // 300 need 900 pixels: 1600 has room for them, 500 does not.
    for (const auto& [width, panel] : std::vector<std::pair<int, int>>{{1600, 300}, {500, 0}})
    {
        SCOPED_TRACE(width);
        form->resize(width, 600);
        // Both layouts are run now instead of waiting for a posted layout request. The form's
        // layout goes first, since it gives the status bar the width that the bar then shares out.
        form->layout()->activate();
        status->layout()->activate();
        for (const char* name : {"StatusPanel0", "StatusPanel1", "StatusPanel2"})
        {
            auto* label = status->findChild<QWidget*>(name);
            ASSERT_NE(label, nullptr);
            if (panel)
                EXPECT_EQ(label->width(), panel) << name;
            else
                EXPECT_LT(label->width(), 300) << name;
        }
    }
}

// The window does not pass the map on directly: it wraps it in a rectangle entity of its own, and
// that envelope is what the interpret gets. The view is centred on the map: 5000 + 1000 / 2 = 5500
// and 2000 + 750 / 2 = 2375.
TEST_F(TGraphicForm, InputIsWrappedInAnEnvelopeAndFitted)
{
    auto* envelope = dynamic_cast<TRectEntity*>(window->GetInput());
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->GetName(), "Obálka");
    EXPECT_GE(envelope->IndexOf(map), 0);
    EXPECT_EQ(interpret->GetInput(), envelope);
    EXPECT_GE(window->IndexOf(envelope), 0);
    EXPECT_NEAR(View().GetCenter_X(), 5500, 1e-6);
    EXPECT_NEAR(View().GetCenter_Y(), 2375, 1e-6);

    // A Ref reads null once its element is freed, so the test can ask about the old envelope after
    // SetInput without touching a dangling pointer.
    kernel::Ref<TRectEntity> first(envelope);
    auto* other = NewMap(*models, 0, 0, 10, 10);
    window->SetInput(other);
    EXPECT_EQ(first.Get(), nullptr) << "the old envelope is freed";
    EXPECT_TRUE(static_cast<bool>(kernel::Alive(map))) << "not what it held";
    window->SetInput(nullptr);
    EXPECT_EQ(window->GetInput(), nullptr);
    EXPECT_EQ(interpret->GetInput(), nullptr);
}

TEST_F(TGraphicForm, WheelStepsMultiplyTheScale)
{
    const double start = window->GetDeviceScale();
    ASSERT_GT(start, 0);
    EXPECT_TRUE(Deliver(70));
    EXPECT_TRUE(Deliver(70));
    // Each code 70 multiplies the scale by 1.5, so two of them give 1.5 × 1.5 = 2.25. Each step
    // also posts its own pair 36, 56; the pairs are not merged.
    EXPECT_NEAR(window->GetDeviceScale(), start * 2.25, start * 1e-9);
    EXPECT_EQ(Codes(), (std::vector<int>{36, 56, 36, 56}));
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    EXPECT_EQ(posted[1].data, window->GetProjection()) << "56 carries the new projection";
    Drop();

    window->SetDeviceScale(start);
    window->SetIdle(true);
    Deliver(70);
    Deliver(71);
    // 71 multiplies by 0.75 and so does not undo 70: 1.5 × 0.75 = 1.125. Setting the scale back to
    // start first keeps the earlier steps out of this product.
    EXPECT_NEAR(window->GetDeviceScale(), start * 1.125, start * 1e-9) << "the wheel does not look at st_IDLE";
}

TEST_F(TGraphicForm, TheFormPostsTheWheelWithTheMiddleButton)
{
    // An angle delta of 120 is one notch away from the user. No button is held in the event, so
    // the 2 checked below is put in by the form.
    QWheelEvent turn(QPointF(20, 20), form->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &turn);
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 70);
    EXPECT_EQ(posted[0].button, 2);
}

// Zoom takes its word in either case and, unlike the wheel, its two directions cancel out: out
// multiplies by 1.5 and IN brings back the starting scale.
TEST_F(TGraphicForm, ZoomAndShiftView)
{
    const double start = window->GetDeviceScale();
    window->SetPropertyStringByName("Zoom", "out");
    EXPECT_NEAR(window->GetDeviceScale(), start * 1.5, start * 1e-9);
    window->SetPropertyStringByName("Zoom", "IN");
    EXPECT_NEAR(window->GetDeviceScale(), start, start * 1e-9);
    EXPECT_EQ(Codes(), (std::vector<int>{36, 56, 36, 56}));
    Drop();
    window->SetZoom("dovnitř");
    EXPECT_TRUE(Codes().empty()) << "another text does nothing";

    // Taken before the first shift and used for both, since shifting does not change the size of
    // the view. A shift is three quarters of the visible extent: with about 1000 m visible, Right
    // moves the centre from 5500 to about 6250. Down lowers Y, as the model's Y axis points up.
    const TDoubleRect shown = View().GetModelView();
    const double centerX = View().GetCenter_X();
    window->SetPropertyStringByName("ShiftView", "Right");
    EXPECT_NEAR(View().GetCenter_X(), centerX + 0.75 * (shown.MaxX - shown.MinX), 1e-6);
    const double centerY = View().GetCenter_Y();
    window->SetShiftView("DOWN");
    EXPECT_NEAR(View().GetCenter_Y(), centerY - 0.75 * (shown.MaxY - shown.MinY), 1e-6);
    Drop();

    // The queue was emptied just above and the scale is back at start, so a reaction to either
    // call would show.
    window->SetIdle(true);
    window->SetZoom("OUT");
    window->SetShiftView("LEFT");
    EXPECT_NEAR(window->GetDeviceScale(), start, start * 1e-9) << "idle: nothing";
    EXPECT_TRUE(Codes().empty());
}

TEST_F(TGraphicForm, Keys)
{
    const double start = window->GetDeviceScale();
    DeliverKey(shell::kKeyF5);
    EXPECT_NEAR(window->GetDeviceScale(), start / 2, start * 1e-9);
    // F5 halves and F6 doubles: from start / 2, two presses of F6 give start × 2.
    DeliverKey(shell::kKeyF6);
    DeliverKey(shell::kKeyF6);
    EXPECT_NEAR(window->GetDeviceScale(), start * 2, start * 1e-9);
    Drop();
    // The centre is moved away first, so that the check of 5500 proves Ctrl+F5 restores the
    // position as well as the scale, which stands at twice the start here.
    View().SetCenterPoint({0, 0});
    DeliverKey(shell::kKeyF5, shell::kShiftCtrl);
    EXPECT_NEAR(window->GetDeviceScale(), start, start * 1e-9) << "Ctrl+F5 fits the whole input";
    EXPECT_NEAR(View().GetCenter_X(), 5500, 1e-6);
    EXPECT_EQ(Codes(), (std::vector<int>{36, 56}));
    Drop();
    // The cancel request is not part of the window and would outlive this test, so it is cleared
    // before the key, to make the check meaningful, and again after it, to keep it from stopping
    // work in a later test.
    platform::ClearCancelRequest();
    DeliverKey(shell::kKeyEscape);
    EXPECT_EQ(Codes(), (std::vector<int>{9}));
    EXPECT_TRUE(platform::CancelRequested()) << "Escape also stops work that honours the cancel";
    platform::ClearCancelRequest();
    Drop();
    window->SetIdle(true);
    DeliverKey(shell::kKeyF6);
    EXPECT_NEAR(window->GetDeviceScale(), start, start * 1e-9);
}

// Requests that arrive during a drawing are merged: each breaks the running drawing, which makes
// two breaks, but together they leave one mark, st_BREAK_AND_DOIT, and that gives one more drawing
// when the end is reported.
TEST_F(TGraphicForm, ARedrawRequestWhileDrawingRedrawsExactlyOnceMore)
{
    interpret->busyPumps = 2;
    int requests = 0;
    interpret->duringReview = [&] {
        // Two more redraws arrive while the first drawing runs.
        if (requests++ == 0)
        {
            shell::PostToSelf(*window, 34);
            shell::PostToSelf(*window, 34);
        }
    };
    window->DoIt();
    // More passes than the two drawings need, so that a third drawing would have time to show up
    // in the count.
    for (int pass = 0; pass < 10; ++pass)
        mainTool.Pump();
    EXPECT_EQ(Reviews(), 2);
    EXPECT_EQ(std::count(interpret->calls.begin(), interpret->calls.end(), "break"), 2);
    EXPECT_FALSE(window->HasStatus(st_BREAK_AND_DOIT));
    const std::vector<int> codes = mainTool->Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 3), 2) << "the main tool hears of each drawing";
}

TEST_F(TGraphicForm, ClosingWhileDrawingWaitsForTheInterpret)
{
    interpret->busyPumps = 3;
    bool formWhileDrawing = false;
    bool diePending = false;
    // The quit message is posted and pumped inside the drawing, so the window handles it while the
    // interpret is busy. It must then only mark itself with st_DIE and keep its form. Both facts
    // are stored here because they no longer hold once the drawing has ended.
    interpret->duringReview = [&] {
        shell::PostToSelf(*window, tm_QuitTask);
        mainTool.Pump();
        formWhileDrawing = window->GetForm() != nullptr;
        diePending = window->HasStatus(st_DIE);
    };
    window->DoIt();
    mainTool.Pump();
    mainTool.Pump();
    EXPECT_TRUE(formWhileDrawing);
    EXPECT_TRUE(diePending);
    EXPECT_EQ(window->GetForm(), nullptr) << "freed once the interpret reported its end";
    EXPECT_EQ(Reviews(), 1);
}

// Code 3 reports the end of a drawing. It is answered as handled from either sender, but only the
// window's own interpret may clear st_BREAK_AND_DOIT and set off the redraw; a stray report would
// otherwise start one while the drawing still runs.
TEST_F(TGraphicForm, CompletionFromAnotherSenderChangesNothing)
{
    window->IncludeStatus(st_BREAK_AND_DOIT);
    EXPECT_TRUE(Deliver(3, nullptr, map));
    EXPECT_TRUE(window->HasStatus(st_BREAK_AND_DOIT));
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(Deliver(3, nullptr, interpret));
    EXPECT_FALSE(window->HasStatus(st_BREAK_AND_DOIT));
    EXPECT_EQ(Codes(), (std::vector<int>{34})) << "the pending redraw runs";
}

TEST_F(TGraphicForm, IdleWindowDoesNotDraw)
{
    // Both ways to a drawing are closed in st_IDLE, the redraw message 34 and DoIt, and neither
    // leaves a request behind for later.
    window->SetIdle(true);
    Deliver(34);
    window->DoIt();
    EXPECT_EQ(Reviews(), 0);
    EXPECT_TRUE(Codes().empty());
}

// The press gives 67 and the one-pixel move a plain 69. The move to (20, 15) is far enough to
// start a drag and gives 72 and the first 73; the next move gives the second 73. Releasing over
// the image ends with a drop, 74, and the end of the drag, 75, and no 68.
TEST_F(TGraphicForm, DraggingTheImageWithDragOver)
{
    TMevraImage* image = form->GetImage();
    SendMouse(image, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {11, 10}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {20, 15}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {30, 25}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, {30, 25}, Qt::LeftButton, Qt::NoButton);
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    std::vector<int> codes;
    for (const Posted& item : posted)
        codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{67, 69, 72, 73, 73, 74, 75})) << "no release while dragging";
    EXPECT_EQ(posted[2].x, 0);
    EXPECT_EQ(posted[2].shift & (1 << 3), 1 << 3) << "the drag carries the shift state of its start";
    EXPECT_EQ(posted[4].x, 30);
    EXPECT_EQ(posted[4].y, 25);
    // Both flags must be cleared at the end, or the next press would begin with the state of this
    // drag.
    EXPECT_FALSE(form->GetDragging());
    EXPECT_FALSE(form->GetDragOverSeen());
}

// The move that starts the drag already lies outside the 400 × 300 image, at (-5, 500), so no 73
// is posted. Without a 73 there is nothing to drop on: the release gives 75 and then an ordinary
// 68 with the outside coordinates, unclipped.
TEST_F(TGraphicForm, ADragWithoutDragOverEndsWithARelease)
{
    TMevraImage* image = form->GetImage();
    SendMouse(image, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {11, 10}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {-5, 500}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, {-5, 500}, Qt::LeftButton, Qt::NoButton);
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    std::vector<int> codes;
    for (const Posted& item : posted)
        codes.push_back(item.code);
    EXPECT_EQ(codes, (std::vector<int>{67, 69, 72, 75, 68}));
    EXPECT_EQ(posted.back().x, -5);
    EXPECT_EQ(posted.back().y, 500);
    EXPECT_EQ(posted.back().button, 0);
}

TEST_F(TGraphicForm, TheFirstClickIsNotActive)
{
    TMevraImage* image = form->GetImage();
    // The first press finds the window not yet active, and its release carries the same 0; the
    // second click carries 1 throughout. The button is 1 for the right one, next to 0 for the left
    // and 2 for the middle.
    for (int click = 0; click < 2; ++click)
    {
        SendMouse(image, QEvent::MouseButtonPress, {40, 30}, Qt::RightButton, Qt::RightButton);
        SendMouse(image, QEvent::MouseButtonRelease, {40, 30}, Qt::RightButton, Qt::NoButton);
    }
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0].windowActive, 0);
    EXPECT_EQ(posted[1].windowActive, 0);
    EXPECT_EQ(posted[2].windowActive, 1);
    EXPECT_EQ(posted[3].windowActive, 1);
    EXPECT_EQ(posted[3].button, 1);
}

// A new input arriving by message does not move a view that has been set: fitting this map would
// put the centre at 50000. The empty queue also shows that setting the scale and the centre
// directly posts nothing.
TEST_F(TGraphicForm, NewInputKeepsAViewThatWasSet)
{
    window->SetDeviceScale(2000);
    View().SetCenterPoint({5100, 2100});
    auto* next = NewMap(*models, 0, 0, 100000, 100000);
    EXPECT_TRUE(Deliver(tm_NewInput, next));
    EXPECT_NEAR(View().GetCenter_X(), 5100, 1e-6);
    EXPECT_NEAR(View().GetCenter_Y(), 2100, 1e-6);
    EXPECT_NEAR(View().GetScale(), 2000, 1e-6);
    EXPECT_TRUE(Codes().empty());

    // The centre (0, 0) serves as the mark of a view that was not set, so this call makes the next
    // input be fitted, with a 56 alone and no 36.
    View().SetCenterPoint({0, 0});
    EXPECT_TRUE(Deliver(tm_NewInput, map));
    EXPECT_NEAR(View().GetCenter_X(), 5500, 1e-6) << "a view at (0, 0) was never set: the new input is fitted";
    EXPECT_EQ(Codes(), (std::vector<int>{56}));
}

TEST_F(TGraphicForm, ShowExtentMovesTheViewOnlyForWhatLiesOutsideIt)
{
    // Registers the shell's script methods; the lookup on the next line depends on it.
    Shell_Initialize();
    const zarvo::ScriptMethod* show = zarvo::FindScriptMethod(window->ClassType(), "ShowExtent");
    ASSERT_NE(show, nullptr) << "scripts call it with the extent's corners";
    const double scale = window->GetDeviceScale();
    // One call of the method: the corners are min X, min Y, max X, max Y, and scaleBy is the
    // expected factor against the fitted scale.
    struct Case
    {
        const char* what;
        std::vector<zarvo::ScriptValue> corners;
        bool moved;
        double scaleBy;
        double centerX;
        double centerY;
    };
    // The view holds (5000, 2000)–(6000, 2750).
    const Case cases[] = {
        {"inside", {5100.0, 2100.0, std::int64_t{5200}, 2200.0}, false, 1.0, 5500, 2375},
        {"outside, small", {7000.0, 2000.0, 7100.0, 2100.0}, true, 1.0, 7050, 2050},
        {"outside, larger than the view", {0.0, 0.0, 2000.0, 1500.0}, true, 2.2, 1000, 750},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the scale back after the row before, since scaleBy is measured from it, and drops
        // any codes this has posted, so that only those of ShowExtent are compared.
        window->SetInput(map);
        window->SetDeviceScale(scale);
        Drop();
        EXPECT_EQ(std::get<bool>((*show)(*window, c.corners)), c.moved);
        EXPECT_NEAR(window->GetDeviceScale(), scale * c.scaleBy, 1e-6 * scale);
        EXPECT_NEAR(View().GetCenter_X(), c.centerX, 1e-6);
        EXPECT_NEAR(View().GetCenter_Y(), c.centerY, 1e-6);
        EXPECT_EQ(Codes(), (c.moved ? std::vector<int>{36, 56} : std::vector<int>{}));
    }
    const std::vector<zarvo::ScriptValue> text = {std::string("x"), 0.0, 1.0, 1.0};
    EXPECT_THROW((*show)(*window, text), EScriptError);
}

// Fitting a 2 × 2 m element would give a scale well below 1000; MinScale holds it there while the
// centre still goes to the element, 5400 + 1 = 5401. A MinScale of 0 switches the limit off.
TEST_F(TGraphicForm, ElementForProjectionKeepsTheMinimumScale)
{
    auto* small = NewMap(*models, 5400, 2300, 2, 2);
    window->SetPropertyStringByName("MinScale", "1000");
    window->SetElementForProjection(small);
    EXPECT_NEAR(window->GetDeviceScale(), 1000, 1e-6);
    EXPECT_NEAR(View().GetCenter_X(), 5401, 1e-6);
    EXPECT_EQ(Codes(), (std::vector<int>{36, 56}));
    window->SetMinScale(0);
    window->SetElementForProjection(small);
    EXPECT_LT(window->GetDeviceScale(), 1000);

    window->SetInput(nullptr);
    const double scale = window->GetDeviceScale();
    window->SetElementForProjection(map);
    EXPECT_EQ(window->GetDeviceScale(), scale) << "nothing without an input";
}

TEST_F(TGraphicForm, RedrawOfElementsAndItsKilling)
{
    // This element has no owner, so the redraw message is what must free it. It has to live until
    // the message is handled, because the drawing needs it.
    auto* passing = kernel::NewElement<TRectEntity>();
    kernel::Ref<TRectEntity> watched(passing);
    window->SetElementForKillReView(passing);
    const std::vector<Posted> posted = Pending(mainTool.Queue());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 34);
    EXPECT_EQ(posted[0].data, passing);
    mainTool.Pump();
    EXPECT_EQ(watched.Get(), nullptr) << "freed with the message";
    DiscardPending(mainTool.Queue());

    window->SetIdle(true);
    window->SetElementForReView(map);
    EXPECT_TRUE(Codes().empty());
}

/// A script handing a layer to ElementForKillReView gets a redraw, not a freed layer that its owners still list.
TEST_F(TGraphicForm, ElementForKillReViewLeavesAnOwnedElementAlive)
{
    kernel::Ref<TRectEntity> watched(map);
    window->SetElementForKillReView(map);
    // Runs the redraw and frees its message, the moment at which the ownerless element of the
    // previous test goes.
    mainTool.Pump();
    DiscardPending(mainTool.Queue());
    EXPECT_EQ(watched.Get(), map);
    EXPECT_GE(models->IndexOf(map), 0);
}

TEST_F(TGraphicForm, MenuChangesIdleTheWindowAndReportANewSize)
{
    // The window is idle between the two calls, so changes of the menu do not draw. Afterwards the
    // image's size is compared with the one before, and a 50 is posted only if it differs, as with
    // 400 against 380 below.
    window->BeforeMenuChange();
    EXPECT_TRUE(window->GetIdle());
    window->AfterMenuChange();
    EXPECT_FALSE(window->GetIdle());
    EXPECT_TRUE(Codes().empty()) << "the image kept its size";

    window->BeforeMenuChange();
    form->GetImage()->setFixedSize(380, 300);
    window->AfterMenuChange();
    EXPECT_EQ(Codes(), (std::vector<int>{50}));
}

TEST_F(TGraphicForm, TheImageIsResizedOnceAtTheEndOfAUserResize)
{
    // During a user's resize the bitmap follows each step, but the size the form has passed on to
    // the tool stays at 400 until ExitSizeMove. This spares a drawing for each step of the drag.
    form->EnterSizeMove();
    form->GetImage()->setFixedSize(500, 320);
    form->ImageResize();
    EXPECT_EQ(form->GetImage()->GetBitmap().GetWidth(), 500) << "the bitmap follows at once";
    EXPECT_EQ(form->GetImageWidth(), 400) << "the tool is not told during the resize";
    EXPECT_EQ(Reviews(), 0);
    form->ExitSizeMove();
    EXPECT_EQ(form->GetImageWidth(), 500);
    EXPECT_EQ(form->GetImageHeight(), 320);
    EXPECT_EQ(window->GetDevice()->GetPage()->GetWidth(), 500) << "the device re-read its page";

    // Leaving the resize while idle ends it but keeps the old size of 500; the next ImageResize
    // after idling is over catches up.
    window->SetIdle(true);
    form->GetImage()->setFixedSize(520, 320);
    form->ExitSizeMove();
    EXPECT_FALSE(form->GetInSizeMove());
    EXPECT_EQ(form->GetImageWidth(), 500) << "an idle window is told later";
    window->SetIdle(false);
    form->ImageResize();
    EXPECT_EQ(form->GetImageWidth(), 520);
}

TEST_F(TGraphicForm, AResizeTheProgramMakesIsTakenAtOnceSoAViewSetRightAfterFillsTheNewImage)
{
    TMevraImage* image = form->GetImage();
    image->setMinimumSize(0, 0);
    image->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Lifting the fixed size has posted a layout request. It is settled now, or it could change
    // the image after its size has been noted in the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize before = image->size();
    // Placed, then laid out again at once: neither is a user's drag to wait for.
    form->resize(form->size() + QSize(60, 20));
    form->resize(form->size() + QSize(100, 40));
    // The two resizes add up: 60 + 100 = 160 in width and 20 + 40 = 60 in height.
    const int width = before.width() + 160;
    ASSERT_EQ(image->size(), before + QSize(160, 60));
    EXPECT_FALSE(form->GetInSizeMove());
    EXPECT_EQ(window->GetDevice()->GetPage()->GetWidth(), width) << "the page is the image's size";

    // A strip of the map as wide as the view: it spans the image from edge to edge, not the old page's width.
    auto* strip = NewMap(*models, 5000, 2000, 1000, 10);
    window->SetElementForProjection(strip);
    const TRect shown = View().GetPageRect(5000, 2000, 6000, 2010);
    // The strip is far wider than high, so its width decides the fit: X 5000 falls on pixel 0 and
    // X 6000 on the last one, width - 1. With a page still at the old size it would end about 160
    // pixels short.
    EXPECT_NEAR(std::min(shown.Left, shown.Right), 0, 1);
    EXPECT_NEAR(std::max(shown.Left, shown.Right), width - 1, 1);
}

TEST_F(TGraphicForm, TheImageShowsItsBitmapPixelForPixel)
{
    device::Bitmap& bitmap = form->GetImage()->GetBitmap();
    // The colour keeps red in its lowest byte, so 0x0000FF reads back as (255, 0, 0).
    bitmap.GetCanvas().SetPixel(37, 21, 0x0000FF);
    const QImage shown = form->GetImage()->grab().toImage();
    // A grab on a dense screen has more pixels than the widget, so the points are multiplied by
    // its ratio. The neighbour must stay white, which rules out scaling or smoothing.
    const qreal ratio = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixelColor(QPoint(37, 21) * ratio), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(QPoint(38, 21) * ratio), QColor(255, 255, 255));
}

TEST_F(TGraphicForm, ScriptPropertiesOfTheView)
{
    window->SetPageColor(0x00FF00);
    EXPECT_EQ(window->GetPageColor(), 0x00FF00);
    EXPECT_EQ(window->GetPropertyStringByName("Projection").empty(), false);
    auto* script = kernel::NewElement<TInterpretScript>();
    window->SetInterpretScript(script);
    EXPECT_EQ(window->GetInterpretScript(), script);
    window->SetInterpretScript(map);
    EXPECT_EQ(window->GetInterpretScript(), script) << "only an interpret script is taken";
    // Made busy first, because an interpret at rest gets no break. It is set back below so that
    // TearDown does not free a window that seems to be drawing.
    interpret->SetBusy(true);
    window->SetBreakReView(nullptr);
    EXPECT_EQ(interpret->calls.back(), "break");
    interpret->SetBusy(false);
}

TEST_F(TGraphicForm, ElementForPatternDrawsAHighlightAtOnce)
{
    auto point = kernel::MakeElement<TPointElement>();
    // The point is the centre of the fitted map, so its highlight falls inside the visible image.
    // QImage compares pixels, so a single changed one is enough.
    point->SetMinX(5500);
    point->SetMinY(2375);
    const QImage before = form->GetImage()->GetBitmap().GetImage();
    window->SetIdle(true);
    window->SetElementForPattern(point.get());
    EXPECT_NE(form->GetImage()->GetBitmap().GetImage(), before) << "drawn also in st_IDLE";
}

// A plain TEST needs a suite name of its own, since it cannot share the fixture's. It repeats the
// steps of SetUp with one difference: the input comes first, while the page has no size, and must
// be kept until the form is shown.
TEST(TGraphicFormShown, AnInputThatCameBeforeTheWindowHadASizeIsFittedAndDrawnOnceShown)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerEntity> models = kernel::MakeElement<TOwnerEntity>();
    TRectEntity* map = NewMap(*models, 5000, 2000, 1000, 750);
    auto* window = kernel::NewElement<::TGraphicForm>();
    auto* interpret = kernel::NewElement<TRecordingInterpret>();
    interpret->reportDone = true;
    window->SetInterpret(interpret);
    // The editor's script gives the map window its input before the window has been laid out.
    window->SetInput(map);
    ASSERT_EQ(window->GetDeviceScale(), 0.0) << "a page of no size cannot be fitted";

    TGraphic_Form* form = window->GetGraphicForm();
    form->GetImage()->setFixedSize(400, 300);
    form->show();
    form->ExitSizeMove();
    mainTool.Pump();
    EXPECT_GT(window->GetDeviceScale(), 0.0);
    EXPECT_NEAR(window->GetProjection()->GetCenter_X(), 5500, 1e-6);
    EXPECT_NEAR(window->GetProjection()->GetCenter_Y(), 2375, 1e-6);
    // The same order as in the fixture's TearDown, done by hand here: the queue is emptied before
    // its receiver is freed.
    DiscardPending(mainTool.Queue());
    kernel::Free(window);
    mainTool.Pump();
}

} // namespace graphic_form_tests
