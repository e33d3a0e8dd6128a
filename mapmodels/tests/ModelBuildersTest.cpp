/*
 * Runs the builders that turn map layers into forest, parcel and thematic models and checks the
 * resulting trees, layers and messages. The test subclasses skip the reading of files: a test
 * fills a work entity with named layers of `Keyed` objects, and `DoIt` builds from it. `World`,
 * `ParcelWorld` and `LayerWorld` join a builder to its target model and layers and must tell it
 * the property names under which the objects carry their keys. Searching a model depends on the
 * unit found last, so the tests walk from the top level down. The last tests compare a whole stand
 * map with GEOS and link felling areas to stand groups by place.
 */
#include "dunel/TDunelElement.h"
#include "mapmodels/ModelSelectors.h"
#include "mapmodels/TCreateForestModel.h"
#include "mapmodels/TCreateParcelModel.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_Majitel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"

#include "StandMapFixture.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/Tgis_SkupinaParcel.h"
#include "mapmodels/TFindDETforTEZ.h"
#include "mapmodels/ThematicForestElements.h"
#include "mapmodels/ThematicLayerBuilders.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include "testsupport/WobblyGrid.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

using kernel::MakeElement;
using mapmodelstest::ExpectGEOSAreas;
using mapmodelstest::ExpectTheMapsTree;
using mapmodelstest::StandAt;
using mapmodelstest::StandMap;

namespace {

/// A map object of a layer as the readers make them: a group and the attributes of its table as named values.
class TKeyedElement : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TKeyedElement)
public:
    // The builders choose objects by this number, so it is stored here and can be set freely by a
    // test.
    std::int32_t GetGroup() const override { return m_group; }
    void SetGroup(std::int32_t group) override { m_group = group; }

private:
    std::int32_t m_group = 0;
};

/// The builder with its layers given by the test instead of read from a model script.
class TTestForestBuilder : public TCreateForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TTestForestBuilder)
public:
    // Both reading steps report success and do nothing else, so that `DoIt` goes on to build from
    // the entity given through `Work`.
    void ReadData() override { SetError(0); }
    void LoadData() override { SetError(0); }
    // Opens the adoption of the work entity to the tests. The builder takes the entity over; a
    // test keeps a bare pointer to go on filling it.
    void Work(TRectEntity* work) { AdoptWorkEntity(work); }
};

class TTestHighLevelBuilder : public TCreateSimpleHighLevelForestModel
{
public:
    QUORDA_ELEMENT_CLASS(TTestHighLevelBuilder)
public:
    void ReadData() override { SetError(0); }
    void LoadData() override { SetError(0); }
    void Work(TRectEntity* work) { AdoptWorkEntity(work); }
};

class TTestParcelBuilder : public TCreateParcelModel
{
public:
    QUORDA_ELEMENT_CLASS(TTestParcelBuilder)
public:
    void ReadData() override { SetError(0); }
    void LoadData() override { SetError(0); }
    void Work(TRectEntity* work) { AdoptWorkEntity(work); }
};

QUORDA_DEFINE_ELEMENT_CLASS(TKeyedElement, TPropertyGeometryElement);
QUORDA_DEFINE_ELEMENT_CLASS(TTestParcelBuilder, TCreateParcelModel);
QUORDA_DEFINE_ELEMENT_CLASS(TTestForestBuilder, TCreateForestModel);
QUORDA_DEFINE_ELEMENT_CLASS(TTestHighLevelBuilder, TCreateSimpleHighLevelForestModel);

using Keys = std::map<std::string, std::string>;
using Points = std::vector<std::pair<double, double>>;

// The ring runs from the lower left corner and repeats its first point to close. `Square(20, 0,
// 10)` covers x 20 to 30 and y 0 to 10, an area of 100.
TAreaElement* Square(double x, double y, double a)
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const auto& [px, py] : Points{{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}, {x, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    return area;
}

TPolyLineElement* Line(const Points& points)
{
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : points)
        line->AddXY(x, y);
    line->RecalculateRect();
    return line;
}

// Makes one object of a layer. The values are texts, as a table gives them, so turning them into
// numbers and refusing bad ones is left to the builder under test.
TKeyedElement* Keyed(std::int32_t group, TGeometry* geometry, const Keys& keys)
{
    auto* element = kernel::NewElement<TKeyedElement>();
    element->SetGroup(group);
    element->SetGeometry(geometry);
    // The holder of dynamic properties comes first, since the values below are stored by names
    // that the class itself does not declare.
    element->SetProperties(kernel::NewElement<TDynamicProperties>());
    for (const auto& [name, value] : keys)
        element->SetPropertyStringByName(name, value);
    return element;
}

/// Stand keys under the names the builders are told below.
Keys StandKeys(const std::string& lhc, const std::string& ls, const std::string& odd, const std::string& dil,
               const std::string& por, const std::string& skp = "")
{
    // All six names are present even when a value is empty. An omitted `skp` is therefore an empty
    // PSK and not a missing property.
    return {{"LHC_KOD", lhc}, {"LS", ls}, {"ODD", odd}, {"DIL", dil}, {"POR", por}, {"PSK", skp}};
}

/// A layer of the work entity named by its kind, holding one collection.
template <class Collection> Collection* WorkLayer(TRectEntity& work, const char* name)
{
    // The builder looks for a layer by its name, such as "LIN", "ARE" or "PNT", and reads the
    // collection inside. The layer is given to the work entity, and the returned pointer serves
    // only for filling it.
    auto* layer = kernel::NewElement<TRectEntity>();
    layer->SetName(name);
    work.AddElement(layer);
    auto* collection = kernel::NewElement<Collection>();
    layer->AddElement(collection);
    return collection;
}

/// A work entity as the layer reading leaves it: one layer per kind named by it, each holding one collection.
template <class Builder> struct World
{
    // Declared first and so destroyed last: the recording main tool outlives the builder and the
    // layers below.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_ForestModel> model;
    kernel::ElementPtr<Builder> tool;
    kernel::ElementPtr<TRectEntity> areasLayer;
    kernel::ElementPtr<TPolyLineString> linesLayer;
    // Not owned here: `Work` hands the entity to the builder in the constructor.
    TRectEntity* work = nullptr;

    World()
    {
        // The classes must be registered before elements of them are made. Calling this for each
        // world is harmless, since a second call registers nothing new.
        MapModels_Initialize();
        model = MakeElement<Tgis_ForestModel>();
        tool = MakeElement<Builder>();
        areasLayer = MakeElement<TRectEntity>();
        linesLayer = MakeElement<TPolyLineString>(); // adopts the pieces of lines the cleaning cuts
        work = kernel::NewElement<TRectEntity>();
        tool->Work(work);
        tool->SetForestModel(model.get());
        tool->SetComment("Test");
        tool->SetAreasLayer(areasLayer.get());
        tool->SetLinesLayer(linesLayer.get());
        // These names must agree with those in `StandKeys`; a key under another name would not be
        // found.
        tool->SetLHCPropertyName("LHC_KOD");
        tool->SetLSPropertyName("LS");
        tool->SetOddeleniPropertyName("ODD");
        tool->SetDilecPropertyName("DIL");
        tool->SetPorostPropertyName("POR");
        tool->SetSkupinaPropertyName("PSK");
    }

    template <class Collection> Collection* Layer(const char* name) { return WorkLayer<Collection>(*work, name); }

    std::vector<std::string> Protocol()
    {
        // Messages wait in a queue, so they are delivered before the protocol is read.
        mainTool.Pump();
        return mainTool->Protocol();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// TCreateForestModel, areas mode

TEST(TCreateForestModel, StandAndGroupAreasLandInTheTreeByTheirKeys)
{
    World<TTestForestBuilder> world;
    // Objects of group 1 are stands and those of group 2 stand groups. The third area below
    // carries group 5 and belongs to neither.
    world.tool->SetPorostGroup(1);
    world.tool->SetSkupinaGroup(2);
    // The line layer has to be there even for building from areas; without it the run ends with
    // error 1.
    world.Layer<TPolyLineCollection>("LIN")->AddElement(Line({{0, 0}, {1, 1}}));
    auto* areas = world.Layer<TAreaCollection>("ARE");
    TAreaElement* first = Square(0, 0, 10);
    areas->AddElement(Keyed(1, first, StandKeys("7", "0", "12", "", "1")));
    // This one has an empty stand but names the group "4". A stand must still hold the group, so
    // one is made under the name "a".
    areas->AddElement(Keyed(2, Square(20, 0, 10), StandKeys("7", "2", "3", "b", "", "4")));
    areas->AddElement(Keyed(5, Square(40, 0, 10), StandKeys("7", "2", "3", "c", "1")));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 0);

    // Stand "1" without a sub-compartment lands in sub-compartment "1"; LS 0 reads district 1.
    Tgis_Porost* stand = StandAt(*world.model, 7, 1, 12, "1", "1");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->GetGeometry(), first) << "the unit shares the layer element's geometry";
    // An empty stand reads "a"; the group lies in it.
    Tgis_Porost* holder = StandAt(*world.model, 7, 2, 3, "b", "a");
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(world.model->FindSkupina("4"), nullptr);
    EXPECT_EQ(StandAt(*world.model, 7, 2, 3, "c", "1"), nullptr) << "another group is skipped";
    // The extents grow up the path to the model.
    EXPECT_EQ(world.model->GetMinX(), 0);
    // The two areas built end at x 10 and x 30. The skipped one would have stretched the extent to
    // 50.
    EXPECT_EQ(world.model->GetMaxX(), 30);
    // Without a transfer model the units stay out of the areas layer.
    EXPECT_EQ(world.areasLayer->ElementsCount(), 0);
    // The line is copied into the target layer even though the line transfer model is empty.
    EXPECT_EQ(world.linesLayer->ElementsCount(), 1);
}

