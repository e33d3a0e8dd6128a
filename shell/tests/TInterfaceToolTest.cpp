/*
 * Checks how an interface tool handles messages, cursors, its interpret, its flash partner and the
 * question whether it may quit. Small probe classes stand around it: a window that owns the tool
 * and records what is posted to it, and tools that note which handler ran. Messages are either
 * given to the tool directly, or posted by it and seen by the window only after the main tool is
 * pumped. Cursor numbers come from the system register of the global World, so that must be filled
 * before a tool looks them up.
 */
#include "shell/TInterfaceTool.h"

#include "device/TDevice.h"
#include "kernel/KernelPackage.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "device/TMevraShiftEvent.h"
#include "testsupport/device/TRecordingDevice.h"
#include "testsupport/interpret/TRecordingInterpret.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interface_tool_tests {

namespace {

/// A window that records the messages its tools post to it, as an owner of the tool.
class TRecordingWindow : public TRecordingMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TRecordingWindow)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // The cursor is read before the base class gets the message, which it takes by reference
        // and may change. The base still records the code of every message, cursor changes
        // included.
        if (auto* cursor = dynamic_cast<TMevraCursorEvent*>(msg))
            cursors.push_back(cursor->GetCursor());
        TRecordingMainTool::HandleMessage(msg, handled);
    }

    std::vector<std::int32_t> cursors;
};

QUORDA_DEFINE_ELEMENT_CLASS(TRecordingWindow, TRecordingMainTool);

/// An interface tool that registers two cursors, one of them unknown, and records its handlers.
class TProbeTool : public ::TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TProbeTool)

    void RegisterCursors() override
    {
        // The order of these calls decides the index: Zoom is 0 and the unknown name 1, which
        // keeps its place in the list even though no cursor is found for it.
        SetNextCursorName("Zoom");
        SetNextCursorName("Neznámý");
    }
    // The handlers only note their name and leave Handled alone, so the answer of Deliver shows
    // what the routing itself does with the flag.
    void on_tm_KeyDown(TMevraMessage*& msg, bool&) override { Note("key", msg); }
    void on_tm_MouseDown(TMevraMessage*& msg, bool&) override { Note("down", msg); }
    void on_tm_MouseUp(TMevraMessage*& msg, bool&) override { Note("up", msg); }
    void on_tm_MouseMove(TMevraMessage*& msg, bool&) override { Note("move", msg); }
    void on_tm_WheelUp(TMevraMessage*& msg, bool&) override { Note("wheelup", msg); }
    void on_tm_WheelDown(TMevraMessage*& msg, bool&) override { Note("wheeldown", msg); }
    void on_tm_StartDrag(TMevraMessage*& msg, bool&) override { Note("startdrag", msg); }
    void on_tm_DragOver(TMevraMessage*& msg, bool&) override { Note("dragover", msg); }
    void on_tm_DragDrop(TMevraMessage*& msg, bool&) override { Note("dragdrop", msg); }
    void on_tm_EndDrag(TMevraMessage*& msg, bool&) override { Note("enddrag", msg); }
    void on_tm_CursorChange(TMevraMessage*& msg, bool&) override { Note("cursor", msg); }
    void on_tm_ExternalDevice(TMevraMessage*& msg, bool&) override { Note("external", msg); }
    void on_tm_Reserved82(TMevraMessage*& msg, bool&) override { Note("reserved", msg); }
    // Noted in the same list as the message handlers, so the order of begin and end can be checked
    // too.
    void FlashBegin() override { handlers.push_back("flashbegin"); }
    void FlashEnd() override { handlers.push_back("flashend"); }

    std::vector<std::string> handlers;

private:
    void Note(const char* name, TMevraMessage*) { handlers.push_back(name); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TProbeTool, ::TInterfaceTool);

/// A tool with unfinished work: it must not be left.
class TStubbornTool : public ::TInterfaceTool
{
public:
    QUORDA_ELEMENT_CLASS(TStubbornTool)
    bool CanSwitch() override { return false; }
};

QUORDA_DEFINE_ELEMENT_CLASS(TStubbornTool, ::TInterfaceTool);

