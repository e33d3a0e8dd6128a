/*
 * Builds small shapefiles byte by byte, imports them and checks the elements, the error code, the
 * protocol lines and the message boxes that come back. An ImportWorld keeps the files and records
 * the messages; an import reads the header as soon as it gets its file name, and ReadPoints,
 * ReadLines, ReadAreas or DoIt then read the records. Small helpers reduce a geometry to counts of
 * parts and vertices, the figures shpdump prints, and the last case uses them to compare whole
 * sample files. kernel::SHPasDunel is shared by the process, so cases that set it do so before
 * making the import and clear it before their assertions.
 */
#include "layers/TShapeFileImport.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"
#include "testsupport/DbfCells.h"

#include "dunel/TDunelElement.h"
#include "kernel/KernelSwitches.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringElement.h"
#include "layers/ImportedLayerStyle.h"
#include "layers/TSHPFileElement.h"
#include "layers/TShapeBlockRegister.h"
#include "platform/db/Table.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TMultiPolyLineElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;
namespace db = platform::db;

namespace {

using Ring = std::vector<XY>;

/// A closed square ring from (x, y) of that size: clockwise (an outer ring) or counter-clockwise (a hole).
Ring Square(double x, double y, double size, bool clockwise = true)
{
    // The points run up the left side, along the top and down the right, which is clockwise with Y
    // pointing up. The first point is repeated at the end, so a square has five points, and the
    // reversed ring is closed as well.
    Ring ring = {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}, {x, y}};
    if (!clockwise)
        std::reverse(ring.begin(), ring.end());
    return ring;
}

/// An import of the file; the test's world keeps it.
kernel::ElementPtr<TShapeFileImport> ImportOf(const std::string& path)
{
    // Giving the file name already reads the header, so an unreadable file raises here and not in
    // the later reading.
    auto import = MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    return import;
}

/// The elements of a collection in order.
std::vector<TGeometryElement*> Elements(const TEntity& collection)
{
    // The pointers are borrowed: the collection must outlive the list.
    std::vector<TGeometryElement*> elements;
    for (int i = 0; i < collection.ElementsCount(); ++i)
        elements.push_back(static_cast<TGeometryElement*>(collection.Get(i)));
    return elements;
}

int HoleCount(const TAreaElement& area)
{
    // An area without holes may have no hole collection at all, so null counts as zero.
    return area.GetHoles() ? area.GetHoles()->ElementsCount() : 0;
}

/// The outer areas of an area geometry: itself, or the parts of a multi-area.
std::vector<TAreaElement*> Outers(TGeometry* geometry)
{
    std::vector<TAreaElement*> outers;
    // The type is asked before the cast. Whatever is not a multi-area is taken for a plain area
    // without a check, so callers must pass geometries read from polygon records.
    if (geometry->Is<TMultiAreaElement>())
    {
        auto* multi = static_cast<TMultiAreaElement*>(geometry);
        for (int i = 0; i < multi->ElementsCount(); ++i)
            outers.push_back(multi->GetAreaElement(i));
    }
    else
        outers.push_back(static_cast<TAreaElement*>(geometry));
    return outers;
}

/// Parts and vertices of an area geometry as shapelib counts them: every ring, outer or hole.
void CountRings(TGeometry* geometry, int& parts, int& vertices)
{
    // Both outputs start from zero, so callers need not clear them. A square with one square hole
    // gives 2 parts and 10 vertices, the closing points counted.
    parts = vertices = 0;
    for (TAreaElement* outer : Outers(geometry))
    {
        ++parts;
        vertices += outer->GetCoordsCount();
        for (int h = 0; h < HoleCount(*outer); ++h)
        {
            ++parts;
            vertices += static_cast<TAreaElement*>(outer->GetHoles()->Get(h))->GetCoordsCount();
        }
    }
}

/// Pieces and vertices of a line geometry, every piece's vertices counted (a multi-part line numbers its
/// vertices as one chain, taking each piece's end for the next one's start).
void CountPieces(TGeometry* geometry, int& parts, int& vertices)
{
    auto* line = static_cast<TPolyLineElement*>(geometry);
    if (!geometry->Is<TMultiPolyLineElement>())
    {
        parts = 1;
        vertices = line->GetCoordsCount();
        return;
    }
    // The pieces are summed one by one because the chained count would be short: pieces of 2, 5
    // and 2 vertices give 9 here, but 7 as a chain that shares the two joints.
    parts = line->ElementsCount();
    vertices = 0;
    for (int i = 0; i < parts; ++i)
        vertices += static_cast<TPolyElement*>(line->Get(i))->GetCoordsCount();
}

} // namespace

// --- Rings, parts and points ---

struct RingCase
{
    const char* name;
    std::vector<Ring> rings;
    int outers; ///< 1: a plain area; more: a multi-area of that many parts
    // Hole counts in the order of the outer areas; it needs as many entries as outers says, since
    // the test indexes it by outer area.
    std::vector<int> holesPerOuter;
};

