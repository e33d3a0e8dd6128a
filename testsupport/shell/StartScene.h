#pragma once

#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/PathHelpers.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "persistence/PersistencePackage.h"
#include "shell/ShellPackage.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace starttest {

/** An environment variable set for one scope and put back afterwards. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

/**
 * A program start in a sandbox: a Qt application on the offscreen platform, recorded message boxes and process
 * starts, the user's configuration and data folders and the root directory inside a temporary folder, so nothing
 * is read from or written beside the test program. The world a test made is freed at the end.
 */
class StartScene
{
public:
    StartScene()
        : config(temp / "config"), data(temp / "data"), root(temp / "root/"), m_config("XDG_CONFIG_HOME", config),
          m_data("XDG_DATA_HOME", data), m_previousRoot(kernel::RootDirectory)
    {
        Kernel_Initialize();
        Tessan_Initialize();
        Zarvo_Initialize();
        Persistence_Initialize();
        Shell_Initialize();
        std::filesystem::create_directories(root);
        kernel::RootDirectory = root;
    }
    ~StartScene()
    {
        // Windows close while the world they report to lives; closing one may free another.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows.emplace_back(window);
        for (const QPointer<QWidget>& window : windows)
        {
            if (window && window->isVisible())
                window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (World)
            kernel::Free(World);
        for (const platform::PostedMessage& posted : application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
        kernel::RootDirectory = m_previousRoot;
    }

    /// The user's configuration folder of the program.
    std::string ConfigFolder() const { return config + "/quorda/"; }
    std::string DataFolder() const { return data + "/quorda/"; }

    testsupport::TempFolder temp;
    const std::string config;
    const std::string data;
    const std::string root;
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingProcesses processes;

private:
    ScopedEnvironment m_config;
    ScopedEnvironment m_data;
    std::string m_previousRoot;
};

} // namespace starttest
