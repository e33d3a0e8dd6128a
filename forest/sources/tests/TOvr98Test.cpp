// The Rur98 data module: its folders, the settings and MZD table of a set, the tables it opens or creates, the
// row operations and table handlers, and emptying a source.
#include "forest/codelists/MzdTable.h"
#include "forest/model/ForestSwitches.h"
#include "forest/sources/Rur98Settings.h"
#include "forest/sources/tests/Rur98Fixture.h"
#include "kernel/ErrorSentence.h"
#include "platform/Application.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "testsupport/db/PxlibReader.h"

#include <filesystem>
#include <fstream>

using forest_sources::AdresarZRadku;
using forest_sources::kMzdDleHospodarskehoSouboru;
using forest_sources::kMzdDlePodiluDrevin;
using forest_sources::RadekPHS;
using forest_sources::ZpusobMzdZTextu;
using namespace rur98test;
using platform::db::FieldType;
using platform::db::Table;

namespace fs = std::filesystem;

/// The module's tests on a set of their own.
using TOvr98 = Rur98Set;
/// The module's search components.
using TKSekvenFindModulu = Rur98Set;

TEST_F(TOvr98, PhsFolderLiesBesideTheDataFolderOrInsideIt)
{
    struct Case
    {
        const char* data;
        const char* phs;
    };
    const Case cases[] = {{"PATH=C:\\data\\lhc1", "PATH=C:\\data\\PHS"},
                          {"PATH=C:\\data\\lhc1\\", "PATH=C:\\data\\lhc1\\PHS"},
                          {"PATH=/srv/sady/lhc1", "PATH=/srv/sady/PHS"},
                          {"path=\\doz\\data\\zdroj", "path=\\doz\\data\\PHS"}};
    for (const Case& c : cases)
        EXPECT_EQ(RadekPHS(c.data), c.phs) << c.data;
    // The row becomes a local path here: the drive letter goes and backslashes turn into slashes,
    // so C:\data\PHS is read as /data/PHS.
    EXPECT_EQ(AdresarZRadku("PATH=C:\\data\\PHS"), "/data/PHS");
    EXPECT_EQ(AdresarZRadku("PATH=/srv/a=b/lhc1"), "/srv/a=b/lhc1") << "only the first = separates the key";
}

// The comparison allows no leeway: a leading blank or upper case gives 0, the same result as
// "normalne" or an empty text. A misspelt setting therefore cannot be told from the normal mode by
// its number.
TEST_F(TOvr98, MzdFillModeComesOnlyFromTheExactTexts)
{
    EXPECT_EQ(ZpusobMzdZTextu("normalne"), 0);
    EXPECT_EQ(ZpusobMzdZTextu(kMzdDleHospodarskehoSouboru), 1);
    EXPECT_EQ(ZpusobMzdZTextu(kMzdDlePodiluDrevin), 2);
    EXPECT_EQ(ZpusobMzdZTextu(" dlePodiluDrevin"), 0);
    EXPECT_EQ(ZpusobMzdZTextu("DLEPODILUDREVIN"), 0);
    EXPECT_EQ(ZpusobMzdZTextu(""), 0);
}

TEST_F(TOvr98, PhsIniWithoutItsSectionLeavesTheDefaults)
{
    // PolozkyZonace=ano stands under [Jine] on purpose. The settings test below gives its keys
    // under [ObecneParametry], and a key in another section must leave the module's value false.
    WritePhsIni("[Jine]\r\nPolozkyZonace=ano\r\n");
    // The switches are shared program state that outlives a module. Planting "x" first proves that
    // the set-up writes the default "dleDat" itself and does not just leave whatever an earlier
    // module had set.
    forest::Prepinace().katastr6mist9Mist = "x";
    forest_sources::TOvr98& module = Create();
    const forest::ModelSwitches& switches = forest::Prepinace();
    EXPECT_EQ(switches.katastr6mist9Mist, "dleDat");
    EXPECT_TRUE(switches.pocitatHSdleKalvoPostaru);
    EXPECT_TRUE(switches.doplnovatKtgZvlOchrZeSamostTabulek);
    EXPECT_TRUE(switches.ciselnikZvlStBezOchrPrir);
    EXPECT_FALSE(switches.odvozTezZHS);
    EXPECT_FALSE(switches.probirkyZTabulky);
    EXPECT_FALSE(switches.triditKategoriePredHSdleKALVO);
    EXPECT_EQ(module.ZpusobVyplneniMZD, 2);
    EXPECT_FALSE(module.PolozkyZonace);
    // This file follows from ciselnikZvlStBezOchrPrir being true. When the switch is off, the same
    // code list opens ZVL_STAT.DB, as the next test shows.
    EXPECT_EQ(module.Ciselnik("ZVL_STAT").TableName(), "ZVL_STBzOchr.DB");
}

