/*
 * Runs the overlap, connector pair and feature kind checks over small layers and compares the
 * errors they report with exact expectations. A test builds its layer, gets a check from one
 * shared set-up, adds the inputs special to it, calls DoIt and reads the errors back as pairs of
 * geometry and message. The geometry is compared by address and the list in order, so an error
 * must point at the checked geometry itself and come at the expected place. Runs with a missing
 * input are judged by error code and by the text given to the user.
 */
#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "processing/LayerCheckSupport.h"
#include "processing/TAreaOverlayCheck.h"
#include "processing/TDunelChecks.h"
#include "processing/tests/CheckFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace check_fixtures;

namespace {

// The tests read faults from the error elements, so creating them is switched on here for every
// check. A test that compares protocol texts sets its own name afterwards, because the name is put
// in front of the text.
template <class Check> kernel::ElementPtr<Check> NewCheck()
{
    auto check = kernel::MakeElement<Check>();
    check->SetName("Kontrola");
    check->SetCreateErrorElements(true);
    check->SetFullCheck(true);
    return check;
}

/// A named area object filed into the layer, its label point in the middle of its extent.
TGeometryElement* NamedArea(TGeometryElementCollection& layer, const std::string& name, TAreaElement* area)
{
    // The overlap check goes by the label point unless relations are asked for, so each area needs
    // a definite one: Square(0, 0, 10) gets (5, 5). The extent must be up to date when this is
    // called.
    area->SetAbsRefX((area->GetMinX() + area->GetMaxX()) / 2);
    area->SetAbsRefY((area->GetMinY() + area->GetMaxY()) / 2);
    TGeometryElement* object = Object(area);
    object->SetName(name);
    layer.AddAndUpdateRect(object);
    return object;
}

// Keeps the order in which the errors are listed, and the pointers are those the errors hold, so a
// copied geometry would not compare equal.
std::vector<std::pair<const TGeometry*, std::string>> Reported(const TEntity* errors)
{
    std::vector<std::pair<const TGeometry*, std::string>> reported;
    for (const TErrorGeometryElement* error : ErrorsIn(errors))
        reported.emplace_back(error->GetGeometry(), error->GetName());
    return reported;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Overlapping areas

TEST(TCheck_ARE_Overlay, TwoIdenticalSquaresAreReportedOnceOnTheOtherOneAndDownTurnsTheWalk)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    TGeometryElement* first = NamedArea(*layer, "A", Square(0, 0, 10));
    TGeometryElement* second = NamedArea(*layer, "B", Square(0, 0, 10));
    NamedArea(*layer, "C", Square(10, 0, 10)); // a neighbour sharing a side is no overlap
    for (bool down : {false, true})
    {
        auto check = NewCheck<TCheck_ARE_Overlay>();
        check->SetAreas(layer.get());
        check->SetDown(down);
        check->DoIt();
        EXPECT_EQ(check->GetError(), 0);
        // Of two identical squares one is reported, the one later in the layer; walking down makes
        // that the first square.
        TGeometryElement* reported = down ? first : second;
        EXPECT_EQ(Reported(check->FindErrors()),
                  (std::vector<std::pair<const TGeometry*, std::string>>{
                      {reported->GetGeometry(), reported->GetName() + "  úplný externí překryv!"}}))
            << down;
        check->DoIt();
        EXPECT_EQ(ErrorsIn(check->FindErrors()).size(), 1u) << "a rerun adds nothing";
    }
}

TEST(TCheck_ARE_Overlay, APartInsideAnotherPartOfTheSameAreaIsAnInternalOverlap)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    TAreaElement* outer = Square(0, 0, 10);
    TAreaElement* inner = Square(2, 2, 2);
    for (TAreaElement* part : {outer, inner})
    {
        part->SetAbsRefX((part->GetMinX() + part->GetMaxX()) / 2);
        part->SetAbsRefY((part->GetMinY() + part->GetMaxY()) / 2);
        multi->AddElement(part);
    }
    // NamedArea reads the extent to place the label point, so it has to be computed from the parts
    // first.
    multi->RecalculateRect();
    NamedArea(*layer, "M", multi);
    auto check = NewCheck<TCheck_ARE_Overlay>();
    check->SetAreas(layer.get());
    check->DoIt();
    // The error names the whole area "M" but points at the part that contains the other. The inner
    // part's label point (3, 3) lies inside the outer square, while the outer one's (5, 5) lies
    // outside the inner square, which spans 2 to 4.
    EXPECT_EQ(Reported(check->FindErrors()),
              (std::vector<std::pair<const TGeometry*, std::string>>{{outer, "M interní překryv!"}}));
}

