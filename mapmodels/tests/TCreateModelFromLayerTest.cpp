#include "mapmodels/TCreateModelFromLayer.h"

#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "dunel/TDunelElement.h"
#include "testsupport/dunel/DunelBlockBuilder.h"
#include "kernel/KernelSwitches.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include "testsupport/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;

namespace {

/// A point of a block: file values and kind.
struct BlockPoint
{
    double first;
    double second;
    std::int16_t druh = 1;
};

/// A block folder "<name>.BLK" with the points, a line through the first two and INFO.TXT naming its rectangle.
void WriteBlock(const ImportWorld& world, const std::string& name, const std::vector<BlockPoint>& points,
                const std::string& rectangle = "600000 1100000 610000 1110000")
{
    const std::string folder = world.File(name + ".BLK");
    std::filesystem::create_directory(folder);
    dunel::test::BlockBuilder block;
    for (const BlockPoint& point : points)
        block.AddPoint({point.first, point.second}, point.druh);
    if (points.size() >= 2)
        block.AddLine({{points[0].first, points[0].second}, {points[1].first, points[1].second}});
    block.SetInfo("OPSANYOBDELNIKBLOKU=" + rectangle + "\r\n");
    block.Write(folder);
}

/// The builder of a test: the layer list given, all four targets set and owned by the test.
struct Builder
{
    explicit Builder(const ImportWorld& world, const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            layerList->AddNameIsValue(line);
        tool->SetDataModel(layerList.get());
        tool->SetDirectory(world.Folder().Path());
        tool->SetComment("Test");
        tool->SetLinesLayer(lines_.get());
        tool->SetAreasLayer(areas.get());
        tool->SetPointsLayer(points.get());
        tool->SetTextsLayer(texts.get());
    }
    kernel::ElementPtr<TStringListElement> layerList = MakeElement<TStringListElement>();
    kernel::ElementPtr<TRectEntity> lines_ = MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> areas = MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> points = MakeElement<TRectEntity>();
    kernel::ElementPtr<TRectEntity> texts = MakeElement<TRectEntity>();
    kernel::ElementPtr<TCreateModelFromLayer> tool = MakeElement<TCreateModelFromLayer>();
};

TDunelElement* DunelAt(const TEntity& layer, int index)
{
    return dynamic_cast<TDunelElement*>(layer.Get(index));
}

std::vector<std::int32_t> Numbers(const TEntity& layer)
{
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < layer.ElementsCount(); ++i)
        numbers.push_back(DunelAt(layer, i) ? DunelAt(layer, i)->GetCislo() : -1);
    return numbers;
}

/// The value of the element's dynamic property; empty without a set.
std::string DynamicValue(TElement* element, const std::string& name)
{
    auto* withSet = dynamic_cast<TPropertyGeometryElement*>(element);
    TDynamicProperties* set = withSet ? withSet->GetProperties() : nullptr;
    return set ? set->GetPropertyStringByName(name) : std::string("<no set>");
}

} // namespace

TEST(TCreateModelFromLayer, PublishedInOrderWithListsCreatedOnFirstRead)
{
    MapModels_Initialize();
    kernel::ElementPtr<TElement> created(CreateElementByName("TCreateModelFromLayer"));
    auto* tool = dynamic_cast<TCreateModelFromLayer*>(created.get());
    ASSERT_NE(tool, nullptr);
    const char* names[] = {"Comment",
                           "Directory",
                           "LinesLayer",
                           "AreasLayer",
                           "PointsLayer",
                           "TextsLayer",
                           "DataModel",
                           "TransferModel",
                           "AreaTransferModel",
                           "LineTransferModel",
                           "PointTransferModel",
                           "AreaGroupTransferModel",
                           "LineGroupTransferModel",
                           "PointGroupTransferModel",
                           "NoTransferModel",
                           "NoAreaTransferModel",
                           "NoLineTransferModel",
                           "NoPointTransferModel",
                           "NoAreaGroupTransferModel",
                           "NoLineGroupTransferModel",
                           "NoPointGroupTransferModel",
                           "FreeRegisterIfPossible",
                           "FilterMinX",
                           "FilterMinY",
                           "FilterMaxX",
                           "FilterMaxY",
                           "UseRectFilter"};
    const int first = GetPropIndex(tool, "Comment");
    for (int i = 0; i < int(std::size(names)); ++i)
        EXPECT_EQ(GetPropName(tool, first + i), names[i]);

    // Reading a No... property creates nothing; reading a list creates it as a named child.
    EXPECT_EQ(GetPropStringByName(tool, "NoAreaTransferModel"), "True");
    EXPECT_EQ(tool->ElementsCount(), 0);
    TStringListElement* areaModel = tool->GetAreaTransferModel();
    EXPECT_EQ(areaModel->GetName(), "AreaTransferModel");
    EXPECT_EQ(tool->GetAreaTransferModel(), areaModel);
    EXPECT_EQ(tool->GetPointGroupTransferModel()->GetName(), "PointGroupTransferModel");
    EXPECT_NE(tool->GetTransferModel()->GetName(), "TransferModel");
    EXPECT_EQ(tool->ElementsCount(), 3);
    EXPECT_TRUE(tool->GetNoAreaTransferModel()) << "an empty list counts as none";
    areaModel->AddNameIsValue("Druh=Barva");
    EXPECT_FALSE(tool->GetNoAreaTransferModel());
    EXPECT_TRUE(tool->GetNoTransferModel());
}

