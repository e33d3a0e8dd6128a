/*
 * Sends the main tool its commands as queued messages and checks what they leave behind:
 * properties, notifier texts, projects and their data, the editor and the tool list. Scripts run
 * by the tool report through small files in the temporary folder, which a test reads back once the
 * queue has been pumped. Because of that, a marker file has to be deleted before a test can prove
 * that a script did or did not run a second time. Answers to questions and replacement forms are
 * likewise put in place before the command that needs them is sent.
 */
#include "shell/tests/ProjectsFixture.h"

#include "graphics/TRectEntity.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElementModel.h"
#include "kernel/TSystemRegister.h"
#include "layers/LayerImportGrid.h"
#include "layers/TLayerImportDialog.h"
#include "mapdoc/interprets/TDesktop.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Application.h"
#include "shell/TControlGroup.h"
#include "shell/TFormToolManager.h"

#include <QAction>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace main_tool_tests {

/** A tool that keeps the program from quitting. */
class TQuitRefusingTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TQuitRefusingTool)

    bool IsPossibleToQuit() override { return false; }
};

QUORDA_DEFINE_ELEMENT_CLASS(TQuitRefusingTool, TTool);

namespace {

namespace fs = std::filesystem;

/// A script that leaves a file holding the text of a Lua expression, read while the script runs.
std::string ReportScript(const std::string& path, const std::string& expression)
{
    // The expression is pasted into the Lua source unquoted, so it is evaluated when the script
    // runs, and tostring turns booleans and nil into text as well. The path stands inside a quoted
    // Lua literal, so it must hold no character that Lua treats specially there, such as a quote
    // or a backslash. For the expression MainTool.NoAutoSave the file ends up holding "=true" and
    // a line end.
    return "local marker = create(\"TStringListElement\")\n"
           "marker.NextValue = tostring(" +
           expression + ")\nmarker.SaveToFile = \"" + path + "\"\nfree(marker)\n";
}

/// A script that puts the editor's tool model into the system register: a control group without members.
constexpr const char* kEditorScript = R"(local model = create("TToolModel")
model.Name = "EDITOR"
model.ElementClassName = "TControlGroup"
World.SystemRegister:AddElement(model)
)";

/// A layer import form that confirms with its rows set to one layer line.
class ScriptedLayerForm : public lumaro::LayerImportForm
{
public:
    // The default line describes one rectangle element that needs no file. A test that wants an
    // import without a result passes another line.
    explicit ScriptedLayerForm(std::string line = "ELEMENT=TRectEntity") : m_line(std::move(line)) {}
    bool ShowModal(lumaro::LayerImportGrid& grid, const std::string&) override
    {
        // Filling the grid and returning true stands for a user who typed the layers and pressed
        // OK. No window opens, so the import runs through unattended.
        grid.SetLayers({m_line});
        return true;
    }

private:
    std::string m_line;
};

/** A user at the started program, sending the main tool its commands. */
class TMainToolCommands : public TMainToolProjects
{
protected:
    // The tool is both sender and receiver. Posting merely queues the message; pumping right after
    // it means the command has been carried out when this returns, so callers can check results at
    // once. Elements passed as data stay owned by the caller and must live until then.
    void Send(int code, TElement* data = nullptr)
    {
        tool->PostMsg(code, tool, data);
        kernel::PumpMessages();
    }

    // Gives the raw bytes, so expected values have to include the carriage return and line feed.
    std::string Read(const std::string& name) { return testsupport::ReadBytes(scene.temp / (name + ".txt")); }

    // Looked up afresh on each call, because opening or reloading a project can put another "DATA"
    // into the model and a kept pointer would then be stale.
    TEntity* Data() { return dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    TToolModel* RegisteredEditorModel()
    {
        return dynamic_cast<TToolModel*>(World->GetSystemRegister()->FindElementName("EDITOR"));
    }

    // Has to run before the first toggle. It prepares two scripts with a marker each:
    // "editorscript" shows that the model was built by the script named in the options,
    // "editorstart" that the start script under the root folder ran.
    void UseEditorScript()
    {
        // The marker is appended to the script that builds the model, so its presence tells a
        // freshly built editor from one read out of a saved file.
        testsupport::WriteBytes(scene.temp / "editor.zarvo",
                                std::string(kEditorScript) +
                                    MarkerScript(scene.temp / "editorscript.txt", "editorscript"));
        tool->GetProgramOptions()->Set(TOptions::EditorScript, scene.temp / "editor.zarvo");
        fs::create_directories(scene.root + "Ryx");
        testsupport::WriteBytes(scene.root + "Ryx/EditorStart.zarvo",
                                MarkerScript(scene.temp / "editorstart.txt", "editorstart"));
    }
};

} // namespace

