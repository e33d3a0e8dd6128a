// The comparison of a stand map with the descriptive data of its forest unit, read from FST folders the tests
// write.
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "exchange/forestplan/ForestPlanPackage.h"
#include "exchange/forestplan/FstServices.h"
#include "forest/codelists/ForestDialogs.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/TLesniCelek.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "platform/Exception.h"
#include "testsupport/EnvironmentVariable.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/forest/FstFiles.h"
#include "testsupport/forest/RecordingForestDialogs.h"
#include "testsupport/forestmap/GraphicForestUnit.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fst_tests {
namespace {

// Runs the comparison of a drawn forest unit with its written records from end to end and reads
// back what it leaves behind. Descriptive() writes the record files into a temporary folder and
// Graphic() builds the map and its layer; DoIt() then compares the two, and Result() with Names()
// turns one named list of the output into strings. Both sides carry the unit number below. Tool
// settings last from one DoIt() to the next within a test, so many tests change one setting and
// run again. The fixture also swaps process-wide state, which TearDown puts back.
constexpr int kLhc = 1234;

// Walks the tree depth first and stops at each stand group: a group goes into the target and its
// own children are not searched. Children that are neither groups nor entities are passed over.
void CollectGroups(TEntity& entity, TEntity& into)
{
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        TElement* child = entity.Get(i);
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(child))
            into.AddElement(group);
        else if (auto* inner = dynamic_cast<TEntity*>(child))
            CollectGroups(*inner, into);
    }
}

// Gives an empty vector for null and for an element that is not an entity, so a list that does not
// exist and a list without rows compare alike. Where that difference matters, a test has to check
// the output itself.
std::vector<std::string> Names(TElement* element)
{
    std::vector<std::string> names;
    auto* entity = dynamic_cast<TEntity*>(element);
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
        names.push_back(entity->Get(i)->GetName());
    return names;
}

/// A descriptive row of a stand group: compartment, sub-compartment, stand, group and its area.
struct Group
{
    std::string odd, dil, por, psk, area;
};

class CheckFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForestPlan_Initialize();
        Zarvo_Initialize();
        // The old value has to be read before the next statement overwrites it. From then on the
        // configuration folder lies inside the temporary one, so the user's own settings stay out
        // of the tests.
        m_config = testsupport::EnvironmentValue("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        // Both Install calls hand back what was installed before; the fixture owns those objects
        // until TearDown returns them.
        m_previousDialogs = forest::InstallDialogs(std::make_unique<testsupport::RecordingForestDialogs>());
        m_previousServices = forest::InstallZdroje(std::make_unique<forestplan::SluzbyStandardu>());
        // Comes after the configuration folder and the services have been swapped; TearDown calls
        // it again after both are back, so the switches follow the surroundings in force.
        forest::ObnovPrepinace();
        tool->SetForestModel(model.get());
        tool->SetDETLayer(layer.get());
        // Only the path is set here. The folder comes into being when a test calls Descriptive(),
        // so a test that skips that call runs against a directory that does not exist.
        tool->SetRURDirectory(folder / "fst");
    }
    void TearDown() override
    {
        // The layer lists groups that belong to the model's tree, so it is emptied while the model
        // still exists.
        layer->Clear();
        forest::InstallZdroje(std::move(m_previousServices));
        forest::InstallDialogs(std::move(m_previousDialogs));
        testsupport::RestoreEnvironment("XDG_CONFIG_HOME", m_config);
        forest::ObnovPrepinace();
    }

    /// The descriptive data: the groups in PP.FST, numbered non-forest records in BZL.FST.
    void Descriptive(const std::vector<Group>& groups, const std::vector<Group>& nonForest = {})
    {
        // Can be called again within a test: an existing folder is accepted and the files are
        // written anew.
        const std::string fst = folder / "fst";
        std::filesystem::create_directories(fst);
        testsupport::WriteBytes(fst + "/KATALOG.FST", "98\r\n");
        testsupport::WriteBytes(fst + "/LHC.FST", testsupport::FstDataBytes({"LHC_KOD"}, {{std::to_string(kLhc)}}));
        std::vector<testsupport::FstRow> rows;
        for (const Group& g : groups)
            rows.push_back({g.odd, g.dil, g.por, g.psk, g.area});
        testsupport::WriteBytes(fst + "/PP.FST",
                                testsupport::FstDataBytes({"ODD", "DIL", "POR", "PSK", "PSK_P0"}, rows));
        // The same vector serves both tables. Without the clear, the forest groups would turn up
        // in BZL.FST as well.
        rows.clear();
        for (const Group& g : nonForest)
            rows.push_back({g.odd, g.dil, g.por, g.psk, g.area});
        testsupport::WriteBytes(fst + "/BZL.FST",
                                testsupport::FstDataBytes({"ODD", "DIL", "POR", "BZL", "BZL_P0"}, rows));
        // A header with no rows: the table is present but contributes no records.
        testsupport::WriteBytes(fst + "/JP.FST", testsupport::FstDataBytes({"ODD", "DIL", "POR", "JP"}, {}));
    }

    /// The stand map: groups of one hectare each, in the unit kLhc; its stand-group areas are the layer.
    void Graphic(const std::vector<testsupport::GraphicStand>& stands)
    {
        testsupport::GraphicUnitLayout layout;
        layout.lhc = kLhc;
        // The order matters: the groups are collected from the tree that this call has just built.
        testsupport::BuildGraphicUnit(*model, stands, layout);
        CollectGroups(*model, *layer);
    }

    // Looks the list up in the current output each time. Null means that the last run left no
    // output or that the output has no list of that name. A pointer kept from here must not be
    // used after another run, which may free the old result.
    TElement* Result(const char* list) const
    {
        auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
        return output ? output->FindElementName(list) : nullptr;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_ForestModel> model = kernel::MakeElement<Tgis_ForestModel>();
    kernel::ElementPtr<TQuickEntity> layer = kernel::MakeElement<TQuickEntity>();
    // Declared after the model and the layer, so it is destroyed before them; it is given plain
    // pointers to both.
    kernel::ElementPtr<TCHeck_RUR_Ryx> tool = kernel::MakeElement<TCHeck_RUR_Ryx>();

private:
    std::optional<std::string> m_config;
    std::unique_ptr<forest::ForestDialogs> m_previousDialogs;
    std::unique_ptr<forest::DataSourceServices> m_previousServices;
};

} // namespace

using TCHeck_RUR_Ryx = CheckFixture;

TEST_F(TCHeck_RUR_Ryx, MissingGroupsOnEitherSideAndTheConsistency)
{
    Descriptive({{"12", "A", "1", "1", "1"},
                 {"12", "A", "1", "1a", "1"},
                 {"12", "A", "2", "1", "1"},
                 {"12", "A", "2", "2", "1"}});
    Graphic({{12, "A", "1", {"1"}}, {12, "A", "2", {"1", "2", "3"}}});
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{"PSK 12 A 1 1a"});
    // The share is taken from the descriptive records: three of the four have a group on the map,
    // 3 / 4 = 75. The additional graphic group 3 does not count, otherwise the figure would be 3 /
    // 5 = 60.
    EXPECT_EQ(tool->GetConsistency(), 75);
    EXPECT_EQ(Names(Result("Chybí v TAXu")).size(), 1U) << "graphic group 3 of stand 2 has no record";
    EXPECT_EQ(Names(Result("Nesoulad vlastností")), std::vector<std::string>{});
    EXPECT_EQ(Names(tool->GetOutput()),
              (std::vector<std::string>{"Chybí v Grafice", "Chybí v TAXu", "Nesoulad vlastností"}));
    // The unit's loading may say once that a code list is missing; the comparison itself writes nothing unasked.
    EXPECT_THAT(mainTool->Protocol(), ::testing::Not(::testing::Contains(::testing::HasSubstr("Kontrola RUR Ryx"))))
        << "no protocol unless asked";
}