// The fixture has the name of the class it tests and hides it here, which is why the tool itself
// is written ::TInterfaceTool throughout.
class TInterfaceTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kernel_Initialize();
        World = kernel::NewElement<TWorld>();
        // Positions in this register count from 1, so Pan is cursor 1 and Zoom cursor 2, while 0
        // is left for the default.
        TStringListElement* cursors = World->GetSystemRegister()->GetCursors();
        cursors->AddNameString("Pan", "pan.cur");
        cursors->AddNameString("Zoom", "zoom.cur");
        window = kernel::NewElement<TRecordingWindow>();
    }
    // The window goes first and takes the tools it owns with it, while the World they were built
    // in still exists.
    void TearDown() override
    {
        kernel::Free(window);
        kernel::Free(World);
    }

    /// A tool of class T owned by the window.
    template <class T> T* NewTool()
    {
        auto* tool = kernel::NewElement<T>();
        // The name appears in the protocol line that a tool without cursors writes on activation.
        tool->SetName("nástroj");
        // The tool must have the window as its owner, because cursor changes are posted there.
        window->AddElement(tool);
        return tool;
    }

    /// Delivers one message to the tool at once; answers Handled.
    bool Deliver(::TInterfaceTool* tool, TMevraMessage* msg)
    {
        bool handled = false;
        tool->HandleMessage(msg, handled);
        kernel::Free(msg);
        return handled;
    }

    testsupport::ScopedRecordingMainTool mainTool;
    TRecordingWindow* window = nullptr;
};

} // namespace

TEST_F(TInterfaceTool, AToolWithoutCursors)
{
    auto* tool = NewTool<::TInterfaceTool>();
    EXPECT_EQ(tool->GetCursorIndex(), -1);
    EXPECT_EQ(tool->GetCursor(), 0);
    EXPECT_EQ(tool->GetPropertyStringByName("Cursor"), "0");

    // The index asked for differs from the stored -1, so a change is posted although the index
    // ends up at -1 again. Asking for -1 itself, further down, is no change and posts nothing.
    tool->SetCursorIndex(0);
    EXPECT_EQ(tool->GetCursorIndex(), -1) << "no cursor to point at";
    mainTool.Pump();
    EXPECT_EQ(window->cursors, std::vector<std::int32_t>{0});

    window->cursors.clear();
    tool->SetCursorIndex(-1);
    mainTool.Pump();
    EXPECT_TRUE(window->cursors.empty()) << "the index it already has posts nothing";

    tool->Activate();
    mainTool.Pump();
    EXPECT_TRUE(tool->GetActive());
    EXPECT_EQ(window->cursors, std::vector<std::int32_t>{0});
    // The lack of cursors is reported on activation only, once; the calls of SetCursorIndex before
    // it left the protocol empty.
    EXPECT_EQ(mainTool->Protocol(), std::vector<std::string>{"a tool nástroj has no cursors !"});
}

TEST_F(TInterfaceTool, CursorsComeFromTheSystemRegister)
{
    auto* tool = NewTool<TProbeTool>();
    TIntegerListElement* list = tool->GetCursorList();
    EXPECT_EQ(list->GetName(), "CURSORS");
    ASSERT_EQ(list->ElementsCount(), 2);
    EXPECT_EQ(list->GetInteger(0), 2) << "Zoom is the register's second cursor";
    EXPECT_EQ(list->GetInteger(1), 0) << "an unknown name is the default cursor";
    EXPECT_EQ(tool->GetCursor(), 2) << "with no index the first cursor";

    struct Case
    {
        std::int32_t index;
        std::int32_t storedIndex;
        std::int32_t postedCursor;
    };
    // Index 1 is the unknown name, so cursor 0 is posted. The indexes 5 and -3 lie outside the two
    // entries: both are stored as -1 and post the default. Each row asks for an index other than
    // the stored one, so each posts exactly once.
    const Case cases[] = {{1, 1, 0}, {0, 0, 2}, {5, -1, 0}, {-3, -1, 0}};
    for (const Case& c : cases)
    {
        window->cursors.clear();
        tool->SetCursorIndex(c.index);
        mainTool.Pump();
        EXPECT_EQ(tool->GetCursorIndex(), c.storedIndex) << c.index;
        EXPECT_EQ(window->cursors, std::vector<std::int32_t>{c.postedCursor}) << c.index;
    }

    window->cursors.clear();
    tool->SetCursorIndex(1);
    // Activation goes to -1 first and then to 0. The detour makes the last step a real change even
    // for a tool already at 0, which would otherwise post nothing and leave the window with
    // another tool's cursor.
    tool->Activate();
    mainTool.Pump();
    EXPECT_EQ(window->cursors, (std::vector<std::int32_t>{0, 0, 2})) << "1, then -1, then 0";
    EXPECT_TRUE(mainTool->Protocol().empty());

    tool->SetPropertyStringByName("ReRegisterCursors", "True");
    // Without the emptying the two names would be added again and the count would be 4.
    EXPECT_EQ(tool->GetCursorList()->ElementsCount(), 2) << "emptied and registered again";
    tool->SetPropertyStringByName("NextCursorName", "Pan");
    // A name set from a script is appended after the registered ones, so it gets index 2; Pan is
    // the register's first cursor.
    EXPECT_EQ(tool->GetCursorList()->GetInteger(2), 1);
}

