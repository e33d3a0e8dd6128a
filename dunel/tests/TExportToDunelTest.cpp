/*
 * Builds small models of lines, areas and points in memory, exports them as Dunel blocks and
 * compares what was written with values worked out by hand. Results are checked by three routes:
 * decoding the block's files with RecordsOf, reading the block back through the fixture's reader,
 * and running a separate Python decoder over it. Other tests call the neighbouring tools directly:
 * the joining of line ends into nodes, the hanging of holes into areas and the collecting of
 * boundary lines. Records are looked up by number, and numbers follow the order in which a model
 * adds its elements, so reordering a model changes the expected values.
 */
#include "dunel/TExportToDunel.h"
#include "dunel/DunelFileNames.h"
#include "dunel/DunelRecordFile.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TExportElements.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "linenet/TNode.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

using dunel::test::At;
using dunel::test::kX0;
using dunel::test::kY0;
using dunel::test::Model;
using dunel::test::ModelPoint;
using dunel::test::NewArea;
using dunel::test::NewLine;
using dunel::test::NewRing;
using dunel::test::Square;

namespace {

const std::string kScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

// Decodes a whole file as a run of Record. Element 0 stands before the numbered records, so three
// lines decode to four elements and element n is the record numbered n. Both the size checks and
// the indexing below rely on this.
template <class Record> std::vector<Record> RecordsOf(const std::string& path)
{
    return dunel::DecodeRecords<Record>(dunel::test::ReadBytes(path));
}

/**
 * Two areas side by side, A (0..100, drawn anticlockwise) and B (100..200, drawn clockwise), and islands three
 * deep inside A: I (20..60) holding the lake K (30..40) holding the island J (33..37). The hole areas HI, HK, HJ
 * are hung into A, I and K.
 */
struct NestedAreas : Model
{
    TDunelLineElement *la, *m, *lb, *li, *lk, *lj;
    TDunelAreaElement *a, *b, *i, *k, *j;

    // The order of the calls fixes the numbers the tests expect: areas A, B, I, K, J become 1 to
    // 5. The holes are added last, so they cannot shift these numbers.
    NestedAreas()
    {
        la = Line(At({{100, 100}, {0, 100}, {0, 0}, {100, 0}}));
        m = Line(At({{100, 0}, {100, 100}}));
        lb = Line(At({{100, 0}, {200, 0}, {200, 100}, {100, 100}}));
        li = Line(Square(20, 20, 40));
        lk = Line(Square(30, 30, 10));
        lj = Line(Square(33, 33, 4));
        a = Area(NewRing({{la, true}, {m, true}}));
        // M runs north and is shared by both areas. After it, LB has to be walked backwards, from
        // (100, 100) over (200, 100) and (200, 0) to (100, 0), which closes the ring and makes B
        // clockwise.
        b = Area(NewRing({{m, true}, {lb, false}}), 2);
        i = Area(NewRing({{li, true}}));
        k = Area(NewRing({{lk, true}}));
        j = Area(NewRing({{lj, true}}));
        Hole(li, a);
        Hole(lk, i);
        Hole(lj, k);
    }
};

// Runs the area export over the model's areas and lines into the block dir. The tests call
// MakeNodes on the model first. The tool is returned so that a caller can still ask it for the
// error code.
kernel::ElementPtr<TExportAreasToDunel> ExportAreas(Model& model, const std::string& dir)
{
    auto tool = kernel::MakeElement<TExportAreasToDunel>();
    tool->SetInput(model.areas.get());
    tool->SetLines(model.lines.get());
    tool->SetBlockName(dir);
    tool->DoIt();
    return tool;
}

// Both casts are unchecked, so the element must be a TDunelAreaElement whose geometry is a
// TAreaElement or derived from it.
TAreaElement* RingOf(TElement* area)
{
    return static_cast<TAreaElement*>(static_cast<TDunelAreaElement*>(area)->GetGeometry());
}

// An area that never got a hole may have no holes entity at all; null therefore counts as 0.
int HoleCount(TElement* area)
{
    THolesEntity* holes = RingOf(area)->GetHoles();
    return holes ? holes->ElementsCount() : 0;
}

} // namespace

