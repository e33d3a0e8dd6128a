// The export of an area layer into a Dunel block beside shapelib writing the same polygons as a shapefile.
// 50,000 square areas of a grid share 200,900 boundary lines (every cell side is two lines); ours writes the
// lines with their node links and area sides, the areas with their first line and enclosing areas, and one record
// per area into a four-field kind table. The peer writes each area's ring with SHPWriteObject and the same four
// values with DBFWriteIntegerAttribute and DBFWriteStringAttribute.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "dunel/DunelPackage.h"
#include "dunel/TDunelElement.h"
#include "dunel/TExportToDunel.h"
#include "dunel/TMakeNodes.h"
#include "kernel/TWorld.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A grid of square cells is built once in memory and then written out by two benchmarks, ours as a
// block and the peer's as a shapefile with its table. TheGrid builds the world and the grid on the
// first call, and both benchmarks read the same area collection from it. Folder supplies the
// output folder and, beneath it, the control file that our export is pointed to. The 250 × 200
// cells give the 50,000 areas, and 201 × 500 horizontal plus 400 × 251 vertical half sides give
// the 200,900 lines. Those totals are also written out in the case texts, which do not follow the
// constants.
constexpr int kColumns = 250;
constexpr int kRows = 200;
constexpr double kCell = 10.0;
constexpr double kX0 = -600000.0;
constexpr double kY0 = -1100000.0;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        const auto& path = bench::ScratchFolder("dunel-export");
        std::filesystem::create_directories(path / "ctrl");
        // The four fields match in name, width and decimals those the peer adds with DBFAddField,
        // so both tables have the same layout. The temporary stream is closed at the end of the
        // statement, before the path is returned.
        std::ofstream(path / "ctrl" / "P0001.CRT") << "CISLO N 8 0\nDRUH N 4 0\nNAZEV C 20 0\nPLOCHA N 12 2\n";
        return path;
    }();
    return folder;
}

/// The grid: lines and areas, the nodes of the lines built once.
struct Grid
{
    kernel::ElementPtr<TPolyLineCollection> lines = kernel::MakeElement<TPolyLineCollection>();
    kernel::ElementPtr<TAreaCollection> areas = kernel::MakeElement<TAreaCollection>();
    kernel::ElementPtr<TMakeNodes> nodes;

    Grid()
    {
        // Half sides: horizontal[j][2i + h] runs east from (i + h/2, j); vertical[j][2i + h] north from (i, j + h/2).
        std::vector<TDunelLineElement*> horizontal, vertical;
        // Arguments are in cells and become metres here: (0.5, 2) turns into (-599995, -1099980).
        // The new line joins the collection, and the returned pointer lets the areas find it
        // again.
        auto line = [&](double x1, double y1, double x2, double y2) {
            auto* polyline = kernel::NewElement<TPolyLineElement>();
            polyline->AddXY(kX0 + x1 * kCell, kY0 + y1 * kCell);
            polyline->AddXY(kX0 + x2 * kCell, kY0 + y2 * kCell);
            polyline->RecalculateRect();
            auto* element = kernel::NewElement<TDunelLineElement>();
            element->SetGeometry(polyline);
            element->SetDruh(1);
            lines->AddAndUpdateRect(element);
            return element;
        };
        for (int j = 0; j <= kRows; ++j)
            for (int i = 0; i < 2 * kColumns; ++i)
                horizontal.push_back(line(i * 0.5, j, (i + 1) * 0.5, j));
        for (int j = 0; j < 2 * kRows; ++j)
            for (int i = 0; i <= kColumns; ++i)
                vertical.push_back(line(i, j * 0.5, i, (j + 1) * 0.5));
        // Both vectors are flat. A horizontal row has 500 half sides, so h(3, 2) is index 1003,
        // running from (1.5, 2) to (2, 2).
        auto h = [&](int i, int j) { return horizontal[static_cast<std::size_t>(j * 2 * kColumns + i)]; };
        // Here j counts half rows of 251 lines each, so v(4, 3) is index 757, running from (4,
        // 1.5) to (4, 2).
        auto v = [&](int i, int j) { return vertical[static_cast<std::size_t>(j * (kColumns + 1) + i)]; };
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
            {
                auto* ring = kernel::NewElement<TPolyLineAreaElement>();
                auto piece = [&](TDunelLineElement* side, bool forward) {
                    ring->AddPolyLine(static_cast<TPolyLineElement*>(side->GetGeometry()), forward);
                };
                // The ring goes anticlockwise from the lower left corner: bottom, right, top,
                // left. All lines point east or north, so the top and left sides are passed
                // against their direction, with their second half first. An inner line serves two
                // cells, once in each direction: the right side of cell (i, j) is the left side of
                // (i + 1, j).
                piece(h(2 * i, j), true);
                piece(h(2 * i + 1, j), true);
                piece(v(i + 1, 2 * j), true);
                piece(v(i + 1, 2 * j + 1), true);
                piece(h(2 * i + 1, j + 1), false);
                piece(h(2 * i, j + 1), false);
                piece(v(i, 2 * j + 1), false);
                piece(v(i, 2 * j), false);
                ring->RecalculateRect();
                auto* area = kernel::NewElement<TDunelAreaElement>();
                area->SetGeometry(ring);
                area->SetDruh(1);
                areas->AddAndUpdateRect(area);
            }
        // The nodes are made from the finished line collection, so this step has to follow the
        // last call of the line helper.
        nodes = kernel::MakeElement<TMakeNodes>();
        nodes->SetInput(lines.get());
        nodes->DoIt();
    }
    ~Grid()
    {
        // The areas were built on the polylines of the line elements, so they are released before
        // the lines. The default order of members would release the nodes first.
        areas.reset();
        lines.reset();
        nodes.reset();
    }
};

