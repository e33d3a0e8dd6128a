/*
 * Reads whole blocks through the Dunel readers and checks the resulting lines, areas, points and
 * texts. Most tests describe a block with the builder, write its files to Dir(), and compare what
 * a reader returns, together with the lines of its protocol. Coordinates come back negated, so
 * file point (10, 0) is expected at (−10, 0). Readers share a register, so objects read once are
 * returned again by later readers; several tests depend on this. The later tests read blocks made
 * by a separate Python writer, then damaged files.
 */
#include "dunel/TDunelAreaReader.h"
#include "dunel/TDunelBlockRegister.h"
#include "dunel/TDunelBlokReader.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelLinReader.h"
#include "dunel/TDunelTextElement.h"
#include "dunel/TFiltrDruhuObjektu.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"
#include "graphics/TRectEntity.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <numbers>
#include <random>

namespace {

// The cast is not checked, so T must be the real type of the element at that index.
template <class T> T* At(TElement* collection, int index)
{
    return static_cast<T*>(static_cast<TEntity*>(collection)->Get(index));
}

// Finds an area by number, so that a test need not assume the order of the collection. Returns
// null when the number is absent.
TDunelAreaElement* AreaNumbered(TElement* collection, std::int32_t cislo)
{
    auto* entity = static_cast<TEntity*>(collection);
    for (int i = 0; i < entity->ElementsCount(); ++i)
        if (auto* area = static_cast<TDunelAreaElement*>(entity->Get(i)); area->GetCislo() == cislo)
            return area;
    return nullptr;
}

// Pairs let a test compare a whole chain at once, including its direction and the place where it
// starts.
std::vector<std::pair<double, double>> Vertices(const TPolyElement& chain)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < chain.GetCoordsCount(); ++i)
        out.emplace_back(chain.GetX(i), chain.GetY(i));
    return out;
}

// Null means that the area has no holes. The geometry must be a TAreaElement, so this does not
// suit areas whose geometry is only a ring.
THolesEntity* HolesOf(TDunelAreaElement* area)
{
    return static_cast<TAreaElement*>(area->GetGeometry())->GetHoles();
}

/**
 * A father area 1 (a closed square 0..100) with an island of two areas 2 and 3 (40..80 × 40..60, split at 60):
 * line 1 the father's ring, line 2 (La) the outer side of area 2, line 3 (Lm) between 2 and 3, line 4 (Lb) the
 * outer side of area 3.
 */
void WriteFatherWithTwoIslands(dunel::test::BlockBuilder& block)
{
    // The two numbers after the points are the areas on the left and right of the line, with 0 for
    // none.
    block.AddClosedLine({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1, 0);
    const auto la = block.AddLine({{60, 60}, {40, 60}, {40, 40}, {60, 40}}, 2, 1);
    const auto lm = block.AddLine({{60, 40}, {60, 60}}, 2, 3);
    const auto lb = block.AddLine({{60, 40}, {80, 40}, {80, 60}, {60, 60}}, 3, 1);
    // The flag tells how the linked line is entered: true at its first point, false at its last.
    // La ends at (60,40), where Lm begins, so true; in the next call La begins at (60,60), where
    // Lb ends, so false. Area 2 is then walked as La, Lm, and area 3 as Lb, then Lm backwards.
    block.EndLeft(la, lm, true);
    block.BeginLeft(la, lb, false);
    block.EndLeft(lm, la, true);
    block.BeginLeft(lm, lb, true);
    block.EndLeft(lb, lm, false);
    block.BeginLeft(lb, la, false);
    block.AddArea(1, 0, {10, 10});
    block.AddArea(la, 1, {50, 50});
    block.AddArea(lb, 1, {70, 50});
}

} // namespace

// --- Lines ---

