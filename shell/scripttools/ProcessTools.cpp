/*
 * Starts programs and opens documents, addresses and help pages by turning script settings into
 * paths and handing them to the platform's process service. TRunProcess chooses between a program
 * and a document by whether `FileName` is empty. THTMLHelp has HelpDocumentPath translate the
 * reference, then opens the outcome only if it exists.
 */
#include "shell/scripttools/ProcessTools.h"

#include "kernel/PathHelpers.h"
#include "kernel/PropInfo.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "shell/scripttools/ScriptToolText.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

using scripttools::NameAtNumber;

namespace fs = std::filesystem;

namespace {

constexpr kernel::PropInfo kRunProcessProperties[] = {
    kernel::Property<&TRunProcess::GetFileName, &TRunProcess::SetFileName>("FileName"),
    kernel::Property<&TRunProcess::GetParams, &TRunProcess::SetParams>("Params"),
};

constexpr kernel::PropInfo kHTMLHelpProperties[] = {
    kernel::Property<&THTMLHelp::GetFileName, &THTMLHelp::SetFileName>("FileName"),
};

bool Exists(const std::string& path)
{
    // With an error code the check does not throw on a file system error; such a path counts as
    // missing.
    std::error_code error;
    return fs::exists(path, error);
}

/// The program to start: a name with a folder from the root directory, a bare name from the root directory when
/// the program is there, else from PATH.
std::string ProgramPath(const std::string& fileName)
{
    // The colon counts as a folder mark too, so "C:tool.exe" is resolved and not searched on PATH.
    if (fileName.find_first_of("/\\:") != std::string::npos)
        return scripttools::ResolvedFileName(fileName);
    const std::string inRoot = scripttools::ResolvedFileName(fileName);
    return Exists(inRoot) ? inRoot : fileName;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRunProcess, TTool, kRunProcessProperties);
QUORDA_DEFINE_ELEMENT_CLASS(THTMLHelp, TResultTool, kHTMLHelpProperties);

void TRunProcess::DoIt()
{
    TTool::DoIt();
    if (!m_fileName.empty())
    {
        std::vector<std::string> arguments{ProgramPath(m_fileName)};
        if (!m_params.empty())
            arguments.push_back(m_params);
        platform::Processes().Start(arguments);
        // With a `FileName`, `Params` is only ever an argument and must not reach the document
        // branch below.
        return;
    }
    if (m_params.empty())
        return;
    // An address is passed on as it stands; resolving it would treat it as a file name.
    platform::Processes().OpenDocument(platform::IsAddress(m_params) ? m_params
                                                                     : scripttools::ResolvedFileName(m_params));
}

std::string TRunProcess::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"FileName", "Params"});
}

std::string HelpDocumentPath(const std::string& reference)
{
    const std::size_t separator = reference.find("::");
    // Without "::" the separator is npos, and substr then takes the whole reference.
    const std::string helpFile = reference.substr(0, separator);
    if (helpFile.empty())
        return {};
    const fs::path folder = fs::path(scripttools::ResolvedFileName(helpFile)).replace_extension();
    if (separator != std::string::npos)
    {
        std::string page = reference.substr(separator + 2);
        // Leading slashes must go: joining a path that starts with "/" would discard the help
        // folder and point at the file system root.
        while (!page.empty() && (page.front() == '/' || page.front() == '\\'))
            page.erase(0, 1);
        // A reference such as "X.chm::/" has no page left here and falls through to the index,
        // like "X.chm" alone.
        if (!page.empty())
        {
            const std::string path = (folder / platform::ToLinuxPath(page)).string();
            // A page not found in any case comes back as written, so the caller has to check that
            // it exists.
            return platform::FindCaseInsensitive(path).value_or(path);
        }
    }
    const fs::path index = folder / "index.html";
    return Exists(index.string()) ? index.string() : folder.string();
}

void THTMLHelp::DoIt()
{
    TTool::DoIt();
    const std::string document = HelpDocumentPath(m_fileName);
    if (!document.empty() && Exists(document))
        platform::Processes().OpenDocument(document);
}

std::string THTMLHelp::NumberToPropertyName(int)
{
    return "FileName";
}