TEST_F(TInterfaceTool, RoutesEachCodeToOneHandler)
{
    auto* tool = NewTool<TProbeTool>();
    const std::pair<int, const char*> routes[] = {
        {66, "key"},       {67, "down"},      {68, "up"},       {69, "move"},     {70, "wheelup"},
        {71, "wheeldown"}, {72, "startdrag"}, {73, "dragover"}, {74, "dragdrop"}, {75, "enddrag"},
        {78, "cursor"},    {80, "external"},  {82, "reserved"},
    };
    for (const auto& [code, handler] : routes)
    {
        tool->handlers.clear();
        // The message is delivered with no sender and no data, so the code alone decides the
        // route.
        const bool handled = Deliver(tool, kernel::NewElement<TMevraMessage>(code, nullptr, tool, nullptr, false));
        EXPECT_EQ(tool->handlers, std::vector<std::string>{handler}) << code;
        EXPECT_FALSE(handled) << "the base handlers leave Handled as they find it: " << code;
    }
    // Cleared once for all five codes: a handler run by any of them would remain in the list for
    // the check after the loop.
    tool->handlers.clear();
    for (int code : {50, 77, 81, 83, 100})
        EXPECT_FALSE(Deliver(tool, kernel::NewElement<TMevraMessage>(code, nullptr, tool, nullptr, false))) << code;
    EXPECT_TRUE(tool->handlers.empty());
}

TEST_F(TInterfaceTool, PostsEventsWithItselfAsSender)
{
    auto* tool = NewTool<::TInterfaceTool>();
    tool->PostMouseEvent(67, window, 1, 0x11, -5, 7, 1);
    tool->PostKeyEvent(66, window, 0x70, 0x04);
    tool->PostExternalDeviceEvent(80, window, 1, 1234.5, -6789.25);
    std::vector<TMevraMessage*> seen;
    // This takes the place of the recording dispatch, so the messages do not reach the window and
    // the lambda has to free each of them. The checks run inside Pump, and the cast to the
    // concrete class picks those that fit the event.
    mainTool.Queue().SetDispatcher([&](const platform::PostedMessage& posted) {
        auto* msg = reinterpret_cast<TMevraMessage*>(posted.lParam);
        if (auto* mouse = dynamic_cast<TMevraMouseEvent*>(msg))
        {
            EXPECT_EQ(mouse->GetButton(), 1);
            EXPECT_EQ(mouse->GetShift(), 0x11);
            EXPECT_EQ(mouse->GetX(), -5);
            EXPECT_EQ(mouse->GetY(), 7);
            EXPECT_EQ(mouse->GetWindowActive(), 1);
        }
        else if (auto* key = dynamic_cast<TMevraKeyEvent*>(msg))
        {
            EXPECT_EQ(key->GetKey(), 0x70);
            EXPECT_EQ(key->GetShift(), 0x04);
        }
        else if (auto* external = dynamic_cast<TMevraExternalDeviceEvent*>(msg))
        {
            EXPECT_EQ(external->GetEventKind(), 1);
            EXPECT_DOUBLE_EQ(external->GetX(), 1234.5);
            EXPECT_DOUBLE_EQ(external->GetY(), -6789.25);
        }
        EXPECT_EQ(msg->GetSender(), tool);
        EXPECT_EQ(msg->GetReceiver(), window);
        EXPECT_FALSE(msg->GetKillData());
        // Only the number of entries is used later; the messages they point to are freed in the
        // next line.
        seen.push_back(msg);
        kernel::Free(msg);
    });
    EXPECT_EQ(mainTool.Pump(), 3);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TInterfaceTool, TheInterpretTakesTheDeviceAndInputAndIsHandedOver)
{
    auto* tool = NewTool<::TInterfaceTool>();
    auto* device = kernel::NewElement<TRecordingDevice>();
    tool->SetDevice(device);
    auto model = kernel::MakeElement<TEntity>();
    tool->SetInput(model.get());

    auto* first = kernel::NewElement<TRecordingInterpret>();
    // The device and the input were set while the tool had no interpret, so it must have kept them
    // to pass them on now. It also becomes the interpret's owner.
    tool->SetInterpret(first);
    EXPECT_EQ(tool->GetInterpret(), first);
    EXPECT_GE(tool->IndexOf(first), 0);
    EXPECT_EQ(first->GetDevice(), device);
    EXPECT_EQ(first->GetInput(), model.get());

    auto other = kernel::MakeElement<TEntity>();
    tool->SetInput(other.get());
    EXPECT_EQ(first->GetInput(), other.get());

    // The successor takes the old one's device and input; the old one goes.
    kernel::Alive firstAlive(first);
    auto* second = kernel::NewElement<TRecordingInterpret>();
    tool->SetInterpret(second);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(second->GetDevice(), device);
    EXPECT_EQ(second->GetInput(), other.get());
    // The replaced interpret is freed, so handing in the current one must be recognised as no
    // change, or the tool would free what it is about to use.
    tool->SetInterpret(second);
    EXPECT_EQ(tool->GetInterpret(), second) << "setting the same interpret keeps it";

    // A successor that refuses: the old one is freed all the same and the failure passes on.
    kernel::Alive secondAlive(second);
    auto* refusing = kernel::NewElement<TRecordingInterpret>();
    refusing->failOnDevice = true;
    // The failure comes at the device, when the old interpret is already given up. The tool is
    // left with none, and the refusing one stays alive outside it, which is why it can be offered
    // again below.
    EXPECT_ANY_THROW(tool->SetInterpret(refusing));
    EXPECT_FALSE(secondAlive);
    EXPECT_EQ(tool->GetInterpret(), nullptr);
    // With no interpret before, a refusal is swallowed and the interpret kept.
    tool->SetInterpret(refusing);
    EXPECT_EQ(tool->GetInterpret(), refusing);
    // One entry for each attempt: both stopped at the device and neither went on to the input.
    EXPECT_EQ(refusing->calls, (std::vector<std::string>{"device", "device"}));
}

