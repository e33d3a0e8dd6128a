/*
 * Runs the plug-in dialog against real shared objects copied into a sandbox, with the file
 * picker's answers scripted in advance. A picked path is checked and loaded, then appears as a row
 * and is written to Plugin.mev, which the tests read back with a loader. The dialog works on the
 * string list named PLUGIN in the world, so a test that wants existing entries must add that list
 * before it builds the dialog. Refusals and notices are read from the scene's notifier.
 */
#include "shell/TPlugInDialog.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TWorld.h"
#include "persistence/TStreamLoader.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/RecordingDialogs.h"

#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace plug_in_dialog_tests {

namespace {

namespace fs = std::filesystem;

// The folder comes from a macro that the build must define as text. The first module loads
// properly; the second is used for the failure at initialisation.
const std::string kProbe = std::string(QUORDA_TEST_PLUGIN_DIR) + "/probe_plugin.so";
const std::string kNoEntry = std::string(QUORDA_TEST_PLUGIN_DIR) + "/noentry_plugin.so";

/** A world in the sandbox, a user plug-in folder holding copies of the test plug-ins, and scripted dialogs. */
class TPlugInDialog : public ::testing::Test
{
protected:
    // The members are ready before this body runs, so the scene's folders can be used. copy_file
    // throws when its target already exists, so each test needs a fresh plug-in folder.
    TPlugInDialog()
    {
        World = kernel::NewElement<TWorld>();
        fs::create_directories(plugins);
        fs::copy_file(kProbe, plugins + "sonda.so");
        fs::copy_file(kNoEntry, plugins + "bezvstupu.so");
    }

    /// The names and files of the saved list, "name=file" each; none when nothing was saved.
    std::vector<std::string> SavedList()
    {
        std::vector<std::string> lines;
        const std::string file = scene.ConfigFolder() + "Plugin.mev";
        // Returning early makes "never saved" look the same as "saved with no items"; callers
        // cannot tell the two apart.
        if (!fs::exists(file))
            return lines;
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(file);
        loader->DoIt();
        kernel::ElementPtr<TElement> saved(loader->GetOutput());
        // The cast gives null if the file holds another type of element; the loop condition then
        // stops at once and the result is empty.
        auto* list = dynamic_cast<TStringListElement*>(saved.get());
        for (int index = 0; list && index < list->Count(); ++index)
            lines.push_back(list->GetNameAtIndex(index) + "=" + list->GetSElems(index)->GetValue());
        return lines;
    }

    // Texts come in display order and as UTF-8, so rows with Czech letters can be compared with
    // the literals in the tests.
    std::vector<std::string> Rows(const ::TPlugInDialog& dialog)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < dialog.List()->count(); ++row)
            rows.push_back(dialog.List()->item(row)->text().toStdString());
        return rows;
    }

    // plugins is built from scene.DataFolder(), so scene must stay declared before it.
    starttest::StartScene scene;
    testsupport::ScopedRecordingDialogs dialogs;
    const std::string plugins = scene.DataFolder() + "plugins/";
};

TEST_F(TPlugInDialog, AnAddedPlugInIsLoadedListedByItsDescriptionAndSaved)
{
    ::TPlugInDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Plug-Ins");
    EXPECT_EQ(World->FindElementName("PLUGIN"), dialog.PlugIns()) << "the world keeps the new list";
    // The answer has to be scripted before the click, because click() runs the button's handler
    // before it returns.
    dialogs->ScriptPath(plugins + "sonda.so");
    dialog.findChild<QPushButton*>("b_Add")->click();
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    EXPECT_EQ(dialogs->GetRequests()[0].file.filter, "Mevra Plug-In (*.so)|*.so");
    // The picker gets the folder without the final slash that plugins carries.
    EXPECT_EQ(dialogs->GetRequests()[0].file.initialDir, scene.DataFolder() + "plugins");
    EXPECT_NE(FindMevraClass("TPlugInProbe"), nullptr) << "loaded at once";
    EXPECT_EQ(Rows(dialog), std::vector<std::string>{"Zkušební modul"});
    EXPECT_EQ(SavedList(), std::vector<std::string>{"Zkušební modul=" + plugins + "sonda.so"});

    dialog.List()->setCurrentRow(0);
    EXPECT_EQ(dialog.Status()->currentMessage().toStdString(), plugins + "sonda.so");
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

TEST_F(TPlugInDialog, RefusedPlugInsAreNeitherAddedNorSaved)
{
    // This is the same module that loads from the plug-in folder, so its location alone can be the
    // reason for the refusal.
    const std::string outside = scene.temp / "cizi.so";
    fs::copy_file(kProbe, outside);
    struct Case
    {
        std::string file;
        std::string message;
    };
    // The cases are a missing file, a file outside the permitted folders and a module that fails
    // to initialise. Each message is only the beginning of the expected text, because the rest
    // names folders or error details; rfind from position 0 below tests for such a prefix.
    const std::vector<Case> cases = {
        {plugins + "chybi.so", plugins + "chybi.so .. ňák ho nemůžu najít nebo co"},
        {outside, "Modul " + outside + " nelze přidat: program zavádí moduly jen ze složek "},
        {plugins + "bezvstupu.so", "Chyba inicializace Plug Ins: " + plugins + "bezvstupu.so: "},
    };
    ::TPlugInDialog dialog;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // One dialog serves all cases, so old texts are cleared to let the count of one apply to
        // the current case.
        scene.notifier->Clear();
        dialogs->ScriptPath(c.file);
        dialog.AddPlugIn();
        ASSERT_EQ(scene.notifier->Texts().size(), 1u);
        EXPECT_EQ(scene.notifier->Texts()[0].rfind(c.message, 0), 0u) << scene.notifier->Texts()[0];
        EXPECT_EQ(dialog.List()->count(), 0);
        EXPECT_TRUE(SavedList().empty());
    }
    dialogs->ScriptPath(std::nullopt);
    dialog.AddPlugIn();
    EXPECT_EQ(dialog.List()->count(), 0) << "a cancelled pick adds nothing";
}

TEST_F(TPlugInDialog, RemovingTakesTheSelectedItemOffAndSavesTheList)
{
    // The list enters the world before the dialog exists, and the dialog picks it up by name.
    // Neither a.so nor b.so is on disk, so showing and removing entries must work without the
    // files.
    auto* list = kernel::NewElement<TStringListElement>();
    list->SetName("PLUGIN");
    list->AddNameString("První", plugins + "a.so");
    list->AddNameString("Druhý", plugins + "b.so");
    World->AddElement(list);
    ::TPlugInDialog dialog;
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"První", "Druhý"}));
    dialog.findChild<QPushButton*>("b_Remove")->click();
    EXPECT_EQ(dialog.List()->count(), 2) << "nothing selected, nothing removed";

    dialog.List()->setCurrentRow(0);
    dialog.findChild<QPushButton*>("b_Remove")->click();
    EXPECT_EQ(Rows(dialog), std::vector<std::string>{"Druhý"});
    // The whole list of texts is compared, which also proves that the earlier click without a
    // selection said nothing.
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Odebrání modulu se projeví až po restartu programu"});
    EXPECT_EQ(SavedList(), std::vector<std::string>{"Druhý=" + plugins + "b.so"});
}

} // namespace

} // namespace plug_in_dialog_tests
