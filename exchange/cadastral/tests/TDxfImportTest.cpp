// The DXF reader: lines, polylines, arcs and circles by chords, block insertions with base points, scales and
// rotations, tables listed in the protocol, broken and cut drawings, and drawings GDAL writes and reads.
#include "exchange/cadastral/TDxfImport.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/DxfFiles.h"
#include "kernel/TOwnerEntity.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"

#include <cmath>
#include <numbers>
#include <regex>
#include <sstream>

namespace {

using cadastraltest::DxfWriter;
using Vertices = std::vector<std::pair<double, double>>;

// Runs the reader on a drawing given as bytes and reads the result back from linPar as plain
// vertex lists. Lines, protocol and texts add up over several readings, so a test that reads more
// than once clears what it checks: linPar with FreeAll(), the protocol and the texts with their
// own Clear().
class TDxfImportTest : public cadastraltest::CadastralFixture
{
protected:
    // Passes through a real file, under the same name on each call, because the reader takes a
    // file name and not a stream. Pump() follows DoIt() so that a caller can look at the protocol
    // as soon as this returns. The reader is handed back for tests that inspect its blocks or
    // entities; the others drop it and find their lines in linPar.
    kernel::ElementPtr<TDxfImport> Read(const std::string& bytes)
    {
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetFileName(WriteFile("drawing.dxf", bytes));
        reader->SetLines(linPar.get());
        reader->DoIt();
        mainTool.Pump();
        return reader;
    }

    // Returns a drawing whose ENTITIES section is still open. The caller adds entities and closes
    // it with EndSection(), or leaves it open on purpose to get a drawing cut inside a section.
    static DxfWriter Entities()
    {
        DxfWriter drawing;
        drawing.Section("ENTITIES");
        return drawing;
    }

    // Gives an empty list, not a crash, when the element has no geometry or its geometry is no
    // polyline; ExpectNear then fails on the vertex count.
    Vertices VerticesOf(int index) const
    {
        Vertices vertices;
        auto* line = dynamic_cast<TGeometryElement*>(linPar->Get(index));
        auto* polyline = line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
        for (int i = 0; polyline && i < polyline->GetCoordsCount(); ++i)
            vertices.emplace_back(polyline->GetX(i), polyline->GetY(i));
        return vertices;
    }

    // The tests dereference the result at once, so the number of elements in linPar has to be
    // asserted before this is called.
    TDunelElement* LineAt(int index) const { return dynamic_cast<TDunelElement*>(linPar->Get(index)); }

    // Compares counts first, because the loop indexes both lists by the same number; a failed
    // ASSERT leaves this helper but not the test that called it. The tolerance absorbs rounding
    // from rotations, where the cosine of 90 degrees does not come out as exactly zero.
    static void ExpectNear(const Vertices& actual, const Vertices& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
        }
    }
};

