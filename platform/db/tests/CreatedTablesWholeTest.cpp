// A table created where the program needs it (an organisation-level code list made when missing, a new table of
// an export) is written whole or not at all: a kill at any write or rename, or a full disk, leaves either the
// whole new table or no table, so the next opening makes it again instead of meeting a short file it can
// neither read nor replace.
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/KilledAtCall.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::db;
namespace fs = std::filesystem;

namespace {

/// The tables of the cases: a keyed Paradox table (data file and primary index), a Paradox table without a key
/// and a dBase table with a memo file.
struct Kind
{
    const char* name;
    const char* file;
    std::vector<FieldDef> fields;
    std::vector<std::string> key;
};

const std::vector<Kind>& Kinds()
{
    static const std::vector<Kind> kinds = {
        {"paradox-keyed", "ORGUR1.DB", {{"KOD", FieldType::ftInteger, 0, 0, true}, {"POPIS", FieldType::ftString, 20}},
         {"KOD"}},
        {"paradox", "ORGUR2.DB", {{"KOD", FieldType::ftInteger}, {"POPIS", FieldType::ftString, 20}}, {}},
        {"dbase", "EXPORT.DBF", {{"KOD", FieldType::ftInteger, 8}, {"POZN", FieldType::ftMemo}}, {}},
    };
    return kinds;
}

const Kind& KindNamed(const std::string& name)
{
    for (const Kind& kind : Kinds())
        if (name == kind.name)
            return kind;
    throw std::runtime_error("no table kind " + name);
}

/// Opens the table as the program's openings do: an existing table is opened, a missing one made and opened.
/// Answers the field names it has then.
std::vector<std::string> OpenOrCreate(const std::string& folder, const Kind& kind)
{
    Session session;
    Table table(session);
    table.SetDatabaseName(folder);
    table.SetTableName(kind.file);
    if (!table.Exists())
        table.CreateTable(kind.fields, kind.key);
    table.Open();
    std::vector<std::string> names;
    for (const FieldDef& field : table.FieldDefs())
        names.push_back(field.name);
    table.Append();
    table.FieldByName("KOD").SetAsInteger(7);
    table.Post();
    return names;
}

std::vector<std::string> ExpectedNames(const Kind& kind)
{
    std::vector<std::string> names;
    for (const FieldDef& field : kind.fields)
        names.push_back(field.name);
    return names;
}

/// Hidden files a writer left in the folder (temporaries of a kill).
std::vector<std::string> Leftovers(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : testsupport::FolderEntries(folder))
        if (name.starts_with("."))
            found.push_back(name);
    return found;
}

} // namespace

// The work of the program run again and killed: creates the table named by the task ("<kind>|<folder>").
TEST(CreatedTablesWhole, KilledCreator)
{
    const std::string task = testsupport::KilledChildTask();
    if (task.empty())
        GTEST_SKIP() << "the creator runs only when a test kills it";
    const std::size_t bar = task.find('|');
    const Kind& kind = KindNamed(task.substr(0, bar));
    Session session;
    Table table(session);
    table.SetDatabaseName(task.substr(bar + 1));
    table.SetTableName(kind.file);
    table.CreateTable(kind.fields, kind.key);
}

TEST(CreatedTablesWhole, AKillAtAnyWriteOrRenameLeavesTheWholeTableOrNone)
{
    testsupport::TempFolder probe;
    if (!testsupport::CanKillAtCalls("CreatedTablesWhole.KilledCreator", std::string("dbase|") + probe.Path()))
        GTEST_SKIP() << "strace cannot kill a program here";
    for (const Kind& kind : Kinds())
        for (const char* calls : {"write,pwrite64", "rename,renameat,renameat2"})
        {
            bool ended = false;
            for (int when = 1; !ended && when < 40; ++when)
            {
                SCOPED_TRACE(std::string(kind.name) + " killed at " + calls + " " + std::to_string(when));
                testsupport::TempFolder folder;
                // An older table of the same name is replaced: its files must not be left beside new ones.
                std::ofstream(folder / kind.file) << "older table";
                const testsupport::KilledRun run = testsupport::RunKilledAt(
                    "CreatedTablesWhole.KilledCreator", std::string(kind.name) + "|" + folder.Path(), calls, when);
                ASSERT_TRUE(run.ran);
                ended = !run.killed;
                if (ended)
                {
                    EXPECT_EQ(run.exitCode, 0);
                }
                Session session;
                Table table(session);
                table.SetDatabaseName(folder.Path());
                table.SetTableName(kind.file);
                // Either the old file, untouched, or no table, or the new whole one: never a short table.
                if (testsupport::ReadBytes(folder / kind.file) == "older table")
                {
                    fs::remove(folder / kind.file);
                }
                else if (table.Exists())
                {
                    EXPECT_NO_THROW(table.Open());
                }
                table.Close();
                EXPECT_EQ(OpenOrCreate(folder.Path(), kind), ExpectedNames(kind));
                // The next writer of the table removes what the killed one left.
                Table again(session);
                again.SetDatabaseName(folder.Path());
                again.SetTableName(kind.file);
                again.CreateTable(kind.fields, kind.key);
                EXPECT_EQ(Leftovers(folder.Path()), std::vector<std::string>{});
            }
            EXPECT_TRUE(ended) << kind.name << ": the creation never ended by itself";
        }
}

TEST(CreatedTablesWhole, AFullDiskLeavesNoTableAndSaysWhy)
{
    testsupport::TempFolder folder;
    const std::string disk = folder / "disk";
    testsupport::SmallDisk small(disk, 16);
    if (!small.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    for (const Kind& kind : Kinds())
    {
        // Fill the disk, then free pages one by one: each creation that does not fit fails and leaves nothing.
        {
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(512, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
                filler.flush();
        }
        bool created = false;
        for (int step = 0; !created && step < 8; ++step)
        {
            SCOPED_TRACE(std::string(kind.name) + " with " + std::to_string(step) + " pages free");
            Session session;
            Table table(session);
            table.SetDatabaseName(disk);
            table.SetTableName(kind.file);
            try
            {
                table.CreateTable(kind.fields, kind.key);
                created = true;
            }
            catch (const DbError& error)
            {
                EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos)
                    << error.what();
                EXPECT_EQ(testsupport::FolderEntries(disk), std::vector<std::string>{"filler"});
                fs::resize_file(disk + "/filler", fs::file_size(disk + "/filler") - std::min<std::uintmax_t>(
                                                                                       4096, fs::file_size(disk + "/filler")));
            }
        }
        ASSERT_TRUE(created);
        EXPECT_EQ(OpenOrCreate(disk, kind), ExpectedNames(kind));
        EXPECT_EQ(Leftovers(disk), std::vector<std::string>{});
        for (const std::string& name : testsupport::FolderEntries(disk))
            fs::remove(disk + "/" + name);
    }
}
