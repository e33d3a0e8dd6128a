// Rows of the exchange standard's data files carried into a forest unit, on files the tests write.
#include "exchange/forestplan/TImportStandardPP_FST.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstDataReader.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fst_tests {
namespace {

std::string Prop(TElement* element, const char* name)
{
    return element ? GetPropStringByName(element, name) : "<none>";
}

std::vector<std::string> Names(TEntity* set)
{
    std::vector<std::string> names;
    for (int i = 0; set && i < set->ElementsCount(); ++i)
        names.push_back(set->Get(i)->GetName());
    return names;
}

// Writes a data file, reads it back through the reader and lets the importer fill `unit`.
// Successive calls of Import add to the same unit; a test that wants an empty one puts a new unit
// in its place, and must fetch again the pointers it had taken from the old one.
class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override { ForestPlan_Initialize(); }

    /// Runs every row of the file through the importer, both passes, as the forest unit does.
    void Import(const std::string& file, const std::vector<std::string>& columns,
                const std::vector<testsupport::FstRow>& rows)
    {
        testsupport::WriteBytes(folder / file, testsupport::FstDataBytes(columns, rows));
        TPrenasecZeStandarduData reader(folder / file);
        forestplan::ImportStandardu import(*unit);
        import.SetJmenoTextFile(file);
        import.SetOddelovac(reader.OddelovacMeziNasobnymiHodnotami());
        import.SetPUVOD_DAT_PP("IS 98");
        import.SetNevytvaretNoveOddeleni(nevytvaretNoveOddeleni);
        import.SetInput(&reader);
        // Both passes run on a row before the next one is read. A column takes effect in one of
        // them: LHC_NAZ in the pass with true, PSK_P0 in the one with false. The order matters,
        // because values go into whatever records are current.
        while (reader.NactiRadek() && !reader.Konec())
        {
            import.SetNastavuj(true);
            import.DoIt();
            import.SetNastavuj(false);
            import.DoIt();
        }
    }

    TLHC* Header() { return unit->GetLHC(); }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TLesniCelek> unit = kernel::MakeElement<TLesniCelek>();
    bool nevytvaretNoveOddeleni = false;
};

const std::vector<std::string> kKeys = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};

} // namespace

using TImportStandardPP_FST = ImportFixture;

TEST_F(TImportStandardPP_FST, KeyColumnsBuildThePathAndSpeciesAreAlwaysNew)
{
    // Storey 1 gets SM, BK and SM again; the last row opens storey 2 and leaves the species blank
    // while still giving a share of 55.
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"},
           {{"12", "A", "1", "1a", "1", "SM", "60"},
            {"12", "A", "1", "1a", "1", "BK", "30"},
            {"12", "A", "1", "1a", "1", "SM", "10"},
            {"12", "A", "1", "1a", "2", "", "55"}});
    TOddeleni* compartment = Header()->GetOddeleni();
    ASSERT_NE(compartment, nullptr);
    EXPECT_EQ(compartment->GetODD(), 12);
    // Four rows with the same ODD meet in one compartment: an existing one is taken up again,
    // which is not done for species.
    EXPECT_EQ(Names(Header()->GetOddeleniMN()).size(), 1U);
    TEtazMN* storeys = Header()->AktualniSkupinaVzdy()->GetEtazMN();
    ASSERT_EQ(storeys->ElementsCount(), 2);
    auto* first = dynamic_cast<TEtaz*>(storeys->Get(0));
    TDrevinaMN* species = first->GetDrevinaMN();
    ASSERT_EQ(species->ElementsCount(), 3) << "a repeated species code is a species of its own";
    std::vector<std::string> codes;
    std::vector<std::string> shares;
    for (int i = 0; i < species->ElementsCount(); ++i)
    {
        codes.push_back(Prop(species->Get(i), "DR_ZKR"));
        shares.push_back(Prop(species->Get(i), "ZAST"));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"SM", "BK", "SM"}));
    EXPECT_EQ(shares, (std::vector<std::string>{"60", "30", "10"}));
    auto* second = dynamic_cast<TEtaz*>(storeys->Get(1));
    EXPECT_EQ(second->GetDrevinaMN()->ElementsCount(), 0) << "a row without a species writes no species column";
    // The third species was current when the fourth row came; its share stays 10, so the 55 went
    // nowhere.
    EXPECT_EQ(Prop(species->Get(2), "ZAST"), "10") << "nor into the species current before";
}

