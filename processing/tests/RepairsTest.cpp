/*
 * Runs three repair tools on small hand-made lines and points, and checks what they change, what
 * they leave alone and what they tell the operator. The line repairs take either a line or the
 * error element that TCheckPolyDistance made for it, while the repair of kinds takes a whole
 * collection of errors and looks for the objects in a layer. A tool gets its settings and its
 * input before DoIt, and may be given another input and run again. Each test first sets up a
 * CheckEnvironment, whose notifier and main tool record the messages and the progress.
 */
#include "processing/TSolveErrors.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "processing/TGeometricChecks.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

// Copies the vertices out, so a repaired line can be compared with a literal list in one step.
Points VerticesOf(const TPolyElement& line)
{
    Points points;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        points.emplace_back(line.GetX(i), line.GetY(i));
    return points;
}

// Both casts are unchecked: the object must be a TGeometryElement whose geometry is a line and not
// null.
TPolyLineElement& LineOf(TElement* object)
{
    return static_cast<TPolyLineElement&>(*static_cast<TGeometryElement*>(object)->GetGeometry());
}

} // namespace

// --- Vertices too close together ---

TEST(TSolveCriticalLinePointDistances, DeletesTheEarlierOfTwoCloseVerticesAndNeverTheEnds)
{
    CheckEnvironment environment;
    struct Case
    {
        Points line;
        Points repaired;
    };
    // The tolerance is 0.1. In the fourth case (0.1, 0) goes as well, though it lies exactly 0.1
    // from the start. In the fifth the distance is about 0.113, the root of 0.08² + 0.08², so the
    // vertex stays although each axis alone is within.
    const Case cases[] = {
        {{{0, 0}, {5, 0}, {5.05, 0}, {10, 0}}, {{0, 0}, {5.05, 0}, {10, 0}}},  // 1 and 2 close: 1 goes
        {{{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},                        // 0 and 1 equal: 1 goes
        {{{0, 0}, {5, 0}, {10, 0}, {10.05, 0}}, {{0, 0}, {5, 0}, {10.05, 0}}}, // the last stays
        {{{0, 0}, {0.05, 0}, {0.1, 0}, {9, 0}}, {{0, 0}, {9, 0}}},             // a run of close vertices
        {{{0, 0}, {0.08, 0.08}, {10, 0}}, {{0, 0}, {0.08, 0.08}, {10, 0}}},    // within on both axes, not in distance
        {{{0, 0}, {0.05, 0}}, {{0, 0}, {0.05, 0}}},                            // too short to repair
    };
    for (const Case& c : cases)
    {
        auto layer = Layer("Linie");
        auto* object = Object(Line(c.line), {}, layer.get());
        auto repair = kernel::MakeElement<TSolveCriticalLinePointDistances>();
        repair->SetTolerance(0.1);
        repair->SetInput(&LineOf(object));
        repair->DoIt();
        EXPECT_EQ(VerticesOf(LineOf(object)), c.repaired) << c.line.size() << " vertices";
    }
    // Even the line too short to repair gives no message, because SetShowMessages was not called.
    EXPECT_TRUE(environment.notifier->Texts().empty());
}

TEST(TSolveCriticalLinePointDistances, ShortAndReferenceLinesStayWithAMessageWhenAsked)
{
    CheckEnvironment environment;
    auto refLines = Layer("Ref");
    auto* refLine = kernel::NewElement<TDunelLineElement>();
    // Vertex 1 lies 0.01 from the start and would be deleted at this tolerance; only its place in
    // the reference layer protects it.
    refLine->SetGeometry(Line({{0, 0}, {0, 0.01}, {10, 0}}));
    refLines->AddElement(refLine);
    auto layer = Layer("Linie");
    auto* shortLine = Object(Line({{0, 0}, {0, 0.01}}), {}, layer.get());

    auto repair = kernel::MakeElement<TSolveCriticalLinePointDistances>();
    repair->SetTolerance(0.1);
    repair->SetRefLines(refLines.get());
    repair->SetShowMessages(true);
    repair->SetInput(&LineOf(refLine));
    repair->DoIt();
    repair->SetInput(&LineOf(shortLine));
    repair->DoIt();
    EXPECT_EQ(LineOf(refLine).GetCoordsCount(), 3);
    // The messages come in the order of the two runs, and the first names the layer that holds the
    // reference line.
    EXPECT_EQ(environment.notifier->Texts(), (std::vector<std::string>{"Nelze opravit ... je součástí ref.vrstvy: Ref",
                                                                       "Nelze opravit ... Krátká linie !"}));
}

TEST(TSolveCriticalLinePointDistances, ARepairedLineLeavesTheLengthCheckAndItsAreasFollowIt)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    // The area's roof is a line whose peak (6, 14) lies within the tolerance of its next vertex.
    auto* object = Object(Line({{10, 0}, {10, 10}, {6, 14}, {4, 13}, {0, 10}}), {}, layer.get());
    // The area below is pieced from this same line object, which is how a repair of the line can
    // reach the area.
    TPolyLineElement& line = LineOf(object);
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    // This piece runs from (0, 10) over the floor to (10, 0), where the roof line starts, and the
    // roof ends at (0, 10), so the ring closes.
    area->AddPolyLine(Line({{0, 10}, {0, 0}, {10, 0}}), true);
    area->AddPolyLine(&line, true);
    area->RecalculateRect();
    area->SetAbsRefX(6);
    area->SetAbsRefY(13.5); // inside only under the peak
    auto areas = Layer("Plochy");
    Object(area, {}, areas.get());
    ASSERT_TRUE(area->XYIsInside(6, 13.5));

    auto check = kernel::MakeElement<TCheckPolyDistance>();
    // The peak is about 2.24 from (4, 13), the root of 2² + 1². The other steps are 10, about 5.66
    // and 5, so exactly one error is expected.
    check->SetMinValue(3);
    check->SetMaxValue(1e9);
    check->SetFullCheck(true);
    check->SetCreateErrorElements(true);
    check->SetInput(object);
    check->DoIt();
    ASSERT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);

    auto repair = kernel::MakeElement<TSolveCriticalLinePointDistances>();
    repair->SetTolerance(3);
    repair->SetInput(&line);
    repair->DoIt();
    // The peak is the earlier vertex of the close pair, so it goes and (4, 13) stays.
    EXPECT_EQ(VerticesOf(line), (Points{{10, 0}, {10, 10}, {4, 13}, {0, 10}}));
    // The test does not call RecalculateRect after the repair, so the area's rectangle must have
    // been brought up to date by it.
    EXPECT_EQ(area->GetMaxY(), 13);
    // Without the peak the roof passes x = 6 at y = 12, so the old label at 13.5 would be outside.
    // The repair must have moved it.
    EXPECT_TRUE(area->XYIsInside(area->GetRefX(), area->GetRefY()));

    check->DoIt();
    EXPECT_EQ(check->GetError(), 0);
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());
}

