/*
 * Tests a technology that runs a set of checks over a layer of map objects and gathers the error
 * collections of those that found something. Most tests build a Checking, add tools and objects to
 * it, call Run and then read the findings from the check and the output from the technology.
 * Because the technology and its checks live on between runs, the tests can edit the layer and run
 * again to see what is retested, kept or dropped. Counting calls of Test shows how much work a run
 * did, and a new technology over the same layer gives the findings that a rerun must equal.
 */
#include "processing/TCheckAndCreateErrorElements.h"

#include "CheckFixtures.h"

#include "graphics/TCoordinate.h"
#include "kernel/CreationWatch.h"
#include "kernel/ElementHandle.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "processing/TCheckPropsByFilter.h"
#include "processing/TCheckPropsTool.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

using namespace check_fixtures;

namespace {

/// Which check saw which object, in order, while a test looks.
std::vector<std::pair<std::string, const TElement*>>* g_visits = nullptr;

/**
 * A check of the geometry alone: a geometry that reaches beyond x = Limit, or an area with holes, is faulty. It
 * counts its tests.
 */
class TShapeCheck : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TShapeCheck)

    bool TestsGeometryOnly() const override { return true; }
    // Returns true for a geometry that passes, which includes an object with no geometry at all,
    // and false after reporting a fault.
    bool Test() override
    {
        // Counted before the early returns, so the number tells how often the check was called and
        // not how many faults it found.
        ++tests;
        if (g_visits)
            g_visits->emplace_back(GetName(), GetInput());
        TGeometry* geometry = InputGeometry();
        if (!geometry)
            return true;
        // The cast gives null for a line, which therefore can't count as holed and is judged by
        // its extent alone.
        const auto* area = dynamic_cast<const TAreaElement*>(geometry);
        const bool holed = area && area->GetHoles() && !area->GetHoles()->NoElements();
        // The limit itself still passes: with a limit of 100 a geometry ending at x = 100 is good
        // and one ending at 150 is faulty. The stored extent is read here, so a vertex moved by
        // hand shows up once the extent has been recalculated.
        if (geometry->GetMaxX() <= m_limit && !holed)
            return true;
        // The error is set before reporting because GetErrorMsg gives its text only while the
        // error is above 0.
        SetError(1);
        ReportError();
        return false;
    }
    std::string GetErrorMsg() override { return GetError() > 0 ? "mimo" : ""; }

    double GetLimit() const { return m_limit; }
    void SetLimit(double limit) { m_limit = limit; }

    // Grows over all runs of the same check; a test that wants the count of one run sets it back
    // to 0 first.
    int tests = 0;

private:
    double m_limit = 100;
};

// Binds the name Limit to the getter and setter pair; the class definition below takes this table.
constexpr kernel::PropInfo kShapeCheckProperties[] = {
    kernel::Property<&TShapeCheck::GetLimit, &TShapeCheck::SetLimit>("Limit"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TShapeCheck, TCheckTool, kShapeCheckProperties);

// Hands out a bare new element that nothing holds yet, so the caller has to pass it on; the
// callers here give it to a technology with AddTool.
TShapeCheck* ShapeCheck(const std::string& name, double limit = 100)
{
    auto* check = kernel::NewElement<TShapeCheck>();
    check->SetName(name);
    check->SetErrorCode(5);
    check->SetLimit(limit);
    return check;
}

/// A technology with one shape check, over a layer of its own.
struct Checking
{
    // The comment matters to the tests: the technology names its output collection after it.
    Checking() { technology->SetComment("Kontrola porostů"); }

    TShapeCheck* AddShapes(const std::string& name = "Tvary", double limit = 100)
    {
        TShapeCheck* check = ShapeCheck(name, limit);
        technology->AddTool(check);
        return check;
    }
    // A null input stands for the fixture's own layer, so a run with no input at all can't be made
    // through here. Repeated calls go to the same technology, which is what lets a test see what a
    // later run remembers.
    void Run(TEntity* input = nullptr)
    {
        technology->SetInput(input ? input : layer.get());
        technology->DoIt();
    }
    // Null when the output is missing or of another type. A run replaces the output, so a pointer
    // taken earlier may no longer be valid after the next Run.
    TGeometryElementCollection* Output() const
    {
        return dynamic_cast<TGeometryElementCollection*>(technology->GetOutput());
    }

    // Declared first so that it is built before the layer and the technology and destroyed after
    // them; members go in reverse order of declaration.
    CheckEnvironment environment;
    kernel::ElementPtr<TGeometryElementCollection> layer = Layer();
    kernel::ElementPtr<TCheckAndCreateErrorElements> technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
};

/// The findings a fresh shape check with the same limit makes on the layer now.
std::vector<Finding> FreshFindings(TEntity& layer, double limit)
{
    // A technology made here has no earlier run to lean on, so the whole layer is tested and the
    // result can serve as the measure for a rerun.
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    TShapeCheck* check = ShapeCheck("Nová", limit);
    technology->AddTool(check);
    technology->SetInput(&layer);
    technology->DoIt();
    // The findings are gathered before the local technology, which holds the check, goes out of
    // scope.
    return Findings(check->FindErrors());
}

// The casts are unchecked: the object must be a geometry element whose geometry is a polyline. For
// a square the result would be undefined.
TPolyLineElement& LineOf(TElement* object)
{
    return static_cast<TPolyLineElement&>(*static_cast<TGeometryElement*>(object)->GetGeometry());
}

} // namespace

