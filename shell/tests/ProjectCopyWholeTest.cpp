// The first copy of a project shipped in the root is made whole or not at all; a copy an earlier start left half
// made is said, kept aside and made again; no copy means the project is not opened, never the root's written.
#include "shell/ShippedProject.h"

#include "kernel/ShippedCopies.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/shell/StartScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;

/// Writes the file, making its folders first.
void Put(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteBytes(path, bytes);
}

// Ships a project of four files in the root and gives the path its copy takes in the user's data
// folder. The copy does not exist yet; a test that needs one, whole or half made, puts its files
// there itself.
class ProjectCopyWhole : public ::testing::Test
{
protected:
    ProjectCopyWhole()
    {
        // Only the first pair names its type; the list takes its element type from it and the bare
        // braces after it convert.
        for (const auto& [name, bytes] : {std::pair<const char*, const char*>{"Demo.mpr", "projekt"},
                                          {"Demo.mev", "data projektu"},
                                          {"Demo.MMP", "mapy"},
                                          {"Parcely.DBF", "parcely"}})
            Put(shipped + name, bytes);
    }

    // Lists the folder that holds the copy, the copy among the names. Sorted, because a directory
    // is listed in no set order: Demo comes before Demo.uschovano-, so a folder kept aside is at
    // index 1.
    std::vector<std::string> Beside() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(copy.parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first, because the two paths below are built from it and members are initialised in
    // the order of their declaration.
    starttest::StartScene scene;
    const std::string shipped = scene.root + "Projekty/Demo/";
    const fs::path copy = fs::path(scene.DataFolder()) / "Projekty/Demo";
};

// The number in the staging folder's name is above the highest Linux gives to a process, so it
// cannot belong to one that runs. Beside then shows that only Demo is left.
TEST_F(ProjectCopyWhole, TheFirstCopyIsWholeAndWhatAKilledCopyLeftGoes)
{
    // The staging folder of a copy killed half-way, by a process that is gone.
    Put((copy.parent_path() / ".Demo.~999999999-0/Demo.mev").string(), "kus");
    EXPECT_EQ(shell::UserCopyOfShippedProject(shipped + "Demo.mpr"), (copy / "Demo.mpr").string());
    EXPECT_EQ(ReadBytes((copy / "Demo.mev").string()), "data projektu");
    EXPECT_EQ(ReadBytes((copy / "Parcely.DBF").string()), "parcely");
    EXPECT_TRUE(kernel::CopyMarkOf(copy));
    EXPECT_EQ(Beside(), std::vector<std::string>{"Demo"});
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
}

TEST_F(ProjectCopyWhole, ACopyLeftHalfMadeIsSaidKeptAsideAndMadeAgain)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
    };
    // Measured against the four shipped files: first Demo.mev is empty and two files are absent,
    // then the same two are absent with Demo.mev sound, then all four are there but Parcely.DBF
    // has 0 bytes instead of 7.
    const std::vector<Case> cases = {
        {"killed during the data file", {{"Demo.mpr", "projekt"}, {"Demo.mev", ""}}},
        {"killed before the maps", {{"Demo.mpr", "projekt"}, {"Demo.mev", "data projektu"}}},
        {"the parcels cut to nothing",
         {{"Demo.mpr", "projekt"}, {"Demo.mev", "data projektu"}, {"Demo.MMP", "mapy"}, {"Parcely.DBF", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Takes away the folder the round before kept aside as well, or the count of 2 below would
        // grow.
        fs::remove_all(copy.parent_path());
        for (const auto& [name, bytes] : c.files)
            Put((copy / name).string(), bytes);
        scene.notifier->Clear();
        EXPECT_EQ(shell::UserCopyOfShippedProject(shipped + "Demo.mpr"), (copy / "Demo.mpr").string());
        EXPECT_EQ(ReadBytes((copy / "Demo.mev").string()), "data projektu");
        EXPECT_EQ(ReadBytes((copy / "Parcely.DBF").string()), "parcely");
        ASSERT_EQ(scene.notifier->Texts().size(), 1u);
        EXPECT_NE(scene.notifier->Texts().front().find("nebyla úplná"), std::string::npos);
        const std::vector<std::string> beside = Beside();
        ASSERT_EQ(beside.size(), 2u);
        EXPECT_TRUE(beside[1].starts_with("Demo.uschovano-")) << beside[1];
        EXPECT_NE(scene.notifier->Texts().front().find(beside[1]), std::string::npos) << "the word says where";
        // Made whole, it is taken as it is from now on.
        scene.notifier->Clear();
        shell::UserCopyOfShippedProject(shipped + "Demo.mpr");
        EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
    }
}

// Demo.mev differs from the shipped one and the copy is given no mark, yet all four files are
// there with bytes in them. Different content is therefore no sign of a half copy, and the call
// must add the mark without copying over the user's save.
TEST_F(ProjectCopyWhole, AWholeCopyOfAnEarlierVersionKeepsTheUsersSavesAndGetsItsMark)
{
    for (const auto& [name, bytes] : {std::pair<const char*, const char*>{"Demo.mpr", "projekt"},
                                      {"Demo.mev", "uložená práce"},
                                      {"Demo.MMP", "mapy"},
                                      {"Parcely.DBF", "parcely"}})
        Put((copy / name).string(), bytes);
    EXPECT_EQ(shell::UserCopyOfShippedProject(shipped + "Demo.mpr"), (copy / "Demo.mpr").string());
    EXPECT_EQ(ReadBytes((copy / "Demo.mev").string()), "uložená práce");
    EXPECT_TRUE(kernel::CopyMarkOf(copy));
    EXPECT_EQ(Beside(), std::vector<std::string>{"Demo"});
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
}

TEST_F(ProjectCopyWhole, WithoutRoomForTheCopyTheProjectIsNotOpenedAndTheReasonSaid)
{
    // Replaces the 13 bytes of the shipped data file with 262144, so that the copy does not fit on
    // the small disk.
    Put(shipped + "Demo.mev", std::string(256 * 1024, 'm'));
    // The folder must exist before a disk can be mounted on it.
    fs::create_directories(scene.data);
    const testsupport::SmallDisk disk(scene.data, 64);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(shell::UserCopyOfShippedProject(shipped + "Demo.mpr"), "");
    ASSERT_EQ(scene.notifier->Texts().size(), 1u);
    EXPECT_NE(scene.notifier->Texts().front().find("na disku není volné místo"), std::string::npos)
        << scene.notifier->Texts().front();
    EXPECT_FALSE(fs::exists(copy)) << "no half copy";
}

} // namespace
