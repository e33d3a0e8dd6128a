/*
 * Checks how the rows of a DBF or Paradox table are matched against a small parcel model and its
 * owner list, in parcel, group and area mode, and what a run reports or writes. The fixture builds
 * the model afresh for each test; a test then makes a table in a temporary folder, sets the
 * options and calls Run, which passes model, owners, rows, options and sink to SynchronizeParcels.
 * Results are read from two sides: the lines and status gathered by the sink, and the model
 * elements to which the fixture keeps pointers. The dialog test drives the same work through the
 * form and reads a recording main tool instead.
 */
#include "TableSyncSupport.h"

#include "kernel/TElement.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelLists.h"
#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/TSynchronizeParcelForm.h"
#include "mapmodels/TSynchronizeTableTools.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "platform/Services.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parcel_table_sync {

namespace {

using mapmodels::sync::ParcelSyncMode;
using mapmodels::sync::ParcelSyncOptions;
using Lines = std::vector<std::string>;

/// The columns of the parcel tables of these tests.
const std::vector<std::string> kParcelColumns = {
    "-n", "KU",     "8",  "0", "-n", "PARCIS", "8",  "0",  "-n",   "PARPOD", "4", "0",
    "-n", "DRUH",   "2",  "0", "-n", "PKCIS",  "8",  "0",  "-n",   "PKPOD",  "4", "0",
    "-n", "VYMERA", "12", "4", "-s", "VLAST",  "10", "-s", "POZN", "20"};

/**
 * A parcel model: area 600016 "Lhota" with parcel −125 (one part without PK, 1 ha), parcel 10 (two parts with
 * PK 5/0, 1 ha each), parcel 11 (one part with PKCIS 0, the parcel 2 ha) and parcel 12 (one part, in group 3);
 * groups 3 and 4; area
 * 600017 "Bor" with parcel 1. An owner list beside it.
 */
class TSynchronize_Table_ParcelModel : public ::testing::Test
{
protected:
    // The model and the owner list exist before this runs, as they are member initialisers; only
    // the model's content is built here, and the owner list stays empty. Expected report lines
    // depend on this content, so a parcel, group or area added here appears as missing from the
    // table in the compare tests.
    void SetUp() override
    {
        // The skip returns from SetUp and keeps the test body from running, so the element
        // pointers that are still null are not used. It covers the Paradox test too, because that
        // one shares the fixture.
        if (!mapmodels_tests::HasDbfTools())
            GTEST_SKIP() << "dbfcreate and dbfadd are not installed";
        MapModels_Initialize();
        area = model->FindOrCreateKatastr(600016);
        area->SetNazev("Lhota");
        group3 = area->FindOrCreateSkupinaParcel(3);
        area->FindOrCreateSkupinaParcel(4);
        // The model keeps this parcel under a negative number, while a table row carries 125 and
        // tells the two apart by its kind column.
        Tgis_Parcela* building = area->FindOrCreateParcela(-125, 0, nullptr, -1);
        building->SetVymera(1);
        buildingPart = building->NewParCast();
        Tgis_Parcela* p10 = area->FindOrCreateParcela(10, 0, nullptr, -1);
        // The loop runs over the addresses of the two fixture pointers, so each new part lands in
        // first or second. Both get the same PKCIS and no PKPOD, which makes one row with PK 5/0
        // match two parts.
        for (Tgis_ParcelaCast** part : {&first, &second})
        {
            *part = p10->NewParCast();
            (*part)->SetPKCIS(5);
            (*part)->SetVymera(1);
        }
        Tgis_Parcela* p11 = area->FindOrCreateParcela(11, 0, nullptr, -1);
        // The 2 ha are set on the parcel and not on its part. A row with PKCIS 0 therefore finds
        // its area on the parcel unless the options send it to the part.
        p11->SetVymera(2);
        zeroPart = p11->NewParCast();
        // No table of these tests has a row for parcel 12, so it serves as the parcel that is
        // missing from the database.
        area->FindOrCreateParcela(12, 0, group3, -1)->NewParCast();
        Tgis_Katastr* bor = model->FindOrCreateKatastr(600017);
        bor->SetNazev("Bor");
        bor->FindOrCreateParcela(1, 0, nullptr, -1);
    }