DUNEL_READER_TEST(TDunelLinReader, ReadsLinesWithTheirAttributesAndDropsWhatCannotBeAPolyline)
{
    const auto line = block.AddLine({{600000, 1100000}, {600010.5, 1100000}, {600010.5, 1100020.25}}, 4, 5);
    block.Line(line).Barva = -7;
    block.Line(line).Symbol = 1002;
    block.Line(line).Angle = 1.5;
    block.Line(line).RefBod = {600005.25, 1100010.125};
    // The next four lines must all be dropped: deleted, marked as a curve, with a single point,
    // and with a last point index of 1000 in a block of ten points.
    const auto deleted = block.AddLine({{1, 1}, {2, 2}});
    block.Line(deleted).Atrib.Include(TLinAtribFlag::ZrusenaL);
    const auto curve = block.AddLine({{1, 1}, {2, 2}});
    block.Line(curve).Atrib.Include(TLinAtribFlag::lnKrivka);
    const auto single = block.AddLine({{1, 1}});
    (void)single;
    const auto broken = block.AddLine({{1, 1}, {2, 2}});
    block.Line(broken).PosledniBod = 1000;
    block.Write(Dir());

    auto reader = Reader();
    TPolyLineCollection* lines = Keep(reader->ReadLines());
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->ElementsCount(), 1);
    auto* read = At<TDunelLineElement>(lines, 0);
    EXPECT_EQ(read->GetCislo(), 1);
    EXPECT_EQ(read->GetBarva(), -7);
    EXPECT_EQ(read->GetSymbol(), 1002);
    EXPECT_EQ(read->GetLeftArea(), 4);
    EXPECT_EQ(read->GetRightArea(), 5);
    auto* chain = static_cast<TPolyLineElement*>(read->GetGeometry());
    EXPECT_EQ(Vertices(*chain), (std::vector<std::pair<double, double>>{
                                    {-600000, -1100000}, {-600010.5, -1100000}, {-600010.5, -1100020.25}}));
    EXPECT_DOUBLE_EQ(chain->GetAngle(), 1.5);
    EXPECT_DOUBLE_EQ(chain->GetRefX(), -600005.25);
    // Only the impossible point index is reported; the deleted line, the curve and the single
    // point are dropped without a word.
    EXPECT_EQ(Protocol(), std::vector<std::string>{" Lin reader error CISLO: 5 invalid Coordinate"});
}

DUNEL_READER_TEST(TDunelLinReader, MinSizeReadsSmallLinesAsTheirEndPoints)
{
    std::vector<dunel::test::FilePoint> small;
    std::vector<dunel::test::FilePoint> flat;
    for (int i = 0; i < 200; ++i)
    {
        // Both lines are zigzags of 200 points, so the number of points cannot decide. This one
        // spans 30 × 40 and the other 60 × 10. The second covers the smaller surface and still
        // keeps its points, because its length exceeds the limit of 50.
        small.emplace_back(1000 + 30.0 * i / 199, 2000 + 40.0 * (i % 2));
        flat.emplace_back(1000 + 60.0 * i / 199, 2000 + 10.0 * (i % 2));
    }
    block.AddLine(small);
    block.AddLine(flat);
    block.Write(Dir());
    auto reader = Reader();
    reader->SetProps({"@MinSize=50"});
    TPolyLineCollection* lines = Keep(reader->ReadLines());
    ASSERT_EQ(lines->ElementsCount(), 2);
    auto* two = static_cast<TPolyElement*>(At<TDunelLineElement>(lines, 0)->GetGeometry());
    // Index 199 is odd, so the zigzag ends at its upper side, in (1030, 2040), which is read as
    // (−1030, −2040).
    EXPECT_EQ(Vertices(*two), (std::vector<std::pair<double, double>>{{-1000, -2000}, {-1030, -2040}}));
    EXPECT_EQ(static_cast<TPolyElement*>(At<TDunelLineElement>(lines, 1)->GetGeometry())->GetCoordsCount(), 200);
}