TEST_F(TCHeck_RUR_Ryx, AreasDifferOnlyBeyondTheTolerance)
{
    // Graphic groups measure one hectare, so the difference is 0.004: within a tolerance of 0.01
    // and beyond one of 0.001.
    Descriptive({{"1", "A", "1", "1", "1.004"}});
    Graphic({{1, "A", "1", {"1"}}});
    tool->Set_Tolerance(0.01);
    tool->DoIt();
    EXPECT_EQ(Names(Result("Nesoulad vlastností")), std::vector<std::string>{});
    tool->Set_Tolerance(0.001);
    tool->DoIt();
    ASSERT_EQ(Names(Result("Nesoulad vlastností")).size(), 1U);
    // Each row of this list is itself an entity named after the group, and its children are the
    // properties that differ. The size assertion above makes Get(0) valid.
    auto* pair = dynamic_cast<TEntity*>(dynamic_cast<TEntity*>(Result("Nesoulad vlastností"))->Get(0));
    EXPECT_EQ(pair->GetName(), "PSK 1 A 1 1");
    EXPECT_EQ(Names(pair), std::vector<std::string>{"  PLOCHA L:1 T:1"}) << "both rounded to hundredths";
    EXPECT_EQ(tool->GetConsistency(), 100) << "differences do not lower the consistency";
}

TEST_F(TCHeck_RUR_Ryx, StoreyPartOfADesignationCanBeIgnored)
{
    // The record's designation carries a part after the slash and the map has just "2b". Compared
    // as they stand they differ; with the setting on, "2b/1" counts as "2b" and the single record
    // matches, giving 100.
    Descriptive({{"1", "A", "1", "2b/1", "1"}});
    Graphic({{1, "A", "1", {"2b"}}});
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")).size(), 1U);
    tool->SetRyxNoEtaz(true);
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{});
    EXPECT_EQ(tool->GetConsistency(), 100);
}

TEST_F(TCHeck_RUR_Ryx, NumberedRecordsUpToMaxValue)
{
    // Number 600 exists on both sides, 601 only in the records and 700 only on the map. With the
    // limit at 600 neither lone number is reported; without a limit each appears in its own list.
    Descriptive({{"1", "A", "1", "1", "1"}}, {{"1", "A", "1", "600", "1"}, {"1", "A", "1", "601", "1"}});
    Graphic({{1, "A", "1", {"1", "600", "700"}}});
    tool->SetMaxValue(600);
    tool->SetUseMaxValue(true);
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{}) << "record 601 is not compared";
    EXPECT_EQ(Names(Result("Chybí v TAXu")), std::vector<std::string>{}) << "graphic 700 is at least 600";

    // The flag is left on deliberately, so that the zero alone has to lift the limit. After the
    // run the flag reads false.
    tool->SetMaxValue(0);
    tool->DoIt();
    EXPECT_FALSE(tool->GetUseMaxValue()) << "a limit of 0 is no limit";
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{"BZL 1 A 1 601"});
    EXPECT_EQ(Names(Result("Chybí v TAXu")).size(), 1U);
}

TEST_F(TCHeck_RUR_Ryx, AModelWithoutForestUnitsComparesNothing)
{
    Descriptive({{"1", "A", "1", "1", "1"}});
    // The groups come from a second model while the tool keeps the fixture's empty one. The layer
    // therefore is not empty and the run gets past that check, but there is no unit to compare
    // with, which shows as Ryx -1 in the single row of the result.
    auto other = kernel::MakeElement<Tgis_ForestModel>();
    testsupport::BuildGraphicUnit(*other, {{1, "A", "1", {"1"}}}, {});
    CollectGroups(*other, *layer);
    tool->SetProtocol(true);
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{"! číslo LHC RUR 1234 Ryx -1"});
    EXPECT_EQ(Names(Result("Chybí v TAXu")), std::vector<std::string>{});
    EXPECT_TRUE(mainTool->Protocol().empty());
    // The other model dies when this body ends, before TearDown runs, so the layer has to let go
    // of its groups here.
    layer->Clear();
}

TEST_F(TCHeck_RUR_Ryx, ProtocolListsTheResults)
{
    Descriptive({{"1", "A", "1", "1", "1"}, {"1", "A", "1", "2", "1"}});
    Graphic({{1, "A", "1", {"1"}}});
    tool->SetProtocol(true);
    tool->DoIt();
    // Lets queued messages be delivered before the recorded protocol is read.
    kernel::PumpMessages();
    const std::vector<std::string> lines = mainTool->Protocol();
    // Stops the test before lines[1] could be read from a protocol that is too short.
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(lines[1], "Kontrola RUR Ryx");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PSK 1 A 1 2"), lines.end());
}

