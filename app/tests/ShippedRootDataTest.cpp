// The shipped root, the data task: the unit from the server, the data entry, the data sources, the old plans and the
// FST files.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "forest/model/TLesniCelek.h"

#include <gtest/gtest.h>

using namespace app_tests;

namespace fs = std::filesystem;

TEST_F(ShippedRoot, TheServerDatabaseActionOfTheDataTaskOpensTheUnitListWithItsLogin)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* data = ActionCaptioned(window->GetTasks()->Actions(), "Data");
    ASSERT_NE(data, nullptr);
    Trigger(data);
    TMevraAction* databaze = ActionCaptioned(window->GetTaskTools()->Actions(), "Databáze LHP");
    ASSERT_NE(databaze, nullptr);
    EXPECT_FALSE(databaze->icon().isNull());
    // No server is needed: the login is cancelled, and no list follows it.
    Trigger(databaze);
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Výběr databáze LHP"}));
}

TEST_F(ShippedRoot, TheDataEntryActionOfTheDataTaskOpensTheGridOnTheDemoUnit)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The demo unit is opened, and its first storey's species are shown in the grid until the window closes.
    TMevraAction* zapis = TriggerActionWithIcon("Data", "Zápis porostů");
    ASSERT_NE(zapis, nullptr);
    EXPECT_FALSE(zapis->GetHint().empty());
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Zápis dat porostů"}));
}

TEST_F(ShippedRoot, TheSourcesActionOfTheDataTaskAsksWithTheDataSourcesDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The dialog is cancelled: no unit is opened.
    ASSERT_NE(TriggerActionWithIcon("Data", "Zdroje dat"), nullptr);
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Obecné hledání"}));
}

TEST_F(ShippedRoot, TheOldPlanActionOfTheDataTaskAsksForTheFolderAndTheDemoLhp160UnitOpens)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* stare = TriggerActionWithIcon("Data", "Staré LHP");
    ASSERT_NE(stare, nullptr);
    EXPECT_FALSE(stare->GetHint().empty());
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Složka souborů LHP160 lesního celku"}));

    // The folder the dialog offers, opened as the action opens the chosen one: the unit recognises the plan files,
    // takes its name and plan period from the code lists of the root and reads its first compartment.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaLHP160))\n"
              "MainTool.Text = celek.LHC.LHC_NAZ .. \"|\" .. celek.LHC.PUVOD_DAT .. \"|\" .. celek.LHC.LHP_OD\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(scene.notifier->GetShown().empty()) << scene.notifier->GetShown().front().text;
    EXPECT_EQ(tool->GetText(), "Stary celek|LHP 160|1.1.1992");
}

TEST_F(ShippedRoot, TheDataTaskReadsTheDemoUnitFromItsFstFilesAndTheCheckComparesItWithTheStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The folder dialog is cancelled: nothing is read.
    ASSERT_NE(TriggerActionWithIcon("Data", "Import FST"), nullptr);
    // The demo's FST folder chosen, as the dialog offers it.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaFST)), \"celek z FST nevznikl\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    TLesniCelek* unit = nullptr;
    for (int i = 0; i < World->ElementsCount(); ++i)
        if (auto* found = dynamic_cast<TLesniCelek*>(World->Get(i)))
            unit = found;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetZdroj(), TLesniCelek::kStandard98);
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 30U);

    ASSERT_NE(TriggerActionWithIcon("Kontroly", "Grafika a TAX"), nullptr);
    // The stand map built from the demo's map files, then compared with the unit's FST files: every stand group
    // of the one is on the other.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "local soulad = lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(lesnik.SlozkaFST))\n"
              "assert(soulad == 100, \"soulad \" .. tostring(soulad))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* result = dynamic_cast<TEntity*>(data->FindElementName("Kontrola Ryx RUR"));
    ASSERT_NE(result, nullptr);
    auto* missing = dynamic_cast<TEntity*>(result->FindElementName("Chybí v Grafice"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ElementsCount(), 0);
}
