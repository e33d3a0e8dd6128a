// The project life cycle of the main tool: new, open, save, save as, archive, the check before switching, the
// model structure of each project, the data version, the data file's backups and the lock file.

#include "kernel/ErrorSentence.h"
#include "shell/TMainTool.h"

#include "device/TProjectionInfoModel.h"
#include "dunel/DunelBlockReplacement.h"
#include "kernel/DateTimeText.h"
#include "kernel/LoadingScope.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/StreamErrors.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "layers/ShapefileSet.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "shell/ExitStatus.h"
#include "shell/ProjectFileReader.h"
#include "shell/ProjectFiles.h"
#include "shell/ProjectLock.h"
#include "shell/ShippedProject.h"
#include "shell/TControlGroup.h"
#include "shell/TMainForm.h"
#include "shell/TMevraConfirmDialog.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"
#include "shell/TProjectDialogs.h"
#include "shell/TVersionInfoElement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFilter = "Projekty Mevra (*.MPR)|*.mpr";
/// The copy of the project file every save writes beside it.
constexpr const char* kProjectBackupExtension = ".MP_";
constexpr const char* kBeforeSaveScript = "Ryx\\Project_Before_Save.zarvo";
constexpr const char* kCheckForSaveScript = "Ryx\\Project_CheckForSave.zarvo";
constexpr const char* kAfterLoadScript = "Ryx\\Project_After_Load.zarvo";
constexpr const char* kUpgradeScript = "Ryx\\UpgradeVersion.zarvo";
constexpr const char* kProjectionInfoScript = "Ryx\\ProjectionInfoModel.zarvo";
constexpr const char* kMapsScript = "Ryx\\Maps.zarvo";
constexpr const char* kSymbolKindsFile = "Ryx\\Zn.mev";
constexpr const char* kSymbolKindsName = "Znacky_DBF";

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

/// The folder of a file with its trailing separator.
std::string FolderOf(const std::string& file)
{
    std::string folder = fs::path(file).parent_path().string();
    kernel::AddBackSlash(folder);
    return folder;
}

/// When the file was last written.
platform::WallTime ModifiedAt(const std::string& file)
{
    struct stat info = {};
    if (::stat(file.c_str(), &info) != 0)
        return {};
    return std::chrono::system_clock::from_time_t(info.st_mtime);
}

std::string StemOf(const std::string& file)
{
    return fs::path(file).stem().string();
}

/// The local time as "yymmddhhnn", as archive copies are named.
std::string ArchiveStamp()
{
    const platform::LocalDateTime now = platform::CurrentClock().LocalNow();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", now.year % 100, now.month, now.day, now.hour, now.minute);
    return text;
}

/// Ends the progress display however the operation ends.
class ProgressScope
{
public:
    ProgressScope(TTool& tool, const std::string& processName) : m_tool(tool)
    {
        m_tool.StartProgress(processName, 0, 100);
    }
    ~ProgressScope() { m_tool.EndProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    TTool& m_tool;
};

TObjectModel* Model()
{
    return World->GetObjectModel();
}

void FreeModelChild(TElement* child)
{
    if (child)
        Model()->FreeElement(child);
}

/**
 * Finishes or undoes the shapefile and Dunel block exports a kill or a power cut left in the project's folders, so no
 * layer is read from a set mixed of two exports; each set found is told in the protocol, one that cannot be finished
 * also in a box, and each block in a box.
 */
void FinishInterruptedExports(TTool& tool, const TMevraLHCProject& project, const std::string& projectFolder)
{
    std::vector<std::string> folders{projectFolder};
    for (const std::string& folder : {project.GetExternalDataDirectory(), project.GetExportDataDirectory()})
        if (!folder.empty())
            folders.push_back(kernel::GetAbsolutePath(platform::ToLinuxPath(folder)));
    std::vector<std::string> walked;
    for (const std::string& folder : folders)
    {
        std::error_code error;
        const std::string canonical = fs::weakly_canonical(folder, error).string();
        if (std::find(walked.begin(), walked.end(), canonical) != walked.end() || !fs::is_directory(folder, error))
            continue;
        walked.push_back(canonical);
        // A Dunel block is one set of files too: an export killed while it put them in place is finished, one
        // killed before is undone, and the block is whole either way.
        for (const auto& block : dunel::BlockReplacement::FinishInterruptedIn(folder))
        {
            using Found = platform::InterruptedReplacement;
            std::string text;
            if (!block.error.empty())
                text = block.error;
            else if (block.found == Found::Finished)
                text = "Přerušený export do Dunelu (blok " + block.block + ") byl dokončen: blok je celý.";
            else if (block.found == Found::InUse)
                text = "Do bloku " + block.block + " právě zapisuje jiný program; jeho export zůstává.";
            else
                text = "Nedokončený export do Dunelu (blok " + block.block +
                       ") byl odstraněn: blok zůstal, jak byl před ním.";
            tool.PostTextMsg(tm_Protocol, text);
            if (block.found != Found::InUse)
                platform::Notify().ShowInformation(text);
        }
        for (const auto& set : lumaro::ShapefileSet::FinishInterruptedIn(folder))
        {
            if (!set.error.empty())
            {
                const std::string text = "Přerušený export do " + set.target + " nelze dokončit: " + set.error;
                tool.PostTextMsg(tm_Protocol, text);
                platform::Notify().ShowWarning(text);
            }
            else if (set.found == lumaro::ShapefileSet::Interrupted::Finished)
                tool.PostTextMsg(tm_Protocol, "Přerušený export do " + set.target + " byl dokončen");
            else if (set.found == lumaro::ShapefileSet::Interrupted::InUse)
                tool.PostTextMsg(tm_Protocol, "Do " + set.target + " právě zapisuje jiný program; jeho export zůstává");
            else
                tool.PostTextMsg(tm_Protocol, "Nedokončený export do " + set.target + " byl odstraněn");
        }
    }
}

} // namespace