TEST(TCreateModelFromLayer, WholesaleMoveKeepsOrderAndGivesTheUnionExtent)
{
    ImportWorld world;
    WriteBlock(world, "A", {{605000, 1105000}, {609000, 1101000}, {601000, 1108000}});
    WriteBlock(world, "B", {{602000, 1102000}, {603000, 1103000}});
    Builder builder(world, {"PNT=A.BLK", "LIN=A.BLK", "LIN=B.BLK"});
    builder.tool->DoIt();
    EXPECT_EQ(builder.tool->GetError(), 0);
    EXPECT_EQ(Numbers(*builder.points), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(builder.points->GetMinX(), -609000);
    EXPECT_DOUBLE_EQ(builder.points->GetMaxX(), -601000);
    EXPECT_DOUBLE_EQ(builder.points->GetMinY(), -1108000);
    EXPECT_DOUBLE_EQ(builder.points->GetMaxY(), -1101000);
    // Two line layers: only the first (block A) is moved.
    ASSERT_EQ(builder.lines_->ElementsCount(), 1);
    EXPECT_DOUBLE_EQ(builder.lines_->GetMinX(), -609000);
    EXPECT_EQ(builder.areas->ElementsCount(), 0);

    // The work entity names its layers by what they hold; the moved elements are shared, not copied.
    TRectEntity* work = builder.tool->GetWorkEntity();
    ASSERT_EQ(work->ElementsCount(), 3);
    EXPECT_EQ(work->Get(0)->GetName(), "PNT");
    EXPECT_EQ(work->Get(1)->GetName(), "LIN");
    EXPECT_EQ(work->Get(2)->GetName(), "LIN");
    auto* pointLayer = static_cast<TEntity*>(static_cast<TEntity*>(work->Get(0))->Get(0));
    EXPECT_EQ(pointLayer->Get(0), builder.points->Get(0));

    // A second run into the same layers doubles them.
    builder.tool->DoIt();
    EXPECT_EQ(Numbers(*builder.points), (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3}));

    // Each run closes the progress window it opened.
    int open = 0;
    for (const TRecordingMainTool::Record& record : world.Records())
        open += record.code == tm_ProgressStart ? 1 : record.code == tm_ProgressEnd ? -1 : 0;
    EXPECT_EQ(open, 0);
}

TEST(TCreateModelFromLayer, PlainAndGroupTransferModels)
{
    ImportWorld world;
    WriteBlock(world, "A", {{605000, 1105000, 1}, {609000, 1101000, 2}, {601000, 1108000, 1}});
    Builder builder(world, {"PNT=A.BLK"});
    TStringListElement* plain = builder.tool->GetPointTransferModel();
    plain->AddNameIsValue("Druh=Barva");
    plain->AddNameIsValue("@Cislo=Z");
    builder.tool->DoIt();
    ASSERT_EQ(builder.points->ElementsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(DunelAt(*builder.points, i)->GetBarva(), DunelAt(*builder.points, i)->GetDruh());
        EXPECT_EQ(DynamicValue(builder.points->Get(i), "Z"), std::to_string(i + 1)) << "@Cislo stores Cislo as Z";
    }

    // With a group model the plain model is not used; a group without a list moves unchanged.
    builder.points->FreeAll();
    auto* groups = builder.tool->GetPointGroupTransferModel();
    auto* groupOne = kernel::NewElement<TStringListElement>();
    groupOne->SetName("1");
    groupOne->AddNameIsValue("Cislo=Znacka");
    groups->AddElement(groupOne);
    builder.tool->DoIt();
    ASSERT_EQ(builder.points->ElementsCount(), 3);
    EXPECT_EQ(DunelAt(*builder.points, 0)->GetZnacka(), 1);
    EXPECT_EQ(DunelAt(*builder.points, 2)->GetZnacka(), 3);
    EXPECT_EQ(DunelAt(*builder.points, 1)->GetZnacka(), 0) << "group 2 has no list";
}

