#pragma once

#include "kernel/Ref.h"
#include "shell/ProjectFiles.h"
#include "shell/TMevraProject.h"
#include "shell/TOldMainTool.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TCommandLine;
class TControlGroup;
class TOptions;
class TToolModel;

/**
 * The program's main tool. Its start reads "Root.ini" and the options, runs the start scripts (the script named
 * on the command line or `StartScript`, then "SysReg.zarvo" and "Model.zarvo" of the script folder), builds the
 * title prefix and posts the start-up continuation (113) that opens the first project.
 *
 * Scripts run synchronously through a fresh script command line each (`ExecuteScript`), and what they post is
 * handled before the run returns. `CommandLine` is the main interpreter that windows and scripts share.
 */
class TMainTool : public TOldMainTool
{
public:
    QUORDA_ELEMENT_CLASS(TMainTool)

    // --- Overrides ---
    /// "Root.ini" beside the program sets the root directory; then the options file.
    void LoadOptions() override;
    void InitOptions() override;
    TBaseOptions* GetOptions() override;
    void SetOptions(TBaseOptions* options) override;
    void RunStartScripts() override;
    /// The data folder, the base start, the title prefix, 113 posted, "Inicializace O.K.".
    void DoIt() override;
    /// The base messages, then the status text (47) and a script to run (112).
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// Saves the options, then asks as the base does.
    void on_tm_QuitTask(TMevraMessage*& msg, bool& handled) override;

    // --- Published accessors ---
    /// Created on first use as a child.
    TOptions* GetProgramOptions();
    void SetProgramOptions(TOptions* options);
    /// The main interpreter "Hlavní interpret jazyka Zarvo", created on first read as a sub-tool.
    TCommandLine* GetCommandLine();
    /// Frees the previous one; the new one becomes a sub-tool.
    void SetCommandLine(TCommandLine* commandLine);
    /// Runs the script file: "$SCRIPT" and "$USR" replaced, made absolute, run, then the queue handled.
    void ExecuteScript(const std::string& fileName);
    /// The main window's status-bar text.
    std::string GetText() const;
    void SetText(const std::string& text);

    /// The element whose hook posted the script now running (112); null otherwise.
    TElement* GetScriptSender() const { return m_scriptSender.Get(); }
    void SetScriptSender(TElement* sender) { m_scriptSender = sender; }
    /// The graphic editor, the sub-tool "EDITOR"; null while it is off.
    TControlGroup* GetEditor();
    /// Frees the editor there was.
    void SetEditor(TControlGroup* editor);
    std::int32_t GetActualAction() const { return m_actualAction; }
    /// Values above 4 are stored as 4.
    void SetActualAction(std::int32_t action);
    /// The properties that scripts of older versions still write and read: they hold nothing.
    std::int32_t GetInertNumber() const { return 0; }
    void SetInertNumber(std::int32_t) {}
    bool GetInertFlag() const { return false; }
    void SetInertFlag(bool) {}
    std::string GetInertText() const { return {}; }
    void SetInertText(const std::string&) {}

    // --- Commands (TMainToolCommands.cpp) ---
    /// 21: the main script command line is freed.
    void DropCommandLine();
    /// 29: the project the message names (or, without data, the open one) is marked modified.
    void SetModifiedByMessage(TMevraMessage* msg);
    /// 33: a new standard image window on the element.
    void ShowInGraphicWindow(TElement* element);
    /// 39: a new explorer on the element.
    void ExploreElement(TElement* element);
    /// 40: a new explorer on the element's owners, titled "Model vlastníků".
    void ExploreOwners(TElement* element);
    /// 87: the modeless script command-line window bound to the element, or to the world without one.
    void ScriptEditorWindow(TElement* element);
    /// 63: the object property editor on the element.
    void EditProperties(TElement* element);
    /// 102: the layer import dialog, the model script and the model built from it, joined to "DATA".
    void ImportLayers();
    /// 112: runs the script the text names with the sender as `ScriptSender`.
    void RunScriptMessage(TMevraMessage* msg);
    /// 114: the import script under `NoAutoSave`; the project is modified afterwards.
    void ImportData();
    /// 115: the export script under `NoAutoSave`.
    void ExportData();
    /// 117: the project manager's script.
    void ProjectManager();
    /// 120: the palette editor on the system palette.
    void PaletteDialog();
    /// 151: asks for an explorer (39) on the object model's map sheets.
    void ExploreMapSheets();

    // --- The graphic editor (TMainToolEditor.cpp) ---
    /// 116: the editor off when it is on (unless a tool of it refuses to quit), else built from its tool model and
    /// docked.
    void ToggleEditor();
    /// The register's "EDITOR" tool model to "RyxEDITOR.mev" in the user's configuration folder.
    void SaveEditorModel();

    /// The caption, the user and the computer before every project's name in the title.
    const std::string& GetTitlePrefix() const { return m_titlePrefix; }

