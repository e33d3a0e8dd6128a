/*
 * Checks the tools that work on forest unit geometry: building unit areas from stand groups,
 * selecting border lines, re-filing groups under the stand they lie on, and selecting groups by
 * number. The map has four columns and three rows of cells about 10 wide, each with one stand
 * group; two neighbouring cells in a row form a stand, and two columns a compartment. The builder
 * needs lines, a target collection and the model before DoIt. Connection tests that expect a
 * result run it first, because stands are found by their areas.
 */
#include "ForestUnitMapFixture.h"

#include "mapmodels/ForestConnectionChecks.h"
#include "mapmodels/TCreateLHCGeometry.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "space/TAreaElement.h"

#include <geos_c.h>

#include <set>
#include <string>
#include <vector>

using mapmodelstest::ForestUnitMap;
using mapmodelstest::StandMap;

namespace {

/** The forest unit map with a unit geometry builder set up for stands. */
class UnitGeometryFixture : public ::testing::Test
{
protected:
    // Sets the builder up for stands; tests override single values afterwards, such as the model
    // or the class name. The finish prompt is switched off so that it does not appear among the
    // recorded texts.
    void Configure(::TCreateLHCGeometry& builder)
    {
        builder.SetLIN_DET(world.lines.get());
        builder.SetARE_Unit(units.get());
        builder.SetLIN_Unit(unitLines.get());
        builder.SetForestModel(world.model.get());
        builder.SetUnitClassName("Tgis_Porost");
        builder.SetUnitColor(12);
        builder.SetWithoutFinishPrompt(true);
    }

    /// GEOS's union of the polygons of cells (i, j) and (i + 1, j).
    double UnionArea(int i, int j)
    {
        GEOSContextHandle_t h = world.map.handle;
        // The points are cell middles: for i = 0 and j = 0 they are (5, 5) and (15, 5).
        const GEOSGeometry* parts[2] = {world.map.PolygonAt(10.0 * i + 5, 10.0 * j + 5),
                                        world.map.PolygonAt(10.0 * i + 15, 10.0 * j + 5)};
        // A GEOS collection takes ownership of its members, and the polygons belong to the map,
        // hence the clones. Destroying the collection frees them; the union is a separate geometry
        // with its own destroy call.
        GEOSGeometry* copies[2] = {GEOSGeom_clone_r(h, parts[0]), GEOSGeom_clone_r(h, parts[1])};
        GEOSGeometry* collection = GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, copies, 2);
        GEOSGeometry* united = GEOSUnaryUnion_r(h, collection);
        double area = 0;
        GEOSArea_r(h, united, &area);
        GEOSGeom_destroy_r(h, united);
        GEOSGeom_destroy_r(h, collection);
        return area;
    }

    // Counts the areas a stand consists of: 0 without geometry, 1 for a plain area, and the number
    // of members when several areas are held together in a TMultiAreaElement.
    static int Parts(Tgis_Porost* stand)
    {
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(stand->GetGeometry()))
            return multi->ElementsCount();
        return stand->GetGeometry() ? 1 : 0;
    }

    ForestUnitMap world;
    kernel::ElementPtr<TAreaCollection> units = kernel::MakeElement<TAreaCollection>();
    kernel::ElementPtr<TPolyLineCollection> unitLines = kernel::MakeElement<TPolyLineCollection>();
};

using TCreateLHCGeometry = UnitGeometryFixture;
using TSelectForestBorderLines = UnitGeometryFixture;
using TCheckForestConnection = UnitGeometryFixture;
using TSelectPorostniSkupinaNumber = UnitGeometryFixture;

