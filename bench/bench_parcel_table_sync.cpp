// The parcel synchronisation in compare mode: a parcel model of 100,000 parts (one part per parcel) against a
// 100,000-row dBase table that agrees with it, so the run walks every row, finds its parcel and part and compares
// the area. The peer is shapelib's C API reading the same table row by row (the floor of any run over the table).

#include "bench/PeerRatio.h"
#include "bench/ScratchFolder.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/ParcelTableSync.h"
#include "mapmodels/Tgis_Katastr.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Parcela.h"
#include "mapmodels/Tgis_ParcelaCast.h"

#include <shapefil.h>

#include <filesystem>
#include <string>

namespace {

// Times SynchronizeParcels over a generated table, with a plain shapelib pass over the same file
// as the yardstick. ParcelTable writes the table once, for whichever benchmark asks first, and
// gives both the same path. BM_CompareParcelModel builds a matching model, opens the table and
// times only the comparison. The values written in ParcelTable and those set in the model's loop
// must change together, or the run would compare differing data.
constexpr int kRows = 100000;
constexpr const char* kCase = "100,000 rows compared";

const std::string& ParcelTable()
{
    static const std::string path = [] {
        const auto& folder = bench::ScratchFolder("parcel-table-sync");
        const std::string stem = (folder / "PAR").string();
        DBFHandle dbf = DBFCreate(stem.c_str());
        // Fields are indexed in the order they are added, 0 to 5, and the writes below and the
        // peer's reads go by index. The comparison goes by name, so its options must repeat these
        // names.
        DBFAddField(dbf, "KU", FTInteger, 8, 0);
        DBFAddField(dbf, "PARCIS", FTInteger, 8, 0);
        DBFAddField(dbf, "PARPOD", FTInteger, 4, 0);
        DBFAddField(dbf, "PKCIS", FTInteger, 8, 0);
        DBFAddField(dbf, "PKPOD", FTInteger, 4, 0);
        DBFAddField(dbf, "VYMERA", FTDouble, 12, 4);
        // Writing to the row just past the last one appends it, so the rows must be written in
        // rising order.
        for (int i = 0; i < kRows; ++i)
        {
            DBFWriteIntegerAttribute(dbf, i, 0, 600016);
            DBFWriteIntegerAttribute(dbf, i, 1, i + 1);
            DBFWriteIntegerAttribute(dbf, i, 2, 0);
            DBFWriteIntegerAttribute(dbf, i, 3, i + 1);
            DBFWriteIntegerAttribute(dbf, i, 4, 0);
            DBFWriteDoubleAttribute(dbf, i, 5, 1.5);
        }
        // Closing writes out what is still buffered, so it has to come before anyone gets the
        // path.
        DBFClose(dbf);
        return stem + ".dbf";
    }();
    return path;
}

// Takes the report and writes it nowhere, so output does not weigh on the timed run.
class NullSink : public mapmodels::sync::Sink
{
public:
    void Line(const std::string&) override { ++lines; }
    void Status(const std::string&) override {}
    int lines = 0;
};

void BM_CompareParcelModel(benchmark::State& state)
{
    MapModels_Initialize();
    auto model = kernel::MakeElement<Tgis_ParcelModel>();
    Tgis_Katastr* area = model->FindOrCreateKatastr(600016);
    for (int i = 0; i < kRows; ++i)
    {
        // Mirrors row i of the table: row 0 is parcel 1 with the area 1.5.
        Tgis_ParcelaCast* part = area->FindOrCreateParcela(i + 1, 0, nullptr, -1)->NewParCast();
        part->SetPKCIS(i + 1);
        part->SetVymera(1.5);
    }
    mapmodels::sync::ParcelSyncOptions options;
    options.compare = true;
    options.katastr = "KU";
    options.parcis = "PARCIS";
    options.parpod = "PARPOD";
    options.pkcis = "PKCIS";
    options.pkpod = "PKPOD";
    options.vymera = "VYMERA";
    mapmodels::sync::TableRows rows;
    // Opened once, outside the timing, and used again by every iteration, whereas the peer opens
    // its file inside the timing.
    if (!rows.Open(ParcelTable()))
    {
        state.SkipWithError("the table does not open");
        return;
    }
    NullSink sink;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        benchmark::DoNotOptimize(mapmodels::sync::SynchronizeParcels(*model, nullptr, rows, options, sink));
    });
    // `ns` is the time of a whole pass: 50 ms would give 2,000,000 rows a second.
    state.counters["rows/s"] = benchmark::Counter(kRows * 1e9 / ns);
    bench::PeerRatios::Instance().Ours(kCase, state, ns, 0.0);
}
BENCHMARK(BM_CompareParcelModel)->Unit(benchmark::kMillisecond);

void BM_ShapelibReadsTheTable(benchmark::State& state)
{
    const std::string& path = ParcelTable();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        DBFHandle dbf = DBFOpen(path.c_str(), "rb");
        double sum = 0;
        for (int i = 0; i < DBFGetRecordCount(dbf); ++i)
        {
            // Summing all six fields keeps every read in use. The five integers are added as int
            // first, at most 600016 + 2 * 100000 = 800016, well within its range.
            sum += DBFReadIntegerAttribute(dbf, i, 0) + DBFReadIntegerAttribute(dbf, i, 1) +
                   DBFReadIntegerAttribute(dbf, i, 2) + DBFReadIntegerAttribute(dbf, i, 3) +
                   DBFReadIntegerAttribute(dbf, i, 4) + DBFReadDoubleAttribute(dbf, i, 5);
        }
        DBFClose(dbf);
        benchmark::DoNotOptimize(sum);
    });
    state.counters["rows/s"] = benchmark::Counter(kRows * 1e9 / ns);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_ShapelibReadsTheTable)->Unit(benchmark::kMillisecond);

} // namespace