TEST_F(TMainToolCommands, ActualActionIsCappedAtFourAndTheOldDisplayPropertiesHoldNothing)
{
    // The cap works at the upper end alone: 7 is cut to 4, 4 is the highest value kept, 2 passes
    // through, and -1 is not raised to 0.
    for (const auto& [written, read] :
         std::vector<std::pair<std::string, std::string>>{{"7", "4"}, {"4", "4"}, {"2", "2"}, {"-1", "-1"}})
    {
        ASSERT_TRUE(SetPropStringByName(tool, "ActualAction", written));
        EXPECT_EQ(GetPropStringByName(tool, "ActualAction"), read) << written;
    }
    // A write to these properties has no effect: 12 goes in and 0 is still read. The result of the
    // setter is not checked, just the value read afterwards.
    for (const char* name : {"MinProgress", "MaxProgress", "Progress", "ActualActionImageIndex", "ImageHeight"})
    {
        SetPropStringByName(tool, name, "12");
        EXPECT_EQ(GetPropStringByName(tool, name), "0") << name;
    }
    SetPropStringByName(tool, "ActualActionCaption", "Kreslení");
    EXPECT_EQ(GetPropStringByName(tool, "ActualActionCaption"), "");
    SetPropStringByName(tool, "ProgressVisible", "True");
    EXPECT_EQ(GetPropStringByName(tool, "ProgressVisible"), "False");
    EXPECT_TRUE(SetPropStringByName(tool, "ShowActionCaptions", "True"));
}

TEST_F(TMainToolCommands, AHookScriptSeesItsSenderOnlyWhileItRuns)
{
    testsupport::WriteBytes(scene.temp / "hook.zarvo",
                            ReportScript(scene.temp / "sender.txt", "MainTool.ScriptSender.Name"));
    // A separate element with a name of its own posts the message, so the name in the report can
    // come from nowhere but the sender of that message.
    auto sender = kernel::MakeElement<TOwnerEntity>();
    sender->SetName("Tlacitko");
    sender->PostTextMsg(tm_RunScript, scene.temp / "hook.zarvo", tool);
    kernel::PumpMessages();
    EXPECT_EQ(Read("sender"), "=Tlacitko\r\n");
    // The tool has to forget the sender when the script ends. The sender belongs to this test and
    // is freed with it, so a remembered pointer would dangle.
    EXPECT_EQ(tool->GetScriptSender(), nullptr);

    // Without this removal the file from the first run would still be there, and the check below
    // could not tell whether the script ran again.
    fs::remove(scene.temp / "sender.txt");
    Send(tm_RunScript); // not a text message
    EXPECT_FALSE(fs::exists(scene.temp / "sender.txt"));
}

TEST_F(TMainToolCommands, QuitAsksEveryToolThenTheUserAndEndsOnlyOnYes)
{
    auto* refusing = kernel::NewElement<TQuitRefusingTool>();
    tool->AddTool(refusing);
    Send(tm_QuitTask);
    EXPECT_TRUE(scene.notifier->Texts().empty()) << "a tool that refuses stops the quit before any question";
    // The refusing tool must go before the next attempts, or it would stop them as well. The
    // pointer is invalid from here on.
    tool->FreeTool(refusing);

    // Cancel has to count the same as No: the question is asked, and the program goes on.
    for (platform::Answer answer : {platform::Answer::No, platform::Answer::Cancel})
    {
        scene.notifier->ScriptAnswer(answer);
        Send(tm_QuitTask);
        EXPECT_FALSE(scene.application->Terminated());
    }
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    Send(tm_QuitTask);
    EXPECT_TRUE(scene.application->Terminated());
    // Three questions for four attempts: No, Cancel and Yes each asked once, and the attempt
    // stopped by the refusing tool asked nothing.
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>(3, "Opravdu ukončit aplikaci ?"));
}

