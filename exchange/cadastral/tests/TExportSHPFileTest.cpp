// The shapefile export: shape types, records of multi-areas and holes, rings closed and oriented, the attribute
// table from definitions, a template and the transfer model, failures that keep the old files, and what ogrinfo
// and the project's own shapefile reader make of the result.
#include "exchange/cadastral/TExportSHPFile.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/ShapefileWriter.h"
#include "dunel/FieldDefinitions.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "kernel/TStringListElement.h"
#include "layers/ShpReader.h"
#include "kernel/TWorld.h"
#include "layers/TShapeFileImport.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/CommandOutput.h"

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using Ring = std::vector<std::pair<double, double>>;

/// A ring of `count` vertices on a circle, open (the area closes it), counter-clockwise.
Ring Circle(double cx, double cy, double r, int count)
{
    Ring ring;
    for (int i = 0; i < count; ++i)
    {
        // The index stops before count, so the first vertex is not repeated: Circle(0, 0, 100, 10)
        // has 10 vertices, and the export has to add the eleventh that closes the ring.
        const double a = 2 * 3.141592653589793 * i / count;
        ring.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring;
}

// Builds a line or an area from the same list of vertices. The rectangle is recalculated after the
// last vertex, as it depends on all of them. The result is a bare pointer, which the callers hand
// on to an element, an area or an ElementPtr.
template <class Chain> Chain* ChainOf(const Ring& ring)
{
    auto* chain = kernel::NewElement<Chain>();
    for (const auto& [x, y] : ring)
        chain->AddXY(x, y);
    chain->RecalculateRect();
    return chain;
}

// Outer ring and holes come in with the same orientation when Circle makes them, so a correct
// export has to treat the two differently. The rectangle is that of the outer ring alone, which is
// enough while the holes lie inside it.
TAreaElement* AreaWithHoles(const Ring& outer, const std::vector<Ring>& holes)
{
    auto* area = ChainOf<TAreaElement>(outer);
    for (const Ring& hole : holes)
        area->AddHole(ChainOf<TAreaElement>(hole));
    return area;
}

// A copy of one record that outlives the reader. The entries of parts are indices into points
// where a ring or a line begins; for a point record parts stays empty.
struct ShpRecordSeen
{
    std::int32_t recNo = 0;
    std::vector<std::int32_t> parts;
    Ring points;
};

/// The records of a main file as the project's reader walks them.
std::vector<ShpRecordSeen> RecordsOf(const std::string& path, std::int32_t* shapeType = nullptr)
{
    // The reader works on a view of this string, so the string has to live until the last record
    // is walked.
    const std::string bytes = testsupport::ReadBytes(path);
    std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    lumaro::ShpReader reader(data);
    if (shapeType)
        *shapeType = reader.Header().GetShapeType();
    // Runs for each file the tests open this way. The shapefile header stores its length in 16-bit
    // words, while GetFileLength() is compared here with bytes.
    EXPECT_EQ(reader.Header().GetFileLength(), static_cast<std::int32_t>(bytes.size()));
    std::vector<ShpRecordSeen> records;
    // One record object is filled again by each Next(), so what the tests need is copied into seen
    // before the next round.
    lumaro::ShpRecord record;
    while (reader.Next(record))
    {
        ShpRecordSeen seen;
        seen.recNo = record.header.GetRecNo();
        // Point records hold one coordinate pair and no table of parts, so the content is decoded
        // according to the record's own type.
        if (record.header.GetShapeType() == lumaro::shpPoint)
        {
            const TShpPointRec point = lumaro::ReadPointContent(record.content);
            seen.points.emplace_back(point.GetX(), point.GetY());
        }
        else
        {
            const lumaro::ShpPolyContent poly = lumaro::ReadPolyContent(record.content);
            seen.parts = poly.parts;
            for (const TShpPointRec& point : poly.points)
                seen.points.emplace_back(point.GetX(), point.GetY());
        }
        records.push_back(seen);
    }
    return records;
}

// Takes the half-open range [begin, end) of one ring. The repeated last vertex may stay in, as it
// only adds an edge of zero length. The callers use nothing but the sign, which tells the
// orientation.
double SignedAreaOf(const Ring& ring, std::size_t begin, std::size_t end)
{
    std::vector<cadastral::ShpXY> points;
    for (std::size_t i = begin; i < end; ++i)
        points.push_back({ring[i].first, ring[i].second});
    return cadastral::SignedArea(points);
}

/// The texts of one field on every row of a dBase table, read through the table layer.
std::vector<std::string> Column(const std::string& path, const std::string& field)
{
    platform::db::Table table;
    table.SetTableName(path);
    // The table is opened for reading only, so that looking at a result cannot change the files a
    // later check compares.
    table.SetReadOnly(true);
    table.Open();
    std::vector<std::string> values;
    for (table.First(); !table.Eof(); table.Next())
        values.push_back(table.FieldByName(field).AsString());
    // The values come back as UTF-8 text without the padding of the fixed-width fields; tests
    // concerned with the stored bytes read the file directly.
    return values;
}

bool HaveOgrinfo()
{
    return testsupport::CommandOutput("ogrinfo --version").rfind("GDAL", 0) == 0;
}

// Holds the layer to be exported and small helpers that fill it. Exporter() can be called several
// times on the same layer, and a tool can run again after the layer has changed.
class TExportSHPFileTest : public cadastraltest::CadastralFixture
{
protected:
    TExportSHPFileTest() { layer = kernel::MakeElement<TRectEntity>(); }

    // Gives the element its geometry and puts it into the layer. The colour is ten times the
    // number, so a field filled from the wrong property shows a different value: element 3 has
    // colour 30.
    TDunelElement* Add(TDunelElement* element, TGeometry* geometry, int cislo)
    {
        element->SetGeometry(geometry);
        element->SetCislo(cislo);
        element->SetBarva(cislo * 10);
        layer->AddElement(element);
        return element;
    }
    // A point has no vertices to add: its position is set through the minimum corner of its
    // rectangle.
    void AddPoint(double x, double y, int cislo)
    {
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(x);
        point->SetMinY(y);
        Add(kernel::NewElement<TDunelPointElement>(), point, cislo);
    }
    void AddLine(const Ring& vertices, int cislo)
    {
        Add(kernel::NewElement<TDunelLineElement>(), ChainOf<TPolyLineElement>(vertices), cislo);
    }
    void AddArea(TAreaElement* area, int cislo) { Add(kernel::NewElement<TDunelAreaElement>(), area, cislo); }

    // Sets just the layer and the file name. Table, fields and transfer model are left to the
    // test, so a bare Exporter() writes a shapefile without a table. The tool gets a plain pointer
    // to the layer, which the fixture keeps alive.
    kernel::ElementPtr<TExportSHPFile> Exporter(const std::string& name = "vrstva.shp")
    {
        auto tool = kernel::MakeElement<TExportSHPFile>();
        tool->SetLayer(layer.get());
        tool->SetFileName(folder / name);
        return tool;
    }

    std::string Path(const std::string& name) const { return folder / name; }

    kernel::ElementPtr<TRectEntity> layer;
};

TEST_F(TExportSHPFileTest, PolygonsCarryClosedOrientedRingsAndAMultiAreaIsOneRecord)
{
    // 10 vertices with holes of 4 and 5: closed, 11 + 5 + 6 = 22 points, parts at 0, 11 and 16.
    AddArea(AreaWithHoles(Circle(0, 0, 100, 10), {Circle(-40, 0, 10, 4), Circle(40, 0, 10, 5)}), 1);
    // Three hexagons in one element. Each is closed with a seventh point, so the parts begin at 0,
    // 7 and 14 and the whole element takes one record.
    auto* multi = kernel::NewElement<TMultiAreaElement>();
    for (int i = 0; i < 3; ++i)
        multi->AddElement(ChainOf<TAreaElement>(Circle(300 + 50 * i, 0, 20, 6)));
    multi->RecalculateRect();
    AddArea(multi, 2);
    auto tool = Exporter();
    tool->SetExportDBF(true);
    // A definition reads name, type, width and, if wanted, decimals. The next line ties the
    // element's property Cislo to the field CISLO; without such a pair the field stays empty.
    tool->SetNextFieldDef("CISLO,N,6");
    tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
    tool->DoIt();
    // The text after << is evaluated only when the expectation fails, so Texts()[0] is not touched
    // on an empty list.
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];

    std::int32_t shapeType = 0;
    const auto records = RecordsOf(Path("vrstva.shp"), &shapeType);
    // Type 5 is Polygon in the shapefile format.
    EXPECT_EQ(shapeType, 5);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].parts, (std::vector<std::int32_t>{0, 7, 14}));
    EXPECT_EQ(records[0].parts, (std::vector<std::int32_t>{0, 11, 16}));
    ASSERT_EQ(records[0].points.size(), 22u);
    // The start of each ring followed by the total, so that ring p covers the points from
    // bounds[p] up to but not including bounds[p + 1].
    const std::vector<std::size_t> bounds{0, 11, 16, 22};
    for (std::size_t part = 0; part < 3; ++part)
    {
        const auto first = records[0].points[bounds[part]];
        const auto last = records[0].points[bounds[part + 1] - 1];
        // Compared exactly: the closing point has to be the first one repeated, not one calculated
        // again.
        EXPECT_EQ(first, last) << "ring " << part << " closed";
        const double area = SignedAreaOf(records[0].points, bounds[part], bounds[part + 1]);
        // Shapefiles want outer rings clockwise, which gives a negative area, and holes
        // counter-clockwise. The outer ring went in counter-clockwise and therefore has to be
        // turned, while the holes keep their direction.
        EXPECT_TRUE(part == 0 ? area < 0 : area > 0) << "ring " << part << " orientation";
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].recNo, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(Column(Path("vrstva.dbf"), "CISLO"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(testsupport::ReadBytes(Path("vrstva.cpg")), "1250");
    // The index file has a header of 100 bytes and 8 bytes for each record, 116 here.
    EXPECT_EQ(std::filesystem::file_size(Path("vrstva.shx")), 100u + 8u * records.size());

    // Back through the shapefile import: the same areas with their holes.
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(Path("vrstva.shp"));
    auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 2);
    auto* first = dynamic_cast<TAreaElement*>(dynamic_cast<TGeometryElement*>(areas->Get(0))->GetGeometry());
    ASSERT_NE(first, nullptr);
    auto* original = dynamic_cast<TAreaElement*>(dynamic_cast<TGeometryElement*>(layer->Get(0))->GetGeometry());
    // Absolute values, because the way through the file may change the orientation of the ring and
    // with it the sign. The original is still in the layer, so the export has left it in place.
    EXPECT_NEAR(std::abs(first->GetWholeArea()), std::abs(original->GetWholeArea()), 1e-6);
    ASSERT_NE(first->GetHoles(), nullptr);
    EXPECT_EQ(first->GetHoles()->ElementsCount(), 2);

    // Stands after the checks that need no outside tool, so those have run even where the test
    // ends as skipped.
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al '" + Path("vrstva.shp") + "'");
    EXPECT_NE(ogr.find("Geometry: Polygon"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("Feature Count: 2"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("MULTIPOLYGON ((("), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("CISLO (Integer") , std::string::npos) << ogr;
    // Counts the rows with the value 2: exactly one record may carry it, though the multi-area has
    // three rings.
    EXPECT_EQ(testsupport::CommandOutput("ogrinfo -ro -al '" + Path("vrstva.shp") + "' | grep -c 'CISLO (Integer) = 2'"),
              "1");
}

TEST_F(TExportSHPFileTest, ElementsOfAnotherKindAreLeftOutWithoutGapsInTheNumbers)
{
    // Points and lines alternate. The file becomes one of points, so the elements 2 and 4 have no
    // place in it and the table must lose the same rows as the geometry.
    AddPoint(1, 2, 1);
    AddLine({{0, 0}, {5, 5}}, 2);
    AddPoint(3, 4, 3);
    AddLine({{1, 1}, {2, 2}}, 4);
    AddPoint(5, 6, 5);
    // The extension is wrong on purpose: the tool has to replace it with .shp and derive the names
    // of the other three files from the same stem.
    auto tool = Exporter("body.txt");
    tool->SetExportDBF(true);
    tool->SetNextFieldDef("CISLO,N,6");
    tool->SetNextFieldDef("BARVA,N,6");
    tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
    // RecNo is the number of the record in the file, not a property of the element. The field is
    // named BARVA to show that the pair decides and not the field's name: 1, 2, 3 are expected,
    // not the colours 10, 30, 50.
    tool->GetTransferModel()->AddNameIsValue("RecNo=BARVA");
    tool->DoIt();
    mainTool.Pump();

    EXPECT_EQ(tool->GetFileName(), Path("body.shp"));
    for (const char* name : {"body.shp", "body.shx", "body.dbf", "body.cpg"})
        EXPECT_TRUE(std::filesystem::exists(Path(name))) << name;
    std::int32_t shapeType = 0;
    const auto records = RecordsOf(Path("body.shp"), &shapeType);
    EXPECT_EQ(shapeType, 1);
    ASSERT_EQ(records.size(), 3u);
    // The fifth element of the layer becomes record 3. Numbers follow the records written, so
    // elements left out leave no gap.
    EXPECT_EQ(records[2].recNo, 3);
    EXPECT_EQ(records[1].points, (Ring{{3, 4}}));
    EXPECT_EQ(Column(Path("body.dbf"), "CISLO"), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(Column(Path("body.dbf"), "BARVA"), (std::vector<std::string>{"1", "2", "3"}));
    const auto protocol = mainTool->Protocol();
    ASSERT_EQ(protocol.size(), 1u);
    // Left-out elements are counted in one line of the protocol. The message begins with the
    // tool's comment, which is "Export SHP" as long as nobody sets another.
    EXPECT_EQ(protocol[0], "Export SHP Prvků jiného typu, než má soubor, vynecháno: 2");
    EXPECT_EQ(tool->GetComment(), "Export SHP");

    // A second run writes the same records, not the first run's again.
    tool->DoIt();
    EXPECT_EQ(RecordsOf(Path("body.shp")).size(), 3u);
    EXPECT_EQ(Column(Path("body.dbf"), "CISLO").size(), 3u);
}

TEST_F(TExportSHPFileTest, LinesKeepTheirVerticesAndGeometryPropertiesFillFields)
{
    AddLine({{0, 0}, {3, 4}, {3, 10}}, 7);
    auto tool = Exporter();
    tool->SetExportDBF(true);
    tool->SetNextFieldDef("DELKA,N,12,3");
    tool->SetNextFieldDef("NAZEV,C,40");
    // The prefix G_ takes the property from the geometry and not from the element. Below, the
    // element is named "nic" and the geometry gets the long name, so the column shows which of the
    // two was used.
    tool->GetTransferModel()->AddNameIsValue("G_Name=NAZEV");
    tool->GetTransferModel()->AddNameIsValue("Delka=DELKA");
    // Neither the property nor the field exists. The pair is passed over without a text, as the
    // empty notifier shows.
    tool->GetTransferModel()->AddNameIsValue("Neznama=NEZNAME_POLE");
    layer->Get(0)->SetName("nic");
    dynamic_cast<TGeometryElement*>(layer->Get(0))->GetGeometry()->SetName("Žluťoučký kůň");
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());
    const auto records = RecordsOf(Path("vrstva.shp"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].parts, (std::vector<std::int32_t>{0}));
    // Unlike a ring, a line is not closed and keeps the order of its vertices.
    EXPECT_EQ(records[0].points, (Ring{{0, 0}, {3, 4}, {3, 10}}));
    EXPECT_EQ(Column(Path("vrstva.dbf"), "NAZEV"), (std::vector<std::string>{"Žluťoučký kůň"}));
    // The length is 5 for the step (3,4) plus 6 for the last piece. The field has three decimals,
    // but the table layer gives the number without trailing zeros.
    EXPECT_EQ(Column(Path("vrstva.dbf"), "DELKA"), (std::vector<std::string>{"11"}));
    // The table holds the name in Windows-1250, as the code-page file says.
    EXPECT_NE(testsupport::ReadBytes(Path("vrstva.dbf")).find("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2"), std::string::npos);

    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al '" + Path("vrstva.shp") + "'");
    // GDAL decodes the bytes according to the code-page file, so this also shows that the .cpg and
    // the table agree.
    EXPECT_NE(ogr.find("NAZEV (String) = Žluťoučký kůň"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("LINESTRING (0 0,3 4,3 10)"), std::string::npos) << ogr;
}

TEST_F(TExportSHPFileTest, LinesOfSeveralPartsGoOutPartByPartInOrder)
{
    // The two-part line of a shapefile read back, and one whose second piece runs against its vertices.
    auto* twoParts = kernel::NewElement<TMultiPolyLineElement>();
    // The first piece ends at x = -744900 and the second begins at -744850. The gap must remain,
    // so the pieces go out as two parts and are not joined into one line.
    twoParts->AddPolyLine(ChainOf<TPolyLineElement>({{-745000, -1045200}, {-744900, -1045200}}), true);
    twoParts->AddPolyLine(ChainOf<TPolyLineElement>({{-744850, -1045200}, {-744800, -1045250}}), true);
    Add(kernel::NewElement<TDunelLineElement>(), twoParts, 1);
    auto* turned = kernel::NewElement<TMultiPolyLineElement>();
    turned->AddPolyLine(ChainOf<TPolyLineElement>({{0, 0}, {1, 0}, {1, 1}}), true);
    // With false the piece runs against its stored vertices: (5,5), (4,4) has to go out as (4,4),
    // (5,5).
    turned->AddPolyLine(ChainOf<TPolyLineElement>({{5, 5}, {4, 4}}), false);
    turned->AddPolyLine(ChainOf<TPolyLineElement>({{7, 7}, {8, 8}}), true);
    Add(kernel::NewElement<TDunelLineElement>(), turned, 2);
    auto tool = Exporter();
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());
    const auto records = RecordsOf(Path("vrstva.shp"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].parts, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(records[0].points,
              (Ring{{-745000, -1045200}, {-744900, -1045200}, {-744850, -1045200}, {-744800, -1045250}}));
    // The pieces have 3, 2 and 2 vertices, so they begin at 0, 3 and 5.
    EXPECT_EQ(records[1].parts, (std::vector<std::int32_t>{0, 3, 5}));
    EXPECT_EQ(records[1].points, (Ring{{0, 0}, {1, 0}, {1, 1}, {4, 4}, {5, 5}, {7, 7}, {8, 8}}));

    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al '" + Path("vrstva.shp") + "'");
    EXPECT_NE(ogr.find("MULTILINESTRING ((-745000 -1045200,-744900 -1045200),(-744850 -1045200,-744800 -1045250))"),
              std::string::npos)
        << ogr;
    EXPECT_NE(ogr.find("MULTILINESTRING ((0 0,1 0,1 1),(4 4,5 5),(7 7,8 8))"), std::string::npos) << ogr;
}

TEST_F(TExportSHPFileTest, SourceFieldsCarryTheShapefilesOwnFieldsValuesAndCodePage)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "GDAL's tools are not installed";
    // The import files its objects in the object model's register, through which they read their rows.
    struct ScopedWorld
    {
        // World is a global pointer. The object sets it for this test and, on every way out
        // including a failed ASSERT, frees it and puts it back to null, so that no later test
        // meets a dangling pointer.
        ScopedWorld() { World = kernel::NewElement<TWorld>(); }
        ~ScopedWorld()
        {
            kernel::Free(World);
            World = nullptr;
        }
    } world;
    // Runs with both code pages to show that the export takes over the one of the source instead
    // of the 1250 it writes for a table of its own.
    for (const std::string encoding : {"CP1250", "UTF-8"})
    {
        SCOPED_TRACE(encoding);
        const std::string source = Path("zdroj.geojson");
        // The second feature has no KOD. A missing number has to come out as missing and not as 0.
        testsupport::WriteBytes(
            source, R"({"type":"FeatureCollection","features":[)"
                    R"({"type":"Feature","properties":{"NAZEV":"Studánka Žofie","KOD":12,"VYMERA":1234.56},)"
                    R"("geometry":{"type":"Point","coordinates":[-744950,-1045400]}},)"
                    R"({"type":"Feature","properties":{"NAZEV":"Hájovna","KOD":null,"VYMERA":-1.5},)"
                    R"("geometry":{"type":"Point","coordinates":[-744850,-1045450]}}]})");
        // The encoding is part of each file name, so the second round cannot find the files of the
        // first.
        const std::string shp = Path("body_" + encoding + ".shp");
        testsupport::CommandOutput("ogr2ogr -f 'ESRI Shapefile' -a_srs EPSG:5514 -lco ENCODING=" + encoding + " '" + shp + "' '" +
                                   source + "'");
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(shp);
        auto points = kernel::ElementPtr<TPointCollection>(import->ReadPoints());
        ASSERT_EQ(points->ElementsCount(), 2);
        // The layer must hold just the points of this round, or the record numbers and the
        // comparison below would be off.
        layer->FreeAll();
        for (int i = 0; i < points->ElementsCount(); ++i)
            layer->AddElement(points->Get(i));

        auto tool = Exporter("vystup_" + encoding + ".shp");
        tool->SetExportDBF(true);
        tool->SetSourceFields(true);
        // A field of its own follows the source's; one the source has is not written twice.
        tool->SetNextFieldDef("ZAZNAM,N,10");
        // The source already has NAZEV. Neither this shorter definition nor the pair
        // ShapeType=NAZEV further down may replace its definition or its values.
        tool->SetNextFieldDef("NAZEV,C,10");
        tool->GetTransferModel()->AddNameIsValue("RecNo=ZAZNAM");
        tool->GetTransferModel()->AddNameIsValue("ShapeType=NAZEV");
        tool->DoIt();
        EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];

        // Every field definition and value GDAL reads from the source, it reads from the export.
        const std::string ours = testsupport::CommandOutput("ogrinfo -ro -al '" + Path("vystup_" + encoding + ".shp") + "'");
        const std::string theirs = testsupport::CommandOutput("ogrinfo -ro -al '" + shp + "'");
        // Makes sure first that the source itself holds the values, so that a conversion that
        // failed cannot pass for a match.
        for (const char* line : {"NAZEV (String) = Studánka Žofie", "NAZEV (String) = Hájovna", "KOD (Integer) = (null)"})
            ASSERT_NE(theirs.find(line), std::string::npos) << line << theirs;
        std::istringstream lines(theirs);
        // Matches two kinds of line that ogrinfo prints: a field's definition, such as "KOD: ...",
        // and a field's value in a record, which is indented and has its type in brackets.
        const std::regex fieldOrValue(R"(^(  (NAZEV|KOD|VYMERA) \(.*|(NAZEV|KOD|VYMERA): .*)$)");
        int compared = 0;
        for (std::string line; std::getline(lines, line);)
            if (std::regex_match(line, fieldOrValue))
            {
                ++compared;
                EXPECT_NE(ours.find(line + "\n"), std::string::npos) << line << ours;
            }
        // Three definitions plus three values in each of the two records make nine. The count
        // guards against a pattern that matches nothing.
        EXPECT_EQ(compared, 9) << theirs;
        // A width of 10 digits goes past 32 bits, so GDAL reports Integer64. The value 2 is the
        // number of the second record.
        EXPECT_NE(ours.find("ZAZNAM (Integer64) = 2"), std::string::npos) << ours;
        EXPECT_EQ(testsupport::ReadBytes(Path("vystup_" + encoding + ".cpg")),
                  testsupport::ReadBytes(Path("body_" + encoding + ".cpg")));
        const std::string dbf = testsupport::ReadBytes(Path("vystup_" + encoding + ".dbf"));
        // The letter á is the two bytes C3 A1 in UTF-8 and the single byte E1 in Windows-1250, so
        // the raw file shows which one was written.
        EXPECT_NE(dbf.find(encoding == "UTF-8" ? "H\xC3\xA1jovna" : "H\xE1jovna"), std::string::npos);
        // Lets the imported objects go at the end of each round, while World still exists.
        layer->FreeAll();
    }
}

TEST_F(TExportSHPFileTest, GeometryAreasGoIntoNumericFields)
{
    // A right triangle with legs of 5 has the area 12.5, which a field with two decimals holds as
    // "12.50".
    AddArea(ChainOf<TAreaElement>({{0, 0}, {5, 0}, {0, 5}}), 1);
    auto tool = Exporter();
    tool->SetExportDBF(true);
    tool->SetNextFieldDef("PLOCHA,N,12,2");
    tool->GetTransferModel()->AddNameIsValue("G_Area=PLOCHA");
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());
    // The area's sign follows the ring's orientation in the model; the record holds the value with a point.
    const std::string bytes = testsupport::ReadBytes(Path("vrstva.dbf"));
    // Searches the raw bytes, since they show the decimal point as stored. A leading minus would
    // not matter, as the text is found inside "-12.50" too.
    EXPECT_NE(bytes.find("12.50"), std::string::npos);
}

