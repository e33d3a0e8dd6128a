#pragma once

#include "kernel/MessageDispatch.h"
#include "kernel/TMevraMessage.h"
#include "testsupport/shell/StartScene.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace main_tool_tests {

inline const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo/";

/// A script that leaves a file holding `mark` at `path`, so a test can tell that it ran.
inline std::string MarkerScript(const std::string& path, const std::string& mark)
{
    return "local marker = create(\"TStringListElement\")\n"
           "marker.NextValue = \"" +
           mark +
           "\"\n"
           "marker.SaveToFile = \"" +
           path +
           "\"\n"
           "free(marker)\n";
}

/** A program start in a sandbox with a script folder whose start scripts leave marks. */
class TMainTool : public ::testing::Test
{
protected:
    TMainTool()
    {
        std::filesystem::create_directories(scripts);
        testsupport::WriteBytes(scripts + "SysReg.zarvo", MarkerScript(scene.temp / "sysreg.txt", "sysreg"));
        testsupport::WriteBytes(scripts + "Model.zarvo", MarkerScript(scene.temp / "model.txt", "model"));
    }

    /// An options file naming the script folder and a start script, passed as the ".INI" argument.
    std::string OptionsFile(const std::string& startScript, const std::string& more = {})
    {
        const std::string file = scene.temp / "start.INI";
        testsupport::WriteBytes(file, "[Options]\r\nStartScript=" + startScript + "\r\nScriptDirectory=" + scripts +
                                          "\r\n" + more);
        return file;
    }

    bool Ran(const std::string& name) { return std::filesystem::exists(scene.temp / (name + ".txt")); }

    /// The codes of the element messages waiting in the queue, taken from it.
    std::vector<int> PendingCodes()
    {
        std::vector<int> codes;
        for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
        {
            if (kernel::IsElementMessage(posted))
                codes.push_back(reinterpret_cast<TMevraMessage*>(posted.lParam)->GetMessage());
            kernel::DiscardElementMessage(posted);
        }
        return codes;
    }

    starttest::StartScene scene;
    const std::string scripts = scene.temp / "skripty/";
};

} // namespace main_tool_tests
