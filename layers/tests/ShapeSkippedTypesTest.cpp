// Shapefiles whose records are of types the import does not read: the protocol names each type with its count, a
// warning tells what the file held that the map did not take, and a file that gives no element at all says so in a
// message instead of passing for an empty layer.
#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "layers/TShapeFileImport.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace layerstest;

namespace {

/// A shapefile written by GDAL from GeoJSON features; empty when ogr2ogr is not there or fails.
std::string WriteWithGdal(const ImportWorld& world, const std::string& name, const std::string& features)
{
    const std::string source = world.File(name + ".geojson");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ogr2ogr opens it.
    std::ofstream(source) << R"({"type": "FeatureCollection", "features": [)" << features << "]}";
    const std::string target = world.File(name + ".shp");
    if (!RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:5514", target, source}))
        return {};
    return target;
}

std::string Feature(const std::string& geometry)
{
    // The geometry goes in as raw JSON, and callers put the commas between features themselves.
    return R"({"type": "Feature", "properties": {"ID": 1}, "geometry": )" + geometry + "}";
}

std::string SkippedLine(const std::string& path, const std::string& type, int count)
{
    // The type has to carry its code, as in "MultiPoint (8)", because the text is compared whole
    // with the protocol line.
    return "Soubor " + path + ": záznamy typu " + type + " se nenačítají, vynecháno záznamů: " + std::to_string(count);
}

} // namespace

TEST(ShapeSkippedTypes, GdalFilesOfUnreadTypesAreNamedInTheProtocolAndReported)
{
    if (!HasProgram("ogr2ogr"))
        GTEST_SKIP() << "no ogr2ogr";
    struct Row
    {
        const char* name;
        std::string features;
        std::string type;
        // Records left out, not points: the first row's three features hold 2, 1 and 3 points and
        // count as 3.
        int count;
        // Shape type in the main file's header, which GetiType has to return even though no record
        // of that type is read.
        std::int32_t header;
    };
    const Row rows[] = {
        {"multipoint",
         Feature(R"({"type": "MultiPoint", "coordinates": [[1, 2], [3, 4]]})") + "," +
             Feature(R"({"type": "MultiPoint", "coordinates": [[5, 6]]})") + "," +
             Feature(R"({"type": "MultiPoint", "coordinates": [[7, 8], [9, 10], [11, 12]]})"),
         "MultiPoint (8)", 3, 8},
        {"multipointz",
         Feature(R"({"type": "MultiPoint", "coordinates": [[1, 2, 3], [4, 5, 6]]})") + "," +
             Feature(R"({"type": "MultiPoint", "coordinates": [[4, 5, 6]]})"),
         "MultiPointZ (18)", 2, 18},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new world per row keeps the protocol lines and boxes of one file out of the next row's
        // comparison.
        ImportWorld world;
        const std::string path = WriteWithGdal(world, row.name, row.features);
        ASSERT_FALSE(path.empty());
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        EXPECT_EQ(import->GetiType(), row.header);
        EXPECT_EQ(import->GetSType(), "N");
        // Both roads of the import: the whole file into an output, and the points the model builder asks for.
        import->DoIt();
        auto output = kernel::ElementPtr<TElement>(import->GetOutput());
        // An import that read nothing still has to leave an output entity, an empty one rather
        // than null.
        ASSERT_TRUE(output && output->Is<TEntity>());
        EXPECT_EQ(static_cast<TEntity&>(*output).ElementsCount(), 0);
        kernel::ElementPtr<TPointCollection> points(import->ReadPoints());
        ASSERT_TRUE(points);
        EXPECT_EQ(points->ElementsCount(), 0);

        const std::string line = SkippedLine(path, row.type, row.count);
        // DoIt and ReadPoints each read the file and report it, so the line comes twice. A count
        // carried over from the first reading would make the second multipoint line say 6 instead
        // of 3.
        EXPECT_EQ(world.Protocol(), (std::vector<std::string>{line, line}));
        const std::string box = "Ze souboru " + path +
                                " nebyl načten žádný prvek (záznamů: " + std::to_string(row.count) +
                                "); typy záznamů, které se nenačítají: " + row.type;
        EXPECT_EQ(world.Boxes(), (std::vector<std::string>{box, box}));
    }
}

TEST(ShapeSkippedTypes, EveryUnreadTypeGetsOneLineWithItsCount)
{
    ImportWorld world;
    // Records 1, 3 and 5 are multipoints, 4 has type 31, 6 has no shape, and only record 2 can
    // become a line. The multipoints are kept apart by other records, so a count of 3 on one line
    // shows that they are grouped by type and not by run.
    const std::string path = world.WriteShp(
        "mixed.shp", MainFile(lumaro::shpPolyLine,
                              {PolyRecord(1, lumaro::shpMultiPoint, {{{1, 1}}}),
                               PolyRecord(2, lumaro::shpPolyLine, {{{0, 0}, {1, 1}}}),
                               PolyRecord(3, lumaro::shpMultiPoint, {{{2, 2}}}), PolyRecord(4, 31, {{{0, 0}}}),
                               PolyRecord(5, lumaro::shpMultiPoint, {{{3, 3}}}), PolyRecord(6, lumaro::shpNull, {})}));
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    kernel::ElementPtr<TPolyLineCollection> lines(import->ReadLines());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->ElementsCount(), 1);
    // A record without a shape loses its table row: it is told as the other records left out are.
    EXPECT_EQ(world.Protocol(),
              (std::vector<std::string>{"Soubor " + path + ": záznamy bez tvaru (Null) vynechány i s atributy, záznamů: 1",
                                        SkippedLine(path, "MultiPoint (8)", 3),
                                        SkippedLine(path, "MultiPatch (31)", 1)}));
    // One box gathers the counts of the three protocol lines and adds the missing table, for which
    // the protocol has no line: WriteShp writes the .shp alone. Its opening differs from that of a
    // file that gave no element, because one line was read.
    EXPECT_EQ(world.Boxes(), (std::vector<std::string>{
                                 "Ze souboru " + path +
                                 " nebylo načteno vše: záznamy bez tvaru (Null) vynechány i s "
                                 "atributy: 1; záznamy typu MultiPoint (8) se nenačítají: 3; záznamy typu MultiPatch "
                                 "(31) se nenačítají: 1; chybí tabulka .dbf, prvky jsou bez atributů: 1"}));
}

