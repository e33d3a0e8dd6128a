/*
 * Carries the application from its start to its quit on one message-driven element. DoIt prepares
 * the paths, lets the base class start, then posts kAfterStart and opens the way to the editor;
 * the start scripts have their own fixed order. From then on work arrives as messages:
 * HandleMessage offers each to the base first and routes what is left to one method per command.
 * Quitting is a chain of questions that can stop at several points until the project is unlocked.
 * The options and the main command line are created on first use, and status texts go through
 * SetText, with or without a main form.
 */
#include "shell/TMainTool.h"

#include "kernel/EndQuery.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/TRealIniFile.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptHost.h"
#include "outside/zarvo/TCommandLine.h"
#include "platform/Application.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "shell/DisplayedPaths.h"
#include "shell/ExitStatus.h"
#include "shell/TControlGroup.h"
#include "shell/TMainForm.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr const char* kMainInterpreterName = "Hlavní interpret jazyka Zarvo";

// The strings are the names under which other code reaches the tool; the main form's timer writes
// "TimeToAutoSave" this way, so renaming it would stop the auto-save clock. Several names share
// one accessor pair: "MinProgress", "MaxProgress" and "Progress" all go through GetInertNumber and
// SetInertNumber.
constexpr kernel::PropInfo kMainToolProperties[] = {
    kernel::Property<&TMainTool::GetProgramOptions, &TMainTool::SetProgramOptions>("Options"),
    kernel::Property<&TMainTool::GetCommandLine, &TMainTool::SetCommandLine>("CommandLine"),
    kernel::WriteOnly<&TMainTool::ExecuteScript>("ExecuteScript"),
    kernel::Property<&TMainTool::GetScriptSender, &TMainTool::SetScriptSender>("ScriptSender").NotStored(),
    kernel::Property<&TMainTool::GetText, &TMainTool::SetText>("Text"),
    kernel::Property<&TMainTool::GetProject, &TMainTool::SetProject>("Project"),
    kernel::Property<&TMainTool::GetProjectChanged, &TMainTool::SetProjectChanged>("ProjectChanged").NotStored(),
    kernel::ReadOnly<&TMainTool::GetProjectLocked>("ProjectLocked"),
    kernel::ReadOnly<&TMainTool::GetProjectLockID>("ProjectLockID"),
    kernel::WriteOnly<&TMainTool::SetProjectFromFile>("ProjectFromFile"),
    kernel::WriteOnly<&TMainTool::SetReloadProjectDATA>("ReloadProjectDATA"),
    kernel::Property<&TMainTool::GetEditor, &TMainTool::SetEditor>("Editor").NotStored(),
    kernel::WriteOnly<&TMainTool::SetTimeToAutoSave>("TimeToAutoSave"),
    kernel::Property<&TMainTool::GetNoAutoSave, &TMainTool::SetNoAutoSave>("NoAutoSave").NotStored(),
    kernel::Property<&TMainTool::GetActualAction, &TMainTool::SetActualAction>("ActualAction").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("MinProgress").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("MaxProgress").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("Progress").NotStored(),
    kernel::Property<&TMainTool::GetInertFlag, &TMainTool::SetInertFlag>("ProgressVisible").NotStored(),
    kernel::Property<&TMainTool::GetInertFlag, &TMainTool::SetInertFlag>("ActualActionVisible").NotStored(),
    kernel::Property<&TMainTool::GetInertText, &TMainTool::SetInertText>("ActualActionScript").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("ActualActionImageIndex").NotStored(),
    kernel::Property<&TMainTool::GetInertText, &TMainTool::SetInertText>("ActualActionCaption").NotStored(),
    kernel::Property<&TMainTool::GetInertText, &TMainTool::SetInertText>("ActualActionHint").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("ImageHeight").NotStored(),
    kernel::Property<&TMainTool::GetInertNumber, &TMainTool::SetInertNumber>("ImageWidth").NotStored(),
    kernel::WriteOnly<&TMainTool::SetInertText>("NewImage"),
    kernel::WriteOnly<&TMainTool::SetInertFlag>("ShowActionCaptions"),
};

/// The existing file of that path in any letter case, as scripts are found.
std::optional<std::string> ExistingFile(const std::string& path)
{
    std::optional<std::string> found = platform::FindCaseInsensitive(path);
    std::error_code error;
    // A directory of that name does not count. The error_code form makes an unreadable path a
    // plain "not found" instead of an exception, and the path returned is the one found on disk,
    // not the spelling asked for.
    if (found && std::filesystem::is_regular_file(*found, error))
        return found;
    return std::nullopt;
}

