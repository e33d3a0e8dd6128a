/*
 * Checks where a refused property value is reported: in the innermost live PropertyRefusals run,
 * or at once through the notifier when no run collects. A run lasts as long as its object, so the
 * nested blocks decide when collecting starts and stops. A Pause object and a message pump both
 * suspend collecting, after which the same run carries on.
 */
#include "ElementProbes.h"
#include "PropertyProbes.h"

#include "kernel/MessagePump.h"

#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using kernel::MakeElement;

TEST(PropertyRefusals, ARunCollectsItsRefusalsForOneMessageAndKeepsTheValues)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    probe->count = 41;
    probe->ratio = 4.5;
    {
        kernel::PropertyRefusals refusals;
        // Of these four writes "12" is accepted and the other three are refused, which gives the
        // count of 3. Refusing one value does not stop the later ones from being tried.
        probe->SetPropertyStringByName("Number", "šedesát");
        probe->SetPropertyStringByName("Number", "12");
        probe->SetPropertyStringByName("Ratio", "1,2,3");
        probe->SetPropertyStringByName("Colour", "Purple");
        EXPECT_TRUE(notifier->GetShown().empty()) << "no box per value while a run collects";
        EXPECT_EQ(refusals.Count(), 3);
        EXPECT_EQ(refusals.First(), "Vlastnost Number prvku TPropertyProbe nelze nastavit na hodnotu \"šedesát\"");
        // With several refusals the summary quotes the first and adds the total. A single refusal
        // gives its own sentence and a full stop, as the next test shows.
        EXPECT_EQ(refusals.Summary(), "Vlastnost Number prvku TPropertyProbe nelze nastavit na hodnotu \"šedesát\"; "
                                      "odmítnutých hodnot celkem: 3.");
    }
    EXPECT_EQ(probe->count, 12) << "accepted values are written";
    EXPECT_EQ(probe->ratio, 4.5) << "refused values keep what the element held";

    // Once the run is over, a refusal is shown as before.
    probe->SetPropertyStringByName("Number", "x");
    // The text shown at once leaves out the element's class, which the collected text includes.
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Vlastnost Number nelze nastavit na hodnotu \"x\"."});
}

TEST(PropertyRefusals, TheInnermostRunCollectsAndAPauseShowsEachAgain)
{
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    probe->SetName("Porost 12a");
    kernel::PropertyRefusals outer;
    {
        kernel::PropertyRefusals inner;
        probe->SetPropertyStringByName("Number", "a");
        EXPECT_EQ(inner.Count(), 1);
        EXPECT_EQ(inner.Summary(),
                  "Vlastnost Number prvku TPropertyProbe \"Porost 12a\" nelze nastavit na hodnotu \"a\".");
        {
            // While this object lives the refusal of "b" goes to the notifier, so inner counts "a"
            // and "c" and ends at 2.
            kernel::PropertyRefusals::Pause typed;
            probe->SetPropertyStringByName("Number", "b");
        }
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Vlastnost Number nelze nastavit na hodnotu \"b\"."});
        probe->SetPropertyStringByName("Number", "c");
        EXPECT_EQ(inner.Count(), 2);
    }
    probe->SetPropertyStringByName("Number", "d");
    // Only "d" was refused after inner ended, hence 1: a finished inner run hands nothing up to
    // the outer one.
    EXPECT_EQ(outer.Count(), 1) << "the inner run's refusals are its own";
    EXPECT_EQ(kernel::PropertyRefusals().Summary(), "") << "nothing refused, nothing to say";
}

TEST(PropertyRefusals, WhatHandlersWriteWhileARunPumpsIsShownAtOnce)
{
    // A handler (a dialog the user types into while a long run pumps) is no row of the run: its refusal must not be
    // counted as the file's, nor wait for the run's end.
    probes::DispatchingQueue queue;
    testsupport::ScopedRecordingNotifier notifier;
    auto probe = MakeElement<TPropertyProbe>();
    auto typist = MakeElement<TRecorder>();
    // The lambda holds probe by reference, so probe must outlive the dispatch of the message.
    typist->react = [&probe](TMevraMessage*&, bool&) { probe->SetPropertyStringByName("Number", "typed"); };
    kernel::PropertyRefusals run;
    // The message is posted after the run has begun, so its handler runs inside the run's lifetime
    // and the pump alone accounts for the refusal being shown.
    typist->PostMsg(40, typist.get());
    kernel::PumpMessages();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Vlastnost Number nelze nastavit na hodnotu \"typed\"."});
    EXPECT_EQ(run.Count(), 0);
    probe->SetPropertyStringByName("Number", "row");
    EXPECT_EQ(run.Count(), 1) << "the run collects again after the pump";
}