// Uses two checks that differ only in their limit. The line reaching x = 150 is beyond 100 but
// within 1000, so the strict check finds one fault and the lenient one none, which leaves a single
// entry in the output.
TEST(TCheckAndCreateErrorElements, RunsEveryCheckOverTheLayerInOrderAndGathersWhatWasFound)
{
    Checking checking;
    std::vector<std::pair<std::string, const TElement*>> visits;
    // Switches on the recording in Test; both checks write to the same list, so the order between
    // them is kept as well.
    g_visits = &visits;
    TShapeCheck* strict = checking.AddShapes("Přísná", 100);
    TShapeCheck* lenient = checking.AddShapes("Mírná", 1000);
    auto known = kernel::MakeElement<TOwnerEntity>();
    checking.technology->SetKnownErrors(known.get());
    TElement* first = Object(Line({{0, 0}, {50, 0}}), {}, checking.layer.get());
    checking.layer->AddElement(kernel::NewElement<TOwnerEntity>()); // no map object: passed over
    TElement* second = Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    TElement* third = Object(Square(10, 10, 5), {}, checking.layer.get());
    checking.Run();
    // Switched off before the later runs, which would add to the list, and before the local list
    // it points to goes away.
    g_visits = nullptr;

    // The objects form the outer loop and the checks the inner one: both checks see the first
    // object before either sees the second.
    EXPECT_EQ(visits, (std::vector<std::pair<std::string, const TElement*>>{{"Přísná", first},
                                                                            {"Mírná", first},
                                                                            {"Přísná", second},
                                                                            {"Mírná", second},
                                                                            {"Přísná", third},
                                                                            {"Mírná", third}}));
    TGeometryElementCollection* output = checking.Output();
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetName(), "Kontrola porostů");
    EXPECT_GE(checking.technology->IndexOf(output), 0);
    ASSERT_EQ(output->ElementsCount(), 1) << "only the checks that found something";
    // The output refers to the check's own error collection and not to a copy, so the same
    // collection has two holders.
    EXPECT_EQ(output->Get(0), strict->FindErrors());
    EXPECT_GE(strict->IndexOf(strict->FindErrors()), 0) << "the errors stay the check's child";
    EXPECT_EQ(output->GetMaxX(), 150) << "the output's extent covers what it holds";
    for (TCheckTool* check : {static_cast<TCheckTool*>(strict), static_cast<TCheckTool*>(lenient)})
    {
        EXPECT_TRUE(check->GetFullCheck());
        EXPECT_TRUE(check->GetCreateErrorElements());
        EXPECT_EQ(check->GetKnownErrors(), known.get());
    }
    const std::vector<TRecordingMainTool::Record>& records = checking.environment.mainTool->Records();
    const auto start = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.code == 10; });
    ASSERT_NE(start, records.end());
    EXPECT_EQ(start->processName, "Kontrola porostů");
    // The layer has four children but three map objects; the plain entity between them isn't
    // counted as a step.
    EXPECT_EQ(start->maxProgress, 3);

    // Watches the element from outside, since the bare pointer can't be followed once the output
    // is gone. Below, the old pointer serves only as an address to compare.
    const kernel::Alive firstOutput(output);
    checking.Run();
    EXPECT_NE(checking.Output(), output);
    EXPECT_FALSE(firstOutput) << "the output of the run before goes";
    EXPECT_EQ(strict->FindErrors()->ElementsCount(), 1) << "with the errors staying the check's";

    // An output that something else holds too only leaves the technology.
    auto holder = kernel::MakeElement<TOwnerEntity>();
    // The second holder keeps this output alive through the next run, so its pointer may still be
    // used afterwards.
    TGeometryElementCollection* held = checking.Output();
    holder->AddElement(held);
    checking.Run();
    EXPECT_LT(checking.technology->IndexOf(held), 0);
    EXPECT_EQ(holder->Get(0), held);
}