TEST(TCheck_ARE_Overlay, RelationsReportsAnyMeetingAndAMissingLayerEndsTheRun)
{
    CheckEnvironment environment;
    auto layer = Layer("Plochy");
    NamedArea(*layer, "A", Square(0, 0, 10));
    // Overlaps a corner: its label point lies outside the first square.
    TGeometryElement* corner = NamedArea(*layer, "B", Square(8, 8, 10));
    auto plain = NewCheck<TCheck_ARE_Overlay>();
    plain->SetAreas(layer.get());
    plain->DoIt();
    EXPECT_FALSE(plain->GetHasErrors()) << "the label point test misses a corner overlap";
    auto relations = NewCheck<TCheck_ARE_Overlay>();
    relations->SetAreas(layer.get());
    // The squares share only the ground from 8 to 10 on both axes. The label points (5, 5) and
    // (13, 13) each miss the other square, so only the comparison by relations finds the overlap,
    // and it reports it once, on the later area.
    relations->SetRelations(true);
    relations->DoIt();
    EXPECT_EQ(Reported(relations->FindErrors()),
              (std::vector<std::pair<const TGeometry*, std::string>>{{corner->GetGeometry(), "B  rel externí překryv!"}}));

    auto missing = NewCheck<TCheck_ARE_Overlay>();
    missing->SetName("OV");
    missing->DoIt();
    EXPECT_EQ(missing->GetError(), processing::kLayerMissing);
    auto lines = Layer("Linie");
    // A layer that holds something, but no area, ends with the same error code as no layer at all;
    // only the protocol text tells the two apart.
    Object(Line({{0, 0}, {1, 1}}), {}, lines.get());
    auto noAreas = NewCheck<TCheck_ARE_Overlay>();
    noAreas->SetName("OV");
    noAreas->SetAreas(lines.get());
    noAreas->DoIt();
    EXPECT_EQ(noAreas->GetError(), processing::kLayerMissing);
    environment.mainTool.Pump();
    const auto protocol = environment.mainTool->Protocol();
    // Guards the index size() - 2 below, which would wrap round on a shorter protocol.
    ASSERT_GE(protocol.size(), 2u);
    EXPECT_EQ(protocol[protocol.size() - 2], "OVInput není nastaven nebo není entitou");
    EXPECT_EQ(protocol.back(), "OVVrstva neobsahuje plochy");
}

// ---------------------------------------------------------------------------------------------------------------
// Connector pairs

namespace {

constexpr int kMarkKind = 77;

// The angle goes on the point geometry, the kind and the role on the object. The role is kept as
// Presnost: 10 opens a pair and 11 closes it. Marks must be added in the order in which they are
// to be paired.
TDunelPointElement* Mark(TEntity& layer, double x, double y, double angle, int role, int kind = kMarkKind)
{
    auto* mark = kernel::NewElement<TDunelPointElement>();
    TPointElement* point = Point(x, y);
    point->SetAngle(angle);
    mark->SetGeometry(point);
    mark->SetDruh(kind);
    mark->SetPresnost(role);
    layer.AddElement(mark);
    return mark;
}

} // namespace

TEST(TCheck_PULSLU_Pairs, UnpairedInvalidAndMisturnedMarksAreReported)
{
    CheckEnvironment environment;
    const double pi = std::numbers::pi;
    // Expected messages name marks by their index in `marks`. In the row "10, 10, 11" the second
    // opening mark arrives before any closing one, so mark 0 is left odd and marks 1 and 2 pair
    // up. An invalid role is reported by itself and does not break the pair around it. A pair
    // facing the same way yields one error for each mark.
    struct Row
    {
        const char* what;
        std::vector<std::tuple<double, double, double, int>> marks; // x, y, angle, role
        std::vector<std::pair<int, std::string>> expected;           // mark index, message
    };
    // A facing pair: the second mark lies opposite the first's side, turned by π.
    const std::vector<Row> rows = {
        {"a facing pair", {{0, 0, 0, 10}, {0, -1, pi, 11}}, {}},
        {"10, 10, 11", {{5, 5, 0, 10}, {0, 0, 0, 10}, {0, -1, pi, 11}}, {{0, "Lichá: 10"}}},
        {"a closing mark first", {{0, 0, 0, 11}}, {{0, "Lichá: 11"}}},
        {"an opening mark last", {{0, 0, 0, 10}}, {{0, "Lichá: 10"}}},
        {"an invalid role", {{0, 0, 0, 10}, {3, 3, 0, 5}, {0, -1, pi, 11}}, {{1, "Presnost: 5"}}},
        {"marks facing the same way", {{0, 0, 0, 10}, {0, -1, 0, 11}}, {{0, "Uhel: 10"}, {1, "Uhel: 11"}}},
    };
    for (const Row& row : rows)
    {
        auto layer = Layer("Body");
        std::vector<TDunelPointElement*> marks;
        for (const auto& [x, y, angle, role] : row.marks)
            marks.push_back(Mark(*layer, x, y, angle, role));
        Mark(*layer, 50, 50, 0, 3, kMarkKind + 1); // another kind takes no part
        auto check = NewCheck<TCheck_PULSLU_Pairs>();
        check->SetPoints(layer.get());
        check->SetPulsluGroup(kMarkKind);
        check->DoIt();
        std::vector<std::pair<const TGeometry*, std::string>> expected;
        for (const auto& [index, message] : row.expected)
            expected.emplace_back(marks[index]->GetGeometry(), message);
        EXPECT_EQ(Reported(check->FindErrors()), expected) << row.what;
    }
}