TEST_F(TExportSHPFileTest, TableFromACrtTemplate)
{
    AddPoint(1, 1, 4);
    // A template has one field on a line, as name, type and width separated by blanks. The
    // transfer model works with it as it does with definitions given one by one.
    WriteFile("pole.CRT", "NAZEV C 20\r\nCISLO N 6\r\n");
    auto tool = Exporter();
    tool->SetExportDBF(true);
    tool->SetCRTFileName(Path("pole.CRT"));
    tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
    tool->DoIt();
    EXPECT_TRUE(notifier->Texts().empty());
    EXPECT_EQ(Column(Path("vrstva.dbf"), "CISLO"), (std::vector<std::string>{"4"}));
}

TEST_F(TExportSHPFileTest, ABadCrtLineIsSkippedAndATemplateWithoutFieldsFailsTheExport)
{
    AddPoint(1, 1, 4);
    // The second line names no type a table knows: it is said and the export goes on with the other fields.
    WriteFile("spatne.CRT", "NAZEV C 20\r\nVYSKA X 5\r\n");
    {
        auto tool = Exporter();
        tool->SetExportDBF(true);
        tool->SetCRTFileName(Path("spatne.CRT"));
        tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 0);
        // The text names the template and the line, counted from 1. Comparing the whole list shows
        // that nothing else was said.
        EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"spatne.CRT: Spatny typ polozky, radek c.2"});
        EXPECT_EQ(Column(Path("vrstva.dbf"), "CISLO"), (std::vector<std::string>{"4"}));
        // NAZEV came from the good line of the template but has no pair in the transfer model, so
        // the field exists and is empty.
        EXPECT_EQ(Column(Path("vrstva.dbf"), "NAZEV"), (std::vector<std::string>{""}));
    }
    WriteFile("nic.CRT", "VYSKA X 5\r\n");
    // Two ways to end up without fields: a template whose single line is bad and a template that
    // does not exist. Both must fail the export as a whole, so not even the shapefile appears.
    for (const char* crt : {"nic.CRT", "chybi.CRT"})
    {
        SCOPED_TRACE(crt);
        // Takes away the files of the successful run above, so that their absence after DoIt()
        // says something. Removing a file that is already gone is no error for
        // std::filesystem::remove.
        std::filesystem::remove(Path("vrstva.shp"));
        std::filesystem::remove(Path("vrstva.dbf"));
        notifier->Clear();
        auto tool = Exporter();
        tool->SetExportDBF(true);
        tool->SetCRTFileName(Path(crt));
        tool->DoIt();
        EXPECT_EQ(tool->GetError(), 1);
        EXPECT_FALSE(std::filesystem::exists(Path("vrstva.shp")));
        EXPECT_FALSE(std::filesystem::exists(Path("vrstva.dbf")));
        ASSERT_FALSE(notifier->Texts().empty());
        // The last text is the one about the failed export; a text about the bad line may come
        // before it.
        const std::string last = notifier->Texts().back();
        EXPECT_NE(last.find("se nezdařil"), std::string::npos) << last;
        EXPECT_NE(last.find(Path(crt)), std::string::npos) << last;
    }
}