TEST(TShapeFileImport, PolygonRingsFollowTheirOrientation)
{
    // A clockwise ring is an outer one and a counter-clockwise ring a hole, which goes to the
    // outer ring it lies in. In each_outer_its_hole the holes are listed in the opposite order to
    // their outers, so pairing by order would not explain them. A hole inside no outer ring
    // becomes an area of its own. With no clockwise ring the larger square serves as the outer
    // one. In island_in_a_lake the island from 20 to 80 lies inside the hole from 10 to 90 and
    // still counts as an outer area without holes.
    const RingCase cases[] = {
        {"outer_and_hole", {Square(0, 0, 10), Square(2, 2, 3, false)}, 1, {1}},
        {"two_outer_rings", {Square(0, 0, 10), Square(20, 0, 10)}, 2, {0, 0}},
        {"each_outer_its_hole",
         {Square(0, 0, 10), Square(20, 0, 10), Square(22, 2, 3, false), Square(2, 2, 3, false)},
         2,
         {1, 1}},
        {"three_point_hole_dropped", {Square(0, 0, 10), {{2, 2}, {3, 3}, {2, 2}}}, 1, {0}},
        {"hole_outside_every_outer", {Square(0, 0, 10), Square(50, 50, 5, false)}, 2, {0, 0}},
        {"no_clockwise_ring", {Square(0, 0, 10, false), Square(2, 2, 3, false)}, 1, {1}},
        {"island_in_a_lake", {Square(0, 0, 100), Square(10, 10, 80, false), Square(20, 20, 60)}, 2, {1, 0}},
        {"hole_touching_its_outer", {Square(0, 0, 10), {{0, 0}, {5, 2}, {2, 5}, {0, 0}}}, 1, {1}},
    };
    for (const RingCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        // The record is number 1 of shape type 5, the polygon of the shapefile format.
        const std::string path = world.WriteShp("a.shp", MainFile(lumaro::shpPolygon, {PolyRecord(1, 5, row.rings)}));
        // The import is a temporary and gone after this statement, so the collection has to stand
        // without it.
        auto areas = kernel::ElementPtr<TAreaCollection>(ImportOf(path)->ReadAreas());
        // One record gives one element, however many outer rings it has; the parts are told apart
        // only inside its geometry.
        ASSERT_EQ(areas->ElementsCount(), 1);
        TGeometry* geometry = Elements(*areas)[0]->GetGeometry();
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->Is<TMultiAreaElement>(), row.outers > 1);
        const std::vector<TAreaElement*> outers = Outers(geometry);
        // Has to stop on a mismatch, as the loop below uses the outer's index in holesPerOuter.
        ASSERT_EQ(int(outers.size()), row.outers);
        for (std::size_t i = 0; i < outers.size(); ++i)
            EXPECT_EQ(HoleCount(*outers[i]), row.holesPerOuter[i]) << "outer " << i;
    }
}

// A polygon of one ring is an area of that ring's vertices in the file's order, whichever way the ring runs; a ring
// of fewer than four points gives no area.
TEST(TShapeFileImport, ASingleRingIsAnAreaOfItsVerticesWhicheverWayItRuns)
{
    const struct
    {
        const char* name;
        Ring ring;
        bool area;
    } cases[] = {
        {"clockwise", Square(0, 0, 10), true},
        {"counter_clockwise", Square(5, 7, 3, false), true},
        {"three_points", {{2, 2}, {3, 3}, {2, 2}}, false},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const std::string path = world.WriteShp("a.shp", MainFile(lumaro::shpPolygon, {PolyRecord(1, 5, {row.ring})}));
        auto areas = kernel::ElementPtr<TAreaCollection>(ImportOf(path)->ReadAreas());
        ASSERT_EQ(areas->ElementsCount(), row.area ? 1 : 0);
        // A dropped ring leaves no element to look at, so the geometry checks would index an empty
        // list.
        if (!row.area)
            continue;
        TGeometry* geometry = Elements(*areas)[0]->GetGeometry();
        ASSERT_TRUE(geometry && geometry->Is<TAreaElement>());
        const auto& area = static_cast<const TAreaElement&>(*geometry);
        EXPECT_EQ(HoleCount(area), 0);
        // The closing point is kept as a vertex: a square has five, not four.
        ASSERT_EQ(area.GetCoordsCount(), int(row.ring.size()));
        for (std::size_t i = 0; i < row.ring.size(); ++i)
        {
            EXPECT_EQ(area.GetX(int(i)), row.ring[i].x) << i;
            EXPECT_EQ(area.GetY(int(i)), row.ring[i].y) << i;
        }
    }
}

TEST(TShapeFileImport, MultiAreaCoversItsPartsAndHolesCutIt)
{
    ImportWorld world;
    const std::string path = world.WriteShp(
        "a.shp", MainFile(lumaro::shpPolygon,
                          {PolyRecord(1, 5, {Square(0, 0, 10), Square(20, 5, 10), Square(2, 2, 4, false)})}));
    auto areas = kernel::ElementPtr<TAreaCollection>(ImportOf(path)->ReadAreas());
    TGeometry* geometry = Elements(*areas)[0]->GetGeometry();
    // The second square spans 20 to 30 in X and 5 to 15 in Y. The box of the whole must cover both
    // parts, so it ends at 30 and 15, not at the first part's 10.
    EXPECT_EQ(geometry->GetMinX(), 0);
    EXPECT_EQ(geometry->GetMinY(), 0);
    EXPECT_EQ(geometry->GetMaxX(), 30);
    EXPECT_EQ(geometry->GetMaxY(), 15);
    auto* first = Outers(geometry)[0];
    // The hole of side 4 is taken off the outer square: 10 * 10 - 4 * 4 = 84. It spans 2 to 6 both
    // ways, so (3, 3) lies in it and (8, 8) does not.
    EXPECT_DOUBLE_EQ(first->GetArea(), 100 - 16);
    EXPECT_FALSE(first->XYIsInside(3, 3));
    EXPECT_TRUE(first->XYIsInside(8, 8));
    EXPECT_EQ(areas->GetMaxX(), 30);
}

