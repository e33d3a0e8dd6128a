// The DGN reader: levels, the type control block's units and origin, lines, line strings, arcs, cells, texts and
// text nodes as the test's own element writer lays them out, broken and cut files, and drawings written by GDAL.
#include "exchange/cadastral/TDGNImport.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/cadastral/DgnElements.h"
#include "exchange/cadastral/TtmpText.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/DgnFiles.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

namespace {

using cadastraltest::DgnWriter;
using Vertices = std::vector<std::pair<double, double>>;

// Feeds DGN drawings to TDGNImport and checks the tree of levels it builds, the messages it raises
// and the error number it leaves. The drawings come either from DgnWriter, which assembles the
// bytes in memory, or from ogr2ogr, and then ogrinfo's reading of the same file is the reference.
// The fixture's helpers reduce the tree to names and vertex lists that compare by value, and
// DgnFromGdal flattens it further to pairs of level and vertices. File name and text mode are set
// before DoIt, and results are taken from GetLevels afterwards. Messages gather in the notifier
// across the reads of one test, so a test that counts those of a later read clears it first.
class TDGNImportTest : public cadastraltest::CadastralFixture
{
protected:
    // Writes the bytes under one fixed name and imports them, so a second call in the same test
    // uses the same file name again. The returned pointer has to be kept while the tree is
    // inspected, since the helpers hand out raw pointers into the reader's levels.
    kernel::ElementPtr<TDGNImport> Read(const std::string& bytes, bool asTmpText = false)
    {
        auto reader = kernel::MakeElement<TDGNImport>();
        reader->SetFileName(WriteFile("drawing.dgn", bytes));
        reader->SetAsTMPText(asTmpText);
        reader->DoIt();
        mainTool.Pump();
        return reader;
    }

    // Keeps the order of the tree, so a comparison with a list checks the number of levels and
    // their order as well as the names.
    static std::vector<std::string> LevelNames(TRectEntity& levels)
    {
        std::vector<std::string> names;
        for (int i = 0; i < levels.ElementsCount(); ++i)
            names.push_back(levels.Get(i)->GetName());
        return names;
    }

    // Gives null when the drawing made no such level, which tests use both as a guard before going
    // on and as a result in itself. The number is written without padding: 5 looks up "Level 5".
    static TEntity* Level(TDGNImport& reader, int number)
    {
        return dynamic_cast<TEntity*>(reader.GetLevels()->FindElementName("Level " + std::to_string(number)));
    }

