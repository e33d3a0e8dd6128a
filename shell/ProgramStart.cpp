#include "shell/ProgramStart.h"

#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/TElement.h"
#include "kernel/TWorld.h"
#include "platform/Application.h"
#include "platform/MessageQueue.h"
#include "platform/Notifier.h"
#include "platform/Processes.h"
#include "platform/Services.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtPlatform.h"
#include "shell/DialogNotifier.h"
#include "shell/ExitStatus.h"
#include "shell/ProgramFiles.h"
#include "shell/TMainTool.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace shell {

namespace {

constexpr const char* kTitle = "Ryx";
constexpr int kHintHidePause = 60000;
/// The exit status of a start that could not enter the program's folder (an input/output error).
constexpr int kFolderFailure = 74;

/// Deletes the top-level windows that no tool freed; a window deleted with another one is passed over.
void CloseRemainingWindows()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget())
            windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

/// Frees the element messages still queued when the loop has ended: their receivers are about to go, so they are
/// never delivered (a start script that quits at once leaves the start's own messages behind).
void DropPendingMessages()
{
    platform::MessageQueue& queue = platform::Queue();
    platform::MessageQueue::Dispatcher delivering = queue.GetDispatcher();
    queue.SetDispatcher([](const platform::PostedMessage& posted) { kernel::DiscardElementMessage(posted); });
    queue.ProcessMessages();
    queue.SetDispatcher(std::move(delivering));
}

} // namespace

std::vector<std::string> AbsoluteArguments(int argc, char** argv, const std::string& startFolder)
{
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index)
    {
        const std::filesystem::path argument(argv[index]);
        arguments.push_back(argument.is_absolute() ? argument.string()
                                                   : (std::filesystem::path(startFolder) / argument).string());
    }
    return arguments;
}

void StartSplash()
{
    // The info panel is a courtesy: whether it starts changes nothing for the program.
    (void)platform::Processes().Start({kernel::ExecPath() + "mevrapanel", platform::App().GetExeName()});
}

TOldMainTool* StartMainTool(const std::vector<std::string>& arguments)
{
    TMainTool* tool = TOldMainTool::CreateMainTool<TMainTool>();
    tool->SetArguments(arguments);
    if (World && World->GetMainTool())
    {
        try
        {
            tool->DoIt();
        }
        catch (const std::exception& failure)
        {
            platform::App().HandleException(failure);
        }
        if (!tool->GetMainForm())
            platform::Notify().ShowInformation("neni form");
    }
    return tool;
}

TOldMainTool* StartProgram(const std::vector<std::string>& arguments, std::unique_ptr<platform::Notifier>& replaced)
{
    // The Qt platform brings Qt's stock question box; the program asks its questions in its own dialogs.
    replaced = InstallDialogNotifier();
    kernel::PumpMessages();
    const std::string folder = kernel::ExecPath();
    if (::chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), std::strerror(errno));
        return nullptr;
    }
    StartSplash();
    kernel::PumpMessages();
    RemoveLeftoversOfKilledSaves();
    platform::App().SetTitle(kTitle);
    if (platform_qt::QtApplication* qtApplication = platform_qt::CurrentQtApplication())
        qtApplication->SetHintHidePause(kHintHidePause);
    return StartMainTool(arguments);
}

int RunProgram(int argc, char** argv)
{
    std::error_code error;
    const std::vector<std::string> arguments =
        AbsoluteArguments(argc, argv, std::filesystem::current_path(error).string());

    platform_qt::GuiApplication application(argc, argv);
    platform_qt::InstallQtPlatform(application);
    std::unique_ptr<platform::Notifier> qtNotifier;
    if (!StartProgram(arguments, qtNotifier))
        return kFolderFailure;
    platform::App().Run();
    const int code = ExitStatus();
    // The world's windows and the Qt services go before the Qt application they live in; windows that outlived
    // their tools (a listing the user kept open) go with them.
    DropPendingMessages();
    kernel::Free(World);
    DropPendingMessages();
    CloseRemainingWindows();
    platform::InstallApplication(nullptr);
    return code;
}

} // namespace shell