TEST(TCreateForestModel, AnAreaOfBothGroupNumbersIsAStandGroup)
{
    World<TTestForestBuilder> world;
    // With the same number for both kinds, one area has to give the stand and the group inside it.
    world.tool->SetPorostGroup(3);
    world.tool->SetSkupinaGroup(3);
    world.Layer<TPolyLineCollection>("LIN");
    world.Layer<TAreaCollection>("ARE")->AddElement(Keyed(3, Square(0, 0, 5), StandKeys("1", "1", "1", "A", "1", "2")));
    world.tool->DoIt();
    ASSERT_NE(StandAt(*world.model, 1, 1, 1, "A", "1"), nullptr);
    Tgis_PorostniSkupina* group = world.model->FindSkupina("2");
    ASSERT_NE(group, nullptr);
    // The geometry goes to the group, the lowest unit the keys name.
    EXPECT_FALSE(group->GetNoGeometry());
}

TEST(TCreateForestModel, NothingIsBuiltWithoutTheLineOrAreaLayer)
{
    for (const char* present : {"ARE", "LIN"})
    {
        // Each turn gives the builder one of the two layers and withholds the other.
        World<TTestForestBuilder> world;
        world.tool->SetPorostGroup(1);
        if (std::string(present) == "ARE")
            world.Layer<TAreaCollection>("ARE")->AddElement(
                Keyed(1, Square(0, 0, 5), StandKeys("1", "1", "1", "", "1")));
        else
            world.Layer<TPolyLineCollection>("LIN")->AddElement(Line({{0, 0}, {1, 1}}));
        world.tool->DoIt();
        EXPECT_EQ(world.tool->GetError(), 1) << present;
        // The check for the layers comes before the building, so not even the upper levels of the
        // tree are left in the model.
        EXPECT_EQ(world.model->ElementsCount(), 0) << present;
    }
}

TEST(TCreateForestModel, TheTransferModelFillsUnitsAreasAndAnEmptyParcelModel)
{
    World<TTestForestBuilder> world;
    auto parcels = MakeElement<Tgis_ParcelModel>();
    world.tool->SetParcelModel(parcels.get());
    world.tool->SetKatastrPropertyName("KU");
    world.tool->SetSkupinaParcelPropertyName("SP");
    world.tool->SetPorostGroup(1);
    TStringListElement* model = world.tool->GetTransferModel();
    // An item reads source=target: the layer's property VYM goes to the target property FIXEDAREA.
    model->AddNameIsValue("VYM=FIXEDAREA");
    model->AddNameIsValue("KVAL=FIXEDAREAINDEX");
    model->AddNameIsValue("KOD=KATPAR_KOD");
    // With DYNAMIC on the left, the right side names the layer's own property, which is kept on
    // the unit under the same name as a dynamic value.
    model->AddNameIsValue("DYNAMIC=NOTE");
    model->AddNameIsValue("SP=SkupinaParcel"); // layer text never names an element: skipped
    world.Layer<TPolyLineCollection>("LIN");
    auto* areas = world.Layer<TAreaCollection>("ARE");
    Keys keys = StandKeys("1", "1", "1", "", "1");
    keys.insert({{"KU", "5"}, {"SP", "9"}, {"VYM", "300"}, {"KVAL", "2"}, {"KOD", "77"}, {"NOTE", "x"}});
    TAreaElement* first = Square(0, 0, 10);
    areas->AddElement(Keyed(1, first, keys));
    // The same keys are changed step by step, so what is not touched stays: the second stand keeps
    // cadastral area 5 and parcel group 9.
    keys["POR"] = "2";
    keys["VYM"] = "200";
    TAreaElement* second = Square(10, 0, 10);
    areas->AddElement(Keyed(1, second, keys));
    keys["POR"] = "3";
    // VYM is still 200 here, so a parcel group wrongly given to this stand would show as a sum of
    // 700 below.
    keys["SP"] = "0"; // no parcel group
    areas->AddElement(Keyed(1, Square(20, 0, 10), keys));
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);

    // The area figures are written to the geometry, which unit and layer element share, and so
    // they can be read from the squares made above.
    EXPECT_EQ(first->GetFixedArea(), 300.0);
    EXPECT_EQ(second->GetFixedArea(), 200.0);
    EXPECT_EQ(first->GetFixedAreaIndex(), 2);
    Tgis_Porost* stand = StandAt(*world.model, 1, 1, 1, "1", "1");
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->GetPropertyStringByName("NOTE"), "x");
    // With a transfer model the units also go into the areas layer, including the one without a
    // parcel group.
    EXPECT_EQ(world.areasLayer->ElementsCount(), 3);

    // This call creates a group when there is none. A builder that made none would still be
    // caught, as a new empty group would not have the area of 500.
    Tgis_SkupinaParcel* group = parcels->FindOrCreateSkupinaParcel(9);
    EXPECT_EQ(parcels->FindKatastr(5) != nullptr, true);
    EXPECT_EQ(group->GetVymera(), 500.0) << "300 + 200";
    EXPECT_EQ(group->GetKATPAR_KOD(), 77);
    EXPECT_EQ(stand->GetSkupinaParcel(), group);
    EXPECT_EQ(StandAt(*world.model, 1, 1, 1, "2", "2")->GetSkupinaParcel(), group);
    EXPECT_EQ(StandAt(*world.model, 1, 1, 1, "3", "3")->GetSkupinaParcel(), nullptr);
    EXPECT_FALSE(group->GetNoGeometry()) << "the group shares its stands' geometries";
    EXPECT_EQ(world.Protocol().size(), 1u) << "the link item is reported once";

    // A second run finds the parcel model filled: the groups are linked, not summed again.
    world.tool->DoIt();
    // Adding the stands in once more would give 1000.
    EXPECT_EQ(group->GetVymera(), 500.0);
}

