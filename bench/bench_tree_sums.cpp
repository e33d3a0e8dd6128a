// Every subtree sum of a compartment (stock, per-hectare stock, dead standing trees, fellings, thinnings, stems,
// basal area, selection felling and the six diameter classes) read over 5,000 storeys holding 20,000 tree rows,
// each through the storeys' sums of their tree's published values. Beside it SQLite: one SUM … GROUP BY
// storey over the same 20,000 rows, the per-storey sums added up as the model adds its storeys.
#include "bench/PeerRatio.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kStands = 50;
constexpr int kGroupsPerStand = 10;
constexpr int kStoreysPerGroup = 10; // 5,000 storeys
constexpr int kTreePerStorey = 4;    // 20,000 tree rows
// Both benchmarks report under this one text, and it spells out the counts, so a change to the
// constants above must be made here too.
constexpr const char* kCase = "14 subtree sums of 5,000 storeys and 20,000 tree rows vs SQLite SUM GROUP BY";

/// One tree row: its storey and its sixteen volume values.
struct Row
{
    // Counted from 0 to 4,999 across all stands; the SQL groups by it, while the model takes its
    // rows by position alone.
    int storey = 0;
    std::int32_t values[16] = {};
};

// Made on the first call and then shared, so the model and the SQLite table are filled from the
// same values.
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> made;
        // The fixed seed makes each run measure the same data.
        std::mt19937 random(67);
        for (int storey = 0; storey < kStands * kGroupsPerStand * kStoreysPerGroup; ++storey)
            for (int s = 0; s < kTreePerStorey; ++s)
            {
                Row row;
                row.storey = storey;
                // Values stay within 0 to 499, so one column over 20,000 rows adds up to at most
                // 9,980,000, well inside 32 bits.
                for (std::int32_t& value : row.values)
                    value = static_cast<std::int32_t>(random() % 500);
                made.push_back(row);
            }
        return made;
    }();
    return rows;
}

void Fill(TDrevina& drevina, const Row& row)
{
    // Only v[0] to v[13] are set here; the last two values go into the SQLite table alone, and no
    // sum reads them.
    const std::int32_t* v = row.values;
    drevina.SetDR_ZAS_CEL(v[0]);
    drevina.SetDR_ZAS_HA(v[1]);
    // Reduced to 0 to 99, so 437 is set as 37, while the SQLite table stores the full 437.
    drevina.SetPROC_SOUS(v[2] % 100);
    drevina.SetDR_TO(v[3]);
    drevina.SetDR_TV(v[4]);
    drevina.SetPOCET_KMENU(v[5]);
    drevina.SetVYCETNI_ZAKLADNA(v[6]);
    drevina.SetTVyb(v[7]);
    drevina.SetTL8_16(v[8]);
    drevina.SetTL16_24(v[9]);
    drevina.SetTL24_36(v[10]);
    drevina.SetTL36_52(v[11]);
    drevina.SetTL52_72(v[12]);
    drevina.SetTL72_plus(v[13]);
}

/// A header with one compartment holding every storey and tree of the rows.
struct Compartment
{
    kernel::ElementPtr<TLHC> header{kernel::NewElement<TLHCMoje>()};
    TOddeleni* odd = nullptr;

