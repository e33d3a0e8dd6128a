// Drawings as GDAL and current CAD programs write them: light-weight polylines with bulges, points, texts and
// multi-line texts, blocks made of them, and what the import leaves out told in a warning. GDAL's own reading of
// each drawing (ogrinfo) is the measure.
#include "exchange/cadastral/TDxfImport.h"

#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "exchange/cadastral/DxfText.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "testsupport/cadastral/DxfFiles.h"
#include "graphics/TCoordinate.h"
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

/// One feature as ogrinfo reports it: its geometry's kind and vertices, and for a label its text, angle and size.
struct OgrFeature
{
    std::string kind;
    Vertices vertices;
    // Empty for a feature without a label; ExpectLikeGdal chooses its comparison by this.
    std::string text;
    // In degrees, and left at 0 when the label gives no angle.
    double angle = 0;
    double size = 0;
};

// Asking rfind to start at 0 makes this a test of the prefix: whatever a shell prints for a
// missing tool does not begin with GDAL.
bool HaveGdal()
{
    return testsupport::CommandOutput("ogr2ogr --version").rfind("GDAL", 0) == 0;
}

// Brackets become blanks and the list is cut at commas, so "(0 0 0,5 5 0)" gives (0, 0) and (5,
// 5); a third number, the height, is ignored. With the brackets gone, the rings of a polygon run
// together into one list. A piece without two numbers is dropped.
Vertices NumbersOf(const std::string& list)
{
    Vertices vertices;
    std::string cleaned;
    for (char c : list)
        cleaned += c == '(' || c == ')' ? ' ' : c;
    std::istringstream pairs(cleaned);
    std::string pair;
    while (std::getline(pairs, pair, ','))
    {
        std::istringstream numbers(pair);
        double x = 0, y = 0;
        if (numbers >> x >> y)
            vertices.emplace_back(x, y);
    }
    return vertices;
}

// Goes through the report line by line: a line starting with "OGRFeature(" opens a new feature,
// and the geometry and style lines after it fill the last one opened. Lines ahead of the first
// feature are passed over, which also keeps back() from being called on an empty list.
std::vector<OgrFeature> OgrFeatures(const std::string& path)
{
    std::vector<OgrFeature> features;
    std::istringstream text(testsupport::CommandOutput("ogrinfo -ro -al -q '" + path + "'"));
    // The kind must follow the indentation directly, so a MULTILINESTRING or a GEOMETRYCOLLECTION
    // does not match and leaves the feature's kind empty.
    const std::regex geometry(R"(^\s+(POINT|LINESTRING|POLYGON)(?: Z)? \((.*)\)\s*$)");
    const std::regex label(R"(LABEL\(.*t:\"(.*)\".*?a:([-0-9.e]+).*?s:([-0-9.e]+)g)");
    // This pattern also matches labels that have an angle, so it may be tried only after the one
    // above; otherwise the angle would be lost. LABEL(f:"Arial",t:"Lesní cesta",a:-45,s:1g) has to
    // give -45 and 1 through the first pattern.
    const std::regex plainLabel(R"(LABEL\(.*t:\"(.*)\".*?s:([-0-9.e]+)g)");
    std::string line;
    std::smatch match;
    while (std::getline(text, line))
    {
        if (line.rfind("OGRFeature(", 0) == 0)
            features.emplace_back();
        else if (features.empty())
            continue;
        else if (std::regex_search(line, match, geometry))
        {
            features.back().kind = match[1];
            features.back().vertices = NumbersOf(match[2]);
        }
        else if (std::regex_search(line, match, label))
        {
            features.back().text = match[1];
            features.back().angle = std::stod(match[2]);
            features.back().size = std::stod(match[3]);
        }
        else if (std::regex_search(line, match, plainLabel))
        {
            features.back().text = match[1];
            features.back().size = std::stod(match[2]);
        }
    }
    return features;
}