TEST(TCheck_PULSLU_Pairs, ByPropertiesComparesTheElementsBesideBothMarks)
{
    CheckEnvironment environment;
    const double pi = std::numbers::pi;
    auto units = Layer("Jednotky");
    TGeometryElement* above = NamedArea(*units, "nahore", Square(-10, 0, 20));
    above->SetPropertyStringByName("PSK", "1a");
    TGeometryElement* below = NamedArea(*units, "dole", Square(-10, -21, 20));
    below->SetPropertyStringByName("PSK", "2b");
    auto layer = Layer("Body");
    // The marks on the border y = 0 .. -1; each probes 2 units to its side: above and below.
    TDunelPointElement* first = Mark(*layer, 0, 0, 0, 10);
    TDunelPointElement* second = Mark(*layer, 0, -1, pi, 11);
    auto check = NewCheck<TCheck_PULSLU_Pairs>();
    check->SetPoints(layer.get());
    check->SetPulsluGroup(kMarkKind);
    check->SetByProperties(true);
    check->SetByPropertiesLevel(units.get());
    check->SetByPropertiesList("PSK");
    check->SetByPropertiesComment("Jiná PSK");
    check->DoIt();
    // Each message gives the mark's role, the value on its own side and then the value on the
    // other side. The first mark probes upwards to (0, 2) and reads "1a"; the second, turned by π,
    // probes down to (0, -3) and reads "2b".
    EXPECT_EQ(Reported(check->FindErrors()), (std::vector<std::pair<const TGeometry*, std::string>>{
                                                 {first->GetGeometry(), "Jiná PSK 10:1a :2b "},
                                                 {second->GetGeometry(), "Jiná PSK 11:2b :1a "}}));
    // The same check runs again, so the two errors of the run before must also be gone.
    below->SetPropertyStringByName("PSK", "1A");
    check->DoIt();
    EXPECT_FALSE(check->GetHasErrors()) << "the texts are compared without regard to case";

    auto empty = Layer("Prazdna");
    check->SetPoints(empty.get());
    check->DoIt();
    EXPECT_EQ(check->GetError(), processing::kLayerMissing);
}

// ---------------------------------------------------------------------------------------------------------------
// Feature kinds

