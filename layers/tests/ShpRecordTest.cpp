/*
 * Checks the byte layout of shapefile records and the walk over a main file. The first tests set
 * fields and compare raw bytes, minding that some lengths are set in 16-bit words and read in
 * bytes. The next ones build files in memory, step through them with ShpReader and hand each
 * record's content to ReadPolyContent or ReadPointContent, with whole, cut and damaged input. The
 * last two compare the results with shapelib's command line tools and are skipped where those are
 * missing.
 */
#include "layers/ShpReader.h"
#include "layers/ShpRecords.h"

#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpTestFiles.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace lumaro;
using layerstest::ReadFileBytes;

using namespace layerstest;

TEST(ShpRecord, ByteOrderFunctionsReverseTheBytes)
{
    // 9994 is 0x270A, stored big-endian as 00 00 27 0A; a little-endian machine loads those bytes
    // as 0x0A270000.
    EXPECT_EQ(GetLongIntFromBigEnd(0x0A270000), 9994);
    EXPECT_EQ(GetBigEndFromLongInt(9994), 0x0A270000);
    EXPECT_EQ(GetBigEndFromLongInt(GetLongIntFromBigEnd(-123456)), -123456);
    const double value = 1302320.375;
    // Reversing twice has to restore the exact value, so plain equality is right here; the next
    // check rules out a function that does nothing.
    EXPECT_EQ(GetDoubleFromDoubleBigEnd(GetDoubleFromDoubleBigEnd(value)), value);
    EXPECT_NE(GetDoubleFromDoubleBigEnd(value), value);
}

TEST(ShpRecord, LengthsAreWrittenInWordsAndReadInBytes)
{
    TShpFileHeader header;
    // The setter takes words and the getter gives bytes, so 50 comes back as 100. The stored
    // number remains 50, big-endian in bytes 24 to 27, which puts it in the last of them.
    header.SetFileLength(50);
    EXPECT_EQ(header.GetFileLength(), 100);
    EXPECT_EQ(header.Bytes()[24], 0);
    EXPECT_EQ(header.Bytes()[27], 50);
    EXPECT_EQ(header.GetPropertyStringByName("filelength"), "100");

    TShpFileRecHeader record;
    record.SetRecLength(10);
    EXPECT_EQ(record.GetRecLength(), 20);
    EXPECT_EQ(record.GetPropertyStringByName("RecLength"), "20");

    // A hostile word count cannot wrap into a small byte count.
    record.SetRecLength(0x7FFFFFFF);
    // Doubling this count in 32 bits would give -2; the getter stops at the largest 32-bit value
    // instead.
    EXPECT_EQ(record.GetRecLength(), 0x7FFFFFFF);
}

TEST(ShpRecord, IndexRecordHoldsBigEndianWords)
{
    TShpIndexRec index;
    index.SetOffset(50);
    index.SetContentLength(28);
    // 50 is 0x32 and 28 is 0x1C, each with its high byte first. Unlike the lengths in the two
    // headers, both getters of the index record return words, so a caller has to double them to
    // get bytes.
    const Bytes expected = {0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x1C};
    EXPECT_EQ(Bytes(index.Bytes().begin(), index.Bytes().end()), expected);
    EXPECT_EQ(index.GetOffset(), 50);
    EXPECT_EQ(index.GetContentLength(), 28);
}