// The lines are numbered 1 east, 2 north, 3 west. A link is a pair of line number and begin flag:
// the flag is 1 when the named line begins at the node and 0 when it ends there. West is drawn
// towards the node, so links to it there read {3, 0}, while east and north give {1, 1} and {2, 1}.
DUNEL_READER_TEST(TExportLinesToDunel, LinksNameTheNeighboursAtEachNodeWithTheirBeginFlags)
{
    Model model;
    // Three lines leaving one node at (0, 0): east, north, west.
    auto* east = model.Line(At({{0, 0}, {50, 0}}));
    auto* north = model.Line(At({{0, 0}, {0, 50}}));
    auto* west = model.Line(At({{-50, 0}, {0, 0}}));
    model.MakeNodes();
    auto tool = kernel::MakeElement<TExportLinesToDunel>();
    tool->SetInput(model.lines.get());
    tool->SetBlockName(Dir());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 0);
    const auto lines = RecordsOf<TLin>(File("TN.LIN"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(east->GetID(), 1);
    // Around the node anticlockwise: east (begins there), north (begins), west (ends). Keeping an area on its
    // left, a walk turns to the next line clockwise.
    const TDrziSe& e = lines[1].DrziSe;
    EXPECT_EQ(e.BeginLeft, (TDrziSeLink{3, 0}));
    EXPECT_EQ(e.BeginRight, (TDrziSeLink{2, 1}));
    const TDrziSe& n = lines[2].DrziSe;
    EXPECT_EQ(n.BeginLeft, (TDrziSeLink{1, 1}));
    EXPECT_EQ(n.BeginRight, (TDrziSeLink{3, 0}));
    const TDrziSe& w = lines[3].DrziSe;
    EXPECT_EQ(w.EndLeft, (TDrziSeLink{2, 1}));
    EXPECT_EQ(w.EndRight, (TDrziSeLink{1, 1}));
    // A dangling end is a node of one branch: its links lead back to the line itself.
    EXPECT_EQ(e.EndLeft, (TDrziSeLink{1, 0}));
    EXPECT_EQ(w.BeginRight, (TDrziSeLink{3, 1}));
    (void)north;
    (void)west;

    // A new tool writes the same layer over the same block, this time without topology. Each
    // numbered line must then hold the constant NedrziSe in place of links and carry the flag for
    // it. Record 0 is not a line, hence the test for a positive number below.
    tool = kernel::MakeElement<TExportLinesToDunel>();
    tool->SetInput(model.lines.get());
    tool->SetBlockName(Dir());
    tool->SetNoTopology(true);
    tool->DoIt();
    for (const TLin& line : RecordsOf<TLin>(File("TN.LIN")))
        if (line.Cislo > 0)
        {
            EXPECT_EQ(line.DrziSe, NedrziSe);
            EXPECT_TRUE(line.Atrib.Contains(TLinAtribFlag::Netopologicka));
        }
}

// The two middle lines start at -1e40, given without At, and cannot be stored. A failed line keeps
// its slot with number 0, so the fourth line is still record 4 and the file still has five
// records.
DUNEL_READER_TEST(TExportLinesToDunel, AnUnstorableLineIsLeftOutAndReportedWhileTheOthersAreWritten)
{
    Model model;
    model.Line(At({{0, 0}, {50, 0}}));
    model.Line({{-1e40, 0}, {0, 0}});
    model.Line({{-1e40, 5}, {0, 5}});
    model.Line(At({{0, 10}, {50, 10}}));
    auto tool = kernel::MakeElement<TExportLinesToDunel>();
    tool->SetInput(model.lines.get());
    tool->SetBlockName(Dir());
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), 1);
    const auto lines = RecordsOf<TLin>(File("TN.LIN"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].Cislo, 1);
    EXPECT_EQ(lines[2].Cislo, 0); // left out
    EXPECT_EQ(lines[4].Cislo, 4);
    EXPECT_EQ(lines[4].PrvniBod, 2);
    const auto protocol = Protocol();
    ASSERT_EQ(protocol.size(), 2u);
    EXPECT_NE(protocol[0].find("Chyba exportu objektu"), std::string::npos);
    // Two boxes of the writer for the first coordinate, one for the first failed element; no more.
    EXPECT_EQ(Notifier().GetShown().size(), 3u);
}