TEST_F(TDxfImportTest, LinesAndPolylinesWithTheirKindsAndColours)
{
    auto drawing = Entities();
    drawing.Line(1, 2, 3, 4);
    // The closed flag is what tells this polyline from the next one: four vertices are written
    // here and five are expected back, the first repeated at the end, while the open one keeps its
    // two.
    drawing.Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    drawing.Polyline({{5, 5}, {6, 6}}, false);
    drawing.Line(7, 8, 9, 10, "line"); // entity names are read without regard to case
    drawing.EndSection();
    auto reader = Read(drawing.Finished());
    ASSERT_EQ(linPar->ElementsCount(), 4);
    ExpectNear(VerticesOf(0), {{1, 2}, {3, 4}});
    ExpectNear(VerticesOf(1), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ExpectNear(VerticesOf(2), {{5, 5}, {6, 6}});
    ExpectNear(VerticesOf(3), {{7, 8}, {9, 10}});
    // Kind and colour follow from the entity's type, since nothing here sets them: 1 and 13 for a
    // LINE, colour 11 for a POLYLINE. The arc, circle and insertion tests below expect kinds 2, 3
    // and 5.
    EXPECT_EQ(LineAt(0)->GetDruh(), 1);
    EXPECT_EQ(LineAt(0)->GetBarva(), 13);
    EXPECT_EQ(LineAt(1)->GetBarva(), 11);
    // What the reader keeps of an entity is found under its type name in capitals, apart from the
    // line that went to linPar.
    EXPECT_NE(reader->GetEntities()->FindElementName("LINE"), nullptr);
    EXPECT_NE(reader->GetEntities()->FindElementName("POLYLINE"), nullptr);
    EXPECT_TRUE(notifier->Texts().empty());
}

TEST_F(TDxfImportTest, ArcsAndCirclesByChords)
{
    auto drawing = Entities();
    // With radius 0.1 the chord rule alone would allow 2·acos(1 − 0.005/0.1), about 0.64 radians,
    // so the smaller bound of π/20 wins. A quarter turn is then 10 steps and 11 vertices.
    drawing.Arc(0, 0, 0.1, 0, 90);    // the π/20 bound decides: a vertex every 9 degrees
    drawing.Arc(0, 0, 100, 0, 90);    // the chord rule decides: about 0.02 radians
    // The end angle is below the start angle, which means a sweep of 20 degrees across zero and
    // not 340 degrees backwards.
    drawing.Arc(50, 50, 10, 350, 10); // through 0
    drawing.Circle(0, 0, 1);
    // The chord rule alone would give steps of about 6.3e-6 radians here, close to a million
    // vertices for the full turn; kMaxArcVertices has to cut that down.
    drawing.Arc(0, 0, 1e9, 0, 360);   // a huge radius still gets a bounded vertex count
    drawing.EndSection();
    Read(drawing.Finished());
    ASSERT_EQ(linPar->ElementsCount(), 5);

    const Vertices small = VerticesOf(0);
    ASSERT_EQ(small.size(), 11u);
    for (std::size_t i = 0; i < small.size(); ++i)
    {
        const double a = i * std::numbers::pi / 20;
        EXPECT_NEAR(small[i].first, 0.1 * std::cos(a), 1e-12);
        EXPECT_NEAR(small[i].second, 0.1 * std::sin(a), 1e-12);
    }
    const Vertices large = VerticesOf(1);
    // The arc starts at angle 0 around the origin, so the direction of its second vertex is the
    // step itself.
    const double step = std::atan2(large[1].second, large[1].first);
    // A chord over the angle s departs from the arc by r·(1 − cos(s/2)). Setting that to 0.005 for
    // r = 100 gives s = 2·acos(99.995/100), about 0.02.
    EXPECT_NEAR(step, 2 * std::acos(99.995 / 100), 1e-12);
    EXPECT_NEAR(step, 0.02, 0.0005);
    // The step is not stretched to fit the sweep: a quarter turn holds about 78.5 steps of 0.02,
    // so the last chord is shorter and the last vertex has to lie on the end angle itself.
    EXPECT_NEAR(large.back().first, 0, 1e-9);
    EXPECT_NEAR(large.back().second, 100, 1e-9);
    for (std::size_t i = 1; i < large.size(); ++i)
    {
        // The chord's middle departs at most 0.005 from the arc.
        const double mx = (large[i - 1].first + large[i].first) / 2;
        const double my = (large[i - 1].second + large[i].second) / 2;
        // The chord's middle is its point nearest to the centre, so the radius less its distance
        // is the largest departure of that chord; 1e-9 is room for rounding.
        EXPECT_LE(100 - std::hypot(mx, my), 0.005 + 1e-9);
    }

    const Vertices through = VerticesOf(2);
    // The cosines of 350 and 10 degrees are equal, so x cannot tell the two ends apart; the y of
    // the last vertex, above the centre, shows that the arc ends at 10 degrees.
    EXPECT_NEAR(through.front().first, 50 + 10 * std::cos(350 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(through.back().first, 50 + 10 * std::cos(10 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(through.back().second, 50 + 10 * std::sin(10 * std::numbers::pi / 180), 1e-9);
    // The ends lie at x = 50 + 10·cos 10°, about 59.85, and the short way only bulges beyond that.
    // An arc going the long way round would pass x = 40.
    for (const auto& [x, y] : through)
        EXPECT_GT(x, 59.8); // every vertex on the short way through 0

    // A circle comes back as a polyline that repeats its first vertex. The ends are compared with
    // a tolerance because the sine of a full turn is not exactly zero in floating point.
    const Vertices circle = VerticesOf(3);
    EXPECT_NEAR(circle.front().first, circle.back().first, 1e-12);
    EXPECT_NEAR(circle.front().second, circle.back().second, 1e-12);
    EXPECT_EQ(LineAt(3)->GetDruh(), 3);
    EXPECT_EQ(LineAt(3)->GetBarva(), 8);
    EXPECT_EQ(LineAt(0)->GetDruh(), 2);
    // The bound counts chords: a polyline of n chords has n + 1 vertices.
    EXPECT_LE(VerticesOf(4).size(), std::size_t(TDxfImport::kMaxArcVertices) + 1);
}

TEST_F(TDxfImportTest, ZeroNegativeAndBrokenRadiiAreReported)
{
    auto drawing = Entities();
    // The last argument is the entity's handle, which the protocol prints after "H:", so that a
    // user can find the entity in the drawing.
    drawing.Arc(0, 0, 0, 0, 90, "1F");
    drawing.Circle(0, 0, -5, "2A");
    // A radius that is no number, on a circle without a handle: the protocol shows it as R=0 and
    // H:nil.
    drawing.Pair(0, "CIRCLE").Pair(10, "1").Pair(20, "1").Pair(40, "polomer");
    // Angles and centres near the largest double: no vertex may come out infinite or not a number.
    drawing.Pair(0, "ARC").Pair(5, "3B").Pair(40, "1e300").Pair(50, "-1e300").Pair(51, "1e308");
    // Centre and radius are finite one by one, but 1.7e308 + 1.7e308 exceeds the largest double,
    // about 1.8e308, so this circle counts among the four left out.
    drawing.Pair(0, "CIRCLE").Pair(5, "4C").Pair(10, "1.7e308").Pair(40, "1.7e308");
    drawing.EndSection();
    Read(drawing.Finished());
    // Runs over whatever was read, before the count is checked, so that an infinite coordinate is
    // reported even when the number of lines is wrong too.
    for (int i = 0; i < linPar->ElementsCount(); ++i)
        for (const auto& [x, y] : VerticesOf(i))
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_EQ(linPar->ElementsCount(), 1); // the huge arc, its angles brought into one turn
    // The four rejected entities share one box that gives their number; the single entities are
    // named in the protocol.
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts()[0].find("bez platného poloměru či úhlů 4"), std::string::npos) << notifier->Texts()[0];
    const auto protocol = mainTool->Protocol();
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "     ARC R=0 H:1F"), protocol.end());
    // The radius in the drawing was -5: a negative radius is reported as zero, in the same words
    // as a missing one.
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "     CIR R=0 H:2A"), protocol.end());
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "     CIR R=0 H:nil"), protocol.end());
}