TEST_F(TCHeck_RUR_Ryx, MissingSettingsAndDataAreSaid)
{
    // The leading :: is needed because the alias above gives the fixture the tool's name inside
    // this namespace.
    auto bare = kernel::MakeElement<::TCHeck_RUR_Ryx>();
    bare->DoIt();
    bare->SetForestModel(model.get());
    bare->DoIt();
    // The fixture's tool has a model and a layer, but Graphic() has not run yet. An empty layer is
    // answered with the same text as no layer at all.
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Není nastaven model LHC", "Není nastavena vrstva Ploch DET nebo je prázdná",
                                        "Není nastavena vrstva Ploch DET nebo je prázdná"}))
        << "the third run has an empty layer too";
    // Fills the layer, so the next run gets as far as the data folder. Descriptive() was not
    // called, so that folder was never written.
    Graphic({{1, "A", "1", {"1"}}});
    tool->DoIt();
    EXPECT_EQ(notifier->Texts().back(), "V adresáři \"" + tool->GetRURDirectory() + "\" nejsou data LHP");
    EXPECT_EQ(tool->GetOutput(), nullptr);
    EXPECT_EQ(tool->GetError(), 1);
}

TEST_F(TCHeck_RUR_Ryx, UserScriptReportsThroughNextUserError)
{
    // Both groups match in designation and area, so any row in the result comes from the script
    // and not from a difference.
    Descriptive({{"1", "A", "1", "1", "1"}, {"1", "A", "1", "2", "1"}});
    Graphic({{1, "A", "1", {"1", "2"}}});
    const std::string script = folder / "kontrola.zarvo";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the tool reads it.
    std::ofstream(script) << "if Input.ActualTAXisPorostniSkupina then\n"
                             "    Input.NextUserError = 'skupina ' .. Input.ActualRyxElement.Name\n"
                             "end\n";
    tool->SetUserScript(script);
    tool->DoIt();
    EXPECT_EQ(Names(Result("USER")), (std::vector<std::string>{"skupina 1", "skupina 2"}));
    EXPECT_EQ(tool->GetUserE(), Result("USER"));
}

TEST_F(TCHeck_RUR_Ryx, ForcedStandsMoveTheMapsGroups)
{
    // The map has both groups under stand 1; the descriptive data put group 2 under stand 2.
    Descriptive({{"1", "A", "1", "1", "1"}, {"1", "A", "2", "2", "1"}});
    Graphic({{1, "A", "1", {"1", "2"}}});
    tool->DoIt();
    // No part of stand 2 is on the map, so the stand is reported in one row as a whole and not
    // group by group.
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{"Celý POR 1 A 2"});
    // This setting makes the run change the map itself and not merely its result, which is why the
    // model is inspected afterwards.
    tool->SetRyxForcePorost(true);
    tool->DoIt();
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{});
    // These calls set the position step by step: unit, compartment, sub-compartment. The lookups
    // of the stand and then of the group depend on it, so their order must stay.
    model->SetLHC_Cislo(kLhc);
    model->FindOddeleni(1);
    model->FindDilec("A");
    ASSERT_NE(model->FindPorost("2"), nullptr) << "the stand was created";
    EXPECT_NE(model->FindSkupina("2"), nullptr) << "and the group moved under it";
}

namespace {

/// The entity "Kontrola Ryx RUR" a tool's run made, or null.
TEntity* ResultOf(::TCHeck_RUR_Ryx& tool)
{
    return dynamic_cast<TEntity*>(tool.GetOutput());
}

} // namespace

using ComparisonRerun = CheckFixture;

