/*
 * Holds one script text, taken from a file or set directly, and runs it on each DoIt. SetFileName
 * and SetLine replace each other's text, and whether m_fileName is empty later decides if the text
 * is read as an expression. A failed load is only remembered by the setter and turns into an error
 * status at the next DoIt.
 */
#include "outside/zarvo/TCommandLine.h"

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "outside/zarvo/ScriptHost.h"
#include "platform/Paths.h"

#include <optional>

namespace {

constexpr kernel::PropInfo kCommandLineProperties[] = {
    kernel::Property<&TCommandLine::GetFileName, &TCommandLine::SetFileName>("FileName"),
    kernel::Property<&TCommandLine::GetLine, &TCommandLine::SetLine>("Line").NotStored(),
    kernel::ReadOnly<&TCommandLine::GetResultLine>("ResultLine"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCommandLine, TTool, kCommandLineProperties);

void TCommandLine::SetFileName(const std::string& name)
{
    m_fileFailure.clear();
    m_line.clear();
    m_fileName = zarvo::ExpandScriptPath(name);
    if (m_fileName.empty())
        return;
    // Stored script paths do not always match the letter case of the files.
    if (const std::optional<std::string> found = platform::FindCaseInsensitive(m_fileName))
        m_fileName = *found;
    // Drops whatever a failed read may have put into the text.
    if (!zarvo::ReadScriptFile(m_fileName, m_line, m_fileFailure))
        m_line.clear();
}

void TCommandLine::SetLine(const std::string& text)
{
    m_fileName.clear();
    m_fileFailure.clear();
    m_line = text;
}

void TCommandLine::DoIt()
{
    m_resultLine.clear();
    m_errorText.clear();
    SetError(zarvo::ss_OK);
    m_errorLine = 0;
    // Tested before the run, because a failed load leaves the file name set and the text empty,
    // which would otherwise run as an empty script.
    if (!m_fileFailure.empty())
    {
        SetError(zarvo::ss_NoFile);
        m_errorText = m_fileFailure;
        zarvo::ReportScriptError(m_errorText);
        return;
    }
    // An empty file still runs, since its name is set.
    if (m_fileName.empty() && m_line.empty())
        return;

    zarvo::ScriptRequest request;
    request.text = m_line;
    request.fileName = m_fileName;
    request.expression = m_fileName.empty();
    request.input = GetInput();
    request.caller = this;
    request.instructionBudget = m_instructionBudget;
    // Has to be taken before the run, while the object surely exists; the report below uses only
    // the local outcome.
    const kernel::Alive self(this);
    const zarvo::ScriptOutcome outcome = zarvo::RunScript(request);
    if (outcome.status != zarvo::ss_OK)
        zarvo::ReportScriptError(outcome.message);
    // The script may have freed this command line (through its owner); then nothing here may be touched.
    if (!self)
        return;
    SetError(outcome.status);
    m_resultLine = outcome.result;
    m_errorText = outcome.message;
    m_errorLine = outcome.line;
}
