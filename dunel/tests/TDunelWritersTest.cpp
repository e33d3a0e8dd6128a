/*
 * Writes small models into block folders through the line, area, point and text writers, then
 * checks the result as decoded records, as raw bytes and through the readers. A writer gathers its
 * output and puts it in place with Commit, so each test frees the writer at the end of an inner
 * scope before it looks at the files. Records sit at the index given by the element's number, with
 * record zero as a filler, which is why the expected counts are one more than the highest number.
 * Model coordinates are negative and their signs and axes change on the way into the file.
 */
#include "dunel/TDunelWriters.h"
#include "dunel/DunelFileNames.h"
#include "dunel/DunelRecordFile.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelLinReader.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "graphics/TCoordinate.h"
#include "graphics/TWCS.h"
#include "space/TGeometryElementCollection.h"

#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

using dunel::test::ModelPoint;
using dunel::test::NewLine;

// Decodes the whole file, filler records included, so an index into the result is the record's
// place in the file.
template <class Record> std::vector<Record> RecordsOf(const std::string& path)
{
    return dunel::DecodeRecords<Record>(dunel::test::ReadBytes(path));
}

std::string TextOf(const std::string& path)
{
    const auto bytes = dunel::test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

/// A layer that frees the elements a test makes.
struct Layer
{
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    // Hands the same pointer back, so a test can make an element, give it to the layer and go on
    // setting it up in one statement.
    template <class T> T* Add(T* element)
    {
        lines->AddElement(element);
        return element;
    }
};

// Pass false for `create` to add to a block that already has records.
kernel::ElementPtr<TDunelLinWriter> LineWriter(const std::string& dir, const TWCS* system, bool create = true)
{
    return kernel::MakeElement<TDunelLinWriter>(dir, create, system);
}

} // namespace

DUNEL_READER_TEST(TDunelLinWriter, OnAMissingFolderMakesAnEmptyBlockAndWritesFromVertexZero)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    const std::string dir = Dir() + "/a/b/BLOK.BLK";
    Layer layer;
    auto* line = layer.Add(NewLine({{-600000, -1100000}, {-600010, -1100000}, {-600010, -1100020}}, 1));
    {
        auto writer = LineWriter(dir, jtsk.get());
        writer->WriteLin2(line);
        writer->Commit();
    }
    // The line writer was given one line, yet the area, point and text files must be there too, so
    // that the folder is a complete block.
    for (auto name : {dunel::kAreFile, dunel::kPntFile, dunel::kTbxFile, dunel::kTtxFile})
        EXPECT_TRUE(std::filesystem::exists(dunel::BlockFilePath(dir, name))) << name;
    EXPECT_EQ(RecordsOf<TPlocha>(dunel::BlockFilePath(dir, dunel::kAreFile)).size(), 1u);
    EXPECT_EQ(TextOf(dunel::BlockFilePath(dir, dunel::kTtxFile)),
              "Mevra-export pro Dunel (2002) ... soubor textu pro blok " + dir + "\r\n");
    const auto coords = RecordsOf<TSour>(dunel::BlockFilePath(dir, dunel::kCrdFile));
    ASSERT_EQ(coords.size(), 3u);
    EXPECT_DOUBLE_EQ(coords[0].Y, 600000.0); // the first value, S-JTSK Y
    // Model y becomes file X with its sign turned: -1100020 is stored as 1100020.
    EXPECT_DOUBLE_EQ(coords[2].X, 1100020.0);
    const auto lines = RecordsOf<TLin>(dunel::BlockFilePath(dir, dunel::kLinFile));
    // The line's number is 1, so it lands at index 1 and a filler takes index 0, which gives two
    // records.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Cislo, 0); // a zero record, not the deleted one of the empty block
    EXPECT_EQ(lines[0].Atrib.Bits(), 0u);
    EXPECT_EQ(lines[1].PrvniBod, 0);
    // Vertex indices are inclusive at both ends: three vertices starting at 0 end at 2.
    EXPECT_EQ(lines[1].PosledniBod, 2);
    // The two segments are 10 and 20 long, which gives 30.
    EXPECT_NEAR(lines[1].Delka, 30.0, 1e-9);
    // The rectangle: the converted maximum corner first, in S-JTSK the file minimum.
    EXPECT_DOUBLE_EQ(lines[1].Obdelnik.MaxY, 600000.0);
    // The sign change turns the order round. Model x runs from -600010 to -600000, so MaxY holds
    // 600000, the smaller number; model y runs down to -1100020, so MinX holds 1100020, the larger
    // one.
    EXPECT_DOUBLE_EQ(lines[1].Obdelnik.MinX, 1100020.0);
}