TEST_F(TCreateLHCGeometry, EachStandGetsTheUnionOfItsGroupsAndItsBorderLines)
{
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->DoIt();
    ASSERT_EQ(builder->GetError(), 0);
    EXPECT_EQ(units->ElementsCount(), 6);
    // A stand spans cells i and i + 1, so i goes in steps of two.
    for (int i = 0; i < StandMap::kCells; i += 2)
        for (int j = 0; j < StandMap::kRows; ++j)
        {
            SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
            Tgis_Porost* stand = world.Stand(i, j);
            auto* area = dynamic_cast<TAreaElement*>(stand->GetGeometry());
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(Parts(stand), 1);
            // Magnitudes are compared, because GEOS gives an unsigned area, while the element's
            // may carry a sign.
            EXPECT_NEAR(std::abs(area->GetArea()), UnionArea(i, j), 1e-6);
            EXPECT_EQ(stand->GetBarva(), 12);
            EXPECT_EQ(stand->GetZnacka(), 1);
            EXPECT_GE(units->IndexOf(stand), 0);
        }
    // 31 lines, of which the six between the two groups of a stand are no borders.
    EXPECT_EQ(unitLines->ElementsCount(), 25);
    // Border lines must point to the very geometry objects of the source lines, so pointers are
    // compared, not coordinates. A copy would pass the count above and fail here.
    std::set<TGeometry*> shared;
    for (int k = 0; k < world.lines->ElementsCount(); ++k)
        shared.insert(static_cast<TGeometryElement*>(world.lines->Get(k))->GetGeometry());
    for (int k = 0; k < unitLines->ElementsCount(); ++k)
        EXPECT_TRUE(shared.contains(static_cast<TGeometryElement*>(unitLines->Get(k))->GetGeometry()));
    world.mainTool.Pump();
    bool changed = false;
    for (const auto& record : world.mainTool->Records())
        changed = changed || record.code == 29;
    EXPECT_TRUE(changed) << "the main tool hears that the model changed";
}

// Four cases run, each on a fresh map, since geometry left by one case would bring up the
// replacement question in the next. No unit line collection is set: the builder works without one.
TEST(TCreateLHCGeometryUpperUnits, UpperUnitsGetTheUnionOfTheirGroupsAlsoWhenTheirMiddleIsOnABorder)
{
    // A compartment holds the cells of two columns, a sub-compartment one row of a compartment; on straight cells
    // the middle of either lies on the border between two groups.
    struct Row
    {
        const char* unitClass;
        int units;
    };
    for (const bool straight : {false, true})
        for (const Row& row : {Row{"Tgis_Oddeleni", 2}, Row{"Tgis_Dilec", 6}})
        {
            SCOPED_TRACE(std::string(row.unitClass) + (straight ? " straight" : " wobbly"));
            ForestUnitMap world(straight);
            auto units = kernel::MakeElement<TAreaCollection>();
            auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
            builder->SetLIN_DET(world.lines.get());
            builder->SetARE_Unit(units.get());
            builder->SetForestModel(world.model.get());
            builder->SetUnitClassName(row.unitClass);
            builder->SetWithoutFinishPrompt(true);
            builder->DoIt();
            ASSERT_EQ(builder->GetError(), 0);
            ASSERT_EQ(units->ElementsCount(), row.units);
            // Comparing the sum with that of the groups catches a cell that went to no unit or to
            // two.
            double covered = 0;
            for (int k = 0; k < units->ElementsCount(); ++k)
            {
                auto* unit = dynamic_cast<Tgis_ForestUnit*>(units->Get(k));
                ASSERT_NE(unit, nullptr);
                auto* area = dynamic_cast<TAreaElement*>(unit->GetGeometry());
                ASSERT_NE(area, nullptr) << unit->GetName();
                // An inner border left in place would give the unit several areas instead of one.
                EXPECT_FALSE(dynamic_cast<TMultiAreaElement*>(unit->GetGeometry())) << unit->GetName();
                covered += std::abs(area->GetArea());
            }
            double groups = 0;
            for (int i = 0; i < StandMap::kCells; ++i)
                for (int j = 0; j < StandMap::kRows; ++j)
                    if (auto* area = dynamic_cast<TAreaElement*>(world.Group(i, j)->GetGeometry()))
                        groups += std::abs(area->GetArea());
            EXPECT_NEAR(covered, groups, 1e-6) << "the units cover the groups, each once";
        }
}