TEST_F(TDxfImportTest, InsertionsScaleRotateAndTakeTheBasePointOff)
{
    DxfWriter drawing;
    drawing.Section("BLOCKS");
    drawing.Block("JEDNA", 0, 0).Line(0, 0, 1, 0).EndBlock();
    drawing.Block("POSUN", 5, 5).Line(5, 5, 6, 5).EndBlock();
    // SAM inserts itself while it is still being defined. That insertion has to be dropped with a
    // line in the protocol, or the block would grow without end.
    drawing.Block("SAM", 0, 0).Line(0, 0, 0, 1).Insert("SAM", 3, 3).EndBlock();
    // A and B insert each other, and A names B before B is defined. The expected result is that
    // A's insertion brings in nothing, while B receives A's line moved by 100.
    drawing.Block("A", 0, 0).Line(0, 0, 2, 0).Insert("B", 0, 0).EndBlock();
    drawing.Block("B", 0, 0).Insert("A", 100, 0).EndBlock();
    drawing.EndSection();
    drawing.Section("ENTITIES");
    // The order is base point off, scale, rotate, move. The end (1,0) is scaled to (2,0), turned
    // by 90 degrees to (0,2) and moved by (10,10) to (10,12).
    drawing.Insert("JEDNA", 10, 10, 2, 2, 90);
    // The base point (5,5) is taken off first: (6,5) becomes (1,0) and then (11,10). Without that
    // step the line would land at (15,15).
    drawing.Insert("POSUN", 10, 10);
    // No block has this name. The insertion adds no line, so four insertions leave three elements.
    drawing.Insert("NENI", 10, 10);
    drawing.Insert("B", 0, 50);
    drawing.EndSection();
    auto reader = Read(drawing.Finished());
    ASSERT_EQ(linPar->ElementsCount(), 3);
    ExpectNear(VerticesOf(0), {{10, 10}, {10, 12}});
    ExpectNear(VerticesOf(1), {{10, 10}, {11, 10}});
    // Nested offsets add up: A's line moves by (100,0) inside B, and B moves by (0,50) in the
    // drawing.
    ExpectNear(VerticesOf(2), {{100, 50}, {102, 50}});
    // Lines that come out of a block carry the kind and colour of the insertion, 5 and 11, and not
    // the 1 and 13 of the LINE entity inside the block.
    EXPECT_EQ(LineAt(0)->GetDruh(), 5);
    EXPECT_EQ(LineAt(0)->GetBarva(), 11);
    // SAM is not inserted into the drawing, so its definition is examined directly: it holds its
    // own line and nothing from the dropped insertion.
    auto* self = dynamic_cast<TEntity*>(reader->GetBlocks()->FindElementName("SAM"));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->ElementsCount(), 1);
    const auto protocol = mainTool->Protocol();
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "Blok SAM vkládá sám sebe: vložení vynecháno"),
              protocol.end());
    EXPECT_NE(reader->GetEntities()->FindElementName("INSERT"), nullptr);
}

