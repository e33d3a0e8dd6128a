#include "mapdoc/output/TInteractiveTool.h"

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

    void on_tm_KeyDown(TMevraMessage*&, bool&) override { handlers.push_back("key"); }
    void on_tm_MouseDown(TMevraMessage*&, bool&) override { handlers.push_back("down"); }
    void on_tm_MouseUp(TMevraMessage*&, bool&) override { handlers.push_back("up"); }
    void on_tm_MouseMove(TMevraMessage*&, bool&) override { handlers.push_back("move"); }
    void on_tm_StartDrag(TMevraMessage*&, bool&) override { handlers.push_back("startdrag"); }
    void on_tm_DragOver(TMevraMessage*&, bool&) override { handlers.push_back("dragover"); }
    void on_tm_DragDrop(TMevraMessage*&, bool&) override { handlers.push_back("dragdrop"); }
    void on_tm_EndDrag(TMevraMessage*&, bool&) override { handlers.push_back("enddrag"); }

    std::vector<std::string> handlers;
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeInteractiveTool, ::TInteractiveTool);

class TInteractiveTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tool = NewElement<TProbeInteractiveTool>();
        window->AddElement(tool);
        interpret = NewElement<TRecordingInterpret>();
        tool->SetInterpret(interpret);
    }

    /// Delivers one message to the tool at once; answers Handled.
    bool Deliver(int code, TElement* data = nullptr)
    {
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
    tool->SetIdle(true);
    Deliver(34);
    EXPECT_EQ(interpret->calls.back(), "review");
    tool->SetInput(nullptr);
}

TEST_F(TInteractiveTool, ANewInterpretTakesTheOldOnesDeviceAndInput)
{
    auto device = kernel::MakeElement<TRecordingDevice>();
    auto input = kernel::MakeElement<TEntity>();
    interpret->SetDevice(device.get());
    tool->SetInput(input.get());
    auto* second = NewElement<TRecordingInterpret>();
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
    mainTool.Pump();
    EXPECT_EQ(interpret->calls.back(), "review");
    EXPECT_FALSE(Deliver(50)) << "a resize is left to the window";
    tool->SetInput(nullptr);
}

} // namespace interactive_tool_tests
