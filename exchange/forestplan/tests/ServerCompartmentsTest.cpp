// Compartments of a forest unit of the server database opened through the window's path: a compartment held in two
// variants, a source with a compartment more than its list, and a compartment whose rows cannot be read, against a
// PostgreSQL cluster of the test's own.
#include "exchange/forestplan/TAgeClassColouring.h"
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "exchange/forestplan/TExportLHCtoXML.h"
#include "forest/forms/StandEntryWindow.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/forestplan/ServerUnitSuite.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using forestplan_tests::Count;
using testsupport::ReadBytes;

/**
 * Unit 123/1 with compartment 5 in variant 1 (two stands of spruce) and variant 2 (three stands of beech), and
 * compartment 7 in variant 1 (one stand of fir); each stand with one group, storey and species.
 */
class ServerCompartments : public forestplan_tests::ServerUnitSuite
{
protected:
    void SetUp() override
    {
        ServerUnitSuite::SetUp();
        if (IsSkipped())
            return;
        AddCompartment(5, 1, 2, "SM");
        AddCompartment(5, 2, 3, "BK");
        AddCompartment(7, 1, 1, "JD");
    }

    /// A compartment variant of unit 123/1: `stands` stands in sub-compartment a, each of one species.
    /// The storeys of compartment 5's second variant fail on the server (a division by zero in the column VEK); the
    /// first variant, read when the unit opens, is whole.
    void SecondVariantFails()
    {
        m_db->Execute("alter table ETAZ rename to ETAZ_DATA");
        m_db->Execute("do $$ declare columns text; begin "
                      "select string_agg(case when column_name = 'vek' then "
                      "'case when odd_id = 2 then vek / (odd_id - 2) else vek end as vek' else "
                      "quote_ident(column_name) end, ', ' order by ordinal_position) into columns from "
                      "information_schema.columns where table_name = 'etaz_data' and table_schema = current_schema(); "
                      "execute 'create view ETAZ as select ' || columns || ' from ETAZ_DATA'; end $$");
    }

    void AddCompartment(int odd, int oddId, int stands, const std::string& species)
    {
        const std::string key = "123, 1, " + std::to_string(odd) + ", " + std::to_string(oddId) + ", 'a', por::text";
        const std::string rows = " from generate_series(1, " + std::to_string(stands) + ") por";
        m_db->Execute("insert into POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, MAJ_KOD) select " + key +
                      ", '7'" + rows);
        m_db->Execute("insert into POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_P0) select " +
                      key + ", '1', 1.5" + rows);
        m_db->Execute("insert into ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, VEK, ZAKM) select " +
                      key + ", '1', '1', 40, 9" + rows);
        m_db->Execute("insert into DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR, ZAST) "
                      "select " +
                      key + ", '1', '1', '" + species + "', 100" + rows);
    }
};

using ServerCompartmentVariants = ServerCompartments;
using ServerCompartmentUnread = ServerCompartments;
using ServerCompartmentUnreadLater = ServerCompartments;
using ServerLaterCompartment = ServerCompartments;

TEST_F(ServerCompartmentVariants, TheListAndTheWalkHoldEachVariantOnce)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetSeznamOddeleni(), (std::vector<std::string>{"  5", "  5", "  7"}));

    // The walk: compartment 5 in its two variants, then 7, and the source ends there.
    std::vector<std::pair<int, int>> walked;
    std::vector<int> stands;
    for (std::size_t i = 0; i < unit->GetSeznamOddeleni().size(); ++i)
    {
        if (i > 0)
            unit->NactiDalsiOddeleni(false);
        TOddeleni* compartment = unit->GetLHC()->GetOddeleni();
        ASSERT_NE(compartment, nullptr);
        walked.emplace_back(compartment->GetODD(), compartment->GetRId());
        int count = 0;
        for (int d = 0; d < compartment->GetDilecMN()->ElementsCount(); ++d)
            count += static_cast<TDilec*>(compartment->GetDilecMN()->Get(d))->GetPorostMN()->ElementsCount();
        stands.push_back(count);
    }
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {7, 1}}));
    EXPECT_EQ(stands, (std::vector<int>{2, 3, 1})) << "each variant with its own stands only";
    EXPECT_TRUE(unit->JeKonecZdroje());

    const std::string path = folder / "varianty.xml";
    ASSERT_EQ(Export(*unit, path), 0) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
    const std::string text = ReadBytes(path);
    EXPECT_EQ(Count(text, "<ODD ODD=\"5\""), 2);
    EXPECT_EQ(Count(text, "<ODD ODD=\"7\""), 1);
    EXPECT_EQ(Count(text, "<ODD "), 3);
    EXPECT_EQ(Count(text, "DR_ZKR=\"SM\""), 2);
    EXPECT_EQ(Count(text, "DR_ZKR=\"BK\""), 3);
    EXPECT_EQ(Count(text, "DR_ZKR=\"JD\""), 1);
    EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + std::string(QUORDA_FOREST_PLAN_DTD) + "' '" +
                                         path + "'"),
              "");
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerCompartmentVariants, ASourceWithACompartmentMoreThanItsListEndsTheExportWithAnError)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->GetSeznamOddeleni().size(), 3U);
    ASSERT_EQ(Export(*unit, folder / "prvni.xml"), 0);
    // Another user adds compartment 9 after the unit was opened: the next export's walk reads the source afresh.
    AddCompartment(9, 1, 1, "DB");
    const std::string path = folder / "navic.xml";
    std::ofstream(path) << "předchozí soubor";
    notifier->Clear();
    EXPECT_EQ(Export(*unit, path), lhc_WalkMismatch);
    EXPECT_EQ(ReadBytes(path), "předchozí soubor") << "the file that was there stays";
    ASSERT_FALSE(notifier->Texts().empty());
    EXPECT_NE(notifier->Texts().back().find("po oddělení 7 zbylo další"), std::string::npos)
        << notifier->Texts().back();
    unit.reset();
    mainTool.Pump();
}

