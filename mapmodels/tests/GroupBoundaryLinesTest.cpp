// The group boundary test of parcel lines, the parcel-layer test, and the shared and independent line copies.
#include "mapmodels/TCopyLinesFromTo.h"
#include "mapmodels/THraniceSKPTestTool.h"
#include "mapmodels/TPolyLineISFromPARTool.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TStringElement.h"
#include "mapmodels/LayerNames.h"
#include "mapmodels/tests/ParcelFixture.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/space/SpaceFixtures.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fixtures::Coords;

namespace {

/// An area whose ring runs along the shared line and back by the other points.
TPolyLineAreaElement* AreaOn(TPolyLineElement* shared, const Coords& back)
{
    // The shared line is not copied: both squares are built on the same object, which is how it
    // comes to have an area on each side. The caller must give the returned area an owner.
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(shared, true);
    area->AddPolyLine(fixtures::New<TPolyLineElement>(back), true);
    return area;
}

// The test line runs from (10, 0) to (10, 10). Each of these starts where it ends and finishes
// where it starts, so the ring closes. The left square covers x from 0 to 10 and the right one
// from 10 to 20.
const Coords kLeftBack = {{10, 10}, {0, 10}, {0, 0}, {10, 0}};
const Coords kRightBack = {{10, 10}, {20, 10}, {20, 0}, {10, 0}};

} // namespace

// The fixtures carry the tools' names, so the suites do.
namespace group_boundary_tests {

/// A parcel line between two squares, with parcel parts above them as each case asks.
class THraniceSKPTestTool : public mapmodels_tests::ParcelFixture
{
protected:
    /// What lies on one side of the line.
    struct Side
    {
        enum Kind
        {
            Nothing,   ///< no area
            Bare,      ///< an area without a part
            Part,      ///< an area of a part
            HoleOfPart ///< a hole of an area of a part
        } kind = Nothing;
        // Fields left out of an initializer take these defaults, so {S::Part} alone is a counted
        // part of group 1 in 600016.
        std::int32_t ku = 600016;
        std::int32_t group = 1;
        bool parZar = true;
    };

    /// The answer for a line with these two sides.
    bool Answer(const Side& left, const Side& right, bool useParZar = false)
    {
        // Each call needs its own line, because the model and the kept elements live on through
        // all the cases of one test. Areas of earlier cases stay attached to their own lines.
        auto* line = fixtures::New<TPolyLineElement>({{10, 0}, {10, 10}});
        // Without an owner here, a line with nothing on either side would belong to nobody.
        keep->AddElement(line);
        Put(line, left, kLeftBack, 1);
        Put(line, right, kRightBack, 2);
        // The leading :: picks the tool. Inside this namespace the bare name means the fixture
        // class.
        auto tool = kernel::MakeElement<::THraniceSKPTestTool>();
        tool->SetUseParZar(useParZar);
        tool->SetInput(line);
        tool->DoIt();
        return tool->GetResult();
    }

    // Builds one side of the line. The two sides get different parcis values, so they are always
    // two parcels, and only ku and group decide whether they belong together.
    void Put(TPolyLineElement* line, const Side& side, const Coords& back, std::int32_t parcis)
    {
        if (side.kind == Side::Nothing)
            return;
        TPolyLineAreaElement* area = AreaOn(line, back);
        // The geometry handed to the part: the square itself, or the larger area around it when
        // the square is a hole.
        TAreaElement* carried = area;
        if (side.kind == Side::HoleOfPart)
        {
            // The outer ring is a closed square from -50 to 50, large enough to enclose either
            // small square.
            auto* outer = fixtures::New<TPolyLineAreaElement>({});
            outer->AddPolyLine(
                fixtures::New<TPolyLineElement>({{-50, -50}, {50, -50}, {50, 50}, {-50, 50}, {-50, -50}}), true);
            // The line now borders only the hole. The part can be found only by going from the
            // hole to the area that contains it.
            outer->AddHole(area);
            carried = outer;
        }
        if (side.kind == Side::Bare)
        {
            // No part will hold this area, so it is kept alive here.
            keep->AddElement(area);
            return;
        }
        // Finding before creating matters: two sides with equal ku and group get the same group
        // object, while group 1 of 600016 and group 1 of 600024 are different ones.
        Tgis_Katastr* ku = model->FindOrCreateKatastr(side.ku);
        Tgis_Parcela* parcel = ku->FindOrCreateParcela(parcis, 0, nullptr, -1);
        parcel->SetSkupinaParcel(ku->FindOrCreateSkupinaParcel(side.group));
        Tgis_ParcelaCast* part = parcel->NewParCast();
        part->SetParZar(side.parZar);
        part->SetGeometry(carried);
    }