TEST_F(TExportSHPFileTest, BadDefinitionsAndMissingInputsAreReported)
{
    auto tool = Exporter();
    // The width is missing. The definition is refused at once, with a text, and the list stays
    // empty; the tool remains usable for the correct definition that follows.
    tool->SetNextFieldDef("NAZEV,C");
    EXPECT_EQ(tool->GetFieldDefinitions()->ElementsCount(), 0);
    tool->SetNextFieldDef("NAZEV,C,40");
    ASSERT_EQ(tool->GetFieldDefinitions()->ElementsCount(), 1);
    auto* field = dynamic_cast<TFieldDefElement*>(tool->GetFieldDefinitions()->Get(0));
    EXPECT_EQ(field->GetName(), "NAZEV");
    EXPECT_EQ(field->GetDbType(), U'C');
    EXPECT_EQ(field->GetDbSize(), 40);
    // Without a fourth part the number of decimals is zero.
    EXPECT_EQ(field->GetDbDecimal(), 0);

    // The comment becomes the beginning of the tool's messages, which tells several exports apart.
    // The text about the bad definition has no such prefix.
    tool->SetComment("Parcely");
    tool->DoIt(); // empty layer
    auto* geometryless = kernel::NewElement<TDunelLineElement>();
    layer->AddElement(geometryless);
    tool->DoIt(); // no geometry on the first element
    layer->FreeAll();
    AddPoint(1, 1, 1);
    // The layer is in order again at this point, so the empty file name is the only thing left to
    // report.
    tool->SetFileName("");
    tool->DoIt();
    // One text for the definition and one for each of the three runs, in that order: a run stops
    // at the first thing it misses.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Error field definition: NAZEV,C",
                                                           "Parcely Vrstva pro export není definována nebo je prázdná!",
                                                           "Parcely Vrstva obsahuje elementy neznámého typu!",
                                                           "Parcely Chybí jméno souboru pro export!"}));

    // A table asked for without template and definitions: the box, and the shapefile without a table.
    notifier->Clear();
    auto bare = Exporter("bez.shp");
    bare->SetExportDBF(true);
    bare->DoIt();
    // A table without any fields asked for is milder than a template that cannot be used: the tool
    // says so and still writes the shapefile.
    EXPECT_EQ(notifier->Texts(), (std::vector<std::string>{"Pro tvorbu DBF Nutno zadat CRT nebo man.definici!"}));
    EXPECT_TRUE(std::filesystem::exists(Path("bez.shp")));
    EXPECT_FALSE(std::filesystem::exists(Path("bez.dbf")));
    // The code-page file describes the table, so it is left out together with it.
    EXPECT_FALSE(std::filesystem::exists(Path("bez.cpg")));
}

