#include "shell/TOldMainTool.h"

#include "graphics/TWCSWorld.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "kernel/PropertyRefusals.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TRealIniFile.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptHost.h"
#include "persistence/TStreamLoader.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/qt/CursorFile.h"
#include "platform/qt/QtApplication.h"
#include "shell/DisplayedPaths.h"
#include "shell/OptionsFile.h"
#include "shell/PlugInLibraries.h"
#include "shell/ProgramFiles.h"
#include "shell/SystemNames.h"
#include "shell/TMainForm.h"
#include "shell/TMemoFormDevice.h"
#include "shell/TOptions.h"
#include "shell/TProgressMonitor.h"
#include "shell/WindowPlacement.h"

#include <QApplication>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

/// The forester's help of the first hour, a Czech page the shipped root holds; empty when the root has none.
std::string HelpPage(const std::string& root)
{
    std::error_code error;
    const std::filesystem::path page = std::filesystem::path(root) / "Napoveda" / "Prvni_hodina.html";
    return std::filesystem::is_regular_file(page, error) ? page.string() : std::string();
}

constexpr int kAbout = 32;
constexpr int kHelp = 31;
constexpr const char* kOptionsSection = "Options";
constexpr const char* kPlugInList = "Plugin.mev";
constexpr const char* kPlugInChild = "PLUGIN";

constexpr kernel::PropInfo kOldMainToolProperties[] = {
    kernel::Property<&TOldMainTool::GetNoProtocol, &TOldMainTool::SetNoProtocol>("NoProtocol"),
};

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

/// A listed plug-in as a path: an absolute one as written, a relative one from the first plug-in folder that
/// holds it, else from the root directory (where it is refused as lying outside the plug-in folders).
std::string PlugInPath(const std::string& value)
{
    if (!kernel::IsRelativePath(value))
        return kernel::GetAbsolutePath(value);
    for (const std::string& folder : shell::PlugInFolders())
    {
        const std::string candidate = kernel::GetAbsolutePath(folder, value);
        if (FileExists(candidate))
            return candidate;
    }
    return kernel::GetAbsolutePath(value);
}

bool IsBlank(const std::string& value)
{
    return value.find_first_not_of(" \t") == std::string::npos;
}

bool IsTextKind(kernel::TypeKind kind)
{
    return kind == kernel::tkString || kind == kernel::tkLString || kind == kernel::tkWString;
}

/// The options whose empty value breaks the program: with no folder of scripts every task and the start fail.
bool MustNotBeEmpty(const std::string& name)
{
    return platform::SameAsciiText(name, "ScriptDirectory");
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOldMainTool, TTechnology, kOldMainToolProperties);

void TOldMainTool::MakeWorldFor(TOldMainTool* tool)
{
    World = kernel::NewElement<TWCSWorld>();
    World->SetMainTool(tool);
    kernel::InstallWorldHandlers();
}

TOldMainTool* TOldMainTool::Current()
{
    return World ? dynamic_cast<TOldMainTool*>(kernel::GetMainTool()) : nullptr;
}

// --- Options ---