TEST_F(TDxfImportTest, DeepAndExplodingNestingIsBounded)
{
    DxfWriter drawing;
    drawing.Section("BLOCKS");
    // A deep chain: each level inserts the one below once.
    drawing.Block("D0", 0, 0).Line(0, 0, 1, 1).EndBlock();
    // Goes four levels past the bound, so the limit is crossed whatever value kMaxBlockDepth has.
    // Blocks are defined from the bottom up, so each insertion names a block already complete.
    for (int level = 1; level <= TDxfImport::kMaxBlockDepth + 4; ++level)
        drawing.Block("D" + std::to_string(level), 0, 0).Insert("D" + std::to_string(level - 1), 0, 0).EndBlock();
    // An exploding chain: each level inserts the one below three times, for 40 levels.
    drawing.Block("E0", 0, 0).Line(0, 0, 1, 1).Line(1, 1, 2, 2).EndBlock();
    // Level n would hold 2·3^n lines: 6 at E1, 18 at E2 and about 8·10^18 at E39. The drawing
    // itself stays tiny, so the bound must act while the blocks are being put together and not
    // afterwards.
    for (int level = 1; level < 40; ++level)
    {
        const std::string below = "E" + std::to_string(level - 1);
        drawing.Block("E" + std::to_string(level), 0, 0).Insert(below, 0, 0).Insert(below, 1, 0).Insert(below, 0, 1);
        drawing.EndBlock();
    }
    drawing.EndSection();
    // E39 is the top of the exploding chain. D20 is defined only while kMaxBlockDepth + 4 is at
    // least 20, which matters to whoever lowers the constant.
    drawing.Section("ENTITIES").Insert("E39", 0, 0).Insert("D20", 0, 0).EndSection();
    auto reader = Read(drawing.Finished());
    const auto protocol = mainTool->Protocol();
    // Looks for a fragment because the full messages also carry names or numbers that depend on
    // the bounds.
    auto mentions = [&](const std::string& words) {
        return std::any_of(protocol.begin(), protocol.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("vnořen hlouběji"));
    EXPECT_TRUE(mentions("vrcholů vložených do bloků"));
    // What the insertions put into all definitions together stays within the bound; nothing beyond it is made.
    std::int64_t held = 0;
    for (int b = 0; b < reader->GetBlocks()->ElementsCount(); ++b)
    {
        auto* block = dynamic_cast<TEntity*>(reader->GetBlocks()->Get(b));
        for (int i = 0; block && i < block->ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TGeometryElement*>(block->Get(i)))
                held += dynamic_cast<TPolyElement*>(line->GetGeometry())->GetCoordsCount();
    }
    // The 2 and the 4 are the vertices of the lines written straight into D0 and E0; they were not
    // inserted, so they do not count against the bound.
    EXPECT_LE(held, TDxfImport::kMaxBlockVertices + 2 + 4);
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts()[0].find("vložení bloků nad mez"), std::string::npos) << notifier->Texts()[0];
}