// Four ways to have nothing to check. The technology must still deliver an output with its name,
// so that a caller needn't handle a missing one.
TEST(TCheckAndCreateErrorElements, WithoutALayerOrChecksTheOutputIsEmptyAndNoProgressStarts)
{
    Checking checking;
    auto emptyLayer = Layer();
    auto notAnEntity = kernel::MakeElement<TCoordinate>();
    // This line would be a fault for a shape check. In the row without checks the empty output
    // therefore comes from the lack of checks and not from a faultless layer.
    Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    struct Row
    {
        const char* name;
        TElement* input;
        bool withCheck;
    };
    const Row rows[] = {
        {"no_input", nullptr, true},
        {"not_an_entity", notAnEntity.get(), true},
        {"empty_layer", emptyLayer.get(), true},
        {"no_checks", checking.layer.get(), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Built here and not taken from the fixture, whose Run would replace a null input with its
        // own layer.
        auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
        technology->SetComment("Prázdná");
        if (row.withCheck)
            technology->AddTool(ShapeCheck("Tvary"));
        technology->SetInput(row.input);
        // The rows share one main tool, so what an earlier row recorded must not count for this
        // one.
        checking.environment.mainTool->Clear();
        technology->DoIt();
        auto* output = dynamic_cast<TGeometryElementCollection*>(technology->GetOutput());
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->GetName(), "Prázdná");
        EXPECT_TRUE(output->NoElements());
        checking.environment.mainTool.Pump();
        EXPECT_TRUE(checking.environment.mainTool->ProgressCodes().empty());
    }
}

TEST(TCheckAndCreateErrorElements, ARepairedFaultLeavesErrorsAndTheOutput)
{
    Checking checking;
    TShapeCheck* shapes = checking.AddShapes();
    // The last vertex puts the extent at x = 150, beyond the limit of 100; moving it to 90 below
    // brings the whole line back within it.
    TElement* object = Object(Line({{0, 0}, {50, 0}, {150, 10}}), {}, checking.layer.get());
    Object(Line({{0, 0}, {20, 0}}), {}, checking.layer.get());
    checking.Run();
    ASSERT_EQ(ErrorsIn(shapes->FindErrors()).size(), 1u);

    // Repaired by hand as an editor does it: the vertex moved through its coordinate, then the extent recalculated.
    LineOf(object).GetCoordElement(2)->SetX(90);
    // Test reads the extent, not the vertices, so the new position has to be carried into it
    // before the run.
    LineOf(object).RecalculateRect();
    checking.Run();
    EXPECT_FALSE(shapes->GetHasErrors());
    EXPECT_TRUE(checking.Output()->NoElements());
    // While the fault stood, the error element was a second owner of the geometry beside the map
    // object. One owner left means that the element is really gone and not merely taken off the
    // list.
    EXPECT_EQ(LineOf(object).GetOwnersCount(), 1) << "the error element is gone";
}

// An error element shares the geometry of the object it marks. Deleting the object takes away one
// owner, and the error element keeps the geometry usable until the next run finds the object
// missing and drops the error.
TEST(TCheckAndCreateErrorElements, ADeletedObjectsErrorElementStaysValidUntilTheNextRun)
{
    Checking checking;
    TShapeCheck* shapes = checking.AddShapes();
    TElement* object = Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    Object(Line({{0, 0}, {20, 0}}), {}, checking.layer.get());
    checking.Run();
    TErrorGeometryElement* error = ErrorsIn(shapes->FindErrors()).at(0);
    TGeometry* geometry = error->GetGeometry();

    checking.layer->FreeElement(object);
    EXPECT_EQ(error->GetGeometry(), geometry);
    EXPECT_EQ(static_cast<TPolyLineElement*>(geometry)->GetCoordsCount(), 2);

    // Both watches are set before the run, because afterwards the bare pointers may not be
    // touched.
    kernel::Alive errorAlive(error);
    kernel::Alive geometryAlive(geometry);
    checking.Run();
    EXPECT_FALSE(shapes->GetHasErrors());
    EXPECT_FALSE(errorAlive);
    EXPECT_FALSE(geometryAlive) << "its last owner went";
}

