// The question box, the progress window, the input box, the edit controls' Enter and the record search.
#include "forest/codelists/ForestDialogs.h"

#include "forest/codelists/TKSekvenFind.h"
#include "platform/BusyCursor.h"
#include "platform/db/Table.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/RecordingForestDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using forest::TlacitkoDotazu;

TEST(TdotazF1, AnswerFieldsFollowTheButton)
{
    testsupport::ScopedForestDialogs dialogs;
    struct Case
    {
        TlacitkoDotazu button;
        bool odpoved;
        bool proVsechny;
    };
    const Case cases[] = {{TlacitkoDotazu::Ano, true, false},
                          {TlacitkoDotazu::Ne, false, false},
                          {TlacitkoDotazu::AnoVsem, true, true},
                          {TlacitkoDotazu::NeVsem, false, true}};
    for (const Case& c : cases)
    {
        forest::TdotazF1 box;
        box.butAnoVsemVisible = true;
        box.butNeVsemVisible = true;
        dialogs->ScriptButton(c.button);
        box.ShowModal();
        EXPECT_EQ(box.GetOdpoved(), c.odpoved);
        EXPECT_EQ(box.GetProVsechny(), c.proVsechny);
    }
}

TEST(TdotazF1, WithoutTheAllButtonsNoAnswerIsForAll)
{
    testsupport::ScopedForestDialogs dialogs;
    forest::TdotazF1 box;
    box.caption = "Dotaz";
    box.label1 = "Řádek";
    dialogs->ScriptButton(TlacitkoDotazu::AnoVsem); // a presenter that presses a hidden button
    box.ShowModal();
    EXPECT_TRUE(box.GetOdpoved());
    EXPECT_FALSE(box.GetProVsechny());
    ASSERT_EQ(dialogs->Questions().size(), 1u);
    EXPECT_FALSE(dialogs->Questions()[0].butAnoVsemVisible);
    EXPECT_EQ(dialogs->Questions()[0].activeControl, TlacitkoDotazu::Ne) << "Ne is the active control as designed";
    EXPECT_FALSE(dialogs->Questions()[0].left.has_value()) << "centred";
}

TEST(TdotazF1, AnswersForAllHoldUntilReset)
{
    testsupport::ScopedForestDialogs dialogs;
    static forest::OdpovedProVsechny prepocet;
    static forest::OdpovedProVsechny jinaOtazka;
    forest::TdotazF1 box;
    dialogs->ScriptButton(TlacitkoDotazu::Ano);
    EXPECT_TRUE(prepocet.Zeptej(box));
    EXPECT_FALSE(prepocet.Odpoved().has_value()) << "a plain Ano holds for one element";
    dialogs->ScriptButton(TlacitkoDotazu::NeVsem);
    EXPECT_FALSE(prepocet.Zeptej(box));
    EXPECT_FALSE(prepocet.Zeptej(box)) << "asked no more";
    dialogs->ScriptButton(TlacitkoDotazu::AnoVsem);
    EXPECT_TRUE(jinaOtazka.Zeptej(box));
    EXPECT_EQ(dialogs->Questions().size(), 3u);
    EXPECT_TRUE(dialogs->Questions()[0].butAnoVsemVisible);

    forest::ZapomenOdpovediProVsechny();
    EXPECT_FALSE(prepocet.Odpoved().has_value());
    EXPECT_FALSE(jinaOtazka.Odpoved().has_value());

    jinaOtazka.Pamatuj(false); // taken from a box without the "all" buttons
    EXPECT_FALSE(jinaOtazka.Zeptej(box));
    EXPECT_EQ(dialogs->Questions().size(), 3u) << "a remembered answer is not asked";
    forest::ZapomenOdpovediProVsechny();
    EXPECT_FALSE(jinaOtazka.Odpoved().has_value()) << "the reset forgets it as well";
    EXPECT_EQ(dialogs->Unscripted(), 0);
}

TEST(TdotazF1, WithoutAPresenterTheNotifierAsks)
{
    testsupport::ScopedRecordingNotifier notifier;
    ASSERT_EQ(forest::InstallDialogs(nullptr), nullptr) << "no presenter installed outside the scoped double";
    notifier->ScriptAnswer(platform::Answer::Yes);
    forest::TdotazF1 box;
    box.caption = "Titulek";
    box.label1 = "a";
    box.label3 = "c";
    box.ShowModal();
    EXPECT_TRUE(box.GetOdpoved());
    ASSERT_EQ(notifier->GetShown().size(), 1u);
    EXPECT_EQ(notifier->GetShown()[0].text, "a\nc");
    EXPECT_EQ(notifier->GetShown()[0].caption, "Titulek");

    forest::TFdotazZad input;
    EXPECT_FALSE(input.ShowModal()) << "no input box without a window: Storno";
}

