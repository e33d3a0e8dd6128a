/*
 * Synchronises small DBF tables into a forest model and into an owner list and checks the outcome.
 * The outcome shows in the lines and status text recorded by the sink, in the optional problem
 * text the call returns and in the properties of the model's elements. The fixtures' Run helpers
 * serve runs that must succeed; where a problem is expected, the test opens the rows itself and
 * calls the synchronisation directly. Validation is a separate call that looks at the options and
 * takes no rows.
 */
#include "TableSyncSupport.h"

#include "mapmodels/ForestTableSync.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/OwnerTableSync.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "testsupport/DbfCells.h"
#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace forest_owner_table_sync {

namespace {

using mapmodels::sync::ForestSyncOptions;
using mapmodels::sync::OwnerSyncOptions;
using Lines = std::vector<std::string>;

/**
 * A forest model: LHC 5, compartment 3 with sub-compartment A holding stand 1 (groups 1, 2 and 7) and stand 2
 * (group 1); sub-compartment B holding stand 1 (group 1).
 */
class TSynchronize_Table_ForestModel : public ::testing::Test
{
protected:
    // A skip raised in SetUp returns at once and GoogleTest then leaves out the test body, so
    // nothing below runs against an empty model.
    void SetUp() override
    {
        if (!mapmodels_tests::HasDbfTools())
            GTEST_SKIP() << "dbfcreate and dbfadd are not installed";
        MapModels_Initialize();
        Zarvo_Initialize();
        for (const char* group : {"1", "2", "7"})
            Group("A", "1", group);
        Group("A", "2", "1");
        Group("B", "1", "1");
        model->SetActualLHC(nullptr);
    }

    // Finds a group or creates it under LHC 5 and compartment 3. The tests also use it for
    // lookups, so a mistyped name yields a new group and shows up as a wrong value, not as a null
    // pointer.
    Tgis_PorostniSkupina* Group(const std::string& dilec, const std::string& porost, const std::string& skupina)
    {
        return model->FindOrCreateSkupinaPath(5, 1, 3, dilec, porost, skupina);
    }

    Lines Run(const std::string& path, const ForestSyncOptions& options)
    {
        mapmodels::sync::TableRows rows;
        // ASSERT_TRUE would not compile here, because it returns without a value; a failed open is
        // recorded and the run still goes on.
        EXPECT_TRUE(rows.Open(path));
        EXPECT_EQ(mapmodels::sync::SynchronizeForest(*model, rows, options, sink), std::nullopt);
        return sink.lines;
    }

