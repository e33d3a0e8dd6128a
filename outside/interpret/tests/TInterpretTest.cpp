/*
 * Drives the base interpret through whole redraws, redraws of one element and bare walks, and
 * compares what was drawn with the expected order. A redraw resets the device and the interpret
 * chain, walks the Input parent first, hands accepted elements on to the sub-interprets, then
 * closes the chain and the device, also when drawing throws. A redraw asked for while it is busy
 * is served by a further pass. Small recording subclasses and a device that writes into the same
 * log make the order visible, and hooks change the model in the middle of a walk.
 */
#include "outside/interpret/TInterpret.h"

#include "InterpretFixtures.h"

#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TRectEntity.h"
#include "graphics/TDrawRectangle.h"
#include "graphics/TText.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "outside/interpret/InterpretPackage.h"
#include "outside/interpret/TRectInterpret.h"
#include "platform/Exception.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

/// An interpret that lists the elements its walk draws and can ask for a redraw while it draws.
class TListingInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TListingInterpret)

    bool QProcessBefore(TElement*) override { return true; }
    void Process(TElement* element) override
    {
        drawn.push_back(element);
        // The busy flag is sampled during the walk, since it is cleared again by the time the
        // caller can look.
        busySeen.push_back(GetBusy());
        if (askAgain > 0)
        {
            // The counter goes down before the status is set, so the pass this causes finds a
            // smaller askAgain and the repetition ends. With askAgain 1, the first element drawn
            // asks for one more pass and later elements ask for nothing.
            --askAgain;
            IncludeStatus(st_BREAK_AND_DOIT);
        }
    }

    std::vector<TElement*> drawn;
    std::vector<bool> busySeen;
    int askAgain = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TListingInterpret, TInterpret);

/// A listing interpret that runs a hook on each element it draws.
class THookedInterpret : public TListingInterpret
{
public:
    QUORDA_ELEMENT_CLASS(THookedInterpret)

    void Process(TElement* element) override
    {
        // The element is listed before the hook runs, so drawn keeps the true order even when the
        // hook changes the model or starts another redraw.
        TListingInterpret::Process(element);
        if (hook)
            hook(element);
    }

    std::function<void(TElement*)> hook;
};

QUORDA_DEFINE_ELEMENT_CLASS(THookedInterpret, TListingInterpret);

} // namespace

TEST(TInterpret, RedrawWalksTheInputWhileBusy)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto model = kernel::MakeElement<TEntity>();
    auto* child = kernel::NewElement<TEntity>();
    model->AddElement(child);
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret->On_tm_ReView(msg, handled);
    EXPECT_FALSE(handled) << "nothing to draw without an Input";

    interpret->SetInput(model.get());
    interpret->On_tm_ReView(msg, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(interpret->drawn, (std::vector<TElement*>{model.get(), child}));
    EXPECT_EQ(interpret->busySeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(interpret->GetBusy());
}

TEST(TInterpret, ARedrawAskedForWhileDrawingRunsOnceMore)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto model = kernel::MakeElement<TEntity>();
    interpret->SetInput(model.get());
    interpret->askAgain = 1;
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret->On_tm_ReView(msg, handled);
    EXPECT_EQ(interpret->drawn.size(), 2u);
    EXPECT_FALSE(interpret->HasStatus(st_BREAK_AND_DOIT));
}

TEST(TInterpret, RedrawByElementDrawsTheMessagesData)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto element = kernel::MakeElement<TEntity>();
    // No Input is set, so the element drawn can only come from the message, which carries it as
    // its data.
    kernel::ElementPtr<TMevraMessage> msg(
        kernel::NewElement<TMevraMessage>(35, nullptr, nullptr, element.get(), false));
    // The handler takes the pointer by reference, so it gets a copy, and msg keeps owning the
    // message whatever happens to passed.
    TMevraMessage* passed = msg.get();
    bool handled = false;
    interpret->On_tm_ReViewByElement(passed, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(interpret->drawn, std::vector<TElement*>{element.get()});
}

TEST(TInterpret, KeepsItsDeviceWithoutOwningIt)
{
    auto interpret = kernel::MakeElement<TInterpret>();
    auto* device = kernel::NewElement<TRecordingDevice>();
    interpret->SetDevice(device);
    EXPECT_EQ(interpret->GetDevice(), device);
    // The device goes first while the interpret still refers to it: the interpret's pointer must
    // turn null instead of dangling.
    kernel::Free(device);
    EXPECT_EQ(interpret->GetDevice(), nullptr);
}