TEST_F(ServerCompartmentUnread, AFailingCompartmentIsNamedAndNoUnitIsLeftOpen)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    // Reading the first compartment's stand groups fails on the server.
    m_db->Execute("drop table POROST_SKUP");
    auto unit = OpenThroughTheWindow();
    EXPECT_FALSE(unit) << "no half-opened unit";
    ASSERT_FALSE(notifier->Texts().empty());
    const std::string message = notifier->Texts().back();
    EXPECT_NE(message.find("Oddělení 5 (ODD_ID 1)"), std::string::npos) << message;
    EXPECT_NE(message.find("nelze ze serveru načíst"), std::string::npos) << message;
    EXPECT_NE(message.find("porost_skup"), std::string::npos) << "the server's own text: " << message;
    mainTool.Pump();
}

TEST_F(ServerCompartmentUnreadLater, TheExportEndsWithAnErrorNamingTheCompartment)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    SecondVariantFails();
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit) << (notifier->Texts().empty() ? "" : notifier->Texts().back());
    const std::string path = folder / "druhe.xml";
    std::ofstream(path) << "předchozí soubor";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first export" : "second export");
        notifier->Clear();
        EXPECT_EQ(Export(*unit, path), lhc_UnitUnread) << "an error, and nothing thrown out of the writer";
        EXPECT_EQ(ReadBytes(path), "předchozí soubor") << "the file that was there stays";
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        EXPECT_NE(message.find("Oddělení 5 (ODD_ID 2)"), std::string::npos) << message;
        EXPECT_NE(message.find("nelze ze serveru načíst"), std::string::npos) << message;
        EXPECT_NE(message.find("se nezapsal"), std::string::npos) << message;
    }
    unit.reset();
    mainTool.Pump();
}

/// The tools that read the unit of a folder for themselves and walk its compartments (the age classes' colours,
/// the check of the map against the data) end with an error naming the compartment the server failed on, throw
/// nothing and leave no unit in the world.
TEST_F(ServerCompartmentUnreadLater, TheToolsThatWalkTheUnitAnswerAnErrorNamingIt)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    SecondVariantFails();
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    testsupport::GraphicUnitLayout layout;
    layout.lhc = 123;
    testsupport::BuildGraphicUnit(*model, {{5, "a", "1", {"1"}}, {5, "a", "2", {"1"}}, {7, "a", "1", {"1"}}}, layout);
    auto layer = kernel::MakeElement<TQuickEntity>();
    const std::function<void(TEntity&)> collect = [&](TEntity& entity) {
        for (int i = 0; i < entity.ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(entity.Get(i)))
                layer->AddElement(group);
            else if (auto* inner = dynamic_cast<TEntity*>(entity.Get(i)))
                collect(*inner);
    };
    collect(*model);
    ASSERT_EQ(layer->ElementsCount(), 3);
    const int worldChildren = World ? World->ElementsCount() : 0;
    const auto said = [this](const char* beginning) {
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        EXPECT_EQ(message.rfind(beginning, 0), 0U) << message;
        EXPECT_NE(message.find("Oddělení 5 (ODD_ID 2)"), std::string::npos) << message;
        EXPECT_NE(message.find("nelze ze serveru načíst"), std::string::npos) << message;
    };
    {
        SCOPED_TRACE("age classes");
        notifier->Clear();
        PickTheUnitWhenAsked();
        auto colouring = kernel::MakeElement<TAgeClassColouring>();
        colouring->SetForestModel(model.get());
        colouring->SetRURDirectory("ALIAS");
        EXPECT_NO_THROW(colouring->DoIt());
        EXPECT_EQ(colouring->GetError(), 1);
        said("Popisná data v adresáři \"ALIAS\" nelze načíst celá: ");
        EXPECT_EQ(colouring->GetColoured(), 2) << "the first variant's groups, coloured before the failure, stay";
        mainTool.Pump();
        EXPECT_EQ(World ? World->ElementsCount() : 0, worldChildren) << "the unit read for the colours is gone";
    }
    {
        SCOPED_TRACE("check of the map against the data");
        notifier->Clear();
        PickTheUnitWhenAsked();
        auto check = kernel::MakeElement<TCHeck_RUR_Ryx>();
        check->SetForestModel(model.get());
        check->SetDETLayer(layer.get());
        check->SetRURDirectory("ALIAS");
        EXPECT_NO_THROW(check->DoIt());
        EXPECT_EQ(check->GetError(), 1);
        said("Popisná data v adresáři \"ALIAS\" nelze načíst, porovnání nevzniklo: ");
        EXPECT_EQ(check->GetOutput(), nullptr) << "no consistency counted on a part of the unit";
        mainTool.Pump();
        EXPECT_EQ(World ? World->ElementsCount() : 0, worldChildren) << "the unit read for the check is gone";
    }
    layer->Clear();
    mainTool.Pump();
}