void TOldMainTool::LoadOptions()
{
    TBaseOptions* options = GetOptions();
    if (!options)
        return;
    const std::string file = GetIniFileName();
    const std::string shippedFile = shell::ShippedSettingsFile(shell::kOptionsFileName);
    bool repair = false;
    // The root's own file is never touched; the user's is set aside when damaged and written anew below.
    if (file != shippedFile)
    {
        if (const std::optional<std::string> damage = shell::IniFileDamage(file))
        {
            const std::string aside = shell::SetDamagedFileAside(file);
            platform::Notify().ShowInformation(
                "Soubor nastavení \"" + file + "\" je poškozený (" + *damage + "). Nastavení se vezme z výchozích " +
                "hodnot a soubor se zapíše znovu" +
                (aside.empty() ? std::string(".") : "; poškozený soubor je uschován jako \"" + aside + "\"."));
            repair = true;
        }
    }
    const TRealIniFile ini(file);
    std::optional<TRealIniFile> shipped;
    if (file != shippedFile && FileExists(shippedFile))
        shipped.emplace(shippedFile);
    const int count = GetPropCount(options);
    // A value an option refuses (a word where it takes a number) is said once for the file, not in a box per key
    // before the program's window is up.
    kernel::PropertyRefusals refusals;
    for (int index = GetPropIndex(options, "LastIndex") + 1; index < count; ++index)
    {
        const std::string name = GetPropName(options, index);
        std::string value = ini.ReadString(kOptionsSection, name, "");
        const bool ownValue = !IsBlank(value);
        // An empty text the user chose (no import script, no last project) stays empty. A key that is missing (a
        // file cut short by an older version, a damaged one set aside) takes the default: the shipped file's value,
        // else the program's own; so does an empty value that is no value of its option (a number, a switch) or
        // that would break the program.
        const bool userEmptied = !ownValue && ini.ValueExists(kOptionsSection, name) &&
                                 IsTextKind(GetPropType(options, index)) && !MustNotBeEmpty(name);
        if (userEmptied)
        {
            SetPropString(options, index, std::string());
            continue;
        }
        if (!ownValue && shipped)
            value = shipped->ReadString(kOptionsSection, name, "");
        if (IsBlank(value))
            continue;
        const int refusedBefore = refusals.Count();
        SetPropString(options, index, value);
        // A refused value of the user's takes the default as a missing key does.
        if (refusals.Count() > refusedBefore && ownValue && shipped)
            if (const std::string fallback = shipped->ReadString(kOptionsSection, name, ""); !IsBlank(fallback))
                SetPropString(options, index, fallback);
    }
    if (refusals.Count() > 0)
        platform::Notify().ShowError("Soubor nastavení \"" + file + "\" obsahuje hodnotu, kterou nelze použít: " +
                                     refusals.Summary() + " Platí výchozí hodnota a soubor se s ní zapíše při " +
                                     "příštím uložení nastavení.");
    if (!repair)
        return;
    try
    {
        SaveOptions();
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError(kernel::SayError(failure));
    }
}

void TOldMainTool::SaveOptions()
{
    TBaseOptions* options = GetOptions();
    if (!options)
        return;
    // Every key in one write: a file written key by key is left cut short by a kill in between.
    TRealIniFile ini(OptionsFileToWrite());
    ini.SetWriteThrough(false);
    const int count = GetPropCount(options);
    for (int index = GetPropIndex(options, "LastIndex") + 1; index < count; ++index)
        ini.WriteString(kOptionsSection, GetPropName(options, index), GetPropString(options, index));
    ini.UpdateFile();
}

void TOldMainTool::InitOptions()
{
}

std::string TOldMainTool::GetIniFileName()
{
    const std::string argument = FindParamByExt(".INI");
    if (!argument.empty() && FileExists(argument))
        return argument;
    return shell::SettingsFileToRead(shell::kOptionsFileName);
}

std::string TOldMainTool::OptionsFileToWrite()
{
    const std::string argument = FindParamByExt(".INI");
    if (!argument.empty() && FileExists(argument))
        return argument;
    return shell::SettingsFileToWrite(shell::kOptionsFileName);
}

std::string TOldMainTool::GetRootDirectory()
{
    std::string root = kernel::RootDirectory.empty() ? kernel::ExecPath() : kernel::RootDirectory;
    kernel::AddBackSlash(root);
    return root;
}

TBaseOptions* TOldMainTool::GetOptions()
{
    return nullptr;
}

void TOldMainTool::SetOptions(TBaseOptions*)
{
}

// --- Cursors and plug-ins ---

void TOldMainTool::LoadCursors()
{
    if (!World)
        return;
    TStringListElement* cursors = World->GetSystemRegister()->GetCursors();
    platform_qt::QtApplication* application = platform_qt::CurrentQtApplication();
    for (int index = 0; cursors && index < cursors->Count(); ++index)
    {
        const TStringElement* item = cursors->GetSElems(index);
        const std::string path = kernel::GetAbsolutePath(item ? item->GetValue() : std::string());
        if (!FileExists(path))
        {
            PostTextMsg(tm_Protocol, "Cursor file: " + path + " not found");
            continue;
        }
        std::optional<QCursor> cursor = platform_qt::LoadCursorFile(path);
        if (!cursor)
            PostTextMsg(tm_Protocol, "Cursor file: " + path + " is no cursor");
        else if (application)
            application->SetCursor(index + 1, *cursor);
    }
}

