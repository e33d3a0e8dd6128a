/*
 * Runs a table wrapper through its two ways of reading dBase files, chosen by the global NoBDE
 * flag at the moment the element is created. With the flag off, failures in reading or positioning
 * are kept as an error code on the element; with it on, they are thrown as DbError. The helpers
 * restore the global flag, build a small table in a temporary folder and start external tools.
 * Name, read-only state and type have to be set while the table is closed, so the tests configure
 * first and open afterwards.
 */
#include "space/TDatasetElement.h"

#include "kernel/KernelSwitches.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that a started tool gets the
// environment of the test process.
extern char** environ;

using kernel::MakeElement;
namespace db = platform::db;

namespace {

/** Sets kernel::NoBDE for one test and puts the old value back. */
class ScopedNoBDE
{
public:
    // The initialiser saves the old value before the body overwrites it, and the destructor
    // restores it even when a failed ASSERT leaves the test early.
    explicit ScopedNoBDE(bool value) : m_old(kernel::NoBDE) { kernel::NoBDE = value; }
    ~ScopedNoBDE() { kernel::NoBDE = m_old; }

private:
    bool m_old;
};

/** A fresh folder with a table of four records, the third deleted. */
class DatasetFolder
{
public:
    DatasetFolder()
    {
        // GoogleTest answers null here when no test is running, so the folder has to be created
        // inside a test body.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process ID keep folders apart when several test processes run at
        // once.
        m_path = std::filesystem::temp_directory_path() /
                 ("quorda-dataset-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Clears what an aborted run with the same name and process ID may have left, since the
        // records are counted exactly.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        db::Table table;
        table.SetDatabaseName(Path());
        table.SetTableName("L0007");
        table.SetTableType(db::TableType::ttDBase);
        table.CreateTable({{"CISLO", db::FieldType::ftInteger, 6, 0}, {"DRUH", db::FieldType::ftString, 20, 0}});
        table.Open();
        for (int i = 1; i <= 4; ++i)
        {
            table.Append();
            table.FieldByName("CISLO").SetAsInteger(i);
            // Record 2 carries a letter outside ASCII, so reading it back also checks the
            // conversion of the character set.
            table.FieldByName("DRUH").SetAsString(i == 2 ? "Smrk ztepilý" : "BO");
            table.Post();
        }
        table.SetRecNo(3);
        // dBase deletion only marks a record, so the file still has four records and the numbers
        // of the later ones do not shift.
        table.Delete();
        table.Close();
    }
    ~DatasetFolder() { std::filesystem::remove_all(m_path); }

    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

/// Runs a tool from an argument vector; false when it is missing or fails.
bool RunTool(std::vector<std::string> args)
{
    // The pointers lead into the strings of args, which is taken by value so that they are
    // writable and stay alive until the tool has ended.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The argument vector must end with a null pointer, as there is no separate count.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // The order matters: waitpid fills in status before the macros read it, and the exit code has
    // a meaning only after a normal exit.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(TDatasetElement, TakesTheEngineChoiceAtCreationOnly)
{
    for (const bool noBDE : {false, true})
    {
        SCOPED_TRACE(noBDE);
        ScopedNoBDE scoped(noBDE);
        auto dataset = MakeElement<TDatasetElement>();
        // Flipping the global after creation shows that the element kept its own copy of the
        // choice.
        kernel::NoBDE = !noBDE;
        EXPECT_EQ(dataset->GetNo_BDE(), noBDE);
        EXPECT_EQ(dataset->GetError(), 0);
        ASSERT_NE(dataset->GetTable(), nullptr);
        EXPECT_EQ(dataset->GetTable()->GetTableType(), db::TableType::ttDBase);
    }
}

TEST(TDatasetElement, OwnReaderReportsFolderFollowedByName)
{
    ScopedNoBDE scoped(true);
    auto dataset = MakeElement<TDatasetElement>();
    dataset->SetTableName("/data/blok/L0007.DBF");
    // The path is split after its last separator, which stays with the folder, so joining the two
    // parts gives the original text again.
    EXPECT_EQ(dataset->GetTable()->DatabaseName(), "/data/blok/");
    EXPECT_EQ(dataset->GetTable()->TableName(), "L0007.DBF");
    EXPECT_EQ(dataset->GetTableName(), "/data/blok/L0007.DBF");

    // A bare name keeps the folder; a folder set without a separator still reads as a path.
    dataset->SetTableName("P0001.DBF");
    EXPECT_EQ(dataset->GetTableName(), "/data/blok/P0001.DBF");
    dataset->GetTable()->SetDatabaseName("/jinam");
    EXPECT_EQ(dataset->GetTableName(), "/jinam/P0001.DBF");
    // A stored Windows path splits the same way.
    dataset->SetTableName("C:\\data\\B0002.DBF");
    EXPECT_EQ(dataset->GetTableName(), "C:\\data\\B0002.DBF");
}

TEST(TDatasetElement, EngineKeepsTheNameAsGiven)
{
    ScopedNoBDE scoped(false);
    auto dataset = MakeElement<TDatasetElement>();
    dataset->SetTableName("/data/blok/L0007.DBF");
    EXPECT_EQ(dataset->GetTableName(), "/data/blok/L0007.DBF");
    // The engine path does no splitting: the whole path stays in the table name and the folder
    // remains empty.
    EXPECT_EQ(dataset->GetTable()->DatabaseName(), "");
}

TEST(TDatasetElement, ReadsRecordNumbersAndCountsDeletedRecordsToo)
{
    DatasetFolder folder;
    for (const bool noBDE : {false, true})
    {
        SCOPED_TRACE(noBDE);
        ScopedNoBDE scoped(noBDE);
        auto dataset = MakeElement<TDatasetElement>();
        dataset->SetTableName(folder.Path() + "/l0007.dbf"); // found regardless of case
        // Has to come before Open, because an open table refuses the change, as the end of the
        // loop shows.
        dataset->SetReadOnly(true);
        EXPECT_TRUE(dataset->GetReadOnly());
        dataset->GetTable()->Open();

        // Four, because the count includes the deleted third record, although positioning skips
        // it.
        EXPECT_EQ(dataset->GetRecordCount(), 4);
        EXPECT_EQ(dataset->GetRecNo(), 1);
        dataset->SetRecNo(4);
        EXPECT_EQ(dataset->GetRecNo(), 4);
        EXPECT_EQ(dataset->GetTable()->FieldByName("CISLO").AsInteger(), 4);
        dataset->SetRecNo(2);
        EXPECT_EQ(dataset->GetTable()->FieldByName("DRUH").AsString(), "Smrk ztepilý");
        // The deleted record gives way to the next one that is shown.
        dataset->SetRecNo(3);
        EXPECT_EQ(dataset->GetRecNo(), 4);
        EXPECT_EQ(dataset->GetError(), 0);
        // An open table cannot be renamed or made writable.
        EXPECT_THROW(dataset->SetTableName("jiny"), db::DbError);
        EXPECT_THROW(dataset->SetReadOnly(false), db::DbError);
    }
}

TEST(TDatasetElement, EngineFailuresLeaveTheirCodeAndTheNextGoodReadResetsIt)
{
    DatasetFolder folder;
    ScopedNoBDE scoped(false);
    auto dataset = MakeElement<TDatasetElement>();
    dataset->SetTableName(folder.Path() + "/L0007.DBF");

    // Closed: both reads answer −1 with the engine's code; positioning only records the code.
    EXPECT_EQ(dataset->GetRecNo(), -1);
    EXPECT_EQ(dataset->GetError(), dbe_InvalidHandle);
    EXPECT_EQ(dataset->GetRecordCount(), -1);
    EXPECT_EQ(dataset->GetError(), dbe_InvalidHandle);
    // Clears the code left by the reads, so that the next check proves SetRecNo recorded it by
    // itself.
    dataset->SetError(0);
    dataset->SetRecNo(1);
    EXPECT_EQ(dataset->GetError(), dbe_InvalidHandle);

    dataset->GetTable()->Open();
    EXPECT_EQ(dataset->GetRecordCount(), 4);
    EXPECT_EQ(dataset->GetError(), 0);

    // A failed positioning keeps the record and is not reset by a later positioning that succeeds.
    dataset->SetRecNo(2);
    // Only 1 to 4 exist: 5 runs past the end and 0 falls before the beginning, and each leaves its
    // own code.
    dataset->SetRecNo(5);
    EXPECT_EQ(dataset->GetError(), dbe_EOF);
    dataset->SetRecNo(0);
    EXPECT_EQ(dataset->GetError(), dbe_BOF);
    dataset->SetRecNo(1);
    EXPECT_EQ(dataset->GetError(), dbe_BOF);
    // A successful read clears the code, unlike the successful positioning just before it.
    EXPECT_EQ(dataset->GetRecNo(), 1);
    EXPECT_EQ(dataset->GetError(), 0);

    // A new record not yet posted has no record number.
    dataset->GetTable()->Close();
    // The table was closed first because an open one cannot be made writable, and Append needs
    // write access.
    dataset->SetReadOnly(false);
    dataset->GetTable()->Open();
    dataset->GetTable()->Append();
    EXPECT_EQ(dataset->GetRecNo(), -1);
    EXPECT_EQ(dataset->GetError(), dbe_NoCurrentRecord);
    // Dropping the unposted record puts the table back on a numbered one, so the next read
    // succeeds and resets the code.
    dataset->GetTable()->Cancel();
    EXPECT_EQ(dataset->GetRecNo(), 1);
    EXPECT_EQ(dataset->GetError(), 0);
}

TEST(TDatasetElement, OwnReaderFailuresRaise)
{
    ScopedNoBDE scoped(true);
    auto dataset = MakeElement<TDatasetElement>();
    dataset->SetTableName("/nikde/L0007.DBF");
    EXPECT_THROW(dataset->GetRecNo(), db::DbError);
    EXPECT_THROW(dataset->GetRecordCount(), db::DbError);
    EXPECT_THROW(dataset->SetRecNo(1), db::DbError);
    EXPECT_THROW(dataset->GetTable()->Open(), db::DbError);
    // The failures went out as exceptions, so the stored code was not touched.
    EXPECT_EQ(dataset->GetError(), 0);
}

TEST(TDatasetElement, ReadsATableWrittenByShapelib)
{
    DatasetFolder folder;
    const std::string file = folder.Path() + "/B0003.dbf";
    // The fields are a number of width 6 without decimals and a text of width 20. Skipping leaves
    // the test at once, and the folder is still removed by its destructor.
    if (!RunTool({"dbfcreate", file, "-n", "CISLO", "6", "0", "-s", "DRUH", "20"}))
        GTEST_SKIP() << "shapelib's dbfcreate is not installed";
    for (const char* druh : {"SM", "BO", "DB"})
        ASSERT_TRUE(RunTool({"dbfadd", file, "7", druh}));

    ScopedNoBDE scoped(false);
    auto dataset = MakeElement<TDatasetElement>();
    // The file was created with a lower-case extension, so this also relies on the lookup that
    // ignores case.
    dataset->SetTableName(folder.Path() + "/B0003.DBF");
    dataset->GetTable()->Open();
    EXPECT_EQ(dataset->GetRecordCount(), 3);
    dataset->SetRecNo(3);
    EXPECT_EQ(dataset->GetRecNo(), 3);
    EXPECT_EQ(dataset->GetTable()->FieldByName("DRUH").AsString(), "DB");
    EXPECT_EQ(dataset->GetError(), 0);
}