    // Goes from the element to its geometry by two checked casts. A null element, or one whose
    // geometry is no polyline, gives an empty list, so a wrong type shows up as a failed
    // comparison instead of a crash.
    static Vertices VerticesOf(TElement* element)
    {
        Vertices vertices;
        auto* line = dynamic_cast<TGeometryElement*>(element);
        auto* polyline = line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
        for (int i = 0; polyline && i < polyline->GetCoordsCount(); ++i)
            vertices.emplace_back(polyline->GetX(i), polyline->GetY(i));
        return vertices;
    }
};

TEST(DgnElements, VaxDoublesAndRadix50RoundTrip)
{
    // The tolerance is relative, 1e-15 of the value, so for 0.0 it is zero and the round trip has
    // to be exact. The other values cover both signs, a fraction and magnitudes from 1e-7 to
    // 7.5e12.
    for (double value : {0.0, 1.0, -1.0, 0.5, 123456.789, -1e-7, 7.5e12})
    {
        unsigned char bytes[8];
        cadastral::IeeeToVax(value, bytes);
        EXPECT_NEAR(cadastral::VaxToIeee(bytes), value, std::fabs(value) * 1e-15) << value;
    }
    // "AB1" = 1·1600 + 2·40 + 31; "$. " = 27·1600 + 28·40 + 0.
    EXPECT_EQ(cadastral::Radix50(1 * 1600 + 2 * 40 + 31, 27 * 1600 + 28 * 40), "AB1$. ");
}

TEST_F(TDGNImportTest, LinesOfOneLevelInMasterUnitsFromTheGlobalOrigin)
{
    // The two numbers are the global origin, which the reader adds to the stored coordinates: a
    // line starting at 10, 20 is expected at 1010, 2020.
    DgnWriter file(false, 1000, 2000);
    file.Line(5, 10, 20, 30.5, 40.25);
    file.LineString(5, {{0, 0}, {1, 0}, {1, 1}});
    // Written as element type 6, a shape, which repeats its first vertex at the end. The reader
    // must keep that repeat, hence the four vertices expected below.
    file.LineString(5, {{0, 0}, {2, 0}, {2, 2}, {0, 0}}, 6);
    // The last argument marks the element as deleted. It lies on the same level as the others, so
    // reading it would raise the count to 4.
    file.Line(5, 1, 1, 2, 2, true);
    auto reader = Read(file.Data());
    EXPECT_EQ(LevelNames(*reader->GetLevels()), std::vector<std::string>{"Level 5"});
    TEntity* level = Level(*reader, 5);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ElementsCount(), 3) << "the deleted line is skipped";
    EXPECT_EQ(VerticesOf(level->Get(0)), (Vertices{{1010, 2020}, {1030.5, 2040.25}}));
    EXPECT_EQ(VerticesOf(level->Get(1)), (Vertices{{1000, 2000}, {1001, 2000}, {1001, 2001}}));
    EXPECT_EQ(VerticesOf(level->Get(2)).size(), 4u);
    auto* line = dynamic_cast<TDunelLineElement*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPresnost(), 9);
    EXPECT_EQ(line->GetDruh(), 1);
    EXPECT_EQ(line->GetBarva(), 15);
    // Compares pointers: the output is the level tree itself, not a copy of it.
    EXPECT_EQ(reader->GetOutput(), reader->GetLevels());
}

// A cell header becomes one named point at the cell's origin. The elements after it are not
// swallowed by the cell but arrive as ordinary elements of their level, in file order.
TEST_F(TDGNImportTest, CellsGiveTheirOriginAndNameAndTheirComponentsFollow)
{
    DgnWriter file;
    // Each Radix-50 word holds three characters, with letters from 1, digits from 30 and 0 for a
    // space. The first word is 1, 2, 3 or "ABC", the second 30, 31, 0 or "01 ", so the name keeps
    // its trailing space.
    file.Cell(3, 1 * 1600 + 2 * 40 + 3, 30 * 1600 + 31 * 40 + 0, 50, 60);
    file.Line(3, 50, 60, 51, 61);
    auto reader = Read(file.Data());
    TEntity* level = Level(*reader, 3);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ElementsCount(), 2);
    auto* cell = dynamic_cast<TDunelPointElement*>(level->Get(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetName(), "ABC01 ");
    EXPECT_EQ(cell->GetPresnost(), 9);
    EXPECT_DOUBLE_EQ(cell->GetGeometry()->GetMinX(), 50);
    EXPECT_DOUBLE_EQ(cell->GetGeometry()->GetMinY(), 60);
    EXPECT_NE(dynamic_cast<TDunelLineElement*>(level->Get(1)), nullptr);
}