    testsupport::TempFolder folder;
    mapmodels_tests::RecordingSink sink;
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
};

// Of the four rows only A/1/1 is written: 7 and 9 exceed the limit of 5, and sub-compartment C is
// not in the model. After the dashes come the model's groups that no row reached: A/1/2, A/2/1 and
// B/1/1.
TEST_F(TSynchronize_Table_ForestModel, GroupLevelWritesPairsSkipsHighGroupsAndListsUnitsNoRowReached)
{
    // In the field list -n takes a name, a width and a number of decimals, -s a name and a width.
    // Each inner list after it is one record in the same column order.
    const std::string path = mapmodels_tests::MakeDbf(
        folder, "PSK.DBF",
        {"-n", "ODD", "4", "0", "-s", "DIL", "4", "-s", "POR", "4", "-s", "PSK", "4", "-s", "DRUH", "10"},
        {{"3", "A", "1", "1", "SM"},
         {"3", "A", "1", "7", "BK"},
         {"3", "A", "1", "9", "DB"},
         {"3", "C", "1", "1", "JD"}});
    ForestSyncOptions options;
    options.tableName = "PSK.DBF";
    options.oddeleni = "ODD";
    options.dilec = "DIL";
    options.porost = "POR";
    options.skupina = "PSK";
    // Group 9 is not in the model either, yet it gives no -RYX line: a row above the limit is
    // dropped before it can count as not found.
    options.skipGroupsAbove = true;
    options.skipValue = 5;
    // A pair names the element's property first and the table column second.
    options.pairs[0] = {"Drevina", "DRUH"};
    // Without an LHC column every row belongs to the model's first LHC.
    EXPECT_EQ(Run(path, options), (Lines{
                                      "Synchronizace lesa s tabulkou: PSK.DBF",
                                      "START****",
                                      " -RYX: 5,3,C,1",
                                      " -----",
                                      " -DB: 5,3,A,1,2",
                                      " -DB: 5,3,A,2,1",
                                      " -DB: 5,3,B,1,1",
                                      "END ****",
                                      "konec Synchronizace lesa",
                                  }));
    EXPECT_EQ(Group("A", "1", "1")->GetPropertyStringByName("Drevina"), "SM");
    // Group 7 is above 5: its row is skipped and the group is not listed as missing.
    EXPECT_EQ(Group("A", "1", "7")->GetPropertyStringByName("Drevina"), "");
    // The status counts the row for sub-compartment C alone; the three -DB groups are not in this
    // number.
    EXPECT_EQ(sink.status, "Nenalezeno 1 porostů");
}

// Three runs follow one another: a write addressed down to the sub-compartment, a check refused at
// that level, and a check at group level. The last one relies on the BK that the first left in the
// groups of sub-compartment A.
TEST_F(TSynchronize_Table_ForestModel, SubCompartmentRowsFillEveryGroupBelowAndCheckModeIgnoresCase)
{
    const std::string path = mapmodels_tests::MakeDbf(
        folder, "DIL.DBF", {"-n", "LHC", "4", "0", "-n", "ODD", "4", "0", "-s", "DIL", "4", "-s", "DRUH", "10"},
        {{"5", "3", "A", "SM"}, {"5", "3", "A", "BK"}});
    ForestSyncOptions options;
    options.tableName = "DIL.DBF";
    options.lhc = "LHC";
    options.oddeleni = "ODD";
    options.dilec = "DIL";
    // Slots 0 and 1 stay empty, which also shows that a gap in front of a pair does not keep it
    // from being used.
    options.pairs[2] = {"Drevina", "DRUH"};
    options.protocol = false;
    EXPECT_TRUE(Run(path, options).empty());
    // The later row of the same sub-compartment overwrote the first.
    for (const auto& [porost, skupina] : {std::pair{"1", "1"}, std::pair{"1", "2"}, std::pair{"2", "1"}})
        EXPECT_EQ(Group("A", porost, skupina)->GetPropertyStringByName("Drevina"), "BK");
    EXPECT_EQ(Group("B", "1", "1")->GetPropertyStringByName("Drevina"), "");

    // Checking needs the stand-group level.
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    options.checkOnly = true;
    EXPECT_EQ(mapmodels::sync::SynchronizeForest(*model, rows, options, sink),
              "Kontrola funguje jen s adresací na úrovni PSK!");

    // Against the BK left by the first run, bk counts as equal and SM as different, so two rows
    // give one difference.
    const std::string groups = mapmodels_tests::MakeDbf(
        folder, "CHK.DBF",
        {"-n", "ODD", "4", "0", "-s", "DIL", "4", "-s", "POR", "4", "-s", "PSK", "4", "-s", "DRUH", "10"},
        {{"3", "A", "1", "1", "bk"}, {"3", "A", "1", "2", "SM"}});
    // A fresh object also turns the protocol on again, its default, and drops the LHC column and
    // the pair in slot 2.
    options = {};
    options.tableName = "CHK.DBF";
    options.oddeleni = "ODD";
    options.dilec = "DIL";
    options.porost = "POR";
    options.skupina = "PSK";
    options.checkOnly = true;
    options.pairs[0] = {"Drevina", "DRUH"};
    const Lines lines = Run(groups, options);
    ASSERT_GE(lines.size(), 3u);
    // Entries 0 and 1 are the title and START****. The model's value stands after L, the table's
    // after D.
    EXPECT_EQ(lines[2], " !CHK: 5,3,A,1,2  ::Drevina:: L: BK D: SM");
    EXPECT_EQ(lines[3], " -----");
    // Nothing is written in check mode.
    EXPECT_EQ(Group("A", "1", "2")->GetPropertyStringByName("Drevina"), "BK");
}

// The run carries on past refused values: its message quotes the first one, sedm, and the second,
// x, only raises the total to 2.
TEST_F(TSynchronize_Table_ForestModel, ValuesAPropertyRefusesAreTheRunsProblemAndTheRestIsWritten)
{
    // The user paired a text column with the groups' Barva, a whole number: two rows hold words.
    const std::string path = mapmodels_tests::MakeDbf(
        folder, "PSK.DBF",
        {"-n", "ODD", "4", "0", "-s", "DIL", "4", "-s", "POR", "4", "-s", "PSK", "4", "-s", "SKUP", "10",
         "-s", "DRUH", "10"},
        {{"3", "A", "1", "1", "sedm", "SM"}, {"3", "A", "1", "2", "12", "BK"}, {"3", "A", "2", "1", "x", "DB"}});
    ForestSyncOptions options;
    options.tableName = "PSK.DBF";
    options.oddeleni = "ODD";
    options.dilec = "DIL";
    options.porost = "POR";
    options.skupina = "PSK";
    options.protocol = false;
    options.pairs[0] = {"Barva", "SKUP"};
    options.pairs[1] = {"Drevina", "DRUH"};
    // A known value set beforehand lets the test tell a kept Barva from one reset by the failed
    // write.
    Group("A", "1", "1")->SetBarva(4);
    testsupport::ScopedRecordingNotifier boxes;
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    const std::optional<std::string> problem = mapmodels::sync::SynchronizeForest(*model, rows, options, sink);
    ASSERT_TRUE(problem.has_value());
    // rfind with position 0 tests for a prefix. The element's name, which follows it, is left out
    // of both comparisons.
    EXPECT_EQ(problem->rfind("Synchronizace s tabulkou PSK.DBF nebyla úplná: Vlastnost Barva prvku ", 0), 0u)
        << *problem;
    EXPECT_NE(problem->find(" nelze nastavit na hodnotu \"sedm\"; odmítnutých hodnot celkem: 2."), std::string::npos)
        << *problem;
    EXPECT_TRUE(boxes->Texts().empty()) << "the dialog shows the run's problem, not a box per row";
    EXPECT_EQ(Group("A", "1", "1")->GetBarva(), 4) << "a refused value keeps the group's";
    EXPECT_EQ(Group("A", "1", "2")->GetBarva(), 12);
    EXPECT_EQ(Group("A", "1", "1")->GetPropertyStringByName("Drevina"), "SM") << "the row's other pairs are written";
    EXPECT_EQ(Group("A", "2", "1")->GetPropertyStringByName("Drevina"), "DB");
}

// Here the column type is right but a cell's content is not. The cell is taken as empty, and the
// problem text gives file, row, column and content.
TEST_F(TSynchronize_Table_ForestModel, ANumberCellHoldingNoNumberIsTheRunsProblem)
{
    // Another program left words in number columns: one the run reads (BARVA), one it does not (JINE).
    const std::string path = mapmodels_tests::MakeDbf(
        folder, "PSK.DBF",
        {"-n", "ODD", "4", "0", "-s", "DIL", "4", "-s", "POR", "4", "-s", "PSK", "4", "-n", "BARVA", "4", "0", "-n",
         "JINE", "4", "0"},
        {{"3", "A", "1", "1", "6", "1"}, {"3", "A", "1", "2", "12", "1"}});
    const std::string made = folder.Path() + "/PSK.dbf"; // dbfcreate's own name for it
    // Records count from 1, so the first, group A/1/1, loses its 6, while the second keeps BARVA
    // 12 and gets its bad cell in JINE. The whole message is compared below, so a complaint about
    // JINE would fail the test.
    testsupport::OverwriteDbfCell(made, 1, "BARVA", "zel");
    testsupport::OverwriteDbfCell(made, 2, "JINE", "x");
    ForestSyncOptions options;
    options.tableName = "PSK.DBF";
    options.oddeleni = "ODD";
    options.dilec = "DIL";
    options.porost = "POR";
    options.skupina = "PSK";
    options.protocol = false;
    options.pairs[0] = {"Barva", "BARVA"};
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    const std::optional<std::string> problem = mapmodels::sync::SynchronizeForest(*model, rows, options, sink);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, "Synchronizace s tabulkou PSK.DBF nebyla úplná: V souboru " + made +
                            " na řádku 1 není v číselné položce BARVA číslo: \"zel\"; tyto hodnoty se vzaly jako "
                            "prázdné.");
    EXPECT_EQ(Group("A", "1", "2")->GetBarva(), 12) << "the other rows are written";
}

