// Imports cadastral exchange files as a forest planner receives them. VFK: a cadastral area of 20,000 parcels in a
// grid of 100 × 200 squares, each boundary line between two corners with five more survey points (221,801 points),
// read by TCreateParcelModelFromISKN into lines, areas and the parcel model; the peer is GDAL's VFK driver reading
// the same file into its point, boundary and parcel layers with their geometries (its working database in the
// scratch folder, built afresh each run). DGN: 100,000 line strings and arcs written by the tests' element writer,
// read by TDGNImport into levels; the peer is GDAL's DGN driver reading every element with its geometry. All sides
// are timed on the processor clock of the process. A drawing that repeats one parcel border 1,000 and 5,000 times
// is built into parcels: the time should grow with the copies, not with their square.
#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "exchange/cadastral/CadastralPackage.h"
#include "exchange/cadastral/TCreateParcelModelFromDGN.h"
#include "exchange/cadastral/TCreateParcelModelFromISKN.h"
#include "exchange/cadastral/TDGNImport.h"
#include "testsupport/cadastral/CadastralFiles.h"
#include "testsupport/cadastral/DgnFiles.h"
#include "graphics/TRectEntity.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// 200 columns by 100 rows make 20,000 parcels, bounded by 201 × 101 = 20,301 corners.
constexpr int kColumns = 200;
constexpr int kRows = 100;
// Five inner points cut a side into six pieces, so each boundary line runs through seven points,
// its two corners included.
constexpr int kInnerPoints = 5;
// The parcel rows state the area as the literal 2500, which is 50 × 50; a change of the side has
// to be carried over there by hand.
constexpr double kSide = 50;
constexpr int kDgnElements = 100000;

/// The point number of a grid corner.
int Corner(int column, int row)
{
    // A row holds one corner more than it has parcels, hence kColumns + 1. Numbers start at 1:
    // corner (0, 0) is 1, (200, 0) is 201, (0, 1) is 202 and the last, (200, 100), is 20301.
    return 1 + row * (kColumns + 1) + column;
}