    // Fills the options for a full parcel run over kParcelColumns and leaves mode, compare, area
    // limit and the lv column at their defaults. The table name given here is the one printed in
    // the report heading; the file itself is opened by the path passed to Run.
    ParcelSyncOptions ParcelOptions(const std::string& table) const
    {
        ParcelSyncOptions options;
        options.tableName = table;
        options.katastr = "KU";
        options.parcis = "PARCIS";
        options.parpod = "PARPOD";
        options.kind = "DRUH";
        options.pkcis = "PKCIS";
        options.pkpod = "PKPOD";
        options.vymera = "VYMERA";
        options.vlastnik = "VLAST";
        options.pairs[0] = {"Poznamka", "POZN"};
        return options;
    }

    // Opens the table, runs the synchronisation and returns a copy of everything the sink has
    // collected. An empty optional from SynchronizeParcels means that the run was not refused. The
    // sink is not cleared here, so a test that runs twice must empty sink.lines in between or it
    // gets the first report again.
    Lines Run(const std::string& path, const ParcelSyncOptions& options)
    {
        mapmodels::sync::TableRows rows;
        EXPECT_TRUE(rows.Open(path));
        EXPECT_EQ(mapmodels::sync::SynchronizeParcels(*model, owners.get(), rows, options, sink), std::nullopt);
        return sink.lines;
    }

