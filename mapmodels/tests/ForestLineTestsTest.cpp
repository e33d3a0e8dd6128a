/*
 * Checks the yes/no tools that judge a line by the units or areas on its two sides, or by the
 * layer it hangs in. Tests of sides take their lines from the ready stand map or have LooseAreas
 * build areas out of lines, which must all be added before Build. Tests of layers hang a line
 * under a Dunel element in a named layer. Every question goes through Answer. Mind the sense of
 * the result: false is the answer for a line that is a border or belongs to the named layer, true
 * for one that does not.
 */
#include "ForestUnitMapFixture.h"

#include "graphics/TRectEntity.h"
#include "mapmodels/ForestLineTests.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/ThematicForestElements.h"

#include <string>
#include <utility>
#include <vector>

using mapmodelstest::ForestUnitMap;

namespace {

using Points = std::vector<std::pair<double, double>>;

/** Lines walked into areas, for sides that the stand map does not have. */
struct LooseAreas
{
    // Members are destroyed in reverse order, so the built areas go before the lines they were
    // made from.
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TElement> built;

    TPolyLineElement* Add(const Points& points)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (auto [x, y] : points)
            line->AddXY(x, y);
        // The line's own extent is worked out first, so that it is ready when the collection
        // updates its own.
        line->RecalculateRect();
        lines->AddAndUpdateRect(line);
        return line;
    }

    void Build()
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines.get());
        builder->DoIt();
        // The builder ends with this method; built keeps its output for the lookups below and
        // replaces that of an earlier Build.
        built.reset(builder->GetOutput());
    }

    /// Two squares side by side from a ring and a middle line, cleaned so that the lines meet at their ends;
    /// answers the middle line.
    TPolyLineElement* TwoSquares()
    {
        Add({{0, 0}, {0, 10}, {20, 10}, {20, 0}, {0, 0}});
        TPolyLineElement* middle = Add({{10, 0}, {10, 10}});
        // The middle line touches the ring at (10, 0) and (10, 10), where the ring has no vertex.
        // Clearing works on the collection itself, so Build then reads the cleaned lines from the
        // same place.
        auto clear = kernel::MakeElement<TClearLines>();
        clear->SetInput(lines.get());
        clear->DoIt();
        Build();
        return middle;
    }

    /// A built area (no hole) other than `area`.
    TPolyLineAreaElement* Other(TPolyLineAreaElement* area)
    {
        // If nothing was built the cast gives null, the loop does not start and the answer is
        // null. With several other areas the first in the output's order is taken, so this suits
        // maps of two areas.
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int i = 0; areas && i < areas->ElementsCount(); ++i)
            if (auto* other = dynamic_cast<TPolyLineAreaElement*>(areas->Get(i)); other && other != area)
                return other;
        return nullptr;
    }

    /// The built area (no hole) whose label point lies in the box.
    TPolyLineAreaElement* AreaIn(double x0, double y0, double x1, double y1)
    {
        // The bounds are strict: a label point on the box's edge does not count. Null means no
        // match, so callers check the result before relying on it.
        auto* areas = dynamic_cast<TEntity*>(built.get());
        for (int i = 0; areas && i < areas->ElementsCount(); ++i)
            if (auto* area = dynamic_cast<TPolyLineAreaElement*>(areas->Get(i)))
                if (area->GetRefX() > x0 && area->GetRefX() < x1 && area->GetRefY() > y0 && area->GetRefY() < y1)
                    return area;
        return nullptr;
    }
};

// The tool keeps its settings between calls, so a test can change one property and ask about the
// same line again.
bool Answer(TBooleanTool& tool, TElement* input)
{
    tool.SetInput(input);
    tool.DoIt();
    return tool.GetResult();
}

