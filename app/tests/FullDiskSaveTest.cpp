// The installed program saving at quit with the project's data folder full: the data file's new copy is a link
// to /dev/full, which takes no byte, as a disk that filled up. The program says that the project was not saved
// and why, keeps the data and project files whole, and offers to quit without saving; Ano ends the program.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;

TEST(FullDiskSave, TheProgramSaysTheSaveFailedAndAtQuitOffersToQuitWithoutSaving)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    InstalledProgram run;
    // The user's copy of the shipped project, made at the start beside the full data file's name.
    const std::string copy = run.temp / "data/quorda/Projekty/Demo";
    // A whole copy (every shipped file), as the first start leaves it, so that the start takes it as the user's.
    fs::create_directories(copy);
    fs::copy(run.root + "/Projekty/Demo", copy, fs::copy_options::recursive);
    fs::create_symlink("/dev/full", copy + "/Demo.MEN");
    const std::string script = app_tests::StepsThenQuit(run.temp.Path(), "MainTool.ProjectChanged = true\n");
    // The save question at quit, and the offer to quit without saving.
    const int status = run.Run(
        {QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)}, "Ano\nAno\n");
    EXPECT_EQ(status, 0) << run.errors;
    const std::vector<std::string> questions = run.ErrorLines("Otázka:");
    ASSERT_EQ(questions.size(), 2u) << run.errors;
    EXPECT_EQ(questions[0], "Otázka: Projekt Demo změněn - přejete si ho uložit ? [Ano/Ne/Storno]");
    EXPECT_EQ(questions[1].rfind("Otázka: Projekt Demo nebyl uložen: Soubor \"", 0), 0u) << questions[1];
    EXPECT_NE(questions[1].find("/Demo.MEN\" nelze zapsat: na disku není volné místo."), std::string::npos)
        << "the file and the reason, in Czech: " << questions[1];
    EXPECT_TRUE(questions[1].ends_with(" akci opakujte. Ukončit aplikaci bez uložení? [Ano/Ne]")) << questions[1];
    for (const char* name : {"Demo.mev", "Demo.mpr"})
        EXPECT_EQ(testsupport::ReadBytes(copy + "/" + name),
                  testsupport::ReadBytes(run.root + "/Projekty/Demo/" + name))
            << name << " stays as it was";
    EXPECT_FALSE(fs::exists(copy + "/Demo.ME_")) << "the backups did not turn";
}

} // namespace
