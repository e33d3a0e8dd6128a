/*
 * Checks how shapefile map elements take attribute values from the dBASE table that lies beside
 * the shapefile. A registered element finds its table through the registers that hold it: the
 * block register's name, with its extension changed, names the table, and the element's record
 * number picks the row. Elements of one object register share one table object, so a read by one
 * element moves the row for the others, and values must be right in spite of that. The table has
 * to be written and closed before it is read, and an element needs its record number before it is
 * registered. The last test runs the same path on a shapefile made by ogr2ogr.
 */
#include "layers/TSHPFileElement.h"

#include "testsupport/layers/LayersTestSupport.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "layers/LumaroPackage.h"
#include "layers/ShpReader.h"
#include "layers/TShapeBlockRegister.h"
#include "layers/TShapeDBFTable.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TPolyElement.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kernel::MakeElement;
using kernel::NewElement;
namespace db = platform::db;

namespace {

/**
 * A shapefile's register family: "roads.shp" (the main file itself is not needed) with its table "roads.dbf" of
 * eight rows, NAZEV "road 1" … "road 8", and a block register named by the shapefile's path.
 */
class RegisteredRoads
{
public:
    RegisteredRoads()
    {
        Lumaro_Initialize();
        db::Table table;
        table.SetTableName(m_folder / "roads.dbf");
        table.SetTableType(db::TableType::ttDBase);
        table.CreateTable({{"NAZEV", db::FieldType::ftString, 20, 0}});
        table.Open();
        // Rows are appended in counting order, so the row's position equals its number, starting
        // at 1 like shapefile record numbers. Tests can then tell from "road 7" that row 7 was
        // read.
        for (int i = 1; i <= 8; ++i)
        {
            table.Append();
            table.FieldByName("NAZEV").SetAsString("road " + std::to_string(i));
            table.Post();
        }
        // Closing here finishes the file before the register opens it through its own table
        // object.
        table.Close();
        m_register = MakeElement<TRegister>();
        // The block is named by a .shp path that does not exist on disk; the name is needed merely
        // to derive the table's name. The class name selects the shapefile kind of block register.
        m_block = m_register->GetAndCreateBlockRegister(ShapefilePath(), "TShapeBlockRegister");
    }

    std::string ShapefilePath() const { return m_folder / "roads.shp"; }
    std::string TableFile() const { return m_folder / "roads.dbf"; }
    TBlockRegister* Block() const { return m_block; }

    /// A line element of that record, registered (the block register holds it).
    template <class Element = TSHPLineElement> Element* Add(std::int32_t recNo)
    {
        auto* element = NewElement<Element>();
        // The record number must be set before RegisterObject, which files the element under it.
        element->SetRecNo(recNo);
        element->SetShapeType(3);
        auto* line = NewElement<TPolyLineElement>();
        line->AddXY(0, 0);
        // The end point depends on the record number, so the geometries of different records
        // differ.
        line->AddXY(recNo, 1);
        element->SetGeometry(line);
        // From here the register holds the element. The returned pointer is for access only and is
        // valid no longer than this fixture.
        m_block->RegisterObject(element);
        return element;
    }

private:
    // Members are destroyed in reverse order, so the register with its open table goes before the
    // folder and its files. m_block is a plain pointer into m_register.
    testsupport::TempFolder m_folder;
    kernel::ElementPtr<TRegister> m_register;
    TBlockRegister* m_block = nullptr;
};

} // namespace

TEST(TShapeBlockRegister, IsCreatedByNameAndFilesShapesUnderTheirRecordNumbers)
{
    Lumaro_Initialize();
    RegisteredRoads roads;
    ASSERT_NE(roads.Block(), nullptr);
    EXPECT_TRUE(roads.Block()->Is<TShapeBlockRegister>());
    TSHPLineElement* element = roads.Add(7);

    TObjectRegister* lines = roads.Block()->GetObjectRegister('L');
    ASSERT_TRUE(lines->Is<TShapeObjectRegister>());
    // The letter is accepted in either case and leads to the same register; the count of one below
    // shows that no second register was made for "l".
    EXPECT_EQ(roads.Block()->GetObjectRegister('l'), lines);
    EXPECT_EQ(roads.Block()->ElementsCount(), 1);
    EXPECT_EQ(lines->GetObject(7), element);
    TObjectOwner* slot = lines->GetSlot(7);
    ASSERT_TRUE(slot && slot->Is<TShapeObjectOwner>());
    EXPECT_EQ(slot->GetName(), "7");
    // Asking for an unused number still returns a slot, but one without a name. The used slot 7
    // carries its number as its name.
    EXPECT_EQ(lines->GetSlot(3)->GetName(), "");
    EXPECT_EQ(element->GetOrigNo(), 7);

    TDatasetElement* table = lines->GetDBF();
    ASSERT_TRUE(table && table->Is<TShapeDBFTable>());
    // The table is opened read-only, so reading attributes cannot change the user's file.
    EXPECT_TRUE(table->GetReadOnly());
    // Repeated calls return the same table object, and the element hands out that same object.
    EXPECT_EQ(lines->GetDBF(), table);
    EXPECT_EQ(element->GetDBFTable(), table);
}