// Keys match whatever their letter case, and a yes or no value does so too, even with blanks
// inside it: " a n o " counts as ano. A text value such as "  9mist" loses its leading blanks and
// comes out as "9mist".
TEST_F(TOvr98, PhsIniSwitchesAreReadWithBlanksAndCaseIgnored)
{
    WritePhsIni("[ObecneParametry]\r\nODVOZ_TEZzHS= a n o \r\nPocitatHSdleKalvoPostaru=NE\r\n"
                "probirky_Z_Tabulky=Ano\r\nKatastr6mist9Mist=  9mist\r\nZpusobVyplneniPovinnehoMZD=normalne\r\n"
                "PolozkyVyberu=ano\r\nPolozkyLokalit=ANO\r\nPolozkaTypManag=ne\r\n");
    // Without this file the switch ciselnikZvlStBezOchrPrir cannot stay on, although the ini does
    // not mention it, so the code list falls back to ZVL_STAT.DB.
    fs::remove(Program() + "/Ciselnik/ZVL_STBzOchr.DB");
    // The module is built directly instead of through Create(), because FormCreate throws here and
    // the half-prepared object must stay alive for the checks on what was read before the stop.
    forest_sources::TOvr98 module({m_root / "nastaveni", Program()});
    // Set-up stops at the thinning code list, which the selection edition reads from TechnTyp.db.
    EXPECT_THROW(module.FormCreate(), platform::db::DbError);
    const forest::ModelSwitches& switches = forest::Prepinace();
    EXPECT_TRUE(switches.odvozTezZHS);
    EXPECT_FALSE(switches.pocitatHSdleKalvoPostaru);
    EXPECT_TRUE(switches.probirkyZTabulky);
    EXPECT_FALSE(switches.ciselnikZvlStBezOchrPrir) << "forced off without ZVL_STBzOchr.DB";
    EXPECT_EQ(switches.katastr6mist9Mist, "9mist");
    EXPECT_EQ(module.ZpusobVyplneniMZD, 0);
    EXPECT_TRUE(module.PolozkyVyberu);
    EXPECT_TRUE(module.PolozkyLokalit);
    EXPECT_FALSE(module.PolozkaTypManag);
    EXPECT_EQ(module.Ciselnik("CIS_TETY").TableName(), "TechnTyp.db");
    EXPECT_EQ(module.Ciselnik("ZVL_STAT").TableName(), "ZVL_STAT.DB");
}

TEST_F(TOvr98, WithoutMelDRVyhlTheBuiltInMzdTableHolds)
{
    // This goes into the loaded copy of the table, not the built-in one. RadekMZD must pass over
    // it while PlatiNacitanaTabulkaMZD is false, and the built-in first row shows that it does.
    forest::NacitanyRadekMZD(1).SLT = "1A,";
    Create();
    EXPECT_FALSE(forest::PlatiNacitanaTabulkaMZD());
    EXPECT_EQ(forest::RadekMZD(1).SLT, "0M,0K,0C,0Q,0P,0O,");
}

