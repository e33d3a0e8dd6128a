// The management-set rule sets: columns and look-ups, the validated protection fields, thinning percentages, the
// MZD rules with their expansions, and loading the sets from Kalvo's set files.
#include "forest/model/RuleSets.h"

#include "forest/codelists/MzdTable.h"
#include "forest/model/SetFiles.h"
#include "forest/model/TCiselMevra.h"
#include "kernel/PublishedProperties.h"
#include "platform/Exception.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small rule sets in memory, changes them through setters or published property names, and
// compares the stored values and recorded messages with fixed expectations. Single rows come
// first, then sets that expand themselves, then a TCiselMevra container that swaps whole sets. The
// MZD tests share one table kept outside the container, so a test that loads its own rows has to
// restore the built-in ones. The loading tests first write real set files to a temporary folder
// and pump the main tool's messages before the container reads them back.
TEST(TDrKtgPhs, ProtectionFieldsAreNormalisedOrRefused)
{
    struct Case
    {
        const char* field;
        const char* before;
        const char* written;
        const char* stored;
        const char* message; // empty: accepted
    };
    // The cases fix two grammars. POphs and CHKO_Zphs take one number or V, so "1/2" is refused
    // there. NPPphs takes numbers joined by slashes: blanks go, a backslash counts as a slash and
    // slashes at either end are cut, so "/3\4/" becomes "3/4". A lower-case v is stored as V, and
    // an empty text clears the field without a message.
    const std::vector<Case> cases = {
        {"POphs", "", " 12 ", "12", ""},
        {"POphs", "", "v", "V", ""},
        {"POphs", "7", "1a", "7", "PO může být jen číslo nebo písmeno \"V\"."},
        {"CHKO_Zphs", "", "1/2", "", "CHKO_Z může být jen číslo nebo písmeno \"V\"."},
        {"NPPphs", "", "12 / 15\\", "12/15", ""},
        {"NPPphs", "", "/3\\4/", "3/4", ""},
        {"EVLphs", "", "v", "V", ""},
        {"EVLphs", "1", "", "", ""},
        {"NPRphs", "9", "1,2", "9", "NPR může být jen číslo, čísla oddělená lomítkem nebo písmeno \"V\"."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.written);
        auto row = kernel::MakeElement<TDrKtgPhs>();
        // The earlier value is set before the notifier is installed, so its messages cannot mix
        // with those of the write under test. A refused write must leave this value in place: "1a"
        // over "7" keeps "7".
        SetPropStringByName(row.get(), c.field, c.before);
        testsupport::ScopedRecordingNotifier notifier;
        SetPropStringByName(row.get(), c.field, c.written);
        EXPECT_EQ(GetPropStringByName(row.get(), c.field), c.stored);
        // An accepted value expects an empty list, so a needless message fails the case just as a
        // missing one does.
        const std::vector<std::string> expected =
            *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
        EXPECT_EQ(notifier->Texts(), expected);
    }
}

TEST(TDrKtgPhs, ListMembershipIgnoresBlanksAndKeepsCase)
{
    auto row = kernel::MakeElement<TDrKtgPhs>();
    row->SetZkrDrev(" SM, BO ,JD");
    row->SetDrevPodpur("BK");
    row->SetKtg_ZvlSt("10:, 21a");
    // The flag picks the list that is searched: false looks in ZkrDrev, true in DrevPodpur. BK
    // stands in the second list alone, so it is found with true and not with false.
    EXPECT_TRUE(row->ObsahujeDrevinu("BO", false));
    EXPECT_FALSE(row->ObsahujeDrevinu("bo", false));
    EXPECT_FALSE(row->ObsahujeDrevinu("BK", false));
    EXPECT_TRUE(row->ObsahujeDrevinu("BK", true));
    EXPECT_TRUE(row->ObsahujeKategorii("21a"));
    // Entries are compared whole: "10:" in the list does not match "10", although it begins with
    // it.
    EXPECT_FALSE(row->ObsahujeKategorii("10"));
}