    Compartment()
    {
        // At this level and the ones below, the code relies on the getter answering the element
        // that SetNovyPrvek has just added.
        header->GetOddeleniMN()->SetNovyPrvek("1");
        odd = header->GetOddeleni();
        odd->SetODD(1);
        odd->GetDilecMN()->SetNovyPrvek("a");
        TDilec* dilec = odd->GetDilec();
        dilec->SetDIL("a");
        const std::vector<Row>& rows = Rows();
        // Runs on through all four loops without a bounds check, so they must use the same
        // constants as Rows(). The second stand starts at row 400, which is the first row of
        // storey 100.
        std::size_t next = 0;
        for (int p = 0; p < kStands; ++p)
        {
            dilec->GetPorostMN()->SetNovyPrvek(std::to_string(p + 1));
            TPorost* porost = dilec->GetPorost();
            porost->SetPOR(std::to_string(p + 1));
            for (int g = 0; g < kGroupsPerStand; ++g)
            {
                porost->GetPorostniSkupinaMN()->SetNovyPrvek(std::to_string(g + 1));
                TPorostniSkupina* skupina = porost->GetPorostniSkupina();
                skupina->SetPSK(std::to_string(g + 1));
                for (int e = 0; e < kStoreysPerGroup; ++e)
                {
                    auto* etaz = kernel::NewElement<TEtaz>();
                    skupina->GetEtazMN()->AddElement(etaz);
                    etaz->SetETAZ(std::to_string(e + 1));
                    for (int s = 0; s < kTreePerStorey; ++s)
                    {
                        auto* drevina = kernel::NewElement<TDrevina>();
                        etaz->GetDrevinaMN()->AddElement(drevina);
                        drevina->SetDR_ZKR(s % 2 ? "SM" : "BK");
                        Fill(*drevina, rows[next++]);
                    }
                }
            }
        }
    }
};

const char* const kSums[] = {
    "ZasobaCelkem",      "HektarovaZasobaCelkem",  "SouseCelkem",   "TezbyCelkem",    "TezbyVychovne",
    "POCET_KMENUCelkem", "VYCETNI_ZAKLADNACelkem", "TVybCelkem",    "TL8_16Celkem",   "TL16_24Celkem",
    "TL24_36Celkem",     "TL36_52Celkem",          "TL52_72Celkem", "TL72_plusCelkem"};

} // namespace

static void BM_SubtreeSums(benchmark::State& state)
{
    Compartment compartment;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t total = 0;
        // The look-up by name is part of the measured time, as is the summing.
        for (const char* sum : kSums)
            total += compartment.odd->GetPropertyLongIntByName(sum);
        // Keeps the compiler from dropping the reads, whose result is otherwise unused.
        benchmark::DoNotOptimize(total);
    });
    bench::PeerRatios::Instance().Ours(kCase, state, ns, 20.0);
}
BENCHMARK(BM_SubtreeSums)->Unit(benchmark::kMillisecond);

static void BM_SqliteSumGroupBy(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string columns;
    std::string placeholders;
    std::string sums;
    for (int i = 0; i < 16; ++i)
    {
        // Each piece starts with a comma because the storey column comes first; the list of sums
        // has nothing before it, so its first entry goes without.
        columns += ", v" + std::to_string(i) + " INTEGER";
        placeholders += ", ?";
        if (i < 14) // the columns the fourteen sums read
            sums += std::string(i ? ", " : "") + "SUM(v" + std::to_string(i) + ")";
    }
    // The open transaction takes in all the inserts, which would otherwise be committed one by
    // one.
    sqlite3_exec(db, ("CREATE TABLE tree(storey INTEGER" + columns + "); BEGIN;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO tree VALUES(?" + placeholders + ")").c_str(), -1, &insert, nullptr);
    for (const Row& row : Rows())
    {
        sqlite3_bind_int(insert, 1, row.storey);
        // SQLite counts parameters from 1 and the storey has the first, so v0 is bound at 2 and
        // v15 at 17.
        for (int i = 0; i < 16; ++i)
            sqlite3_bind_int(insert, i + 2, row.values[i]);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    // Prepared once outside the measured part, so parsing and planning the query are not timed.
    sqlite3_prepare_v2(db, ("SELECT " + sums + " FROM tree GROUP BY storey").c_str(), -1, &select, nullptr);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t totals[14] = {};
        // Steps through one result row per storey, 5,000 in all; result columns count from 0,
        // unlike the parameters.
        while (sqlite3_step(select) == SQLITE_ROW)
            for (int i = 0; i < 14; ++i)
                totals[i] += sqlite3_column_int64(select, i);
        // Rewinds the query so that the next iteration runs it again from the start.
        sqlite3_reset(select);
        benchmark::DoNotOptimize(totals);
    });
    // The statement has to go first, as sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(select);
    sqlite3_close(db);
    bench::PeerRatios::Instance().Peer(kCase, state, ns);
}
BENCHMARK(BM_SqliteSumGroupBy)->Unit(benchmark::kMillisecond);