void TOldMainTool::LoadPlugIns()
{
    PostTextMsg(tm_StatusText, "Inicializace Plug - Ins");
    if (!World)
        return;
    const std::string list = shell::SettingsFileToRead(kPlugInList);
    if (FileExists(list))
    {
        kernel::ElementPtr<TLoad> loader(kernel::NewElement<TLoad>());
        try
        {
            loader->SetFileName(list);
            loader->DoIt();
            if (TElement* loaded = loader->GetOutput())
            {
                loaded->SetName(kPlugInChild);
                World->AddElement(loaded);
            }
        }
        catch (const std::exception&)
        {
            ShowStartProblem("Chyba inicializace Plug Ins: " + list);
        }
    }
    auto* plugIns = dynamic_cast<TStringListElement*>(World->FindElementName(kPlugInChild));
    for (int index = 0; plugIns && index < plugIns->Count(); ++index)
    {
        if (const TStringElement* item = plugIns->GetSElems(index))
            LoadPlugIn(item->GetValue());
    }
}

void TOldMainTool::LoadPlugIn(const std::string& value)
{
    const std::string file = PlugInPath(value);
    if (!FileExists(file))
    {
        PostTextMsg(tm_Protocol, "Plug-In file: " + file + " not found!");
        return;
    }
    // A plug-in that cannot be loaded must not stop every later start of the program: it is reported and skipped.
    const std::string failure = shell::LoadPlugInLibrary(file, shell::PlugInFolders());
    if (!failure.empty())
        ShowStartProblem("Chyba inicializace Plug Ins: " + file + ": " + failure);
}

void TOldMainTool::RunStartScripts()
{
}

// --- Messages ---

void TOldMainTool::ShowAbout(TMevraMessage*&, bool&)
{
    const std::string program = platform::App().GetExeName();
    const std::string folder = kernel::ExecPath();
    if (::chdir(folder.c_str()) != 0)
        return;
    // The info panel is a courtesy: whether it starts changes nothing for the program.
    (void)platform::Processes().Start({folder + "mevrapanel", program, "1"});
}

void TOldMainTool::WriteProtocol(TMevraMessage*& msg, bool&)
{
    if (m_noProtocol)
        return;
    auto* text = dynamic_cast<TMevraTextMessage*>(msg);
    if (!m_protocol)
    {
        m_protocol = kernel::NewElement<TMemoFormDevice>();
        // The protocol is read beside the map: it leaves the status lines below it in sight.
        shell::WindowPlacement* placement = shell::WindowPlacement::Current();
        if (placement && m_protocol->GetForm())
            placement->PlaceAboveStatusBars(*m_protocol->GetForm());
    }
    if (text && !text->GetMessageText().empty())
        m_protocol->WriteLnText(shell::WithSingleSlashes(text->GetMessageText()));
}

void TOldMainTool::ToolDone(TMevraMessage*& msg, bool&)
{
    TElement* sender = msg->GetSender();
    if (sender && sender == m_protocol.Get())
        m_protocol = nullptr;
    else if (sender && sender == m_progressMonitor.Get())
        m_progressMonitor = nullptr;
}

void TOldMainTool::RunHelp(TMevraMessage*&, bool& handled)
{
    handled = true;
    // The options' help script when one is set: the main tool runs it as any script file posted to it.
    TBaseOptions* options = GetOptions();
    if (options && options->HasPropertyByName("HelpScript"))
        if (const std::string script = options->GetPropertyStringByName("HelpScript"); !script.empty())
        {
            // A script that is not there is named in words, not in the script host's report.
            const std::string path = zarvo::ExpandScriptPath(script);
            if (!platform::FindCaseInsensitive(path))
            {
                platform::Notify().ShowInformation("Skript nápovědy " + shell::WithSingleSlashes(path) +
                                                       " nelze nalézt. Skript nápovědy se nastavuje ve Vlastnostech "
                                                       "aplikace.",
                                                   "Nápověda k programu");
                return;
            }
            PostTextMsg(tm_RunScript, script, this);
            return;
        }
    // Without one the key opens the root's help page of the first hour in the desktop's browser. The program's
    // README is a developer's text in English: a forester is not sent there.
    const std::string page = HelpPage(GetRootDirectory());
    if (page.empty())
    {
        PostTextMsg(tm_StatusText, "Nápověda k programu není nainstalována");
        return;
    }
    if (const std::error_code failure = platform::OpenInDesktop(page))
        platform::Notify().ShowInformation("Stránku nápovědy " + page + " nelze otevřít v prohlížeči (" +
                                               failure.message() + "); otevřete ji prosím ručně.",
                                           "Nápověda k programu");
}

void TOldMainTool::AfterMainWindow()
{
}