// An empty result calls for a box only when there were records and none suited the request. A file
// without records, or a condition that chose none of them, gives an ordinary empty layer.
TEST(ShapeSkippedTypes, OnlyAFileWithRecordsThatGaveNothingIsReported)
{
    struct Row
    {
        const char* name;
        std::vector<Bytes> records;
        std::string condition;
        bool reported;
    };
    // The main file header says polygon in each row, so in the third one it is the record's own
    // type that keeps the point out of the areas.
    const Row rows[] = {
        {"no_records", {}, "", false},
        {"condition_chose_none", {PolygonRecord(1, kSquare)}, "Barva = 99", false},
        {"areas_asked_of_a_point_file", {PointRecord(1, 1, 2)}, "", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const std::string path =
            world.WriteShp(std::string(row.name) + ".shp", MainFile(lumaro::shpPolygon, row.records));
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        import->SetCondition(row.condition);
        kernel::ElementPtr<TAreaCollection> areas(import->ReadAreas());
        ASSERT_TRUE(areas);
        EXPECT_EQ(areas->ElementsCount(), 0);
        // The protocol stays empty for the reported row too: points are a type the import can
        // read, so no line about an unread type is due.
        EXPECT_TRUE(world.Protocol().empty());
        // These files have no .dbf either, yet the first two rows expect no box, so a missing
        // table alone must not raise one when no element came out.
        EXPECT_EQ(world.Boxes().size(), row.reported ? 1u : 0u);
    }
}