TEST(TShapeFileImport, LinePartsOfTwoPointsStay)
{
    struct Row
    {
        const char* name;
        std::vector<Ring> parts;
        bool multi;
        int pieces;
        int vertices;
    };
    // A part needs two points to stay. The first row keeps 2 + 5 + 2 = 9 vertices although its
    // pieces touch. Where dropping the one-point part leaves a single piece, the result is a plain
    // line and no multi-line; dropping the empty part still leaves two pieces, hence a multi-line.
    const Row rows[] = {
        {"two_five_two", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}}, {{5, 1}, {6, 2}}}, true, 3, 9},
        {"one_part_of_two", {{{0, 0}, {1, 1}}}, false, 1, 2},
        {"one_point_part_dropped", {{{0, 0}, {1, 1}, {2, 2}}, {{7, 7}}}, false, 1, 3},
        {"empty_part_dropped", {{{0, 0}, {1, 1}}, {}, {{2, 2}, {3, 3}}}, true, 2, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const std::string path = world.WriteShp("l.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, row.parts)}));
        auto lines = kernel::ElementPtr<TPolyLineCollection>(ImportOf(path)->ReadLines());
        ASSERT_EQ(lines->ElementsCount(), 1);
        TGeometry* geometry = Elements(*lines)[0]->GetGeometry();
        EXPECT_EQ(geometry->Is<TMultiPolyLineElement>(), row.multi);
        int pieces = 0, vertices = 0;
        CountPieces(geometry, pieces, vertices);
        EXPECT_EQ(pieces, row.pieces);
        EXPECT_EQ(vertices, row.vertices);
    }
}

TEST(TShapeFileImport, ZAndMDataArePassedOverAndOtherTypesSkipped)
{
    ImportWorld world;
    Bytes multiPoint = PolyRecord(3, lumaro::shpMultiPoint, {{{1, 1}}});
    // The last argument of the Z and M records is the room for the data behind the X and Y. For
    // five points the PolygonZ has a range of two doubles and one double per point, for the
    // heights and again for the measures: 16 + 40 + 16 + 40 = 112 bytes. The PolygonM has the
    // measures alone, 16 + 40 = 56.
    const std::string path = world.WriteShp(
        "z.shp", MainFile(lumaro::shpPolygonZ,
                          {PolygonRecord(1, kSquare, lumaro::shpPolygonZ, 16 + 8 * 5 + 16 + 8 * 5),
                           PointRecord(2, 7.5, -3.25), multiPoint, PolygonRecord(4, kSquare, lumaro::shpPolygonM, 56),
                           PolyRecord(5, lumaro::shpPolyLineM, {{{0, 0}, {1, 1}}}, 40)}));
    auto import = ImportOf(path);
    // The kind comes from the file's header alone, so it stays "A" although points and lines
    // follow in the records.
    EXPECT_EQ(import->GetSType(), "A");
    import->DoIt();
    // No output was set, so DoIt makes a collection of its own, which the test takes over here.
    auto output = kernel::ElementPtr<TElement>(import->GetOutput());
    ASSERT_TRUE(output && output->Is<TGeometryElementCollection>());
    const auto elements = Elements(static_cast<TEntity&>(*output));
    // Five records less the MultiPoint. The others keep their order, so the third element comes
    // from record 4.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_TRUE(elements[0]->Is<TSHPAreaElement>());
    ASSERT_TRUE(elements[1]->Is<TSHPPointElement>());
    EXPECT_EQ(elements[1]->GetGeometry()->GetMinX(), 7.5);
    EXPECT_EQ(elements[1]->GetGeometry()->GetMinY(), -3.25);
    EXPECT_EQ(static_cast<TSHPFileElement*>(elements[1])->GetRecNo(), 2);
    EXPECT_TRUE(elements[2]->Is<TSHPAreaElement>());
    EXPECT_EQ(static_cast<TSHPFileElement*>(elements[2])->GetShapeType(), lumaro::shpPolygonM);
    EXPECT_TRUE(elements[3]->Is<TSHPLineElement>());
    EXPECT_EQ(static_cast<TSHPFileElement*>(elements[3])->GetShapeType(), lumaro::shpPolyLineM);
    // Only the skipped type reaches the protocol; the message box sums up the whole reading. There
    // heights count once, for record 1, and measures three times, for records 1, 4 and 5. The four
    // elements count as lacking attributes because no .dbf lies beside the file.
    EXPECT_EQ(world.Protocol(),
              (std::vector<std::string>{
                  "Soubor " + path + ": záznamy typu MultiPoint (8) se nenačítají, vynecháno záznamů: 1",
              }));
    // The map keeps X and Y: the heights of the PolygonZ and the measures (zeros are measures too) are told.
    EXPECT_EQ(world.Boxes(),
              (std::vector<std::string>{"Ze souboru " + path +
                                        " nebylo načteno vše: záznamy typu MultiPoint (8) se "
                                        "nenačítají: 1; chybí tabulka .dbf, prvky jsou bez atributů: 4; souřadnice Z "
                                        "vynechány u záznamů: 1; míry M vynechány u záznamů: 3"}));
}