TEST(ShpRecord, FieldsAreReachableByPropertyName)
{
    TShpFileHeader header;
    // Names are matched without regard to case, and the text is converted to the field's own type.
    EXPECT_TRUE(header.SetPropertyStringByName("FILECODE", "9994"));
    EXPECT_TRUE(header.SetPropertyStringByName("XMin", "-12.5"));
    EXPECT_TRUE(header.SetPropertyStringByName("Divne2", "7"));
    EXPECT_EQ(header.GetFileCode(), 9994);
    EXPECT_EQ(header.GetXMin(), -12.5);
    EXPECT_EQ(header.GetDivne2(), 7);
    EXPECT_EQ(header.Bytes()[75], 7);
    // Text that is no number is refused, and so is a name the header does not have; reading such a
    // name gives no value rather than an empty text.
    EXPECT_FALSE(header.SetPropertyStringByName("Version", "x"));
    EXPECT_FALSE(header.SetPropertyStringByName("Zmin", "1"));
    EXPECT_EQ(header.GetPropertyStringByName("Zmin"), std::nullopt);

    TShpPolygonRec polygon;
    EXPECT_TRUE(polygon.SetPropertyStringByName("NumPoints", "5"));
    EXPECT_EQ(polygon.GetPropertyStringByName("numpoints"), "5");
    // Byte 36 follows the box of 32 bytes and the part count of 4. The low byte comes first here,
    // since shape contents are little-endian while the lengths are big-endian.
    EXPECT_EQ(polygon.Bytes()[36], 5);

    TShpPointRec point;
    EXPECT_TRUE(point.SetPropertyStringByName("y", "3"));
    EXPECT_EQ(point.GetY(), 3.0);
    TShpIndexRec index;
    EXPECT_TRUE(index.SetPropertyStringByName("ContentLength", "28"));
    EXPECT_EQ(index.GetPropertyStringByName("ContentLength"), "28");
}

TEST(ShpRecord, SquarePolygonHasOnePartAndSixtyFourWords)
{
    const Bytes file = MainFile(shpPolygon, {PolygonRecord(1, kSquare)});
    ShpReader reader(file);
    ShpRecord record;
    ASSERT_TRUE(reader.Next(record));
    // 4 bytes of type, 32 of box, 4 + 4 of counts, 4 for one part start and 5 * 16 of points make
    // 128 bytes, or 64 words. The record's own 8 bytes of number and length are not counted.
    EXPECT_EQ(record.header.GetRecLength(), 128);
    EXPECT_EQ(record.header.GetShapeType(), shpPolygon);
    const ShpPolyContent poly = ReadPolyContent(record.content);
    EXPECT_EQ(poly.parts, std::vector<std::int32_t>{0});
    ASSERT_EQ(poly.points.size(), 5u);
    EXPECT_EQ(poly.points[2].GetX(), 10.0);
    EXPECT_EQ(poly.points[1].GetY(), 10.0);
    EXPECT_EQ(poly.fixed.GetXmax(), 10.0);
    EXPECT_FALSE(reader.Next(record));
}

TEST(ShpRecord, PolygonZIsSkippedByItsContentLength)
{
    // Z range and array plus M range and array of five points: 16 + 40 + 16 + 40 bytes the reader never parses.
    const Bytes file = MainFile(shpPolygonZ, {PolygonRecord(1, kSquare, shpPolygonZ, 112), PointRecord(2, 7.5, -3.25)});
    ShpReader reader(file);
    ShpRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.header.GetShapeType(), shpPolygonZ);
    // The points come out although 112 more bytes follow them, so content left over after the
    // points is no error.
    EXPECT_EQ(ReadPolyContent(record.content).points.size(), 5u);
    // This record is found only if the walk moved on by the stated length and not by what was
    // parsed. It is a point in a PolygonZ file: the type is taken from each record, not from the
    // file header.
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.header.GetRecNo(), 2);
    const TShpPointRec point = ReadPointContent(record.content);
    EXPECT_EQ(point.GetX(), 7.5);
    EXPECT_EQ(point.GetY(), -3.25);
    EXPECT_FALSE(reader.Next(record));
}

