/*
 * Starts the main tool on a prepared scene and checks what a start leaves behind: the scripts that
 * ran, the status text, the messages shown, the timer, the session log and the posted
 * continuation. Marker scripts together with Ran show what was executed, while the scene's
 * notifier collects the message texts and gives the answers scripted for it. A start only posts
 * its follow-up work, so a test that needs this work, or the handling of a close request, has to
 * pump the message queue. Two tests create the tool without a start, to look at script execution
 * and the main interpreter alone.
 */
#include "shell/TMainTool.h"

#include "shell/ProgramStart.h"
#include "shell/TMainForm.h"
#include "shell/TOptions.h"
#include "shell/TVersionInfoElement.h"
#include "shell/tests/MainToolFixture.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "outside/zarvo/ScriptHost.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/qt/QtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace fs = std::filesystem;

TEST_F(TMainTool, AStartRunsTheFirstScriptArgumentInPlaceOfTheStartScript)
{
    // Three scripts with separate marker files, so that the one that ran can be told from the two
    // that must not.
    testsupport::WriteBytes(scripts + "Start.zarvo", MarkerScript(scene.temp / "start.txt", "start"));
    testsupport::WriteBytes(scene.temp / "a.zarvo", MarkerScript(scene.temp / "a.txt", "a"));
    // The upper-case extension makes this a script argument too; it must stay unrun because it
    // comes second, not because of its spelling.
    testsupport::WriteBytes(scene.temp / "b.ZARVO", MarkerScript(scene.temp / "b.txt", "b"));
    const std::vector<std::string> arguments = {scene.temp / "projekt.mpr", OptionsFile("$SCRIPT\\Start.zarvo"),
                                                scene.temp / "a.zarvo", scene.temp / "b.ZARVO"};
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool(arguments));
    ASSERT_NE(tool, nullptr);

    EXPECT_TRUE(Ran("a"));
    EXPECT_FALSE(Ran("b"));
    EXPECT_FALSE(Ran("start"));
    EXPECT_TRUE(Ran("sysreg"));
    EXPECT_TRUE(Ran("model"));
    // The streamed front() is evaluated only when the check fails, which is when the list has an
    // entry, so an empty list is not read.
    EXPECT_TRUE(scene.notifier->Texts().empty()) << scene.notifier->Texts().front();
    ASSERT_NE(tool->GetMainForm(), nullptr);
    EXPECT_EQ(scene.application->GetMainWindow(), tool->GetMainForm());
    EXPECT_EQ(tool->GetText(), "Inicializace O.K.");
    EXPECT_EQ(tool->GetProgramOptions()->Get(TOptions::DataDirectory), fs::current_path().string() + "/");
    // Nothing has pumped the queue since the start, so the continuation must still be waiting here
    // as a posted code.
    const std::vector<int> pending = PendingCodes();
    EXPECT_NE(std::find(pending.begin(), pending.end(), shell::kAfterStart), pending.end());
    EXPECT_EQ(tool->GetTitlePrefix(), tool->GetMainForm()->windowTitle().toStdString() + " – " +
                                          tool->GetUserName() + "@" + tool->GetComputerName() + " – ");
}

TEST_F(TMainTool, WithoutAScriptArgumentTheStartScriptRunsWithScriptReplaced)
{
    testsupport::WriteBytes(scripts + "Start.zarvo", MarkerScript(scene.temp / "start.txt", "start"));
    // chybi.zarvo is never written. A script argument without a file must neither displace the
    // start script nor cause a message.
    shell::StartMainTool({OptionsFile("$script\\Start.zarvo"), scene.temp / "chybi.zarvo"});
    EXPECT_TRUE(Ran("start"));
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

TEST_F(TMainTool, AStartSetsTheAutoSaveTimerUpAndLogsTheSessionStart)
{
    auto* tool = dynamic_cast<::TMainTool*>(
        shell::StartMainTool({OptionsFile("", "AutoSave=True\r\nAutoSaveInterval=5\r\nLOG=True\r\n")}));
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->GetMainForm()->Timer().GetEnabled());
    // The option holds 5 and the timer gets 5 * 60000 = 300000.
    EXPECT_EQ(tool->GetMainForm()->Timer().GetInterval(), 5u * 60000u);
    const std::vector<std::string> log = tool->LoadSessionLog();
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 can match only at the very beginning, so this tests the prefix and
    // leaves the rest of the entry free.
    EXPECT_EQ(log.front().rfind("*Ryx START ", 0), 0u) << log.front();
}

TEST_F(TMainTool, MissingStartScriptsAreReportedAndTheStartGoesOn)
{
    // Removed before the start, so that two scripts are missing: this one and the start script
    // named in the options. Comparing the whole list below also fixes the order of the messages,
    // start script first.
    fs::remove(scripts + "SysReg.zarvo");
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({OptionsFile("Neni.zarvo")}));
    const std::vector<std::string> expected = {"Nelze nalézt soubor " + scene.root + "Neni.zarvo",
                                               "Nelze nalézt soubor " + scripts + "SysReg.zarvo"};
    EXPECT_EQ(scene.notifier->Texts(), expected);
    EXPECT_TRUE(Ran("model"));
    EXPECT_EQ(tool->GetText(), "Inicializace O.K.");
}

