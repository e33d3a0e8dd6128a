/*
 * Checks the dialog helpers without opening a window: two table-driven tests feed strings to the
 * filter parser and the extension helper, and two more call the object that Dialogs() returns.
 * With nothing scripted that object cancels. While a ScopedRecordingDialogs lives, the same call
 * reaches the recorder.
 */
#include "platform/Dialogs.h"

#include "testsupport/RecordingDialogs.h"

#include <gtest/gtest.h>

TEST(ParseFileFilter, SplitsDescriptionsAndMasks)
{
    using platform::FileFilter;
    struct Case
    {
        std::string text;
        std::vector<FileFilter> expected;
    };
    // A description with no mask gets "*", while a trailing bar adds no entry.
    const Case cases[] = {
        {"", {}},
        {"Projekty (*.mpr)|*.mpr", {{"Projekty (*.mpr)", "*.mpr"}}},
        {"Tvary|*.shp;*.SHP|Vše|*.*", {{"Tvary", "*.shp;*.SHP"}, {"Vše", "*.*"}}},
        {"Jen popis", {{"Jen popis", "*"}}},
        {"A|*.a|", {{"A", "*.a"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParseFileFilter(c.text), c.expected) << c.text;
}

TEST(WithDefaultExtension, AddsTheExtensionOnlyToNamesWithoutOne)
{
    struct Case
    {
        const char* name;
        const char* extension;
        const char* expected;
    };
    // Only a dot in the last path component counts as an extension, so "/data.d/mapa" still gains
    // ".mpr". An empty name stays empty instead of becoming ".mpr".
    const Case cases[] = {
        {"/data/mapa", "mpr", "/data/mapa.mpr"},
        {"/data/mapa", ".mpr", "/data/mapa.mpr"},
        {"/data/mapa.txt", "mpr", "/data/mapa.txt"},
        {"/data.d/mapa", "mpr", "/data.d/mapa.mpr"},
        {"/data/mapa", "", "/data/mapa"},
        {"", "mpr", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WithDefaultExtension(c.name, c.extension), c.expected) << c.name;
}

TEST(Dialogs, HeadlessDialogsCancelEverything)
{
    platform::StandardDialogs& dialogs = platform::Dialogs();
    EXPECT_FALSE(dialogs.OpenFile({}));
    EXPECT_FALSE(dialogs.SaveFile({}));
    EXPECT_FALSE(dialogs.PickFolder("", ""));
    EXPECT_FALSE(dialogs.PickFont({}));
    EXPECT_FALSE(dialogs.PickColor(0));
}

TEST(RecordingDialogs, AnswerFromTheScriptAndCancelTheRest)
{
    testsupport::ScopedRecordingDialogs dialogs;
    dialogs->ScriptPath("/tmp/mapa");
    platform::FileDialogRequest request;
    request.defaultExtension = "mpr";
    EXPECT_EQ(platform::Dialogs().SaveFile(request), "/tmp/mapa.mpr");
    // SaveFile used up the one scripted path, so this call is cancelled.
    EXPECT_FALSE(platform::Dialogs().OpenFile(request));
    EXPECT_EQ(dialogs->UnscriptedDialogs(), 1);
    // Both calls are recorded, answered or not. ASSERT stops the test here if the second is
    // absent, because the next line indexes it.
    ASSERT_EQ(dialogs->GetRequests().size(), 2u);
    EXPECT_EQ(dialogs->GetRequests()[1].kind, testsupport::RecordingDialogs::Kind::OpenFile);
}
