/*
 * Runs the program's main tool in a prepared scene with its own folders, recorded process starts
 * and recorded user messages. The tests follow a start and a session: choosing and saving the
 * options file, loading cursors and plug-ins, and handing progress, protocol and done messages to
 * callbacks or windows. Messages are mostly put straight into HandleMessage, while reports made
 * during loading need the message pump before they show. Failures are expected to be reported or
 * ignored, with the start going on. Global state such as World, the root directory and the working
 * folder is shared, so a test that changes it puts it back.
 */
#include "shell/TOldMainTool.h"

#include "shell/PlugInLibraries.h"
#include "shell/ProgramStart.h"
#include "shell/SystemNames.h"
#include "shell/TMainTool.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TOptions.h"
#include "shell/TProgressMonitor.h"
#include "shell/TSelectDirDialog.h"
#include "shell/TStdtxtForm.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/MessagePump.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "persistence/TStreamSaver.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/qt/QtApplication.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace old_main_tool_tests {

namespace {

namespace fs = std::filesystem;

// A real cursor file from the source tree; its hot spot at (15, 15) is checked after loading.
const std::string kCursorFile = std::string(QUORDA_SOURCE_DIR) + "/demo/Cursors/Kriz.cur";

class TOldMainTool : public ::testing::Test
{
protected:
    // The arguments are set after creation, so they must be in place before a call that looks for
    // file names among them.
    TMainTool* NewMainTool(std::vector<std::string> arguments = {})
    {
        auto* tool = ::TOldMainTool::CreateMainTool<TMainTool>();
        tool->SetArguments(std::move(arguments));
        return tool;
    }

    /// Delivers a message to the main tool at once; answers whether it was handled.
    static bool Deliver(::TOldMainTool* tool, TMevraMessage* msg)
    {
        // Starts false, so a true answer can only come from the handler.
        bool handled = false;
        tool->HandleMessage(msg, handled);
        // A message delivered directly is in no queue, so it is freed here as soon as the handler
        // returns. The handler must copy what it wants to keep.
        kernel::Free(msg);
        return handled;
    }

    static TMevraMessage* Progress(int code, TElement* sender, const std::string& process, int minimum, int maximum,
                                   int position)
    {
        auto* msg = kernel::NewElement<TProgressMessage>();
        msg->SetMessage(code);
        msg->SetSender(sender);
        msg->SetProcessName(process);
        msg->SetMinProgress(minimum);
        msg->SetMaxProgress(maximum);
        msg->SetProgress(position);
        return msg;
    }

    static TMevraMessage* Text(int code, TElement* sender, const std::string& text)
    {
        auto* msg = kernel::NewElement<TMevraTextMessage>();
        msg->SetMessage(code);
        msg->SetSender(sender);
        msg->SetMessageText(text);
        return msg;
    }

    // Built anew for each test, so files, messages and process records do not carry over.
    starttest::StartScene scene;
};

// Keeps to the convention of gethostname: -1 for failure, with the reason in errno.
int FailingHostName(char*, std::size_t)
{
    errno = ENAMETOOLONG;
    return -1;
}

// Null is how getpwuid tells that a user id has no entry.
passwd* NoUser(uid_t)
{
    return nullptr;
}

} // namespace