TEST(TCreateForestModel, ALineTransferModelOfThreeItemsAddsEachLineOnce)
{
    World<TTestForestBuilder> world;
    // Three items make the difference: adding the line once for each item would put 9 lines into
    // the layer instead of 3. The objects carry only A, so the other two items find nothing to
    // copy.
    TStringListElement* lineModel = world.tool->GetLineTransferModel();
    for (const char* item : {"A=B", "C=D", "E=F"})
        lineModel->AddNameIsValue(item);
    auto* lines = world.Layer<TPolyLineCollection>("LIN");
    for (int i = 0; i < 3; ++i)
        lines->AddElement(Keyed(0, Line({{0, double(i)}, {1, double(i)}}), {{"A", std::to_string(i)}}));
    world.Layer<TAreaCollection>("ARE");
    world.tool->DoIt();
    ASSERT_EQ(world.linesLayer->ElementsCount(), 3);
    // The value is the line's own number, so this also shows that the order of the layer is kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.linesLayer->Get(i)->GetPropertyStringByName("B"), std::to_string(i));
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateForestModel, lines-and-points mode

TEST(TCreateForestModel, LabelPointsNameTheAreasBuiltFromLinesAndLostPointsAreReported)
{
    World<TTestForestBuilder> world;
    // In this mode the areas are not read from a layer. They are formed from the lines, and a
    // point inside an area gives it its keys.
    world.tool->SetCreateByLinesAndPoints(true);
    world.tool->SetPorostGroup(1);
    // Three cells side by side in the lines layer.
    world.linesLayer->AddAndUpdateRect(Line({{0, 0}, {30, 0}}));
    world.linesLayer->AddAndUpdateRect(Line({{30, 0}, {30, 10}}));
    world.linesLayer->AddAndUpdateRect(Line({{30, 10}, {0, 10}}));
    world.linesLayer->AddAndUpdateRect(Line({{0, 10}, {0, 0}}));
    // The two dividers meet the long sides at x 10 and x 20, where those have no point of their
    // own. The cells close only because the lines are cut where they meet.
    world.linesLayer->AddAndUpdateRect(Line({{10, 0}, {10, 10}}));
    world.linesLayer->AddAndUpdateRect(Line({{20, 0}, {20, 10}}));
    auto* points = world.Layer<TPointCollection>("PNT");
    // A point element keeps its position in the minimum coordinates, so setting these two is
    // enough.
    const auto point = [](double x, double y) {
        auto* geometry = kernel::NewElement<TPointElement>();
        geometry->SetMinX(x);
        geometry->SetMinY(y);
        return geometry;
    };
    points->AddElement(Keyed(1, point(5, 5), StandKeys("1", "1", "4", "", "B")));
    // The first point in a cell names it. The second is reported and dropped, and no stand "c"
    // appears for it.
    points->AddElement(Keyed(1, point(6, 6), StandKeys("1", "1", "4", "", "C")));  // the same cell
    points->AddElement(Keyed(1, point(50, 5), StandKeys("1", "1", "4", "", "D"))); // no cell
    // This point lies in the second cell, so the third, from x 20 to 30, stays without a name and
    // is counted in the last message.
    points->AddElement(Keyed(1, point(15, 5), StandKeys("1", "1", "4", "x", "E")));
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);

    // The stand goes to lower case after the sub-compartment took its upper case.
    Tgis_Porost* stand = StandAt(*world.model, 1, 1, 4, "B", "b");
    ASSERT_NE(stand, nullptr);
    auto* area = dynamic_cast<TAreaElement*>(stand->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->XYIsInside(5, 5));
    // The sign of the area depends on the direction of the ring, which comes from how the lines
    // were joined.
    EXPECT_NEAR(std::abs(area->GetArea()), 100.0, 1e-9);
    // A given sub-compartment is kept as written, "x", while the stand still goes from "E" to
    // lower case.
    ASSERT_NE(StandAt(*world.model, 1, 1, 4, "x", "e"), nullptr);
    EXPECT_EQ(StandAt(*world.model, 1, 1, 4, "C", "c"), nullptr);
    EXPECT_EQ(StandAt(*world.model, 1, 1, 4, "D", "d"), nullptr);
    // Units go to the areas layer even without a transfer model.
    EXPECT_EQ(world.areasLayer->ElementsCount(), 2);

    const auto protocol = world.Protocol();
    // One message for the second point in a cell, one for the point outside, and one total of the
    // unnamed areas, in this order.
    ASSERT_EQ(protocol.size(), 3u);
    EXPECT_NE(protocol[0].find("druhý popisný bod"), std::string::npos) << protocol[0];
    EXPECT_NE(protocol[0].find("POR C"), std::string::npos) << protocol[0];
    EXPECT_NE(protocol[1].find("mimo plochy"), std::string::npos) << protocol[1];
    EXPECT_NE(protocol[1].find("50.00, 5.00"), std::string::npos) << protocol[1];
    EXPECT_NE(protocol[2].find("plochy bez popisného bodu: 1"), std::string::npos) << protocol[2];
}

TEST(TCreateForestModel, WithoutAPointLayerTheLinesAndPointsModeBuildsNothing)
{
    World<TTestForestBuilder> world;
    world.tool->SetCreateByLinesAndPoints(true);
    // An area layer is no substitute for the points in this mode.
    world.Layer<TAreaCollection>("ARE");
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 1);
    EXPECT_EQ(world.model->ElementsCount(), 0);
}

TEST(TCreateForestModel, LabelPointsWithoutLinesAreRefusedWithABoxAndAnError)
{
    World<TTestForestBuilder> world;
    testsupport::ScopedRecordingNotifier boxes;
    world.tool->SetComment("Mapa");
    world.tool->SetCreateByLinesAndPoints(true);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(5);
    point->SetMinY(5);
    // The points are there but the lines layer is empty, so no area can be formed. This has its
    // own error number, unlike the missing point layer above.
    world.Layer<TPointCollection>("PNT")->AddElement(Keyed(1, point, StandKeys("1", "1", "4", "", "B")));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), TCreateForestModel::kNoLines) << "an empty model is no built one";
    EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Mapa: Vrstva linií chybí nebo je prázdná!"});
    EXPECT_EQ(world.model->ElementsCount(), 0);
}

TEST(TCreateForestModel, AKeyThatIsNoNumberBuildsNoUnitAndFailsTheRun)
{
    // Read by their digits, "x" was unit 0 and "12a" compartment 12: areas filed under units no file names.
    struct Case
    {
        const char* what;
        bool linesAndPoints;
    };
    for (const Case& c : {Case{"areas", false}, Case{"label points", true}})
    {
        SCOPED_TRACE(c.what);
        World<TTestForestBuilder> world;
        testsupport::ScopedRecordingNotifier boxes;
        world.tool->SetPorostGroup(1);
        // None of the objects carries the group -1, so all of them are read as stands.
        world.tool->SetSkupinaGroup(-1);
        world.tool->SetCreateByLinesAndPoints(c.linesAndPoints);
        // Gives the same object in either mode: a square at `x`, or a point in the middle of the
        // cell that starts there, for example x 15 for the cell from 10 to 20.
        const auto element = [&](double x, const Keys& keys) -> TKeyedElement* {
            if (!c.linesAndPoints)
                return Keyed(1, Square(x, 0, 10), keys);
            auto* point = kernel::NewElement<TPointElement>();
            point->SetMinX(x + 5);
            point->SetMinY(5);
            return Keyed(1, point, keys);
        };
        if (c.linesAndPoints)
        {
            // Three cells side by side, a point in each.
            for (const Points& line : {Points{{0, 0}, {30, 0}}, Points{{30, 0}, {30, 10}}, Points{{30, 10}, {0, 10}},
                                       Points{{0, 10}, {0, 0}}, Points{{10, 0}, {10, 10}}, Points{{20, 0}, {20, 10}}})
                world.linesLayer->AddAndUpdateRect(Line(line));
        }
        else
            world.Layer<TPolyLineCollection>("LIN")->AddElement(Line({{0, 0}, {1, 1}}));
        // The two branches give pointers to different collections, so both are cast to the common
        // base for the conditional to compile.
        auto* layer = c.linesAndPoints ? static_cast<TEntity*>(world.Layer<TPointCollection>("PNT"))
                                       : static_cast<TEntity*>(world.Layer<TAreaCollection>("ARE"));
        // The sound object comes first and must be built even though the two after it are refused.
        layer->AddElement(element(0, StandKeys("7", "", "12", "A", "1")));
        layer->AddElement(element(10, StandKeys("7", "", "x", "A", "2")));
        layer->AddElement(element(20, StandKeys("7", "1", "12a", "A", "3")));
        world.tool->DoIt();

        EXPECT_EQ(world.tool->GetError(), TCreateModelFromLayer::kValuesRefused);
        // Two values are refused but a single box appears. It describes the first of them with the
        // object's full keys and gives the total at the end.
        ASSERT_EQ(boxes->Texts().size(), 1U);
        EXPECT_EQ(boxes->Texts()[0], "Test: přenos atributů nebyl úplný: Vlastnost ODD (LHC 7, LS , ODD x, DIL A, "
                                     "POR 2, SKP ) prvku TKeyedElement nelze nastavit na hodnotu \"x\"; odmítnutých "
                                     "hodnot celkem: 2.");
        EXPECT_NE(StandAt(*world.model, 7, 1, 12, "A", "1"), nullptr) << "a blank LS still reads district 1";
        // A stand here would mean that "12a" had been read as 12.
        EXPECT_EQ(StandAt(*world.model, 7, 1, 12, "A", "3"), nullptr);
        // A stand here would mean that "x" had been read as 0.
        EXPECT_EQ(StandAt(*world.model, 7, 1, 0, "A", "2"), nullptr);
    }
}

