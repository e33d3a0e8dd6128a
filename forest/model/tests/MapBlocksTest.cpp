// Which map block holds each compartment and stand of a forest unit: the stand tables of the blocks below the map
// folder (written by shapelib's tools), the caches in the project folder and the collapse of one-block
// compartments.
#include "forest/model/MapBlocks.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestPackage.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "testsupport/DbfCells.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The shell itself is asked: "command -v" exits with 0 when the name resolves to a command. Its
// output is discarded, so only the exit status counts. The name goes in unquoted and must be a
// plain command word.
bool HasTool(const char* tool)
{
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep a leading blank, as in " 2a", and make an empty value an argument of its own
// (''), so the columns after it do not move up. The text itself must hold no single quote.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

/// The project of the main tool as the library that owns it would answer.
class ProjectServices : public forest::DataSourceServices
{
public:
    ProjectServices(std::string folder, std::string kind) : m_folder(std::move(folder)), m_kind(std::move(kind)) {}
    std::string AdresarProjektu() override { return m_folder; }
    std::string DruhMapyProjektu() override { return m_kind; }

private:
    std::string m_folder;
    std::string m_kind;
};

/// A project folder and a map folder of their own; the project's services stay installed for the test's scope.
class MapBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does,
        // so it must cope with folders and services that were never set up.
        if (!HasTool("dbfcreate") || !HasTool("dbfadd"))
            GTEST_SKIP() << "dbfcreate and dbfadd (shapelib) are not installed";
        // The caches are object files, read back through the registered classes.
        Forest_Initialize();
        // The project folder must exist even when no cache is written, since the tests ask
        // fs::is_empty about it and that throws on a missing path.
        fs::create_directories(Projekt());
        fs::create_directories(Mapa());
        OpenProject("DUNEL");
    }
    void TearDown() override
    {
        // Taking the services out keeps the next test from seeing a project folder that is deleted
        // with this fixture.
        forest::InstallZdroje(nullptr);
        // Reading a cache posts progress messages.
        kernel::PumpMessages();
    }

    // Replaces the services as a whole. A test may call it again to change the map kind while the
    // folder, and the caches in it, stay the same.
    void OpenProject(const std::string& kind)
    {
        forest::InstallZdroje(std::make_unique<ProjectServices>(Projekt(), kind));
    }
    std::string Projekt() const { return m_root / "projekt"; }
    std::string Mapa() const { return m_root / "mapa"; }
    std::string Blok(const std::string& name) const { return (fs::path(Mapa()) / name).string(); }

    /// A stand table "<block>/<sub>/<file>" of the rows given (ODDELENI, then DILEC when `withDil`, POROST,
    /// SKUPINA); ODDELENI is a number, or a text when `oddeleniText`.
    void StandTable(const std::string& block, const std::string& file, bool withDil,
                    const std::vector<std::vector<std::string>>& rows, bool oddeleniText = false)
    {
        const fs::path folder = fs::path(Blok(block)) / "DATA";
        fs::create_directories(folder);
        const std::string path = (folder / file).string();
        // ODDELENI is four wide in both forms: a number without decimals, or a text with room for
        // a value such as "12a".
        std::string create = "dbfcreate " + Quoted(path) + (oddeleniText ? " -s ODDELENI 4" : " -n ODDELENI 4 0");
        if (withDil)
            create += " -s DILEC 2";
        create += " -s POROST 2 -s SKUPINA 10";
        // A failed ASSERT leaves only this helper. The calling test goes on, with the failure
        // already recorded.
        ASSERT_EQ(std::system(create.c_str()), 0);
        for (const auto& row : rows)
        {
            // Values go in column order, so a row has four of them with DILEC and three without.
            std::string add = "dbfadd " + Quoted(path);
            for (const std::string& value : row)
                add += " " + Quoted(value);
            ASSERT_EQ(std::system(add.c_str()), 0);
        }
    }

    // Each unit starts without lists in memory. What a second unit still answers after the map
    // folder is deleted must therefore come from the project's caches.
    kernel::ElementPtr<TLesniCelek> Unit(const std::string& mapFolder)
    {
        auto unit = kernel::MakeElement<TLesniCelek>();
        unit->SetAdresarMapy(mapFolder);
        return unit;
    }

    testsupport::TempFolder m_root;
    /// Delivers the cache reader's progress messages.
    testsupport::ScopedRecordingMainTool m_mainTool;
};