// Areas are numbered by their place in the layer, and the father is the number of the nearest area
// around, or -1 where there is none. For J (5) the chain runs 4, 3, 1: out to K, then I, then A.
DUNEL_READER_TEST(TExportAreasToDunel, NumbersAreasAndNamesTheSmallestEnclosingArea)
{
    NestedAreas model;
    model.MakeNodes();
    auto tool = ExportAreas(model, Dir());
    EXPECT_EQ(tool->GetError(), 0);
    EXPECT_EQ(model.a->GetCislo(), 1);
    EXPECT_EQ(model.b->GetCislo(), 2);
    EXPECT_EQ(model.j->GetCislo(), 5);
    EXPECT_EQ(model.i->GetPaterNo(), 1);
    EXPECT_EQ(model.k->GetPaterNo(), 3); // the island, not A
    EXPECT_EQ(model.j->GetPaterNo(), 4);
    EXPECT_EQ(model.b->GetPaterNo(), -1);
    EXPECT_TRUE(model.a->GetHasChildren());
    EXPECT_FALSE(model.b->GetHasChildren());
    const auto areas = RecordsOf<TPlocha>(File("TN.ARE"));
    ASSERT_EQ(areas.size(), 6u); // the holes are neither numbered nor written
    for (std::size_t n = 1; n < areas.size(); ++n)
    {
        // The stored area is positive for B too, although its ring is drawn clockwise.
        EXPECT_GT(areas[n].Plocha, 0.001) << n;
        EXPECT_EQ(areas[n].Cislo, static_cast<std::int32_t>(n));
    }
    const auto lines = RecordsOf<TLin>(File("TN.LIN"));
    // M runs north between A (on its left) and B; LA and LB have the outside on one side.
    const TLin& m = lines.at(static_cast<std::size_t>(model.m->GetID()));
    EXPECT_EQ(m.LeftArea, 1);
    EXPECT_EQ(m.RightArea, 2);
    const TLin& la = lines.at(static_cast<std::size_t>(model.la->GetID()));
    EXPECT_EQ(la.LeftArea, 1);
    EXPECT_EQ(la.RightArea, -1);
    const TLin& lb = lines.at(static_cast<std::size_t>(model.lb->GetID()));
    EXPECT_EQ(lb.LeftArea, 2);
    EXPECT_EQ(lb.RightArea, -1);
    // LK has the lake K (4) on its left. Its right side must name the island I (3), the smallest
    // area around the lake, and not A, which also encloses it.
    const TLin& lk = lines.at(static_cast<std::size_t>(model.lk->GetID()));
    EXPECT_EQ(lk.LeftArea, 4);
    EXPECT_EQ(lk.RightArea, 3);
}

// A round trip: the outline areas are noted by number before reading, then compared with what the
// reader builds from the block. Five areas must come back, with the holes found inside their areas
// and not as areas of their own.
DUNEL_READER_TEST(TExportAreasToDunel, ReadsBackAsTheSameAreasWithEveryHoleInItsArea)
{
    NestedAreas model;
    model.MakeNodes();
    std::map<std::int32_t, double> original;
    ExportAreas(model, Dir());
    // The numbers exist only after the export, so this has to follow it. The sign is dropped
    // because the rings are drawn in both directions and the comparison is about size.
    for (auto* area : {model.a, model.b, model.i, model.k, model.j})
        original[area->GetCislo()] = std::fabs(RingOf(area)->GetWholeArea());
    auto* read = Keep(Reader()->ReadAreas());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->ElementsCount(), 5);
    // Keyed by area number, so that the checks do not depend on the order in which the reader
    // returns the areas.
    std::map<std::int32_t, TElement*> byNumber;
    for (int n = 0; n < read->ElementsCount(); ++n)
        byNumber[static_cast<TDunelAreaElement*>(read->Get(n))->GetCislo()] = read->Get(n);
    for (const auto& [number, area] : original)
    {
        ASSERT_TRUE(byNumber.contains(number)) << number;
        EXPECT_NEAR(std::fabs(RingOf(byNumber[number])->GetWholeArea()), area, 1e-6) << number;
    }
    EXPECT_EQ(HoleCount(byNumber[1]), 1);
    EXPECT_EQ(HoleCount(byNumber[2]), 0);
    EXPECT_EQ(HoleCount(byNumber[3]), 1);
    EXPECT_EQ(HoleCount(byNumber[4]), 1);
    EXPECT_EQ(HoleCount(byNumber[5]), 0);
    // The hole in A has the outline LI, a square with side 40, hence 40 × 40 = 1600.
    auto* hole = static_cast<TAreaElement*>(RingOf(byNumber[1])->GetHoles()->Get(0));
    EXPECT_NEAR(std::fabs(hole->GetWholeArea()), 1600.0, 1e-6); // the island's outline
    EXPECT_TRUE(RingOf(byNumber[1])->XYIsInside(kX0 + 10, kY0 + 10));
    EXPECT_FALSE(RingOf(byNumber[1])->XYIsInside(kX0 + 25, kY0 + 25)); // in the island, not in A
    EXPECT_TRUE(Protocol().empty());
}