TEST(TShapeBlockRegister, ClassesAreRegisteredByNameButNotTheTable)
{
    Lumaro_Initialize();
    for (const char* name : {"TSHPFileElement", "TSHPExportElement", "TSHPAreaElement", "TSHPLineElement",
                             "TSHPPointElement", "TShapeObjectOwner", "TShapeObjectRegister", "TShapeBlockRegister"})
        EXPECT_NE(GetMevraClass(name), nullptr) << name;
    // The table class is left out of the name registry, so looking it up by name gives null.
    EXPECT_EQ(GetMevraClass("TShapeDBFTable"), nullptr);
}

TEST(TSHPFileElement, ReadsItsFieldsFromTheRowOfItsRecordNumber)
{
    RegisteredRoads roads;
    TSHPLineElement* seventh = roads.Add(7);
    TSHPLineElement* third = roads.Add<TSHPLineElement>(3);
    EXPECT_EQ(seventh->GetSpaceID(), 7);
    // The last four characters, ".shp", are cut and an upper-case ".DBF" is added. The file was
    // written as roads.dbf, so opening it must not depend on letter case.
    EXPECT_EQ(seventh->GetDBFName(), roads.ShapefilePath().substr(0, roads.ShapefilePath().size() - 4) + ".DBF");
    EXPECT_EQ(seventh->GetPropertyStringByName("NAZEV"), "road 7");
    EXPECT_EQ(seventh->GetPropertyStringByName("nazev"), "road 7");
    EXPECT_EQ(third->GetPropertyStringByName("NAZEV"), "road 3");
    // Reading row 7, then 3, then 7 again proves that the shared table is moved to the element's
    // own row for each read.
    EXPECT_EQ(seventh->GetPropertyStringByName("NAZEV"), "road 7");
    // The same call serves published properties and table fields, so RecNo comes back as text next
    // to NAZEV.
    EXPECT_EQ(seventh->GetPropertyStringByName("RecNo"), "7");
    EXPECT_EQ(seventh->GetPropertyStringByName("DBFName"), seventh->GetDBFName());
    EXPECT_TRUE(seventh->HasPropertyByName("NAZEV"));
    EXPECT_FALSE(seventh->HasPropertyByName("SIRKA"));
    // An unknown field gives an empty string, not an error. HasPropertyByName tells it apart from
    // a field that is merely empty.
    EXPECT_EQ(seventh->GetPropertyStringByName("SIRKA"), "");
}

TEST(TSHPFileElement, RowsBeyondTheTableAndMissingTablesGiveNothing)
{
    RegisteredRoads roads;
    // The table has eight rows, so record 9 has none. The read must give nothing and not fall back
    // to the last row reached.
    TSHPLineElement* beyond = roads.Add(9);
    EXPECT_EQ(beyond->GetPropertyStringByName("NAZEV"), "");
    EXPECT_FALSE(beyond->SetDBFRecord());

    RegisteredRoads withoutTable;
    // The table file is removed before the element is created, so the lookups below meet a name
    // without a file.
    std::filesystem::remove(withoutTable.TableFile());
    TSHPLineElement* second = withoutTable.Add(2);
    EXPECT_FALSE(second->HasDBFItem("NAZEV"));
    EXPECT_FALSE(second->SetDBFRecord());
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "");

    // Without registration there is no block register to take a name from, so the table name is
    // empty and the table null. Reading a field must cope with that.
    auto unregistered = MakeElement<TSHPPointElement>();
    unregistered->SetRecNo(1);
    EXPECT_EQ(unregistered->GetDBFName(), "");
    EXPECT_EQ(unregistered->GetDBFTable(), nullptr);
    EXPECT_EQ(unregistered->GetPropertyStringByName("NAZEV"), "");
}