// --- Files ---

std::string TMainTool::ProgramFile(const std::string& name) const
{
    return shell::ExistingOrSame(kernel::GetAbsolutePath(name));
}

std::string TMainTool::ProjectCompanion(const std::string& extension)
{
    const std::string& projectFile = GetProgramOptions()->Get(TOptions::ProjectFile);
    if (projectFile.empty())
        return {};
    return shell::ExistingOrSame(shell::ChangeFileExt(projectFile, extension));
}

TElement* TMainTool::LoadElement(const std::string& file)
{
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    loader->DoIt();
    return loader->GetOutput();
}

void TMainTool::SaveElement(TElement* element, const std::string& file, bool noGandalf)
{
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(element);
    saver->SetFileName(file);
    saver->SetNoGandalf(noGandalf);
    saver->DoIt();
}

// --- Published state ---

void TMainTool::SetProject(TMevraLHCProject* project)
{
    if (project == m_project.Get())
        return;
    if (TMevraLHCProject* previous = m_project.Get())
        FreeElement(previous);
    m_project = project;
    m_dataUnread = false;
    if (!project)
        return;
    if (IndexOf(project) < 0)
        AddElement(project);
    if (TMainForm* form = GetMainForm())
        form->EnableProjectActions();
    if (!kernel::IsLoadingModel())
        SetCaption(ProjectCaption());
}

bool TMainTool::GetProjectChanged() const
{
    return m_project && m_project->GetModified();
}

void TMainTool::SetProjectChanged(bool value)
{
    if (m_project)
        m_project->SetModified(value);
}

void TMainTool::SetProjectFromFile(const std::string& fileName)
{
    if (!kernel::IsLoadingModel())
        OpenProject(fileName);
}

void TMainTool::SetReloadProjectDATA(bool value)
{
    if (value && !kernel::IsLoadingModel() && m_project)
        LoadProjectData();
}

void TMainTool::SetCaption(const std::string& caption)
{
    if (TMainForm* form = GetMainForm())
        form->setWindowTitle(QString::fromStdString(caption));
}

std::string TMainTool::GetCaption() const
{
    return GetMainForm() ? GetMainForm()->windowTitle().toStdString() : std::string();
}

std::string TMainTool::ProjectCaption() const
{
    if (!m_project)
        return GetTitlePrefix();
    std::string caption = GetTitlePrefix() + m_project->GetName();
    if (m_projectLocked)
        caption += " – jen pro čtení (otevřen " + m_projectLockId + ")";
    return caption;
}

// --- Opening ---

void TMainTool::OpenProject(const std::string& fileName)
{
    std::string file = shell::ExistingOrSame(kernel::GetAbsolutePath(fileName));
    if (fileName.empty() || !IsFile(file))
    {
        platform::Notify().ShowInformation("Projektový soubor " + fileName + " asi umřel!!!");
        return;
    }
    // A project shipped with the program is opened from the user's own copy, and new projects go beside it.
    if (const std::string copy = shell::UserCopyOfShippedProject(file); copy != file)
    {
        if (copy.empty())
            return; // no copy of the user's to work on: the box said why, and the root is never written
        file = copy;
        GetProgramOptions()->SetProjectDirectory(fs::path(FolderOf(copy)).parent_path().parent_path().string());
    }
    if (m_project && file == GetProgramOptions()->Get(TOptions::ProjectFile))
        return;
    bool askedToImport = false;
    {
        ProgressScope progress(*this, "Otevírání projektu: " + file);
        SetProgressText("Čtení projektového souboru ...");
        PostMsg(tm_SelectTool, GetEditor());
        kernel::PumpMessages();
        // Only a forest project with a name that stays inside its folder is taken; the old project stays open.
        // The state on disk is taken before the read, so a save by another program meanwhile is not missed.
        const shell::FileStamp projectStamp = shell::StampOf(file);
        bool fromDamagedFile = false;
        kernel::ElementPtr<TMevraLHCProject> loaded = ReadProjectOrOffer(file, fromDamagedFile);
        if (!loaded)
            return;
        if (!ConfirmOpeningHeldProject(file, loaded->GetName()))
            return;
        SetProgressText("Kontrola uložení původního projektu ...");
        kernel::PumpMessages();
        WriteLayerStatistics();
        // Changes that could not be saved, or whose save the user cancelled, keep their project open.
        if (const SaveCheck check = CheckProjectForSave(); check.cancelled)
        {
            SetText("Projekt " + loaded->GetName() + " nebyl otevřen: uložení změn původního projektu bylo zrušeno");
            return;
        }
        else if (!check.failure.empty())
        {
            platform::Notify().ShowError(check.failure);
            return;
        }
        UnlockProject();
        SetProject(loaded.release());
        GetProgramOptions()->Set(TOptions::ProjectFile, file);
        m_diskStamps.clear();
        NoteOnDisk(file, projectStamp);
        m_projectFromDamagedFile = fromDamagedFile;
        LockProject();
        CreateModelStructure();
        m_project->SetDataDirectory(FolderOf(file));
        FinishInterruptedExports(*this, *m_project.Get(), FolderOf(file));
        // What a program killed in this folder left half made (a file's draft of a save) is of no use to anyone.
        platform::RemoveStaleTemporaries(FolderOf(file));
        FinishInterruptedSave();
        // Whatever stands under the data file's name is read: a pipe or a link that leads nowhere is a damaged data
        // file, not a project without data, and its backups are offered.
        const std::string dataFile = shell::ExistingOrSame(m_project->GetDataFileName());
        if (!dataFile.empty() && shell::StandsThere(dataFile))
            LoadProjectData();
        else if (!OfferBackupsOfMissingData(dataFile))
            askedToImport =
                ConfirmResult("Projekt: " + m_project->GetName(),
                              "Projekt neobsahuje dosud žádná data, přejete si je nyní naimportovat ?") == 1;
        CheckDataVersion();
        LoadProjectionInfo();
        LoadMaps();
        if (GetEditor())
            ExecuteScript(GetProgramOptions()->Get(TOptions::EditorDataScript));
        TakeLayerStatistics();
    }
    if (askedToImport)
        PostMsg(shell::kImportData);
    PostTextMsg(tm_RunScript, kAfterLoadScript);
}