TEST(TSolveCriticalLinePointDistances, KillErrorElementsFreesTheErrorElementsOnTheLine)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto* object = Object(Line({{0, 0}, {5, 0}, {5.05, 0}, {10, 0}}), {}, layer.get());
    auto check = kernel::MakeElement<TCheckPolyDistance>();
    check->SetMinValue(0.1);
    check->SetMaxValue(1e9);
    check->SetCreateErrorElements(true);
    check->SetInput(object);
    check->DoIt();
    ASSERT_EQ(ErrorsIn(check->FindErrors()).size(), 1u);
    auto repair = kernel::MakeElement<TSolveCriticalLinePointDistances>();
    repair->SetTolerance(0.1);
    repair->SetKillErrorElements(true);
    repair->SetInput(&LineOf(object));
    repair->DoIt();
    // The check is not run again, so the list can only have been emptied by the repair.
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());
    // The error element held the line too; with it gone, the object is the only owner left.
    EXPECT_EQ(LineOf(object).GetOwnersCount(), 1);
}

// --- Lines of zero length ---

TEST(TSolveZeroLine, FreesZeroLinesThroughTheirErrorElementAndLeavesOthersWithAMessage)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    // Three equal vertices and a single vertex both count as zero length; the third line, of
    // length 1, must survive.
    auto* zero = Object(Line({{3, 3}, {3, 3}, {3, 3}}), {}, layer.get());
    auto* single = Object(Line({{4, 4}}), {}, layer.get());
    auto* real = Object(Line({{0, 0}, {0, 1}}), {}, layer.get());

    auto check = kernel::MakeElement<TCheckPolyDistance>();
    check->SetMinValue(0.001);
    check->SetMaxValue(1e9);
    check->SetCreateErrorElements(true);
    check->SetInput(zero);
    check->DoIt();
    const auto errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 1u);

    auto repair = kernel::MakeElement<TSolveZeroLine>();
    repair->SetKillErrorElements(true);
    repair->SetShowMessages(true);
    // The repair frees this error element, so `errors` must not be used afterwards and the list is
    // asked for again below.
    repair->SetInput(errors[0]);
    repair->DoIt();
    // Only the geometry is freed; the object stays in its layer without one.
    EXPECT_EQ(static_cast<TGeometryElement*>(zero)->GetGeometry(), nullptr);
    EXPECT_TRUE(ErrorsIn(check->FindErrors()).empty());

    // A line can also be given directly, with no error element.
    repair->SetInput(&LineOf(single));
    repair->DoIt();
    EXPECT_EQ(static_cast<TGeometryElement*>(single)->GetGeometry(), nullptr);

    repair->SetInput(&LineOf(real));
    repair->DoIt();
    EXPECT_NE(static_cast<TGeometryElement*>(real)->GetGeometry(), nullptr);
    // One message in all: the two repairs that succeeded said nothing.
    EXPECT_EQ(environment.notifier->Texts(),
              std::vector<std::string>{"Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!"});
}

