// The fall-back look-ups of area elements in a per-stand nature-protection table: 20,000 stand groups looked up in
// a table of 100,000 rows written by the table layer (NajdiRadkyPrvku, then every code of the level reached), beside
// the same look-ups as indexed SELECTs in SQLite, one per level until a level has rows. A quarter of the groups
// have rows of their own, a quarter only rows of their stand, a quarter only rows of their compartment and the
// rest fall through to the unit's rows. Both sides' answers are checked equal before anything is timed.
#include "bench/PeerRatio.h"
#include "forest/codelists/StandTableLookup.h"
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

constexpr int kStands = 20'000;
constexpr int kRowsPerStand = 5;
/// A range walk over the table's kept order may take three times SQLite's prepared indexed SELECTs.
constexpr double kGoal = 3.0;
const char* const kCase = "20,000 fall-back look-ups in 100,000 per-stand rows";

/// Stand `s` lies in compartment 1 + s / 10, sub-compartment a to e and stand 1 or 2; its group is "2a".
forest::KlicPrvku Klic(int s)
{
    return {1 + s / 10, std::string(1, static_cast<char>('a' + s % 10 / 2)), std::to_string(1 + s % 2), "2a"};
}

struct Row
{
    forest::KlicPrvku key;
    int id;
    int code;
};

/// The 100,000 rows: each stand's five rows belong to its group, to the stand, to the compartment (both of the
/// compartment's first stand) or to another group, by the stand's number; four rows belong to the whole unit.
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (int s = 0; s < kStands; ++s)
    {
        forest::KlicPrvku key = Klic(s);
        switch (s % 4)
        {
        case 0:
            break;
        case 1:
            key.prvek.clear();
            break;
        case 2:
            key.prvek = "9";
            break;
        default:
            if (s % 10 == 3)
                key.dil.clear(), key.por.clear(), key.prvek.clear();
            else
                key.prvek = "7b";
        }
        for (int id = 1; id <= kRowsPerStand; ++id)
            rows.push_back({key, id, s * 10 + id});
    }
    for (int id = 1; id <= 4; ++id)
        rows.push_back({{0, "", "", ""}, id, id});
    return rows;
}

fs::path BenchFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("quorda-bench-stand-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void WriteTable(const std::string& path, const std::vector<Row>& rows)
{
    Table table;
    table.SetTableName(path);
    table.CreateTable({{"ODDELENI", FieldType::ftInteger, 0},
                       {"DILEC", FieldType::ftString, 1},
                       {"POROST", FieldType::ftString, 1},
                       {"PSKBzlJp", FieldType::ftString, 12},
                       {"ID", FieldType::ftInteger, 0},
                       {"EVL_KOD", FieldType::ftFloat, 0},
                       {"TEXT", FieldType::ftString, 50}},
                      {"ODDELENI", "DILEC", "POROST", "PSKBzlJp", "ID"});
    table.Open();
    for (const Row& row : rows)
    {
        table.Append();
        table.FieldByName("ODDELENI").SetAsInteger(row.key.odd);
        table.FieldByName("DILEC").SetAsString(row.key.dil);
        table.FieldByName("POROST").SetAsString(row.key.por);
        table.FieldByName("PSKBzlJp").SetAsString(row.key.prvek);
        table.FieldByName("ID").SetAsInteger(row.id);
        table.FieldByName("EVL_KOD").SetAsInteger(row.code);
        table.Post();
    }
}

/// The codes of every stand's group, "/"-joined, as the model reads them.
std::vector<std::string> OurAnswers(Table& table)
{
    std::vector<std::string> answers(kStands);
    for (int s = 0; s < kStands; ++s)
    {
        std::string& answer = answers[static_cast<std::size_t>(s)];
        if (forest::NajdiRadkyPrvku(table, Klic(s)))
            for (; !table.Eof(); table.Next())
                answer += (answer.empty() ? "" : "/") + std::to_string(table.FieldByName("EVL_KOD").AsInteger());
        table.CancelRange();
    }
    return answers;
}

std::vector<std::string> SqliteAnswers(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT EVL_KOD FROM PorEVL WHERE ODDELENI = ?1 AND DILEC = ?2 AND POROST = ?3 AND "
                       "PSKBzlJp = ?4 ORDER BY ID",
                       -1, &select, nullptr);
    std::vector<std::string> answers(kStands);
    for (int s = 0; s < kStands; ++s)
    {
        const forest::KlicPrvku key = Klic(s);
        const forest::KlicPrvku levels[] = {
            key, {key.odd, key.dil, key.por, ""}, {key.odd, key.dil, "", ""}, {key.odd, "", "", ""}, {0, "", "", ""}};
        std::string& answer = answers[static_cast<std::size_t>(s)];
        for (const forest::KlicPrvku& level : levels)
        {
            sqlite3_bind_int(select, 1, level.odd);
            sqlite3_bind_text(select, 2, level.dil.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(select, 3, level.por.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(select, 4, level.prvek.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(select) == SQLITE_ROW)
                answer += (answer.empty() ? "" : "/") + std::to_string(sqlite3_column_int(select, 0));
            sqlite3_reset(select);
            if (!answer.empty())
                break;
        }
    }
    sqlite3_finalize(select);
    return answers;
}

sqlite3* OpenSqliteTable(const std::vector<Row>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE PorEVL (ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, "
                 "EVL_KOD REAL, TEXT TEXT); CREATE INDEX KLIC ON PorEVL (ODDELENI, DILEC, POROST, PSKBzlJp, ID)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PorEVL VALUES (?1, ?2, ?3, ?4, ?5, ?6, '')", -1, &insert, nullptr);
    for (const Row& row : rows)
    {
        sqlite3_bind_int(insert, 1, row.key.odd);
        sqlite3_bind_text(insert, 2, row.key.dil.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, row.key.por.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, row.key.prvek.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, row.id);
        sqlite3_bind_double(insert, 6, row.code);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

/// The per-stand table file, written once for the program.
const std::string& TablePath()
{
    static const fs::path folder = BenchFolder();
    static const std::string path = [] {
        const std::string file = (folder / "PorEVL.DB").string();
        WriteTable(file, Rows());
        sqlite3* db = OpenSqliteTable(Rows());
        Table table;
        table.SetTableName(file);
        table.Open();
        const bool agree = OurAnswers(table) == SqliteAnswers(db);
        sqlite3_close(db);
        if (!agree)
        {
            std::fprintf(stderr, "the look-ups of the two sides differ\n");
            std::abort();
        }
        std::atexit([] { fs::remove_all(folder); });
        return file;
    }();
    return path;
}

void BM_NajdiRadkyPrvku(benchmark::State& state)
{
    Table table;
    table.SetTableName(TablePath());
    table.Open();
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(OurAnswers(table)); });
    state.SetItemsProcessed(state.iterations() * kStands);
    bench::PeerRatios::Instance().Ours(kCase, state, ns, kGoal);
}
BENCHMARK(BM_NajdiRadkyPrvku)->Unit(benchmark::kMillisecond);

void BM_SqliteIndexedSelect(benchmark::State& state)
{
    sqlite3* db = OpenSqliteTable(Rows());
    const double ns = bench::NanosecondsPerIteration(state, [&] { benchmark::DoNotOptimize(SqliteAnswers(db)); });
    state.SetItemsProcessed(state.iterations() * kStands);
    sqlite3_close(db);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_SqliteIndexedSelect)->Unit(benchmark::kMillisecond);

} // namespace