TEST(TCreateSimpleHighLevelForestModel, AKeyThatIsNoNumberGivesNoUnit)
{
    World<TTestHighLevelBuilder> world;
    testsupport::ScopedRecordingNotifier boxes;
    world.tool->SetLHCGroup(1);
    world.tool->SetOddeleniGroup(2);
    auto* areas = world.Layer<TAreaCollection>("ARE");
    areas->AddElement(Keyed(1, Square(0, 0, 100), StandKeys("LHC tři", "", "", "", "")));
    // The LHC and district of this area are valid numbers and only the compartment is not.
    areas->AddElement(Keyed(2, Square(0, 0, 50), StandKeys("3", "1", "8 a", "", "")));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), TCreateModelFromLayer::kValuesRefused);
    ASSERT_EQ(boxes->Texts().size(), 1U);
    EXPECT_NE(boxes->Texts()[0].find("LHC_KOD (LHC LHC tři, LS , ODD , DIL , POR , SKP ) prvku TKeyedElement nelze "
                                     "nastavit na hodnotu \"LHC tři\"; odmítnutých hodnot celkem: 2."),
              std::string::npos)
        << boxes->Texts()[0];
    // The empty model also shows that LHC 3 was not created on the way to the refused compartment.
    EXPECT_EQ(world.model->ElementsCount(), 0) << "neither area names a unit: no LHC 0, no compartment 8";
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateSimpleHighLevelForestModel

TEST(TCreateSimpleHighLevelForestModel, EachOfTheThreeGroupsGivesItsLevelTheGeometry)
{
    World<TTestHighLevelBuilder> world;
    // Each group number stands for one level: 1 for the LHC, 2 for the compartment, 3 for the
    // sub-compartment. The fourth area has none of them and is skipped.
    world.tool->SetLHCGroup(1);
    world.tool->SetOddeleniGroup(2);
    world.tool->SetDilecGroup(3);
    auto* areas = world.Layer<TAreaCollection>("ARE");
    TAreaElement* lhcArea = Square(0, 0, 100);
    TAreaElement* oddArea = Square(0, 0, 50);
    TAreaElement* dilArea = Square(0, 0, 20);
    areas->AddElement(Keyed(1, lhcArea, StandKeys("3", "", "", "", "")));
    // District 0 is read as 1, so this compartment 8 is not the one the next area names in
    // district 2.
    areas->AddElement(Keyed(2, oddArea, StandKeys("3", "0", "8", "", "")));
    areas->AddElement(Keyed(3, dilArea, StandKeys("3", "2", "8", "1x", "")));
    areas->AddElement(Keyed(4, Square(0, 0, 1), StandKeys("4", "1", "1", "a", "")));
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);
    Tgis_ForestModel& model = *world.model;
    // The searches go on from the unit found last. Clearing the actual LHC makes the search start
    // at the top, and the levels must then be asked for in order: LHC, district, compartment,
    // sub-compartment.
    model.SetActualLHC(nullptr);
    ASSERT_NE(model.FindLHC(3), nullptr);
    EXPECT_EQ(model.FindLHC(3)->GetGeometry(), lhcArea);
    EXPECT_EQ(model.FindLHC(4), nullptr);
    model.SetActualLHC(nullptr);
    model.FindLHC(3);
    ASSERT_NE(model.FindLS(1), nullptr);
    ASSERT_NE(model.FindOddeleni(8), nullptr);
    EXPECT_EQ(model.FindOddeleni(8)->GetGeometry(), oddArea);
    // The walk starts anew to reach district 2, which has a compartment 8 of its own.
    model.SetActualLHC(nullptr);
    model.FindLHC(3);
    ASSERT_NE(model.FindLS(2), nullptr);
    ASSERT_NE(model.FindOddeleni(8), nullptr);
    Tgis_Dilec* dilec = model.FindDilec("1x");
    ASSERT_NE(dilec, nullptr) << "the sub-compartment is taken as written";
    EXPECT_EQ(dilec->GetGeometry(), dilArea);
}