bool TMainTool::ConfirmOpeningHeldProject(const std::string& file, const std::string& name)
{
    m_heldLockAsked = false;
    const std::optional<shell::LockOwner> owner = shell::ReadProjectLock(shell::LockFileOf(file));
    if (!owner || shell::IsThisProcess(*owner))
        return true;
    const shell::LockLife life = shell::CheckLockOwner(*owner, shell::LockId(GetUserName(), GetComputerName()));
    if (life == shell::LockLife::Gone)
        return true;
    std::string text = "Projekt " + name + " má otevřen " + shell::DescribeLockOwner(*owner);
    if (life == shell::LockLife::Unknown)
        text += "; zda tam program dosud běží, odtud ověřit nelze";
    text += ". Kdyby ho ukládaly oba programy, přepsaly by si navzájem práci. Přejete si ho otevřít jen pro čtení "
            "(Ano), nebo ho neotevírat (Ne)?";
    if (!ConfirmYes(text))
    {
        SetText("Projekt " + name + " nebyl otevřen: má ho otevřen jiný program");
        return false;
    }
    m_heldLockAsked = true;
    return true;
}

kernel::ElementPtr<TMevraLHCProject> TMainTool::ReadProjectOrOffer(const std::string& file, bool& fromDamagedFile)
{
    fromDamagedFile = true;
    std::string why;
    try
    {
        kernel::ElementPtr<TMevraLHCProject> project = shell::ReadProjectFile(file);
        fromDamagedFile = false;
        return project;
    }
    catch (const std::exception& failure)
    {
        why = kernel::SayError(failure);
    }
    // The reader's texts name the file already; the message names it once.
    std::string cannot;
    if (why.starts_with("Projektový soubor " + file))
        cannot = why;
    else
    {
        if (why.starts_with(file))
            why.erase(0, why.find_first_not_of(" .:", file.size()));
        cannot = "Projektový soubor " + file + " nelze přečíst: " + why;
    }
    if (!cannot.ends_with('.') && !cannot.ends_with('!'))
        cannot += '.';
    PostTextMsg(tm_Protocol, cannot);
    const std::string backup = shell::ExistingOrSame(shell::ChangeFileExt(file, kProjectBackupExtension));
    if (IsFile(backup) && ConfirmYes(cannot + " Přejete si otevřít projekt ze záložního souboru " + backup + "?"))
    {
        try
        {
            return shell::ReadProjectFile(backup);
        }
        catch (const std::exception& failure)
        {
            PostTextMsg(tm_Protocol, "Záložní soubor " + backup + " nelze přečíst: " + kernel::SayError(failure));
            platform::Notify().ShowError("Ani záložní soubor " + backup +
                                         " nelze přečíst: " + kernel::SayError(failure));
        }
    }
    // The project file holds only the project's name, notes and folders: an empty project of the file's name
    // reads the data file beside it as the damaged one would have.
    const std::string name = StemOf(file);
    if (!shell::IsPlainFileName(name) ||
        !ConfirmYes(cannot + " Přejete si místo něj otevřít prázdný projekt " + name +
                    " (bez poznámek a složek projektu; data se načtou ze souboru " + name + ".mev, je-li ve složce)?"))
        return {};
    auto project = kernel::MakeElement<TMevraLHCProject>();
    project->SetName(name);
    return project;
}

void TMainTool::OpenLastProject()
{
    OpenProject(GetProgramOptions()->Get(TOptions::ProjectFile));
}

void TMainTool::OpenProjectDialog()
{
    platform::FileDialogRequest request;
    request.title = "Otevřít projekt";
    request.filter = kProjectFilter;
    request.initialDir = GetProgramOptions()->Get(TOptions::ProjectDirectory);
    if (std::optional<std::string> chosen = platform::Dialogs().OpenFile(request))
        OpenProject(*chosen);
    // 116 toggles: only an editor that should be on and is not gets it.
    if (GetProgramOptions()->Get(TOptions::EditorOn) && !GetEditor())
        PostMsg(shell::kToggleEditor);
}