namespace {

using fixtures::Named;
using fixtures::NewLogging;

/// A recording device that also writes its Reset and Close into an interpret log, so the order shows.
class TLoggedDevice : public TRecordingDevice
{
public:
    QUORDA_ELEMENT_CLASS(TLoggedDevice)

    void Reset() override
    {
        log->push_back("device.Reset");
        TRecordingDevice::Reset();
    }
    void Close() override
    {
        log->push_back("device.Close");
        TRecordingDevice::Close();
    }

    // Must be set before the device is reset or closed, because both overrides write through it
    // without a check.
    std::vector<std::string>* log = nullptr;
};

QUORDA_DEFINE_ELEMENT_CLASS(TLoggedDevice, TRecordingDevice);

/// A model "model" holding a text "title", a drawn rectangle "frame" and an entity "group" with a text "note".
kernel::ElementPtr<TOwnerEntity> MakeSheet()
{
    Interpret_Initialize();
    auto model = kernel::MakeElement<TOwnerEntity>();
    model->SetName("model");
    // The order of adding is the order of walking: model, title, frame, group, note. The expected
    // logs below depend on it.
    Named<TText>("title", model.get());
    Named<TDrawRectangle>("frame", model.get());
    auto* group = Named<TOwnerEntity>("group", model.get());
    Named<TText>("note", group);
    return model;
}

void Redraw(TInterpret& interpret)
{
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret.On_tm_ReView(msg, handled);
}

} // namespace

TEST(TInterpret, ARedrawPreparesTheDeviceResetsWalksAndClosesInThatOrder)
{
    std::vector<std::string> log;
    auto model = MakeSheet();
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log, &TText::StaticClass()));
    // Lets the walk go on into children: top does not draw model or group, yet reaches title and
    // note inside them.
    top->goInside = true;
    top->SetNextInterpret(NewLogging("sub", log, &TDrawRectangle::StaticClass()));
    auto device = kernel::MakeElement<TLoggedDevice>();
    device->log = &log;
    top->SetDevice(device.get());
    top->SetInput(model.get());

    Redraw(*top);
    // frame has no line although sub would take it: top does not accept it, and a sub-interpret is
    // offered what the interpret above it has accepted.
    EXPECT_EQ(log, (std::vector<std::string>{"device.Reset", "top.Reset", "sub.Reset", "top:title", "top:note",
                                             "top.Close", "sub.Close", "device.Close"}));
    EXPECT_EQ(top->GetSubInterprets().front()->GetDevice(), device.get()) << "the chain is reset on the device";
}

TEST(TInterpret, ProcessHandsTheElementToEachAcceptingSubInterpretInChainOrder)
{
    std::vector<std::string> log;
    auto model = MakeSheet();
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log));
    top->goInside = true;
    top->SetNextInterpret(NewLogging("rects", log, &TRectEntity::StaticClass()));
    top->SetNextInterpret(NewLogging("texts", log, &TText::StaticClass()));
    top->SetNextInterpret(NewLogging("frames", log, &TDrawRectangle::StaticClass()));
    top->SetInput(model.get());

    // DoIt walks without resetting or closing, so the log holds drawing lines alone. For title the
    // chain is asked in the order rects, texts, frames: a text is also a TRectEntity, so the first
    // two draw it and frames does not.
    top->DoIt();
    EXPECT_EQ(log, (std::vector<std::string>{"top:model", "top:title", "rects:title", "texts:title", "top:frame",
                                             "rects:frame", "frames:frame", "top:group", "top:note", "rects:note",
                                             "texts:note"}));
}

TEST(TInterpret, TheChainIsOwnedAndTakesAnInterpretOnce)
{
    std::vector<std::string> log;
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log));
    auto* sub = NewLogging("sub", log);
    top->SetNextInterpret(sub);
    // A repeated interpret, null and top itself are all ignored, so four calls leave one entry. A
    // duplicate entry would be freed twice, and top in its own chain would hand elements to
    // itself.
    top->SetNextInterpret(sub);
    top->SetNextInterpret(nullptr);
    top->SetNextInterpret(top.get());
    EXPECT_EQ(top->GetSubInterprets(), std::vector<TInterpret*>{sub});
    top->FreeSubInterprets();
    EXPECT_TRUE(top->GetSubInterprets().empty()); // the sanitizer sees the sub-interpret freed, not leaked
}