TEST(TForestBorderTestTool, SidesOfTheStandMap)
{
    ForestUnitMap world;
    auto tool = kernel::MakeElement<TForestBorderTestTool>();
    struct Case
    {
        double x, y;
        bool result;
        const char* what;
    };
    // The point only picks the line near it. A border needs different stands on the two sides, or
    // a stand on one side and none on the other, as at (0, 5).
    for (const Case& c :
         {Case{10, 5, true, "between the two groups of one stand"},
          Case{20, 5, false, "between the stands of two compartments"},
          Case{5, 10, false, "between the stands of two rows"}, Case{0, 5, false, "the outer edge: one stand only"}})
        EXPECT_EQ(Answer(*tool, world.LineNear(c.x, c.y)->GetGeometry()), c.result) << c.what;
    // With no area on either side there is nothing to separate, so the answer is true, unlike the
    // outer edge above, which has a stand on one side.
    auto lone = kernel::MakeElement<TPolyLineElement>();
    lone->AddXY(100, 100);
    lone->AddXY(110, 100);
    EXPECT_TRUE(Answer(*tool, lone.get())) << "a line of no area";
    EXPECT_TRUE(Answer(*tool, world.lines.get())) << "no line at all";
    // Borders of compartments: the line between two rows of one compartment is none.
    auto compartments = kernel::MakeElement<TForestBorderTestTool>();
    // The class name sets the level at which the sides are compared. The line at (5, 10) parts two
    // stands and was a border above, but both lie in one compartment, so it now answers true.
    compartments->SetFrameClassName("Tgis_Oddeleni");
    EXPECT_TRUE(Answer(*compartments, world.LineNear(5, 10)->GetGeometry()));
    EXPECT_FALSE(Answer(*compartments, world.LineNear(20, 5)->GetGeometry()));
}

TEST(TForestBorderTestTool, CadastralAreasSeparateGroupsOfOneStandOnlyWhenAsked)
{
    ForestUnitMap world;
    auto parcels = kernel::MakeElement<Tgis_ParcelModel>();
    // Both parcel groups have number 1 and both stand groups belong to one stand, so the cadastral
    // areas 100 and 200 are the only difference the tool can find.
    world.Group(0, 0)->SetSkupinaParcel(parcels->FindOrCreateKatastr(100)->FindOrCreateSkupinaParcel(1));
    world.Group(1, 0)->SetSkupinaParcel(parcels->FindOrCreateKatastr(200)->FindOrCreateSkupinaParcel(1));
    TGeometry* line = world.LineNear(10, 5)->GetGeometry();
    auto tool = kernel::MakeElement<TForestBorderTestTool>();
    EXPECT_TRUE(Answer(*tool, line));
    tool->SetKUBorders(true);
    EXPECT_FALSE(Answer(*tool, line));
    // The parcel model is declared after the map and so destroyed before it; the links are taken
    // off while both ends still exist.
    world.Group(0, 0)->SetSkupinaParcel(nullptr);
    world.Group(1, 0)->SetSkupinaParcel(nullptr);
}

TEST(TForestBorderTestTool, AHoleStandsForTheGroupThatHoldsIt)
{
    testsupport::ScopedRecordingMainTool mainTool;
    MapModels_Initialize();
    LooseAreas map;
    map.Add({{0, 0}, {0, 30}, {30, 30}, {30, 0}, {0, 0}});
    TPolyLineElement* ring = map.Add({{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}});
    // The two rings do not touch, so the lines need no clearing before areas are built from them.
    map.Build();
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    Tgis_PorostniSkupina* outer = model->FindOrCreateSkupinaPath(1, 1, 1, "A", "a", "1");
    Tgis_PorostniSkupina* inner = model->FindOrCreateSkupinaPath(1, 1, 1, "A", "a", "2");
    TPolyLineAreaElement* island = map.AreaIn(10, 10, 20, 20);
    ASSERT_NE(island, nullptr);
    // The inner ring has the island on one side and a hole of the large area on the other. The
    // tool has to get from the hole to the area around it to find group 1.
    inner->SetGeometry(island);
    outer->SetGeometry(map.Other(island));
    ASSERT_NE(outer->GetGeometry(), nullptr);
    auto tool = kernel::MakeElement<TForestBorderTestTool>();
    EXPECT_TRUE(Answer(*tool, ring)) << "both sides are groups of stand a";
    // Only the unit above the inner group changes; the areas and the ring stay as they are, so the
    // new answer comes from the stand alone.
    inner->Set_Porost(model->FindOrCreatePorostPath(1, 1, 1, "A", "b"));
    EXPECT_FALSE(Answer(*tool, ring)) << "the hole answers for group 1 of stand a, the island is stand b";
}

