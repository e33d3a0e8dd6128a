/*
 * Checks the repair that collapses a short line by moving the node at one of its ends onto the
 * node at the other. A scene of four lines is built anew for each test or table case; the test
 * sets the repair's switches, gives it the short line's geometry, runs it and compares vertices,
 * node names, switches and messages. The later tests take the short line from a length check,
 * first directly and then through a script, whose repaired layer is also saved and loaded again.
 */
#include "processing/TSolveShortLine.h"

#include "CheckFixtures.h"

#include "kernel/PropInfo.h"
#include "linenet/TNode.h"
#include "outside/zarvo/TCommandLine.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "processing/TGeometricChecks.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace check_fixtures;

namespace {

/// A line test that lets every line move except those it was given.
class TListedLinesStay : public TBooleanTool
{
public:
    QUORDA_ELEMENT_CLASS(TListedLinesStay)

    void DoIt() override { SetResult(!staying.contains(GetInput())); }

    // Holds the lines' geometries, as LineOf gives them, and not the layer's objects: DoIt
    // compares addresses, so an object put in here would hold nothing back.
    std::set<const TElement*> staying;
};

QUORDA_DEFINE_ELEMENT_CLASS(TListedLinesStay, TBooleanTool);

// Both casts are unchecked, so the object must be a geometry element that carries a polyline;
// anything else is undefined behaviour. The result refers to the object's own geometry and is good
// only while the object lives.
TPolyLineElement& LineOf(TElement* object)
{
    return static_cast<TPolyLineElement&>(*static_cast<TGeometryElement*>(object)->GetGeometry());
}

// Answers a copy, so a list taken before a run still shows the old vertices after it.
Points VerticesOf(const TPolyElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

/**
 * The short line S from A (0, 0) to B (0.5, 0). At A end the lines West (to (−10, 0)) and North (to (0, 10)); at
 * B ends East (to (10.5, 0)). So A has three branches and B two.
 */
struct ShortLineScene
{
    ShortLineScene()
    {
        // West, North and the short line all start at A and East starts at B, so a moved node
        // shows in a line's first vertex. The coordinates, 0.5 and 10.5 among them, are exact in
        // binary, which lets the tests compare vertices without a tolerance.
        west = Object(Line({{0, 0}, {-10, 0}}), {}, lines.get());
        north = Object(Line({{0, 0}, {0, 10}}), {}, lines.get());
        shortLine = Object(Line({{0, 0}, {0.5, 0}}), {}, lines.get());
        east = Object(Line({{0.5, 0}, {10.5, 0}}), {}, lines.get());
        repair->SetLines(lines.get());
    }
    // May be repeated only while the short line still stands, as after a test run. A repair frees
    // its object, and LineOf would then read freed memory.
    void Run()
    {
        repair->SetInput(&LineOf(shortLine));
        repair->DoIt();
    }
    // The start node's name, then the end node's, "-" for a node that is not there. In the cases
    // that compare them, 2 is the node that moves and 1 the one it moves onto; 0 is held by a base
    // line and 3 by a line the line test keeps in place, even if that is a base line too.
    std::vector<std::string> Statuses() const
    {
        return {repair->GetStartNode() ? repair->GetStartNode()->GetName() : "-",
                repair->GetEndNode() ? repair->GetEndNode()->GetName() : "-"};
    }
    bool Unchanged()
    {
        // The count comes first on purpose: after a repair it is 3, and the comparison ends before
        // it reads the freed short line.
        return lines->ElementsCount() == 4 && VerticesOf(LineOf(shortLine)) == Points{{0, 0}, {0.5, 0}} &&
               VerticesOf(LineOf(east)) == Points{{0.5, 0}, {10.5, 0}};
    }

    // Declared first, so it is set up before the layers and the repair and torn down after them.
    CheckEnvironment environment;
    kernel::ElementPtr<TGeometryElementCollection> lines = Layer("Linie");
    kernel::ElementPtr<TGeometryElementCollection> baseLines = Layer("Zaklad");
    kernel::ElementPtr<TSolveShortLine> repair = kernel::MakeElement<TSolveShortLine>();
    TPropertyGeometryElement* west = nullptr;
    TPropertyGeometryElement* north = nullptr;
    TPropertyGeometryElement* shortLine = nullptr;
    TPropertyGeometryElement* east = nullptr;
};

} // namespace

TEST(TSolveShortLine, TheNodeWithFewerBranchesMovesOntoTheOtherAndTheShortLineGoes)
{
    ShortLineScene scene;
    scene.Run();
    EXPECT_TRUE(scene.environment.notifier->Texts().empty());
    ASSERT_EQ(scene.lines->ElementsCount(), 3);
    EXPECT_EQ(scene.lines->IndexOf(scene.shortLine), -1) << "the short line's object is freed";
    // B had two branches against three at A, so B went: East's start moved from 0.5 to 0.
    EXPECT_EQ(VerticesOf(LineOf(scene.east)), (Points{{0, 0}, {10.5, 0}}));
    EXPECT_EQ(LineOf(scene.east).GetMinX(), 0) << "the moved line's extent follows it";
    EXPECT_EQ(VerticesOf(LineOf(scene.west)), (Points{{0, 0}, {-10, 0}}));
    EXPECT_EQ(VerticesOf(LineOf(scene.north)), (Points{{0, 0}, {0, 10}}));
}

TEST(TSolveShortLine, TestLeavesTheAnalysisVisibleAndChangesNothing)
{
    ShortLineScene scene;
    scene.repair->SetTest(true);
    scene.Run();
    EXPECT_TRUE(scene.Unchanged());
    EXPECT_EQ(scene.Statuses(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(scene.repair->GetNodes()->ElementsCount(), 2);
    // A has three branches and B two, but the short line belongs to both, so there are four lines
    // and not five.
    EXPECT_EQ(scene.repair->GetLin()->ElementsCount(), 4);
    EXPECT_EQ(scene.repair->GetGeomLines()->ElementsCount(), 4);

    // Swap moves the other node, which may move: A is now the one to go onto B.
    scene.repair->SetSwap(true);
    scene.Run();
    EXPECT_EQ(scene.Statuses(), (std::vector<std::string>{"2", "1"}));
    EXPECT_TRUE(scene.repair->GetSwap());
    // The same scene now runs for real with Swap still set: West and North, the two other lines at
    // A, take B's 0.5 as their start, and East stays as it was.
    scene.repair->SetTest(false);
    scene.Run();
    EXPECT_EQ(VerticesOf(LineOf(scene.west)), (Points{{0.5, 0}, {-10, 0}}));
    EXPECT_EQ(VerticesOf(LineOf(scene.north)), (Points{{0.5, 0}, {0, 10}}));
    EXPECT_EQ(VerticesOf(LineOf(scene.east)), (Points{{0.5, 0}, {10.5, 0}}));
}

TEST(TSolveShortLine, NodesOfTestAndBaseLines)
{
    struct Case
    {
        const char* what;
        bool westIsBase, northIsBase, eastIsBase; // lines of BaseLines instead of Lines
        bool westStays, eastStays;                // the line test says they must not move
        // Without baseAdmin a base line holds its node, so base lines at both ends leave nothing
        // to move. With it the branches decide again: in the fourth case B has fewer and moves
        // although all three neighbours are base lines.
        bool baseAdmin, swap;
        std::vector<std::string> statuses; // after the run, start and end
        // A run can change the repair's own switches. In the second case the swap asks for A,
        // which West holds; the run reports it, clears Swap and turns Test on, so the lines stay
        // as they were.
        bool swapAfter, testAfter;
        std::vector<std::string> messages;
        bool changed;
    };
    // clang-format off
    const Case cases[] = {
        {"both ends on test lines", true, false, true, true, true, false, true, {"3", "3"}, false, false, {}, false},
        {"swap against a fixed node", true, false, false, true, false, false, true, {"3", "2"}, false, true,
         {"Nelze změnit pohyblivý uzel!"}, false},
        {"base lines at both ends", true, false, true, false, false, false, false, {"0", "0"}, false, false,
         {"Nelze řešit automaticky!"}, false},
        {"base lines movable: fewer at the end", true, true, true, false, false, true, false, {"1", "1"}, false,
         false, {}, true},
        {"base lines at the start only", true, true, false, false, false, false, false, {"0", "2"}, false, false,
         {}, true},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Each case needs its own scene, because a repair uses up the short line and a run may
        // leave the switches changed.
        ShortLineScene scene;
        auto test = kernel::MakeElement<TListedLinesStay>();
        auto moveToBase = [&](TElement* object, bool base) {
            if (!base)
                return;
            // The object only changes layers and lives on, so the scene's pointers to it stay good
            // for the checks after the run.
            scene.lines->RemoveElement(object);
            scene.baseLines->AddElement(object);
        };
        moveToBase(scene.west, c.westIsBase);
        moveToBase(scene.north, c.northIsBase);
        moveToBase(scene.east, c.eastIsBase);
        auto* tool = kernel::NewElement<TListedLinesStay>();
        if (c.westStays)
            tool->staying.insert(&LineOf(scene.west));
        if (c.eastStays)
            tool->staying.insert(&LineOf(scene.east));
        scene.repair->SetLineTestTool(tool);
        scene.repair->SetBaseLines(scene.baseLines.get());
        scene.repair->SetBaseAdmin(c.baseAdmin);
        scene.repair->SetSwap(c.swap);
        const Points eastBefore = VerticesOf(LineOf(scene.east));
        scene.Run();
        if (!c.changed)
        {
            EXPECT_EQ(scene.Statuses(), c.statuses) << c.what;
            EXPECT_EQ(VerticesOf(LineOf(scene.shortLine)), (Points{{0, 0}, {0.5, 0}})) << c.what;
            EXPECT_EQ(VerticesOf(LineOf(scene.east)), eastBefore) << c.what;
        }
        else
            EXPECT_EQ(VerticesOf(LineOf(scene.east)), (Points{{0, 0}, {10.5, 0}})) << c.what;
        EXPECT_EQ(scene.repair->GetSwap(), c.swapAfter) << c.what;
        EXPECT_EQ(scene.repair->GetTest(), c.testAfter) << c.what;
        EXPECT_EQ(scene.environment.notifier->Texts(), c.messages) << c.what;
    }
}

TEST(TSolveShortLine, ALengthCheckFindsTheShortLineAndAfterTheRepairNothing)
{
    ShortLineScene scene;
    auto* check = kernel::NewElement<TCheckPolyDistance>();
    // The short line's length of 0.5 lies below this bound, while the others measure at least 10.
    // The upper bound is far beyond them all, so only shortness can raise an error.
    check->SetMinValue(1);
    check->SetMaxValue(1e9);
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    technology->AddTool(check);
    technology->SetInput(scene.lines.get());
    technology->DoIt();
    const auto found = ErrorsIn(check->FindErrors());
    ASSERT_EQ(found.size(), 1u);
    // The error element refers to the layer's own geometry and not to a copy, which is why the
    // repair can take it as its input.
    EXPECT_EQ(found[0]->GetGeometry(), &LineOf(scene.shortLine));

    // Repaired through the error element's geometry; the next run drops the error element.
    scene.repair->SetInput(found[0]->GetGeometry());
    scene.repair->DoIt();
    technology->DoIt();
    EXPECT_EQ(check->GetError(), 0);
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());
}

namespace {

/// What a user's script does: check the lengths of the line layer, collapse every short line found, check again.
constexpr const char* kRepairScript = R"(
local function check()
    local run = create("TCheckAndCreateErrorElements")
    run.Comment = "Délky"
    local lengths = create("TCheckPolyDistance")
    lengths.Name = "Delky"
    lengths.MinValue = 1
    lengths.MaxValue = 1000000
    run.ToolToAdd = lengths
    run.Input = Input
    run:DoIt()
    return run, lengths
end
local first, lengths = check()
local repair = create("TSolveShortLine")
repair.Lines = Input
local errors = lengths.Errors
local lines = {}
for i = 0, errors.Count - 1 do
    lines[#lines + 1] = errors:Get(i).Geometry
end
for _, line in ipairs(lines) do
    repair.Input = line
    repair:DoIt()
end
free(repair)
free(first)
local second, again = check()
local left = again.Errors.Count
free(second)
return #lines * 100 + left
)";

} // namespace

TEST(TSolveShortLine, AScriptRepairsTheShortLinesItsCheckFoundAndTheProjectKeepsThemThroughSaveAndLoad)
{
    ShortLineScene scene;
    Persistence_Initialize();
    auto data = kernel::MakeElement<TOwnerEntity>();
    data->SetName("DATA");
    // The scene lets go of the layer before data takes it, so that the two do not both free it.
    // From here on the layer is reached through this pointer and no longer through scene.lines.
    TGeometryElementCollection* layer = scene.lines.release();
    data->AddElement(layer);

    auto line = kernel::MakeElement<TCommandLine>();
    line->SetLine(kRepairScript);
    line->SetInput(layer);
    line->DoIt();
    ASSERT_EQ(line->GetError(), 0) << line->GetErrorText();
    // The script answers the lines found times 100 plus the errors left: 1 * 100 + 0. A repair
    // without effect would give 101.
    EXPECT_EQ(line->GetResultLine(), "100") << "one short line found, nothing left after the repair";
    EXPECT_EQ(layer->ElementsCount(), 3);

    testsupport::TempFolder folder;
    auto saver = kernel::MakeElement<TSave>();
    saver->SetInput(data.get());
    saver->SetFileName(folder / "projekt.mev");
    saver->DoIt();
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(folder / "projekt.mev");
    loader->DoIt();
    kernel::ElementPtr<TElement> loaded(loader->GetOutput());
    auto* loadedData = dynamic_cast<TEntity*>(loaded.get());
    ASSERT_NE(loadedData, nullptr);
    // Found by the name the scene gave the layer, so the name has to survive saving and loading
    // too.
    auto* loadedLayer = dynamic_cast<TEntity*>(loadedData->FindElementName("Linie"));
    ASSERT_NE(loadedLayer, nullptr);
    std::vector<Points> lines;
    for (int i = 0; i < loadedLayer->ElementsCount(); ++i)
        lines.push_back(VerticesOf(LineOf(loadedLayer->Get(i))));
    // Sorting makes the comparison independent of the order in the file. All three lines start at
    // (0, 0), so their second vertices decide: x of -10, then 0, then 10.5.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<Points>{{{0, 0}, {-10, 0}}, {{0, 0}, {0, 10}}, {{0, 0}, {10.5, 0}}}));
}
