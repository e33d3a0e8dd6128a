/*
 * Checks how the multi-valued lists of a stand group turn into text and back, with "$" or "/"
 * between values and an exchange form where "0" means an empty list. The owner list rebuilds its
 * records at each text it is given, the code list only when the values differ; a reference to the
 * first record shows which happened. Both also take single values, where repeats are dropped,
 * "VymazVse" empties the list and a word throws.
 */
#include "forest/model/MultiValuedCodes.h"

#include "ForestProbes.h"

#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TPorost.h"
#include "testsupport/RecordingNotifier.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::Ref;

TEST(TNasobny_VlastnikMN, TextFormsAlwaysRebuildTheList)
{
    auto skupina = MakeElement<TPorostniSkupina>();
    TNasobny_VlastnikMN* owners = skupina->GetNasobny_VlastnikMN();
    EXPECT_EQ(owners->GetXML(), "0");
    owners->SetSDolarem("12$7");
    EXPECT_EQ(ChildNames(*owners), (std::vector<std::string>{"NasVlast 12", "NasVlast 7"}));
    EXPECT_EQ(owners->GetSLomitkem(), "12/7");
    // The reference turns null once its record is destroyed, which tells a rebuilt record from a
    // kept one even if the texts are equal.
    Ref<TElement> first(owners->Get(0));
    owners->SetSDolarem("12$7");
    EXPECT_EQ(first.Get(), nullptr); // rebuilt although nothing changed
    EXPECT_EQ(owners->GetSDolarem(), "12$7");
    // An owner "number" that is no number is said, never taken silently as owner 0; its row keeps no number.
    testsupport::ScopedRecordingNotifier notifier;
    owners->SetSLomitkem("5/x/5");
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Vlastnost CISLO_TEL nelze nastavit na hodnotu \"x\"."});
    // The unreadable part keeps its place and reads as 0, and the second 5 stays: setting a text
    // does not drop repeats as Pridej does.
    EXPECT_EQ(owners->GetXML(), "5$0$5");
    owners->SetXML("0");
    EXPECT_EQ(owners->ElementsCount(), 0);
}

TEST(TNasobny_VlastnikMN, AddingOneNumber)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> added;
        const char* joined;
    };
    // Blanks are taken out before reading, so " 4" repeats "4" and "1 2" is the number 12.
    const Row rows[] = {
        {"blank_does_nothing", {"3", " "}, "3"},           {"twice_kept_once", {"4", "4", " 4"}, "4"},
        {"vymaz_vse_empties", {"4", "6", "VymazVse"}, ""}, {"blanks_inside", {"1 2"}, "12"},
        {"after_emptying", {"4", "VymazVse", "5"}, "5"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto owners = MakeElement<TNasobny_VlastnikMN>();
        for (const char* text : row.added)
            owners->Pridej(text);
        EXPECT_EQ(owners->GetSDolarem(), row.joined);
    }
    auto owners = MakeElement<TNasobny_VlastnikMN>();
    owners->Pridej("4");
    EXPECT_TRUE(owners->ExistujeHodnota(4));
    EXPECT_EQ(ChildNames(*owners), std::vector<std::string>{"NasVlast 4"});
    EXPECT_EQ(owners->GetAktualniPrvek(), owners->Get(0));
    // Read by its digits "a12b" was number 12, a number no one gave.
    for (const char* text : {"a12b", "x", "12a"})
    {
        // The throw must come before any change: the list still holds just 4.
        EXPECT_THROW(owners->Pridej(text), platform::Exception) << text;
        EXPECT_EQ(owners->GetSDolarem(), "4") << text;
    }
}

TEST(TNasobny_LongIntMN, TextFormsRebuildOnlyOnAChange)
{
    auto skupina = MakeElement<TPorostniSkupina>();
    TNasobny_LongIntMN* codes = skupina->GetEVL_KODmn();
    codes->SetSDolarem("12 $ 7");
    EXPECT_EQ(ChildNames(*codes), (std::vector<std::string>{"NasLongInt 12", "NasLongInt 7"}));
    Ref<TElement> first(codes->Get(0));
    // Values are compared without the blanks around them, so "12 $ 7" and "12$7" are the same
    // text.
    codes->SetSDolarem("12$7");
    EXPECT_EQ(first.Get(), codes->Get(0)); // the same text keeps the records
    // The other separator with the same values is no change either.
    codes->SetSLomitkem("12/7");
    EXPECT_EQ(first.Get(), codes->Get(0));
    codes->SetSLomitkem("12/7/12");
    EXPECT_EQ(codes->ElementsCount(), 3);
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(codes->GetSDolarem(), "12$7$12");
    // The exchange form stands "0" for an empty list, both ways.
    codes->SetXML("0");
    EXPECT_EQ(codes->ElementsCount(), 0);
    EXPECT_EQ(codes->GetXML(), "0");
    codes->SetXML("3$4");
    EXPECT_EQ(codes->GetXML(), "3$4");
    EXPECT_NE(skupina->GetNPP_KODmn(), codes);
}

TEST(TNasobny_LongIntMN, AddingOneValue)
{
    auto codes = MakeElement<TNasobny_LongIntMN>();
    codes->Pridej("4");
    codes->Pridej("4");
    EXPECT_EQ(codes->GetSLomitkem(), "4");
    // A blank adds code 0 here, while in the owner list it adds nothing.
    codes->Pridej("");
    EXPECT_THROW(codes->Pridej("x"), platform::Exception) << "a word is no code 0";
    EXPECT_EQ(codes->GetSLomitkem(), "4/0") << "a blank is 0";
    EXPECT_TRUE(codes->ExistujeHodnota(0));
    EXPECT_FALSE(codes->ExistujeHodnota(5));
    codes->Pridej("VymazVse");
    EXPECT_EQ(codes->ElementsCount(), 0);
    // Emptying must also reset the current element, which would otherwise point to a deleted
    // record.
    EXPECT_EQ(codes->GetAktualniPrvek(), nullptr);
}