TEST_F(TDGNImportTest, ArcsFollowTheEllipseInTheirSweep)
{
    // The first and last points are offsets from the centre, which is at 100, 200 in each case. In
    // the last case the rotation adds to the angles: 90 + 30 = 120 degrees gives 10·cos 120 = -5
    // and 10·sin 120 = 8.66, and the sweep of 90 ends at 210 degrees, at -8.66, -5.
    const struct
    {
        double start;
        double sweep;
        double primary;
        double secondary;
        double rotation;
        std::pair<double, double> first;
        std::pair<double, double> last;
    } cases[] = {
        // A negative sweep of 90 from 0 runs from 270 to 360 degrees.
        {0, -90, 10, 10, 0, {0, -10}, {10, 0}},
        {0, 90, 10, 5, 0, {10, 0}, {0, 5}},
        // A secondary axis longer than the primary turns the ellipse by 90 degrees.
        {0, 180, 5, 10, 0, {5, 0}, {-5, 0}},
        {90, 90, 10, 10, 30, {-5, 8.660254}, {-8.660254, -5}},
    };
    for (const auto& c : cases)
    {
        DgnWriter file;
        file.Arc(1, c.start, c.sweep, c.primary, c.secondary, c.rotation, 100, 200);
        auto reader = Read(file.Data());
        TEntity* level = Level(*reader, 1);
        ASSERT_NE(level, nullptr) << c.start << " " << c.sweep;
        const Vertices vertices = VerticesOf(level->Get(0));
        // With two vertices the end points could still match while the curve had collapsed into
        // its chord.
        ASSERT_GE(vertices.size(), 3u);
        EXPECT_NEAR(vertices.front().first, 100 + c.first.first, 1e-6) << c.start << " " << c.sweep;
        EXPECT_NEAR(vertices.front().second, 200 + c.first.second, 1e-6) << c.start << " " << c.sweep;
        EXPECT_NEAR(vertices.back().first, 100 + c.last.first, 1e-6) << c.start << " " << c.sweep;
        EXPECT_NEAR(vertices.back().second, 200 + c.last.second, 1e-6) << c.start << " " << c.sweep;
        // Arcs carry 5 here, where straight lines and cells carry 9.
        EXPECT_EQ(static_cast<TDunelLineElement*>(level->Get(0))->GetPresnost(), 5);
    }
}

TEST_F(TDGNImportTest, TinyArcsGetAFiniteBoundedPolyline)
{
    DgnWriter file;
    file.Arc(1, 0, 360, 0.005, 0.005, 0, 0, 0);
    file.Arc(1, 0, 90, 0, 0, 0, 0, 0);
    auto reader = Read(file.Data());
    TEntity* level = Level(*reader, 1);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ElementsCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const Vertices vertices = VerticesOf(level->Get(i));
        EXPECT_GE(vertices.size(), 2u);
        // The upper bound catches a step that shrinks towards zero and floods the line with
        // vertices.
        EXPECT_LE(vertices.size(), 3602u);
        for (const auto& [x, y] : vertices)
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    }
}

TEST_F(TDGNImportTest, TemporaryTextsAndTextNodes)
{
    DgnWriter file;
    // Sets the range of the elements that follow. The text's right edge is later expected at 14,
    // which a three-character text 0.012 high starting at 10 could not reach by itself, so the
    // extent has to come from this range.
    file.SetRange(10, 20, 14, 22);
    file.Text(20, "12\x9A", 10, 20, 1, 2000, 90);
    // The three texts after the node carry the final true, which makes them parts of the node.
    // They must come back as one element with the parts joined by CR LF, not as three texts.
    file.TextNode(21, 30, 40);
    file.Text(21, "a", 30, 40, 1, 2000, 0, true);
    file.Text(21, "b", 30, 40, 1, 2000, 0, true);
    file.Text(21, "c", 30, 40, 1, 2000, 0, true);
    auto reader = Read(file.Data(), true);
    TEntity* texts = Level(*reader, 20);
    ASSERT_NE(texts, nullptr);
    auto* text = dynamic_cast<TtmpText*>(texts->Get(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "12š");
    EXPECT_DOUBLE_EQ(text->GetRefX(), 10);
    EXPECT_DOUBLE_EQ(text->GetRefY(), 20);
    EXPECT_DOUBLE_EQ(text->GetMaxX(), 14);
    // The file holds 90 degrees and the reader answers in radians: acos(0) is a quarter turn,
    // about 1.5708.
    EXPECT_NEAR(text->GetTextAngle(), std::acos(0.0), 1e-9);
    // A stored size of 2000 comes out as 2000 · 6 / 1000000 = 0.012.
    EXPECT_DOUBLE_EQ(text->GetTextHeight(), 2000 * 6.0 / 1000000);
    EXPECT_EQ(text->GetFontName(), "Arial");
    TEntity* node = Level(*reader, 21);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TtmpText*>(node->Get(0))->GetText(), "a\r\nb\r\nc");

    // Without temporary texts, a text is a Dunel text and text nodes are not read.
    auto plain = Read(file.Data(), false);
    auto* dunel = dynamic_cast<TDunelTextElement*>(Level(*plain, 20)->Get(0));
    ASSERT_NE(dunel, nullptr);
    EXPECT_EQ(dunel->GetText(), "12š");
    EXPECT_EQ(dunel->GetDunelFont(), 8);
}

