/*
 * Runs the layer cleaning tools over small hand-built layers and checks which children survive,
 * which texts are shown and which progress codes are sent. Every test first creates a
 * CheckEnvironment, whose notifier and main tool record the texts and codes; the helpers rely on
 * the caller having done so. Codes are read only after the main tool has been pumped. Several
 * tests place one geometry or object in two holders, an area and a layer or two layers, to see how
 * far a removal reaches.
 */
#include "processing/LayerCleanup.h"

#include "CheckFixtures.h"

#include "dunel/TDunelElement.h"
#include "mapmodels/Tgis_Parcela.h"
#include "space/TPolyLineAreaElement.h"

#include <gtest/gtest.h>

using namespace check_fixtures;

namespace {

// The line given may already be a border piece of an area; object and area then share one
// geometry, and that is how the TTestTool tests tie a line to a parcel.
TDunelLineElement* DunelLine(TPolyLineElement* line, TEntity& layer)
{
    auto* object = kernel::NewElement<TDunelLineElement>();
    object->SetGeometry(line);
    layer.AddElement(object);
    return object;
}

// The result is the number of removed children as text. With the prompt left on, the cleaner also
// announces that number through the notifier.
std::string RunCleaner(TEntity& layer, bool withoutPrompt = true)
{
    auto cleaner = kernel::MakeElement<TClearNoValidLines>();
    cleaner->SetWithoutPrompt(withoutPrompt);
    cleaner->SetInput(&layer);
    cleaner->DoIt();
    return cleaner->GetResult();
}

} // namespace

// A line goes only when all its vertices practically coincide: 0.5e-8 apart counts as one place,
// 0.001 does not. Two equal vertices out of three are not enough, because the third still gives
// the line a length.
TEST(TClearNoValidLines, RemovesLinesThatBoundNothingWithTheirObjects)
{
    CheckEnvironment environment;
    struct Case
    {
        const char* what;
        Points line;
        bool removed;
    };
    const Case cases[] = {
        {"one vertex", {{1, 1}}, true},
        {"two vertices 0.5e-8 apart", {{1, 1}, {1 + 0.5e-8, 1 + 0.5e-8}}, true},
        {"two vertices 0.001 apart in X", {{1, 1}, {1.001, 1}}, false},
        {"three identical vertices", {{2, 2}, {2, 2}, {2, 2}}, true},
        {"three vertices, two of them equal", {{0, 0}, {0, 0}, {5, 0}}, false},
    };
    for (const Case& c : cases)
    {
        auto layer = Layer("Linie");
        Object(Line(c.line), {}, layer.get());
        EXPECT_EQ(RunCleaner(*layer), c.removed ? "1" : "0") << c.what;
        EXPECT_EQ(layer->ElementsCount(), c.removed ? 0 : 1) << c.what;
    }
    EXPECT_TRUE(environment.notifier->Texts().empty());
}

TEST(TClearNoValidLines, LeavesAreasAloneAndTakesObjectsWithoutGeometryAndBareLines)
{
    CheckEnvironment environment;
    auto layer = Layer("Mix");
    Object(Area({{0, 0}, {0, 0}, {0, 0}}), {}, layer.get()); // a degenerate area is no line
    Object(nullptr, {}, layer.get());
    auto* bare = Line({{3, 3}});
    // The line goes into the layer directly, with no object around it, so the cleaner meets a
    // geometry as a child.
    layer->AddElement(bare);
    Object(Line({{0, 0}, {4, 4}}), {}, layer.get());
    // Of four children the object without geometry and the bare one-vertex line go; the area and
    // the sound line stay, the area still first.
    EXPECT_EQ(RunCleaner(*layer, false), "2");
    EXPECT_EQ(layer->ElementsCount(), 2);
    EXPECT_TRUE(dynamic_cast<TGeometryElement*>(layer->Get(0))->GetGeometry()->Is<TAreaElement>());
    EXPECT_EQ(environment.notifier->Texts(), std::vector<std::string>{"Bylo odstraněno 2 chybných liní!"});
}

TEST(TClearNoValidLines, ShowsProgressOnlyAboveAHundredChildrenAndEndsIt)
{
    // The two counts stand on either side of the limit: 100 children send no code, 101 do.
    for (int count : {100, 101})
    {
        // Created anew for each count, so codes from one round cannot show up in the other.
        CheckEnvironment environment;
        auto layer = Layer("Linie");
        for (int i = 0; i < count; ++i)
            Object(Line({{double(i), 0}, {double(i), 1}}), {}, layer.get());
        RunCleaner(*layer);
        environment.mainTool.Pump();
        const std::vector<int> codes = environment.mainTool->ProgressCodes();
        if (count == 100)
            EXPECT_TRUE(codes.empty());
        else
        {
            ASSERT_FALSE(codes.empty());
            EXPECT_EQ(codes.front(), 10);
            EXPECT_EQ(codes.back(), 13);
        }
    }
}

// The area is in no layer and the cleaner is never told of it, yet it must lose its piece when the
// line goes. The test holds the area itself so that it can still be asked for its count
// afterwards.
TEST(TClearNoValidLines, ASharedBorderLineLeavesEveryAreaThatHoldsIt)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto* line = Line({{0, 0}, {0, 1e-9}});
    auto area = kernel::MakeElement<TPolyLineAreaElement>();
    area->AddPolyLine(line, true);
    Object(line, {}, layer.get());
    EXPECT_EQ(RunCleaner(*layer), "1");
    EXPECT_EQ(area->ElementsCount(), 0);
}

