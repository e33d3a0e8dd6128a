// Opening a project looks over its folders for shapefile exports a kill or a power cut left half done: one whose
// journal was written is finished, one that ended before it is undone, so no layer is read from a mixed set.
#include "shell/TMainTool.h"

#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

class ShapefileSetRecovery : public TMainToolProjects
{
protected:
    static std::string Text(const std::string& path)
    {
        return fs::exists(path) ? testsupport::ReadBytes(path) : std::string("(není)");
    }
};

TEST_F(ShapefileSetRecovery, OpeningAProjectFinishesOrUndoesTheExportsLeftInItsFolders)
{
    fs::create_directories(projects + "Vrstvy");
    // Killed after its journal: the new main file replaces the old one and the old table goes, as the journal says.
    const std::string finished = projects + "Vrstvy/plochy";
    testsupport::WriteBytes(finished + ".shp", "stary");
    testsupport::WriteBytes(finished + ".dbf", "stara tabulka");
    testsupport::WriteBytes(projects + "Vrstvy/.plochy.export.shp", "novy");
    testsupport::WriteBytes(projects + "Vrstvy/.plochy.export.journal", "+.shp\n-.dbf\nkonec\n");
    // Killed before it: its scratch file goes and the set stays.
    const std::string undone = projects + "linie";
    testsupport::WriteBytes(undone + ".shp", "stary");
    testsupport::WriteBytes(projects + ".linie.export.shp", "novy");

    tool->OpenProject(WriteProject("Les", "a"));
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(Text(finished + ".shp"), "novy");
    EXPECT_EQ(Text(finished + ".dbf"), "(není)");
    EXPECT_EQ(Text(undone + ".shp"), "stary");
    for (const char* scratch : {"Vrstvy/.plochy.export.shp", "Vrstvy/.plochy.export.journal", ".linie.export.shp"})
        EXPECT_FALSE(fs::exists(projects + scratch)) << scratch;
    EXPECT_TRUE(scene.notifier->Texts().empty());
}

} // namespace

} // namespace main_tool_tests
