// The installed program quits after cadastral imports that failed: each file holds a point beyond the map's
// range, which the import refuses in an error box; a quit asked for afterwards still ends the program.
#include "ProgramOnDemo.h"
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app_tests::InstalledProgram;

struct FailedImport
{
    const char* name;
    const char* function; ///< of the script module Lesnik
    const char* bytes;
};

// A VGI file and a VFK file whose second point lies 50,000 km from the origin.
const FailedImport kImports[] = {
    {"daleko.vgi", "ImportVGI",
     "&V 600001 0 0\r\n&O KLADPAR 1\r\n&A PARCIS=1\r\n&L P 0 0 T=3\r\nL 50000000 0\r\n"},
    {"daleko.vfk", "ImportVFK",
     "&BSOBR;ID N30;STAV_DAT N2;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N2\r\n"
     "&DSOBR;1;1;700000;1100000;3\r\n&DSOBR;2;1;1000000000;1100000;3\r\n"},
};

void RunInstalled()
{
    for (const FailedImport& import : kImports)
    {
        SCOPED_TRACE(import.name);
        InstalledProgram run;
        const std::string file = run.temp / import.name;
        testsupport::WriteBytes(file, import.bytes);
        const std::string call = std::string("lesnik.") + import.function + "(\"" + file + "\")\n";
        const std::string script = app_tests::StepsThenQuit(run.temp.Path(), call + call);
        // Only the quit's answer: the error boxes in between must leave it for the quit.
        const int status = run.Run(
            {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, "Ano\n",
            120 * 1000);
        EXPECT_EQ(status, 0) << run.errors;
        const std::vector<std::string> boxes = run.ErrorLines("Chyba:");
        ASSERT_EQ(boxes.size(), 2u) << run.errors;
        for (const std::string& box : boxes)
            EXPECT_NE(box.find("souřadnice leží mimo rozsah mapy"), std::string::npos) << box;
        EXPECT_EQ(run.ErrorLines("Otázka:"),
                  std::vector<std::string>{"Otázka: Opravdu ukončit aplikaci ? [Ano/Ne/Storno]"})
            << run.errors;
        EXPECT_EQ(run.ErrorLines("Informace: Kroky selhaly"), std::vector<std::string>{}) << run.errors;
    }
}

class QuitAfterFailedImports : public app_tests::ProgramOnDemo
{
};

} // namespace

TEST_F(QuitAfterFailedImports, TheInstalledProgramQuitsAfterThem)
{
    RunInstalled();
}

TEST_F(QuitAfterFailedImports, TheProgramInProcessQuitsAfterThem)
{
    for (const FailedImport& import : kImports)
    {
        SCOPED_TRACE(import.name);
        const std::string file = scene.temp / import.name;
        testsupport::WriteBytes(file, import.bytes);
        const std::string call = std::string("require(\"Lesnik\").") + import.function + "(\"" + file + "\")\n";
        scene.notifier->Clear();
        RunScript(call + call);
        EXPECT_EQ(scene.notifier->Texts().size(), 2u) << testing::PrintToString(scene.notifier->Texts());
    }
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->PostMsg(tm_QuitTask, tool, nullptr);
    Pump();
    EXPECT_TRUE(scene.application->Terminated()) << testing::PrintToString(scene.notifier->Texts());
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Opravdu ukončit aplikaci ?"});
}