    // Owns the lines and the areas without a part until the fixture is torn down.
    kernel::ElementPtr<TOwnerEntity> keep = kernel::MakeElement<TOwnerEntity>();
};

TEST_F(THraniceSKPTestTool, ALineInsideOneGroupOfOneCadastralAreaIsNoBoundary)
{
    using S = Side;
    struct Case
    {
        const char* name;
        Side left;
        Side right;
        bool useParZar;
        bool inside;
    };
    // The tool answers true when both sides give the same group or when neither gives one. A part
    // beside a bare area is therefore false, and two bare areas are true. With UseParZar, a part
    // whose ParZar is false counts as no part: group 1 beside such a part turns false, while two
    // of them give true even with groups 1 and 2.
    const Case cases[] = {
        {"one group in one area", {S::Part, 600016, 1}, {S::Part, 600016, 1}, false, true},
        {"two groups", {S::Part, 600016, 1}, {S::Part, 600016, 2}, false, false},
        {"equal group numbers in two areas", {S::Part, 600016, 1}, {S::Part, 600024, 1}, false, false},
        {"the outer edge", {S::Part}, {S::Nothing}, false, false},
        {"an area without a part beside a part", {S::Part}, {S::Bare}, false, false},
        {"no part on either side", {S::Bare}, {S::Bare}, false, true},
        {"a line of no area", {S::Nothing}, {S::Nothing}, false, true},
        {"a part that does not count, counted", {S::Part, 600016, 1, true}, {S::Part, 600016, 1, false}, false, true},
        {"a part that does not count, with UseParZar",
         {S::Part, 600016, 1, true},
         {S::Part, 600016, 1, false},
         true,
         false},
        {"no part counts, with UseParZar", {S::Part, 600016, 1, false}, {S::Part, 600016, 2, false}, true, true},
        {"a hole stands for its area, same group", {S::HoleOfPart, 600016, 1}, {S::Part, 600016, 1}, false, true},
        {"a hole stands for its area, other group", {S::HoleOfPart, 600016, 1}, {S::Part, 600016, 2}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Answer(c.left, c.right, c.useParZar), c.inside);
    }
}

TEST_F(THraniceSKPTestTool, AHoleOfNoAreaAndAnythingButALineGiveNoPart)
{
    auto* line = fixtures::New<TPolyLineElement>({{10, 0}, {10, 10}});
    keep->AddElement(line);
    TPolyLineAreaElement* loose = AreaOn(line, kLeftBack);
    // Marked as a hole but never added to an outer area, so nothing leads from it to a part.
    loose->SetIsHole(true);
    keep->AddElement(loose);
    Put(line, {Side::Part}, kRightBack, 2);
    auto tool = kernel::MakeElement<::THraniceSKPTestTool>();
    tool->SetInput(line);
    tool->DoIt();
    // The right side has a part and the left has none, which is the same answer as at an outer
    // edge.
    EXPECT_FALSE(tool->GetResult()) << "one side only";

    // An area instead of a line has no sides to look at, so the answer is the one for a line
    // without parts.
    tool->SetInput(loose);
    tool->DoIt();
    EXPECT_TRUE(tool->GetResult());
}

} // namespace group_boundary_tests

