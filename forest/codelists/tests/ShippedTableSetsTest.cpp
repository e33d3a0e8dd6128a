// The user's copy of a table set shipped in the root: made whole or not at all, never replaced by reading the root
// in place, made again on request when the root's set changed, and refused with the system's reason when the data
// folder cannot take it.
#include "forest/codelists/ShippedTableSets.h"

#include "kernel/PathHelpers.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

/** A root with a set "Data/Rur98/LHC1" and its plan folder, and a data folder of the test's own. */
class ShippedSet : public ::testing::Test
{
protected:
    ShippedSet() : m_previousRoot(kernel::RootDirectory), m_previousData(testsupport::EnvironmentValue("XDG_DATA_HOME"))
    {
        kernel::RootDirectory = root.string() + "/";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        Put((set / "LHC.DB").string(), std::string(64 * 1024, 'l'));
        Put((set / "ETAZ.DB").string(), "etaze");
        Put((phs / "KATASTRY.DB").string(), "katastry");
    }
    ~ShippedSet() override
    {
        kernel::RootDirectory = m_previousRoot;
        testsupport::RestoreEnvironment("XDG_DATA_HOME", m_previousData);
    }

    /// Every file below the root with its bytes: a file written, added or removed shows.
    std::vector<std::string> RootFiles() const
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.push_back(entry.path().string() + "=" + ReadBytes(entry.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }

    /// The names in `folder`, sorted (none when it is missing).
    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
             entry.increment(error))
            names.push_back(entry->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempFolder m_temp;
    const fs::path root = fs::path(m_temp.Path()) / "root";
    const fs::path set = root / "Data/Rur98/LHC1";
    const fs::path phs = root / "Data/Rur98/PHS";
    const fs::path data = fs::path(m_temp.Path()) / "data";
    const fs::path copy = data / "quorda/Data/Rur98/LHC1";
    testsupport::ScopedRecordingNotifier notifier;

private:
    std::string m_previousRoot;
    std::optional<std::string> m_previousData;
};

using ShippedCopyFails = ShippedSet;
using StaleShippedCopy = ShippedSet;
using UnwritableDataHome = ShippedSet;

TEST_F(ShippedCopyFails, AFullDiskRefusesTheSetWithTheSystemsReasonAndLeavesNoHalfCopy)
{
    const std::vector<std::string> before = RootFiles();
    // Room for the plan folder, not for the set's 64 KB table.
    const testsupport::SmallDisk disk(data.string(), 40);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kopie.has_value());
    EXPECT_TRUE(kopie->odmitnuta);
    EXPECT_EQ(kopie->slozka, "");
    ASSERT_EQ(notifier->Texts().size(), 1u);
    const std::string text = notifier->Texts().front();
    EXPECT_NE(text.find("na disku není volné místo"), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + copy.string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("sada neotevře"), std::string::npos) << text;
    // The plan folder's copy is whole and stays; of the set nothing is left that could pass for a copy.
    EXPECT_EQ(Names(copy.parent_path()), (std::vector<std::string>{"PHS"}));
    EXPECT_EQ(RootFiles(), before);
}

TEST_F(ShippedCopyFails, ADataFolderThatCannotBeMadeRefusesTheSetAndNamesIt)
{
    const std::vector<std::string> before = RootFiles();
    // A file where the data folder should be: nothing can be made below it.
    Put(data.string(), "soubor");
    const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kopie.has_value());
    EXPECT_TRUE(kopie->odmitnuta);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    const std::string text = notifier->Texts().front();
    EXPECT_NE(text.find("vede přes soubor tam, kde má být složka"), std::string::npos) << text;
    EXPECT_NE(text.find(kernel::DataDirStr()), std::string::npos) << text;
    EXPECT_EQ(RootFiles(), before);
}

