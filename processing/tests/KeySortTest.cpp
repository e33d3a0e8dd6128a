// The radix sort by key against the standard library's stable sort: the same records in the same order, ties in
// the order given, whatever the chunks and whichever digits the keys share.
#include "processing/KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

struct Record
{
    std::uint64_t key;
    std::uint32_t given; // the place it was given in, to see the order of ties
    bool operator==(const Record&) const = default;
};

std::vector<std::vector<Record>> Chunked(const std::vector<Record>& records, std::size_t chunk)
{
    std::vector<std::vector<Record>> chunks;
    for (std::size_t at = 0; at < records.size(); at += chunk)
        chunks.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                            records.begin() + static_cast<std::ptrdiff_t>(std::min(records.size(), at + chunk)));
    return chunks;
}

} // namespace

TEST(KeySort, GivesTheStableSortsOrderForKeysOfEveryShape)
{
    std::mt19937_64 random(144);
    const auto keys = [&](std::size_t count, auto make) {
        std::vector<Record> records;
        for (std::uint32_t i = 0; i < count; ++i)
            records.push_back({make(), i});
        return records;
    };
    std::uniform_int_distribution<int> few(0, 5);
    std::uniform_real_distribution<double> length(0, 300);
    struct Case
    {
        std::string name;
        std::vector<Record> records;
        std::size_t chunk;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 4},
        {"one record", keys(1, [&] { return random(); }), 4},
        {"all keys equal", keys(500, [] { return std::uint64_t{7}; }), 64},
        {"a few keys, many ties", keys(3000, [&] { return std::uint64_t(few(random)) << 40; }), 100},
        {"keys differing only in the top digit", keys(2000, [&] { return std::uint64_t(few(random)) << 62; }), 333},
        {"whole random keys", keys(5000, [&] { return random(); }), 1024},
        // The network's key: the complement of a length's bits, lengths of whole and half metres repeating.
        {"complemented lengths",
         keys(4000, [&] { return ~std::bit_cast<std::uint64_t>(std::round(2 * length(random)) / 2); }), 700},
        {"chunks of one", keys(50, [&] { return std::uint64_t(few(random)); }), 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<Record> expected = test.records;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Record& a, const Record& b) { return a.key < b.key; });
        std::vector<std::vector<Record>> chunks = Chunked(test.records, test.chunk);
        // The answer's vector still holds an earlier answer, longer than this one.
        std::vector<Record> sorted(test.records.size() + 3, Record{99, 99});
        processing::SortByKey(chunks, [](const Record& r) { return r.key; }, sorted);
        EXPECT_EQ(sorted, expected);
        EXPECT_TRUE(chunks.empty()) << "the chunks are handed over";
    }
}

TEST(KeySort, SortsByThirtyTwoBitKeysAsTheNetworkDoesByRoughLengths)
{
    // Lengths rounded to floats, complemented so that the longest come first; many repeat exactly.
    struct Rough
    {
        float length;
        std::uint32_t given;
        bool operator==(const Rough&) const = default;
    };
    std::mt19937 random(145);
    std::uniform_int_distribution<int> tenths(0, 2830);
    std::vector<Rough> records;
    for (std::uint32_t i = 0; i < 6000; ++i)
        records.push_back({static_cast<float>(tenths(random) / 10.0), i});
    std::vector<Rough> expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const Rough& a, const Rough& b) { return a.length > b.length; });
    std::vector<std::vector<Rough>> chunks;
    for (std::size_t at = 0; at < records.size(); at += 1000)
        chunks.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                            records.begin() + static_cast<std::ptrdiff_t>(at + 1000));
    std::vector<Rough> sorted;
    processing::SortByKey(chunks, [](const Rough& r) { return ~std::bit_cast<std::uint32_t>(r.length); }, sorted);
    EXPECT_EQ(sorted, expected);
}