DUNEL_READER_TEST(TDunelLinWriter, NumbersRecordsByIdOrByCisloAndFillsTheGapWithZeros)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* line = layer.Add(NewLine({{-10, -10}, {-20, -10}}, 5, 7));
    // The ID is 5 and Cislo is 9, so the two write calls below put the same line at two different
    // indices.
    line->SetCislo(9);
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        writer->WriteLin2(line);
        writer->WriteLinLin(line, TLin{});
        writer->Commit();
    }
    const auto lines = RecordsOf<TLin>(File("TN.LIN"));
    // Highest number 9 plus the record at zero makes ten.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5].Cislo, 5);
    EXPECT_EQ(lines[9].Cislo, 9);
    for (int i : {1, 2, 3, 4, 6, 7, 8})
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].Cislo, 0) << i;
    const auto raw = dunel::test::ReadBytes(File("TN.LIN"));
    // A record takes 103 bytes, so this range covers records 1 to 4. Looking at the bytes shows
    // that the whole gap is zero, where the loop above sees just one field.
    EXPECT_TRUE(std::all_of(raw.begin() + 103, raw.begin() + 5 * 103, [](std::uint8_t b) { return b == 0; }));
    // Each write appends its own vertices: the second line's pair follows the first's.
    EXPECT_EQ(lines[5].PrvniBod, 0);
    EXPECT_EQ(lines[5].PosledniBod, 1);
    EXPECT_EQ(lines[9].PrvniBod, 2);
    EXPECT_EQ(lines[9].PosledniBod, 3);
}

DUNEL_READER_TEST(TDunelLinWriter, WritesItsKindWhenSetAndTheLinesOwnOtherwise)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* line = layer.Add(NewLine({{-10, -10}, {-20, -10}}, 1, 7));
    // The line's own kind is 7. A writer kind of 4 replaces it, while 0 counts as not set and lets
    // the 7 through.
    for (const auto& [writerKind, expected] : {std::pair{4, 4}, std::pair{0, 7}})
    {
        {
            auto writer = LineWriter(Dir(), jtsk.get());
            writer->SetDruh(writerKind);
            // Switched on in the first pass and off in the second, so the attribute is seen both
            // to appear and to stay away.
            writer->SetNoTopology(writerKind == 4);
            writer->WriteLin2(line);
            writer->Commit();
        }
        const auto lines = RecordsOf<TLin>(File("TN.LIN"));
        EXPECT_EQ(lines.at(1).Druh, expected) << writerKind;
        EXPECT_EQ(lines.at(1).Atrib.Contains(TLinAtribFlag::Netopologicka), writerKind == 4);
    }
}

DUNEL_READER_TEST(TDunelLinWriter, AnUnstorableCoordinateSkipsTheLineWholeAndShowsItsBoxesOnce)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* good = layer.Add(NewLine({{-10, -10}, {-20, -10}}, 1));
    // The first vertex is a storable one and the second is not. A writer that stored vertices as
    // it went would leave the first behind, and the coordinate count below would show it.
    auto* bad = layer.Add(NewLine({{-10, -10}, {-1e40, -10}}, 2));
    auto* bad2 = layer.Add(NewLine({{-10, -10}, {-1e40, -10}}, 3));
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        writer->WriteLin2(good);
        EXPECT_THROW(writer->WriteLin2(bad), EDunelFile);
        // The second failure must still throw, though it adds no more message boxes.
        EXPECT_THROW(writer->WriteLin2(bad2), EDunelFile);
        // The failed lines do not spoil the writer: the good one can still be committed.
        writer->Commit();
    }
    EXPECT_EQ(RecordsOf<TLin>(File("TN.LIN")).size(), 2u);
    // Two coordinates, both from the good line; neither bad line left its first vertex.
    EXPECT_EQ(RecordsOf<TSour>(File("TN.CRD")).size(), 2u);
    EXPECT_EQ(Notifier().GetShown().size(), 2u); // the error, then the coordinate
}

