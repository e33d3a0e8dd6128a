// Records whose shape gives the map nothing: a polygon or polyline of no part and no point is a record without a
// shape, told with its count as a Null record is; a shape whose parts do not fit its points, or too short to draw,
// is counted in the same warning and makes the reading answer an error. None of them vanishes without a word.
#include "testsupport/layers/ShpImportFixture.h"

#include "layers/TSHPFileElement.h"
#include "layers/TShapeFileImport.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace layerstest;

namespace {

struct Read
{
    std::vector<std::int32_t> records; ///< the record numbers of the elements read
    std::int32_t error = 0;
    std::string notes;
};

/// The file read as areas or lines, by its type.
Read ReadFile(const std::string& path, std::int32_t type)
{
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    kernel::ElementPtr<TGeometryElementCollection> read(
        type == lumaro::shpPolygon ? static_cast<TGeometryElementCollection*>(import->ReadAreas())
                                   : static_cast<TGeometryElementCollection*>(import->ReadLines()));
    Read result;
    for (int i = 0; read && i < read->ElementsCount(); ++i)
        if (auto* element = dynamic_cast<TSHPFileElement*>(read->Get(i)))
            result.records.push_back(element->GetRecNo());
    result.error = import->GetError();
    result.notes = import->GetNotes();
    return result;
}

const std::vector<XY> kFarSquare = {{20, 0}, {20, 10}, {30, 10}, {30, 0}, {20, 0}};

} // namespace

TEST(EmptyPartsRecord, APolygonOrLineOfNoPartIsToldAsARecordWithoutAShape)
{
    for (const std::int32_t type : {lumaro::shpPolygon, lumaro::shpPolyLine})
    {
        SCOPED_TRACE(type);
        ImportWorld world;
        const std::string path =
            world.WriteShp("porosty.shp", MainFile(type, {PolyRecord(1, type, {kSquare}), PolyRecord(2, type, {}),
                                                          PolyRecord(3, type, {kFarSquare})}));
        world.WriteTextTable("porosty.dbf", "NAZEV", {"1a", "1b", "1c"});
        const Read read = ReadFile(path, type);
        EXPECT_EQ(read.records, (std::vector<std::int32_t>{1, 3}));
        // As a Null record: the row goes with it, said, and the layer is what the file holds.
        EXPECT_EQ(read.error, 0);
        const std::string loss = "záznamy bez tvaru (bez částí a bodů) vynechány i s atributy: 1";
        EXPECT_EQ(world.Boxes(), std::vector<std::string>{"Ze souboru " + path + " nebylo načteno vše: " + loss});
        EXPECT_NE(read.notes.find("porosty.shp nebylo načteno vše (" + loss + ")"), std::string::npos) << read.notes;
    }
}

TEST(EmptyPartsRecord, AFileOfOnlyEmptyRecordsGivesNothingAndSaysSo)
{
    ImportWorld world;
    const std::string path = world.WriteShp(
        "prazdne.shp",
        MainFile(lumaro::shpPolygon, {PolyRecord(1, lumaro::shpPolygon, {}), PolyRecord(2, lumaro::shpPolygon, {})}));
    const Read read = ReadFile(path, lumaro::shpPolygon);
    EXPECT_TRUE(read.records.empty());
    ASSERT_EQ(world.Boxes().size(), 1u);
    EXPECT_NE(world.Boxes()[0].find("nebyl načten žádný prvek (záznamů: 2)"), std::string::npos) << world.Boxes()[0];
}

TEST(EmptyPartsRecord, ABrokenOrTooShortShapeIsCountedAndAnswersAnError)
{
    struct Row
    {
        const char* name;
        std::int32_t type;
        std::vector<std::vector<XY>> parts;
        bool partBeyondPoints; ///< the record's first part made to start past its points
    };
    const Row rows[] = {
        {"ring_of_three_points", lumaro::shpPolygon, {{{0, 0}, {0, 10}, {0, 0}}}, false},
        {"line_of_one_point", lumaro::shpPolyLine, {{{0, 0}}}, false},
        {"part_beyond_points", lumaro::shpPolygon, {kFarSquare}, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const Bytes first = PolyRecord(1, row.type, {kSquare});
        Bytes second = PolyRecord(2, row.type, row.parts);
        if (row.partBeyondPoints)
        {
            // Header 8, shape type 4, box 32, part and point counts 8: the first part's start follows.
            const std::int32_t beyond = 99;
            std::memcpy(second.data() + 52, &beyond, sizeof beyond);
        }
        const std::string path = world.WriteShp("vadne.shp", MainFile(row.type, {first, second}));
        const Read read = ReadFile(path, row.type);
        EXPECT_EQ(read.records, std::vector<std::int32_t>{1});
        EXPECT_NE(read.error, 0);
        EXPECT_EQ(world.Boxes(), std::vector<std::string>{
                                     "Ze souboru " + path +
                                     " nebylo načteno vše: záznamy s poškozeným tvarem vynechány i s atributy: 1; "
                                     "chybí tabulka .dbf, prvky jsou bez atributů: 1"});
    }
}