TEST(TDrKtgPhs, TheSetsModeAndItsBooleanForm)
{
    // The mode is a number with a boolean view on it. A new set has 3, which reads as true;
    // writing false stores 2.
    auto set = kernel::MakeElement<TDrKtgPhsMN>();
    EXPECT_EQ(set->GetiKTGaZvlStDohromady(), 3);
    EXPECT_TRUE(set->GetKTGaZvlStDohromady());
    set->SetKTGaZvlStDohromady(false);
    EXPECT_EQ(set->GetiKTGaZvlStDohromady(), 2);
    // Mode 5 also reads as true, so the boolean view cannot tell it from 3. Writing true through
    // that view puts 3 in place of the 5, so code that must keep the exact mode has to use the
    // numeric accessors.
    set->SetiKTGaZvlStDohromady(5);
    EXPECT_TRUE(set->GetKTGaZvlStDohromady());
    set->SetKTGaZvlStDohromady(true);
    EXPECT_EQ(set->GetiKTGaZvlStDohromady(), 3);
}

// Column k stands for age 5k + 5, so the 19 columns run from age 10 to age 100. Between two
// columns the result is weighted by the distance in years, and ages outside the range take the
// value of the nearest end column.
TEST(TProbirkaPhs, PercentageInterpolatesBetweenColumns)
{
    auto row = kernel::MakeElement<TProbirkaPhs>();
    for (int k = 1; k <= 19; ++k)
        row->SetProcTV(k, 10 * k);
    // Columns 1 and 2 now hold 20 and 30 for ages 10 and 15. Age 12 gives (3 * 20 + 2 * 30) / 5 =
    // 24 and age 13 gives (2 * 20 + 3 * 30) / 5 = 26. Age 5 falls back to column 1, and 120 to
    // column 19 with its 190.
    row->SetProcTV(1, 20);
    row->SetProcTV(2, 30);
    struct Case
    {
        int age;
        int percent;
    };
    for (const Case& c : std::vector<Case>{{12, 24}, {10, 20}, {5, 20}, {15, 30}, {100, 190}, {120, 190}, {13, 26}})
        EXPECT_EQ(row->ProcentoTV(c.age), c.percent) << c.age;
    // Small percentages show the rounding: with 1 and 2 the value at age 12 is (3 * 1 + 2 * 2) / 5
    // = 1.4.
    row->SetProcTV(1, 1);
    row->SetProcTV(2, 2);
    EXPECT_EQ(row->ProcentoTV(12), 1) << "1.4 rounds down";
    row->SetProcTV(2, 4);
    EXPECT_EQ(row->ProcentoTV(12), 2) << "(3 + 8) / 5 = 2.2";
    EXPECT_EQ(GetPropStringByName(row.get(), "ProcTV19"), "190");
    row->SetDrevina("SM, BO");
    EXPECT_TRUE(row->ObsahujeDrevinu("BO"));
}

TEST(TMZDHospSoubMN, KeyPadsTheSetAndTheType)
{
    auto rule = kernel::MakeElement<TMZDHospSoub>();
    rule->SetCISLO_HS(13);
    rule->SetLT_SLT("3A");
    // The set number is filled with zeros to five digits and the type with blanks to three
    // characters: 13 and "3A" give "00013" followed by "3A ". The trailing blank belongs to the
    // key, so a key built elsewhere for comparison must not be trimmed.
    EXPECT_EQ(rule->GetCISLOHS_LTSLT(), "000133A ");
    EXPECT_EQ(GetPropStringByName(rule.get(), "LHC_KOD"), "-1") << "no forest unit above";
}

// A dollar sign joins several species or types in one rule, and Rozvin makes one row for each
// pair. Species form the outer loop and types the inner one, so BK$DB with 3A$4B gives BK_3A,
// BK_4B, DB_3A, DB_4B.
TEST(TMZDHospSoubMN, RozvinExpandsJoinedRowsInOrder)
{
    auto set = kernel::MakeElement<TMZDHospSoubMN>();
    auto* plain = kernel::NewElement<TMZDHospSoub>();
    plain->SetDR_ZKR("SM");
    plain->SetLT_SLT("1A");
    set->AddElement(plain);
    auto* joined = kernel::NewElement<TMZDHospSoub>();
    joined->SetName("R");
    joined->SetCISLO_HS(21);
    joined->SetMZD(15);
    joined->SetDR_ZKR("BK$DB");
    joined->SetLT_SLT("3A$4B");
    set->AddElement(joined);
    // The name is copied before the expansion, because afterwards no row of the set carries it
    // without a suffix.
    const std::string joinedName = joined->GetName();
    set->Rozvin();
    ASSERT_EQ(set->ElementsCount(), 5);
    // A row with nothing joined must stay the same object, not an equal copy, and keep its place
    // ahead of the expanded rows.
    EXPECT_EQ(set->Get(0), plain);
    const std::vector<std::string> names = {joinedName + "_BK_3A", joinedName + "_BK_4B", joinedName + "_DB_3A",
                                            joinedName + "_DB_4B"};
    for (int i = 0; i < 4; ++i)
    {
        auto* row = static_cast<TMZDHospSoub*>(set->Get(i + 1));
        EXPECT_EQ(row->GetName(), names[static_cast<std::size_t>(i)]);
        // Values that are not joined, here the set number and the MZD value, are carried over to
        // each expanded row.
        EXPECT_EQ(row->GetCISLO_HS(), 21);
        EXPECT_EQ(row->GetMZD(), 15);
    }
}

