// Merging the stand groups of an old compartment as the map block's attribute table P0110.DBF groups them.
#include "forest/sources/BlockGroups.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/Lhp160Loader.h"
#include "forest/sources/TUnivStareLHP.h"
#include "kernel/MessagePump.h"
#include "platform/db/DbError.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/DbfCells.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedApplication.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/Lhp160Writer.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool RunTool(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class NactiSkupinyZBloku : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (testsupport::CommandOutput("command -v dbfcreate; command -v dbfadd").find("dbfadd") == std::string::npos)
            GTEST_SKIP() << "shapelib's dbf tools are not installed";
    }
    void TearDown() override { kernel::PumpMessages(); }

    /// Compartment 5: sub-compartment a with two owners' stands, each with groups 1a, 1b and 2; sub-compartment b
    /// with groups 1a and 1b.
    kernel::ElementPtr<TOddeleni> Oddeleni()
    {
        std::vector<testsupport::Lhp160Zaznam> records;
        const auto add = [&](const char* dil, int owner, const char* psk) {
            testsupport::Lhp160Zaznam z;
            z.Cislo(7, 5).Text(8, dil).Cislo(10, 100 + owner).Cislo(31, 1).Text(16, psk).Cislo(17, 100);
            z.Cislo(18, 30).Text(23, "SM").Cislo(24, 100).Cislo(6, 1).Cislo(64, 2);
            records.push_back(z);
        };
        for (int owner : {1, 2})
            for (const char* psk : {"1a", "1b", "2"})
                add("a", owner, psk);
        add("b", 1, "1a");
        add("b", 1, "1b");
        testsupport::ZapisLhp160(m_folder.Path() + "/1.01V", records);
        auto reader = kernel::MakeElement<TUnivStareLHP>();
        reader->SetJmenoSouboru(m_folder.Path() + "/1.01V");
        reader->Open();
        return kernel::ElementPtr<TOddeleni>(forest_sources::NactiOddeleni_LHP(*reader, nullptr));
    }

    /// P0110.DBF written by shapelib with the sub-compartment columns `columns`; ODDELENI is a number, or a text
    /// when `oddeleniText`.
    std::string Tabulka(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows,
                        bool oddeleniText = false)
    {
        const std::string made = m_folder.Path() + "/p0110.dbf";
        std::vector<std::string> create = {"dbfcreate", made, oddeleniText ? "-s" : "-n", "ODDELENI", "4"};
        if (!oddeleniText)
            create.push_back("0");
        for (const std::string& column : columns)
            for (const std::string& argument : {std::string("-s"), column, std::string("4")})
                create.push_back(argument);
        for (const char* argument : {"-s", "SKUPINA", "20"})
            create.push_back(argument);
        EXPECT_TRUE(RunTool(create));
        for (const std::vector<std::string>& row : rows)
        {
            std::vector<std::string> add = {"dbfadd", made};
            add.insert(add.end(), row.begin(), row.end());
            EXPECT_TRUE(RunTool(add));
        }
        const std::string path = m_folder.Path() + "/P0110.DBF";
        std::filesystem::rename(made, path);
        return path;
    }

    /// The groups of every stand of the sub-compartment, stand by stand.
    /// The table whose row 2 holds the compartment "5a" is refused naming row and value, and nothing is merged.
    static void ExpectRefusedBeforeAnyMerge(const std::string& table, TOddeleni& untouched)
    {
        try
        {
            forest_sources::NactiSkupinyZBloku(table, untouched);
            FAIL() << "refused";
        }
        catch (const platform::db::DbError& error)
        {
            EXPECT_STREQ(
                error.what(),
                ("Tabulka bloku " + table + " má na řádku 2 ve sloupci ODDELENI hodnotu \"5a\", která není číslo.")
                    .c_str());
        }
        EXPECT_EQ(Skupiny(untouched, 0), (std::vector<int>{3, 3})) << "nothing merged";
    }

    static std::vector<int> Skupiny(TOddeleni& odd, int dilec)
    {
        std::vector<int> counts;
        TPorostMN* porosty = odd.DilecIndexem(dilec)->GetPorostMN();
        for (int i = 0; i < porosty->ElementsCount(); ++i)
            counts.push_back(dynamic_cast<TPorost*>(porosty->Get(i))->GetPorostniSkupinaMN()->ElementsCount());
        return counts;
    }

    testsupport::ScopedApplication m_application;
    testsupport::ScopedRecordingMainTool m_mainTool;
    testsupport::ScopedRecordingNotifier m_notes;
    testsupport::TempFolder m_folder;
};