// Temporary texts are asked for, yet the text of a 3-D file is dropped and the line is the level's
// one element. The line still arrives as x, y pairs.
TEST_F(TDGNImportTest, ThreeDimensionalFilesGiveNoTemporaryTexts)
{
    DgnWriter file(true);
    file.Text(2, "5", 1, 1);
    file.Line(2, 0, 0, 3, 4);
    auto reader = Read(file.Data(), true);
    TEntity* level = Level(*reader, 2);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->ElementsCount(), 1);
    EXPECT_EQ(VerticesOf(level->Get(0)), (Vertices{{0, 0}, {3, 4}}));
}

TEST_F(TDGNImportTest, FarPointsAreZeroedAndNamedInOneProtocolLine)
{
    // A global origin of 2·10^8 master units puts every point beyond 10^8.
    DgnWriter file(false, 2e8, 0);
    // Here y is only 0 and 1, well within the limit, but the x beyond 10^8 zeroes the whole point.
    // The vertices are kept as 0, 0 rather than removed, so the line still has two.
    file.Line(1, 0, 0, 1, 1);
    file.Line(1, 2, 2, 3, 3);
    auto reader = Read(file.Data());
    TEntity* level = Level(*reader, 1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(VerticesOf(level->Get(0)), (Vertices{{0, 0}, {0, 0}}));
    const std::vector<std::string> protocol = mainTool->Protocol();
    // Both lines share one protocol line, and it counts elements, not points: four far points on
    // two lines give 2.
    ASSERT_EQ(protocol.size(), 1u);
    EXPECT_NE(protocol[0].find("10^8"), std::string::npos);
    EXPECT_NE(protocol[0].find(" 2 prvků"), std::string::npos) << protocol[0];
}

TEST_F(TDGNImportTest, BrokenElementsGiveOneMessageEachAndNothingIsReadPastThem)
{
    DgnWriter file;
    file.LineString(4, {{0, 0}, {1, 1}}, 4, 5000); // claims far more vertices than it holds
    file.Line(4, 0, 0, 1, 1);
    auto reader = Read(file.Data());
    ASSERT_EQ(notifier->Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the text, whatever detail follows.
    EXPECT_EQ(notifier->Texts()[0].rfind("Chyba importu: LINE_STRING_ELM   ", 0), 0u) << notifier->Texts()[0];
    ASSERT_NE(Level(*reader, 4), nullptr);
    EXPECT_EQ(Level(*reader, 4)->ElementsCount(), 1);
    EXPECT_EQ(reader->GetError(), 2) << "the drawing is not read whole";

    // A file shorter than one header: one message and no levels.
    notifier->Clear();
    auto tiny = Read(std::string("\x08\x09\x02", 3));
    EXPECT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(tiny->GetLevels()->ElementsCount(), 0);
    // The error is 1 when nothing could be read and 2, as above, when the drawing was read in
    // part.
    EXPECT_EQ(tiny->GetError(), 1);
}

// Cuts the drawing after every possible number of bytes, from an empty file to one byte short of
// the whole, so that the end falls inside headers, vertex lists and texts alike. Temporary texts
// are on so that the text node and its part are read too.
TEST_F(TDGNImportTest, EveryCutOfASmallDrawingReadsWithoutFault)
{
    DgnWriter file;
    file.Line(1, 0, 0, 1, 1);
    file.LineString(2, {{0, 0}, {1, 0}, {1, 1}});
    file.Arc(3, 0, 90, 5, 5, 0, 0, 0);
    file.Cell(4, 1, 2, 5, 5);
    file.TextNode(5, 1, 1);
    file.Text(5, "x", 1, 1, 1, 2000, 0, true);
    const std::string whole = file.Data();
    for (std::size_t cut = 0; cut < whole.size(); cut += 1)
    {
        notifier->Clear();
        auto reader = Read(whole.substr(0, cut), true);
        // At most one message, not exactly one: a cut can fall between two elements and leave a
        // shorter drawing with nothing broken in it.
        EXPECT_LE(notifier->Texts().size(), 1u) << cut;
    }
}

/// ogrinfo's features of a drawing: level and vertices.
std::vector<std::pair<int, Vertices>> OgrElements(const std::string& path)
{
    // Relies on ogrinfo printing a feature's Level before its geometry: the level line sets the
    // current number and the next geometry line takes it. A geometry that came before any level
    // would carry -1.
    const std::string output = testsupport::CommandOutput("ogrinfo -ro -al -q '" + path + "'");
    std::vector<std::pair<int, Vertices>> elements;
    std::istringstream lines(output);
    std::string line;
    const std::regex level(R"(^\s+Level \(Integer\) = (\d+))");
    // Takes the coordinates up to the first closing bracket, so of a polygon only the outer ring
    // is read. Other kinds of geometry do not match and are passed over.
    const std::regex geometry(R"(^\s+(LINESTRING|POLYGON) \(+([^)]*))");
    std::smatch match;
    int current = -1;
    while (std::getline(lines, line))
        if (std::regex_search(line, match, level))
            current = std::stoi(match[1]);
        else if (std::regex_search(line, match, geometry))
        {
            Vertices vertices;
            std::istringstream pairs(match[2].str());
            std::string pair;
            while (std::getline(pairs, pair, ','))
            {
                std::istringstream numbers(pair);
                double x = 0;
                double y = 0;
                numbers >> x >> y;
                vertices.emplace_back(x, y);
            }
            elements.emplace_back(current, vertices);
        }
    return elements;
}

TEST_F(TDGNImportTest, DrawingsWrittenByGdalGiveWhatOgrinfoReports)
{
    // The shell prints the program's path if it is installed and nothing otherwise, so empty
    // output means the comparison cannot be run.
    if (testsupport::CommandOutput("command -v ogr2ogr").empty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    // The features stand in ascending order of level, 5, 12, 12. The reader's result is gathered
    // level by level and compared by index with ogrinfo's list, so a feature of a lower level
    // placed last would upset the pairing.
    const std::string json = WriteFile(
        "in.geojson",
        R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Level":5},"geometry":{"type":"LineString","coordinates":[[100.5,200.25],[300,400],[350,420]]}},
{"type":"Feature","properties":{"Level":12},"geometry":{"type":"LineString","coordinates":[[-700100,-1100000],[-700200,-1100050]]}},
{"type":"Feature","properties":{"Level":12},"geometry":{"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,10],[0,0]]]}}
]})");
    const std::string dgn = folder / "gdal.dgn";
    testsupport::CommandOutput("ogr2ogr -f DGN '" + dgn + "' '" + json + "'");
    const auto expected = OgrElements(dgn);
    ASSERT_EQ(expected.size(), 3u) << testsupport::CommandOutput("ogrinfo -ro -al '" + dgn + "'");
    auto reader = kernel::MakeElement<TDGNImport>();
    reader->SetFileName(dgn);
    reader->DoIt();
    std::vector<std::pair<int, Vertices>> ours;
    TRectEntity* levels = reader->GetLevels();
    for (int i = 0; i < levels->ElementsCount(); ++i)
    {
        auto* level = static_cast<TEntity*>(levels->Get(i));
        // Drops the six characters of "Level ", so "Level 12" gives 12. A name of another form
        // would make stoi throw or give a wrong number.
        const int number = std::stoi(level->GetName().substr(6));
        for (int k = 0; k < level->ElementsCount(); ++k)
            if (dynamic_cast<TDunelLineElement*>(level->Get(k)))
                ours.emplace_back(number, VerticesOf(level->Get(k)));
    }
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        EXPECT_EQ(ours[i].first, expected[i].first);
        ASSERT_EQ(ours[i].second.size(), expected[i].second.size());
        for (std::size_t v = 0; v < ours[i].second.size(); ++v)
        {
            EXPECT_NEAR(ours[i].second[v].first, expected[i].second[v].first, 1e-6);
            EXPECT_NEAR(ours[i].second[v].second, expected[i].second[v].second, 1e-6);
        }
    }
    EXPECT_TRUE(notifier->Texts().empty()) << testing::PrintToString(notifier->Texts());
}

} // namespace

namespace {

// Drawings as GDAL and the offices write them: full ellipses and circles, complex chains and shapes joined on their
// header's level, and what the import leaves out told with counts.
class DgnFromGdal : public TDGNImportTest
{
protected:
    /// Every Dunel line of the drawing with its level, level by level.
    static std::vector<std::pair<int, Vertices>> LinesOf(TDGNImport& reader)
    {
        // Elements that are not Dunel lines, such as points and texts, are passed over. The levels
        // come in ascending number, whatever the order in the file, so expected lists have to be
        // sorted the same way.
        std::vector<std::pair<int, Vertices>> lines;
        TRectEntity* levels = reader.GetLevels();
        for (int i = 0; i < levels->ElementsCount(); ++i)
        {
            auto* level = static_cast<TEntity*>(levels->Get(i));
            const int number = std::stoi(level->GetName().substr(6));
            for (int k = 0; k < level->ElementsCount(); ++k)
                if (dynamic_cast<TDunelLineElement*>(level->Get(k)))
                    lines.emplace_back(number, VerticesOf(level->Get(k)));
        }
        return lines;
    }
};

TEST_F(DgnFromGdal, EllipsesAndCirclesAreClosedLinesWithinTheArcStep)
{
    DgnWriter file;
    file.Ellipse(7, 10, 10, 0, 100, 200);  // a circle
    file.Ellipse(8, 20, 5, 30, -50, 0);    // an ellipse turned by 30 degrees
    file.Ellipse(8, 5, 20, 0, 0, 0);       // its secondary axis the longer one
    auto reader = Read(file.Data());
    const auto lines = LinesOf(*reader);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];
    // The third ellipse is given as axes 5 and 20 without rotation and expected as 20 and 5 turned
    // by 90 degrees. Both describe the same curve, and the check below does not depend on which
    // form the reader uses.
    const struct
    {
        int level;
        double a, b, rotation, cx, cy;
    } expected[] = {{7, 10, 10, 0, 100, 200}, {8, 20, 5, 30, -50, 0}, {8, 20, 5, 90, 0, 0}};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& [level, vertices] = lines[i];
        EXPECT_EQ(level, expected[i].level);
        ASSERT_GE(vertices.size(), 9u);
        // Compared without tolerance: the last vertex has to equal the first exactly for the line
        // to count as closed.
        EXPECT_EQ(vertices.front(), vertices.back());
        // The check moves a vertex to the centre and turns it back by this angle. For the third
        // ellipse the point 0, 20 gives u = 20 and v = 0, and hypot(20/20, 0/5) = 1, so it lies on
        // the curve.
        const double r = expected[i].rotation * std::numbers::pi / 180;
        for (const auto& [x, y] : vertices)
        {
            // Back in the ellipse's own axes, every vertex lies on it.
            const double u = (x - expected[i].cx) * std::cos(r) + (y - expected[i].cy) * std::sin(r);
            const double v = -(x - expected[i].cx) * std::sin(r) + (y - expected[i].cy) * std::cos(r);
            EXPECT_NEAR(std::hypot(u / expected[i].a, v / expected[i].b), 1, 1e-9);
        }
        for (std::size_t k = 1; k < vertices.size(); ++k)
        {
            // A chord's middle departs at most the arc step's 0.01 from the curve (checked on the circle).
            if (i != 0)
                continue;
            const double mx = (vertices[k - 1].first + vertices[k].first) / 2 - 100;
            const double my = (vertices[k - 1].second + vertices[k].second) / 2 - 200;
            // For radius 10 this limits half the step to acos(0.999), about 2.56 degrees, so a
            // full circle needs at least 71 chords.
            EXPECT_LE(10 - std::hypot(mx, my), 0.01 + 1e-9);
        }
    }
}