DUNEL_READER_TEST(TDunelLinReader, LineSymbolsAreNegatedPointsTurnedAQuarter)
{
    const auto symbol = block.AddLine({{1, 1}, {2, 2}});
    block.Line(symbol).Symbol = 1000;
    block.Line(symbol).RefBod = {600000, 1100000};
    block.Line(symbol).Angle = 0.25;
    block.AddLine({{1, 1}, {2, 2}}); // Symbol 0: no symbol point
    block.SetInfo("SOURADNYSYSTEM=GAUSS-KRUGER\r\n");
    block.Write(Dir());
    auto reader = Reader();
    TPointCollection* points = Keep(reader->ReadLineSymbols());
    ASSERT_EQ(points->ElementsCount(), 1);
    auto* point = At<TDunelPointElement>(points, 0);
    EXPECT_EQ(point->GetZnacka(), 1000);
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinX(), -600000);
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinY(), -1100000);
    // The stored angle is kept and a quarter turn is added: 0.25 becomes about 1.82.
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetAngle(), 0.25 + std::numbers::pi / 2);
    EXPECT_EQ(reader->GetRegister()->GetObject('B', 1), nullptr); // symbol points are not registered
}

DUNEL_READER_TEST(TDunelLinReader, AtBarvaRecoloursRegisteredLines)
{
    block.AddLine({{1, 1}, {2, 2}});
    block.Line(1).Barva = 9;
    block.Write(Dir());
    auto first = Reader();
    auto* line = At<TDunelLineElement>(Keep(first->ReadLines()), 0);
    EXPECT_EQ(line->GetBarva(), 9);
    auto second = Reader();
    second->SetProps({"@Barva=3"});
    // The second reader returns the very object the first one registered and changes its colour in
    // place, so whoever still holds the line from the first read sees 3 instead of 9.
    EXPECT_EQ(At<TDunelLineElement>(Keep(second->ReadLines()), 0), line);
    EXPECT_EQ(line->GetBarva(), 3);
}

DUNEL_READER_TEST(TDunelLinReader, LinksTurnLeftAtTheNodeInTheWalkedDirection)
{
    block.AddLine({{0, 0}, {1, 0}});
    block.AddLine({{1, 0}, {1, 1}});
    block.AddLine({{0, 0}, {0, 1}});
    block.EndLeft(1, 2, true);
    block.BeginLeft(1, 3, true);
    block.Write(Dir());
    auto reader = kernel::MakeElement<TReadBlokLines>(Dir());
    const TLin line = reader->ReadDunelLin(1);
    bool flag = false;
    TLin next;
    ASSERT_TRUE(reader->OKVratDalsiLiniiVpravo(line, true, flag, next));
    EXPECT_EQ(next.Cislo, 2);
    ASSERT_TRUE(reader->OKVratDalsiLiniiVpravo(line, false, flag, next));
    EXPECT_EQ(next.Cislo, 3);
    ASSERT_TRUE(reader->OKVratDalsiLiniiVlevo(line, true, flag, next));
    EXPECT_EQ(next.Cislo, 3);
    // A line without a link at that end gives false, which the caller must check before using the
    // output line.
    EXPECT_FALSE(reader->OKVratDalsiLiniiVpravo(reader->ReadDunelLin(2), true, flag, next)); // no link
    const TDoubleRect all = reader->GiveRectangle();
    // Negation swaps the limits: file values from 0 to 1 become −1 to 0, so the minimum must be
    // taken after the sign has changed.
    EXPECT_EQ(all.MinX, -1);
    EXPECT_EQ(all.MaxX, 0);
}

// --- Areas ---

DUNEL_READER_TEST(TDunelAreaReader, AnAreaOfOneClosedLineIsARingOfItsVertices)
{
    block.AddClosedLine({{0, 0}, {10, 0}, {10, 10}}, 1, 0);
    block.AddArea(1, 0, {5, 2});
    block.Write(Dir());
    auto reader = Reader();
    reader->SetReadAreaAsBoundary(true);
    TAreaCollection* areas = Keep(reader->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 1);
    auto* ring = static_cast<TPolyElement*>(At<TDunelAreaElement>(areas, 0)->GetGeometry());
    // The ring starts at the second vertex and ends at the start of the line, so the closing point
    // appears once. A negated zero compares equal to 0, so the zeros need no special care.
    EXPECT_EQ(Vertices(*ring), (std::vector<std::pair<double, double>>{{-10, 0}, {-10, -10}, {0, 0}}));
}

