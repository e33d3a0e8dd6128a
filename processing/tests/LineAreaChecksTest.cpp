/*
 * Tests of checks that compare a layer of border lines with a layer of areas, plus one for parcels
 * split across groups. A typical case builds a small grid of 10 by 10 squares, spoils one thing in
 * it, runs a check with DoIt and reads back the error elements the check keeps. Layers are given
 * to a check before DoIt, and a missing one yields an error code instead of findings. Several
 * tests run the same check twice, because findings must neither pile up nor outlive their fault.
 * The last test drives two checks through a script and a common tool rather than by direct calls.
 */
#include "kernel/ElementHandle.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/zarvo/TCommandLine.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "processing/LayerCheckSupport.h"
#include "processing/TBorderChecks.h"
#include "processing/TCheckAndCreateErrorElements.h"
#include "processing/TLineApproachChecks.h"
#include "processing/TLineAreaChecks.h"
#include "processing/TParcelDuplicationCheck.h"
#include "processing/tests/StandNetworkFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace check_fixtures;

namespace {

// Makes a check with error elements and the full check switched on, so a test has only its layers
// and options left to set. The name matters where a message is compared, since the check puts it
// in front: one named LA shows "LA: Areas není definováno!".
template <class Check> kernel::ElementPtr<Check> NewCheck(const char* name = "Kontrola")
{
    auto check = kernel::MakeElement<Check>();
    check->SetName(name);
    check->SetCreateErrorElements(true);
    check->SetFullCheck(true);
    return check;
}

// Keeps the order in which ErrorsIn gives the errors, without sorting, so comparing the result
// with a list also tests the order of the findings. No errors give an empty list.
std::vector<std::string> Names(const TEntity* errors)
{
    std::vector<std::string> names;
    for (const TErrorGeometryElement* error : ErrorsIn(errors))
        names.push_back(error->GetName());
    return names;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Lines against areas

TEST(TCheck_LIN_ARE, BorderLinesPassAndAFreeLineIsJudgedByInside)
{
    // Declared first in the test, so it is set up before the layers and checks and destroyed after
    // them.
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    ASSERT_EQ(network.areas->ElementsCount(), 4);
    // The grid's own border lines must pass in both cases below, so these two extra lines are the
    // candidates: one far from the four squares, one wholly within the lower left square.
    TGeometryElement* far = network.AddLine({{100, 100}, {110, 100}});
    TGeometryElement* within = network.AddLine({{2, 2}, {4, 4}});

    struct Case
    {
        bool inside;
        TGeometryElement* reported;
    };
    // With Inside false the check reports the line lying outside the areas, with Inside true the
    // one lying within an area. Exactly one error in each case shows that the other extra line and
    // the borders passed. Each row gets a new check, so findings of the first row cannot count in
    // the second.
    for (const Case& row : {Case{false, far}, Case{true, within}})
    {
        auto check = NewCheck<TCheck_LIN_ARE>();
        check->SetLines(network.lines.get());
        check->SetAreas(network.areas.get());
        check->SetInside(row.inside);
        check->DoIt();
        EXPECT_EQ(check->GetError(), 0);
        const auto errors = ErrorsIn(check->FindErrors());
        ASSERT_EQ(errors.size(), 1u) << row.inside;
        // The pointers are compared, not the coordinates: the error element must refer to the
        // line's own geometry object and not to a copy of it.
        EXPECT_EQ(errors[0]->GetGeometry(), row.reported->GetGeometry());
        EXPECT_EQ(errors[0]->GetName(), "TErrorGeometryElement");
        EXPECT_NE(check->FindElementName("LEVEL QT"), nullptr);
        // A rerun over unchanged data adds nothing, and a moved line takes its error element along.
        check->DoIt();
        EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);
    }
}

TEST(TCheck_LIN_ARE, AFixedLineLosesItsErrorElementOnTheNextRun)
{
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    auto* free = network.AddLine({{100, 100}, {110, 100}});
    auto check = NewCheck<TCheck_LIN_ARE>();
    check->SetLines(network.lines.get());
    check->SetAreas(network.areas.get());
    check->DoIt();
    ASSERT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);
    // The stray line is replaced by one inside a square, which the check passes when Inside is
    // left unset. The second run must therefore drop the error element that the first one made,
    // although the line it belonged to no longer exists.
    network.lines->FreeElement(free);
    network.AddLine({{2, 2}, {4, 4}});
    check->DoIt();
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());
}