TEST_F(TExportSHPFileTest, AFailedExportKeepsTheEarlierFiles)
{
    AddPoint(1, 1, 1);
    auto tool = Exporter();
    tool->SetExportDBF(true);
    tool->SetNextFieldDef("CISLO,N,6");
    tool->DoIt();
    const std::string before = testsupport::ReadBytes(Path("vrstva.shp"));
    // With a second point a successful run would change the file, so equal bytes afterwards prove
    // that the old one stayed.
    AddPoint(2, 2, 2);
    // A directory that cannot be removed where the scratch main file would go makes its creation fail.
    std::filesystem::create_directory(Path(".vrstva.export.shp"));
    // The file inside keeps the directory from being removed as an empty one.
    WriteFile(".vrstva.export.shp/obsah", "x");
    tool->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0].rfind("Export SHP Export do souboru " + Path("vrstva.shp") + " se nezdařil", 0), 0u)
        << notifier->Texts()[0];
    EXPECT_EQ(testsupport::ReadBytes(Path("vrstva.shp")), before);
    // The table still has its one row, so shapefile and table remain a matching pair from the
    // first run.
    EXPECT_EQ(Column(Path("vrstva.dbf"), "CISLO").size(), 1u);
    // The other scratch files must be gone after the failure, so that nothing but the directory
    // made by this test is left beside the real files.
    EXPECT_FALSE(std::filesystem::exists(Path(".vrstva.export.dbf")));
    EXPECT_FALSE(std::filesystem::exists(Path(".vrstva.export.shx")));
}