namespace {

/// A map object of a line through the points in the layer.
template <class Object> Object* LineObjectIn(TEntity& layer, const Coords& points)
{
    auto* object = kernel::NewElement<Object>();
    object->SetGeometry(fixtures::New<TPolyLineElement>(points));
    // A rect entity has to take the object through AddAndUpdateRect so that its extent covers the
    // new line. Other entities get a plain AddElement.
    if (auto* rect = dynamic_cast<TRectEntity*>(&layer))
        rect->AddAndUpdateRect(object);
    else
        layer.AddElement(object);
    return object;
}

// Passes on the tool's result as it is: false when a Dunel line object in the parcel layer holds
// the line, and true for other lines, for elements that are not lines and for null.
bool IsFromParcelLayer(TElement* input)
{
    auto tool = kernel::MakeElement<TPolyLineISFromPARTool>();
    tool->SetInput(input);
    tool->DoIt();
    return tool->GetResult();
}

} // namespace

TEST(TPolyLineISFromPARTool, OnlyADunelLineOfTheParcelLayerClaimsTheLine)
{
    auto parcelLines = kernel::MakeElement<TRectEntity>();
    // The detail layer is the same kind of entity, so the name is what tells the two layers apart.
    parcelLines->SetName(mapmodels::kParcelLinesLayer);
    auto detailLines = kernel::MakeElement<TRectEntity>();
    detailLines->SetName(mapmodels::kDetailLinesLayer);

    auto* dunelInParcels = LineObjectIn<TDunelLineElement>(*parcelLines, {{0, 0}, {10, 0}});
    EXPECT_FALSE(IsFromParcelLayer(dunelInParcels->GetGeometry()));

    auto* dunelInDetail = LineObjectIn<TDunelLineElement>(*detailLines, {{0, 0}, {10, 0}});
    // The same kind of object as above, but in the other layer, so the object type alone is not
    // enough.
    EXPECT_TRUE(IsFromParcelLayer(dunelInDetail->GetGeometry()));

    auto* plainInParcels = LineObjectIn<TGeometryElement>(*parcelLines, {{0, 0}, {10, 0}});
    EXPECT_TRUE(IsFromParcelLayer(plainInParcels->GetGeometry())) << "not a Dunel line";

    // The same line carried by a detail object first and a parcel object second.
    auto* shared = dunelInDetail->GetGeometry();
    // The line now has two Dunel owners and the one from the detail layer came first. The tool
    // must look past it to find the parcel one.
    auto* second = kernel::NewElement<TDunelLineElement>();
    second->SetGeometry(shared);
    parcelLines->AddElement(second);
    EXPECT_FALSE(IsFromParcelLayer(shared));

    // The element passed here is the object carrying the line, not the line itself. It gives true
    // although it lies in the parcel layer.
    EXPECT_TRUE(IsFromParcelLayer(dunelInParcels)) << "not a line";
    EXPECT_TRUE(IsFromParcelLayer(nullptr));
}

namespace {

/// A source layer of three line objects with a property set and a stray text, and an empty target.
struct CopyScene
{
    // The members declared below are initialized before this body runs, so the recorders and both
    // layers already exist.
    CopyScene()
    {
        MapModels_Initialize();
        source->SetName("ZDROJ");
        target->SetName("CIL");
        for (int i = 0; i < 3; ++i)
        {
            // Line i runs from (0, 10i) to (100, 10i + 5). The highest y is therefore 25, from the
            // last line, and the middle in x is 50; later checks rely on both.
            auto* object = LineObjectIn<TPropertyGeometryElement>(*source, {{0, i * 10.0}, {100, i * 10.0 + 5}});
            // The property set is attached first so that KOD has somewhere to go.
            object->SetProperties(kernel::NewElement<TDynamicProperties>());
            object->SetPropertyStringByName("KOD", std::to_string(i + 1));
        }
        // A fourth element that has no geometry. A count of three in the target shows that the
        // tool passed over it.
        source->AddElement(kernel::NewElement<TStringElement>());
    }
    // Gives null for an element that is not a geometry element, such as the stray text.
    TGeometryElement* Object(TEntity& layer, int index) { return dynamic_cast<TGeometryElement*>(layer.Get(index)); }

    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier boxes;
    kernel::ElementPtr<TRectEntity> source = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> target = kernel::MakeElement<TRectEntity>();
};

} // namespace

