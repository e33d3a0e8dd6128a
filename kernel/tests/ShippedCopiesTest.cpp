// What lies inside the program's root, and the user's copies of it.
#include "kernel/ShippedCopies.h"

#include "kernel/PathHelpers.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

/** A root directory and a user's data folder of one test's own; both put back at its end. */
class ShippedCopies : public ::testing::Test
{
protected:
    ShippedCopies() : m_previousRoot(kernel::RootDirectory), m_previousData(testsupport::EnvironmentValue("XDG_DATA_HOME"))
    {
        fs::create_directories(root / "Data/Rur98/LHC1");
        kernel::RootDirectory = root.string() + "/";
        ::setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
    }
    ~ShippedCopies() override
    {
        kernel::RootDirectory = m_previousRoot;
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_previousData);
    }

    testsupport::TempFolder m_temp;
    const fs::path root = fs::path(m_temp.Path()) / "root";

private:
    std::string m_previousRoot;
    std::optional<std::string> m_previousData;
};

TEST_F(ShippedCopies, OnlyAPathInsideTheRootHasARelativePathThere)
{
    fs::create_directories(m_temp / "jinde");
    fs::create_directories(root / "data");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(root / "Data/Rur98/LHC1").string(), "Data/Rur98/LHC1"},
        {(root / "Data/Rur98/../Rur98/LHC1/").string(), "Data/Rur98/LHC1"},
        {root.string(), ""},                        // the root itself is no file of it
        {m_temp / "jinde", ""},          // beside the root
        {m_temp / "root2/Data", ""},     // a name that only begins like the root's
        {(root / "../jinde").string(), ""},         // out of it again
    };
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(kernel::PathInsideRoot(path).string(), relative) << path;
    // A data folder kept inside the root holds the user's own copies.
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    EXPECT_EQ(kernel::PathInsideRoot((root / "data/quorda/Data").string()).string(), "");
    EXPECT_EQ(kernel::UserCopyPath("Data/Rur98/LHC1"), root / "data/quorda/Data/Rur98/LHC1");
}

TEST_F(ShippedCopies, AFolderIsCopiedWholeWithoutLockFilesAndNeverOverAnExistingCopy)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    testsupport::WriteBytes((set / "LHC.PX").string(), "index");
    testsupport::WriteBytes((set / "PDOXUSRS.LCK").string(), "zamek");
    fs::create_directories(set / "podslozka");
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    fs::create_directories(copy.parent_path());
    ASSERT_TRUE(kernel::CopyFolderFiles(set, copy));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(copy))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LHC.DB", "LHC.PX"}));
    EXPECT_FALSE(fs::exists(copy.string() + ".kopie")) << "nothing half-made is left";
    // A copy there is the user's: it is not copied over.
    EXPECT_FALSE(kernel::CopyFolderFiles(set, copy));
    EXPECT_FALSE(kernel::CopyFolderFiles(root / "chybi", kernel::UserCopyPath("chybi")));
    EXPECT_FALSE(fs::exists(kernel::UserCopyPath("chybi")));
}

TEST_F(ShippedCopies, TheFilesOfAReadOnlyRootAreCopiedAsTheUsersToWrite)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    testsupport::WriteBytes((root / "Demo.mpr").string(), "projekt");
    for (const fs::path& file : {set / "LHC.DB", root / "Demo.mpr"})
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    fs::create_directories(copy.parent_path());
    ASSERT_TRUE(kernel::CopyFolderFiles(set, copy));
    const fs::path project = kernel::UserCopyPath("Demo.mpr");
    EXPECT_FALSE(kernel::CopyAsUsersFile(root / "Demo.mpr", project));
    for (const fs::path& file : {copy / "LHC.DB", project})
    {
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << file;
        EXPECT_EQ(testsupport::ReadBytes(file.string()).size(), 7u) << file;
    }
    EXPECT_EQ(fs::status(set / "LHC.DB").permissions() & fs::perms::owner_write, fs::perms::none) << "the root's own";
    // An existing copy is the user's: it is not copied over.
    testsupport::WriteBytes(project.string(), "upraveny");
    EXPECT_TRUE(kernel::CopyAsUsersFile(root / "Demo.mpr", project));
    EXPECT_EQ(testsupport::ReadBytes(project.string()), "upraveny");
}

TEST_F(ShippedCopies, ACopyThatFailsHalfWayLeavesNoFolderThatCouldPassForWhole)
{
    const fs::path set = root / "Data/Rur98/LHC1";
    testsupport::WriteBytes((set / "LHC.DB").string(), "tabulka");
    const fs::path copy = kernel::UserCopyPath("Data/Rur98/LHC1");
    // The copy's parent is a file: nothing can be made under it.
    fs::create_directories(copy.parent_path().parent_path());
    testsupport::WriteBytes(copy.parent_path().string(), "soubor");
    EXPECT_FALSE(kernel::CopyFolderFiles(set, copy));
    EXPECT_FALSE(fs::is_directory(copy));
}

} // namespace
