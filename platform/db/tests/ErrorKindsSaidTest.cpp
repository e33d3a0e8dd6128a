// A table that cannot be opened or written raises an error that carries what is wrong (its kind) and the table's
// file, so that the user is told the cause rather than the table layer's English.
#include "TestFolder.h"

#include "platform/ErrorKind.h"
#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/FifoGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace platform::db;
using platform::ErrorKind;

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each gets its own session and folder and files
// spoiled by one are not seen by another.
class ErrorKindsSaid : public ::testing::Test
{
protected:
    std::unique_ptr<Table> MakeTable(const std::string& name, TableType type)
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetDatabaseName(m_folder.Path());
        table->SetTableName(name);
        table->SetTableType(type);
        return table;
    }

    /// A table of three rows.
    std::string WriteTable(const std::string& name, TableType type)
    {
        auto table = MakeTable(name, type);
        table->CreateTable({{"CISLO", FieldType::ftInteger}, {"NAZEV", FieldType::ftString, 20}});
        table->Open();
        for (int i = 1; i <= 3; ++i)
        {
            table->Append();
            table->FieldByName("CISLO").SetAsInteger(i);
            table->FieldByName("NAZEV").SetAsString("řádek");
            table->Post();
        }
        // Closed before the path is handed back, because callers go on to change, cut or replace
        // the file on disk.
        table->Close();
        return m_folder.File(name);
    }

    /// The kind and file of the error the opening raises; Unnamed when it raises none.
    platform::NamedError OpeningFault(const std::string& name, TableType type)
    {
        try
        {
            // The table is a temporary and is already destroyed when the handler runs, so the kind
            // and file must come from the exception alone. An exception of another type is not
            // caught here and fails the test.
            MakeTable(name, type)->Open();
        }
        catch (const DbError& error)
        {
            return platform::NameError(error);
        }
        return {};
    }

    Session m_session;
    dbtest::TestFolder m_folder;
};

// One way of ruining a sound table, with the kind its opening must then report. The spoil function
// gets the full path of a file that has been written and closed.
struct Spoiled
{
    const char* name;
    TableType type;
    std::function<void(const std::string& path)> spoil;
    ErrorKind kind;
};

void Bytes(const std::string& path, std::size_t at, unsigned char value)
{
    std::vector<unsigned char> bytes = dbtest::ReadBytes(path);
    // The checked access throws when the offset lies past the end, so a row cannot quietly spoil
    // nothing.
    bytes.at(at) = value;
    dbtest::WriteBytes(path, bytes);
}

// Each row does one kind of damage, so the reported kind can be traced to it. Cutting 20 bytes
// from the dBase file is less than one record, as NAZEV alone takes 20 and the deletion mark one
// more, so the file ends inside its last row.
const Spoiled kSpoiled[] = {
    {"paradox_missing", TableType::ttParadox, [](const std::string& path) { fs::remove(path); }, ErrorKind::NotFound},
    {"paradox_index_type", TableType::ttParadox, [](const std::string& path) { Bytes(path, 0x04, 1); },
     ErrorKind::NotThisFormat},
    {"paradox_no_block_size", TableType::ttParadox, [](const std::string& path) { Bytes(path, 0x05, 0); },
     ErrorKind::Damaged},
    {"paradox_cut_after_header", TableType::ttParadox,
     [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 1024); }, ErrorKind::Truncated},
    {"paradox_a_loop_of_links", TableType::ttParadox,
     [](const std::string& path) {
         // The name must be free before the link can be made. The link's target is its own bare
         // file name, resolved in the same folder, so following it leads back to itself.
         fs::remove(path);
         fs::create_symlink(fs::path(path).filename(), path);
     },
     ErrorKind::LinkLoop},
    {"paradox_a_fifo", TableType::ttParadox,
     [](const std::string& path) {
         fs::remove(path);
         EXPECT_TRUE(testsupport::MakeFifo(path));
     },
     ErrorKind::NotRegularFile},
    {"paradox_a_folder", TableType::ttParadox,
     [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
     },
     ErrorKind::NotRegularFile},
    {"dbase_version", TableType::ttDBase, [](const std::string& path) { Bytes(path, 0, 0x41); },
     ErrorKind::NotThisFormat},
    {"dbase_cut", TableType::ttDBase, [](const std::string& path) { fs::resize_file(path, fs::file_size(path) - 20); },
     ErrorKind::Truncated},
};

} // namespace

TEST_F(ErrorKindsSaid, ATableThatCannotBeOpenedSaysWhyAndWhichFile)
{
    for (const Spoiled& row : kSpoiled)
    {
        SCOPED_TRACE(row.name);
        // The row's name becomes the file name, which keeps the tables apart in the one folder the
        // loop shares.
        const std::string name = std::string(row.name) + (row.type == TableType::ttDBase ? ".dbf" : ".DB");
        const std::string path = WriteTable(name, row.type);
        row.spoil(path);
        const platform::NamedError fault = OpeningFault(name, row.type);
        // Comparing names instead of enum values makes a failure readable, and std::string makes
        // the comparison go by content.
        EXPECT_EQ(platform::ErrorKindName(fault.kind), std::string(platform::ErrorKindName(row.kind)));
        EXPECT_EQ(fault.file, path);
    }
}

TEST_F(ErrorKindsSaid, AValueThatIsNoNumberAndAMisuseOfTheTableAreNamedToo)
{
    WriteTable("cisla.DB", TableType::ttParadox);
    auto table = MakeTable("cisla.DB", TableType::ttParadox);
    table->Open();
    // A new record is opened first so that the assignment below is refused for its text, not for
    // the table's state.
    table->Append();
    try
    {
        table->FieldByName("CISLO").SetAsString("dvanáct");
        // Reached only when the call above did not throw, so a missing error fails the test as
        // well.
        ADD_FAILURE() << "a word taken as a number";
    }
    catch (const InvalidValue& error)
    {
        EXPECT_EQ(platform::NameError(error).kind, ErrorKind::NotANumber);
        EXPECT_EQ(platform::NameError(error).file, m_folder.File("cisla.DB"));
        EXPECT_EQ(error.Value(), "dvanáct");
    }
    // Drops the unfinished record, so nothing of it is left pending for the next check or for
    // Close.
    table->Cancel();
    try
    {
        // The table has only CISLO and NAZEV, so the lookup itself must throw, before any value is
        // read or set.
        table->FieldByName("NENI");
        ADD_FAILURE() << "a field the table lacks";
    }
    catch (const DbError& error)
    {
        EXPECT_EQ(platform::NameError(error).kind, ErrorKind::NotThisFormat)
            << "a table without a column the program reads";
    }
    table->Close();
}