// Flattens each row to "name|DILEC|POROST|SKUPINA|block folder", so a whole set compares in one
// step. A null set gives an empty vector, the same as a set without rows; a test that cares about
// the difference must check the pointer first.
std::vector<std::string> Rows(TOddDilPorSkABlokMapyMN* set)
{
    std::vector<std::string> rows;
    for (int i = 0; set && i < set->ElementsCount(); ++i)
    {
        auto* row = dynamic_cast<TOddDilPorSkABlokMapy*>(set->Get(i));
        if (row)
            rows.push_back(row->GetName() + "|" + row->GetSDil() + "|" + row->GetSPor() + "|" + row->GetSPsk() + "|" +
                           fs::path(row->GetSDirDunelu()).filename().string());
    }
    return rows;
}

} // namespace

// The table is found whatever the letter case of its name. Compartment 12 stands in both blocks:
// it stays with B1 and the clash is reported once. Compartment 7 has two rows in the same block,
// which is no clash.
TEST_F(MapBlocks, CompartmentsAreListedWithTheirBlockAndCachedForTheProject)
{
    StandTable("B1", "P0110.DBF", true, {{"7", "b", "1", " 2a"}, {"12", "a", "1", "1"}, {"7", "b", "2", "1"}});
    StandTable("B2", "p0110.dbf", true, {{"12", "c", "1", "1"}, {"101", "a", "1", "1"}});
    testsupport::ScopedRecordingNotifier notifier;
    auto unit = Unit(Mapa());
    // Padding to three characters makes text order agree with number order: "  7", " 12", "101".
    // Without it "101" would sort before "12" and "7".
    const std::vector<std::string> expected{"  7=" + Blok("B1"), " 12=" + Blok("B1"), "101=" + Blok("B2")};
    EXPECT_EQ(unit->GetOddeleniABlokMapy(), expected) << "compartment 7 is listed once, padded like the look-ups";
    // ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(notifier->Texts().size(), 1U);
    EXPECT_EQ(notifier->Texts().front(), "Oddeleni 12 je zároveň v bloku " + Blok("B2") + " i v bloku " + Blok("B1"));
    TStringListElement* copy = unit->GetOddeleniABlokMapyElem();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "OddeleniABlokMapy_elem");
    EXPECT_EQ(copy->Count(), 3);
    EXPECT_TRUE(fs::exists(fs::path(Projekt()) / "OddBlMap.mev"));

    // With the tables gone, an equal answer can come only from OddBlMap.mev.
    fs::remove_all(Mapa());
    auto next = Unit(Mapa());
    EXPECT_EQ(next->GetOddeleniABlokMapy(), expected) << "the next unit of the project reads the cache";
}

// A compartment whose rows all lie in one block becomes a single row with stars for its stands: 7
// has three different or repeated stands in B1 and ends as "0007***". Compartment 12 is split
// between B1 and B2, so it keeps a row for each stand. The key is the compartment in four digits
// followed by the three parts, and "1 " loses its blank: 0012 + c + 1 + 1 gives "0012c11".
TEST_F(MapBlocks, StandsOfOneBlockCollapseAndTablesWithoutDilecShiftTheirColumns)
{
    StandTable("B1", "P0110.DBF", true,
               {{"7", "b", "1", " 2a"}, {"7", "b", "1", " 2a"}, {"7", "a", "2", "1"}, {"12", "a", "1", "1"}});
    StandTable("B2", "P0110.dbf", true, {{"12", "c", "1", "1 "}});
    StandTable("B3", "P0110.DBF", false, {{"30", "4", "2"}});
    auto unit = Unit(Mapa());
    TOddDilPorSkABlokMapyMN* set = unit->GetOddDilPorSkABlokMapy();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), "OddDilPorSkABlokMapy");
    EXPECT_TRUE(set->IsMyOwner(unit.get()));
    const std::vector<std::string> expected{"OddSkBlMap 0007***|*|*|*|B1", "OddSkBlMap 0012a11|a|1|1|B1",
                                            "OddSkBlMap 0012c11|c|1|1|B2", "OddSkBlMap 0030***|*|*|*|B3"};
    EXPECT_EQ(Rows(set), expected);
    auto* shifted = dynamic_cast<TOddDilPorSkABlokMapy*>(set->Get(3));
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->GetSOdd(), 30);
    EXPECT_TRUE(fs::exists(fs::path(Projekt()) / "OddSkBlMapDunel.mev"));

    // An explicit rebuild must replace the rows and not append to them, or each would show twice.
    unit->VytvorOddDilPorSkABlokMapy();
    EXPECT_EQ(Rows(unit->GetOddDilPorSkABlokMapy()), expected) << "a rebuild gives the same rows";
    fs::remove_all(Mapa());
    // The map folder is gone, so both kinds must read the cached set written under "DUNEL". Blanks
    // around the kind and its letter case do not matter.
    for (const char* kind : {" dunel ", "MEVRA"})
    {
        OpenProject(kind);
        auto next = Unit(Mapa());
        EXPECT_EQ(Rows(next->GetOddDilPorSkABlokMapy()), expected) << kind << ": the cached set is reused";
    }
    // This kind does not take over the cached set, and building from the deleted map folder finds
    // no rows.
    OpenProject("JINY");
    auto other = Unit(Mapa());
    EXPECT_TRUE(Rows(other->GetOddDilPorSkABlokMapy()).empty()) << "another map kind builds afresh";
}