void ShowMissingFile(const std::string& path)
{
    platform::Notify().ShowInformation("Nelze nalézt soubor " + path);
}

/// Runs the start script given as an argument; false (said, and the program ends) when it failed.
bool RunStartScriptArgument(const std::string& fileName)
{
    int status = zarvo::ss_OK;
    std::string failure;
    int line = 0;
    {
        // The results are copied out because the command line goes with this block, before the
        // messages are pumped.
        kernel::ElementPtr<TCommandLine> commandLine(kernel::NewElement<TCommandLine>());
        commandLine->SetFileName(fileName);
        commandLine->DoIt();
        status = commandLine->GetError();
        failure = commandLine->GetErrorText();
        line = commandLine->GetErrorLine();
    }
    kernel::PumpMessages();
    if (status == zarvo::ss_OK)
        return true;
    // The script's own error was reported where it happened; this says what follows from it. The script is no
    // project and is never opened as one, and a start that did not do what it was given ends.
    shell::SetExitStatus(shell::kStartScriptFailure);
    platform::Notify().ShowError("Spouštěcí skript \"" + fileName + "\" skončil chybou" +
                                 (line > 0 ? " na řádku " + std::to_string(line) : std::string()) + ": " + failure +
                                 "\nProgram se ukončí.");
    platform::App().Terminate();
    return false;
}

/// Asks every element of the world about user input it holds unsaved (typed values not yet written to their
/// tables, say); false when one of them keeps the program running.
bool WorldLetsEnd(TElement& mainTool)
{
    // World and the count are read again on each pass, because an element may change the world
    // while it answers.
    for (int i = 0; World && i < World->ElementsCount(); ++i)
    {
        TElement* element = World->Get(i);
        if (!element || element == &mainTool)
            continue;
        bool handled = false;
        // Delivered at once rather than posted, because the answer is needed here: an element that
        // sets `handled` objects to the end, and the first objection stops the round.
        kernel::DeliverElementMessage(
            kernel::NewElement<TMevraMessage>(tm_QueryEnd, &mainTool, element, nullptr, false), handled);
        if (handled)
            return false;
    }
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMainTool, TOldMainTool, kMainToolProperties);

// --- Options ---

void TMainTool::InitOptions()
{
    LoadOptions();
}

void TMainTool::LoadOptions()
{
    // Has to come before the base loads the options, so that the root directory is already set
    // then. Without Root.ini the directory keeps its value; a file without the key sets it to
    // empty.
    if (std::optional<std::string> rootIni = ExistingFile(kernel::ExecPath() + "Root.ini"))
        kernel::RootDirectory = TRealIniFile(*rootIni).ReadString("OPTIONS", "RootDirectory", "");
    TOldMainTool::LoadOptions();
}

TBaseOptions* TMainTool::GetOptions()
{
    return GetProgramOptions();
}

void TMainTool::SetOptions(TBaseOptions* options)
{
    // Null clears the options, a TOptions replaces them, and an object of another type is ignored.
    if (auto* programOptions = dynamic_cast<TOptions*>(options); programOptions || !options)
        SetProgramOptions(programOptions);
}

TOptions* TMainTool::GetProgramOptions()
{
    // Created on first use, so callers need no null check; after SetProgramOptions(nullptr) the
    // next call makes a fresh object.
    if (!m_options)
    {
        auto* options = kernel::NewElement<TOptions>();
        AddElement(options);
        m_options = options;
    }
    return m_options.Get();
}

void TMainTool::SetProgramOptions(TOptions* options)
{
    // Without this test, setting the current object again would free it and then store it.
    if (options == m_options.Get())
        return;
    if (TOptions* previous = m_options.Get())
        FreeElement(previous);
    m_options = options;
    if (options)
        AddElement(options);
}

// --- Scripts ---

TCommandLine* TMainTool::GetCommandLine()
{
    // This is the lasting, named interpreter; ExecuteScript and the start script each run on a
    // command line of their own.
    if (!m_commandLine)
    {
        auto* commandLine = kernel::NewElement<TCommandLine>();
        commandLine->SetName(kMainInterpreterName);
        AddTool(commandLine);
        m_commandLine = commandLine;
    }
    return m_commandLine.Get();
}

