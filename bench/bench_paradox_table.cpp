// A Paradox table of 100,000 rows through the table layer beside pxlib. The pair compares one shape on both
// sides: a table without a key of the same four fields, written row by row, opened again and read with every field
// of every row (BM_TableWriteAndRead against BM_PxlibWriteAndRead). The keyed rows (appending to a table keyed by
// ID, and scanning it) are our table alone: pxlib writes no keyed tables. Rows per second are the items per second
// printed.
#include "bench/PeerRatio.h"
#include "bench/PxlibPeer.h"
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

constexpr int kRows = 100'000;
/// Our table may take as long as pxlib for the same rows.
constexpr double kGoal = 1.0;

std::string RowName(int i)
{
    return "Porost c. " + std::to_string(i);
}

fs::path BenchFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("quorda-bench-paradox-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

void AppendRows(Session& session, const fs::path& folder, bool keyed)
{
    Table table(session);
    table.SetDatabaseName(folder.string());
    table.SetTableName("PORADI.DB");
    table.CreateTable({{"ID", FieldType::ftInteger},
                       {"NAZEV", FieldType::ftString, 30},
                       {"PLOCHA", FieldType::ftFloat},
                       {"DATUM", FieldType::ftDate}},
                      keyed ? std::vector<std::string>{"ID"} : std::vector<std::string>{});
    table.Open();
    Field& id = table.FieldByName("ID");
    Field& name = table.FieldByName("NAZEV");
    Field& area = table.FieldByName("PLOCHA");
    Field& date = table.FieldByName("DATUM");
    for (int i = 0; i < kRows; ++i)
    {
        table.Append();
        id.SetAsInteger(i);
        name.SetAsString(RowName(i));
        area.SetAsFloat(i * 0.25);
        date.SetValue(Value::Date(730000 + i % 365));
        table.Post();
    }
    table.Close();
}

double ScanRows(Session& session, const fs::path& folder)
{
    Table table(session);
    table.SetDatabaseName(folder.string());
    table.SetTableName("poradi");
    table.Open();
    Field& id = table.FieldByName("ID");
    Field& name = table.FieldByName("NAZEV");
    Field& area = table.FieldByName("PLOCHA");
    Field& date = table.FieldByName("DATUM");
    double sum = 0;
    for (table.First(); !table.Eof(); table.Next())
        sum += static_cast<double>(id.AsInteger()) + area.AsFloat() + static_cast<double>(name.AsString().size()) +
               static_cast<double>(date.AsInteger());
    return sum;
}

void BM_TableAppend(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    Session session;
    for (auto _ : state)
        AppendRows(session, folder, true);
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
}
BENCHMARK(BM_TableAppend)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableReopenAndScan(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    Session session;
    AppendRows(session, folder, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanRows(session, folder));
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
}
BENCHMARK(BM_TableReopenAndScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table without a key, written and read as pxlib does below.
void BM_TableWriteAndRead(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    Session session;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        AppendRows(session, folder, false);
        benchmark::DoNotOptimize(ScanRows(session, folder));
    });
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
    bench::PeerRatios::Instance().Ours("paradox table without key, written and read", state, ns, kGoal);
}
BENCHMARK(BM_TableWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: pxlib's own sequential writer and reader on the same rows.
void BM_PxlibWriteAndRead(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    const std::string path = (folder / "PXLIB.DB").string();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        pxdoc_t* doc = bench::NewPxlibDocument();
        auto* fields = static_cast<pxfield_t*>(std::calloc(4, sizeof(pxfield_t)));
        const char* names[] = {"ID", "NAZEV", "PLOCHA", "DATUM"};
        const char types[] = {pxfLong, pxfAlpha, pxfNumber, pxfDate};
        const int lengths[] = {4, 30, 8, 4};
        for (int i = 0; i < 4; ++i)
        {
            fields[i].px_fname = strdup(names[i]);
            fields[i].px_ftype = types[i];
            fields[i].px_flen = lengths[i];
        }
        FILE* file = std::fopen(path.c_str(), "w+b");
        PX_create_fp(doc, fields, 4, file, pxfFileTypNonIndexDB);
        doc->px_stream->close = px_true;
        char record[46];
        for (int i = 0; i < kRows; ++i)
        {
            std::memset(record, 0, sizeof record);
            PX_put_data_long(doc, record, 4, i);
            const std::string name = RowName(i);
            PX_put_data_alpha(doc, record + 4, 30, const_cast<char*>(name.c_str()));
            PX_put_data_double(doc, record + 34, 8, i * 0.25);
            PX_put_data_long(doc, record + 42, 4, 730000 + i % 365);
            PX_put_record(doc, record);
        }
        PX_delete(doc);
        doc = bench::NewPxlibDocument();
        PX_open_file(doc, path.c_str());
        double sum = 0;
        const int count = PX_get_num_records(doc);
        for (int i = 0; i < count; ++i)
        {
            if (PX_get_record(doc, i, record) == nullptr)
                break;
            // Every field, as our side reads them.
            long id = 0;
            char* name = nullptr;
            double area = 0;
            long date = 0;
            PX_get_data_long(doc, record, 4, &id);
            PX_get_data_alpha(doc, record + 4, 30, &name);
            PX_get_data_double(doc, record + 34, 8, &area);
            PX_get_data_long(doc, record + 42, 4, &date);
            sum += static_cast<double>(id) + area + static_cast<double>(name ? std::strlen(name) : 0) +
                   static_cast<double>(date);
            doc->free(doc, name);
        }
        benchmark::DoNotOptimize(sum);
        PX_delete(doc);
    });
    state.SetItemsProcessed(state.iterations() * kRows);
    fs::remove_all(folder);
    bench::PeerRatios::Instance().Peer("paradox table without key, written and read", state, ns);
}
BENCHMARK(BM_PxlibWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
