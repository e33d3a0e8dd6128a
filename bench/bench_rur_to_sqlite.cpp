// Exporting a 100,000-row Paradox table of a table set into SQLite with the script tool, beside the sqlite3
// client importing the same rows from CSV (`.import --csv`) into a table of the same columns. The client runs as
// its own process, so both sides are timed on the wall clock, each from its start to a closed database file. Both
// databases are then asked for the row count and the sums of the number columns, which must agree. Rows per
// second of both sides are printed as items per second.
#include "bench/PeerRatio.h"
#include "dunel/DunelPackage.h"
#include "graphics/TessanPackage.h"
#include "kernel/KernelPackage.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/Table.h"
#include "shell/scripttools/RurToSQLite.h"
#include "shell/scripttools/ScriptToolsPackage.h"
#include "space/SpacePackage.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/ScopedQueue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::db::FieldType;

constexpr int kRows = 100'000;
/// Our tool reads every row through the Paradox layer and binds each value as text; the client only parses a CSV.
constexpr double kGoal = 3.0;
const char* const kCase = "100,000 rows into SQLite";

struct Row
{
    std::string psk;
    std::string name;
    std::string area;
    int count;
};

Row RowAt(int i)
{
    return {std::to_string(i / 100) + "A" + std::to_string(i % 100), i % 2 ? "Žluťoučký kůň" : "smrk ztepilý",
            std::to_string(i % 1000) + ".25", i % 977};
}

class Fixture
{
public:
    Fixture() : m_folder(fs::temp_directory_path() / ("quorda-bench-rur-sqlite-" + std::to_string(::getpid())))
    {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "rur");
        WriteParadox();
        WriteCsv();
    }
    ~Fixture() { fs::remove_all(m_folder); }

    fs::path Folder() const { return m_folder; }
    fs::path Csv() const { return m_folder / "ps.csv"; }

private:
    void WriteParadox()
    {
        platform::db::Table table;
        table.SetDatabaseName((m_folder / "rur").string());
        table.SetTableName("PS.DB");
        table.SetTableType(platform::db::TableType::ttParadox);
        table.CreateTable({{"PSK", FieldType::ftString, 12},
                           {"NAZEV", FieldType::ftString, 20},
                           {"PLOCHA", FieldType::ftFloat},
                           {"POCET", FieldType::ftInteger}});
        table.Open();
        for (int i = 0; i < kRows; ++i)
        {
            const Row row = RowAt(i);
            table.Append();
            table.Fields(0).SetAsString(row.psk);
            table.Fields(1).SetAsString(row.name);
            table.Fields(2).SetAsFloat(std::stod(row.area));
            table.Fields(3).SetAsInteger(row.count);
            table.Post();
        }
        table.Close();
    }

    void WriteCsv()
    {
        std::ofstream csv(Csv());
        for (int i = 0; i < kRows; ++i)
        {
            const Row row = RowAt(i);
            csv << row.psk << ',' << row.name << ',' << row.area << ',' << row.count << '\n';
        }
    }

    fs::path m_folder;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

/// Row count and the sums of the two number columns: what both databases must agree on.
std::string Summary(const fs::path& database)
{
    platform::db::SqlConnection connection(database.string(), platform::db::SqlConnection::Mode::ReadOnly);
    platform::db::SqlStatement statement =
        connection.Prepare("SELECT count(*), sum(PLOCHA), sum(POCET), count(DISTINCT NAZEV) FROM ps;");
    if (!statement.Step())
        return {};
    return statement.ColumnText(0) + "|" + statement.ColumnText(1) + "|" + statement.ColumnText(2) + "|" +
           statement.ColumnText(3);
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ExportWithTool(const Fixture& fixture)
{
    const fs::path database = fixture.Folder() / "ours.sqlite";
    fs::remove(database);
    auto tool = kernel::MakeElement<TRurToSQLite>();
    tool->SetRurDirectory((fixture.Folder() / "rur").string());
    tool->SetFileName(database.string());
    tool->DoIt();
    if (tool->GetResult() != "0")
        std::abort();
    return database.string();
}

std::string ImportWithClient(const Fixture& fixture)
{
    const fs::path database = fixture.Folder() / "peer.sqlite";
    fs::remove(database);
    const std::string command =
        "sqlite3 '" + database.string() +
        "' 'CREATE TABLE ps (PSK VARCHAR(12) NOT NULL, NAZEV VARCHAR(20) NOT NULL, PLOCHA FLOAT NOT NULL, "
        "POCET INT NOT NULL);' '.import --csv " +
        fixture.Csv().string() + " ps'";
    if (std::system(command.c_str()) != 0)
        std::abort();
    return database.string();
}

void BM_RurToSQLite(benchmark::State& state)
{
    Kernel_Initialize();
    Tessan_Initialize();
    Space_Initialize();
    Dunel_Initialize();
    Zarvo_Initialize();
    ScriptTools_Initialize();
    testsupport::ScopedQueue queue;
    testsupport::ScopedRecordingNotifier notifier;
    const Fixture& fixture = TheFixture();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::string database = ExportWithTool(fixture);
        const double seconds = Seconds(start);
        state.PauseTiming();
        bench::PeerRatios::Instance().Ours(kCase, seconds);
        if (Summary(database) != Summary(ImportWithClient(fixture)))
        {
            std::fprintf(stderr, "the exported and the imported rows differ: %s against %s\n",
                         Summary(database).c_str(), Summary(fixture.Folder() / "peer.sqlite").c_str());
            std::abort();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RurToSQLite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SqliteCsvImport(benchmark::State& state)
{
    const Fixture& fixture = TheFixture();
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ImportWithClient(fixture);
        bench::PeerRatios::Instance().Peer(kCase, Seconds(start), kGoal);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteCsvImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
