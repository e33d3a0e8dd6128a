// A shapefile whose table has fewer rows than its main file has records (2 rows beside 3 polygons): the set does not
// belong together, so the import refuses the file by name in an error box, names it in the notes the status line
// shows, and answers an error; the other files of the same import are still read.
#include "layers/TLayerImporter.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "graphics/TRectEntity.h"
#include "kernel/TStringListElement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace layerstest;
using kernel::MakeElement;

namespace {

int Big(const Bytes& bytes, std::size_t at)
{
    return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

void PutBig(Bytes& bytes, std::int32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

/// The index of a main file: its header with the index's length, then each record's offset and length in words.
Bytes IndexOf(const Bytes& main)
{
    Bytes index(main.begin(), main.begin() + 100);
    for (std::size_t at = 100; at + 8 <= main.size(); at += 8 + 2 * std::size_t(Big(main, at + 4)))
    {
        PutBig(index, std::int32_t(at / 2));
        PutBig(index, Big(main, at + 4));
    }
    const std::int32_t words = std::int32_t(index.size() / 2);
    for (int i = 0; i < 4; ++i)
        index[24 + std::size_t(i)] = static_cast<std::uint8_t>(words >> (24 - 8 * i));
    return index;
}

/// A set of three polygons with its index and a table of `rows` rows.
void WriteSet(const ImportWorld& world, const std::string& stem, const std::vector<std::string>& rows)
{
    const Bytes main =
        MainFile(lumaro::shpPolygon, {PolygonRecord(1, kSquare), PolygonRecord(2, kSquare), PolygonRecord(3, kSquare)});
    world.WriteShp(stem + ".shp", main);
    WriteFileBytes(world.File(stem + ".shx"), IndexOf(main));
    world.WriteTextTable(stem + ".dbf", "NAZEV", rows);
}

struct Imported
{
    int layers = 0;
    std::int32_t error = 0;
    std::string notes;
};

Imported Import(const ImportWorld& world, const std::vector<std::string>& lines)
{
    auto input = MakeElement<TStringListElement>();
    for (const std::string& line : lines)
        input->AddNameIsValue(line);
    auto data = MakeElement<TRectEntity>();
    auto importer = MakeElement<TLayerImporter>();
    importer->SetInput(input.get());
    importer->SetDataDirectory(world.Folder().Path());
    importer->SetOutput(data.get());
    importer->DoIt();
    return {importer->GetNewLayersCount(), importer->GetError(), importer->GetNotes()};
}

} // namespace

TEST(DbfShorterThanShp, TheFileIsRefusedByNameBesideTheOthersThatAreRead)
{
    ImportWorld world;
    WriteSet(world, "plochy", {"1a", "1b"});
    world.WriteShp("body.shp", MainFile(lumaro::shpPoint, {PointRecord(1, 5, 5)}));
    world.WriteTextTable("body.dbf", "NAZEV", {"bod"});
    const Imported imported = Import(world, {"ARE=plochy.shp", "PNT=body.shp"});
    EXPECT_EQ(imported.layers, 1) << "the points are read";
    EXPECT_NE(imported.error, 0) << "the import is not whole";
    EXPECT_NE(imported.notes.find("soubor plochy.shp nenačten"), std::string::npos) << imported.notes;
    ASSERT_EQ(world.Boxes().size(), 1u) << ::testing::PrintToString(world.Boxes());
    const std::string box = world.Boxes()[0];
    EXPECT_NE(box.find(world.File("plochy.shp")), std::string::npos) << box;
    EXPECT_NE(box.find("rejstřík .shx má záznamů 3, tabulka .dbf řádků 2"), std::string::npos) << box;
    EXPECT_NE(box.find("nebyla načtena"), std::string::npos) << box;
}

TEST(DbfShorterThanShp, AloneItGivesNoLayerAndTheReasonIsInTheBox)
{
    struct Row
    {
        const char* name;
        std::vector<std::string> rows;
        const char* words; ///< in the box; empty when the set is read
    };
    const Row rows[] = {{"fewer_rows", {"1a", "1b"}, "řádků 2"},
                        {"more_rows", {"1a", "1b", "1c", "1d"}, "řádků 4"},
                        {"as_many_rows", {"1a", "1b", "1c"}, ""}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        WriteSet(world, "plochy", row.rows);
        const Imported imported = Import(world, {"ARE=plochy.shp"});
        if (std::string(row.words).empty())
        {
            EXPECT_EQ(imported.layers, 1);
            EXPECT_EQ(imported.error, 0);
            EXPECT_TRUE(world.Boxes().empty()) << ::testing::PrintToString(world.Boxes());
            continue;
        }
        EXPECT_EQ(imported.layers, 0);
        EXPECT_NE(imported.error, 0);
        ASSERT_EQ(world.Boxes().size(), 1u) << ::testing::PrintToString(world.Boxes());
        EXPECT_NE(world.Boxes()[0].find(row.words), std::string::npos) << world.Boxes()[0];
    }
}

// A main file whose table was not copied along gives its shapes without the user's values: the shapes are read,
// and the box and the status line say the table is missing, with the count, so the layer does not pass for whole.
// A table whose name differs only in case is the file's own table.
TEST(DbfShorterThanShp, WithoutItsTableTheShapesAreReadAndTheMissingTableIsSaid)
{
    struct Row
    {
        const char* name;
        const char* table; ///< what the table is renamed to; nullptr: removed
        bool said;
    };
    const Row rows[] = {{"removed", nullptr, true}, {"upper_case", "plochy.DBF", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        WriteSet(world, "plochy", {"1a", "1b", "1c"});
        if (row.table)
            std::filesystem::rename(world.File("plochy.dbf"), world.File(row.table));
        else
            std::filesystem::remove(world.File("plochy.dbf"));
        const Imported imported = Import(world, {"ARE=plochy.shp"});
        EXPECT_EQ(imported.layers, 1);
        EXPECT_EQ(imported.error, 0) << "every shape is read";
        if (!row.said)
        {
            EXPECT_TRUE(world.Boxes().empty()) << ::testing::PrintToString(world.Boxes());
            continue;
        }
        ASSERT_EQ(world.Boxes().size(), 1u) << ::testing::PrintToString(world.Boxes());
        EXPECT_EQ(world.Boxes()[0], "Ze souboru " + world.File("plochy.shp") +
                                        " nebylo načteno vše: chybí tabulka .dbf, prvky jsou bez atributů: 3");
        EXPECT_NE(imported.notes.find("plochy.shp nebylo načteno vše (chybí tabulka .dbf, prvky jsou bez atributů: 3)"),
                  std::string::npos)
            << imported.notes;
    }
}