TEST(TCreateSimpleHighLevelForestModel, RegisteredAfterTheForestBuilder)
{
    MapModels_Initialize();
    TMevraClass* forest = MevraClasses()->GetMevraClassByName("TCreateForestModel");
    TMevraClass* simple = MevraClasses()->GetMevraClassByName("TCreateSimpleHighLevelForestModel");
    ASSERT_NE(forest, nullptr);
    ASSERT_NE(simple, nullptr);
    // Registering later gives a higher ID, so the comparison shows the order.
    EXPECT_LT(forest->GetID(), simple->GetID());
    kernel::ElementPtr<TElement> created(CreateElementByName("TCreateForestModel"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->HasPropertyByName("CreateByLinesAndPoints"));
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateParcelModel

namespace {

/// The parcel builder over a work entity of the test: groups 1 (cadastral area), 2 (parcel group), 3 (part).
struct ParcelWorld
{
    // Kept as the first member so that it is destroyed after the builder, the model and the
    // layers.
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<Tgis_ParcelModel> model;
    kernel::ElementPtr<TTestParcelBuilder> tool;
    kernel::ElementPtr<TRectEntity> areasLayer;
    kernel::ElementPtr<TRectEntity> linesLayer;
    TRectEntity* work = nullptr;
    // Belongs to the work entity; the tests add their objects through it.
    TAreaCollection* areas = nullptr;

    // Without lines the layer "LIN" is left out altogether, which is not the same to the builder
    // as an empty layer. The area layer is always made.
    explicit ParcelWorld(bool withLines = true)
    {
        MapModels_Initialize();
        model = MakeElement<Tgis_ParcelModel>();
        tool = MakeElement<TTestParcelBuilder>();
        areasLayer = MakeElement<TRectEntity>();
        linesLayer = MakeElement<TRectEntity>();
        work = kernel::NewElement<TRectEntity>();
        tool->Work(work);
        tool->SetParcelModel(model.get());
        tool->SetAreasLayer(areasLayer.get());
        tool->SetLinesLayer(linesLayer.get());
        tool->SetKatastrGroup(1);
        tool->SetSkupinaParcelGroup(2);
        tool->SetParcelaGroup(3);
        tool->SetKatastrPropertyName("KU");
        tool->SetSkupinaParcelPropertyName("SKP");
        tool->SetParcisPropertyName("PARCIS");
        tool->SetParpodPropertyName("PARPOD");
        if (withLines)
            WorkLayer<TPolyLineCollection>(*work, "LIN")->AddElement(Keyed(0, Line({{0, 0}, {5, 5}}), {{"TYP", "7"}}));
        areas = WorkLayer<TAreaCollection>(*work, "ARE");
    }

    // Adds a square of 10 by 10 as a part, group 3. `x` moves it aside so that parts need not lie
    // over each other.
    TKeyedElement* Part(const Keys& keys, double x = 0)
    {
        auto* element = Keyed(3, Square(x, 0, 10), keys);
        areas->AddElement(element);
        return element;
    }

    /// The parcel of the cadastral area, found without creating.
    Tgis_Parcela* Parcel(std::int32_t katastr, std::int32_t parcis, std::int32_t parpod)
    {
        // This search also makes the cadastral area the actual one, and `FindParcela` is given
        // only parcel numbers and looks from there. Without the area there is nothing to search.
        if (!model->FindKatastr(katastr))
            return nullptr;
        return model->FindParcela(parcis, parpod, -1);
    }
};

} // namespace

TEST(TCreateParcelModel, OneTextGivesTheParcelNumberAndItsSubdivision)
{
    // The text is split at the slash and each side read as a number. A star in front makes the
    // number negative: "*123/2" gives -123 and 2. An absent side is 0 and still whole, as in "5/"
    // or the empty text. A letter after the subdivision is tolerated, as in "1234/5a", but "12x/4"
    // gives parcel 0 and is marked as not whole, as is "5/x".
    const struct
    {
        const char* text;
        std::int32_t parcis;
        std::int32_t parpod;
        bool whole;
    } cases[] = {
        {"1234/5", 1234, 5, true}, {"1234", 1234, 0, true}, {"1234/5a", 1234, 5, true}, {"*123/2", -123, 2, true},
        {" 77 / 3 ", 77, 3, true}, {"12x/4", 0, 4, false},  {"", 0, 0, true},           {"5/", 5, 0, true},
        {"5/x", 5, 0, false},      {"st.", 0, 0, false},
    };
    for (const auto& c : cases)
    {
        const mapmodels::ParcelNumber number = mapmodels::SplitParcelNumber(c.text);
        EXPECT_EQ(number.parcis, c.parcis) << c.text;
        EXPECT_EQ(number.parpod, c.parpod) << c.text;
        EXPECT_EQ(number.whole, c.whole) << c.text;
    }
}

TEST(TCreateParcelModel, PartsFindTheirParcelGroupAndAreaAndTheKindSetsTheRecords)
{
    // The kind is given as a code or as a text. Codes 1, 4 and 6 turn the parcel number negative,
    // so parcel 10 is filed as -10, while 3 leaves it as it is. The texts never change the sign,
    // are read in either case of letters, and an unknown one, "XX", sets neither record.
    const struct
    {
        std::string kind;
        bool asText;
        std::int32_t parcis;
        bool pk;
        bool gp;
    } cases[] = {
        {"1", false, -10, false, false}, {"3", false, 10, true, false}, {"4", false, -10, true, false},
        {"6", false, -10, true, true},   {"pk", true, 10, true, false}, {"GP", true, 10, true, true},
        {"XX", true, 10, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ParcelWorld world;
        world.tool->SetPARSKUKNPropertyName("DRUH");
        world.tool->SetPARSKUKNasText(c.asText);
        world.Part({{"KU", "600"}, {"SKP", "4"}, {"PARCIS", "10"}, {"PARPOD", "2"}, {"DRUH", c.kind}});
        world.tool->DoIt();
        ASSERT_EQ(world.tool->GetError(), 0);
        Tgis_Parcela* parcel = world.Parcel(600, c.parcis, 2);
        ASSERT_NE(parcel, nullptr);
        EXPECT_EQ(parcel->GetPK(), c.pk);
        ASSERT_EQ(parcel->ElementsCount() > 0, true);
        Tgis_ParcelaCast* part = nullptr;
        // A parcel may hold other children too, so the first one of the part class is looked for.
        for (int i = 0; i < parcel->ElementsCount() && !part; ++i)
            part = dynamic_cast<Tgis_ParcelaCast*>(parcel->Get(i));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetGP(), c.gp);
        EXPECT_TRUE(part->GetParZar());
        // For the kinds with the PK record the number is repeated here with its sign, -10 for kind
        // 4; otherwise it stays 0.
        EXPECT_EQ(part->GetPKCIS(), c.pk ? c.parcis : 0);
        EXPECT_EQ(part->GetSkupinaParcel(), world.model->FindSkupinaParcel(4));
        EXPECT_FALSE(part->GetNoGeometry());
    }
}

TEST(TCreateParcelModel, ACadastralNumberMissingAtTheFirstAreaExchangesTheTwoNames)
{
    ParcelWorld world;
    world.tool->SetKatastrPropertyName1("KU2");
    // "0" under the first name counts as missing. As this is the first area, the builder exchanges
    // the names and reads KU2 from here on.
    world.areas->AddElement(Keyed(1, Square(0, 0, 50), {{"KU", "0"}, {"KU2", "700"}}));
    // Both names hold a number here, so the part shows which of them is read: 700 after the
    // exchange, 900 without it.
    world.Part({{"KU", "900"}, {"KU2", "700"}, {"SKP", "1"}, {"PARCIS", "5"}});
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetKatastrPropertyName(), "KU2");
    EXPECT_EQ(world.tool->GetKatastrPropertyName1(), "KU");
    ASSERT_NE(world.model->FindKatastr(700), nullptr);
    EXPECT_FALSE(world.model->FindKatastr(700)->GetNoGeometry());
    EXPECT_EQ(world.model->FindKatastr(900), nullptr) << "every element is read with the second name";
}

TEST(TCreateParcelModel, ANumberThatIsNoNumberBuildsNoPartAndFailsTheRun)
{
    // Read strictly before, such a text was 0 without a word: parcel 0, parcel group 0, kind 0.
    struct Case
    {
        const char* property;
        const char* value;
    };
    // Each case spoils one property. "PK" is among them because the kind is read as a code here;
    // it would be valid only with the kind set to be read as text.
    for (const Case& c : {Case{"KU", "Dolní Lhota"}, Case{"SKP", "4b"}, Case{"PARCIS", "st. 10"}, Case{"PARPOD", "x"},
                          Case{"DRUH", "PK"}, Case{"KATUZE", "?"}})
    {
        SCOPED_TRACE(c.property);
        ParcelWorld world;
        testsupport::ScopedRecordingNotifier boxes;
        world.tool->SetComment("Parcely");
        world.tool->SetPARSKUKNPropertyName("DRUH");
        world.tool->SetKATUZE_KOD_PUVPropertyName("KATUZE");
        // The first area is whole: it settles which cadastral name is read.
        world.Part({{"KU", "600"}, {"SKP", "4"}, {"PARCIS", "10"}, {"PARPOD", "1"}, {"DRUH", "3"}, {"KATUZE", "600"}});
        Keys keys{{"KU", "600"}, {"SKP", "4"}, {"PARCIS", "11"}, {"PARPOD", "2"}, {"DRUH", "3"}, {"KATUZE", "600"}};
        // All other values stay valid, so the refusal can only come from this one.
        keys[c.property] = c.value;
        world.Part(keys, 20);
        world.tool->DoIt();
        EXPECT_EQ(world.tool->GetError(), TCreateModelFromLayer::kValuesRefused);
        ASSERT_EQ(boxes->Texts().size(), 1U);
        EXPECT_NE(boxes->Texts()[0].find("Parcely: přenos atributů nebyl úplný: Vlastnost " + std::string(c.property) +
                                         " (KU "),
                  std::string::npos)
            << boxes->Texts()[0];
        EXPECT_NE(boxes->Texts()[0].find("nelze nastavit na hodnotu \"" + std::string(c.value) + "\"."),
                  std::string::npos)
            << boxes->Texts()[0];
        // The sound part is built in spite of the refusal. The checks after it look for the second
        // part under the numbers it would have had if the bad text were read as 0 or left out.
        EXPECT_NE(world.Parcel(600, 10, 1), nullptr);
        EXPECT_EQ(world.model->FindKatastr(0), nullptr);
        EXPECT_EQ(world.Parcel(600, 11, 2), nullptr);
        EXPECT_EQ(world.Parcel(600, 0, 2), nullptr);
        EXPECT_EQ(world.Parcel(600, 11, 0), nullptr);
    }

    // The number and its subdivision in one text.
    ParcelWorld world;
    testsupport::ScopedRecordingNotifier boxes;
    // PARCIS now holds both numbers, separated by a slash, and PARPOD is not needed.
    world.tool->SetParcisPodInOne(true);
    world.Part({{"KU", "600"}, {"SKP", "4"}, {"PARCIS", "10/1"}});
    // The part after the slash is readable, but the number before it is not, so the text as a
    // whole is refused and parcel 0/4 must not appear.
    world.Part({{"KU", "600"}, {"SKP", "4"}, {"PARCIS", "12x/4"}}, 20);
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), TCreateModelFromLayer::kValuesRefused);
    ASSERT_EQ(boxes->Texts().size(), 1U);
    EXPECT_NE(boxes->Texts()[0].find("Vlastnost PARCIS prvku TKeyedElement nelze nastavit na hodnotu \"12x/4\"."),
              std::string::npos)
        << boxes->Texts()[0];
    EXPECT_NE(world.Parcel(600, 10, 1), nullptr);
    EXPECT_EQ(world.Parcel(600, 0, 4), nullptr);
}