TEST(LayerChecks, AMissingLayerShowsItsBoxSetsErrorMinusOneAndWritesNothing)
{
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    auto empty = Layer("Prazdna");
    // Counted before the checks run and compared at the end, to show that a check which stops on a
    // missing layer has not added to or removed from the layers it was given.
    const int linesBefore = network.lines->ElementsCount();
    const int areasBefore = network.areas->ElementsCount();

    struct Case
    {
        const char* what;
        kernel::ElementPtr<TCheckTool> check;
        std::string box;
    };
    auto linAre = NewCheck<TCheck_LIN_ARE>("LA");
    linAre->SetLines(empty.get());
    linAre->SetAreas(network.areas.get());
    auto linAreNoAreas = NewCheck<TCheck_LIN_ARE>("LA");
    // Only Lines is set here, so the message must name Areas. The check before it has both layers
    // but its Lines is empty, and an empty Lines layer gives the same text as one that was never
    // set.
    linAreNoAreas->SetLines(network.lines.get());
    auto lost = NewCheck<TCheck_ARE_LIN_LostLines>("LL");
    lost->SetAreas(network.areas.get());
    auto same = NewCheck<TCheck_ARE_LIN_SameAre>("SA");
    same->SetLines(network.lines.get());
    auto open = NewCheck<TCheck_ARE_LIN_OpenShape>("OS");
    auto exists = NewCheck<TCHeckAreaExists>("AE");
    exists->SetAreas(network.areas.get());
    // Checks of different classes are moved into one list of TCheckTool pointers, so the loop can
    // run them alike. After the moves the local variables no longer hold a check and must not be
    // used.
    std::vector<Case> cases;
    cases.push_back({"lines empty", std::move(linAre), "LA: vrstva Lines není definována nebo je prázdná!"});
    cases.push_back({"areas missing", std::move(linAreNoAreas), "LA: Areas není definováno!"});
    cases.push_back({"lost lines, no lines", std::move(lost), "LL: vrstva Lines není definována nebo je prázdná!"});
    cases.push_back({"same area, no areas", std::move(same), "SA: Areas není definováno!"});
    cases.push_back({"open shape, no areas", std::move(open), "OS: Areas není definováno!"});
    cases.push_back({"area exists, no lines", std::move(exists), "AE: vrstva Lines není definována nebo je prázdná!"});
    for (Case& row : cases)
    {
        // The notifier keeps the texts of the earlier rows, so the count is taken anew for each
        // row. Growth by exactly one proves that the check showed a single box and did not stay
        // silent or repeat itself.
        const size_t shownBefore = environment.notifier->Texts().size();
        row.check->DoIt();
        EXPECT_EQ(row.check->GetError(), processing::kLayerMissing) << row.what;
        ASSERT_EQ(environment.notifier->Texts().size(), shownBefore + 1) << row.what;
        EXPECT_EQ(environment.notifier->Texts().back(), row.box) << row.what;
        EXPECT_FALSE(row.check->GetHasErrors()) << row.what;
    }
    // Run outside the table because only its error code is tested here, not the text or number of
    // boxes.
    auto parcels = NewCheck<TCHeckPARDuplication>();
    parcels->DoIt();
    EXPECT_EQ(parcels->GetError(), processing::kLayerMissing);
    EXPECT_EQ(network.lines->ElementsCount(), linesBefore);
    EXPECT_EQ(network.areas->ElementsCount(), areasBefore);
}

// ---------------------------------------------------------------------------------------------------------------
// Missing or extra areas