TEST(TCheck_Druhy, KindsAreHeldAgainstTheirColourAndSymbol)
{
    CheckEnvironment environment;
    auto kinds = kernel::MakeElement<TDunelDruhCollection>();
    auto* kind = kernel::NewElement<TDunelDruh>();
    kind->SetKOD(120);
    kind->SetBarva(3);
    kind->SetZnacka(45);
    kinds->AddElement(kind);
    auto layer = Layer("Dunel");
    // A message shows each value found with the one the kind prescribes in brackets: B:4(3) is
    // colour 4 where 3 is due. Both pairs are shown even if just one differs. Kind 999 is not in
    // the collection, so its message has no brackets.
    struct Row
    {
        int druh, barva, znacka;
        std::string message; // empty: passes
    };
    const std::vector<Row> rows = {
        {120, 3, 45, ""},
        {120, 4, 45, "D:120,B:4(3),Z:45(45)"},
        {120, 3, 46, "D:120,B:3(3),Z:46(45)"},
        {999, 3, 45, "Druh?-D:999,B:3,Z:45"},
    };
    std::vector<std::pair<const TGeometry*, std::string>> expected;
    for (const Row& row : rows)
    {
        TGeometryElement* object = Object(Point(row.druh, 0), {{"DRUH_X", std::to_string(row.druh)},
                                                               {"Barva", std::to_string(row.barva)},
                                                               {"Znacka", std::to_string(row.znacka)}},
                                          layer.get());
        if (!row.message.empty())
            expected.emplace_back(object->GetGeometry(), row.message);
    }
    auto check = NewCheck<TCheck_Druhy>();
    check->SetErrorCode(7000);
    check->SetLayer(layer.get());
    check->SetDruhy(kinds.get());
    check->SetDruhPropertyName("DRUH_X");
    check->DoIt();
    // Only the kind's property name was set; the other two must fall back to the names the objects
    // above were given.
    EXPECT_EQ(check->GetBarvaPropertyName(), "Barva");
    EXPECT_EQ(check->GetZnackaPropertyName(), "Znacka");
    auto reported = Reported(check->FindErrors());
    EXPECT_EQ(reported, expected);
    for (const TErrorGeometryElement* error : ErrorsIn(check->FindErrors()))
        EXPECT_EQ(error->GetErrorCode(), 7000);

    struct Missing
    {
        TEntity* layer;
        TElement* kinds;
        const char* box;
    };
    auto empty = Layer("Prazdna");
    // The second row passes a plain layer where the kinds belong, and an element of the wrong
    // class counts as no kinds defined.
    for (const Missing& row : {Missing{empty.get(), kinds.get(), "Check Druhy - Vrstva neexistuje, nebo je prázdná !!!!"},
                               Missing{layer.get(), layer.get(), "Check Druhy - Nejsou definovány druhy pro kontrolu !!!!"}})
    {
        auto missing = NewCheck<TCheck_Druhy>();
        missing->SetLayer(row.layer);
        missing->SetDruhy(row.kinds);
        missing->DoIt();
        EXPECT_EQ(missing->GetError(), processing::kLayerMissing);
        EXPECT_EQ(environment.notifier->Texts().back(), row.box);
        EXPECT_FALSE(missing->GetHasErrors());
    }
}

TEST(TCheck_PULSLU_Pairs, CheckForestComparesTheStandGroupsBesideBothMarks)
{
    CheckEnvironment environment;
    MapModels_Initialize();
    // A world of the test's own, whose data hold the forest model the selector takes.
    TWorld* previous = World;
    World = kernel::NewElement<TWorld>();
    auto* data = kernel::NewElement<TRectEntity>();
    data->SetName("Data");
    World->GetObjectModel()->AddElement(data);
    auto* model = kernel::NewElement<Tgis_ForestModel>();
    data->AddElement(model);
    // The two groups differ only in the last part of their path. Their squares cover y from 0 to
    // 20 and from -21 to -1, which leaves a strip one unit wide between them.
    model->FindOrCreateSkupinaPath(1, 1, 5, "A", "1", "1")->AddGeometry(Square(-10, 0, 20));
    model->FindOrCreateSkupinaPath(1, 1, 5, "A", "1", "2")->AddGeometry(Square(-10, -21, 20));
    model->SetUpdateAll(true);

    const double pi = std::numbers::pi;
    struct Row
    {
        const char* what;
        double y1, y2; // the marks stand at x 0, facing each other
        std::vector<std::string> expected;
    };
    // Marks at 0 and -1 look into different groups. Marks at 5 and 4 probe y = 7 and y = 2, both
    // inside the upper square, so nothing is reported.
    for (const Row& row : {Row{"across the border of two groups", 0, -1, {"Různá PSK: 10", "Různá PSK: 11"}},
                           Row{"both sides in one group", 5, 4, {}}})
    {
        auto layer = Layer("Body");
        Mark(*layer, 0, row.y1, 0, 10);
        Mark(*layer, 0, row.y2, pi, 11);
        auto check = NewCheck<TCheck_PULSLU_Pairs>();
        check->SetPoints(layer.get());
        check->SetPulsluGroup(kMarkKind);
        check->SetCheckForest(true);
        check->DoIt();
        std::vector<std::string> names;
        for (const auto& [geometry, name] : Reported(check->FindErrors()))
            names.push_back(name);
        EXPECT_EQ(names, row.expected) << row.what;
    }
    // World still points to the test's own world here; restoring the pointer first would free the
    // previous one. The loop above uses EXPECT and not ASSERT, so a failed row does not skip this
    // clean-up.
    kernel::Free(World);
    World = previous;
}