TEST(TInterpret, ABreakStopsTheDrawingAtTheNextElementAndDoesNotOutliveIt)
{
    std::vector<std::string> log;
    auto model = MakeSheet();
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log));
    top->goInside = true;
    top->SetInput(model.get());
    // The break is set while title is drawn, so title still gets its line and frame is the first
    // element left out.
    top->onProcess = [&](TElement* element) {
        if (element->GetName() == "title")
            top->SetBreak(true);
    };
    Redraw(*top);
    EXPECT_EQ(log, (std::vector<std::string>{"top.Reset", "top:model", "top:title", "top.Close"}));
    EXPECT_FALSE(top->GetBreakWork());

    log.clear();
    // The break must have ended with the redraw: with the hook gone, model, title, frame, group
    // and note give five lines.
    top->onProcess = nullptr;
    top->DoIt();
    EXPECT_EQ(log.size(), 5u) << "the next walk draws everything";
}

TEST(TInterpret, ABreakOfTheCallerStopsTheWalkOfASubInterpret)
{
    std::vector<std::string> log;
    Interpret_Initialize();
    auto model = kernel::MakeElement<TOwnerEntity>();
    auto* group = Named<TOwnerEntity>("group", model.get());
    Named<TText>("a", group);
    Named<TText>("b", group);
    // top gets no goInside, so it draws group and stays outside; the children are reached by sub
    // alone.
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log, &TEntity::StaticClass()));
    auto* sub = NewLogging("sub", log);
    sub->goInside = true; // the sub-interpret walks the group itself
    top->SetNextInterpret(sub);
    top->SetInput(group);
    sub->onProcess = [&](TElement* element) {
        // The break is set on top, not on sub, which must notice its caller's break in the middle
        // of its own walk and leave out b.
        if (element->GetName() == "a")
            top->SetBreak(true);
    };
    top->DoIt();
    EXPECT_EQ(log, (std::vector<std::string>{"top:group", "sub:group", "sub:a"}));
}

TEST(TInterpret, AFailingWalkStillClosesTheInterpretAndTheDeviceAndLeavesBusy)
{
    std::vector<std::string> log;
    auto model = MakeSheet();
    kernel::ElementPtr<fixtures::TLoggingInterpret> top(NewLogging("top", log));
    auto device = kernel::MakeElement<TLoggedDevice>();
    device->log = &log;
    top->SetDevice(device.get());
    top->SetInput(model.get());
    top->onProcess = [](TElement*) { throw platform::Exception("kreslení selhalo"); };
    EXPECT_THROW(Redraw(*top), platform::Exception);
    EXPECT_EQ(log, (std::vector<std::string>{"device.Reset", "top.Reset", "top:model", "top.Close", "device.Close"}));
    EXPECT_FALSE(top->GetBusy());
}

TEST(TInterpret, ResetTakesTheVisibleRectangleOfTheDevice)
{
    Interpret_Initialize();
    auto device = kernel::MakeElement<TRecordingDevice>();
    device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
    device->SetupPage(nullptr);
    auto interpret = kernel::MakeElement<TRectInterpret>();
    interpret->Reset(device.get());
    const TDoubleRect view = device->GetProjection()->GetCLipModelView();
    EXPECT_DOUBLE_EQ(interpret->GetMinX(), view.MinX);
    EXPECT_DOUBLE_EQ(interpret->GetMaxY(), view.MaxY);
    EXPECT_LT(interpret->GetMinX(), 1000.0);
    EXPECT_GT(interpret->GetMaxX(), 1000.0);

    const TDoubleRect inside{1000, 2000, 1001, 2001};
    const TDoubleRect far{1e6, 1e6, 1e6 + 1, 1e6 + 1};
    // Shares just the corner MaxX, MaxY with the view. The borders count as inside, so it is still
    // drawn.
    const TDoubleRect touching{view.MaxX, view.MaxY, view.MaxX + 5, view.MaxY + 5};
    EXPECT_TRUE(interpret->IsInView(inside));
    EXPECT_TRUE(interpret->IsInView(touching));
    EXPECT_FALSE(interpret->IsInView(far));
    interpret->SetNoRect(true);
    EXPECT_TRUE(interpret->IsInView(far)) << "NoRect draws everything";

    // A reset without a device falls back to zero limits instead of keeping those of the last
    // view.
    interpret->Reset(nullptr);
    EXPECT_EQ(interpret->GetMaxX(), 0.0);
}

