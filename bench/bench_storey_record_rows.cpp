// The storeys' rows of the forest-management record: 20,000 storeys each select their rows from a record of
// 100,000 rows kept sorted by OddDilPorPskEtMinus (a binary search by the published key, then the run of equal
// rows). Beside it SQLite: an indexed SELECT of the same keys in a table of the same rows.
#include "bench/PeerRatio.h"

#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TRadekLHEvidence.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds one compartment with its record and times how storeys find their rows in it, against
// SQLite answering for the same keys. Unit makes the groups, the sorted record and the list of
// distinct keys. The model side takes new storeys from NoveEtaze before each pass and asks each
// for its row set, while the SQLite side copies the record into a memory table and runs one SELECT
// per entry of keys. Both count the rows they reach, 20,000 × 5 = 100,000 in a pass.
constexpr int kDilce = 20;
constexpr int kPorosty = 10;
constexpr int kSkupiny = 25;
constexpr int kEtaze = 4; // 20 × 10 × 25 × 4 = 20,000 storeys
constexpr int kRadkuNaEtaz = 5;
constexpr const char* kCase = "rows of 20,000 storeys from a record of 100,000";

// Strips spaces only, at both ends: "  7a " has its first other character at 2 and its last at 3,
// so substr(2, 2) gives "7a". An empty or all-space text gives an empty string, since there
// find_first_not_of returns npos.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

/// One compartment down to its storeys, and a record with five rows for each storey.
struct Unit
{
    kernel::ElementPtr<TLHC> header{kernel::NewElement<TLHCMoje>()};
    kernel::ElementPtr<TRadekLHEvidenceMN> record{kernel::NewElement<TRadekLHEvidenceMN>()};
    // The groups, kept so that NoveEtaze can refill their storeys without walking the tree.
    std::vector<TPorostniSkupina*> skupiny;
    std::vector<std::string> keys; // one per storey, as the storeys build them

    Unit()
    {
        header->GetOddeleniMN()->SetNovyPrvek("7");
        TOddeleni* odd = header->GetOddeleni();
        odd->SetODD(7);
        std::vector<TRadekLHEvidence*> rows;
        for (int d = 0; d < kDilce; ++d)
        {
            // Twenty sub-compartments run from 'a' to 't'; more than 26 would run past the
            // letters.
            const std::string dil(1, static_cast<char>('a' + d));
            odd->GetDilecMN()->SetNovyPrvek(dil);
            TDilec* dilec = odd->GetDilec();
            dilec->SetDIL(dil);
            for (int p = 0; p < kPorosty; ++p)
            {
                const std::string por = std::to_string(p);
                dilec->GetPorostMN()->SetNovyPrvek(por);
                TPorost* porost = dilec->GetPorost();
                porost->SetPOR(por);
                for (int s = 1; s <= kSkupiny; ++s)
                {
                    porost->GetPorostniSkupinaMN()->SetNovyPrvek(std::to_string(s));
                    TPorostniSkupina* skupina = porost->GetPorostniSkupina();
                    skupina->SetPSK(std::to_string(s));
                    skupiny.push_back(skupina);
                    for (int e = 1; e <= kEtaze; ++e)
                        for (int r = 0; r < kRadkuNaEtaz; ++r)
                        {
                            auto* row = kernel::NewElement<TRadekLHEvidence>();
                            row->SetODD(7);
                            // The row takes its key parts back from the model elements, not from
                            // the local texts, so row and storey build their keys from the same
                            // stored values.
                            row->SetDIL(dilec->GetDIL());
                            row->SetPOR(porost->GetPOR());
                            row->SetPSK(skupina->GetPSK());
                            row->SetETAZ(std::to_string(e));
                            // The five rows of a storey share a key and differ in this value, 100
                            // to 104. It stays above zero because the SQLite side counts rows by
                            // that test.
                            row->SetVykon(100 + r);
                            rows.push_back(row);
                        }
                }
            }
        }
        // The record is kept sorted by its key, compared as the set's search compares it (trimmed).
        std::vector<std::pair<std::string, TRadekLHEvidence*>> sorted;
        for (TRadekLHEvidence* row : rows)
            sorted.emplace_back(Trimmed(row->GetOddDilPorPskEtMinus()), row);
        // Only the keys are compared. Stability keeps rows of equal key in the order they were
        // made, where comparing whole pairs would order them by pointer.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, row] : sorted)
        {
            record->AddElement(row);
            // Equal keys are adjacent after the sort, so comparing with the last one kept is
            // enough to store each key once: 100,000 rows give 20,000 keys.
            if (keys.empty() || keys.back() != key)
                keys.push_back(key);
        }
        header->SetRadekLHEvidenceMN(record.get());
    }

