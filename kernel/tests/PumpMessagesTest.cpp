/*
 * Posts messages to recorder elements and pumps them, checking the pump's route and what happens
 * when a handler frees an element still in use further up the call stack. Each test sets up its
 * DispatchingQueue before posting.
 */
#include "ElementProbes.h"

#include "kernel/MessagePump.h"
#include "testsupport/CountingApplication.h"

#include <gtest/gtest.h>

using kernel::MakeElement;
using kernel::NewElement;

TEST(PumpMessages, GoesThroughTheInstalledApplication)
{
    probes::DispatchingQueue queue;
    testsupport::ScopedCountingApplication application;
    auto receiver = MakeElement<TRecorder>();
    auto sender = MakeElement<TOwnerEntity>();
    sender->PostMsg(40, receiver.get());
    sender->PostMsg(41, receiver.get());

    // Both messages go out in one pass. The second call finds nothing and returns 0, yet still
    // counts as a pass.
    EXPECT_EQ(kernel::PumpMessages(), 2);
    EXPECT_EQ(application->passes, 1);
    ASSERT_EQ(receiver->seen.size(), 2u);
    EXPECT_EQ(kernel::PumpMessages(), 0);
    EXPECT_EQ(application->passes, 2);
}

TEST(PumpMessages, AHandlerMayFreeTheElementThatPumps)
{
    probes::DispatchingQueue queue;
    auto* pumping = NewElement<TEntity>();
    auto killer = MakeElement<TRecorder>();
    killer->react = [pumping](TMevraMessage*&, bool&) { kernel::Free(pumping); };
    killer->PostMsg(40, killer.get());

    // The guard has to be made while the element lives, because after the pump the raw pointer
    // dangles and must not be dereferenced.
    const kernel::Alive self(pumping);
    kernel::PumpMessages();
    EXPECT_FALSE(self);
    EXPECT_EQ(killer->seen.size(), 1u);
}

TEST(PumpMessages, AnEntityFreedByAHandlerWhileItsFreeAllPumpsStopsThere)
{
    // Above a couple of hundred children FreeAll pumps first; a handler then frees the entity itself (and its
    // children with it). The outer FreeAll must not go on with the freed list.
    probes::DispatchingQueue queue;
    probes::DeathLog log;
    auto* entity = NewElement<TEntity>();
    std::vector<TProbeOwnerElement*> children;
    // 300 children exceed the threshold, so FreeAll pumps and the posted message reaches killer.
    for (int i = 0; i < 300; ++i)
    {
        children.push_back(probes::Named<TProbeOwnerElement>("child", &log));
        entity->AddElement(children.back());
    }
    auto killer = MakeElement<TRecorder>();
    killer->react = [entity](TMevraMessage*&, bool&) { kernel::Free(entity); };
    killer->PostMsg(40, killer.get());

    entity->FreeAll();

    EXPECT_EQ(killer->seen.size(), 1u);
    // These pointers now serve just to look up the log. One death per child rules out both a leak
    // and a double free.
    for (const TProbeOwnerElement* child : children)
        EXPECT_EQ(log.Deaths(child), 1u);
}