// --- Kinds from colour and symbol ---

namespace {

// Adds a kind that is to be matched by the pair of `barva` and `znacka`. The list holds it from
// then on.
TDunelDruh* Druh(TEntity& list, int kod, int barva, int znacka)
{
    auto* druh = kernel::NewElement<TDunelDruh>();
    druh->SetKOD(kod);
    druh->SetBarva(barva);
    druh->SetZnacka(znacka);
    list.AddElement(druh);
    return druh;
}

} // namespace

TEST(TSolveDruhBarvaZnacka, AUniqueMatchGivesTheKindAndAnAmbiguousOneStaysCountedInTheProgressText)
{
    CheckEnvironment environment;
    auto druhy = kernel::MakeElement<TDunelDruhCollection>();
    // The pair 3 and 7 leads to 101 alone, while 4 and 8 fits both 202 and 203, so no choice can
    // be made.
    Druh(*druhy, 101, 3, 7);
    Druh(*druhy, 202, 4, 8);
    Druh(*druhy, 203, 4, 8);
    auto layer = Layer("Body");
    auto* unique = Object(Point(1, 1), {{"Barva", "3"}, {"Znacka", "7"}, {"Druh", "0"}}, layer.get());
    auto* ambiguous = Object(Point(2, 2), {{"Barva", "4"}, {"Znacka", "8"}, {"Druh", "0"}}, layer.get());
    auto errors = kernel::MakeElement<TErrorElementCollection>();
    for (TPropertyGeometryElement* object : {unique, ambiguous})
    {
        auto* error = kernel::NewElement<TErrorGeometryElement>();
        // The error shares the object's own geometry, which is the only link set up here between
        // the two.
        error->SetGeometry(object->GetGeometry());
        errors->AddElement(error);
    }

    auto repair = kernel::MakeElement<TSolveDruhBarvaZnacka>();
    repair->SetDruhy(druhy.get());
    repair->SetLayer(layer.get());
    repair->SetInput(errors.get());
    // Cleared just before the run, so the records read below come from this repair; Pump has to
    // come before they are read.
    environment.mainTool->Clear();
    repair->DoIt();
    environment.mainTool.Pump();

    EXPECT_EQ(unique->GetPropertyStringByName("Druh"), "101");
    EXPECT_EQ(ambiguous->GetPropertyStringByName("Druh"), "0");
    const auto left = ErrorsIn(errors.get());
    ASSERT_EQ(left.size(), 1u);
    // The error of the repaired object is gone, and the one that remains is the ambiguous
    // object's.
    EXPECT_EQ(left[0]->GetGeometry(), ambiguous->GetGeometry());

    std::string title, text;
    // Later records overwrite earlier ones, so `text` ends as the last count shown.
    for (const auto& record : environment.mainTool->Records())
    {
        if (record.code == 10)
            title = record.processName;
        if (record.code == 14)
            text = record.text;
    }
    EXPECT_EQ(title, "Oprava Druhu podle barvy a Značky...");
    EXPECT_EQ(text, "1 objektů opraveno, 1 nelze opravit automaticky");
}

TEST(TSolveDruhBarvaZnacka, AnEntryThatIsNoKindEndsTheSearchAndMissingSettingsDoNothing)
{
    CheckEnvironment environment;
    auto druhy = kernel::MakeElement<TDunelDruhCollection>();
    // This entry is a collection, not a kind, and stands before the matching 101. The search stops
    // at it, so the match is not reached.
    druhy->AddElement(kernel::NewElement<TDunelDruhCollection>());
    Druh(*druhy, 101, 3, 7);
    auto layer = Layer("Body");
    auto* object = Object(Point(1, 1), {{"Barva", "3"}, {"Znacka", "7"}, {"Druh", "0"}}, layer.get());
    auto errors = kernel::MakeElement<TErrorElementCollection>();
    auto* error = kernel::NewElement<TErrorGeometryElement>();
    error->SetGeometry(object->GetGeometry());
    errors->AddElement(error);

    auto repair = kernel::MakeElement<TSolveDruhBarvaZnacka>();
    repair->SetInput(errors.get());
    // The checks at the end cover this run as well: a change made here would still show in Druh or
    // in the number of errors.
    repair->DoIt(); // no kinds, no layer
    repair->SetDruhy(druhy.get());
    repair->SetLayer(layer.get());
    repair->DoIt();
    EXPECT_EQ(object->GetPropertyStringByName("Druh"), "0");
    EXPECT_EQ(ErrorsIn(errors.get()).size(), 1u);
}
