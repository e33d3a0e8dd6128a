/*
 * Follows messages between elements from posting or sending to delivery, including who frees them
 * and the data they carry. A posted message waits in the queue until a pump hands it to the
 * dispatcher; a sent one is delivered before the call returns. Recording elements note what
 * reaches them and can run a reaction that throws, frees another element or keeps the message.
 * Once handed over, a message is freed after delivery or when it is dropped, unless its handler
 * takes it, and data marked to be killed goes with it. The later tests cover the path to an
 * element's owners and how failures there are shown.
 */
#include "ElementProbes.h"

#include "kernel/ElementHandle.h"
#include "kernel/MessagePump.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <thread>

using kernel::MakeElement;
using kernel::NewElement;
using probes::DeathLog;
using probes::DispatchingQueue;
using probes::Named;
using probes::ScopedMainTool;

TEST(TMevraMessage, KernelCodesKeepTheirNumbers)
{
    // The numbers are written out so that inserting or reordering a constant fails here instead of
    // silently changing the codes.
    const std::pair<int, int> codes[] = {{tm_StartTask, 0},     {tm_EndTask, 1},      {tm_QuitTask, 2},
                                         {tm_Done, 3},          {tm_Protocol, 8},     {tm_ProgressStart, 10},
                                         {tm_Progress, 11},     {tm_ProgressMax, 12}, {tm_ProgressEnd, 13},
                                         {tm_ProgressText, 14}, {tm_ZeroActivity, 30}};
    for (const auto& [code, number] : codes)
        EXPECT_EQ(code, number);
}

TEST(TMevraMessage, PostGoesThroughTheQueueAsTheWindowMessage)
{
    DispatchingQueue queue;
    auto sender = MakeElement<TRecorder>();
    sender->PostMsg(34, sender.get());
    // Takes the posted entries out of the queue without delivering them, so their raw form can be
    // examined.
    auto pending = queue->TakePending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, 32868u);
    EXPECT_EQ(pending[0].wParam, 123u);
    // The queue carries the message as a plain pointer in lParam.
    auto* message = reinterpret_cast<TMevraMessage*>(pending[0].lParam);
    EXPECT_EQ(message->GetMessage(), 34);
    EXPECT_EQ(message->GetSender(), sender.get());
    EXPECT_GT(message->GetTime(), 0.0);
    // The entry has left the queue and will not be delivered, so the test must have its message
    // freed itself.
    kernel::DiscardElementMessage(pending[0]);
}

TEST(TMevraMessage, MessageWithoutReceiverReachesTheMainTool)
{
    DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    auto sender = MakeElement<TOwnerElement>();
    auto data = MakeElement<TElement>();
    sender->PostMsg(29, nullptr, data.get());
    EXPECT_TRUE(mainTool->seen.empty()); // posting returns at once

    EXPECT_EQ(kernel::PumpMessages(), 1);
    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, 29);
    // The message was posted with no receiver; by the time it is delivered, the main tool has been
    // filled in.
    EXPECT_EQ(mainTool->seen[0].receiver, mainTool.get());
    EXPECT_EQ(mainTool->seen[0].sender, sender.get());
    EXPECT_EQ(mainTool->seen[0].data, data.get());
}

TEST(TMevraMessage, WithoutReceiverOrMainToolTheMessageIsDropped)
{
    DispatchingQueue queue;
    DeathLog log;
    auto sender = MakeElement<TOwnerElement>();
    auto* data = Named<TProbeOwnerElement>("data", &log);
    // The last argument marks the data to be freed together with the message.
    sender->PostMsg(29, nullptr, data, true);
    // A dropped message still counts as processed, so the pump answers 1.
    EXPECT_EQ(kernel::PumpMessages(), 1);
    EXPECT_TRUE(log.Died(data)); // the message (and with it its data) was freed undelivered
}