TEST_F(DgnFromGdal, ComplexChainsAndShapesAreOneLineOnTheHeadersLevel)
{
    DgnWriter file;
    // The arguments are level, element type and number of parts: 12 is a complex chain, 14 below a
    // complex shape. The parts themselves are written on level 0.
    file.ComplexHeader(20, 12, 2);
    file.ComplexLineString(0, {{0, 0}, {1, 0}, {2, 0}});
    file.ComplexLineString(0, {{2, 0}, {3, 1}});
    file.ComplexHeader(21, 14, 3);
    file.ComplexLineString(0, {{0, 0}, {10, 0}});
    file.ComplexLineString(0, {{10, 0}, {10, 10}});
    file.ComplexLineString(0, {{10, 10}, {0, 10}});
    // The header above announced three parts, so this line must not be joined to the shape
    // although it follows directly.
    file.Line(3, 5, 5, 6, 6); // a plain element after the shape
    auto reader = Read(file.Data());
    const auto lines = LinesOf(*reader);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::pair<int, Vertices>{3, {{5, 5}, {6, 6}}}));
    // The parts have 3 and 2 vertices, but the point 2, 0 where they meet is kept once, which
    // leaves 4.
    EXPECT_EQ(lines[1], (std::pair<int, Vertices>{20, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}}));
    // Three parts of two vertices lose two shared points, leaving 4. The last part ends at 0, 10,
    // so the reader has to add the closing 0, 0 itself.
    EXPECT_EQ(lines[2], (std::pair<int, Vertices>{21, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}));
    // The parts' own level must not appear, not even as an empty one.
    EXPECT_EQ(Level(*reader, 0), nullptr);
}

