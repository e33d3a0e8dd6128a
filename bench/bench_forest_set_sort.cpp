// Sorting a typed set of 50,000 elements by a text property with Setrid, and 100,000 RozsahHodnoty look-ups of an
// integer key in the sorted set: the roads of the forest unit's management records and owner transformations.
// Beside them the floor (std::stable_sort and std::equal_range on the same keys, without the published properties
// in between) and SQLite (ORDER BY over the same texts, and an indexed SELECT counting the rows of each key).
#include "bench/PeerRatio.h"

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 50000;
constexpr int kLookUps = 100000;
constexpr int kDistinctKeys = 20000; // about 2.5 elements share each integer key

// Designation-like texts with Czech letters, in random order; the integer keys of the range look-ups.
struct Keys
{
    // texts and numbers run in parallel: entry i of both belongs to element i, with kElements
    // entries each. wanted is independent of them and holds kLookUps keys.
    std::vector<std::string> texts;
    std::vector<int> numbers;
    std::vector<int> wanted;
};

const Keys& TheKeys()
{
    // Built on the first call and kept until the program ends, so the references handed out and
    // the text pointers bound into SQLite stay valid. The fixed seed gives each run the same data.
    static const Keys keys = [] {
        Keys made;
        std::mt19937 random(59);
        const char* const letters[] = {"a", "b", "č", "d", "ě", "ř", "s", "š", "t", "ž", "Á", "C"};
        for (int i = 0; i < kElements; ++i)
        {
            // A number from 0 to 999 followed by four letters, such as "417bčaÁ". Accented letters
            // take two bytes each in UTF-8, so the byte length varies. Texts may repeat;
            // duplicates are kept.
            std::string text = std::to_string(random() % 1000);
            for (int j = 0; j < 4; ++j)
                text += letters[random() % std::size(letters)];
            made.texts.push_back(text);
            made.numbers.push_back(static_cast<int>(random() % kDistinctKeys));
        }
        // The remainder runs from 0 to 20099, so the wanted keys run from -50 to 20049. Those
        // below 0 or above 19999 match no element and exercise the empty range. The cast comes
        // before the subtraction because the generator's type is unsigned and would wrap instead
        // of going below zero.
        for (int i = 0; i < kLookUps; ++i)
            made.wanted.push_back(static_cast<int>(random() % (kDistinctKeys + 100)) - 50);
        return made;
    }();
    return keys;
}

// A set whose elements carry the texts in Puvodni_oznaceni and the integers in RId, in the keys' order.
kernel::ElementPtr<TLesniMnozina> NewSet()
{
    const Keys& keys = TheKeys();
    auto set = kernel::MakeElement<TLesniMnozina>();
    set->SetTridaPrvku(&TObecnyLesniPrvek::StaticClass());
    set->SetPredponaName("P");
    // Element i gets text i and number i before it joins the set. BM_RozsahHodnoty relies on this
    // order when it pairs set->Get(i) with numbers[i].
    for (int i = 0; i < kElements; ++i)
    {
        auto* element = kernel::NewElement<TObecnyLesniPrvek>();
        element->SetPuvodni_oznaceni(keys.texts[static_cast<std::size_t>(i)]);
        element->SetRId(keys.numbers[static_cast<std::size_t>(i)]);
        set->TObecnyLesniPrvek::AddElement(element);
    }
    return set;
}

// An in-memory table with the same texts and numbers as the set. The constructor opens and fills
// it and the destructor closes it. Statements prepared on db must be finalized first, since
// sqlite3_close refuses a connection that still has open statements.
struct Database
{
    sqlite3* db = nullptr;
    Database()
    {
        sqlite3_open(":memory:", &db);
        // BEGIN puts the inserts into one transaction; without it each of the 50,000 would commit
        // by itself.
        sqlite3_exec(db, "CREATE TABLE p(text TEXT, number INTEGER); BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO p VALUES(?, ?)", -1, &insert, nullptr);
        const Keys& keys = TheKeys();
        for (int i = 0; i < kElements; ++i)
        {
            // SQLITE_STATIC tells SQLite not to copy the text, so the pointer must stay valid
            // while bound. It does, because the texts live in the static keys.
            sqlite3_bind_text(insert, 1, keys.texts[static_cast<std::size_t>(i)].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, keys.numbers[static_cast<std::size_t>(i)]);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // The index is created after the rows, so it is built once over the full table. It covers
        // number alone, so ORDER BY text finds no ready order and has to sort.
        sqlite3_exec(db, "COMMIT; CREATE INDEX p_number ON p(number);", nullptr, nullptr, nullptr);
    }
    ~Database() { sqlite3_close(db); }
};

constexpr const char* kSortCase = "Setrid of 50,000 elements by a text";
constexpr const char* kRangeCase = "100,000 RozsahHodnoty in 50,000 sorted elements";

} // namespace