// When several are missing, the later one in the order lines, unit collection, model wins: lines
// and model give 4, lines and collection give 2. One message is shown, not one per gap.
TEST_F(TCreateLHCGeometry, MissingPropertiesAnswerTheLastOneMissing)
{
    struct Case
    {
        bool lines, units, model;
        int error;
        const char* name;
    };
    for (const Case& c : {Case{false, true, false, 4, "Model LHC"}, Case{false, true, true, 1, "LIN_DET"},
                          Case{true, false, true, 2, "ARE_Unit"}, Case{false, false, true, 2, "ARE_Unit"}})
    {
        SCOPED_TRACE(c.name);
        world.notifier->Clear();
        auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
        Configure(*builder);
        // The comment heads the message, followed by a line break.
        builder->SetComment("LHC");
        builder->SetLIN_DET(c.lines ? world.lines.get() : nullptr);
        builder->SetARE_Unit(c.units ? units.get() : nullptr);
        builder->SetForestModel(c.model ? world.model.get() : nullptr);
        builder->DoIt();
        EXPECT_EQ(builder->GetError(), c.error);
        EXPECT_EQ(world.notifier->Texts(),
                  (std::vector<std::string>{std::string("LHC\r\nPovinný parametr ") + c.name + " chybí"}));
    }
    // A refused build must leave the units as they were.
    EXPECT_EQ(world.Stand(0, 0)->GetGeometry(), nullptr);
}

TEST_F(TCreateLHCGeometry, AnEmptyModelIsRefused)
{
    auto empty = kernel::MakeElement<Tgis_ForestModel>();
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->SetForestModel(empty.get());
    builder->DoIt();
    // A refusal shown in a box is no success to the caller.
    EXPECT_EQ(builder->GetError(), ::TCreateLHCGeometry::kEmptyModel);
    EXPECT_EQ(world.notifier->Texts(),
              (std::vector<std::string>{"\r\nModel LHC není modelem LHC nebo neobsahuje žádné objekty!"}));
}

// The first run asks about the class but not about old geometry, as the stands have none yet. The
// second has a valid class but finds areas, so the replacement question comes, and No must leave
// the very same geometry object.
TEST_F(TCreateLHCGeometry, TheConfirmationsDecide)
{
    // An empty unit class asks whether to build stands; yes builds them.
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->SetUnitClassName("");
    world.notifier->ScriptAnswer(platform::Answer::Yes);
    builder->DoIt();
    ASSERT_EQ(world.notifier->GetShown().size(), 1u);
    EXPECT_EQ(world.notifier->GetShown()[0].text,
              "Chybí (nebo je špatně)třída Jednotky PRL[] a bude tudíž nahrazena Porostem (Tgis_Porost). Pokračovat?");
    EXPECT_NE(world.Stand(0, 0)->GetGeometry(), nullptr);
    // The units have geometry now: a refused replacement changes nothing.
    world.notifier->Clear();
    TGeometry* before = world.Stand(0, 0)->GetGeometry();
    auto again = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*again);
    world.notifier->ScriptAnswer(platform::Answer::No);
    again->DoIt();
    ASSERT_EQ(world.notifier->GetShown().size(), 1u);
    EXPECT_EQ(world.notifier->GetShown()[0].text,
              "Jednotky PRL už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?");
    EXPECT_EQ(world.Stand(0, 0)->GetGeometry(), before);
    // Answers are scripted before the question comes; zero here means that nothing else was asked.
    EXPECT_EQ(world.notifier->UnscriptedQuestions(), 0);
}

// The second build puts its new area beside the one from the first, so a stand with one part ends
// with 2, while the collection still holds six stands.
TEST_F(TCreateLHCGeometry, KeepingOldGeometryAddsTheNewAreasAndListsEachUnitOnce)
{
    auto first = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*first);
    first->DoIt();
    auto second = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*second);
    second->SetDontRemoveOldGeometry(true);
    second->DoIt();
    EXPECT_EQ(world.notifier->UnscriptedQuestions(), 0) << "no question when the old geometry stays";
    EXPECT_EQ(units->ElementsCount(), 6);
    EXPECT_EQ(Parts(world.Stand(0, 0)), 2);
}