TEST(TCheckAndCreateErrorElements, AnAcceptedFaultIsSkippedInEveryLaterRun)
{
    Checking checking;
    TShapeCheck* shapes = checking.AddShapes();
    auto known = kernel::MakeElement<TOwnerEntity>();
    checking.technology->SetKnownErrors(known.get());
    TElement* object = Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    checking.Run();
    // The operator accepts the fault: its error element moves from the check's errors to the known ones.
    TErrorGeometryElement* accepted = ErrorsIn(shapes->FindErrors()).at(0);
    // Added to the known errors before it leaves the check's own, so the element has a holder
    // throughout the move.
    known->AddElement(accepted);
    shapes->FindErrors()->RemoveElement(accepted);

    // The first two runs see an unchanged line and the third a changed one. Acceptance has to hold
    // in both cases, whether or not the object is tested again.
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        if (run == 2)
        {
            // The new vertex at x = 160 still exceeds the limit of 100, so the object stays faulty
            // though its geometry has changed.
            LineOf(object).AddXY(160, 5); // changed, tested again, still the known fault
            LineOf(object).RecalculateRect();
        }
        checking.Run();
        EXPECT_FALSE(shapes->GetHasErrors());
        EXPECT_TRUE(checking.Output()->NoElements());
        EXPECT_EQ(ErrorsIn(shapes->GetSkippedErrors()).back(), accepted);
        EXPECT_GE(known->IndexOf(accepted), 0) << "known errors are never removed";
    }
}

// Known errors are matched to objects through the geometry they share. If loading gave the error
// element a geometry of its own, an accepted fault would be reported again after the project was
// reopened.
TEST(TCheckAndCreateErrorElements, KnownErrorsKeepTheirGeometriesThroughTheProjectStream)
{
    Checking checking;
    Persistence_Initialize();
    TShapeCheck* shapes = checking.AddShapes();
    auto data = kernel::MakeElement<TOwnerEntity>();
    data->SetName("DATA");
    // The handle gives up the layer here, and the data entity takes it over on the next line, so
    // the layer is saved as part of the project.
    TGeometryElementCollection* layer = Layer("Linie").release();
    data->AddElement(layer);
    auto* known = kernel::NewElement<TOwnerEntity>();
    known->SetName("Známé chyby");
    data->AddElement(known);
    Object(Line({{0, 0}, {150, 0}}), {{"KOD", "1"}}, layer);
    Object(Line({{0, 0}, {20, 0}}), {{"KOD", "2"}}, layer);
    checking.Run(layer);
    TErrorGeometryElement* accepted = ErrorsIn(shapes->FindErrors()).at(0);
    known->AddElement(accepted);
    shapes->FindErrors()->RemoveElement(accepted);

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
    // The loaded tree consists of new elements, so the layer and the known errors are found by the
    // names given before saving.
    auto* loadedLayer = dynamic_cast<TEntity*>(loadedData->FindElementName("Linie"));
    auto* loadedKnown = dynamic_cast<TEntity*>(loadedData->FindElementName("Známé chyby"));
    ASSERT_NE(loadedLayer, nullptr);
    ASSERT_NE(loadedKnown, nullptr);
    const std::vector<TErrorGeometryElement*> knownErrors = ErrorsIn(loadedKnown);
    ASSERT_EQ(knownErrors.size(), 1u);
    // Compares addresses and not coordinates: an equal copy of the line would not be enough.
    EXPECT_EQ(knownErrors[0]->GetGeometry(), static_cast<TGeometryElement*>(loadedLayer->Get(0))->GetGeometry())
        << "the stream keeps the shared geometry shared";

    // A new technology and check have no memory of the run before saving, so the skipping below
    // can come only from the loaded known errors.
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    TShapeCheck* again = ShapeCheck("Tvary");
    technology->AddTool(again);
    technology->SetKnownErrors(loadedKnown);
    technology->SetInput(loadedLayer);
    technology->DoIt();
    EXPECT_FALSE(again->GetHasErrors());
    // The skipped error is the loaded element itself, as the vectors compare pointers.
    EXPECT_EQ(ErrorsIn(again->GetSkippedErrors()), knownErrors);
}

