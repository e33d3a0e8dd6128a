#include "outside/zarvo/ScriptHost.h"

#include "kernel/ElementHandle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cstdint>

namespace zarvo {

namespace {

std::int32_t g_worldHandle = 0;
ScriptErrorHandler g_errorHandler = nullptr;

std::string& UserFolderText()
{
    static std::string text = "USR";
    return text;
}

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

/// Whether `text` holds `marker` (upper case) at `at`, without regard to case.
bool MarkerAt(std::string_view text, std::size_t at, std::string_view marker)
{
    if (text.size() - at < marker.size())
        return false;
    for (std::size_t i = 0; i < marker.size(); ++i)
    {
        if (UpperAscii(text[at + i]) != marker[i])
            return false;
    }
    return true;
}

/// Appends a folder that a path continues: a separator closing the folder and one opening the rest would
/// otherwise double, and a doubled separator at the start reads as a network name.
void AppendFolder(std::string& path, std::string_view folder, std::string_view rest)
{
    if (!folder.empty() && IsSeparator(folder.back()) && !rest.empty() && IsSeparator(rest.front()))
        folder.remove_suffix(1);
    path += folder;
}

} // namespace

void SetWorldElement(TElement* world)
{
    g_worldHandle = kernel::HandleOf(world);
}

TElement* GetWorldElement()
{
    return kernel::ElementOfHandle(g_worldHandle);
}

ScriptErrorHandler SetScriptErrorHandler(ScriptErrorHandler handler)
{
    ScriptErrorHandler previous = g_errorHandler;
    g_errorHandler = handler;
    return previous;
}

void ReportScriptError(const std::string& message)
{
    if (g_errorHandler)
        g_errorHandler(message);
    else
        platform::Notify().ShowError(message);
}

void SetUserFolderText(const std::string& text)
{
    UserFolderText() = text;
}

std::string GetUserFolderText()
{
    return UserFolderText();
}

std::string ScriptDirectory()
{
    TElement* options = GetObjectPropByName(kernel::GetMainTool(), "Options");
    if (!options || GetPropIndex(options, "ScriptDirectory") < 0)
        return {};
    return GetPropStringByName(options, "ScriptDirectory");
}

std::string ExpandScriptPath(std::string_view name)
{
    if (name.empty())
        return {};
    std::string path;
    std::string scriptFolder;
    bool scriptFolderRead = false;
    std::size_t at = 0;
    while (at < name.size())
    {
        if (name[at] == '$' && MarkerAt(name, at, "$SCRIPT"))
        {
            if (!scriptFolderRead)
            {
                scriptFolder = ScriptDirectory();
                scriptFolderRead = true;
            }
            at += 7;
            AppendFolder(path, scriptFolder, name.substr(at));
        }
        else if (name[at] == '$' && MarkerAt(name, at, "$USR"))
        {
            at += 4;
            AppendFolder(path, UserFolderText(), name.substr(at));
        }
        else
            path += name[at++];
    }
    return kernel::GetAbsolutePath(path);
}

} // namespace zarvo
