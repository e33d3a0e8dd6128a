// The options file is written whole once per save, a key that is missing takes its default at the start while a
// text the user emptied stays empty, and a damaged file is said, set aside and written anew.
#include "shell/OptionsFile.h"
#include "shell/TMainTool.h"
#include "shell/TOptions.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Two files of the same name matter here: the shipped one in scene.root, which gives the defaults,
// and the user's one in the config folder, which LoadOptions reads and SaveOptions writes. A test
// puts its bytes there before it calls LoadOptions, since that is when they are read.
class OptionsFileWhole : public ::testing::Test
{
protected:
    // A test that makes a second main tool frees World first, so that each one stands for a
    // program start of its own.
    TMainTool* NewMainTool() { return ::TOldMainTool::CreateMainTool<TMainTool>(); }

    std::string UsersFile() const { return scene.ConfigFolder() + "quorda.INI"; }

    starttest::StartScene scene;
};

using OptionsEmptiedStayEmpty = OptionsFileWhole;

/// How many files were renamed into `folder` while `work` ran (a whole write is one rename).
template <typename Work> int RenamesInto(const std::string& folder, Work work)
{
    // Nonblocking, so that the read below fails once the queued events are used up. That failure
    // is what ends the loop; a blocking read would wait for an event that does not come.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // -1 cannot be mistaken for a count, so the caller's comparison with 1 fails instead of
    // passing where inotify cannot be had.
    if (watch < 0)
        return -1;
    ::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    // The watch is set before the work runs, since inotify queues only what happens after it. The
    // events wait in the kernel's queue until they are read, so no second thread is needed.
    work();
    int renames = 0;
    // Aligned for inotify_event because the bytes are read through a cast pointer. One read can
    // bring many events.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t length = ::read(watch, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (char* at = buffer; at < buffer + length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // The closing of a written file is watched too but not counted, so a save through a
            // temporary file counts once, at its rename.
            if ((event->mask & IN_MOVED_TO) != 0)
                ++renames;
            // Events vary in length: the fixed part is followed by len bytes of name, padding
            // included. Stepping by the fixed size alone would land inside a name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    return renames;
}