TEST_F(TImportStandardPP_FST, CompartmentCreationFollowsTheSwitch)
{
    Import("PP.FST", {"ODD", "DIL"}, {{"3", "A"}, {"4", "B"}});
    ASSERT_NE(Header()->GetOddeleni(), nullptr);
    // With the switch off each new number opens a compartment: 3 got A, 4 got B, and the last one
    // is current.
    EXPECT_EQ(Header()->GetOddeleni()->GetODD(), 4);
    EXPECT_EQ(Names(Header()->GetOddeleni()->GetDilecMN()).size(), 1U) << "compartment 4 is a new one";

    unit = kernel::MakeElement<TLesniCelek>();
    // The compartment being built starts as number 9. With the switch on, the first row renumbers
    // it to 3 and the second to 4, and both sub-compartments, A and B, gather in it.
    Header()->GetOddeleniMN()->SetNovyPrvekVzdy("9");
    TOddeleni* built = Header()->GetOddeleni();
    nevytvaretNoveOddeleni = true;
    Import("PP.FST", {"ODD", "DIL"}, {{"3", "A"}, {"4", "B"}});
    EXPECT_EQ(Header()->GetOddeleni(), built);
    EXPECT_EQ(built->GetODD(), 4) << "the compartment being built takes the row's number";
    EXPECT_EQ(Names(built->GetDilecMN()).size(), 2U);
}

TEST_F(TImportStandardPP_FST, HeaderColumnsAndTextsComeDecoded)
{
    Import("LHC.FST", {"LHC_KOD", "LHC_NAZ", "LHP_OD", "ETAT_TV", "MVYCH_DO40"},
           {{"12 345", "Lesní správa Žďár", "2020", "1 5", "3,25"}});
    EXPECT_EQ(Header()->GetLHC_KOD(), 12345);
    // This value does not come from a column; it is the one Import gives to SetPUVOD_DAT_PP.
    EXPECT_EQ(Prop(Header(), "PUVOD_DAT"), "IS 98");
    EXPECT_EQ(Header()->GetLHC_NAZ(), "Lesní správa Žďár");
    EXPECT_EQ(Prop(Header(), "LHP_OD"), "2020");
    EXPECT_EQ(Prop(Header(), "ETAT_TV"), "15") << "a number column drops its blanks";
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(Header(), "MVYCH_DO40")), 3.25);
}

TEST_F(TImportStandardPP_FST, GroupAndStandAttributes)
{
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "PSK_TEXT", "ETAZ_TEXT", "POR_TEXT", "KVAL_P", "PSK_P0", "LT"},
           {{"1", "A", "1", "1 a", "Smrčina", "horní", "Porost u cesty", "2 a", "5,25", "3k"},
            {"1", "A", "1", "1 a", "", "", "Jiný text", "1", "5.25", "3K"}});
    TPorost* stand = Header()->AktualniPorostVzdy();
    TElement* group = Header()->AktualniSkupinaVzdy();
    EXPECT_EQ(Names(stand->GetPorostniSkupinaMN()).size(), 1U) << "the designation is normalised before look-up";
    // Stand and group texts differ: the stand keeps the first row's text and ignores "Jiný text",
    // while the group's PSK_TEXT is written anew by the second row, even though its values are
    // empty.
    EXPECT_EQ(stand->GetPOR_TEXT()->Count(), 1) << "only the first row of a stand brings its text";
    EXPECT_EQ(stand->GetPOR_TEXT()->GetString(0), "Porost u cesty");
    EXPECT_EQ(Prop(group, "PSK_TEXT"), " ETÁŽ: ") << "the second row's empty texts follow the first";
    EXPECT_EQ(Prop(group, "KVAL_P"), "1");
    EXPECT_EQ(Prop(group, "LT"), "3K");
}

TEST_F(TImportStandardPP_FST, EtazTextFollowsThePskText)
{
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "PSK_TEXT", "ETAZ_TEXT", "KVAL_P"},
           {{"1", "A", "1", "1a", "Smrčina", "horní", "2 a"}});
    // The two columns share one property, joined by a label: ETAZ_TEXT adds to what PSK_TEXT of
    // the same row has set.
    EXPECT_EQ(Prop(Header()->AktualniSkupinaVzdy(), "PSK_TEXT"), "Smrčina ETÁŽ: horní");
    EXPECT_EQ(Prop(Header()->AktualniSkupinaVzdy(), "KVAL_P"), "2") << "digits only";
}

TEST_F(TImportStandardPP_FST, AnIntegerColumnThatHoldsNoIntegerNamesFileRowAndColumn)
{
    try
    {
        // The first row is good, so the error has to name row 2: rows are counted from 1 without
        // the column names. KAT_SPEC takes no trailing letter, unlike KVAL_P, where "2 a" passes.
        Import("PP.FST", {"ODD", "DIL", "POR", "KAT_SPEC"}, {{"1", "A", "1", "0"}, {"1", "A", "2", "1a"}});
        FAIL() << "no error";
    }
    catch (const platform::Exception& error)
    {
        EXPECT_EQ(std::string(error.what()), "V souboru PP.FST na řádku 2 ve sloupci KAT_SPEC není celé číslo: \"1a\"");
    }
}