/// The opening reads the first compartment and says which later one the server cannot give; a whole unit opens
/// without a word.
TEST_F(ServerLaterCompartment, TheOpeningNamesTheCompartmentTheServerCannotGive)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    {
        SCOPED_TRACE("a whole unit");
        auto unit = OpenThroughTheWindow();
        ASSERT_TRUE(unit);
        for (const std::string& text : notifier->Texts())
            EXPECT_EQ(text.find("nelze ze serveru načíst"), std::string::npos) << text;
        unit.reset();
        mainTool.Pump();
    }
    SecondVariantFails();
    notifier->Clear();
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit) << "the first compartment is whole: the unit opens";
    std::string said;
    for (const std::string& text : notifier->Texts())
        if (text.find("nelze ze serveru načíst") != std::string::npos)
            said += text;
    EXPECT_NE(said.find("Oddělení 5 (ODD_ID 2) lesního celku 123/1 nelze ze serveru načíst"), std::string::npos)
        << said;
    EXPECT_NE(said.find("division by zero"), std::string::npos) << "the server's own text: " << said;
    EXPECT_EQ(said.find("Oddělení 7"), std::string::npos) << said;
    EXPECT_EQ(said.find("ODD_ID 1)"), std::string::npos) << said;

    // The check leaves the window's transaction usable: each walk still meets the server's own refusal, not a
    // transaction an earlier refusal aborted.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first export" : "second export");
        notifier->Clear();
        EXPECT_EQ(Export(*unit, folder / "cast.xml"), lhc_UnitUnread);
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().back();
        EXPECT_NE(message.find("division by zero"), std::string::npos) << message;
        EXPECT_EQ(message.find("aborted"), std::string::npos) << message;
    }
    unit.reset();
    mainTool.Pump();
}

/// Data entry walks the unit to the compartment the user picks: one the server cannot give ends in a box naming
/// it, nothing is thrown out of the window, and the window stays on what memory holds.
TEST_F(ServerLaterCompartment, DataEntryAnswersACompartmentItCannotReadWithAMessage)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    const auto config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
    const auto data = testsupport::EnvironmentValue("XDG_DATA_HOME");
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    SecondVariantFails();
    auto unit = OpenThroughTheWindow();
    ASSERT_TRUE(unit);
    {
        forest_forms::StandEntryWindow window(*unit);
        auto* compartments = window.findChild<QComboBox*>("Oddeleni");
        ASSERT_NE(compartments, nullptr);
        const int seven = compartments->findText("7");
        ASSERT_GE(seven, 0);
        notifier->Clear();
        EXPECT_NO_THROW(compartments->setCurrentIndex(seven));
        ASSERT_FALSE(notifier->Texts().empty());
        const std::string message = notifier->Texts().front();
        EXPECT_EQ(message.rfind("Oddělení 7 nelze ze zdroje dat lesního celku načíst: ", 0), 0U) << message;
        EXPECT_NE(message.find("Oddělení 5 (ODD_ID 2)"), std::string::npos) << message;
        ASSERT_NE(unit->GetLHC()->AktualniEtazKdyzJe(), nullptr) << "the window keeps a storey to show";
    }
    unit.reset();
    mainTool.Pump();
    testsupport::RestoreEnvironment("XDG_CONFIG_HOME", config);
    testsupport::RestoreEnvironment("XDG_DATA_HOME", data);
}

} // namespace