double DistanceToPolyline(double x, double y, const Vertices& polyline)
{
    // A polyline of fewer than two vertices has no segment and leaves the distance infinite, so a
    // check for an upper limit fails instead of passing on nothing.
    double best = INFINITY;
    for (std::size_t i = 1; i < polyline.size(); ++i)
    {
        const auto [ax, ay] = polyline[i - 1];
        const auto [bx, by] = polyline[i];
        const double dx = bx - ax, dy = by - ay;
        // This is the squared length, which is what the projection divides by. For the point (5,
        // 3) and the segment from (0, 0) to (10, 0), t is 50 / 100 = 0.5, the foot is (5, 0) and
        // the distance 3.
        const double length = dx * dx + dy * dy;
        // Two equal vertices would divide by zero, so t stays 0 and the distance is taken to that
        // vertex. The clamp below does the same for feet beyond an end: (12, 0) against the
        // segment to (10, 0) gives t = 1.2, cut to 1, and a distance of 2.
        double t = length > 0 ? ((x - ax) * dx + (y - ay) * dy) / length : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return best;
}

class DxfFromGdal : public cadastraltest::CadastralFixture
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this fixture can call
    // GDAL's tools without asking again.
    void SetUp() override
    {
        if (!HaveGdal())
            GTEST_SKIP() << "GDAL's tools are not installed";
    }

    // Each test reads a single drawing into the fresh fixture Google Test builds for it, so
    // nothing is emptied first.
    void Read(const std::string& path)
    {
        auto reader = kernel::MakeElement<TDxfImport>();
        reader->SetFileName(path);
        reader->SetLines(linPar.get());
        reader->DoIt();
        mainTool.Pump();
    }

    // An element whose geometry is not a TPolyLineElement gives an empty list; ExpectLikeGdal
    // notices it by the count of vertices.
    Vertices VerticesOf(int index) const
    {
        Vertices vertices;
        auto* line = dynamic_cast<TGeometryElement*>(linPar->Get(index));
        auto* polyline = line ? dynamic_cast<TPolyLineElement*>(line->GetGeometry()) : nullptr;
        for (int i = 0; polyline && i < polyline->GetCoordsCount(); ++i)
            vertices.emplace_back(polyline->GetX(i), polyline->GetY(i));
        return vertices;
    }

    /// Each imported element against GDAL's feature of the same place in the drawing.
    void ExpectLikeGdal(const std::vector<OgrFeature>& features)
    {
        // Elements and features are paired by position, so the import has to keep the order GDAL
        // reports. A failed assertion leaves only this helper, and the calling test goes on after
        // it.
        ASSERT_EQ(linPar->ElementsCount(), static_cast<int>(features.size()));
        for (std::size_t i = 0; i < features.size(); ++i)
        {
            SCOPED_TRACE(i);
            const OgrFeature& feature = features[i];
            TElement* element = linPar->Get(static_cast<int>(i));
            // GDAL reports a label as a POINT with a style, so the text has to be asked for before
            // the bare point; otherwise labels would be compared as points.
            if (feature.kind == "LINESTRING")
            {
                const Vertices ours = VerticesOf(static_cast<int>(i));
                ASSERT_EQ(ours.size(), feature.vertices.size());
                for (std::size_t v = 0; v < ours.size(); ++v)
                {
                    EXPECT_NEAR(ours[v].first, feature.vertices[v].first, 1e-6);
                    EXPECT_NEAR(ours[v].second, feature.vertices[v].second, 1e-6);
                }
            }
            else if (!feature.text.empty())
            {
                auto* text = dynamic_cast<TDunelTextElement*>(element);
                ASSERT_NE(text, nullptr);
                EXPECT_EQ(text->GetText(), feature.text);
                EXPECT_NEAR(text->GetStartPoint()->GetX(), feature.vertices.at(0).first, 1e-6);
                EXPECT_NEAR(text->GetStartPoint()->GetY(), feature.vertices.at(0).second, 1e-6);
                // The element's direction is in radians and GDAL's angle in degrees. The remainder
                // makes full turns vanish: 315 against -45 differs by 360, which counts as 0.
                EXPECT_NEAR(std::remainder(text->GetDirection() * 180 / std::numbers::pi - feature.angle, 360), 0, 1e-3);
                EXPECT_NEAR(text->GetHeight(), feature.size, 1e-3);
            }
            else
            {
                // A feature whose geometry line was not recognised has an empty kind and fails
                // here instead of being skipped.
                ASSERT_EQ(feature.kind, "POINT");
                auto* point = dynamic_cast<TDunelPointElement*>(element);
                ASSERT_NE(point, nullptr);
                EXPECT_NEAR(point->GetGeometry()->GetMinX(), feature.vertices.at(0).first, 1e-6);
                EXPECT_NEAR(point->GetGeometry()->GetMinY(), feature.vertices.at(0).second, 1e-6);
            }
        }
    }
};