TEST(TShapeFileImport, FortyThousandPointsAreReadWhole)
{
    ImportWorld world;
    // 40000 points are more than a signed 16-bit count can hold, which ends at 32767.
    Ring many;
    for (int i = 0; i < 40000; ++i)
        many.push_back({double(i), double(i % 7)});
    // The same points twice: the second record is found only if the first was passed over by its
    // full length.
    const std::string path =
        world.WriteShp("big.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {many}), PolyRecord(2, 3, {many})}));
    auto lines = kernel::ElementPtr<TPolyLineCollection>(ImportOf(path)->ReadLines());
    ASSERT_EQ(lines->ElementsCount(), 2);
    for (TGeometryElement* line : Elements(*lines))
        EXPECT_EQ(static_cast<TPolyElement*>(line->GetGeometry())->GetCoordsCount(), 40000);
    EXPECT_EQ(lines->GetMaxX(), 39999);
}

// --- Broken files ---

TEST(TShapeFileImport, RecordsThatDoNotFitAreLeftOutWithAProtocolLineAndCountedInTheWarning)
{
    struct Row
    {
        const char* name;
        std::size_t at; ///< byte of the record's content (after the shape type) to overwrite
        std::int32_t value;
    };
    // The fixed part: box 0..31, NumParts 32, NumPoints 36, parts from 40.
    const Row rows[] = {
        {"negative_part_count", 32, -1},
        {"negative_point_count", 36, -5},
        {"oversized_part_count", 32, 0x7FFFFFFF},
        {"oversized_point_count", 36, 1000000},
        {"part_beyond_the_points", 40, 9},
        {"negative_part_index", 40, -3},
        {"no_parts", 32, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        // The damaged record is the middle one, so the reading has to go on past it and still find
        // record 3.
        Bytes broken = PolygonRecord(2, kSquare);
        Bytes value;
        AppendLittle(value, row.value);
        // The 12 skips the record header of 8 bytes and the shape type of 4. NumParts, at 32 of
        // the content, is thus overwritten at byte 44 of the record.
        std::copy(value.begin(), value.end(), broken.begin() + 12 + row.at);
        const std::string path = world.WriteShp(
            "b.shp", MainFile(lumaro::shpPolygon, {PolygonRecord(1, kSquare), broken, PolygonRecord(3, kSquare)}));
        auto areas = kernel::ElementPtr<TAreaCollection>(ImportOf(path)->ReadAreas());
        ASSERT_EQ(areas->ElementsCount(), 2);
        // The second element keeps number 3 from the file. Counting the elements instead would tie
        // it to the table row of the lost record.
        EXPECT_EQ(static_cast<TSHPFileElement*>(areas->Get(1))->GetRecNo(), 3);
        const auto protocol = world.Protocol();
        ASSERT_EQ(protocol.size(), 1u);
        EXPECT_NE(protocol[0].find("Záznam 2 souboru " + path), std::string::npos) << protocol[0];
        // A record lost is no quiet matter: the warning after the reading counts it.
        EXPECT_EQ(world.Boxes(), std::vector<std::string>{"Ze souboru " + path +
                                                          " nebylo načteno vše: záznamy s "
                                                          "poškozeným tvarem vynechány i s atributy: 1; chybí "
                                                          "tabulka .dbf, prvky jsou bez atributů: 2"});
    }
}

TEST(TShapeFileImport, RecordPastTheEndEndsTheReadingAndKeepsWhatWasRead)
{
    ImportWorld world;
    // Record 2 begins at byte 128: the file header takes 100 bytes and record 1 takes 28, 8 of
    // header and 20 of content. Its length stands 4 bytes further on, most significant byte first,
    // so 00 00 03 E8 reads as 1000. The format counts in words of two bytes, so the record claims
    // 2000 bytes and runs far past the end.
    Bytes file = MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PointRecord(2, 2, 2), PointRecord(3, 3, 3)});
    // Record 2 claims 1000 words.
    file[100 + 28 + 4] = 0;
    file[100 + 28 + 5] = 0;
    file[100 + 28 + 6] = 0x03;
    file[100 + 28 + 7] = 0xE8;
    const std::string path = world.WriteShp("p.shp", file);
    // With a table in place, a missing .dbf adds nothing to the warning that is checked below.
    world.WriteTextTable("p.dbf", "NAZEV", {"1", "2", "3"});
    auto import = ImportOf(path);
    auto points = kernel::ElementPtr<TPointCollection>(import->ReadPoints());
    // Record 3 is intact but lost as well: where it begins is known only from the length of record
    // 2.
    EXPECT_EQ(points->ElementsCount(), 1);
    EXPECT_EQ(import->GetError(), 1) << "a layer cut short is no layer read whole";
    const auto boxes = world.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("záznam 2"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(path), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("Vrstva je neúplná: načteno prvků 1 "), std::string::npos) << boxes[0];

    // The same import on a whole file answers no error again.
    const std::string whole =
        world.WriteShp("q.shp", MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PointRecord(2, 2, 2)}));
    auto again = ImportOf(whole);
    auto read = kernel::ElementPtr<TPointCollection>(again->ReadPoints());
    EXPECT_EQ(read->ElementsCount(), 2);
    // There is no q.dbf, and the error is still 0: missing attributes do not make a reading fail.
    EXPECT_EQ(again->GetError(), 0);
}