void TMainTool::NewProject()
{
    auto dialog = kernel::MakeElement<TLHCProjectDialog>();
    dialog->SetProjectDirectory(GetProgramOptions()->Get(TOptions::ProjectDirectory));
    dialog->DoIt();
    kernel::ElementPtr<TMevraLHCProject> project(dynamic_cast<TMevraLHCProject*>(dialog->GetOutput()));
    if (dialog->GetResult() != 1 || !project)
        return;
    const std::string& folder = dialog->GetProjectDirectory();
    std::error_code error;
    if (!fs::is_directory(folder, error))
    {
        platform::Notify().ShowInformation("Složka projektu \"" + folder + "\" neexistuje!");
        return;
    }
    const std::string name = project->GetName();
    if (!shell::IsPlainFileName(name))
    {
        platform::Notify().ShowInformation(EBadStreamName::ForFile(name).what());
        return;
    }
    std::string file = folder;
    kernel::AddBackSlash(file);
    file += name + ".mpr";
    // Another project of that name in the folder is not written over.
    if (fs::exists(fs::symlink_status(file, error)))
    {
        platform::Notify().ShowInformation("Projekt " + file + " již existuje!");
        return;
    }
    SaveElement(project.get(), file, false);
    {
        ProgressScope progress(*this, "Tvorba nového projektu: " + name);
        WriteLayerStatistics();
        if (const SaveCheck check = CheckProjectForSave(); check.cancelled)
        {
            SetText("Nový projekt " + name + " nebyl otevřen: uložení změn původního projektu bylo zrušeno");
            return;
        }
        else if (!check.failure.empty())
        {
            platform::Notify().ShowError(check.failure);
            return;
        }
        UnlockProject();
        CreateModelStructure();
        SetProject(project.release());
        GetProgramOptions()->Set(TOptions::ProjectFile, file);
        m_diskStamps.clear();
        m_projectFromDamagedFile = false;
        LockProject();
        if (TSystemRegister* reg = World->GetSystemRegister())
            if (TElement* projection = reg->FindElementName("Projection"))
                reg->FreeElement(projection);
        ExecuteScript(kProjectionInfoScript);
        TakeLayerStatistics();
        if (ConfirmResult("Nový projekt", "Byl vytvořen nový projekt s názvem " + name +
                                              ". Dosud neobsahuje žádná data - přejete si je importovat z Dunelu?") ==
            1)
        {
            if (GetEditor())
                ExecuteScript(GetProgramOptions()->Get(TOptions::EditorDataScript));
            PostMsg(shell::kImportData);
        }
    }
}

void TMainTool::ProjectPropertiesDialog()
{
    if (!m_project)
        return;
    auto dialog = kernel::MakeElement<TLHCProjectDialog>();
    dialog->SetProjectDirectory(GetProgramOptions()->Get(TOptions::ProjectDirectory));
    dialog->SetInput(m_project.Get());
    const std::string exportData = m_project->GetExportDataDirectory();
    const std::string exportParcels = m_project->GetExportParcelDirectory();
    dialog->DoIt();
    if (!m_project)
        return;
    // A Storno keeps nothing but the export folders the dialog filled in from the import folders: when it did not,
    // the project file is left as it is.
    const bool kept = dialog->GetResult() == 1 || m_project->GetExportDataDirectory() != exportData ||
                      m_project->GetExportParcelDirectory() != exportParcels;
    // The project file of a project another user holds is theirs to write.
    if (kept && !m_projectLocked)
        if (const std::string failure = SayFailure([this] { SaveProjectFile(); }); !failure.empty())
            platform::Notify().ShowError(failure);
}

void TMainTool::AfterStart()
{
    TOptions* options = GetProgramOptions();
    if (shell::ExitStatus() != 0)
        return; // a failed start script ends the program: nothing is opened
    // Scripts and options files among the arguments are no projects: the first other argument is the project.
    std::string projectArgument;
    for (const std::string& argument : GetArguments())
    {
        const std::string extension = fs::path(argument).extension().string();
        if (!platform::SameAsciiText(extension, ".zarvo") && !platform::SameAsciiText(extension, ".ini"))
        {
            projectArgument = argument;
            break;
        }
    }
    if (!projectArgument.empty())
        OpenProject(projectArgument);
    else if (!options->Get(TOptions::DontViewProjectIntroDialog))
    {
        auto dialog = kernel::MakeElement<TProjectIntroDialog>();
        dialog->SetLastProject(options->Get(TOptions::ProjectFile));
        dialog->DoIt();
        switch (dialog->GetResult())
        {
        case 4:
            PostMsg(shell::kNewProject);
            break;
        case 5:
            PostMsg(shell::kOpenProject);
            break;
        case 6:
            OpenLastProject();
            break;
        default:
            break;
        }
        options->SetFlag<TOptions::DontViewProjectIntroDialog>(dialog->DontViewDialog());
        options->SetFlag<TOptions::AutoOpenLastProject>(dialog->AutoLastProject());
    }
    else if (options->Get(TOptions::AutoOpenLastProject) && !options->Get(TOptions::ProjectFile).empty())
        OpenLastProject();
    if (options->Get(TOptions::EditorOn))
        PostMsg(shell::kToggleEditor);
}

// --- Saving ---

void TMainTool::SaveProject()
{
    if (!m_project)
        return;
    if (m_projectLocked)
    {
        platform::Notify().ShowInformation("Projekt je uzamčen uživatelem " + m_projectLockId +
                                           " uložte ho pod jiným názvem!");
        return;
    }
    ExecuteScript(kBeforeSaveScript);
    if (const std::string failure = SaveProjectDataSaying(); !failure.empty())
    {
        platform::Notify().ShowError(failure);
        return;
    }
    // A save that did not write (the data were never read) says why itself.
    if (m_project && !m_dataUnread && !m_project->GetModified())
        SetText("Projekt " + m_project->GetName() + " je uložen");
}