    testsupport::TempFolder folder;
    mapmodels_tests::RecordingSink sink;
    kernel::ElementPtr<Tgis_ParcelModel> model = kernel::MakeElement<Tgis_ParcelModel>();
    kernel::ElementPtr<Tgis_Majitele> owners = kernel::MakeElement<Tgis_Majitele>();
    // Plain pointers to elements inside the model, set by SetUp and usable only while the model
    // lives.
    Tgis_Katastr* area = nullptr;
    Tgis_SkupinaParcel* group3 = nullptr;
    Tgis_ParcelaCast* buildingPart = nullptr;
    Tgis_ParcelaCast* first = nullptr;
    Tgis_ParcelaCast* second = nullptr;
    Tgis_ParcelaCast* zeroPart = nullptr;
};

// The five rows cover a building, a parcel with a doubled part, a PK that no part has, an unknown
// parcel and an area within tolerance. The last row differs from the model by 0.0001 and stays
// silent while the second differs by 0.0002 and is reported, so the accepted difference lies
// between the two.
TEST_F(TSynchronize_Table_ParcelModel, CompareModeReportsDifferencesMissingRowsAndPartsAndWritesNothing)
{
    const std::string path =
        mapmodels_tests::MakeDbf(folder, "PAR.DBF", kParcelColumns,
                                 {
                                     // Kind 4 turns 125 into −125; the row has no PK, so it is the parcel's.
                                     {"600016", "125", "0", "4", "0", "0", "1.0000", "0", "x"},
                                     // Two parts carry PK 5/0; 0.0002 apart from the model.
                                     {"600016", "10", "0", "2", "5", "0", "1.0002", "0", ""},
                                     {"600016", "10", "0", "2", "7", "0", "1.0000", "0", ""},
                                     {"600016", "99", "0", "2", "0", "0", "1.0000", "0", ""},
                                     // PKCIS 0 works on the parcel: 0.0001 apart is no difference.
                                     {"600016", "11", "0", "2", "0", "0", "2.0001", "0", ""},
                                 });
    ParcelSyncOptions options = ParcelOptions("PAR.DBF");
    options.compare = true;
    // Row messages come first, in table order, then the doubled parts, then the model's parcels
    // that no row named. The Vymera line appears twice because the row is compared with both parts
    // of PK 5/0, which is also the n:2 in the line above. Parcels −125, 10 and 11 were met by
    // rows, so only 12 and parcel 1 of the other area are listed as missing in the table. Areas
    // are printed with a decimal comma, although the table holds a point.
    EXPECT_EQ(Run(path, options), (Lines{
                                      "Synchronizace parcel s tabulkou: PAR.DBF",
                                      "START****",
                                      " Vlastnosti: 600016,-125/0",
                                      "   Poznamka: PC DB x RYX ",
                                      " Vlastnosti: 600016,10/0 PK: 5/0 n:2",
                                      "   Vymera: PC DB 1,0002 RYX 1",
                                      "   Vymera: PC DB 1,0002 RYX 1",
                                      " chybí v RYXu: 600016,10/0 PK: 7/0 GP:Ne",
                                      " chybí v RYXu: 600016,99/0",
                                      " Násobné části: 600016 Lhota,10 PK: 5 Dil: 0",
                                      " chybí v DB: 600016 Lhota,12",
                                      " chybí v DB: 600017 Bor,1",
                                      "    ****",
                                      "END ****",
                                      "konec Synchronizace parcel",
                                  }));
    // Two lines say that something is missing from the model, but only parcel 99 counts. Parcel 10
    // exists and merely lacks a part with PK 7/0.
    EXPECT_EQ(sink.status, "Nenalezeno 1 parcel");
    // Compare mode writes nothing, not even the free pairs.
    EXPECT_EQ(buildingPart->GetPoznamka(), "");
    EXPECT_DOUBLE_EQ(first->GetVymera(), 1);
}

// Writes three rows with the run limited to area 600016. The row for parcel 10 reaches both of its
// parts, so the summed parcel area is 3.5 + 3.5 = 7, not the 3.5 of the row.
TEST_F(TSynchronize_Table_ParcelModel, WriteModeFillsPartsAndOwnersWithinTheChosenArea)
{
    const std::string path = mapmodels_tests::MakeDbf(folder, "PAR.DBF", kParcelColumns,
                                                      {
                                                          {"600016", "10", "0", "2", "5", "0", "3.5000", "2002", "a"},
                                                          {"600016", "11", "0", "2", "0", "0", "4.0000", "0", "b"},
                                                          {"600017", "1", "0", "2", "0", "0", "9.0000", "3003", ""},
                                                      });
    ParcelSyncOptions options = ParcelOptions("PAR.DBF");
    // The pointer selects the area and the text is what the report shows. The text takes the
    // second line, between the heading and the START line.
    options.onlyArea = area;
    options.onlyAreaText = "600016 Lhota";
    // With this option the row with PKCIS 0 also fills the part of parcel 11. In the compare test,
    // without it, such a row is checked against the parcel.
    options.fillPkcisZero = true;
    options.sumPartAreas = true;
    const Lines lines = Run(path, options);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Jen pro katastr: 600016 Lhota");

    // The first part takes the row, the second copies it; the parcel sums its parts.
    EXPECT_DOUBLE_EQ(first->GetVymera(), 3.5);
    EXPECT_DOUBLE_EQ(second->GetVymera(), 3.5);
    EXPECT_DOUBLE_EQ(first->GetParcela()->GetVymera(), 7);
    EXPECT_EQ(first->GetPoznamka(), "a");
    // This must stop the test on failure: a missing owner would be null, and the next comparison
    // could then pass with null on both sides.
    ASSERT_NE(owners->FindMajitel("2002"), nullptr);
    EXPECT_EQ(second->GetMajitel(), owners->FindMajitel("2002"));
    // "Plnit i části s PKCIS=0": the part with PKCIS 0 is the row's; owner "0" changes nothing.
    EXPECT_DOUBLE_EQ(zeroPart->GetVymera(), 4);
    EXPECT_EQ(zeroPart->GetMajitel(), nullptr);
    // The row of the other area is skipped without a count or a line.
    EXPECT_EQ(owners->FindMajitel("3003"), nullptr);
    EXPECT_EQ(sink.status, "");
}

// Group mode reads the group number through parcis and the owner through kind, so the same option
// fields stand for other columns than in parcel mode. The key 600016/8 stands in three rows, yet
// it gives one line and a count of 1.
TEST_F(TSynchronize_Table_ParcelModel, GroupModeReportsAMissingKeyOnceAndComparesOwners)
{
    const std::string path = mapmodels_tests::MakeDbf(
        folder, "SKP.DBF", {"-n", "KU", "8", "0", "-n", "SKP", "6", "0", "-s", "VL", "10"},
        {{"600016", "3", "1001"}, {"600016", "8", ""}, {"600016", "8", ""}, {"600016", "8", ""}});
    ParcelSyncOptions options;
    options.mode = ParcelSyncMode::groups;
    options.tableName = "SKP.DBF";
    options.katastr = "KU";
    options.parcis = "SKP";
    options.kind = "VL";
    options.compare = true;
    // Group 3 has no owner in the model, which is printed as 0 against 1001 from the table. Group
    // 4 exists in the model but has no row, so it is listed after the rows.
    EXPECT_EQ(Run(path, options), (Lines{
                                      "Synchronizace SKP s tabulkou: SKP.DBF",
                                      "START****",
                                      " KU 600016 SKP 3 Vlastnik RYX 0 DB 1001",
                                      " Chybí v RYXu: 600016, 8",
                                      " chybí v DB: 600016 Lhota, 4",
                                      "    ****",
                                      "END ****",
                                      "konec Synchronizace parcel",
                                  }));
    EXPECT_EQ(sink.status, "Nenalezeno 1 Skupin parcel");
    EXPECT_EQ(owners->FindMajitel("1001"), nullptr);

    // Written, the owner is created and given to the group.
    sink.lines.clear();
    // The second run uses the same table and options except for these two switches. With the
    // protocol off no line is produced, even though group 8 is still not in the model.
    options.compare = false;
    options.protocol = false;
    EXPECT_TRUE(Run(path, options).empty());
    EXPECT_EQ(group3->GetVlastnik(), "1001");
}

// Area mode takes the area's name from the column given in parcis. Area 600016 is renamed by its
// row, 999999 is not in the model and only raises the count in the status, and 600017 has no row
// and is reported by a line.
TEST_F(TSynchronize_Table_ParcelModel, AreaModeWritesFromAParadoxTableAndOnlyCountsMissingAreas)
{
    using platform::db::FieldType;
    const std::string path = folder.Path() + "/KU.DB";
    {
        // The inner block ends the life of the writing table before Run opens the same file for
        // reading.
        platform::db::Table table;
        table.SetTableName(path);
        table.CreateTable({{"KU", FieldType::ftInteger}, {"NAZEV", FieldType::ftString, 30}});
        table.Open();
        for (const auto& [number, name] : {std::pair{600016, "Horni Lhota"}, std::pair{999999, "Nic"}})
        {
            table.Append();
            table.FieldByName("KU").SetAsInteger(number);
            table.FieldByName("NAZEV").SetAsString(name);
            table.Post();
        }
    }
    ParcelSyncOptions options;
    options.mode = ParcelSyncMode::areas;
    options.tableName = "KU.DB";
    options.katastr = "KU";
    options.parcis = "NAZEV";
    // Areas are written even when compare is asked for.
    options.compare = true;
    EXPECT_EQ(Run(path, options), (Lines{
                                      "Synchronizace katastrů s tabulkou: KU.DB",
                                      "START****",
                                      " chybí v DB: 600017 Bor",
                                      "    ****",
                                      "END ****",
                                      "konec Synchronizace parcel",
                                  }));
    EXPECT_EQ(area->GetNazev(), "Horni Lhota");
    EXPECT_EQ(sink.status, "Nenalezeno 1 Katastrů");
}

// Each check returns the message to show and the control it belongs to, or nothing when the
// options are good. Options are spoilt step by step and not reset in between, so the later cases
// also show which check comes first.
TEST_F(TSynchronize_Table_ParcelModel, ValidationAndMissingColumnsStopBeforeTheRun)
{
    using mapmodels::sync::ValidateParcelSync;
    ParcelSyncOptions options = ParcelOptions("PAR.DBF");
    EXPECT_EQ(ValidateParcelSync(false, false, options)->message,
              "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
    EXPECT_EQ(ValidateParcelSync(true, true, options)->message,
              "Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)");
    // The PK number column is still set, so just one of the pair is empty. Both empty would be
    // accepted, as the dialog test relies on.
    options.pkpod.clear();
    EXPECT_EQ(ValidateParcelSync(true, false, options)->message,
              "Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!");
    // The PK pair is still incomplete here, yet the message is about PARPOD: that check precedes
    // the one for the pair.
    options.parpod.clear();
    EXPECT_EQ(ValidateParcelSync(true, false, options)->message,
              "Položka pro podlomení je povinná(jako všechno co je červeně)... znova!");
    // PARPOD and the PK pair are still faulty, but in group mode the complaint points to the
    // missing group column.
    options.mode = ParcelSyncMode::groups;
    options.parcis.clear();
    EXPECT_EQ(ValidateParcelSync(true, false, options)->control, "ed_PARCIS");
    EXPECT_FALSE(ValidateParcelSync(true, false, ParcelOptions("PAR.DBF")));

    // A pair naming a property that holds an element is refused.
    options = ParcelOptions("PAR.DBF");
    options.pairs[1] = {"SkupinaParcel", "POZN"};
    EXPECT_EQ(ValidateParcelSync(true, false, options)->message,
              "Vlastnost SkupinaParcel odkazuje na prvek, z tabulky ji nelze plnit !");

    const std::string path = mapmodels_tests::MakeDbf(folder, "PAR.DBF", kParcelColumns,
                                                      {{"600016", "10", "0", "2", "5", "0", "3.5", "2002", "a"}});
    options = ParcelOptions("PAR.DBF");
    // The table has no LV column. Validation gets no rows and cannot know that, so the run itself
    // compares the names with the table and refuses before its first line. The row for parcel 10
    // would have set 3.5, hence the check that the area is still 1.
    options.lv = "LV";
    mapmodels::sync::TableRows rows;
    ASSERT_TRUE(rows.Open(path));
    EXPECT_EQ(mapmodels::sync::SynchronizeParcels(*model, owners.get(), rows, options, sink),
              "Tabulka nemá položku LV !");
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_DOUBLE_EQ(first->GetVymera(), 1);
}

// Plays a whole session: a run without a table, choice of the table, a switch to groups and back,
// a compare run over one area, and closing. The first run must end in one notifier message and the
// second in the main tool's protocol.
TEST_F(TSynchronize_Table_ParcelModel, DialogValidatesFillsTheChoosersSwitchesModesAndPostsTheProtocol)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto notifier = std::make_unique<testsupport::RecordingNotifier>();
    // Ownership goes to the platform with InstallNotifier, so this plain pointer is kept to read
    // the messages later. They are copied out before the previous notifier is put back.
    testsupport::RecordingNotifier* shown = notifier.get();
    auto previous = platform::InstallNotifier(std::move(notifier));
    const std::string path = mapmodels_tests::MakeDbf(folder, "PAR.DBF", kParcelColumns,
                                                      {{"600016", "99", "0", "2", "0", "0", "1", "0", ""}});

    // The leading colons pick the tool class from the global namespace; without them the name
    // would mean this fixture.
    kernel::ElementPtr<::TSynchronize_Table_ParcelModel> tool(
        static_cast<::TSynchronize_Table_ParcelModel*>(CreateElementByName("TSynchronize_Table_ParcelModel")));
    ASSERT_TRUE(tool);
    tool->SetParcelModel(model.get());
    tool->SetErrorsToProtocol(true);
    // The timer fires only once an event loop is running, so the user's steps are queued before
    // DoIt and work on the form that is open by then.
    QTimer::singleShot(0, [&] {
        TSynchronize_Table_ParcelModel_Form* form = tool->ParcelDialog();
        EXPECT_TRUE(form->ProtocolBox()->isChecked());
        QTest::mouseClick(form->RunButton(), Qt::LeftButton);
        form->TableEdit()->setText(QString::fromStdString(path));
        EXPECT_TRUE(form->Indicator()->styleSheet().contains("lime"));
        // One entry for each of the nine columns in kParcelColumns, loaded when the table path was
        // typed in.
        EXPECT_EQ(form->Chooser("ed_PARCIS")->count(), 9);

        form->Check("cb_Skupiny")->setChecked(true);
        EXPECT_TRUE(form->AttributePanel()->isHidden());
        EXPECT_TRUE(form->Chooser("ed_PARPOD")->isHidden());
        EXPECT_TRUE(form->Check("cb_Katastry")->isHidden());
        EXPECT_EQ(form->CaptionOf("ed_PARCIS")->text().toStdString(), "Položka Skupiny parcel");
        form->Check("cb_Skupiny")->setChecked(false);
        EXPECT_FALSE(form->AttributePanel()->isHidden());

        // Only the three key columns are chosen. The PK pair is left empty as a whole, which
        // validation accepts, and parcel 99 can be looked up without it.
        form->Chooser("ed_Katastr")->setEditText("KU");
        form->Chooser("ed_PARCIS")->setEditText("PARCIS");
        form->Chooser("ed_PARPOD")->setEditText("PARPOD");
        form->Check("cb_Compare")->setChecked(true);
        form->Check("cb_OneKU")->setChecked(true);
        form->Chooser("ed_Katastry")->setCurrentIndex(0);
        QTest::mouseClick(form->RunButton(), Qt::LeftButton);
        EXPECT_EQ(form->ErrorLabel()->text().toStdString(), "Nenalezeno 1 parcel");
        QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
    });
    tool->DoIt();
    mainTool.Pump();
    const std::vector<std::string> messages = shown->Texts();
    platform::InstallNotifier(std::move(previous));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
    const Lines protocol = mainTool->Protocol();
    ASSERT_GE(protocol.size(), 4u);
    // The heading shows the full path here, because the dialog takes the table name from the text
    // typed into its edit field.
    EXPECT_EQ(protocol[0], "Synchronizace parcel s tabulkou: " + path);
    EXPECT_EQ(protocol[1], "Jen pro katastr: 600016 Lhota");
    EXPECT_EQ(protocol[3], " chybí v RYXu: 600016,99/0");
    EXPECT_EQ(protocol.back(), "konec Synchronizace parcel");
    for (const auto& record : mainTool->Records())
    {
        if (record.code == 8)
        {
            EXPECT_EQ(record.sender, tool.get());
        }
    }
}

} // namespace

} // namespace parcel_table_sync