TEST(TCreateModelFromLayer, DynamicCopiesAnAttributeFieldOfADunelElement)
{
    ImportWorld world;
    world.WriteTextTable("parcely.dbf", "KMEN", {"1234", "77"});
    world.WriteShp("parcely.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {1, 1}}}),
                                                                 PolyRecord(2, 3, {{{1, 1}, {2, 3}}})}));
    Builder builder(world, {"LIN=parcely.shp"});
    builder.tool->GetLineTransferModel()->AddNameIsValue("DYNAMIC=KMEN");
    kernel::SHPasDunel = true;
    builder.tool->DoIt();
    kernel::SHPasDunel = false;
    ASSERT_EQ(builder.lines_->ElementsCount(), 2);
    EXPECT_TRUE(builder.lines_->Get(0)->Is<TDunelElement>());
    EXPECT_EQ(DynamicValue(builder.lines_->Get(0), "KMEN"), "1234");
    EXPECT_EQ(DynamicValue(builder.lines_->Get(1), "KMEN"), "77");
}

TEST(TCreateModelFromLayer, ValuesATargetPropertyRefusesAreSaidOnceAndTheRunAnswersAnError)
{
    // A text column copied into Group, a whole number: two of the three lines hold words.
    ImportWorld world;
    world.WriteTextTable("parcely.dbf", "KMEN", {"12", "sedm", "1,5"});
    world.WriteShp("parcely.shp",
                   MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {1, 1}}}), PolyRecord(2, 3, {{{1, 1}, {2, 3}}}),
                                                  PolyRecord(3, 3, {{{2, 3}, {4, 4}}})}));
    Builder builder(world, {"LIN=parcely.shp"});
    builder.tool->GetLineTransferModel()->AddNameIsValue("KMEN=Group");
    testsupport::ScopedRecordingNotifier boxes;
    kernel::SHPasDunel = true;
    builder.tool->DoIt();
    kernel::SHPasDunel = false;
    EXPECT_EQ(builder.tool->GetError(), TCreateModelFromLayer::kValuesRefused);
    ASSERT_EQ(boxes->Texts().size(), 1u) << "one box for the run, not one per line";
    EXPECT_EQ(boxes->Texts()[0].rfind("Test: přenos atributů nebyl úplný: Vlastnost Group prvku ", 0), 0u)
        << boxes->Texts()[0];
    EXPECT_NE(boxes->Texts()[0].find(" nelze nastavit na hodnotu \"sedm\"; odmítnutých hodnot celkem: 2."),
              std::string::npos)
        << boxes->Texts()[0];
    ASSERT_EQ(builder.lines_->ElementsCount(), 3) << "the lines are moved all the same";
    EXPECT_EQ(static_cast<TGeometryElement*>(builder.lines_->Get(0))->GetGroup(), 12);
    EXPECT_EQ(static_cast<TGeometryElement*>(builder.lines_->Get(1))->GetGroup(),
              static_cast<TGeometryElement*>(builder.lines_->Get(2))->GetGroup())
        << "both refused lines keep the kind they were read with";
}

TEST(TCreateModelFromLayer, ItemsWritingIntoElementPropertiesAreSkippedOncePerRun)
{
    ImportWorld world;
    WriteBlock(world, "A", {{605000, 1105000}, {609000, 1101000}});
    Builder builder(world, {"PNT=A.BLK"});
    TStringListElement* plain = builder.tool->GetPointTransferModel();
    plain->AddNameIsValue("Cislo=SourceDunelElement");
    plain->AddNameIsValue("Druh=Barva");
    builder.tool->DoIt();
    ASSERT_EQ(builder.points->ElementsCount(), 2);
    EXPECT_EQ(DunelAt(*builder.points, 0)->GetBarva(), 1) << "the value items after it still apply";
    const auto protocol = world.Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find("Cislo=SourceDunelElement"), std::string::npos) << protocol[0];
    EXPECT_EQ(protocol[0].rfind("Test: ", 0), 0u) << protocol[0];
    builder.tool->DoIt();
    EXPECT_EQ(world.Protocol().size(), 2u) << "said again in the next run";
}