TEST(ShpRecord, WalkStopsAtTheShorterOfHeaderLengthAndData)
{
    Bytes file = MainFile(shpPoint, {PointRecord(1, 1, 2), PointRecord(2, 3, 4)});
    {
        // A header that declares only the first record ends the walk there.
        Bytes shortHeader = file;
        TShpFileHeader header;
        header.ReadFrom(shortHeader, 0);
        // A point record takes 8 + 4 + 16 = 28 bytes, so the header now states 64 words, 128
        // bytes, while the second record is still in the data behind them.
        header.SetFileLength((100 + 28) / 2);
        std::copy(header.Bytes().begin(), header.Bytes().end(), shortHeader.begin());
        ShpReader reader(shortHeader);
        ShpRecord record;
        EXPECT_TRUE(reader.Next(record));
        EXPECT_FALSE(reader.Next(record));
    }
    {
        // A copy cut after the first record reads that record and ends (fewer than 8 bytes remain).
        Bytes cut(file.begin(), file.begin() + 100 + 28 + 5);
        // Five stray bytes are too few for a record's number and length, so the walk ends quietly.
        // Ten, as in "record_cut_in_header" below, start a record and raise an error.
        ShpReader reader(cut);
        ShpRecord record;
        EXPECT_TRUE(reader.Next(record));
        EXPECT_FALSE(reader.Next(record));
    }
}