TEST_F(TImportStandardPP_FST, NumbersThatAreNoneAreErrorsWhereTheirDigitsWereKept)
{
    // Once "1a5" gave a cut of 15, "x" a count of 0 and a unit code of letters the unit 0. A letter after the
    // digits of a count stays the files' way ("2 a" is 2), and a blank value is 0.
    struct Case
    {
        const char* file;
        std::vector<std::string> columns;
        std::vector<std::string> row;
        const char* column;
        const char* value;
    };
    // The cases cover a letter before the digits, a letter between them, a fraction, no digit at
    // all, and a number too large for a 32-bit integer, 99999999999 against 2147483647.
    const Case cases[] = {
        {"LHC.FST", {"LHC_KOD"}, {"L7"}, "LHC_KOD", "L7"},
        {"LHC.FST", {"LHC_KOD", "ETAT_TV"}, {"7", "1a5"}, "ETAT_TV", "1a5"},
        {"LHC.FST", {"LHC_KOD", "ETAT_TO"}, {"7", "12.5"}, "ETAT_TO", "12.5"},
        {"PP.FST", {"ODD", "DIL", "POR", "PSK", "KVAL_P"}, {"1", "A", "1", "1a", "a"}, "KVAL_P", "a"},
        {"PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "ZAST"}, {"1", "A", "1", "1a", "1", "SM", "x"},
         "ZAST", "x"},
        {"PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "DR_TV"},
         {"1", "A", "1", "1a", "1", "SM", "99999999999"}, "DR_TV", "99999999999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.column) + "=" + c.value);
        // A new unit per case, so that nothing from an import broken off midway is carried into
        // the next.
        unit = kernel::MakeElement<TLesniCelek>();
        try
        {
            Import(c.file, c.columns, {c.row});
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        }
        catch (const platform::Exception& error)
        {
            EXPECT_EQ(std::string(error.what()), std::string("V souboru ") + c.file + " na řádku 1 ve sloupci " +
                                                     c.column + " není celé číslo: \"" + c.value + "\"");
        }
    }
    unit = kernel::MakeElement<TLesniCelek>();
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "KVAL_P", "ETAZ", "DR_ZKR", "ZAST"},
           {{"1", "A", "1", "1a", " ", "1", "SM", "40 %"}});
    // The blank gives 0 and "40 %" gives 40, the sign after the digits being dropped.
    EXPECT_EQ(Prop(Header()->AktualniSkupinaVzdy(), "KVAL_P"), "0");
    EXPECT_EQ(Header()->AktualniEtazVzdy()->GetDrevina()->GetZAST(), 40);
}

TEST_F(TImportStandardPP_FST, LandRecordsAreAlwaysNewAndOlderOtherLandNamesTheStand)
{
    Import("BZL.FST", {"ODD", "DIL", "POR", "BZL", "BZL_P0", "MAJ_KOD"},
           {{"1", "A", "1", "1", "0,5", " 7"}, {"1", "A", "1", "1", "0,25", "7"}});
    TPorost* stand = Header()->AktualniPorostVzdy();
    // Both rows carry the number 1 and still give two records, as land is not looked up by its
    // number.
    EXPECT_EQ(stand->GetBezlesiMN()->ElementsCount(), 2);
    EXPECT_EQ(Prop(stand, "MAJ_KOD"), "7");

    unit = kernel::MakeElement<TLesniCelek>();
    // Set before the import, since the source standard decides how JP rows are read. The file has
    // no DIL or POR column, so sub-compartment and stand are both named "-".
    unit->SetZdroj(TLesniCelek::kStandard97);
    Import("JP.FST", {"ODD", "JP", "JP_P0", "DRUH_POZ", "MAJ_KOD"}, {{"2", "3", "1,5", "9", "4"}});
    TPorost* older = Header()->AktualniPorostVzdy();
    EXPECT_EQ(Prop(older, "POR"), "-");
    EXPECT_EQ(Prop(Header()->AktualniDilecVzdy(), "DIL"), "-");
    ASSERT_EQ(older->GetJinyPozemekMN()->ElementsCount(), 1);
    EXPECT_EQ(Prop(older->GetJinyPozemekMN()->Get(0), "JP"), "3");
    EXPECT_EQ(Prop(older->GetJinyPozemekMN()->Get(0), "DRUH_POZ"), "9");
    EXPECT_EQ(Prop(older, "MAJ_KOD"), "4") << "older other land carries the owner";
}