TEST_F(TCreateLHCGeometry, CadastralBordersSplitAStandOfGroupsInTwoAreas)
{
    // Group 1 of row 0 lies in another cadastral area than group 2: their common line becomes a border.
    Tgis_ParcelModel* parcels = nullptr;
    auto parcelModel = kernel::MakeElement<Tgis_ParcelModel>();
    parcels = parcelModel.get();
    world.Group(0, 0)->SetSkupinaParcel(parcels->FindOrCreateKatastr(100)->FindOrCreateSkupinaParcel(1));
    world.Group(1, 0)->SetSkupinaParcel(parcels->FindOrCreateKatastr(200)->FindOrCreateSkupinaParcel(1));
    // The second pass finds the geometry of the first and needs the scripted Yes to replace it.
    // Its 26 lines are the usual 25 and the line between the two groups, not a sum over both
    // passes.
    for (bool kuBorders : {false, true})
    {
        SCOPED_TRACE(kuBorders);
        auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
        Configure(*builder);
        builder->SetKUBorders(kuBorders);
        world.notifier->ScriptAnswer(platform::Answer::Yes);
        builder->DoIt();
        EXPECT_EQ(Parts(world.Stand(0, 0)), kuBorders ? 2 : 1);
        EXPECT_EQ(Parts(world.Stand(0, 1)), 1);
        EXPECT_EQ(unitLines->ElementsCount(), kuBorders ? 26 : 25);
    }
    // The local parcel model goes away at the end of the test, before the fixture's map, so the
    // links to it are undone first.
    world.Group(0, 0)->SetSkupinaParcel(nullptr);
    world.Group(1, 0)->SetSkupinaParcel(nullptr);
}

// A closed area is assigned through the stand group its label falls on. With one group's area gone
// the stand ends with a single cell, checked against the polygon at (5, 15), column 0 of row 1.
TEST_F(TCreateLHCGeometry, AnAreaWhoseLabelLiesOnNoGroupGoesNowhere)
{
    // Group 2 of row 1 loses its area: its cell is closed by borders all round but lies on no stand group.
    world.Group(1, 1)->SetGeometry(nullptr);
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->DoIt();
    Tgis_Porost* stand = world.Stand(0, 1);
    auto* area = dynamic_cast<TAreaElement*>(stand->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Parts(stand), 1);
    double cell = 0;
    GEOSArea_r(world.map.handle, world.map.PolygonAt(5, 15), &cell);
    EXPECT_NEAR(std::abs(area->GetArea()), cell, 1e-6) << "the stand holds its remaining group's cell only";
    for (int i = 0; i < StandMap::kCells; i += 2)
        for (int j = 0; j < StandMap::kRows; ++j)
            EXPECT_EQ(Parts(world.Stand(i, j)), 1);
}

// The map has 4 × 4 horizontal and 5 × 3 vertical lines, 31 in all. A compartment is two columns
// wide, so 3 × 3 vertical and 2 × 4 horizontal borders make 17. A sub-compartment covers the same
// two cells as a stand, so the six lines inside such pairs drop out and 25 remain.
TEST_F(TSelectForestBorderLines, BordersOfStandsAndOfCompartmentsAreSelected)
{
    for (auto [frame, expected] : {std::pair{"", 25}, {"Tgis_Oddeleni", 17}, {"Tgis_Dilec", 25}})
    {
        SCOPED_TRACE(frame);
        auto tool = kernel::MakeElement<::TSelectForestBorderLines>();
        tool->SetFrameClassName(frame);
        tool->SetInput(world.lines.get());
        tool->DoIt();
        auto* output = dynamic_cast<TPolyLineCollection*>(tool->GetOutput());
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->ElementsCount(), expected);
        // The line between the two groups of stand (0, 0) is no border at any of these levels.
        EXPECT_LT(output->IndexOf(world.LineNear(10, 5)), 0);
    }
    EXPECT_TRUE(world.notifier->Texts().empty());
}