TEST_F(TMainTool, ExecuteScriptReplacesEveryScriptMarkerInAnyCase)
{
    // Created without a start, so no other script has run and the script folder can be set freely.
    auto* tool = ::TOldMainTool::CreateMainTool<::TMainTool>();
    tool->GetProgramOptions()->Set(TOptions::ScriptDirectory, "s");
    fs::create_directories(scene.root + "s/s");
    testsupport::WriteBytes(scene.root + "s/s/Dvakrat.zarvo", MarkerScript(scene.temp / "twice.txt", "twice"));
    testsupport::WriteBytes(scene.root + "s/s/Stav.zarvo", "World.MainTool.Text = 'stav ze skriptu'\n");
    // With the folder set to "s", both markers are replaced and the path becomes s/s/Dvakrat.zarvo
    // below the root. Replacing just the first one, or minding the case, would miss the file.
    tool->ExecuteScript("$SCRIPT\\$script\\Dvakrat.zarvo");
    EXPECT_TRUE(Ran("twice"));
    // Writing the published property by name runs the script as well; the script's own assignment
    // to the tool's text proves it. Here the separators are forward slashes.
    SetPropStringByName(tool, "ExecuteScript", "$Script/$SCRIPT/Stav.zarvo");
    EXPECT_EQ(tool->GetText(), "stav ze skriptu");
    tool->ExecuteScript("");
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

TEST_F(TMainTool, TheMainInterpreterIsOneNamedSubTool)
{
    auto* tool = ::TOldMainTool::CreateMainTool<::TMainTool>();
    TCommandLine* main = tool->GetCommandLine();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), "Hlavní interpret jazyka Zarvo");
    EXPECT_EQ(GetObjectPropByName(tool, "CommandLine"), main);
    // Setting another interpreter must take the place of the first one. Were it merely added, the
    // count below would be 2.
    auto* replacement = kernel::NewElement<TCommandLine>();
    tool->SetCommandLine(replacement);
    EXPECT_EQ(tool->GetCommandLine(), replacement);
    EXPECT_EQ(tool->ToolsCount(), 1);
}

TEST_F(TMainTool, ClosingTheMainWindowAsksToQuit)
{
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({OptionsFile("")}));
    ASSERT_NE(tool->GetMainForm(), nullptr);
    // The result is dropped: the call is there to take away what the start left in the queue, so
    // that the pump below deals with the close request.
    PendingCodes();
    // The answer has to be ready before the pump, because the question is asked while the posted
    // request is handled.
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->GetMainForm()->close();
    EXPECT_TRUE(tool->GetMainForm()->isVisible()) << "the window does not close itself";
    kernel::PumpMessages();
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Opravdu ukončit aplikaci ?"});
    EXPECT_TRUE(fs::exists(scene.temp / "start.INI"));
    EXPECT_NE(testsupport::ReadBytes(scene.temp / "start.INI").find("AutoSaveInterval=0"), std::string::npos)
        << "the options are saved before the question";
}

TEST_F(TMainTool, TheUserFolderTextReachesTheScriptLanguage)
{
    // A global that outlives the test. The check below is an EXPECT, which does not leave the test
    // on failure, so both texts are put back in either case.
    kernel::USR = "Novak";
    shell::StartMainTool({OptionsFile("")});
    EXPECT_EQ(zarvo::GetUserFolderText(), "Novak");
    kernel::USR = "USR";
    zarvo::SetUserFolderText("USR");
}

TEST_F(TMainTool, TheDemoRootStartsWithoutAnyMessageAndOpensACopyOfTheDemoProject)
{
    // Set before the start, which finds its scripts, model and demo project through this global.
    kernel::RootDirectory = kDemoRoot;
    auto* tool = dynamic_cast<::TMainTool*>(shell::StartMainTool({}));
    EXPECT_TRUE(scene.notifier->Texts().empty()) << scene.notifier->Texts().front();
    EXPECT_EQ(tool->GetText(), "Inicializace O.K.");
    TObjectModel* model = World->GetObjectModel();
    auto* version = dynamic_cast<TVersionInfoElement*>(model->FindElementName("Version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetVersionString(), "1.0");
    EXPECT_NE(scene.application->FindCursor(1), nullptr);
    EXPECT_FALSE(fs::exists(kDemoRoot + "Plugin.mev"));

    kernel::PumpMessages(); // the start's continuation opens the last project
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_TRUE(scene.notifier->Texts().empty()) << scene.notifier->Texts().front();
    const std::string copy = scene.DataFolder() + "Projekty/Demo/";
    EXPECT_EQ(tool->GetProgramOptions()->Get(TOptions::ProjectFile), copy + "Demo.mpr");
    EXPECT_TRUE(fs::exists(copy + "Demo.lck"));
    EXPECT_FALSE(fs::exists(kDemoRoot + "Projekty/Demo/Demo.lck"));
    // Asked for again instead of reusing the pointer taken before the project was opened.
    model = World->GetObjectModel();
    for (const char* name : {"DATA", "MAPS", "STAT", "Version", "Znacky_DBF"})
        EXPECT_NE(model->FindElementName(name), nullptr) << name;

    // The save of the modified project has to put its Demo.ME_ beside the copy and leave the demo
    // root untouched.
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    EXPECT_TRUE(fs::exists(copy + "Demo.ME_"));
    EXPECT_FALSE(fs::exists(kDemoRoot + "Projekty/Demo/Demo.ME_"));
    tool->UnlockProject();
    kernel::RootDirectory = scene.root;
}

} // namespace main_tool_tests