DUNEL_READER_TEST(TDunelAreaReader, IslandsMakeOneHoleAndAreasShareTheLineGeometries)
{
    WriteFatherWithTwoIslands(block);
    block.Write(Dir());
    auto reader = Reader();
    TAreaCollection* areas = Keep(reader->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 3);
    EXPECT_TRUE(Protocol().empty());
    TDunelAreaElement* father = AreaNumbered(areas, 1);
    TDunelAreaElement* left = AreaNumbered(areas, 2);
    TDunelAreaElement* right = AreaNumbered(areas, 3);
    ASSERT_TRUE(father && left && right);
    EXPECT_EQ(left->GetPaterNo(), 1);
    ASSERT_NE(HolesOf(father), nullptr);
    ASSERT_EQ(HolesOf(father)->ElementsCount(), 1);
    auto* hole = At<TPolyLineAreaElement>(HolesOf(father), 0);
    EXPECT_EQ(hole->ElementsCount(), 2);
    // The father lies on the right of the outer lines, so his hole runs along them backwards.
    EXPECT_FALSE(hole->GetOrigin(0));
    EXPECT_EQ(HolesOf(left), nullptr);
    EXPECT_EQ(static_cast<TEntity*>(left->GetGeometry())->ElementsCount(), 2);
    EXPECT_EQ(static_cast<TEntity*>(right->GetGeometry())->ElementsCount(), 2);
    auto* fatherArea = static_cast<TAreaElement*>(father->GetGeometry());
    // The first point lies in the father alone; the other two fall in areas 2 and 3 and are
    // therefore inside the hole.
    EXPECT_TRUE(fatherArea->XYIsInside(-20, -20));
    EXPECT_FALSE(fatherArea->XYIsInside(-50, -50));
    EXPECT_FALSE(fatherArea->XYIsInside(-70, -50));

    // The line layer reads the registered lines: the areas' pieces are the lines' own geometries.
    TPolyLineCollection* lines = Keep(reader->ReadLines());
    ASSERT_EQ(lines->ElementsCount(), 4);
    EXPECT_EQ(static_cast<TEntity*>(left->GetGeometry())->Get(1), At<TDunelLineElement>(lines, 2)->GetGeometry());
    // A second read gives the same areas.
    auto again = Reader();
    TAreaCollection* second = Keep(again->ReadAreas());
    EXPECT_EQ(AreaNumbered(second, 2), left);
    // The father comes from the register, so reading again must not add the same hole to him a
    // second time.
    EXPECT_EQ(HolesOf(father)->ElementsCount(), 1);
}

DUNEL_READER_TEST(TDunelAreaReader, AnAreaOnBothSidesOfADanglingLineWalksItTwice)
{
    // A square ring (line 1) and a spur into it (line 2) from its corner (0,0): the area lies on both sides.
    const auto ring = block.AddLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, 0);
    const auto spur = block.AddLine({{0, 0}, {5, 5}}, 1, 1);
    // At the corner the walk leaves the ring for the spur, turns back on the spur at its tip, and
    // returns to the start of the ring, where it ends. That gives three pieces: ring, spur
    // forwards, spur backwards.
    block.EndLeft(ring, spur, true);
    block.EndLeft(spur, spur, false);
    block.BeginLeft(spur, ring, true);
    block.AddArea(ring, 0, {8, 2});
    block.Write(Dir());
    auto reader = Reader();
    TAreaCollection* areas = Keep(reader->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 1);
    auto* pieces = static_cast<TPolyLineAreaElement*>(At<TDunelAreaElement>(areas, 0)->GetGeometry());
    ASSERT_EQ(pieces->ElementsCount(), 3);
    EXPECT_TRUE(pieces->GetOrigin(1));
    EXPECT_FALSE(pieces->GetOrigin(2));
    // Both passes share one geometry, so only the origin flag tells their directions apart.
    EXPECT_EQ(pieces->Get(1), pieces->Get(2));
}