// The tool remembers that it has complained, so the second run on the same object stays silent.
// Its output is kept between runs and grows.
TEST_F(TSelectForestBorderLines, AnUnknownClassIsToldOnceAndStandsServe)
{
    auto tool = kernel::MakeElement<::TSelectForestBorderLines>();
    tool->SetFrameClassName("Tgis_Nothing");
    tool->SetInput(world.lines.get());
    tool->DoIt();
    tool->DoIt();
    EXPECT_EQ(world.notifier->Texts(), (std::vector<std::string>{"ForestBorderTestTool: UnknownClass - Tgis_Nothing"}));
    EXPECT_EQ(static_cast<TEntity*>(tool->GetOutput())->ElementsCount(), 50) << "two runs, 25 each";
}

// A group's stand is decided by position, not by where the tree files it, so the misplaced group
// is moved back. All twelve groups find one stand each, which leaves both problem lists empty.
TEST_F(TCheckForestConnection, GroupsHangUnderTheStandTheyLieOn)
{
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->DoIt();
    // Group 2 of row 0 is filed under row 1's stand by mistake; its geometry says row 0.
    auto layer = kernel::MakeElement<TAreaCollection>();
    for (int i = 0; i < StandMap::kCells; ++i)
        for (int j = 0; j < StandMap::kRows; ++j)
            layer->AddElement(world.Group(i, j));
    Tgis_PorostniSkupina* misplaced = world.Group(1, 0);
    Tgis_Porost* right = misplaced->Get_Porost();
    misplaced->Set_Porost(world.Stand(0, 1));
    auto tool = kernel::MakeElement<::TCheckForestConnection>();
    tool->SetDetLayer(layer.get());
    tool->SetForestModel(world.model.get());
    tool->DoIt();
    EXPECT_EQ(misplaced->Get_Porost(), right);
    auto* output = dynamic_cast<TEntity*>(tool->GetOutput());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetName(), "Chyby propojení DETailu na ZAK");
    ASSERT_EQ(output->ElementsCount(), 2);
    EXPECT_EQ(output->Get(0)->GetName(), "Pod částí skupiny chybí porost");
    EXPECT_EQ(output->Get(1)->GetName(), "Skupina ve více porostech");
    EXPECT_EQ(static_cast<TEntity*>(output->Get(0))->ElementsCount(), 0);
    EXPECT_EQ(world.notifier->Texts(), (std::vector<std::string>{"Hotovo, 12 ploch aktualizováno, 0 porostů "
                                                                 "nenalezeno, 0por.sk ve více porostech"}));
}

// The parts are looked at in order: the group's own cell gives the first stand and cell (2, 0) a
// second one, which puts the group on the list of several stands and ends its search. The third
// part is never reached, so nothing counts as missing.
TEST_F(TCheckForestConnection, ATwoPartGroupOnTwoStandsGoesToTheFirstAndIsListed)
{
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->DoIt();
    // Group 1 of row 0 also takes the area of cell (2, 0), which lies under stand (2, 0); and a part on nothing.
    Tgis_PorostniSkupina* group = world.Group(0, 0);
    TGeometry* far = world.Group(2, 0)->GetGeometry();
    group->AddGeometry(far);
    auto* nowhere = kernel::NewElement<TAreaElement>();
    // The square starts at (100, 100), far outside the map, which is about 40 wide and 30 high.
    for (auto [x, y] : {std::pair{100.0, 100.0}, {100.0, 110.0}, {110.0, 110.0}, {110.0, 100.0}})
        nowhere->AddXY(x, y);
    nowhere->RecalculateRect();
    group->AddGeometry(nowhere);
    auto layer = kernel::MakeElement<TAreaCollection>();
    layer->AddElement(group);
    auto tool = kernel::MakeElement<::TCheckForestConnection>();
    tool->SetDetLayer(layer.get());
    tool->SetForestModel(world.model.get());
    tool->DoIt();
    // Cells 0 and 1 of a row share a stand, so Stand(1, 0) is also the stand of the group's own
    // cell.
    EXPECT_EQ(group->Get_Porost(), world.Stand(1, 0));
    auto* output = static_cast<TEntity*>(tool->GetOutput());
    EXPECT_EQ(static_cast<TEntity*>(output->Get(1))->ElementsCount(), 1);
    EXPECT_EQ(world.notifier->Texts().back(),
              "Hotovo, 1 ploch aktualizováno, 0 porostů nenalezeno, 1por.sk ve více porostech")
        << "the part on nothing comes after the second stand: the group is done by then";
}