DUNEL_READER_TEST(TDunelLinWriter, AWriterFreedBeforeCommitLeavesTheBlockAsItWas)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* line = layer.Add(NewLine({{-10, -10}, {-20, -10}}, 1));
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        writer->WriteLin2(line);
        writer->Commit();
    }
    const auto before = dunel::test::ReadBytes(File("TN.LIN"));
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        // Number 3 would lengthen the file to four records, so a write that slipped through
        // without Commit could not go unnoticed in the byte comparison.
        line->SetID(3);
        writer->WriteLin2(line);
    }
    EXPECT_EQ(dunel::test::ReadBytes(File("TN.LIN")), before);
    for (const auto& entry : std::filesystem::directory_iterator(Dir()))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path(); // the temporary file is gone
}

DUNEL_READER_TEST(TDunelLinWriter, WithoutTheCreateFlagKeepsTheRecordsItFinds)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* first = layer.Add(NewLine({{-10, -10}, {-20, -10}}, 1));
    auto* second = layer.Add(NewLine({{-30, -10}, {-40, -10}, {-40, -20}}, 2));
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        writer->WriteLin2(first);
        writer->Commit();
    }
    {
        // The second writer must find where the first one stopped, both in the records and in the
        // vertices.
        auto writer = LineWriter(Dir(), jtsk.get(), false);
        writer->WriteLin2(second);
        writer->Commit();
    }
    const auto lines = RecordsOf<TLin>(File("TN.LIN"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].PrvniBod, 0);
    EXPECT_EQ(lines[2].PrvniBod, 2); // a two-vertex line took n and n + 1
    EXPECT_EQ(lines[2].PosledniBod, 4);
}

DUNEL_READER_TEST(TDunelLinWriter, LinesReadBackWithTheirVerticesLinksAndAreas)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* a = layer.Add(NewLine({{-600000, -1100000}, {-600100, -1100000}, {-600100, -1100050.25}}, 1, 12));
    auto* b = layer.Add(NewLine({{-600100, -1100050.25}, {-600000, -1100000}}, 2, 12));
    a->SetBarva(3);
    a->SetZnacka(1005);
    a->SetSymbol(1001);
    a->SetDrziSe({{2, 1}, {2, 0}, {-1, 0}, {-1, 0}});
    a->SetLeftArea(3);
    a->SetRightArea(7);
    dunel::test::PolylineOf(a)->SetAngle(0.75);
    {
        auto writer = LineWriter(Dir(), jtsk.get());
        writer->WriteLin2(a);
        writer->WriteLin2(b);
        writer->Commit();
    }
    // The reader is given no coordinate system, and the vertices must still come back in the
    // model's own signs and axes.
    auto reader = kernel::MakeElement<TDunelLinReader>(Dir(), static_cast<const TWCS*>(nullptr));
    auto* back = Keep(reader->ReadLinAt(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dunel::test::VerticesOf(*dunel::test::PolylineOf(back)),
              dunel::test::VerticesOf(*dunel::test::PolylineOf(a)));
    EXPECT_EQ(back->GetDruh(), 12);
    EXPECT_EQ(back->GetBarva(), 3);
    EXPECT_EQ(back->GetZnacka(), 1005);
    EXPECT_EQ(back->GetSymbol(), 1001);
    EXPECT_EQ(back->GetDrziSe(), a->GetDrziSe());
    EXPECT_EQ(back->GetLeftArea(), 3);
    EXPECT_EQ(back->GetRightArea(), 7);
    EXPECT_NEAR(back->GetGeometry()->GetAngle(), 0.75, 1e-12);
    // The reference point is compared with a tolerance, whereas the vertices above must match
    // exactly.
    EXPECT_NEAR(back->GetGeometry()->GetRefX(), dunel::test::PolylineOf(a)->GetRefX(), 1e-6);
}

