/*
 * Tests how paths stored in Windows form are turned into Linux paths and then found on a file
 * system that distinguishes case. ToLinuxPath and IsAbsoluteStoredPath are checked on plain
 * strings, while FindCaseInsensitive needs the real folder tree that the fixture builds for each
 * test and removes afterwards.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(Paths, StoredPathsBecomeLinuxPaths)
{
    struct Row
    {
        const char* name;
        const char* stored;
        const char* root;
        const char* expected;
    };
    // The drive letter is dropped and the root takes its place, with a single slash between them
    // whether or not the root ends in one. C:x.mev, without a backslash, also goes under the root.
    // Relative paths keep their form, including a leading .., and get no root.
    const Row rows[] = {
        {"drive_letter", "C:\\LHP\\Data.mev", "/", "/LHP/Data.mev"},
        {"drive_letter_lower", "d:\\a\\b", "/", "/a/b"},
        {"drive_to_root", "C:\\LHP\\x.ini", "/srv/data", "/srv/data/LHP/x.ini"},
        {"drive_to_root_slash", "C:\\x", "/srv/", "/srv/x"},
        {"drive_only_relative", "C:x.mev", "/", "/x.mev"},
        {"driveless_absolute", "\\LHP\\Data.mev", "/", "/LHP/Data.mev"},
        {"relative", "data\\Porosty\\TN.CRD", "/", "data/Porosty/TN.CRD"},
        {"already_linux", "/home/u/x.mpr", "/", "/home/u/x.mpr"},
        {"unc", "\\\\server\\share\\x", "/", "//server/share/x"},
        {"parent_kept", "..\\ciselnik\\x.db", "/", "../ciselnik/x.db"},
        {"empty", "", "/", ""},
        {"czech_names", "C:\\Lesní\\Porosty.mev", "/", "/Lesní/Porosty.mev"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::ToLinuxPath(row.stored, row.root), row.expected);
    }
}

TEST(Paths, AbsoluteStoredPaths)
{
    EXPECT_TRUE(platform::IsAbsoluteStoredPath("C:\\x"));
    // A single leading backslash is enough; no drive letter is needed.
    EXPECT_TRUE(platform::IsAbsoluteStoredPath("\\x"));
    EXPECT_TRUE(platform::IsAbsoluteStoredPath("/x"));
    EXPECT_FALSE(platform::IsAbsoluteStoredPath("x\\y"));
    EXPECT_FALSE(platform::IsAbsoluteStoredPath(""));
}

// The accented letters take several bytes in UTF-8, so lowering byte by byte with ASCII rules
// would leave them unchanged.
TEST(Paths, FoldsCzechAndSlovakLetters)
{
    EXPECT_EQ(platform::FoldFileNameCase("ŽLUŤOUČKÝ KŮŇ ĽĹŔÄÔ"), "žluťoučký kůň ľĺŕäô");
    EXPECT_EQ(platform::FoldFileNameCase("LHC.DB"), "lhc.db");
    EXPECT_EQ(platform::FoldFileNameCase("ĎĚŠŘÚ"), "ďěšřú");
}

class FindCaseInsensitiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name keeps the tests of this fixture in separate folders. remove_all clears
        // what an interrupted run may have left under the same name.
        m_root = fs::temp_directory_path() /
                 ("quorda-paths-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Ciselnik");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a test looks for it.
        std::ofstream(m_root / "Ciselnik" / "LHC.DB") << "x";
        std::ofstream(m_root / "Ciselnik" / "Dřeviny.db") << "x";
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

TEST_F(FindCaseInsensitiveTest, FindsFilesWhoseCaseDiffers)
{
    // The result has the spelling found on disk, for the folder as well as the file, not the
    // spelling asked for.
    const std::string expected = (m_root / "Ciselnik" / "LHC.DB").string();
    EXPECT_EQ(platform::FindCaseInsensitive(expected), expected);
    EXPECT_EQ(platform::FindCaseInsensitive((m_root / "ciselnik" / "lhc.db").string()), expected);
    EXPECT_EQ(platform::FindCaseInsensitive((m_root / "CISELNIK" / "DŘEVINY.DB").string()),
              (m_root / "Ciselnik" / "Dřeviny.db").string());
}

TEST_F(FindCaseInsensitiveTest, MissingFilesAreNotFound)
{
    // First the folder matches but the file is missing, then the folder itself is missing although
    // a file of that name exists elsewhere.
    EXPECT_FALSE(platform::FindCaseInsensitive((m_root / "ciselnik" / "nic.db").string()));
    EXPECT_FALSE(platform::FindCaseInsensitive((m_root / "jinde" / "lhc.db").string()));
    EXPECT_FALSE(platform::FindCaseInsensitive(""));
}
