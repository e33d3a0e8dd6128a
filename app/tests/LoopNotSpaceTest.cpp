// The installed program started on the shipped demo project whose user copy is a loop of symbolic links (the
// project file, or the whole project folder): the box says the loop and where, not a full disk nor a missing file,
// says that the program goes on without the project, and the program goes on.
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::InstalledProgram;
using app_tests::StartedProgram;

struct Loop
{
    const char* name;
    /// Makes the loop in the user's copy of the project folder; answers the path that loops.
    std::function<std::string(const std::string& shipped, const std::string& copy)> make;
};

const Loop kLoops[] = {
    {"project_file",
     [](const std::string& shipped, const std::string& copy) {
         // A whole copy, as the first start leaves it (with its mark), the project file replaced by a link to itself.
         fs::create_directories(fs::path(copy).parent_path());
         fs::copy(shipped, copy, fs::copy_options::recursive);
         testsupport::WriteBytes(copy + "/.kopie-z-korene", "kopie");
         fs::remove(copy + "/Demo.mpr");
         fs::create_symlink("Demo.mpr", copy + "/Demo.mpr");
         return copy + "/Demo.mpr";
     }},
    {"project_folder",
     [](const std::string&, const std::string& copy) {
         fs::create_directories(fs::path(copy).parent_path());
         fs::create_symlink("Demo", copy);
         return copy;
     }},
};

} // namespace

TEST(LoopNotSpace, AProjectCopyThatLoopsIsSaidAsALoopAndTheProgramGoesOn)
{
    InstalledProgram installed;
    for (const Loop& loop : kLoops)
    {
        SCOPED_TRACE(loop.name);
        const std::string home = installed.temp / (std::string("domov-") + loop.name);
        const std::string looped = loop.make(installed.root + "/Projekty/Demo", home + "/data/quorda/Projekty/Demo");
        const std::string script = app_tests::StepsThenQuit(home, "");
        StartedProgram run(
            installed, home,
            {QString::fromStdString(installed.root + "/Projekty/Demo/Demo.mpr"), QString::fromStdString(script)},
            "OK\n");
        // Without its project the program waits for the user, as it should: the test ends it once it has said why.
        const bool said = run.WaitForErrorLine("Informace: Projekt ", 3 * 60 * 1000);
        run.Stop();
        run.Finish(60 * 1000);
        ASSERT_TRUE(said) << run.errors;
        const std::vector<std::string> boxes = run.ErrorLines("Informace: Projekt ");
        ASSERT_EQ(boxes.size(), 1u) << run.errors;
        EXPECT_NE(boxes[0].find("\"" + looped + "\" vede přes symbolické odkazy v kruhu"), std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find("Program pokračuje bez projektu"), std::string::npos) << boxes[0];
        for (const char* wrong : {"místo na disku", "No such file", "Too many levels", "neexistuje"})
            EXPECT_EQ(boxes[0].find(wrong), std::string::npos) << wrong << ": " << boxes[0];
        EXPECT_TRUE(fs::is_symlink(looped)) << "the user's link is left as it is";
    }
}
