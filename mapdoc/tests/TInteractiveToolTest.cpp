/*
 * Feeds messages to an interactive tool and checks which handler runs, when the interpret is asked
 * to redraw or break off, and what happens when the interpret is replaced. Messages arrive in two
 * ways: Deliver hands one straight to HandleMessage and returns whether it was handled, while
 * posted ones wait in the main tool's queue until Pump. The probe tool writes down its handlers
 * and the recording interpret its calls, and the tests compare these lists.
 */
#include "mapdoc/output/TInteractiveTool.h"

#include "device/TMevraShiftEvent.h"
#include "kernel/TWorld.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/interpret/TRecordingInterpret.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace interactive_tool_tests {

using kernel::NewElement;

namespace {

/// An interactive tool that records which of its handlers ran.
class TProbeInteractiveTool : public ::TInteractiveTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeInteractiveTool)

    void on_tm_KeyDown(TMevraMessage*& msg, bool&) override
    {
        handlers.push_back("key");
        // Plain messages from Deliver fail this cast and are noted as handler calls only; posted
        // key events also have their fields written down.
        if (auto* key = dynamic_cast<TMevraKeyEvent*>(msg))
            events.push_back(std::to_string(key->GetMessage()) + From(key) + ": key " + std::to_string(key->GetKey()) +
                             " shift " + std::to_string(key->GetShift()));
    }
    void on_tm_MouseDown(TMevraMessage*& msg, bool&) override
    {
        handlers.push_back("down");
        if (auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg))
            events.push_back(std::to_string(mouse->GetMessage()) + From(mouse) + ": button " +
                             std::to_string(mouse->GetButton()) + " shift " + std::to_string(mouse->GetShift()) +
                             " at " + std::to_string(mouse->GetX()) + "," + std::to_string(mouse->GetY()) +
                             " active " + std::to_string(mouse->GetWindowActive()));
    }
    void on_tm_MouseUp(TMevraMessage*&, bool&) override { handlers.push_back("up"); }
    void on_tm_MouseMove(TMevraMessage*&, bool&) override { handlers.push_back("move"); }
    void on_tm_StartDrag(TMevraMessage*&, bool&) override { handlers.push_back("startdrag"); }
    void on_tm_DragOver(TMevraMessage*&, bool&) override { handlers.push_back("dragover"); }
    void on_tm_DragDrop(TMevraMessage*&, bool&) override { handlers.push_back("dragdrop"); }
    void on_tm_EndDrag(TMevraMessage*&, bool&) override { handlers.push_back("enddrag"); }

    std::vector<std::string> handlers;
    std::vector<std::string> events; ///< the posted events' fields

private:
    std::string From(TMevraMessage* msg) const
    {
        return msg->GetSender() == this && msg->GetReceiver() == this ? " from itself" : " from elsewhere";
    }
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeInteractiveTool, ::TInteractiveTool);

class TInteractiveTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool = NewElement<TProbeInteractiveTool>();
        // The window takes the tool as a child and the tool takes the interpret, so the fixture
        // keeps bare pointers to both and does not free them.
        window->AddElement(tool);
        interpret = NewElement<TRecordingInterpret>();
        tool->SetInterpret(interpret);
    }

    /// Delivers one message to the tool at once; answers Handled.
    bool Deliver(int code, TElement* data = nullptr)
    {
        // The message has no sender and does not pass through the queue, so it is freed here,
        // where it was made.
        auto* msg = NewElement<TMevraMessage>(code, nullptr, tool, data, false);
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TRecordingMainTool> window = kernel::MakeElement<TRecordingMainTool>();
    TProbeInteractiveTool* tool = nullptr;
    TRecordingInterpret* interpret = nullptr;
};

} // namespace

