// The installed program reads the server's statement timeout from its options file.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Whatever value the installed program took from its options file comes back as the text of a
// message shown by the script.
TEST(ServerStatementTimeoutOption, TheProgramReadsItFromItsOptionsFile)
{
    app_tests::InstalledProgram run;
    std::ofstream(run.root + "/quorda.INI", std::ios::app) << "ServerStatementTimeout=7\r\n";
    const std::string script = app_tests::StepsThenQuit(
        run.temp.Path(), "lesnik.Informace(\"Limit \" .. MainTool.Options.ServerStatementTimeout)\n");
    // The first answer closes the message, which the expected line below records as [OK].
    const int status = run.Run(
        {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, "OK\nAno\n");
    EXPECT_EQ(status, 0) << run.errors;
    // Comparing the whole vector also fails on a missing or repeated message.
    EXPECT_EQ(run.ErrorLines("Informace: Limit"), std::vector<std::string>{"Informace: Limit 7 [OK]"}) << run.errors;
}
