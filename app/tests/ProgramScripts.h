#pragma once

// Start scripts for runs of the installed program (ProgramRun.h): once the project is open and the editor on, the
// start script runs the shipped data script and then the steps, then quits; steps that fail say why in a box, so
// a run never hangs on them.
#include "testsupport/TempFolder.h"

#include <string>

namespace app_tests {

/// Writes the start script and the steps' script into `folder`; answers the start script's path.
inline std::string StepsThenQuit(const std::string& folder, const std::string& steps)
{
    const std::string start = folder + "/start.zarvo";
    const std::string road = folder + "/kroky.zarvo";
    testsupport::WriteBytes(start, "MainTool.Options.EditorDataScript = \"" + road + "\"\n");
    testsupport::WriteBytes(road, "MainTool.ExecuteScript = \"Ryx\\\\EditorData.zarvo\"\n"
                                  "local lesnik = require(\"Lesnik\")\n"
                                  "local ok, chyba = pcall(function()\n" +
                                      steps +
                                      "end)\n"
                                      "if not ok then\n"
                                      "    lesnik.Informace(\"Kroky selhaly: \" .. tostring(chyba))\n"
                                      "end\n"
                                      "lesnik.Prikaz(2)\n");
    return start;
}

} // namespace app_tests
