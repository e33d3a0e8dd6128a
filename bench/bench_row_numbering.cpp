// Numbering 20,000 new rows through the counter table, as the forest data sources add rows: each row appended,
// given its number (the counter read under its lock, raised and written to disk) and written to disk itself. The
// peer appends the same rows, numbered in memory, with pxlib's own writer. pxlib writes no keyed tables, so the
// pair compares a data table without a key; the keyed table of the table sets is measured beside it alone. Rows
// per second are the items per second printed. The keyed table rewrites its whole primary index at every flush,
// so it numbers a tenth of the rows.
#include "bench/PeerRatio.h"
#include "bench/PxlibPeer.h"
#include "forest/sources/RowNumbering.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace platform::db;

constexpr int kRows = 20'000;
constexpr int kKeyedRows = 2'000;
/// Every row of ours pays a locked counter round and two writes to disk; pxlib writes its rows in one stream.
constexpr double kGoal = 50.0;
const char* const kCase = "20,000 rows numbered and appended";

std::string RowText(int i)
{
    return "etaz " + std::to_string(i);
}

fs::path BenchFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("quorda-bench-numbering-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void NumberRows(const fs::path& folder, bool keyed, int rows)
{
    Session session;
    Table counter(session);
    counter.SetTableName((folder / "ID.DB").string());
    counter.CreateTable({{"Tabulka", FieldType::ftString, 8}, {"ID", FieldType::ftFloat}}, {"Tabulka"});
    Table data(session);
    data.SetTableName((folder / "ETAZ.DB").string());
    data.CreateTable({{"ID", FieldType::ftInteger}, {"VAZBA", FieldType::ftInteger}, {"TEXT", FieldType::ftString, 20}},
                     keyed ? std::vector<std::string>{"ID"} : std::vector<std::string>{});
    data.Open();
    for (int i = 0; i < rows; ++i)
    {
        data.Append();
        data.FieldByName("VAZBA").SetAsInteger(i / 10);
        data.FieldByName("TEXT").SetAsString(RowText(i));
        forest_sources::PridelID(counter, data, "ETAZ");
        data.Post();
    }
    if (data.RecordCount() != rows)
        std::abort();
}

void BM_PridelID(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    const double ns = bench::NanosecondsPerIteration(state, [&] { NumberRows(folder, false, kRows); });
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_PridelID)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PridelIDKeyed(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    for (auto _ : state)
        NumberRows(folder, true, kKeyedRows);
    state.SetItemsProcessed(state.iterations() * kKeyedRows);
    fs::remove_all(folder);
}
BENCHMARK(BM_PridelIDKeyed)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PxlibAppend(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    const std::string path = (folder / "ETAZ.DB").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        pxdoc_t* doc = bench::NewPxlibDocument();
        auto* fields = static_cast<pxfield_t*>(std::calloc(3, sizeof(pxfield_t)));
        const char* names[] = {"ID", "VAZBA", "TEXT"};
        const char types[] = {pxfLong, pxfLong, pxfAlpha};
        const int lengths[] = {4, 4, 20};
        for (int i = 0; i < 3; ++i)
        {
            fields[i].px_fname = strdup(names[i]);
            fields[i].px_ftype = types[i];
            fields[i].px_flen = lengths[i];
        }
        FILE* file = std::fopen(path.c_str(), "w+b");
        PX_create_fp(doc, fields, 3, file, pxfFileTypNonIndexDB);
        doc->px_stream->close = px_true;
        char record[28];
        for (int i = 0; i < kRows; ++i)
        {
            std::memset(record, 0, sizeof record);
            PX_put_data_long(doc, record, 4, i + 1);
            PX_put_data_long(doc, record + 4, 4, i / 10);
            const std::string text = RowText(i);
            PX_put_data_alpha(doc, record + 8, 20, const_cast<char*>(text.c_str()));
            PX_put_record(doc, record);
        }
        PX_delete(doc);
    });
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_PxlibAppend)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