DUNEL_READER_TEST(TDunelAreaWriter, WritesAtCisloAndAnAnticlockwiseRingWithItsPositiveArea)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    // Runs left along the top, down, right and up again, which is anticlockwise; the last point
    // repeats the first to close the ring.
    auto* ring = layer.Add(NewLine({{-100, -100}, {-200, -100}, {-200, -200}, {-100, -200}, {-100, -100}}, 1));
    auto* forward = layer.Add(dunel::test::NewArea(dunel::test::NewRing({{ring, true}}), 4));
    // The same line taken against its direction gives a clockwise ring, whose signed area would be
    // negative.
    auto* backward = layer.Add(dunel::test::NewArea(dunel::test::NewRing({{ring, false}}), 4));
    forward->SetCislo(2);
    backward->SetCislo(3);
    backward->SetPaterNo(2);
    forward->SetHasChildren(true);
    {
        auto writer = kernel::MakeElement<TDunelAreaWriter>(Dir() + "/new", true, jtsk.get());
        // The second argument is the number of the ring's line, stored in LineNo.
        writer->WriteArea(forward, 1);
        writer->WriteArea(backward, 1);
        writer->Commit();
    }
    const auto areas = RecordsOf<TPlocha>(Dir() + "/new/TN.ARE");
    // Numbers 2 and 3 were written, so indices 0 and 1 are fillers and the count is four.
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/new/TN.LIN")); // no empty block for areas
    EXPECT_EQ(areas[0].Cislo, 0);
    EXPECT_EQ(areas[2].Cislo, 2);
    EXPECT_EQ(areas[2].HasChildren, 1);
    EXPECT_EQ(areas[3].PaterNo, 2);
    EXPECT_EQ(areas[2].LineNo, 1);
    EXPECT_DOUBLE_EQ(areas[2].Plocha, 10000.0);
    // The side is 100, so both areas are 100 × 100 = 10000, and the reversed ring must come out
    // positive as well.
    EXPECT_DOUBLE_EQ(areas[3].Plocha, 10000.0);
    EXPECT_TRUE(dunel::RegulerniPlocha(areas[3]));
}

DUNEL_READER_TEST(TDunelPointWriter, WritesAtItsIdAndReadsBackAtItsPlace)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* point = layer.Add(dunel::test::NewPoint(-600123.5, -1100456.25, 3, 8));
    point->SetZnacka(1012);
    point->GetGeometry()->SetAngle(1.25);
    {
        auto writer = kernel::MakeElement<TDunelPointWriter>(Dir(), true, jtsk.get());
        writer->WritePoint(point);
        writer->Commit();
    }
    const auto points = RecordsOf<TBodRecord>(File("TN.PNT"));
    // The point's ID is 3, so it is the fourth record and three fillers come before it.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[3].Cislo, 3);
    EXPECT_DOUBLE_EQ(points[3].Poloha.Y, 600123.5);
    // The numbers skipped are deleted points, not points at (0, 0).
    EXPECT_TRUE(points[1].Atrib.Contains(TBodAtribFlag::ZrusenB));
    EXPECT_TRUE(points[2].Atrib.Contains(TBodAtribFlag::ZrusenB));
    auto* read = Keep(Reader()->ReadPoints());
    ASSERT_NE(read, nullptr);
    // Four records are in the file but one point is read: the fillers must not turn up as
    // elements.
    ASSERT_EQ(read->ElementsCount(), 1);
    auto* back = static_cast<TDunelPointElement*>(read->Get(0));
    EXPECT_EQ(back->GetCislo(), 3);
    EXPECT_EQ(back->GetDruh(), 8);
    EXPECT_EQ(back->GetZnacka(), 1012);
    EXPECT_DOUBLE_EQ(back->GetGeometry()->GetRefX(), -600123.5);
    EXPECT_DOUBLE_EQ(back->GetGeometry()->GetRefY(), -1100456.25);
    EXPECT_NEAR(back->GetGeometry()->GetAngle(), 1.25, 1e-12);
}

namespace {

// Builds a text with all that the writer stores: the string goes into the geometry, and the start
// point, height and slope into the element. The element takes over the start point, and the caller
// has to give the element itself an owner.
TDunelTextElement* NewText(const std::string& text, TCodePage codePage)
{
    auto* element = kernel::NewElement<TDunelTextElement>();
    auto* geometry = kernel::NewElement<TTextElement>();
    geometry->SetText(text);
    element->SetGeometry(geometry);
    element->SetCodePage(codePage);
    auto* start = kernel::NewElement<T2DCoordinate>();
    start->SetX(-600000);
    start->SetY(-1100000);
    element->SetStartPoint(start);
    element->SetHeight(2.5);
    element->SetSlope(30.0 * std::numbers::pi / 180.0);
    return element;
}

void WriteInfo(const std::string& dir, const std::string& codePage)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a reader opens it.
    std::ofstream(dunel::BlockFilePath(dir, dunel::kInfoFile))
        << "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" << codePage << "\r\n";
}

} // namespace