TEST_F(OptionsFileWhole, ASaveWritesEveryKeyInOneReplacementOfTheFile)
{
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    // A watch can be put only on a folder that exists, so this save comes before the counted one.
    tool->SaveOptions(); // the folder is made by the first save
    // Three keys changed: written key by key, the file would be replaced three times.
    TOptions* options = tool->GetProgramOptions();
    options->Set(TOptions::Profil, "jiny");
    options->Set(TOptions::HelpScript, "napoveda.zarvo");
    options->Set(TOptions::StartScript, "start.zarvo");
    const int renames = RenamesInto(scene.ConfigFolder(), [&] { tool->SaveOptions(); });
    EXPECT_EQ(renames, 1) << "the options are written once, not once per key";
    const std::string text = testsupport::ReadBytes(UsersFile());
    for (const char* key : {"StartScript=start.zarvo", "Profil=jiny", "HelpScript=napoveda.zarvo"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST_F(OptionsFileWhole, MissingOrEmptyKeysTakeTheShippedDefaultsAndTheNextSaveHeals)
{
    testsupport::WriteBytes(scene.root + "quorda.INI",
                            "[Options]\r\nScriptDirectory=Scripts\\\r\nProfil=dodany\r\nHelpScript=napoveda.zarvo\r\n");
    // A file cut short by a kill of an older version: one key kept, one emptied, the others gone.
    fs::create_directories(scene.ConfigFolder());
    // Three situations in one file: Profil has a value and beats the shipped dodany,
    // ScriptDirectory is there without a value, HelpScript is not there.
    testsupport::WriteBytes(UsersFile(), "[Options]\r\nProfil=muj\r\nScriptDirectory=\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    TOptions* options = tool->GetProgramOptions();
    EXPECT_EQ(options->Get(TOptions::Profil), "muj") << "the user's own value stays";
    EXPECT_EQ(options->Get(TOptions::ScriptDirectory), "Scripts\\") << "an empty key takes the default";
    EXPECT_EQ(options->Get(TOptions::HelpScript), "napoveda.zarvo") << "a missing key takes the default";
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
    // The file was given ScriptDirectory with no value; after this save it must hold the default
    // beside the user's muj.
    tool->SaveOptions();
    const std::string text = testsupport::ReadBytes(UsersFile());
    EXPECT_NE(text.find("ScriptDirectory=Scripts\\"), std::string::npos) << text;
    EXPECT_NE(text.find("Profil=muj"), std::string::npos) << text;
}

TEST_F(OptionsEmptiedStayEmpty, TextsTheUserEmptiedStayEmptyAndOnlyTheScriptsFolderTakesItsDefault)
{
    testsupport::WriteBytes(scene.root + "quorda.INI",
                            "[Options]\r\nImportScript=Ryx\\Import_Dat.zarvo\r\nExportScript=Ryx\\Export_Dat.zarvo\r\n"
                            "ScriptDirectory=Scripts\\\r\nProjectFile=Projekty\\Demo\\Demo.mpr\r\n"
                            "EditorScript=Ryx\\Editor.zarvo\r\nEditorDataScript=Ryx\\EditorData.zarvo\r\n"
                            "AutoSaveInterval=15\r\nHelpScript=napoveda.zarvo\r\n");
    fs::create_directories(scene.ConfigFolder());
    // ExportScript holds a single blank, which must count as emptied like the others. HelpScript
    // is left out, which sets a missing key against the empty ones.
    testsupport::WriteBytes(UsersFile(), "[Options]\r\nImportScript=\r\nExportScript= \r\nScriptDirectory=\r\n"
                                         "ProjectFile=\r\nEditorScript=\r\nEditorDataScript=\r\n"
                                         "AutoSaveInterval=\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    TOptions* options = tool->GetProgramOptions();
    for (const char* emptied : {"ImportScript", "ExportScript", "ProjectFile", "EditorScript", "EditorDataScript"})
        EXPECT_EQ(GetPropStringByName(options, emptied), "") << emptied;
    EXPECT_EQ(options->Get(TOptions::ScriptDirectory), "Scripts\\") << "no folder of scripts fails every task";
    EXPECT_EQ(GetPropStringByName(options, "AutoSaveInterval"), "15") << "an empty number is no value of its own";
    EXPECT_EQ(options->Get(TOptions::HelpScript), "napoveda.zarvo") << "a missing key takes the default";
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
}

TEST_F(OptionsEmptiedStayEmpty, AScriptClearedInTheOptionsIsStillClearedAtTheNextStart)
{
    testsupport::WriteBytes(scene.root + "quorda.INI", "[Options]\r\nScriptDirectory=Scripts\\\r\n"
                                                       "ImportScript=Ryx\\Import_Dat.zarvo\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    ASSERT_EQ(tool->GetProgramOptions()->Get(TOptions::ImportScript), "Ryx\\Import_Dat.zarvo") << "the first start";
    // The shipped file still names Ryx\Import_Dat.zarvo. If the next start took an emptied text
    // for a missing one, the cleared script would come back from there.
    tool->GetProgramOptions()->Set(TOptions::ImportScript, "");
    tool->SaveOptions();
    kernel::Free(World);

    TMainTool* next = NewMainTool();
    next->LoadOptions();
    EXPECT_EQ(next->GetProgramOptions()->Get(TOptions::ImportScript), "");
    EXPECT_EQ(next->GetProgramOptions()->Get(TOptions::ScriptDirectory), "Scripts\\");
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
}

TEST_F(OptionsFileWhole, ValuesTheOptionsRefuseAreSaidOnceAndTakeTheShippedDefault)
{
    testsupport::WriteBytes(scene.root + "quorda.INI",
                            "[Options]\r\nScriptDirectory=Scripts\\\r\nAutoSaveInterval=15\r\nProfil=dodany\r\n");
    fs::create_directories(scene.ConfigFolder());
    // Two values are refused: deset is a word and 1,5 is written with a comma. The message below
    // names the first, AutoSaveInterval, and gives the total of 2.
    testsupport::WriteBytes(UsersFile(), "[Options]\r\nAutoSaveInterval=deset\r\nServerStatementTimeout=1,5\r\n"
                                         "Profil=muj\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    TOptions* options = tool->GetProgramOptions();
    // Comparing the whole list proves that there was one message for both values, not one for
    // each.
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Soubor nastavení \"" + UsersFile() +
                                       "\" obsahuje hodnotu, kterou nelze použít: Vlastnost AutoSaveInterval prvku " +
                                       options->ClassName() +
                                       " nelze nastavit na hodnotu \"deset\"; odmítnutých hodnot celkem: 2. Platí "
                                       "výchozí hodnota a soubor se s ní zapíše při příštím uložení nastavení."});
    EXPECT_EQ(GetPropStringByName(options, "AutoSaveInterval"), "15") << "the shipped default";
    EXPECT_EQ(options->Get(TOptions::Profil), "muj") << "the sane values of the file stay";
}

TEST_F(OptionsFileWhole, ADamagedFileIsSaidSetAsideAndWrittenAnewFromTheDefaults)
{
    testsupport::WriteBytes(scene.root + "quorda.INI", "[Options]\r\nScriptDirectory=Scripts\\\r\n");
    // The first string is given its length because it holds a zero byte, at which a string made
    // from the bare literal would end.
    const std::vector<std::string> damaged = {
        std::string("[Options]\r\nProfil=m\0j\r\n", 22), // bytes a disk fault left
        "[Options]\r\nScriptDirectory=Scripts\\\r\n\x8f\x01 zbytek jineho souboru\r\n",
    };
    for (const std::string& bytes : damaged)
    {
        fs::create_directories(scene.ConfigFolder());
        testsupport::WriteBytes(UsersFile(), bytes);
        scene.notifier->Clear();
        TMainTool* tool = NewMainTool();
        tool->LoadOptions();
        ASSERT_EQ(scene.notifier->Texts().size(), 1u) << bytes;
        const std::string said = scene.notifier->Texts().front();
        EXPECT_NE(said.find("\"" + UsersFile() + "\" je poškozený"), std::string::npos) << said;
        // The name of the set-aside file is the same in both rounds, so the second damaged file
        // takes the place of the first one.
        EXPECT_EQ(testsupport::ReadBytes(UsersFile() + ".poskozeny"), bytes) << "kept aside as it was";
        // No SaveOptions ran here: the new file comes from LoadOptions itself.
        EXPECT_EQ(shell::IniFileDamage(UsersFile()), std::nullopt) << "written anew";
        EXPECT_NE(testsupport::ReadBytes(UsersFile()).find("ScriptDirectory=Scripts\\"), std::string::npos);
        EXPECT_EQ(tool->GetProgramOptions()->Get(TOptions::ScriptDirectory), "Scripts\\");
        kernel::Free(World);
    }
    // Sound files, with comments, blank lines and values holding anything, are no damage.
    testsupport::WriteBytes(UsersFile(), "; poznamka\r\n\r\n[Options]\r\nProfil = a=b [c]\r\n# jina\r\n[Prazdna]\r\n");
    EXPECT_EQ(shell::IniFileDamage(UsersFile()), std::nullopt);
}

} // namespace