    // --- Projects (TMainToolProjects.cpp) ---
    /// The open project, a child of the main tool; null before the first one.
    TMevraLHCProject* GetProject() const { return m_project.Get(); }
    /// Replaces the project (the old one is freed); a new one puts its name into the main window's caption.
    /// While a model file is read it only stores the project.
    void SetProject(TMevraLHCProject* project);
    bool GetProjectChanged() const;
    void SetProjectChanged(bool value);
    bool GetProjectLocked() const { return m_projectLocked; }
    const std::string& GetProjectLockID() const { return m_projectLockId; }
    /// Opens the project file; nothing while a model file is read.
    void SetProjectFromFile(const std::string& fileName);
    /// True reloads the data file; nothing while a model file is read.
    void SetReloadProjectDATA(bool value);

    /// Opens a project file (see the file's comment for the steps); the file already open does nothing.
    void OpenProject(const std::string& fileName);
    void OpenLastProject();
    /// 97: a new project from the project dialog.
    void NewProject();
    /// 98: a project chosen in the open dialog.
    void OpenProjectDialog();
    /// 99: the data saved, unless another user holds the lock.
    void SaveProject();
    /// 100: under a new project file chosen in the save dialog.
    void SaveProjectAs();
    /// 101: a copy under a chosen name; the open project stays as it was.
    void ArchiveProject();
    /// 106: the options form; OK writes the options back and sets the auto-save timer up again, Cancel gives
    /// the timer back its former state.
    void OptionsDialog();
    /// 107: the project's properties in the project dialog; the project file is written afterwards.
    void ProjectPropertiesDialog();
    /// 113: the first argument as a project, else the intro dialog, else the last project.
    void AfterStart();
    /// What the check for save ended with: the user's Storno at its question (the caller stops and keeps the
    /// project as it is), or why a save failed (said in the protocol and the status line already; empty when
    /// nothing failed).
    struct SaveCheck
    {
        bool cancelled = false;
        std::string failure;
    };
    /// Before another project is opened or created and before quitting: maps, view history, the data on request.
    SaveCheck CheckProjectForSave();
    void LoadProjectData();
    /// The data to ".MEN", then the project file, then the backups turn. A step that fails raises its error and
    /// leaves the project modified; when the project file cannot be written, the data file stays as it was.
    void SaveProjectData();
    void SaveProjectFile();
    /// SaveProjectData (after the maps and the view history with `withMaps`) that does not raise: a failure is
    /// written to the protocol and the status line, and its text answered ("Projekt … nebyl uložen: " and the
    /// reason, the system's own for a full disk); empty when the project was saved.
    std::string SaveProjectDataSaying(bool withMaps = false);
    void CreateModelStructure();
    void LoadMaps();
    void SaveMaps();
    void LoadProjectionInfo();
    void SaveProjectionInfo();
    void LoadSymbolKinds();
    void CheckDataVersion();
    void LockProject();
    void UnlockProject();

    // --- Auto-save and the session log (TMainToolAutoSave.cpp) ---
    /// Tries an auto-save (the value is ignored): only modified data of an open project that this user holds,
    /// not while `NoAutoSave` holds it off (then it waits) and only once no tool reports high activity (a tool
    /// that drops it later posts 30, which tries again).
    void SetTimeToAutoSave(bool value);
    bool GetNoAutoSave() const { return m_noAutoSave; }
    /// Clearing it runs an auto-save that came due meanwhile.
    void SetNoAutoSave(bool value);
    bool GetAutoSavePending() const { return m_autoSavePending; }
    /// The main window's timer from `AutoSave` and `AutoSaveInterval` (minutes); nothing without a window.
    void SetupAutoSaveTimer();
    /// The session log's start line.
    void LogSessionStart();
    /// The layer statistics of the open project, the end line and the closing line.
    void LogSessionEnd();
    /// The layer statistics of the open project now.
    void WriteLayerStatistics();
    /// Measures the layers of a freshly opened project as the object model's "STAT".
    void TakeLayerStatistics();
    /// Today's session log: "Ryx" + yymmdd + ".log" in the user's data folder.
    std::string SessionLogFile() const;
    /// The lines of today's session log; none when there is no file yet.
    std::vector<std::string> LoadSessionLog() const;
    /// Appends the lines to today's session log (Windows-1250, CR LF); raises EFCreateError when it cannot.
    void SaveSessionLog(const std::vector<std::string>& lines) const;

private:
    /// The project header, one line per grown or new layer and the save state; none without a project.
    std::vector<std::string> LayerStatisticsLines();
    void AutoSaveNow();