void TOldMainTool::RouteProgress(TMevraMessage*& msg, bool& handled)
{
    const int code = msg->GetMessage();
    if (m_onProgress)
    {
        std::string processName;
        std::string text;
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        std::int32_t position = 0;
        if (code == tm_ProgressText)
        {
            if (auto* textMessage = dynamic_cast<TMevraTextMessage*>(msg))
                text = textMessage->GetMessageText();
        }
        else if (auto* progress = dynamic_cast<TProgressMessage*>(msg); progress && code != tm_ProgressEnd)
        {
            processName = progress->GetProcessName();
            minimum = progress->GetMinProgress();
            maximum = progress->GetMaxProgress();
            position = progress->GetProgress();
        }
        m_onProgress(msg->GetSender(), code, processName, text, minimum, maximum, position);
        handled = true;
        return;
    }
    if (!m_progressMonitor)
    {
        auto* monitor = kernel::NewElement<TProgressMonitor>();
        AddTool(monitor);
        m_progressMonitor = monitor;
    }
    m_progressMonitor->HandleMessage(msg, handled);
}

void TOldMainTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    TTechnology::HandleMessage(msg, handled);
    if (handled || !msg)
        return;
    switch (msg->GetMessage())
    {
    case tm_Done:
        ToolDone(msg, handled);
        break;
    case tm_Protocol:
        WriteProtocol(msg, handled);
        break;
    case tm_ProgressStart:
    case tm_Progress:
    case tm_ProgressMax:
    case tm_ProgressEnd:
    case tm_ProgressText:
        RouteProgress(msg, handled);
        break;
    case kHelp:
        RunHelp(msg, handled);
        break;
    case kAbout:
        ShowAbout(msg, handled);
        break;
    default:
        break;
    }
}

void TOldMainTool::on_tm_QuitTask(TMevraMessage*&, bool&)
{
    if (platform::Notify().AskYesNoCancel("Opravdu ukončit aplikaci ?") == platform::Answer::Yes)
        platform::App().Terminate();
}

// --- The start ---

void TOldMainTool::Destroy()
{
    if (TMainForm* form = m_mainForm.data())
    {
        try
        {
            TRealIniFile ini(OptionsFileToWrite());
            ini.SetWriteThrough(false);
            form->WritePlacement(ini);
            ini.UpdateFile();
        }
        catch (const std::exception&)
        {
            // The window's place is not worth an error while the program ends.
        }
    }
    delete m_mainForm.data();
    // The protocol's device lives until the user closes its window; at the end of the program nobody will.
    if (TMemoFormDevice* protocol = m_protocol.Get())
        kernel::Free(protocol);
    TTechnology::Destroy();
}

void TOldMainTool::DoIt()
{
    InitOptions();
    CreateMainWindow();
    AfterMainWindow();
    RunStartScripts();
    LoadPlugIns();
    LoadCursors();
}

void TOldMainTool::CreateMainWindow()
{
    platform_qt::QtApplication* application = platform_qt::CurrentQtApplication();
    if (!application)
        return; // a headless start has no windows
    auto* form = new TMainForm;
    form->SetTool(this);
    form->SetAllowClose(false);
    try
    {
        form->SetCaptionFromVersion(platform::App().GetExeName());
        form->ReadPlacement(TRealIniFile(GetIniFileName()));
        form->StartAnimation(kernel::ExecPath());
    }
    catch (const std::exception&)
    {
        // An unreadable options file leaves the design bounds; the window opens in every case.
    }
    application->SetMainWindow(form);
    m_mainForm = form;
    // Every window the program opens from now on lies whole on the main window's screen, in front of it.
    new shell::WindowPlacement(*form);
    form->show();
}

// --- Services ---

std::string TOldMainTool::FindParamByExt(const std::string& extension) const
{
    for (const std::string& argument : m_arguments)
    {
        const std::string name = std::filesystem::path(argument).filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && platform::SameAsciiText(name.substr(dot), extension))
            return argument;
    }
    return {};
}

std::string TOldMainTool::GetComputerName()
{
    return shell::ComputerName();
}

std::string TOldMainTool::GetUserName()
{
    return shell::UserName();
}

void TOldMainTool::ThreadEnd()
{
    platform::Notify().ShowInformation(" Thread end!");
}

TMemoFormDevice* TOldMainTool::GetProtocol() const
{
    return m_protocol.Get();
}

TProgressMonitor* TOldMainTool::GetProgressMonitor() const
{
    return m_progressMonitor.Get();
}

void TOldMainTool::ShowStartProblem(const std::string& text)
{
    platform::Notify().ShowError(text);
}