TEST_F(ShippedCopyFails, ACopyKilledHalfWayIsRemovedAndMadeAgainWhole)
{
    // What a copy killed in its middle leaves: the staging folder of a process that is gone.
    const fs::path staging = copy.parent_path() / ".LHC1.~999999999-0";
    Put((staging / "LHC.DB").string(), "kus");
    const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kopie.has_value());
    EXPECT_FALSE(kopie->odmitnuta);
    EXPECT_TRUE(kopie->nova);
    EXPECT_EQ(kopie->slozka, copy.string());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
    EXPECT_EQ(Names(copy.parent_path()), (std::vector<std::string>{"LHC1", "PHS"}));
    EXPECT_EQ(ReadBytes((copy / "LHC.DB").string()).size(), 64u * 1024);
    // A second opening takes the copy as it is.
    const std::optional<forest::KopieSady> again = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->nova);
    EXPECT_FALSE(again->odmitnuta);
}

TEST_F(StaleShippedCopy, ARootSetChangedSinceTheCopyIsSaidAndCopiedAgainOnlyWhenTheUserSaysYes)
{
    ASSERT_TRUE(forest::KopieSadyZKorene(set.string()).has_value());
    Put((copy / "ETAZ.DB").string(), "uzivatelova data");
    // A set of the root is replaced, as an update of the program does.
    Put((set / "ETAZ.DB").string(), "nove etaze");

    // No (the default): the user's copy is opened as it is, asked once.
    const std::optional<forest::KopieSady> kept = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->odmitnuta);
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown().front().kind, testsupport::RecordingNotifier::Kind::YesNo);
    EXPECT_NE(notifier->GetShown().front().text.find("se změnila"), std::string::npos);
    EXPECT_EQ(notifier->GetShown().front().answer, platform::Answer::No) << "No is the default";
    EXPECT_EQ(ReadBytes((copy / "ETAZ.DB").string()), "uzivatelova data");

    // Yes: the copy made again from the root, the user's kept aside and named.
    notifier->Clear();
    notifier->ScriptAnswer(platform::Answer::Yes);
    ASSERT_TRUE(forest::KopieSadyZKorene(set.string()).has_value());
    EXPECT_EQ(ReadBytes((copy / "ETAZ.DB").string()), "nove etaze");
    std::vector<std::string> aside;
    for (const std::string& name : Names(copy.parent_path()))
        if (name.starts_with("LHC1.uschovano-"))
            aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes((copy.parent_path() / aside.front() / "ETAZ.DB").string()), "uzivatelova data");
    ASSERT_EQ(notifier->Texts().size(), 2u);
    EXPECT_NE(notifier->Texts().back().find(aside.front()), std::string::npos) << notifier->Texts().back();

    // Current again: no question.
    notifier->Clear();
    ASSERT_TRUE(forest::KopieSadyZKorene(set.string()).has_value());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{});
}

TEST_F(UnwritableDataHome, AnExistingCopyThatCannotBeWrittenIsRefusedWithTheFolderAndTheReason)
{
    ASSERT_TRUE(forest::KopieSadyZKorene(set.string()).has_value());
    const testsupport::UnwritableFolder locked(copy.string());
    if (!locked.Made())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    const std::vector<std::string> before = RootFiles();
    const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kopie.has_value());
    EXPECT_TRUE(kopie->odmitnuta);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    const std::string text = notifier->Texts().front();
    EXPECT_NE(text.find("\"" + copy.string() + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("nemáte potřebná práva, nebo leží na disku jen pro čtení"), std::string::npos) << text;
    EXPECT_EQ(RootFiles(), before);
}

TEST_F(UnwritableDataHome, ADataFolderThatCannotBeWrittenRefusesTheFirstCopyInOneMessage)
{
    fs::create_directories(data);
    const testsupport::UnwritableFolder locked(data.string());
    if (!locked.Made())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    const std::optional<forest::KopieSady> kopie = forest::KopieSadyZKorene(set.string());
    ASSERT_TRUE(kopie.has_value());
    EXPECT_TRUE(kopie->odmitnuta);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    const std::string text = notifier->Texts().front();
    EXPECT_NE(text.find(kernel::DataDirStr()), std::string::npos) << text;
    EXPECT_NE(text.find("nemáte potřebná práva, nebo leží na disku jen pro čtení"), std::string::npos) << text;
}

} // namespace