void TMainTool::SaveProjectAs()
{
    if (!m_project)
        return;
    const bool lockedByOther = m_projectLocked;
    UnlockProject();
    platform::FileDialogRequest request;
    request.title = "Uložit projekt " + m_project->GetName() + " jako";
    request.filter = kProjectFilter;
    request.defaultExtension = "mpr";
    request.overwritePrompt = true;
    request.initialDir = GetProgramOptions()->Get(TOptions::ProjectDirectory);
    const std::optional<std::string> chosen = platform::Dialogs().SaveFile(request);
    if (!chosen || !shell::IsPlainFileName(StemOf(*chosen)))
    {
        // The project stays open, so it stays locked for this user.
        if (!lockedByOther)
            LockProject();
        return;
    }
    SaveMaps();
    SaveProjectionInfo();
    m_project->SetName(StemOf(*chosen));
    m_project->SetDataDirectory(FolderOf(*chosen));
    GetProgramOptions()->Set(TOptions::ProjectFile, *chosen);
    // Under the new name no backups of the unread data, nor a good copy of a damaged project file, are at stake.
    m_dataUnread = false;
    m_projectFromDamagedFile = false;
    LockProject();
    // A project of that name that another user has open is not written over; the lock message said why.
    if (m_projectLocked)
        return;
    ExecuteScript(kBeforeSaveScript);
    if (const std::string failure = SaveProjectDataSaying(); !failure.empty())
    {
        platform::Notify().ShowError(failure);
        return;
    }
    if (m_project && !m_dataUnread && !m_project->GetModified())
        SetText("Projekt " + m_project->GetName() + " je uložen");
}

void TMainTool::ArchiveProject()
{
    if (!m_project)
        return;
    TOptions* options = GetProgramOptions();
    const bool modified = m_project->GetModified();
    std::string folder = options->Get(TOptions::ProjectDirectory);
    kernel::AddBackSlash(folder);
    platform::FileDialogRequest request;
    request.title = "Archivace projektu " + m_project->GetName() + " (záložní kopie)";
    request.filter = kProjectFilter;
    request.defaultExtension = "mpr";
    request.initialDir = options->Get(TOptions::ProjectDirectory);
    request.fileName = folder + m_project->GetName() + ArchiveStamp() + ".mpr";
    const std::optional<std::string> chosen = platform::Dialogs().SaveFile(request);
    if (!chosen || !shell::IsPlainFileName(StemOf(*chosen)))
        return;
    const std::string name = m_project->GetName();
    const std::string projectFile = options->Get(TOptions::ProjectFile);
    const std::string dataDirectory = m_project->GetDataDirectory();
    const std::string caption = GetCaption();
    // Whatever happens to the copy, the open project comes back as it was.
    struct Restore
    {
        TMainTool& tool;
        const std::string& name;
        const std::string& projectFile;
        const std::string& dataDirectory;
        const std::string& caption;
        bool modified;
        ~Restore()
        {
            if (TMevraLHCProject* project = tool.GetProject())
            {
                project->SetName(name);
                project->SetDataDirectory(dataDirectory);
                project->SetModified(modified);
            }
            tool.GetProgramOptions()->Set(TOptions::ProjectFile, projectFile);
            tool.SetCaption(caption);
        }
    } restore{*this, name, projectFile, dataDirectory, caption, modified};
    m_project->SetName(StemOf(*chosen));
    m_project->SetDataDirectory(FolderOf(*chosen));
    options->Set(TOptions::ProjectFile, *chosen);
    SetCaption(GetTitlePrefix() + m_project->GetName() + " Archivace");
    // The copy goes to its own place, so no backups of the project are at stake.
    const bool dataUnread = std::exchange(m_dataUnread, false);
    struct KeepUnread
    {
        bool& flag;
        bool value;
        ~KeepUnread() { flag = value; }
    } keepUnread{m_dataUnread, dataUnread};
    const std::string failure = SaveProjectDataSaying(true);
    if (!failure.empty())
        platform::Notify().ShowError(failure);
}

TMainTool::SaveCheck TMainTool::CheckProjectForSave()
{
    if (TControlGroup* editor = GetEditor())
        editor->UpdateModel();
    try
    {
        SaveEditorModel();
    }
    catch (const std::exception& failure)
    {
        // The editor's layout is not worth keeping the project from being saved.
        World->HandleException(this, failure);
    }
    if (!m_project)
        return {};
    const std::string name = m_project->GetName();
    // Storno is no Ne: the user who cancels the save keeps the changes, so whatever asked goes no further.
    constexpr int kAnswerYes = 1;
    constexpr int kAnswerStorno = 2;
    if (m_projectLocked)
    {
        if (!m_project->GetModified())
            return {};
        const int answer = ConfirmResult(kConfirmCaption, "Zamčený Projekt " + name +
                                                              " změněn - přejete si ho uložit pod jiným názvem?");
        if (answer == kAnswerStorno)
            return {.cancelled = true, .failure = {}};
        if (answer == kAnswerYes)
            SaveProjectAs();
        return {};
    }
    SaveCheck check;
    check.failure = SayFailure([this] {
        SaveMaps();
        SaveProjectionInfo();
    });
    if (m_project && m_project->GetModified())
    {
        const int answer = ConfirmResult(kConfirmCaption, "Projekt " + name + " změněn - přejete si ho uložit ?");
        if (answer == kAnswerStorno)
            return {.cancelled = true, .failure = std::move(check.failure)};
        if (answer == kAnswerYes)
        {
            ExecuteScript(kBeforeSaveScript);
            if (std::string dataFailure = SaveProjectDataSaying(); !dataFailure.empty())
                check.failure = std::move(dataFailure);
        }
    }
    ExecuteScript(kCheckForSaveScript);
    return check;
}