TEST_F(TInterfaceTool, RedrawsGoThroughTheInterpret)
{
    auto* tool = NewTool<::TInterfaceTool>();
    auto* interpret = kernel::NewElement<TRecordingInterpret>();
    tool->SetInterpret(interpret);
    auto message = [&](int code, TElement* data = nullptr) {
        return kernel::NewElement<TMevraMessage>(code, nullptr, tool, data, false);
    };
    EXPECT_FALSE(Deliver(tool, message(34))) << "no Input: nothing to draw";
    auto model = kernel::MakeElement<TEntity>();
    tool->SetInput(model.get());
    // Setting the interpret and the input has left entries of its own; they are cleared so that
    // only the two redraws are compared. 34 draws the whole input, 35 just the element in the
    // message's data.
    interpret->calls.clear();
    EXPECT_TRUE(Deliver(tool, message(34)));
    EXPECT_TRUE(Deliver(tool, message(35, model.get())));
    EXPECT_EQ(interpret->calls, (std::vector<std::string>{"review", "element"}));
    EXPECT_EQ(interpret->redrawnElements, std::vector<TElement*>{model.get()});

    // A tool that does not draw ignores both.
    interpret->calls.clear();
    tool->SetIdle(true);
    EXPECT_FALSE(Deliver(tool, message(34)));
    EXPECT_FALSE(Deliver(tool, message(35, model.get())));
    EXPECT_TRUE(interpret->calls.empty());
    tool->SetIdle(false);

    EXPECT_FALSE(Deliver(tool, message(50))) << "resize is left unhandled";
    EXPECT_TRUE(Deliver(tool, message(9)));
    EXPECT_TRUE(interpret->calls.empty()) << "an idle interpret gets no break";
}