TEST(TForestBorderTestTool, AnUnknownClassIsToldOnceAndStandsServe)
{
    ForestUnitMap world;
    auto tool = kernel::MakeElement<TForestBorderTestTool>();
    tool->SetFrameClassName("Tgis_Nothing");
    // Both answers are those of the default, stands: false between compartments and true within
    // one stand. Two questions are asked so that the single text expected below proves the message
    // is not repeated.
    EXPECT_FALSE(Answer(*tool, world.LineNear(20, 5)->GetGeometry()));
    EXPECT_TRUE(Answer(*tool, world.LineNear(10, 5)->GetGeometry()));
    EXPECT_EQ(world.notifier->Texts(), (std::vector<std::string>{"ForestBorderTestTool: UnknownClass - Tgis_Nothing"}));
    EXPECT_EQ(tool->FrameClass(), &Tgis_Porost::StaticClass());
}

TEST(TSRFBorderTestTool, HatchingAndFellingAreasBySymbolAndKind)
{
    testsupport::ScopedRecordingMainTool mainTool;
    MapModels_Initialize();
    LooseAreas map;
    TPolyLineElement* middle = map.TwoSquares();
    // Whichever of the first two lines is not the middle one is a piece of the ring, with an area
    // on one side only.
    auto* edge = static_cast<TPolyLineElement*>(map.lines->Get(map.lines->Get(0) == middle ? 1 : 0));
    auto left = kernel::MakeElement<TSRFPlocha>();
    auto right = kernel::MakeElement<TSRFPlocha>();
    left->SetGeometry(map.AreaIn(0, 0, 10, 10));
    right->SetGeometry(map.AreaIn(10, 0, 20, 10));
    // AreaIn gives null when no label point lies in the box, and the answers below would then be
    // about missing areas.
    ASSERT_TRUE(left->GetGeometry() && right->GetGeometry());
    auto tool = kernel::MakeElement<TSRFBorderTestTool>();
    left->SetZnacka(4);
    right->SetZnacka(4);
    EXPECT_TRUE(Answer(*tool, middle)) << "one symbol on both sides";
    EXPECT_FALSE(Answer(*tool, edge)) << "an area on one side only";
    right->SetZnacka(5);
    EXPECT_FALSE(Answer(*tool, middle)) << "different symbols";
    // From here only felling areas count. The two areas are hatching, so their symbols 4 and 5 no
    // longer matter and the line separates nothing.
    tool->SetTEZ(true);
    EXPECT_TRUE(Answer(*tool, middle)) << "no felling area on either side";
}

TEST(TSRFBorderTestTool, FellingAreasAlikeInMethodUrgencySymbolAndGroup)
{
    testsupport::ScopedRecordingMainTool mainTool;
    MapModels_Initialize();
    LooseAreas map;
    TPolyLineElement* middle = map.TwoSquares();
    auto left = kernel::MakeElement<TTEZPlocha>();
    auto right = kernel::MakeElement<TTEZPlocha>();
    left->SetGeometry(map.AreaIn(0, 0, 10, 10));
    right->SetGeometry(map.AreaIn(10, 0, 20, 10));
    ASSERT_TRUE(left->GetGeometry() && right->GetGeometry());
    auto tool = kernel::MakeElement<TSRFBorderTestTool>();
    tool->SetTEZ(true);
    // Method and urgency are set alike and the remaining values are left as created, so the two
    // sides match. Changing the urgency of one side from 1 to 3 is then enough to make the line a
    // border.
    for (auto* area : {left.get(), right.get()})
    {
        area->SetZpusob(2);
        area->SetNalehavost(1);
    }
    EXPECT_TRUE(Answer(*tool, middle));
    right->SetNalehavost(3);
    EXPECT_FALSE(Answer(*tool, middle));
}