static void BM_SetridText(benchmark::State& state)
{
    auto set = NewSet();
    std::vector<TElement*> original;
    for (int i = 0; i < set->ElementsCount(); ++i)
        original.push_back(set->Get(i));
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // Setrid leaves the set sorted, so each pass first restores the random order; otherwise
        // later passes would sort sorted data. These 50,000 Put calls run inside the measured
        // lambda and count towards its time.
        for (int i = 0; i < kElements; ++i)
            set->Put(i, original[static_cast<std::size_t>(i)]);
        set->Setrid("Puvodni_oznaceni", true);
        benchmark::DoNotOptimize(set->Get(0));
    });
    // One measurement is entered under two names, the same ones that BM_StableSortFloor and
    // BM_SqliteOrderBy pass to Peer. Keep the suffixes identical on both sides.
    bench::PeerRatios::Instance().Ours(std::string(kSortCase) + " vs std::stable_sort", state, ns, 4.0);
    bench::PeerRatios::Instance().Ours(std::string(kSortCase) + " vs SQLite ORDER BY", state, ns, 3.0);
}
BENCHMARK(BM_SetridText)->Unit(benchmark::kMillisecond);

static void BM_StableSortFloor(benchmark::State& state)
{
    const Keys& keys = TheKeys();
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        // A fresh copy per pass, since sorting in place would leave the next pass sorted input.
        // The copying is measured too, as the Put loop is in BM_SetridText.
        std::vector<std::string> texts = keys.texts;
        std::stable_sort(texts.begin(), texts.end());
        benchmark::DoNotOptimize(texts.data());
    });
    bench::PeerRatios::Instance().Peer(std::string(kSortCase) + " vs std::stable_sort", state, ns);
}
BENCHMARK(BM_StableSortFloor)->Unit(benchmark::kMillisecond);

static void BM_SqliteOrderBy(benchmark::State& state)
{
    Database database;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database.db, "SELECT text FROM p ORDER BY text", -1, &select, nullptr);
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        int rows = 0;
        // Rows are only counted, their text is not fetched; the sorting itself happens inside the
        // stepping.
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(select);
        benchmark::DoNotOptimize(rows);
    });
    sqlite3_finalize(select);
    bench::PeerRatios::Instance().Peer(std::string(kSortCase) + " vs SQLite ORDER BY", state, ns);
}
BENCHMARK(BM_SqliteOrderBy)->Unit(benchmark::kMillisecond);

static void BM_RozsahHodnoty(benchmark::State& state)
{
    auto set = NewSet();
    std::vector<std::pair<int, TElement*>> byNumber;
    for (int i = 0; i < set->ElementsCount(); ++i)
        byNumber.emplace_back(TheKeys().numbers[static_cast<std::size_t>(i)], set->Get(i));
    // The look-ups need the elements in ascending order of RId, so they are sorted by their
    // numbers and put back before measuring starts. Elements with equal keys keep their original
    // order.
    std::stable_sort(byNumber.begin(), byNumber.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < kElements; ++i)
        set->Put(i, byNumber[static_cast<std::size_t>(i)].second);
    const std::vector<int>& wanted = TheKeys().wanted;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t found = 0;
        for (const int value : wanted)
            found += set->RozsahHodnoty("RId", value).pocet;
        benchmark::DoNotOptimize(found);
    });
    bench::PeerRatios::Instance().Ours(std::string(kRangeCase) + " vs std::equal_range", state, ns, 30.0);
    bench::PeerRatios::Instance().Ours(std::string(kRangeCase) + " vs SQLite indexed SELECT", state, ns, 3.0);
}
BENCHMARK(BM_RozsahHodnoty)->Unit(benchmark::kMillisecond);

static void BM_EqualRangeFloor(benchmark::State& state)
{
    // Sorted as a copy, because the shared keys are const and their order ties each number to its
    // element.
    std::vector<int> numbers = TheKeys().numbers;
    std::sort(numbers.begin(), numbers.end());
    const std::vector<int>& wanted = TheKeys().wanted;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t found = 0;
        for (const int value : wanted)
        {
            // In 3, 7, 7, 9 the value 7 gives first at index 1 and last at index 3, so 2 is added.
            // A value that is absent, such as -50, gives two equal iterators and adds 0.
            const auto [first, last] = std::equal_range(numbers.begin(), numbers.end(), value);
            found += last - first;
        }
        benchmark::DoNotOptimize(found);
    });
    bench::PeerRatios::Instance().Peer(std::string(kRangeCase) + " vs std::equal_range", state, ns);
}
BENCHMARK(BM_EqualRangeFloor)->Unit(benchmark::kMillisecond);

static void BM_SqliteIndexedSelect(benchmark::State& state)
{
    Database database;
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(database.db, "SELECT count(*) FROM p WHERE number = ?", -1, &count, nullptr);
    const std::vector<int>& wanted = TheKeys().wanted;
    const double ns = bench::NanosecondsPerIteration(state, [&] {
        std::int64_t found = 0;
        for (const int value : wanted)
        {
            sqlite3_bind_int(count, 1, value);
            // count(*) answers one row even when no number matches, and that row then holds 0.
            if (sqlite3_step(count) == SQLITE_ROW)
                found += sqlite3_column_int(count, 0);
            sqlite3_reset(count);
        }
        benchmark::DoNotOptimize(found);
    });
    // Must come before database goes out of scope, so that its destructor can close the
    // connection.
    sqlite3_finalize(count);
    bench::PeerRatios::Instance().Peer(std::string(kRangeCase) + " vs SQLite indexed SELECT", state, ns);
}
BENCHMARK(BM_SqliteIndexedSelect)->Unit(benchmark::kMillisecond);