std::string TMainTool::SayFailure(const std::function<void()>& save)
{
    const std::string name = m_project ? m_project->GetName() : std::string();
    std::string failure;
    try
    {
        save();
        return {};
    }
    catch (const std::exception& error)
    {
        failure = "Projekt " + name + " nebyl uložen: " + kernel::SayError(error);
    }
    catch (...)
    {
        failure = "Projekt " + name + " nebyl uložen: neznámá chyba";
    }
    if (!failure.ends_with('.') && !failure.ends_with('!'))
        failure += '.';
    PostTextMsg(tm_Protocol, failure);
    SetText("Projekt " + name + " není uložen");
    return failure;
}

std::string TMainTool::SaveProjectDataSaying(bool withMaps)
{
    return SayFailure([this, withMaps] {
        if (withMaps)
        {
            SaveMaps();
            SaveProjectionInfo();
        }
        SaveProjectData();
    });
}

void TMainTool::SaveProjectData()
{
    if (!m_project)
        return;
    TElement* data = Model()->FindElementName("DATA");
    const std::string dataFile = m_project->GetDataFileName();
    if (!data || dataFile.empty())
        return;
    if (m_dataUnread)
    {
        platform::Notify().ShowInformation("Data projektu " + m_project->GetName() +
                                           " se nepodařilo načíst, proto se neukládají (zálohy zůstávají).");
        return;
    }
    const shell::DataFiles files(shell::ExistingOrSame(dataFile));
    CheckNotChangedOnDisk({files.data, GetProgramOptions()->Get(TOptions::ProjectFile)});
    SaveElement(data, files.fresh, false);
    // The project file is written as saved; until it and the data file are both in place the project is not.
    m_project->SetModified(false);
    try
    {
        SaveProjectFile();
    }
    catch (...)
    {
        // The data file stays as it was, matching the project file still on disk; the new data stay in memory.
        m_project->SetModified(true);
        std::error_code ignored;
        std::filesystem::remove(files.fresh, ignored);
        throw;
    }
    try
    {
        shell::TurnDataBackups(files);
    }
    catch (...)
    {
        m_project->SetModified(true);
        throw;
    }
    NoteOnDisk(files.data);
}

void TMainTool::SaveProjectFile()
{
    const std::string& file = GetProgramOptions()->Get(TOptions::ProjectFile);
    if (!m_project || file.empty())
        return;
    CheckNotChangedOnDisk({file});
    SaveElement(m_project.Get(), file, false);
    NoteOnDisk(file);
    // A second copy of the small project file, for a start that finds the file damaged (a disk fault, a copy
    // broken off): a copy of the file just written once it reads back whole, never what memory holds. After a
    // start from a damaged file the backup may be the only good project file left, so it stays as it is. The
    // project is saved without it; the protocol says when it was not written.
    const std::string backup = shell::ExistingOrSame(shell::ChangeFileExt(file, kProjectBackupExtension));
    if (m_projectFromDamagedFile)
    {
        PostTextMsg(tm_Protocol, "Záložní soubor projektu " + backup +
                                     " se nepřepisuje: projekt byl otevřen místo poškozeného souboru.");
        return;
    }
    try
    {
        shell::ReadProjectFile(file);
        shell::CopyWholeTo(file, backup);
    }
    catch (const std::exception& failure)
    {
        PostTextMsg(tm_Protocol, "Záložní soubor projektu " + backup + " nebyl zapsán: " + kernel::SayError(failure));
    }
}

// --- Loading the data ---

bool TMainTool::ReadDataFile(const std::string& file)
{
    TElement* previous = Model()->FindElementName("DATA");
    TElement* loaded = nullptr;
    const shell::FileStamp stamp = shell::StampOf(file);
    try
    {
        loaded = LoadElement(file);
    }
    catch (const std::exception&)
    {
        return false;
    }
    if (!loaded)
        return false;
    FreeModelChild(previous);
    Model()->AddElement(loaded);
    NoteOnDisk(file, stamp);
    return true;
}

void TMainTool::LoadProjectData()
{
    if (!m_project)
        return;
    SetProgressText("Čtení datového souboru ...");
    kernel::PumpMessages();
    const std::string file = shell::ExistingOrSame(m_project->GetDataFileName());
    m_dataUnread = false;
    if (file.empty() || ReadDataFile(file))
        return;
    m_dataUnread = true;
    // The loader keeps nothing of a file it could not read, so the old "DATA" stays unless the backup serves.
    std::string cause;
    if (const std::optional<std::string> why = shell::WhyNoRegularFile(file))
        cause = "Datový soubor " + fs::path(file).filename().string() + " nelze přečíst: " + *why + ". ";
    else if (::access(file.c_str(), R_OK) != 0 && errno == EACCES)
        cause = "Datový soubor " + fs::path(file).filename().string() + " nelze přečíst: uživatel nemá právo ho číst. ";
    if (ConfirmYes(cause +
                   "Při načítání dat Projektu došlo k Chybě, přejete si obnovu ze záložní souboru?(ANO) Osobně bych "
                   "doporučoval ukončit aplikaci a zkusit načtení znovu (NE,STORNO)"))
        RecoverDataFromBackup(file);
}

bool TMainTool::OfferBackupsOfMissingData(const std::string& file)
{
    if (file.empty())
        return false;
    const shell::DataFiles files(file);
    const std::vector<std::string> backups = files.Backups();
    if (backups.empty())
        return false;
    // Saves would turn the backups away while nothing replaces what they hold: until the data are back, none is
    // written.
    m_dataUnread = true;
    std::string names;
    for (const std::string& backup : backups)
        names += (names.empty() ? "" : ", ") + fs::path(backup).filename().string();
    if (ConfirmYes("Datový soubor projektu " + m_project->GetName() + " (" + fs::path(file).filename().string() +
                   ") chybí, jsou však jeho zálohy: " + names +
                   ". Přejete si obnovit data ze zálohy (Ano)? Bez obnovy zůstane projekt bez dat a jeho data se "
                   "neukládají, aby zálohy zůstaly (Ne)."))
        RecoverDataFromBackup(file);
    return true;
}

