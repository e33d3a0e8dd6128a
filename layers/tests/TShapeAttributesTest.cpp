/*
 * Runs each case with kernel::SHPasDunel off and on, so that the table row behind an imported
 * shapefile object has to come out the same in both forms. One case has ogr2ogr build a shapefile
 * from GeoJSON, imports its points and asks for their rows, once through the free function and
 * once through the script tool. The other asks both ways about an object that no import made. The
 * switch is global to the process, so the fixture sets it before each case and clears it
 * afterwards.
 */
#include "layers/TShapeAttributes.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "kernel/KernelSwitches.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace layerstest;
using Row = std::vector<std::pair<std::string, std::string>>;

namespace {

/// Shapefile objects as the shapefile import reads them, and as it hands them over as Dunel objects.
class TShapeAttributes : public ::testing::TestWithParam<bool>
{
protected:
    // The switch must stand before the test body makes its import, because an import takes the
    // option over when it is created.
    void SetUp() override { kernel::SHPasDunel = GetParam(); }
    void TearDown() override { kernel::SHPasDunel = false; }
};

TEST_P(TShapeAttributes, GivesTheObjectsTableRowInTheTablesFieldOrder)
{
    if (!HasProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr is missing";
    ImportWorld world;
    testsupport::WriteBytes(world.File("in.geojson"), R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NAZEV":"Žďárský les","CISLO":5,"nazev_lc":"ř"},"geometry":{"type":"Point","coordinates":[1,2]}},
{"type":"Feature","properties":{"NAZEV":"Studánka","CISLO":7,"nazev_lc":"ů"},"geometry":{"type":"Point","coordinates":[3,4]}}]})");
    // The UTF-8 names become Windows-1250 bytes in the table here, so the texts expected below
    // also prove that they are decoded again.
    const std::string shapefile = world.File("body.shp");
    ASSERT_TRUE(RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:5514", "-lco", "ENCODING=CP1250", shapefile,
                            world.File("in.geojson")}));
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(shapefile);
    auto points = kernel::ElementPtr<TPointCollection>(import->ReadPoints());
    ASSERT_EQ(points->ElementsCount(), 2);

    // The second object's row, the field names as the table writes them.
    EXPECT_EQ(lumaro::ShapeAttributes(points->Get(1)),
              (Row{{"NAZEV", "Studánka"}, {"CISLO", "7"}, {"nazev_lc", "ů"}}));
    // The script tool answers the first one's as a list of name=value items, which the caller owns.
    auto tool = kernel::MakeElement<::TShapeAttributes>();
    tool->SetInput(points->Get(0));
    tool->DoIt();
    ASSERT_TRUE(tool->GetFound());
    kernel::ElementPtr<TElement> list(tool->GetOutput());
    auto* items = dynamic_cast<TStringListElement*>(list.get());
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->ElementsCount(), 3);
    EXPECT_EQ(items->Get(0)->GetName(), "NAZEV");
    EXPECT_EQ(static_cast<TStringElement*>(items->Get(0))->GetValue(), "Žďárský les");
}

TEST_P(TShapeAttributes, FindsNothingForAnObjectWithoutAShapefileRow)
{
    auto plain = kernel::MakeElement<TPropertyGeometryElement>();
    EXPECT_TRUE(lumaro::ShapeAttributes(plain.get()).empty());
    EXPECT_TRUE(lumaro::ShapeAttributes(nullptr).empty());
    // The leading :: picks the script tool's class; without it the name would mean the fixture.
    auto tool = kernel::MakeElement<::TShapeAttributes>();
    tool->SetInput(plain.get());
    tool->DoIt();
    EXPECT_FALSE(tool->GetFound());
    // GetFound() is the answer to test first: without a row there is no list, not an empty one.
    EXPECT_EQ(tool->GetOutput(), nullptr);
}

// Bool() supplies false and then true as GetParam(), and the lambda turns each into a readable
// test name.
INSTANTIATE_TEST_SUITE_P(Lumaro, TShapeAttributes, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "HandedOverAsDunel" : "AsShapefileObjects";
                         });

} // namespace