TEST(TMevraMessage, KillDataDecidesWhetherDataGoesWithTheMessage)
{
    // What is done through the property after construction. Cleared after a constructor flag of
    // true shows that the later setting wins.
    enum class Later
    {
        Untouched,
        Set,
        Cleared
    };
    struct Row
    {
        const char* name;
        bool inConstructor;
        Later later;
        bool dataFreed;
    };
    const Row rows[] = {{"never", false, Later::Untouched, false},
                        {"constructor", true, Later::Untouched, true},
                        {"property", false, Later::Set, true},
                        {"cleared_by_property", true, Later::Cleared, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DeathLog log;
        auto* data = Named<TProbeOwnerElement>("data", &log);
        auto* message = NewElement<TMevraMessage>(5, nullptr, nullptr, data, row.inConstructor);
        EXPECT_EQ(message->GetKillData(), row.inConstructor);
        if (row.later != Later::Untouched)
            message->SetKillData(row.later == Later::Set);
        kernel::Free(message);
        EXPECT_EQ(log.Died(data), row.dataFreed);
        // When the message leaves the data alone, it still belongs to the test.
        if (!row.dataFreed)
            kernel::Free(data);
    }
}

TEST(TMevraMessage, DeliveryIsFirstInFirstOut)
{
    DispatchingQueue queue;
    auto receiver = MakeElement<TRecorder>();
    for (int code = 100; code < 110; ++code)
        receiver->PostMsg(code, receiver.get());
    kernel::PumpMessages();
    ASSERT_EQ(receiver->seen.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(receiver->seen[i].code, 100 + i);
}

TEST(TMevraMessage, MessagesWaitingForAnElementFreedMeanwhileAreDroppedWithTheirData)
{
    // A window that quits while messages to it still wait in the queue: they must reach neither the freed
    // window nor the main tool, and what they carry goes with them.
    DispatchingQueue queue;
    DeathLog log;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    auto closer = MakeElement<TRecorder>();
    auto bystander = MakeElement<TRecorder>();
    // A plain pointer, because the closer's reaction frees this element during the pump; a holder
    // here would free it a second time.
    auto* window = NewElement<TRecorder>();
    closer->react = [window](TMevraMessage*&, bool&) { kernel::Free(window); };
    auto* data = Named<TProbeOwnerElement>("data", &log);
    closer->PostMsg(1, closer.get());
    // Queued behind the message that frees the window, so its receiver is gone when its turn
    // comes. The same holds for code 4.
    closer->PostMsg(2, window, data, true);
    closer->PostMsg(3, bystander.get());
    closer->PostMsg(4, window);
    // All four entries are taken from the queue, though only codes 1 and 3 are delivered.
    EXPECT_EQ(kernel::PumpMessages(), 4);
    EXPECT_EQ(closer->seen.size(), 1u);
    ASSERT_EQ(bystander->seen.size(), 1u);
    EXPECT_EQ(bystander->seen[0].code, 3);
    EXPECT_TRUE(mainTool->seen.empty());
    EXPECT_TRUE(log.Died(data));
}

TEST(TMevraMessage, PlainChildrenFreedWithTheirEntityTakeTheirHandlesAndWaitingMessagesAlong)
{
    // Entities free children that keep no owner records (vertices by the million) without asking them
    // anything; the handle and the messages still waiting for such a child must go with it all the same.
    DispatchingQueue queue;
    DeathLog log;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    auto holder = MakeElement<TEntity>();
    auto* child = NewElement<TElement>();
    // Preconditions of the scenario: the child's class must be one that is freed the plain way, or
    // the test would not exercise that path.
    ASSERT_TRUE(child->ClassType().freesPlainly);
    ASSERT_FALSE(holder->ClassType().freesPlainly);
    holder->AddElement(child);
    // The number is taken while the child is alive, since the pointer may not be used once FreeAll
    // has run.
    const std::int32_t handle = kernel::HandleOf(child);
    auto* data = Named<TProbeOwnerElement>("data", &log);
    mainTool->PostMsg(7, child, data, true);
    holder->FreeAll();
    EXPECT_EQ(kernel::ElementOfHandle(handle), nullptr);
    // The waiting message is still pulled from the queue and counted, but it is dropped instead of
    // being redirected to the main tool.
    EXPECT_EQ(kernel::PumpMessages(), 1);
    EXPECT_TRUE(mainTool->seen.empty());
    EXPECT_TRUE(log.Died(data));
}

TEST(TMevraMessage, SendDeliversBeforeReturningAndPostWaitsForThePump)
{
    DispatchingQueue queue;
    DeathLog log;
    auto receiver = MakeElement<TRecorder>();
    auto* sentData = Named<TProbeOwnerElement>("sent", &log);
    receiver->SendMsg(1, receiver.get(), sentData, true);
    ASSERT_EQ(receiver->seen.size(), 1u);
    // Sending includes the cleanup: message and data are already gone when SendMsg returns, so the
    // caller must not touch the data afterwards.
    EXPECT_TRUE(log.Died(sentData));
    EXPECT_EQ(queue->PendingCount(), 0u);

    receiver->PostMsg(2, receiver.get());
    EXPECT_EQ(receiver->seen.size(), 1u);
    kernel::PumpMessages();
    EXPECT_EQ(receiver->seen.size(), 2u);
}

TEST(TMevraMessage, ThrowingHandlerNeitherStopsTheLoopNorLeaksItsMessage)
{
    DispatchingQueue queue;
    DeathLog log;
    auto receiver = MakeElement<TRecorder>();
    // Codes 1 and 2 fail in different ways. The thrown int can be caught only by a handler for
    // everything, not by one for exception classes.
    receiver->react = [](TMevraMessage*& msg, bool&) {
        if (msg->GetMessage() == 1)
            throw platform::Exception("handler failed");
        if (msg->GetMessage() == 2)
            throw 42; // not even an exception class
    };
    auto* data = Named<TProbeOwnerElement>("data", &log);
    receiver->PostMsg(1, receiver.get(), data, true);
    receiver->PostMsg(2, receiver.get());
    receiver->PostMsg(3, receiver.get());
    EXPECT_EQ(kernel::PumpMessages(), 3);
    // The recorder notes a message before running its reaction, so the two failing deliveries are
    // listed as well as the third.
    EXPECT_EQ(receiver->seen.size(), 3u);
    EXPECT_TRUE(log.Died(data)); // the failing message was freed, and its data with it
}

TEST(TMevraMessage, HandlerMayTakeTheMessageOver)
{
    DispatchingQueue queue;
    auto receiver = MakeElement<TRecorder>();
    kernel::ElementPtr<TMevraMessage> kept;
    receiver->react = [&](TMevraMessage*& msg, bool& handled) {
        // The handler receives the pointer by reference. Setting it to null tells the dispatcher
        // that the message has a new holder; otherwise it would be freed twice.
        kept.reset(msg);
        msg = nullptr;
        handled = true;
    };
    receiver->PostMsg(9, receiver.get());
    kernel::PumpMessages();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetMessage(), 9);
}

TEST(TMevraMessage, PostItAndSendItSetANonZeroCodeFirst)
{
    struct Row
    {
        const char* name;
        bool send;
        int value;
        int delivered;
    };
    // The message is built with code 7. An argument of 5 replaces that code, while 0 leaves it at
    // 7.
    const Row rows[] = {{"post_zero_keeps_code", false, 0, 7},
                        {"post_five", false, 5, 5},
                        {"send_zero_keeps_code", true, 0, 7},
                        {"send_five", true, 5, 5}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DispatchingQueue queue;
        auto receiver = MakeElement<TRecorder>();
        // Created as a plain pointer because DoSendIt and DoPostIt take the message over.
        auto* message = NewElement<TMevraMessage>(7, nullptr, receiver.get(), nullptr, false);
        if (row.send)
            message->DoSendIt(row.value);
        else
        {
            message->DoPostIt(row.value);
            EXPECT_TRUE(receiver->seen.empty());
            kernel::PumpMessages();
        }
        ASSERT_EQ(receiver->seen.size(), 1u);
        EXPECT_EQ(receiver->seen[0].code, row.delivered);
    }
}

TEST(TMevraMessage, OtherWindowMessagesAreIgnored)
{
    // lParam values that are no objects: the dispatcher must not touch them.
    const platform::PostedMessage others[] = {{32868, 124, 0x10}, {32867, 123, 0x10}, {0, 0, 0}, {32868, 123, 0}};
    for (const platform::PostedMessage& posted : others)
    {
        bool handled = false;
        EXPECT_FALSE(kernel::DispatchElementMessage(posted, handled));
        EXPECT_FALSE(handled);
    }
}

TEST(TMevraMessage, HandledFlagComesBackFromTheHandler)
{
    auto receiver = MakeElement<TRecorder>();
    receiver->react = [](TMevraMessage*&, bool& handled) { handled = true; };
    auto* message = NewElement<TMevraMessage>(1, nullptr, receiver.get(), nullptr, false);
    // Handed straight to the dispatcher with no queue involved. The dispatcher frees the message,
    // so the test keeps no holder for it.
    const platform::PostedMessage posted{32868, 123, reinterpret_cast<std::intptr_t>(message)};
    bool handled = false;
    // The return value says that the entry was an element message; whether the receiver handled it
    // comes back separately in the flag.
    EXPECT_TRUE(kernel::DispatchElementMessage(posted, handled));
    EXPECT_TRUE(handled);
}

TEST(TMevraMessage, ToOwnersSendsOneMessagePerOwner)
{
    DispatchingQueue queue;
    DeathLog log;
    auto owners = std::vector<kernel::ElementPtr<TRecorder>>();
    auto* element = Named<TOwnerElement>("element");
    for (int i = 0; i < 3; ++i)
    {
        owners.push_back(MakeElement<TRecorder>());
        // The same element is added to three recorders, which makes each of them its owner.
        owners.back()->AddElement(element);
    }
    auto* data = Named<TProbeOwnerElement>("data", &log);
    // Data that goes with the messages outlives every delivery but the last.
    owners[0]->react = [&](TMevraMessage*&, bool&) { EXPECT_FALSE(log.Died(data)); };
    owners[1]->react = owners[0]->react;
    element->PostMsgToOwners(64, data, true);
    EXPECT_EQ(kernel::PumpMessages(), 3);
    for (const auto& owner : owners)
    {
        ASSERT_EQ(owner->seen.size(), 1u);
        EXPECT_EQ(owner->seen[0].receiver, owner.get());
        EXPECT_EQ(owner->seen[0].data, data);
        EXPECT_EQ(owner->seen[0].sender, element);
    }
    // Three messages carried the same data, yet it is freed exactly once.
    EXPECT_EQ(log.Deaths(data), 1u);
    // The reactions assert that the data is alive. It is dead by now, so they must go before
    // further messages arrive.
    owners[0]->react = owners[1]->react = nullptr;

    // Sent messages arrive at once, so code 65 is recorded ahead of the posted text whatever the
    // pump does.
    element->SendMsgToOwners(65);
    element->PostTextMsgToOwners(8, "řádek");
    kernel::PumpMessages();
    for (const auto& owner : owners)
    {
        ASSERT_EQ(owner->seen.size(), 3u);
        EXPECT_EQ(owner->seen[1].code, 65);
        EXPECT_EQ(owner->seen[2].text, "řádek");
    }
}

TEST(HeadlessQueue, ElementMessagesDroppedWithoutADispatcherAreFreedWithTheirData)
{
    DeathLog log; // outlives the queue, which frees what is left at its end
    DispatchingQueue queue;
    queue->SetDispatcher(nullptr); // a headless run that never installs one
    std::vector<std::string> protocol;
    queue->SetProtocol([&](const std::string& line) { protocol.push_back(line); });
    auto sender = MakeElement<TOwnerElement>();
    const std::size_t limit = platform::HeadlessMessageQueue::kWaitingLimit;
    std::vector<TProbeElement*> carried;
    // Two messages more than the waiting limit, each with data of its own, so the log shows
    // exactly which ones were dropped.
    for (std::size_t i = 0; i < limit + 2; ++i)
    {
        carried.push_back(Named<TProbeElement>("data", &log));
        sender->PostMsg(40, sender.get(), carried.back(), true);
    }
    // With no dispatcher nothing can be delivered, so the count is 0.
    EXPECT_EQ(queue->ProcessMessages(), 0);
    // The oldest messages go first, leaving kKeptAfterDrop of them. With a limit of 10 and 4 kept,
    // for instance, 12 posts would lose the first 8, and index 8 would be the first survivor.
    const std::size_t dropped = limit + 2 - platform::HeadlessMessageQueue::kKeptAfterDrop;
    EXPECT_TRUE(log.Died(carried[0]));
    EXPECT_TRUE(log.Died(carried[dropped - 1]));
    EXPECT_FALSE(log.Died(carried[dropped]));
    EXPECT_EQ(queue->PendingCount(), limit + 2 - dropped);
    // One line is written for the whole drop, not one per message.
    EXPECT_EQ(protocol.size(), 1u);
}

TEST(TMevraMessage, ToOwnersWithoutOwnersPostsNothing)
{
    DispatchingQueue queue;
    DeathLog log;
    auto element = MakeElement<TOwnerElement>();
    element->PostMsgToOwners(64);
    EXPECT_EQ(queue->PendingCount(), 0u);
    auto* data = Named<TProbeOwnerElement>("data", &log);
    // The data is freed by this call itself, without a pump; a caller that passes true must not
    // use it afterwards even when there are no owners.
    element->PostMsgToOwners(64, data, true); // no message to carry it: the data goes at once
    EXPECT_TRUE(log.Died(data));
}

TEST(TMevraMessage, ProtocolLineReachesTheMainToolAsText)
{
    DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    auto tool = MakeElement<TOwnerElement>();
    // Text messages posted this way name no receiver, so this one takes the main tool route.
    tool->PostTextMsg(tm_Protocol, "Chyba v řádku 3");
    kernel::PumpMessages();
    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, tm_Protocol);
    EXPECT_EQ(mainTool->seen[0].text, "Chyba v řádku 3");
}