TEST(TCHeckAreaExists, ABuiltAreaMissingInTheLayerIsReportedUnlessLargerThanMaxArea)
{
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    // Removes the upper right square from the area layer while its border lines stay. The check
    // can then still build that area from the lines and find that the layer has none there.
    network.areas->FreeElement(network.AreaAt(15, 15));

    struct Case
    {
        double maxArea;
        std::vector<std::string> names;
    };
    // The missing square measures 10 × 10 = 100. A limit of 0 means no limit and gives the
    // "Chybějící plocha" name. With 99 the square is larger than the limit, so nothing is
    // reported. With 150 it fits under the limit and is named as a gap, "Mezera".
    for (const Case& row : {Case{0, {"Chybějící plocha 100,00 m²"}}, Case{99, {}}, Case{150, {"Mezera, plocha 100,00 m²"}}})
    {
        auto check = NewCheck<TCHeckAreaExists>();
        check->SetLines(network.lines.get());
        check->SetAreas(network.areas.get());
        check->SetMaxArea(row.maxArea);
        check->DoIt();
        EXPECT_EQ(check->GetError(), 0);
        EXPECT_EQ(Names(check->FindErrors()), row.names) << row.maxArea;
        for (const TErrorGeometryElement* error : ErrorsIn(check->FindErrors()))
        {
            // The reported geometry must itself be an area that covers (15, 15), the middle of the
            // removed square. The right size in the name would not prove this, as the other
            // squares measure 100 too.
            auto* area = dynamic_cast<TAreaElement*>(error->GetGeometry());
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(area->XYIsInside(15, 15));
        }
        EXPECT_NE(check->FindElementName("G_E"), nullptr);
        check->DoIt();
        EXPECT_EQ(Names(check->FindErrors()), row.names) << "rerun " << row.maxArea;
    }
}

TEST(TCHeckAreaExists, RefCompareOnlyReportsThePartsMissingOnEitherSide)
{
    CheckEnvironment environment;
    auto areas = Layer("Plochy");
    auto reference = Layer("Reference");
    // Label points in the middle, as the area builders place them.
    auto labelled = [](double x) {
        TAreaElement* square = Square(x, 0, 10);
        square->SetAbsRefX(x + 5);
        square->SetAbsRefY(5);
        return square;
    };
    // Both layers hold a square at 0, which cancels out. The square at 20 exists only in the areas
    // and the one at 40 only in the reference, so two errors are due, the areas' own first. Each
    // name starts with the name of the layer that holds the unmatched square.
    areas->AddAndUpdateRect(Object(labelled(0)));
    areas->AddAndUpdateRect(Object(labelled(20)));
    reference->AddAndUpdateRect(Object(labelled(0)));
    reference->AddAndUpdateRect(Object(labelled(40)));
    auto check = NewCheck<TCHeckAreaExists>();
    check->SetAreas(areas.get());
    check->SetRefAreas(reference.get());
    check->SetRefCompareOnly(true);
    check->DoIt();
    const auto errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]->GetName(), "Plochy: plocha 100,00 m²");
    EXPECT_EQ(errors[0]->GetGeometry(), static_cast<TGeometryElement*>(areas->Get(1))->GetGeometry());
    EXPECT_EQ(errors[1]->GetName(), "Reference: plocha 100,00 m²");
    EXPECT_EQ(errors[1]->GetGeometry(), static_cast<TGeometryElement*>(reference->Get(1))->GetGeometry());

    // Without the reference layer the comparison cannot run, and the error code is the one used
    // for any missing layer. The message is looked for in the main tool's protocol, not among the
    // notifier's texts, and the main tool is pumped before the protocol is read.
    auto noReference = NewCheck<TCHeckAreaExists>("AE");
    noReference->SetAreas(areas.get());
    noReference->SetRefCompareOnly(true);
    noReference->DoIt();
    EXPECT_EQ(noReference->GetError(), processing::kLayerMissing);
    environment.mainTool.Pump();
    ASSERT_FALSE(environment.mainTool->Protocol().empty());
    EXPECT_EQ(environment.mainTool->Protocol().back(), "AE:Ref.Areas není definováno!");
}

// ---------------------------------------------------------------------------------------------------------------
// Border pieces