TEST_F(TInterfaceTool, ARedrawRequestWhileTheInterpretDrawsMarksItInsteadOfPosting)
{
    auto* tool = NewTool<::TInterfaceTool>();
    auto* interpret = kernel::NewElement<TRecordingInterpret>();
    tool->SetInterpret(interpret);
    auto model = kernel::MakeElement<TEntity>();
    tool->SetInput(model.get());
    bool requestHandled = false;
    // Runs inside the drawing that the 34 below starts, so the tool gets both messages while its
    // interpret is busy. The 36 sets a mark on the interpret and the 9 is a request to break.
    interpret->duringReview = [&] {
        requestHandled = Deliver(tool, kernel::NewElement<TMevraMessage>(36, nullptr, window, nullptr, false));
        EXPECT_TRUE(Deliver(tool, kernel::NewElement<TMevraMessage>(9, nullptr, tool, nullptr, false)));
    };
    interpret->calls.clear();
    Deliver(tool, kernel::NewElement<TMevraMessage>(34, nullptr, tool, nullptr, false));
    EXPECT_TRUE(requestHandled);
    EXPECT_TRUE(interpret->HasStatus(st_BREAK_AND_DOIT));
    EXPECT_EQ(interpret->calls, (std::vector<std::string>{"review", "break"}));
    // Pumped to show that nothing was waiting: the mark on the interpret stands in for the posted
    // redraw.
    mainTool.Pump();
    EXPECT_TRUE(window->Codes().empty()) << "no redraw posted";

    // Not drawing: the request becomes a redraw to its receiver, which takes the data over.
    interpret->duringReview = nullptr;
    auto* data = kernel::NewElement<TEntity>();
    kernel::Alive dataAlive(data);
    // The request owns its data, as the true says, and Deliver frees the request. The tool must
    // pass that ownership on to the 34 it posts: otherwise the data would be gone before the
    // redraw arrives, or be freed twice.
    EXPECT_TRUE(Deliver(tool, kernel::NewElement<TMevraMessage>(36, nullptr, window, data, true)));
    EXPECT_TRUE(dataAlive) << "freeing the request leaves the redraw's data";
    mainTool.Pump();
    EXPECT_EQ(window->Codes(), std::vector<int>{34});
    EXPECT_FALSE(dataAlive) << "the redraw frees it";
}

TEST_F(TInterfaceTool, FlashPairingIsSymmetricAndFreeingEitherSideClearsBoth)
{
    auto* under = NewTool<TProbeTool>();
    auto* flash = NewTool<TProbeTool>();
    // FlashOver needs three things at once: the lower tool allows it, the upper one can be a
    // flash, and the lower one is active. They are supplied in two steps, so the refusal in
    // between is due to the inactive tool alone.
    EXPECT_FALSE(flash->FlashOver(under)) << "neither allows it yet";
    under->SetAllowFlash(true);
    flash->SetCanBeFlash(true);
    EXPECT_FALSE(flash->FlashOver(under)) << "the tool below must be active";
    under->SetActive(true);
    ASSERT_TRUE(flash->FlashOver(under));
    EXPECT_EQ(flash->GetFlashTool(), under);
    EXPECT_EQ(under->GetFlashTool(), flash);
    EXPECT_EQ(under->handlers, std::vector<std::string>{"flashbegin"});
    // Ends the pairing from the upper side and clears both pointers; only the tool below is told,
    // through FlashEnd.
    flash->ReturnFromFlash();
    EXPECT_EQ(flash->GetFlashTool(), nullptr);
    EXPECT_EQ(under->GetFlashTool(), nullptr);
    EXPECT_EQ(under->handlers, (std::vector<std::string>{"flashbegin", "flashend"}));

    // The flash side goes first: its partner is cleared too (and would be with a reused number as well).
    ASSERT_TRUE(flash->FlashOver(under));
    window->FreeElement(flash);
    EXPECT_EQ(under->GetFlashTool(), nullptr);
    // Now the other way round: the tool set as the partner is freed, and the one pointing at it
    // must read null, not a dangling pointer.
    auto* third = NewTool<TProbeTool>();
    third->SetFlashTool(under);
    window->FreeElement(under);
    EXPECT_EQ(third->GetFlashTool(), nullptr);
}

// Only an active tool is asked CanSwitch, so the stubborn one may quit until it is made active.
// Deactivate takes effect despite the refusal, after which quitting is possible again.
TEST_F(TInterfaceTool, AnActiveToolThatCannotSwitchCannotQuit)
{
    auto* tool = NewTool<TStubbornTool>();
    EXPECT_TRUE(tool->IsPossibleToQuit()) << "inactive: CanSwitch is not asked";
    tool->SetPropertyStringByName("Active", "True");
    EXPECT_TRUE(tool->HasStatus(st_BUSY));
    EXPECT_FALSE(tool->IsPossibleToQuit());
    tool->Deactivate();
    EXPECT_TRUE(tool->IsPossibleToQuit());
}

} // namespace interface_tool_tests