Grid& TheGrid()
{
    // Statics are destroyed in the reverse order of their construction. With the world made before
    // the grid, the grid's elements are gone before the world is, and the package is initialised
    // before either.
    static kernel::ElementPtr<TWorld> world = [] {
        Dunel_Initialize();
        return kernel::MakeElement<TWorld>();
    }();
    static Grid grid;
    return grid;
}

void BM_ExportAreasToBlock(benchmark::State& state)
{
    Grid& grid = TheGrid();
    const std::string block = (Folder() / "BLOK.BLK").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // A new tool is made for the export, so its construction and destruction count in the
        // time. The grid only lends its collections as raw pointers and stays alive for the peer.
        auto tool = kernel::MakeElement<TExportAreasToDunel>();
        tool->SetInput(grid.areas.get());
        tool->SetLines(grid.lines.get());
        tool->SetBlockName(block);
        tool->SetControlDir((Folder() / "ctrl").string());
        tool->SetExportDBF(true);
        tool->DoIt();
        benchmark::DoNotOptimize(tool->GetError());
    });
    bench::PeerRatios::Instance().Ours("50,000 areas and 200,900 lines exported", state, ns, 0.0);
}
BENCHMARK(BM_ExportAreasToBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShapelibWritesTheSamePolygons(benchmark::State& state)
{
    Grid& grid = TheGrid();
    const std::string stem = (Folder() / "areas").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        SHPHandle shp = SHPCreate(stem.c_str(), SHPT_POLYGON);
        DBFHandle dbf = DBFCreate(stem.c_str());
        DBFAddField(dbf, "CISLO", FTInteger, 8, 0);
        DBFAddField(dbf, "DRUH", FTInteger, 4, 0);
        DBFAddField(dbf, "NAZEV", FTString, 20, 0);
        DBFAddField(dbf, "PLOCHA", FTDouble, 12, 2);
        std::vector<double> x, y;
        for (int n = 0; n < grid.areas->ElementsCount(); ++n)
        {
            auto* area = static_cast<TDunelAreaElement*>(grid.areas->Get(n));
            auto* ring = static_cast<TPolyElement*>(area->GetGeometry());
            x.clear();
            y.clear();
            for (int k = 0; k < ring->GetCoordsCount(); ++k)
            {
                x.push_back(ring->GetX(k));
                y.push_back(ring->GetY(k));
            }
            // A shapefile ring has to end on its first point, so that point is added again. This
            // needs a ring with at least one coordinate.
            x.push_back(x.front());
            y.push_back(y.front());
            SHPObject* object =
                SHPCreateSimpleObject(SHPT_POLYGON, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
            // With -1 the shape is appended, so shape n and table record n belong to the same area
            // as long as both are written in this loop.
            SHPWriteObject(shp, -1, object);
            // The object holds its own copy of the coordinates, which is why it is destroyed for
            // each area while x and y are cleared and reused.
            SHPDestroyObject(object);
            DBFWriteIntegerAttribute(dbf, n, 0, n + 1);
            DBFWriteIntegerAttribute(dbf, n, 1, area->GetDruh());
            DBFWriteStringAttribute(dbf, n, 2, "");
            DBFWriteDoubleAttribute(dbf, n, 3, ring->GetArea());
        }
        // Closing writes what the library still holds back, such as the headers, so it belongs
        // inside the timed part.
        DBFClose(dbf);
        SHPClose(shp);
    });
    bench::PeerRatios::Instance().Peer("50,000 areas and 200,900 lines exported", state, ns);
}
BENCHMARK(BM_ShapelibWritesTheSamePolygons)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