TEST(TCheck_ARE_LIN_LostLines, AClearNetworkPassesEveryBorderCheck)
{
    CheckEnvironment environment;
    StandNetwork network(3);
    network.BuildAreas();
    ASSERT_EQ(network.areas->ElementsCount(), 9);
    auto lost = NewCheck<TCheck_ARE_LIN_LostLines>();
    auto same = NewCheck<TCheck_ARE_LIN_SameAre>();
    auto many = NewCheck<TCheck_ARE_LIN_TooManyAres>();
    // The three checks share a base class, so one loop can feed and run them. The list holds plain
    // pointers; the variables above keep the checks alive.
    for (TCheck_ARE_LIN_LostLines* check : std::vector<TCheck_ARE_LIN_LostLines*>{lost.get(), same.get(), many.get()})
    {
        check->SetLines(network.lines.get());
        check->SetAreas(network.areas.get());
        check->DoIt();
        EXPECT_EQ(check->GetError(), 0);
        EXPECT_FALSE(check->GetHasErrors()) << check->ClassType().name;
    }
    // Kept out of the loop because this check is given areas only: it looks at how the pieces of
    // each ring join and needs no line layer.
    auto open = NewCheck<TCheck_ARE_LIN_OpenShape>();
    open->SetAreas(network.areas.get());
    open->DoIt();
    EXPECT_FALSE(open->GetHasErrors());
}

TEST(TCheck_ARE_LIN_LostLines, ABorderPieceWithoutItsLineIsReportedOnThePiece)
{
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    TGeometryElement* line = network.LineBetween(10, 0, 10, 10);
    ASSERT_NE(line, nullptr);
    TGeometry* piece = line->GetGeometry();
    // Takes the geometry from the line object, while the two squares beside it go on using the
    // same piece in their borders. The pointer is kept in a variable because the test compares it
    // with the error and later gives it back to the line.
    line->SetGeometry(nullptr);
    auto check = NewCheck<TCheck_ARE_LIN_LostLines>();
    check->SetLines(network.lines.get());
    check->SetAreas(network.areas.get());
    for (int run = 0; run < 2; ++run)
    {
        check->DoIt();
        const auto errors = ErrorsIn(check->FindErrors());
        ASSERT_EQ(errors.size(), 1u) << run;
        EXPECT_EQ(errors[0]->GetGeometry(), piece);
    }
    // The line drawn again: the fault is gone, and so is its error element.
    line->SetGeometry(piece);
    check->DoIt();
    EXPECT_FALSE(check->GetHasErrors());
}

TEST(TCheck_ARE_LIN_SameAre, APieceTwiceInOneAreaOrSharedByThreeAreasIsReportedByItsOwnCheck)
{
    CheckEnvironment environment;
    StandNetwork network;
    network.BuildAreas();
    // The spur is the border between the two lower squares, and the inner piece the one between
    // the two left squares. Each starts with two owners, which is the normal state for a border
    // inside the grid.
    auto* spur = dynamic_cast<TPolyLineElement*>(network.LineBetween(10, 0, 10, 10)->GetGeometry());
    auto* inner = dynamic_cast<TPolyLineElement*>(network.LineBetween(0, 10, 10, 10)->GetGeometry());
    // A border travelled out and back inside one area, and a third area on another border.
    auto* lowerLeft = dynamic_cast<TPolyLineAreaElement*>(network.AreaAt(5, 5)->GetGeometry());
    auto* upperRight = dynamic_cast<TPolyLineAreaElement*>(network.AreaAt(15, 15)->GetGeometry());
    ASSERT_TRUE(lowerLeft && upperRight && spur && inner);
    lowerLeft->AddPolyLine(spur, false);
    upperRight->AddPolyLine(inner, true);

    auto same = NewCheck<TCheck_ARE_LIN_SameAre>();
    auto many = NewCheck<TCheck_ARE_LIN_TooManyAres>();
    // Both checks see the same spoiled data, so each must find its own fault and leave the other's
    // alone. The inner piece now lies in three different areas, lower left, upper left and upper
    // right, and falls to the second check.
    for (TCheck_ARE_LIN_LostLines* check : std::vector<TCheck_ARE_LIN_LostLines*>{same.get(), many.get()})
    {
        check->SetLines(network.lines.get());
        check->SetAreas(network.areas.get());
        check->DoIt();
    }
    // The spur is held by its two areas and again by the lower left one: three owners, but two areas, so it is the
    // fault of one check only.
    EXPECT_EQ(Findings(same->FindErrors()), (std::vector<Finding>{{spur, 0, "TErrorGeometryElement", 0, 0}}));
    EXPECT_EQ(Findings(many->FindErrors()), (std::vector<Finding>{{inner, 0, "TErrorGeometryElement", 0, 0}}));
}