TEST(TCheckAndCreateErrorElements, AnUnchangedLayerIsNotTestedAgain)
{
    Checking checking;
    TShapeCheck* shapes = checking.AddShapes();
    // Every fifth line, from i = 0 to i = 45, reaches x = 150, which makes 10 faults among the 50
    // objects. The row number as y keeps the lines apart.
    for (int i = 0; i < 50; ++i)
        Object(Line({{0, double(i)}, {i % 5 == 0 ? 150.0 : 50.0, double(i)}}), {}, checking.layer.get());
    checking.Run();
    EXPECT_EQ(shapes->tests, 50);
    const std::vector<Finding> before = Findings(shapes->FindErrors());
    ASSERT_EQ(before.size(), 10u);

    checking.Run();
    // The counter isn't reset between the runs, so staying at 50 means that the second run made no
    // call of Test.
    EXPECT_EQ(shapes->tests, 50) << "nothing changed, nothing tested";
    EXPECT_EQ(Findings(shapes->FindErrors()), before);
    EXPECT_EQ(checking.Output()->ElementsCount(), 1) << "the earlier outcome stands in the output";
}

// After a change to the layer or to the settings, checks both the cost of the rerun and its
// result: the number of tests must fit the change, and the findings must equal those of a new
// check.
TEST(TCheckAndCreateErrorElements, WhatChangedIsTestedAgainWhicheverWayItChanged)
{
    struct Row
    {
        const char* name;
        std::function<void(Checking&, TShapeCheck&)> change;
        // How many calls of Test the run after the change should make.
        int tested;
    };
    // Works on the four objects added below. A change to one geometry, or a new object, costs one
    // test. A new setting or new known errors can alter any verdict, so all four are tested; the
    // same goes for an error element freed by hand, after which the fault of object 0 has to be
    // found again.
    const Row rows[] = {
        {"vertex_moved_then_extent_recalculated",
         [](Checking& c, TShapeCheck&) {
             LineOf(c.layer->Get(1)).GetCoordElement(1)->SetX(40);
             LineOf(c.layer->Get(1)).RecalculateRect();
         },
         1},
        {"vertex_added", [](Checking& c, TShapeCheck&) { LineOf(c.layer->Get(1)).AddXY(60, 60); }, 1},
        {"hole_added",
         [](Checking& c, TShapeCheck&) {
             auto& area = static_cast<TAreaElement&>(*static_cast<TGeometryElement*>(c.layer->Get(3))->GetGeometry());
             area.AddHole(Square(11, 11, 1));
         },
         1},
        {"geometry_replaced",
         [](Checking& c, TShapeCheck&) {
             static_cast<TGeometryElement*>(c.layer->Get(0))->SetGeometry(Line({{0, 0}, {10, 0}}));
         },
         1},
        {"object_added", [](Checking& c, TShapeCheck&) { Object(Square(0, 0, 1), {}, c.layer.get()); }, 1},
        {"setting_changed", [](Checking&, TShapeCheck& check) { check.SetLimit(120); }, 4},
        {"known_errors_changed",
         [](Checking& c, TShapeCheck&) {
             auto* known = kernel::NewElement<TOwnerEntity>();
             // Held by the technology, so that the known errors outlive this function and are
             // still there in the next run.
             c.technology->AddElement(known);
             c.technology->SetKnownErrors(known);
         },
         4},
        {"error_element_freed_by_hand", [](Checking&, TShapeCheck& check) { check.FindErrors()->FreeElementIndex(0); },
         4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Checking checking;
        TShapeCheck* shapes = checking.AddShapes();
        Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
        Object(Line({{0, 0}, {20, 0}}), {}, checking.layer.get());
        Object(Line({{0, 0}, {30, 0}}), {}, checking.layer.get());
        Object(Square(10, 10, 5), {}, checking.layer.get());
        checking.Run();
        checking.Run();
        // The runs so far have brought the check to rest on an unchanged layer; from here on only
        // the tests caused by the change are counted.
        shapes->tests = 0;
        row.change(checking, *shapes);
        checking.Run();
        EXPECT_EQ(shapes->tests, row.tested);
        EXPECT_EQ(Findings(shapes->FindErrors()), FreshFindings(*checking.layer, shapes->GetLimit()));
    }
}

// Mixes random edits with runs and compares each round with a new check. It covers sequences that
// single changes don't, such as an object edited twice or deleted after it was found faulty.
TEST(TCheckAndCreateErrorElements, RecheckedErrorsEqualThoseOfAFreshCheck)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Gives an index from 0 to n - 1, so n must be at least 1.
        auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        // The range passes the limit of 100 by 30, so edits both make and mend faults.
        auto coordinate = [&random] { return std::uniform_real_distribution<double>(0, 130)(random); };
        Checking checking;
        TShapeCheck* shapes = checking.AddShapes();
        auto addObject = [&] {
            if (pick(3) == 0)
                Object(Square(coordinate(), coordinate(), 5), {}, checking.layer.get());
            else
                Object(Line({{coordinate(), coordinate()}, {coordinate(), coordinate()}}), {}, checking.layer.get());
        };
        for (int i = 0; i < 30; ++i)
            addObject();
        int tested = 0;
        for (int round = 0; round < 12; ++round)
        {
            for (int edit = 0; edit < 4; ++edit)
            {
                auto* object =
                    static_cast<TGeometryElement*>(checking.layer->Get(pick(checking.layer->ElementsCount())));
                // Lines and areas are both edited through this common base, which is enough for
                // moving and adding vertices.
                auto* chain = dynamic_cast<TPolyElement*>(object->GetGeometry());
                switch (pick(6))
                {
                case 0:
                    // Moves the vertex through its coordinate element, bypassing the chain; the
                    // next case does the same through the chain by index.
                    chain->GetCoordElement(pick(chain->GetCoordsCount()))->SetX(coordinate());
                    chain->RecalculateRect();
                    break;
                case 1:
                    chain->SetX(pick(chain->GetCoordsCount()), coordinate());
                    chain->RecalculateRect();
                    break;
                case 2:
                    chain->AddXY(coordinate(), coordinate());
                    chain->RecalculateRect();
                    break;
                case 3:
                    // For a line this edit does nothing. A hole makes an area faulty wherever it
                    // lies, so this fault doesn't depend on the extent.
                    if (auto* area = dynamic_cast<TAreaElement*>(chain))
                        area->AddHole(Square(area->GetMinX() + 1, area->GetMinY() + 1, 1));
                    break;
                case 4:
                    // Delete and add go together, which keeps the layer at 30 objects and gives
                    // the run a vanished and a new object at once.
                    checking.layer->FreeElement(object);
                    addObject();
                    break;
                default:
                    // May also put a line where an area was, so the kind of geometry can change
                    // under the same object.
                    object->SetGeometry(Line({{coordinate(), 0}, {coordinate(), 1}}));
                    break;
                }
            }
            shapes->tests = 0;
            checking.Run();
            tested += shapes->tests;
            // Stops at the first difference, since later rounds build on the state of this one.
            ASSERT_EQ(Findings(shapes->FindErrors()), FreshFindings(*checking.layer, 100)) << "round " << round;
        }
        // Testing all objects in every round would take 12 × 30 = 360 tests, and the bound is half
        // of that. The first round needs all 30; if only edited objects are tested after it, the
        // other 11 rounds need at most 4 each, 74 in total.
        EXPECT_LT(tested, 12 * 30 / 2) << "most objects were left alone";
    }
}