TEST(TCreateParcelModel, PartAreasAddUpUnlessEachRepeatsTheWhole)
{
    ParcelWorld world;
    // The area of each part is carried over to the parcel, where the parts have to be brought
    // together.
    world.tool->GetTransferModel()->AddNameIsValue("VYM=Vymera");
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "10"}, {"VYM", "300"}});
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "10"}, {"VYM", "200"}}, 10);
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "20"}, {"VYM", "700"}}, 20);
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "20"}, {"VYM", "700"}}, 30);
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);
    ASSERT_NE(world.Parcel(1, 10, 0), nullptr);
    // Different values are taken as the areas of the parts: 300 + 200.
    EXPECT_EQ(world.Parcel(1, 10, 0)->GetVymera(), 500.0);
    // Two equal values are taken as the whole parcel's area written at each part, so 700 stays 700
    // and does not become 1400.
    EXPECT_EQ(world.Parcel(1, 20, 0)->GetVymera(), 700.0);
    EXPECT_EQ(world.areasLayer->ElementsCount(), 4);
}

TEST(TCreateParcelModel, OwnersAreLinkedByNumberButNotForZeroOrEmpty)
{
    ParcelWorld world;
    auto owners = MakeElement<Tgis_Majitele>();
    world.tool->SetMajitele(owners.get());
    world.tool->SetVlastnikPropertyName("VL");
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "1"}, {"VL", "42"}});
    // Zero and the empty text both mean that no owner is given. They must not create an owner
    // number 0.
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "2"}, {"VL", "0"}}, 10);
    world.Part({{"KU", "1"}, {"SKP", "1"}, {"PARCIS", "3"}, {"VL", ""}}, 20);
    world.tool->DoIt();
    // One owner for three parts: number 42, created because the list was empty.
    EXPECT_EQ(owners->ElementsCount(), 1);
    auto* first = dynamic_cast<Tgis_ParcelaCast*>(world.Parcel(1, 1, 0)->Get(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetMajitel(), nullptr);
    auto* second = dynamic_cast<Tgis_ParcelaCast*>(world.Parcel(1, 2, 0)->Get(0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMajitel(), nullptr);
}

TEST(TCreateParcelModel, LinesBecomeDunelLinesSharingTheirGeometry)
{
    ParcelWorld world;
    world.tool->SetChangeLinesToDunel(true);
    world.tool->DoIt();
    // The constructor of `ParcelWorld` put one line into the work entity, and it arrives as an
    // element of another class.
    ASSERT_EQ(world.linesLayer->ElementsCount(), 1);
    auto* dunel = dynamic_cast<TDunelLineElement*>(world.linesLayer->Get(0));
    ASSERT_NE(dunel, nullptr);
    // The new line has to carry the geometry of the old one; a bare change of class would leave it
    // empty.
    EXPECT_FALSE(dunel->GetNoGeometry());
}

TEST(TCreateParcelModel, WithoutLinesTheAreasAreBuiltOnlyWhenLinesAreFoundInAreas)
{
    for (bool findLinesInAreas : {false, true})
    {
        ParcelWorld world(false);
        // With this set the missing line layer is accepted and the parts are built from the areas
        // alone; otherwise the run stops with error 1 before anything is created.
        world.tool->SetFindLinesInAreas(findLinesInAreas);
        world.Part({{"KU", "3"}, {"SKP", "1"}, {"PARCIS", "8"}});
        world.tool->DoIt();
        EXPECT_EQ(world.tool->GetError(), findLinesInAreas ? 0 : 1);
        EXPECT_EQ(world.model->FindKatastr(3) != nullptr, findLinesInAreas);
    }
}

TEST(TCreateParcelModel, TheSelectorAnswersEveryBuiltPartInside)
{
    ParcelWorld world;
    // The cadastral area covers all the parts, so a point inside a part lies in both and the
    // selector has to go down to the part.
    world.areas->AddElement(Keyed(1, Square(0, 0, 100), {{"KU", "5"}}));
    std::vector<TKeyedElement*> parts;
    for (int i = 0; i < 4; ++i)
        parts.push_back(
            world.Part({{"KU", "5"}, {"SKP", std::to_string(1 + i % 2)}, {"PARCIS", std::to_string(i + 1)}}, 10.0 * i));
    world.tool->DoIt();
    ASSERT_EQ(world.tool->GetError(), 0);
    auto selector = MakeElement<TParcelModelSelector>();
    selector->SetParcelModel(world.model.get());
    for (int i = 0; i < 4; ++i)
    {
        // The middle of the part's square.
        selector->SetX(10.0 * i + 5);
        selector->SetY(5);
        selector->DoIt();
        ASSERT_NE(selector->GetActualParCast(), nullptr) << i;
        // The pointers are compared: the part holds the very geometry of the layer object, not a
        // copy.
        EXPECT_EQ(selector->GetActualParCast()->GetGeometry(), parts[i]->GetGeometry()) << i;
        ASSERT_NE(selector->GetActualParcela(), nullptr) << i;
        EXPECT_EQ(selector->GetActualParcela()->GetPARCIS(), i + 1) << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The stand map end to end: lines and key points, and the same map as areas

TEST(TCreateForestModel, AStandMapFromLinesAndKeyPointsMatchesGEOSAndTheSameMapAsAreas)
{
    StandMap map;
    World<TTestForestBuilder> lines;
    lines.tool->SetCreateByLinesAndPoints(true);
    lines.tool->SetPorostGroup(1);
    lines.tool->SetSkupinaGroup(2);
    for (const auto& line : map.lines)
    {
        Points points;
        for (const auto& p : line)
            points.emplace_back(p.x, p.y);
        // The map's lines go straight into the lines layer, which is where this mode takes them
        // from.
        lines.linesLayer->AddAndUpdateRect(Line(points));
    }
    auto* keyPoints = lines.Layer<TPointCollection>("PNT");
    World<TTestForestBuilder> areas;
    areas.tool->SetPorostGroup(1);
    areas.tool->SetSkupinaGroup(2);
    // Left empty on purpose: building from areas needs the layer to exist, not to hold lines.
    areas.Layer<TPolyLineCollection>("LIN");
    auto* areaLayer = areas.Layer<TAreaCollection>("ARE");
    for (int i = 0; i < StandMap::kCells; ++i)
        for (int j = 0; j < StandMap::kRows; ++j)
        {
            // The middle of the cell, with cells 10 units apart: cell 2, row 0 gives the point 25,
            // 5.
            const double x = 10.0 * i + 5, y = 10.0 * j + 5;
            auto* point = kernel::NewElement<TPointElement>();
            point->SetMinX(x);
            point->SetMinY(y);
            keyPoints->AddElement(Keyed(2, point, StandMap::KeysOf(i, j)));
            // The polygon that GEOS finds at the same point serves as the area, so both builders
            // receive the same cell with the same keys.
            const GEOSGeometry* polygon = map.PolygonAt(x, y);
            ASSERT_NE(polygon, nullptr);
            areaLayer->AddElement(Keyed(2, map.AreaOf(polygon), StandMap::KeysOf(i, j)));
        }
    lines.tool->DoIt();
    areas.tool->DoIt();
    ASSERT_EQ(lines.tool->GetError(), 0);
    ASSERT_EQ(areas.tool->GetError(), 0);
    // An empty protocol means no second points, no points outside and no unnamed cells.
    EXPECT_TRUE(lines.Protocol().empty()) << "every cell is named by its point";

    // GEOS is the independent measure: both models are compared with its polygons, and then the
    // two trees with the same expected one.
    ExpectGEOSAreas(map, *lines.model, true);
    ExpectGEOSAreas(map, *areas.model, false);
    // The same tree either way.
    ExpectTheMapsTree(*lines.model);
    ExpectTheMapsTree(*areas.model);
}

// ---------------------------------------------------------------------------------------------------------------
// The thematic layer builders and the felling areas' stand groups

namespace {

template <class Base> class TTestLayerBuilder : public Base
{
public:
    void ReadData() override { this->SetError(0); }
    void LoadData() override { this->SetError(0); }
    void Work(TRectEntity* work) { this->AdoptWorkEntity(work); }
};

class TTestSRFBuilder : public TTestLayerBuilder<TCreateSRFModel>
{
public:
    QUORDA_ELEMENT_CLASS(TTestSRFBuilder)
};
class TTestTEZBuilder : public TTestLayerBuilder<TCreateTEZModel>
{
public:
    QUORDA_ELEMENT_CLASS(TTestTEZBuilder)
};
class TTestTYPBuilder : public TTestLayerBuilder<TCreateTYPModel>
{
public:
    QUORDA_ELEMENT_CLASS(TTestTYPBuilder)
};
class TTestREVBuilder : public TTestLayerBuilder<TCreateREV>
{
public:
    QUORDA_ELEMENT_CLASS(TTestREVBuilder)
};

// The template in between is no element class of its own, so the builder beneath it is named as
// the base.
QUORDA_DEFINE_ELEMENT_CLASS(TTestSRFBuilder, TCreateSRFModel);
QUORDA_DEFINE_ELEMENT_CLASS(TTestTEZBuilder, TCreateTEZModel);
QUORDA_DEFINE_ELEMENT_CLASS(TTestTYPBuilder, TCreateTYPModel);
QUORDA_DEFINE_ELEMENT_CLASS(TTestREVBuilder, TCreateREV);

/// A builder of layers only (no forest model): its work entity, target layers and recorded messages.
template <class Builder> struct LayerWorld
{
    // The two recorders come first and are destroyed last, after the builder and the layers that
    // may still report to them.
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<Builder> tool;
    kernel::ElementPtr<TRectEntity> areasLayer;
    kernel::ElementPtr<TRectEntity> pointsLayer;
    kernel::ElementPtr<TPolyLineString> linesLayer;
    TRectEntity* work = nullptr;

    LayerWorld()
    {
        MapModels_Initialize();
        tool = MakeElement<Builder>();
        areasLayer = MakeElement<TRectEntity>();
        pointsLayer = MakeElement<TRectEntity>();
        linesLayer = MakeElement<TPolyLineString>();
        work = kernel::NewElement<TRectEntity>();
        tool->Work(work);
        tool->SetComment("Test");
        tool->SetAreasLayer(areasLayer.get());
        tool->SetPointsLayer(pointsLayer.get());
        tool->SetLinesLayer(linesLayer.get());
    }

    template <class Collection> Collection* Layer(const char* name) { return WorkLayer<Collection>(*work, name); }

    std::vector<std::string> Protocol()
    {
        mainTool.Pump();
        return mainTool->Protocol();
    }
};

TPointElement* PointAt(double x, double y)
{
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x);
    point->SetMinY(y);
    return point;
}

} // namespace

TEST(TCreateSRFModel, AreasOfTheirGroupAndEveryPointShareTheLayersGeometry)
{
    LayerWorld<TTestSRFBuilder> world;
    // This number limits the areas only; the points below carry the groups 1 and 9 and are both
    // taken.
    world.tool->SetAreasGroup(5);
    world.tool->GetTransferModel()->AddNameString("VEK", "VEK_ST");
    auto* areas = world.Layer<TAreaCollection>("ARE");
    TAreaElement* hatched = Square(0, 0, 10);
    areas->AddElement(Keyed(5, hatched, {{"VEK", "3"}}));
    areas->AddElement(Keyed(6, Square(20, 0, 10), {}));
    auto* points = world.Layer<TPointCollection>("PNT");
    points->AddElement(Keyed(1, PointAt(1, 1), {{"VEK", "4"}}));
    points->AddElement(Keyed(9, PointAt(2, 2), {{"VEK", "5"}}));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 0);
    ASSERT_EQ(world.areasLayer->ElementsCount(), 1) << "only the areas of the group";
    auto* area = dynamic_cast<TSRFPlocha*>(world.areasLayer->Get(0));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetGeometry(), hatched) << "the new area shares the layer element's geometry";
    EXPECT_EQ(areas->ElementsCount(), 2) << "the layer elements stay where they are";
    ASSERT_EQ(world.pointsLayer->ElementsCount(), 2) << "points are taken whatever their group";
    // The second point is read, so both the order and the change from the text "5" to a number are
    // checked.
    EXPECT_EQ(dynamic_cast<TSRFBod*>(world.pointsLayer->Get(1))->GetVEK_ST(), 5);
    EXPECT_EQ(world.pointsLayer->GetMaxX(), 2) << "the layer's extent grows";
}

