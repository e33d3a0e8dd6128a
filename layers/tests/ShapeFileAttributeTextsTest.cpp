#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "kernel/TStringElement.h"
#include "layers/ImportedLayerStyle.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeFileImport.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometryElementCollection.h"
#include "space/TRegister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layerstest;

namespace {

const std::vector<std::string> kAskedNames = {"NAZEV", "CISLO", "PLOCHA", "DATUM", "poznamka", "BARVA", "RecNo", "NENI"};

/// Every asked name's text for every imported element, a row per element in the import's order.
std::vector<std::vector<std::string>> AllTexts(TAreaCollection& areas)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < areas.ElementsCount(); ++i)
    {
        std::vector<std::string>& row = rows.emplace_back();
        for (const std::string& name : kAskedNames)
            row.push_back(areas.Get(i)->GetPropertyStringByName(name));
    }
    return rows;
}

/// A shapefile of four squares written by ogr2ogr: texts with Czech letters, whole and real numbers, dates, a
/// lower-case field name and a field named as a published property of the elements; its second row deleted.
std::string WriteMixedShapefile(const ImportWorld& world)
{
    testsupport::WriteBytes(world.File("in.geojson"), R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NAZEV":"Žďárský les","CISLO":5,"PLOCHA":3.25,"DATUM":"2020-05-17","poznamka":"ř","BARVA":99},
 "geometry":{"type":"Polygon","coordinates":[[[0,0],[0,1],[1,1],[1,0],[0,0]]]}},
{"type":"Feature","properties":{"NAZEV":"smazaný","CISLO":6,"PLOCHA":-0.5,"DATUM":"1999-12-31","poznamka":"x","BARVA":98},
 "geometry":{"type":"Polygon","coordinates":[[[2,0],[2,1],[3,1],[3,0],[2,0]]]}},
{"type":"Feature","properties":{"NAZEV":"Studánka","CISLO":-70000,"PLOCHA":1234567.891,"DATUM":null,"poznamka":null,"BARVA":97},
 "geometry":{"type":"Polygon","coordinates":[[[4,0],[4,1],[5,1],[5,0],[4,0]]]}},
{"type":"Feature","properties":{"NAZEV":null,"CISLO":null,"PLOCHA":0.1,"DATUM":"2000-02-29","poznamka":"ů","BARVA":null},
 "geometry":{"type":"Polygon","coordinates":[[[6,0],[6,1],[7,1],[7,0],[6,0]]]}}]})");
    const std::string shapefile = world.File("porosty.shp");
    EXPECT_TRUE(RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:5514", "-lco", "ENCODING=CP1250", shapefile,
                            world.File("in.geojson")}));
    // dBase deletes a row by its flag and keeps the row's place, so the records after it keep their numbers.
    std::vector<std::uint8_t> table = ReadFileBytes(world.File("porosty.dbf"));
    const std::size_t headerSize = table.at(8) | table.at(9) << 8;
    const std::size_t recordSize = table.at(10) | table.at(11) << 8;
    table.at(headerSize + recordSize) = '*';
    testsupport::WriteBytes(world.File("porosty.dbf"), std::string(table.begin(), table.end()));
    return shapefile;
}

// The texts every element answers for every name, whatever road the reading takes: a published property wins
// over a field of the same name, a deleted row and a block renamed away from its table give no field texts, and
// the values come back when the block gets its name again.
TEST(ShapeFileAttributeTexts, EveryNameOfEveryElementReadsItsText)
{
    if (!HasProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr is missing";
    ImportWorld world;
    const std::string shapefile = WriteMixedShapefile(world);
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(shapefile);
    kernel::ElementPtr<TAreaCollection> areas(import->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 4);

    // NAZEV, CISLO, PLOCHA, DATUM, poznamka, BARVA (the element's colour), RecNo (the element's), NENI (no field).
    const std::string colour = std::to_string(lumaro::DefaultImportedStyle(lumaro::ImportedShape::Area).barva);
    const std::vector<std::vector<std::string>> imported = {
        {"Žďárský les", "5", "3,25", "17.5.2020", "ř", colour, "1", ""},
        {"", "", "", "", "", colour, "2", ""},
        {"Studánka", "-70000", "1234567,891", "", "", colour, "3", ""},
        {"", "", "0,1", "29.2.2000", "ů", colour, "4", ""},
    };
    EXPECT_EQ(AllTexts(*areas), imported);

    TBlockRegister* block = import->GetRegister();
    ASSERT_NE(block, nullptr);
    block->SetName(world.File("jinde.shp"));
    std::vector<std::vector<std::string>> withoutTable = imported;
    for (std::vector<std::string>& row : withoutTable)
        for (std::size_t i = 0; i < row.size(); ++i)
            if (kAskedNames[i] != "BARVA" && kAskedNames[i] != "RecNo")
                row[i].clear();
    EXPECT_EQ(AllTexts(*areas), withoutTable);
    block->SetName(shapefile);
    EXPECT_EQ(AllTexts(*areas), imported);
}

// Run-time properties an element is given after the import answer before its table row, as for any map object;
// the import must not leave the element remembering that it had none.
TEST(ShapeFileAttributeTexts, RunTimePropertiesGivenAfterTheImportComeBeforeTheRow)
{
    ImportWorld world;
    world.WriteTextTable("lesy.dbf", "NAZEV", {"Buk", "Dub"});
    const std::string path =
        world.WriteShp("lesy.shp", MainFile(lumaro::shpPolygon, {PolyRecord(1, 5, {{{0, 0}, {0, 1}, {1, 1}, {0, 0}}}),
                                                                 PolyRecord(2, 5, {{{2, 0}, {2, 1}, {3, 1}, {2, 0}}})}));
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    kernel::ElementPtr<TAreaCollection> areas(import->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 2);
    TElement* second = areas->Get(1);
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "Dub");

    auto* properties = kernel::NewElement<TDynamicProperties>();
    properties->SetPropertyStringByName("NAZEV", "Jedle");
    static_cast<TEntity*>(second)->AddElement(properties);
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "Jedle");
    EXPECT_EQ(areas->Get(0)->GetPropertyStringByName("NAZEV"), "Buk");
}

} // namespace