TEST_F(DxfFromGdal, EveryFeatureOgr2ogrWritesComesInAsGdalReadsIt)
{
    const std::string json = WriteFile(
        "features.geojson",
        R"j({"type":"FeatureCollection","features":[)j"
        R"j({"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[5,5],[10,0]]}},)j"
        R"j({"type":"Feature","properties":{},"geometry":{"type":"MultiLineString","coordinates":[[[1,1],[2,2]],[[3,3],[4,5],[6,7]]]}},)j"
        R"j({"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[20,0],[20,20],[0,20],[0,0]],[[5,5],[5,10],[10,10],[5,5]]]}},)j"
        R"j({"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[3,3]}},)j"
        R"j({"type":"Feature","properties":{"OGR_STYLE":"LABEL(f:\"Arial\",t:\"Hájovna č. 5\",a:30,s:2.5g)"},)j"
        R"j("geometry":{"type":"Point","coordinates":[7,8]}},)j"
        R"j({"type":"Feature","properties":{"OGR_STYLE":"LABEL(f:\"Arial\",t:\"Lesní cesta\",a:-45,s:1g)"},)j"
        R"j("geometry":{"type":"Point","coordinates":[-1.5,2.25]}}]})j");
    const std::string dxf = folder / "ogr.dxf";
    testsupport::CommandOutput("ogr2ogr -f DXF '" + dxf + "' '" + json + "'");
    ASSERT_TRUE(std::filesystem::exists(dxf));
    Read(dxf);

    // GDAL writes the polygon as a filled HATCH, which the import leaves out and says so.
    std::vector<OgrFeature> features = OgrFeatures(dxf);
    // The file has six features, but the MultiLineString comes out as two lines: 1 + 2 + 1 polygon
    // + 1 point + 2 labels = 7. Six remain to compare once the polygon is taken out.
    ASSERT_EQ(features.size(), 7u) << testsupport::CommandOutput("ogrinfo -ro -al '" + dxf + "'");
    std::erase_if(features, [](const OgrFeature& feature) { return feature.kind == "POLYGON"; });
    ExpectLikeGdal(features);
    // Exactly one warning is expected, and the polygon with its hole counts in it as one HATCH.
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_NE(notifier->Texts()[0].find("HATCH 1"), std::string::npos) << notifier->Texts()[0];
}

TEST_F(DxfFromGdal, BulgesAreArcsOnGdalsCurveWithinTheStep)
{
    DxfWriter drawing;
    drawing.Header("ANSI_1250");
    drawing.Section("ENTITIES");
    // The third number of a vertex is the bulge of the segment that starts there: the tangent of a
    // quarter of the arc's angle, negative for clockwise. So 1 stands for 180 degrees and 0.4 for
    // about 87.
    drawing.LwPolyline({{0, 0, 1}, {10, 0, 0}}, false);                    // a half circle, counter-clockwise
    drawing.LwPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, -0.4}, {0, 10, 0}}, true); // one bulged side, clockwise
    drawing.LwPolyline({{0, 0, 0}, {5, 0, 0}, {5, 5, 0.3}}, true);           // the closing segment bulges
    drawing.BulgedPolyline({{100, 0, -1}, {100, 20, 0}}, false);
    drawing.EndSection();
    const std::string path = WriteFile("bulges.dxf", drawing.Finished());
    Read(path);
    const auto features = OgrFeatures(path);
    ASSERT_EQ(features.size(), 4u) << testsupport::CommandOutput("ogrinfo -ro -al '" + path + "'");
    ASSERT_EQ(linPar->ElementsCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const Vertices ours = VerticesOf(i);
        const Vertices& gdal = features[static_cast<std::size_t>(i)].vertices;
        // An ignored bulge would leave the first and the last polyline with just their two end
        // points.
        ASSERT_GE(ours.size(), 3u);
        EXPECT_NEAR(ours.front().first, gdal.front().first, 1e-9);
        EXPECT_NEAR(ours.back().first, gdal.back().first, 1e-9);
        EXPECT_NEAR(ours.back().second, gdal.back().second, 1e-9);
        // Both lie on one curve: ours within GDAL's coarser chords, GDAL's within ours' chords of 0.005.
        for (const auto& [x, y] : ours)
            EXPECT_LT(DistanceToPolyline(x, y, gdal), 0.02) << x << " " << y;
        // The first loop alone would pass if our line left out part of the curve, since the
        // vertices it does have would still lie on it. Measuring GDAL's vertices against our
        // chords finds such a gap.
        for (const auto& [x, y] : gdal)
            EXPECT_LT(DistanceToPolyline(x, y, ours), 0.005 + 1e-9) << x << " " << y;
    }
    // The half circle of radius 5: every vertex on it, on the side a positive bulge turns to.
    for (const auto& [x, y] : VerticesOf(0))
    {
        // The arc runs counter-clockwise from (0, 0) to (10, 0) about the centre (5, 0), so it
        // passes below the axis through (5, -5), and no vertex may have a positive y beyond
        // rounding.
        EXPECT_NEAR(std::hypot(x - 5, y), 5, 1e-9);
        EXPECT_LE(y, 1e-9);
    }
    // Twenty steps of π/20 make the half circle, hence 21 vertices. The chord departure of 0.005
    // asks for more at radius 5: 2·acos(1 - 0.005 / 5) is about 0.089 radians, some 36 steps.
    EXPECT_GE(VerticesOf(0).size(), 21u); // at most π/20 between vertices
    const Vertices closed = VerticesOf(1);
    // The closing vertex is compared exactly, without a tolerance, so the ring has to return to
    // the very same numbers it started from.
    EXPECT_EQ(closed.front(), closed.back());
}