void TMainTool::FinishInterruptedSave()
{
    const std::string dataFile = m_project ? m_project->GetDataFileName() : std::string();
    if (dataFile.empty() || m_projectLocked)
        return; // a program that holds the project may be saving it right now
    const shell::DataFiles files(shell::ExistingOrSame(dataFile));
    if (!IsFile(files.fresh))
        return;
    const std::string name = m_project->GetName();
    const std::string fresh = fs::path(files.fresh).filename().string();
    // The new data file appears only whole (it is written under a name of its own and renamed), so what is left is
    // to put it in place.
    try
    {
        shell::TurnDataBackups(files);
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError("Poslední uložení dat projektu " + name +
                                     " nebylo dokončeno a nyní ho dokončit nelze: " + kernel::SayError(failure) +
                                     ". Otevírají se data posledního dokončeného uložení; nová data zůstávají v "
                                     "souboru " +
                                     fresh + ".");
        return;
    }
    PostTextMsg(tm_Protocol, "Dokončeno přerušené uložení dat projektu " + name + " ze souboru " + fresh);
    platform::Notify().ShowInformation("Poslední uložení dat projektu " + name +
                                       " nebylo dokončeno: program skončil dřív, než nový datový soubor " + fresh +
                                       " zaujal své místo. Soubor je celý, uložení bylo nyní dokončeno.");
}

void TMainTool::RecoverDataFromBackup(const std::string& file)
{
    const shell::DataFiles files(file);
    const std::vector<std::string> backups = files.Backups();
    if (backups.empty())
    {
        platform::Notify().ShowInformation("Je to smutné, ale záložní soubor neexistuje! Bůh žehnej GISu.");
        return;
    }
    // Each backup that reads whole is offered, newest first; the one taken swaps places with the damaged file, so
    // nothing is deleted. The user agreed to the first already.
    SetProgressText("Čtení záložního datového souboru ...");
    std::string unreadable;
    for (const std::string& backup : backups)
    {
        TElement* loaded = nullptr;
        try
        {
            loaded = LoadElement(backup);
        }
        catch (const std::exception& failure)
        {
            PostTextMsg(tm_Protocol, "Záložní soubor " + backup + " nelze přečíst: " + kernel::SayError(failure));
        }
        if (!loaded)
        {
            unreadable += (unreadable.empty() ? "" : ", ") + fs::path(backup).filename().string();
            continue;
        }
        if (backup != backups.front() &&
            !ConfirmYes("Ani záložní soubor " + unreadable + " nelze přečíst. Záložní soubor " +
                        fs::path(backup).filename().string() + " (uložen " +
                        kernel::DateTimeToStr(kernel::DateTimeFromWallTime(ModifiedAt(backup))) +
                        ") přečíst lze: přejete si obnovit data z něj?"))
        {
            kernel::ElementPtr<TElement> dropped(loaded);
            return;
        }
        try
        {
            // Without a data file the backup is copied into its place, so every backup stays.
            if (shell::StandsThere(files.data))
                shell::SwapDataWithBackup(files, backup);
            else
                shell::CopyWholeTo(backup, files.data);
        }
        catch (...)
        {
            kernel::ElementPtr<TElement> dropped(loaded);
            throw;
        }
        FreeModelChild(Model()->FindElementName("DATA"));
        Model()->AddElement(loaded);
        NoteOnDisk(files.data);
        m_dataUnread = false;
        return;
    }
    ConfirmYes("I při načítání dat Projektu ze zálohy došlo k Chybě, soubory budou vráceny do původního stavu bez "
               "ohledu na Vaši odpověď. Obraťte se s důvěrou na autory programu, naděje umírá poslední.");
}

// --- The model of a project ---

void TMainTool::CreateModelStructure()
{
    SetProgressText("Rušení stávajícího modelu...");
    kernel::PumpMessages();
    World->SetObjectModel(nullptr);
    SetProgressText("Vytváření struktury nového  modelu...");
    kernel::PumpMessages();
    std::string folder = GetProgramOptions()->Get(TOptions::ScriptDirectory);
    kernel::AddBackSlash(folder);
    ExecuteScript(kernel::GetAbsolutePath(folder) + "Model.zarvo");
    LoadMaps();
    SetProgressText("Struktura nového modelu zdárně vytvořena");
    LoadSymbolKinds();
    kernel::PumpMessages();
}

void TMainTool::LoadMaps()
{
    FreeModelChild(Model()->FindElementName("MAPS"));
    const std::string file = m_project ? ProjectCompanion(".MMP") : std::string();
    if (!file.empty())
        NoteOnDisk(file);
    if (IsFile(file))
        Model()->AddElement(LoadElement(file));
    else
        ExecuteScript(kMapsScript);
    if (auto* maps = dynamic_cast<TThematicMaps*>(Model()->FindElementName("MAPS")))
        maps->SetReset(true);
}

void TMainTool::SaveMaps()
{
    TElement* found = Model()->FindElementName("MAPS");
    if (!found)
        return;
    auto* maps = dynamic_cast<TThematicMaps*>(found);
    if (!maps)
    {
        PostTextMsg(tm_Protocol, "Project Error: Maps not found");
        return;
    }
    const std::string file = ProjectCompanion(".MMP");
    if (file.empty())
        return;
    CheckNotChangedOnDisk({file});
    maps->PrepareForSaving();
    SaveElement(maps, file, true);
    NoteOnDisk(file);
    maps->SetReset(true);
}