TEST_F(TMainToolCommands, SetModifiedMarksTheOpenProjectOrTheProjectInsideTheData)
{
    tool->OpenProject(WriteProject("Les", "Porosty"));
    kernel::PumpMessages();
    TMevraLHCProject* project = tool->GetProject();
    ASSERT_NE(project, nullptr);
    // Opening and its posted script are finished by now, so after this reset a set flag can come
    // from nothing but the messages sent below.
    project->SetModified(false);

    auto geometry = kernel::MakeElement<TRectEntity>();
    Send(tm_ModelChanged, geometry.get());
    EXPECT_FALSE(project->GetModified()) << "an element holding no project changes nothing";
    // Without data the message means the open project.
    Send(tm_ModelChanged);
    EXPECT_TRUE(project->GetModified());

    // The message names the holder, not the project. The tool has to look inside the element it
    // was given and mark the project found there.
    auto holder = kernel::MakeElement<TOwnerEntity>();
    auto* other = kernel::NewElement<TMevraLHCProject>();
    holder->AddElement(other);
    Send(tm_ModelChanged, holder.get());
    EXPECT_TRUE(other->GetModified());

    // An editor of an auxiliary project names the project itself; the open project stays as it was.
    project->SetModified(false);
    auto auxiliary = kernel::MakeElement<TMevraLHCProject>();
    Send(tm_ModelChanged, auxiliary.get());
    EXPECT_TRUE(auxiliary->GetModified());
    EXPECT_FALSE(project->GetModified());
}

TEST_F(TMainToolCommands, ImportAndExportRunTheirScriptsWithAutoSaveHeldOff)
{
    // Both scripts write down NoAutoSave as they see it while running. Reading the flag after the
    // command shows whether it was released again.
    testsupport::WriteBytes(scene.temp / "import.zarvo",
                            ReportScript(scene.temp / "importstate.txt", "MainTool.NoAutoSave"));
    testsupport::WriteBytes(scene.temp / "export.zarvo",
                            ReportScript(scene.temp / "exportstate.txt", "MainTool.NoAutoSave"));
    tool->GetProgramOptions()->Set(TOptions::ImportScript, scene.temp / "import.zarvo");
    tool->GetProgramOptions()->Set(TOptions::ExportScript, scene.temp / "export.zarvo");

    // With no project open the import stops at a notice, and the missing report file proves that
    // its script was not started.
    Send(shell::kImportData);
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Člověče, nemáte tady žádný projekt, něco si vytvořte nebo otevřete!"});
    EXPECT_FALSE(fs::exists(scene.temp / "importstate.txt"));

    tool->OpenProject(WriteProject("Les", "Porosty"));
    kernel::PumpMessages();
    tool->GetProject()->SetModified(false);
    Send(shell::kImportData);
    EXPECT_EQ(Read("importstate"), "=true\r\n");
    // The import itself sets the modified flag and LastChangesExported; the flag was cleared just
    // before the command, and the script does nothing but report.
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_TRUE(tool->GetProject()->GetLastChangesExported());
    EXPECT_FALSE(tool->GetNoAutoSave());

    Send(shell::kExportData);
    EXPECT_EQ(Read("exportstate"), "=true\r\n");
    EXPECT_FALSE(tool->GetNoAutoSave());
}

TEST_F(TMainToolCommands, LayersImportedTwiceJoinTheOneDataAndAreSaved)
{
    // Installing a form hands back the one it replaces. It is kept and put back, as the installed
    // form would otherwise stay in use for the tests that follow.
    std::unique_ptr<lumaro::LayerImportForm> previous =
        lumaro::InstallLayerImportForm(std::make_unique<ScriptedLayerForm>());
    const std::string file = WriteProject("Les", "Porosty");
    tool->OpenProject(file);
    kernel::PumpMessages();
    tool->GetProject()->SetModified(false);
    // Counts are compared with this starting value, because the "DATA" of the opened project
    // already has children of its own.
    const int before = Data()->ElementsCount();

    Send(shell::kImportLayers);
    Send(shell::kImportLayers);
    // Put back before the assertions below, since a failing ASSERT leaves the test at once and
    // would skip it.
    lumaro::InstallLayerImportForm(std::move(previous));

    TObjectModel* model = World->GetObjectModel();
    // The top level is counted by hand, because a search by name gives one element and would hide
    // a second "DATA" beside it.
    int dataCount = 0;
    for (int i = 0; i < model->ElementsCount(); ++i)
        dataCount += model->Get(i) && model->Get(i)->GetName() == "DATA";
    EXPECT_EQ(dataCount, 1);
    ASSERT_EQ(Data()->ElementsCount(), before + 2);
    EXPECT_TRUE(tool->GetProject()->GetModified());

    // Another project is opened in between because opening the project that is already open does
    // nothing. Only so does the last OpenProject really read the data from disk.
    tool->SaveProjectData();
    tool->OpenProject(WriteProject("Jiny", ""));
    tool->OpenProject(file);
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->ElementsCount(), before + 2) << "the imported layers were saved with the data";
}