TEST_F(TDxfImportTest, TablesSkippedEntitiesAndCodePageInTheProtocol)
{
    DxfWriter drawing;
    drawing.Header("ANSI_1250");
    drawing.Section("TABLES");
    // A table entry is printed with its name and, for a line type, the description in brackets.
    drawing.Pair(0, "TABLE").Pair(2, "LTYPE").Pair(0, "LTYPE").Pair(2, "CONTINUOUS").Pair(3, "Solid line").Pair(0, "ENDTAB");
    // The bytes E8 and E1 are č and á in Windows-1250, the code page the header names; the
    // protocol must show the layer's name in UTF-8.
    drawing.Pair(0, "TABLE").Pair(2, "LAYER").Pair(0, "LAYER").Pair(2, "Hranice \xE8\xE1ry").Pair(62, "7").Pair(6, "CONTINUOUS");
    drawing.Pair(0, "ENDTAB").EndSection();
    drawing.Section("ENTITIES");
    drawing.Pair(0, "HATCH").Pair(2, "SOLID");
    // The lower-case name adds to the same count as HATCH, which gives "HATCH 2". The LINE that
    // follows shows that reading picks up again after entities that are left out.
    drawing.Pair(0, "SPLINE").Pair(0, "hatch");
    drawing.Line(0, 0, 1, 1);
    drawing.EndSection();
    Read(drawing.Finished());
    EXPECT_EQ(linPar->ElementsCount(), 1);
    auto protocol = mainTool->Protocol();
    // The whole protocol is compared, so both the order of the lines and the absence of further
    // ones are checked.
    const std::vector<std::string> expected{"SECTION: HEADER",
                                            "SECTION: TABLES",
                                            "   Table: LTYPE",
                                            "      LTYPE: CONTINUOUS [Solid line]",
                                            "   Table: LAYER",
                                            "      LAYER: Hranice čáry [CONTINUOUS]7",
                                            "SECTION: ENTITIES",
                                            "Nenačtené entity: HATCH 2, SPLINE 1"};
    EXPECT_EQ(protocol, expected);
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Z výkresu " + std::string(folder / "drawing.dxf") +
                                                          " nebylo načteno: HATCH 2, SPLINE 1. Podrobnosti jsou v protokolu."});

    // A drawing of AutoCAD 2007 or later holds its names in UTF-8 whatever code page it names.
    mainTool->Clear();
    DxfWriter unicode;
    // Taken as Windows-1250, as the header says, each accented letter of the layer's name would
    // come out as two characters; the version AC1027 has to win.
    unicode.Section("HEADER").Pair(9, "$ACADVER").Pair(1, "AC1027").Pair(9, "$DWGCODEPAGE").Pair(3, "ANSI_1250");
    unicode.EndSection().Section("TABLES").Pair(0, "TABLE").Pair(2, "LAYER").Pair(0, "LAYER").Pair(2, "Hranice čáry");
    unicode.Pair(6, "CONTINUOUS").Pair(0, "ENDTAB").EndSection();
    Read(unicode.Finished());
    protocol = mainTool->Protocol();
    // This layer has no colour (code 62), so nothing follows the closing bracket, unlike the 7 in
    // the first drawing.
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "      LAYER: Hranice čáry [CONTINUOUS]"), protocol.end());
}