DUNEL_READER_TEST(TDunelAreaReader, LineNoZeroBeepsSearchesAndStillReads)
{
    block.AddClosedLine({{0, 0}, {10, 0}, {10, 10}}, 0, 0);
    // Area 1 names no line, so it has to be found through the lines. This one has area 1 on its
    // right, which is enough; no line has area 2 on either side.
    block.AddClosedLine({{20, 0}, {30, 0}, {30, 10}}, 0, 1);
    block.AddArea(0, 0, {25, 2});
    block.AddArea(0, 0, {25, 2}); // named by no line
    block.Write(Dir());
    auto reader = Reader();
    TAreaCollection* areas = Keep(reader->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 1);
    EXPECT_EQ(At<TDunelAreaElement>(areas, 0)->GetCislo(), 1);
    // One beep for each area stored with line number 0, whether or not the search then finds a
    // line.
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Protocol(), std::vector<std::string>{Dir() + ": Nelze načíst pro plochu č.2 linii č.0"});
}

DUNEL_READER_TEST(TDunelAreaReader, BrokenFathersGiveTheirMessagesAndNoHole)
{
    block.AddClosedLine({{0, 0}, {10, 0}, {10, 10}}, 1, 0);
    block.AddClosedLine({{20, 0}, {30, 0}, {30, 10}}, 2, 0);
    block.AddClosedLine({{40, 0}, {50, 0}, {50, 10}}, 3, 0);
    block.AddClosedLine({{60, 0}, {70, 0}, {70, 10}}, 4, 0);
    block.AddArea(1, 1, {5, 2});  // its own father
    block.AddArea(2, 3, {25, 2}); // 2 and 3 name each other
    block.AddArea(3, 2, {45, 2});
    block.AddArea(4, 99, {65, 2}); // no such father
    block.Write(Dir());
    auto reader = Reader();
    TAreaCollection* areas = Keep(reader->ReadAreas());
    EXPECT_EQ(areas->ElementsCount(), 4);
    const auto protocol = Protocol();
    // The pair of areas 2 and 3 is reported once, for area 3. A wrong father costs an area none of
    // its own geometry, so all four are still returned.
    EXPECT_EQ(protocol, (std::vector<std::string>{"Jako otce má plocha č.1 sama sebe !",
                                                  "Import: plocha č.3 má chybně číslo otce !",
                                                  "Import: plocha č.4 má chybně číslo otce !"}));
    for (int i = 0; i < areas->ElementsCount(); ++i)
        if (At<TDunelAreaElement>(areas, i)->GetCislo() % 3 == 1) // 1 and 4
            EXPECT_EQ(HolesOf(At<TDunelAreaElement>(areas, i)), nullptr);
}

DUNEL_READER_TEST(TDunelAreaReader, ALinkCircleEndsTheWalkAfterItsLimit)
{
    // Two lines link to each other forever without coming back to the start orientation.
    const auto a = block.AddLine({{0, 0}, {10, 0}}, 1, 0);
    const auto b = block.AddLine({{10, 0}, {20, 0}}, 0, 0);
    block.EndLeft(a, b, true);
    block.EndLeft(b, b, true);
    block.AddArea(a, 0, {5, 1});
    block.Write(Dir());
    auto reader = Reader();
    TAreaCollection* areas = Keep(reader->ReadAreas());
    EXPECT_EQ(areas->ElementsCount(), 0);
    const auto protocol = Protocol();
    ASSERT_EQ(protocol.size(), 2u);
    // The first message names the line where the walk gave up, the second the area that was left
    // out as a result.
    EXPECT_EQ(protocol[0], Dir() + ":Pro plochu č.1 a linii č.2 nelze načíst další linii vlevo");
    EXPECT_EQ(protocol[1], Dir() + ":Nelze načíst linie pro plochu č.1 linii");
}