TEST(TCreateSRFModel, AMissingLayerIsReportedAndAnEmptyWorkEntityProtocolled)
{
    LayerWorld<TTestSRFBuilder> world;
    // The target for points is taken away while the work entity still holds a point to be placed.
    world.tool->SetPointsLayer(nullptr);
    world.Layer<TAreaCollection>("ARE")->AddElement(Keyed(0, Square(0, 0, 10), {}));
    world.Layer<TPointCollection>("PNT")->AddElement(Keyed(0, PointAt(1, 1), {}));
    world.tool->DoIt();
    EXPECT_EQ(world.notifier->Texts(), std::vector<std::string>{"Test: Není nastavena entita pro body"});
    EXPECT_EQ(world.areasLayer->ElementsCount(), 1) << "the other kind is still built";
    // The builder's own step ends well, yet the points stayed behind: the run answers that.
    EXPECT_EQ(world.tool->GetError(), TCreateModelFromLayer::kTargetLayerMissing);

    // Here the work entity has no layers at all. That gives error 1 and a line in the protocol,
    // not a message box.
    LayerWorld<TTestSRFBuilder> empty;
    empty.tool->DoIt();
    EXPECT_EQ(empty.tool->GetError(), 1);
    EXPECT_EQ(empty.Protocol(),
              std::vector<std::string>{"Test: Nebyla nalezena žádná data která by stála za import"});
}

TEST(TCreateTEZModel, FellingAreasTakeTheStandGroupUnderThemElseTheOneTheirKeysName)
{
    // The stand map: group "1" of stand 7/1/12/A/a over (0,0)-(10,10).
    World<TTestForestBuilder> stands;
    // Only the group number for stand groups is set; the stand above the group is made on the way
    // from its keys.
    stands.tool->SetSkupinaGroup(2);
    stands.Layer<TPolyLineCollection>("LIN");
    stands.Layer<TAreaCollection>("ARE")->AddElement(Keyed(2, Square(0, 0, 10), StandKeys("7", "1", "12", "A", "a", "1")));
    stands.tool->DoIt();
    Tgis_PorostniSkupina* underneath = stands.model->FindSkupina("1");
    ASSERT_NE(underneath, nullptr);

    World<TTestTEZBuilder> world;
    auto pointsLayer = MakeElement<TRectEntity>();
    world.tool->SetPointsLayer(pointsLayer.get());
    // The felling areas work on the model built just above, replacing the empty one of their own
    // world.
    world.tool->SetForestModel(stands.model.get());
    world.tool->SetAreasGroup(135);
    world.tool->GetTransferModel()->AddNameString("NAL", "Nalehavost");
    world.Layer<TPointCollection>("PNT")->AddElement(Keyed(4, PointAt(50, 50), {}));
    auto* areas = world.Layer<TAreaCollection>("ARE");
    // The keys name group "9" in stand "b", but the square lies from 2 to 6 inside group "1".
    // Place and keys disagree so that the result shows which one decides.
    Keys inside = StandKeys("7", "1", "12", "B", "b", "9");
    inside["NAL"] = "2";
    areas->AddElement(Keyed(135, Square(2, 2, 4), inside));
    // Nothing lies under this area, so its keys decide: district 0 is read as 1, and group "3" is
    // created in stand "c".
    areas->AddElement(Keyed(135, Square(40, 0, 10), StandKeys("7", "0", "12", "", "c", "3")));
    areas->AddElement(Keyed(135, Square(80, 0, 10), StandKeys("7", "1", "12", "", "1", "4")));
    // Same place as the first area but another group number, so it is not a felling area and is
    // left out of the count.
    areas->AddElement(Keyed(1, Square(2, 2, 4), StandKeys("7", "1", "12", "A", "a", "1")));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 0);

    ASSERT_EQ(world.areasLayer->ElementsCount(), 3) << "every felling area of the group reaches the layer";
    auto felling = [&](int i) { return dynamic_cast<TTEZPlocha*>(world.areasLayer->Get(i)); };
    EXPECT_EQ(felling(0)->Get_Skupina(), underneath) << "the place wins over the area's own keys";
    EXPECT_EQ(felling(0)->GetNalehavost(), 2);
    // Group "9" must not even be created, since the place had already given the answer.
    EXPECT_EQ(stands.model->FindSkupina("9"), nullptr);
    Tgis_PorostniSkupina* named = felling(1)->Get_Skupina();
    ASSERT_NE(named, nullptr) << "complete keys find or create the group";
    EXPECT_EQ(named->GetName(), "3");
    ASSERT_NE(named->Get_Porost(), nullptr);
    EXPECT_EQ(named->Get_Porost()->GetName(), "c") << "an empty sub-compartment reads the stand";
    // The second area ends at x 50 and joins the model through its new group. The third, reaching
    // x 90, found no group and so does not widen it.
    EXPECT_EQ(stands.model->GetMaxX(), 50) << "the extents grow up to the model";
    EXPECT_EQ(felling(2)->Get_Skupina(), nullptr) << "stand \"1\" is no letter";
    EXPECT_EQ(pointsLayer->ElementsCount(), 1);
    EXPECT_NE(dynamic_cast<TTEZBod*>(pointsLayer->Get(0)), nullptr);
}