// Checks the written block with a decoder that shares no code with the C++ reader, so that a
// mistake made alike in writing and reading would still show.
DUNEL_READER_TEST(TExportAreasToDunel, TheIndependentDecoderReadsLinksSidesFathersAndPositiveAreas)
{
    int status = -1;
    // A trial run of an empty program tells whether python3 can be started; where it cannot, the
    // test is skipped and does not fail.
    dunel::test::RunCommand("python3 -c pass 2>/dev/null", status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not installed";
    NestedAreas model;
    model.MakeNodes();
    ExportAreas(model, Dir());
    // Error output is joined to the normal output, so a failing script shows its message in the
    // assertion below.
    const std::string output = dunel::test::RunCommand("python3 '" + kScript + "' read '" + Dir() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("ARE 3 Cislo=3 Druh=1 Atrib=0 Barva=0 Znacka=0 LineNo=" + std::to_string(model.li->GetID()) +
                          " HasChildren=1 PaterNo=1"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("ARE 2 Cislo=2 Druh=2"), std::string::npos);
    EXPECT_NE(output.find("Plocha=10000.0"), std::string::npos);
    EXPECT_EQ(output.find("Plocha=-"), std::string::npos);
    // M: its begin node links lead to LA (ending there) and LB (beginning there).
    const std::string m = "LIN " + std::to_string(model.m->GetID()) + " ";
    const auto at = output.find(m);
    ASSERT_NE(at, std::string::npos);
    const std::string record = output.substr(at, output.find('\n', at) - at);
    EXPECT_NE(record.find("Left=1 Right=2"), std::string::npos) << record;
}

// Walking the areas in order and taking each line once gives LA, M, LB, LI, LK, LJ, which is also
// the order of the line layer. The two blocks can therefore be compared byte for byte; a different
// order, or M taken again for B, would change numbers and links.
DUNEL_READER_TEST(TExportAreasToDunel, WithoutLinesGivenTakesTheLinesOfTheAreasPieces)
{
    NestedAreas model;
    model.MakeNodes();
    ExportAreas(model, Dir() + "/GIVEN");
    auto tool = kernel::MakeElement<TExportAreasToDunel>();
    tool->SetInput(model.areas.get());
    tool->SetBlockName(Dir() + "/FOUND");
    tool->DoIt();
    EXPECT_EQ(tool->GetLines(), nullptr); // the collection it made is gone with the export
    for (auto name : {dunel::kLinFile, dunel::kAreFile, dunel::kCrdFile})
        EXPECT_EQ(dunel::test::ReadBytes(dunel::BlockFilePath(Dir() + "/FOUND", name)),
                  dunel::test::ReadBytes(dunel::BlockFilePath(Dir() + "/GIVEN", name)))
            << name;
}

// The hole is made on the same line as the area but hung nowhere. It keeps the ID -1, and the file
// holds two records: record 0 and the one area.
DUNEL_READER_TEST(TExportAreasToDunel, AHoleAreaWithoutAnEnclosingAreaIsNeitherNumberedNorWritten)
{
    Model model;
    auto* ring = model.Line(Square(0, 0, 10));
    auto* area = model.Area(NewRing({{ring, true}}));
    auto* hole = model.Hole(ring, nullptr);
    model.MakeNodes();
    ExportAreas(model, Dir());
    EXPECT_EQ(area->GetCislo(), 1);
    EXPECT_EQ(hole->GetID(), -1);
    EXPECT_EQ(RecordsOf<TPlocha>(File("TN.ARE")).size(), 2u);
}

// With no lines there is nothing to take an extent from, so the layer's rectangle is set by hand.
// The tool must still leave a tree and an output entity, not null, with no elements.
DUNEL_READER_TEST(TMakeNodes, AnEmptyLayerGivesAnEmptyTreeAndNoLines)
{
    Model model;
    model.lines->SetMinX(0);
    model.lines->SetMinY(0);
    model.lines->SetMaxX(10);
    model.lines->SetMaxY(10);
    model.MakeNodes();
    ASSERT_NE(model.nodes->GetNodesQtree(), nullptr);
    auto* result = static_cast<TEntity*>(model.nodes->GetOutput());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ElementsCount(), 0);
}

DUNEL_READER_TEST(TMakeNodes, JoinsLineEndsThatMeetInOneNodeAndGivesTheLines)
{
    Model model;
    auto* first = model.Line(At({{0, 0}, {50, 0}}));
    auto* second = model.Line(At({{50, 0}, {50, 50}}));
    auto* third = model.Line(At({{50, 0}, {100, 0}}));
    model.MakeNodes();
    TNode* node = nullptr;
    TNodeBranch* branch = nullptr;
    // The flag chooses the end of the line: false asks for the node where the first line ends,
    // true further down for the node where the third begins. Both are (50, 0), so the same node
    // object must come back, with one branch for each of the three lines.
    GiveNodeBranchForLine(dunel::test::PolylineOf(first), false, node, branch);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetBranchCount(), 3);
    TNode* other = nullptr;
    GiveNodeBranchForLine(dunel::test::PolylineOf(third), true, other, branch);
    EXPECT_EQ(other, node);
    auto* result = static_cast<TEntity*>(model.nodes->GetOutput());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ElementsCount(), 3);
    (void)second;
}