TEST_F(ComparisonRerun, ARunReplacesTheResultItHeldOrWasHandedWhereverItIsShown)
{
    Descriptive({{"1", "A", "1", "1", "1"}, {"1", "A", "1", "2", "1"}});
    Graphic({{1, "A", "1", {"1"}}});
    auto shown = kernel::MakeElement<TOwnerEntity>();

    tool->DoIt();
    TEntity* first = ResultOf(*tool);
    ASSERT_NE(first, nullptr);
    // The watch is set while the element exists. After the next run the pointer may dangle, so
    // only the watch is asked.
    const kernel::Alive firstAlive(first);
    // The result now hangs in two parents, the tool and this entity, as it does when it is on
    // display.
    shown->AddElement(first);
    tool->DoIt();
    TEntity* second = ResultOf(*tool);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstAlive) << "the tool's earlier result goes with the next run";
    EXPECT_EQ(shown->ElementsCount(), 0) << "and leaves where it was shown";
    EXPECT_EQ(tool->IndexOf(second), tool->ElementsCount() - 1);
    EXPECT_EQ(Names(tool.get()), std::vector<std::string>{"Kontrola Ryx RUR"}) << "one result kept, not one a run";

    // A fresh tool, as every click makes, is handed the result shown so far (or one a saved project brought).
    shown->AddElement(second);
    // No run made this one: it is a plain entity that shares the name of a result. It stands for a
    // result read from a saved project and has to be replaced just the same.
    auto fromProject = kernel::NewElement<TOwnerEntity>();
    fromProject->SetName("Kontrola Ryx RUR");
    shown->AddElement(fromProject);
    const kernel::Alive secondAlive(second), fromProjectAlive(fromProject);
    auto next = kernel::MakeElement<::TCHeck_RUR_Ryx>();
    next->SetForestModel(model.get());
    next->SetDETLayer(layer.get());
    next->SetRURDirectory(folder / "fst");
    // Handing over means adding as a child. The element stays in the first tool and in the shown
    // entity too, and the run has to remove it from all of them.
    next->AddElement(second);
    next->AddElement(fromProject);
    next->DoIt();
    ASSERT_NE(ResultOf(*next), nullptr);
    EXPECT_FALSE(secondAlive);
    EXPECT_FALSE(fromProjectAlive);
    EXPECT_EQ(shown->ElementsCount(), 0);
    // The first tool did not run again. Its result was freed by the other tool's run, so its
    // output is now null and Names() gives nothing.
    EXPECT_EQ(Names(Result("Chybí v Grafice")), std::vector<std::string>{}) << "the first tool's result is gone";
    EXPECT_EQ(Names(dynamic_cast<TEntity*>(ResultOf(*next))->FindElementName("Chybí v Grafice")),
              std::vector<std::string>{"PSK 1 A 1 2"});
}

TEST_F(ComparisonRerun, ARunWithoutAResultLeavesTheResultShownAndAnswersNone)
{
    Descriptive({{"1", "A", "1", "1", "1"}});
    Graphic({{1, "A", "1", {"1"}}});
    tool->DoIt();
    TEntity* shownResult = ResultOf(*tool);
    ASSERT_NE(shownResult, nullptr);
    auto shown = kernel::MakeElement<TOwnerEntity>();
    shown->AddElement(shownResult);
    const kernel::Alive alive(shownResult);

    // A folder that was never created, so this run ends before it has a result to put in place of
    // the old one.
    tool->SetRURDirectory(folder / "nic");
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), nullptr) << "an earlier result is no answer to this run";
    // The old result is freed only when a new one replaces it. A failed run leaves it where it is
    // shown but does not offer it as its own output.
    EXPECT_TRUE(alive);
    EXPECT_EQ(shown->IndexOf(shownResult), 0);
    EXPECT_EQ(notifier->Texts().back(), "V adresáři \"" + tool->GetRURDirectory() + "\" nejsou data LHP");
    EXPECT_EQ(tool->GetError(), 1);
}

namespace {

/// A world of the test's own, where the comparison places its descriptive unit while it runs.
class CheckInWorld : public CheckFixture
{
protected:
    // The initializer of m_previous runs before this body, so the former world is saved before the
    // global is replaced.
    CheckInWorld() { World = kernel::NewElement<TWorld>(); }
    // Runs after TearDown but before the base fixture's members are destroyed, so the tool, layer
    // and model go with the former world back in place.
    ~CheckInWorld() override
    {
        kernel::Free(World);
        World = m_previous;
    }

    // Looks at direct children only and returns them in the world's order; an empty vector means
    // that no unit was left there.
    std::vector<TLesniCelek*> UnitsInTheWorld() const
    {
        std::vector<TLesniCelek*> units;
        for (int i = 0; i < World->ElementsCount(); ++i)
            if (auto* unit = dynamic_cast<TLesniCelek*>(World->Get(i)))
                units.push_back(unit);
        return units;
    }

private:
    TWorld* m_previous = World;
};

} // namespace