// Builds the whole exchange file in memory, block by block: a &B row names the columns and the &D
// rows after it fill them in that order. Points, boundary lines and parcels refer to each other by
// number alone, so the numbering helpers below must agree across the blocks.
std::string WriteVfk()
{
    using cadastraltest::VfkWriter;
    VfkWriter file;
    file.SetHeader("&HCODEPAGE;\"WE8ISO8859P2\"");
    file.Add("&BKATUZE;KOD N6;NAZEV T48");
    // The area code 600001 is repeated in both area columns of the parcel rows and has to stay the
    // same in all of them.
    file.Add("&DKATUZE;600001;\"Lesní Újezd\"");
    file.Add("&BSOBR;ID N30;STAV_DAT N2;SOURADNICE_Y N10.2;SOURADNICE_X N10.2;KODCHB_KOD N2");
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column <= kColumns; ++column)
            file.Add(VfkWriter::Point(Corner(column, row), 700000 + column * kSide, 1100000 + row * kSide));
    // The line helper creates points, connections and boundaries together, but the point block is
    // still open while it runs. Points therefore go straight to the file, and the other two kinds
    // of row wait here until their own block headers are written.
    std::vector<std::string> connections;
    std::vector<std::string> boundaries;
    // Inner points are numbered after the last corner, from 20302 on, so they cannot collide with
    // a corner's number.
    int nextPoint = Corner(kColumns, kRows) + 1;
    int nextLine = 1;
    // Adds one boundary line from corner to corner with its inner points; left and right are the
    // parcel numbers on its two sides, 0 for none. The order counter gives the start corner 1, the
    // inner points 2 to 6 and the end corner 7.
    auto line = [&](int from, int to, double y0, double x0, double y1, double x1, int left, int right) {
        const std::string hp = std::to_string(nextLine++);
        int order = 1;
        connections.push_back(VfkWriter::Connection(hp, from, order++, "\"1\""));
        for (int k = 1; k <= kInnerPoints; ++k)
        {
            // With five inner points t runs over 1/6, 2/6 up to 5/6, so neither end is reached and
            // no corner is written a second time.
            const double t = static_cast<double>(k) / (kInnerPoints + 1);
            file.Add(VfkWriter::Point(nextPoint, y0 + t * (y1 - y0), x0 + t * (x1 - x0)));
            // The point row above must use the same number, so nextPoint moves on only here, after
            // both rows have taken it.
            connections.push_back(VfkWriter::Connection(hp, nextPoint++, order++, "\"1\""));
        }
        connections.push_back(VfkWriter::Connection(hp, to, order, "\"1\""));
        // A missing neighbour becomes an empty field, not the number 0, so lines on the outer edge
        // of the grid name one parcel only.
        boundaries.push_back("&DHP;" + hp + ";0;" + (left ? std::to_string(left) : std::string()) + ";" +
                             (right ? std::to_string(right) : std::string()));
    };
    // Parcel numbers start at 1, which leaves 0 free to mean outside the grid: parcel(0, 0) is 1,
    // parcel(199, 99) is 20000, and parcel(-1, 0) or parcel(200, 0) is 0.
    auto parcel = [](int column, int row) {
        return column < 0 || row < 0 || column >= kColumns || row >= kRows ? 0 : 1 + row * kColumns + column;
    };
    // Lines along the rows, 101 × 200 = 20,200 of them. The row before is one side and the row
    // itself the other; at row 0 and row 100 one of the two is 0.
    for (int row = 0; row <= kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            line(Corner(column, row), Corner(column + 1, row), 700000 + column * kSide, 1100000 + row * kSide,
                 700000 + (column + 1) * kSide, 1100000 + row * kSide, parcel(column, row - 1), parcel(column, row));
    // Lines along the columns, 100 × 201 = 20,100 of them, numbered on from 20201. The line
    // between corners (1, 0) and (1, 1) lies between parcels 1 and 2.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column <= kColumns; ++column)
            line(Corner(column, row), Corner(column, row + 1), 700000 + column * kSide, 1100000 + row * kSide,
                 700000 + column * kSide, 1100000 + (row + 1) * kSide, parcel(column - 1, row), parcel(column, row));
    file.Add("&BSBP;ID N30;BP_ID N30;PORADOVE_CISLO_BODU N38;HP_ID N30;OB_ID N30;DPM_ID N30;ZVB_ID N30;"
             "PARAMETRY_SPOJENI T100");
    for (const std::string& row : connections)
        file.Add(row);
    file.Add("&BHP;ID N30;STAV_DAT N2;PAR_ID_1 N30;PAR_ID_2 N30");
    for (const std::string& row : boundaries)
        file.Add(row);
    file.Add("&BPAR;ID N30;KATUZE_KOD N6;KATUZE_KOD_PUV N6;DRUH_CISLOVANI_PAR N1;KMENOVE_CISLO_PAR N5;"
             "PODDELENI_CISLA_PAR N3;VYMERA_PARCELY N9;DRUPOZ_KOD N2");
    // The parcel's identifier doubles as its parcel number, and the subdivision field stays empty.
    for (int i = 1; i <= kColumns * kRows; ++i)
        file.Add("&DPAR;" + std::to_string(i) + ";600001;600001;2;" + std::to_string(i) + ";;2500;10");
    file.Add("&BOP;ID N30;OPAR_TYPE T10;PAR_ID N30;TEXT T255;SOURADNICE_Y N10.2;SOURADNICE_X N10.2");
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
        {
            // Each number is placed in the middle of its own square, away from any boundary:
            // parcel 1 gets its text at 700025, 1100025.
            const int id = parcel(column, row);
            file.Add("&DOP;" + std::to_string(id) + ";\"PC\";" + std::to_string(id) + ";\"" + std::to_string(id) +
                     "\";" + VfkWriter::Number(700000 + (column + 0.5) * kSide) + ";" +
                     VfkWriter::Number(1100000 + (row + 0.5) * kSide));
        }
    const std::string path = (bench::ScratchFolder("cadastral") / "area.vfk").string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is handed out. Binary mode keeps the bytes free of line-end
    // translation.
    std::ofstream(path, std::ios::binary) << file.Bytes();
    return path;
}

const std::string& VfkPath()
{
    // Written on the first call only; later callers get the same path, so both sides read the same
    // file. The benchmarks call this before their clock starts, which keeps the writing out of the
    // times.
    static const std::string path = WriteVfk();
    return path;
}