TEST(TMZDHospSoubMN, RebuildFromTheBuiltInTable)
{
    // A site type of the table's first row, spelled as a rule would hold it.
    const std::string slt(forest::RadekMZD(1).SLT);
    // The table's SLT field is a list separated by commas, and the test needs its first entry.
    // Taking it from the table keeps the test valid when the table's contents change.
    const std::string type = slt.substr(0, slt.find(','));
    auto sets = kernel::MakeElement<TCiselMevra>();
    TMZDHospSoubMN* old = sets->GetMZDHospSoub();
    // The first rule has a type the table knows, the second, ZZ, is expected to match nothing. The
    // loop over the rebuilt set then shows that ZZ left no row.
    for (const std::string& lt : {type, std::string("ZZ")})
    {
        auto* rule = kernel::NewElement<TMZDHospSoub>();
        rule->SetCISLO_HS(11);
        rule->SetLT_SLT(lt);
        old->AddElement(rule);
    }
    testsupport::ScopedRecordingNotifier notifier;
    sets->RozvinMZDHospSoub();
    TMZDHospSoubMN* rebuilt = sets->GetMZDHospSoub();
    // The rebuild puts a new set into the container, so a pointer taken before the call no longer
    // points at the set in use.
    ASSERT_NE(rebuilt, old);
    EXPECT_EQ(old->ElementsCount(), 0) << "the old set is emptied and stays a child";
    EXPECT_GE(sets->IndexOf(old), 0);
    ASSERT_GT(rebuilt->ElementsCount(), 0);
    for (int i = 0; i < rebuilt->ElementsCount(); ++i)
    {
        auto* rule = static_cast<TMZDHospSoub*>(rebuilt->Get(i));
        EXPECT_EQ(rule->GetLT_SLT(), type);
        EXPECT_EQ(rule->GetCISLO_HS(), 11);
        // The rules were given no species, so a filled DR_ZKR shows that it came from the table.
        EXPECT_FALSE(rule->GetDR_ZKR().empty());
    }
    EXPECT_TRUE(notifier->Texts().empty()) << "a type the table lacks is skipped silently";
}

/// A loaded MZD table: site type 3K has a row under main species SM only (no general row, no row for a rule's
/// target species), 4K a general row. The built-in table is back when it ends.
struct OnlySpruceRowFor3K
{
    OnlySpruceRowFor3K()
    {
        // Resetting first clears whatever an earlier test loaded, so rows 1 and 2 are the ones
        // this test relies on.
        forest::ObnovNacitanouTabulkuMZD();
        forest::NacitanyRadekMZD(1) = {11, "3K,", "SM", 20, ",BK,JD,"};
        forest::NacitanyRadekMZD(2) = {11, "4K,", "", 25, ",BK,"};
    }
    // The table outlives the test. Restoring it in the destructor also covers the early return of
    // a failed ASSERT.
    ~OnlySpruceRowFor3K() { forest::ObnovNacitanouTabulkuMZD(); }
};