/// The findings of a fresh condition check over the layer now.
std::vector<Finding> FreshConditionFindings(TEntity& layer, const std::string& condition)
{
    auto technology = kernel::MakeElement<TCheckAndCreateErrorElements>();
    auto* check = kernel::NewElement<TCheckPropsTool>();
    // The condition and the message property must match those of the check under test, or the
    // comparison would measure the settings and not the rerun.
    check->SetTestCondition(condition);
    check->SetMsgProp("KOD");
    technology->AddTool(check);
    technology->SetInput(&layer);
    technology->DoIt();
    return Findings(check->FindErrors());
}

// A condition check kept through a session is run again after values changed, beside a shape check whose error
// elements share the objects' geometries: what it finds equals a fresh check's, a fault still there keeps its
// error element, a mended one loses it, and the check ends with the last object as its Input and its result.
TEST(TCheckAndCreateErrorElements, AConditionCheckRunAgainFollowsTheChangedValues)
{
    struct Change
    {
        // Index into the objects made below, not a value of the attribute.
        int object;
        const char* kod;
    };
    // The condition KOD < 5 states what is right, so 5 and above is a fault. From 1, 6, 3, 2, 7, 2
    // the first run finds objects 1 and 4. The second round leaves 0 and 4, the third 0, 2, 3 and
    // 4. Object 4 keeps its 7 in all rounds.
    const std::vector<std::vector<Change>> rounds = {
        {},                             // the same values again
        {{1, "2"}, {0, "9"}},           // one mended, one broken
        {{5, "1"}, {3, "7"}, {2, "8"}}, // the last object mended, a long-gone shape fault's object broken
        {{0, "1"}, {2, "1"}, {3, "1"}}, // every fault mended
        {{2, "x"}, {5, "10"}},          // a text that is no number, and the last object failing
    };
    Checking checking;
    TShapeCheck* shapes = checking.AddShapes();
    auto* props = kernel::NewElement<TCheckPropsTool>();
    props->SetName("Atributy");
    props->SetTestCondition("KOD < 5");
    props->SetMsgProp("KOD");
    checking.technology->AddTool(props);
    std::vector<TPropertyGeometryElement*> objects;
    const char* const kods[] = {"1", "6", "3", "2", "7", "2"};
    for (int i = 0; i < 6; ++i)
    {
        // Every other object reaches beyond the shape check's limit, so its geometry carries that check's error.
        const double reach = i % 2 ? 150 : 50;
        objects.push_back(Object(Line({{0, double(i)}, {reach, double(i)}}), {{"KOD", kods[i]}}, checking.layer.get()));
    }
    // The error elements of the previous round by geometry. The geometry can serve as the key
    // because the object and its error element share it; the map is empty in the first round, when
    // there is nothing to compare.
    std::map<const TGeometry*, const TErrorGeometryElement*> before;
    for (std::size_t round = 0; round < rounds.size(); ++round)
    {
        SCOPED_TRACE(round);
        for (const Change& change : rounds[round])
            objects[change.object]->SetPropertyStringByName("KOD", change.kod);
        checking.Run();
        ASSERT_EQ(Findings(props->FindErrors()), FreshConditionFindings(*checking.layer, "KOD < 5"));
        // Objects 1, 3 and 5 reach x = 150. Changes of KOD must not touch these errors, though
        // they sit on the same geometries.
        EXPECT_EQ(ErrorsIn(shapes->FindErrors()).size(), 3u) << "the shape check's errors are its own";
        std::map<const TGeometry*, const TErrorGeometryElement*> now;
        for (const TErrorGeometryElement* error : ErrorsIn(props->FindErrors()))
            now[error->GetGeometry()] = error;
        for (const auto& [geometry, error] : now)
            if (before.contains(geometry))
                EXPECT_EQ(before[geometry], error) << "a fault still there keeps its error element";
        before = now;
        const bool lastFails = now.contains(objects.back()->GetGeometry());
        // Callers may read the check's state after a run, so it has to be that of the last object
        // even when an earlier outcome was reused.
        EXPECT_EQ(props->GetInput(), objects.back());
        EXPECT_EQ(props->GetError(), lastFails ? 1000 : 0);
    }
}