TEST(TShapeFileImport, UnreadableFilesRaiseNamingTheFile)
{
    ImportWorld world;
    auto import = MakeElement<TShapeFileImport>();
    // A file that is not there, a folder, 60 bytes where the header alone takes 100, and a file of
    // no bytes. The same import takes all four in turn, so a failure must not spoil it for the
    // next name.
    for (const std::string& path :
         {world.File("missing.shp"), world.Folder().Path(), world.WriteShp("short.shp", Bytes(60, 0)),
          world.WriteShp("empty.shp", Bytes(0, 0))})
    {
        SCOPED_TRACE(path);
        try
        {
            import->SetFileName(path);
            ADD_FAILURE() << "no error";
        }
        catch (const EShapeFileError& error)
        {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
        // After the failure the import holds no file: the length is 0, and reading gives null, not
        // an empty collection.
        EXPECT_EQ(import->GetFileLength(), 0);
        EXPECT_EQ(import->ReadAreas(), nullptr);
    }
}

// --- Properties, registers, conditions, progress ---

TEST(TShapeFileImport, HeaderGivesKindAndPropertiesComeInOrder)
{
    // The Z and M forms of a type are its number plus 10 and plus 20, so 3, 13 and 23 are all
    // lines. MultiPoint (8), MultiPatch (31) and Null (0) have no kind the import reads and give
    // "N".
    const std::pair<std::int32_t, const char*> kinds[] = {{1, "P"},  {3, "L"}, {13, "L"}, {23, "L"}, {5, "A"},
                                                          {15, "A"}, {8, "N"}, {25, "A"}, {11, "P"}, {21, "P"}, {31, "N"}, {0, "N"}};
    ImportWorld world;
    for (const auto& [type, kind] : kinds)
    {
        SCOPED_TRACE(type);
        // A file without records is accepted, and its length is the 100 bytes of the header.
        auto import = ImportOf(world.WriteShp("k.shp", MainFile(type, {})));
        EXPECT_EQ(import->GetSType(), kind);
        EXPECT_EQ(import->GetiType(), type);
        EXPECT_EQ(import->GetFileLength(), 100);
    }
    auto import = MakeElement<TShapeFileImport>();
    const char* names[] = {"FileName", "SType", "iType", "Condition", "FileLength", "Register"};
    // The position of FileName is looked up because properties of a base class may come before it;
    // only the order from there on is fixed.
    const int first = GetPropIndex(import.get(), "FileName");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetPropName(import.get(), first + i), names[i]);
    // This numbering is separate from the published order: its number 3 is Output, where the
    // published list has Condition.
    EXPECT_EQ(import->NumberToPropertyName(0), "FileName");
    EXPECT_EQ(import->NumberToPropertyName(3), "Output");
}

TEST(TShapeFileImport, ElementsAreRegisteredAndReadTheirRowOfTheTable)
{
    ImportWorld world;
    // The table shares its base name with the shapefile written below, which is how the import
    // finds it. Row n belongs to record n.
    db::Table table;
    table.SetTableName(world.File("roads.dbf"));
    table.SetTableType(db::TableType::ttDBase);
    table.CreateTable({{"NAZEV", db::FieldType::ftString, 20, 0}});
    table.Open();
    for (int i = 1; i <= 3; ++i)
    {
        table.Append();
        table.FieldByName("NAZEV").SetAsString("silnice " + std::to_string(i));
        table.Post();
    }
    table.Close();
    const std::string path =
        world.WriteShp("roads.shp", MainFile(lumaro::shpPolyLine, {PolyRecord(1, 3, {{{0, 0}, {1, 1}}}),
                                                                   PolyRecord(2, 3, {{{0, 0}, {2, 2}}}),
                                                                   PolyRecord(3, 3, {{{0, 0}, {3, 3}}})}));
    auto import = ImportOf(path);
    auto lines = kernel::ElementPtr<TPolyLineCollection>(import->ReadLines());
    EXPECT_EQ(lines->GetName(), path);
    ASSERT_EQ(lines->ElementsCount(), 3);
    auto* second = static_cast<TSHPFileElement*>(lines->Get(1));
    EXPECT_EQ(second->GetBarva(), lumaro::DefaultImportedStyle(lumaro::ImportedShape::Line).barva);
    EXPECT_EQ(second->GetZnacka(), lumaro::DefaultImportedStyle(lumaro::ImportedShape::Line).znacka);
    // The text names row 2, so it proves that the element reads the row of its own record.
    EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "silnice 2");
    TBlockRegister* block = import->GetRegister();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->Is<TShapeBlockRegister>());
    EXPECT_EQ(block->GetName(), path);
    // The register answers the very element of the collection, filed under a letter for the kind
    // and the record number.
    EXPECT_EQ(block->GetObject('L', 2), second);
}

TEST(TShapeFileImport, SHPasDunelHandsOutDunelElementsThatReachTheTable)
{
    ImportWorld world;
    db::Table table;
    table.SetTableName(world.File("parcely.dbf"));
    table.SetTableType(db::TableType::ttDBase);
    table.CreateTable({{"KMEN", db::FieldType::ftString, 10, 0}});
    table.Open();
    table.Append();
    table.FieldByName("KMEN").SetAsString("1234");
    table.Post();
    table.Close();
    const std::string path = world.WriteShp("parcely.shp", MainFile(lumaro::shpPolygon, {PolygonRecord(1, kSquare)}));
    // Set before the import is made, which is when the option is taken over.
    kernel::SHPasDunel = true;
    auto import = ImportOf(path);
    auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
    // Cleared before the first assertion, since a failing ASSERT leaves the test at once and would
    // leave the switch on for later ones.
    kernel::SHPasDunel = false;
    ASSERT_EQ(areas->ElementsCount(), 1);
    ASSERT_TRUE(areas->Get(0)->Is<TDunelAreaElement>());
    auto* area = static_cast<TDunelAreaElement*>(areas->Get(0));
    EXPECT_EQ(area->GetDruh(), 1);
    EXPECT_EQ(area->GetBarva(), lumaro::DefaultImportedStyle(lumaro::ImportedShape::Area).barva);
    EXPECT_EQ(area->GetZnacka(), lumaro::DefaultImportedStyle(lumaro::ImportedShape::Area).znacka);
    ASSERT_NE(area->GetGeometry(), nullptr);
    EXPECT_TRUE(area->GetGeometry()->Is<TAreaElement>());
    // The Dunel element answers the table's fields as the shapefile object would, and by the name
    // RecNo also the record it came from.
    EXPECT_EQ(area->GetPropertyStringByName("KMEN"), "1234");
    EXPECT_EQ(area->GetPropertyStringByName("RecNo"), "1");
    // The register files areas under 'P', although the kind that GetSType gives for a polygon file
    // is "A".
    auto* registered = static_cast<TSHPFileElement*>(import->GetRegister()->GetObject('P', 1));
    ASSERT_NE(registered, nullptr);
    // The shapefile object stays in the register without a geometry, while the Dunel area checked
    // above has one. Code that takes objects from the register must expect null here.
    EXPECT_EQ(registered->GetGeometry(), nullptr);
}