namespace {

/// Runs a remover of objects without geometry over a layer whose empty object a second layer also holds; answers
/// how many children each layer keeps.
template <class Remover> std::pair<int, int> RemoveEmptyObjects()
{
    auto layer = Layer("A");
    auto second = Layer("B");
    auto* empty = Object(nullptr, {}, layer.get());
    // The same object, not a copy, becomes a child of the second layer, which the tool is never
    // given.
    second->AddElement(empty);
    Object(Point(1, 1), {}, layer.get());
    layer->AddElement(kernel::NewElement<TDynamicProperties>()); // no map object: left alone
    auto tool = kernel::MakeElement<Remover>();
    tool->SetInput(layer.get());
    tool->DoIt();
    return {layer->ElementsCount(), second->ElementsCount()};
}

} // namespace

// The first layer keeps the point object and the properties, hence 2. The second drops to 0
// although it was not the input, because the object itself is freed.
TEST(TFreeNoGeometryElements, FreesTheObjectFromEveryLayer)
{
    CheckEnvironment environment;
    EXPECT_EQ(RemoveEmptyObjects<TFreeNoGeometryElements>(), std::make_pair(2, 0));
}

// Only the input layer gives the object up; the second layer still counts it, hence 1.
TEST(TRemoveNoGeometryElements, LeavesTheObjectAliveInASecondLayer)
{
    CheckEnvironment environment;
    EXPECT_EQ(RemoveEmptyObjects<TRemoveNoGeometryElements>(), std::make_pair(2, 1));
}

// Removing the parcel of colour 7 leaves its border line bounding nothing, so that line's object
// goes too. The line from (5, 5) bounded no area from the start and goes as well, which leaves one
// of three lines.
TEST(TTestTool, RemovesParcelsOfTheColourAndLinesThatNoLongerBoundAnArea)
{
    CheckEnvironment environment;
    auto parcels = Layer("Parcely");
    auto lines = Layer("Linie");
    auto* kept = kernel::NewElement<Tgis_Parcela>();
    kept->SetBarva(3);
    parcels->AddElement(kept);
    auto* wrong = kernel::NewElement<Tgis_Parcela>();
    wrong->SetBarva(7);
    auto* border = Line({{0, 0}, {10, 0}});
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(border, true);
    wrong->SetGeometry(area);
    parcels->AddElement(wrong);
    auto* keptBorder = Line({{0, 0}, {0, 10}});
    auto* keptArea = kernel::NewElement<TPolyLineAreaElement>();
    // The kept parcel's border is the same geometry that a line object holds below, and this tie
    // is what saves that object.
    keptArea->AddPolyLine(keptBorder, true);
    kept->SetGeometry(keptArea);
    DunelLine(border, *lines);
    DunelLine(keptBorder, *lines);
    DunelLine(Line({{5, 5}, {6, 6}}), *lines);

    auto tool = kernel::MakeElement<TTestTool>();
    tool->SetAreasEntity(parcels.get());
    tool->SetLinesEntity(lines.get());
    tool->SetAreaColor(7);
    tool->DoIt();
    ASSERT_EQ(parcels->ElementsCount(), 1);
    EXPECT_EQ(parcels->Get(0), kept);
    ASSERT_EQ(lines->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TGeometryElement*>(lines->Get(0))->GetGeometry(), keptBorder);
    environment.mainTool.Pump();
    EXPECT_EQ(environment.mainTool->ProgressCodes().back(), 13);
}

// No parcel is given colour 99, so the parcel stays and only the lines are thinned out.
TEST(TTestTool, APointObjectLastInTheLinesDoesNotStopTheWalk)
{
    CheckEnvironment environment;
    auto parcels = Layer("Parcely");
    parcels->AddElement(kernel::NewElement<Tgis_Parcela>());
    auto lines = Layer("Linie");
    DunelLine(Line({{5, 5}, {6, 6}}), *lines);
    auto* point = Object(Point(1, 1), {}, lines.get());
    auto tool = kernel::MakeElement<TTestTool>();
    tool->SetAreasEntity(parcels.get());
    tool->SetLinesEntity(lines.get());
    tool->SetAreaColor(99);
    tool->DoIt();
    // The point object is skipped, the orphan line before it still goes.
    ASSERT_EQ(lines->ElementsCount(), 1);
    EXPECT_EQ(lines->Get(0), point);
    EXPECT_EQ(parcels->ElementsCount(), 1);
}

// The getter must hand back the very layer that was set, and a run over an empty layer leaves it
// empty.
TEST(TGeometryCheckTool, HoldsItsLayerAsAScriptProperty)
{
    CheckEnvironment environment;
    auto layer = Layer("Linie");
    auto tool = kernel::MakeElement<TGeometryCheckTool>();
    tool->SetLayer(layer.get());
    EXPECT_EQ(tool->GetLayer(), layer.get());
    tool->DoIt();
    EXPECT_EQ(layer->ElementsCount(), 0);
}