TEST_F(TDxfImportTest, CutDrawingsKeepWhatWasReadAndNameTheLine)
{
    auto drawing = Entities();
    drawing.Line(0, 0, 1, 1).Line(2, 2, 3, 3);
    // Data() gives the drawing without its ending. The tail starts a third LINE and stops after
    // the group code 10, with no value.
    std::string cut = drawing.Data() + "0\r\nLINE\r\n10";
    Read(cut);
    // The third LINE had no coordinates yet, but it was begun, so it still yields an element.
    EXPECT_EQ(linPar->ElementsCount(), 3);
    ExpectNear(VerticesOf(1), {{2, 2}, {3, 3}});
    const auto protocol = mainTool->Protocol();
    ASSERT_FALSE(protocol.empty());
    EXPECT_EQ(protocol.back(), "Výkres končí předčasně na řádku 39 uprostřed dvojice kódu a hodnoty");

    // A drawing whose last section is whole needs no EOF; one cut inside a section is named.
    mainTool->Clear();
    Read(Entities().Line(0, 0, 1, 1).EndSection().Data());
    for (const std::string& line : mainTool->Protocol())
        EXPECT_EQ(line.find("končí předčasně"), std::string::npos) << line;
    mainTool->Clear();
    Read(Entities().Line(0, 0, 1, 1).Data());
    ASSERT_FALSE(mainTool->Protocol().empty());
    EXPECT_EQ(mainTool->Protocol().back(), "Výkres končí předčasně na řádku 20 uprostřed sekce");

    // Every cut of a drawing with all entity kinds reads without an error and without a fault; what a cut leaves
    // half read (a circle before its radius, an entity's name) is only told in the warning of what was left out.
    DxfWriter whole;
    whole.Section("BLOCKS").Block("X", 1, 1).Arc(1, 1, 2, 0, 180).EndBlock().EndSection();
    whole.Section("ENTITIES").Polyline({{0, 0}, {1, 0}, {1, 1}}, true).Circle(0, 0, 1).Insert("X", 5, 5, 1, 1, 30);
    whole.EndSection();
    const std::string bytes = whole.Finished();
    // Starts with an empty file. Steps of three bytes keep the number of runs down while the cuts
    // still fall inside codes, values and line ends.
    for (std::size_t length = 0; length < bytes.size(); length += 3)
    {
        // Lines and texts are dropped before each cut, so a text reported below belongs to the
        // length printed with it.
        linPar->FreeAll();
        notifier->Clear();
        Read(bytes.substr(0, length));
        // Having no text at all is fine here. Searching with rfind from position 0 tests the
        // beginning of the text, since the list of what was left out differs from cut to cut.
        for (const std::string& text : notifier->Texts())
            EXPECT_EQ(text.rfind("Z výkresu " + std::string(folder / "drawing.dxf") + " nebylo načteno: ", 0), 0u)
                << length << ": " << text;
    }
}

TEST_F(TDxfImportTest, MissingFileOrLayerIsABox)
{
    auto reader = kernel::MakeElement<TDxfImport>();
    reader->SetFileName(folder / "neni.dxf");
    reader->SetLines(linPar.get());
    reader->DoIt();
    // The second run gets a good file, so the missing layer is the only thing left to complain
    // about. Comparing the whole list then shows one text for each run.
    reader->SetFileName(WriteFile("a.dxf", Entities().Line(0, 0, 1, 1).EndSection().Finished()));
    reader->SetLines(nullptr);
    reader->DoIt();
    EXPECT_EQ(notifier->Texts(),
              (std::vector<std::string>{"Soubor \"" + std::string(folder / "neni.dxf") + "\" neexistuje",
                                        "LINES není definováno!"}));
}

// A missing tool gives no output that begins with "GDAL", so the tests that need it are skipped
// and do not fail. Finding ogr2ogr is taken to mean that ogrinfo is there too.
bool HaveGdal()
{
    return testsupport::CommandOutput("ogr2ogr --version").rfind("GDAL", 0) == 0;
}

/// The vertices of each LINESTRING ogrinfo reports for a drawing, in its order.
std::vector<Vertices> OgrLines(const std::string& path)
{
    const std::string output = testsupport::CommandOutput("ogrinfo -ro -al -q '" + path + "'");
    std::vector<Vertices> lines;
    std::istringstream text(output);
    std::string line;
    // Only blanks may stand before the word, so a MULTILINESTRING does not match. The group takes
    // everything up to the first closing bracket, that is, one list of vertices.
    const std::regex geometry(R"(^\s+LINESTRING (?:Z )?\(([^)]*)\))");
    std::smatch match;
    while (std::getline(text, line))
        if (std::regex_search(line, match, geometry))
        {
            Vertices vertices;
            std::istringstream pairs(match[1].str());
            std::string pair;
            while (std::getline(pairs, pair, ','))
            {
                // Reads two numbers and leaves a third one, the height of a "LINESTRING Z", where
                // it is.
                std::istringstream numbers(pair);
                double x = 0, y = 0;
                numbers >> x >> y;
                vertices.emplace_back(x, y);
            }
            lines.push_back(vertices);
        }
    return lines;
}