TEST(TSHPFileElement, FieldsFollowTheBlockNameAndTheSlotAsTheyChange)
{
    RegisteredRoads roads;
    TSHPLineElement* seventh = roads.Add(7);
    TSHPLineElement* second = roads.Add(2);
    TObjectRegister* lines = roads.Block()->GetObjectRegister('L');

    // A copy divided from the seventh object joins its slot and reads its own record's row.
    auto* copy = NewElement<TSHPLineElement>();
    copy->SetRecNo(3);
    lines->SetObject(7, copy);
    // The copy sits in slot 7 but has record number 3, and the record number decides the row.
    EXPECT_EQ(copy->GetPropertyStringByName("NAZEV"), "road 3");
    EXPECT_EQ(seventh->GetPropertyStringByName("NAZEV"), "road 7");

    // A slot whose first object is no registered map object names no table: nothing, and the others still read.
    lines->SetObject(5, NewElement<TPolyLineElement>());
    auto* orphan = NewElement<TSHPLineElement>();
    orphan->SetRecNo(5);
    lines->SetObject(5, orphan);
    EXPECT_EQ(orphan->GetDBFName(), "");
    EXPECT_EQ(orphan->GetPropertyStringByName("NAZEV"), "");
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "road 2");

    // Positioned through the other roads in between, the values stay those of each element's row.
    EXPECT_TRUE(seventh->SetDBFRecord());
    // This read moves the shared table to row 2, so the position set for the seventh element just
    // before no longer holds.
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "road 2");
    EXPECT_TRUE(seventh->HasDBFItem("NAZEV"));
    // The row is set again before the direct field read, because the second element has used the
    // same table since the last time.
    EXPECT_TRUE(seventh->SetDBFRecord());
    EXPECT_EQ(seventh->GetDBFFieldAsString("NAZEV"), "road 7");

    // A renamed block reads the table of its new name, and none when that name has no table.
    const std::string other = std::filesystem::path(roads.TableFile()).parent_path() / "ways.dbf";
    {
        db::Table table;
        table.SetTableName(other);
        table.SetTableType(db::TableType::ttDBase);
        table.CreateTable({{"NAZEV", db::FieldType::ftString, 20, 0}});
        table.Open();
        for (int i = 1; i <= 8; ++i)
        {
            table.Append();
            table.FieldByName("NAZEV").SetAsString("way " + std::to_string(i));
            table.Post();
        }
        table.Close();
    }
    const std::string name = roads.Block()->GetName();
    // Cutting four characters removes ".dbf", which leaves the new shapefile name "ways.shp" in
    // the same folder.
    roads.Block()->SetName(other.substr(0, other.size() - 4) + ".shp");
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "way 2");
    // Eight characters are "ways.dbf", so the folder with its separator remains and "none.shp" is
    // put behind it.
    roads.Block()->SetName(other.substr(0, other.size() - 8) + "none.shp");
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "");
    // Going back to the first name brings its values back, so neither the earlier table nor the
    // failed lookup may be kept once the name changes.
    roads.Block()->SetName(name);
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "road 2");
}

TEST(TSHPFileElement, WritesOnlyPublishedProperties)
{
    RegisteredRoads roads;
    TSHPLineElement* element = roads.Add(4);
    // The file's bytes are taken before the writes, so the comparison at the end catches a change
    // anywhere in the table.
    const std::string before = testsupport::ReadBytes(roads.TableFile());
    // NAZEV is a table field and not a published property, so this write is dropped without an
    // error and the read below still gives "road 4".
    element->SetPropertyStringByName("NAZEV", "changed");
    element->SetPropertyStringByName("Barva", "13");
    element->SetPropertyStringByName("Znacka", "70000");
    EXPECT_EQ(element->GetBarva(), 13);
    // The value is cut to 16 bits: 70000 - 65536 = 4464 is what gets stored.
    EXPECT_EQ(element->GetZnacka(), std::int16_t(70000));
    EXPECT_TRUE(element->GetNoProperties());
    EXPECT_EQ(element->GetPropertyStringByName("NAZEV"), "road 4");
    // The table's file is closed by the register's end; compare after that.
    auto* table = element->GetDBFTable();
    table->GetTable()->Close();
    EXPECT_EQ(testsupport::ReadBytes(roads.TableFile()), before);
}

TEST(TSHPFileElement, PublishesItsPropertiesInDeclarationOrder)
{
    const kernel::PropertyList& properties = kernel::PropertiesOf(TSHPFileElement::StaticClass());
    std::vector<std::string> names;
    for (int i = 0; i < properties.Count(); ++i)
        names.push_back(properties.At(i)->name);
    const std::vector<std::string> own = {"ShapeType", "RecNo", "Barva", "Znacka", "DBFName", "DBFTable"};
    // This guards the iterator arithmetic below: with fewer than six names, stepping back from the
    // end would leave the vector.
    ASSERT_GE(names.size(), own.size());
    // Inherited properties come first in the list, so the class's own are compared as its tail.
    // Adding or moving a property changes this order and must be reflected here.
    EXPECT_EQ(std::vector<std::string>(names.end() - std::ptrdiff_t(own.size()), names.end()), own);
    // OrigNo and IsDone come from ancestor classes, so only their presence is checked, not their
    // position.
    EXPECT_NE(std::find(names.begin(), names.end(), "OrigNo"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "IsDone"), names.end());
}

