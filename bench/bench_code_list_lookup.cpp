// 100,000 name look-ups in a code list of 2,000 rows written by the table layer (HodnotaZTabulky, ignoring letter
// case, as the forest model's names read their code lists) beside the same look-ups as an indexed SELECT on the
// same rows in SQLite. Both sides answer every key, and their answers are checked equal. Look-ups per second are
// the items per second printed.
#include "bench/PeerRatio.h"
#include "forest/codelists/CodeListLookup.h"
#include "platform/db/Table.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::db;

constexpr int kRows = 2'000;
constexpr int kLookups = 100'000;
/// Our look-up, kept in an index per table and field, may take twice SQLite's prepared indexed SELECT.
constexpr double kGoal = 2.0;
const char* const kCase = "100,000 code-list look-ups in 2,000 rows";

std::string Code(int i)
{
    return "K" + std::to_string(i * 7919 % 100'000);
}

std::string Name(int i)
{
    return "Název položky " + std::to_string(i);
}

/// The key of look-up `n`: every 50th names no row.
std::string Key(int n)
{
    return n % 50 == 49 ? "X" + std::to_string(n) : Code(n * 31 % kRows);
}

fs::path BenchFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("quorda-bench-lookup-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteCodeList(const std::string& path)
{
    Table table;
    table.SetTableName(path);
    table.CreateTable({{"KOD", FieldType::ftString, 10}, {"POPIS", FieldType::ftString, 40}}, {"KOD"});
    table.Open();
    for (int i = 0; i < kRows; ++i)
    {
        table.Append();
        table.FieldByName("KOD").SetAsString(Code(i));
        table.FieldByName("POPIS").SetAsString(Name(i));
        table.Post();
    }
}

std::vector<std::string> OurAnswers(const std::string& path)
{
    Table table;
    table.SetTableName(path);
    table.Open();
    std::vector<std::string> answers(kLookups);
    for (int n = 0; n < kLookups; ++n)
        forest::HodnotaZTabulky(&table, "KOD", Key(n), "POPIS", false, answers[static_cast<std::size_t>(n)]);
    return answers;
}

std::vector<std::string> SqliteAnswers(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT POPIS FROM CISELNIK WHERE KOD = ?1", -1, &select, nullptr);
    std::vector<std::string> answers(kLookups);
    for (int n = 0; n < kLookups; ++n)
    {
        const std::string key = Key(n);
        sqlite3_bind_text(select, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::string& answer = answers[static_cast<std::size_t>(n)];
        if (sqlite3_step(select) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        else
            answer = "*zz2*" + key; // the marker our look-up answers for a key without a row
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    return answers;
}

sqlite3* OpenSqliteCodeList()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE CISELNIK (KOD TEXT COLLATE NOCASE, POPIS TEXT); CREATE INDEX KODY ON CISELNIK (KOD)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO CISELNIK VALUES (?1, ?2)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i)
    {
        const std::string code = Code(i), name = Name(i);
        sqlite3_bind_text(insert, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

/// The answers of both sides, compared once before anything is timed.
void CheckAnswersAgree(const std::string& path)
{
    sqlite3* db = OpenSqliteCodeList();
    const bool agree = OurAnswers(path) == SqliteAnswers(db);
    sqlite3_close(db);
    if (!agree)
    {
        std::fprintf(stderr, "the look-ups of the two sides differ\n");
        std::abort();
    }
}

void BM_HodnotaZTabulky(benchmark::State& state)
{
    const fs::path folder = BenchFolder();
    const std::string path = (folder / "CIS_LT.DB").string();
    WriteCodeList(path);
    CheckAnswersAgree(path);
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(OurAnswers(path)); });
    state.SetItemsProcessed(state.iterations() * kLookups);
    fs::remove_all(folder);
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_HodnotaZTabulky)->Unit(benchmark::kMillisecond);

void BM_SqliteIndexedSelect(benchmark::State& state)
{
    sqlite3* db = OpenSqliteCodeList();
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(SqliteAnswers(db)); });
    state.SetItemsProcessed(state.iterations() * kLookups);
    sqlite3_close(db);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_SqliteIndexedSelect)->Unit(benchmark::kMillisecond);

} // namespace