// Validation answers with the first obstacle it meets, so the options are completed step by step
// to bring up the next one: no open table, no compartment column, no sub-compartment column, then
// a pair whose property refers to an element.
TEST_F(TSynchronize_Table_ForestModel, ValidationRefusesMissingAddressColumnsAndElementPairs)
{
    ForestSyncOptions options;
    EXPECT_EQ(mapmodels::sync::ValidateForestSync(false, options)->message,
              "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
    EXPECT_EQ(mapmodels::sync::ValidateForestSync(true, options)->message,
              "Položka pro Oddělení je povinná(jako všechno co je červeně)... znova!");
    options.oddeleni = "ODD";
    EXPECT_EQ(mapmodels::sync::ValidateForestSync(true, options)->control, "ed_DIL");
    options.dilec = "DIL";
    options.pairs[4] = {"_Porost", "X"};
    EXPECT_EQ(mapmodels::sync::ValidateForestSync(true, options)->message,
              "Vlastnost _Porost odkazuje na prvek, z tabulky ji nelze plnit !");

    kernel::ElementPtr<Tgis_ForestModel> empty = kernel::MakeElement<Tgis_ForestModel>();
    const std::string path =
        mapmodels_tests::MakeDbf(folder, "E.DBF", {"-n", "ODD", "4", "0", "-s", "DIL", "4"}, {{"3", "A"}});
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    // Clears the refused pair, so that what remains to be refused is the model without any LHC.
    options.pairs[4] = {};
    EXPECT_EQ(mapmodels::sync::SynchronizeForest(*empty, rows, options, sink), "Model LHC žádné LHC neobsahuje!!!");
}

/** An owner list with the owners "1001" and "1002". */
class TSynchronize_Table_Majitele : public ::testing::Test
{
protected:
    // The rows cover a match (1001), a number equal in value but not as text (01001) and an
    // unknown number given twice (77). Owner 1002 has no row.
    void SetUp() override
    {
        if (!mapmodels_tests::HasDbfTools())
            GTEST_SKIP() << "dbfcreate and dbfadd are not installed";
        MapModels_Initialize();
        first = owners->FindOrCreateMajitel("1001");
        first->SetFixMaj(true);
        owners->FindOrCreateMajitel("1002");
        path = mapmodels_tests::MakeDbf(folder, "MAJ.DBF", {"-s", "VL", "10", "-s", "JMENO", "20"},
                                        {{"1001", "Jan"}, {"01001", "Eva"}, {"77", "Petr"}, {"77", "Petr"}});
    }

    Lines Run(const OwnerSyncOptions& options)
    {
        mapmodels::sync::TableRows rows;
        EXPECT_TRUE(rows.Open(path));
        EXPECT_EQ(mapmodels::sync::SynchronizeOwners(*owners, rows, options, sink), std::nullopt);
        return sink.lines;
    }

    OwnerSyncOptions Options() const
    {
        OwnerSyncOptions options;
        options.tableName = "MAJ.DBF";
        options.vlastnik = "VL";
        options.jmeno = "JMENO";
        return options;
    }

    testsupport::TempFolder folder;
    mapmodels_tests::RecordingSink sink;
    kernel::ElementPtr<Tgis_Majitele> owners = kernel::MakeElement<Tgis_Majitele>();
    Tgis_Majitel* first = nullptr;
    std::string path;
};

// 1001 finds its owner but 01001 does not, because leading zeros are kept. The two 77 rows give
// one line and count once, so the status says 2, not 3.
TEST_F(TSynchronize_Table_Majitele, NumbersAreComparedAsTextsAndMissingOnesReportedOnce)
{
    EXPECT_EQ(Run(Options()), (Lines{
                                  "Synchronizace Majitelů s tabulkou: MAJ.DBF",
                                  "START****",
                                  " chybí v DB: 1002 (1002)",
                                  " Chybí v RYXu: 01001",
                                  " Chybí v RYXu: 77",
                                  "    ****",
                                  "END ****",
                                  "konec Synchronizace Majitelů",
                              }));
    // Eva would stand here if 01001 were matched by its numeric value, since that row comes later.
    EXPECT_EQ(first->GetJmeno(), "Jan");
    // FixMaj is cleared on every touched owner, though the table gives no MAJ_DRUH or MAJ_KOD.
    EXPECT_FALSE(first->GetFixMaj());
    EXPECT_EQ(sink.status, "Nenalezeno 2 Majitelů, 0 vytvořeno");
    EXPECT_EQ(owners->ElementsCount(), 2);
}

// Three unmatched rows create two owners, as the second 77 row finds the owner made by the first;
// the list grows from 2 to 4.
TEST_F(TSynchronize_Table_Majitele, CreateModeMakesOneOwnerPerNumberAndDoesNotListItAsMissing)
{
    OwnerSyncOptions options = Options();
    options.createMissing = true;
    options.fixMaj = true;
    EXPECT_EQ(Run(options), (Lines{
                                "Synchronizace Majitelů s tabulkou: MAJ.DBF",
                                "START****",
                                " chybí v DB: 1002 (1002)",
                                " Vytvořen nový: 01001 (01001)",
                                " Vytvořen nový: 77 (77)",
                                "    ****",
                                "END ****",
                                "konec Synchronizace Majitelů",
                            }));
    EXPECT_EQ(owners->ElementsCount(), 4);
    EXPECT_EQ(owners->FindMajitel("77")->GetJmeno(), "Petr");
    EXPECT_TRUE(owners->FindMajitel("77")->GetFixMaj());
    EXPECT_EQ(sink.status, "Nenalezeno 0 Majitelů, 2 vytvořeno");

    OwnerSyncOptions withoutNumber = Options();
    withoutNumber.vlastnik.clear();
    EXPECT_EQ(mapmodels::sync::ValidateOwnerSync(true, withoutNumber)->message,
              "Položka pro č.Vlastníka je povinná(jako všechno co je červeně)... znova!");
    // Validation cannot know the table's columns, so a name that the table lacks is noticed by the
    // run itself.
    withoutNumber.vlastnik = "CISLO";
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    EXPECT_EQ(mapmodels::sync::SynchronizeOwners(*owners, rows, withoutNumber, sink), "Tabulka nemá položku CISLO !");
}

} // namespace

} // namespace forest_owner_table_sync