// File rows fill the loaded table by position, from row 1. Two rows in the file therefore replace
// rows 1 and 2 and make the loaded table the valid one, while row 3 keeps the "ZZ," planted before
// the set-up.
TEST_F(TOvr98, MelDRVyhlReplacesTheMzdRowsItHolds)
{
    forest::NacitanyRadekMZD(3).SLT = "ZZ,";
    MakeTable(Phs() + "/MelDRVyhl.DB",
              {{"oHS", FieldType::ftInteger},
               {"LT", FieldType::ftString, 80},
               {"hDR", FieldType::ftString, 10},
               {"p", FieldType::ftInteger},
               {"DR", FieldType::ftString, 80}},
              {{{"oHS", "21"}, {"LT", " 1a, 2b "}, {"hDR", "DB "}, {"p", "30"}, {"DR", "bk, db"}},
               {{"oHS", "23"}, {"LT", "3k,"}, {"hDR", ""}, {"p", "25"}, {"DR", ""}}});
    Create();
    ASSERT_TRUE(forest::PlatiNacitanaTabulkaMZD());
    const forest::strlt_MZD first = forest::RadekMZD(1);
    EXPECT_EQ(first.HS, 21);
    // LT loses its blanks, goes to upper case and gains a closing comma if it has none: " 1a, 2b "
    // becomes "1A,2B,". In the second row "3k," already ends in a comma and becomes "3K," without
    // a second one.
    EXPECT_EQ(first.SLT, "1A,2B,");
    // Unlike LT, hDR is taken as it stands, with its trailing blank.
    EXPECT_EQ(first.Variant, "DB ");
    EXPECT_EQ(first.MZD, 30);
    // The tree list gets a comma at both ends, where SLT has just the closing one: "bk, db"
    // becomes ",BK,DB,". An empty DR stays empty and does not turn into a lone comma, as the
    // second row shows.
    EXPECT_EQ(forest::NacitanyRadekMZD(1).Dreviny, ",BK,DB,");
    EXPECT_EQ(forest::RadekMZD(2).SLT, "3K,");
    EXPECT_EQ(forest::NacitanyRadekMZD(2).Dreviny, "");
    EXPECT_EQ(forest::RadekMZD(3).SLT, "ZZ,") << "rows beyond the file keep their content";
    std::string trees;
    int percent = 0;
    // 3K stands in the second file row, so the percentage must be that row's p, 25.
    forest::MZDDleSLTaHS("3K", "", trees, percent);
    EXPECT_EQ(percent, 25) << "the look-up reads the loaded rows";
}

TEST_F(TOvr98, CreationMakesMissingTablesAndEndsWithTheDataTablesOpen)
{
    // Removing ORGUR2.DB makes the set-up create it and offer it for filling in, which is why
    // exactly one table dialog is expected. The other tables made here bring up no dialog and no
    // notice.
    fs::remove(Phs() + "/ORGUR2.DB");
    forest_sources::TOvr98& module = Create();

    ASSERT_EQ(m_dialogs->Tables().size(), 1u);
    EXPECT_EQ(m_dialogs->Tables()[0].label1, "Zapiš čiselník revírů");
    // The files are read back with pxlib rather than with the program's own table class, so an
    // error shared by its writer and reader cannot hide.
    const dbtest::PxlibView orgur = dbtest::ReadWithPxlib(Phs() + "/ORGUR2.DB");
    EXPECT_EQ(orgur.fieldNames, (std::vector<std::string>{"KOD", "POPIS"}));
    EXPECT_EQ(orgur.fieldTypes, (std::vector<char>{4, 1}));
    EXPECT_EQ(orgur.fieldLengths[1], 20);

    for (const char* name : {"PorPO", "PorPP", "PorPR", "PorNPP", "PorNPR", "PorSCHU", "PorEVL", "PorNP", "PorCHKO",
                             "PorKtg", "PorZvl", "CisSCHU"})
    {
        // The names are looked up without regard to letter case, since a file may be written with
        // other capitals than the list has and the file system may tell them apart.
        const auto path = platform::FindCaseInsensitive(Phs() + "/" + name + ".DB");
        const auto index = platform::FindCaseInsensitive(Phs() + "/" + name + ".PX");
        ASSERT_TRUE(path && index) << name;
        const dbtest::PxlibView view = dbtest::ReadWithPxlib(*path, *index);
        EXPECT_TRUE(view.indexAccepted) << name << " has its primary index";
    }
    EXPECT_EQ(PxlibFields(Phs() + "/PorCHKO.DB"),
              (std::vector<std::string>{"ODDELENI", "DILEC", "POROST", "PSKBzlJP", "ID", "CHKO_KOD", "CHKO_Z_KOD",
                                        "NAZEV", "TEXT"}));
    EXPECT_EQ(PxlibFields(Phs() + "/PorKtg.DB"),
              (std::vector<std::string>{"ODDELENI", "DILEC", "POROST", "ID", "KTG", "TEXT"}));
    EXPECT_EQ(PxlibFields(DataFile("ZvlSt.DB")),
              (std::vector<std::string>{"VAZBA", "ID", "ZVL_STATUT", "ZVL_STATUT_BR", "IZVL_STAT"}));
    EXPECT_EQ(PxlibFields(Phs() + "/TAB_HS.DB"),
              (std::vector<std::string>{"CISLO_HS", "NAZEV_HS", "ODVOZ_TEZ", "SEST_DTO"}));
    EXPECT_EQ(PxlibFields(Phs() + "/KATASTRY.DB"), (std::vector<std::string>{"KOD", "POPIS", "ORP"}));

    // Pointers are listed so that the loop checks the module's own table objects.
    for (Table* table : {&module.TB_LHC, &module.TB_ODD, &module.TB_DL, &module.TB_Porost, &module.TB_SK,
                         &module.TB_ETAZ, &module.TB_DR, &module.TB_NAVRH, &module.TB_ZAL, &module.Tb_ZvlSt,
                         &module.Tb_BZL, &module.Tb_jine, &module.Tb_OST, &module.TB_ID})
        EXPECT_TRUE(table->Active()) << table->TableName();
    ASSERT_NE(module.GetHledani(), nullptr);
    EXPECT_EQ(module.GetHledani()->poskozeni.dataField, "POSKOZ_D");
    EXPECT_EQ(module.AdresarPHS(), Phs());
    EXPECT_FALSE(module.StaryFormatEtazi);
    EXPECT_TRUE(m_notifier->Texts().empty());
}