TEST_F(DgnFromGdal, AChainOgr2ogrWritesComesAsOgrinfoReadsIt)
{
    if (testsupport::CommandOutput("command -v ogr2ogr").empty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    std::string coordinates;
    // x grows by one at each step, so no two neighbouring vertices are equal and the removal of
    // repeated points below cannot shorten the line by mistake.
    for (int i = 0; i < 250; ++i)
        coordinates += (i ? "," : "") + std::string("[") + std::to_string(i) + "," + std::to_string((i * 7) % 13) + "]";
    std::string ring;
    for (int i = 0; i < 150; ++i)
    {
        const double a = 2 * std::numbers::pi * i / 150;
        ring += (i ? "," : "") + std::string("[") + std::to_string(500 + 50 * std::cos(a)) + "," +
                std::to_string(50 * std::sin(a)) + "]";
    }
    // Repeats the first point in the same six-decimal form that to_string gives for i = 0, 500 +
    // 50 and 0, so the ring closes exactly.
    ring += ",[550.000000,0.000000]";
    const std::string json = WriteFile(
        "chain.geojson",
        R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"Level":20},)"
        R"("geometry":{"type":"LineString","coordinates":[)" + coordinates + R"(]}},)"
        R"({"type":"Feature","properties":{"Level":21},"geometry":{"type":"Polygon","coordinates":[[)" + ring +
            R"(]]}}]})");
    const std::string dgn = folder / "chain.dgn";
    testsupport::CommandOutput("ogr2ogr -f DGN '" + dgn + "' '" + json + "'");
    // GDAL reads the chain as the parts it was written in and the shape as one polygon: the parts joined where
    // they meet are the line.
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al -q '" + dgn + "'");
    std::vector<std::pair<int, Vertices>> expected;
    std::istringstream lines(ogr);
    std::string line;
    const std::regex level(R"(^\s+Level \(Integer\) = (\d+))");
    const std::regex geometry(R"(^\s+(MULTILINESTRING|LINESTRING|POLYGON) \((.*)\)\s*$)");
    std::smatch match;
    int current = -1;
    while (std::getline(lines, line))
        if (std::regex_search(line, match, level))
            current = std::stoi(match[1]);
        else if (std::regex_search(line, match, geometry))
        {
            Vertices vertices;
            std::string cleaned = match[2];
            // Turning the brackets into blanks makes the parts one comma-separated list: "(0 0,1
            // 7),(1 7,2 1)" becomes the pairs 0 0, 1 7, 1 7 and 2 1.
            for (char& c : cleaned)
                if (c == '(' || c == ')')
                    c = ' ';
            std::istringstream pairs(cleaned);
            std::string pair;
            while (std::getline(pairs, pair, ','))
            {
                std::istringstream numbers(pair);
                double x = 0, y = 0;
                // Skips a pair equal to the one before it, so the 1 7 shared by two parts is kept
                // once. Exact comparison works as long as ogrinfo prints the shared point alike in
                // both parts.
                if ((numbers >> x >> y) && (vertices.empty() || vertices.back() != std::pair{x, y}))
                    vertices.emplace_back(x, y);
            }
            expected.emplace_back(current, vertices);
        }
    ASSERT_EQ(expected.size(), 2u) << ogr;
    // Checks the reference before it is used: the joined parts must give back the 250 vertices of
    // the input.
    EXPECT_EQ(expected[0].second.size(), 250u);
    auto reader = kernel::MakeElement<TDGNImport>();
    reader->SetFileName(dgn);
    reader->DoIt();
    const auto ours = LinesOf(*reader);
    ASSERT_EQ(ours.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ours[i].first, expected[i].first);
        ASSERT_EQ(ours[i].second.size(), expected[i].second.size());
        for (std::size_t v = 0; v < ours[i].second.size(); ++v)
        {
            EXPECT_NEAR(ours[i].second[v].first, expected[i].second[v].first, 1e-6);
            EXPECT_NEAR(ours[i].second[v].second, expected[i].second[v].second, 1e-6);
        }
    }
}

// Elements that are not imported are counted by type and told in a single message for the whole
// drawing, not one message per element.
TEST_F(DgnFromGdal, ElementsLeftOutAreCountedInAMessage)
{
    DgnWriter file;
    file.Line(1, 0, 0, 1, 1);
    file.Add(18, 1, DgnWriter::Bytes(40, 0));  // a 3-D surface
    file.Add(18, 1, DgnWriter::Bytes(40, 0));
    file.Add(37, 2, DgnWriter::Bytes(8, 0));   // a tag
    file.Add(10, 0, DgnWriter::Bytes(8, 0));   // level symbology draws nothing and is no loss
    // The reader is not kept, since the test looks only at what reached the notifier.
    Read(file.Data());
    ASSERT_EQ(notifier->Texts().size(), 1u);
    // The full stop right after the last count shows that no further type is listed behind 37.
    EXPECT_NE(notifier->Texts()[0].find("typ 18 2, typ 37 1."), std::string::npos) << notifier->Texts()[0];
}

} // namespace