std::string WriteDgn()
{
    cadastraltest::DgnWriter file(false, -700000, -1100000);
    for (int i = 0; i < kDgnElements; ++i)
    {
        // Elements stand in 100 rows of 1000, 10 units apart. A line string spans 8 by 9 units and
        // so stays within its own cell.
        const double x = (i % 1000) * 10.0;
        const double y = (i / 1000) * 10.0;
        // Every fourth element is an arc: 25,000 arcs beside 75,000 line strings.
        if (i % 4 == 3)
            file.Arc(10, 0, 90, 4, 3, 15, x, y);
        else
            file.LineString(10, {{x, y}, {x + 3, y}, {x + 3, y + 4}, {x + 6, y + 5}, {x + 8, y + 9}});
    }
    const std::string path = (bench::ScratchFolder("cadastral") / "drawing.dgn").string();
    std::ofstream(path, std::ios::binary) << file.Data();
    return path;
}

const std::string& DgnPath()
{
    static const std::string path = WriteDgn();
    return path;
}

/// Two squares of 100 m side whose shared border is drawn `copies` times, and a parcel number in each.
std::string WriteRepeatedBorder(int copies)
{
    const double x = -700000;
    const double y = -1100000;
    cadastraltest::DgnWriter file;
    // The outline is split into four line strings that end at the ends of the shared border or at
    // a corner, so the border meets them at end points and never in the middle of a string.
    file.LineString(10, {{x, y}, {x + 100, y}});
    file.LineString(10, {{x + 100, y}, {x + 200, y}});
    file.LineString(10, {{x + 200, y}, {x + 200, y + 100}, {x + 100, y + 100}});
    file.LineString(10, {{x + 100, y + 100}, {x, y + 100}, {x, y}});
    for (int i = 0; i < copies; ++i)
        file.Line(10, x + 100, y, x + 100, y + 100);
    // The range is set anew before each parcel number, as a box reaching one unit to every side of
    // the text's point.
    file.SetRange(x + 49, y + 49, x + 51, y + 51);
    file.Text(20, "7", x + 50, y + 50);
    file.SetRange(x + 149, y + 49, x + 151, y + 51);
    file.Text(20, "8", x + 150, y + 50);
    file.Text(30, "600003", x, y);
    // The number of copies is part of the name, so the cases do not overwrite each other's
    // drawing.
    const std::string path =
        (bench::ScratchFolder("cadastral") / ("border" + std::to_string(copies) + ".dgn")).string();
    std::ofstream(path, std::ios::binary) << file.Data();
    return path;
}

/// Counts the features of every layer of a GDAL dataset and touches each geometry.
double ReadWithGdal(const std::string& path)
{
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset)
    {
        std::fprintf(stderr, "GDAL cannot open %s\n", path.c_str());
        return 0;
    }
    double sum = 0;
    for (int l = 0; l < GDALDatasetGetLayerCount(dataset); ++l)
    {
        OGRLayerH layer = GDALDatasetGetLayer(dataset, l);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer))
        {
            // The geometry belongs to the feature and is only borrowed, so it is read before the
            // feature is destroyed. A line string adds its vertices, a polygon its rings, since a
            // polygon reports no points of its own.
            if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature))
                sum += OGR_G_GetPointCount(geometry) + OGR_G_GetGeometryCount(geometry);
            OGR_F_Destroy(feature);
        }
    }
    GDALClose(dataset);
    return sum;
}

