/*
 * Tests the recording notifier that other tests use in place of a real one, and the headless
 * notifier that answers questions by itself. The recorder keeps what was shown and takes answers
 * from a script first, then from the default the caller passes. ScopedRecordingNotifier puts a
 * recorder behind platform::Notify for the length of a scope.
 */
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

using platform::Answer;
using testsupport::RecordingNotifier;
using testsupport::ScopedRecordingNotifier;

TEST(RecordingNotifier, KeepsEveryTextInOrder)
{
    RecordingNotifier notifier;
    notifier.ShowInformation("Hotovo", "Ryx");
    notifier.ShowWarning("Pozor");
    notifier.ShowError("Chyba čtení souboru");
    notifier.Beep();
    EXPECT_EQ(notifier.Texts(), (std::vector<std::string>{"Hotovo", "Pozor", "Chyba čtení souboru"}));
    // A beep is recorded as a fourth entry but has no text, so Texts has only three.
    ASSERT_EQ(notifier.GetShown().size(), 4u);
    EXPECT_EQ(notifier.GetShown()[0].caption, "Ryx");
    EXPECT_EQ(notifier.GetShown()[3].kind, RecordingNotifier::Kind::Beep);
}

TEST(RecordingNotifier, AnswersFromItsScriptThenFromTheDefault)
{
    RecordingNotifier notifier;
    notifier.ScriptAnswer(Answer::Yes);
    notifier.ScriptAnswer(Answer::Cancel);
    EXPECT_EQ(notifier.AskYesNo("Uložit?", {}, Answer::No), Answer::Yes);
    EXPECT_EQ(notifier.AskYesNoCancel("Uložit změny?", {}, Answer::No), Answer::Cancel);
    EXPECT_EQ(notifier.UnscriptedQuestions(), 0);
    // The script is used up after two questions, so this one gets the caller's default and is
    // counted, which lets a test notice a question it did not expect.
    EXPECT_EQ(notifier.AskYesNo("Znovu?", {}, Answer::No), Answer::No);
    EXPECT_EQ(notifier.UnscriptedQuestions(), 1);
    EXPECT_EQ(notifier.GetShown().back().answer, Answer::No);
}

TEST(RecordingNotifier, ScopedInstallReplacesAndRestoresThePlatformNotifier)
{
    // Addresses are compared, as the very same object must be back once the inner scope ends.
    platform::Notifier* before = &platform::Notify();
    {
        ScopedRecordingNotifier recording;
        EXPECT_EQ(&platform::Notify(), &*recording);
        platform::Notify().ShowError("x");
        EXPECT_EQ(recording->Texts().size(), 1u);
    }
    EXPECT_EQ(&platform::Notify(), before);
}

TEST(HeadlessNotifier, AnswersWithTheCallersDefault)
{
    // Different defaults are passed to the same question, so a fixed answer would fail.
    platform::HeadlessNotifier notifier;
    EXPECT_EQ(notifier.AskYesNo("q", {}, Answer::Yes), Answer::Yes);
    EXPECT_EQ(notifier.AskYesNo("q", {}, Answer::No), Answer::No);
    EXPECT_EQ(notifier.AskYesNoCancel("q", {}, Answer::Cancel), Answer::Cancel);
    EXPECT_EQ(notifier.AskYesNoCancel("q", {}, Answer::No), Answer::No);
}