TEST(TInterpret, ChildrenTakenOutByAHookAreSkippedOnEveryKindOfEntity)
{
    // A plain or rectangle entity's list is read in place, any other entity's through Get: both walk the slots as
    // they stand after the hook, also when the list ends before the count taken on entering.
    const std::vector<std::function<kernel::ElementPtr<TEntity>()>> entities = {
        [] { return kernel::MakeElement<TEntity>(); },
        [] { return kernel::MakeElement<TRectEntity>(); },
        [] { return kernel::MakeElement<TOwnerEntity>(); },
    };
    struct Case
    {
        const char* name;
        std::vector<int> takenOut; ///< the children the hook takes out when the second one is drawn
        std::vector<int> drawn;    ///< the children drawn, after the entity itself
    };
    // Removal shifts later children down, and the walk goes on with the next slot. With child 0
    // gone, the list is 1, 2, 3, 4; slots 0 and 1 are done, slot 2 now holds child 3, and child 2
    // is passed over. With child 3 gone, slot 3 holds child 4 and nothing else is lost.
    const Case cases[] = {
        {"one further on", {3}, {0, 1, 2, 4}},
        {"the rest", {2, 3, 4}, {0, 1}},
        {"one already drawn", {0}, {0, 1, 3, 4}},
    };
    for (const auto& makeEntity : entities)
        for (const Case& c : cases)
        {
            kernel::ElementPtr<TEntity> model = makeEntity();
            std::vector<TElement*> children;
            for (int i = 0; i < 5; ++i)
            {
                children.push_back(kernel::NewElement<TEntity>());
                model->AddElement(children.back());
            }
            auto interpret = kernel::MakeElement<THookedInterpret>();
            interpret->hook = [&](TElement* element) {
                if (element == children[1])
                    for (int index : c.takenOut)
                        model->RemoveElement(children[index]);
            };
            interpret->SetInput(model.get());
            interpret->DoIt();
            std::vector<TElement*> expected{model.get()};
            for (int index : c.drawn)
                expected.push_back(children[index]);
            EXPECT_EQ(interpret->drawn, expected) << model->ClassType().name << ", " << c.name;
            // RemoveElement takes a child out without freeing it, so the test frees these; the
            // rest go with the model.
            for (int index : c.takenOut)
                kernel::Free(children[index]);
        }
}

TEST(TInterpret, AHookFreeingChildrenAheadOfTheWalkOfALongListLeavesTheRestDrawn)
{
    // A long list is walked with its next children, their lists and their children fetched ahead: what a hook frees
    // ahead of the walk (children taken out of the list, a later child's own children) is neither drawn nor read.
    for (const bool rectangle : {false, true})
    {
        kernel::ElementPtr<TEntity> model = rectangle ? kernel::ElementPtr<TEntity>(kernel::MakeElement<TRectEntity>())
                                                      : kernel::MakeElement<TEntity>();
        std::vector<TEntity*> children;
        std::vector<std::vector<TElement*>> grandchildren(60);
        for (int i = 0; i < 60; ++i)
        {
            children.push_back(kernel::NewElement<TEntity>());
            model->AddElement(children.back());
            // The parity test sits in the loop condition: children with an even index get three
            // children of their own, the odd ones none, so the walk meets filled and empty lists
            // in turn.
            for (int k = 0; i % 2 == 0 && k < 3; ++k)
            {
                grandchildren[i].push_back(kernel::NewElement<TEntity>());
                children.back()->AddElement(grandchildren[i].back());
            }
        }
        auto interpret = kernel::MakeElement<THookedInterpret>();
        interpret->hook = [&](TElement* element) {
            if (element != children[10])
                return;
            // The walk stands at child 10, so these nineteen are all still ahead. Afterwards slot
            // 11 is still child 11 and slot 12 holds child 31.
            for (int index = 12; index <= 30; ++index)
            {
                model->RemoveElement(children[index]);
                kernel::Free(children[index]);
            }
            // Child 40 stays in the list and is drawn; its three children are freed before the
            // walk gets there.
            children[40]->FreeAll();
        };
        interpret->SetInput(model.get());
        interpret->DoIt();
        // The freed pointers are left out, as they may no longer be used. What remains is the
        // model, 41 children and the three children of 19 of them, 99 elements in all.
        std::vector<TElement*> expected{model.get()};
        for (int i = 0; i < 60; ++i)
        {
            if (i >= 12 && i <= 30)
                continue;
            expected.push_back(children[i]);
            if (i != 40)
                expected.insert(expected.end(), grandchildren[i].begin(), grandchildren[i].end());
        }
        EXPECT_EQ(interpret->drawn, expected) << (rectangle ? "rectangle entity" : "plain entity");
    }
}