void TMainTool::LoadProjectionInfo()
{
    FreeModelChild(Model()->FindElementClass<TProjectionInfoModel>());
    const std::string file = m_project ? ProjectCompanion(".MPP") : std::string();
    if (!file.empty())
        NoteOnDisk(file);
    if (IsFile(file))
        Model()->AddElement(LoadElement(file));
    else
        ExecuteScript(kProjectionInfoScript);
}

void TMainTool::SaveProjectionInfo()
{
    auto* info = Model()->FindElementClass<TProjectionInfoModel>();
    const std::string file = ProjectCompanion(".MPP");
    if (!info || file.empty())
        return;
    CheckNotChangedOnDisk({file});
    SaveElement(info, file, true);
    NoteOnDisk(file);
}

void TMainTool::LoadSymbolKinds()
{
    FreeModelChild(Model()->FindElementName(kSymbolKindsName));
    const std::string file = ProgramFile(kSymbolKindsFile);
    if (IsFile(file))
        Model()->AddElement(LoadElement(file));
    else
        platform::Notify().ShowInformation("Soubor druhů " + file + " neexistuje! (což je asi chyba)");
}

void TMainTool::CheckDataVersion()
{
    auto* modelVersion = dynamic_cast<TVersionInfoElement*>(Model()->FindElementName("Version"));
    auto* data = dynamic_cast<TEntity*>(Model()->FindElementName("DATA"));
    if (!modelVersion || !data)
        return;
    auto* dataVersion = dynamic_cast<TVersionInfoElement*>(data->FindElementName("Version"));
    const std::pair<std::int32_t, std::int32_t> have =
        dataVersion ? std::pair(dataVersion->GetMajorVersion(), dataVersion->GetMinorVersion()) : std::pair(0, 0);
    // Versions compare as (major, minor): 1.9 is older than 2.0, and 2.0 is not older than 1.5.
    if (have < std::pair(modelVersion->GetMajorVersion(), modelVersion->GetMinorVersion()))
        ExecuteScript(kUpgradeScript);
}

// --- The files on disk ---

void TMainTool::NoteOnDisk(const std::string& file, const shell::FileStamp& stamp)
{
    m_diskStamps[file] = stamp;
}

void TMainTool::CheckNotChangedOnDisk(const std::vector<std::string>& files)
{
    std::vector<std::string> changed;
    for (const std::string& file : files)
        if (const auto known = m_diskStamps.find(file); known != m_diskStamps.end() && known->second != shell::StampOf(file))
            changed.push_back(file);
    if (changed.empty())
        return;
    std::string names;
    for (const std::string& file : changed)
        names += (names.empty() ? "" : ", ") + fs::path(file).filename().string();
    const std::string name = m_project ? m_project->GetName() : std::string();
    if (!ConfirmYes("Soubory projektu " + name + " se od načtení změnily na disku (uložil je zřejmě jiný program): " +
                    names + ". Jejich přepsáním se tyto změny ztratí. Přejete si je přesto přepsat?"))
        throw platform::Exception("soubory " + names + " se od načtení změnily na disku a nebyly přepsány");
    // The user chose to write over them: the rest of this save does not ask again.
    for (const std::string& file : changed)
        NoteOnDisk(file);
}

// --- The lock file ---

void TMainTool::LockProject()
{
    m_projectLocked = false;
    const bool asked = std::exchange(m_heldLockAsked, false);
    if (TMainForm* form = GetMainForm())
        form->SetReadOnlyMark({});
    if (!m_project)
        return;
    const std::string& projectFile = GetProgramOptions()->Get(TOptions::ProjectFile);
    if (projectFile.empty())
        return;
    const std::string lockFile = shell::LockFileOf(projectFile);
    shell::LockOwner found;
    shell::LockOutcome outcome;
    try
    {
        outcome = shell::AcquireProjectLock(
            lockFile, GetUserName(), GetComputerName(),
            kernel::DateTimeToStr(kernel::DateTimeFromWallTime(platform::CurrentClock().Now())), found);
    }
    catch (const std::exception& failure)
    {
        platform::Notify().ShowError(kernel::SayError(failure));
        return;
    }
    switch (outcome)
    {
    case shell::LockOutcome::Created:
        m_projectLockId.clear();
        break;
    case shell::LockOutcome::Recovered:
        m_projectLockId = found.id;
        platform::Notify().ShowInformation("Obnova zamčení zapomenutého projektu!");
        break;
    case shell::LockOutcome::Held:
        m_projectLockId = found.id;
        m_projectLocked = true;
        SetCaption(ProjectCaption());
        if (TMainForm* form = GetMainForm())
            form->SetReadOnlyMark("Jen pro čtení");
        SetText("Projekt " + m_project->GetName() + " je otevřen jen pro čtení: má ho otevřen " +
                shell::DescribeLockOwner(found));
        if (!asked)
            platform::Notify().ShowInformation("Projekt je zamčen uživatelem " + found.user + " z počítače " +
                                               found.computer +
                                               " ... Případné změny lze uložit pouze do projektu s jiným názvem!");
        break;
    }
    if (outcome != shell::LockOutcome::Held)
        SetCaption(ProjectCaption());
}

void TMainTool::UnlockProject()
{
    if (!m_project || m_projectLocked)
        return;
    const std::string& projectFile = GetProgramOptions()->Get(TOptions::ProjectFile);
    // Only the lock this program took goes; another program's lock of the same user stays.
    if (!projectFile.empty())
        shell::ReleaseProjectLock(shell::LockFileOf(projectFile));
}