TEST_F(TOvr98, ATableThatCannotBeCreatedEndsTheSetUpNamingWhatStandsInItsWay)
{
    // A folder in the place of the index file keeps the table from being written; the opening cannot go on without
    // it, and its caller says why once.
    fs::create_directories(Phs() + "/PorKtg.PX/obsah");
    try
    {
        Create();
        // Without this line the test would pass if Create() returned normally, as the checks in
        // the handler would never run.
        ADD_FAILURE() << "the set-up went on without the table";
    }
    catch (const platform::db::DbError& error)
    {
        const std::string said = kernel::SayError(error);
        // The searched text stops at the dot, so the sentence may name either the table or its
        // index file.
        EXPECT_NE(said.find(Phs() + "/PorKtg."), std::string::npos) << said;
        EXPECT_NE(said.find("není obyčejný soubor"), std::string::npos) << said;
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << "no box of its own";
    EXPECT_TRUE(fs::is_directory(Phs() + "/PorKtg.PX/obsah")) << "what stood there stays";
    EXPECT_FALSE(platform::FindCaseInsensitive(Phs() + "/PorKtg.DB")) << "no table without its index";
}

TEST_F(TOvr98, AnExistingTableThatCannotBeOpenedIsNeverReplaced)
{
    std::ofstream(Phs() + "/PorPO.DB") << "not a table";
    // Create() must return here. A table that exists but cannot be read costs one message and the
    // set-up goes on, whereas a table that cannot be created ends it with an exception, as in the
    // test above.
    Create();
    std::ifstream in(Phs() + "/PorPO.DB");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a table");
    EXPECT_EQ(Messages().size(), 1u);
}

/// The tables the first opening makes, on the set's own folders.
using DerivedTablesWhole = Rur98Set;

TEST_F(DerivedTablesWhole, ATableLeftWithoutItsIndexIsMadeAgainAndTheOldFileKeptAside)
{
    // What a creation killed between its two files leaves: the table, no index.
    Create();
    // The module goes before its files are changed, so the next Create() is a fresh opening that
    // finds the tables without their indexes.
    m_module.reset();
    for (const char* name : {"PorNPP", "PorCHKO"})
        fs::remove(*platform::FindCaseInsensitive(Phs() + "/" + name + ".PX"));
    // Clearing the notices leaves just those of the second opening, so the two expected messages
    // are one for each table whose index was removed.
    m_notifier->Clear();
    forest_sources::TOvr98& module = Create();
    for (const char* name : {"PorNPP", "PorCHKO"})
    {
        const auto path = platform::FindCaseInsensitive(Phs() + "/" + name + ".DB");
        const auto index = platform::FindCaseInsensitive(Phs() + "/" + name + ".PX");
        ASSERT_TRUE(path && index) << name;
        EXPECT_TRUE(dbtest::ReadWithPxlib(*path, *index).indexAccepted) << name;
        // The old table is renamed, not deleted: PorNPP.DB stays beside the new one with
        // .bez-indexu added to its name.
        EXPECT_TRUE(fs::exists(*path + ".bez-indexu")) << name;
    }
    EXPECT_TRUE(module.Tb_PorNPP.Active());
    EXPECT_TRUE(module.Tb_PorCHKO.Active());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages().front().find("neměla primární index"), std::string::npos) << Messages().front();
    // Opened again: nothing more to mend, nothing said.
    m_module.reset();
    m_notifier->Clear();
    Create();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DerivedTablesWhole, AShippedCodeListWithRowsButWithoutItsIndexStaysAsItIs)
{
    // The file is spelt CisSchu although the module's list has CisSCHU, so it must be found
    // whatever its capitals. It has one row and no .PX, which the assertion below confirms. The
    // tables of the test above were made again in that state, but this one must be opened as it
    // is, with its row.
    MakeTable(Phs() + "/CisSchu.DB",
              {{"SCHU_KOD", FieldType::ftFloat}, {"SCHU_NAZEV", FieldType::ftString, 50}},
              {{{"SCHU_KOD", "0"}, {"SCHU_NAZEV", "Není SCHU"}}});
    ASSERT_FALSE(platform::FindCaseInsensitive(Phs() + "/CisSchu.PX"));
    forest_sources::TOvr98& module = Create();
    EXPECT_FALSE(fs::exists(Phs() + "/CisSchu.DB.bez-indexu"));
    ASSERT_TRUE(module.Tb_cisSchu.Active());
    EXPECT_EQ(module.Tb_cisSchu.RecordCount(), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(DerivedTablesWhole, TablesAreMadeInAStagingFolderThatLeavesNothingBehind)
{
    // A staging folder a killed opening left, of a process that is gone.
    fs::create_directories(Phs() + "/.nova-tabulka.~999999999-0");
    std::ofstream(Phs() + "/.nova-tabulka.~999999999-0/PorPO.PX") << "kus";
    // An index without its table is what a kill between the two renames leaves: the table is made over it.
    ASSERT_FALSE(platform::FindCaseInsensitive(Phs() + "/PorPP.DB"));
    // The stray index holds no index data, so the pair read back below is accepted only if this
    // file was really replaced along with the new table.
    std::ofstream(Phs() + "/PorPP.PX") << "index bez tabulky";
    Create();
    // Both staging folders, the stale one and the one used by this opening, have names that begin
    // with a dot. No entry of the PHS folder may begin so afterwards.
    for (const fs::directory_entry& entry : fs::directory_iterator(Phs()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    const auto path = platform::FindCaseInsensitive(Phs() + "/PorPP.DB");
    const auto index = platform::FindCaseInsensitive(Phs() + "/PorPP.PX");
    ASSERT_TRUE(path && index);
    EXPECT_TRUE(dbtest::ReadWithPxlib(*path, *index).indexAccepted);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(TOvr98, MissingCodeListEndsTheSetUp)
{
    fs::remove(Program() + "/Ciselnik/TVAR.DB");
    // Building the module by hand keeps it alive after FormCreate throws. That lets the test see
    // that CIS_NALEKomb, opened before the missing TVAR, has not been closed again.
    forest_sources::TOvr98 module({m_root / "nastaveni", Program()});
    EXPECT_THROW(module.FormCreate(), platform::db::DbError);
    EXPECT_TRUE(module.Ciselnik("CIS_NALEKomb").Active()) << "what was opened stays";
}

// Each new row takes its VAZBA from the ID of the current row one level up. A parent must
// therefore be posted and current before its child is begun, which fixes the order of the calls
// from compartment down to damage.
TEST_F(TOvr98, NewRowsHangUnderTheCurrentParentWithTheirNumbers)
{
    WriteDataTable("LHC.DB", {{{"ID", "7"}, {"LHC_KOD", "1"}}});
    forest_sources::TOvr98& m = Create();
    m.TB_LHC.First();
    m.NovyRadekOddeleni();
    m.TB_ODD.FieldByName("ODD").SetAsInteger(12);
    m.TB_ODD.Post();
    m.NovyRadekDilec();
    m.TB_DL.FieldByName("DIL").SetAsString("a");
    m.TB_DL.Post();
    m.NovyRadekPorost();
    m.TB_Porost.Post();
    m.NovyRadekSkupiny();
    m.TB_SK.Post();
    m.NovyRadekEtaze();
    m.TB_ETAZ.FieldByName("VEK").SetAsInteger(30);
    m.TB_ETAZ.Post();
    m.NovyRadekDreviny();
    m.TB_DR.FieldByName("DR_ZKR").SetAsString("SM");
    m.TB_DR.Post();
    m.NovyRadekPoskozeni();
    m.Tb_Poskoz.FieldByName("Druh_poskozeni").SetAsInteger(3);
    m.Tb_Poskoz.Post();

    // 7 is the ID of the LHC row written above, and 1 is the first number given out in the empty
    // compartment table.
    EXPECT_EQ(m.TB_ODD.FieldByName("VAZBA").AsInteger(), 7);
    EXPECT_EQ(m.TB_ODD.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(m.TB_DL.FieldByName("VAZBA").AsInteger(), m.TB_ODD.FieldByName("ID").AsInteger());
    EXPECT_EQ(m.TB_DR.FieldByName("VAZBA").AsInteger(), m.TB_ETAZ.FieldByName("ID").AsInteger());
    EXPECT_EQ(m.Tb_Poskoz.FieldByName("VAZBA").AsInteger(), m.TB_DR.FieldByName("ID").AsInteger());
    EXPECT_EQ(m.TB_SK.FieldByName("PSK").AsString(), "vv") << "an empty group designation";

    // The saver adds proposal rows with the view's insert handlers detached.
    m.TB_NAVRH.Events().beforeInsert = nullptr;
    m.TB_NAVRH.Events().afterInsert = nullptr;
    m.NovyRadekTV();
    // NovyRadekTV fills in the kind, 11, and the storey by itself, so both are there before the
    // row is posted.
    EXPECT_EQ(m.TB_NAVRH.FieldByName("N_Druh_vykonu").AsInteger(), 11);
    EXPECT_EQ(m.TB_NAVRH.FieldByName("VAZBA").AsInteger(), m.TB_ETAZ.FieldByName("ID").AsInteger());
    m.TB_NAVRH.FieldByName("N_Zkratka_Dreviny").SetAsString("SM");
    m.TB_NAVRH.Post();
    // The blank before SM is ignored in the search. NajdiTODreviny finds nothing for the same
    // tree, because the one proposal row is of kind 11.
    EXPECT_TRUE(m.NajdiTVDreviny(" SM"));
    EXPECT_FALSE(m.NajdiTODreviny("SM"));

    // The rows reached the files at once.
    const dbtest::PxlibView odd = dbtest::ReadWithPxlib(DataFile("ODDELENI.DB"));
    ASSERT_EQ(odd.recordCount, 1);
    EXPECT_EQ(odd.records[0], (std::vector<std::string>{"1", "7", "12"}));
}

TEST_F(TOvr98, StandGroupAndStoreyAreasAreRoundedToTwoDecimals)
{
    WriteChain();
    forest_sources::TOvr98& m = Create();
    m.TB_SK.Append();
    m.TB_SK.FieldByName("PSK_P").SetAsFloat(1.23456);
    m.TB_SK.FieldByName("PSK_P0").SetAsFloat(0.016);
    // Rounding happens by the time Post returns, and it goes to the nearest value rather than
    // cutting off: 0.016 becomes 0.02, and 1.23456 becomes 1.23. PSK_V was never set and must stay
    // null instead of turning into 0.
    m.TB_SK.Post();
    EXPECT_DOUBLE_EQ(m.TB_SK.FieldByName("PSK_P").AsFloat(), 1.23);
    EXPECT_DOUBLE_EQ(m.TB_SK.FieldByName("PSK_P0").AsFloat(), 0.02);
    EXPECT_TRUE(m.TB_SK.FieldByName("PSK_V").IsNull()) << "an empty area stays empty";
    EXPECT_EQ(m.TB_SK.FieldByName("PSK").AsString(), "vv");
}

TEST_F(TOvr98, ProposalViewsShowTheirKindsOfTheCurrentStorey)
{
    WriteDataTable("ETAZ.DB", {{{"ID", "5"}, {"VAZBA", "1"}}, {{"ID", "6"}, {"VAZBA", "1"}}});
    std::vector<Row> rows;
    int id = 1;
    // Two storeys with the same seven kinds give fourteen rows, numbered 1 to 14. A view that
    // ignored the storey or the kind would show too many of them.
    for (int storey : {5, 6})
        for (int kind : {0, 3, 7, 8, 10, 11, 12})
            rows.push_back({{"ID", std::to_string(id++)},
                            {"VAZBA", std::to_string(storey)},
                            {"N_Druh_vykonu", std::to_string(kind)},
                            {"N_Zkratka_Dreviny", "SM"}});
    WriteDataTable("NAVRH.DB", rows);
    WriteChain();
    forest_sources::TOvr98& m = Create();
    m.TB_ETAZ.First();
    m.NastavRozsahyNavrhu();
    // The walk collects storey and kind together, so a row of the right kind from the wrong storey
    // is caught as well. It leaves the view at its end.
    const auto kinds = [](Table& view) {
        std::vector<std::pair<long long, long long>> seen;
        for (view.First(); !view.Eof(); view.Next())
            seen.emplace_back(view.FieldByName("VAZBA").AsInteger(), view.FieldByName("N_Druh_vykonu").AsInteger());
        return seen;
    };
    using Seen = std::vector<std::pair<long long, long long>>;
    // Of the kinds 0, 3, 7 and 8 this view shows the first three. Kind 8 is just past its range
    // and appears in none of the views checked here.
    EXPECT_EQ(kinds(m.TB_ZAL), (Seen{{5, 0}, {5, 3}, {5, 7}}));
    EXPECT_EQ(kinds(m.TB_TEZOB), (Seen{{5, 10}}));
    EXPECT_EQ(kinds(m.TB_NAVRH), (Seen{{5, 11}}));
    EXPECT_EQ(kinds(m.TB_Pror), (Seen{{5, 12}}));

    m.TB_ETAZ.Next();
    m.TB_ETAZ.Edit(); // editing a storey calls the range hook
    m.TB_ETAZ.Cancel();
    EXPECT_EQ(kinds(m.TB_NAVRH), (Seen{{6, 11}}));
    // Kind 11 of storey 6 goes, while kind 12 of the same storey stays, although all the proposal
    // views stand on the one NAVRH table.
    m.VymazTV();
    EXPECT_TRUE(m.TB_NAVRH.IsEmpty());
    EXPECT_EQ(kinds(m.TB_Pror), (Seen{{6, 12}})) << "only the thinning rows went";
}

TEST_F(TOvr98, ASecondDamageRowOfOneKindIsDroppedWithAMessage)
{
    WriteDataTable("DREVINA.DB", {{{"ID", "4"}, {"VAZBA", "0"}, {"DR_ZKR", "SM"}}});
    forest_sources::TOvr98& m = Create();
    // The tree row has no storey above it, so the table is cut loose from its master. Otherwise
    // the row would not be in view and could not be the parent of the damage rows.
    m.TB_DR.SetMasterSource(nullptr, "");
    m.TB_DR.First();
    m.NovyRadekPoskozeni();
    m.Tb_Poskoz.FieldByName("Druh_poskozeni").SetAsInteger(2);
    m.Tb_Poskoz.Post();
    m.NovyRadekPoskozeni();
    m.Tb_Poskoz.FieldByName("Druh_poskozeni").SetAsInteger(2);
    // The second Post does not throw: the duplicate is removed with a message, and one row remains
    // in the file.
    m.Tb_Poskoz.Post();
    EXPECT_TRUE(Shown("U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek."));
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("POSKOZ.DB")).recordCount, 1);
}

TEST_F(TOvr98, APlantingOfATreeTheModelDoesNotKnowIsRefusedWithItsPlace)
{
    // Each level holds one row whose designation ends up in the message: compartment 12, part a
    // and stand 3 join into "12a3", then follow storey 2 and the refused tree.
    WriteDataTable("ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "12"}}});
    WriteDataTable("DILEC.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"DIL", "a"}}});
    WriteDataTable("POROST.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"POR", "3"}}});
    WriteDataTable("PS.DB", {{{"ID", "1"}, {"VAZBA", "1"}}});
    WriteDataTable("ETAZ.DB", {{{"ID", "5"}, {"VAZBA", "1"}, {"ETAZ", "2"}}});
    forest_sources::TOvr98& m = Create();
    m.TB_ETAZ.First();
    m.NastavRozsahyNavrhu();
    struct Case
    {
        int kind;
        const char* tree;
        bool posted;
    };
    int id = 1;
    // An unknown tree is refused for kinds 1 and 5 but accepted for 0 and 7. Kind 3 with the known
    // SM passes, and so does kind 2 with no tree given.
    for (const Case& c : {Case{1, "QQ", false}, Case{5, "QQ", false}, Case{3, "SM", true}, Case{0, "QQ", true},
                          Case{7, "QQ", true}, Case{2, "", true}})
    {
        SCOPED_TRACE(std::to_string(c.kind) + c.tree);
        // Notices of an earlier case would otherwise satisfy the check for this one.
        m_notifier->Clear();
        m.TB_ZAL.Append();
        m.TB_ZAL.FieldByName("ID").SetAsInteger(id++);
        m.TB_ZAL.FieldByName("VAZBA").SetAsInteger(5);
        m.TB_ZAL.FieldByName("N_Druh_Vykonu").SetAsInteger(c.kind);
        m.TB_ZAL.FieldByName("N_Zkratka_dreviny").SetAsString(c.tree);
        m.TB_ZAL.FieldByName("N_Plocha").SetAsFloat(1.23456);
        m.TB_ZAL.Post();
        m.TB_ZAL.CheckBrowseMode();
        EXPECT_EQ(Shown("Chybně zales.dřevina 12a3 2 \"QQ\""), !c.posted);
        // id was raised when the row was filled in, so id - 1 is the number of the row just
        // posted. It must be found exactly when the case is not refused.
        EXPECT_EQ(m.TB_ZAL.Locate("ID", {platform::db::Value(static_cast<long long>(id - 1))}), c.posted);
        if (c.posted)
        {
            EXPECT_DOUBLE_EQ(m.TB_ZAL.FieldByName("N_Plocha").AsFloat(), 1.23);
        }
    }
    // Six rows were tried and two refused, which leaves four in the file.
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("NAVRH.DB")).recordCount, 4);
}

TEST_F(TOvr98, EmptyingASingleCompartmentZeroAsksNothing)
{
    WriteDataTable("ODDELENI.DB", {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "0"}}});
    WriteDataTable("ID.DB", {{{"Tabulka", "ODDELENI"}, {"ID", "9"}}});
    forest_sources::TOvr98& m = Create();
    // One compartment numbered 0 is emptied without a question. ID.DB keeps its row, so numbers
    // already used are not given out again, and the tables closed for the work are opened
    // afterwards.
    m.VymazZdroj(true);
    EXPECT_TRUE(m_dialogs->Questions().empty());
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ODDELENI.DB")).recordCount, 0);
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ID.DB")).recordCount, 1) << "numbering goes on";
    EXPECT_TRUE(m.TB_ETAZ.Active()) << "the tables are open again";
}

TEST_F(TOvr98, EmptyingSeveralCompartmentsAsksFirst)
{
    WriteDataTable("ODDELENI.DB",
                   {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "1"}}, {{"ID", "2"}, {"VAZBA", "1"}, {"ODD", "2"}}});
    forest_sources::TOvr98& m = Create();

    // The answer has to be scripted before the call, because VymazZdroj asks during its run. Ne
    // leaves both compartments in place.
    m_dialogs->ScriptButton(forest::TlacitkoDotazu::Ne);
    m.VymazZdroj(true);
    ASSERT_EQ(m_dialogs->Questions().size(), 1u);
    const forest::TdotazF1& box = m_dialogs->Questions()[0];
    EXPECT_EQ(box.caption, "Dotaz na úplné vymazání zdroje");
    EXPECT_EQ(box.label1, Data());
    EXPECT_EQ(box.label2, "Data obsahují 2 různých oddělení.");
    EXPECT_EQ(box.label3, "Vymazat všechna data ze zdroje ?");
    // The yes-to-all button is relabelled for this question and means leaving the program.
    // Answered with AnoVsem, the call below ends the application and deletes nothing.
    EXPECT_EQ(box.butAnoVsemCaption, "ukončit");
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ODDELENI.DB")).recordCount, 2);

    m_dialogs->ScriptButton(forest::TlacitkoDotazu::AnoVsem);
    m.VymazZdroj(true);
    EXPECT_TRUE(platform::App().Terminated());
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ODDELENI.DB")).recordCount, 2);

    // The earlier request to terminate does not stop the module from working, and Ano is the one
    // answer of the three that empties the table.
    m_dialogs->ScriptButton(forest::TlacitkoDotazu::Ano);
    m.VymazZdroj(true);
    EXPECT_EQ(dbtest::ReadWithPxlib(DataFile("ODDELENI.DB")).recordCount, 0);
}

TEST_F(TKSekvenFindModulu, ModuleSearchesWalkTheirTablesFromTheTop)
{
    WriteDataTable("ODDELENI.DB",
                   {{{"ID", "1"}, {"VAZBA", "1"}, {"ODD", "5"}}, {{"ID", "2"}, {"VAZBA", "1"}, {"ODD", "9"}}});
    forest_sources::TOvr98& m = Create();
    ::TKSekvenFind& find = m.GetHledani()->oddeleni;
    EXPECT_EQ(find.findStyle, ::TKSekvenFind::TFindStyle::FromTop);
    // Starting on the last row makes the result telling: compartment 5 is in the first row, so a
    // search going forward from the current row would miss it.
    m.TB_ODD.Last();
    EXPECT_TRUE(find.Najdi("5", false));
    EXPECT_EQ(m.TB_ODD.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(find.PocetVyskytu("9"), 1);
}
