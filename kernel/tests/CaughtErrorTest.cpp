/*
 * Checks the two helpers that are called inside a catch handler: one gives the text of the error
 * being handled, the other sends it to the main tool as a protocol message. The second test
 * follows such a message from the handler through the message pump to a recording main tool.
 */
#include "ElementProbes.h"

#include "kernel/CaughtError.h"
#include "kernel/MessagePump.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kernel::MakeElement;
using probes::DispatchingQueue;
using probes::ScopedMainTool;

TEST(CaughtError, TheTextIsTheMessageOfTheErrorOrSaysItIsUnknown)
{
    try
    {
        throw std::runtime_error("soubor nelze otevřít");
    }
    catch (...)
    {
        EXPECT_EQ(kernel::CaughtErrorText(), "soubor nelze otevřít");
    }
    try
    {
        // An int has no what(), so the fixed text must stand in for a message.
        throw 42;
    }
    catch (...)
    {
        EXPECT_EQ(kernel::CaughtErrorText(), "neznámá chyba");
    }
}

TEST(CaughtError, TheProtocolLineReachesTheMainToolFromTheSenderWithWhatFailedAndWhy)
{
    DispatchingQueue queue;
    auto mainTool = MakeElement<TRecorder>();
    ScopedMainTool scoped(mainTool.get());
    auto sender = MakeElement<TOwnerElement>();
    try
    {
        throw std::runtime_error("mimo stránku");
    }
    catch (...)
    {
        kernel::ProtocolCaughtError("Zobrazení nelze změnit", sender.get());
    }
    EXPECT_EQ(kernel::PumpMessages(), 1);
    // Stops the test here when nothing arrived, because seen[0] would then read outside the
    // vector.
    ASSERT_EQ(mainTool->seen.size(), 1u);
    EXPECT_EQ(mainTool->seen[0].code, tm_Protocol);
    EXPECT_EQ(mainTool->seen[0].sender, sender.get());
    EXPECT_EQ(mainTool->seen[0].text, "Zobrazení nelze změnit: mimo stránku");
}