TEST(TCreateModelFromLayer, RectFilterReachesTheReaderOnlyWhenSetAndWithoutZeros)
{
    struct Row
    {
        const char* name;
        bool useFilter;
        double minX;
        int points;
    };
    const Row rows[] = {
        {"filter", true, -606000, 1},
        {"filter_off", false, -606000, 2},
        {"zero_coordinate", true, 0, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        WriteBlock(world, "A", {{605000, 1105000}, {609000, 1105000}});
        Builder builder(world, {"PNT=A.BLK"});
        builder.tool->SetUseRectFilter(row.useFilter);
        builder.tool->SetFilterMinX(row.minX);
        builder.tool->SetFilterMaxX(-600000);
        builder.tool->SetFilterMinY(-1110000);
        builder.tool->SetFilterMaxY(-1100000);
        builder.tool->DoIt();
        EXPECT_EQ(builder.points->ElementsCount(), row.points);
    }
}

TEST(TCreateModelFromLayer, FailuresLeaveTheLayersAndSayWhy)
{
    ImportWorld world;
    testsupport::ScopedRecordingNotifier boxes;
    {
        // No layer list: nothing runs.
        Builder builder(world, {});
        builder.tool->SetDataModel(nullptr);
        builder.tool->DoIt();
        EXPECT_EQ(builder.tool->GetError(), 1);
        EXPECT_EQ(builder.tool->GetModelScript(), nullptr);
    }
    {
        // A list without layer lines gives no script.
        Builder builder(world, {"@COLOR=1"});
        builder.tool->DoIt();
        EXPECT_EQ(builder.tool->GetError(), 1);
        EXPECT_EQ(builder.tool->GetWorkEntity(), nullptr);
        EXPECT_TRUE(world.Protocol().empty());
    }
    {
        // A list that reads nothing: one protocol line.
        Builder builder(world, {"LIN=*.nic"});
        builder.tool->SetComment("Lesy");
        builder.tool->GetLineTransferModel()->AddNameIsValue("Druh=Barva");
        builder.tool->DoIt();
        EXPECT_EQ(builder.tool->GetError(), 1);
        // A mask without a match gives the layer no path, so not even an empty interpret layer.
        EXPECT_EQ(world.Protocol(),
                  std::vector<std::string>{"Lesy: Nebyla nalezena žádná data která by stála za import"});
        EXPECT_EQ(builder.lines_->ElementsCount(), 0);
    }
    {
        // A missing target: a box for that kind, the other kinds still move, and the run is a failure: the lines
        // never reached the model.
        WriteBlock(world, "A", {{605000, 1105000}, {609000, 1101000}});
        Builder builder(world, {"LIN=A.BLK", "PNT=A.BLK"});
        builder.tool->SetLinesLayer(nullptr);
        builder.tool->DoIt();
        EXPECT_EQ(builder.tool->GetError(), TCreateModelFromLayer::kTargetLayerMissing);
        EXPECT_EQ(boxes->Texts(), std::vector<std::string>{"Test: Není nastavena entita pro linie"});
        EXPECT_EQ(builder.points->ElementsCount(), 2);
    }
}

TEST(TCreateModelFromLayer, ProgressEveryFiftyElementsAndTheRegisterKeepsMovedElements)
{
    ImportWorld world;
    std::vector<BlockPoint> many;
    for (int i = 0; i < 120; ++i)
        many.push_back({601000.0 + i, 1101000.0 + i});
    WriteBlock(world, "A", many);
    Builder builder(world, {"PNT=A.BLK"});
    builder.tool->GetPointTransferModel()->AddNameIsValue("@Cislo=Z");
    builder.tool->SetFreeRegisterIfPossible(true);
    builder.tool->DoIt();
    ASSERT_EQ(builder.points->ElementsCount(), 120);
    std::vector<std::int32_t> positions;
    std::int32_t maximum = -1;
    for (const auto& record : world.Records())
    {
        if (record.sender != builder.tool.get())
            continue; // the block reader reports its own progress
        if (record.code == tm_Progress)
            positions.push_back(record.progress);
        if (record.code == tm_ProgressMax)
            maximum = record.maxProgress;
    }
    EXPECT_EQ(maximum, 119);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 50, 100}));

    // The moved points keep their slots in the register, and with them their block.
    TRegister* attributeRegister = World->GetObjectModel()->FindElementClass<TRegister>();
    ASSERT_NE(attributeRegister, nullptr);
    TBlockRegister* block = attributeRegister->GetBlockRegister(world.File("A.BLK"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetObject('B', 7), builder.points->Get(6));
}