void BM_VfkImport(benchmark::State& state)
{
    // Each case starts with a queue of its own and drops what it leaves: the next case pumps none of it.
    testsupport::ScopedRecordingMainTool mainTool;
    Cadastral_Initialize();
    const std::string& path = VfkPath();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto model = kernel::MakeElement<Tgis_ParcelModel>();
        auto arePar = kernel::MakeElement<TRectEntity>();
        auto linPar = kernel::MakeElement<TRectEntity>();
        {
            // The tool receives plain pointers to the model and the two collections. They are
            // declared before it and so outlive it. Building and freeing all four falls within the
            // measured time.
            auto tool = kernel::MakeElement<TCreateParcelModelFromISKN>();
            tool->SetNoProgress(true);
            tool->SetParcelModel(model.get());
            tool->SetARE_PAR(arePar.get());
            tool->SetLIN_PAR(linPar.get());
            tool->SetFileName(path);
            tool->DoIt();
            // One part is expected for each parcel, 20,000 in all. A different count is reported
            // on the error stream and does not stop the run.
            if (arePar->ElementsCount() != kColumns * kRows)
                std::fprintf(stderr, "VFK import gave %d parts\n", arePar->ElementsCount());
        }
    });
    // The name has to match the one the GDAL benchmark reports under, as it pairs the two times;
    // 2.0 is the goal for their ratio.
    bench::PeerRatios::Instance().Ours("VFK import", state, ns, 2.0);
}
BENCHMARK(BM_VfkImport)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_VfkGdal(benchmark::State& state)
{
    const std::string& path = VfkPath();
    const std::string database = (bench::ScratchFolder("cadastral") / "area.db").string();
    // Both options are process-wide and must be set before the file is opened. Without the
    // overwrite, a database left by an earlier run could be reused and the peer would be timed on
    // less work.
    CPLSetConfigOption("OGR_VFK_DB_NAME", database.c_str());
    CPLSetConfigOption("OGR_VFK_DB_OVERWRITE", "YES");
    double sum = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] { sum += ReadWithGdal(path); });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Instance().Peer("VFK import", state, ns);
}
// GDAL resolves each parcel's rings through its working database: one run takes minutes at this size.
BENCHMARK(BM_VfkGdal)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DgnImport(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Cadastral_Initialize();
    const std::string& path = DgnPath();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        auto reader = kernel::MakeElement<TDGNImport>();
        reader->SetNoProgress(true);
        reader->SetFileName(path);
        reader->DoIt();
        // Taking the levels passes them to this pointer, which frees them inside the measured
        // call.
        kernel::ElementPtr<TRectEntity> levels(reader->TakeLevels());
    });
    bench::PeerRatios::Instance().Ours("DGN import", state, ns, 2.0);
}
BENCHMARK(BM_DgnImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DgnRepeatedBorderToParcels(benchmark::State& state)
{
    testsupport::ScopedRecordingMainTool mainTool;
    Cadastral_Initialize();
    const int copies = static_cast<int>(state.range(0));
    // The drawing is written before the loop, so only reading it and building the parcels are
    // timed.
    const std::string path = WriteRepeatedBorder(copies);
    for (auto _ : state)
    {
        auto model = kernel::MakeElement<Tgis_ParcelModel>();
        auto arePar = kernel::MakeElement<TRectEntity>();
        auto linPar = kernel::MakeElement<TRectEntity>();
        auto tool = kernel::MakeElement<TCreateParcelModelFromDGN>();
        tool->SetNoProgress(true);
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetFileName(path);
        // The levels must match those the drawing was written with: 10 for the borders, 20 for the
        // parcel numbers, 30 for the area code.
        tool->SetParcelyLevels("10");
        tool->SetTextParcelyLevel("20");
        tool->SetTextKatastrLevel("30");
        tool->DoIt();
        // Queued messages are handled while the tool and its targets still exist, and inside the
        // loop, so their cost counts towards the time.
        mainTool.Pump();
        // Every copy of the border is kept as a line of its own beside the four outline strings:
        // 1,000 copies give 1,004 lines.
        if (linPar->ElementsCount() != copies + 4)
            std::fprintf(stderr, "repeated border gave %d lines\n", linPar->ElementsCount());
    }
    state.SetComplexityN(copies);
}
// From 1,000 to 5,000 copies, linear growth shows as about five times the time and quadratic
// growth as about twenty-five times.
BENCHMARK(BM_DgnRepeatedBorderToParcels)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(5000)->Iterations(1);

void BM_DgnGdal(benchmark::State& state)
{
    const std::string& path = DgnPath();
    double sum = 0;
    const double ns = bench::NanosecondsPerIteration(state, [&] { sum += ReadWithGdal(path); });
    benchmark::DoNotOptimize(sum);
    bench::PeerRatios::Instance().Peer("DGN import", state, ns);
}
BENCHMARK(BM_DgnGdal)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
