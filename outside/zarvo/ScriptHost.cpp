#include "outside/zarvo/ScriptHost.h"

#include "kernel/MainThread.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Services.h"

/**
 * A script error on its way from another thread to the main thread. It is posted with itself as receiver, so the
 * dispatcher hands it back to it on the main thread, where it shows its text; the dispatcher frees it afterwards
 * (and a queue dropped unpumped at shutdown frees it unshown). Its code means nothing: no other element sees it.
 */
class TScriptErrorMessage : public TMevraTextMessage
{
public:
    QUORDA_ELEMENT_CLASS(TScriptErrorMessage)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
};

QUORDA_DEFINE_ELEMENT_CLASS(TScriptErrorMessage, TMevraTextMessage);

namespace zarvo {

namespace {

ScriptErrorHandler g_errorHandler = nullptr;

/// Shows a script error on the main thread: the installed receiver, else the world's error path, else the
/// application's handler of unhandled exceptions.
void ShowScriptError(const std::string& message)
{
    if (g_errorHandler)
        g_errorHandler(message);
    else if (World)
        World->ReportError(message);
    else
        platform::App().HandleException(platform::Exception(message));
}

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

ScriptErrorHandler SetScriptErrorHandler(ScriptErrorHandler handler)
{
    ScriptErrorHandler previous = g_errorHandler;
    g_errorHandler = handler;
    return previous;
}

void ReportScriptError(const std::string& message)
{
    if (kernel::IsMainThread())
    {
        ShowScriptError(message);
        return;
    }
    // Message boxes and the world belong to the main thread: the report waits there for the next pump.
    auto posted = kernel::MakeElement<TScriptErrorMessage>();
    posted->SetMessageText(message);
    posted->SetReceiver(posted.get());
    posted.release()->Post();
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

void TScriptErrorMessage::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    if (msg != this)
        return;
    handled = true;
    zarvo::ShowScriptError(GetMessageText());
}