TEST_F(TInteractiveTool, InputEventsReachTheirHandlersAndOtherCodesDoNot)
{
    // Codes 66 to 69 and 72 to 75 run the eight handlers in the order listed below; 35, 70, 71, 78
    // and 80 must run none.
    for (int code : {66, 67, 68, 69, 72, 73, 74, 75, 35, 70, 71, 78, 80})
        Deliver(code);
    EXPECT_EQ(tool->handlers,
              (std::vector<std::string>{"key", "down", "up", "move", "startdrag", "dragover", "dragdrop", "enddrag"}));
}

TEST_F(TInteractiveTool, RedrawNeedsAnInputButNotAnIdleCheck)
{
    EXPECT_FALSE(Deliver(34));
    EXPECT_TRUE(std::find(interpret->calls.begin(), interpret->calls.end(), "review") == interpret->calls.end());
    auto input = kernel::MakeElement<TEntity>();
    tool->SetInput(input.get());
    EXPECT_EQ(interpret->GetInput(), input.get());
    // Being idle must not hold a redraw back: code 34 reaches the interpret's review once there is
    // an input.
    tool->SetIdle(true);
    Deliver(34);
    EXPECT_EQ(interpret->calls.back(), "review");
    // The input is local and dies at the end of the test, before the fixture's tool, so the tool
    // has to let go of it first.
    tool->SetInput(nullptr);
}

TEST_F(TInteractiveTool, ANewInterpretTakesTheOldOnesDeviceAndInput)
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto input = kernel::MakeElement<TEntity>();
    interpret->SetDevice(device.get());
    tool->SetInput(input.get());
    auto* second = NewElement<TRecordingInterpret>();
    // The reference turns null when its element is freed, which a plain pointer would not show.
    // After the exchange the fixture's interpret pointer must not be used any more.
    kernel::Ref<TRecordingInterpret> first(interpret);
    tool->SetInterpret(second);
    EXPECT_EQ(tool->GetInterpret(), second);
    EXPECT_EQ(second->GetDevice(), device.get());
    EXPECT_EQ(second->GetInput(), input.get());
    EXPECT_EQ(first.Get(), nullptr) << "the old interpret is freed";
    EXPECT_GE(tool->IndexOf(second), 0);
    tool->SetInput(nullptr);
}

TEST_F(TInteractiveTool, BreakAndRedrawRequest)
{
    auto input = kernel::MakeElement<TEntity>();
    tool->SetInput(input.get());
    // The busy state is switched on by hand to stand for a drawing in progress, and off again
    // below together with the status the request left behind.
    interpret->SetBusy(true);
    EXPECT_TRUE(Deliver(9));
    EXPECT_EQ(interpret->calls.back(), "break");
    // A request while it draws marks it to draw once more instead of a second redraw.
    EXPECT_TRUE(Deliver(36));
    EXPECT_TRUE(interpret->HasStatus(st_BREAK_AND_DOIT));
    EXPECT_EQ(mainTool.Queue().PendingCount(), 0u);
    interpret->SetBusy(false);
    interpret->ExcludeStatus(st_BREAK_AND_DOIT);
    // Idle, the request becomes a redraw posted to the request's receiver.
    EXPECT_TRUE(Deliver(36));
    // The request only queues the redraw; the review comes when the queue is pumped.
    mainTool.Pump();
    EXPECT_EQ(interpret->calls.back(), "review");
    EXPECT_FALSE(Deliver(50)) << "a resize is left to the window";
    tool->SetInput(nullptr);
}

TEST_F(TInteractiveTool, PostsMouseAndKeyEventsWithItselfAsSender)
{
    // After the receiver come button, shift, x, y and the window's active state, as the recorded
    // text shows; the negative y must come through unchanged.
    tool->PostMouseEvent(67, tool, 1, 0x04, 12, -7, 1);
    tool->PostKeyEvent(66, tool, 116, 0x04);
    mainTool.Pump();
    EXPECT_EQ(tool->handlers, (std::vector<std::string>{"down", "key"}));
    EXPECT_EQ(tool->events, (std::vector<std::string>{"67 from itself: button 1 shift 4 at 12,-7 active 1",
                                                      "66 from itself: key 116 shift 4"}));
}

} // namespace interactive_tool_tests