TEST_F(NactiSkupinyZBloku, DilecColumnOnlyIsReadInTheSecondPass)
{
    auto odd = Oddeleni();
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(Skupiny(*odd, 0), (std::vector<int>{3, 3}));
    const std::string table =
        Tabulka({"DILEC"}, {{"5", "a", "1a/1b"}, {"6", "b", "1a/1b"}, {"5", "a", "2"}, {"15", "b", "1a/1b"}});
    forest_sources::NactiSkupinyZBloku(table, *odd);
    // A group text is used up by the first stand holding its first group, as the model merges; "2" alone merges
    // nothing.
    EXPECT_EQ(Skupiny(*odd, 0), (std::vector<int>{2, 3})) << "1b merged into 1a";
    EXPECT_EQ(Skupiny(*odd, 1), (std::vector<int>{2})) << "rows of other compartments do not count";
    TPorost* a = dynamic_cast<TPorost*>(odd->DilecIndexem(0)->GetPorostMN()->Get(0));
    auto* merged = dynamic_cast<TPorostniSkupina*>(a->GetPorostniSkupinaMN()->Get(0));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetEtazMN()->ElementsCount(), 2) << "the storeys of 1b moved into 1a";
}

TEST_F(NactiSkupinyZBloku, PorostRowsComeFirstAndASubCompartmentWithoutRowsStays)
{
    auto odd = Oddeleni();
    // Sub-compartment a has POROST rows, so its DILEC row is not used; b has none in either column.
    const std::string table =
        Tabulka({"POROST", "DILEC"}, {{"5", "a", "x", "1a/1b"}, {"5", "x", "a", "1a/1b/2"}, {"5", "c", "b", "1a/1b"}});
    forest_sources::NactiSkupinyZBloku(table, *odd);
    EXPECT_EQ(Skupiny(*odd, 0), (std::vector<int>{2, 3})) << "only the POROST row of a, not its DILEC row";
    EXPECT_EQ(Skupiny(*odd, 1), (std::vector<int>{1})) << "b found by its DILEC in the second pass";

    auto untouched = Oddeleni();
    forest_sources::NactiSkupinyZBloku(Tabulka({"POROST"}, {{"7", "a", "1a/1b"}}), *untouched);
    EXPECT_EQ(Skupiny(*untouched, 0), (std::vector<int>{3, 3}));
    EXPECT_EQ(Skupiny(*untouched, 1), (std::vector<int>{2}));
}

// A compartment that is no number would be compartment 0 or none: the table is refused, naming the row and the
// value, before any group is merged. A blank one is compartment 0 and merges nothing here.
TEST_F(NactiSkupinyZBloku, ACompartmentThatIsNoNumberIsRefusedBeforeAnyMerge)
{
    auto odd = Oddeleni();
    ASSERT_NE(odd, nullptr);
    const std::string blank = Tabulka({"POROST"}, {{" 5", "a", "1a/1b"}, {"", "b", "1a/1b"}}, true);
    forest_sources::NactiSkupinyZBloku(blank, *odd);
    EXPECT_EQ(Skupiny(*odd, 0), (std::vector<int>{2, 3}));
    EXPECT_EQ(Skupiny(*odd, 1), (std::vector<int>{2})) << "the blank row is compartment 0";

    auto untouched = Oddeleni();
    const std::string table = Tabulka({"POROST"}, {{"5", "a", "1a/1b"}, {"5a", "b", "1a/1b"}}, true);
    ExpectRefusedBeforeAnyMerge(table, *untouched);
}

TEST_F(NactiSkupinyZBloku, ANumberColumnHoldingNoNumberIsRefusedAsATextOneIs)
{
    auto untouched = Oddeleni();
    ASSERT_NE(untouched, nullptr);
    const std::string table = Tabulka({"POROST"}, {{"5", "a", "1a/1b"}, {"5", "b", "1a/1b"}});
    // Read as blank, the row would be compartment 0 and merge nothing without a word.
    testsupport::OverwriteDbfCell(table, 2, "ODDELENI", "5a");
    ExpectRefusedBeforeAnyMerge(table, *untouched);
}

TEST_F(NactiSkupinyZBloku, MissingTableNamesTheFile)
{
    auto odd = Oddeleni();
    const std::string missing = m_folder.Path() + "/DET.BLK/P0110.DBF";
    try
    {
        forest_sources::NactiSkupinyZBloku(missing, *odd);
        FAIL() << "a missing table is an error";
    }
    catch (const std::exception& error)
    {
        EXPECT_NE(std::string(error.what()).find("P0110.DBF"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Skupiny(*odd, 0), (std::vector<int>{3, 3}));
}

} // namespace