TEST_F(TExportSHPFileTest, PiecedAreasGoOutAsTheAreaTheyEncloseAndShapelibReadsThem)
{
    // Two shared boundary lines make the square (0,0)-(10,10); the second runs backwards.
    auto south = kernel::ElementPtr<TPolyLineElement>(ChainOf<TPolyLineElement>({{0, 0}, {10, 0}, {10, 10}}));
    // Followed backwards it goes (10,10), (0,10), (0,0), which continues south from its end and
    // returns to its start. Both lines stay in the test's own pointers, as boundaries shared
    // between areas do.
    auto north = kernel::ElementPtr<TPolyLineElement>(ChainOf<TPolyLineElement>({{0, 0}, {0, 10}, {10, 10}}));
    auto* pieced = kernel::NewElement<TPolyLineAreaElement>();
    pieced->AddPolyLine(south.get(), true);
    pieced->AddPolyLine(north.get(), false);
    pieced->RecalculateRect();
    AddArea(pieced, 3);
    auto tool = Exporter();
    tool->SetExportDBF(true);
    tool->SetNextFieldDef("CISLO,N,6");
    tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
    tool->DoIt();
    tool->DoIt(); // the stand-alone area of the first run is freed with its record
    EXPECT_TRUE(notifier->Texts().empty());
    const auto records = RecordsOf(Path("vrstva.shp"));
    ASSERT_EQ(records.size(), 1u);
    // The pieces together run counter-clockwise, so the ring is turned. The corners where they
    // meet appear once, apart from the closing point: four corners and the repeat make five
    // points.
    EXPECT_EQ(records[0].points, (Ring{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}})); // clockwise, closed
    // The export works on a stand-alone area put together from the pieces, so the original must
    // still consist of its two lines after two runs.
    EXPECT_EQ(pieced->ElementsCount(), 2); // the layer's area keeps its pieces

    if (testsupport::CommandOutput("command -v shpdump dbfdump").empty())
        GTEST_SKIP() << "shapelib's tools are not installed";
    const std::string shp = testsupport::CommandOutput("shpdump '" + Path("vrstva.shp") + "'");
    EXPECT_NE(shp.find("Shapefile Type: Polygon   # of Shapes: 1"), std::string::npos) << shp;
    EXPECT_NE(shp.find("Shape:0 (Polygon)  nVertices=5, nParts=1"), std::string::npos) << shp;
    const std::string dbf = testsupport::CommandOutput("dbfdump '" + Path("vrstva.dbf") + "'");
    EXPECT_NE(dbf.find("3"), std::string::npos) << dbf;
}

} // namespace