TEST_F(TOldMainTool, TheOptionsFileIsAnExistingIniArgumentElseTheUsersOrTheShippedOne)
{
    const std::string existing = scene.temp / "Vlastni.ini";
    testsupport::WriteBytes(existing, "[Options]\r\n");
    const std::string shipped = scene.root + "quorda.INI";
    struct Case
    {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // The first case passes over the project file and takes the existing ini argument. In the
    // second the argument has the extension but no file behind it, and in the third there is none;
    // both fall back to the shipped file, as no user's copy exists.
    for (const Case& c : {Case{{scene.temp / "projekt.mpr", existing}, existing},
                          Case{{scene.temp / "Chybi.INI"}, shipped}, Case{{}, shipped}})
    {
        TMainTool* tool = NewMainTool(c.arguments);
        EXPECT_EQ(tool->GetIniFileName(), c.expected);
        // The tool just made is freed through World before the next case creates its own.
        kernel::Free(World);
    }
}

TEST_F(TOldMainTool, ShippedOptionsAreReadFirstThenTheUsersCopy)
{
    // The file is written as Quorda.ini although the program asks for quorda.INI, which matters on
    // a file system that tells letter case apart.
    testsupport::WriteBytes(scene.root + "Quorda.ini", "[Options]\r\nProfil=dodany\r\n");
    TMainTool* tool = NewMainTool();
    tool->LoadOptions();
    EXPECT_EQ(tool->GetProgramOptions()->Get(TOptions::Profil), "dodany") << "found without regard to letter case";
    tool->GetProgramOptions()->Set(TOptions::Profil, "muj");
    tool->SaveOptions();

    // Saving must leave the shipped file alone: the root folder still holds one file with its old
    // bytes. The new value went to the configuration folder, and from now on that copy is the
    // options file.
    EXPECT_EQ(testsupport::FolderEntries(scene.root), std::vector<std::string>{"Quorda.ini"});
    EXPECT_EQ(testsupport::ReadBytes(scene.root + "Quorda.ini"), "[Options]\r\nProfil=dodany\r\n");
    EXPECT_EQ(tool->GetIniFileName(), scene.ConfigFolder() + "quorda.INI");
    // The value in memory is emptied first, so "muj" can only have come from the saved copy.
    tool->GetProgramOptions()->Set(TOptions::Profil, "");
    tool->LoadOptions();
    EXPECT_EQ(tool->GetProgramOptions()->Get(TOptions::Profil), "muj");
}

TEST_F(TOldMainTool, FindParamByExtAnswersTheFirstArgumentWithTheExtensionInAnyCase)
{
    TMainTool* tool = NewMainTool({"/p/projekt.mpr", "/p/a.Zarvo", "/p/b.ZARVO", "/p.ini/bez"});
    // Two arguments match. The earlier one is answered, spelled as it was given and not as it was
    // asked for.
    EXPECT_EQ(tool->FindParamByExt(".ZARVO"), "/p/a.Zarvo");
    EXPECT_EQ(tool->FindParamByExt(".INI"), "") << "a folder's extension does not count";
    EXPECT_EQ(tool->FindParamByExt(".MPR"), "/p/projekt.mpr");
}

TEST_F(TOldMainTool, TheRootDirectoryIsTheKernelsElseTheProgramsFolder)
{
    TMainTool* tool = NewMainTool();
    kernel::RootDirectory = "/data/ryx";
    // The answer ends in a slash even when the kernel's value does not, so callers can append a
    // file name directly.
    EXPECT_EQ(tool->GetRootDirectory(), "/data/ryx/");
    kernel::RootDirectory.clear();
    EXPECT_EQ(tool->GetRootDirectory(), kernel::ExecPath());
    // The root directory is global and is set back to the scene's folder before the scene is torn
    // down.
    kernel::RootDirectory = scene.root;
}

TEST_F(TOldMainTool, CursorListItemsBecomeNumberedCursorsAndMissingFilesAreReported)
{
    TMainTool* tool = NewMainTool();
    fs::copy_file(kCursorFile, scene.root + "kriz.cur");
    // This file exists but its content is no cursor, so it fails later than the missing one and
    // has a message of its own.
    testsupport::WriteBytes(scene.root + "rozbity.cur", "no cursor");
    TStringListElement* cursors = World->GetSystemRegister()->GetCursors();
    cursors->AddNameString("Kriz", "kriz.cur");
    cursors->AddNameString("Chybi", "chybi.cur");
    cursors->AddNameString("Rozbity", "rozbity.cur");
    cursors->AddNameString("Znovu", "kriz.cur");
    tool->LoadCursors();
    // The reports travel as messages, so events are processed until a pump finds none left; only
    // then is the protocol text complete.
    testsupport::ProcessEventsUntil([] { return kernel::PumpMessages() == 0; });

    platform_qt::QtApplication& application = *scene.application;
    // Numbers follow the position in the list, counted from 1: Kriz is 1, Chybi 2, Rozbity 3 and
    // Znovu 4. A failed item leaves its number empty instead of moving the later ones up.
    ASSERT_NE(application.FindCursor(1), nullptr);
    EXPECT_EQ(application.FindCursor(1)->hotSpot(), QPoint(15, 15));
    EXPECT_EQ(application.FindCursor(2), nullptr);
    EXPECT_EQ(application.FindCursor(3), nullptr);
    EXPECT_NE(application.FindCursor(4), nullptr) << "later items keep their numbers";
    ASSERT_NE(tool->GetProtocol(), nullptr);
    const std::string listing = tool->GetProtocol()->GetForm()->Text()->toPlainText().toStdString();
    EXPECT_NE(listing.find("Cursor file: " + scene.root + "chybi.cur not found"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Cursor file: " + scene.root + "rozbity.cur is no cursor"), std::string::npos) << listing;
}

TEST_F(TOldMainTool, AProgressCallbackTakesEveryProgressMessageAndNoWindowIsMade)
{
    TMainTool* tool = NewMainTool();
    struct Call
    {
        TElement* sender;
        int code;
        std::string process;
        std::string text;
        int minimum, maximum, position;
        // The generated comparison lets the two vectors of calls be compared as a whole.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    tool->SetOnProgressEvent([&](TElement* sender, int code, const std::string& process, const std::string& text,
                                 int minimum, int maximum, int position) {
        calls.push_back({sender, code, process, text, minimum, maximum, position});
    });
    TElement* worker = tool;
    EXPECT_TRUE(Deliver(tool, Progress(tm_ProgressStart, worker, "Import", 0, 100, 0)));
    EXPECT_TRUE(Deliver(tool, Progress(tm_Progress, worker, "Import", 0, 100, 40)));
    EXPECT_TRUE(Deliver(tool, Text(tm_ProgressText, worker, "Čtení vrstev")));
    EXPECT_TRUE(Deliver(tool, Progress(tm_ProgressEnd, worker, "Import", 0, 100, 100)));
    // The codes follow the messages in order: start, progress, text, end. The text message passes
    // only its text. The end message was sent with "Import" and 100, yet the callback gets empty
    // texts and zeros.
    const std::vector<Call> expected = {{worker, 10, "Import", "", 0, 100, 0},
                                        {worker, 11, "Import", "", 0, 100, 40},
                                        {worker, 14, "", "Čtení vrstev", 0, 0, 0},
                                        {worker, 13, "", "", 0, 0, 0}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(tool->GetProgressMonitor(), nullptr);
}

TEST_F(TOldMainTool, WithoutACallbackProgressGoesToOneMonitorUntilItIsDone)
{
    TMainTool* tool = NewMainTool();
    Deliver(tool, Progress(tm_ProgressStart, tool, "Import", 0, 10, 0));
    TProgressMonitor* monitor = tool->GetProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    // The monitor must also be among the main tool's own tools, not only remembered by it.
    bool isSubTool = false;
    for (int index = 0; index < tool->ToolsCount(); ++index)
        isSubTool = isSubTool || tool->GetTool(index) == monitor;
    EXPECT_TRUE(isSubTool);
    Deliver(tool, Progress(tm_Progress, tool, "Import", 0, 10, 5));
    EXPECT_EQ(tool->GetProgressMonitor(), monitor);
    auto* done = kernel::NewElement<TMevraMessage>();
    done->SetMessage(tm_Done);
    // The sender tells the main tool which of its windows is done; here it is the monitor, so that
    // pointer is cleared.
    done->SetSender(monitor);
    Deliver(tool, done);
    EXPECT_EQ(tool->GetProgressMonitor(), nullptr);
}

TEST_F(TOldMainTool, ProtocolLinesGoToOneWindowUnlessNoProtocol)
{
    TMainTool* tool = NewMainTool();
    SetPropStringByName(tool, "NoProtocol", "True");
    // The line is dropped without creating a window, and it does not turn up later when the
    // protocol is switched on.
    Deliver(tool, Text(tm_Protocol, nullptr, "zahozeno"));
    EXPECT_EQ(tool->GetProtocol(), nullptr);

    tool->SetNoProtocol(false);
    Deliver(tool, Text(tm_Protocol, nullptr, "první"));
    Deliver(tool, Text(tm_Protocol, nullptr, ""));
    Deliver(tool, Text(tm_Protocol, nullptr, "druhá"));
    TMemoFormDevice* protocol = tool->GetProtocol();
    ASSERT_NE(protocol, nullptr);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text and leaves open what follows.
    EXPECT_EQ(protocol->GetForm()->Text()->toPlainText().toStdString().rfind("první\ndruhá\n", 0), 0u)
        << "an empty line is not written";
    EXPECT_TRUE(protocol->GetForm()->isVisible()) << "the user sees the protocol";
    auto* done = kernel::NewElement<TMevraMessage>();
    done->SetMessage(tm_Done);
    done->SetSender(protocol);
    Deliver(tool, done);
    EXPECT_EQ(tool->GetProtocol(), nullptr) << "a closed protocol window is forgotten";
    // The main tool has only forgotten the window and not freed it, so the test does. This comes
    // after the delivery, because the message names the window as its sender.
    kernel::Free(protocol);
}

TEST_F(TOldMainTool, NamesTheSystemCannotTellAreQuestionMarks)
{
    // Both functions take the system call as a parameter, which lets the failures be produced at
    // will. The real calls below are only required to give some text.
    EXPECT_EQ(shell::ComputerName(FailingHostName), "?");
    EXPECT_EQ(shell::UserName(NoUser), "?");
    EXPECT_NE(::TOldMainTool::GetComputerName(), "");
    EXPECT_NE(::TOldMainTool::GetUserName(), "");
}

TEST_F(TOldMainTool, TheInfoPanelStartsAsSplashAndAsAboutWindowWithoutWaiting)
{
    // The working folder belongs to the whole process, so it is noted here and restored before the
    // checks.
    const fs::path startFolder = fs::current_path();
    TMainTool* tool = NewMainTool();
    shell::StartSplash();
    auto* about = kernel::NewElement<TMevraMessage>();
    // Code 32 asks for the about window.
    about->SetMessage(32);
    Deliver(tool, about);
    fs::current_path(startFolder);

    const std::string panel = kernel::ExecPath() + "mevrapanel";
    const std::string program = platform::App().GetExeName();
    // Both starts run the same program with this executable's name as argument. The extra "1"
    // marks the about window, and its absence the splash.
    const std::vector<std::vector<std::string>> expected = {{panel, program}, {panel, program, "1"}};
    EXPECT_EQ(scene.processes->Vectors(), expected);
    for (const auto& started : scene.processes->GetStarted())
        EXPECT_FALSE(started.awaited);
}

TEST_F(TOldMainTool, AFailedPanelStartIsIgnored)
{
    // The next process start will answer with this error. The splash is a courtesy, so the user
    // gets no message about it.
    scene.processes->SetAnswer(std::make_error_code(std::errc::no_such_file_or_directory));
    shell::StartSplash();
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

TEST_F(TOldMainTool, AFolderCallbackAnswersInPlaceOfTheFolderDialog)
{
    TMainTool* tool = NewMainTool();
    std::string askedCaption;
    // The chosen folder goes back through the last parameter and the return value says whether one
    // was chosen; they become the dialog's Directory and Result.
    tool->SetOnSelectDirectoryEvent([&](const std::string& caption, const std::string&, std::string& folder) {
        askedCaption = caption;
        folder = "/hostitel/vyber";
        return true;
    });
    // The dialog is not handed the main tool and finds the callback by itself, so the callback
    // must be set before DoIt.
    auto dialog = kernel::MakeElement<TSelectDirDialog>();
    dialog->SetCaption("Složka dat");
    dialog->DoIt();
    EXPECT_EQ(askedCaption, "Složka dat");
    EXPECT_TRUE(dialog->GetResult());
    EXPECT_EQ(dialog->GetDirectory(), "/hostitel/vyber");
}

// --- Plug-ins ---

namespace {

const std::string kProbe = std::string(QUORDA_TEST_PLUGIN_DIR) + "/probe_plugin.so";
const std::string kNoEntry = std::string(QUORDA_TEST_PLUGIN_DIR) + "/noentry_plugin.so";

/// Writes the plug-in list the program reads from the user's configuration folder.
void WritePlugInList(const std::string& folder, const std::vector<std::string>& files)
{
    // The list is written by the program's own saver, so it has the format the program reads.
    // Entries are named P0, P1 and so on. The folder must end in a slash, since the file name is
    // simply appended.
    fs::create_directories(folder);
    auto list = kernel::MakeElement<TStringListElement>();
    for (std::size_t index = 0; index < files.size(); ++index)
        list->AddNameString("P" + std::to_string(index), files[index]);
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(list.get());
    saver->SetFileName(folder + "Plugin.mev");
    saver->DoIt();
}

} // namespace

TEST_F(TOldMainTool, APlugInInTheUsersPlugInFolderRegistersItsClasses)
{
    const std::string plugins = scene.DataFolder() + "plugins/";
    fs::create_directories(plugins);
    // The list names only "probe.so", and the file is found in the plug-in folder below the user's
    // data folder.
    fs::copy_file(kProbe, plugins + "probe.so");
    WritePlugInList(scene.ConfigFolder(), {"probe.so"});
    TMainTool* tool = NewMainTool();
    tool->LoadPlugIns();
    EXPECT_NE(FindMevraClass("TPlugInProbe"), nullptr);
    EXPECT_TRUE(scene.notifier->Texts().empty());
    // The loaded list stays attached to World under this name; a list that cannot be read leaves
    // none.
    EXPECT_NE(World->FindElementName("PLUGIN"), nullptr);
}

TEST_F(TOldMainTool, PlugInsThatCannotBeLoadedAreReportedAndTheStartGoesOn)
{
    const std::string plugins = scene.DataFolder() + "plugins/";
    const std::string outside = scene.temp / "cizi/";
    fs::create_directories(plugins);
    fs::create_directories(outside);
    testsupport::WriteBytes(plugins + "rozbity.so", "no library");
    fs::copy_file(kNoEntry, plugins + "bezvstupu.so");
    // This is the library that loads without trouble from the plug-in folder, so its refusal here
    // comes from its place alone. The link below has its own path inside the folder but leads
    // outside, and where it leads decides.
    fs::copy_file(kProbe, outside + "cizi.so");
    fs::create_symlink(outside + "cizi.so", plugins + "odkaz.so");
    // Five entries give four messages to the user, in list order, because each failure is passed
    // over and the next entry tried. The missing first file goes to the protocol instead.
    WritePlugInList(scene.ConfigFolder(), {"chybi.so", "rozbity.so", "bezvstupu.so", outside + "cizi.so", "odkaz.so"});
    TMainTool* tool = NewMainTool();
    tool->LoadPlugIns();
    // The line about the missing file is a message, which must be delivered before the protocol
    // can show it.
    kernel::PumpMessages();

    const std::vector<std::string> shown = scene.notifier->Texts();
    ASSERT_EQ(shown.size(), 4u);
    const std::string prefix = "Chyba inicializace Plug Ins: ";
    // Only the beginning is compared, because the rest is the reason given by the system's library
    // loader.
    EXPECT_EQ(shown[0].rfind(prefix + plugins + "rozbity.so: ", 0), 0u) << shown[0];
    EXPECT_NE(shown[1].find(prefix + plugins + "bezvstupu.so: knihovna nemá vstupní bod MevraPluginInitialize"),
              std::string::npos)
        << shown[1];
    EXPECT_EQ(shown[2], prefix + outside + "cizi.so: knihovna neleží ve složce zásuvných modulů programu");
    EXPECT_EQ(shown[3], prefix + plugins + "odkaz.so: knihovna neleží ve složce zásuvných modulů programu");
    ASSERT_NE(tool->GetProtocol(), nullptr);
    const std::string listing = tool->GetProtocol()->GetForm()->Text()->toPlainText().toStdString();
    // A name found in no folder is reported with its path below the root directory.
    EXPECT_NE(listing.find("Plug-In file: " + scene.root + "chybi.so not found!"), std::string::npos) << listing;
}

TEST_F(TOldMainTool, ABrokenPlugInListIsReported)
{
    fs::create_directories(scene.ConfigFolder());
    testsupport::WriteBytes(scene.ConfigFolder() + "Plugin.mev", "MEV0 broken");
    TMainTool* tool = NewMainTool();
    tool->LoadPlugIns();
    // An unreadable list counts as one failure: one message names the list file itself, and no
    // plug-in is tried.
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Chyba inicializace Plug Ins: " + scene.ConfigFolder() + "Plugin.mev"});
    EXPECT_EQ(World->FindElementName("PLUGIN"), nullptr);
}

TEST_F(TOldMainTool, OnlyFilesInsideThePlugInFoldersCount)
{
    const std::string folder = scene.temp / "plugins";
    fs::create_directories(folder + "/sub");
    // Empty files are enough, since only the place is judged and not the content.
    testsupport::WriteBytes(folder + "/sub/a.so", "");
    testsupport::WriteBytes(scene.temp / "pluginsX.so", "");
    EXPECT_TRUE(shell::IsInsideFolders(folder + "/sub/a.so", {folder}));
    // Paths are resolved before they are compared, so "sub/../sub" is still inside, and a slash at
    // the end of the folder makes no difference.
    EXPECT_TRUE(shell::IsInsideFolders(folder + "/sub/../sub/a.so", {folder + "/"}));
    EXPECT_FALSE(shell::IsInsideFolders(scene.temp / "pluginsX.so", {folder})) << "a name sharing the prefix";
    // Starts with the folder's own path but leads out of it, which a plain comparison of the text
    // would miss.
    EXPECT_FALSE(shell::IsInsideFolders(folder + "/../pluginsX.so", {folder}));
    EXPECT_FALSE(shell::IsInsideFolders(folder, {folder})) << "the folder itself is no plug-in";
    // A path to a file that does not exist is refused even though it would lie inside.
    EXPECT_FALSE(shell::IsInsideFolders(folder + "/chybi.so", {folder}));
}

} // namespace old_main_tool_tests
