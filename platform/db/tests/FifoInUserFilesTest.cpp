// A FIFO named as a table's file or as one of its companions (the .cpg code page, the .dbt memo file) is refused or
// passed over at once: opening the table never waits for a writer that does not come.
#include "TestFolder.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "testsupport/FifoGuard.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::db;

namespace {

class FifoInUserFiles : public ::testing::Test
{
protected:
    std::unique_ptr<Table> MakeTable(const std::string& name)
    {
        auto table = std::make_unique<Table>(m_session);
        table->SetDatabaseName(m_folder.Path());
        table->SetTableName(name);
        table->SetTableType(TableType::ttDBase);
        return table;
    }

    /// A table of one row with a name and a memo.
    void WriteTable(const std::string& name)
    {
        auto table = MakeTable(name);
        table->CreateTable({{"NAZEV", FieldType::ftString, 20}, {"POZN", FieldType::ftMemo}});
        table->Open();
        table->Append();
        table->FieldByName("NAZEV").SetAsString("Buk");
        table->FieldByName("POZN").SetAsString("poznámka");
        table->Post();
        table->Close();
    }

    /// Replaces the file by a FIFO of the same name.
    std::string FifoAt(const std::string& name)
    {
        const std::string path = m_folder.File(name);
        std::filesystem::remove(path);
        EXPECT_TRUE(testsupport::MakeFifo(path));
        return path;
    }

    Session m_session;
    dbtest::TestFolder m_folder;
};

TEST_F(FifoInUserFiles, ACodePageFifoIsPassedOver)
{
    WriteTable("vrstva.dbf");
    const std::string fifo = FifoAt("vrstva.cpg");
    auto table = MakeTable("vrstva.dbf");
    std::string name;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] {
        table->Open();
        table->First();
        name = table->FieldByName("NAZEV").AsString();
    }));
    EXPECT_EQ(name, "Buk");
}

TEST_F(FifoInUserFiles, AMemoFifoIsAnErrorOfTheMemo)
{
    WriteTable("vrstva.dbf");
    const std::string fifo = FifoAt("vrstva.dbt");
    auto table = MakeTable("vrstva.dbf");
    bool refused = false;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] {
        table->Open();
        table->First();
        try
        {
            table->FieldByName("POZN").AsString();
        }
        catch (const DbError&)
        {
            refused = true;
        }
    }));
    EXPECT_TRUE(refused);
}

TEST_F(FifoInUserFiles, ATableFifoCannotBeOpened)
{
    const std::string fifo = FifoAt("vrstva.dbf");
    auto table = MakeTable("vrstva.dbf");
    bool refused = false;
    EXPECT_TRUE(testsupport::ReturnsWithoutAWriter(fifo, [&] {
        try
        {
            table->Open();
        }
        catch (const DbError&)
        {
            refused = true;
        }
    }));
    EXPECT_TRUE(refused);
}

} // namespace
