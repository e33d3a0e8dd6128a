#pragma once

#include "kernel/TTool.h"
#include "outside/zarvo/ScriptRun.h"

#include <string>

/**
 * The script command line: a tool that runs a script of the system's script language (Lua, see zarvo::RunScript)
 * or evaluates an expression, synchronously, each run in a fresh sandboxed state.
 *
 * Given `FileName` (a ".zarvo" file; "$SCRIPT" and "$USR" are replaced and a relative name is taken from the root
 * directory, zarvo::ExpandScriptPath; the file is found without regard to letter case) it loads the file's text;
 * given `Line` it takes the text as it is. `DoIt` runs what it holds, as often as asked. A line is first read as
 * an expression: `ResultLine` is then its value as text (an element as its decimal handle), which is how level
 * and path expressions are evaluated; a script answers what it returns. `Input` is what the script sees as
 * `Input`; it is the tool's reference (not owned), so an input freed meanwhile reads as none.
 *
 * A failed run sets the tool's `Error` to a zarvo::ScriptStatus (0 = success) and reports one message with the file
 * and line through zarvo::ReportScriptError; it never raises. A script may free its own command line: the run then
 * ends without touching the freed object.
 */
class TCommandLine : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCommandLine)

    /// The resolved path of the script file; empty when the text came from `Line`.
    const std::string& GetFileName() const { return m_fileName; }
    /// Resolves the name and loads the file's text; a file that cannot be read is reported by the next DoIt.
    void SetFileName(const std::string& name);

    /// The text DoIt runs: the line set, or the loaded file's text.
    const std::string& GetLine() const { return m_line; }
    /// Takes the text to run (an expression or statements) and forgets any file name.
    void SetLine(const std::string& text);

    /// The first value the last run returned, as text; empty after a failed run.
    const std::string& GetResultLine() const { return m_resultLine; }

    /// The message of the last failed run (also reported); empty after success.
    const std::string& GetErrorText() const { return m_errorText; }
    /// The script line of the last error; 0 when unknown.
    int GetErrorLine() const { return m_errorLine; }

    /// The instructions a run may execute (zarvo::ScriptRequest::instructionBudget): a finite default for the
    /// scripts nobody watches; a window that offers a cancel sets 0.
    std::uint64_t GetInstructionBudget() const { return m_instructionBudget; }
    void SetInstructionBudget(std::uint64_t budget) { m_instructionBudget = budget; }

    /// Runs the text held. Nothing happens for an empty text without a file name. The script cannot free or move
    /// this command line while it runs.
    void DoIt() override;

private:
    std::string m_fileName;
    std::string m_line;
    /// Why the file named could not be loaded; reported by DoIt.
    std::string m_fileFailure;
    std::string m_resultLine;
    std::string m_errorText;
    int m_errorLine = 0;
    std::uint64_t m_instructionBudget = zarvo::kUnattendedInstructionBudget;
};