using ComparisonFailedLoad = CheckInWorld;

TEST_F(ComparisonFailedLoad, AValueTheFilesCannotHoldFreesTheUnitClosesTheProgressAndLeavesNoResult)
{
    // "1a" in an integer column stops the load of the compartment it is in: the first one (while the unit opens)
    // or a later one (while the comparison walks).
    struct Case
    {
        const char* name;
        std::vector<testsupport::FstRow> rows;
    };
    const std::vector<Case> cases = {
        {"first compartment", {{"1", "A", "1", "1", "1a"}, {"2", "A", "1", "1", "0"}}},
        {"later compartment", {{"1", "A", "1", "1", "0"}, {"2", "A", "1", "1", "0"}, {"2", "A", "1", "2", "1a"}}},
    };
    Graphic({{1, "A", "1", {"1"}}, {2, "A", "1", {"1", "2"}}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Writes the whole set afresh, after which PP.FST is replaced by a table that has the
        // column KAT_SPEC instead of the area.
        Descriptive({});
        testsupport::WriteBytes(folder / "fst/PP.FST",
                                testsupport::FstDataBytes({"ODD", "DIL", "POR", "PSK", "KAT_SPEC"}, c.rows));
        // Both recorders are emptied for each case, so the messages and progress codes checked
        // below belong to this run alone.
        mainTool->Clear();
        notifier->Clear();
        // The failure is said and answered; nothing escapes the tool.
        EXPECT_NO_THROW(tool->DoIt());
        EXPECT_EQ(tool->GetError(), 1);
        ASSERT_FALSE(notifier->Texts().empty());
        EXPECT_NE(notifier->Texts().back().find("nelze načíst, porovnání nevzniklo"), std::string::npos)
            << notifier->Texts().back();
        mainTool.Pump();
        EXPECT_EQ(UnitsInTheWorld(), std::vector<TLesniCelek*>{}) << "the half-loaded unit stays behind";
        EXPECT_EQ(tool->GetOutput(), nullptr);
        EXPECT_EQ(Names(tool.get()), std::vector<std::string>{}) << "no half-built result";
        const std::vector<int> progress = mainTool->ProgressCodes();
        EXPECT_EQ(std::count(progress.begin(), progress.end(), 10), std::count(progress.begin(), progress.end(), 13))
            << "every progress display that opened is closed";
    }

    // The tool stays fit for the next run.
    Descriptive({{"1", "A", "1", "1", "1"}, {"2", "A", "1", "1", "1"}, {"2", "A", "1", "2", "1"}});
    // Same tool, valid files: all three records are on the map, hence 100, and the error of the
    // failed runs is back to 0.
    tool->DoIt();
    EXPECT_EQ(tool->GetConsistency(), 100);
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(UnitsInTheWorld(), std::vector<TLesniCelek*>{});
}

TEST_F(TCHeck_RUR_Ryx, TheProtocolsHeaderSaysWhichSideEachLetterOfADifferenceIs)
{
    Descriptive({{"1", "A", "1", "1", "17.68"}});
    Graphic({{1, "A", "1", {"1"}}});
    tool->SetProtocol(true);
    tool->DoIt();
    kernel::PumpMessages();
    const std::vector<std::string> lines = mainTool->Protocol();
    const auto differences = std::find(lines.begin(), lines.end(), "Nesoulad vlastností");
    ASSERT_NE(differences, lines.end());
    const auto header = std::find(lines.begin(), lines.end(), "Kontrola RUR Ryx");
    // Ensures that the two lines after the title come before the list of differences, so header[1]
    // and header[2] belong to the heading.
    ASSERT_LT(header + 2, differences);
    EXPECT_EQ(header[1], "L = porostní mapa (grafika), T = popisná data lesního celku (TAX)");
    EXPECT_EQ(header[2], "****************");
    // The search starts at the heading of the differences, so a match elsewhere does not count.
    // The areas 1 and 17.68 are written without trailing zeros and with a decimal comma.
    EXPECT_NE(std::find(differences, lines.end(), "  PLOCHA L:1 T:17,68"), lines.end());
}

} // namespace fst_tests