// The rebuild is all or nothing: when one rule cannot be expanded it throws, and the container
// keeps its old set with the rules in it.
TEST(TMZDHospSoubMN, ARuleWhoseTargetSpeciesHasNoRowLeavesTheRulesAsTheyWere)
{
    OnlySpruceRowFor3K table;
    // If the loaded table were not in force, the rules would be looked up in the built-in one and
    // the cases below would prove nothing.
    ASSERT_TRUE(forest::PlatiNacitanaTabulkaMZD());
    // Set 13 looks for the pine row, set 21 for the general one: the table has neither.
    for (const int set : {13, 21})
    {
        SCOPED_TRACE(set);
        auto sets = kernel::MakeElement<TCiselMevra>();
        TMZDHospSoubMN* old = sets->GetMZDHospSoub();
        // The first rule expands; the second cannot.
        for (const auto& [hs, type] : {std::pair{11, "4K"}, std::pair{set, "3K"}})
        {
            auto* rule = kernel::NewElement<TMZDHospSoub>();
            rule->SetCISLO_HS(hs);
            rule->SetLT_SLT(type);
            old->AddElement(rule);
        }
        // The count is taken after the rules are added and before the call, so a replacement set
        // left in the container would show as one child too many.
        const int childrenBefore = sets->ElementsCount();
        try
        {
            sets->RozvinMZDHospSoub();
            ADD_FAILURE() << "a rule left out was taken as expanded";
        }
        catch (const platform::Exception& error)
        {
            // Searching from position 0 and expecting 0 makes this a test of the beginning of the
            // text. The rest of the message may change, but the set number, the type and the table
            // row must be named.
            EXPECT_EQ(std::string(error.what()).rfind("Pravidla MZD nelze rozvinout: hospodářský soubor " +
                                                          std::to_string(set) + " typu 3K nemá v tabulce MZD (řádek 1",
                                                      0),
                      0U)
                << error.what();
        }
        EXPECT_EQ(sets->GetMZDHospSoub(), old);
        ASSERT_EQ(old->ElementsCount(), 2);
        // The failing rule is still second and keeps its number, so the expansion of the first
        // rule was not written into the old set.
        EXPECT_EQ(static_cast<TMZDHospSoub*>(old->Get(1))->GetCISLO_HS(), set);
        EXPECT_EQ(sets->ElementsCount(), childrenBefore) << "no half-built set stays behind";
    }
}

TEST(RuleSetFiles, LookUpsOverTheSets)
{
    auto types = kernel::MakeElement<TLesTypPhsMN>();
    auto* first = kernel::NewElement<TLesTypPhs>();
    first->SetSloupec(2, "3A");
    first->SetSloupec(4, "4B");
    types->AddElement(first);
    auto* second = kernel::NewElement<TLesTypPhs>();
    second->SetSloupec(7, "3A");
    types->AddElement(second);
    // The result is the column, not the row: 3A stands in column 2 of the first row and column 7
    // of the second, and 7 is returned. Case and blanks do not matter.
    EXPECT_EQ(forest::IndexLesnihoTypu(types.get(), "3a"), 7) << "the last match wins";
    EXPECT_EQ(forest::IndexLesnihoTypu(types.get(), "3 a"), 7);
    // The whole text is tried first. "4BX" matches nothing, so its first two characters, "4B", are
    // looked up and found in column 4.
    EXPECT_EQ(forest::IndexLesnihoTypu(types.get(), "4BX"), 4) << "retried with two characters";
    EXPECT_EQ(forest::IndexLesnihoTypu(types.get(), "5C"), -1);

    auto rows = kernel::MakeElement<THospSoubPhsMN>();
    for (int number : {1, 2, 1})
    {
        auto* row = kernel::NewElement<THospSoubPhs>();
        row->SetCisRad1(number);
        rows->AddElement(row);
    }
    // This look-up returns the row's position. Number 1 stands at positions 0 and 2, and the later
    // one wins; an unknown number gives -1.
    EXPECT_EQ(forest::IndexRadku(rows.get(), 1), 2);
    EXPECT_EQ(forest::IndexRadku(rows.get(), 3), -1);

    auto* row = static_cast<THospSoubPhs*>(rows->Get(0));
    row->SetSloupec(3, "13");
    // The search goes back from the given column to the nearest filled one. From 5 it reaches
    // column 3 with "13"; from 2 there is nothing filled, so the result is empty.
    EXPECT_EQ(forest::PosledniVyplnenyHS(*row, 5), "13");
    EXPECT_EQ(forest::PosledniVyplnenyHS(*row, 2), "");
    SetPropStringByName(row, "SlHospSoub35", "45");
    EXPECT_EQ(row->Sloupec(35), "45");
}