TEST(TCopyLinesFromTo, CopiesShareTheLinesAndASecondRunCopiesNothing)
{
    CopyScene scene;
    auto tool = kernel::MakeElement<TCopyLinesFromTo>();
    tool->SetInput(scene.source.get());
    tool->SetOutput(scene.target.get());
    tool->DoIt();

    ASSERT_EQ(scene.target->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        TGeometryElement* copy = scene.Object(*scene.target, i);
        TGeometryElement* original = scene.Object(*scene.source, i);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_TRUE(copy->Is<TPropertyGeometryElement>());
        // The copy is a new object, but it refers to the very same line as the original.
        EXPECT_EQ(copy->GetGeometry(), original->GetGeometry());
        EXPECT_EQ(copy->GetPropertyStringByName("KOD"), std::to_string(i + 1));
    }
    auto* line = dynamic_cast<TPolyLineElement*>(scene.Object(*scene.target, 0)->GetGeometry());
    line->SetX(0, -7);
    // The change made through the copy shows in the source, because there is only one line.
    EXPECT_EQ(dynamic_cast<TPolyLineElement*>(scene.Object(*scene.source, 0)->GetGeometry())->GetX(0), -7);
    EXPECT_DOUBLE_EQ(scene.target->GetMaxY(), 25) << "the target's extent grows";
    ASSERT_NE(tool->GetNewLines(), nullptr);
    EXPECT_TRUE(tool->GetNewLines()->Is<TPolyLineCollection>());
    EXPECT_EQ(tool->GetNewLines()->ElementsCount(), 3);
    // The list of new lines holds the copies themselves, not further copies of them.
    EXPECT_EQ(tool->GetNewLines()->Get(2), scene.target->Get(2));

    TEntity* firstList = tool->GetNewLines();
    // The lines are already in the target, so nothing is added. The tool still replaces its list
    // with a new, empty one.
    tool->DoIt();
    EXPECT_EQ(scene.target->ElementsCount(), 3);
    EXPECT_NE(tool->GetNewLines(), firstList);
    EXPECT_EQ(tool->GetNewLines()->ElementsCount(), 0);
    EXPECT_TRUE(scene.boxes->Texts().empty());

    auto quiet = kernel::MakeElement<TCopyLinesFromTo>();
    auto other = kernel::MakeElement<TOwnerEntity>();
    quiet->SetInput(scene.source.get());
    quiet->SetOutput(other.get());
    // The copies are still made, and the list still exists after the run but stays empty.
    quiet->SetDontSaveNewLines(true);
    quiet->DoIt();
    EXPECT_EQ(other->ElementsCount(), 3) << "a plain entity takes the copies too";
    EXPECT_EQ(quiet->GetNewLines()->ElementsCount(), 0);
}