TEST(TCheckAndCreateErrorElements, ABrokenConditionStopsTheRunWithOneMessage)
{
    // An unfinished comparison, an unclosed bracket and a condition of nothing but spaces.
    for (const char* condition : {"KOD = ", "KOD = 'a' AND (", "   "})
    {
        SCOPED_TRACE(condition);
        Checking checking;
        TShapeCheck* shapes = checking.AddShapes();
        auto* props = kernel::NewElement<TCheckPropsTool>();
        props->SetName("Atributy");
        props->SetTestCondition(condition);
        checking.technology->AddTool(props);
        Object(Line({{0, 0}, {150, 0}}), {{"KOD", "1"}}, checking.layer.get());
        // Makes 1000 objects together with the one before the loop, so a message shown per object
        // instead of per run would be plain to see.
        for (int i = 1; i < 1000; ++i)
            Object(Line({{0, 0}, {150, 0}}), {{"KOD", std::to_string(i)}}, checking.layer.get());
        checking.Run();

        const std::vector<std::string> shown = checking.environment.notifier->Texts();
        ASSERT_EQ(shown.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix; the details after the condition are left open.
        EXPECT_EQ(shown[0].rfind("Chyba při zpracování podmínky\r\n" + std::string(condition) + "\r\n", 0), 0u)
            << shown[0];
        EXPECT_EQ(props->GetError(), 1000);
        EXPECT_EQ(checking.technology->GetError(), 1000);
        EXPECT_FALSE(props->GetHasErrors()) << "no object is marked by a broken rule";
        // The shape check was added first, so it has tested the first object, and found its fault,
        // before the condition check stops the run.
        EXPECT_EQ(shapes->tests, 1) << "the run stopped at the first object";
        ASSERT_EQ(checking.Output()->ElementsCount(), 1) << "what was found before";
        EXPECT_EQ(checking.Output()->Get(0), shapes->FindErrors());

        // The texts pile up in the notifier, so they are cleared to count those of the second run
        // alone.
        checking.environment.notifier->Clear();
        checking.Run();
        EXPECT_EQ(checking.environment.notifier->Texts().size(), 1u) << "a new run shows it again, once";
    }
}

// The layer has KOD but no VEK. Without the attribute the values can't be judged, and an empty
// list of errors would look like a passed check, so the run has to end with an error code and a
// message.
TEST(TCheckAndCreateErrorElements, AValueCheckOnAnAttributeTheLayerLacksStopsTheRun)
{
    Checking checking;
    auto* values = kernel::NewElement<TCheckPropsByFilter>();
    values->SetName("Hodnoty");
    values->SetPropertyName("VEK");
    values->SetValuesString("0,1,2");
    checking.technology->AddTool(values);
    for (int i = 0; i < 50; ++i)
        Object(Square(i * 2, 0, 1), {{"KOD", "1"}}, checking.layer.get());
    // The second run sees the same layer again. A check that didn't take place must not be
    // remembered as done, so the code and the message have to come back.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        checking.environment.notifier->Clear();
        checking.Run();
        EXPECT_EQ(checking.technology->GetError(), 1100) << "not a clean layer";
        // The whole list is compared: one message for the run, not one for each of the 50 objects.
        EXPECT_EQ(checking.environment.notifier->Texts(),
                  (std::vector<std::string>{
                      "Objekt nemá atribut VEK, jehož hodnoty se mají kontrolovat; kontrola neproběhla."}));
        EXPECT_FALSE(values->GetHasErrors());
    }
}