TEST(TShapeFileImport, ANumberCellThatHoldsNoNumberIsSaidAndTheLayerIsNotWhole)
{
    struct Case
    {
        const char* cell;
        // True if the import has to report the cell; then it also answers error 1.
        bool said;
    };
    // Blanks and the stars of a value that did not fit are blank cells of the file; other text in a number column
    // is a value the layer cannot hold.
    const Case cases[] = {{"abc", true}, {"12x", true}, {"", false}, {"******", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell);
        ImportWorld world;
        db::Table table;
        table.SetTableName(world.File("porosty.dbf"));
        table.SetTableType(db::TableType::ttDBase);
        // OBJEM is six characters wide, so the six stars of the last case fill the cell
        // completely.
        table.CreateTable({{"NAZEV", db::FieldType::ftString, 10, 0}, {"OBJEM", db::FieldType::ftFloat, 6, 1}});
        table.Open();
        for (const char* name : {"1a", "2b"})
        {
            table.Append();
            table.FieldByName("NAZEV").SetAsString(name);
            table.FieldByName("OBJEM").SetAsFloat(12.5);
            table.Post();
        }
        table.Close();
        // The cell is changed in the closed file, behind the table layer, because SetAsFloat can
        // only write a number. The row counts from 1, so this is the row of "2b".
        testsupport::OverwriteDbfCell(world.File("porosty.dbf"), 2, "OBJEM", c.cell);
        const std::string path = world.WriteShp(
            "porosty.shp", MainFile(lumaro::shpPolygon, {PolygonRecord(1, kSquare), PolygonRecord(2, kSquare)}));
        kernel::SHPasDunel = true;
        auto import = ImportOf(path);
        auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
        kernel::SHPasDunel = false;
        ASSERT_EQ(areas->ElementsCount(), 2) << "the object of the row comes in all the same";
        auto* second = static_cast<TGeometryElement*>(areas->Get(1));
        EXPECT_EQ(second->GetPropertyStringByName("NAZEV"), "2b");
        EXPECT_EQ(second->GetPropertyStringByName("OBJEM"), "") << "the cell stays blank";
        // The untouched row shows that the column can still be read. The 12.5 comes back with the
        // program's decimal comma.
        EXPECT_EQ(static_cast<TGeometryElement*>(areas->Get(0))->GetPropertyStringByName("OBJEM"), "12,5");
        const std::vector<std::string> boxes = world.Boxes();
        // A blank or starred cell must pass in silence: no error, no box. The checks below are for
        // reported cells only.
        if (!c.said)
        {
            EXPECT_EQ(import->GetError(), 0);
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            continue;
        }
        EXPECT_EQ(import->GetError(), 1) << "a layer that lost a value is not the file's whole";
        ASSERT_EQ(boxes.size(), 1u);
        const std::string& box = boxes.front();
        EXPECT_NE(box.find("porosty.dbf"), std::string::npos) << box;
        // The message names the row, the field and the text found, so the cell can be looked up in
        // the file.
        EXPECT_NE(box.find("na řádku 2 není v číselné položce OBJEM číslo: \"" + std::string(c.cell) + "\""),
                  std::string::npos)
            << box;
        const std::vector<std::string> protocol = world.Protocol();
        EXPECT_TRUE(std::any_of(protocol.begin(), protocol.end(),
                                [&](const std::string& line) { return line.find("OBJEM") != std::string::npos; }));
    }
}

TEST(TShapeFileImport, TheOptionIsTheDefaultAndTheImportsChoiceWins)
{
    ImportWorld world;
    const std::string path = world.WriteShp("pole.shp", MainFile(lumaro::shpPolygon, {PolygonRecord(1, kSquare)}));
    struct Case
    {
        bool option;
        // Empty means that SetAsDunel is not called and the option decides.
        std::optional<bool> choice;
        bool dunel;
    };
    // The first two rows leave the choice open and must follow the option; the last two set it
    // against the option and must win.
    for (const Case& c : {Case{false, std::nullopt, false}, Case{true, std::nullopt, true}, Case{false, true, true},
                          Case{true, false, false}})
    {
        SCOPED_TRACE(std::to_string(c.option) + " " + (c.choice ? std::to_string(*c.choice) : "-"));
        kernel::SHPasDunel = c.option;
        auto import = ImportOf(path);
        if (c.choice)
            import->SetAsDunel(*c.choice);
        // The option changed after the import was made does not reach its reading.
        kernel::SHPasDunel = !c.option;
        auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
        // Cleared before the ASSERT below, which may leave the test early.
        kernel::SHPasDunel = false;
        ASSERT_EQ(areas->ElementsCount(), 1);
        EXPECT_EQ(areas->Get(0)->Is<TDunelAreaElement>(), c.dunel);
        EXPECT_EQ(import->GetAsDunel(), c.dunel);
    }
}

