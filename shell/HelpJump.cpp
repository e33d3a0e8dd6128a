/*
 * Turns a help context into the path of an HTML page and opens that page with the desktop's
 * handler. HelpPagePath only builds the path; HelpJump checks that the file exists before opening
 * it.
 */
#include "shell/HelpJump.h"

#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"

#include <filesystem>
#include <system_error>

namespace {

/// The help folder a help file's name stands for, relative names taken beside the program file.
std::filesystem::path HelpFolderOf(const std::string& helpFile)
{
    std::filesystem::path file(helpFile);
    if (file.is_relative())
        file = std::filesystem::path(platform::App().GetExeName()).parent_path() / file;
    // Called without an argument, this drops the extension: "Ryx.chm" becomes the folder "Ryx".
    return file.replace_extension();
}

} // namespace

std::string HelpPagePath(const std::string& context)
{
    const std::size_t separator = context.find("::");
    if (separator != std::string::npos)
    {
        std::string page = context.substr(separator + 2);
        // Leading slashes must go, because joining a folder with an absolute path would discard
        // the folder. "Ryx.chm::/intro.htm" leaves "intro.htm" and ends as "Ryx/intro.htm" beside
        // the program file.
        while (!page.empty() && (page.front() == '/' || page.front() == '\\'))
            page.erase(0, 1);
        if (page.empty() || separator == 0)
            return {};
        return (HelpFolderOf(context.substr(0, separator)) / page).string();
    }
    const std::string helpFile = platform::App().GetHelpFile();
    if (helpFile.empty() || context.empty())
        return {};
    return (HelpFolderOf(helpFile) / (context + ".html")).string();
}

bool HelpJump(const std::string& context, const std::string& handler)
{
    const std::string page = HelpPagePath(context);
    std::error_code error;
    if (page.empty() || !std::filesystem::is_regular_file(page, error))
        return false;
    return !platform::OpenInDesktop(page, handler);
}