DUNEL_READER_TEST(TDunelAreaReader, AChainOfFathersDeeperThanAnyStackIsResolved)
{
    // Area i lies in area i + 1, so the first area read climbs the whole chain.
    constexpr int kDepth = 100000;
    for (int i = 1; i <= kDepth; ++i)
    {
        const double x = 3.0 * i;
        const int father = i < kDepth ? i + 1 : 0;
        block.AddClosedLine({{x, 0}, {x + 1, 0}, {x + 1, 1}}, i, father);
        block.AddArea(i, father, {x + 0.9, 0.1});
    }
    block.Write(Dir());
    auto reader = Reader();
    reader->SetReadAreaAsBoundary(true);
    TAreaCollection* areas = Keep(reader->ReadAreas());
    EXPECT_EQ(areas->ElementsCount(), kDepth);
    EXPECT_TRUE(Protocol().empty());
}

DUNEL_READER_TEST(TDunelAreaReader, KindFilterAndConditionApplyToAreas)
{
    block.AddClosedLine({{0, 0}, {10, 0}, {10, 10}}, 1, 0);
    block.AddClosedLine({{20, 0}, {30, 0}, {30, 10}}, 2, 0);
    block.AddArea(1, 0, {5, 2}, 4);
    block.AddArea(2, 0, {25, 2}, 5);
    block.Write(Dir());
    auto reader = Reader();
    reader->SetFiltrDruhu(CreateFiltrDruhu("ARE", {"!DRUH=4,5"}));
    // The condition adds to the kind filter and does not replace it: kind 5 must pass both, and
    // kind 4 fails the condition.
    reader->SetCondition("DRUH = 5");
    TAreaCollection* areas = Keep(reader->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 1);
    EXPECT_EQ(At<TDunelAreaElement>(areas, 0)->GetDruh(), 5);
}

// --- The blocks of the independent Python writer ---