TEST(TPolyLineISFromZAKTool, LinesOfTheBaseMapLayerAnswerFalse)
{
    MapModels_Initialize();
    auto layer = kernel::MakeElement<TRectEntity>();
    auto* dunel = kernel::NewElement<TDunelLineElement>();
    auto* line = kernel::NewElement<TPolyLineElement>();
    dunel->SetGeometry(line);
    layer->AddElement(dunel);
    auto tool = kernel::MakeElement<TPolyLineISFromZAKTool>();
    layer->SetName("LIN_DET");
    EXPECT_TRUE(Answer(*tool, line));
    // The same line and tool answer differently after the renaming, so the layer's name has to be
    // read on each run, not remembered.
    layer->SetName("LIN_ZAK");
    EXPECT_FALSE(Answer(*tool, line));
}

TEST(TPolyLineISFromLayerTool, NamesAddUpAndCompareWithoutCase)
{
    MapModels_Initialize();
    auto layer = kernel::MakeElement<TRectEntity>();
    layer->SetName("Lin_B");
    auto* dunel = kernel::NewElement<TDunelLineElement>();
    auto* line = kernel::NewElement<TPolyLineElement>();
    dunel->SetGeometry(line);
    layer->AddElement(dunel);
    auto tool = kernel::MakeElement<TPolyLineISFromLayerTool>();
    tool->SetPropertyStringByName("Layers", "LIN_A");
    EXPECT_TRUE(Answer(*tool, line));
    // Setting the property again adds to the names. Blanks around a name are dropped and its case
    // is kept in the list, while the comparison ignores case, so "lin_b" matches the layer
    // "Lin_B".
    tool->SetPropertyStringByName("Layers", " lin_b ,LIN_C");
    EXPECT_FALSE(Answer(*tool, line));
    EXPECT_EQ(tool->GetLayers(), "LIN_A,lin_b,LIN_C");
}

TEST(TPresnostTestTool, AccuraciesGivenTwiceAllCount)
{
    MapModels_Initialize();
    auto layer = kernel::MakeElement<TRectEntity>();
    layer->SetName("LIN_DET");
    auto other = kernel::MakeElement<TRectEntity>();
    other->SetName("LIN_X");
    auto tool = kernel::MakeElement<TPresnostTestTool>();
    tool->SetPropertyStringByName("Values", "1,3");
    // The second setting adds 5 to 1 and 3, and "x", which is not a number, is left out.
    tool->SetPropertyStringByName("Values", "5,x");
    tool->SetLayerName("LIN_DET");
    EXPECT_EQ(tool->GetValues(), "1,3,5");
    // False needs both a listed accuracy and the named layer: 2 is not listed, and 1 in the other
    // layer does not count, so both answer true.
    for (auto [presnost, inLayer, result] :
         {std::tuple{1, true, false}, {3, true, false}, {5, true, false}, {2, true, true}, {1, false, true}})
    {
        SCOPED_TRACE(presnost);
        auto* dunel = kernel::NewElement<TDunelLineElement>();
        auto* line = kernel::NewElement<TPolyLineElement>();
        dunel->SetGeometry(line);
        dunel->SetPresnost(presnost);
        (inLayer ? layer : other)->AddElement(dunel);
        EXPECT_EQ(Answer(*tool, line), result);
    }
}

} // namespace
