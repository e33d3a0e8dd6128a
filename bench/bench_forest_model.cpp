// Building the forest model of a large forest management unit the way the builders and the forest-plan reader do:
// 100,000 stand groups, each addressed by its six keys (LHC, district, compartment, sub-compartment, stand, group)
// through the model's find-or-create path, first in sorted key order (as a sorted layer delivers them) and then
// in random order (where every step has to search its list). Then the extents of the whole tree are rebuilt and
// every list sorted. Beside it SQLite, in memory, finds and inserts the same six-part keys in one table indexed by
// them. No outside program keeps this model, so SQLite stands in as an indexed store.
#include "PeerRatio.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "space/TAreaElement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::NanosecondsPerItem;
using bench::PeerRatios;

constexpr int kGroups = 100000;

struct GroupKey
{
    int lhc;
    int ls;
    int oddeleni;
    std::string dilec;
    std::string porost;
    std::string skupina;
};

// One LHC, 4 districts of 25 compartments, 10 sub-compartments a compartment, 10 stands a sub-compartment and
// 10 groups a stand, in key order.
std::vector<GroupKey> SortedKeys()
{
    std::vector<GroupKey> keys;
    keys.reserve(kGroups);
    for (int i = 0; i < kGroups; ++i)
    {
        const int stand = i / 10;
        const int dilec = stand / 10;
        const int oddeleni = dilec / 10;
        keys.push_back({101, oddeleni / 25 + 1, oddeleni + 1, std::string(1, static_cast<char>('a' + dilec % 10)),
                        std::to_string(stand % 10 + 1), std::to_string(i % 10 + 1) + "b"});
    }
    return keys;
}

const std::vector<GroupKey>& Keys(bool sorted)
{
    static const std::vector<GroupKey> inOrder = SortedKeys();
    static const std::vector<GroupKey> shuffled = [] {
        std::vector<GroupKey> keys = SortedKeys();
        std::mt19937 random(72);
        std::shuffle(keys.begin(), keys.end(), random);
        return keys;
    }();
    return sorted ? inOrder : shuffled;
}

void Build(Tgis_ForestModel& model, const std::vector<GroupKey>& keys)
{
    for (const GroupKey& key : keys)
        benchmark::DoNotOptimize(
            model.FindOrCreateSkupinaPath(key.lhc, key.ls, key.oddeleni, key.dilec, key.porost, key.skupina));
}

void Check(int code, sqlite3* db)
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
    {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Each group: find its row by the six keys, insert it when missing.
void FileIntoSqlite(const std::vector<GroupKey>& keys)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(":memory:", &db), db);
    Check(sqlite3_exec(db,
                       "create table groups (lhc integer, ls integer, odd integer, dil text, por text, psk text);"
                       "create index groups_key on groups (lhc, ls, odd, dil collate nocase, por collate nocase,"
                       " psk collate nocase);"
                       "begin",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "select count(*) from groups where lhc = ? and ls = ? and odd = ? and dil = ? collate "
                             "nocase and por = ? collate nocase and psk = ? collate nocase",
                             -1, &find, nullptr),
          db);
    Check(sqlite3_prepare_v2(db, "insert into groups values (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
    auto bind = [](sqlite3_stmt* statement, const GroupKey& key) {
        sqlite3_bind_int(statement, 1, key.lhc);
        sqlite3_bind_int(statement, 2, key.ls);
        sqlite3_bind_int(statement, 3, key.oddeleni);
        sqlite3_bind_text(statement, 4, key.dilec.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 5, key.porost.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 6, key.skupina.c_str(), -1, SQLITE_STATIC);
    };
    for (const GroupKey& key : keys)
    {
        bind(find, key);
        Check(sqlite3_step(find), db);
        const int found = sqlite3_column_int(find, 0);
        sqlite3_reset(find);
        if (found)
            continue;
        bind(insert, key);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void ModelBuild(benchmark::State& state, bool sorted, const char* name)
{
    MapModels_Initialize();
    const std::vector<GroupKey>& keys = Keys(sorted);
    const double ns = NanosecondsPerItem(state, kGroups, [&] {
        auto model = kernel::MakeElement<Tgis_ForestModel>();
        Build(*model, keys);
    });
    PeerRatios::Get().Ours(name, state, ns, 0.0);
    PeerRatios::Get().Note(name, std::string(name) + ": forest model " + std::to_string(static_cast<long>(1e9 / ns)) +
                                     " stand groups per second");
}

void SqliteBuild(benchmark::State& state, bool sorted, const char* name)
{
    const std::vector<GroupKey>& keys = Keys(sorted);
    const double ns = NanosecondsPerItem(state, kGroups, [&] { FileIntoSqlite(keys); });
    PeerRatios::Get().Peer(name, state, ns);
}

void BM_ForestModelSortedKeys(benchmark::State& state)
{
    ModelBuild(state, true, "sorted keys");
}
BENCHMARK(BM_ForestModelSortedKeys)->Unit(benchmark::kMillisecond);

void BM_SqliteSortedKeys(benchmark::State& state)
{
    SqliteBuild(state, true, "sorted keys");
}
BENCHMARK(BM_SqliteSortedKeys)->Unit(benchmark::kMillisecond);

void BM_ForestModelRandomKeys(benchmark::State& state)
{
    ModelBuild(state, false, "random keys");
}
BENCHMARK(BM_ForestModelRandomKeys)->Unit(benchmark::kMillisecond);

void BM_SqliteRandomKeys(benchmark::State& state)
{
    SqliteBuild(state, false, "random keys");
}
BENCHMARK(BM_SqliteRandomKeys)->Unit(benchmark::kMillisecond);

// UpdateAll and Sort over a model built in random order whose stand groups carry a square each.
void BM_ForestModelUpdateAllAndSort(benchmark::State& state)
{
    MapModels_Initialize();
    auto model = kernel::MakeElement<Tgis_ForestModel>();
    int i = 0;
    for (const GroupKey& key : Keys(false))
    {
        auto* square = kernel::NewElement<TAreaElement>();
        const double x = (i % 300) * 100.0;
        const double y = (i / 300) * 100.0;
        square->AddXY(x, y);
        square->AddXY(x, y + 90);
        square->AddXY(x + 90, y + 90);
        square->AddXY(x + 90, y);
        square->RecalculateRect();
        model->FindOrCreateSkupinaPath(key.lhc, key.ls, key.oddeleni, key.dilec, key.porost, key.skupina)
            ->SetGeometry(square);
        auto* group = model->GetActualSkupina();
        group->SetVEK_ST(static_cast<std::uint8_t>(i++ % 17));
    }
    const double ns = NanosecondsPerItem(state, kGroups, [&] {
        model->SetUpdateAll(true);
        model->SetSort(true);
    });
    PeerRatios::Get().Note("update and sort",
                           "UpdateAll and Sort: " + std::to_string(static_cast<long>(ns)) + " ns per stand group");
}
BENCHMARK(BM_ForestModelUpdateAllAndSort)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
