// Kontroly → Grafika a TAX in the program started on a copy of the demo root: the shipped step compares the stand
// map built from the demo's map files with the demo unit's tables (its FST files and its Rur98 set), finds exactly
// the faults planted in the map, and a click after a click replaces the result layer it showed.
#include "app/AllPackages.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/ElementHandle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "kernel/TWorld.h"
#include "shell/TMainTool.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo/";

/** The program started on a copy of the demo root with its project open and the stand map built. */
class DemoRootWithStandMap : public ::testing::Test
{
protected:
    DemoRootWithStandMap()
    {
        // A test before may have quit the application: Qt then ends every new modal loop at once until the
        // application's loop has run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCursor::setPos(-1, -1);
        app::InitializeAllPackages();
        fs::copy(kDemoRoot, scene.root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        tool = TOldMainTool::CreateMainTool<TMainTool>();
        tool->SetArguments({scene.root + "Projekty/Demo/Demo.mpr", scene.root + "quorda.INI"});
        tool->DoIt();
        Pump();
        RunScript("MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n");
    }

    ~DemoRootWithStandMap() override
    {
        if (World && World->GetObjectModel())
            World->GetObjectModel()->FreeAll();
        for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
    }

    static void Pump()
    {
        for (int pass = 0; pass < 20; ++pass)
            kernel::PumpMessages();
    }

    /// Runs a script of Lua lines through the main tool, as a task's button runs its script file.
    void RunScript(const std::string& lines)
    {
        const std::string file = scene.root + "skript.zarvo";
        std::ofstream(file, std::ios::binary) << lines;
        tool->ExecuteScript(file);
        Pump();
    }

    /// The shipped step on a folder of the root, as the task's button runs it once the folder is chosen.
    void Compare(const char* folder)
    {
        RunScript(std::string("local lesnik = require(\"Lesnik\")\n") +
                  "assert(lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(\"" + folder + "\")), \"no result\")\n");
    }

    /// Every box shown so far.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const testsupport::RecordingNotifier::Shown& shown : scene.notifier->GetShown())
            texts.push_back(shown.text);
        return texts;
    }

    TEntity* ProjectData() { return dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    /// The result layers of DATA.
    std::vector<TEntity*> Results()
    {
        std::vector<TEntity*> found;
        TEntity* data = ProjectData();
        for (int i = 0; data && i < data->ElementsCount(); ++i)
            if (auto* entity = dynamic_cast<TEntity*>(data->Get(i)); entity && entity->GetName() == "Kontrola Ryx RUR")
                found.push_back(entity);
        return found;
    }

    starttest::StartScene scene;
    TMainTool* tool = nullptr;
};

/// The names in a list of the result; for a pair of differing properties its name and its differences.
std::vector<std::string> Lines(TEntity& result, const char* list)
{
    std::vector<std::string> lines;
    auto* entity = dynamic_cast<TEntity*>(result.FindElementName(list));
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
    {
        std::string line = entity->Get(i)->GetName();
        auto* pair = dynamic_cast<TEntity*>(entity->Get(i));
        for (int d = 0; pair && std::string(list) == "Nesoulad vlastností" && d < pair->ElementsCount(); ++d)
            line += " |" + pair->Get(d)->GetName();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

using DemoComparison = DemoRootWithStandMap;

TEST_F(DemoComparison, TheDemosTablesAndStandMapDifferOnlyByTheFaultPlantedInTheMap)
{
    // The label point of 28a3 lies in a strip cut off its hectare's south edge (the step of the checks): the strip
    // becomes the stand group, a few square metres against the hectare of the tables. The sliver beside 29a3 is
    // smaller than the hundredth of a hectare the step lets pass.
    for (const char* folder : {"Data\\\\FST", "Data\\\\Rur98\\\\LHC1"})
    {
        SCOPED_TRACE(folder);
        scene.notifier->Clear();
        Compare(folder);
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        const std::vector<TEntity*> results = Results();
        ASSERT_EQ(results.size(), 1U);
        EXPECT_EQ(Lines(*results.front(), "Chybí v Grafice"), std::vector<std::string>{});
        EXPECT_EQ(Lines(*results.front(), "Chybí v TAXu"), std::vector<std::string>{});
        EXPECT_EQ(Lines(*results.front(), "Nesoulad vlastností"),
                  std::vector<std::string>{"PSK 28 a 3 1 |  PLOCHA L:0 T:1"});
        EXPECT_EQ(tool->GetText(), "Soulad mapy a dat 100 %; chybí v grafice 0, v TAXu 0; nesoulad vlastností 1");
    }
}

using ComparisonRerun = DemoRootWithStandMap;

TEST_F(ComparisonRerun, EveryClickReplacesTheResultLayerItShowed)
{
    std::vector<kernel::Alive> earlier;
    for (int click = 1; click <= 3; ++click)
    {
        SCOPED_TRACE(click);
        Compare("Data\\\\FST");
        EXPECT_EQ(Shown(), std::vector<std::string>{});
        const std::vector<TEntity*> results = Results();
        ASSERT_EQ(results.size(), 1U) << "one result layer in DATA";
        for (const kernel::Alive& alive : earlier)
            EXPECT_FALSE(alive) << "an earlier result is freed, not left orphaned";
        earlier.emplace_back(results.front());
        EXPECT_EQ(tool->GetText().rfind("Soulad mapy a dat 100 %", 0), 0U) << tool->GetText();
    }
}