// Without DILEC the stand moves into its place and "-" fills the stand: the row 31, 4, 2 becomes
// DILEC 4, POROST "-", SKUPINA 2, hence "00314-2". Only 31 shows this, since it lies in two
// blocks; 30 lies in one and collapses to stars.
TEST_F(MapBlocks, StandTableWithoutDilecShiftsItsColumns)
{
    StandTable("B3", "P0110.DBF", false, {{"30", "4", "2"}, {"31", "4", "2"}});
    StandTable("B4", "P0110.DBF", false, {{"31", "5", "1"}});
    auto unit = Unit(Mapa());
    const std::vector<std::string> expected{"OddSkBlMap 0030***|*|*|*|B3", "OddSkBlMap 00314-2|4|-|2|B3",
                                            "OddSkBlMap 00315-1|5|-|1|B4"};
    EXPECT_EQ(Rows(unit->GetOddDilPorSkABlokMapy()), expected);
}

TEST_F(MapBlocks, UnreadableStandTableIsReported)
{
    fs::create_directories(fs::path(Blok("B9")) / "DATA");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // unit reads it.
    std::ofstream(fs::path(Blok("B9")) / "DATA" / "P0110.DBF") << "no table";
    testsupport::ScopedRecordingNotifier notifier;
    auto unit = Unit(Mapa());
    EXPECT_TRUE(Rows(unit->GetOddDilPorSkABlokMapy()).empty());
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Nelze otevrit P0110."});
}

// A table with a compartment that is no number is left out as an unreadable one is, but said by its row and value,
// and neither list is kept for the project: the next unit reads the tables again, and says it again. A blank
// compartment is compartment 0.
TEST_F(MapBlocks, ACompartmentThatIsNoNumberLeavesItsTableOutAndNothingCached)
{
    StandTable("B1", "P0110.dbf", true, {{"7", "b", "1", "1"}, {"", "a", "1", "1"}}, true);
    // The bad value is in the second row, yet compartment 12 of the first row must be missing too:
    // a table counts as a whole or not at all.
    StandTable("B2", "P0110.dbf", true, {{"12", "a", "1", "1"}, {"12a", "b", "1", "1"}}, true);
    const std::string said = "Tabulka porostů " + (fs::path(Blok("B2")) / "DATA" / "P0110.dbf").string() +
                             " má na řádku 2 ve sloupci ODDELENI hodnotu \"12a\", která není číslo; tabulka se "
                             "nenačte.";
    testsupport::ScopedRecordingNotifier notifier;
    auto unit = Unit(Mapa());
    // Compartment 0 is written as three blanks in this list but as "0000" in the keys of the set
    // below.
    EXPECT_EQ(unit->GetOddeleniABlokMapy(), (std::vector<std::string>{"   =" + Blok("B1"), "  7=" + Blok("B1")}));
    EXPECT_EQ(Rows(unit->GetOddDilPorSkABlokMapy()),
              (std::vector<std::string>{"OddSkBlMap 0000***|*|*|*|B1", "OddSkBlMap 0007***|*|*|*|B1"}));
    // The message comes twice because each of the two lists reads the tables for itself.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{said, said}));
    EXPECT_TRUE(fs::is_empty(Projekt())) << "no cache of a list the user can mend";

    notifier->Clear();
    auto next = Unit(Mapa());
    EXPECT_EQ(next->GetOddeleniABlokMapy().size(), 2U);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{said}) << "read and said again";
}