TEST(TMevraMessage, MessagesPostedFromAnotherThreadArriveInOrder)
{
    DispatchingQueue queue;
    auto receiver = MakeElement<TRecorder>();
    TRecorder* target = receiver.get();
    // The worker only creates and posts; the handlers run in the thread that pumps, so the
    // recorder is not touched from two threads.
    std::thread worker([target] {
        for (int code = 0; code < 100; ++code)
            NewElement<TMevraMessage>(code, nullptr, target, nullptr, false)->Post();
    });
    // Joining before the pump guarantees that the 100 messages are already queued, which makes the
    // count exact.
    worker.join();
    EXPECT_EQ(kernel::PumpMessages(), 100);
    ASSERT_EQ(receiver->seen.size(), 100u);
    for (int code = 0; code < 100; ++code)
        EXPECT_EQ(receiver->seen[code].code, code);
}

TEST(TMevraMessage, OwnersHandleMessageOffersTheMessageUpwards)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto element = MakeElement<TOwnerElement>();
    // The test keeps the message: offering it to owners neither frees it nor takes it over, so it
    // can be offered again below.
    auto message = MakeElement<TMevraMessage>(77, nullptr, nullptr, nullptr, false);
    TMevraMessage* msg = message.get();

    bool handled = false;
    element->OwnersHandleMessage(msg, handled);
    EXPECT_TRUE(handled); // no owners: only the flag

    auto failing = MakeElement<TRecorder>();
    auto declining = MakeElement<TRecorder>();
    auto taking = MakeElement<TRecorder>();
    auto never = MakeElement<TRecorder>();
    failing->react = [](TMevraMessage*&, bool&) { throw platform::Exception("broken"); };
    taking->react = [](TMevraMessage*&, bool& h) { h = true; };
    // Owners are asked in the order they were added. The first throws, which is shown and does not
    // stop the round; the second leaves the flag false; the third sets it and ends the round, so
    // the fourth is not asked.
    for (TRecorder* owner : {failing.get(), declining.get(), taking.get(), never.get()})
        owner->AddElement(element.get());

    // The earlier call left the flag true, so it must be reset before the round with owners.
    handled = false;
    element->OwnersHandleMessage(msg, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(failing->seen.size(), 1u);
    EXPECT_EQ(declining->seen.size(), 1u);
    EXPECT_EQ(taking->seen.size(), 1u);
    EXPECT_TRUE(never->seen.empty());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"broken"}) << "the error's own text";
    ASSERT_FALSE(notifier->GetShown().empty());
    EXPECT_EQ(notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    // The element is held by the test's own pointer, so it is taken out of its owners before they
    // are destroyed.
    for (TRecorder* owner : {failing.get(), declining.get(), taking.get(), never.get()})
        owner->RemoveElement(element.get());
}

