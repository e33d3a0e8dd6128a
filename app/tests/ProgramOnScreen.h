#pragma once

// The program started on a copy of the demo root on an offscreen screen of a given size. A screen's size is fixed
// for a process's life, so a case runs each of its screens in a process of its own: the case starts one process per
// screen with its own name and the screen's number, takes over their failures, and does nothing else itself.
#include "ProgramOnDemo.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace app_tests {

/// Tell a process started by RunOnScreen the screen size it was started for, and which of its case's screens it is.
inline const char* const kScreenVariable = "QUORDA_TEST_SCREEN";
inline const char* const kVariantVariable = "QUORDA_TEST_VARIANT";

/// A second screen right of the first, where a user keeps a palette or two.
inline const QSize kSecondScreen(1280, 1024);

inline std::string SizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

/**
 * Runs the test `filter` of this executable in a process whose offscreen screen is `size` at the origin (with a
 * second screen of kSecondScreen right of it when `secondScreen`), telling it it is the case's screen `variant`;
 * adds a failure with the process's output unless exactly one test ran and passed there.
 */
inline void RunOnScreen(const std::string& filter, const QSize& size, bool secondScreen, std::size_t variant)
{
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("quorda-screen-" + SizeText(size) + "-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream file(config);
        // The offscreen platform adds its screens in the order of their names: the first is the primary one.
        file << "{\"synchronousWindowSystemEvents\": false, \"windowFrameMargins\": true, \"screens\": [";
        if (secondScreen)
            file << "{\"name\": \"Obrazovka 2\", \"x\": " << size.width()
                 << ", \"y\": 0, \"width\": " << kSecondScreen.width() << ", \"height\": " << kSecondScreen.height()
                 << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}, ";
        file << "{\"name\": \"Obrazovka 1\", \"x\": 0, \"y\": 0, \"width\": " << size.width()
             << ", \"height\": " << size.height() << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}";
        file << "]}";
    }
    const std::string command = "QT_QPA_PLATFORM='offscreen:configfile=" + config.string() + "' " + kScreenVariable +
                                "=" + SizeText(size) + " " + kVariantVariable + "=" + std::to_string(variant) + " '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() + "' --gtest_filter='" +
                                filter + "' 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        status = ::pclose(pipe);
    }
    std::filesystem::remove(config);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << "the case ran there\n" << output;
}

/// The case running now, as a test filter names it.
inline std::string CurrentCase()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

/**
 * The program on a copy of the demo root, started in a process of its own for each screen a case is checked on:
 * a case calls OnEachScreen, whose body calls Start.
 */
class ProgramOnScreen : public ::testing::Test
{
protected:
    ~ProgramOnScreen() override
    {
        if (tool)
            FreeProjectData(scene);
    }

    /**
     * Runs `body` with the number of each screen of `screens`, each in a process of its own whose offscreen screen
     * has that size (with a second screen right of it when `secondScreen`). In the process that runs the case
     * itself this only starts those processes.
     */
    void OnEachScreen(const std::vector<QSize>& screens, const std::function<void(std::size_t)>& body,
                      bool secondScreen = false)
    {
        const char* variant = std::getenv(kVariantVariable);
        if (!variant)
        {
            for (std::size_t i = 0; i < screens.size(); ++i)
            {
                SCOPED_TRACE("screen " + std::to_string(i) + ": " + SizeText(screens[i]));
                RunOnScreen(CurrentCase(), screens[i], secondScreen, i);
            }
            return;
        }
        const std::size_t index = std::stoul(variant);
        ASSERT_LT(index, screens.size());
        body(index);
    }

    /**
     * In the body of OnEachScreen: copies the demo root, lets `prepare` change the copy (the user's options file,
     * say), starts the program on it and answers whether it started on a screen of `size`.
     */
    bool Start(const QSize& size, const std::function<void(const std::string& root)>& prepare = {})
    {
        const QScreen* primary = QGuiApplication::primaryScreen();
        screen = primary ? primary->availableGeometry() : QRect();
        if (SizeText(screen.size()) != SizeText(size))
        {
            ADD_FAILURE() << "the offscreen screen is " << SizeText(screen.size()) << ", not " << SizeText(size);
            return false;
        }
        QCursor::setPos(-1, -1);
        CopyDemoRoot(scene.root);
        if (prepare)
            prepare(scene.root);
        tool = StartProgram(scene.root);
        QCoreApplication::processEvents();
        Pump();
        return tool != nullptr && tool->GetMainForm() != nullptr;
    }

    static void Pump() { PumpProgram(); }

    /// The graphic editor's map window "GW".
    TGraphicForm* Window() { return tool ? MapWindow(*tool) : nullptr; }

    /// Chooses the task on the map window's task bar and triggers its tool of that caption; the tool's action, or
    /// null (a failure) when the task or the tool is missing.
    TMevraAction* TriggerAction(const char* task, const char* caption)
    {
        return TriggerTaskTool(Window(), task, caption);
    }

    /// Runs Lua lines through the main tool, as a task's button runs its script file.
    void RunScript(const std::string& lines) { RunScriptLines(*tool, scene.root, lines); }

    starttest::StartScene scene;
    TMainTool* tool = nullptr;
    /// The free area of the screen the program started on.
    QRect screen;
};

} // namespace app_tests