TEST_F(TMainToolCommands, ALayerWhoseFilesGiveNothingLeavesNoLayerAsInTheMenusImport)
{
    // This layer line names a file that the test does not create, so the import finds nothing to
    // build a layer from.
    std::unique_ptr<lumaro::LayerImportForm> previous =
        lumaro::InstallLayerImportForm(std::make_unique<ScriptedLayerForm>("PNT=nic.blk"));
    tool->OpenProject(WriteProject("Les", "Porosty"));
    kernel::PumpMessages();
    tool->GetProject()->SetModified(false);
    const int before = Data()->ElementsCount();
    Send(shell::kImportLayers);
    lumaro::InstallLayerImportForm(std::move(previous));
    // An import without a result must leave no trace: no empty layer in the data and no modified
    // flag that would lead to a question about saving.
    EXPECT_EQ(Data()->ElementsCount(), before);
    EXPECT_FALSE(tool->GetProject()->GetModified());
}

TEST_F(TMainToolCommands, TheEditorComesOnGoesOffAndComesBackFromItsSavedModel)
{
    UseEditorScript();
    Send(shell::kToggleEditor);
    ASSERT_NE(tool->GetEditor(), nullptr);
    EXPECT_EQ(tool->GetEditor()->GetName(), "EDITOR");
    EXPECT_EQ(GetObjectPropByName(tool, "Editor"), tool->GetEditor());
    EXPECT_TRUE(Ran("editorscript"));
    EXPECT_TRUE(Ran("editorstart"));
    EXPECT_TRUE(Ran("ProjectionInfoModel")) << "without a project the projection info is made anew";
    EXPECT_TRUE(tool->GetProgramOptions()->Get(TOptions::EditorOn));
    EXPECT_TRUE(tool->GetMainForm()->GraphicEditorAction()->isChecked());

    Send(shell::kToggleEditor);
    EXPECT_EQ(tool->GetEditor(), nullptr);
    EXPECT_EQ(tool->GetMainForm()->centralWidget(), nullptr);
    EXPECT_FALSE(tool->GetProgramOptions()->Get(TOptions::EditorOn));
    EXPECT_FALSE(tool->GetMainForm()->GraphicEditorAction()->isChecked());

    // The check for save keeps the model in the user's configuration folder, never beside the program.
    tool->CheckProjectForSave();
    const std::string saved = scene.ConfigFolder() + "RyxEDITOR.mev";
    EXPECT_FALSE(fs::exists(scene.root + "RyxEDITOR.mev"));
    ASSERT_TRUE(fs::exists(saved));

    // The next run: no model in the register, the saved one is read and the script is not needed.
    World->GetSystemRegister()->FreeElement(RegisteredEditorModel());
    // The marker of the first build has to go, or Ran would still report it. The saved model was
    // written after the script, so it is recent enough to be used.
    fs::remove(scene.temp / "editorscript.txt");
    Send(shell::kToggleEditor);
    ASSERT_NE(tool->GetEditor(), nullptr);
    EXPECT_FALSE(Ran("editorscript"));
    EXPECT_NE(RegisteredEditorModel(), nullptr);
    Send(shell::kToggleEditor);

    // NewEditor ignores the saved model and builds one with the script.
    World->GetSystemRegister()->FreeElement(RegisteredEditorModel());
    // The flag works once. The saved model file still exists here, yet the script has to run, and
    // the flag is cleared afterwards so that a later start can use the saved model again.
    tool->GetProgramOptions()->SetFlag<TOptions::NewEditor>(true);
    Send(shell::kToggleEditor);
    EXPECT_TRUE(Ran("editorscript"));
    EXPECT_FALSE(tool->GetProgramOptions()->Get(TOptions::NewEditor));
    EXPECT_NE(tool->GetEditor(), nullptr);
    Send(shell::kToggleEditor);

    // An editor script changed after the model was kept (a root with new tasks) builds the editor again.
    tool->CheckProjectForSave();
    World->GetSystemRegister()->FreeElement(RegisteredEditorModel());
    fs::remove(scene.temp / "editorscript.txt");
    // The time is set explicitly, five seconds past that of the saved model. Rewriting the script
    // could give both files the same time where the file system counts coarsely.
    fs::last_write_time(scene.temp / "editor.zarvo", fs::last_write_time(saved) + std::chrono::seconds(5));
    Send(shell::kToggleEditor);
    EXPECT_TRUE(Ran("editorscript")) << "the kept model is older than the script";
    EXPECT_NE(tool->GetEditor(), nullptr);
}