TEST(TMevraMessage, AHandlerFailureMetByEveryRowOfOneActionIsShownOnce)
{
    DispatchingQueue queue;
    testsupport::ScopedRecordingNotifier notifier;
    auto row = MakeElement<TOwnerElement>();
    auto table = MakeElement<TRecorder>();
    // Code 29 fails with a text, any other code with an empty one, for which the message number
    // has to stand in.
    table->react = [](TMevraMessage*& msg, bool&) {
        throw platform::Exception(msg->GetMessage() == 29 ? "Tabulka RustTab.DB chybí" : "");
    };
    table->AddElement(row.get());
    // The user's action: one delivered message whose work asks the row's owners for each of 50 rows, pumping the
    // queue on the way as long work does.
    auto tool = MakeElement<TRecorder>();
    tool->react = [&](TMevraMessage*&, bool&) {
        // Of the 50 rounds, those with i ending in 9 use code 30, which makes 5 failures without a
        // text and 45 with one.
        for (int i = 0; i < 50; ++i)
        {
            auto message = MakeElement<TMevraMessage>(i % 10 == 9 ? 30 : 29, nullptr, nullptr, nullptr, false);
            TMevraMessage* msg = message.get();
            bool handled = false;
            row->OwnersHandleMessage(msg, handled);
            // Pumps at i = 0, 10, 20, 30 and 40. Such a nested pump must not count as a new
            // action, or the same text would be shown again after it.
            if (i % 10 == 0)
                kernel::PumpMessages();
        }
    };
    // The program's loop delivers it (a pump inside work is part of that work).
    const auto act = [&] {
        NewElement<TMevraMessage>(1, nullptr, tool.get(), nullptr, false)->Post();
        platform::App().ProcessMessages();
    };
    act();
    // The first text comes from i = 0 and "30" from i = 9; the other 48 failures repeat one of
    // these and stay silent.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Tabulka RustTab.DB chybí", "30"}))
        << "each failure once; one without a text is named by its message";
    act();
    // Two texts from each of the two actions, because what was already shown is forgotten between
    // them.
    EXPECT_EQ(notifier->Texts().size(), 4u) << "the next action tells it again";
    table->RemoveElement(row.get());
}
