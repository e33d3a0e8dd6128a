// A start script given to the program that fails is said with its file, line and text, the program ends with a
// code that says so, and the script is never opened as a project.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(StartScriptFails, TheFailureIsSaidWithItsLineAndTheScriptIsNeverOpenedAsAProject)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string line;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"an error raised", "local a = 1\nerror(\"zamerna chyba\")\n", "na řádku 2", "zamerna chyba"},
        {"a syntax error", "local a = \nif then\n", "na řádku 2", "near 'if'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        app_tests::InstalledProgram run;
        const std::string script = run.temp / "spatny.zarvo";
        testsupport::WriteBytes(script, c.text);
        EXPECT_EQ(run.Run({QString::fromStdString(script)}, "Ano\nAno\nAno\n", 150 * 1000), 3) << run.errors;
        EXPECT_NE(run.errors.find("Spouštěcí skript \"" + script + "\" skončil chybou " + c.line + ": "),
                  std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << run.errors;
        // Nothing of a project: no lock beside the script, no project offered or opened.
        std::vector<std::string> beside;
        for (const fs::directory_entry& entry : fs::directory_iterator(run.temp.Path()))
            if (entry.path().filename().string().starts_with("spatny"))
                beside.push_back(entry.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"spatny.zarvo"});
        EXPECT_EQ(run.errors.find("projekt"), std::string::npos) << run.errors;
    }
}

} // namespace