TEST(TShapeFileImport, ConditionIsCompiledOncePerReading)
{
    const Bytes file = MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PointRecord(2, 2, 2), PointRecord(3, 3, 3)});
    {
        ImportWorld world;
        auto import = ImportOf(world.WriteShp("p.shp", file));
        import->SetCondition("RecNo > 1");
        auto points = kernel::ElementPtr<TPointCollection>(import->ReadPoints());
        // Records 2 and 3 satisfy RecNo > 1. Record 1 is kept out of the register too, not only
        // out of the collection.
        EXPECT_EQ(points->ElementsCount(), 2);
        EXPECT_EQ(import->GetError(), 0) << "records the condition leaves out are the user's choice";
        EXPECT_EQ(import->GetRegister()->GetObject('B', 1), nullptr);
    }
    {
        ImportWorld world;
        auto import = ImportOf(world.WriteShp("p.shp", file));
        import->SetCondition("RecNo > (");
        auto points = kernel::ElementPtr<TPointCollection>(import->ReadPoints());
        // A condition that cannot be compiled lets no record through; the import does not fall
        // back to reading them all.
        EXPECT_EQ(points->ElementsCount(), 0);
        EXPECT_EQ(import->GetError(), 1) << "an empty layer does not pass for the file's";
        const auto boxes = world.Boxes();
        // The file has three records, so a condition compiled for each of them would have brought
        // up three boxes.
        ASSERT_EQ(boxes.size(), 1u) << "said once";
        EXPECT_EQ(boxes[0].rfind("Podmínku výběru nelze přeložit: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("\"RecNo > (\""), std::string::npos) << boxes[0];
    }
}

TEST(TShapeFileImport, ProgressRunsInAboutAHundredSteps)
{
    ImportWorld world;
    std::vector<Bytes> records;
    for (int i = 1; i <= 2000; ++i)
        records.push_back(PointRecord(i, i, i));
    // With 2000 records, a hundred steps come to about 20 records each.
    const std::string path = world.WriteShp("many.shp", MainFile(lumaro::shpPoint, records));
    auto points = kernel::ElementPtr<TPointCollection>(ImportOf(path)->ReadPoints());
    EXPECT_EQ(points->ElementsCount(), 2000);
    int positions = 0;
    int texts = 0;
    std::string start;
    for (const auto& record : world.Records())
    {
        // The comparison adds 1 or 0, so only the records with this code are counted.
        positions += record.code == 11;
        if (record.code == 14)
            ++texts;
        if (record.code == 10)
            start = record.processName;
    }
    EXPECT_EQ(start, "SHP import: " + path);
    // The bounds leave room for rounding of the step and for one more report at the end, but not
    // for a report per record.
    EXPECT_GE(positions, 90);
    EXPECT_LE(positions, 101);
    // The position and the text are reported equally often.
    EXPECT_EQ(texts, positions);
}

TEST(TShapeFileImport, DoItFillsAnEntityOutputAndLeavesOtherOutputsAlone)
{
    ImportWorld world;
    // The header says points, yet the second record is a polygon: DoIt takes both into the same
    // output.
    const std::string path =
        world.WriteShp("m.shp", MainFile(lumaro::shpPoint, {PointRecord(1, 1, 1), PolygonRecord(2, kSquare)}));
    auto import = ImportOf(path);
    auto target = MakeElement<TRectEntity>();
    import->SetOutput(target.get());
    import->DoIt();
    // The elements land in the entity the test supplied, and its box grows with them: the point
    // lies at 1, so the 10 below comes from the square.
    EXPECT_EQ(target->ElementsCount(), 2);
    EXPECT_EQ(target->GetMaxX(), 10);

    auto other = MakeElement<TStringElement>();
    import->SetOutput(other.get());
    import->DoIt();
    // A string element cannot take geometry elements. DoIt neither replaces it with a collection
    // of its own nor raises.
    EXPECT_EQ(import->GetOutput(), other.get());
}

// --- The shapelib sample files against shpdump and dbfdump ---

namespace {

/// dbfdump's records in multi-line form: field name to value (blanks trimmed), per record from 0.
std::vector<std::map<std::string, std::string>> ParseDbfdump(const std::string& text)
{
    std::vector<std::map<std::string, std::string>> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("Record:", 0) == 0)
        {
            records.emplace_back();
            continue;
        }
        const auto colon = line.find(": ");
        if (colon == std::string::npos || records.empty())
            continue;
        std::string value = line.substr(colon + 2);
        // For a value of blanks only, find_last_not_of gives npos, and npos + 1 wraps round to 0,
        // so everything is erased. The next line then meets an empty value, and std::min keeps its
        // npos within the size.
        value.erase(value.find_last_not_of(' ') + 1);
        value.erase(0, std::min(value.size(), value.find_first_not_of(' ')));
        records.back()[line.substr(0, colon)] = value;
    }
    return records;
}

// The tolerance grows with the second argument but never falls below 1e-9. At 1000000 it is 0.001,
// while values near zero are compared absolutely, where a purely relative limit would shrink to
// nothing.
bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

/// Field texts agree: equal, or both numbers of the same value (the table layer writes numbers without trailing
/// zeros and with the program's decimal comma).
bool SameFieldText(std::string ours, const std::string& theirs)
{
    if (ours == theirs)
        return true;
    // strtod expects a decimal point in the C locale, so "12,5" becomes "12.5" and then equals
    // "12.50".
    std::replace(ours.begin(), ours.end(), ',', '.');
    char* endOurs = nullptr;
    char* endTheirs = nullptr;
    const double a = std::strtod(ours.c_str(), &endOurs);
    const double b = std::strtod(theirs.c_str(), &endTheirs);
    // Both end pointers must have reached the end of the text, or "12x" would pass for 12. The
    // tests for emptiness are needed because strtod reads an empty text as 0, which would make a
    // blank cell agree with "0".
    return !ours.empty() && !theirs.empty() && *endOurs == 0 && *endTheirs == 0 && Near(a, b);
}

} // namespace