// The inner hole (40..50) lies in both the big area (0..100) and the middle one (10..90) and
// belongs to the middle one, as the smaller. The touching ring reaches only to y = 5, so the
// middle area, which starts at 10, does not enclose it either.
DUNEL_READER_TEST(TSubAreaMakerInQTree, HangsEachHoleIntoTheSmallestEnclosingAreaOnce)
{
    Model model;
    auto* outer = model.Line(Square(0, 0, 100));
    auto* middle = model.Line(Square(10, 10, 80));
    auto* inner = model.Line(Square(40, 40, 10));
    auto* touching = model.Line(At({{0, 0}, {20, 0}, {20, 5}, {0, 5}}));
    auto* big = model.Area(NewRing({{outer, true}}));
    auto* mid = model.Area(NewRing({{middle, true}}));
    auto* innerRing = NewRing({{inner, true}});
    innerRing->SetIsHole(true);
    auto* hole = model.Area(innerRing);
    // A hole that shares its first piece with the big area's boundary: it touches it and is not hung there.
    auto* touchingRing = NewRing({{touching, true}});
    touchingRing->SetIsHole(true);
    model.Area(touchingRing);
    // The same outline as the inner hole, drawn the other way and not marked as a hole. It must
    // neither be hung into the middle area nor receive the hole that coincides with it.
    auto* notHole = model.Area(NewRing({{inner, false}}));
    auto tree = kernel::MakeElement<TRectEntityQTree>();
    tree->SetMinX(kX0 - 10);
    tree->SetMinY(kY0 - 10);
    tree->SetMaxX(kX0 + 110);
    tree->SetMaxY(kY0 + 110);
    for (int n = 0; n < model.areas->ElementsCount(); ++n)
        tree->Extend(model.areas->Get(n));
    // The second run uses a new maker, so it can know that the hole is already hung only from the
    // areas themselves. The count of 1 below shows that it is not hung twice.
    for (int run = 0; run < 2; ++run)
    {
        auto maker = kernel::MakeElement<TSubAreaMakerInQTree>();
        maker->SetInput(tree.get());
        maker->DoIt();
    }
    EXPECT_EQ(HoleCount(mid), 1);
    EXPECT_EQ(RingOf(mid)->GetHoles()->Get(0), hole->GetGeometry());
    EXPECT_EQ(HoleCount(big), 0);
    EXPECT_EQ(HoleCount(notHole), 0);
    (void)touching;
}