TEST(TInterpret, AWholeRedrawAskedForWhileARegionIsRedrawnFollowsItOverTheWholePage)
{
    // A window lets handlers run while it draws (its device pumps when it closes): a redraw of the whole that one
    // of them asks for must not be drawn inside the region, which would leave the rest of the picture undrawn.
    struct Case
    {
        const char* name;
        std::function<void(TInterpret&, TRecordingDevice&)> meanwhile;
    };
    // The three requests take different ways: a status bit alone, a handler call that re-enters
    // the busy interpret, and a page that changes size before the status is set. Each must lead to
    // the same two passes.
    const Case cases[] = {
        {"a request marks the interpret", [](TInterpret& interpret,
                                             TRecordingDevice&) { interpret.IncludeStatus(st_BREAK_AND_DOIT); }},
        {"a redraw reaches the interpret", [](TInterpret& interpret, TRecordingDevice&) { Redraw(interpret); }},
        {"the window grows and asks for a redraw",
         [](TInterpret& interpret, TRecordingDevice& device) {
             device.SetSurface(1200, 900);
             device.SetupPage(nullptr);
             interpret.IncludeStatus(st_BREAK_AND_DOIT);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto device = kernel::MakeElement<TRecordingDevice>();
        device->GetProjection()->ChangeProjection({1000.0, 2000.0}, 5000.0, nullptr);
        device->SetupPage(nullptr);
        auto map = kernel::MakeElement<TRectEntity>();
        map->SetByDoubleRect(TDoubleRect{900, 1900, 1100, 2100});
        auto* moved = kernel::NewElement<TRectEntity>();
        moved->SetByDoubleRect(TDoubleRect{995, 1995, 1005, 2005});
        map->AddElement(moved);

        auto interpret = kernel::MakeElement<THookedInterpret>();
        interpret->SetDevice(device.get());
        interpret->SetInput(map.get());
        std::vector<bool> mapClipped;
        interpret->hook = [&](TElement* element) {
            if (element != map.get())
                return;
            // The clip state is sampled when map is drawn, once in each pass, so the length of the
            // list counts the passes.
            mapClipped.push_back(device->GetPage()->GetClipOn());
            // Asks once only. The second pass also draws map, and asking again there would repeat
            // the redraw without end.
            if (mapClipped.size() == 1)
                c.meanwhile(*interpret, *device);
        };
        // The message names moved, yet the pass starts at map with the clip on: the region is
        // redrawn from the whole Input.
        kernel::ElementPtr<TMevraMessage> msg(kernel::NewElement<TMevraMessage>(35, nullptr, nullptr, moved, false));
        TMevraMessage* passed = msg.get();
        bool handled = false;
        interpret->On_tm_ReViewByElement(passed, handled);

        EXPECT_TRUE(handled);
        EXPECT_EQ(mapClipped, (std::vector<bool>{true, false})) << "the region, then the whole map unclipped";
        EXPECT_EQ(interpret->drawn.back(), moved) << "the whole map is walked to its end";
        const T_Page& page = *device->GetPage();
        EXPECT_FALSE(page.GetClipOn());
        const TRect clip = page.GetClipRegion();
        // Read after the redraw, so in the case of the growing window this is the enlarged page,
        // which the clip has to match.
        const TRect whole = page.GetPageRect();
        EXPECT_EQ(std::vector<int>({clip.Left, clip.Top, clip.Right, clip.Bottom}),
                  std::vector<int>({whole.Left, whole.Top, whole.Right, whole.Bottom}))
            << "the clip is the whole page again";
        EXPECT_FALSE(interpret->GetBusy());
        EXPECT_FALSE(interpret->HasStatus(st_BREAK_AND_DOIT));
    }
}