TEST(TCheck_ARE_LIN_OpenShape, AGapOfAnySizeIsReportedAtTheEndOfThePieceBeforeIt)
{
    CheckEnvironment environment;
    auto areas = Layer("Plochy");
    auto lines = Layer("Linie");
    // A gap of 0 closes the ring and must pass. 1e-9 shows that the ends are compared without any
    // tolerance, and 0.5 that a wide gap is reported in the same way.
    for (double gap : {0.0, 1e-9, 0.5})
    {
        auto* bottom = Line({{0, 0}, {10, 0}});
        auto* right = Line({{10, 0}, {10, 10}});
        // Travelled backwards: the ring leaves this piece at (0, gap) and comes back to (0, 0).
        auto* back = Line({{0, gap}, {10, 10}});
        Object(bottom, {}, lines.get());
        Object(right, {}, lines.get());
        Object(back, {}, lines.get());
        auto* ring = kernel::NewElement<TPolyLineAreaElement>();
        ring->AddPolyLine(bottom, true);
        ring->AddPolyLine(right, true);
        ring->AddPolyLine(back, false);
        // Drops the ring of the previous pass, so that one ring is in the layer and one error at
        // most is due. The line layer is not emptied, which does no harm as the check never
        // receives it.
        areas->FreeAll();
        Object(ring, {}, areas.get());
        auto check = NewCheck<TCheck_ARE_LIN_OpenShape>();
        check->SetAreas(areas.get());
        check->DoIt();
        const auto errors = ErrorsIn(check->FindErrors());
        if (gap == 0)
        {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << gap;
        EXPECT_EQ(errors[0]->GetGeometry(), ring);
        // The last piece is travelled from (10, 10) to (0, gap), so the error sits at that end and
        // not at the ring's start (0, 0). Both coordinates must match exactly, even for 1e-9.
        EXPECT_EQ(errors[0]->GetErrX(), 0);
        EXPECT_EQ(errors[0]->GetErrY(), gap);
        check->DoIt();
        EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Parcels split across groups

TEST(TCHeckPARDuplication, AParcelSplitAcrossTwoGroupsReportsEachPartOnce)
{
    CheckEnvironment environment;
    MapModels_Initialize();
    auto model = kernel::MakeElement<Tgis_ParcelModel>();
    // Created before the groups. Its number 600 comes back in the error names below, as the second
    // figure in the brackets after the group number.
    model->FindOrCreateKatastr(600);
    Tgis_SkupinaParcel* first = model->FindOrCreateSkupinaParcel(1);
    Tgis_SkupinaParcel* second = model->FindOrCreateSkupinaParcel(2);
    auto layer = Layer("ARE_PAR");
    // Adds one 10 by 10 part of a parcel to the layer. NewParCast takes no parcel number, so the
    // call before it decides which parcel the part falls under, and the two must stay in this
    // order.
    auto part = [&](std::int32_t parcis, double x, Tgis_SkupinaParcel* group) {
        model->FindOrCreateParcela(parcis, 0, -1);
        Tgis_ParcelaCast* created = model->NewParCast();
        created->AddGeometry(Square(x, 0, 10));
        created->SetSkupinaParcel(group);
        layer->AddElement(created);
        return created;
    };
    // Parcel 10 has one part in each group and is the fault. Parcel 11 also has two parts, but
    // both in the first group, so it must not be reported: a split alone is no error.
    part(10, 0, first);
    part(10, 10, second);
    part(11, 20, first);
    part(11, 30, first);
    auto check = NewCheck<TCHeckPARDuplication>();
    check->SetARE_PAR(layer.get());
    check->DoIt();
    const auto names = Names(check->FindErrors());
    EXPECT_EQ(names, (std::vector<std::string>{"10.1 (1,600)", "10.2 (2,600)"}));
    check->DoIt();
    EXPECT_EQ(Names(check->FindErrors()), names);
}

// ---------------------------------------------------------------------------------------------------------------
// A script run over the layers

TEST(LayerChecks, AScriptRunsTheGapAndApproachChecksByClassNameAndASecondRunAddsNothing)
{
    CheckEnvironment environment;
    auto project = kernel::MakeElement<TEntity>();
    auto* lines = kernel::NewElement<TGeometryElementCollection>();
    lines->SetName("Linie");
    project->AddElement(lines);
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy");
    project->AddElement(areas);
    // A ring of three border lines whose last stops 0.5 short of the first corner, and a line ending 0.05 beside
    // the bottom line.
    auto* bottom = Line({{0, 0}, {10, 0}});
    auto* right = Line({{10, 0}, {10, 10}});
    auto* back = Line({{0, 0.5}, {10, 10}});
    for (TPolyLineElement* line : {bottom, right, back})
        lines->AddAndUpdateRect(Object(line));
    // Starts 0.05 above the bottom line, within the tolerance of 0.1 used in the script. Its other
    // end (5, 5) lies about 0.18 from the slanting line, which passes x = 5 at y = 5.25, and the
    // ring's gap is 0.5 wide. Neither of these counts as an approach, so only two lines are
    // expected.
    TPolyLineElement* near = Line({{5, 0.05}, {5, 5}});
    lines->AddAndUpdateRect(Object(near));
    auto* ring = kernel::NewElement<TPolyLineAreaElement>();
    ring->AddPolyLine(bottom, true);
    ring->AddPolyLine(right, true);
    ring->AddPolyLine(back, false);
    areas->AddAndUpdateRect(Object(ring));

    // In the script Input is the project set on the command line, so layers are found by name.
    // Each assignment to ToolToAdd adds a tool and does not replace the one before, hence tool 0
    // is the gap check and tool 1 the approach check. A failed assert would end the script with an
    // error.
    constexpr const char* kScript = R"(
local run = create("TCheckAndCreateErrorElements")
run.Comment = "Kontrola porostu"
local gaps = create("TCheck_ARE_LIN_OpenShape")
gaps.Name = "Mezery"
gaps.Areas = Input:FindElementByName("Plochy")
run.ToolToAdd = gaps
local approach = create("TCheck_LIN_Approaching")
approach.Name = "Priblizeni"
approach.Lines = Input:FindElementByName("Linie")
approach.Tolerance = 0.1
run.ToolToAdd = approach
run.Input = Input:FindElementByName("Linie")
run:DoIt()
assert(run.Error == 0)
return run
)";
    auto line = kernel::MakeElement<TCommandLine>();
    line->SetLine(kScript);
    line->SetInput(project.get());
    line->DoIt();
    ASSERT_EQ(line->GetError(), 0) << line->GetErrorText();
    // The script returns its tool, and the result line carries that element's handle as a decimal
    // number. The error is tested first, because stoll throws on text that does not start with a
    // number.
    kernel::ElementPtr<TElement> run(kernel::ElementOfHandle(std::stoll(line->GetResultLine())));
    auto* technology = dynamic_cast<TCheckAndCreateErrorElements*>(run.get());
    ASSERT_NE(technology, nullptr);
    auto* gaps = dynamic_cast<TCheckTool*>(technology->GetTool(0));
    auto* approach = dynamic_cast<TCheckTool*>(technology->GetTool(1));
    ASSERT_TRUE(gaps && approach);
    const std::vector<Finding> gapFound = Findings(gaps->FindErrors());
    ASSERT_EQ(gapFound.size(), 1u);
    EXPECT_EQ(std::get<0>(gapFound[0]), ring);
    // These two entries hold the place of the error, here (0, 0.5), where the last border line
    // stops short of the first corner.
    EXPECT_EQ(std::get<3>(gapFound[0]), 0);
    EXPECT_EQ(std::get<4>(gapFound[0]), 0.5);
    // A set, because the check may report the same line more than once. The number of errors is
    // kept separately below, so that the second run can still be held to the same count.
    std::set<const TGeometry*> approached;
    for (const Finding& finding : Findings(approach->FindErrors()))
        approached.insert(std::get<0>(finding));
    EXPECT_EQ(approached, (std::set<const TGeometry*>{bottom, near}));
    const size_t approachCount = ErrorsIn(approach->FindErrors()).size();

    technology->DoIt();
    EXPECT_EQ(technology->GetError(), 0);
    EXPECT_EQ(Findings(gaps->FindErrors()), gapFound);
    EXPECT_EQ(ErrorsIn(approach->FindErrors()).size(), approachCount);
    EXPECT_TRUE(environment.notifier->Texts().empty());
}