DUNEL_READER_TEST(TExportPointsToDunel, NumbersPointsByTheirPositionInTheLayer)
{
    Model model;
    auto points = kernel::MakeElement<TPointCollection>();
    for (int n = 0; n < 10; ++n)
    {
        // Positions 3 and 7 hold lines in a point layer. They use up the numbers 4 and 8, so the
        // last point is still number 10, and reading back gives 10 - 2 = 8 points.
        if (n == 3 || n == 7)
            points->AddElement(NewLine(At({{0, 0}, {1, 1}})));
        else
            points->AddElement(dunel::test::NewPoint(kX0 + n, kY0 + n, 0, 5));
    }
    auto tool = kernel::MakeElement<TExportPointsToDunel>();
    tool->SetInput(points.get());
    tool->SetBlockName(Dir());
    tool->DoIt();
    const auto records = RecordsOf<TBodRecord>(File("TN.PNT"));
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[10].Cislo, 10);
    EXPECT_TRUE(records[4].Atrib.Contains(TBodAtribFlag::ZrusenB)); // the line's number, unused
    auto* read = Keep(Reader()->ReadPoints());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ElementsCount(), 8);
}

// These tools look up the line behind each piece in a collection set beforehand. For the boundary
// tools that same collection is also the output, so its count shows whether a line was added
// twice.
DUNEL_READER_TEST(TExtractBoundaryLinesForArea, CollectsTheBoundaryLinesOfAreasAmongTheGivenOnes)
{
    NestedAreas model;
    // Every piece of A belongs to a line of the layer: LA and M, each once even when asked twice.
    auto boundary = kernel::MakeElement<TExtractBoundaryLinesForArea>();
    auto found = kernel::MakeElement<TPolyLineCollection>();
    boundary->SetLines(found.get());
    found->AddElement(model.la);
    found->AddElement(model.m);
    for (int run = 0; run < 2; ++run)
    {
        boundary->SetInput(model.a);
        boundary->DoIt();
    }
    EXPECT_EQ(boundary->GetOutput(), found.get());
    EXPECT_EQ(found->ElementsCount(), 2);

    // B's piece LB is not among them: the tool stops there and gives no output.
    auto partial = kernel::MakeElement<TExtractBoundaryLinesForArea>();
    partial->SetLines(found.get());
    partial->SetInput(model.b);
    partial->DoIt();
    EXPECT_EQ(partial->GetOutput(), nullptr);

    // A plain area, not made of pieces, gives nothing.
    auto* plain = model.Area(kernel::NewElement<TAreaElement>());
    partial->SetInput(plain);
    partial->DoIt();
    EXPECT_EQ(partial->GetOutput(), nullptr);

    // The layer's areas over an empty collection find no line; over the layer's lines, each line once.
    auto layer = kernel::MakeElement<TExtractLinesForAreas>();
    auto empty = kernel::MakeElement<TPolyLineCollection>();
    layer->SetLines(empty.get());
    layer->SetInput(model.areas.get());
    layer->DoIt();
    EXPECT_EQ(empty->ElementsCount(), 0);
    auto all = kernel::MakeElement<TExtractLinesForAreas>();
    all->SetLines(model.lines.get());
    all->SetInput(model.areas.get());
    all->DoIt();
    // A and B share M, yet the layer still has its six lines: those already there are not added
    // again.
    EXPECT_EQ(model.lines->ElementsCount(), 6);

    // The hole lines of A, and the areas inside them.
    auto holes = kernel::MakeElement<TExtractHolesLinesForArea>();
    auto holeLines = kernel::MakeElement<TPolyLineCollection>();
    holeLines->AddElement(model.li);
    holes->SetLines(holeLines.get());
    holes->SetInput(model.a);
    holes->DoIt();
    EXPECT_EQ(holes->GetOutput(), holeLines.get());
    EXPECT_EQ(holeLines->ElementsCount(), 1);
    auto sub = kernel::MakeElement<TExtractSubAreasForArea>();
    sub->SetInput(model.a);
    sub->DoIt();
    kernel::ElementPtr<TEntity> subAreas(static_cast<TEntity*>(sub->GetOutput()));
    ASSERT_NE(subAreas, nullptr);
    ASSERT_EQ(subAreas->ElementsCount(), 1);
    EXPECT_EQ(subAreas->Get(0), model.i);
}