// Another program can leave text in the number column; read as blank it would be compartment 0 without a word.
TEST_F(MapBlocks, ANumberColumnHoldingNoNumberLeavesItsTableOutAsATextOneDoes)
{
    StandTable("B1", "P0110.dbf", true, {{"7", "b", "1", "1"}});
    StandTable("B2", "P0110.dbf", true, {{"12", "a", "1", "1"}, {"12", "b", "1", "1"}});
    const std::string path = (fs::path(Blok("B2")) / "DATA" / "P0110.dbf").string();
    // The row number counts from 1, as in the message expected below.
    testsupport::OverwriteDbfCell(path, 2, "ODDELENI", "12a");
    testsupport::ScopedRecordingNotifier notifier;
    auto unit = Unit(Mapa());
    EXPECT_EQ(unit->GetOddeleniABlokMapy(), (std::vector<std::string>{"  7=" + Blok("B1")}));
    ASSERT_FALSE(notifier->Texts().empty());
    EXPECT_EQ(notifier->Texts().front(), "Tabulka porostů " + path +
                                             " má na řádku 2 ve sloupci ODDELENI hodnotu \"12a\", která není číslo; "
                                             "tabulka se nenačte.");
}

// Two ways to have nothing to build from: no project services at all, then a project but an empty
// map folder. Neither may leave a cache behind, since a later unit would take the empty list for
// the real one.
TEST_F(MapBlocks, WithoutProjectOrMapFolderNothingIsBuiltOrCached)
{
    StandTable("B1", "P0110.DBF", true, {{"7", "b", "1", "1"}});
    forest::InstallZdroje(nullptr);
    auto unit = Unit(Mapa());
    EXPECT_TRUE(unit->GetOddeleniABlokMapy().empty());
    EXPECT_EQ(unit->GetOddeleniABlokMapyElem(), nullptr);
    EXPECT_TRUE(Rows(unit->GetOddDilPorSkABlokMapy()).empty());
    EXPECT_TRUE(fs::is_empty(Projekt()));

    OpenProject("DUNEL");
    // The same unit is asked again, so its earlier empty answer must not have been kept as final.
    EXPECT_EQ(unit->GetOddeleniABlokMapy().size(), 1U) << "the list is built once a project is open";
    EXPECT_EQ(Rows(unit->GetOddDilPorSkABlokMapy()).size(), 1U);

    auto noMap = Unit("");
    // The caches written just above have to go first, or they would answer for the unit without a
    // map folder.
    fs::remove(fs::path(Projekt()) / "OddBlMap.mev");
    fs::remove(fs::path(Projekt()) / "OddSkBlMapDunel.mev");
    EXPECT_TRUE(noMap->GetOddeleniABlokMapy().empty());
    EXPECT_TRUE(Rows(noMap->GetOddDilPorSkABlokMapy()).empty());
    EXPECT_FALSE(fs::exists(fs::path(Projekt()) / "OddSkBlMapDunel.mev")) << "an empty set is not saved";
    EXPECT_FALSE(fs::exists(fs::path(Projekt()) / "OddBlMap.mev")) << "nor an empty list";
}

TEST(TOddDilPorSkABlokMapyMN, IsRegisteredAndNamesItsRows)
{
    auto set = kernel::MakeElement<TOddDilPorSkABlokMapyMN>();
    auto* row = kernel::NewElement<TOddDilPorSkABlokMapy>();
    row->SetSOdd(7);
    row->SetSDil("b");
    row->SetSPor("1");
    row->SetSPsk("2a");
    // The compartment is padded to four digits and the other parts follow unpadded: 7, b, 1, 2a
    // gives "0007b12a".
    EXPECT_EQ(row->KlicRadku(), "0007b12a");
    set->AddElement(row);
    EXPECT_EQ(row->GetName().rfind("OddSkBlMap", 0), 0U);
    EXPECT_EQ(GetPropStringByName(row, "SOdd"), "7");
    Forest_Initialize();
    // Reading a cache looks classes up by name, so both the row and its set must be registered.
    for (const char* name : {"TOddDilPorSkABlokMapy", "TOddDilPorSkABlokMapyMN"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
}