TEST(TSHPFileElement, ExportElementFallsBackToItsExportProperties)
{
    RegisteredRoads roads;
    auto* element = roads.Add<TSHPExportElement>(5);
    auto source = MakeElement<TSHPPointElement>();
    source->SetBarva(42);
    source->SetProperties(NewElement<TDynamicProperties>());
    source->GetProperties()->SetPropertyStringByName("OWNER", "Lesy");

    EXPECT_EQ(element->GetPropertyStringByName("OWNER"), "");
    element->SetExportProperties(source.get());
    // OWNER is neither a published property nor a field of the table, so the search goes on to the
    // export properties.
    EXPECT_EQ(element->GetPropertyStringByName("OWNER"), "Lesy");
    EXPECT_EQ(element->GetPropertyStringByName("NAZEV"), "road 5");
    // The element's own value 0 wins over the source's 42: the fallback serves names the element
    // cannot answer itself.
    EXPECT_EQ(element->GetPropertyStringByName("Barva"), "0");
    // The export source is referenced, not owned. Freeing it must clear the reference, so the
    // reads below find null and an empty string instead of a dead object.
    source.reset();
    EXPECT_EQ(element->GetExportProperties(), nullptr);
    EXPECT_EQ(element->GetPropertyStringByName("OWNER"), "");
}

TEST(TSHPFileElement, ReadsAShapefileWrittenByOgr2ogr)
{
    // The test needs an external program, so it is skipped rather than failed where that is not
    // installed.
    if (!layerstest::HasProgram("ogr2ogr"))
        GTEST_SKIP() << "ogr2ogr is missing";
    Lumaro_Initialize();
    testsupport::TempFolder folder;
    // Two polygons: the first has a hole, which gives its record two rings of five points, the
    // second is a single ring of four.
    testsupport::WriteBytes(folder / "in.geojson",
                            R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"NAZEV":"Žďár","CISLO":5},"geometry":{"type":"Polygon","coordinates":
 [[[0,0],[0,10],[10,10],[10,0],[0,0]],[[2,2],[4,2],[4,4],[2,4],[2,2]]]}},
{"type":"Feature","properties":{"NAZEV":"Les","CISLO":7},"geometry":{"type":"Polygon","coordinates":
 [[[20,0],[20,5],[25,5],[20,0]]]}}]})");
    const std::string shapefile = folder / "les.shp";
    // The table is written in code page 1250, while the test expects the text as in this source,
    // so reading "Žďár" correctly proves that the characters are converted.
    ASSERT_TRUE(layerstest::RunProgram(
        {"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:5514", "-lco", "ENCODING=CP1250", shapefile, folder / "in.geojson"}));

    auto attributeRegister = MakeElement<TRegister>();
    TBlockRegister* block = attributeRegister->GetAndCreateBlockRegister(shapefile, "TShapeBlockRegister");
    ASSERT_NE(block, nullptr);
    const std::vector<std::uint8_t> bytes = layerstest::ReadFileBytes(shapefile);
    lumaro::ShpReader reader(bytes);
    EXPECT_EQ(reader.Header().GetShapeType(), lumaro::shpPolygon);
    std::vector<TSHPAreaElement*> elements;
    lumaro::ShpRecord record;
    while (reader.Next(record))
    {
        const lumaro::ShpPolyContent poly = lumaro::ReadPolyContent(record.content);
        auto* ring = NewElement<TAreaElement>();
        // Only the outer ring is taken. parts holds the index of each ring's first point, so for
        // parts {0, 5} the loop stops at 5; a record with one part uses all its points.
        const std::size_t end = poly.parts.size() > 1 ? std::size_t(poly.parts[1]) : poly.points.size();
        for (std::size_t i = 0; i < end; ++i)
            ring->AddXY(poly.points[i].GetX(), poly.points[i].GetY());
        auto* element = NewElement<TSHPAreaElement>();
        // Record number and shape type come from the record's own header, and as in the fixture
        // they are set before the element is registered.
        element->SetRecNo(record.header.GetRecNo());
        element->SetShapeType(record.header.GetShapeType());
        element->SetGeometry(ring);
        block->RegisterObject(element);
        // The vector keeps plain pointers for the checks below; the block register holds the
        // elements.
        elements.push_back(element);
        if (record.header.GetRecNo() == 1)
        {
            EXPECT_EQ(poly.parts, (std::vector<std::int32_t>{0, 5}));
            EXPECT_EQ(poly.points.size(), 10u);
        }
    }
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->GetPropertyStringByName("NAZEV"), "Žďár");
    EXPECT_EQ(elements[1]->GetPropertyStringByName("nazev"), "Les");
    EXPECT_EQ(elements[1]->GetPropertyStringByName("CISLO"), "7");
    EXPECT_EQ(elements[0]->GetPropertyStringByName("CISLO"), "5");
    // Areas are filed under the letter "P", where lines use "L", and the record number is again
    // the key.
    EXPECT_EQ(block->GetObject('P', 2), elements[1]);
}
