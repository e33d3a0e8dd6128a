#pragma once

#include "kernel/Ref.h"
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

private:
    /// Runs a script of the script folder, or says that it is missing.
    void RunRequiredScript(const std::string& folder, const std::string& name);

    kernel::Ref<TOptions> m_options;
    kernel::Ref<TCommandLine> m_commandLine;
    std::string m_titlePrefix;
    /// The status text while there is no main window (a headless start).
    std::string m_text;
};

namespace shell {

/// The start-up continuation the main tool posts to itself once it has started (it opens the first project).
inline constexpr int kAfterStart = 113;

} // namespace shell