// Position supplies the sub-compartment, A, and the group's present stand supplies the letter, b.
// Without FixPorost the group would go to the stand it lies on.
TEST_F(TCheckForestConnection, FixPorostKeepsTheGroupsStandLetter)
{
    auto builder = kernel::MakeElement<::TCreateLHCGeometry>();
    Configure(*builder);
    builder->DoIt();
    // Group 1 of row 0 sits under stand "b" of row 1; fixed, it goes to stand "b" of row 0 (created).
    Tgis_PorostniSkupina* group = world.Group(0, 0);
    world.model->SetActualLHC(nullptr);
    Tgis_Porost* wrong = world.model->FindOrCreatePorostPath(5, 2, 10, "B", "b");
    group->Set_Porost(wrong);
    auto layer = kernel::MakeElement<TAreaCollection>();
    layer->AddElement(group);
    auto tool = kernel::MakeElement<::TCheckForestConnection>();
    tool->SetDetLayer(layer.get());
    tool->SetForestModel(world.model.get());
    tool->SetFixPorost(true);
    tool->DoIt();
    ASSERT_NE(group->Get_Porost(), nullptr);
    EXPECT_EQ(group->Get_Porost()->GetName(), "b");
    EXPECT_EQ(group->Get_Porost()->Get_Dilec()->GetName(), "A");
}

TEST_F(TCheckForestConnection, WithoutLayerOrModelItIsToldAndEnds)
{
    auto tool = kernel::MakeElement<::TCheckForestConnection>();
    tool->DoIt();
    auto layer = kernel::MakeElement<TAreaCollection>();
    tool->SetDetLayer(layer.get());
    tool->DoIt();
    EXPECT_EQ(world.notifier->Texts(),
              (std::vector<std::string>{"Není nastavena vrstva ploch DETailu", "Nelze najít Model LHC"}));
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// Both limits are inclusive: 5 passes an upper limit of 5, and a3, whose leading number is 0,
// passes a lower limit of 0 but not of 1. 6 is out in both cases, and the output keeps the input's
// order.
TEST_F(TSelectPorostniSkupinaNumber, GroupsAreSelectedByTheirLeadingNumber)
{
    auto input = kernel::MakeElement<TAreaCollection>();
    // Four groups from row 0 and one from row 1 make the five elements that the five names below
    // are given to.
    for (int i = 0; i < StandMap::kCells; ++i)
        input->AddElement(world.Group(i, 0));
    input->AddElement(world.Group(0, 1));
    // Renamed only now: the map finds its groups by their names.
    int k = 0;
    for (const char* name : {" 3a", "5", "6", "a3", ""})
        input->Get(k++)->SetName(name);
    for (auto [min, expected] :
         {std::pair{1, std::vector<std::string>{" 3a", "5"}}, {0, std::vector<std::string>{" 3a", "5", "a3"}}})
    {
        SCOPED_TRACE(min);
        auto tool = kernel::MakeElement<::TSelectPorostniSkupinaNumber>();
        // Property 0 is the lower limit and property 1 the upper one, both given as text.
        tool->SetPropertyNumber(0, std::to_string(min));
        tool->SetPropertyNumber(1, "5");
        tool->SetInput(input.get());
        tool->DoIt();
        auto* output = dynamic_cast<TAreaCollection*>(tool->GetOutput());
        ASSERT_NE(output, nullptr);
        std::vector<std::string> names;
        for (int k = 0; k < output->ElementsCount(); ++k)
            names.push_back(output->Get(k)->GetName());
        EXPECT_EQ(names, expected);
    }
}

TEST(ForestUnitNumbers, LeadingNumbers)
{
    for (auto [text, number] : {std::pair{" 3a", 3}, {"12.1", 12}, {"a3", 0}, {"", 0}, {"  ", 0}, {"007", 7}})
        EXPECT_EQ(mapmodels::LeadingNumber(text), number) << text;
}

} // namespace