TEST(RuleSetFiles, NactiPHSReadsTheFilesAndRefusesAnotherClass)
{
    testsupport::ScopedRecordingMainTool mainTool; // receives the progress of reading and writing
    testsupport::TempFolder folder;
    {
        auto rows = kernel::MakeElement<THospSoubPhsMN>();
        auto* row = kernel::NewElement<THospSoubPhs>();
        row->SetCisRad1(4);
        rows->AddElement(row);
        forest::UlozObjektovySoubor(rows.get(), folder / "HsPhs.Mev", 0);
        // A valid set file under the wrong name: it can be read, but its root is not the class
        // expected for LTPhs.Mev.
        auto wrong = kernel::MakeElement<THospSoubPhsMN>();
        forest::UlozObjektovySoubor(wrong.get(), folder / "LTPhs.Mev", 0);
        mainTool.Pump();
    }
    auto sets = kernel::MakeElement<TCiselMevra>();
    // The pointer is kept to show that loading does not exchange the thinning set when the folder
    // has no file for it.
    TProbirkaPhsMN* thinning = sets->GetProbirkaPhs();
    testsupport::ScopedRecordingNotifier notifier;
    sets->NactiPHS(folder.Path(), true);
    mainTool.Pump();
    ASSERT_NE(sets->GetHospSoubPhs(), nullptr);
    EXPECT_EQ(static_cast<THospSoubPhs*>(sets->GetHospSoubPhs()->Get(0))->GetCisRad1(), 4);
    // A file of the wrong class and a file that does not exist both leave a null set, so callers
    // must test the pointer before using it.
    EXPECT_EQ(sets->GetLesTypPhs(), nullptr);
    EXPECT_EQ(sets->GetDrKtgPhs(), nullptr);
    EXPECT_EQ(sets->GetProbirkaPhs(), thinning) << "the thinning rows stay";
    const std::vector<std::string> texts = notifier->Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Soubor \"" + (folder / "LTPhs.Mev") + "\" neobsahuje TLesTypPhsMN.");
    EXPECT_EQ(texts[1], "Soubor \"" + (folder / "DrKtgPhs.Mev") + "\" neexistuje.");
}

/// The numbers of the management sets the container holds, in order.
std::vector<int> ManagementSetNumbers(TCiselMevra& sets)
{
    std::vector<int> numbers;
    // The container may hold no management sets at all; the null test then ends the loop at once
    // and the list stays empty.
    for (int i = 0; sets.GetCisHs() && i < sets.GetCisHs()->ElementsCount(); ++i)
        numbers.push_back(static_cast<TCisHs*>(sets.GetCisHs()->Get(i))->GetCISLO_HS());
    return numbers;
}

// The folder's file replaces the unit's own sets when it holds a TCisHsMN. With no file, or with a
// file of another class, set 11 stays.
TEST(RuleSetFiles, TheUnitsOwnManagementSetsGiveWayOnlyToAFileOfManagementSets)
{
    struct Case
    {
        const char* what;
        int inFile; // 0: no file; -1: a file of another set
        std::vector<int> kept;
        const char* message;
    };
    const Case cases[] = {
        {"no file in the folder", 0, {11}, ""},
        {"the folder's file", 52, {52}, ""},
        {"a file of another set", -1, {11}, "neobsahuje TCisHsMN."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::ScopedRecordingMainTool mainTool;
        testsupport::TempFolder folder;
        if (c.inFile != 0)
        {
            kernel::ElementPtr<TElement> inFile;
            if (c.inFile > 0)
            {
                auto file = kernel::MakeElement<TCisHsMN>();
                auto* set = kernel::NewElement<TCisHs>();
                set->SetCISLO_HS(c.inFile);
                file->AddElement(set);
                // Ownership moves from the typed pointer to the general one, so both kinds of file
                // can be saved by the same call below.
                inFile.reset(file.release());
            }
            else
                inFile.reset(kernel::MakeElement<THospSoubPhsMN>().release());
            forest::UlozObjektovySoubor(inFile.get(), folder / "CisHsPhs.Mev", 0);
            mainTool.Pump();
        }
        // The unit's own, as a set's table or the exchange files give it before the plan folder is read.
        auto sets = kernel::MakeElement<TCiselMevra>();
        auto* own = kernel::NewElement<TCisHs>();
        own->SetCISLO_HS(11);
        sets->GetCisHs()->AddElement(own);
        testsupport::ScopedRecordingNotifier notifier;
        // With false a missing file is passed over in silence, but a file of the wrong class is
        // still reported, as the third case shows.
        sets->NactiPHS(folder.Path(), false);
        mainTool.Pump();
        EXPECT_EQ(ManagementSetNumbers(*sets), c.kept);
        const std::vector<std::string> texts = notifier->Texts();
        if (*c.message)
            EXPECT_TRUE(texts.size() == 1 && texts[0].find(c.message) != std::string::npos)
                << ::testing::PrintToString(texts);
        else
            EXPECT_EQ(texts, std::vector<std::string>{});
        // A set taken from a file must belong to the container like the one it replaced, since the
        // container is what owns its children.
        EXPECT_TRUE(sets->GetCisHs()->IsMyOwner(sets.get())) << "the sets are the container's child";
    }
}

} // namespace