TEST(ShpRecord, BrokenBytesRaiseInsteadOfReadingPastTheEnd)
{
    const Bytes good = MainFile(shpPolygon, {PolygonRecord(1, kSquare)});
    struct Row
    {
        const char* name;
        std::size_t at; ///< byte offset into the good file
        Bytes bytes;    ///< written there
        // Size the file is cut to after the bytes are written; good.size() leaves it whole.
        std::size_t keep;
        bool atContent; ///< raised by ReadPolyContent, not by the walk
    };
    // Offset 104 is the record's length, big-endian in words: 0x1000 asks for 8,192 bytes,
    // 0xFFFFFFF0 is -16, and 1 gives 2 bytes where the type needs 4. The counts at 144 and 148 are
    // little-endian. The huge point count is 0x10000000, which times 16 bytes is 2^32 and would
    // wrap to 0 in 32-bit arithmetic. Six points is one more than the content holds.
    const Row rows[] = {
        {"header_cut", 0, {}, 60, false},
        {"record_cut_in_content", 0, {}, 100 + 8 + 20, false},
        {"record_cut_in_header", 0, {}, 100 + 10, false},
        {"length_past_end", 104, {0x00, 0x00, 0x10, 0x00}, good.size(), false},
        {"length_negative", 104, {0xFF, 0xFF, 0xFF, 0xF0}, good.size(), false},
        {"length_shorter_than_type", 104, {0x00, 0x00, 0x00, 0x01}, good.size(), false},
        {"parts_huge", 108 + 4 + 32, {0xFF, 0xFF, 0xFF, 0x7F}, good.size(), true},
        {"points_huge", 108 + 4 + 36, {0x00, 0x00, 0x00, 0x10}, good.size(), true},
        {"points_negative", 108 + 4 + 36, {0xFF, 0xFF, 0xFF, 0xFF}, good.size(), true},
        {"points_one_too_many", 108 + 4 + 36, {0x06, 0x00, 0x00, 0x00}, good.size(), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Bytes file = good;
        // Rows with no bytes to write leave the file as it was and rely on the cut alone.
        std::copy(row.bytes.begin(), row.bytes.end(), file.begin() + std::ptrdiff_t(row.at));
        file.resize(row.keep);
        EXPECT_THROW(
            {
                ShpReader reader(file);
                ShpRecord record;
                while (reader.Next(record))
                    ReadPolyContent(record.content);
                if (row.atContent)
                    ADD_FAILURE() << "the walk ended without an error";
                throw EShapeFileError("walk ended");
            },
            EShapeFileError);
    }
    // A point content shorter than X and Y.
    const Bytes shortPoint(10, 0);
    // X and Y are two doubles and need 16 bytes.
    EXPECT_THROW(ReadPointContent(shortPoint), EShapeFileError);
}

namespace {

/// The same summary read through the record classes: every record of the main file by its offset.
std::map<std::size_t, ShapeSummary> Summarise(const Bytes& file)
{
    // Keyed by offset because the index names records by offset, and its order need not be that of
    // the main file.
    std::map<std::size_t, ShapeSummary> shapes;
    ShpReader reader(file);
    ShpRecord record;
    while (reader.Next(record))
    {
        ShapeSummary shape;
        const std::int32_t type = record.header.GetShapeType();
        shape.type = ShpdumpTypeName(type);
        // Point, PointZ and PointM all begin with X and Y, so one reader serves the three; a
        // single point is its own box.
        if (type == 1 || type == 11 || type == 21)
        {
            const TShpPointRec point = ReadPointContent(record.content);
            shape.vertices = 1;
            shape.xmin = shape.xmax = point.GetX();
            shape.ymin = shape.ymax = point.GetY();
        }
        else if (type == 8 || type == 18 || type == 28)
        {
            // A multipoint has the box and then only a point count where polylines have the part count.
            TShpArcRec fixed;
            fixed.ReadFrom(record.content, 0);
            // GetNumParts returns the point count here, because it reads the place right after the
            // box. ReadPolyContent would take that count for a number of parts.
            shape.vertices = fixed.GetNumParts();
            shape.xmin = fixed.GetXmin(), shape.ymin = fixed.GetYmin();
            shape.xmax = fixed.GetXmax(), shape.ymax = fixed.GetYmax();
        }
        else if (type != 0)
        {
            const ShpPolyContent poly = ReadPolyContent(record.content);
            shape.vertices = int(poly.points.size());
            shape.parts = int(poly.parts.size());
            shape.xmin = poly.fixed.GetXmin(), shape.ymin = poly.fixed.GetYmin();
            shape.xmax = poly.fixed.GetXmax(), shape.ymax = poly.fixed.GetYmax();
        }
        shapes[record.offset] = shape;
    }
    return shapes;
}

/// The record offsets in bytes that an index file lists, as many as its header's length covers.
std::vector<std::size_t> IndexOffsets(const Bytes& index)
{
    TShpFileHeader header;
    header.ReadFrom(index, 0);
    std::vector<std::size_t> offsets;
    // Both limits are needed: the header may state more than the file holds, and an incomplete
    // entry at the end is left out.
    for (std::size_t at = 100; at + 8 <= std::size_t(header.GetFileLength()) && at + 8 <= index.size(); at += 8)
    {
        TShpIndexRec record;
        record.ReadFrom(index, at);
        // Words to bytes, to match ShpRecord's offset: a first record at 50 words lies at byte
        // 100, right behind the file header.
        offsets.push_back(std::size_t(record.GetOffset()) * 2);
    }
    return offsets;
}

bool Near(double a, double b)
{
    // The tolerance grows with the expected value but never drops below 1e-9: about 0.0013 at
    // 1,302,320, and 1e-9 for anything between -1 and 1.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

} // namespace

TEST(ShpRecord, SampleShapefilesAgreeWithShpdump)
{
    const std::filesystem::path folder = std::filesystem::path(layerstest::TestDataFolder()) / "shapefiles";
    if (!std::filesystem::is_directory(folder) || !layerstest::HasProgram("shpdump"))
        GTEST_SKIP() << "no sample shapefiles or no shpdump";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".shp")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto dump = layerstest::RunProgram({"shpdump", entry.path().string()});
        ASSERT_TRUE(dump.has_value());
        std::string fileType;
        // No file can have this count, so a dump whose count was not parsed fails the comparison
        // below.
        int count = -1;
        const std::vector<ShapeSummary> expected = ParseShpdump(*dump, fileType, count);
        const Bytes file = ReadFileBytes(entry.path().string());
        ShpReader reader(file);
        EXPECT_EQ(fileType, ShpdumpTypeName(reader.Header().GetShapeType()));
        // shpdump finds the records through the index; the walk finds them all in the main file.
        const std::map<std::size_t, ShapeSummary> actual = Summarise(file);
        std::filesystem::path indexPath = entry.path();
        // replace_extension changes indexPath itself, which is why it is a copy of the entry's
        // path.
        const std::vector<std::size_t> offsets = IndexOffsets(ReadFileBytes(indexPath.replace_extension(".shx")));
        ASSERT_EQ(int(offsets.size()), count);
        // The loop below uses one index for both lists, so a difference in size has to end the
        // test here.
        ASSERT_EQ(offsets.size(), expected.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
        {
            SCOPED_TRACE(i);
            const auto found = actual.find(offsets[i]);
            // Looked up by offset, since position i in the index need not be the i-th record of
            // the walk.
            if (found == actual.end())
            {
                // An index entry pointing inside a record (3dpoints.shx has two): shapelib reads no shape there.
                EXPECT_EQ(expected[i].type, "NullShape");
                continue;
            }
            const ShapeSummary& shape = found->second;
            EXPECT_EQ(shape.type, expected[i].type);
            // A null shape has no vertices, parts or box to compare.
            if (shape.type == "NullShape")
                continue;
            EXPECT_EQ(shape.vertices, expected[i].vertices);
            EXPECT_EQ(shape.parts, expected[i].parts);
            EXPECT_TRUE(Near(shape.xmin, expected[i].xmin) && Near(shape.ymin, expected[i].ymin) &&
                        Near(shape.xmax, expected[i].xmax) && Near(shape.ymax, expected[i].ymax));
        }
        ++checked;
    }
    // A folder without a single .shp would otherwise pass with nothing compared.
    EXPECT_GT(checked, 0);
}

TEST(ShpRecord, WrittenPolygonMatchesShapelibByteForByte)
{
    if (!layerstest::HasProgram("shpcreate") || !layerstest::HasProgram("shpadd"))
        GTEST_SKIP() << "shapelib's tools are missing";
    testsupport::TempFolder folder;
    const std::string stem = folder / "ring";
    ASSERT_TRUE(layerstest::RunProgram({"shpcreate", stem, "polygon"}));
    std::vector<std::string> add = {"shpadd", stem};
    for (const XY& p : kSquare)
    {
        // The coordinates are passed as whole numbers, so the files can match only while kSquare
        // has no fractions.
        add.push_back(std::to_string(int(p.x)));
        add.push_back(std::to_string(int(p.y)));
    }
    ASSERT_TRUE(layerstest::RunProgram(add));

    // The export's procedure: header first, then per record its header, fixed part and arrays, and its index
    // record; at the end the header again with each file's own length in words.
    TShpFileHeader header;
    header.SetFileCode(kShpFileCode);
    header.SetVersion(kShpVersion);
    header.SetShapeType(shpPolygon);
    // The box is set by hand and has to be that of kSquare; it is not worked out from the record.
    header.SetXMin(0), header.SetYMin(0), header.SetXMax(10), header.SetYMax(10);
    // Room for the headers, which are copied in at the end because they state the finished file's
    // length.
    Bytes main(100, 0);
    Bytes index(100, 0);
    TShpIndexRec indexRec;
    // Taken before the record is appended, while the size of main is still the record's start: 100
    // bytes, 50 words.
    indexRec.SetOffset(std::int32_t(main.size() / 2));
    const Bytes record = PolygonRecord(1, kSquare);
    // The content alone, 128 bytes; the 8 bytes in front of it are not part of the length.
    indexRec.SetContentLength(64);
    main.insert(main.end(), record.begin(), record.end());
    Append(index, indexRec);
    // 100 + 8 + 128 = 236 bytes, 118 words. The index gets the same header with only the length
    // changed, to 108 bytes or 54 words, so main's copy has to be taken before the length is set
    // again.
    header.SetFileLength(std::int32_t(main.size() / 2));
    std::copy(header.Bytes().begin(), header.Bytes().end(), main.begin());
    header.SetFileLength(std::int32_t(index.size() / 2));
    std::copy(header.Bytes().begin(), header.Bytes().end(), index.begin());

    EXPECT_EQ(main, ReadFileBytes(stem + ".shp"));
    EXPECT_EQ(index, ReadFileBytes(stem + ".shx"));
}