TEST(TF_gaugeForm, MaximumZeroIgnoresPositionsAndTheCursorIsBusyWhileShown)
{
    testsupport::ScopedForestDialogs dialogs;
    const int depth = platform::BusyCursorDepth();
    {
        forest::TF_gaugeForm window;
        window.Show();
        EXPECT_EQ(platform::BusyCursorDepth(), depth + 1);
        window.SetMaxValue(0);
        window.SetProgress(5);
        EXPECT_EQ(window.GetProgress(), 0);
        window.SetMaxValue(10);
        window.SetProgress(7);
        EXPECT_EQ(window.GetProgress(), 7);
        EXPECT_FALSE(window.GetDoCloseQuery());
    } // destroyed while shown: closed first
    EXPECT_EQ(platform::BusyCursorDepth(), depth);
    EXPECT_EQ(dialogs->progress, (std::vector<std::string>{"show", "max=0 progress=0", "max=10 progress=0",
                                                           "max=10 progress=7", "close"}));

    forest::TF_gaugeForm closed;
    closed.Show();
    closed.Close();
    EXPECT_TRUE(closed.GetDoCloseQuery());
    EXPECT_EQ(platform::BusyCursorDepth(), depth);
}

TEST(TFdotazZad, AnswerAndEditTexts)
{
    testsupport::ScopedForestDialogs dialogs;
    forest::TFdotazZad box;
    box.caption = "Zadání";
    box.edit1 = "původní";
    dialogs->ScriptInput({true, "nový", std::nullopt});
    EXPECT_TRUE(box.ShowModal());
    EXPECT_TRUE(box.GetOdpoved());
    EXPECT_EQ(box.edit1, "nový");
    dialogs->ScriptInput({false, std::nullopt, std::nullopt});
    EXPECT_FALSE(box.ShowModal());
    EXPECT_FALSE(box.GetOdpoved());
    EXPECT_EQ(dialogs->InputCaptions(), (std::vector<std::string>{"Zadání", "Zadání"}));
    EXPECT_FALSE(box.checkBox1Visible);
}

TEST(TKEdit, EnterIsHandedOnAsTab)
{
    EXPECT_EQ(forest::KlavesaEditu(13), 9);
    EXPECT_EQ(forest::KlavesaEditu(9), 9);
    EXPECT_EQ(forest::KlavesaEditu('a'), 'a');
}

namespace {

struct NameTable
{
    testsupport::TempFolder folder;
    platform::db::Table table;

    explicit NameTable(const std::vector<std::string>& names)
    {
        table.SetDatabaseName(folder.Path());
        table.SetTableName("JMENA.DB");
        table.CreateTable({{"NAZEV", platform::db::FieldType::ftString, 20}});
        table.Open();
        for (const std::string& name : names)
        {
            table.Append();
            table.FieldByName("NAZEV").SetAsString(name);
            table.Post();
        }
        table.First();
    }
    std::string Current() { return table.FieldByName("NAZEV").AsString(); }
};

} // namespace

TEST(TKSekvenFind, SearchesRecordByRecord)
{
    NameTable names({"Buk", "Dub", "smrk", "Smrk", "Jedle"});
    TKSekvenFind find;
    EXPECT_FALSE(find.Najdi("Dub", false)) << "no table";
    find.dataSource = &names.table;
    find.dataField = "NEXISTUJE";
    EXPECT_FALSE(find.Najdi("Dub", false));
    find.dataField = "NAZEV";

    EXPECT_TRUE(find.Najdi("SMRK", false));
    EXPECT_EQ(names.Current(), "smrk") << "the first match without regard to case";
    find.findStyle = TKSekvenFind::TFindStyle::FromNext;
    EXPECT_TRUE(find.Najdi("Smrk", true));
    EXPECT_EQ(names.Current(), "Smrk");

    // No match goes back to where the walk began: after the FromNext move without toBack.
    EXPECT_FALSE(find.Najdi("Modřín", false));
    EXPECT_EQ(names.Current(), "Jedle");

    find.findStyle = TKSekvenFind::TFindStyle::FromTop;
    find.toBack = true;
    names.table.First();
    names.table.Next();
    EXPECT_TRUE(find.Najdi("jedle", false));
    EXPECT_EQ(names.Current(), "Dub") << "toBack returns to the starting record";

    EXPECT_EQ(find.PocetVyskytu("Smrk"), 1) << "counting compares exactly";
    EXPECT_EQ(names.Current(), "Dub");
}
