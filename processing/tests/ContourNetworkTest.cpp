// The contour network on contours as they come from a terrain model: gdal_contour draws them from a synthetic hill
// at test time, ogr2ogr hands them over as text, and GEOS checks the network the tool builds of them.
#include "processing/TriangulatedNetwork.h"
#include "processing/tests/CheckFixtures.h"
#include "processing/tests/GeosContext.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace check_fixtures;

namespace {

using Vertex = std::pair<double, double>;
using Segment = std::pair<Vertex, Vertex>;

Segment Normalised(Vertex a, Vertex b)
{
    return a < b ? Segment{a, b} : Segment{b, a};
}

struct ContourLine
{
    Points points;
    std::string height;
};

/// A hill with a shoulder on a tilted plane, `size` metres square in cells of `cell` metres.
double Hill(double x, double y, double size)
{
    const auto bump = [](double dx, double dy, double width) { return std::exp(-(dx * dx + dy * dy) / (width * width)); };
    return 200 + 0.02 * x + 150 * bump(x - 0.5 * size, y - 0.55 * size, 0.3 * size) +
           60 * bump(x - 0.25 * size, y - 0.3 * size, 0.15 * size);
}

/// The contours gdal_contour draws every `interval` metres of the hill, read back through ogr2ogr's text output.
std::vector<ContourLine> HillContours(const testsupport::TempFolder& folder, double size, double cell, double interval)
{
    const int cells = static_cast<int>(size / cell);
    {
        std::ofstream grid(folder / "hill.asc");
        grid << "ncols " << cells << "\nnrows " << cells << "\nxllcorner 0\nyllcorner 0\ncellsize " << cell
             << "\nNODATA_value -9999\n";
        for (int row = cells - 1; row >= 0; --row)
        {
            for (int col = 0; col < cells; ++col)
                grid << Hill((col + 0.5) * cell, (row + 0.5) * cell, size) << ' ';
            grid << '\n';
        }
    }
    const std::string made = testsupport::CommandOutput(
        "gdal_contour -q -a ELEV -i " + std::to_string(interval) + " " + (folder / "hill.asc") + " " +
        (folder / "hill.shp") + " && ogr2ogr -f CSV " + (folder / "hill.csv") + " " + (folder / "hill.shp") +
        " -lco GEOMETRY=AS_WKT");
    EXPECT_EQ(made, "");
    // Lines as: "LINESTRING (x y,x y,...)",id,height
    std::vector<ContourLine> contours;
    std::ifstream csv(folder / "hill.csv");
    std::string line;
    std::getline(csv, line); // the header
    while (std::getline(csv, line))
    {
        const auto open = line.find('(');
        const auto close = line.find(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        ContourLine contour;
        std::istringstream coordinates(line.substr(open + 1, close - open - 1));
        std::string pair;
        while (std::getline(coordinates, pair, ','))
        {
            std::istringstream xy(pair);
            double x = 0, y = 0;
            xy >> x >> y;
            contour.points.emplace_back(x, y);
        }
        contour.height = line.substr(line.rfind(',') + 1);
        while (!contour.height.empty() && (contour.height.back() == '\r' || contour.height.back() == ' '))
            contour.height.pop_back();
        contours.push_back(std::move(contour));
    }
    return contours;
}

} // namespace

TEST(ContourNetwork, GdalContoursOfAHillGiveANetworkThatGeosNodesWithoutANewVertex)
{
    CheckEnvironment environment;
    testsupport::TempFolder folder;
    // Some 10,000 vertices: contours every 3 m of a hill two kilometres across.
    const std::vector<ContourLine> contours = HillContours(folder, 2000, 20, 3);
    auto lines = Layer("Vrstevnice");
    std::set<Segment> contourSegments;
    std::size_t vertices = 0;
    for (const ContourLine& contour : contours)
    {
        Object(Line(contour.points), {{"VYSKA", contour.height}}, lines.get());
        vertices += contour.points.size();
        for (std::size_t k = 1; k < contour.points.size(); ++k)
            contourSegments.insert(Normalised(contour.points[k - 1], contour.points[k]));
    }
    ASSERT_GT(vertices, 8000u) << "gdal_contour drew too little to test on";

    auto tool = kernel::MakeElement<TCreate_TIN>();
    tool->SetLines(lines.get());
    tool->SetZ_LIN("VYSKA");
    tool->SetTolerance(60);
    tool->SetEdgeTolerance(20);
    tool->DoIt();
    ASSERT_EQ(tool->GetError(), 0);

    std::set<Segment> edges;
    std::set<Vertex> ends;
    const TRectEntity* real = tool->RealEdges();
    ASSERT_NE(real, nullptr);
    for (int i = 0; i < real->ElementsCount(); ++i)
    {
        auto* edge = dynamic_cast<TEdge3DElement*>(real->Get(i));
        ASSERT_NE(edge, nullptr);
        const Vertex a{edge->Vertex(0)->GetMinX(), edge->Vertex(0)->GetMinY()};
        const Vertex b{edge->Vertex(1)->GetMinX(), edge->Vertex(1)->GetMinY()};
        edges.insert(Normalised(a, b));
        ends.insert(a);
        ends.insert(b);
    }
    EXPECT_EQ(static_cast<std::size_t>(tool->GetNRealEdges()), edges.size()) << "an edge accepted twice";
    int missing = 0;
    for (const Segment& segment : contourSegments)
        missing += edges.contains(segment) ? 0 : 1;
    EXPECT_EQ(missing, 0) << "contour segments left out of the network";
    // The contours are joined across and along: many more edges than the contours have segments.
    EXPECT_GT(2 * edges.size(), 3 * contourSegments.size());

    // GEOS nodes the whole network: a crossing of two edges would be a vertex neither has.
    Geos geos;
    std::vector<GEOSGeometry*> strings;
    for (const auto& [a, b] : edges)
        strings.push_back(geos.LineString({a, b}));
    GEOSGeometry* all = GEOSGeom_createCollection_r(geos.handle, GEOS_MULTILINESTRING, strings.data(),
                                                    static_cast<unsigned>(strings.size()));
    GEOSGeometry* noded = GEOSNode_r(geos.handle, all);
    ASSERT_NE(noded, nullptr);
    std::set<Vertex> nodedVertices;
    for (int i = 0; i < GEOSGetNumGeometries_r(geos.handle, noded); ++i)
    {
        const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(geos.handle, GEOSGetGeometryN_r(geos.handle, noded, i));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(geos.handle, sequence, &size);
        for (unsigned k = 0; k < size; ++k)
        {
            double x = 0, y = 0;
            GEOSCoordSeq_getXY_r(geos.handle, sequence, k, &x, &y);
            nodedVertices.insert({x, y});
        }
    }
    EXPECT_EQ(nodedVertices.size(), ends.size()) << "noding added vertices where edges cross";
    GEOSGeom_destroy_r(geos.handle, noded);
    GEOSGeom_destroy_r(geos.handle, all);
}