TEST_F(TMainToolCommands, AnEditorScriptThatMakesNoModelIsReported)
{
    // An empty script runs without an error but registers no "EDITOR" model. The tool has to
    // notice the missing result itself, and the option must not stay on for an editor that does
    // not exist.
    testsupport::WriteBytes(scene.temp / "empty.zarvo", "");
    tool->GetProgramOptions()->Set(TOptions::EditorScript, scene.temp / "empty.zarvo");
    Send(shell::kToggleEditor);
    EXPECT_EQ(tool->GetEditor(), nullptr);
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Chyba skriptu pro vytvoření Editoru!"});
    EXPECT_FALSE(tool->GetProgramOptions()->Get(TOptions::EditorOn));
}

TEST_F(TMainToolCommands, AnElementIsShownInANewImageWindowOnSilverAndNothingOnWhite)
{
    // The window's envelope frees what no one else owns: the shown element has an owner of its own.
    auto holder = kernel::MakeElement<TOwnerEntity>();
    auto* element = kernel::NewElement<TRectEntity>();
    holder->AddElement(element);
    // The casts give both list items one type; a TRectEntity pointer and a bare nullptr would not
    // form a common list. The second round covers a window without input.
    for (TElement* data : {static_cast<TElement*>(element), static_cast<TElement*>(nullptr)})
    {
        // New tools are appended, so the count before the message is also the index of the window
        // it creates.
        const int before = tool->ToolsCount();
        tool->PostMsg(tm_ShowInGraphicWindow, tool, data);
        kernel::PumpMessages();
        ASSERT_EQ(tool->ToolsCount(), before + 1);
        auto* window = dynamic_cast<TFormToolManager*>(tool->GetTool(before));
        ASSERT_NE(window, nullptr);
        // The window shows its input inside an envelope of its own.
        if (data)
        {
            auto* envelope = dynamic_cast<TEntity*>(window->GetInput());
            ASSERT_NE(envelope, nullptr);
            EXPECT_EQ(envelope->ElementsCount() > 0 ? envelope->Get(0) : nullptr, data);
        }
        EXPECT_EQ(window->GetPageColor(), data ? 0xC0C0C0 : 0xFFFFFF);
        EXPECT_NE(window->GetInterpretScript(), nullptr);
        // Frees the window together with its envelope. The element survives this because the
        // holder owns it.
        tool->FreeTool(window);
    }
}

TEST_F(TMainToolCommands, MapSheetsAreExploredAndWithoutThemTheExplorerGetsNoData)
{
    // Takes the waiting messages off the queue without delivering them, so no explorer opens, and
    // collects the data pointers of the explore requests. The lParam may be read as a message
    // object just for element messages, and it is read before the message is discarded.
    const auto posted39 = [this] {
        std::vector<TElement*> data;
        for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
        {
            if (kernel::IsElementMessage(posted))
                if (auto* msg = reinterpret_cast<TMevraMessage*>(posted.lParam);
                    msg->GetMessage() == tm_ExploreElement)
                    data.push_back(msg->GetData());
            kernel::DiscardElementMessage(posted);
        }
        return data;
    };
    // Called for its effect: it empties the queue, so the list below holds just what
    // ExploreMapSheets posts.
    PendingCodes();
    tool->ExploreMapSheets();
    // One message with null data is expected, which is different from no message at all.
    EXPECT_EQ(posted39(), std::vector<TElement*>{nullptr});

    auto* sheets = kernel::NewElement<TMapSheets>();
    World->GetObjectModel()->AddElement(sheets);
    tool->ExploreMapSheets();
    EXPECT_EQ(posted39(), std::vector<TElement*>{sheets});
}

TEST_F(TMainToolCommands, DroppingTheCommandLineFreesIt)
{
    // Kept for the comparison of addresses below; after the command it must not be dereferenced,
    // as the command line is freed.
    TCommandLine* main = tool->GetCommandLine();
    const int before = tool->ToolsCount();
    Send(shell::kDropCommandLine);
    EXPECT_EQ(tool->ToolsCount(), before - 1);
    EXPECT_NE(tool->GetCommandLine(), main);
    // These two codes are accepted silently: no notice appears for either of them.
    Send(shell::kIgnoredCommand);
    Send(shell::kIgnoredWindowCommand);
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

} // namespace main_tool_tests