namespace {

/// Source areas of a forest map with their colours, in a tree, to take attribute values from.
struct SourceAreas : Model
{
    kernel::ElementPtr<TRectEntityQTree> tree = kernel::MakeElement<TRectEntityQTree>();

    SourceAreas()
    {
        // The square runs from -10 to 290 each way, so it covers both target areas of the test
        // below, and its colour 9 is the value expected in their table.
        auto* ring = Line(Square(-10, -10, 300));
        auto* area = Area(NewRing({{ring, true}}));
        area->SetBarva(9);
        tree->Extend(area);
    }
    // The tree refers to an area of the base Model, so it has to go while the model is still
    // there.
    ~SourceAreas() { tree.reset(); }
};

} // namespace

// The kinds 1 and 12 have their column lists in P0001.CRT and P0012.CRT, named by the kind in four
// digits. Only kind 1 also has a script, which fills the column BARVA_Z from the attribute Barva
// of the area found in the tree.
DUNEL_READER_TEST(TExportAreasToDunelPropsFromAreaQTree, TakesValuesFromTheAreasAroundThroughTheKindsScript)
{
    Model model;
    auto* ring = model.Line(Square(0, 0, 10));
    auto* other = model.Line(Square(50, 0, 10));
    model.Area(NewRing({{ring, true}}), 1);
    model.Area(NewRing({{other, true}}), 12);
    SourceAreas source;
    const std::string control = Dir() + "/ctrl";
    std::filesystem::create_directories(control);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the tool reads them.
    std::ofstream(control + "/P0001.CRT") << "CISLO N 8 0\nBARVA_Z N 4 0\n";
    std::ofstream(control + "/P0012.CRT") << "CISLO N 8 0\nBARVA_Z N 4 0\n";
    std::ofstream(control + "/P0001.TDS") << "Barva BARVA_Z\n";
    auto run = [&](const std::string& block, bool withTree) {
        auto tool = kernel::MakeElement<TExportAreasToDunelPropsFromAreaQTree>();
        tool->SetInput(model.areas.get());
        tool->SetLines(model.lines.get());
        tool->SetBlockName(block);
        tool->SetControlDir(control);
        tool->SetExportDBF(true);
        if (withTree)
            tool->SetAreaQTree(source.tree.get());
        tool->DoIt();
        return tool->GetError();
    };
    EXPECT_EQ(run(Dir() + "/BLK", true), 0);
    int status = 0;
    const std::string kind1 = dunel::test::RunCommand("dbfdump -m '" + Dir() + "/BLK/P0001.DBF'", status);
    // The blanks belong to the expected text: the value is set to the right in its column, 4 wide
    // for BARVA_Z and 8 for CISLO. Changing a width in the CRT files means changing these strings
    // as well.
    EXPECT_NE(kind1.find("BARVA_Z:    9"), std::string::npos) << kind1;
    // Kind 12 has no script of its own: it takes none, not the one of kind 1.
    const std::string kind12 = dunel::test::RunCommand("dbfdump -m '" + Dir() + "/BLK/P0012.DBF'", status);
    EXPECT_NE(kind12.find("CISLO:        2"), std::string::npos) << kind12;
    EXPECT_EQ(kind12.find("BARVA_Z:    9"), std::string::npos) << kind12;

    // Without the tree the block is written, but no attribute table.
    EXPECT_EQ(run(Dir() + "/BARE", false), 0);
    // Record 0 and two areas, each of 71 bytes.
    EXPECT_EQ(dunel::test::ReadBytes(Dir() + "/BARE/TN.ARE").size(), 3u * 71u);
    EXPECT_FALSE(std::filesystem::exists(Dir() + "/BARE/P0001.DBF"));
}