TEST_F(DxfFromGdal, BlocksOfLightPolylinesPointsAndTextsInsertAndNest)
{
    DxfWriter drawing;
    drawing.Header("ANSI_1250");
    drawing.Section("BLOCKS");
    // The base point (1, 1) is what lands on the place of insertion, so the block's point (2, 2)
    // counts as (1, 1) from there.
    drawing.Block("ZNAK", 1, 1);
    drawing.LwPolyline({{1, 1, 0}, {3, 1, 1}, {3, 3, 0}}, false);
    drawing.Point(2, 2);
    drawing.Text(1, 4, 0.5, 10, "Smrk");
    drawing.EndBlock();
    drawing.Block("DVA", 0, 0).Insert("ZNAK", 0, 0).Insert("ZNAK", 10, 0, 1, 1, 90).EndBlock();
    drawing.EndSection();
    drawing.Section("ENTITIES");
    // The outer insertion scales by 2, turns by 30 degrees and then moves. The point at (1, 1) in
    // the first copy becomes (2, 2), turned (0.732, 2.732), and ends at (100.732, 202.732). In the
    // second copy the inner turn of 90 degrees and the shift by 10 put it at (9, 1) first, which
    // ends at about (114.588, 210.732).
    drawing.Insert("DVA", 100, 200, 2, 2, 30);
    drawing.EndSection();
    const std::string path = WriteFile("blocks.dxf", drawing.Finished());
    Read(path);
    // Two copies of a line, a point and a text, in that order, so copy n starts at element 3n.
    ASSERT_EQ(linPar->ElementsCount(), 6);
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];

    // GDAL gives the insertion's lines and points as one collection, then each text as a feature of its own.
    const std::string ogr = testsupport::CommandOutput("ogrinfo -ro -al -q '" + path + "'");
    std::vector<Vertices> gdalLines, gdalPoints;
    const std::regex part(R"((LINESTRING|POINT) Z \(([^)]*)\))");
    for (auto it = std::sregex_iterator(ogr.begin(), ogr.end(), part); it != std::sregex_iterator(); ++it)
        ((*it)[1] == "LINESTRING" ? gdalLines : gdalPoints).push_back(NumbersOf((*it)[2]));
    std::vector<OgrFeature> gdalTexts = OgrFeatures(path);
    std::erase_if(gdalTexts, [](const OgrFeature& feature) { return feature.text.empty(); });
    ASSERT_EQ(gdalLines.size(), 2u) << ogr;
    // The texts' own positions match the pattern as well: two points of the blocks and two of the
    // texts. The collection is reported first, so the first two entries are the blocks' points,
    // which the loop below relies on.
    ASSERT_EQ(gdalPoints.size(), 4u) << ogr;
    ASSERT_EQ(gdalTexts.size(), 2u) << ogr;
    for (std::size_t copy = 0; copy < 2; ++copy)
    {
        SCOPED_TRACE(copy);
        const int at = static_cast<int>(copy * 3);
        const Vertices ours = VerticesOf(at);
        const Vertices& gdal = gdalLines[copy];
        EXPECT_NEAR(ours.front().first, gdal.front().first, 1e-6);
        EXPECT_NEAR(ours.back().second, gdal.back().second, 1e-6);
        for (const auto& [x, y] : gdal)
            EXPECT_LT(DistanceToPolyline(x, y, ours), 0.02) << x << " " << y;

        auto* point = dynamic_cast<TDunelPointElement*>(linPar->Get(at + 1));
        ASSERT_NE(point, nullptr);
        EXPECT_NEAR(point->GetGeometry()->GetMinX(), gdalPoints[copy].at(0).first, 1e-6);
        EXPECT_NEAR(point->GetGeometry()->GetMinY(), gdalPoints[copy].at(0).second, 1e-6);

        auto* text = dynamic_cast<TDunelTextElement*>(linPar->Get(at + 2));
        ASSERT_NE(text, nullptr);
        const OgrFeature& feature = gdalTexts[copy];
        EXPECT_EQ(text->GetText(), "Smrk");
        EXPECT_NEAR(text->GetStartPoint()->GetX(), feature.vertices.at(0).first, 1e-6);
        EXPECT_NEAR(text->GetStartPoint()->GetY(), feature.vertices.at(0).second, 1e-6);
        // The turns of all levels add up: 10 + 0 + 30 = 40 degrees for the first copy and 10 + 90
        // + 30 = 130 for the second. The height 0.5 is doubled to 1 by the outer scale.
        EXPECT_NEAR(std::remainder(text->GetDirection() * 180 / std::numbers::pi - feature.angle, 360), 0, 1e-3);
        EXPECT_NEAR(text->GetHeight(), feature.size, 1e-3);
    }
}

