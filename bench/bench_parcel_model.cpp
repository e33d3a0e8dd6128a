// Filing 200,000 parcel parts in 200 cadastral areas the way the cadastral import and the builders do: each part
// addresses its area, its group by comment and its parcel by number through the parcel model's find-or-create
// operations and gets a new part, in random key order. Beside it SQLite, in memory, finds and inserts the same keys
// in one table indexed by them. No outside program keeps this model, so SQLite stands in as an indexed store.
#include "PeerRatio.h"
#include "mapmodels/MapModelsPackage.h"
#include "mapmodels/Tgis_ParcelModel.h"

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

constexpr int kParts = 200000;
constexpr int kAreas = 200;

struct PartKey
{
    int area;
    int parcis;
    int parpod;
    std::string comment;
};

// 1,000 parts an area on about 600 parcels (so some parcels get several parts) in 40 groups, shuffled.
const std::vector<PartKey>& Keys()
{
    static const std::vector<PartKey> keys = [] {
        std::mt19937 random(71);
        std::vector<PartKey> made;
        made.reserve(kParts);
        for (int i = 0; i < kParts; ++i)
        {
            const int area = i % kAreas;
            const int parcel = static_cast<int>(random() % 600);
            made.push_back({600000 + area, parcel / 3 + 1, parcel % 3, "Skupina " + std::to_string(parcel % 40)});
        }
        std::shuffle(made.begin(), made.end(), random);
        return made;
    }();
    return keys;
}

void FileIntoModel(const std::vector<PartKey>& keys)
{
    auto model = kernel::MakeElement<Tgis_ParcelModel>();
    for (const PartKey& key : keys)
    {
        model->FindOrCreateKatastr(key.area);
        model->FindOrCreateSkupinaParcelByComment(key.comment);
        model->FindOrCreateParcela(key.parcis, key.parpod, -1);
        benchmark::DoNotOptimize(model->NewParCast());
    }
}

void Check(int code, sqlite3* db)
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
    {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Each part: find its parcel by area and numbers, insert the parcel row when missing, then insert the part row.
void FileIntoSqlite(const std::vector<PartKey>& keys)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(":memory:", &db), db);
    Check(sqlite3_exec(db,
                       "create table parts (area integer, parcis integer, parpod integer, grp text, part integer);"
                       "create index parts_key on parts (area, parcis, parpod);"
                       "begin",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "select count(*) from parts where area = ? and parcis = ? and parpod = ?", -1, &find,
                             nullptr),
          db);
    Check(sqlite3_prepare_v2(db, "insert into parts values (?, ?, ?, ?, ?)", -1, &insert, nullptr), db);
    for (const PartKey& key : keys)
    {
        sqlite3_bind_int(find, 1, key.area);
        sqlite3_bind_int(find, 2, key.parcis);
        sqlite3_bind_int(find, 3, key.parpod);
        Check(sqlite3_step(find), db);
        const int parts = sqlite3_column_int(find, 0);
        sqlite3_reset(find);
        sqlite3_bind_int(insert, 1, key.area);
        sqlite3_bind_int(insert, 2, key.parcis);
        sqlite3_bind_int(insert, 3, key.parpod);
        sqlite3_bind_text(insert, 4, key.comment.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, parts + 1);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void BM_ParcelModelFiling(benchmark::State& state)
{
    MapModels_Initialize();
    const std::vector<PartKey>& keys = Keys();
    const double ns = NanosecondsPerItem(state, kParts, [&] { FileIntoModel(keys); });
    PeerRatios::Get().Ours("file parts", state, ns, 0.0);
    PeerRatios::Get().Note("parts per second",
                           "parcel model: " + std::to_string(static_cast<long>(1e9 / ns)) + " parts per second");
}
BENCHMARK(BM_ParcelModelFiling)->Unit(benchmark::kMillisecond);

void BM_SqliteFiling(benchmark::State& state)
{
    const std::vector<PartKey>& keys = Keys();
    const double ns = NanosecondsPerItem(state, kParts, [&] { FileIntoSqlite(keys); });
    PeerRatios::Get().Peer("file parts", state, ns);
    PeerRatios::Get().Note("sqlite parts per second",
                           "sqlite in memory: " + std::to_string(static_cast<long>(1e9 / ns)) + " parts per second");
}
BENCHMARK(BM_SqliteFiling)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatios(argc, argv);
}