// The program keeps its runs of checks for the whole session: a display left open after each run would keep
// finished work in the progress window for good.
TEST(TCheckAndCreateErrorElements, EachRunClosesItsProgressDisplay)
{
    Checking checking;
    checking.AddShapes();
    Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    Object(Square(10, 10, 5), {}, checking.layer.get());
    // In the second run nothing has changed, so there is nothing to test again, yet the display
    // must still be opened and closed.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        checking.environment.mainTool->Clear();
        checking.Run();
        const std::vector<int> codes = checking.environment.mainTool->ProgressCodes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), tm_ProgressStart);
        EXPECT_EQ(codes.back(), tm_ProgressEnd);
        // Together with the start in front and the end at the back, a single end rules out a
        // display closed too early and opened anew.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), tm_ProgressEnd), 1);
        EXPECT_FALSE(checking.technology->GetInProgress());
    }
}

// A check kept for the session and run after every edit: what the runs keep is counted after 10 runs and after 100,
// and is the same (elements made during the runs that still live, the check's error elements, the run's children).
TEST(LongSessionMemory, ACheckRunAgainAndAgainKeepsAfter100RunsWhatItKeptAfter10)
{
    Checking checking;
    TShapeCheck* check = checking.AddShapes();
    Object(Line({{0, 0}, {150, 0}}), {}, checking.layer.get());
    Object(Line({{0, 0}, {50, 0}}), {}, checking.layer.get());
    // Made after the setup, so the elements of the fixture, the check and the two lines stay out
    // of the count.
    const kernel::CreationWatch watch;
    // Takes the three figures together, so that one comparison shows growth in any of them.
    const auto kept = [&] {
        return std::tuple{watch.Count(), check->FindErrors()->ElementsCount(), checking.technology->ElementsCount()};
    };
    const auto runs = [&](int count) {
        for (int run = 0; run < count; ++run)
        {
            checking.Run();
            checking.environment.mainTool.Pump();
        }
    };
    // The first runs may create things that rightly stay, such as the error element; the figures
    // are taken once that has settled.
    runs(10);
    const auto after10 = kept();
    // Confirms that the one fault, the line to x = 150, is really there, so the equality below
    // isn't reached with nothing found.
    EXPECT_EQ(std::get<1>(after10), 1);
    runs(90);
    EXPECT_EQ(kept(), after10);
}