    /// Fresh storeys, whose row sets are still to be selected.
    std::vector<TEtaz*> NoveEtaze()
    {
        std::vector<TEtaz*> etaze;
        for (TPorostniSkupina* skupina : skupiny)
        {
            // Emptying the set first keeps four storeys in each group however often this runs.
            // Pointers returned by an earlier call no longer belong to the groups afterwards.
            skupina->GetEtazMN()->Vyprazdni();
            for (int e = 1; e <= kEtaze; ++e)
            {
                skupina->GetEtazMN()->SetNovyPrvek(std::to_string(e));
                TEtaz* etaz = skupina->GetEtazMN()->GetEtaz();
                etaz->SetETAZ(std::to_string(e));
                etaze.push_back(etaz);
            }
        }
        return etaze;
    }
};

} // namespace

static void BM_GetRadekLHEvidenceMN(benchmark::State& state)
{
    Unit unit;
    double selecting = 0;
    for (auto _ : state)
    {
        // Making the storeys is kept out of both clocks: the library's is paused, and the thread
        // clock read below starts only once they exist.
        state.PauseTiming();
        const std::vector<TEtaz*> etaze = unit.NoveEtaze();
        state.ResumeTiming();
        const double start = bench::ThreadNanoseconds();
        std::int64_t found = 0;
        for (TEtaz* etaz : etaze)
            found += etaz->GetRadekLHEvidenceMN()->ElementsCount();
        selecting += bench::ThreadNanoseconds() - start;
        // The check comes after the second clock reading, so it adds nothing to selecting.
        if (found != static_cast<std::int64_t>(unit.record->ElementsCount()))
            state.SkipWithError("the storeys did not select every row once");
        benchmark::DoNotOptimize(found);
    }
    // The mean per pass comes from the thread clock's total. The case text has to match the one
    // given to Peer below, and 8.0 is the goal for the ratio.
    bench::PeerRatios::Instance().Ours(std::string(kCase) + " vs SQLite indexed SELECT", state,
                                       selecting / static_cast<double>(state.iterations()), 8.0);
}
BENCHMARK(BM_GetRadekLHEvidenceMN)->Unit(benchmark::kMillisecond);

static void BM_SqliteIndexedSelect(benchmark::State& state)
{
    Unit unit;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // One transaction spans all the inserts, which spares a commit for each row; the index is
    // built after the load.
    sqlite3_exec(db, "CREATE TABLE r(k TEXT, vykon INTEGER); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r VALUES(?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < unit.record->ElementsCount(); ++i)
    {
        auto* row = static_cast<TRadekLHEvidence*>(unit.record->Get(i));
        const std::string key = Trimmed(row->GetOddDilPorPskEtMinus());
        // key lives for one turn of the loop, so SQLITE_TRANSIENT has SQLite take its own copy.
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, row->GetVykon());
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT; CREATE INDEX r_k ON r(k);", nullptr, nullptr, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, vykon FROM r WHERE k = ?", -1, &select, nullptr);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t found = 0;
        for (const std::string& key : unit.keys)
        {
            // SQLITE_STATIC makes no copy; it holds here because the text belongs to unit.keys,
            // which outlives the statement.
            sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(select) == SQLITE_ROW)
                found += sqlite3_column_int(select, 1) > 0;
            // A statement that has been stepped must be reset before a new key can be bound to it.
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(found);
    });
    // Statements are finalized before the close, because sqlite3_close refuses a connection that
    // still has one open.
    sqlite3_finalize(select);
    sqlite3_close(db);
    bench::PeerRatios::Instance().Peer(std::string(kCase) + " vs SQLite indexed SELECT", state, ns);
}
BENCHMARK(BM_SqliteIndexedSelect)->Unit(benchmark::kMillisecond);