namespace {

const std::string kScript = std::string(QUORDA_SOURCE_DIR) + "/dunel/tests/dunel_block.py";

/// The TN.TTX lines as iconv decodes them.
std::vector<std::string> IconvLines(const std::string& file, const char* codePage)
{
    int status = -1;
    // The status is not checked here. A failed conversion gives too few lines, which the callers
    // catch by asserting the number they expect.
    const std::string text =
        dunel::test::RunCommand("iconv -f " + std::string(codePage) + " -t UTF-8 '" + file + "'", status);
    std::vector<std::string> lines;
    std::string line;
    for (char c : text)
    {
        if (c == '\n')
        {
            // Only one CR before the LF is removed. Text after the last LF is not returned, so the
            // file must end with a line end.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        }
        else
            line += c;
    }
    return lines;
}

// Both programs must run successfully for status 0. Without them the tests below are skipped, not
// failed.
bool HaveTools()
{
    int status = -1;
    dunel::test::RunCommand("python3 -c pass 2>/dev/null && iconv --version >/dev/null 2>&1", status);
    return status == 0;
}

} // namespace

DUNEL_READER_TEST(TDunelBlokReader, ReadsTheIslandBlockOfTheIndependentWriter)
{
    if (!HaveTools())
        GTEST_SKIP() << "python3 or iconv is not installed";
    int status = -1;
    const std::string output =
        dunel::test::RunCommand("python3 '" + kScript + "' islands '" + Dir() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << output;
    auto reader = Reader();
    // ReadBlock returns one rectangle with four collections in a fixed order; areas are at 0,
    // lines at 1 and texts at 3.
    auto result = kernel::ElementPtr<TRectEntity>(reader->ReadBlock());
    EXPECT_TRUE(Protocol().empty());
    ASSERT_EQ(result->ElementsCount(), 4);
    TElement* areas = result->Get(0);
    ASSERT_EQ(static_cast<TEntity*>(areas)->ElementsCount(), 3);
    TDunelAreaElement* father = AreaNumbered(areas, 1);
    ASSERT_NE(father, nullptr);
    ASSERT_NE(HolesOf(father), nullptr);
    EXPECT_EQ(HolesOf(father)->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TEntity*>(AreaNumbered(areas, 3)->GetGeometry())->ElementsCount(), 2);
    EXPECT_EQ(static_cast<TEntity*>(result->Get(1))->ElementsCount(), 4);
    auto* texts = static_cast<TEntity*>(result->Get(3));
    ASSERT_EQ(texts->ElementsCount(), 2);
    const auto expected = IconvLines(File("TN.TTX"), "CP852");
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(static_cast<TDunelTextElement*>(texts->Get(0))->GetText(), expected[1]);
    EXPECT_EQ(static_cast<TDunelTextElement*>(texts->Get(1))->GetText(), expected[2]);
}

DUNEL_READER_TEST(TDunelBlokReader, ReadsTheRecordBlockOfTheIndependentWriter)
{
    if (!HaveTools())
        GTEST_SKIP() << "python3 or iconv is not installed";
    int status = -1;
    const std::string output = dunel::test::RunCommand("python3 '" + kScript + "' write '" + Dir() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << output;
    auto reader = Reader();
    // Its only line is deleted and its only point too; its area names that deleted line and no other.
    EXPECT_EQ(Keep(reader->ReadLines())->ElementsCount(), 0);
    EXPECT_EQ(Keep(reader->ReadPoints())->ElementsCount(), 0);
    EXPECT_EQ(Keep(reader->ReadAreas())->ElementsCount(), 0);
    TTextCollection* texts = Keep(reader->ReadTexts());
    ASSERT_EQ(texts->ElementsCount(), 1);
    const auto expected = IconvLines(File("TN.TTX"), "CP1250");
    ASSERT_EQ(expected.size(), 2u);
    auto* text = static_cast<TDunelTextElement*>(texts->Get(0));
    EXPECT_EQ(text->GetText(), expected[1]);
    EXPECT_EQ(text->GetDruh(), 9);
    // The slope is returned in radians, here for 30 degrees.
    EXPECT_DOUBLE_EQ(text->GetSlope(), 30.0 * std::numbers::pi / 180.0);
}

DUNEL_READER_TEST(TDunelBlokReader, RandomAndTruncatedFilesGiveProtocolLinesNeverACrash)
{
    WriteFatherWithTwoIslands(block);
    block.AddPoint({10, 10});
    block.AddText({10, 10}, "a");
    // The block is written once, before the rounds, so damage adds up and later rounds read
    // several damaged files together.
    block.Write(Dir());
    const char* const files[] = {"TN.CRD", "TN.LIN", "TN.ARE", "TN.PNT", "TN.TBX", "TN.TTX"};
    std::mt19937 random(45);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(round);
        // Six files and a test on even rounds go in step: TN.CRD, TN.ARE and TN.TBX are the ones
        // shortened, while TN.LIN, TN.PNT and TN.TTX are scrambled.
        const std::string victim = File(files[round % 6]);
        auto bytes = dunel::test::ReadBytes(victim);
        // The remainder is less than the size, so at least one byte is cut off. The check for an
        // empty file avoids a division by zero once earlier rounds have shortened it to nothing.
        if (round % 2 == 0 && !bytes.empty())
            bytes.resize(random() % bytes.size()); // truncated
        else
            for (auto& byte : bytes)
                if (random() % 8 == 0)
                    byte = static_cast<std::uint8_t>(random()); // scrambled
        dunel::test::WriteBytes(victim, bytes);
        auto reader = Reader();
        reader->SetReadAreaAsBoundary(round % 3 == 0);
        auto result = kernel::ElementPtr<TRectEntity>(reader->ReadBlock());
        // The four collections must be there even when the files behind them cannot be read; they
        // may simply be empty.
        EXPECT_EQ(result->ElementsCount(), 4);
        kernel::ElementPtr<TPointCollection> symbols(reader->ReadLineSymbols());
        // The register outlives the reader. Objects left in it would be handed out again in the
        // next round and hide the newly damaged data.
        reader->GetRegister()->FreeAll();
    }
}