TEST(TCopyLinesFromTo, AMissingOrWrongLayerEndsTheRunWithItsBox)
{
    CopyScene scene;
    // The name appears in the expected message, which shows that the box tells which element was
    // of the wrong kind.
    auto text = kernel::MakeElement<TStringElement>();
    text->SetName("poznámka");
    struct Case
    {
        TElement* source;
        TElement* target;
        const char* box;
    };
    const Case cases[] = {
        {nullptr, scene.target.get(), "Kopie: Chybí zdrojová vrstva!"},
        {scene.source.get(), nullptr, "Kopie: Chybí cílová vrstva!"},
        {text.get(), scene.target.get(), "Kopie: zdroj(poznámka) není entita!"},
        {scene.source.get(), text.get(), "Kopie: cíl(poznámka) není entita!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.box);
        for (bool hard : {false, true})
        {
            // Both tools run through the same base pointer, so they have to give the same messages
            // for the same bad input.
            kernel::ElementPtr<TCopyLinesFromTo> tool(hard ? kernel::NewElement<THardCopyLinesFromTo>()
                                                           : kernel::NewElement<TCopyLinesFromTo>());
            // The comment becomes the beginning of the message, as the expected texts show.
            tool->SetComment("Kopie:");
            tool->SetInput(c.source);
            tool->SetOutput(c.target);
            // Cleared before each run, so the comparison below demands exactly one box from this
            // run alone.
            scene.boxes->Clear();
            tool->DoIt();
            EXPECT_EQ(scene.boxes->Texts(), std::vector<std::string>{c.box});
            // The box is the only report: the error code stays 0, and no list of new lines is
            // created.
            EXPECT_EQ(tool->GetError(), 0);
            EXPECT_EQ(tool->GetNewLines(), nullptr);
        }
    }
    EXPECT_EQ(scene.target->ElementsCount(), 0);
}

TEST(TCopyLinesFromTo, PositionalParametersNameTheTargetThenTheComment)
{
    auto tool = kernel::MakeElement<TCopyLinesFromTo>();
    EXPECT_EQ(tool->NumberToPropertyName(0), "Output");
    EXPECT_EQ(tool->NumberToPropertyName(1), "Comment");
    // Positions beyond the second still name the comment.
    EXPECT_EQ(tool->NumberToPropertyName(5), "Comment");
    auto hard = kernel::MakeElement<THardCopyLinesFromTo>();
    // Here every tested position names the target, so there is no positional way to set the
    // comment.
    for (int number : {0, 1, 5})
        EXPECT_EQ(hard->NumberToPropertyName(number), "Output");
}

TEST(THardCopyLinesFromTo, EveryRunMakesIndependentCopiesOfTheLines)
{
    CopyScene scene;
    auto* area = kernel::NewElement<TGeometryElement>();
    area->SetGeometry(fixtures::New<TPolyLineAreaElement>({}));
    // The source now holds five elements: three line objects, the text and this area object, whose
    // geometry is not a plain polyline.
    scene.source->AddElement(area);
    auto tool = kernel::MakeElement<THardCopyLinesFromTo>();
    tool->SetInput(scene.source.get());
    tool->SetOutput(scene.target.get());
    tool->DoIt();

    ASSERT_EQ(scene.target->ElementsCount(), 3) << "only line objects";
    for (int i = 0; i < 3; ++i)
    {
        TGeometryElement* copy = scene.Object(*scene.target, i);
        TGeometryElement* original = scene.Object(*scene.source, i);
        // The cast also proves that the copy's geometry is a polyline of its own and not missing.
        auto* own = dynamic_cast<TPolyLineElement*>(copy->GetGeometry());
        auto* theirs = dynamic_cast<TPolyLineElement*>(original->GetGeometry());
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, theirs);
        EXPECT_EQ(fixtures::VerticesOf(*own), fixtures::VerticesOf(*theirs));
        // The new line needs its own extent and label point, not just equal vertices. The label x
        // of 50 is the middle between 0 and 100.
        EXPECT_DOUBLE_EQ(own->GetMaxY(), theirs->GetMaxY());
        EXPECT_DOUBLE_EQ(own->GetRefX(), 50) << "label point in the middle";
        EXPECT_EQ(copy->GetPropertyStringByName("KOD"), std::to_string(i + 1));
    }
    dynamic_cast<TPolyLineElement*>(scene.Object(*scene.target, 0)->GetGeometry())->SetX(0, -7);
    // The source vertex keeps its 0 after the copy was moved to -7, the opposite of what the
    // sharing tool gives.
    EXPECT_EQ(dynamic_cast<TPolyLineElement*>(scene.Object(*scene.source, 0)->GetGeometry())->GetX(0), 0);
    EXPECT_EQ(tool->GetNewLines(), nullptr);

    tool->DoIt();
    EXPECT_EQ(scene.target->ElementsCount(), 6) << "no check for copies already there";

    // Copied into the source itself, only what was there at the start is copied.
    auto intoItself = kernel::MakeElement<THardCopyLinesFromTo>();
    intoItself->SetInput(scene.target.get());
    intoItself->SetOutput(scene.target.get());
    // Source and target are the same layer of six. If the copying followed the growing count, it
    // would go on to copy its own copies; stopping at the initial count gives 12.
    intoItself->DoIt();
    EXPECT_EQ(scene.target->ElementsCount(), 12);
}
