#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraProject.h"
#include "shell/TOldMainTool.h"

#include <string>

class TCommandLine;
class TOptions;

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
    /// 107: the project's properties in the project dialog; the project file is written afterwards.
    void ProjectPropertiesDialog();
    /// 113: the first argument as a project, else the intro dialog, else the last project.
    void AfterStart();
    /// Before another project is opened or created and before quitting: maps, view history, the data on request.
    void CheckProjectForSave();
    void LoadProjectData();
    /// The data to ".MEN", then the project file, then the backups turn.
    void SaveProjectData();
    void SaveProjectFile();
    void CreateModelStructure();
    void LoadMaps();
    void SaveMaps();
    void LoadProjectionInfo();
    void SaveProjectionInfo();
    void LoadSymbolKinds();
    void CheckDataVersion();
    void LockProject();
    void UnlockProject();

private:
    /// Sets the main window's caption (nothing without a window).
    void SetCaption(const std::string& caption);
    std::string GetCaption() const;
    /// The project file with another extension (".MPP", ".MMP", ".lck").
    std::string ProjectCompanion(const std::string& extension);
    /// Reads the data file into "DATA"; false when it could not be read (the loader's error is not shown).
    bool ReadDataFile(const std::string& file);
    void RecoverDataFromBackup(const std::string& file);
    /// The stream reader's element of a file, owned by the caller; raises as the reader does.
    TElement* LoadElement(const std::string& file);
    void SaveElement(TElement* element, const std::string& file, bool noGandalf);
    /// The program's file of a relative name made absolute against the root directory, in any letter case.
    std::string ProgramFile(const std::string& name) const;

    /// Runs a script of the script folder, or says that it is missing.
    void RunRequiredScript(const std::string& folder, const std::string& name);

    kernel::Ref<TOptions> m_options;
    kernel::Ref<TMevraLHCProject> m_project;
    bool m_projectLocked = false;
    std::string m_projectLockId;
    /// The project's data file could not be read (nor its backup): saving would turn the backups over data that
    /// never came in, so the data are not saved under this name.
    bool m_dataUnread = false;
    kernel::Ref<TCommandLine> m_commandLine;
    std::string m_titlePrefix;
    /// The status text while there is no main window (a headless start).
    std::string m_text;
};

namespace shell {

/// The start-up continuation the main tool posts to itself once it has started (it opens the first project).
inline constexpr int kAfterStart = 113;
/// The commands of the project life cycle.
inline constexpr int kSelectTool = 4;
inline constexpr int kNewProject = 97;
inline constexpr int kOpenProject = 98;
inline constexpr int kSaveProject = 99;
inline constexpr int kSaveProjectAs = 100;
inline constexpr int kArchiveProject = 101;
inline constexpr int kProjectProperties = 107;
inline constexpr int kImportData = 114;
inline constexpr int kToggleEditor = 116;

} // namespace shell