TEST_F(DxfFromGdal, TextsAndMultiLineTextsAsGdalReadsThem)
{
    DxfWriter drawing;
    drawing.Header("ANSI_1250");
    drawing.Section("ENTITIES");
    drawing.Text(5, 6, 2, 15, "Porost 12a");
    // The byte \xED is í in the code page the header names. The braces, the font code and the
    // colour code \C1; are formatting, so "Lesní cesta" is what should remain.
    drawing.MText(7, 8, 3, 90, "{\\fArial|b1|i0;Lesn\xED} \\C1;cesta");
    drawing.MText(1, 2, 1, 0, "\\U+010Dtvrt\\~\\U+0159ada");
    drawing.EndSection();
    const std::string path = WriteFile("texts.dxf", drawing.Finished());
    Read(path);
    const auto features = OgrFeatures(path);
    ASSERT_EQ(features.size(), 3u) << testsupport::CommandOutput("ogrinfo -ro -al '" + path + "'");
    ExpectLikeGdal(features);
}

// Calls the text functions directly on UTF-8 strings, outside the fixture, so it runs without GDAL
// too.
TEST(DxfTextCodes, FormatCodesGoAndEscapesBecomeCharacters)
{
    struct Case
    {
        const char* mtext;
        const char* plain;
    };
    // The less obvious rows: \S1^2; is a stacked fraction and becomes 1/2, so with the 1 before it
    // the result reads 11/2; %%% gives a single percent sign. Incomplete codes are not errors: a
    // backslash at the very end stays, and \U+12, short of four hex digits, loses only its
    // backslash.
    const Case cases[] = {
        {"{\\fArial|b1;Lesn\xC3\xAD}\\Pcesta", "Lesní\ncesta"},
        {"\\A1;\\H2.5x;\\W0.8;\\Q15;\\T1.1;\\C3;\\c255;\\LPod\\lvr\\O\\o\\K\\kh", "Podvrh"},
        {"1\\S1^2; m", "11/2 m"},
        {"\\U+010d\\U+0158 a\\\\b \\{x\\}", "čŘ a\\b {x}"},
        {"50%%d, %%c8, %%p1, 100%%%", "50°, Ø8, ±1, 100%"},
        {"konec\\", "konec\\"},
        {"\\U+12", "U+12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cadastral::MTextPlain(c.mtext), c.plain) << c.mtext;
    // In a TEXT the underline switch %%u disappears, while \U+ escapes and %%d are turned into
    // characters just as in an MTEXT.
    EXPECT_EQ(cadastral::DxfTextPlain("%%uPodtr\\U+017Eeno%%u 20%%d"), "Podtrženo 20°");
    EXPECT_EQ(cadastral::DxfTextPlain("{\\P}"), "{\\P}"); // a TEXT has no format codes
}

} // namespace