TEST(TCreateTEZModel, WithoutTransferItemsFellingAreasStayOutOfTheLayer)
{
    World<TTestTEZBuilder> world;
    world.tool->SetAreasGroup(135);
    world.Layer<TAreaCollection>("ARE")->AddElement(Keyed(135, Square(0, 0, 10), StandKeys("7", "1", "1", "", "a", "2")));
    world.tool->DoIt();
    // With no transfer items the areas are not put into the layer, yet the work on the stand model
    // is still done.
    EXPECT_EQ(world.areasLayer->ElementsCount(), 0);
    Tgis_PorostniSkupina* group = world.model->FindSkupina("2");
    ASSERT_NE(group, nullptr) << "the area still belongs to its stand group";
}

TEST(TCreateTYPModel, ForestTypesAreKeptOnlyWithTransferItemsAndTakeDynamicValues)
{
    LayerWorld<TTestTYPBuilder> world;
    world.tool->SetAreasGroup(3);
    world.Layer<TPolyLineCollection>("LIN")->AddElement(Line({{0, 0}, {10, 0}}));
    auto* areas = world.Layer<TAreaCollection>("ARE");
    areas->AddElement(Keyed(3, Square(0, 0, 10), {{"KOD", "3S"}, {"POZN", "suťový"}}));
    areas->AddElement(Keyed(4, Square(20, 0, 10), {{"KOD", "5B"}}));
    world.tool->DoIt();
    EXPECT_EQ(world.tool->GetError(), 0);
    EXPECT_EQ(world.areasLayer->ElementsCount(), 0) << "no transfer items, no forest types";
    // The lines are carried over without regard to the transfer items.
    EXPECT_EQ(world.linesLayer->ElementsCount(), 1);

    LayerWorld<TTestTYPBuilder> typed;
    typed.tool->SetAreasGroup(3);
    typed.tool->GetTransferModel()->AddNameString("KOD", "SLT");
    // DYNAMIC stands in the source's place here, and POZN is copied under its own name as a
    // dynamic value.
    typed.tool->GetTransferModel()->AddNameString("DYNAMIC", "POZN");
    typed.Layer<TPolyLineCollection>("LIN");
    typed.Layer<TAreaCollection>("ARE")->AddElement(Keyed(3, Square(0, 0, 10), {{"KOD", "3S"}, {"POZN", "suťový"}}));
    typed.tool->DoIt();
    ASSERT_EQ(typed.areasLayer->ElementsCount(), 1);
    auto* type = dynamic_cast<Tgis_LT*>(typed.areasLayer->Get(0));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSLT(), "3S");
    // The class has no property of this name; the value is kept because the item above asked for
    // it.
    EXPECT_EQ(type->GetPropertyStringByName("POZN"), "suťový");
    // The sign follows the direction of the ring, so the size alone is compared.
    EXPECT_DOUBLE_EQ(std::abs(type->GetPlocha()), 100) << "the area holds the layer element's geometry";
}

TEST(TCreateREV, AreasOfOneDistrictNameBecomeOneDistrictOfManyParts)
{
    World<TTestREVBuilder> world;
    world.tool->SetAreasGroup(8);
    world.tool->SetRevPropertyName("REV");
    world.Layer<TPolyLineCollection>("LIN");
    auto* areas = world.Layer<TAreaCollection>("ARE");
    // Three separate squares with the same district name. They do not touch, so they can only be
    // kept together as parts of one unit.
    for (double x : {0.0, 20.0, 40.0})
        areas->AddElement(Keyed(8, Square(x, 0, 10), {{"REV", "3"}}));
    areas->AddElement(Keyed(8, Square(60, 0, 10), {{"REV", "4"}}));
    // Group 9 is not the one asked for. Had it been taken, the layer would reach x 90 and not the
    // 70 checked below.
    areas->AddElement(Keyed(9, Square(80, 0, 10), {{"REV", "5"}}));
    world.tool->DoIt();
    ASSERT_EQ(world.areasLayer->ElementsCount(), 2);
    auto* three = dynamic_cast<Tgis_LS*>(world.areasLayer->FindElementName("3"));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetGeometry()->ElementsCount(), 3) << "one district holding three geometries";
    EXPECT_EQ(world.areasLayer->GetMaxX(), 70);

    World<TTestREVBuilder> noLines;
    noLines.tool->SetAreasGroup(8);
    noLines.tool->SetRevPropertyName("REV");
    noLines.Layer<TAreaCollection>("ARE")->AddElement(Keyed(8, Square(0, 0, 10), {{"REV", "3"}}));
    noLines.tool->DoIt();
    EXPECT_EQ(noLines.areasLayer->ElementsCount(), 0) << "without a line layer nothing is done";
}

TEST(TFindDETforTEZ, FellingAreasTakeTheStandGroupUnderTheirPointAndKeepTheirLinkInAGap)
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    MapModels_Initialize();
    auto det = MakeElement<TRectEntity>();
    // Each stand group is a square of 10 units: the first from x 0 to 10, the second from 20 to
    // 30, with a gap between them.
    auto group = [&](const char* name, double x) {
        auto* unit = kernel::NewElement<Tgis_PorostniSkupina>();
        unit->SetSkupina(name);
        unit->SetGeometry(Square(x, 0, 10));
        det->AddAndUpdateRect(unit);
        return unit;
    };
    Tgis_PorostniSkupina* first = group("1", 0);
    Tgis_PorostniSkupina* second = group("2", 20);
    auto tez = MakeElement<TRectEntity>();
    // A square of 2 units starting at y 2, small enough to lie wholly in one group or wholly in
    // the gap.
    auto felling = [&](double x) {
        auto* area = kernel::NewElement<TTEZPlocha>();
        area->SetGeometry(Square(x, 2, 2));
        tez->AddAndUpdateRect(area);
        return area;
    };
    TTEZPlocha* inFirst = felling(4);
    tez->AddElement(kernel::NewElement<TRectEntity>()); // not a user area: passed over, still counted
    TTEZPlocha* inGap = felling(14);
    // The link is set before the run, since a felling area in the gap finds no group that could
    // replace it.
    inGap->Set_Skupina(second);
    TTEZPlocha* inSecond = felling(24);

    auto tool = MakeElement<TFindDETforTEZ>();
    // Run first without its two layers: the tool reports this in a box and returns, and can then
    // be given the layers and run again.
    tool->DoIt();
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Chybí jedna z vrstev DET nebo TEZ"});
    tool->SetDET(det.get());
    tool->SetTEZ(tez.get());
    tool->DoIt();
    EXPECT_EQ(inFirst->Get_Skupina(), first);
    EXPECT_EQ(inGap->Get_Skupina(), second) << "a point on no stand group keeps the former link";
    EXPECT_EQ(inSecond->Get_Skupina(), second);
    mainTool.Pump();
    // The texts of the linking, after those of filling the quad tree.
    std::vector<std::string> texts;
    // Goes on at the first record of the linking process and stays on, so the progress texts of
    // the earlier process are left out.
    bool linking = false;
    for (const auto& record : mainTool->Records())
    {
        linking = linking || record.processName == "Zařazování těžebních ploch ke skupinám";
        if (linking && record.code == 14)
            texts.push_back(record.text);
    }
    // The last text fits two areas placed among four children: the one in the gap finds no group,
    // and the entity that is no felling area is still counted.
    EXPECT_EQ(texts, (std::vector<std::string>{"0/0", "1/1", "2/4"}));
}