    /// Sets the main window's caption (nothing without a window).
    void SetCaption(const std::string& caption);
    /// The title prefix and the project's name, and that it is open only for reading when another program holds it.
    std::string ProjectCaption() const;
    /// Before a project file held by another running program is opened: names the owner and asks whether to open
    /// it only for reading. False when the user does not want it opened.
    bool ConfirmOpeningHeldProject(const std::string& file, const std::string& name);
    /// Remembers the file's state on disk as this program last read or wrote it.
    void NoteOnDisk(const std::string& file, const shell::FileStamp& stamp);
    void NoteOnDisk(const std::string& file) { NoteOnDisk(file, shell::StampOf(file)); }
    /// Before the project's files are written over: those another program changed on disk since this one read or
    /// wrote them are named and the user asked; a No raises platform::Exception and nothing is written.
    void CheckNotChangedOnDisk(const std::vector<std::string>& files);
    std::string GetCaption() const;
    /// The project file with another extension (".MPP", ".MMP", ".lck").
    std::string ProjectCompanion(const std::string& extension);
    /// Reads the data file into "DATA"; false when it could not be read (the loader's error is not shown).
    bool ReadDataFile(const std::string& file);
    void RecoverDataFromBackup(const std::string& file);
    /// A data file missing while backups of it exist: says so and offers them; the data are then not saved until
    /// they are back. Answers whether there were backups.
    bool OfferBackupsOfMissingData(const std::string& file);
    /// Puts in place the new data file of a save that was cut off after writing it, and says so.
    void FinishInterruptedSave();
    /// Runs a save step; its failure is written to the protocol and the status line and its text answered.
    std::string SayFailure(const std::function<void()>& save);
    /// The project of a project file; one that cannot be read is said with why, and the backup copy of the
    /// project file or an empty project of the file's name is offered. None when the user takes neither;
    /// `fromDamagedFile` tells whether the project came from elsewhere than the file itself.
    kernel::ElementPtr<TMevraLHCProject> ReadProjectOrOffer(const std::string& file, bool& fromDamagedFile);
    /// The stream reader's element of a file, owned by the caller; raises as the reader does.
    TElement* LoadElement(const std::string& file);
    void SaveElement(TElement* element, const std::string& file, bool noGandalf);
    /// The program's file of a relative name made absolute against the root directory, in any letter case.
    std::string ProgramFile(const std::string& name) const;

    /// Switches the editor off: its model updated, asked to quit, forgotten; an editor that cannot quit now stays.
    void SwitchEditorOff();
    /// The register's "EDITOR" tool model, read from "RyxEDITOR.mev" or made by `EditorScript` when needed.
    TToolModel* EditorModel();
    /// Runs a script of the script folder, or says that it is missing.
    void RunRequiredScript(const std::string& folder, const std::string& name);

    kernel::Ref<TOptions> m_options;
    kernel::Ref<TMevraLHCProject> m_project;
    bool m_projectLocked = false;
    std::string m_projectLockId;
    /// The user was asked about the lock of the project being opened, so taking the lock says nothing more.
    bool m_heldLockAsked = false;
    /// The open project was taken from the backup copy or made empty in place of a damaged project file: the
    /// backup copy is not written over while it is open.
    bool m_projectFromDamagedFile = false;
    /// The project's files as this program last read or wrote them.
    std::map<std::string, shell::FileStamp> m_diskStamps;
    /// The project's data file could not be read (nor its backup): saving would turn the backups over data that
    /// never came in, so the data are not saved under this name.
    bool m_dataUnread = false;
    kernel::Ref<TCommandLine> m_commandLine;
    kernel::Ref<TElement> m_scriptSender;
    kernel::Ref<TControlGroup> m_editor;
    bool m_editorSought = false;
    std::int32_t m_actualAction = 0;
    std::string m_titlePrefix;
    /// The status text while there is no main window (a headless start).
    std::string m_text;
    bool m_noAutoSave = false;
    /// An auto-save came due while `NoAutoSave` held it off.
    bool m_autoSavePending = false;
    /// An auto-save is writing; a request that comes while it pumps the queue is not nested in it.
    bool m_autoSaving = false;
};

namespace shell {

/// The start-up continuation the main tool posts to itself once it has started (it opens the first project).
inline constexpr int kAfterStart = 113;
/// The commands of the main window, the tool bars and the scripts.
inline constexpr int kDropCommandLine = 21;
inline constexpr int kIgnoredCommand = 22;
inline constexpr int kEditProperties = 63;
inline constexpr int kScriptEditorWindow = 87;
inline constexpr int kImportLayers = 102;
inline constexpr int kIgnoredWindowCommand = 105;
inline constexpr int kExportData = 115;
inline constexpr int kProjectManager = 117;
inline constexpr int kPaletteDialog = 120;
inline constexpr int kExploreMapSheets = 151;
/// The commands of the project life cycle.
inline constexpr int kNewProject = 97;
inline constexpr int kOpenProject = 98;
inline constexpr int kSaveProject = 99;
inline constexpr int kSaveProjectAs = 100;
inline constexpr int kArchiveProject = 101;
inline constexpr int kOptionsDialog = 106;
inline constexpr int kProjectProperties = 107;
inline constexpr int kImportData = 114;
inline constexpr int kToggleEditor = 116;

} // namespace shell
