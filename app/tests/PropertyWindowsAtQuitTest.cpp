// Property windows a script opens and leaves open when the program quits at once: the installed program ends
// cleanly (under the sanitizers, a tool left behind at the end fails the run).
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_tests::InstalledProgram;

TEST(PropertyWindowsAtQuit, PropertyWindowsAScriptLeavesOpenGoWhenTheProgramQuitsAtOnce)
{
    InstalledProgram run;
    // One handed to no one (it goes with the script's run) and one handed to the main tool (it goes with it).
    const std::string steps = "for i = 1, 2 do\n"
                              "    local inspektor = create(\"TObjectPropertyEditor\")\n"
                              "    inspektor.Input = MainTool\n"
                              "    inspektor:DoIt()\n"
                              "    if i == 2 then\n"
                              "        MainTool.ToolToAdd = inspektor\n"
                              "    end\n"
                              "end\n";
    const std::string script = app_tests::StepsThenQuit(run.temp.Path(), steps);
    const int status =
        run.Run({QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)},
                "Ano\n", 120 * 1000);
    EXPECT_EQ(status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("LeakSanitizer"), std::string::npos) << run.errors;
    EXPECT_EQ(run.ErrorLines("Informace: Kroky selhaly"), std::vector<std::string>{}) << run.errors;
}

} // namespace