void TMainTool::SetCommandLine(TCommandLine* commandLine)
{
    // As with the options, setting the same object again must not free it.
    if (commandLine == m_commandLine.Get())
        return;
    if (TCommandLine* previous = m_commandLine.Get())
        FreeTool(previous);
    m_commandLine = commandLine;
    if (commandLine)
        AddTool(commandLine);
}

// Runs the script to its end and then delivers the messages waiting in the queue. Its error status
// is not read here, unlike in RunStartScriptArgument, so a caller does not learn of a failure.
void TMainTool::ExecuteScript(const std::string& fileName)
{
    if (fileName.empty())
        return;
    {
        // The command line expands "$SCRIPT" and "$USR" and makes the path absolute (zarvo::ExpandScriptPath).
        kernel::ElementPtr<TCommandLine> commandLine(kernel::NewElement<TCommandLine>());
        commandLine->SetFileName(fileName);
        commandLine->DoIt();
    }
    kernel::PumpMessages();
}

// The folder must already end in a separator, because the name is simply appended. A script that
// is not found is reported and the caller goes on.
void TMainTool::RunRequiredScript(const std::string& folder, const std::string& name)
{
    const std::string path = folder + name;
    if (std::optional<std::string> found = ExistingFile(path))
        ExecuteScript(*found);
    else
        ShowMissingFile(path);
}

// The order is one start script, then SysReg.zarvo, then Model.zarvo. A script given as an
// argument takes the place of the one in the options; an argument naming no existing file leaves
// the turn to the options. If the argument's script fails, neither of the other two runs.
void TMainTool::RunStartScripts()
{
    SetText("Kontrola Parametrů");
    shell::SetExitStatus(0); // each start answers for itself
    const std::string argument = FindParamByExt(".ZARVO");
    if (!argument.empty() && ExistingFile(argument))
    {
        if (!RunStartScriptArgument(argument))
            return;
    }
    else if (const std::string& startScript = GetProgramOptions()->Get(TOptions::StartScript); !startScript.empty())
    {
        // The path is expanded only for the test and the notice; ExecuteScript gets the text as
        // configured, since its command line does the expanding.
        if (ExistingFile(zarvo::ExpandScriptPath(startScript)))
            ExecuteScript(startScript);
        else
            ShowMissingFile(zarvo::ExpandScriptPath(startScript));
    }
    std::string folder = GetProgramOptions()->Get(TOptions::ScriptDirectory);
    kernel::AddBackSlash(folder);
    folder = kernel::GetAbsolutePath(folder);
    SetText("Inicializace registru Mevra");
    RunRequiredScript(folder, "SysReg.zarvo");
    RunRequiredScript(folder, "Model.zarvo");
}

// --- The start ---

void TMainTool::DoIt()
{
    // Script paths and the editors' level expressions replace "$USR" by one text.
    zarvo::SetUserFolderText(kernel::USR);
    std::error_code error;
    std::string current = std::filesystem::current_path(error).string();
    // Set before the base's start, so the data directory is already the working directory when
    // that runs.
    GetProgramOptions()->Set(TOptions::DataDirectory, kernel::AddBackSlash(current));
    TOldMainTool::DoIt();
    kernel::PumpMessages();
    // Read only after the base's start; without a main form the application's own title serves.
    const std::string caption = GetMainForm() ? GetMainForm()->windowTitle().toStdString() : platform::App().GetTitle();
    // "Quorda verze 1.0 – novak@stroj – Les": the program, who works where, and the project each set apart.
    m_titlePrefix = caption + " – " + GetUserName() + "@" + GetComputerName() + " – ";
    // Posted, not called, so AfterStart runs when the queue delivers the message to HandleMessage.
    PostMsg(shell::kAfterStart, this);
    // The editor can be reached from the menu once the start is over.
    if (TMainForm* form = GetMainForm())
        form->GraphicEditorAction()->setEnabled(true);
    SetupAutoSaveTimer();
    SetText("Inicializace O.K.");
    LogSessionStart();
}

void TMainTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The base may handle the message or set the pointer to null, as both arguments are
    // references; hence the test before anything is read from it.
    TOldMainTool::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    auto* text = dynamic_cast<TMevraTextMessage*>(msg);
    switch (msg->GetMessage())
    {
    case tm_StatusText:
        if (text)
            SetText(text->GetMessageText());
        handled = true;
        break;
    case tm_RunScript:
        RunScriptMessage(msg);
        break;
    case shell::kDropCommandLine:
        DropCommandLine();
        break;
    case shell::kIgnoredCommand:
    case shell::kIgnoredWindowCommand:
        break;
    case tm_ModelChanged:
        SetModifiedByMessage(msg);
        break;
    case tm_ShowInGraphicWindow:
        ShowInGraphicWindow(msg->GetData());
        break;
    case shell::kEditProperties:
        EditProperties(msg->GetData());
        break;
    case tm_ExploreElement:
        ExploreElement(msg->GetData());
        break;
    case tm_ExploreOwners:
        ExploreOwners(msg->GetData());
        break;
    case shell::kScriptEditorWindow:
        ScriptEditorWindow(msg->GetData());
        break;
    case tm_DropFile:
        // The editor gets the same message and flag, so its answer becomes this tool's answer;
        // without an editor the message stays unhandled.
        if (TControlGroup* editor = GetEditor())
            editor->HandleMessage(msg, handled);
        break;
    case shell::kImportLayers:
        ImportLayers();
        break;
    case shell::kImportData:
        ImportData();
        break;
    case shell::kExportData:
        // Set first, so it holds even if ExportData ends in an exception.
        handled = true;
        ExportData();
        break;
    case shell::kToggleEditor:
        ToggleEditor();
        break;
    case shell::kProjectManager:
        ProjectManager();
        break;
    case shell::kPaletteDialog:
        PaletteDialog();
        break;
    case shell::kExploreMapSheets:
        ExploreMapSheets();
        break;
    case shell::kNewProject:
        NewProject();
        break;
    case shell::kOpenProject:
        OpenProjectDialog();
        break;
    case shell::kSaveProject:
        SaveProject();
        break;
    case shell::kSaveProjectAs:
        SaveProjectAs();
        break;
    case shell::kArchiveProject:
        ArchiveProject();
        break;
    case shell::kOptionsDialog:
        OptionsDialog();
        break;
    case shell::kProjectProperties:
        ProjectPropertiesDialog();
        break;
    case shell::kAfterStart:
        AfterStart();
        break;
    case tm_ZeroActivity:
        // The same setter that a tick of the main form's timer reaches by property name.
        SetTimeToAutoSave(true);
        handled = true;
        break;
    default:
        break;
    }
}

// Each return leaves the program running with the project still locked. The cheap refusals come
// first, then the options are saved, then the project. Its outcome picks the last question:
// cancelled stops without one, a failure asks whether to quit unsaved, and otherwise a plain
// confirmation follows. Only Yes goes on.
void TMainTool::on_tm_QuitTask(TMevraMessage*&, bool&)
{
    if (!IsPossibleToQuit() || !WorldLetsEnd(*this))
        return;
    try
    {
        // Happens before the last question, so the options are written even when the user then
        // decides to stay.
        SaveOptions();
    }
    catch (const std::exception& failure)
    {
        // Options that cannot be saved must not keep the user from quitting.
        platform::Notify().ShowError(kernel::SayError(failure));
    }
    const SaveCheck check = CheckProjectForSave();
    if (check.cancelled)
    {
        // Storno at the save's question ends the quit: the changes stay and the program goes on.
        SetText("Konec aplikace zrušen: změny projektu zůstávají neuložené");
        return;
    }
    if (!check.failure.empty())
    {
        // A save that failed (a full disk) keeps the changes only in memory: the user decides whether they go.
        if (platform::Notify().AskYesNo(check.failure + " Ukončit aplikaci bez uložení?") != platform::Answer::Yes)
            return;
    }
    else if (platform::Notify().AskYesNoCancel("Opravdu ukončit aplikaci ?") != platform::Answer::Yes)
        return;
    // From here on there is no way back: the project is no longer held, so each path below must
    // reach Terminate.
    UnlockProject();
    try
    {
        LogSessionEnd();
    }
    catch (const std::exception& failure)
    {
        // The project is already released: a log that cannot be written must not keep the program running on it.
        if (World)
            World->HandleException(this, failure);
    }
    // Delivers what is still queued, such as messages posted while unlocking or logging, before
    // the application ends.
    kernel::PumpMessages();
    platform::App().Terminate();
}

std::string TMainTool::GetText() const
{
    // The form's text wins, so a text set on the form directly is seen here too; m_text answers
    // only without a form.
    return GetMainForm() ? GetMainForm()->GetStatusText() : m_text;
}

void TMainTool::SetText(const std::string& text)
{
    // Kept even without a form, so that GetText can return it; the form gets the same cleaned
    // text.
    m_text = shell::WithSingleSlashes(text);
    if (TMainForm* form = GetMainForm())
        form->SetStatusText(m_text);
}