TEST_F(TDxfImportTest, GdalReadsTheSameDrawing)
{
    if (!HaveGdal())
        GTEST_SKIP() << "GDAL's tools are not installed";
    DxfWriter drawing;
    drawing.Header("ANSI_1250"); // GDAL recognises a drawing by the sections it begins with
    drawing.Section("BLOCKS").Block("ZNAK", 5, 5).Line(5, 5, 7, 5).EndBlock().EndSection();
    drawing.Section("ENTITIES");
    drawing.Line(1, 2, 3, 4);
    drawing.Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    // From the base point (5,5) the line reaches (2,0); scaled by 2 in x that is (4,0), turned by
    // 90 degrees (0,4), and moved (100,104), as the last check expects.
    drawing.Insert("ZNAK", 100, 100, 2, 1, 90);
    drawing.Arc(20, 20, 5, 30, 120);
    drawing.EndSection();
    const std::string path = WriteFile("gdal.dxf", drawing.Finished());
    Read(testsupport::ReadBytes(path));
    ASSERT_EQ(linPar->ElementsCount(), 4);
    const auto ogr = OgrLines(path);
    ASSERT_GE(ogr.size(), 4u) << testsupport::CommandOutput("ogrinfo -ro -al '" + path + "'");
    // The arc, fourth in the drawing, stays out of this comparison: two readers need not divide an
    // arc into the same chords. Its vertices are checked against the circle below instead.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const Vertices ours = VerticesOf(i);
        ASSERT_EQ(ours.size(), ogr[static_cast<std::size_t>(i)].size());
        for (std::size_t v = 0; v < ours.size(); ++v)
        {
            // Wider than the 1e-9 used elsewhere, because GDAL's values come from the text that
            // ogrinfo prints.
            EXPECT_NEAR(ours[v].first, ogr[static_cast<std::size_t>(i)][v].first, 1e-6);
            EXPECT_NEAR(ours[v].second, ogr[static_cast<std::size_t>(i)][v].second, 1e-6);
        }
    }
    for (const auto& [x, y] : VerticesOf(3))
        EXPECT_NEAR(std::hypot(x - 20, y - 20), 5, 0.005);
    ExpectNear(VerticesOf(2), {{100, 100}, {100, 104}});
}

TEST_F(TDxfImportTest, DrawingWrittenByOgr2ogr)
{
    if (!HaveGdal())
        GTEST_SKIP() << "GDAL's tools are not installed";
    const std::string json = WriteFile(
        "lines.geojson",
        R"({"type":"FeatureCollection","features":[)"
        R"({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[5,5],[10,0]]}},)"
        R"({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[3,3]}}]})");
    const std::string dxf = folder / "ogr.dxf";
    testsupport::CommandOutput("ogr2ogr -f DXF '" + dxf + "' '" + json + "'");
    // The output of ogr2ogr is not looked at, so the presence of the file is what shows that the
    // conversion ran.
    ASSERT_TRUE(std::filesystem::exists(dxf));
    Read(testsupport::ReadBytes(dxf));
    const auto protocol = mainTool->Protocol();
    EXPECT_NE(std::find(protocol.begin(), protocol.end(), "   Table: LAYER"), protocol.end());
    const auto skipped = std::find_if(protocol.begin(), protocol.end(), [](const std::string& line) {
        return line.rfind("Nenačtené entity: ", 0) == 0;
    });
    EXPECT_EQ(skipped, protocol.end()); // every entity GDAL writes for lines and points is read
    // The point counts too: the reader makes one element of the line and one of the point.
    EXPECT_EQ(linPar->ElementsCount(), 2);
    EXPECT_TRUE(notifier->Texts().empty());
}

} // namespace
