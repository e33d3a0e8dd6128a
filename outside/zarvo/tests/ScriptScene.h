#pragma once

#include "ScriptProbes.h"

#include "kernel/KernelPackage.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PathHelpers.h"
#include "kernel/TWorld.h"
#include "outside/zarvo/ScriptHost.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zarvo_test {

namespace fs = std::filesystem;
using kernel::ElementPtr;
using kernel::MakeElement;

/** The program's world for one test: `World` while it lives; Free ends it early. */
class ScopedWorld
{
public:
    ScopedWorld() : world(kernel::NewElement<TWorld>()) { World = world; }
    ~ScopedWorld() { Free(); }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

    void Free() { kernel::Free(std::exchange(world, nullptr)); }

    TWorld* world;
};

/**
 * One test's surroundings: a folder of its own as the root directory with a script folder inside, a queue that
 * dispatches element messages, a main tool that keeps protocol lines, the notifier that keeps message boxes and an
 * application without an exception handler of its own (no world: errors show as error boxes).
 */
class ScriptScene
{
public:
    ScriptScene()
    {
        Kernel_Initialize();
        Zarvo_Initialize();
        RegisterScriptProbes();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = (fs::temp_directory_path() / ("zarvo-" + std::to_string(getpid()) + "-" + test)).string();
        fs::remove_all(root);
        fs::create_directories(root + "/scripts");
        previousRoot = kernel::RootDirectory;
        kernel::RootDirectory = root;
        kernel::InstallElementDispatcher(*queue);
        mainTool = kernel::NewElement<TScriptMainProbe>();
        mainTool->SetName("Hlavní nástroj");
        mainTool->options->scriptDirectory = root + "/scripts";
        kernel::SetMainTool(mainTool);
        input = MakeElement<TScriptProbe>();
        input->SetName("Vstup");
    }
    ScriptScene(const ScriptScene&) = delete;
    ScriptScene& operator=(const ScriptScene&) = delete;

    ~ScriptScene()
    {
        kernel::PumpMessages();
        kernel::SetMainTool(nullptr);
        kernel::Free(mainTool);
        zarvo::SetUserFolderText("USR");
        kernel::RootDirectory = previousRoot;
        fs::remove_all(root);
    }

    std::string Write(const std::string& relative, const std::string& text)
    {
        const std::string path = root + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /// A command line that has run the file; the caller frees it.
    ElementPtr<TCommandLine> RunFile(const std::string& name, TElement* given = nullptr)
    {
        auto line = MakeElement<TCommandLine>();
        line->SetInput(given);
        line->SetFileName(name);
        line->DoIt();
        return line;
    }

    ElementPtr<TCommandLine> RunLine(const std::string& text, TElement* given = nullptr)
    {
        auto line = MakeElement<TCommandLine>();
        line->SetInput(given);
        line->SetLine(text);
        line->DoIt();
        return line;
    }

    std::vector<std::string> Errors() { return Shown(testsupport::RecordingNotifier::Kind::Error); }

    std::vector<std::string> Shown(testsupport::RecordingNotifier::Kind kind)
    {
        std::vector<std::string> texts;
        for (const auto& shown : notifier->GetShown())
        {
            if (shown.kind == kind)
                texts.push_back(shown.text);
        }
        return texts;
    }

    const std::vector<std::string>& Protocol()
    {
        kernel::PumpMessages();
        return mainTool->protocol;
    }

    testsupport::ScopedQueue queue;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedApplication application;
    std::string root;
    std::string previousRoot;
    TScriptMainProbe* mainTool = nullptr;
    ElementPtr<TScriptProbe> input;
};

} // namespace zarvo_test