TEST_F(TImportStandardPP_FST, AfforestationRowsSplitAndSpreadTheirTotal)
{
    // Comma-separated lists are matched by position: SM with 60 and BK with 40. The single total
    // of 1 is split by those percentages, giving 0.6 and 0.4.
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "ZAL_DRUH", "ZAL_DR", "ZAL_DR_P", "ZAL_P"},
           {{"1", "A", "1", "1a", "1", "U", "SM,BK", "60,40", "1"}});
    TZalesneniMN* rows = Header()->AktualniEtazVzdy()->GetZalesneniMN();
    ASSERT_EQ(rows->ElementsCount(), 2);
    EXPECT_EQ(Prop(rows->Get(0), "ZAL_DR"), "SM");
    EXPECT_EQ(Prop(rows->Get(1), "ZAL_DR"), "BK");
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(rows->Get(0), "ZAL_P")), 0.6);
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(rows->Get(1), "ZAL_P")), 0.4);

    // Here there are as many areas as species, so there is no total to share out. The parts use a
    // decimal point because the comma separates the values.
    unit = kernel::MakeElement<TLesniCelek>();
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "ZAL_DR", "ZAL_P"},
           {{"1", "A", "1", "1a", "1", "SM,BK", "0.3,0.2"}});
    rows = Header()->AktualniEtazVzdy()->GetZalesneniMN();
    ASSERT_EQ(rows->ElementsCount(), 2);
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(rows->Get(0), "ZAL_P")), 0.3) << "parts are written as they are";
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(rows->Get(1), "ZAL_P")), 0.2);
}

TEST_F(TImportStandardPP_FST, DamageRowsBelongToTheRowsSpecies)
{
    // "3,5" is two codes here, not a decimal number: they pair with 20 and 30 and give two
    // records. The second row's 7 has no species, and the SM before it must not receive it.
    Import("PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR", "POSKOZ_D", "POSKOZ_R"},
           {{"1", "A", "1", "1a", "1", "SM", "3,5", "20,30"}, {"1", "A", "1", "1a", "1", "", "7", "40"}});
    TDrevina* species = dynamic_cast<TDrevina*>(Header()->AktualniEtazVzdy()->GetDrevinaMN()->Get(0));
    ASSERT_NE(species, nullptr);
    TPoskozeniMN* damage = species->GetPoskozeniMN();
    ASSERT_EQ(damage->ElementsCount(), 2) << "a row without species adds no damage";
    EXPECT_EQ(Prop(damage->Get(0), "POSKOZ_D"), "3");
    EXPECT_EQ(Prop(damage->Get(1), "POSKOZ_D"), "5");
}

TEST_F(TImportStandardPP_FST, UnknownColumnsAndColumnsOfTheOtherPassChangeNothing)
{
    // The importer is driven column by column without a reader. The leading :: is needed because
    // the plain name means the fixture in this namespace.
    auto import = kernel::MakeElement<::TImportStandardPP_FST>();
    import->SetLesniCelek(unit.get());
    import->SetNastavuj(true);
    import->Uplatni("NEZNAMY", "1");
    import->Uplatni("PSK_P0", "5");
    // PSK_P0 belongs to the other pass, so not even a compartment is created for it.
    EXPECT_EQ(Header()->GetOddeleniMN()->ElementsCount(), 0);
    import->SetNastavuj(false);
    import->Uplatni("LHC_NAZ", "x");
    EXPECT_EQ(Header()->GetLHC_NAZ(), "");
}

} // namespace fst_tests

namespace fst_tests {

TEST_F(TImportStandardPP_FST, AScriptWalksAStringListOfColumnsAsARow)
{
    // The list plays the part of a row, its names being the columns. There is no reader and so no
    // loop; both passes are run by hand in the same order as in Import.
    auto row = kernel::MakeElement<TStringListElement>();
    row->AddNameString("odd", "5");
    row->AddNameString("DIL", "B");
    row->AddNameString("PSK_P0", "2,5");
    auto import = kernel::MakeElement<::TImportStandardPP_FST>();
    import->SetLesniCelek(unit.get());
    import->SetInput(row.get());
    import->SetNastavuj(true);
    import->DoIt();
    import->SetNastavuj(false);
    import->DoIt();
    ASSERT_NE(Header()->GetOddeleni(), nullptr);
    EXPECT_EQ(Header()->GetOddeleni()->GetODD(), 5) << "names are compared upper-cased";
    EXPECT_EQ(Prop(Header()->AktualniDilecVzdy(), "DIL"), "B");
    EXPECT_DOUBLE_EQ(forest::TextNaRealne(Prop(Header()->AktualniSkupinaVzdy(), "PSK_P0")), 2.5);
}

} // namespace fst_tests
