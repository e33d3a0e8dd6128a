// Table copies in the per-user data folder: out with and without an index, back into place, and back failing
// without touching the originals.
#include "forest/sources/TableCopies.h"

#include "platform/db/DbError.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace forest_sources;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

/// A table-set folder and a data folder of their own: XDG_DATA_HOME points into a temporary folder.
class TableCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* previous = std::getenv("XDG_DATA_HOME"))
            m_previous = previous;
        ::setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
        fs::create_directory(m_set / "lhc");
        WriteAll(Table(), "table bytes");
    }
    void TearDown() override
    {
        fs::permissions(m_set / "lhc", fs::perms::owner_all);
        if (m_previous)
            ::setenv("XDG_DATA_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

    fs::path Table() const { return fs::path(m_set / "lhc") / "PorPO.DB"; }
    fs::path Index() const { return fs::path(m_set / "lhc") / "PorPO.PX"; }
    /// The scratch folder of this process's own in the data folder, where the copies are changed.
    fs::path CopyFolder() const
    {
        return fs::path(m_data.Path()) / "quorda" / (".kopie-tabulek.~" + std::to_string(::getpid()) + "-0");
    }

    testsupport::TempFolder m_set;
    testsupport::TempFolder m_data;
    std::optional<std::string> m_previous;
};

} // namespace

TEST_F(TableCopy, CopiesOutAndBackWithTheIndex)
{
    WriteAll(Index(), "index bytes");
    std::string copy;
    // The table is named in another letter case than the files have.
    ZkopirujTabulkuKProgramu((fs::path(m_set / "lhc") / "porpo.db").string(), copy);
    EXPECT_EQ(fs::path(copy), CopyFolder() / "PorPO.db");
    EXPECT_EQ(ReadAll(copy), "table bytes");
    EXPECT_EQ(ReadAll(CopyFolder() / "PorPO.px"), "index bytes");

    WriteAll(copy, "changed table");
    WriteAll(CopyFolder() / "PorPO.px", "changed index");
    VratTabulkuOdProgramu(Table().string());
    EXPECT_EQ(ReadAll(Table()), "changed table");
    EXPECT_EQ(ReadAll(Index()), "changed index");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(CopyFolder() / "PorPO.px"));
    // Nothing but the table and its index beside the originals: no temporary or backup file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_set / "lhc"), fs::directory_iterator()), 2);
}

TEST_F(TableCopy, ATableWithoutIndexTravelsAlone)
{
    // An index copy left from an earlier table of that name must not come back with this one.
    fs::create_directories(CopyFolder());
    WriteAll(CopyFolder() / "PorPO.px", "stale index");
    std::string copy;
    ZkopirujTabulkuKProgramu(Table().string(), copy);
    EXPECT_FALSE(fs::exists(CopyFolder() / "PorPO.px"));
    WriteAll(copy, "changed table");
    VratTabulkuOdProgramu(Table().string());
    EXPECT_EQ(ReadAll(Table()), "changed table");
    EXPECT_FALSE(fs::exists(Index()));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_set / "lhc"), fs::directory_iterator()), 1);
}

TEST_F(TableCopy, FailedCopiesRaise)
{
    std::string copy = "unchanged";
    EXPECT_THROW(ZkopirujTabulkuKProgramu((fs::path(m_set / "lhc") / "CHYBI.DB").string(), copy),
                 platform::db::DbError);
    EXPECT_EQ(copy, "unchanged");
    // Back without a copy made.
    EXPECT_THROW(VratTabulkuOdProgramu(Table().string()), platform::db::DbError);
    EXPECT_EQ(ReadAll(Table()), "table bytes");
}

TEST_F(TableCopy, AFailedReturnLeavesTheOriginalsWhole)
{
    // The index cannot be put in place (a folder holds its name): the table put in place before it goes back.
    fs::create_directory(Index());
    WriteAll(Index() / "inside", "x");
    std::string copy;
    ZkopirujTabulkuKProgramu(Table().string(), copy);
    WriteAll(copy, "changed table");
    WriteAll(CopyFolder() / "PorPO.px", "changed index");
    EXPECT_THROW(VratTabulkuOdProgramu(Table().string()), platform::db::DbError);
    EXPECT_EQ(ReadAll(Table()), "table bytes");
    EXPECT_TRUE(fs::is_directory(Index()));
    EXPECT_EQ(ReadAll(copy), "changed table");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_set / "lhc"), fs::directory_iterator()), 2);
}

TEST_F(TableCopy, AReturnIntoAReadOnlyFolderLeavesTheOriginalsWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    WriteAll(Index(), "index bytes");
    std::string copy;
    ZkopirujTabulkuKProgramu(Table().string(), copy);
    WriteAll(copy, "changed table");
    fs::permissions(m_set / "lhc", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(VratTabulkuOdProgramu(Table().string()), platform::db::DbError);
    EXPECT_EQ(ReadAll(Table()), "table bytes");
    EXPECT_EQ(ReadAll(Index()), "index bytes");
    EXPECT_TRUE(fs::exists(copy));
}

TEST_F(TableCopy, AnUpgradeKilledWhilePuttingATableBackIsUndoneWholeAtTheNextOpening)
{
    using forest_sources::VratPrerusenouVymenu;
    WriteAll(Index(), "index bytes");
    // What a process killed between its renames leaves: both originals kept aside, the table already the new
    // one, the new index not yet in place.
    const std::string gone = ".999999999";
    fs::create_hard_link(Table(), Table().string() + gone + ".old");
    fs::create_hard_link(Index(), Index().string() + gone + ".old");
    WriteAll(Table().string() + ".tmp", "new table");
    fs::rename(Table().string() + ".tmp", Table());
    WriteAll(Index().string() + gone + ".new", "new index");
    // A process that still runs is at work: what it has aside stays.
    const std::string running = "." + std::to_string(::getppid());
    WriteAll(m_set / "lhc/ETAZ.DB", "etaz");
    WriteAll((m_set / "lhc/ETAZ.DB") + running + ".old", "etaz");

    EXPECT_TRUE(VratPrerusenouVymenu(m_set / "lhc"));
    EXPECT_EQ(ReadAll(Table()), "table bytes");
    EXPECT_EQ(ReadAll(Index()), "index bytes");
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_set / "lhc"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ETAZ.DB", "ETAZ.DB" + running + ".old", "PorPO.DB", "PorPO.PX"}));
    EXPECT_FALSE(VratPrerusenouVymenu(m_set / "lhc")) << "nothing more to put back";
}