TEST(TShapeFileImport, SampleFilesAgreeWithShpdumpAndDbfdump)
{
    const std::filesystem::path folder = std::filesystem::path(TestDataFolder()) / "shapefiles";
    if (!std::filesystem::is_directory(folder) || !HasProgram("shpdump") || !HasProgram("dbfdump"))
        GTEST_SKIP() << "no sample shapefiles or no shapelib tools";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".shp")
            continue;
        // A new world for each file, so that the protocol checked below holds only that file's
        // lines.
        ImportWorld world;
        std::string path = entry.path().string();
        // The codec is what is checked here: a sample's coordinate system (one is in NAD83) is left behind, so its
        // records are read as they stand.
        if (std::filesystem::exists(std::filesystem::path(path).replace_extension(".prj")))
        {
            for (const char* extension : {".shp", ".shx", ".dbf"})
                std::filesystem::copy_file(std::filesystem::path(path).replace_extension(extension),
                                           world.File(entry.path().stem().string() + extension));
            path = world.File(entry.path().filename().string());
        }
        auto import = ImportOf(path);
        // Only files of PolyLine (3), Polygon (5) and PolyLineZ (13) go on: the two counting
        // helpers know just lines and areas.
        if (import->GetiType() != 3 && import->GetiType() != 5 && import->GetiType() != 13)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string fileType;
        int count = 0;
        const std::vector<ShapeSummary> expected = ParseShpdump(*RunProgram({"shpdump", path}), fileType, count);
        // A copy of the path, because replace_extension changes the path it is called on. The
        // table is read from the sample folder even where the shapefile was copied, as the copy
        // has the same bytes.
        std::filesystem::path table = entry.path();
        const auto rows = ParseDbfdump(*RunProgram({"dbfdump", "-m", "-r", table.replace_extension(".dbf").string()}));
        auto output = MakeElement<TRectEntity>();
        import->SetOutput(output.get());
        import->DoIt();
        // Records without a shape are left out and said in the protocol; nothing else of a sample is.
        const bool hasNullRecords = std::any_of(expected.begin(), expected.end(),
                                                [](const ShapeSummary& shape) { return shape.type == "NullShape"; });
        for (const std::string& line : world.Protocol())
            EXPECT_TRUE(hasNullRecords && line.find("záznamy bez tvaru (Null) vynechány") != std::string::npos)
                << line;
        // Elements are looked up by record number, since records without a shape leave gaps and
        // the position in the output no longer matches the position in the file.
        std::map<int, TSHPFileElement*> byRecord;
        for (int i = 0; i < output->ElementsCount(); ++i)
        {
            auto* element = static_cast<TSHPFileElement*>(output->Get(i));
            byRecord[element->GetRecNo()] = element;
        }
        int nonNull = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            if (expected[i].type == "NullShape")
                continue;
            ++nonNull;
            SCOPED_TRACE(i);
            // shpdump's list counts from 0 and record numbers from 1, so entry 0 belongs to record
            // 1.
            const auto found = byRecord.find(int(i) + 1);
            // Has to stop here, as the next line uses the element found.
            ASSERT_NE(found, byRecord.end());
            TGeometry* geometry = found->second->GetGeometry();
            int parts = 0, vertices = 0;
            // Polygon parts are rings, holes included; line parts are pieces. Both helpers count
            // in the way shpdump does.
            if (import->GetiType() == 5)
                CountRings(geometry, parts, vertices);
            else
                CountPieces(geometry, parts, vertices);
            EXPECT_EQ(parts, expected[i].parts);
            EXPECT_EQ(vertices, expected[i].vertices);
            EXPECT_TRUE(Near(geometry->GetMinX(), expected[i].xmin) && Near(geometry->GetMinY(), expected[i].ymin) &&
                        Near(geometry->GetMaxX(), expected[i].xmax) && Near(geometry->GetMaxY(), expected[i].ymax));
            // Every seventh row's fields as dbfdump reads them, but for the names the element publishes itself
            // (X, Y, HEIGHT): those answer the element's own values first.
            if (i % 7 == 0 && i < rows.size())
                for (const auto& [field, value] : rows[i])
                {
                    // An index of 0 or more means that the element has a property of this name,
                    // which would hide the table's field.
                    if (GetPropIndex(found->second, field) >= 0)
                        continue;
                    std::string ours = found->second->GetPropertyStringByName(field);
                    // Trimmed in the same way as ParseDbfdump trims its values, so padding cannot
                    // make equal fields differ.
                    ours.erase(ours.find_last_not_of(' ') + 1);
                    ours.erase(0, std::min(ours.size(), ours.find_first_not_of(' ')));
                    EXPECT_TRUE(SameFieldText(ours, value)) << field << ": " << ours << " / " << value;
                }
        }
        // Each non-null record was found above; equal counts now show that no further record
        // numbers came in.
        EXPECT_EQ(int(byRecord.size()), nonNull);
        const std::string name = entry.path().filename().string();
        if (name == "CoHI_GCS12.shp")
        {
            // Multi-areas have to come out of real data too; at() throws if one of these records
            // is missing.
            for (int recNo : {3, 4})
                EXPECT_TRUE(byRecord.at(recNo)->GetGeometry()->Is<TMultiAreaElement>()) << recNo;
        }
        if (name == "csah.shp")
            for (int recNo : {53, 68})
            {
                int parts = 0, vertices = 0;
                CountPieces(byRecord.at(recNo)->GetGeometry(), parts, vertices);
                EXPECT_EQ(parts, expected[std::size_t(recNo) - 1].parts) << recNo;
            }
        // Counts only the files that passed the filters and were compared to the end.
        ++checked;
    }
    // Without a minimum, a folder whose files were all filtered out would pass with nothing
    // compared.
    EXPECT_GE(checked, 5);
}