DUNEL_READER_TEST(TDunelTextWriter, WritesTheDummyThenTextsThatReadBackInTheBlocksCodePage)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    // The two code pages differ here in the first letter alone: š is E7 in cp852 and 9A in
    // Windows-1250, while the rest is plain ASCII. The second pass writes over the first one's
    // files, and the exact comparison of TN.TTX shows that nothing is appended to them.
    for (const auto& [codePage, info, expectedBytes] :
         {std::tuple{TCodePage::cp852, "852", std::string("\xE7\x65\x6C\x76\x61")},
          std::tuple{TCodePage::cpWin1250, "1250", std::string("\x9A\x65\x6C\x76\x61")}})
    {
        Layer layer;
        // The element names no code page of its own, so the one set on the writer decides the
        // bytes.
        auto* text = layer.Add(NewText("šelva", TCodePage::cpNone));
        auto* bare = layer.Add(kernel::NewElement<TDunelTextElement>());
        {
            auto writer = kernel::MakeElement<TDunelTextWriter>(Dir(), jtsk.get());
            writer->SetWriteCodePage(codePage);
            // A null text writes the dummy that takes record zero and the heading line of TN.TTX.
            // It has to come first, so that the real texts start at record 1.
            writer->WriteText(nullptr);
            writer->WriteText(text);
            writer->WriteText(bare);
            writer->Commit();
        }
        WriteInfo(Dir(), info);
        // The element without a geometry has no string, and a question mark stands in for it so
        // that each record keeps its line.
        EXPECT_EQ(TextOf(File("TN.TTX")), "MEVRA 2002\r\n" + expectedBytes + "\r\n?\r\n") << info;
        const auto raw = dunel::test::ReadBytes(File("TN.TBX"));
        ASSERT_EQ(raw.size(), 3u * 85u);
        EXPECT_EQ(raw[11], 1);
        // Of the dummy's 85 bytes 84 are zero, so the 1 at offset 11 is the sole one set.
        EXPECT_TRUE(std::count(raw.begin(), raw.begin() + 85, 0) == 84);
        auto* read = Keep(Reader()->ReadTexts());
        ASSERT_NE(read, nullptr);
        ASSERT_GE(read->ElementsCount(), 1);
        auto* back = static_cast<TDunelTextElement*>(read->Get(0));
        EXPECT_EQ(back->GetText(), "šelva") << info;
        EXPECT_DOUBLE_EQ(back->GetStartPoint()->GetX(), -600000.0);
        EXPECT_NEAR(back->GetSlope(), 30.0 * std::numbers::pi / 180.0, 1e-9); // the slant survives
        EXPECT_DOUBLE_EQ(back->GetHeight(), 2.5);
    }
}

DUNEL_READER_TEST(TDunelTextWriter, CountsCharactersTheCodePageLacksInOneProtocolLine)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    Layer layer;
    auto* text = layer.Add(NewText("α β ř", TCodePage::cp852));
    {
        auto writer = kernel::MakeElement<TDunelTextWriter>(Dir(), jtsk.get());
        writer->WriteText(nullptr);
        writer->WriteText(text);
        writer->WriteText(text);
        // α and β are not in cp852 but ř is, so each write loses two characters and two writes
        // lose four.
        EXPECT_EQ(writer->Unencodable(), 4);
        writer->Commit();
    }
    EXPECT_EQ(TextOf(File("TN.TTX")), "MEVRA 2002\r\n? ? \xFD\r\n? ? \xFD\r\n");
    const auto protocol = Protocol();
    // Two texts lost characters, yet the protocol gets one line with the total, not one for each
    // text.
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find("4 znaků"), std::string::npos);
}

DUNEL_READER_TEST(TDunelTextWriter, AWriterThatWritesNothingLeavesBothFilesEmpty)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    {
        auto writer = kernel::MakeElement<TDunelTextWriter>(Dir() + "/fresh", jtsk.get());
        writer->Commit();
    }
    // The heading and the dummy come from the WriteText(nullptr) call, so without it even Commit
    // leaves the two text files at zero length.
    EXPECT_TRUE(dunel::test::ReadBytes(Dir() + "/fresh/TN.TBX").empty());
    EXPECT_TRUE(dunel::test::ReadBytes(Dir() + "/fresh/TN.TTX").empty());
    EXPECT_EQ(RecordsOf<TLin>(Dir() + "/fresh/TN.LIN").size(), 1u); // the empty block around them
}
